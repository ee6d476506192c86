#pragma once

#include <QString>

#include <cstdint>

// One line of text with the marks kept beside it.
struct QCodeLine {
    enum Flag : std::uint32_t {
        Bookmark = 0x1,
        Diagnostic = 0x2,
        BreakpointMarks = 0x780,
    };

    // Without a line terminator; tabs are kept as they are.
    QString text;
    std::uint32_t flags = 0;
    // The parser's state at the start of the line; -1 until it is known.
    std::int32_t startState = -1;
    // The address shown in the disassembly views' numbering; -1 until it is known.
    std::int32_t address = -1;
};
