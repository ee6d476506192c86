#include "installer/InstallUtils.h"

#include "core/Path.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>

#include <unistd.h>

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
    return QDir().rmdir(nativePath(path));
}

bool filesEqual(const QString& first, const QString& second)
{
    const QFileInfo a(first);
    const QFileInfo b(second);
    if (!a.exists() || !b.exists() || a.size() != b.size())
        return false;
    QFile fa(first);
    QFile fb(second);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.atEnd())
        return true;
    char ba[1024];
    char bb[1024];
    for (;;) {
        const qint64 na = fa.read(ba, sizeof ba);
        const qint64 nb = fb.read(bb, sizeof bb);
        if (na != nb || na < 0 || memcmp(ba, bb, size_t(na)) != 0)
            return false;
        if (fa.atEnd())
            return true;
        // A file that shrank since its size was read ends the comparison here.
        if (na == 0)
            return false;
    }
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
    QString root = dir.absolutePath();
    if (root.endsWith(QLatin1Char('/')) || root.endsWith(QLatin1Char('\\')))
        root.chop(1);
    return root;
}

bool isAdministrator()
{
    return geteuid() == 0;
}
