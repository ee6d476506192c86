#pragma once

#include <cstdint>
#include <memory>
#include <string>

class CodeTextBlock;
class Path;
class SourceLine;
class ZelkInsn;
class ZelkModule;

// Writes a module as a listing: each section with a header, each item as a line of its
// code bytes and its text, and, given a source provider, the source lines that produced
// the code. Where the lines go is up to writeLine.
class DumpSections {
public:
    virtual ~DumpSections() = default;

    // One line; address -1 and size 0 for lines that show no code.
    virtual void writeLine(const std::string& text, int64_t address, uint32_t size) = 0;

    void dumpSections(ZelkModule* module, SourceLine* source, bool continuation, bool counts);
    // record: the line of a placed item with bytes is written with its address and size.
    void dumpItem(bool record, ZelkInsn* item, SourceLine* source, bool continuation, bool counts);

    bool showLineNumbers = false;
    bool showAddresses = false;

private:
    bool lastWasSource = false;
    // Grows as needed: a source line of any length fits.
    std::string line;
};

// The IDE's writer: the lines and the addresses of their code go into a text block.
class MyDumpSections : public DumpSections {
public:
    explicit MyDumpSections(CodeTextBlock& block)
        : block(block)
    {
    }
    void writeLine(const std::string& text, int64_t address, uint32_t size) override;

private:
    CodeTextBlock& block;
    int nextLine = 1;
};

// The listing of an object file or executable as the listing editor shows it: read
// through the object-format cache (whose HException passes on), without line numbers,
// addresses, continuation lines or counts, with the block's tables sorted.
std::unique_ptr<CodeTextBlock> loadObjectFileListing(const Path& file);
