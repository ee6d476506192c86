#include "debugger/OpenFiles.h"

#include "core/OwnFolder.h"
#include "core/Path.h"
#include "debugger/DebuggerMainWindow.h"

#include <QBuffer>
#include <QTextStream>

const QStringList& OpenFiles::lines(const char* path)
{
    const Path requested(path);
    DebuggerMainWindow* window = DebuggerMainWindow::instance();
    const Path located = window ? window->locateSourceFile(requested) : requested;
    if (located.isEmpty())
        return noLines;
    const QByteArray key(located.ascii());
    auto cached = files.constFind(key);
    if (cached != files.constEnd())
        return *cached;

    // Found by the program's debug records, not named by the user: a FIFO or a device
    // under the name is not read.
    QByteArray bytes;
    if (!readOwnFile(located.toString(), &bytes))
        return noLines;
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly | QIODevice::Text);
    QStringList read;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line))
        read.append(line);
    return *files.insert(key, read);
}

OpenFiles& openFiles()
{
    static OpenFiles cache;
    return cache;
}
