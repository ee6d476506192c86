#include "tools/linker/tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace linkertest;

namespace {

std::string hasPath()
{
    return std::string(ORV_BIN_DIR) + "/has";
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// main calls f, which a byte of data before it puts at an odd address.
const char* const afterAByte = " .code\nmain:: call #f\n jmp main\n .byte 7\nf: mov #5, r4\n ret\n";

} // namespace

// The processor fetches instructions from even addresses only: an instruction the link
// places at an odd one fails the link, which names the first of them (the code after it is
// odd because of it) and writes nothing, not even over an output of an earlier link.
TEST(InstructionAddress, AnInstructionAtAnOddAddressFailsTheLink)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    struct Case {
        const char* source;
        const char* start;
        const char* located; // with -g
        const char* labelled; // without
    };
    const Case cases[] = {
        { afterAByte, "-TCODE=4000",
            "/prog.s(5): error: instruction at an odd address (MOV.W #5, R4)\n",
            "ostrel: instruction at an odd address (MOV.W #5, R4) at f (0x04007)\n" },
        // A group may start anywhere; code cannot.
        { " .code\nmain:: mov #1, r5\n jmp main\n", "-TCODE=4001",
            "/prog.s(2): error: instruction at an odd address (MOV.W #1, R5)\n",
            "ostrel: instruction at an odd address (MOV.W #1, R5) at main (0x04001)\n" },
    };
    for (const Case& c : cases) {
        for (bool debugInfo : { true, false }) {
            SCOPED_TRACE(c.source + std::string(debugInfo ? " -g" : ""));
            ScratchDir dir;
            writeFile(dir.path("prog.s"), c.source);
            std::vector<std::string> words { hasPath(), dir.path("prog.s"), "-o",
                dir.path("prog.hzo") };
            if (debugInfo)
                words.push_back("-g");
            RunResult r = runProgram(words);
            ASSERT_EQ(r.status, 0) << r.out;
            writeFile(dir.path("prog.hex"), "an earlier link's output\n");
            r = runProgram({ ostrelPath(), dir.path("prog.hzo"), "-emain", c.start, "-Fhex", "-o",
                dir.path("prog.hex") });
            EXPECT_EQ(r.status, 10);
            const std::string expected = debugInfo ? c.located : c.labelled;
            EXPECT_NE(r.out.find(expected), std::string::npos) << r.out << "\nwanted: " << expected;
            EXPECT_EQ(occurrences(r.out, "odd address"), 1u) << r.out;
            EXPECT_EQ(readFile(dir.path("prog.hex")), "an earlier link's output\n");
        }
    }

    // EVEN puts f back on a word, and the program links.
    ScratchDir dir;
    std::string even = afterAByte;
    even.insert(even.find("f:"), " even\n");
    writeFile(dir.path("prog.s"), even);
    RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
    ASSERT_EQ(r.status, 0) << r.out;
    r = runProgram({ ostrelPath(), dir.path("prog.hzo"), "-emain", "-TCODE=4000", "-Fhex", "-o",
        dir.path("prog.hex") });
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(readFile(dir.path("prog.hex")),
        ":0E400000B0120840FD3F07003440050030417B\r\n:00000001FF\r\n");
}

// Where the assembler already knows that an instruction stands at an odd address (after an
// origin of the absolute section, or after an alignment to a word, with data of an odd size
// in between) the assembly fails at its line. Where only the link knows, the assembly goes on.
TEST(InstructionAddress, AnInstructionKnownToStandAtAnOddAddressFailsTheAssembly)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const std::pair<const char*, const char*> cases[] = {
        { " aseg 0x4001\n nop\n", "(2): error: instruction at an odd address\n" },
        { " aseg 0x4000\n db 1\n mov #1, r5\n", "(3): error: instruction at an odd address\n" },
        { " aseg 0x4000\n dw 1\n db 1, 2, 3\n jmp $\n",
            "(4): error: instruction at an odd address\n" },
        { " .code\nf proc\n db 1, 2, 3\n mov #4, r5\n endproc\n",
            "(4): error: instruction at an odd address\n" },
        { " .code\n nop\n db 1\n even\n db 1\n nop\n",
            "(6): error: instruction at an odd address\n" },
        { " .code\n ds 3\n even\n ds 1\n call #0\n",
            "(5): error: instruction at an odd address\n" },
        // Known to be even, or known only to the link.
        { " aseg 0x4000\n db 1, 2\n nop\n", nullptr },
        { " aseg 0x4000\n db 1\n even\n nop\n", nullptr },
        { " .code\n db 1\n nop\n", nullptr },
        { " .code\n .opt\nf proc\n db 1\n nop\n endproc\n", nullptr },
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        writeFile(dir.path("prog.s"), source);
        RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
        if (!message) {
            EXPECT_EQ(r.status, 0) << r.out;
            EXPECT_EQ(r.out, "");
            continue;
        }
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(std::string("/prog.s") + message), std::string::npos) << r.out;
        EXPECT_EQ(occurrences(r.out, "odd address"), 1u) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path("prog.hzo")));
    }
}
