/*
 * Keeps a path, modification time and key so that a result is reused while all three still match.
 * text() also caches the file's contents: it reads only on a mismatch and replaces the contents
 * and the stamp together after a successful read.
 */
#include "ide/widgets/FileStamp.h"

#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/Path.h"

#include <QBuffer>
#include <QFile>

void FileStamp::set(const Path& newPath, const QString& newKey)
{
    path = newPath.toString();
    modified = newPath.lastModified();
    key = newKey;
}

bool FileStamp::isCurrent(const Path& other, const QString& otherKey) const
{
    return other == Path(path) && other.lastModified() == modified && otherKey == key;
}

QString FileStamp::text(const Path& file, const QString& fileKey)
{
    if (isCurrent(file, fileKey))
        return contents;
    // The time is taken before the read, so a change while reading is seen next time.
    const QDateTime time = file.lastModified();
    QByteArray bytes;
    QString why;
    if (!readOwnFile(file.toString(), &bytes, &why))
        throw HException("Cannot open " + file.toString().toStdString()
            + (why.isEmpty() ? std::string() : ": " + why.toStdString()));
    // Reading through a buffer in text mode turns "\r\n" into "\n", which decoding the bytes
    // directly would not do.
    QBuffer input(&bytes);
    input.open(QIODevice::ReadOnly | QIODevice::Text);
    contents = QString::fromUtf8(input.readAll());
    path = file.toString();
    modified = time;
    key = fileKey;
    return contents;
}
