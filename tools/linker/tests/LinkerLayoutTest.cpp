/*
 * Builds small MSP430 object files in a scratch directory, links them in process and checks where
 * the linker puts things: group placement, overlaps, conditional blocks, jump growth, section
 * copies and the symbol map. Many tests go through linkSample, which links the two sample objects
 * written by SetUp; the others build their own modules with ModuleBuilder. Expectations rest on
 * the sample's sizes: 18 bytes of CODE and 4 of CONST, so when placed together from 0x4000 they
 * fill 0x4000-0x4011 and 0x4012-0x4015. Refused links are expected to return status 10.
 */
#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace linkertest;

namespace {

class LinkerLayout : public ::testing::Test {
protected:
    // googletest makes a new fixture for each test, so the objects are written again into a
    // directory of their own and no output carries over between tests.
    void SetUp() override { writeSampleProgram(dir, "main.hzo", "func.hzo"); }

    // The sample objects come first, main before func, so main's 14 bytes of CODE precede func and
    // put it at 0x400e when CODE starts at 0x4000. The options follow, and may themselves name
    // further object files.
    RunResult linkSample(std::vector<std::string> options)
    {
        std::vector<std::string> words { dir.path("main.hzo"), dir.path("func.hzo") };
        words.insert(words.end(), options.begin(), options.end());
        return link(words);
    }

    ScratchDir dir;
};

TEST_F(LinkerLayout, MapListsReachedPublicsByNameAndByValue)
{
    // An unreached -D symbol and the section symbols nothing refers to stay out.
    RunResult r
        = linkSample({ "-TCODE,CONST=0x4000", "-Dunused=5", "-M", "-o", dir.path("p.hzx") });
    ASSERT_EQ(r.status, 0) << r.err;
    // Comparing the whole text also shows that loop, a label that is not public, stays out of the
    // map.
    EXPECT_EQ(r.out,
        "\nSYMBOLS BY NAME\n\n"
        "    400e CODE       func                \n"
        "    4000 CODE       start               \n"
        "    4012 CONST      table               \n"
        "\n\nSYMBOLS BY VALUE\n\n"
        "    4000 CODE       start               \n"
        "    400e CODE       func                \n"
        "    4012 CONST      table               \n");
    // The same map in a file, and the start written without 0x.
    const std::string map = dir.path("p.map");
    ASSERT_EQ(linkSample({ "-TCODE,CONST=4000", "-M" + map, "-o", dir.path("p.hzx") }).status, 0);
    EXPECT_EQ(readFile(map), r.out);
}

// Byte-wise order puts capitals first: A (0x41), B (0x42), a (0x61), ab. Signed order puts B,
// printed as ffffffff, ahead of 0; compared as unsigned it would come last, after start at 0x4000.
TEST_F(LinkerLayout, MapOrdersNamesByteWiseAndValuesAsSigned)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    const std::vector<std::pair<std::string, int64_t>> constants { { "a", 0 }, { "B", -1 },
        { "A", 5 }, { "ab", 0x10 } };
    ModuleBuilder values;
    // Each constant is a public symbol whose value is a plain number, not a marker in a section.
    // The instruction added to the other module refers to it, so that it counts as reached and is
    // listed.
    for (const auto& [name, value] : constants) {
        auto* symbol = new ZelkSymbol(internStdString(name, 2));
        symbol->setValue(constant(value));
        symbol->setScope(values.module);
        values.module->addSymbol(symbol);
        values.module->addPublic(symbol);
        m.insn(0x4035, symbolRef(m.external(name)));
    }
    values.section("CONST", 4).data(constant(0), 1);
    m.save(dir.path("m.hzo"));
    values.save(dir.path("v.hzo"));
    RunResult r
        = link({ dir.path("m.hzo"), dir.path("v.hzo"), "-TCODE=4000", "-M-", "-o", dir.path("x") });
    ASSERT_EQ(r.status, 0) << r.err;
    // A symbol with no section leaves the ten-character section column blank, where CODE would be
    // padded to the same width.
    const std::string blank(10, ' ');
    EXPECT_EQ(r.out,
        "\nSYMBOLS BY NAME\n\n"
        "       5 "
            + blank
            + " A                   \n"
              "ffffffff "
            + blank
            + " B                   \n"
              "       0 "
            + blank
            + " a                   \n"
              "      10 "
            + blank
            + " ab                  \n"
              "    4000 CODE       start               \n"
              "\n\nSYMBOLS BY VALUE\n\n"
              "ffffffff "
            + blank
            + " B                   \n"
              "       0 "
            + blank
            + " a                   \n"
              "       5 "
            + blank
            + " A                   \n"
              "      10 "
            + blank
            + " ab                  \n"
              "    4000 CODE       start               \n");
}

// The cases are a group with no start, a start and an end that are not hex numbers, and a section
// named in two groups.
TEST_F(LinkerLayout, GroupOptionErrors)
{
    struct Case {
        std::vector<std::string> options;
        std::string message;
    };
    const std::vector<Case> cases {
        { { "-TCODE" }, "ostrel: bad start address specified in CODE\n" },
        { { "-TCODE=zz" }, "ostrel: bad start address specified in CODE\n" },
        { { "-TCODE=4000-zz" }, "ostrel: bad end specified in CODE\n" },
        { { "-TCODE=4000", "-TCONST,CODE=5000" },
            "ostrel: section CODE allocated to more than one group\n" },
    };
    for (const Case& c : cases) {
        std::vector<std::string> options = c.options;
        options.insert(options.end(), { "-o", dir.path("x") });
        RunResult r = linkSample(options);
        EXPECT_EQ(r.status, 10) << c.message;
        // With position 0, rfind can match only at the very start, so the message must come first
        // but other text may follow it.
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
    }
}

TEST_F(LinkerLayout, UnplacedSectionWarnsOnceAndStartsAtZero)
{
    RunResult r = linkSample({ "-TCODE=4000", "-M", "-o", dir.path("x") });
    ASSERT_EQ(r.status, 0) << r.err;
    // The exact comparison is what proves that the warning comes once and alone; a repeat would
    // make the text longer.
    EXPECT_EQ(r.err, "ostrel: warning: section CONST has not been placed; defaulting to zero\n");
    EXPECT_TRUE(contains(r.out, "       0 CONST      table")) << r.out;
}

TEST_F(LinkerLayout, OverflowIsAnErrorWhateverTheWarningOptions)
{
    const std::string out = dir.path("x.hex");
    for (const char* quiet : { "-v", "-w" }) {
        // CODE takes 0x4000-0x4011 and fills the group exactly, so the 4 bytes of CONST run on to
        // 0x4015, past the end. Neither option may turn this into a success, and no output file
        // may be left behind.
        RunResult r = linkSample({ "-TCODE,CONST=4000-4011", quiet, "-Fhex", "-o", out });
        EXPECT_EQ(r.status, 10);
        EXPECT_TRUE(contains(
            r.err, "ostrel: CONST overflows group--data ends at 0x4015 and group ends at 0x4011\n"))
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(out));
    }
    // The end of a group is inclusive: 0x4015 is the address of the last CONST byte, so this range
    // just fits.
    EXPECT_EQ(linkSample({ "-TCODE,CONST=4000-4015", "-Fhex", "-o", out }).status, 0);
}

TEST_F(LinkerLayout, OverlapIsAnErrorButAbuttingIsNot)
{
    for (const char* quiet : { "-v", "-w" }) {
        // The last byte of CODE is at 0x4011, so starting CONST there makes them share one byte.
        // The test accepts the two names in either order.
        RunResult r = linkSample({ "-TCODE=4000", "-TCONST=4011", quiet, "-o", dir.path("x") });
        EXPECT_EQ(r.status, 10);
        EXPECT_TRUE(contains(r.err, "ostrel: CODE and CONST overlap\n")
            || contains(r.err, "ostrel: CONST and CODE overlap\n"))
            << r.err;
    }
    // One address higher, CONST starts right after CODE and nothing is shared.
    RunResult abutting = linkSample({ "-TCODE=4000", "-TCONST=4012", "-o", dir.path("x") });
    EXPECT_EQ(abutting.status, 0) << abutting.err;
}

TEST_F(LinkerLayout, AbsoluteAndEmptySectionsDoNotOverlap)
{
    // The vectors lie in the absolute section, which spans from 0 to its last origin;
    // MARK holds only a label and lies inside CODE.
    ModuleBuilder vectors;
    vectors.section(".abs", 5);
    vectors.origin(0xFFFC);
    vectors.data(symbolRef(vectors.external("mark")), 2);
    vectors.origin(0xFFFE);
    vectors.data(symbolRef(vectors.external("start")), 2);
    vectors.section("MARK", 2);
    vectors.label("mark");
    vectors.save(dir.path("vectors.hzo"));
    const std::string out = dir.path("p.bin");
    // MARK is placed at 0x4004, in the middle of CODE. If a section without bytes counted as
    // occupying space, this link would be refused.
    RunResult r = linkSample(
        { dir.path("vectors.hzo"), "-TCODE,CONST=4000", "-TMARK=4004", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_FALSE(contains(r.err, "overlap")) << r.err;
    const std::vector<unsigned char> bytes = readBytes(out);
    // The image runs from the lowest placed byte, 0x4000, to the end of the vector at 0xFFFE,
    // which is 0x10000 - 0x4000 = 0xC000 bytes.
    ASSERT_EQ(bytes.size(), 0xC000u);
    // The two vectors are little-endian words: mark at 0x4004 gives 04 40 and start at 0x4000
    // gives 00 40.
    EXPECT_EQ(std::vector<unsigned char>(bytes.end() - 4, bytes.end()),
        (std::vector<unsigned char> { 0x04, 0x40, 0x00, 0x40 }));
    // The sample code must still lie unchanged at the front of the image, with the gap before the
    // vectors filled in after it.
    const std::vector<unsigned char> code = sampleCodeBytes();
    EXPECT_TRUE(std::equal(code.begin(), code.end(), bytes.begin()));
}

TEST_F(LinkerLayout, LinkIfDropsAllButLabelsAndSpansFragments)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    // A condition of zero drops the instructions up to the matching end, here across a fragment
    // boundary, but the labels between them stay defined. The second block has condition 1 and
    // keeps its ADD.
    m.current->addInsn(new ZelkLinkIf(constant(0)));
    m.insn(0x4303); // NOP, dropped
    ZelkSymbol* inside = m.label("inside", false);
    m.newFragment();
    m.label("second");
    m.insn(0x4303); // dropped: the block goes on in the next fragment
    m.current->addInsn(new ZelkEndLinkIf);
    m.current->addInsn(new ZelkLinkIf(constant(1)));
    m.insn(0x5506); // kept
    m.current->addInsn(new ZelkEndLinkIf);
    // The jump refers to a label inside the dropped block, so the link works only if that label
    // still has an address.
    m.insn(0x3C00, symbolRef(inside)); // JMP inside
    m.save(dir.path("linkif.hzo"));
    const std::string out = dir.path("linkif.bin");
    // No instruction refers to second, so -K is used to keep its fragment in the link.
    RunResult r = link({ dir.path("linkif.hzo"), "-TCODE=4000", "-Ksecond", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    // inside stays at 0x4000; JMP at 0x4002 back to it: offset -2 words.
    EXPECT_EQ(readBytes(out), (std::vector<unsigned char> { 0x06, 0x55, 0xFE, 0x3F }));
}

TEST_F(LinkerLayout, JumpOutOfReachGrowsAndMovesWhatFollows)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    ZelkSymbol* far = m.external("far");
    // A jump holds a signed 10-bit offset in words, so it reaches at most 511 words forward. The
    // 600 one-word NOPs put far beyond that.
    m.insn(0x2000, symbolRef(far)); // JNE far
    for (int i = 0; i < 600; ++i)
        m.insn(0x4303);
    m.label("far");
    m.insn(0x4130);
    m.save(dir.path("far.hzo"));
    const std::string out = dir.path("far.bin");
    RunResult r = link({ dir.path("far.hzo"), "-TCODE=4000", "-Fbin", "-M", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<unsigned char> bytes = readBytes(out);
    // The 2-byte jump becomes 6 bytes: a 2-byte inverted jump and a 4-byte branch. The 600 NOPs
    // and the RET follow.
    ASSERT_EQ(bytes.size(), 6u + 1200 + 2);
    // JEQ over the branch, then BR #far.
    EXPECT_EQ(std::vector<unsigned char>(bytes.begin(), bytes.begin() + 6),
        (std::vector<unsigned char> { 0x02, 0x24, 0x30, 0x40, 0xB6, 0x44 }));
    // The growth must also move the label: 0x4000 + 6 + 1200 is 0x44b6, where the unchanged jump
    // would have left far at 0x44b2. The branch above has to hold the moved address.
    EXPECT_TRUE(contains(r.out, "    44b6 CODE       far")) << r.out;
}

TEST_F(LinkerLayout, KeptSymbolWarningIsAlwaysWritten)
{
    // -w does not silence this warning. Keeping table as well shows that a name which is found
    // adds no message, since the text is compared whole.
    RunResult r
        = linkSample({ "-TCODE,CONST=4000", "-w", "-Knothere", "-Ktable", "-o", dir.path("x") });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ostrel: warning: kept symbol 'nothere' not found in object files\n");
}

TEST_F(LinkerLayout, PartialLinkKeepsFragmentsAndWritesNoMap)
{
    const std::string out = dir.path("partial.hzo");
    // No -T is given, because a partial link does not place sections, and -M is accepted but must
    // print nothing.
    RunResult r = linkSample({ "-r", "-M", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_TRUE(std::filesystem::exists(out));
    // The partial output links on as an object file.
    RunResult again = link({ out, "-TCODE,CONST=4000", "-Fbin", "-o", dir.path("p.bin") });
    ASSERT_EQ(again.status, 0) << again.err;
    // Linking the partial output must give the bytes of a direct link: the code, then 0x1234 and
    // the address of func, 0x400e, both little-endian.
    std::vector<unsigned char> expected = sampleCodeBytes();
    expected.insert(expected.end(), { 0x34, 0x12, 0x0E, 0x40 });
    EXPECT_EQ(readBytes(dir.path("p.bin")), expected);
}

TEST_F(LinkerLayout, SectionTypesMustAgree)
{
    ModuleBuilder data;
    // The sample gives CODE the flags 1, so the same name with 2 is a conflict. -Kclash brings
    // this otherwise unreferenced data into the link.
    data.section("CODE", 2).label("clash");
    data.data(constant(1), 2);
    data.save(dir.path("data.hzo"));
    RunResult r = linkSample({ dir.path("data.hzo"), "-TCODE,CONST=4000", "-Kclash", "-o",
        dir.path("x") });
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "ostrel: section flags mismatch for section 'CODE'\n");
}

TEST_F(LinkerLayout, DebugInformationKeepsEveryLabel)
{
    // With -g no marker is dropped, and the executable still reads back and links on.
    const std::string out = dir.path("debug.hzx");
    RunResult r = linkSample({ "-g", "-TCODE,CONST=4000", "-Oph", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    RunResult again = link({ out, "-TCODE,CONST=4000", "-Fbin", "-o", dir.path("d.bin") });
    ASSERT_EQ(again.status, 0) << again.err;
    // Only the size is checked: 18 bytes of code and 4 of CONST, so the kept markers must not add
    // bytes of their own.
    EXPECT_EQ(readBytes(dir.path("d.bin")).size(), sampleCodeBytes().size() + 4);
}

TEST_F(LinkerLayout, SectionCopiesAreSizedAndCyclesRefused)
{
    ModuleBuilder m;
    m.section("IDATA", 0x12).data(constant(0x1122), 2);
    m.section("ICOPY", 0x14);
    // The item stands for a copy of the bytes of IDATA, so the size of ICOPY is known only once
    // IDATA has been sized.
    m.current->addInsn(new ZelkInitInsn(internStdString("IDATA", 2)));
    m.save(dir.path("init.hzo"));
    const std::string out = dir.path("init.bin");
    RunResult r = link({ dir.path("init.hzo"), "-TIDATA,ICOPY=200", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    // 0x1122 is stored as 22 11 at 0x200, and its copy follows at 0x202. A copy sized as zero
    // would leave only two bytes.
    EXPECT_EQ(readBytes(out), (std::vector<unsigned char> { 0x22, 0x11, 0x22, 0x11 }));

    // A and B copy each other and C copies itself, so none of them has a size that can be worked
    // out. The linker must refuse them and not recurse without end.
    ModuleBuilder cycle;
    cycle.section("A", 0x12);
    cycle.current->addInsn(new ZelkInitInsn(internStdString("B", 2)));
    cycle.section("B", 0x12);
    cycle.current->addInsn(new ZelkInitInsn(internStdString("A", 2)));
    cycle.section("C", 0x12);
    cycle.current->addInsn(new ZelkInitInsn(internStdString("C", 2)));
    cycle.save(dir.path("cycle.hzo"));
    RunResult refused = link({ dir.path("cycle.hzo"), "-TA,B,C=200", "-Fbin", "-o", out });
    EXPECT_EQ(refused.status, 10);
    EXPECT_TRUE(contains(refused.err, "ostrel: section C is initialised from itself\n")) << refused.err;
    EXPECT_TRUE(contains(refused.err, " is initialised from itself\n")) << refused.err;
}

// A processor linker whose own pass hook keeps reporting movement.
class RestlessLinker : public HMSP430Linker {
public:
    using HMSP430Linker::HMSP430Linker;
    // True reports that something moved and asks for another pass, so the addresses never count as
    // settled.
    bool endAddressPass() override { return true; }
};

TEST_F(LinkerLayout, AddressResolutionGivesUpAfterBoundedPasses)
{
    std::ostringstream err;
    std::ostringstream out;
    Diagnostics sink("ostrel", err);
    LinkerDiagnostics diagnostics(sink);
    int status = 0;
    {
        // The linker is run directly because link() goes through ostrelMain, which has no way to
        // take this subclass. Its failure therefore arrives as a LinkerExit carrying the status,
        // and the words have no program name in front.
        RestlessLinker linker(diagnostics, out);
        try {
            linker.run({ dir.path("main.hzo"), dir.path("func.hzo"), "-TCODE,CONST=4000", "-o",
                dir.path("x") });
        } catch (const LinkerExit& exit) {
            status = exit.status;
        }
    }
    EXPECT_EQ(status, 10);
    EXPECT_TRUE(contains(
        err.str(), "ostrel: addresses do not settle after 1000 address resolution passes\n"))
        << err.str();
    // Giving up must come before any output is written.
    EXPECT_FALSE(std::filesystem::exists(dir.path("x")));
}

} // namespace
