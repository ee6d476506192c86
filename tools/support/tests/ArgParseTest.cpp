/*
 * Runs argument lists, single lines of text and indirect files through ArgParse and compares
 * exactly what comes out. RecordingParser registers options of each kind and turns every delivery
 * to a handler or to argument() into one string in events, so that order, option word and argument
 * are checked by a single vector comparison. Messages go through a Diagnostics object into a
 * string stream, and their full text is part of what is expected. The table-driven tests cover
 * parse() and tokenize(); the IndirectFiles fixture adds real files in a directory of its own for
 * each test.
 */
#include "tools/support/ArgParse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

// A tool's option class in miniature: every delivery is written down as "word=arg"
// (or just "word" for a switch), every input word as "in:word".
class RecordingParser : public ArgParse {
public:
    explicit RecordingParser(Diagnostics& diagnostics)
        : ArgParse(diagnostics)
    {
        // The handler captures this, so its deliveries land in the events of the object that was
        // constructed; a copy of the parser would still record into the original. A null argument
        // marks a switch, which keeps "-g" distinct from "-D=", a joined option with empty text.
        auto record = [this](const char* word, const char* argument) {
            events.push_back(argument ? std::string(word) + "=" + argument : std::string(word));
        };
        addOption("-g", record);
        addOption("-w", record);
        addOption("-we", record);
        addOption("-o", SeparateArgument, record);
        // The overlapping prefixes are registered in both orders, "-D" before the longer "-Dx" but
        // "-Rc," before the shorter "-R", so the longest-prefix cases cannot pass merely because
        // the first or the last registration wins.
        addOption("-D", JoinedArgument, record);
        addOption("-Rc,", JoinedArgument, record);
        addOption("-R", JoinedArgument, record);
        addOption("-Dx", JoinedArgument, record);
        // These two have a target and a null handler, so they leave nothing in events and have to
        // be checked through verbose and outputName.
        addOption("-v", NoArgument, nullptr, &verbose);
        addOption("-O", SeparateArgument, &outputName, nullptr);
    }

    std::vector<std::string> events;
    bool verbose = false;
    // Points at the text of the argument and owns nothing; it stays null until "-O" is given.
    const char* outputName = nullptr;

protected:
    // The prefix keeps an empty input word visible as "in:" and tells an input apart from an
    // option of the same spelling.
    void argument(const char* word) override { events.push_back(std::string("in:") + word); }
};

// One run of parse(): the words given, the deliveries expected in order, and the whole error text,
// one line for each message.
struct ParseCase {
    std::vector<const char*> words;
    std::vector<std::string> events;
    std::string errors;
};

class ArgParseWords : public testing::TestWithParam<ParseCase> { };

TEST_P(ArgParseWords, DeliversOptionsAndInputs)
{
    const ParseCase& c = GetParam();
    std::ostringstream err;
    Diagnostics diagnostics("has", err);
    RecordingParser parser(diagnostics);
    // The words start at index 0 with a real argument; no program name is passed or skipped.
    parser.parse(static_cast<int>(c.words.size()), c.words.data());
    EXPECT_EQ(parser.events, c.events);
    EXPECT_EQ(err.str(), c.errors);
    // Each message ends in one newline, so the expected error count follows from the text: the
    // case with "-Q" and "-Z" has two lines and must count 2.
    EXPECT_EQ(
        diagnostics.errors, static_cast<int>(std::count(c.errors.begin(), c.errors.end(), '\n')));
}

// An error does not end the run: "-Q a -Z" still delivers a and reports both options. "-Rc" lacks
// the comma of "-Rc," and so falls back to "-R" with "c". A lone "-" is taken as an option, an
// empty word as an input.
INSTANTIATE_TEST_SUITE_P(Cases, ArgParseWords,
    testing::Values(
        // A joined option alone gets the empty text, by exact match.
        ParseCase { { "-D" }, { "-D=" }, "" }, ParseCase { { "-DNAME=1" }, { "-D=NAME=1" }, "" },
        // The longest joined prefix wins.
        ParseCase { { "-Rc,CODE2" }, { "-Rc,=CODE2" }, "" },
        ParseCase { { "-Dxy" }, { "-Dx=y" }, "" }, ParseCase { { "-Rc" }, { "-R=c" }, "" },
        // A separate argument is taken whatever it looks like.
        ParseCase { { "-o", "-g", "x.s43" }, { "-o=-g", "in:x.s43" }, "" },
        ParseCase { { "-o", "@missing" }, { "-o=@missing" }, "" },
        // Prefix matching is for joined options only.
        ParseCase { { "-wx", "-we", "-w" }, { "-we", "-w" }, "has: unrecognised option -wx\n" },
        ParseCase { { "-Q", "a", "-Z" }, { "in:a" },
            "has: unrecognised option -Q\nhas: unrecognised option -Z\n" },
        ParseCase { { "a", "-o" }, { "in:a" }, "has: expected argument for option -o\n" },
        ParseCase { { "-" }, {}, "has: unrecognised option -\n" },
        ParseCase { { "" }, { "in:" }, "" }));

TEST(ArgParse, ValueAndFlagTargets)
{
    std::ostringstream err;
    Diagnostics diagnostics("tool", err);
    RecordingParser parser(diagnostics);
    const char* words[] = { "-v", "-O", "out.hzo" };
    parser.parse(3, words);
    EXPECT_TRUE(parser.verbose);
    ASSERT_NE(parser.outputName, nullptr);
    EXPECT_STREQ(parser.outputName, "out.hzo");
    EXPECT_EQ(err.str(), "");
}

TEST(ArgParse, ReRegisteringAWordReplacesIt)
{
    std::ostringstream err;
    Diagnostics diagnostics("tool", err);
    RecordingParser parser(diagnostics);
    // The constructor registered "-g" as a switch. Had that entry survived, x would arrive as
    // "in:x"; as it is, x is consumed as the argument and the new handler alone records it.
    parser.addOption("-g", ArgParse::SeparateArgument,
        [&](const char*, const char* a) { parser.events.push_back(std::string("G:") + a); });
    const char* words[] = { "-g", "x" };
    parser.parse(2, words);
    EXPECT_EQ(parser.events, std::vector<std::string>({ "G:x" }));
}

struct TokenizeCase {
    const char* text;
    std::vector<std::string> words;
    std::string errors;
};

class ArgParseTokenize : public testing::TestWithParam<TokenizeCase> { };

TEST_P(ArgParseTokenize, SplitsLine)
{
    const TokenizeCase& c = GetParam();
    std::ostringstream err;
    Diagnostics diagnostics("has", err);
    RecordingParser parser(diagnostics);
    std::vector<const char*> words;
    // The name "f" and the line number serve the messages here; the text itself comes from the
    // case and no such file is needed.
    int n = parser.tokenize("f", 1, c.text, words);
    // Copied into strings so that the comparison is by content; the words themselves are bare
    // pointers.
    std::vector<std::string> got(words.begin(), words.end());
    EXPECT_EQ(n, static_cast<int>(got.size()));
    EXPECT_EQ(got, c.words);
    EXPECT_EQ(err.str(), c.errors);
}

// Spaces separate words and a tab does not. A closing quote ends its word, so "a b"c gives two,
// and text after the newline is ignored. An unterminated string voids the whole line: in a "b c
// even the finished a is not returned.
INSTANTIATE_TEST_SUITE_P(Cases, ArgParseTokenize,
    testing::Values(TokenizeCase { "  a   b\n", { "a", "b" }, "" },
        TokenizeCase { "a\tb c", { "a\tb", "c" }, "" },
        TokenizeCase { "\"a b\"c\n", { "a b", "c" }, "" }, TokenizeCase { "\"\"\n", { "" }, "" },
        TokenizeCase { "x \"\" y", { "x", "", "y" }, "" },
        TokenizeCase { "a b\nc", { "a", "b" }, "" },
        TokenizeCase { "a \"b c\n", {}, "has: unterminated string in indirect file f(1)\n" },
        TokenizeCase { "\"", {}, "has: unterminated string in indirect file f(1)\n" }));

// With a null file name the message speaks of the command line and carries no line number.
TEST(ArgParse, TokenizeCommandLineTextNamesNoFile)
{
    std::ostringstream err;
    Diagnostics diagnostics("has", err);
    RecordingParser parser(diagnostics);
    std::vector<const char*> words;
    EXPECT_EQ(parser.tokenize(nullptr, 0, "a \"b", words), 0);
    EXPECT_EQ(err.str(), "has: unterminated string in command line\n");
}

TEST(ArgParse, TooManyWordsOnOneLineIsAnError)
{
    std::ostringstream err;
    Diagnostics diagnostics("has", err);
    RecordingParser parser(diagnostics);
    std::string line;
    // Builds exactly the permitted number of words; the trailing space adds none. Appending
    // "extra" later makes the line one word too long, and then none of its words are returned.
    for (int i = 0; i < ArgParse::maxLineWords; ++i)
        line += "w ";
    std::vector<const char*> words;
    EXPECT_EQ(parser.tokenize("f", 3, line.c_str(), words), ArgParse::maxLineWords);
    EXPECT_EQ(err.str(), "");
    words.clear();
    line += "extra";
    EXPECT_EQ(parser.tokenize("f", 3, line.c_str(), words), 0);
    EXPECT_TRUE(words.empty());
    EXPECT_EQ(err.str(), "has: too many words in indirect file f(3)\n");
    EXPECT_EQ(diagnostics.errors, 1);
}

class IndirectFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep tests that run at the same time out of each
        // other's directory, which TearDown removes with all its contents.
        dir = std::filesystem::temp_directory_path()
            / ("argparse-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text)
    {
        std::string path = (dir / name).string();
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before a parser opens it. Binary mode and the string's own length let newlines
        // and NULs through unchanged.
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    std::filesystem::path dir;
    std::ostringstream err;
    // Must stay declared after err: members are initialised in declaration order, and this one is
    // given err.
    Diagnostics diagnostics { "has", err };
};

// The file's words take the place of the "@" word, between first and last. A "#" starts a comment
// in the first column only: the indented "#x" is an input and "-g" after it still counts. The
// blank line delivers nothing, while the quoted empty word delivers "in:".
TEST_F(IndirectFiles, CommentsQuotesAndOptions)
{
    std::string path = write("args",
        "# a comment -Q\n"
        "  #x -g\n"
        "-o \"out file.hzo\" \"\"\n"
        "-DA=1\n"
        "\n");
    RecordingParser parser(diagnostics);
    std::string word = "@" + path;
    const char* words[] = { "first", word.c_str(), "last" };
    parser.parse(3, words);
    EXPECT_EQ(parser.events,
        std::vector<std::string>(
            { "in:first", "in:#x", "-g", "-o=out file.hzo", "in:", "-D=A=1", "in:last" }));
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(parser.indirectDepth(), 0);
}

TEST_F(IndirectFiles, SeparateArgumentDoesNotReachIntoNextLine)
{
    std::string path = write("args", "-o\nname\n");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:name" }));
    EXPECT_EQ(err.str(), "has: expected argument for option -o\n");
}

TEST_F(IndirectFiles, UnterminatedStringNamesFileAndLine)
{
    std::string path = write("f", "a\n# skipped\n\"b c\nd\n");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:a", "in:d" }));
    EXPECT_EQ(err.str(), "has: unterminated string in indirect file " + path + "(3)\n");
    EXPECT_EQ(diagnostics.errors, 1);
}

TEST_F(IndirectFiles, ALongLineIsOneLine)
{
    // Far past any line buffer: the word stays whole and the next line is line 2.
    std::string longWord(5000, 'a');
    std::string path = write("long", longWord + "bc\n\"open\n");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:" + longWord + "bc" }));
    EXPECT_EQ(err.str(), "has: unterminated string in indirect file " + path + "(2)\n");
}

TEST_F(IndirectFiles, ALineWithANulIsRefused)
{
    // The length 8 is needed: without it the string would end at the NUL and the file would hold
    // just the first line and b. The whole second line is dropped, including the b before the NUL.
    std::string path = write("nul", std::string("a\nb\0c\nd\n", 8));
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:a", "in:d" }));
    EXPECT_EQ(err.str(), "has: NUL character in indirect file " + path + "(2)\n");
    EXPECT_EQ(diagnostics.errors, 1);
}

// Only regular files of bounded size are read: a device or a pipe could give words for
// ever.
TEST_F(IndirectFiles, OnlyRegularFilesOfBoundedSizeAreRead)
{
    const std::string folder = dir.string();
    // One byte over the bound, the smallest size that is refused.
    const std::string big = write("big", std::string(ArgParse::maxIndirectFileSize + 1, 'x'));
    const std::string bound = std::to_string(ArgParse::maxIndirectFileSize);
    const struct {
        std::string path;
        std::string message;
    } cases[] = {
        { folder, "has: can't open indirect file " + folder + ": Is a directory\n" },
        { "/dev/zero", "has: indirect file /dev/zero is not a regular file\n" },
        { big, "has: indirect file " + big + " is larger than " + bound + " bytes\n" },
    };
    for (const auto& c : cases) {
        // The cases share the fixture's stream and counter, so both are reset for each one.
        err.str("");
        diagnostics.errors = 0;
        RecordingParser parser(diagnostics);
        std::string word = "@" + c.path;
        const char* words[] = { word.c_str(), "x" };
        parser.parse(2, words);
        EXPECT_EQ(err.str(), c.message);
        EXPECT_EQ(diagnostics.errors, 1);
        EXPECT_EQ(parser.events, std::vector<std::string>({ "in:x" }));
        EXPECT_EQ(parser.indirectDepth(), 0);
    }
}

TEST_F(IndirectFiles, LastLineWithoutNewline)
{
    std::string path = write("args", "a b");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:a", "in:b" }));
}

TEST_F(IndirectFiles, MissingFileIsReported)
{
    std::string path = (dir / "none").string();
    RecordingParser parser(diagnostics);
    std::string word = "@" + path;
    const char* words[] = { word.c_str(), "x" };
    parser.parse(2, words);
    EXPECT_EQ(err.str(), "has: can't open indirect file " + path + ": No such file or directory\n");
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:x" }));
}

// Each level delivers w before it opens the file again. A hundred levels give a hundred events,
// the next opening is refused, and the way back out adds no further message.
TEST_F(IndirectFiles, SelfReferenceReadsHundredLevels)
{
    std::string path = (dir / "self").string();
    write("self", "w @" + path + "\n");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events.size(), 100u);
    EXPECT_EQ(err.str(), "has: too many indirect files\n");
}

TEST_F(IndirectFiles, WordsStayValidAfterTheFileIsClosed)
{
    std::string path = write("args", "-O kept.hzo\n");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    std::filesystem::remove(path);
    // Allocates and fills fresh memory once the file has been read and removed. Had the words been
    // kept in a buffer already released, this could overwrite it and outputName would no longer
    // read "kept.hzo".
    write("other", std::string(4000, 'z') + "\n");
    ASSERT_NE(parser.outputName, nullptr);
    EXPECT_STREQ(parser.outputName, "kept.hzo");
}

TEST_F(IndirectFiles, OverlongLineInFileIsAnError)
{
    std::string line;
    // The 300 words must exceed ArgParse::maxLineWords; the count is not derived from it, so a
    // limit of 300 or more would make this test fail.
    for (int i = 0; i < 300; ++i)
        line += "x ";
    std::string path = write("many", "a\n" + line + "\nb\n");
    RecordingParser parser(diagnostics);
    parser.parseIndirectFile(path.c_str());
    EXPECT_EQ(parser.events, std::vector<std::string>({ "in:a", "in:b" }));
    EXPECT_EQ(err.str(), "has: too many words in indirect file " + path + "(2)\n");
}

} // namespace
