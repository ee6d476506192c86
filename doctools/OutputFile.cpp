#include "doctools/OutputFile.h"

#include <QFile>

#include <cstdio>

WriteResult writeOutputFile(const QString& path, const QByteArray& bytes)
{
    const QString partial = path + QStringLiteral(".partial");
    QFile file(partial);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return WriteResult::CannotOpen;
    bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    written = written && file.error() == QFileDevice::NoError
        && std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(path).constData())
            == 0;
    if (!written) {
        QFile::remove(partial);
        return WriteResult::CannotWrite;
    }
    return WriteResult::Written;
}
