// trovic as users run it: the program of the build tree starting stand-in translators
// (shell scripts that record their arguments), the real linker and the real librarian.
#include "tools/objutils/tests/ObjectFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <sys/stat.h>

using namespace objtest;

namespace {

// Appends its name and arguments to $STANDIN_LOG and writes the file after -o: a copy of
// $STANDIN_OBJECT, or a few bytes. An input named bad* fails; one named break* sends the
// driver an interrupt and waits.
const char* const standInScript = R"(#!/bin/sh
log=${STANDIN_LOG:-/dev/null}
line=${0##*/}
out=
prev=
for a in "$@"; do
    line="$line [$a]"
    if [ "$prev" = "-o" ]; then out=$a; fi
    prev=$a
done
echo "$line" >> "$log"
for a in "$@"; do
    case ${a##*/} in
    bad*) echo "$a:1: error: stand-in refuses" >&2; exit 3 ;;
    break*) echo $$ > "$log.pid"; kill -INT $PPID; exec sleep 10 ;;
    esac
done
echo "translating"
if [ -n "$out" ]; then
    if [ -n "$STANDIN_OBJECT" ]; then cp "$STANDIN_OBJECT" "$out"; else printf 'obj' > "$out"; fi
fi
exit 0
)";

class TrovicCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::filesystem::create_directories(folder.root / "tmp");
        for (const char* name : { "cavrel", "has", "linker" }) {
            const std::string path = folder.path(name);
            writeFile(path, standInScript);
            ::chmod(path.c_str(), 0755);
        }
        for (const char* name : { "main.c", "util.s43", "bad.c", "good.c", "break.c" })
            writeFile(folder.path(name), "/* source */\n");
    }

    // The driver with TMP in the scratch folder, run in the scratch folder.
    Outcome trovic(const std::vector<std::string>& words, const std::string& object = "")
    {
        std::vector<std::string> command { "env", "-C", folder.root.string(),
            "TMP=" + folder.path("tmp"), "STANDIN_LOG=" + folder.path("log"),
            "STANDIN_OBJECT=" + object, binary("trovic"), "-Xc=" + folder.path("cavrel"),
            "-Xa=" + folder.path("has") };
        command.insert(command.end(), words.begin(), words.end());
        return run(command);
    }

    std::vector<std::string> log() const
    {
        std::istringstream text(readFile(folder.path("log")));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            lines.push_back(line);
        return lines;
    }

    size_t temporariesLeft() const
    {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(folder.root / "tmp"), {}));
    }

    ScratchFolder folder;
};

TEST_F(TrovicCommandTest, TranslatesLinksAndRemovesItsTemporaries)
{
    writeFile(folder.path("extra.hzo"), "");
    Outcome outcome = trovic({ "-Xl=" + folder.path("linker"), "main.c", "util.s43", "extra.hzo" });
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // The children's standard output reaches the driver's.
    EXPECT_EQ(outcome.out, "translating\ntranslating\ntranslating\n");
    std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), 3u);
    const std::string temporary = R"(\[()"
        + std::regex_replace(folder.path("tmp"), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)")
        + R"(/trovic[0-9]+[0-9a-z][A-Za-z0-9]{6}\.hzo)\])";
    std::smatch compiled;
    ASSERT_TRUE(
        std::regex_search(lines[0], compiled, std::regex("main.c\\] \\[-o\\] " + temporary)))
        << lines[0];
    std::smatch assembled;
    ASSERT_TRUE(
        std::regex_search(lines[1], assembled, std::regex("util.s43\\] \\[-o\\] " + temporary)))
        << lines[1];
    EXPECT_NE(compiled[1], assembled[1]);
    // The link: startup object, library folder, format, objects, output.
    const std::string installDir = std::string(ORV_BUILD_DIR) + "/";
    EXPECT_EQ(lines.back().substr(0, lines.back().find(" [-L")),
        "linker [" + installDir + "lib/crt0.hzo]");
    EXPECT_NE(lines.back().find(" [-Fhzx] [" + compiled[1].str() + "] [" + assembled[1].str()
                  + "] [extra.hzo] [-o] [main.hzx]"),
        std::string::npos)
        << lines.back();
    EXPECT_FALSE(std::filesystem::exists(compiled[1].str()));
    EXPECT_EQ(temporariesLeft(), 0u);
}

TEST_F(TrovicCommandTest, AFailedTranslationLinksNothing)
{
    Outcome outcome = trovic({ "-Xl=" + folder.path("linker"), "bad.c", "good.c" });
    EXPECT_EQ(outcome.status, 1);
    // The child's messages reach the driver's standard error.
    EXPECT_NE(outcome.err.find("bad.c:1: error: stand-in refuses\n"), std::string::npos)
        << outcome.err;
    std::vector<std::string> lines = log();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("cavrel ", 0), 0u);
    EXPECT_NE(lines[1].find("[good.c]"), std::string::npos);
    EXPECT_EQ(temporariesLeft(), 0u);
}

TEST_F(TrovicCommandTest, MissingInputsAndProgramsFail)
{
    Outcome missing = trovic({ "-c", "nofile.c", "good.c" });
    EXPECT_EQ(missing.status, 1);
    EXPECT_EQ(missing.err, binary("trovic") + ": can't find 'nofile.c'\n");
    EXPECT_EQ(log().size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.path("good.hzo")));

    Outcome noProgram
        = trovic({ "-Xl=" + folder.path("linker"), "-Xc=" + folder.path("nosuch"), "main.c" });
    EXPECT_EQ(noProgram.status, 1);
    EXPECT_NE(noProgram.err.find(binary("trovic") + ": cannot start '" + folder.path("nosuch")),
        std::string::npos)
        << noProgram.err;
    EXPECT_EQ(log().size(), 1u);
    EXPECT_EQ(temporariesLeft(), 0u);
}

TEST_F(TrovicCommandTest, AnInterruptStopsTheRunAndRemovesTemporaries)
{
    Outcome outcome = trovic({ "-v", "-Xl=" + folder.path("linker"), "main.c", "break.c" });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("\nUSER BREAK\n"), std::string::npos) << outcome.err;
    // Both temporaries were made; the link never ran.
    const std::string del = "\ndel " + folder.path("tmp") + "/trovic";
    const size_t first = outcome.err.find(del);
    ASSERT_NE(first, std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find(del, first + 1), std::string::npos) << outcome.err;
    EXPECT_EQ(log().size(), 2u);
    EXPECT_EQ(temporariesLeft(), 0u);
    // The translator that was running has been ended and reaped with the driver.
    const pid_t translator = std::atoi(readFile(folder.path("log.pid")).c_str());
    ASSERT_GT(translator, 0);
    EXPECT_EQ(::kill(translator, 0), -1);
}

TEST_F(TrovicCommandTest, DryRunCreatesNothing)
{
    Outcome outcome = trovic({ "-n", "-v", "main.c", "util.s43" });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(std::count(outcome.err.begin(), outcome.err.end(), '\n'), 5) << outcome.err;
    EXPECT_FALSE(std::filesystem::exists(folder.path("log")));
    EXPECT_EQ(temporariesLeft(), 0u);
}

TEST_F(TrovicCommandTest, BuildsAnExecutableWithTheRealLinker)
{
    ModuleBuilder main;
    main.section("CODE", kindCode);
    main.label("start");
    main.insn(0x4031, constant(0x0A00));
    main.save(folder.path("object.hzo"));
    Outcome outcome = trovic({ "-s-", "-TCODE=4000", "main.c" }, folder.path("object.hzo"));
    ASSERT_EQ(outcome.status, 0) << outcome.err << outcome.out;
    Outcome dumped = run({ binary("dumrik"), "-s", folder.path("main.hzx") });
    EXPECT_EQ(dumped.out, "start = 16384   (MODULE)\n") << dumped.err;

    // The librarian makes a library of the translated object.
    outcome = trovic({ "-ar", "-o", "lib.hza", "main.c" }, folder.path("object.hzo"));
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    Outcome listed = run({ binary("bundra"), "-t", folder.path("lib.hza") });
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("trovic"), std::string::npos) << listed.out;
    EXPECT_EQ(temporariesLeft(), 0u);
}

TEST_F(TrovicCommandTest, UsageAndHelp)
{
    for (const std::vector<std::string>& words :
        { std::vector<std::string> {}, std::vector<std::string> { "main.c", "-help", "-bogus" } }) {
        std::vector<std::string> command { binary("trovic") };
        command.insert(command.end(), words.begin(), words.end());
        Outcome outcome = run(command);
        EXPECT_EQ(outcome.status, 0);
        EXPECT_EQ(outcome.err.rfind("Halvex for MSP430 Compiler Driver   Release 1.4\n", 0), 0u)
            << outcome.err;
        EXPECT_NE(outcome.err.find("\nRelease build on "), std::string::npos);
        EXPECT_NE(outcome.err.find("\n\nUsage: trovic [option | file]...\n\n-Aname        define"),
            std::string::npos);
        EXPECT_NE(outcome.err.find("\n-x type       subsequent files are considered to be of the "
                                   "type 'type'\n"),
            std::string::npos);
        EXPECT_EQ(outcome.err.find("bogus"), std::string::npos);
    }
}

} // namespace
