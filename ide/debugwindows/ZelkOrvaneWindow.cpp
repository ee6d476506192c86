#include "ide/debugwindows/ZelkOrvaneWindow.h"

#include "core/HException.h"
#include "debugger/ZelkObjectFileInterface.h"
#include "debugger/ZelkOrvaneWindowHooks.h"

ZelkOrvaneWindow::ZelkOrvaneWindow() = default;

ZelkOrvaneWindow::~ZelkOrvaneWindow() = default;

std::unique_ptr<ObjectFileInterface> ZelkOrvaneWindow::symbolSourceFor(const Path& path)
{
    return createZelkObjectFileInterface(path);
}

QString ZelkOrvaneWindow::loadFileSummary(const Path& path)
{
    try {
        return ::loadFileSummary(path);
    } catch (const HException&) {
        // A build result is reported without sizes when the executable cannot be read.
        return QString();
    }
}
