// The compiler driver's options and the command lines they lead to, in this process:
// with -n nothing is started and -v shows every command.
#include "tools/objutils/CompilerDriver.h"

#include <gtest/gtest.h>

#include <regex>
#include <sstream>

namespace {

// These paths need not exist, since with -n the driver only shows its commands.
const std::string install = "/opt/halvex/";
const std::string bin = install + "bin";
const std::string lib = install + "lib";

struct DryRun {
    int status = -1;
    std::string out;
    std::string err;
    TrovicSettings settings;
};

// The temporary folder is fixed so that withTemporariesNamed() can recognise the names, and the
// tool path ends in bin/trovic so that the installation folder is derived from it.
TrovicSettings defaults()
{
    TrovicSettings settings;
    settings.tempDir = "/scratch";
    initialiseTrovicSettings(settings, bin + "/trovic");
    return settings;
}

// Parses the words and runs the driver on the resulting settings, much as a main function would,
// but with strings in place of the standard streams.
DryRun dryRun(std::vector<std::string> words)
{
    words.insert(words.begin(), { "trovic", "-n", "-v" });
    // The pointers lead into the strings of words, so the vector must not change once they are
    // collected; the fixed options are therefore inserted first.
    std::vector<const char*> argv;
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    DryRun run;
    run.settings = defaults();
    std::ostringstream out;
    std::ostringstream err;
    Diagnostics diagnostics("trovic", err);
    // The option parser, the diagnostics and the driver all write to the same stream, so err holds
    // warnings and commands in the order they happened.
    TrovicArgParse options(diagnostics, run.settings, err);
    // The program's own name is skipped: the parser gets the words from -n onwards.
    options.parse(static_cast<int>(argv.size()) - 1, argv.data() + 1);
    TrovicDriver driver(run.settings, diagnostics, out, err);
    run.status = driver.run();
    run.out = out.str();
    run.err = err.str();
    return run;
}

// Temporary names are not predictable: they are replaced by TEMP<n> in order of
// appearance, after checking that they keep the driver's prefix in the temporary folder.
std::string withTemporariesNamed(const std::string& text)
{
    // A name that does not fit this pattern stays in the text as it is, and the comparison with
    // the expected TEMP names then fails.
    const std::regex temporary(R"(/scratch/trovic[0-9]+[0-9a-z][A-Za-z0-9]{6}\.hzo)");
    std::map<std::string, int> numbers;
    std::string result;
    auto begin = std::sregex_iterator(text.begin(), text.end(), temporary);
    size_t last = 0;
    for (auto it = begin; it != std::sregex_iterator(); ++it) {
        result += text.substr(last, static_cast<size_t>(it->position()) - last);
        // The number is worked out before the insertion, so the first name gets 1. A name seen
        // before keeps its number, since emplace() changes nothing then; a compile, link and del
        // of one file thus all show TEMP1.
        auto inserted = numbers.emplace(it->str(), static_cast<int>(numbers.size()) + 1);
        result += "TEMP" + std::to_string(inserted.first->second);
        last = static_cast<size_t>(it->position() + it->length());
    }
    // The rest after the last match; with no match at all this is the whole text.
    return result + text.substr(last);
}

// The trailing blank lets a case append its file names directly. Cases whose options change the
// include folders or defines spell out their command instead.
const std::string compileC
    = bin + "/cavrel -I. -J" + install + "include -D__HALVEX_MSP430 -D__HALVEX ";
const std::string linkStart = bin + "/ostrel " + lib + "/crt0.hzo -L" + lib + " -Fhzx ";

TEST(TrovicCommandLine, DefaultBuildCompilesLinksAndCleansUp)
{
    // The output takes its name from the first file, and the object made on the way is temporary,
    // so it is deleted after the link.
    DryRun run = dryRun({ "main.c" });
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(withTemporariesNamed(run.err),
        compileC + "main.c -o TEMP1\n" + linkStart + "TEMP1 -o main.hzx\ndel TEMP1\n");
}

TEST(TrovicCommandLine, CommandLinesFollowTheOptions)
{
    // Options can fail the run without stopping it: -ar without -o still compiles both files and
    // deletes the temporaries before ending with status 1, and an unrecognised option still leads
    // to the link command.
    const struct {
        std::vector<std::string> words;
        int status;
        std::string err;
    } cases[] = {
        { { "-c", "a.c", "src/b.c" }, 0,
            compileC + "a.c -o a.hzo\n" + compileC + "src/b.c -o b.hzo\n" },
        { { "-c", "-o", "x.hzo", "a.c" }, 0, compileC + "a.c -o x.hzo\n" },
        { { "-c", "-o", "x.hzo", "a.c", "b.c" }, 0,
            "trovic: warning: -o x.hzo ignored: conflicts with -c\n" + compileC + "a.c -o a.hzo\n"
                + compileC + "b.c -o b.hzo\n" },
        { { "-ar", "a.c", "b.c" }, 1,
            compileC + "a.c -o TEMP1\n" + compileC + "b.c -o TEMP2\n"
                + "trovic: -o option required with -ar\ndel TEMP1\ndel TEMP2\n" },
        { { "-ar", "-o", "lib.hza", "a.c" }, 0,
            compileC + "a.c -o TEMP1\n" + bin + "/bundra -c lib.hza TEMP1\ndel TEMP1\n" },
        // Objects are linked as they are, once each; an unknown extension is an object.
        { { "a.hzo", "b.HZO", "a.hzo", "c.obj" }, 0, linkStart + "a.hzo b.HZO c.obj -o a.hzx\n" },
        { { "-s-", "-Fhex", "-o", "out.hex", "a.hzo" }, 0,
            bin + "/ostrel -L" + lib + " -Fhex a.hzo -o out.hex\n" },
        { { "-sboot", "-lm", "-Ktable", "-M", "x.hzo" }, 0,
            bin + "/ostrel " + lib + "/boot.hzo -L" + lib
                + " -lm -Ktable -M -Fhzx x.hzo -o x.hzx\n" },
        { { "-g", "-g", "boot.s43" }, 0,
            bin + "/has -J" + install
                + "include -I. -g -D__HALVEX_MSP430 -D__HALVEX boot.s43 -o TEMP1\n" + bin
                + "/ostrel " + lib + "/crt0.hzo -L" + lib
                + " -g -Fhzx TEMP1 -o boot.hzx\ndel TEMP1\n" },
        { { "-c", "-D-", "-DX=1", "-UY", "-I-", "-I/my dir", "a.c" }, 0,
            bin + "/cavrel \"-I/my dir\" -DX=1 -UY a.c -o a.hzo\n" },
        { { "-c", "-Wc,-foo", "-Xc=mycc", "-O2", "-ansi", "a.c" }, 0,
            "mycc -foo -O2 -ansi -I. -J" + install
                + "include -D__HALVEX_MSP430 -D__HALVEX a.c -o a.hzo\n" },
        { { "-c", "-x", "Assembly", "foo.inc", "bar.c", "-x", "none", "baz.c" }, 0,
            bin + "/has -J" + install
                + "include -I. -D__HALVEX_MSP430 -D__HALVEX foo.inc -o foo.hzo\n" + bin + "/has -J"
                + install + "include -I. -D__HALVEX_MSP430 -D__HALVEX bar.c -o bar.hzo\n" + compileC
                + "baz.c -o baz.hzo\n" },
        { { "x.java" }, 0,
            "javac -classpath " + lib + "/libj.jar:. x.java\n" + bin + "/juskel -classpath " + lib
                + "/libj.jar:. x.class -o TEMP1\n" + linkStart + "TEMP1 -o x.hzx\ndel TEMP1\n" },
        { { "-Emain", "a.hzo" }, 1,
            "trovic: unrecognised option -Emain\n" + linkStart + "a.hzo -o a.hzx\n" },
    };
    for (const auto& c : cases) {
        DryRun run = dryRun(c.words);
        EXPECT_EQ(run.status, c.status) << c.words.front();
        EXPECT_EQ(withTemporariesNamed(run.err), c.err) << c.words.front();
    }
}

TEST(TrovicCommandLine, FilesAreSortedByExtension)
{
    // The extension is matched in upper and lower case, but a dot in a folder name does not count:
    // dir.c/readme has no extension.
    const std::pair<const char*, int> cases[] = {
        { "main.c", kindC },
        { "MAIN.C", kindC },
        { "main.Cpp", kindNone },
        { "x.S43", kindAssembly },
        { "x.asm", kindAssembly },
        { "prog.bas", kindBasic },
        { "words.FTH", kindForth },
        { "App.java", kindJava },
        { "App.CLASS", kindClass },
        { "lib.hzo", kindObject },
        { "dir.c/readme", kindNone },
        { "noextension", kindNone },
    };
    for (const auto& [file, kind] : cases)
        EXPECT_EQ(extensionKind(file), kind) << file;
}

TEST(TrovicCommandLine, TemporaryFolderComesFromTheEnvironment)
{
    // TMP wins over TEMP, and TEMP over TMPDIR; trailing slashes or backslashes are cut off, so
    // "/a//" gives "/a". With none of them set the current folder is used.
    const struct {
        const char* tmp;
        const char* temp;
        const char* tmpdir;
        std::string dir;
    } cases[] = {
        { "/a//", "/b", "/c", "/a" },
        { nullptr, "/b\\", "/c", "/b" },
        { nullptr, nullptr, "/c/", "/c" },
        { nullptr, nullptr, nullptr, "." },
    };
    for (const auto& c : cases) {
        for (const auto& [name, value] : { std::pair { "TMP", c.tmp }, std::pair { "TEMP", c.temp },
                 std::pair { "TMPDIR", c.tmpdir } }) {
            // A null value removes the variable, so neither the previous case nor the environment
            // the test was started in can decide the result.
            if (value)
                ::setenv(name, value, 1);
            else
                ::unsetenv(name);
        }
        EXPECT_EQ(trovicTempDirectory(), c.dir);
    }
    ::unsetenv("TMP");
    ::unsetenv("TEMP");
    ::unsetenv("TMPDIR");
}

TEST(TrovicCommandLine, SettingsStartFromTheInstallation)
{
    TrovicSettings settings = defaults();
    EXPECT_EQ(settings.installDir, install);
    // The table is indexed by a letter for the kind of tool. The C compiler lies in the
    // installation's bin folder, while javac is a bare name without a folder.
    EXPECT_EQ(settings.toolPaths['c'], bin + "/cavrel");
    EXPECT_EQ(settings.toolPaths['j'], "javac");
    EXPECT_EQ(settings.librarianPath, bin + "/bundra");
    EXPECT_EQ(settings.defines, (std::vector<std::string> { "-D__HALVEX_MSP430", "-D__HALVEX" }));
}

} // namespace
