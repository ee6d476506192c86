#include "debugger/OpenFiles.h"

#include "core/Path.h"
#include "debugger/DebuggerMainWindow.h"

#include <QFile>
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

    QFile file(located.toString());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return noLines;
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
