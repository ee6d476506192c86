#pragma once

#include <string>

namespace platform {

using LibraryHandle = void*;

// Loads a shared object by absolute path; a bare name is refused rather than looked up
// on the loader's search path, so what gets loaded never depends on the environment.
// All symbols are bound at once, so a library with missing dependencies fails here.
// Null on failure; lastLibraryError() then says why.
LibraryHandle loadLibrary(const std::string& absolutePath);
void* resolveSymbol(LibraryHandle library, const std::string& name);
// True on success.
bool freeLibrary(LibraryHandle library);
std::string lastLibraryError();

} // namespace platform
