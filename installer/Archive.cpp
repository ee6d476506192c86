/*
 * Copies a component's files from a folder tree or a single file to a destination folder and
 * reports each step through signals. A caller gets an archive from open, asks it for fileList, and
 * hands that list of relative names back to totalSize and extract. Each extraction empties the
 * shared handled list, then passes every file through copyInto and notes its name there
 * afterwards, so that a failure leaves exactly the names that were dealt with. A failure travels
 * as an InstallException.
 */
#include "installer/Archive.h"

#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"

#include "core/FileUtils.h"
#include "core/Path.h"

#include <QFileInfo>
#include <QSet>

Archive::Archive(const QString& path)
    : source(path)
{
}

std::unique_ptr<Archive> Archive::open(const QString& path)
{
    const QFileInfo info(path);
    // QFileInfo follows links, so a link whose target is gone also gives null here.
    if (!info.exists())
        return nullptr;
    if (info.isDir())
        return std::make_unique<FileSystemArchive>(path);
    return std::make_unique<SingleFileArchive>(path);
}

void Archive::extract(const QStringList&, const QDir&)
{
    // Both subclasses emit this signal themselves and do not call this body.
    emit extractingArchive(source);
}

void Archive::copyInto(const QString& sourceFile, const QString& targetFile)
{
    const QFileInfo info(sourceFile);
    // Returning here is no failure: the caller still notes the name as handled and counts its
    // bytes.
    if (!shouldCopyFile(info.lastModified().toSecsSinceEpoch(), info.size(), targetFile))
        return;
    // The folder comes from the target file, so a name such as "lib/a.so" has "lib" made below the
    // destination.
    const QString folder = QFileInfo(targetFile).absolutePath();
    if (!makeInstallFolder(folder))
        throw InstallException(
            QStringLiteral("Cannot create folder ") + folder + folderFailureCause(folder));
    const QString why = installCopyFile(sourceFile, targetFile);
    if (!why.isEmpty())
        throw InstallException(QStringLiteral("Cannot copy file ") + sourceFile
            + QStringLiteral(" to ") + folder + QStringLiteral(" (") + why + QLatin1Char(')'));
}

FileSystemArchive::FileSystemArchive(const QString& path)
    : Archive(path)
{
}

namespace {

bool inside(const QString& root, const QString& canonical)
{
    // The slash keeps neighbours apart: with the root "/src/app", "/src/app2/x" is outside.
    return canonical == root || canonical.startsWith(root + QLatin1Char('/'));
}

// The names go into the installation record one a line, so a name with a line feed would
// come back as two names, and the removal would delete files of those names instead.
// A link may lead anywhere: one that leaves the source tree would bring outside files
// into the installation.
void walk(const QString& root, const QString& folder, const QString& prefix, QSet<QString>& visited,
    QStringList& files)
{
    // The canonical path is the same by whatever link the folder was reached, which ends a loop of
    // links.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    if (visited.contains(canonical))
        return;
    visited.insert(canonical);
    const QDir dir(folder);
    for (const QFileInfo& entry : dir.entryInfoList()) {
        const QString name = entry.fileName();
        // The default listing includes these two, and following ".." would climb out of the tree.
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        if (name.contains(QLatin1Char('\n')))
            throw InstallException(
                QStringLiteral("Cannot install a file whose name holds a line feed: ")
                + QString(prefix + name)
                      .replace(QLatin1Char('\n'), QStringLiteral("\\n"))
                      .toHtmlEscaped());
        // A link with no target passes this test, but is neither a folder nor a file below, so it
        // is left out of the list.
        if (entry.isSymLink() && entry.exists() && !inside(root, entry.canonicalFilePath()))
            throw InstallException(QStringLiteral("Cannot install ")
                + entry.absoluteFilePath().toHtmlEscaped()
                + QStringLiteral(": it is a link to a place outside ") + root.toHtmlEscaped());
        if (entry.isDir())
            walk(root, entry.absoluteFilePath(), prefix + name + QLatin1Char('/'), visited, files);
        else if (entry.isFile())
            files << prefix + name;
    }
}

} // namespace

QStringList FileSystemArchive::fileList()
{
    QStringList files;
    QSet<QString> visited;
    // The root is canonical because inside compares it with canonical paths; a source that is
    // itself a link would otherwise fail for links within it.
    walk(QFileInfo(source).canonicalFilePath(), source, QString(), visited, files);
    return files;
}

qint64 FileSystemArchive::totalSize(const QStringList& list)
{
    qint64 total = 0;
    for (const QString& name : list)
        total += QFileInfo(source + QLatin1Char('/') + name).size();
    return total;
}

void FileSystemArchive::extract(const QStringList& list, const QDir& destination)
{
    emit extractingArchive(source);
    // Emptied before the first event point, so that a stop there leaves no names from an earlier
    // run.
    handled.clear();
    installEventPoint();
    qint64 count = 0;
    for (const QString& name : list) {
        const QString sourceFile = source + QLatin1Char('/') + name;
        const QString targetFile = destination.absolutePath() + QLatin1Char('/') + name;
        emit extractingFile(nativePath(name));
        installEventPoint();
        copyInto(sourceFile, targetFile);
        // Noted only after copyInto returns, so a file that failed is not among the handled ones.
        handled << name;
        // The source's size is counted, as in totalSize: files of 100 and 50 bytes report 100,
        // then 150, even when one was kept as it was.
        count += QFileInfo(sourceFile).size();
        emit extractedFile(count);
        installEventPoint();
    }
}

SingleFileArchive::SingleFileArchive(const QString& path)
    : Archive(path)
{
}

QStringList SingleFileArchive::fileList()
{
    return { QFileInfo(source).fileName() };
}

qint64 SingleFileArchive::totalSize(const QStringList&)
{
    return QFileInfo(source).size();
}

void SingleFileArchive::extract(const QStringList&, const QDir& destination)
{
    emit extractingArchive(source);
    handled.clear();
    installEventPoint();
    const QString native = nativePath(source);
    emit extractingFile(native);
    installEventPoint();
    // Only the bare name is used, so the source's own folders are not made again below the
    // destination.
    copyInto(source, destination.absolutePath() + QLatin1Char('/') + QFileInfo(source).fileName());
    handled << QFileInfo(source).fileName();
    emit extractedFile(QFileInfo(source).size());
    installEventPoint();
}
