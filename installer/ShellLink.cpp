#include "core/FileUtils.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallServices.h"

#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStringList>

namespace {

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

} // namespace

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

QString desktopExecArgument(const QString& word)
{
    QString out = QStringLiteral("\"");
    for (const QChar c : word) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += QLatin1Char('\\');
        if (c == u'%')
            out += QLatin1Char('%');
        out += c;
    }
    return out + QLatin1Char('"');
}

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

bool createShellLink(const QString& target, const QString& workingDirectory,
    const QString& arguments, const QString& linkFile, const QString& description,
    const QString& name, const DesktopEntryKeys& keys)
{
    QStringList words { desktopExecArgument(target) };
    for (const QString& argument : QProcess::splitCommand(arguments))
        words << desktopExecArgument(argument);

    QString entry = QStringLiteral("[Desktop Entry]\nType=Application\n");
    entry += QStringLiteral("Name=")
        + desktopEntryValue(name.isEmpty() ? QFileInfo(linkFile).completeBaseName() : name)
        + QLatin1Char('\n');
    if (!description.isEmpty())
        entry += QStringLiteral("Comment=") + desktopEntryValue(description) + QLatin1Char('\n');
    entry += QStringLiteral("Exec=") + desktopEntryValue(words.join(QLatin1Char(' ')))
        + QLatin1Char('\n');
    if (!workingDirectory.isEmpty())
        entry += QStringLiteral("Path=") + desktopEntryValue(workingDirectory) + QLatin1Char('\n');
    for (const auto& [key, value] : keys)
        entry += key + QLatin1Char('=') + desktopEntryValue(value) + QLatin1Char('\n');

    QSaveFile file(linkFile);
    const QByteArray bytes = entry.toUtf8();
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()
        || !commitSaveFile(file))
        throw InstallException(QStringLiteral("Cannot save shortcut ") + quoted(linkFile));
    if (!QFileInfo::exists(linkFile))
        throw InstallException(
            QStringLiteral("Shortcut ") + quoted(linkFile) + QStringLiteral(" does not exist"));
    return true;
}
