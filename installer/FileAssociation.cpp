/*
 * Registers file types with the desktop's shared MIME database and manages which application opens
 * them. A type's name, made by fileTypeName, decides the path of its package file, which
 * installFileType writes and removeFileType deletes before the database is brought up to date.
 * Defaults are set through xdg-mime, while mimeapps.list is read and edited here directly, line by
 * line, so that lines of other types stay. The desktop's tools run through runTool, and failures
 * travel as InstallException unless a function turns them into a plain result. A staged run queues
 * the database update instead of running it.
 */
#include "installer/InstallExceptions.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include "core/FileUtils.h"
#include "core/OwnFolder.h"

#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QXmlStreamWriter>

#include <algorithm>

namespace {

const QString defaultsSection = QStringLiteral("[Default Applications]");

// Runs a tool of the desktop and returns its output; throws when it cannot be started or
// reports a failure.
QString runTool(const QStringList& arguments)
{
    // The first word is the program and is also named in the error texts, so the list must not be
    // empty.
    std::vector<std::string> words;
    for (const QString& argument : arguments)
        words.push_back(QFile::encodeName(argument).toStdString());
    platform::ProcessOptions options;
    options.captureOutput = true;
    platform::Process process;
    if (!process.start(words, options))
        throw InstallException(QStringLiteral("Cannot run ") + arguments.first()
            + QStringLiteral(" : ") + QString::fromStdString(process.errorText()));
    // The output is read before the wait: a tool that fills a pipe nobody reads would never end.
    const QString output = QString::fromLocal8Bit(process.readAllOutput()).trimmed();
    // A tool's own exit code decides; its output, put on one line, becomes the reason.
    if (process.wait() != 0)
        throw InstallException(
            arguments.first() + QStringLiteral(" failed : ") + output.simplified());
    return output;
}

// A staged run makes no caches: the package's own step does, where it is installed.
void updateMimeDatabase(bool allUsers)
{
    // The queued command must name the final place, so the staging root is cut off the front: with
    // the root "/stage", "/stage/usr/local/share/mime" becomes "/usr/local/share/mime".
    if (isStaging()) {
        addPostInstallCommand(QStringLiteral("update-mime-database ")
            + mimeFolder(allUsers).mid(stagingRoot().size()));
        return;
    }
    // The tool makes a folder for each media type it describes: one it makes now is this
    // installation's, and its removal takes it away again once it is empty.
    const QString folder = mimeFolder(allUsers);
    const auto mediaFolders = [&folder] {
        return QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    };
    // Taken before the tool runs, since only the difference tells which folders are new. A folder
    // that was there already is not noted and so not claimed by this run.
    const QStringList before = mediaFolders();
    runTool({ QStringLiteral("update-mime-database"), folder });
    for (const QString& media : mediaFolders())
        if (!before.contains(media))
            noteFolderMadeByThisRun(QDir::cleanPath(folder + QLatin1Char('/') + media));
}

// The files update-mime-database writes into a MIME folder, and the folders of media
// types with the type descriptions it writes there.
void removeMimeDatabase(const QString& folder)
{
    static const char* const generated[] = { "aliases", "generic-icons", "globs", "globs2", "icons",
        "magic", "mime.cache", "subclasses", "treemagic", "types", "version", "XMLnamespaces" };
    QDir dir(folder);
    // rmdir takes only an empty folder, so a packages folder with anything left in it stays.
    dir.rmdir(QStringLiteral("packages"));
    for (const char* name : generated)
        QFile::remove(dir.filePath(QString::fromLatin1(name)));
    for (const QString& media : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QDir types(dir.filePath(media));
        // A media folder goes only when each entry in it, hidden ones included, is a file ending
        // in ".xml". One subfolder or one other file keeps the whole folder, descriptions too; an
        // empty folder counts as removable.
        bool onlyDescriptions = true;
        for (const QFileInfo& entry :
            types.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
            onlyDescriptions
                = onlyDescriptions && entry.isFile() && entry.suffix() == QLatin1String("xml");
        if (!onlyDescriptions)
            continue;
        for (const QString& file : types.entryList(QDir::Files | QDir::Hidden))
            types.remove(file);
        dir.rmdir(media);
    }
    // Anything not removed above, a hidden folder for example, keeps the MIME folder itself.
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        QDir().rmdir(folder);
}

QString mimeAppsList()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/mimeapps.list");
}

// The lines of the desktop's list, none when there is none. One that cannot be read is a
// failure rather than an empty list, which a change would then write over it.
QStringList readLines(const QString& fileName)
{
    QByteArray text;
    QString why;
    if (!readOwnFile(fileName, &text, &why)) {
        // A failed read without a reason stands for a file that is not there.
        if (why.isEmpty())
            return {};
        throw InstallException(
            QStringLiteral("Cannot read ") + fileName + QStringLiteral(": ") + why);
    }
    // Windows line ends are evened out here, so a list that is written back has plain line feeds.
    text.replace("\r\n", "\n");
    QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    // A closing line feed leaves an empty last piece: "a\nb\n" splits into "a", "b" and "". It is
    // dropped here, and the functions that write the list add the line feed again. An empty file
    // gives no lines.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool isSection(const QString& line)
{
    return line.startsWith(QLatin1Char('['));
}

QStringList dataFolders()
{
    // The order is that of the search: the user's folder, the local one (below the staging root
    // when staging), then the system's. A folder may come twice, which only repeats a lookup.
    QStringList folders {
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation),
        stagedPath(QStringLiteral("/usr/local/share")),
    };
    // An empty variable counts as an unset one and gets the standard folders.
    QString system = qEnvironmentVariable("XDG_DATA_DIRS");
    if (system.isEmpty())
        system = QStringLiteral("/usr/local/share:/usr/share");
    folders << system.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return folders;
}

} // namespace

bool runSystemCommand(const QStringList& arguments, QString* why)
{
    // Turns runTool's exception into a result for callers that can go on without the tool. The
    // reason is written only on failure, and only when the caller passed a place for it.
    try {
        runTool(arguments);
        return true;
    } catch (const InstallException& e) {
        if (why)
            *why = e.message();
        return false;
    }
}

QString mimeFolder(bool allUsers)
{
    // Staging uses the system folder whatever allUsers says. A user who is not an administrator
    // gets the personal folder even when asking for all users.
    if ((allUsers && isAdministrator()) || isStaging())
        return stagedPath(QStringLiteral("/usr/local/share/mime"));
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
        + QStringLiteral("/mime");
}

QString fileTypeName(const QString& associationName)
{
    // Every run of other characters becomes one hyphen, and hyphens at the ends go: "My Log (v2)"
    // turns into "my-log-v2-" and then "application/x-my-log-v2". Letters outside a to z count as
    // other characters, so names that differ only in such characters or in punctuation share a
    // type.
    QString slug;
    for (const QChar c : associationName.toLower()) {
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'.')
            slug += c;
        else if (!slug.endsWith(QLatin1Char('-')))
            slug += QLatin1Char('-');
    }
    // Leading dots go as well, so an association named by its extension, ".log", gives
    // "application/x-log".
    while (slug.startsWith(QLatin1Char('-')) || slug.startsWith(QLatin1Char('.')))
        slug.remove(0, 1);
    while (slug.endsWith(QLatin1Char('-')))
        slug.chop(1);
    return QStringLiteral("application/x-") + slug;
}

QString fileTypePackage(bool allUsers, const QString& typeName)
{
    // Only the part after the slash names the file: "application/x-my-log" is kept in
    // "packages/x-my-log.xml". Installing and removing both rely on this path, so a change here
    // would leave packages already installed unfound.
    return mimeFolder(allUsers) + QStringLiteral("/packages/")
        + typeName.section(QLatin1Char('/'), 1) + QStringLiteral(".xml");
}

void installFileType(bool allUsers, const QString& typeName, const QString& extension,
    const QString& comment, const QString& parentType, const QString& icon)
{
    const QString package = fileTypePackage(allUsers, typeName);
    const QString failure = QStringLiteral("Cannot create file type ") + typeName;
    if (!makeInstallFolder(QFileInfo(package).absolutePath()))
        throw InstallException(failure + QStringLiteral(" in ") + mimeFolder(allUsers)
            + folderFailureCause(QFileInfo(package).absolutePath()));
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("mime-info"));
    xml.writeDefaultNamespace(
        QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
    xml.writeStartElement(QStringLiteral("mime-type"));
    xml.writeAttribute(QStringLiteral("type"), typeName);
    xml.writeTextElement(QStringLiteral("comment"), comment);
    if (!parentType.isEmpty()) {
        // The writer keeps an empty element open until the next write, so its attributes must
        // follow at once; the icon and glob elements below work the same way.
        xml.writeEmptyElement(QStringLiteral("sub-class-of"));
        xml.writeAttribute(QStringLiteral("type"), parentType);
    }
    if (!icon.isEmpty()) {
        xml.writeEmptyElement(QStringLiteral("icon"));
        xml.writeAttribute(QStringLiteral("name"), icon);
    }
    xml.writeEmptyElement(QStringLiteral("glob"));
    // The extension has to bring its own dot: ".log" gives the pattern "*.log".
    xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extension);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    AtomicFile file(package, AtomicFile::Kind::Own);
    // A short write counts as a failure too, and commit must succeed before the database is
    // updated.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        throw InstallException(failure + QStringLiteral(" : ") + file.errorString());
    // Comes last because the tool builds the database from the package files it finds in the
    // folder.
    updateMimeDatabase(allUsers);
}

void removeFileType(bool allUsers, const QString& typeName)
{
    const QString package = fileTypePackage(allUsers, typeName);
    // A type that is not installed is no failure, so a removal can be repeated.
    if (!QFileInfo::exists(package))
        return;
    if (QFile file(package); !file.remove())
        throw InstallException(
            QStringLiteral("Cannot remove ") + package + QStringLiteral(": ") + file.errorString());
    // With no package left the database describes nothing: what update-mime-database made
    // goes with the last package instead of being made again from none.
    const QString folder = mimeFolder(allUsers);
    QDir packages(folder + QStringLiteral("/packages"));
    // Hidden entries count, and so does a package of any other program: either keeps the database,
    // which is then updated rather than removed. A staged run has no database of its own making
    // and goes on to queue the update.
    if (!isStaging() && packages.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        removeMimeDatabase(folder);
        return;
    }
    updateMimeDatabase(allUsers);
}

void writeFileTypeEntry(const QString& entryFile, const QString& name, const QStringList& command,
    const QString& icon, const QString& typeName)
{
    QStringList words;
    // The placeholder for the opened file must stand unquoted as the desktop's field code, so it
    // bypasses the quoting the other words get. Only a word that is exactly "%1" is replaced.
    for (const QString& word : command)
        words << (word == QLatin1String("%1") ? QStringLiteral("%f") : desktopExecArgument(word));
    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
    entry += QStringLiteral("Name=") + desktopEntryValue(name) + QLatin1Char('\n');
    // Two layers of escaping apply in this order: each word as an argument of the command, then
    // the joined command as a value of the entry file.
    entry += QStringLiteral("Exec=") + desktopEntryValue(words.join(QLatin1Char(' ')))
        + QLatin1Char('\n');
    if (!icon.isEmpty())
        entry += QStringLiteral("Icon=") + desktopEntryValue(icon) + QLatin1Char('\n');
    // NoDisplay keeps the entry out of the menus while it can still open files of the type.
    entry += QStringLiteral("MimeType=") + typeName + QStringLiteral(";\nNoDisplay=true\n");
    const QString failure = QStringLiteral("Cannot save application entry ") + entryFile;
    if (!makeInstallFolder(QFileInfo(entryFile).absolutePath()))
        throw InstallException(failure + folderFailureCause(QFileInfo(entryFile).absolutePath()));
    AtomicFile file(entryFile, AtomicFile::Kind::Own);
    const QByteArray bytes = entry.toUtf8();
    // The count is compared with the UTF-8 bytes, which can be more than the characters of the
    // text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw InstallException(failure + QStringLiteral(": ") + file.errorString());
}

QString defaultApplication(const QString& typeName)
{
    // A tool that is missing or fails gives the same empty answer as a type without a default.
    try {
        return runTool({ QStringLiteral("xdg-mime"), QStringLiteral("query"),
            QStringLiteral("default"), typeName });
    } catch (const InstallException&) {
        return QString();
    }
}

void setDefaultApplication(const QString& entryId, const QString& typeName)
{
    // The desktop's list of defaults lives in the settings folder, which a fresh home lacks:
    // made here, it is the installation's, and its removal takes it away again.
    makeInstallFolder(QFileInfo(mimeAppsList()).absolutePath());
    runTool({ QStringLiteral("xdg-mime"), QStringLiteral("default"), entryId, typeName });
}

QStringList configuredDefaultApplications(const QString& typeName)
{
    // The equals sign belongs to the prefix, so "application/x-log" does not match a line for
    // "application/x-log2".
    const QString prefix = typeName + QLatin1Char('=');
    // The same type may also be a key in other sections of the list, such as the added
    // associations, so only lines below the defaults header count.
    bool inDefaults = false;
    for (const QString& line : readLines(mimeAppsList())) {
        if (isSection(line))
            inDefaults = line.trimmed() == defaultsSection;
        else if (inDefaults && line.startsWith(prefix)) {
            // Blanks and empty pieces are dropped: "a.desktop; b.desktop;" gives "a.desktop" and
            // "b.desktop". The first line found for the type decides.
            QStringList entries;
            for (const QString& entry : line.mid(prefix.size()).split(QLatin1Char(';')))
                if (!entry.trimmed().isEmpty())
                    entries << entry.trimmed();
            return entries;
        }
    }
    return {};
}

QString configuredDefaultApplication(const QString& typeName)
{
    const QStringList entries = configuredDefaultApplications(typeName);
    // The list is in order of preference, so the first entry is the default.
    return entries.isEmpty() ? QString() : entries.first();
}

void keepEarlierDefaults(const QString& typeName, const QStringList& earlier)
{
    QStringList entries = configuredDefaultApplications(typeName);
    if (entries.isEmpty() || earlier.isEmpty())
        return;
    // The current default stays first, the earlier entries follow, then the rest of the current
    // ones, each once. With "new;c" now and "a;c" earlier, the result is "new;a;c".
    QStringList wanted { entries.first() };
    for (const QString& entry : earlier + entries.mid(1))
        if (!wanted.contains(entry))
            wanted << entry;
    // The file is left untouched when the order is already right.
    if (wanted == entries)
        return;
    const QString fileName = mimeAppsList();
    QStringList lines = readLines(fileName);
    const QString prefix = typeName + QLatin1Char('=');
    bool inDefaults = false;
    // The lines are changed in place through the reference; everything else in the file is written
    // back as it was read.
    for (QString& line : lines) {
        if (isSection(line))
            inDefaults = line.trimmed() == defaultsSection;
        else if (inDefaults && line.startsWith(prefix))
            line = prefix + wanted.join(QLatin1Char(';'));
    }
    AtomicFile file(fileName, AtomicFile::Kind::Own);
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw InstallException(
            QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + file.errorString());
}

void clearDefaultApplication(const QString& entryId, const QString& typeName)
{
    const QString fileName = mimeAppsList();
    QStringList lines = readLines(fileName);
    const QString prefix = typeName + QLatin1Char('=');
    bool inDefaults = false;
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        if (isSection(line)) {
            inDefaults = line.trimmed() == defaultsSection;
            continue;
        }
        if (!inDefaults || !line.startsWith(prefix))
            continue;
        QStringList entries = line.mid(prefix.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        // A line that does not name the entry is not rewritten, so its spelling stays as it was.
        if (entries.removeAll(entryId) == 0)
            continue;
        changed = true;
        // Once a line is removed the next one moves to its index, and stepping back keeps the loop
        // from skipping it. The reference to the line is no longer valid after this.
        if (entries.isEmpty())
            lines.removeAt(i--);
        else
            lines[i] = prefix + entries.join(QLatin1Char(';'));
    }
    // Covers a missing list as well, which reads as no lines, so no file is created here.
    if (!changed)
        return;
    // A section left without entries goes, and a file left without sections too: the
    // list is then as it was before the type was given its default.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        // Walking from the end means a removal shifts only lines that were already looked at.
        if (!isSection(lines[i]))
            continue;
        qsizetype next = i + 1;
        // Blank lines belong to the section above them; a comment or an entry stops the search and
        // keeps the section.
        while (next < lines.size() && !isSection(lines[next]) && lines[next].trimmed().isEmpty())
            ++next;
        // Of "[Default Applications]", "", "[Added Associations]", "x=y", the second section stays
        // because of its entry. The first reaches the next header at index 2, so its header and
        // the blank line go. This holds for every section, not just the defaults.
        if (next == lines.size() || isSection(lines[next]))
            lines.remove(i, next - i);
    }
    // Also true when no lines are left at all.
    if (std::all_of(lines.begin(), lines.end(),
            [](const QString& line) { return line.trimmed().isEmpty(); })) {
        if (QFile file(fileName); !file.remove())
            throw InstallException(QStringLiteral("Cannot remove ") + fileName
                + QStringLiteral(": ") + file.errorString());
        return;
    }
    AtomicFile file(fileName, AtomicFile::Kind::Own);
    const QByteArray bytes = (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw InstallException(
            QStringLiteral("Cannot write ") + fileName + QStringLiteral(": ") + file.errorString());
}

bool applicationEntryExists(const QString& entryId)
{
    // The pattern admits no slash, so an id cannot lead out of the applications folders tried
    // below.
    static const QRegularExpression valid(QStringLiteral("^[A-Za-z0-9_.+-]+\\.desktop$"));
    if (!valid.match(entryId).hasMatch())
        return false;
    for (const QString& folder : dataFolders()) {
        const QString applications = folder + QStringLiteral("/applications/");
        if (QFileInfo(applications + entryId).isFile())
            return true;
        // An entry in a folder below the applications folder has the folder's name and
        // '-' in front of its file name.
        for (qsizetype dash = entryId.indexOf(QLatin1Char('-')); dash > 0;
             dash = entryId.indexOf(QLatin1Char('-'), dash + 1)) {
            // Each try starts from the whole id and turns one dash into a slash: "a-b-c.desktop"
            // is looked for as "a/b-c.desktop", then as "a-b/c.desktop".
            QString nested = entryId;
            nested[dash] = QLatin1Char('/');
            if (QFileInfo(applications + nested).isFile())
                return true;
        }
    }
    return false;
}
