/*
 * Runs the built `has` program end to end and checks what its caller sees: the exit status, the
 * message text and the object file left on disk. Tests that need files write their sources into a
 * ScratchDir, start the program through runHas and, where the object's content matters, load it
 * again with readObject; such a module has to be released with releaseModulePool after its last
 * use. The last test calls the assembler in-process through assemble instead. Status 0 stands for
 * success, 1 for ordinary errors and 10 for a fatal one.
 */
#include "tools/assembler/tests/AssemblerTestSupport.h"

#include "objfmt/ZelkObject.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace astest;

namespace {

std::string dependenciesOf(const std::string& object)
{
    ZelkModule* module = readObject(object);
    const InternedString* value = module->attribute(internCString("dependencies", 2));
    // The text is copied out before the module's pool is released, because the value belongs to
    // the module.
    std::string text = value ? value->str() : std::string("<none>");
    releaseModulePool(module);
    return text;
}

TEST(HasProgram, AloneShowsBannerAndUsage)
{
    RunResult r = runHas({});
    EXPECT_EQ(r.status, 0);
    // A search with rfind from position 0 can match only at the very start, so a result of 0 means
    // the output begins with the banner.
    EXPECT_EQ(r.err.rfind("Halvex for MSP430 Assembler   Release 1.4\n", 0), 0u) << r.err;
    EXPECT_NE(
        r.err.find("\n\nUsage: has [option | file]...\n\n-Dname      define"), std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("-we         treat warnings as errors\n"), std::string::npos);
}

TEST(HasProgram, OptionErrorsAreExact)
{
    ScratchDir dir;
    const std::string source = dir.path("a.s");
    writeFile(source, " .code\n nop\n");
    const std::string has = std::string(ORV_BIN_DIR) + "/has";
    struct Case {
        std::vector<std::string> words;
        std::string message;
    };
    // The source itself is valid, so each failure comes from the options alone. Naming the same
    // output twice is refused even though both paths are equal.
    const Case cases[] = {
        { { source }, has + ": no output file.\n" },
        { { "-o", dir.path("a.hzo") }, has + ": no input file.\n" },
        { { source, "-o", dir.path("a.hzo"), "-o", dir.path("a.hzo") },
            has + ": more than one output file supplied.\n" },
        { { "-Q", source, "-o", dir.path("a.hzo") }, has + ": unrecognised option -Q\n" },
    };
    for (const Case& c : cases) {
        RunResult r = runHas(c.words);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_EQ(r.err, c.message);
    }
    // The later cases name a good source and this output, yet a bad command line must stop the run
    // before anything is written.
    EXPECT_FALSE(std::filesystem::exists(dir.path("a.hzo")));
}

TEST(HasProgram, VersionAloneEndsWithZero)
{
    RunResult r = runHas({ "-V" });
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find("Release build on "), std::string::npos) << r.err;
}

TEST(HasProgram, WritesObjectAndStatusZero)
{
    ScratchDir dir;
    writeFile(dir.path("a.s"), " .code\nstart:: mov #1, r5\n jmp start\n");
    RunResult r = runHas({ dir.path("a.s"), "-o", dir.path("a.hzo") });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    ZelkModule* module = readObject(dir.path("a.hzo"));
    ASSERT_NE(module, nullptr);
    // The double colon after `start` is what makes the label public, so it has to appear in this
    // table.
    EXPECT_EQ(module->publics.count(internCString("start", 2)), 1u);
    releaseModulePool(module);
}

// pp.h is listed once for each source that pulls it in through the preprocessor. The files of the
// include directive form one set for the whole run, placed last: zz.inc is included twice but
// listed once, and aa.inc comes before it although it was included later.
TEST(HasProgram, DependenciesListPreprocessorFilesThenIncludeSet)
{
    ScratchDir dir;
    std::filesystem::create_directories(dir.root / "inc");
    writeFile(dir.path("inc/pp.h"), "#define VALUE 3\n");
    writeFile(dir.path("inc/zz.inc"), " nop\n");
    writeFile(dir.path("inc/aa.inc"), " nop\n");
    writeFile(dir.path("main.s"),
        "#include \"pp.h\"\n .code\n .include \"zz.inc\"\n INCLUDE \"aa.inc\"\n"
        " include \"zz.inc\"\n mov #VALUE, r5\n");
    writeFile(dir.path("second.s"), "#include <pp.h>\n nop\n");
    const std::string inc = (dir.root / "inc").string();
    RunResult r = runHas(
        { "-I" + inc, dir.path("main.s"), dir.path("second.s"), "-o", dir.path("out.hzo") });
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string expected = dir.path("main.s") + ";" + inc + "/pp.h;" + dir.path("second.s")
        + ";" + inc + "/pp.h;" + inc + "/aa.inc;" + inc + "/zz.inc";
    EXPECT_EQ(dependenciesOf(dir.path("out.hzo")), expected);
}

// missing.s is never created, so a successful run shows that `end` stops the reading of later
// sources as well as of the lines below it.
TEST(HasProgram, EndInFirstSourceLeavesTheSecondUnread)
{
    ScratchDir dir;
    writeFile(dir.path("one.s"), " .code\n nop\n end\n this is never read\n");
    RunResult r = runHas({ dir.path("one.s"), dir.path("missing.s"), "-o", dir.path("out.hzo") });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(dependenciesOf(dir.path("out.hzo")), dir.path("one.s"));
}

TEST(HasProgram, ThousandsOfSourcesAssembleFromTheCommandLineOrAnIndirectFile)
{
    // Sources follow one another: each one's nesting ends with it, however many there are.
    constexpr int count = 5000;
    ScratchDir dir;
    std::vector<std::string> sources;
    std::string indirect;
    for (int i = 1; i <= count; ++i) {
        const std::string name = "s" + std::to_string(i);
        sources.push_back(dir.path(name + ".s"));
        writeFile(sources.back(), " .code\n" + name + ":: nop\n");
        indirect += sources.back() + "\n";
    }
    writeFile(dir.path("sources.txt"), indirect);
    std::vector<std::string> direct = sources;
    direct.insert(direct.end(), { "-g", "-o", dir.path("direct.hzo") });
    // The object path has to stay the last word of each command line, since the loop below finds
    // the file to read through words.back().
    const std::vector<std::string> commandLines[] = {
        direct,
        { "@" + dir.path("sources.txt"), "-o", dir.path("indirect.hzo") },
    };
    for (const std::vector<std::string>& words : commandLines) {
        RunResult r = runHas(words);
        ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
        EXPECT_EQ(r.err, "");
        ZelkModule* module = readObject(words.back());
        ASSERT_NE(module, nullptr);
        EXPECT_EQ(module->publics.size(), size_t(count));
        EXPECT_EQ(module->publics.count(internCString("s5000", 2)), 1u);
        // Each source contributes one two-byte nop, which makes 2 * 5000 = 10000 bytes in CODE.
        EXPECT_EQ(sectionImages(module, 0)["CODE"].bytes.size(), size_t(2 * count));
        releaseModulePool(module);
    }
}

TEST(HasProgram, LocatedErrorsCarryFileAndLine)
{
    ScratchDir dir;
    const std::string source = dir.path("bad.s");
    writeFile(source, " .code\n bogus r5\n .dsect \"D\"\n .psect \"D\"\n");
    RunResult r = runHas({ source, "-o", dir.path("bad.hzo") });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
        source + "(2): error: unknown mnemonic or directive bogus\n" + source
            + "(4): error: conflicting section type for D: declared as .DSECT, redeclared as "
              ".PSECT\n");
    EXPECT_FALSE(std::filesystem::exists(dir.path("bad.hzo")));
}

// There is one #if on each line, so the line number in the message is also the depth reached: 31
// levels are accepted and the 32nd is refused.
TEST(HasProgram, TooManyNestedIfsIsFatalWithStatusTen)
{
    ScratchDir dir;
    std::string text;
    for (int i = 0; i < 40; ++i)
        text += "#if 1\n";
    writeFile(dir.path("deep.s"), text);
    RunResult r = runHas({ dir.path("deep.s"), "-o", dir.path("deep.hzo") });
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(r.err.find(dir.path("deep.s") + "(32)"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("too many nested #if controls"), std::string::npos) << r.err;
}

TEST(HasProgram, MissingSourceEndsWithStatusOne)
{
    ScratchDir dir;
    RunResult r = runHas({ dir.path("none.s"), "-o", dir.path("none.hzo") });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("none.s"), std::string::npos) << r.err;
}

// The second run fails on an unknown mnemonic, and the object of the first run must keep exactly
// the same bytes.
TEST(HasProgram, ErrorsLeaveAnEarlierObjectUntouched)
{
    ScratchDir dir;
    writeFile(dir.path("a.s"), " .code\n nop\n");
    ASSERT_EQ(runHas({ dir.path("a.s"), "-o", dir.path("a.hzo") }).status, 0);
    const std::string before = readFile(dir.path("a.hzo"));
    writeFile(dir.path("a.s"), " .code\n nop\n nosuch\n");
    EXPECT_EQ(runHas({ dir.path("a.s"), "-o", dir.path("a.hzo") }).status, 1);
    EXPECT_EQ(readFile(dir.path("a.hzo")), before);
    // Only the object file is in the folder: no temporary is left behind.
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.root))
        ++files;
    // The two entries are a.s and a.hzo.
    EXPECT_EQ(files, 2);
}

// Missing parent folders are not created for the output, and the message has to name the path that
// failed.
TEST(HasProgram, OutputThatCannotBeCreatedIsAnError)
{
    ScratchDir dir;
    writeFile(dir.path("a.s"), " .code\n nop\n");
    const std::string target = dir.path("no/such/folder/a.hzo");
    RunResult r = runHas({ dir.path("a.s"), "-o", target });
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(target), std::string::npos) << r.err;
    // A folder in the way of the output is refused as well, and stays a folder.
    std::filesystem::create_directories(dir.root / "out.hzo");
    r = runHas({ dir.path("a.s"), "-o", dir.path("out.hzo") });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(std::filesystem::is_directory(dir.root / "out.hzo"));
}

TEST(HasProgram, WarningsBecomeErrorsOrVanish)
{
    ScratchDir dir;
    // A byte-typed operand of a word instruction draws a warning.
    writeFile(dir.path("w.s"), " .code\n mov.b #1, r5\n mov 2::BYTE(r5), r6\n");
    RunResult plain = assemble({ dir.path("w.s"), "-o", dir.path("w.hzo") });
    EXPECT_EQ(plain.status, 0);
    EXPECT_EQ(plain.err, dir.path("w.s") + "(3): warning: source operand is not a word\n");
    RunResult strict = assemble({ "-we", dir.path("w.s"), "-o", dir.path("w2.hzo") });
    EXPECT_EQ(strict.status, 1);
    EXPECT_EQ(strict.err, dir.path("w.s") + "(3): error: source operand is not a word\n");
    // With both options given, -w wins: the warning is dropped before -we can turn it into an
    // error.
    RunResult quiet = assemble({ "-w", "-we", dir.path("w.s"), "-o", dir.path("w3.hzo") });
    EXPECT_EQ(quiet.status, 0);
    EXPECT_EQ(quiet.err, "");
}

} // namespace
