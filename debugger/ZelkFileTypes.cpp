/*
 * Opens object files and executables as a listing through the handler, and registers both types
 * under their extensions. The executable type inherits open() and differs only in its description
 * and the added Run capability.
 */
#include "debugger/ZelkFileTypes.h"

#include "core/Path.h"

#include <QFileInfo>

ZelkObjectFileType::ZelkObjectFileType(FileTypeHandler* handler)
    : FileType(QStringLiteral("Halvex Object File"), false, Open, Open, true, handler, nullptr)
{
}

bool ZelkObjectFileType::open(const Path& path, ProjectFile* node)
{
    auto* host = dynamic_cast<ObjectListingHost*>(handler());
    if (!host)
        return FileType::open(path, node);
    host->openObjectListing(path, path.fileInfo().fileName());
    return true;
}

ZelkExecutableFileType::ZelkExecutableFileType(FileTypeHandler* handler)
    : ZelkObjectFileType(handler)
{
    setDescription(QStringLiteral("Halvex Executable File"));
    addCapabilities(Run);
}

std::vector<std::unique_ptr<FileType>> registerZelkFileTypes(
    FileTypeMap& map, FileTypeHandler* handler)
{
    std::vector<std::unique_ptr<FileType>> types;
    // The map gets a plain pointer while the vector owns the type; growth of the vector moves the
    // owning pointers, not the types they point to.
    types.push_back(std::make_unique<ZelkObjectFileType>(handler));
    map.insert(QStringLiteral("hzo"), types.back().get());
    types.push_back(std::make_unique<ZelkExecutableFileType>(handler));
    map.insert(QStringLiteral("hzx"), types.back().get());
    return types;
}
