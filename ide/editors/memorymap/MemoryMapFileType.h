#pragma once

#include "core/gui/FileType.h"

// The file type under which memory definition (memoryDefinition true) and section
// placement files open in the memory-map editor.
class MemoryMapFileType : public FileType {
public:
    MemoryMapFileType(FileTypeHandler* handler, bool memoryDefinition);

    bool memoryDefinition() const { return memoryDefinition_; }
    // Opens the file in a new memory-map editor, unless an editor has it open already.
    // True when the file was read; the window stays open either way.
    bool edit(const Path& path, ProjectFile* node) override;

private:
    bool memoryDefinition_;
};
