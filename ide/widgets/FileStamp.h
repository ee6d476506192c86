#pragma once

#include <QDateTime>
#include <QString>

class Path;

// Which file, in which state, something was last made from: the path, the file's
// modification time then and a key of the caller's, so the result can be reused until the
// file changes. It can also hold the file's text.
class FileStamp {
public:
    // Records the path, the file's modification time now and the key.
    void set(const Path& path, const QString& key);
    // The same path and key, and the file not modified since.
    bool isCurrent(const Path& path, const QString& key) const;
    // The file's text, read again only when the stamp is not current. Throws HException
    // when the file cannot be read, leaving the stamp as it was.
    QString text(const Path& path, const QString& key);

private:
    // The recorded path's text; compared as a path.
    QString path;
    QDateTime modified;
    QString key;
    QString contents;
};
