#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include <QDir>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

QString lastErrorText()
{
    QString text = QString::fromLocal8Bit(std::strerror(errno)).simplified();
    if (text.size() > 1 && text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

QString stagedPath(const QString& systemPath)
{
    const QString root = qEnvironmentVariable("DESTDIR");
    if (root.isEmpty())
        return systemPath;
    return QDir::cleanPath(root + QLatin1Char('/') + systemPath);
}

namespace {

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString applicationsFolder(bool allUsers)
{
    if (allUsers && isAdministrator())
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
    if (isAdministrator())
        return stagedPath(QStringLiteral("/opt"));
    return userDataFolder();
}
