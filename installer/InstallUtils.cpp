/*
 * Provides small helpers without shared state for folders, file comparison, file kinds and the
 * rights of the process. refuseIrregularFile reports trouble by throwing InstallException, while
 * removeDirectory and filesEqual answer false.
 */
#include "installer/InstallUtils.h"

#include "core/OwnFolder.h"
#include "core/Path.h"
#include "installer/InstallExceptions.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>

#include <sys/stat.h>

#include <unistd.h>

// Works on the text of the path and does not need the folder to exist. "/opt/app" gives "/opt",
// and the root is its own parent, so a loop that climbs must test for the root itself.
QDir parentDirectory(const QDir& directory)
{
    QString path = directory.absolutePath();
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    if (slash >= 0)
        path.truncate(slash);
    // "/opt" cut before its only slash leaves nothing; its parent is the root.
    if (path.isEmpty() && slash == 0)
        path = QStringLiteral("/");
    return QDir(path);
}

bool removeDirectory(const QString& path)
{
    // rmdir fails on a folder that still holds something, so no contents are lost here.
    return QDir().rmdir(nativePath(path));
}

bool filesEqual(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    // Comparing sizes first spares reading files that cannot be equal. False also covers a file
    // that is missing or cannot be read.
    if (!a.exists() || !b.exists() || a.size() != b.size())
        return false;
    // Installed files and those of the payload, found by their names: only regular files
    // are compared, each as large as it was when opened.
    constexpr qint64 largest = qint64(1) << 30;
    QByteArray ba;
    QByteArray bb;
    if (!readOwnFile(first, &ba, nullptr, largest) || !readOwnFile(second, &bb, nullptr, largest))
        return false;
    return ba == bb;
}

void refuseIrregularFile(const QString& path, bool followLinks)
{
    struct stat status { };
    const QByteArray name = QFile::encodeName(path);
    // lstat judges a link itself, so any symbolic link is refused. stat judges its target, and a
    // link to nothing then counts as a missing file and passes.
    const int result
        = followLinks ? ::stat(name.constData(), &status) : ::lstat(name.constData(), &status);
    if (result != 0 && errno == ENOENT)
        return;
    if (result != 0)
        throw InstallException(QStringLiteral("Cannot read ") + nativePath(path)
            + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno)));
    if (!S_ISREG(status.st_mode))
        throw InstallException(QStringLiteral("Cannot read ") + nativePath(path)
            + QStringLiteral(": it is not a regular file"));
}

QString windowsDirectory()
{
    return QDir(QStringLiteral("/")).absolutePath();
}

QString systemRootDirectory()
{
    QDir dir(windowsDirectory());
    while (!dir.isRoot())
        dir = parentDirectory(dir);
    // The loop ends at "/", and dropping its slash leaves an empty text, to which a path starting
    // with a slash can be appended.
    QString root = dir.absolutePath();
    if (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root;
}

bool isAdministrator()
{
    return geteuid() == 0;
}
