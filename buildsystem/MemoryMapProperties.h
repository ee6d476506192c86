#pragma once

class PropertyClass;

// The properties that show a memory map node's attributes, in the group "Memory Map
// Node". They are made at program start and shared by every node's values for the program's
// lifetime. Register Type and Node Type share the key "type": tell them apart by object.
namespace MemoryMapProperties {
extern PropertyClass* const registerTypeProperty;
extern PropertyClass* const endianProperty;
extern PropertyClass* const runInProperty;
extern PropertyClass* const startAddressProperty;
extern PropertyClass* const startAddressSymbolProperty;
extern PropertyClass* const endAddressProperty;
extern PropertyClass* const bitOffsetProperty;
extern PropertyClass* const sizeProperty;
extern PropertyClass* const sizeSymbolProperty;
extern PropertyClass* const bitLengthProperty;
extern PropertyClass* const nameProperty;
extern PropertyClass* const nodeTypeProperty;
extern PropertyClass* const accessTypeProperty;
extern PropertyClass* const alignmentProperty;
extern PropertyClass* const inputSectionsProperty;
extern PropertyClass* const inputFilesProperty;
extern PropertyClass* const loadProperty;
} // namespace MemoryMapProperties
