/*
 * Feeds word lists to the assembler's command line reader and checks the returned status, the
 * exact messages and the settings that result. Assembler holds the objects that options write
 * into, and run() passes the words on. A status of -1 means that assembly can go ahead, while 0, 1
 * and 10 end the run after information, errors and a fatal error. The last test also preprocesses
 * a real file to show that definitions take effect.
 */
#include "tools/assembler/HasArgParse.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

struct Assembler {
    std::ostringstream err;
    Diagnostics diagnostics { "has", err };
    AssemblerSettings settings;
    Preprocessor preprocessor { diagnostics };
    SourceReader reader { diagnostics };
    HasArgParse options { diagnostics, settings, preprocessor, reader };

    // The words exclude the program name, so the first one is already an option or a file. The
    // pointers must stay valid during the call, and here also while the results are read.
    int run(std::vector<const char*> words)
    {
        return readAssemblerCommandLine(
            options, diagnostics, static_cast<int>(words.size()), words.data());
    }
};

struct CommandCase {
    std::vector<const char*> words;
    int status;
    const char* errors;
};

class CommandLines : public testing::TestWithParam<CommandCase> { };

TEST_P(CommandLines, Check)
{
    const CommandCase& c = GetParam();
    Assembler a;
    EXPECT_EQ(a.run(c.words), c.status);
    // The whole output is compared, so a row with an empty string also proves that no warning was
    // printed.
    EXPECT_EQ(a.err.str(), c.errors);
}

// Unknown options are collected, so -Q and -Z are both reported before the run ends, whereas a
// malformed -D stops at once with 10. A second -o is an error even when it names the same file.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLines,
    testing::Values(CommandCase { { "a.s43", "-o", "a.hzo" }, -1, "" },
        CommandCase { { "a.s43" }, 1, "has: no output file.\n" },
        CommandCase { { "-o", "a.hzo" }, 1, "has: no input file.\n" },
        CommandCase { { "a.s43", "-o", "a.hzo", "-o", "a.hzo" }, 1,
            "has: more than one output file supplied.\n" },
        CommandCase { { "-Q", "a.s43", "-Z", "-o", "x" }, 1,
            "has: unrecognised option -Q\nhas: unrecognised option -Z\n" },
        CommandCase { { "a.s43", "-o" }, 1, "has: expected argument for option -o\n" },
        CommandCase { { "-m", "-mfoo", "a.s43", "-o", "x" }, -1, "" },
        CommandCase { { "-Rc", "a.s43", "-o", "x" }, 1, "has: unrecognised option -Rc\n" },
        CommandCase {
            { "-D1X", "a.s43", "-o", "x" }, 10, "has: fatal: illegal -D or -U argument 1X\n" }));

TEST(HasArgParse, NoWordsPrintsUsage)
{
    Assembler a;
    EXPECT_EQ(a.run({}), 0);
    const std::string text = a.err.str();
    // Searching backwards from position 0 can match only at the start, so this is a test for a
    // prefix.
    EXPECT_EQ(text.rfind("Halvex for MSP430 Assembler   Release 1.4\n", 0), 0u) << text;
    EXPECT_NE(text.find("\n\nUsage: has [option | file]...\n\n-Dname      define the preprocessor "
                        "symbol 'name'\n"),
        std::string::npos);
    const std::string last = "-V          show version\n-w          suppress warnings\n"
                             "-we         treat warnings as errors\n";
    EXPECT_EQ(text.substr(text.size() - last.size()), last);
}

TEST(HasArgParse, VersionAloneEndsTheRun)
{
    Assembler a;
    EXPECT_EQ(a.run({ "-V" }), 0);
    const std::string text = a.err.str();
    EXPECT_EQ(text.rfind("Halvex for MSP430 Assembler   Release 1.4\n", 0), 0u);
    EXPECT_NE(text.find("\n\nRelease build on "), std::string::npos);

    Assembler b;
    // With a file present, -V no longer ends the run by itself, and the usual check for an output
    // file applies.
    EXPECT_EQ(b.run({ "-V", "a.s43" }), 1);
    EXPECT_NE(b.err.str().find("has: no output file.\n"), std::string::npos);
}

TEST(HasArgParse, OptionsReachTheirSettings)
{
    Assembler a;
    // Values after -S follow C number prefixes: 0x10 is 16, 010 is octal 8, and 12abc stops at the
    // first letter to give 12. Without a value the symbol becomes -1. "-Rd," with nothing after
    // the comma sets an empty section name, unlike -Rc without a comma, which is rejected.
    EXPECT_EQ(a.run({ "-Rc,CODE2", "-Rd,", "-Rk,K", "-Rv,V", "-Rz,Z", "-g", "-we", "-w", "-Iinc",
                  "-Jsys", "-SA=0x10", "-SB=010", "-SC=12abc", "-SD", "-SE=-5", "-o", "first.hzo",
                  "x.s43", "y.s43" }),
        -1);
    const AssemblerSettings& s = a.settings;
    EXPECT_EQ(s.codeSection, "CODE2");
    EXPECT_EQ(s.dataSection, "");
    EXPECT_EQ(s.constSection, "K");
    EXPECT_EQ(s.vectorSection, "V");
    EXPECT_EQ(s.zeroedSection, "Z");
    // The debug flag is held in two places, and the option has to set both.
    EXPECT_TRUE(s.debugInfo && a.reader.debugInfo);
    EXPECT_FALSE(a.reader.warningsShown);
    EXPECT_FALSE(a.preprocessor.warningsShown);
    EXPECT_TRUE(a.reader.warningsAreErrors);
    EXPECT_EQ(a.reader.userSearch.list(), std::vector<std::string>({ "inc" }));
    EXPECT_EQ(a.reader.systemSearch.list(), std::vector<std::string>({ "sys" }));
    EXPECT_EQ(s.outputFile, "first.hzo");
    EXPECT_EQ(s.predefinedSymbols,
        (std::vector<std::pair<std::string, int32_t>>(
            { { "A", 16 }, { "B", 8 }, { "C", 12 }, { "D", -1 }, { "E", -5 } })));
    EXPECT_EQ(std::vector<std::string>(a.options.sourceFiles.begin(), a.options.sourceFiles.end()),
        std::vector<std::string>({ "x.s43", "y.s43" }));
}

TEST(HasArgParse, DefinitionsReachThePreprocessor)
{
    // The process id keeps test runs that overlap from sharing a directory.
    const std::filesystem::path dir
        = std::filesystem::temp_directory_path() / ("hasargs-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const std::string source = (dir / "a.s43").string();
    // The unnamed stream is destroyed at the end of the statement, so the text is written out and
    // the file closed before it is read.
    std::ofstream(source) << "A B C\n";
    const std::string indirect = (dir / "args").string();
    // Words in an argument file may be split by spaces or line ends. The empty quoted word must
    // not count as a source file, which the size check below confirms.
    std::ofstream(indirect) << "-DA=1 -DB\n\"\" -UC\n";
    Assembler a;
    // The string needs a name of its own because run() receives a pointer into it.
    const std::string at = "@" + indirect;
    EXPECT_EQ(a.run({ "-DC=3", at.c_str(), source.c_str(), "-o", "a.hzo" }), -1);
    EXPECT_EQ(a.options.sourceFiles.size(), 1u);
    const std::string out = a.preprocessor.preprocessFile(source);
    // Words apply in order, with the argument file expanded in place: C is defined as 3 and then
    // undefined by -UC, so it stays as written. A is 1 as given, and B without a value also
    // becomes 1.
    EXPECT_NE(out.find("\n1 1 C\n"), std::string::npos) << out;
    std::filesystem::remove_all(dir);
}

} // namespace
