/*
 * Runs the linker as a program and checks what a user sees: exit status, exact messages, progress
 * lines and output files. The fixture writes a two-object program into a scratch directory, and
 * sample() turns it into a command line to which a test adds its own options. Tests that need
 * other code build a module, save it and link it instead. Failures must end with status 10 and
 * must neither create an output nor harm an earlier one. The last two tests link once
 * successfully, make writing impossible, and repeat the same command.
 */
#include "tools/linker/tests/LinkerTestSupport.h"

#include "core/tests/FileSizeLimit.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <sys/mount.h>

using namespace linkertest;

namespace {

// The search resumes one character after each match, so overlapping matches count: "aa" occurs
// twice in "aaa", at 0 and at 1. The part must not be empty, since an empty string matches at
// every position.
size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// GoogleTest makes a new fixture object for each test, so no test sees the files of another.
class LinkerDriver : public ::testing::Test {
protected:
    void SetUp() override { writeSampleProgram(dir, "main.hzo", "func.hzo"); }

    // The words leave out the program's own path, which callers of runProgram must put in front.
    // They also name no output and no entry symbol: a test that wants an output adds -o, and the
    // entry is found by its default name, start.
    std::vector<std::string> sample(std::vector<std::string> more)
    {
        std::vector<std::string> words { dir.path("main.hzo"), dir.path("func.hzo"),
            "-TCODE,CONST=4000" };
        words.insert(words.end(), more.begin(), more.end());
        return words;
    }

    ScratchDir dir;
};

TEST_F(LinkerDriver, ProgramAloneShowsBannerAndUsage)
{
    RunResult r = runProgram({ ostrelPath() });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.rfind("Halvex for MSP430 Linker    Release 1.4\n", 0), 0u) << r.out;
    EXPECT_TRUE(contains(r.out, "\n\nUsage: ostrel [-options] <file>\n\n-Aname      define"));
    EXPECT_TRUE(contains(r.out, "-we         treat warnings as erros\n"));
    EXPECT_FALSE(contains(r.out, "-fcpu6"));
}

// Alone, -V is a complete run. With an object file beside it the linker goes on to link, and then
// the missing -o is an error.
TEST_F(LinkerDriver, VersionAloneEndsWithZero)
{
    RunResult r = link({ "-V" });
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(contains(r.err, "\nRelease build on ")) << r.err;
    RunResult withObject = link({ "-V", dir.path("main.hzo") });
    EXPECT_EQ(withObject.status, 10);
    EXPECT_TRUE(contains(withObject.err, "ostrel: no output file\n"));
}

TEST_F(LinkerDriver, CommandLineErrorsStopWithStatusTen)
{
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // A word that begins with a dash is not taken as the file name of -o, the attached form -oy
    // counts as a second output, and an archive alone is no input file. The test creates none of
    // the files named here, so every error but the last has to be found before a file is opened.
    const std::vector<Case> cases {
        { { "a.hzo", "-o" }, "ostrel: -o requires a file name\n" },
        { { "a.hzo", "-o", "-v" }, "ostrel: -o requires a file name\n" },
        { { "a.hzo", "-o", "x", "-oy" }, "ostrel: multiple output files not allowed\n" },
        { { "lib.hza", "-o", "x" }, "ostrel: no input files\n" },
        { { "a.hzo" }, "ostrel: no output file\n" },
        { { "missing.hzo", "-o", "x" }, "ostrel: fatal: can't open file missing.hzo\n" },
    };
    for (const Case& c : cases) {
        RunResult r = link(c.words);
        EXPECT_EQ(r.status, 10) << c.message;
        // Comparing the whole of the error output also shows that nothing is reported after the
        // first error.
        EXPECT_EQ(r.err, c.message);
    }
}

TEST_F(LinkerDriver, IndirectFilesAreRefusedByName)
{
    const std::string output = dir.path("out.hzx");
    RunResult r = link(sample({ "@x", "-o", output }));
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "ostrel: indirect files are not supported: @x\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(LinkerDriver, OptionErrorsAreCountedAndStopAfterMarking)
{
    // Eleven wrong options give eleven messages in the order of the command line, so one bad
    // option must not hide the next. In -GCODE=RQ the flag R is accepted and only Q is reported.
    // An option without its value, such as -e before -F, does not take the next option as that
    // value.
    const std::string output = dir.path("out.hzx");
    RunResult r = link(sample({ "-Q", "-", "-Gx", "-G", "-GCODE=RQ", "-e", "-F", "-L", "-K", "-Dx",
        "-fcpu6x", "-o", output }));
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err,
        "ostrel: unknown option '-Q'\n"
        "ostrel: unknown option '-'\n"
        "ostrel: need flags with -G option\n"
        "ostrel: need section name with -G option\n"
        "ostrel: unsupported section flag Q\n"
        "ostrel: need symbol name after -e\n"
        "ostrel: need output format after -F\n"
        "ostrel: need library directory after -L\n"
        "ostrel: need symbol name after -K\n"
        "ostrel: need value for -D\n"
        "ostrel: unknown option '-fcpu6x'\n");
    EXPECT_FALSE(std::filesystem::exists(output));
}

TEST_F(LinkerDriver, EntrySymbolMessages)
{
    RunResult named = link(sample({ "-enowhere", "-o", dir.path("x") }));
    EXPECT_EQ(named.status, 10);
    EXPECT_EQ(named.err, "ostrel: can't find entry symbol 'nowhere'\n");

    // The only label is begin, which is neither of the names tried when -e is absent. The module
    // is otherwise a valid one, a single RET (0x4130).
    ModuleBuilder lone;
    lone.section("CODE", 1);
    lone.label("begin");
    lone.insn(0x4130);
    lone.save(dir.path("lone.hzo"));
    RunResult none = link({ dir.path("lone.hzo"), "-o", dir.path("x") });
    EXPECT_EQ(none.status, 10);
    EXPECT_EQ(none.err, "ostrel: can't find an entry symbol (start or _main)\n");
}

TEST_F(LinkerDriver, UndefinedSymbolIsReportedOnceAtItsSourceLine)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    auto* file = new ZelkFilename(internStdString("prog.s", 2));
    m.current->addInsn(file);
    m.current->addInsn(new ZelkLocus(7, file, locusKindItem));
    // Ten calls refer to the same missing symbol from one source line; the linker must report the
    // symbol once, not ten times.
    ZelkSymbol* missing = m.external("missing");
    for (int i = 0; i < 10; ++i)
        m.insn(0x12B0, symbolRef(missing), nullptr, 1);
    m.save(dir.path("undef.hzo"));
    RunResult r = link({ dir.path("undef.hzo"), "-TCODE=4000", "-o", dir.path("x") });
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(occurrences(r.err, "undefined symbol 'missing'"), 1u) << r.err;
    EXPECT_TRUE(contains(r.err, "prog.s(7): error: undefined symbol 'missing'\n")) << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("x")));
}

TEST_F(LinkerDriver, DuplicatePublicEndsTheLink)
{
    // The sample already contains func.hzo, so this names it twice and func has two definitions.
    // The second link shows that a symbol made with -D clashes with a public of an object in the
    // same way.
    RunResult objects = link(sample({ dir.path("func.hzo"), "-o", dir.path("x") }));
    EXPECT_EQ(objects.status, 10);
    EXPECT_EQ(objects.err, "ostrel: duplicate symbol 'func'\n");
    RunResult defined = link(sample({ "-Dstart=0x100", "-o", dir.path("x") }));
    EXPECT_EQ(defined.status, 10);
    EXPECT_EQ(defined.err, "ostrel: duplicate symbol 'start'\n");
}

TEST_F(LinkerDriver, DefinedSymbolsTakeConstantsAndOtherSymbols)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    m.insn(0x4035, symbolRef(m.external("size"))); // MOV #size, R5
    m.insn(0x4036, symbolRef(m.external("alias"))); // MOV #alias, R6
    m.insn(0x4037, symbolRef(m.external("octal"))); // MOV #octal, R7
    m.save(dir.path("d.hzo"));
    const std::string out = dir.path("d.bin");
    RunResult r = link({ dir.path("d.hzo"), "-TCODE=4000", "-Dsize=0x100", "-Dalias=start",
        "-Doctal=017", "-Fbin", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    // Each instruction is an opcode word and an immediate word, low byte first. size gives 0x0100
    // as 00 01, alias takes the address of start, 0x4000, as 00 40, and 017 is read as octal, 15,
    // giving 0F 00.
    EXPECT_EQ(readBytes(out),
        (std::vector<unsigned char> {
            0x35, 0x40, 0x00, 0x01, 0x36, 0x40, 0x00, 0x40, 0x37, 0x40, 0x0F, 0x00 }));
}

TEST_F(LinkerDriver, UnknownFormatFailsOnlyAtTheEnd)
{
    // HEX is refused although hex is a valid format, so the names are case-sensitive.
    for (const std::string format : { "hzo", "HEX" }) {
        const std::string out = dir.path("out." + format);
        RunResult r = link(sample({ "-F" + format, "-v", "-o", out }));
        EXPECT_EQ(r.status, 10);
        EXPECT_EQ(r.err, "ostrel: fatal: format -F" + format + " not recognised\n");
        // The progress line proves that the link got as far as writing before the format was
        // refused.
        EXPECT_TRUE(contains(r.out, "Write file...\n"));
        EXPECT_FALSE(std::filesystem::exists(out));
    }
}

TEST_F(LinkerDriver, OutputsThatCannotBeCreatedFailWithStatusTen)
{
    // The parent directories do not exist, so creating the file fails whatever rights the user
    // has.
    const std::string nowhere = dir.path("no/such/dir/out");
    for (const std::string format : { "hzx", "hex" }) {
        RunResult r = link(sample({ "-F" + format, "-o", nowhere }));
        EXPECT_EQ(r.status, 10) << format;
        EXPECT_EQ(r.err,
            "ostrel: fatal: can't open " + nowhere + " for writing: No such file or directory.\n");
    }
    // Here only the map has an impossible path. The executable could be written, but a link that
    // fails must not leave one.
    RunResult map = link(sample({ "-M" + nowhere, "-o", dir.path("out.hzx") }));
    EXPECT_EQ(map.status, 10);
    EXPECT_EQ(map.err,
        "ostrel: fatal: can't open " + nowhere + " for writing: No such file or directory.\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("out.hzx")));
}

TEST_F(LinkerDriver, FailedLinkLeavesAnEarlierOutputAlone)
{
    // The unknown option -Q makes the link fail; the old content must survive it even though -o
    // names that very file.
    const std::string out = dir.path("out.hex");
    writeFile(out, "earlier");
    RunResult r = link(sample({ "-Q", "-Fhex", "-o", out }));
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(readFile(out), "earlier");
}

TEST_F(LinkerDriver, VerboseProgressFollowsThePhases)
{
    RunResult r = link(sample({ "-v", "-Fhex", "-o", dir.path("out.hex") }));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<std::string> phases { "Check for duplicate publics...",
        "Create standard symbols...", "Find entry symbol...",
        "Mark objects reachable from entry symbol...", "Transfer reachable fragments...",
        "Generate section symbols...", "Transfer public attributes to output module...",
        "Run address resolution...", "Run optimizer at level 0...",
        "Performing relax align constraints - no change", "Process LINKIF directives...",
        "Do link...", "Encode instructions...", "Write file..." };
    // Each phase is searched for from where the one before it was found, which checks the order
    // while allowing other lines in between. The position stays at the start of the match, so a
    // phase listed twice would match the same line again; the entries must differ.
    size_t at = 0;
    for (const std::string& phase : phases) {
        const size_t found = r.out.find(phase + "\n", at);
        ASSERT_NE(found, std::string::npos) << phase << "\n" << r.out;
        at = found;
    }
}

TEST_F(LinkerDriver, AttributesAreJoinedWithoutCodeletId)
{
    ModuleBuilder m;
    m.section("CODE", 1);
    m.label("start");
    m.insn(0x4130);
    // The module's cpu is 430 and the command line sets it to 430X. The test cannot look for the
    // absence of the old value, because 430 is also part of 430X.
    m.attribute("codeletid", "7").attribute("cpu", "430").attribute("kept", "yes");
    m.save(dir.path("attr.hzo"));
    const std::string out = dir.path("attr.hzx");
    RunResult r = link({ dir.path("attr.hzo"), "-TCODE=4000", "-Acpu=430X", "-Aflag", "-o", out });
    ASSERT_EQ(r.status, 0) << r.err;
    // Attribute names and values stand as plain text in the executable, so searching its bytes is
    // enough.
    const std::string image = readFile(out);
    EXPECT_FALSE(contains(image, "codeletid"));
    EXPECT_TRUE(contains(image, "430X"));
    EXPECT_TRUE(contains(image, "kept"));
    EXPECT_TRUE(contains(image, "flag"));
}

} // namespace

// Writes that fail at the final flush, as on a full disk, fail the link and leave the
// earlier output in place.
TEST_F(LinkerDriver, AFailedWriteKeepsTheEarlierOutput)
{
    const std::string exe = dir.path("prog.hzx");
    const std::string map = dir.path("prog.map");
    const std::string srec = dir.path("prog.srec");
    const struct {
        std::vector<std::string> words;
        std::string output;
    } cases[] = {
        { { "-o", exe }, exe },
        { { "-o", exe, "-M" + map }, map },
        { { "-Fsrec", "-o", srec }, srec },
        { { "-Ftek", "-o", srec }, srec },
    };
    // The first run of each case creates the output that the second must not harm. The srec and
    // tek cases share one path, so the earlier content is read again for each case, after its own
    // first run.
    for (const auto& c : cases) {
        std::vector<std::string> words { ostrelPath() };
        for (const std::string& word : sample(c.words))
            words.push_back(word);
        ASSERT_EQ(runProgram(words).status, 0);
        const std::string before = readFile(c.output);
        ASSERT_FALSE(before.empty());
        RunResult r;
        {
            // The inner block ends the limit's lifetime right after the linker has run, so it no
            // longer applies when the checks below read the files.
            FileSizeLimit full(0);
            r = runProgram(words);
        }
        EXPECT_EQ(r.status, 10) << c.output;
        // The message may name any failing step after "can't", but it must give the path of the
        // output that could not be written.
        EXPECT_TRUE(contains(r.out, "ostrel: fatal: can't ")) << r.out;
        EXPECT_TRUE(contains(r.out, c.output)) << r.out;
        EXPECT_EQ(readFile(c.output), before) << c.output;
    }
    // Five files are expected: main.hzo and func.hzo from the fixture, and prog.hzx, prog.map and
    // prog.srec from the cases. A sixth would be a leftover of one of the failed runs.
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.root)) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 5u) << "a temporary file was left behind";
}

// The same on a real full file system, where the test may mount one.
TEST_F(LinkerDriver, AFullDiskKeepsTheEarlierExecutable)
{
    const std::string disk = dir.path("disk");
    std::filesystem::create_directory(disk);
    // Mounting normally needs privileges, so the test is skipped, not failed, where the call is
    // refused. 64 KiB is small enough to fill quickly and still holds the first executable.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    // The destructor unmounts on every way out of the test, including the early return of a failed
    // ASSERT. As a local object it goes before the fixture's scratch directory does. MNT_DETACH
    // lets the unmount succeed even while a file on the disk is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount { disk };
    std::vector<std::string> words { ostrelPath() };
    for (const std::string& word : sample({ "-o", disk + "/prog.hzx" }))
        words.push_back(word);
    ASSERT_EQ(runProgram(words).status, 0);
    const std::string before = readFile(disk + "/prog.hzx");
    // The filler is written after the first link, so that the earlier executable is complete
    // before space runs out.
    std::FILE* filler = std::fopen((disk + "/filler").c_str(), "wb");
    ASSERT_NE(filler, nullptr);
    const std::string block(512, 'f');
    // Flushing after each block hands it to the file system at once, so the loop sees the full
    // disk instead of collecting data in the stdio buffer. It ends after at most 128 blocks, since
    // 128 * 512 bytes are the whole 64 KiB.
    while (std::fwrite(block.data(), 1, block.size(), filler) == block.size()
        && std::fflush(filler) == 0) { }
    std::fclose(filler);
    RunResult r = runProgram(words);
    EXPECT_EQ(r.status, 10);
    EXPECT_TRUE(contains(r.out, "ostrel: fatal: can't write " + disk + "/prog.hzx")) << r.out;
    // The old executable has to be intact although there was no room for the new one, which rules
    // out truncating it before the new content is written.
    EXPECT_EQ(readFile(disk + "/prog.hzx"), before);
}
