/*
 * Decides where an installation puts its menu entries and programs, for one user or for the whole
 * system, and keeps the list of commands to run afterwards. When DESTDIR is set the installation
 * is staged: folders to write to get that root in front, while the program directory stays the
 * final path. The variable is read again on each call, so the answers follow the environment.
 */
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

QString lastErrorText()
{
    QString text = QString::fromLocal8Bit(std::strerror(errno)).simplified();
    // A message that is just "." is kept; the size test prevents an empty result.
    if (text.size() > 1 && text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString stagingRoot()
{
    const QString root = qEnvironmentVariable("DESTDIR");
    if (root.isEmpty())
        return QString();
    return QDir::cleanPath(QDir(root).absolutePath());
}

bool isStaging()
{
    return !stagingRoot().isEmpty();
}

QString stagedPath(const QString& finalPath)
{
    const QString root = stagingRoot();
    if (root.isEmpty() || finalPath.isEmpty())
        return finalPath;
    const QString path = QDir::cleanPath(QDir(finalPath).absolutePath());
    // The slash matters: with root /tmp/pkg, /tmp/pkg/opt is already staged and returned as it is,
    // but /tmp/pkgs/opt becomes /tmp/pkg/tmp/pkgs/opt.
    if (path == root || path.startsWith(root + QLatin1Char('/')))
        return path;
    return QDir::cleanPath(root + QLatin1Char('/') + path);
}

bool isSystemInstall()
{
    return isAdministrator() || isStaging();
}

namespace {

QStringList& commands()
{
    static QStringList list;
    return list;
}

} // namespace

void addPostInstallCommand(const QString& command)
{
    // A repeated command keeps its first place in the order.
    if (!commands().contains(command))
        commands() << command;
}

QStringList postInstallCommands()
{
    return commands();
}

namespace {

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString applicationsFolder(bool allUsers)
{
    // Staging overrides allUsers, so a staged per-user installation still uses the shared folder.
    if ((allUsers && isAdministrator()) || isStaging())
        return stagedPath(QStringLiteral("/usr/local/share/applications"));
    return userDataFolder() + QStringLiteral("/applications");
}

} // namespace

QString programsFolder(bool allUsers)
{
    return applicationsFolder(allUsers);
}

QString startMenuFolder(bool allUsers)
{
    return applicationsFolder(allUsers);
}

QString programFilesDirectory()
{
    // The final place: the destination is a path the installation names in its files.
    if (isSystemInstall())
        return QStringLiteral("/opt");
    return userDataFolder();
}
