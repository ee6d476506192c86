#include "ide/debugwindows/ZelkOrvaneWindow.h"

#include "core/HException.h"
#include "debugger/ZelkDebugger.h"
#include "debugger/ZelkObjectFileInterface.h"
#include "debugger/ZelkOrvaneWindowHooks.h"

ZelkOrvaneWindow::ZelkOrvaneWindow() = default;

ZelkOrvaneWindow::~ZelkOrvaneWindow() = default;

std::unique_ptr<ObjectFileInterface> ZelkOrvaneWindow::symbolSourceFor(const Path& path)
{
    return createZelkObjectFileInterface(path);
}

std::unique_ptr<ObjectFileInterface> ZelkOrvaneWindow::objectFileInterface(const Path& path)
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

void ZelkOrvaneWindow::disassembleLoadSection(
    uint32_t address, uint32_t size, const uint8_t* data, QStringList& lines, CodeTextBlock& entry)
{
    auto* debugger = dynamic_cast<ZelkDebugger*>(theDebugger);
    if (!debugger)
        throw HException("No debugger is available to disassemble the file");
    disassembleRange(*debugger, address, size, data, lines, entry);
}
