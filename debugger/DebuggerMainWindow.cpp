/*
 * Supplies the window's defaults, where target I/O requests are dropped and source paths come back
 * unchanged, and keeps the registered window in one pointer that is not owned here.
 */
#include "debugger/DebuggerMainWindow.h"

#include "debugger/OpenFiles.h"

namespace {

DebuggerMainWindow* currentWindow = nullptr;

} // namespace

void DebuggerMainWindow::serviceTargetIO(
    TargetMemoryInterface*, TargetMemoryInterface*, int, uint32_t)
{
}

Path DebuggerMainWindow::locateSourceFile(const Path& path)
{
    return path;
}

QString DebuggerMainWindow::lineText(const QString& file, int line)
{
    const QStringList& lines = openFiles().lines(file.toLocal8Bit().constData());
    // Lines count from 1 but list positions from 0: with three lines, 1 to 3 pass and read entries
    // 0 to 2.
    if (line < 1 || line > lines.size())
        return QString();
    return lines.at(line - 1);
}

DebuggerMainWindow* DebuggerMainWindow::instance()
{
    return currentWindow;
}

void DebuggerMainWindow::setInstance(DebuggerMainWindow* window)
{
    currentWindow = window;
}
