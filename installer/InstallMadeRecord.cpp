#include "installer/InstallMadeRecord.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "installer/InstallApplication.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>

namespace {

const QString typeCacheName = QStringLiteral("mimeinfo.cache");

// What this run made that the record is to name: the type cache it was the first to write.
QStringList& filesMade()
{
    static QStringList files;
    return files;
}

// This run wrote the record where there was none.
bool& recordMadeByThisRun()
{
    static bool made = false;
    return made;
}

bool isWithin(const QString& path, const QString& folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

} // namespace

QString madeRecordPath()
{
    return InstallApplication::expandFilePath(QStringLiteral("$(InstallerDir)/IMade.txt"));
}

void updateDesktopDatabase(const QString& applicationsFolder)
{
    if (isStaging() || !QFileInfo(applicationsFolder).isDir())
        return;
    const QString tool = QStringLiteral("update-desktop-database");
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        installNotice(InstallApplication::expandMacros(
                          QStringLiteral("update-desktop-database (of desktop-file-utils) is not "
                                         "installed, so the desktop's Open With may not offer "
                                         "$(Product) for its files until it is and has been run "
                                         "on "))
            + nativePath(applicationsFolder).toHtmlEscaped() + QLatin1Char('.'));
        return;
    }
    const QString cache = applicationsFolder + QLatin1Char('/') + typeCacheName;
    const bool hadCache = QFileInfo::exists(cache);
    QString why;
    if (!runSystemCommand({ tool, applicationsFolder }, &why)) {
        installNotice(QStringLiteral("The list of the applications' file types in ")
            + nativePath(applicationsFolder).toHtmlEscaped()
            + QStringLiteral(" could not be made current (") + why.toHtmlEscaped()
            + QStringLiteral("). To have the desktop's Open With offer ")
            + InstallApplication::expandMacros(QStringLiteral("$(Product)"))
            + QStringLiteral(", run:<br>update-desktop-database ")
            + nativePath(applicationsFolder).toHtmlEscaped());
        return;
    }
    if (!hadCache && QFileInfo::exists(cache) && !filesMade().contains(cache))
        filesMade() << cache;
}

QString recordWhatTheInstallationMade()
{
    if (isStaging())
        return QString();
    const QString prefix
        = QDir::cleanPath(InstallApplication::expandMacros(QStringLiteral("$(DestDir)")));
    QString unread;
    MadeRecord record = readMadeRecord(&unread);
    // What an earlier installation recorded is not written over unseen.
    if (!unread.isEmpty())
        return unread;
    // The folders inside the destination are the archives'; the destination itself and the
    // installer's folder, when this run made them, the uninstaller takes last.
    const QString installerFolder
        = QDir::cleanPath(InstallApplication::expandMacros(QStringLiteral("$(InstallerDir)")));
    for (const QString& made : foldersMadeByThisRun()) {
        const QString folder = QDir::cleanPath(made);
        if ((!isWithin(folder, prefix) || folder == prefix || folder == installerFolder)
            && !record.folders.contains(folder))
            record.folders << folder;
    }
    for (const QString& file : std::as_const(filesMade()))
        if (!record.files.contains(file))
            record.files << file;
    if (record.folders.isEmpty() && record.files.isEmpty())
        return QString();
    QByteArray text = "# What the installation made outside its folder, which its removal "
                      "takes away again once it is empty.\n";
    for (const QString& file : std::as_const(record.files))
        text += "file " + QFile::encodeName(file) + '\n';
    for (const QString& folder : std::as_const(record.folders))
        text += "folder " + QFile::encodeName(folder) + '\n';
    const QString path = madeRecordPath();
    const bool existed = QFileInfo::exists(path) || QFileInfo(path).isSymLink();
    AtomicFile file(path, AtomicFile::Kind::Own);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return file.errorString();
    if (!existed)
        recordMadeByThisRun() = true;
    return QString();
}

MadeRecord readMadeRecord(QString* error)
{
    QByteArray text;
    QString why;
    if (!readOwnRecord(madeRecordPath(), &text, &why)) {
        if (error)
            *error = why;
        return MadeRecord();
    }
    MadeRecord record = parseMadeRecord(text, &why);
    if (error)
        *error = why;
    return why.isEmpty() ? record : MadeRecord();
}

MadeRecord parseMadeRecord(const QByteArray& text, QString* error)
{
    MadeRecord record;
    if (error)
        error->clear();
    int number = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++number;
        const QString line = QFile::decodeName(raw);
        // Only absolute paths: a damaged record names nothing relative to where the
        // removal happens to run.
        if (line.startsWith(QLatin1String("folder /")) && !raw.contains('\0'))
            record.folders << QDir::cleanPath(line.mid(7));
        else if (line.startsWith(QLatin1String("file /")) && !raw.contains('\0'))
            record.files << QDir::cleanPath(line.mid(5));
        else if (!raw.isEmpty() && !raw.startsWith('#') && error && error->isEmpty())
            *error = QStringLiteral("line %1 names no file or folder of the installation's, so it "
                                    "is no record of what the installation made")
                         .arg(number);
    }
    return record;
}

namespace {

// The folders the installation puts its files into outside the folders it extracts, and
// the destination itself. What it makes lies on the way to one of them or within one.
QStringList foldersWritten(const QString& applicationsFolder)
{
    QStringList folders;
    const QString data = QFileInfo(applicationsFolder).path();
    for (const QString& folder :
        { applicationsFolder, launcherFolder(true), data + QStringLiteral("/mime"),
            InstallApplication::expandMacros(QStringLiteral("$(IconThemeDir)")),
            QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation),
            InstallApplication::expandMacros(QStringLiteral("$(UdevRulesDir)")),
            InstallApplication::expandMacros(QStringLiteral("$(DestDir)")) })
        if (folder.startsWith(QLatin1Char('/')) && !folder.contains(QLatin1String("$(")))
            folders << QDir::cleanPath(folder);
    return folders;
}

bool isBelow(const QString& path, const QString& folder)
{
    return path != folder && isWithin(path, folder);
}

// A folder on the way to one the installation writes is its own only below the home or a
// folder of the system's tree that holds installations; the home and those folders are
// never the installation's.
bool isMadeOnTheWay(const QString& folder)
{
    for (const QString& top : { QDir::cleanPath(QDir::homePath()), QStringLiteral("/opt"),
             QStringLiteral("/usr/local"), QStringLiteral("/etc") })
        if (top != QLatin1String("/") && isBelow(folder, top))
            return true;
    return false;
}

bool isTheInstallations(const QString& folder, const QStringList& written)
{
    for (const QString& place : written) {
        if (isWithin(folder, place))
            return true;
        if (isBelow(place, folder) && isMadeOnTheWay(folder))
            return true;
    }
    return false;
}

// Every name on the way is a real folder, not a link: below the home, since the home and
// the folders above it may be links of the system's.
bool isReachedWithoutALink(const QString& folder)
{
    const QString home = QDir::cleanPath(QDir::homePath());
    const QStringList names = folder.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    for (const QString& name : names) {
        path += QLatin1Char('/') + name;
        if (isWithin(home, path))
            continue;
        struct stat status { };
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
    }
    return true;
}

// The type cache lists no type: only its group's heading, if anything.
bool listsNothing(const QString& cache)
{
    QByteArray text;
    if (!readOwnRecord(cache, &text))
        return false;
    for (const QByteArray& raw : text.split('\n')) {
        const QByteArray line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith('[') && !line.startsWith('#'))
            return false;
    }
    return true;
}

} // namespace

namespace {

// Takes what the record names and the installation makes, as removeWhatTheInstallationMade
// says, leaving the record itself; returns what it leaves of the rest.
QStringList removeWhatIsRecorded(const MadeRecord& record, const QString& applicationsFolder)
{
    QStringList left;
    const QString cache = QDir::cleanPath(applicationsFolder + QLatin1Char('/') + typeCacheName);
    bool ownCache = false;
    for (const QString& file : record.files) {
        if (file == cache)
            ownCache = true;
        else if (!left.contains(file))
            left << file;
    }
    // Made current without the entries that went: the cache this installation made goes once
    // it lists nothing, so the folder is as it was before; one that lists another
    // program's types now is that program's too. Where there is none, none is made.
    if (QFileInfo(applicationsFolder).isDir() && !QFileInfo(applicationsFolder).isSymLink()
        && QFileInfo(cache).isFile()) {
        QString why;
        if (!runSystemCommand(
                { QStringLiteral("update-desktop-database"), applicationsFolder }, &why))
            installNotice(QStringLiteral("The list of the applications' file types in ")
                + nativePath(applicationsFolder).toHtmlEscaped()
                + QStringLiteral(" could not be made current (") + why.toHtmlEscaped()
                + QStringLiteral("); it may still name the removed entries until you run:<br>"
                                 "update-desktop-database ")
                + nativePath(applicationsFolder).toHtmlEscaped());
        else if (ownCache && isReachedWithoutALink(applicationsFolder) && listsNothing(cache))
            QFile::remove(cache);
    }
    const QStringList written = foldersWritten(applicationsFolder);
    QStringList folders = record.folders;
    std::sort(folders.begin(), folders.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(folders)) {
        struct stat status { };
        // Gone already, with what the removal took away.
        if (::lstat(QFile::encodeName(folder).constData(), &status) != 0 && errno == ENOENT)
            continue;
        if (!isTheInstallations(folder, written) || !isReachedWithoutALink(folder)) {
            if (!left.contains(folder))
                left << folder;
            continue;
        }
        if (QFileInfo(folder).isDir()
            && QDir(folder).isEmpty(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            removeDirectory(folder);
    }
    return left;
}

} // namespace

QStringList removeWhatTheInstallationMade(
    const MadeRecord& record, const QString& applicationsFolder)
{
    const QStringList left = removeWhatIsRecorded(record, applicationsFolder);
    QFile::remove(madeRecordPath());
    return left;
}

void takeBackWhatThisRunMade(const QString& applicationsFolder)
{
    if (isStaging())
        return;
    MadeRecord made;
    made.files = filesMade();
    for (const QString& folder : foldersMadeByThisRun())
        made.folders << QDir::cleanPath(folder);
    // What the taking back leaves is what was there before: nothing to name on the last page.
    removeWhatIsRecorded(made, applicationsFolder);
    filesMade().clear();
    if (recordMadeByThisRun())
        QFile::remove(madeRecordPath());
    recordMadeByThisRun() = false;
}

QStringList foldersForTheUninstaller(
    const MadeRecord& record, const QString& applicationsFolder, const QString& installerFolder)
{
    const QString own = QDir::cleanPath(installerFolder);
    const QStringList written = foldersWritten(applicationsFolder);
    QStringList folders;
    for (const QString& folder : record.folders)
        if (isWithin(own, folder) && isTheInstallations(folder, written)
            && isReachedWithoutALink(folder) && !folders.contains(folder))
            folders << folder;
    std::sort(folders.begin(), folders.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    return folders;
}
