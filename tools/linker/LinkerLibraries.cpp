#include "core/HException.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "tools/linker/HArchiveInputByteStream.h"
#include "tools/linker/HLinker.h"
#include "tools/objutils/archive/LibraryArchive.h"

#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

} // namespace

void HLinker::collectLibraries()
{
    if (linkStandardLibraries) {
        for (ZelkModule* module : objectModules) {
            for (const InternedString* name : module->libraries)
                addLibraryName(name);
        }
    }
    for (const InternedString* name : libraryNames)
        libraryFiles.push_back(libraryDirectory + "/lib" + name->str() + ".hza");
}

void HLinker::readLibraries()
{
    for (const std::string& path : libraryFiles) {
        std::FILE* handle = std::fopen(path.c_str(), "rb");
        if (!handle)
            missingArchives.push_back(path);
        LibraryArchive archive;
        if (archive.open(handle, path) != LibraryArchive::Ok) {
            optionalWarning("can't open archive file " + path);
            continue;
        }
        if (archive.members().empty())
            continue;
        // The archive keeps its own handle; the members are read through a second one.
        std::unique_ptr<std::FILE, FileCloser> data(std::fopen(path.c_str(), "rb"));
        for (const LibraryArchiveMember& member : archive.members()) {
            HArchiveInputByteStream stream(data.get(), path, member);
            ZelkModule* module = nullptr;
            try {
                ZelkMSP430Reader reader(stream, false);
                module = reader.read();
                if (!module)
                    throw HException("bad object file: no module");
            } catch (const HException& failure) {
                diagnostics.fatal(failure.message + " [" + path + "]");
                throw LinkerExit { 10 };
            }
            module->objectName = internName(member.nameText());
            libraryModules.push_back(module);
        }
        archive.close();
    }
}
