#include "objfmt/ZelkObject.h"
#include "objfmt/archive/LibraryArchive.h"
#include "platform/RegularFile.h"
#include "tools/linker/HArchiveInputByteStream.h"
#include "tools/linker/HLinker.h"

#include <cerrno>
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
        // Opened without waiting: a FIFO under the name would hold the link until a writer
        // came, and an archive is read by seeking in it.
        std::string why;
        std::FILE* handle = platform::openRegularFile(path, &why);
        if (!handle && (errno == EINVAL || errno == EISDIR)) {
            optionalWarning("can't open archive file " + path + ": " + why);
            continue;
        }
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
        std::unique_ptr<std::FILE, FileCloser> data(platform::openRegularFile(path));
        for (const LibraryArchiveMember& member : archive.members()) {
            ZelkModule* module
                = readModule(HArchiveInputByteStream(data.get(), path, member), path);
            module->objectName = internName(member.nameText());
            libraryModules.push_back(module);
        }
        archive.close();
    }
}
