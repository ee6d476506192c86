#pragma once

#include <string>

namespace platform {

using LibraryHandle = void*;

// When the functions a library calls in other libraries are looked up: all at once, so a
// library with missing dependencies fails to load; or each on its first call, as for a
// program's own libraries at its start, for a large part of the program itself.
enum class Binding { Now, Lazy };

// Loads a shared object by absolute path; a bare name is refused rather than looked up
// on the loader's search path, so what gets loaded never depends on the environment.
// Null on failure; lastLibraryError() then says why.
LibraryHandle loadLibrary(const std::string& absolutePath, Binding binding = Binding::Now);
void* resolveSymbol(LibraryHandle library, const std::string& name);
// True on success.
bool freeLibrary(LibraryHandle library);
std::string lastLibraryError();

} // namespace platform
