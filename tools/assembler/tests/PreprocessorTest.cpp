/*
 * Runs the preprocessor on small files in a scratch folder and compares its output, its
 * diagnostics and its exit status with exact expectations. A shared fixture writes the sources,
 * turns a thrown fatal end into a status and strips line markers where a test cares about the text
 * alone. Tables of cases cover macros, conditions and directive errors; separate tests cover
 * includes, markers, limits and options. One preprocessor object serves a whole test, so macros,
 * dependencies and collected messages carry over from one run to the next.
 */
#include "tools/assembler/Preprocessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Gives each test its own folder, message stream and preprocessor. Tests that run more than one
// file and compare messages exactly must empty err in between, since nothing here does it for
// them.
class PreprocessorFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // Parameterised tests are named "Case/3": keep the folder one level deep.
        std::string testName = testing::UnitTest::GetInstance()->current_test_info()->name();
        // The slash would otherwise act as a path separator: "Produces/3" becomes "Produces_3".
        std::replace(testName.begin(), testName.end(), '/', '_');
        dir = fs::temp_directory_path() / ("pp-" + std::to_string(::getpid()) + "-" + testName);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    std::string write(const std::string& name, const std::string& text)
    {
        fs::path path = dir / name;
        // Lets a test name files such as "src/main.s43" without making the folder first.
        fs::create_directories(path.parent_path());
        // Binary mode keeps the line ends exactly as given. The temporary stream is closed by the
        // end of the statement, so the file can be read at once.
        std::ofstream(path, std::ios::binary) << text;
        return path.string();
    }

    // Runs the file and returns its output; a fatal end leaves its status in `status`.
    std::string run(const std::string& name)
    {
        // Cleared on every run, so a successful run after a fatal one reports 0 again.
        status = 0;
        try {
            return pp.preprocessFile((dir / name).string());
        } catch (const PreprocessorFatal& fatal) {
            // A fatal end gives up the output produced so far; callers see an empty string and
            // have to look at the status to tell it from an empty result.
            status = fatal.status;
            return std::string();
        }
    }

    // The output without line markers and empty lines: what the assembler will see.
    std::string text(const std::string& name)
    {
        std::istringstream lines(run(name));
        std::string line, out;
        while (std::getline(lines, line)) {
            // Searching backwards from position 0 can match only at the start of the line, which
            // makes this a prefix test. Lines of blanks are not empty and stay in.
            if (line.empty() || line.rfind("#line ", 0) == 0)
                continue;
            out += line + "\n";
        }
        return out;
    }

    std::string path(const std::string& name) const { return (dir / name).string(); }

    fs::path dir;
    // Members are initialised in declaration order, and each of these takes a reference to the one
    // before: err must come before diagnostics, and diagnostics before pp.
    std::ostringstream err;
    Diagnostics diagnostics { "has", err };
    Preprocessor pp { diagnostics };
    int status = 0;
};

struct ExpansionCase {
    const char* source;
    const char* output;
    // The text after the file's path, starting with the line in parentheses. The path depends on
    // the scratch folder and is added by the test; an empty message means that nothing may be
    // reported.
    const char* message;
};

class Expansion : public PreprocessorFiles, public testing::WithParamInterface<ExpansionCase> { };

TEST_P(Expansion, Produces)
{
    const ExpansionCase& c = GetParam();
    write("a.s43", c.source);
    EXPECT_EQ(text("a.s43"), c.output) << c.source;
    const std::string expected = c.message[0] ? path("a.s43") + c.message + "\n" : std::string();
    EXPECT_EQ(err.str(), expected) << c.source;
    // Even the cases that report an error must end normally: errors are counted and processing
    // goes on, while fatal conditions throw.
    EXPECT_EQ(status, 0);
}

INSTANTIATE_TEST_SUITE_P(Macros, Expansion,
    testing::Values(ExpansionCase { "#define R R5\n MOV R, R4\n", " MOV R5, R4\n", "" },
        ExpansionCase { "#define X X+1\nX\n", "X+1\n", "" },
        ExpansionCase { "#define A B\n#define B A\nA B\n", "A B\n", "" },
        ExpansionCase { "#define F(a, b) a-b\n F( (1,2) , x)\n", " (1,2)-x\n", "" },
        ExpansionCase { "#define F(a) [a]\n F()\n", " []\n", "" },
        ExpansionCase { "#define F(a) a\nF\n", "F\n", "" },
        ExpansionCase { "#define F(a) <a>\n F(1,\n   2) end\n", " F(1, 2) end\n",
            "(2): error E1023: disagreement in number of macro arguments to 'F'" },
        ExpansionCase { "#define F(a,b) a b\n F(1,\n   2) end\nnext\n", " 1 2 end\nnext\n", "" },
        ExpansionCase { "#define F(a) a!\n F\n(3)\n", " 3!\n", "" },
        ExpansionCase {
            "#define S(x) #x\n S( a  \"b\\n\"  'c' )\n", " \"a \\\"b\\\\n\\\" 'c'\"\n", "" },
        ExpansionCase { "#define C(a,b) a##b\n C(MO,V) C(,x) C(y,) C(1,2)\n", " MOV x y 12\n", "" },
        ExpansionCase { "#define C(a,b) a##b\n C(+,/)\n", " +/\n",
            "(2): warning W1023: bad token +/ produced by ##" },
        ExpansionCase { "#define L __LINE__\n\nDW L\n", "DW 3\n", "" },
        ExpansionCase { "#define E\nx E y\n", "x y\n", "" },
        ExpansionCase {
            "#define A 1\n#define A 2\nA\n", "2\n", "(2): error E1023: macro redefinition of A" },
        ExpansionCase { "#define A 1\n#define A 1\nA\n", "1\n", "" },
        ExpansionCase {
            "#define F(a) #b\n", "", "(1): error E1023: '#' is not followed by a macro parameter" },
        ExpansionCase {
            "#define F(a,a) a\n", "", "(1): error E1023: duplicate macro argument 'a'" },
        ExpansionCase {
            "#define F(a,) a\n", "", "(1): error E1023: syntax error in macro parameters" },
        ExpansionCase { "#define 1 a\n", "", "(1): error E1023: #define'd token is not a name" },
        ExpansionCase { "#define __LINE__ a\n", "",
            "(1): error E1023: #define'd token '__LINE__' can't be redefined" },
        ExpansionCase { "#define defined a\n", "",
            "(1): error E1023: #define'd token 'defined' can't be redefined" },
        ExpansionCase {
            "#define A ## x\n", "", "(1): error E1023: '##' occurs at border of replacement" },
        ExpansionCase { "#define A 1\n#undef A\nA\n", "A\n", "" },
        ExpansionCase { "#undef A B\n", "", "(1): error E1023: syntax error in #undef" },
        ExpansionCase { "#pragma anything\nx\n", "x\n", "" },
        ExpansionCase { "  # \nx\n", "x\n", "" },
        ExpansionCase { "#foo\n", "", "(1): error E1023: unknown preprocessor control 'foo'" },
        ExpansionCase { "#defined\n", "", "(1): error E1023: bad syntax for control line" },
        ExpansionCase { "#3\n", "", "(1): error E1023: bad control line" },
        ExpansionCase { "#error stop  here\n", "", "(1): error E1023: #error stop here" },
        ExpansionCase { "#warning careful\n", "", "(1): warning W1023: #warning careful" },
        ExpansionCase { "#remark fyi\n", "", "(1): note N1023: #remark fyi" },
        ExpansionCase { "a /* multi\nline */ b\nc\n", "a b\nc\n", "" },
        ExpansionCase { "?"
                        "?=define X 1\nX ?"
                        "?( a ?"
                        "?/\nb\n",
            "1 [ a b\n", "" },
        ExpansionCase { "last", "last\n", "(1): warning W1023: no newline at end of file" },
        ExpansionCase { "a /* open\n", "a\n", "(1): warning W1023: end of file inside comment" },
        ExpansionCase { "DB \"open\n", "DB \"open\n",
            "(1): error E1023: unterminated string or character constant" },
        ExpansionCase { "DB \"a;b\n", "DB \"a;b\n",
            "(1): error E1023: unterminated string or character constant" },
        ExpansionCase { " MOV R5, R6 ; don't 'x1xx\n NOP // it's\n",
            " MOV R5, R6 ; don't 'x1xx\n NOP // it's\n", "" },
        ExpansionCase { " NOP / / it's\n", " NOP / / it's\n",
            "(1): error E1023: unterminated string or character constant" }));

struct ConditionCase {
    const char* expression;
    bool value;
    const char* message;
};

class Conditions : public PreprocessorFiles, public testing::WithParamInterface<ConditionCase> { };

TEST_P(Conditions, Evaluate)
{
    const ConditionCase& c = GetParam();
    write("a.s43",
        std::string("#define ONE 1\n#define F(x) x\n#if ") + c.expression
            + "\nyes\n#else\nno\n#endif\n");
    EXPECT_EQ(text("a.s43"), c.value ? "yes\n" : "no\n") << c.expression;
    const std::string expected
        = c.message[0] ? path("a.s43") + "(3): " + c.message + "\n" : std::string();
    EXPECT_EQ(err.str(), expected) << c.expression;
}

// Arithmetic is 32 bits wide: 1 << 31 is negative, and 0xFFFFFFFF is unsigned and equals -1 after
// conversion. For the same reason -1 < 0u is false. A division by zero is reported only where its
// value is needed, so "0 && 1 / 0" stays silent. An expression in error counts as false, whereas
// '\377' merely draws a warning and is still 255.
INSTANTIATE_TEST_SUITE_P(Cases, Conditions,
    testing::Values(ConditionCase { "1 + 2 * 3 == 7", true, "" },
        ConditionCase { "(1 + 2) * 3 == 9", true, "" },
        ConditionCase { "defined ONE && defined(F) && !defined NONE", true, "" },
        ConditionCase { "NONE == 0 && ONE", true, "" }, ConditionCase { "F(ONE) - 1", false, "" },
        ConditionCase { "-1 < 0", true, "" }, ConditionCase { "-1 < 0u", false, "" },
        ConditionCase { "0xFFFFFFFF == -1", true, "" },
        ConditionCase { "0xFFFFFFFF > 0", true, "" }, ConditionCase { "(1 << 31) < 0", true, "" },
        ConditionCase { "-8 >> 1 == -4", true, "" },
        ConditionCase { "017 == 15 && 0x1fUL == 31", true, "" },
        ConditionCase { "-7 / 2 == -3 && -7 % 2 == -1", true, "" },
        ConditionCase { "1 ? 2 ? 3 : 0 : 0", true, "" },
        ConditionCase { "0 ? 1 : 0 ? 1 : 0", false, "" }, ConditionCase { "(0, 1)", true, "" },
        ConditionCase { "~0 == -1 && !0", true, "" },
        ConditionCase { "'A' == 65 && '\\n' == 10 && '\\x41' == 65 && '\\101' == 65", true, "" },
        ConditionCase { "0 && 1 / 0", false, "" }, ConditionCase { "1 || 1 % 0", true, "" },
        ConditionCase { "1 ? 1 : 1 / 0", true, "" },
        ConditionCase { "1 / 0", false, "error E1023: undefined expression value" },
        ConditionCase { "ONE % (ONE - 1)", false, "error E1023: undefined expression value" },
        ConditionCase { "\"s\"", false, "error E1023: string in #if/#elsif" },
        ConditionCase { "1 = 1", false, "error E1023: bad operator '=' in #if/#elsif" },
        ConditionCase { "*ONE", false, "error E1023: illegal operator * or & in #if/#elsif" },
        ConditionCase { "09", false, "error E1023: bad digit '9' in number" },
        ConditionCase { "1.0", false, "error E1023: bad number '1.0' in #if/#elsif" },
        ConditionCase { "12abc", false, "error E1023: bad number '12abc' in #if/#elsif" },
        ConditionCase { "1 : 2", false, "error E1023: bad ?: in #if/endif" },
        ConditionCase { "1 ? 2", false, "error E1023: bad ?: in #if/endif" },
        ConditionCase { "(1", false, "error E1023: syntax error in #if/#elsif" },
        ConditionCase { "1 2", false, "error E1023: syntax error in #if/#elsif" },
        ConditionCase { "", false, "error E1023: syntax error in #if/#elsif" },
        ConditionCase { "defined", false, "error E1023: syntax error in 'defined'" },
        ConditionCase { "defined(", false, "error E1023: syntax error in 'defined'" },
        ConditionCase { "''", false, "error E1023: empty character constant" },
        ConditionCase { "'ab'", false, "error E1023: multi-byte character constant undefined" },
        ConditionCase {
            "'\\q'", false, "error E1023: undefined escape '\\q' in character constant" },
        ConditionCase { "L'a'", false, "error E1023: wide chararacter constant value undefined" },
        ConditionCase {
            "'\\377' == 255", true, "warning W1023: character constant taken as not signed" },
        ConditionCase { "((((((((((((((((((((((((((((((((1))))))))))))))))))))))))))))))))", false,
            "error E1023: Eval botch (stack overflow)" }));

TEST_F(PreprocessorFiles, ConditionalChains)
{
    // Inside a skipped group nested conditionals must still be counted, or the inner #else would
    // reveal "hidden2". Unknown directives there go unreported, and once a branch has been taken a
    // later #elif is not evaluated, so 1/0 gives no message.
    write("a.s43",
        "#define B\n"
        "#ifdef A\na\n#elif defined B\nb\n#else\nc\n#endif\n"
        "#ifndef A\nnot_a\n#endif\n"
        "#if 0\n#if 1\nhidden\n#else\nhidden2\n#endif\n#bogus\n#elif 1\nshown\n#endif\n"
        "#if 1\none\n#elif 1/0\nnever\n#endif\n");
    EXPECT_EQ(text("a.s43"), "b\nnot_a\nshown\none\n");
    EXPECT_EQ(err.str(), "");
}

struct DirectiveErrorCase {
    const char* source;
    const char* message;
};

class DirectiveErrors : public PreprocessorFiles,
                        public testing::WithParamInterface<DirectiveErrorCase> { };

TEST_P(DirectiveErrors, Report)
{
    write("a.s43", GetParam().source);
    run("a.s43");
    EXPECT_EQ(err.str(), path("a.s43") + GetParam().message + "\n");
    // One mistake must give one error. A malformed #ifdef, for example, still opens its group;
    // otherwise the #endif after it would be reported as well.
    EXPECT_EQ(diagnostics.errors, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, DirectiveErrors,
    testing::Values(DirectiveErrorCase { "#elif 1\n", "(1): error E1023: #elif with no #if" },
        DirectiveErrorCase {
            "#if 1\n#else\n#elif 1\n#endif\n", "(3): error E1023: #elif after #else" },
        DirectiveErrorCase { "#else\n", "(1): error E1023: #else with no #if" },
        DirectiveErrorCase {
            "#if 1\n#else\n#else\n#endif\n", "(3): error E1023: #else after #else" },
        DirectiveErrorCase {
            "#if 1\n#else x\n#endif\n", "(2): error E1023: syntax error in #else" },
        DirectiveErrorCase { "#endif\n", "(1): error E1023: #endif with no #if" },
        DirectiveErrorCase { "#if 1\n#endif x\n", "(2): error E1023: syntax error in #endif" },
        DirectiveErrorCase {
            "#ifdef\n#endif\n", "(1): error E1023: syntax error in #ifdef/#ifndef" },
        DirectiveErrorCase {
            "#ifndef a b\n#endif\n", "(1): error E1023: syntax error in #ifdef/#ifndef" },
        DirectiveErrorCase { "#if 1\nx\n", "(2): error E1023: unterminated #if/#ifdef/#ifndef" },
        DirectiveErrorCase { "#include x.h\n", "(1): error E1023: syntax error in #include" },
        DirectiveErrorCase { "#line x\n", "(1): error E1023: syntax error in #line" },
        DirectiveErrorCase { "#line 0\n", "(1): error E1023: bad value for #line" },
        DirectiveErrorCase { "#line 12 \"f\" x\n", "(1): error E1023: syntax error in #line" }));

TEST_F(PreprocessorFiles, ThirtyOneNestedConditionalsAreAccepted)
{
    std::string source;
    for (int i = 0; i < 31; ++i)
        source += "#if 1\n";
    source += "deep\n";
    for (int i = 0; i < 31; ++i)
        source += "#endif\n";
    write("a.s43", source);
    EXPECT_EQ(text("a.s43"), "deep\n");
    EXPECT_EQ(status, 0);

    write("b.s43", "#if 1\n" + source + "#endif\n");
    run("b.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("b.s43") + "(32): fatal: too many nested #if controls\n");
}

// A quoted name is looked for beside the including file, then in the user folders; an
// angle-bracket name skips the user folders, so "wrong" in inc/sys.h must not appear. A missing
// include is an error but not a fatal one, and "end" still comes out.
TEST_F(PreprocessorFiles, IncludeSearchAndDependencies)
{
    write("src/main.s43",
        "#include \"local.h\"\n#include \"user.h\"\n#include <sys.h>\n#include "
        "\"missing.h\"\nend\n");
    write("src/local.h", "local\n");
    write("inc/user.h", "user\n");
    write("inc/sys.h", "wrong\n");
    write("sys/sys.h", "sys\n");
    pp.addUserInclude(path("inc"));
    pp.addSystemInclude(path("sys"));
    EXPECT_EQ(text("src/main.s43"), "local\nuser\nsys\nend\n");
    EXPECT_EQ(
        err.str(), path("src/main.s43") + "(4): error E1023: can't find include file missing.h\n");
    // Dependencies are listed in the order of inclusion. The file that was not found is listed
    // too, under the system folder.
    EXPECT_EQ(pp.dependencies(),
        std::vector<std::string>({ path("src/main.s43"), path("src/local.h"), path("inc/user.h"),
            path("sys/sys.h"), path("sys/missing.h") }));
}

TEST_F(PreprocessorFiles, LineMarkersFollowFiles)
{
    write("main.s43",
        "a\n#include \"h.inc\"\nb\n\n\n\n\n\n\n\n\n\n\nc\n#line 40 \"renamed.s43\"\nd\n");
    write("h.inc", "\ninside\n");
    const std::string m = path("main.s43");
    const std::string h = path("h.inc");
    EXPECT_EQ(run("main.s43"),
        "#line 1 \"" + m + "\"\na\n#line 1 \"" + h + "\"\n\ninside\n#line 3 \"" + m + "\"\nb\n"
            + "#line 14 \"" + m + "\"\nc\n#line 40 \"" + path("renamed.s43") + "\"\nd\n");
}

TEST_F(PreprocessorFiles, DiagnosticsNameTheIncludingFiles)
{
    write("main.s43", "x\n#include \"mid.h\"\n");
    write("mid.h", "\n#include \"leaf.h\"\n");
    write("leaf.h", "#error deep\n");
    run("main.s43");
    // The chain goes from the innermost file outwards, giving the line of the #include in each
    // file, and ends with a colon and a blank before the line break.
    EXPECT_EQ(err.str(),
        path("leaf.h") + "(1): error E1023: #error deep included from " + path("mid.h")
            + "(2): included from " + path("main.s43") + "(2): \n");
}

TEST_F(PreprocessorFiles, IncludeNestingLimit)
{
    for (int i = 0; i < 11; ++i)
        write("n" + std::to_string(i) + ".h", "#include \"n" + std::to_string(i + 1) + ".h\"\n");
    write("n11.h", "bottom\n");
    write("ok.h", "");
    // main + n1..n10 is ten nested includes; n10 then asks for an eleventh.
    write("main.s43", "#include \"n1.h\"\n");
    run("main.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("n10.h") + "(1): fatal: too many nested #include directives\n");

    // The second run uses the same preprocessor, so it also shows that the include depth starts
    // afresh after a fatal end. With n10.h no longer including anything, exactly ten nested
    // includes pass.
    err.str("");
    write("n10.h", "bottom\n");
    EXPECT_EQ(text("main.s43"), "bottom\n");
    EXPECT_EQ(status, 0);
}

// The flag tells definition from removal. A bare name becomes 1, "EMPTY=" becomes nothing, and
// whatever follows the first equals sign is the replacement, blanks included.
TEST_F(PreprocessorFiles, CommandLineDefinitions)
{
    pp.defineFromCommandLine("ONE", true);
    pp.defineFromCommandLine("EMPTY=", true);
    pp.defineFromCommandLine("V=a + b", true);
    pp.defineFromCommandLine("GONE=1", true);
    pp.defineFromCommandLine("GONE", false);
    write("a.s43", "ONE [EMPTY] V GONE\n");
    EXPECT_EQ(text("a.s43"), "1 [] a + b GONE\n");
    for (const char* bad : { "1X", "X-Y", "", "=1" }) {
        EXPECT_THROW(pp.defineFromCommandLine(bad, true), PreprocessorFatal) << bad;
    }
    // Removal takes a plain name, so a value after it is refused.
    EXPECT_THROW(pp.defineFromCommandLine("X=1", false), PreprocessorFatal);
    // The stream also collects later refusals, so the test looks for one message instead of
    // comparing the whole text.
    EXPECT_NE(err.str().find("has: fatal: illegal -D or -U argument 1X\n"), std::string::npos);
}

TEST_F(PreprocessorFiles, MissingSourceIsFatalWithStatusOne)
{
    run("nothing.s43");
    // An unreadable main file ends with status 1, unlike the other fatal ends tested here, which
    // give 10. No line has been read, so the message starts with the program's name instead of a
    // position.
    EXPECT_EQ(status, 1);
    EXPECT_EQ(err.str(), "has: fatal: can't open input file '" + path("nothing.s43") + "'\n");
    EXPECT_EQ(pp.dependencies(), std::vector<std::string>({ path("nothing.s43") }));
}

TEST_F(PreprocessorFiles, EndOfFileInStringIsFatal)
{
    // An apostrophe in a semicolon comment opens no character constant, so only the missing line
    // end is reported. In the second file the quote is really open: at the end of the file that is
    // fatal, while at a line end it is an ordinary error.
    write("b.s43", "ok ; it's");
    run("b.s43");
    EXPECT_EQ(status, 0);
    EXPECT_EQ(err.str(), path("b.s43") + "(1): warning W1023: no newline at end of file\n");
    err.str("");
    write("a.s43", "ok\nDB \"open");
    run("a.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(
        err.str(), path("a.s43") + "(2): fatal: end of file in string or character constant\n");
}

TEST_F(PreprocessorFiles, TooManyMacroArgumentsIsFatal)
{
    std::string args;
    // Builds 32 arguments separated by commas. The limit applies while they are collected, so the
    // call ends fatally before it can be reported as a mismatch with F's single parameter.
    for (int i = 0; i < 32; ++i)
        args += (i ? ",x" : "x");
    write("a.s43", "#define F(a) a\nF(" + args + ")\n");
    run("a.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("a.s43") + "(2): fatal: too many macro arguments\n");
}

TEST_F(PreprocessorFiles, RunawayExpansionEndsAsOutOfMemory)
{
    std::string source = "#define a0 x\n";
    for (int i = 1; i <= 30; ++i)
        source += "#define a" + std::to_string(i) + " a" + std::to_string(i - 1) + " a"
            + std::to_string(i - 1) + "\n";
    source += "a30\n";
    write("a.s43", source);
    // Lowered so that the limit is reached after few doublings, without using much memory.
    pp.rowLimit = 100000;
    run("a.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("a.s43") + "(32): fatal: out of memory\n");
}

TEST_F(PreprocessorFiles, DeeplyNestedCallsEndTheRun)
{
    // Deep enough to reach the nesting limit, but not so deep that memory limits apply first.
    const int levels = 1500;
    std::string line;
    for (int i = 0; i < levels; ++i)
        line += "F(";
    line += "1" + std::string(levels, ')');
    write("a.s43", "#define F(x) x\n" + line + "\n");
    run("a.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("a.s43") + "(2): fatal: macro expansion nested too deeply\n");

    // Far deeper, the copies of the arguments run out first.
    err.str("");
    std::string deep;
    for (int i = 0; i < 60000; ++i)
        deep += "F(";
    deep += "1" + std::string(60000, ')');
    write("c.s43", "#define F(x) x\n" + deep + "\n");
    run("c.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("c.s43") + "(2): fatal: out of memory\n");

    err.str("");
    line.clear();
    for (int i = 0; i < 100; ++i)
        line += "F(";
    line += "1" + std::string(100, ')');
    // The definition of F is the same text as in the earlier files, so it causes no redefinition
    // error. An ordinary depth of 100 must still work after two fatal ends, which means neither of
    // them may leave its depth or its use of memory behind.
    write("b.s43", "#define F(x) x\n" + line + "\n");
    EXPECT_EQ(text("b.s43"), "1\n");
    EXPECT_EQ(status, 0);
}

TEST_F(PreprocessorFiles, ExpansionWorkIsBounded)
{
    // Each level doubles the text: well within the row limit per step, but the line as a
    // whole would copy far too much.
    std::string source = "#define a0 x\n";
    for (int i = 1; i <= 40; ++i)
        source += "#define a" + std::to_string(i) + "(p) a" + std::to_string(i - 1) + "(p) a"
            + std::to_string(i - 1) + "(p)\n";
    source += "a40(1)\n";
    write("a.s43", source);
    // A small total makes the test end quickly; the row limit keeps its default, so it is the sum
    // of the work that stops the run.
    pp.workLimit = 1 << 16;
    run("a.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("a.s43") + "(42): fatal: out of memory\n");
}

TEST_F(PreprocessorFiles, OverlongLineIsInputOverflow)
{
    write("a.s43", "ok\nDB " + std::string(Preprocessor::inputBufferSize + 10, '1') + "\n");
    run("a.s43");
    EXPECT_EQ(status, 10);
    EXPECT_EQ(err.str(), path("a.s43") + "(2): fatal: input buffer overflow\n");
}

TEST_F(PreprocessorFiles, MacrosPersistAcrossFiles)
{
    write("a.s43", "#define KEEP 7\n");
    write("b.s43", "KEEP\n");
    run("a.s43");
    EXPECT_EQ(text("b.s43"), "7\n");
    // The dependency list grows over both runs as well, in the order the files were read.
    EXPECT_EQ(pp.dependencies(), std::vector<std::string>({ path("a.s43"), path("b.s43") }));
}

TEST_F(PreprocessorFiles, WarningOptions)
{
    write("a.s43", "#warning w\n");
    pp.warningsAreErrors = true;
    run("a.s43");
    EXPECT_EQ(err.str(), path("a.s43") + "(1): error E1023: #warning w\n");
    // Hiding warnings takes precedence over turning them into errors: that option is still set,
    // yet the second run prints nothing and the error count stays at the 1 of the first run.
    pp.warningsShown = false;
    err.str("");
    run("a.s43");
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(diagnostics.errors, 1);
    EXPECT_EQ(diagnostics.warnings, 0);
}

TEST_F(PreprocessorFiles, DateTimeAndFile)
{
    write("a.s43", "__FILE__ __DATE__ __TIME__\n");
    const std::string out = text("a.s43");
    EXPECT_EQ(out.rfind("\"" + path("a.s43") + "\" \"", 0), 0u) << out;
    // Date and time change from run to run, so only their length is checked. After the path and
    // its two quotes come a blank and the quoted 11-character date (14), a blank and the quoted
    // 8-character time (11), and the line break (1).
    EXPECT_EQ(out.size(), path("a.s43").size() + 2 + 14 + 11 + 1) << out;
}

} // namespace

namespace {

// Lines of names, numbers, dots, commas and blanks are copied without tokens of their own;
// their output, line markers and line breaks included, must be what the tokens give. A
// comment at the end of a line changes nothing of its text but sends it through the tokens.
TEST_F(PreprocessorFiles, PlainLinesComeOutAsTheirTokensWould)
{
    // The lines mix plain text with what may interrupt it: F finds its argument on the next line
    // once and finds none the second time, a long blank run asks for a marker, #line changes the
    // count, and a skipped group must stay hidden.
    const std::vector<std::string> lines = { " .code", "start::", " .byte 1,2, 3",
        "\t.byte\t3 ,\t4   ", "", "   ", " .db 0x1Fdb,1.5,.5e", "#define N 7", " .byte N,8",
        "#define F(x) x+1", " .word F", "(2)", " .word F", "", "", "", "", "", "", "", "", "", "",
        " .byte 9", "#line 300", " .byte 10", "#if 0", " .byte 11", "#endif", " .byte 12, __LINE__",
        "N", "x.y z.5 5.z" };
    std::string plain;
    std::string commented;
    for (const std::string& line : lines) {
        plain += line + "\n";
        // Empty lines and directives get no comment, so both files have the same line structure
        // and the same definitions.
        commented += line + (line.empty() || line[0] == '#' ? "\n" : "/**/\n");
    }
    write("a.s43", commented);
    const std::string expected = run("a.s43");
    // Reusing the file name keeps the names in the markers equal. The macros of the first run are
    // still defined, but repeating them unchanged is accepted without a message.
    write("a.s43", plain);
    EXPECT_EQ(run("a.s43"), expected);
    // Equality alone would not notice both runs being wrong in the same way, so two lines are
    // checked directly: blanks and tabs shrink to one blank with none at the end, and N is
    // replaced in a line of plain text.
    EXPECT_NE(expected.find(" .byte 3 , 4\n"), std::string::npos) << expected;
    EXPECT_NE(expected.find(" .byte 7,8\n"), std::string::npos) << expected;
    EXPECT_EQ(err.str(), "");
}

} // namespace
