#pragma once

#include "devices/DeviceTable.h"
#include "platform/SharedLibrary.h"

#include <string>

// Loads libpartlyn.so from the build tree's bin/ by absolute path, as the targets
// do, and hands out one interface object. Unloading on destruction lets a test
// start again from a freshly loaded library.
class PartlynLibrary {
public:
    static std::string path() { return std::string(ORV_BIN_DIR) + "/libpartlyn.so"; }

    PartlynLibrary()
    {
        handle = platform::loadLibrary(path());
        if (handle == nullptr) {
            error = platform::lastLibraryError();
            return;
        }
        allocate = reinterpret_cast<AllocatePartlynFunction>(
            platform::resolveSymbol(handle, allocatePartlynSymbol));
        release = reinterpret_cast<ReleasePartlynFunction>(
            platform::resolveSymbol(handle, releasePartlynSymbol));
        if (allocate != nullptr)
            table = allocate();
    }

    ~PartlynLibrary()
    {
        if (table != nullptr && release != nullptr)
            release(table);
        if (handle != nullptr)
            platform::freeLibrary(handle);
    }

    PartlynLibrary(const PartlynLibrary&) = delete;
    PartlynLibrary& operator=(const PartlynLibrary&) = delete;

    platform::LibraryHandle handle = nullptr;
    AllocatePartlynFunction allocate = nullptr;
    ReleasePartlynFunction release = nullptr;
    DeviceTable* table = nullptr;
    std::string error;
};
