#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class CodeTextBlock;
class ObjectFileInterface;
class Path;
class ZelkDebugger;

// What the object-format layer of the IDE's main window answers for the windows: the
// main window's hooks call these.

// The symbols and sections of an object file or executable (named by the project
// system's extensions); null for any other file.
std::unique_ptr<ObjectFileInterface> createZelkObjectFileInterface(const Path& path);

// One line per instruction of the code bytes, each line the code mark and the
// instruction's text, with a record (line, address, length) in the block; the lines also
// go to lines. The debugger's code cache is set to the bytes first. The block is not
// emptied.
void disassembleRange(ZelkDebugger& debugger, uint32_t address, uint32_t length,
    const uint8_t* bytes, QStringList& lines, CodeTextBlock& block);

// ": <code> bytes code, <data> bytes data" for the file, or a null text when it holds an
// absolute section and nothing else with bytes. The cache's HException passes on.
QString loadFileSummary(const Path& path);
