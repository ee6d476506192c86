#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ZelkInsn;
class ZelkModule;
struct InternedString;

// A cache of source files read into lines, for the source loci of a listing. Every file
// is read once; one that is not found is remembered as missing and not looked for again.
class SourceLine {
public:
    SourceLine() = default;
    SourceLine(const SourceLine&) = delete;
    SourceLine& operator=(const SourceLine&) = delete;
    virtual ~SourceLine() = default;

    // The directory as written; they are searched in the order they were added.
    void addSearchDirectory(const std::string& dir);
    // The file's lines, or null when it cannot be found or opened.
    const std::vector<std::string>* lines(const InternedString* file);
    // Line n (from 1), or "File <name> line <n>" when there is no such line.
    std::string line(const InternedString* file, int n);

protected:
    // Asked for a path when the file is found neither as recorded nor in the search
    // directories; an empty answer means not found.
    virtual std::string locateFile(const std::string& name);

private:
    std::vector<const InternedString*> searchDirectories;
    std::map<const InternedString*, std::optional<std::vector<std::string>>> files;
};

// Turns a read module into listing lines, one per item: address, up to eight code bytes
// and the item's text, optionally with source lines and execution counts. Each finished
// line goes to emitLine; the lister writes nothing itself.
class DumpSections {
public:
    DumpSections() = default;
    virtual ~DumpSections() = default;

    void dump(ZelkModule* module, SourceLine* sourceLines, bool allBytes, bool profiling);
    void dumpItem(
        bool isCode, ZelkInsn* item, SourceLine* sourceLines, bool allBytes, bool profiling);

    bool showLineNumbers = false;
    bool showAddresses = false;
    // Bytes in a target address; 2 for MSP430.
    int addressWidth = 2;

protected:
    // A finished line without its line end, with the item's address and byte count for
    // code of a CODE section, and -1 and 0 for every other line.
    virtual void emitLine(const std::string& text, int32_t address, int32_t byteCount) = 0;

private:
    std::string addressText(uint32_t address) const;

    bool lastWasSource = false;
};
