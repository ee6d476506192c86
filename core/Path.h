#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <memory>

class QFileInfo;

// The native form of a path text: the text without one trailing '/', except that the
// root "/" stays itself.
QString nativePath(const QString& text);
// The comparison key of a path text. File names on this host are case-sensitive, so the
// key is the native form; two texts name the same path when their keys are equal.
QString pathKey(const QString& text);
// Removes "." segments and resolves ".." segments that follow a named segment, in place.
void cleanPath(QString& text);

struct PathData;

// A file path value. Copies share one reference-counted record (used on one thread only),
// so passing paths by value is cheap; changing a path detaches it from its copies.
class Path {
public:
    Path();
    Path(const char* text);
    Path(const QString& text);
    Path(const Path& other);
    Path& operator=(const Path& other);
    ~Path();

    void setPath(const QString& text);

    bool isEmpty() const;
    QString toString() const;
    // 8-bit form of toString(), valid while the path is unchanged.
    const char* ascii() const;
    QString key() const;
    const char* keyAscii() const;

    const QFileInfo& fileInfo() const;
    bool exists() const;
    bool isWritable() const;
    bool isReadable() const;
    // Looks at the file afresh, so a change on disk since the last question is seen.
    QDateTime lastModified() const;

    bool operator==(const Path& other) const;
    bool operator!=(const Path& other) const { return !(*this == other); }
    bool operator<(const Path& other) const;

    // Replaces the stored text by the name the directory listing uses for the file.
    void fixCase();

private:
    void detach();
    void release();

    PathData* d;
};
