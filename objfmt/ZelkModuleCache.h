#pragma once

#include <map>
#include <memory>

class Path;
class ZelkModule;

// What the debugger builds from a module for its line mapping. The object format knows it
// only as something to destroy when the module it belongs to is discarded.
class ModuleLineMappingRecord {
public:
    virtual ~ModuleLineMappingRecord() = default;
};

// The debugger's line-mapping records by module, for the life of the program.
extern std::map<ZelkModule*, std::unique_ptr<ModuleLineMappingRecord>> moduleLineMappings;

// Reads an executable or object file once and keeps its module for the life of the program,
// reading it again when the file's modification time changes. The cache owns the module.
ZelkModule* loadZelkModule(const Path& path);
