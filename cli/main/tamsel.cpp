// The loader's program. The usage text needs nothing of the loader, so it is printed before
// any of the rest is loaded; the rest (Qt, the targets, the script engine) lives in
// libtamsel.so beside the program, loaded for every other command line.

#include "cli/usage/LoaderUsage.h"
#include "platform/ProgramPath.h"
#include "platform/SharedLibrary.h"
#include "tools/support/StandardOutput.h"

#include <cstdio>
#include <string>

int main(int argc, char** argv)
{
    StandardOutputCheck output(argc > 0 ? argv[0] : "tamsel");
    if (asksOnlyForUsage(argc, argv)) {
        printLoaderUsage();
        return output.finish(0);
    }
    const std::string program = platform::programPath();
    const std::string library = program.substr(0, program.rfind('/') + 1) + "libtamsel.so";
    platform::LibraryHandle loader = platform::loadLibrary(library, platform::Binding::Lazy);
    using Run = int (*)(int, char**);
    const auto run
        = loader ? reinterpret_cast<Run>(platform::resolveSymbol(loader, "tamselRun")) : nullptr;
    if (!run) {
        std::fprintf(stderr, "error: cannot load %s: %s\n\n", library.c_str(),
            platform::lastLibraryError().c_str());
        return 1;
    }
    return output.finish(run(argc, argv));
}
