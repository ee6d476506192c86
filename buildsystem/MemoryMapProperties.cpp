/*
 * Builds the property definitions for memory map nodes during static initialization, each a heap
 * object reached through a constant pointer. Two helpers do most of the work: one for plain typed
 * values, one for enumerations with a default. All definitions take the same group text, which
 * must be initialized before them. Initializers in other source files cannot count on these
 * pointers being set yet.
 */
#include "buildsystem/MemoryMapProperties.h"

#include "core/PropertyClass.h"

namespace {

// Has to stay above the definitions: objects in one source file are initialized from top to
// bottom, and each definition below reads this text while it is constructed.
const QString group = QStringLiteral("Memory Map Node");

// Passes no default value, so a property that needs one goes through choice or calls the
// constructor itself. The texts are read as Latin-1, one character per byte, so keep them to plain
// ASCII.
PropertyClass* make(
    const char* key, PropertyClass::Type type, const char* shortName, const char* description)
{
    // Program-wide definitions, never freed: every node's values point at them.
    return new PropertyClass(QString::fromLatin1(key), type, group, QString::fromLatin1(shortName),
        QString::fromLatin1(description));
}

// The default is handed on unchecked; spell it exactly like one of the choices, as "Read/Write" is
// for Access Type.
PropertyClass* choice(const char* key, const char* shortName, const char* description,
    const QStringList& choices, const char* defaultValue)
{
    return new PropertyClass(QString::fromLatin1(key), PropertyClass::Enumeration, choices, group,
        QString::fromLatin1(shortName), QString::fromLatin1(description),
        QString::fromLatin1(defaultValue));
}

} // namespace

namespace MemoryMapProperties {

// A namespace-scope const pointer is normally private to its source file; the extern declarations
// in the included header are what let other files link to these.
PropertyClass* const registerTypeProperty
    = choice("type", "Register Type", "Specify the size/interpretation of the register.",
        { "unsigned char", "unsigned short", "unsigned int", "unsigned long", "unsigned long long",
            "signed char", "short", "int", "long", "long long", "float", "double" },
        "unsigned int");
PropertyClass* const endianProperty
    = choice("endian", "Endian", "Specify the endianess of the register if required.",
        { "Default", "Big", "Little" }, "Default");
PropertyClass* const runInProperty = make("run in", PropertyClass::String, "Section To Run In",
    "This program section will run in the specified section.");
PropertyClass* const startAddressProperty = make("address", PropertyClass::Address, "Start Address",
    "The start address for the segment/section or register.");
PropertyClass* const startAddressSymbolProperty = make("address symbol", PropertyClass::String,
    "Start Address Symbol", "Name of the start address symbol to supply to the linker.");
// An inclusive bound by its description: a segment of 0x100 bytes at 0x1000 ends at 0x10ff, not
// 0x1100.
PropertyClass* const endAddressProperty = make("end address", PropertyClass::Address, "End Address",
    "The last valid address of the segment/section or register.");
PropertyClass* const bitOffsetProperty
    = make("bit offset", PropertyClass::Integer, "Bit Offset", "The offset of this bit field.");
PropertyClass* const sizeProperty = make(
    "size", PropertyClass::String, "Size", "The size in bytes of the segment/section or register.");
PropertyClass* const sizeSymbolProperty = make("size symbol", PropertyClass::String, "Size Symbol",
    "Name of the size symbol to supply to the linker.");
PropertyClass* const bitLengthProperty
    = make("bit length", PropertyClass::Integer, "Bit Length", "The size in bits of the field.");
PropertyClass* const nameProperty
    = make("name", PropertyClass::String, "Name", "The name of the node.");
// Positions in this list are not MemoryMapElement::Kind values: RegisterGroup is at index 3 here
// but has kind 4, and BitField is at 4 but has kind 5. Convert by name, not by index.
PropertyClass* const nodeTypeProperty
    = choice("type", "Node Type", "The type of the selected memory map node.",
        { "MemorySegment", "Register", "ProgramSection", "RegisterGroup", "BitField",
            "InputProgramSection" },
        "MemorySegment");
PropertyClass* const accessTypeProperty
    = choice("access type", "Access Type", "The type of access allowed by the debugger.",
        { "ReadOnly", "Read/Write", "WriteOnly", "None" }, "Read/Write");
PropertyClass* const alignmentProperty = make("align", PropertyClass::Integer, "Alignment",
    "The alignment of the section, nothing means no alignment.");
PropertyClass* const inputSectionsProperty = make("input sections", PropertyClass::String,
    "Input Sections", "The specification of an input sections.");
PropertyClass* const inputFilesProperty = make(
    "input files", PropertyClass::String, "Input Files", "The specification of an input files.");
// Constructed directly because make has no parameter for the default, given here as the text "No".
PropertyClass* const loadProperty = new PropertyClass(QStringLiteral("load"),
    PropertyClass::Boolean, group, QStringLiteral("Load"),
    QStringLiteral("This section should be loaded by the debugger."), QStringLiteral("No"));

} // namespace MemoryMapProperties
