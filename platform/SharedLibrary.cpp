#include "platform/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

namespace {

std::string& errorText()
{
    static std::string text;
    return text;
}

void takeDlError()
{
    const char* e = ::dlerror();
    errorText() = e ? e : "";
}

} // namespace

LibraryHandle loadLibrary(const std::string& absolutePath, Binding binding)
{
    if (absolutePath.empty() || absolutePath.front() != '/') {
        errorText() = "not an absolute library path: '" + absolutePath + "'";
        return nullptr;
    }
    LibraryHandle handle = ::dlopen(
        absolutePath.c_str(), (binding == Binding::Now ? RTLD_NOW : RTLD_LAZY) | RTLD_LOCAL);
    if (!handle)
        takeDlError();
    return handle;
}

void* resolveSymbol(LibraryHandle library, const std::string& name)
{
    if (!library)
        return nullptr;
    ::dlerror();
    void* address = ::dlsym(library, name.c_str());
    if (!address)
        takeDlError();
    return address;
}

bool freeLibrary(LibraryHandle library)
{
    if (!library)
        return false;
    if (::dlclose(library) != 0) {
        takeDlError();
        return false;
    }
    return true;
}

std::string lastLibraryError()
{
    return errorText();
}

} // namespace platform
