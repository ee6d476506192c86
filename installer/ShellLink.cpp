/*
 * Writes desktop entries and manages the launcher, a symbolic link in a bin folder that stands in
 * for a program whose path would need quoting in an Exec line. The choice between program and
 * launcher is made in one place, desktopLauncher, and depends on what is on disk at that moment.
 * Two kinds of path run side by side: the final one, which entries and links name, and the staged
 * one, where files are really created, tested and removed.
 */
#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

// Escaping for any value in an entry file. It works one character at a time, so a backslash it
// adds is never escaped again.
QString desktopEntryValue(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// An empty word needs quotes, since without them it would vanish from the command line. The
// percent sign is absent from the set because desktopExecArgument doubles it whether or not the
// word is quoted.
bool needsExecQuoting(const QString& word)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    if (word.isEmpty())
        return true;
    for (const QChar c : word)
        if (reserved.contains(c) || c.isSpace())
            return true;
    return false;
}

// Turns one word into one Exec argument: /opt/My App/a$b becomes "/opt/My App/a\$b" with the
// quotes, and 100% becomes 100%% without them. The result still has to pass through
// desktopEntryValue before it is written to an entry.
QString desktopExecArgument(const QString& word)
{
    const bool quote = needsExecQuoting(word);
    QString out = quote ? QStringLiteral("\"") : QString();
    for (const QChar c : word) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QLatin1Char('\\');
        if (c == u'%')
            out += QLatin1Char('%');
        out += c;
    }
    return quote ? out + QLatin1Char('"') : out;
}

QString launcherFolder(bool allUsers)
{
    if ((allUsers && isAdministrator()) || isStaging())
        return QStringLiteral("/usr/local/bin");
    // Beside the user's data folder: ~/.local/bin for ~/.local/share.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir::cleanPath(data + QStringLiteral("/../bin"));
}

namespace {

QString launcherPath(const QString& program, bool allUsers)
{
    return launcherFolder(allUsers) + QLatin1Char('/') + QFileInfo(program).fileName();
}

// Nothing is there, or a link to the program: the place may be the launcher's.
bool isLauncherPlace(const QString& onDisk, const QString& program)
{
    const QFileInfo info(onDisk);
    // exists() follows the link, so a dangling link reports false; the second test keeps it from
    // being taken for a free place.
    if (!info.exists() && !info.isSymLink())
        return true;
    // The target is compared with the final path of the program, not the staged one, because that
    // is what installDesktopLauncher links to.
    return info.isSymLink() && info.symLinkTarget() == QFileInfo(program).absoluteFilePath();
}

} // namespace

// Returns the path the entries should start: the launcher only if the program's path needs
// quoting, the launcher's own does not, and its place is free or already links to this program.
// Otherwise it is the program itself, so a caller can tell the cases apart by comparing the result
// with the program.
QString desktopLauncher(const QString& program, bool allUsers)
{
    const QString launcher = launcherPath(program, allUsers);
    if (!needsExecQuoting(program) || needsExecQuoting(launcher)
        || !isLauncherPlace(stagedPath(launcher), program))
        return program;
    return launcher;
}

QString installDesktopLauncher(const QString& program, bool allUsers)
{
    const QString launcher = desktopLauncher(program, allUsers);
    if (launcher == program) {
        // The launcher's place holds a file of somebody else's: it stays, the entries name
        // the program itself, and the user learns how to start the IDE from a shell.
        const QString place = launcherPath(program, allUsers);
        // desktopLauncher returns the program for three reasons; this repeats its tests so that
        // the notice appears only when an occupied place was the reason.
        if (needsExecQuoting(program) && !needsExecQuoting(place)
            && !isLauncherPlace(stagedPath(place), program)) {
            QString word = program;
            // Within single quotes a shell takes everything literally except the quote itself, so
            // that one is closed, escaped and reopened: /opt/it's becomes '/opt/it'\''s'.
            word.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
            installNotice(QStringLiteral("The launcher ") + nativePath(place).toHtmlEscaped()
                + InstallApplication::expandMacros(
                    QStringLiteral(" is another program's, so it was left as it was and the "
                                   "menu entries start $(Product) by its full path. To open "
                                   "$(Product) from a shell, run:<br>"))
                + (QLatin1Char('\'') + word + QLatin1Char('\'')).toHtmlEscaped());
        }
        return program;
    }
    const QString onDisk = stagedPath(launcher);
    // desktopLauncher has already accepted the place, so a link found here points to this program
    // and a second installation needs no new one.
    if (QFileInfo(onDisk).isSymLink())
        return launcher;
    // The link is created at the staged place but names the final program, so in a staged tree it
    // may dangle until the files are moved there.
    if (!makeInstallFolder(QFileInfo(onDisk).absolutePath()) || !QFile::link(program, onDisk))
        throw InstallException(QStringLiteral("Cannot create launcher ") + quoted(onDisk)
            + QStringLiteral(" : ") + lastErrorText());
    return launcher;
}

// Call this after the entries being removed are gone: one that still names the launcher keeps the
// link in place.
void removeDesktopLauncher(const QString& program, bool allUsers)
{
    const QString launcher = launcherPath(program, allUsers);
    const QString onDisk = stagedPath(launcher);
    // isLauncherPlace also accepts an empty place, so the link test comes first; a file or link of
    // somebody else's is left alone.
    if (!QFileInfo(onDisk).isSymLink() || !isLauncherPlace(onDisk, program))
        return;
    // Another entry of the installation may still start the program through it.
    const QDir entries(programsFolder(allUsers));
    const QByteArray named = "Exec=" + desktopExecArgument(launcher).toUtf8();
    for (const QString& entry : entries.entryList({ QStringLiteral("*.desktop") }, QDir::Files)) {
        QByteArray text;
        if (!readOwnFile(entries.filePath(entry), &text))
            continue;
        // The launcher must be the whole command or be followed by a space, so an entry for
        // /usr/local/bin/tool2 does not keep /usr/local/bin/tool.
        for (const QByteArray& line : text.split('\n'))
            if (line == named || line.startsWith(named + ' '))
                return;
    }
    if (QFile link(onDisk); !link.remove())
        throw InstallException(QStringLiteral("Cannot remove ") + quoted(onDisk)
            + QStringLiteral(": ") + link.errorString());
    QDir folder = QFileInfo(onDisk).absoluteDir();
    // Climbs from the link's folder towards the root and stops at the first folder that may not be
    // removed, still holds something, or fails to go. Hidden and system entries count as content.
    while (mayRemoveEmptiedFolder(folder)
        && folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!removeDirectory(folder.absolutePath()))
            break;
        folder = parentDirectory(folder);
    }
}

// Makes a file name from a path by turning each run of other characters into one hyphen and
// trimming the ends: "/opt/My App (x)/run" gives "opt-My-App-x-run.desktop". Leading dots go as
// well, so the entry is not a hidden file.
QString desktopEntryFileName(const QString& path)
{
    QString name;
    for (const QChar c : path) {
        if (c.isLetterOrNumber() || c == u'.' || c == u'_' || c == u'-')
            name += c;
        else if (!name.endsWith(QLatin1Char('-')))
            name += QLatin1Char('-');
    }
    while (name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    while (name.endsWith(QLatin1Char('-')))
        name.chop(1);
    return name + QStringLiteral(".desktop");
}

// Builds the whole entry in memory and then writes it in one go. Failure is reported by an
// exception, so the return value is never false.
bool createShellLink(const QString& target, const QString& workingDirectory,
    const QString& arguments, const QString& linkFile, const QString& description,
    const QString& name, const DesktopEntryKeys& keys)
{
    QStringList words { desktopExecArgument(target) };
    // Splitting first keeps a quoted argument with spaces as one word, which is then quoted anew
    // by the rules of an Exec line.
    for (const QString& argument : QProcess::splitCommand(arguments))
        words << desktopExecArgument(argument);

    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
    entry += QStringLiteral("Name=")
        + desktopEntryValue(name.isEmpty() ? QFileInfo(linkFile).completeBaseName() : name)
        + QLatin1Char('\n');
    if (!description.isEmpty())
        entry += QStringLiteral("Comment=") + desktopEntryValue(description) + QLatin1Char('\n');
    // An entry that lists file types is handed the files it is asked to open.
    const bool opensFiles = std::any_of(keys.cbegin(), keys.cend(),
        [](const auto& key) { return key.first == QLatin1String("MimeType"); });
    // Quoting happens per word and value escaping over the joined line, so the \$ of a quoted word
    // is written as \\$. The %F is added after both steps, because desktopExecArgument would turn
    // it into a literal %%F.
    entry += QStringLiteral("Exec=") + desktopEntryValue(words.join(QLatin1Char(' ')))
        + (opensFiles ? QStringLiteral(" %F") : QString()) + QLatin1Char('\n');
    if (!workingDirectory.isEmpty())
        entry += QStringLiteral("Path=") + desktopEntryValue(workingDirectory) + QLatin1Char('\n');
    for (const auto& [key, value] : keys)
        entry += key + QLatin1Char('=') + desktopEntryValue(value) + QLatin1Char('\n');

    AtomicFile file(linkFile, AtomicFile::Kind::Own);
    const QByteArray bytes = entry.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw InstallException(QStringLiteral("Cannot save shortcut ") + quoted(linkFile)
            + QStringLiteral(": ") + file.errorString());
    if (!QFileInfo::exists(linkFile))
        throw InstallException(
            QStringLiteral("Shortcut ") + quoted(linkFile) + QStringLiteral(" does not exist"));
    return true;
}
