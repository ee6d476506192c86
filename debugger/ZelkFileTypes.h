#pragma once

#include "core/gui/FileType.h"

#include <memory>
#include <vector>

class Path;

// The IDE's side of opening an object file or executable as a listing: the main window
// that handles the object-format file types implements it, making a listing editor on
// its workspace (loadObjectFileListing gives its text), captioned and added to its
// windows. An error of the object-format cache passes on.
class ObjectListingHost {
public:
    virtual ~ObjectListingHost() = default;
    virtual void openObjectListing(const Path& path, const QString& caption) = 0;
};

// Object files (".hzo"): opened as a section listing.
class ZelkObjectFileType : public FileType {
public:
    explicit ZelkObjectFileType(FileTypeHandler* handler);

    // Opens the listing through the handler when it is an ObjectListingHost; otherwise
    // the handler's own open.
    bool open(const Path& path, ProjectFile* node) override;
};

// Executables (".hzx"): opened as a listing, and run by the handler.
class ZelkExecutableFileType : public ZelkObjectFileType {
public:
    explicit ZelkExecutableFileType(FileTypeHandler* handler);
};

// Registers the object-file type for "hzo" and the executable type for "hzx" with the
// handler; the caller keeps the types for as long as the map uses them.
std::vector<std::unique_ptr<FileType>> registerZelkFileTypes(
    FileTypeMap& map, FileTypeHandler* handler);
