// dumrik as users run it, over an executable linked by the real linker.
#include "tools/objutils/tests/ObjectFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

using namespace objtest;

namespace {

class DumrikCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(folder.path("prog.s43"), "; start-up\n\tmov #0xa00, sp\n");
        ModuleBuilder main;
        main.attribute("device", "MSP430F149");
        main.section("CODE", kindCode);
        main.label("start");
        main.locus("prog.s43", 2);
        main.insn(0x4031, constant(0x0A00)); // MOV #0x0A00, SP
        main.section("CONST", kindConst);
        main.label("table");
        main.bytes({ 0xC1, 0xC2, 0xC3 });
        main.section("ONE", kindConst);
        main.label("one");
        main.bytes({ 0x01 });
        main.section("NONE", kindData);
        main.save(folder.path("main.hzo"));
        Outcome linked = link(
            { folder.path("main.hzo"), "-TCODE=4000", "-TCONST=0c000", "-TONE=5000", "-TNONE=5100",
                "-Ktable", "-Kone", "-GCODE=RXL", "-GCONST=RWL", "-o", folder.path("prog.hzx") });
        ASSERT_EQ(linked.status, 0) << linked.err << linked.out;
        prog = folder.path("prog.hzx");
    }

    Outcome dumrik(std::vector<std::string> words)
    {
        words.insert(words.begin(), binary("dumrik"));
        return run(words);
    }

    ScratchFolder folder;
    std::string prog;
};

TEST_F(DumrikCommandTest, SectionTableListsSectionsWithAnExtent)
{
    Outcome outcome = dumrik({ "-t", prog });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // ONE holds a single byte, a range of its own; NONE holds nothing and is left out.
    const std::string header = "   start     stop    size  decimal  type         name\n";
    ASSERT_EQ(outcome.out.rfind(header, 0), 0u) << outcome.out;
    EXPECT_NE(outcome.out.find("00004000 00004003       4        4  CODE  [RXL]  CODE\n"),
        std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("0000c000 0000c002       3        3  CONST [RWL]  CONST\n"),
        std::string::npos)
        << outcome.out;
    EXPECT_NE(outcome.out.find("00005000 00005000       1        1  CONST []     ONE\n"),
        std::string::npos)
        << outcome.out;
    EXPECT_EQ(outcome.out.find("NONE"), std::string::npos);
    EXPECT_EQ(std::count(outcome.out.begin(), outcome.out.end(), '\n'), 4);
}

TEST_F(DumrikCommandTest, ListingShowsCodeAndSourceLines)
{
    Outcome plain = dumrik({ prog });
    EXPECT_EQ(plain.status, 0) << plain.err;
    const std::string code = "4000  3140000a" + std::string(18, ' ') + "MOV.W   #0xa00, SP\n";
    EXPECT_NE(plain.out.find("CODE SECTION CODE [LOAD=YES]\n\n"), std::string::npos) << plain.out;
    EXPECT_NE(plain.out.find(code), std::string::npos) << plain.out;

    // The object file keeps its source positions: its line 2 comes from the search
    // directory, and its unplaced instruction has blanks in place of address and bytes.
    const std::string object = folder.path("main.hzo");
    const std::string unplaced = std::string(32, ' ') + "MOV.W   #0xa00, SP\n";
    Outcome withSource = dumrik({ "-g", "-S" + folder.root.string(), object });
    EXPECT_EQ(withSource.status, 0) << withSource.err;
    EXPECT_NE(
        withSource.out.find("\n\n     2:         mov #0xa00, sp\n\n" + unplaced), std::string::npos)
        << withSource.out;

    Outcome notFound = dumrik({ "-g", object });
    EXPECT_NE(notFound.out.find("\n     2: File prog.s43 line 2\n"), std::string::npos)
        << notFound.out;
    Outcome withoutSource = dumrik({ object });
    EXPECT_EQ(withoutSource.out.find("     2:"), std::string::npos);
    EXPECT_NE(withoutSource.out.find(unplaced), std::string::npos) << withoutSource.out;
}

TEST_F(DumrikCommandTest, DumpOptionsChooseTheParts)
{
    const struct {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        { { "-x" }, "" },
        { { "-L" }, "Link order priority: 10\n" },
        { { "-A", folder.path("main.hzo") }, "device = MSP430F149\n" },
        { { "-s" },
            "start = 16384   (MODULE)\ntable = 49152   (MODULE)\none = 20480   (MODULE)\n" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> words = c.words;
        if (words.back().find('/') == std::string::npos)
            words.push_back(prog);
        Outcome outcome = dumrik(words);
        EXPECT_EQ(outcome.status, 0) << c.words.front() << ": " << outcome.err;
        EXPECT_EQ(outcome.out, c.out) << c.words.front();
    }

    // The executable's module holds the module of the object file.
    Outcome scopes = dumrik({ "-b", prog });
    EXPECT_EQ(scopes.status, 0);
    std::istringstream lines(scopes.out);
    std::vector<std::string> tree;
    for (std::string line; std::getline(lines, line);)
        tree.push_back(line);
    ASSERT_EQ(tree.size(), 5u) << scopes.out;
    EXPECT_EQ(tree[0], "MODULE");
    EXPECT_EQ(tree[1], "  MODULE");
    std::sort(tree.begin() + 2, tree.end());
    EXPECT_EQ(tree[2], "    one = 20480   (MODULE)");
    EXPECT_EQ(tree[3], "    start = 16384   (MODULE)");
    EXPECT_EQ(tree[4], "    table = 49152   (MODULE)");

    // -e keeps the default listing and adds the entry points after it.
    Outcome entries = dumrik({ "-e", prog });
    EXPECT_NE(entries.out.find("CODE SECTION CODE"), std::string::npos);
    EXPECT_EQ(entries.out.substr(entries.out.size() - 15), "\n\nENTRY POINTS\n");
}

TEST_F(DumrikCommandTest, CommandLineAndInputErrors)
{
    const std::string name = binary("dumrik");
    const std::string missing = folder.path("missing.hzx");
    const std::string archive = folder.path("lib.hza");
    writeFile(folder.path("junk.hzx"), "this is not an object file");
    writeFile(archive, std::string("\xC8\xC3\x4B\x56\0\0\0\0", 8));
    const struct {
        std::vector<std::string> words;
        int status;
        std::string err;
    } cases[] = {
        { { prog, prog }, 1, name + ": more than one input file supplied\n" },
        { { "-o", "a", "-o", "b", prog }, 1, name + ": more than one output file supplied\n" },
        { { "-t" }, 1, name + ": no input file\n" },
        { { "-q", prog }, 1, name + ": unrecognised option -q\n" },
        { { missing }, 1, name + ": fatal: can't open file " + missing + " [" + missing + "]\n" },
        { { archive }, 1,
            name + ": fatal: bad object file: a library archive, not an object file [" + archive
                + "]\n" },
        { { folder.root.string() }, 1,
            name + ": fatal: can't read file " + folder.root.string() + " [" + folder.root.string()
                + "]\n" },
    };
    for (const auto& c : cases) {
        Outcome outcome = dumrik(c.words);
        EXPECT_EQ(outcome.status, c.status) << c.words.front();
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outcome.out, "");
    }
    Outcome junk = dumrik({ folder.path("junk.hzx") });
    EXPECT_EQ(junk.status, 1);
    EXPECT_EQ(junk.err.rfind(name + ": fatal: ", 0), 0u) << junk.err;
    EXPECT_EQ(junk.err.substr(junk.err.size() - folder.path("junk.hzx").size() - 3),
        "[" + folder.path("junk.hzx") + "]\n");
}

TEST_F(DumrikCommandTest, UsageAndVersion)
{
    Outcome usage = dumrik({});
    EXPECT_EQ(usage.status, 0);
    const std::string banner = "Halvex for MSP430 Object File Decoder   Release 1.4\n";
    ASSERT_EQ(usage.err.rfind(banner, 0), 0u) << usage.err;
    const size_t notice = usage.err.find('\n', banner.size());
    EXPECT_EQ(usage.err.substr(notice + 1),
        "\n"
        "Usage: dumrik [-options] file\n"
        "\n"
        "-A          show object file attributes\n"
        "-e          show entry points\n"
        "-L          show link order priority\n"
        "-P          show publics\n"
        "-p          show profiling data\n"
        "-s          show symbols\n"
        "-Sdir       add 'dir' to source file search path\n"
        "-t          show size and range of sections\n"
        "-v          show all bytes generated\n"
        "-x          show externals\n"
        "-V          show version\n");

    Outcome version = dumrik({ "-V" });
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.err.rfind(banner, 0), 0u);
    EXPECT_NE(version.err.find("\n\nRelease build on "), std::string::npos) << version.err;

    Outcome versionAndDump = dumrik({ "-V", "-L", prog });
    EXPECT_EQ(versionAndDump.status, 0);
    EXPECT_EQ(versionAndDump.err.find("Release build on "), std::string::npos);
    EXPECT_EQ(versionAndDump.out, "Link order priority: 10\n");
}

} // namespace

// Code placed above 64 KiB is listed at its own address, in five digits, and so is the
// target of a jump there; code below keeps its four.
TEST(DumrikListing, AddressesAbove64KiBAreListedWhole)
{
    ScratchFolder folder;
    writeFile(folder.path("far.s"),
        " msp430x\n .rseg FAR:CODE\nmain:: mov #1, r5\n jmp main\n"
        " .code\n .keep\nnear: calla #main\n jmp near\n");
    Outcome step = run({ binary("has"), folder.path("far.s"), "-o", folder.path("far.hzo") });
    ASSERT_EQ(step.status, 0) << step.err << step.out;
    step = run({ binary("ostrel"), folder.path("far.hzo"), "-emain", "-TFAR=12340", "-TCODE=4400",
        "-o", folder.path("far.hzx") });
    ASSERT_EQ(step.status, 0) << step.err << step.out;
    Outcome listing = run({ binary("dumrik"), folder.path("far.hzx") });
    ASSERT_EQ(listing.status, 0) << listing.err;
    for (const std::string& line : {
             "12340  1543" + std::string(21, ' ') + "MOV.W   #1, R5\n",
             "12342  fe3f" + std::string(21, ' ') + "JMP     main     ; = 12340\n",
             "4400  b1134023" + std::string(18, ' ') + "CALLA   #main\n",
             "4404  fd3f" + std::string(22, ' ') + "JMP     near     ; = 4400\n",
         })
        EXPECT_NE(listing.out.find(line), std::string::npos) << listing.out << "\nwanted: " << line;
}
