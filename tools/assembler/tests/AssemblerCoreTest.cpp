/*
 * Runs the whole assembler on small sources and compares the results exactly: encoded words,
 * section flags, item kinds and error messages. The fixture keeps its scratch directory and the
 * latest run, from which the tests read status and messages. Tests of section contents use the
 * images that assembleText returns, while those that need fields of the module or its instructions
 * write an object file and read it back.
 */
#include "tools/assembler/tests/AssemblerTestSupport.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace astest;

namespace {

// The section's bytes as little-endian 16-bit words, "4305 4235".
std::string words(const std::vector<unsigned char>& bytes)
{
    std::string text;
    char buffer[8];
    // The low byte comes first, so the bytes 05 43 print as "4305". An odd last byte has no
    // partner and is left out.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        std::snprintf(buffer, sizeof buffer, "%04X", bytes[i] | bytes[i + 1] << 8);
        if (!text.empty())
            text += ' ';
        text += buffer;
    }
    return text;
}

// Each helper call overwrites the shared result, so a test has to look at its status and messages
// before it assembles the next source.
class Core : public ::testing::Test {
protected:
    // The CODE section's words for the statements, each on its own line after ".code".
    std::string code(const std::string& statements)
    {
        auto images = assembleText(dir, " .code\n" + statements + "\n", result);
        EXPECT_EQ(result.status, 0) << statements << "\n" << result.err;
        return words(images["CODE"].bytes);
    }
    // The messages of a source that must fail, with the file's path cut off.
    std::string errors(const std::string& text, const std::vector<std::string>& extra = {})
    {
        assembleText(dir, text, result, extra);
        EXPECT_EQ(result.status, 1) << text;
        std::string messages = result.err;
        const std::string path = dir.path("source.s");
        // A run may give several messages, each with the path in front, so every occurrence is
        // cut. What is left starts at the line number, as in "(2): error: ...".
        for (size_t at; (at = messages.find(path)) != std::string::npos;)
            messages.erase(at, path.size());
        return messages;
    }

    ScratchDir dir;
    RunResult result;
};

TEST_F(Core, InstructionWords)
{
    // The MSP430 constant generator supplies 0, 1, 2, 4, 8 and -1 without an extension word, so #8
    // takes one word and #3 two; push #4 is expected to keep its extension word all the same. In a
    // byte instruction 0xFF is -1. Destinations have no plain indirect mode, so @r6 there becomes
    // 0(r6), while a source 0(r5) shrinks to @r5. A jump to itself has the offset -1 word, which
    // gives 3FFF.
    const std::pair<const char*, const char*> table[] = {
        { " mov #0, r5", "4305" },
        { " mov #8, R5", "4235" },
        { " mov #-1, r5", "4335" },
        { " mov.b #0xFF, r5", "4375" },
        { " mov #3, r5", "4035 0003" },
        { " push #4", "1230 0004" },
        { " push #2", "1223" },
        { " push #-1", "1233" },
        { " inc r5", "5315" },
        { " tst r5", "9305" },
        { " inv r5", "E335" },
        { " inv.b r5", "E375" },
        { " clrc", "C312" },
        { " eint", "D232" },
        { " dint", "C232" },
        { " nop", "4303" },
        { " ret", "4130" },
        { " pop r5", "4135" },
        { " br #0x4400", "4030 4400" },
        { " rla r5", "5505" },
        { " mov r5, 0(r6)", "4586 0000" },
        { " mov r5, @r6", "4586 0000" },
        { " mov 0(r5), r6", "4526" },
        { " mova @r4, r5", "0405" },
        { " mova 0(r4), r5", "0405" },
        { " rrc.b @r5", "1065" },
        { " push.b r9", "1249" },
        { " swpb r6", "1086" },
        { " callx #0x4400", "12B0 4400" },
        { " retx", "4130" },
        { " mov #1+1, r5", "4325" },
        { " jmp $", "3FFF" },
    };
    // Every row is a run of its own, so its code starts at the beginning of the section and a
    // failing row does not hide the rows after it.
    for (const auto& [statement, expected] : table)
        EXPECT_EQ(code(statement), expected) << statement;
}

TEST_F(Core, SymbolsFromTheCommandLine)
{
    // Values follow the C prefixes: 0x10 is 16, 010 is octal 8, and 12abc stops at the first
    // letter and gives 12. A name without a value becomes -1, seen here as FFFF. Symbols keep
    // their extension word even for 8 and -1, which as literals need none.
    auto images
        = assembleText(dir, " .code\n mov #hex, r5\n mov #oct, r6\n mov #dec, r7\n mov #flag, r8\n",
            result, { "-Shex=0x10", "-Soct=010", "-Sdec=12abc", "-Sflag" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(words(images["CODE"].bytes), "4035 0010 4036 0008 4037 000C 4038 FFFF");
}

TEST_F(Core, SectionNamesFromTheCommandLine)
{
    // Each -R option names the section behind one directive, such as c for .code and z for .bss.
    // The source selects all five, since a section has to be used before its flags can be
    // compared.
    auto images = assembleText(dir, " .code\n nop\n .data\n nop\n .bss\n .rodata\n .vectors\n",
        result, { "-Rc,MYCODE", "-Rd,", "-Rk,K", "-Rv,V", "-Rz,Z" });
    ASSERT_EQ(result.status, 0) << result.err;
    // This check comes before the lookups by name because operator[] adds an empty entry for a
    // missing section, after which a count would prove nothing.
    EXPECT_EQ(images.count("MYCODE"), 1u);
    EXPECT_EQ(images["MYCODE"].flags, 1u);
    EXPECT_EQ(images["IDATA0"].flags, 2u);
    EXPECT_EQ(images["Z"].flags, 3u);
    EXPECT_EQ(images["K"].flags, 4u);
    EXPECT_EQ(images["V"].flags, 1u);
}

TEST_F(Core, CallFlagAndDoNotOptimiseBits)
{
    // The statements are chosen so that the flags can be told apart: the low bit is set for call
    // and clear for callx, and the bits 0xC are present before .opt and gone after it.
    const std::string source = dir.path("calls.s");
    writeFile(source, " .code\n call #0x4400\n callx #0x4400\n .opt\n call r5\n");
    ASSERT_EQ(assemble({ source, "-o", dir.path("calls.hzo") }).status, 0);
    ZelkModule* module = readObject(dir.path("calls.hzo"));
    std::vector<uint32_t> flags;
    // Fragments also hold items that are not instructions, such as markers and alignments, so the
    // cast picks out the machine instructions in source order.
    for (ZelkFragment* fragment : module->findSection(internCString("CODE", 2))->fragments) {
        for (ZelkInsn* item : fragment->items) {
            if (dynamic_cast<ZelkMSP430Insn*>(item))
                flags.push_back(item->callWord);
        }
    }
    // The flags have been copied out as plain numbers, so the comparison below no longer touches
    // the module.
    releaseModulePool(module);
    EXPECT_EQ(flags, (std::vector<uint32_t> { 0xD, 0xC, 0x1 }));
}

TEST_F(Core, StatementErrors)
{
    const std::pair<const char*, const char*> table[] = {
        { " .code\n .Code\n", "(2): error: unknown mnemonic or directive .Code\n" },
        { "lab\n", "(1): error: no section selected\n" },
        { " .code\nlab:: nop\nlab:: nop\n", "(3): error: lab already defined\n" },
        { "lbl .CODE\n", "(1): error: .CODE must not have a label\n" },
        { " .code\n nop , x\n nop * a comment\n",
            "(2): error: characters after end of statement\n" },
        // The label step and the emission each find no section.
        { " nop\n", "(1): error: no section selected\n(1): error: no section selected\n" },
        { " .code\n mov @r5+, @r6+\n", "(2): error: destination addressing mode can't be @Rx+\n" },
        { " .code\n mov r5 r6\n",
            "(2): error: ',' expected\n(2): error: characters after end of statement\n" },
        { " .code\n mov 2(r5, r6\n", "(2): error: ')' expected\n" },
        { " .code\n mova r5, @r6+\n", "(2): error: incompatible addressing modes\n" },
        { " .code\n mov #'AB', r5\n .byte 'xy', 1\n",
            "(2): error: unterminated character constant\n"
            "(3): error: unterminated character constant\n" },
        { " .code\n movx r5, r6\n",
            "(2): error: MSP430X instructions are not activated; use MSP430X directive\n" },
        { " .code\n push @\n", "(2): error: register expected\n" },
        { " .code\nx: .msp430x\n movx r5, r6\n", "(2): error: .msp430x must not have a label\n" },
        { " .code\n .linkif 1\n .linkif 1\n .endlinkif\n .endlinkif\n",
            "(3): error: cannot nest LINKIF blocks\n(5): error: ENDLINKIF without LINKIF\n" },
        { " .code\n nop\nfar: org far\n",
            "(3): error: absolute constant required for org (cause: forward reference to "
            "label)\n" },
        { " .code\n rseg CODE\n",
            "(2): error: conflicting section type for CODE: declared as .PSECT, redeclared as "
            ".SECT\n" },
        { " rseg X:WEIRD\n", "(1): error: unsupported section type after rseg\n" },
        // A directive that finds no operand leaves the token for the end-of-statement check.
        { " rseg 5\n",
            "(1): error: identifier expected after rseg\n(1): error: characters after end of "
            "statement\n" },
        { " .sect X\n",
            "(1): error: string expected after .sect\n(1): error: characters after end of "
            "statement\n" },
        { " .code\n .init\n", "(2): error: string expected for .init\n" },
        { " .attr \"a\"\n", "(1): error: comma expected\n" },
        { " .code\n .error stop \"here\" now\n",
            "(2): error: error encountered stop \"here\" now\n" },
        { " .keep\n", "(1): error: no section selected\n" },
        { " .include 5\n", "(1): error: invalid INCLUDE directive\n" },
        { " .code\n .includebin \"nosuch.bin\"\n", "(2): error: can't open file 'nosuch.bin'\n" },
        { " .code\n .line 10 \"other.s\"\n bogus\n nop\n", "" },
        { " .code\n .globl x\n", "(2): error: unknown mnemonic or directive .globl\n" },
    };
    for (const auto& [text, expected] : table) {
        // An empty expectation marks the row whose message does not start with the source's own
        // path, which is therefore compared without the helper that cuts it off.
        if (*expected == 0) {
            // The line directive renames the source: the message names that file.
            assembleText(dir, text, result);
            EXPECT_EQ(result.err, "other.s(10): error: unknown mnemonic or directive bogus\n");
            continue;
        }
        EXPECT_EQ(errors(text), expected) << text;
    }
}

TEST_F(Core, LabelsMarkPositions)
{
    // NOP in column 1 is a label; .code and sfrb-like keywords in column 1 are keywords.
    auto images = assembleText(dir, ".code\nNOP\nhere\n jmp NOP\n jmp here\n", result);
    // Both labels stand at address 0. The first jump, at 0, needs (0 - 0 - 2) / 2 = -1 and encodes
    // as 3FFF; the second, at 2, needs (0 - 2 - 2) / 2 = -2 and encodes as 3FFE.
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(words(images["CODE"].bytes), "3FFF 3FFE");
    // The two markers show that NOP was taken as a label: as an instruction it would have added a
    // third insn.
    EXPECT_EQ(
        images["CODE"].kinds, (std::vector<std::string> { "marker", "marker", "insn", "insn" }));
}

TEST_F(Core, SectionAndLocationDirectives)
{
    // The two files cover a normal inclusion, one data item for each of the three bytes, and an
    // empty one, which must add no item and cause no error.
    writeFile(dir.path("three.bin"), "abc");
    writeFile(dir.path("empty.bin"), "");
    const std::string text = " rseg DATA1:DATA 1\n"
                             " align 3\n"
                             " align WORD\n"
                             " even\n"
                             " .includebin \""
        + dir.path("three.bin") + "\"\n .includebin \"" + dir.path("empty.bin")
        + "\"\n"
          " aseg 0x200 2\n"
          " org 0x300\n"
          " .code\n"
          " keep\n"
          " .init \"IDATA0\"\n"
          " .break\n"
          " nop\n";
    auto images = assembleText(dir, text, result);
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(images["DATA1"].flags, 2u);
    // Numeric alignments are powers of two: the 1 after the section type gives align2 and "align
    // 3" gives align8. WORD and even both mean two bytes.
    EXPECT_EQ(images["DATA1"].kinds,
        (std::vector<std::string> {
            "align2", "align8", "align2", "align2", "data1", "data1", "data1" }));
    EXPECT_EQ(images[".abs"].flags, 5u);
    // The absolute section starts at 0x200 = 512 with the alignment 2^2 = 4, and org then moves
    // the position to 0x300 = 768.
    EXPECT_EQ(images[".abs"].kinds, (std::vector<std::string> { "org512", "align4", "org768" }));
    // The 1 is what a code section has in the other tests, with the bit 0x10 added to it. Neither
    // keep nor .break leaves an item, so the list holds just the initialisation and the nop.
    EXPECT_EQ(images["CODE"].flags, 0x11u);
    EXPECT_EQ(images["CODE"].kinds, (std::vector<std::string> { "init", "insn" }));
}

TEST_F(Core, ModuleInformationDirectives)
{
    // None of these directives needs a section, so the source selects none. Reading the object
    // file back checks that the information survives both writing and reading.
    const std::string source = dir.path("info.s");
    writeFile(source, " .attr \"key\", \"value\"\n .includelib \"libm\"\n .priority 3\n");
    ASSERT_EQ(assemble({ source, "-o", dir.path("info.hzo") }).status, 0);
    ZelkModule* module = readObject(dir.path("info.hzo"));
    const InternedString* value = module->attribute(internCString("key", 2));
    // This has to be an ASSERT, since the next line dereferences the pointer.
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->str(), "value");
    EXPECT_EQ(module->libraries.count(internCString("libm", 2)), 1u);
    EXPECT_EQ(module->linkOrderPriority, 3);
    releaseModulePool(module);
}

TEST_F(Core, SourceLevelDebugEmitsLoci)
{
    auto images = assembleText(dir, " .code\nstart: nop\n nop\n", result, { "-g" });
    ASSERT_EQ(result.status, 0) << result.err;
    // With -g a locus comes directly before each instruction, and the label's marker stands ahead
    // of the first one. Without the option, as in LabelsMarkPositions, there are no loci.
    EXPECT_EQ(images["CODE"].kinds,
        (std::vector<std::string> { "marker", "locus", "insn", "locus", "insn" }));
}

TEST_F(Core, SourcesShareOneModule)
{
    // Each file is valid by itself. The label clashes only because both are assembled into one
    // module, and the message names the second file with its own line number, not one counted
    // across both.
    writeFile(dir.path("one.s"), " .code\ntwice: nop\n");
    writeFile(dir.path("two.s"), " .code\ntwice: nop\n");
    RunResult r = assemble({ dir.path("one.s"), dir.path("two.s"), "-o", dir.path("o.hzo") });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, dir.path("two.s") + "(2): error: twice already defined\n");
}

} // namespace
