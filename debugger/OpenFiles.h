#pragma once

#include <QByteArray>
#include <QMap>
#include <QStringList>

// The lines of source files, as the debug information hands them to the views.
class OpenFileInterface {
public:
    virtual ~OpenFileInterface() = default;

    // The file's lines; the reference stays valid until the cache is cleared.
    virtual const QStringList& lines(const char* path) = 0;
    // The name under which the file is known: the name itself.
    virtual const char* fileKey(const char* name) { return name; }
};

// Every source file the debugger has shown, read once and kept as lines until the
// debugger forgets its program. A file that cannot be located or read gives no lines and
// is tried again on the next call.
class OpenFiles : public OpenFileInterface {
public:
    const QStringList& lines(const char* path) override;

    void clear() { files.clear(); }
    bool isCached(const QByteArray& locatedPath) const { return files.contains(locatedPath); }

private:
    QMap<QByteArray, QStringList> files;
    const QStringList noLines {};
};

// The one cache of the process.
OpenFiles& openFiles();
