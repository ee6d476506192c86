#pragma once

// The pieces that the text load-file readers share: a line source with the
// semantics of a bounded fgets on a text stream, a bounded cursor over one line,
// ASCII hex bytes, and the growing of sections as bytes arrive.

#include "objfmt/LoadFiles.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

// Reads a file line by line. A line is what one bounded read returns: the characters
// up to and including the next newline, but at most maxChars of them, so the rest of
// a longer line comes back as a further line. A CR LF pair reads as one newline, so
// files written on either kind of system read alike.
class LoadFileLineReader {
public:
    // Opens the file; throws HException "cannot open " + path when that fails.
    explicit LoadFileLineReader(const char* path);
    LoadFileLineReader(const LoadFileLineReader&) = delete;
    LoadFileLineReader& operator=(const LoadFileLineReader&) = delete;
    ~LoadFileLineReader();

    // False at the end of the file, when no character was left. Throws HException
    // "cannot read " + path on a read error.
    bool readLine(std::string& line, size_t maxChars);
    // Whether the next readLine begins a line of the file (or finds its end), rather
    // than going on with one longer than maxChars: only such reads count for line
    // numbers, so a long line is one line in messages.
    bool startsLine() { return atLineStart || peek() == EOF; }

private:
    int next();
    int peek();
    bool fill();

    std::FILE* file = nullptr;
    std::string path;
    unsigned char buffer[65536];
    size_t position = 0;
    size_t count = 0;
    bool atLineStart = true;
};

// A cursor over one line that reads as '\0' past the line's end and never moves
// beyond it.
class LineCursor {
public:
    explicit LineCursor(const std::string& line)
        : pos(line.data())
        , end(line.data() + line.size())
    {
    }
    char peek() const { return pos < end ? *pos : '\0'; }
    char take() { return pos < end ? *pos++ : '\0'; }
    void skip()
    {
        if (pos < end)
            ++pos;
    }

private:
    const char* pos;
    const char* end;
};

// Two hex digits, the first the high nibble; adds the byte to *sum when given.
// Throws HException "invalid ASCII encoded byte" for any other character.
uint8_t readAsciiHexByte(LineCursor& cursor, uint8_t* sum = nullptr);

// Appends bytes to the most recent section while they continue it, and starts a new
// section otherwise.
class SectionGrower {
public:
    explicit SectionGrower(LoadFileSections& sections)
        : sections(sections)
    {
    }

    // Room for n bytes at address, valid until the next call. Throws HException when the
    // bytes would overlap bytes stored before or run past the 32-bit address space.
    uint8_t* store(uint32_t address, uint32_t n);
    // Throws HException "no data in load file" when no byte was stored.
    void requireData() const;

private:
    void checkFree(uint32_t address, uint64_t end) const;

    LoadFileSections& sections;
    ExpandingLoadFileSection* current = nullptr;
    // Start and end of every section before the current one.
    std::map<uint32_t, uint64_t> earlier;
    uint64_t stored = 0;
};
