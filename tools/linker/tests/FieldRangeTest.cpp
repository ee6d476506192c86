#include "tools/linker/tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

using namespace linkertest;

namespace {

std::string hasPath()
{
    return std::string(ORV_BIN_DIR) + "/has";
}

// The sources of a program: its first file is "prog.s".
struct Program {
    std::vector<std::pair<std::string, std::string>> files;
};

// Assembles every file of the program; answers the first failure, or status 0.
RunResult assemble(const ScratchDir& dir, const Program& program, bool debugInfo)
{
    for (const auto& [name, text] : program.files) {
        writeFile(dir.path(name), text);
        std::vector<std::string> words { hasPath(), dir.path(name), "-o", dir.path(name + ".hzo") };
        if (debugInfo)
            words.push_back("-g");
        RunResult r = runProgram(words);
        if (r.status != 0)
            return r;
    }
    return RunResult { 0, "", "" };
}

RunResult linkProgram(const ScratchDir& dir, const Program& program, const std::string& output)
{
    std::vector<std::string> words { "-TCODE=5000", "-TFAR=25002", "-TDATA=0200", "-Fhex", "-o",
        output };
    for (const auto& file : program.files)
        words.push_back(dir.path(file.first + ".hzo"));
    return link(words);
}

const char* const farSection = " .rseg FAR:CODE\n .keep\nfarlab:: nop\n";

} // namespace

// A value that only the link knows is checked against the field it goes into, as a value
// written in the source is: the link fails, names the place, the field and the value, and
// writes nothing. With source positions the place is the line; without, the nearest label.
TEST(FieldRange, ALinkValueOutsideItsFieldFailsTheLink)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    struct Case {
        Program program;
        const char* located; // with -g
        const char* labelled; // without
    };
    const Case cases[] = {
        { { { { "prog.s",
              std::string(" .code\n .keep\nmain: nop\n br #farlab\n") + farSection } } },
            "(4): error: value 0x25002 does not fit in a word (BR #farlab)\n",
            "value 0x25002 does not fit in a word (BR #farlab) at main+0x2 (0x05002)\n" },
        { { { { "prog.s", " .code\n .keep\nmain: call #ext\n" },
              { "ext.s", std::string(" public ext\n") + " .rseg FAR:CODE\n .keep\next: ret\n" } } },
            "(3): error: value 0x25002 does not fit in a word (CALL #ext)\n",
            "value 0x25002 does not fit in a word (CALL #ext) at main (0x05000)\n" },
        { { { { "prog.s", std::string(" .code\n .keep\nmain: mov &farlab, r6\n") + farSection } } },
            "(3): error: value 0x25002 does not fit in a word (MOV.W &farlab, R6)\n",
            "value 0x25002 does not fit in a word (MOV.W &farlab, R6) at main (0x05000)\n" },
        // A symbolic operand reaches 64 KiB of addresses, whatever the distance.
        { { { { "prog.s", std::string(" .code\n .keep\nmain: mov farlab, r6\n") + farSection } } },
            "(3): error: value 0x25002 does not fit in a 16-bit address (MOV.W farlab(PC), R6)\n",
            "value 0x25002 does not fit in a 16-bit address (MOV.W farlab(PC), R6) at main "
            "(0x05000)\n" },
        { { { { "prog.s", std::string(" .code\n .keep\nmain: dw farlab\n") + farSection } } },
            "(3): error: value 0x25002 does not fit in a word\n",
            "value 0x25002 does not fit in a word at main (0x05000)\n" },
    };
    for (const Case& c : cases) {
        for (bool debugInfo : { true, false }) {
            SCOPED_TRACE(c.program.files[0].second + (debugInfo ? " -g" : ""));
            ScratchDir dir;
            RunResult r = assemble(dir, c.program, debugInfo);
            ASSERT_EQ(r.status, 0) << r.out << r.err;
            r = linkProgram(dir, c.program, dir.path("prog.hex"));
            EXPECT_EQ(r.status, 10);
            const std::string expected = debugInfo ? std::string("/prog.s") + c.located
                                                   : std::string("ostrel: ") + c.labelled;
            EXPECT_NE(r.err.find(expected), std::string::npos) << r.err << "\nwanted: " << expected;
            EXPECT_FALSE(std::filesystem::exists(dir.path("prog.hex")));
        }
    }
}

// A value that a later line defines is checked once the source is read: the assembly
// fails at the line that uses it, and no object file is written. So is the byte that FILL
// repeats.
TEST(FieldRange, AnAssembledValueOutsideItsFieldFailsTheAssembly)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const std::pair<const char*, const char*> cases[] = {
        { " .code\n dw far\nfar equ 0x25002\n",
            "(2): error: value 0x25002 does not fit in a word\n" },
        { " .code\n mov far(r4), r5\nfar equ 0x25002\n",
            "(2): error: value 0x25002 does not fit in a word\n" },
        { " .code\n db far\nfar equ 300\n", "(2): error: value 0x12C does not fit in a byte\n" },
        { " .code\n db far\nfar equ -129\n", "(2): error: value -129 does not fit in a byte\n" },
        { " msp430x\n .code\n mova #far, r5\nfar equ 0x100000\n",
            "(3): error: value 0x100000 does not fit in 20 bits\n" },
        { " .code\n fill 4, 0x1FF\n", "(2): error: value 0x1FF does not fit in a byte\n" },
    };
    for (const auto& [source, message] : cases) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        writeFile(dir.path("prog.s"), source);
        RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
        EXPECT_NE(r.status, 0);
        EXPECT_NE(r.out.find(std::string("/prog.s") + message), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path("prog.hzo")));
    }
}

// Values at the edges of their fields, a symbolic operand whose distance wraps around
// 64 KiB, and the 20-bit forms of the MSP430X link to the bytes they always gave.
TEST(FieldRange, ValuesThatFitLinkAsBefore)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const std::pair<const char*, const char*> cases[] = {
        // 0x0200 - 0xC002 is -0xBE02: written as 0x41FE, the address it reaches.
        { " .code\n .keep\n mov total, r5\n .rseg DATA:DATA\ntotal: dw 0\n",
            ":04C000001540FE41A8\r\n:020200000000FC\r\n:00000001FF\r\n" },
        { " .code\n .keep\n dw least, most\n db -128, 255\nleast equ -32768\nmost equ 65535\n",
            ":06C000000080FFFF80FF3D\r\n:00000001FF\r\n" },
        { " msp430x\n .code\n .keep\n movx.a #farlab, r5\n calla #farlab\n"
          " .rseg FAR:CODE\n .keep\nfarlab: nop\n",
            // MOVX.A #0x25002: address bits 19-16 in the extension word; CALLA #0x25002
            // in its own word.
            ":0AC00000001975400250B2130250FF\r\n:020000040002F8\r\n:02500200034366\r\n"
            ":00000001FF\r\n" },
        // Immediates at the edges of their operations' widths; all ones in the operation's
        // width comes from the constant generator.
        { " msp430x\n .code\n .keep\n mov.b #0xFF, r5\n mov.b #-128, r5\n mov.b #-1, r5\n"
          " mov.b #255, r5\n mov.b #-127, r5\n add.b #0x80, r5\n push.b #255\n push.b #-128\n"
          " bis.b #0x80, &0x21\n mov #-32768, r5\n mov #65535, r5\n movx.b #-128, r5\n"
          " movx.w #65535, r5\n movx.a #-1, r5\n movx.a #0xFFFFF, r5\n movx.a #-524288, r5\n",
            ":10C000007543754080FF75437543754081FF7550DA\r\n"
            ":10C0100080007312701280FFF2D080002100354042\r\n"
            ":10C0200000803543C01F754080FF4018354300181D\r\n"
            ":0CC03000754300187543001C75400000AB\r\n:00000001FF\r\n" },
    };
    for (const auto& [source, hex] : cases) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        writeFile(dir.path("prog.s"), source);
        RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
        ASSERT_EQ(r.status, 0) << r.out;
        r = link({ dir.path("prog.hzo"), "-TCODE=C000", "-TDATA=0200", "-TFAR=25002", "-Fhex", "-o",
            dir.path("prog.hex") });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(dir.path("prog.hex")), hex);
    }
}

namespace {

struct Refusal {
    const char* source;
    const char* message;
};

// Assembles prog.s; answers the run of has.
RunResult assembleSource(const ScratchDir& dir, const std::string& source)
{
    writeFile(dir.path("prog.s"), source);
    return runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
}

} // namespace

// An immediate is as wide as its operation: a byte operation takes -128 to 255, a word
// operation -32768 to 65535, an address operation 20 bits. A wider value fails the
// assembly at its line, with no object file, instead of losing its high bits; a value whose
// low bits a constant generator could supply is no exception.
TEST(FieldRange, AnImmediateWiderThanItsOperationFailsTheAssembly)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const Refusal cases[] = {
        { " .code\n mov.b #0x1234, r5\n", "(2): error: value 0x1234 does not fit in a byte\n" },
        { " .code\n add.b #-200, r5\n", "(2): error: value -200 does not fit in a byte\n" },
        { " .code\n mov.b #256, r5\n", "(2): error: value 0x100 does not fit in a byte\n" },
        { " .code\n mov.b #-129, r5\n", "(2): error: value -129 does not fit in a byte\n" },
        { " .code\n bis.b #0x100, &0x21\n", "(2): error: value 0x100 does not fit in a byte\n" },
        { " .code\n bic.b #0x1FF, r5\n", "(2): error: value 0x1FF does not fit in a byte\n" },
        { " .code\n push.b #0x1234\n", "(2): error: value 0x1234 does not fit in a byte\n" },
        { " .code\n rra.b #0x102\n", "(2): error: value 0x102 does not fit in a byte\n" },
        { " .code\n mov.b #lab, r5\nlab equ 0x1234\n",
            "(2): error: value 0x1234 does not fit in a byte\n" },
        { " .code\n mov #0x10000, r5\n", "(2): error: value 0x10000 does not fit in a word\n" },
        { " .code\n push #-32769\n", "(2): error: value -32769 does not fit in a word\n" },
        { " msp430x\n .code\n movx.b #0x1234, r5\n",
            "(3): error: value 0x1234 does not fit in a byte\n" },
        { " msp430x\n .code\n movx.w #0x12345, r5\n",
            "(3): error: value 0x12345 does not fit in a word\n" },
        { " msp430x\n .code\n addx #0x10001, r5\n",
            "(3): error: value 0x10001 does not fit in a word\n" },
        { " msp430x\n .code\n movx.a #0x100000, r5\n",
            "(3): error: value 0x100000 does not fit in 20 bits\n" },
        { " msp430x\n .code\n movx.a #-524289, r5\n",
            "(3): error: value -524289 does not fit in 20 bits\n" },
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir dir;
        RunResult r = assembleSource(dir, c.source);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.out.find(std::string("/prog.s") + c.message), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path("prog.hzo")));
    }
}

// A value only the link knows, a public of another module, is checked against the width of
// the operation that uses it: the link fails, names the instruction and writes nothing.
TEST(FieldRange, AnImmediateTheLinkKnowsTakesTheWidthOfItsOperation)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const Refusal cases[] = {
        { " .code\nmain:: mov.b #wide, r5\n",
            "value 0x1234 does not fit in a byte (MOV.B #wide, R5) at main (0x05000)\n" },
        { " .code\nmain:: bis.b #bit8, &0x21\n",
            "value 0x100 does not fit in a byte (BIS.B #bit8, &0x21) at main (0x05000)\n" },
        { " .code\nmain:: push.b #wide\n",
            "value 0x1234 does not fit in a byte (PUSH.B #wide) at main (0x05000)\n" },
        { " msp430x\n .code\nmain:: movx.w #far, r5\n",
            "value 0x12345 does not fit in a word (MOVX.W #far, R5) at main (0x05000)\n" },
    };
    const char* const values = " public wide, bit8, far\nwide equ 0x1234\nbit8 equ 0x100\n"
                               "far equ 0x12345\n";
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.source);
        ScratchDir dir;
        writeFile(dir.path("values.s"), values);
        RunResult r = runProgram({ hasPath(), dir.path("values.s"), "-o", dir.path("values.hzo") });
        ASSERT_EQ(r.status, 0) << r.out;
        r = assembleSource(dir, c.source);
        ASSERT_EQ(r.status, 0) << r.out;
        r = runProgram({ ostrelPath(), dir.path("prog.hzo"), dir.path("values.hzo"), "-emain",
            "-TCODE=5000", "-Fhex", "-o", dir.path("prog.hex") });
        EXPECT_EQ(r.status, 10);
        EXPECT_NE(r.out.find(std::string("ostrel: ") + c.message), std::string::npos) << r.out;
        EXPECT_FALSE(std::filesystem::exists(dir.path("prog.hex")));
    }
}
