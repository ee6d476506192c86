/*
 * Decides whether and how files go onto the disk, and takes them off again. On the way in, a
 * source is located, its time and size are weighed against the destination, perhaps by asking the
 * user, the folders are made and the content is written through a temporary file. On the way out,
 * files are deleted and the emptied folders above them are climbed until one is protected or still
 * in use. The two remembered answers and the list of folders made are shared by the whole process,
 * so they carry over from one item to the next until they are cleared.
 */
#include "installer/InstallFileHelpers.h"

#include "installer/InstallApplication.h"
#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFindFileDialog.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"
#include "installer/InstallWizard.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/Path.h"

#include "platform/BreakSignals.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// Unset means the user is still to be asked. The two questions keep separate answers, so Yes to
// All for overwriting does not extend to read-only files.
enum class Remembered { Unset, YesToAll, NoToAll };
Remembered overwriteAnswer = Remembered::Unset;
Remembered readOnlyAnswer = Remembered::Unset;

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QWidget* dialogParent()
{
    InstallApplication* application = InstallApplication::instance();
    return application && application->wizard() ? application->wizard()->window() : nullptr;
}

bool isEmptyFolder(const QDir& dir)
{
    // Hidden and system entries count as content; a folder holding just a dot file must not pass
    // for empty.
    return dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

} // namespace

QString locateSourceFile(const QString& pathTemplate)
{
    // Keeps its macros unexpanded, so that it can be expanded again after the dialog has given a
    // folder macro another value.
    QString current = pathTemplate;
    QString expanded = InstallApplication::expandMacros(current);
    if (QFileInfo::exists(expanded))
        return expanded;
    // Ends only by finding something or by throwing: OK on a place that is still wrong brings the
    // dialog back. With "$(SrcDir)/a.txt", choosing /media/x makes the next try /media/x/a.txt.
    for (;;) {
        InstallFindFileDialog dialog(dialogParent(), current);
        if (runInstallDialog(dialog) != 1)
            throw InstallException(QStringLiteral("Cannot find file '")
                + QFileInfo(InstallApplication::expandMacros(current)).fileName()
                + QLatin1Char('\''));
        // A folder's dialog changed its macro; a file's names the new place itself.
        if (dialog.kind() == InstallFindFileDialog::File)
            current = dialog.path();
        expanded = InstallApplication::expandMacros(current);
        if (QFileInfo::exists(expanded))
            return expanded;
    }
}

bool shouldCopyFile(qint64 sourceTime, qint64 sourceSize, const QString& destination)
{
    const QFileInfo target(destination);
    // exists() follows links and is false for a dangling one, so isSymLink() keeps such a link
    // from being taken for a free name.
    if (!target.exists() && !target.isSymLink())
        return true;
    // Asked before the read-only question, so that a file which is skipped anyway never raises the
    // second one.
    if (!confirmOverwrite(sourceTime, sourceSize, destination))
        return false;
    if (!QFileInfo(destination).isWritable())
        return confirmReadOnly(destination);
    return true;
}

bool confirmOverwrite(qint64 sourceTime, qint64 sourceSize, const QString& destination)
{
    if (overwriteAnswer == Remembered::NoToAll)
        return false;
    const QFileInfo target(destination);
    const qint64 targetTime = target.lastModified().toSecsSinceEpoch();
    // The same second and the same size count as the same file, which is skipped without a
    // question. This stands before the Yes to All test, so that answer does not force identical
    // files to be copied again. Contents are not compared.
    if (targetTime == sourceTime && target.size() == sourceSize)
        return false;
    if (overwriteAnswer == Remembered::YesToAll)
        return true;

    const QString name = target.fileName();
    QString title;
    QString ending;
    int defaultButton;
    // Equal times get here only with different sizes. Otherwise the newer side decides: a source
    // at 1000 against a target at 900 offers Yes as the default, 900 against 1000 offers No.
    if (targetTime == sourceTime) {
        title = name + QStringLiteral(" already exists");
        ending = QStringLiteral("?");
        defaultButton = InstallButtonNo;
    } else if (sourceTime > targetTime) {
        title = QStringLiteral("Older version of ") + name + QStringLiteral(" already exists");
        ending = QStringLiteral(" with newer file?");
        defaultButton = InstallButtonYes;
    } else {
        title = QStringLiteral("Newer version of ") + name + QStringLiteral(" already exists");
        ending = QStringLiteral(" with older file?");
        defaultButton = InstallButtonNo;
    }
    switch (
        question(title, QStringLiteral("Do you want to overwrite ") + quoted(destination) + ending,
            defaultButton)) {
    case InstallButtonCancel:
        throw InstallUserCancelException();
    case InstallButtonYesToAll:
        overwriteAnswer = Remembered::YesToAll;
        return true;
    case InstallButtonNoToAll:
        overwriteAnswer = Remembered::NoToAll;
        return false;
    case InstallButtonYes:
        return true;
    default:
        return false;
    }
}

bool confirmReadOnly(const QString& destination)
{
    if (readOnlyAnswer == Remembered::NoToAll)
        return false;
    const QString name = QFileInfo(destination).fileName();
    // A remembered Yes skips the question but not the loop below, since each file still has to be
    // made writable.
    if (readOnlyAnswer != Remembered::YesToAll) {
        switch (question(name + QStringLiteral(" is a read only file"),
            QStringLiteral("Do you want to overwrite read only file ") + quoted(destination)
                + QLatin1Char('?'),
            InstallButtonNo)) {
        case InstallButtonCancel:
            throw InstallUserCancelException();
        case InstallButtonNoToAll:
            readOnlyAnswer = Remembered::NoToAll;
            return false;
        case InstallButtonYesToAll:
            readOnlyAnswer = Remembered::YesToAll;
            break;
        case InstallButtonYes:
            break;
        default:
            return false;
        }
    }
    for (;;) {
        // A new QFileInfo is asked after the change, because success of the call alone does not
        // show that this user can now write the file.
        if (setFileWritable(destination, true) && QFileInfo(destination).isWritable())
            return true;
        // The sense is reversed here: Yes skips the file, No goes round the loop and tries again.
        switch (messageBox(QStringLiteral("Cannot make ") + name + QStringLiteral(" writable"),
            QStringLiteral("Do you want to skip over installation of ") + destination
                + QLatin1Char('?'),
            InstallButtonYes | InstallButtonNo | InstallButtonCancel, InstallButtonYes)) {
        case InstallButtonNo:
            continue;
        case InstallButtonCancel:
            throw InstallUserCancelException();
        default:
            return false;
        }
    }
}

bool mayRemoveEmptiedFolder(const QDir& folder)
{
    if (!folder.exists() || folder.isRoot())
        return false;
    const QString path = QDir::cleanPath(folder.absolutePath());
    // True when the kept folder is the path itself or lies below it, so /home is protected by
    // /home/u. The added slash keeps /opt from matching /opt2; the root, which would break that
    // form, was turned away above.
    const auto within = [&path](const QString& kept) {
        // Cleaning is textual and also settles the ".." in the list below:
        // /home/u/.local/share/../bin becomes /home/u/.local/bin.
        const QString clean = QDir::cleanPath(kept);
        return !kept.isEmpty() && (clean == path || clean.startsWith(path + QLatin1Char('/')));
    };
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // The user's shared folders are the desktop's, not the product's, also where this
    // installation was the first to put something there.
    for (const QString& kept : { QDir::homePath(), data,
             QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation), stagingRoot(),
             data + QStringLiteral("/../bin"), data + QStringLiteral("/applications"),
             data + QStringLiteral("/mime"), data + QStringLiteral("/mime/packages"),
             data + QStringLiteral("/icons"), data + QStringLiteral("/icons/hicolor") })
        if (within(kept))
            return false;
    // Nothing above the prefix is the product's.
    const QString prefix = InstallApplication::expandMacros(QStringLiteral("$(DestDir)"));
    // A remaining "$(" means the prefix has no usable value. The last comparison spares the prefix
    // itself: with /opt/app as prefix, /opt is refused here while /opt/app may go.
    if (!prefix.isEmpty() && !prefix.contains(QLatin1String("$(")) && within(stagedPath(prefix))
        && QDir::cleanPath(stagedPath(prefix)) != path)
        return false;
    // Folders above these need no entry of their own: /usr/local/share is refused because
    // /usr/local/share/mime lies below it.
    static const char* const systemFolders[]
        = { "/opt", "/usr/local/bin", "/usr/local/share/applications", "/usr/local/share/mime",
              "/usr/local/share/icons", "/usr/local/share/icons/hicolor", "/etc/udev/rules.d" };
    for (const char* system : systemFolders)
        if (within(stagedPath(QString::fromLatin1(system))))
            return false;
    return true;
}

namespace {

QStringList& foldersMade()
{
    // Built at first use and handed out by reference, so that the functions below all change the
    // same list.
    static QStringList folders;
    return folders;
}

} // namespace

namespace {

bool isWithin(const QString& path, const QString& root)
{
    // Compares text, so both paths must be clean and end without a slash. /opt/app2 is not within
    // /opt/app.
    return path == root || path.startsWith(root + QLatin1Char('/'));
}

// The outermost link on the way from the boundary down to the folder, or the folder itself.
QString outermostLink(const QString& boundary, const QString& folder)
{
    // The walk goes upwards and overwrites the result at each link, so the one nearest the
    // boundary wins: with /opt/app as boundary and both a and a/b links, /opt/app/a is named. The
    // boundary itself is not examined.
    QString found = folder;
    for (QDir dir(folder);
         !dir.isRoot() && isWithin(dir.absolutePath(), boundary) && dir.absolutePath() != boundary;
         dir = parentDirectory(dir))
        if (QFileInfo(dir.absolutePath()).isSymLink())
            found = dir.absolutePath();
    return found;
}

// A folder link in the installation's folder (or, for a staged run, below the staging
// root) that leads out of it would put the installation's files somewhere else: refused,
// with the link's name.
void refuseLinkOutOfInstallation(const QString& folder)
{
    const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
    QDir existing(clean);
    // The folder may still have to be made, and a missing path has no canonical form, so its
    // deepest existing ancestor is resolved instead.
    while (!existing.exists() && !existing.isRoot())
        existing = parentDirectory(existing);
    const QString real = QFileInfo(existing.absolutePath()).canonicalFilePath();
    QStringList boundaries;
    const QString prefix = InstallApplication::expandMacros(QStringLiteral("$(DestDir)"));
    if (!prefix.isEmpty() && !prefix.contains(QLatin1String("$(")))
        boundaries << QDir::cleanPath(stagedPath(prefix));
    if (isStaging())
        boundaries << QDir::cleanPath(stagingRoot());
    for (const QString& boundary : std::as_const(boundaries)) {
        if (!isWithin(clean, boundary) || !QFileInfo(boundary).exists())
            continue;
        // Both sides are resolved, so a link at or above the boundary moves both alike and is
        // accepted. If /opt/app leads to /data/app, /opt/app/lib resolves to /data/app/lib and
        // passes; if /opt/app/lib leads to /srv/lib, it is refused.
        const QString realBoundary = QFileInfo(boundary).canonicalFilePath();
        if (real.isEmpty() || isWithin(real, realBoundary))
            continue;
        const QString link = outermostLink(boundary, existing.absolutePath());
        throw InstallException(QStringLiteral("The folder ") + nativePath(link)
            + QStringLiteral(" is a link to ") + nativePath(QFileInfo(link).canonicalFilePath())
            + QStringLiteral(", outside ") + nativePath(boundary)
            + QStringLiteral(": nothing is installed through it"));
    }
}

} // namespace

bool makeInstallFolder(const QString& folder)
{
    // Comes before anything is created, so a refusal leaves no new folder behind.
    refuseLinkOutOfInstallation(folder);
    // Gathered before makePath, because afterwards new folders look like old ones. For /opt/app/a
    // with only /opt present, /opt/app and /opt/app/a are noted.
    QStringList missing;
    for (QDir dir(folder); !dir.exists() && !dir.isRoot(); dir = parentDirectory(dir))
        missing << dir.absolutePath();
    if (!makePath(QDir(folder)))
        return false;
    foldersMade() << missing;
    return true;
}

void removeFoldersMadeByThisRun()
{
    QStringList folders = foldersMade();
    foldersMade().clear();
    // A folder's path is longer than that of any folder above it, so falling length puts children
    // first, and a parent can be empty by its turn.
    std::sort(folders.begin(), folders.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : folders)
        if (QDir(folder).exists() && isEmptyFolder(QDir(folder)))
            removeDirectory(folder);
}

QStringList foldersMadeByThisRun()
{
    return foldersMade();
}

void noteFolderMadeByThisRun(const QString& folder)
{
    if (!foldersMade().contains(folder))
        foldersMade() << folder;
}

void forgetRememberedAnswers()
{
    overwriteAnswer = Remembered::Unset;
    readOnlyAnswer = Remembered::Unset;
}

void removeFileList(
    const QStringList& paths, const std::function<void(int)>& handled, bool nearestExisting)
{
    // Longest first, so that a folder is tried before the folders above it.
    QStringList folders;
    int done = 0;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        const QString folder = info.absolutePath();
        if (!folders.contains(folder)) {
            qsizetype at = 0;
            // Keeps the list in order of falling length while inserting: /a/b/c goes in ahead of
            // /a/b, and equal lengths stay in order of arrival.
            while (at < folders.size() && folders[at].size() >= folder.size())
                ++at;
            folders.insert(at, folder);
        }
        // Tested first, because isFile() below follows links and would judge the file at the other
        // end.
        if (info.isSymLink()) {
            QFile::remove(path);
        } else {
            // A path that is missing or is a folder fails isFile() and simply counts as done.
            // Retry runs the whole condition again, so a file that has vanished meanwhile also
            // ends the loop.
            while (QFileInfo(path).isFile() && !removeFile(path)) {
                const int answer = messageBox(QStringLiteral("Cannot remove ") + info.fileName(),
                    QStringLiteral("The file ") + nativePath(path)
                        + QStringLiteral(" cannot be removed, please check that it is not in "
                                         "use.<p>Click Retry to remove file, Ignore to skip the "
                                         "file or Cancel to terminate installation."),
                    InstallButtonRetry | InstallButtonIgnore | InstallButtonCancel,
                    InstallButtonRetry);
                if (answer == InstallButtonCancel)
                    throw InstallUserCancelException();
                if (answer != InstallButtonRetry)
                    break;
            }
        }
        if (handled)
            handled(++done);
    }
    for (const QString& folder : folders) {
        QDir dir(folder);
        // Without this, a folder that is already gone ends its turn at once, and empty folders
        // above it stay unless they are listed themselves.
        if (nearestExisting)
            while (!dir.exists() && !dir.isRoot())
                dir = parentDirectory(dir);
        while (mayRemoveEmptiedFolder(dir) && isEmptyFolder(dir)) {
            // The break matters: a folder that cannot be removed stays empty and permitted, and
            // the loop would never end.
            if (!removeDirectory(dir.absolutePath()))
                break;
            dir = parentDirectory(dir);
        }
    }
}

namespace {

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool writeWhole(int fd, const char* data, std::size_t size)
{
    // write() may take less than it was given: if 4096 of 10000 bytes go, the next call offers the
    // remaining 5904. A result of 0 counts as failure, so the loop cannot spin.
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

mode_t processUmask()
{
    // The mask can be read only by setting it, so it is put back at once. It belongs to the whole
    // process and is 0 between the two calls.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

} // namespace

namespace {

// A disk that takes nothing more: read-only, or without a free block or file node.
QString diskCause(const QByteArray& existingFolder)
{
    struct statvfs disk { };
    if (::statvfs(existingFolder.constData(), &disk) != 0)
        return QString();
    if (disk.f_flag & ST_RDONLY)
        return QStringLiteral(": ") + errorText(EROFS);
    // f_bavail counts the blocks open to ordinary users, without those reserved for root.
    if (disk.f_bavail == 0 || disk.f_favail == 0)
        return QStringLiteral(": ") + errorText(ENOSPC);
    return QString();
}

} // namespace

QString folderFailureCause(const QString& folder)
{
    const QString wanted = QDir::cleanPath(QDir(folder).absolutePath());
    // The deepest part of the path that exists decides.
    QString existing = wanted;
    struct stat status { };
    // Only a missing name sends the search upwards. Another error, such as a folder that may not
    // be searched, is itself the cause and is reported.
    while (::stat(QFile::encodeName(existing).constData(), &status) != 0) {
        if (errno != ENOENT)
            return QStringLiteral(": ") + errorText(errno);
        const QString parent = QFileInfo(existing).path();
        if (parent == existing)
            return QString();
        existing = parent;
    }
    if (!S_ISDIR(status.st_mode))
        return QStringLiteral(": ") + errorText(existing == wanted ? EEXIST : ENOTDIR);
    const QByteArray name = QFile::encodeName(existing);
    // AT_EACCESS tests the effective user, whose rights decide when files are made. Adding an
    // entry to a folder takes both write and search permission.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return QStringLiteral(": ") + errorText(errno);
    return diskCause(name);
}

QString writeFailureCause(const QString& file)
{
    const QByteArray name = QFile::encodeName(file);
    // A file that does not exist yet is no obstacle; the folder then decides.
    if (::faccessat(AT_FDCWD, name.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT)
        return QStringLiteral(": ") + errorText(errno);
    // The new content is made beside the file and renamed over it.
    return folderFailureCause(QFileInfo(file).absolutePath());
}

QString installCopyFile(const QString& source, const QString& target)
{
    const QByteArray from = QFile::encodeName(nativePath(source));
    const QByteArray to = QFile::encodeName(nativePath(target));
    // Opened without waiting: a FIFO in the source would otherwise hold the installer before
    // the check below refuses it.
    const int in = ::open(from.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return errorText(errno);
    struct stat status { };
    if (::fstat(in, &status) != 0) {
        // Saved before close(), which may set errno itself. The later error exits do the same.
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    if (!S_ISREG(status.st_mode)) {
        ::close(in);
        return QStringLiteral("not a regular file");
    }
    // rename() asks for rights on the folder, not on the file it replaces, so without this test a
    // read-only target would be replaced silently.
    if (::access(to.constData(), F_OK) == 0 && ::access(to.constData(), W_OK) != 0) {
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    // Beside the target means on the same file system, which rename() needs. mkostemp() writes the
    // unique name over the X characters in place and creates the file for its owner alone.
    std::string temporary = to.toStdString() + ".XXXXXX";
    const int out = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return errorText(error);
    }
    int error = 0;
    std::vector<char> buffer(131072);
    for (;;) {
        // Looked at before each block, so a signal waits for 131072 bytes at most. The descriptors
        // and the temporary file have no owner that cleans up, so they are released by hand before
        // the throw.
        if (platform::caughtBreakSignal() != 0) {
            ::close(in);
            ::close(out);
            ::unlink(temporary.c_str());
            throw InstallShutdownException();
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 || (n > 0 && !writeWhole(out, buffer.data(), std::size_t(n)))) {
            // A write that took 0 bytes may leave errno at 0, which would read as success below;
            // EIO stands in for it.
            error = errno ? errno : EIO;
            break;
        }
        if (n == 0)
            break;
    }
    ::close(in);
    const timespec times[2] = { status.st_atim, status.st_mtim };
    // Widens the temporary file's private mode: a source with 0775 under a umask of 022 gives
    // 0755.
    if (!error && ::fchmod(out, status.st_mode & 0777 & ~processUmask()) != 0)
        error = errno;
    // Has to follow the last write, which would set a new modification time. The kept time is what
    // lets confirmOverwrite recognise the file as unchanged in a later run.
    if (!error && ::futimens(out, times) != 0)
        error = errno;
    // Synced before the rename, so that a crash cannot leave the target's name on content that
    // never reached the disk.
    if (!error && ::fsync(out) != 0)
        error = errno;
    // close() can still report a failed write. An earlier error is kept, as it is the first cause.
    if (::close(out) != 0 && !error)
        error = errno;
    // Until this step the target is untouched, so a failure so far costs only the temporary file.
    if (!error && ::rename(temporary.c_str(), to.constData()) != 0)
        error = errno;
    if (error) {
        ::unlink(temporary.c_str());
        return errorText(error);
    }
    return QString();
}
