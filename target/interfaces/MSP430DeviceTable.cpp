#include "target/interfaces/MSP430DeviceTable.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "devices/DeviceTable.h"
#include "platform/SharedLibrary.h"

namespace {

platform::LibraryHandle library = nullptr;
DeviceTable* table = nullptr;
int uses = 0;

} // namespace

DeviceTable* loadMSP430DeviceTable()
{
    if (!library) {
        const QString path = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true),
            QStringLiteral("$(VindleDir)/bin/libpartlyn.so"));
        const std::string file = path.toStdString();
        platform::LibraryHandle handle = platform::loadLibrary(file);
        if (!handle)
            throw HException("cannot access \"" + file + "\"");
        auto allocate = reinterpret_cast<AllocatePartlynFunction>(
            platform::resolveSymbol(handle, allocatePartlynSymbol));
        if (!allocate) {
            platform::freeLibrary(handle);
            throw HException("cannot find symbol \"AllocatePartlyn\" in DLL");
        }
        DeviceTable* allocated = allocate();
        if (!allocated) {
            platform::freeLibrary(handle);
            throw HException("cannot access \"" + file + "\"");
        }
        library = handle;
        table = allocated;
    }
    ++uses;
    return table;
}

void releaseMSP430DeviceTable()
{
    if (uses <= 0)
        return;
    if (--uses > 0)
        return;
    auto release = reinterpret_cast<ReleasePartlynFunction>(
        platform::resolveSymbol(library, releasePartlynSymbol));
    if (release && table)
        release(table);
    platform::freeLibrary(library);
    library = nullptr;
    table = nullptr;
}
