#include "installer/InstallMadeRecord.h"

#include "core/AtomicFile.h"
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

namespace {

const QString typeCacheName = QStringLiteral("mimeinfo.cache");

// What this run made that the record is to name: the type cache it was the first to write.
QStringList& filesMade()
{
    static QStringList files;
    return files;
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
    MadeRecord record = readMadeRecord();
    for (const QString& made : foldersMadeByThisRun()) {
        const QString folder = QDir::cleanPath(made);
        if (!isWithin(folder, prefix) && !record.folders.contains(folder))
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
    AtomicFile file(path, AtomicFile::Kind::Own);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return file.errorString();
    return QString();
}

MadeRecord readMadeRecord()
{
    QFile file(madeRecordPath());
    if (!file.open(QIODevice::ReadOnly))
        return MadeRecord();
    return parseMadeRecord(file.readAll());
}

MadeRecord parseMadeRecord(const QByteArray& text)
{
    MadeRecord record;
    for (const QByteArray& raw : text.split('\n')) {
        const QString line = QFile::decodeName(raw);
        // Only absolute paths: a damaged record names nothing relative to where the
        // removal happens to run.
        if (line.startsWith(QLatin1String("folder /")))
            record.folders << QDir::cleanPath(line.mid(7));
        else if (line.startsWith(QLatin1String("file /")))
            record.files << QDir::cleanPath(line.mid(5));
    }
    return record;
}

void removeWhatTheInstallationMade(const MadeRecord& record, const QString& applicationsFolder)
{
    // The type cache this installation made goes, so the folder is as it was before; one
    // that was there before is made current without the entries that went.
    const QString cache = applicationsFolder + QLatin1Char('/') + typeCacheName;
    for (const QString& file : record.files)
        if (QFileInfo(file).fileName() == typeCacheName && QFileInfo(file).isFile())
            QFile::remove(file);
    if (!record.files.contains(QDir::cleanPath(cache)) && QFileInfo(cache).isFile()) {
        QString why;
        if (!runSystemCommand(
                { QStringLiteral("update-desktop-database"), applicationsFolder }, &why))
            installNotice(QStringLiteral("The list of the applications' file types in ")
                + nativePath(applicationsFolder).toHtmlEscaped()
                + QStringLiteral(" could not be made current (") + why.toHtmlEscaped()
                + QStringLiteral("); it may still name the removed entries until you run:<br>"
                                 "update-desktop-database ")
                + nativePath(applicationsFolder).toHtmlEscaped());
    }
    QStringList folders = record.folders;
    std::sort(folders.begin(), folders.end(),
        [](const QString& a, const QString& b) { return a.size() > b.size(); });
    for (const QString& folder : std::as_const(folders)) {
        const QFileInfo info(folder);
        if (info.isDir() && !info.isSymLink()
            && QDir(folder).isEmpty(
                QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
            removeDirectory(folder);
    }
    QFile::remove(madeRecordPath());
}
