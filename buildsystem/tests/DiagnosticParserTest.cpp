#include "buildsystem/DiagnosticParser.h"

#include <gtest/gtest.h>

TEST(DiagnosticParser, ToolOutputLines)
{
    struct Case {
        const char* line;
        bool recognised;
        int severity;
        const char* path;
        int lineNumber;
        const char* message;
    } cases[] = {
        { "C:\\work\\src\\main.c(12): error: undefined symbol 'x'", true, 4, "C:/work/src/main.c",
            12, "undefined symbol 'x'" },
        { "ostrel: warning: section CODE is empty", true, 3, "", -1, "section CODE is empty" },
        { "has: fatal: can't open file a.s", true, 5, "", -1, "can't open file a.s" },
        // The preprocessor's numbered messages: the code is not part of the text.
        { "board.h(7): error E1023: #include nested too deeply", true, 4, "board.h", 7,
            "#include nested too deeply" },
        { "board.h(8): warning W1002: macro redefined", true, 3, "board.h", 8, "macro redefined" },
        { "board.h(9): note N1001: included from here", true, 2, "board.h", 9,
            "included from here" },
        // A text with colons of its own keeps them all.
        { "start.s(3): error: absolute constant required for ORG (cause: forward reference to "
          "label)",
            true, 4, "start.s", 3,
            "absolute constant required for ORG (cause: forward reference to label)" },
        { "has: error: bad operand: x: y", true, 4, "", -1, "bad operand: x: y" },
        // The first locus is the diagnostic's; a path may hold parentheses of its own.
        { "/opt/x (2)/a.c(5): warning: see b.c(6): error: here", true, 3, "/opt/x (2)/a.c", 5,
            "see b.c(6): error: here" },
        // A note outranks an error in the same line.
        { "a.c(1): note: earlier error: here", true, 2, "a.c", 1, "earlier error: here" },
        { ": error: no locus", false, 4, "", -1, "" },
        { "Orvane assembler release 1.0", false, 0, "", -1, "" },
        { "a.c(99999999999): error: big", true, 4, "a.c", 0, "big" },
    };
    ZelkDiagnosticParser parser;
    for (const Case& c : cases) {
        DiagnosticData data;
        EXPECT_EQ(parser.parseLine(QString::fromUtf8(c.line), data), c.recognised) << c.line;
        EXPECT_EQ(data.severity, c.severity) << c.line;
        EXPECT_EQ(data.path.toString().toStdString(), c.path) << c.line;
        EXPECT_EQ(data.line, c.lineNumber) << c.line;
        EXPECT_EQ(data.message.toStdString(), c.message) << c.line;
    }
}

// The tools write their unlocated errors as the program's name as the command gave it,
// ": " and the text: such a line of the running program is an error; the same form of
// another program, or of no known program, is not.
TEST(DiagnosticParser, LinesOfTheRunningProgram)
{
    struct Case {
        const char* line;
        const char* program;
        bool recognised;
        int severity;
        const char* message;
    } cases[] = {
        { "/opt/o/bin/ostrel: undefined symbol 'nothere'", "/opt/o/bin/ostrel", true, 4,
            "undefined symbol 'nothere'" },
        { "/opt/o/bin/ostrel: no input files", "/opt/o/bin/ostrel", true, 4, "no input files" },
        // The severity words keep their meaning.
        { "/opt/o/bin/ostrel: warning: section CODE is empty", "/opt/o/bin/ostrel", true, 3,
            "section CODE is empty" },
        { "/opt/o/bin/has: fatal: can't open file a.s", "/opt/o/bin/has", true, 5,
            "can't open file a.s" },
        { "sum.s(9): error: bad operand", "/opt/o/bin/has", true, 4, "bad operand" },
        { "/opt/o/bin/has: bad operand", "/opt/o/bin/ostrel", false, 0, "" },
        { "/opt/o/bin/ostrel: undefined symbol 'x'", "", false, 0, "" },
        { "/opt/o/bin/ostrel: ", "/opt/o/bin/ostrel", false, 0, "" },
        { "Halvex for MSP430 Linker    Release 1.4", "/opt/o/bin/ostrel", false, 0, "" },
    };
    ZelkDiagnosticParser parser;
    for (const Case& c : cases) {
        DiagnosticData data;
        EXPECT_EQ(
            parser.parseToolLine(QString::fromUtf8(c.line), QString::fromUtf8(c.program), data),
            c.recognised)
            << c.line;
        EXPECT_EQ(data.severity, c.severity) << c.line;
        EXPECT_EQ(data.message.toStdString(), c.message) << c.line;
    }
}
