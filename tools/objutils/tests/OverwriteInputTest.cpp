// Every tool that writes a file refuses an output that is one of its inputs (an indirect
// file the command line was read from included) or another output of the same run,
// however the command line names it, and whether or not the file exists yet: the inputs
// stay as they were and no file appears.
#include "tools/objutils/tests/ObjectFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

using namespace objtest;

namespace {

// The folder's files and their bytes, its folders' too; links are listed as links.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root)
{
    // Keys are paths relative to the root in sorted order, so comparing two snapshots shows a file
    // that was added, removed or changed.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        // The link test comes first because is_directory() and reading both follow links. A link
        // whose target does not exist, such as later.map in the test below, has no contents to
        // read and is recorded by its target instead.
        files[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
            : entry.is_directory()       ? "(folder)"
                                         : readFile(entry.path().string());
    }
    return files;
}

// The first name is the output as the command line or the tool's naming gives it, the second is
// the input as the tool knows it. The two can differ in spelling, as with ./a.s and a.s.
std::string overInput(const std::string& output, const std::string& input)
{
    return "output file " + output + " is the input file " + input + "; nothing written";
}

// Stands for two outputs of one run that meet in one file; the order of the names matters, since
// the whole text is searched for.
std::string overOutput(const std::string& output, const std::string& other)
{
    return "output file " + output + " is the output file " + other + "; nothing written";
}

// Sets up the inputs once, runs each refused command in the same folder, and ends with commands
// that look similar but must succeed. The refused ones come first, because the later ones do write
// files.
TEST(OverwriteInputTest, EveryToolRefusesToWriteOverItsInput)
{
    ScratchFolder folder;
    // Relative names in the commands resolve against this folder. It is declared after the scratch
    // folder, so it is destroyed first and the old working folder is back before the scratch
    // folder goes.
    const WorkingFolder inside(folder.root);
    writeFile("a.s", "        .CODE\nstart:: mov.w #1, r4\n        ret\n        END\n");
    writeFile("b.s", "        .CODE\nother:: mov.w #2, r5\n        ret\n        END\n");
    writeFile("t.s", "        .CODE\nmain:: mov.w #3, r6\n        ret\n        END\n");
    // link.s leads to a.s, so a comparison of names alone would not see that they are one file.
    std::filesystem::create_symlink("a.s", "link.s");
    // The two include files are reached only through uses.s, one by #include and one by .include,
    // and never appear as inputs on a command line. The refusals expected for them name the input
    // by its full path.
    writeFile("defs.inc", "ONE     .equ    1\n");
    writeFile("macros.inc", "TWO     .equ    2\n");
    writeFile("uses.s",
        "#include \"defs.inc\"\n        .include \"macros.inc\"\n"
        "        .CODE\nused::  mov.w #ONE+TWO, r4\n        ret\n        END\n");
    Outcome made = run({ binary("has"), "-o", "o.hzo", "a.s" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = run({ binary("bundra"), "-c", "libx.hza", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    // The names g.hex, g.eep and g.1.hex are chosen to match what the hex tool derives from the
    // output name g; the files themselves come from the linker. With -o g the tool would write
    // g.hex or g.eep, and with -W2 also g.1.hex, and so hit its own input.
    made = link({ "-TCODE=4000", "-estart", "-o", "g.hex", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = link({ "-TCODE=4000", "-estart", "-o", "g.eep", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = link({ "-TCODE=4000", "-estart", "-o", "g.1.hex", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = link({ "-TCODE=4000", "-estart", "-o", "prog.hzx", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string absolute = folder.path("a.s");
    // Indirect files that name the run's own output among their words or on its command line.
    writeFile("r.txt", "a.s\n");
    // Here the indirect file gives itself as the output, so the clash shows only once its words
    // have been read.
    writeFile("args.txt", "-o args.txt a.s\n");
    // With -o r and -Fhex the derived output is r.hex, the very file these words are read from.
    writeFile("r.hex", "-Fhex -o r prog.hzx\n");
    writeFile("pargs.txt", "-hc pargs.txt contents.xml out\n");
    // Links under names that do not exist yet, to names that do not exist either.
    std::filesystem::create_symlink("later.hzx", "later.map");
    // s.eep leads to s.hex, so the two outputs the hex tool derives from -o s are one file
    // although neither exists yet.
    std::filesystem::create_symlink("s.hex", "s.eep");
    std::filesystem::create_directory("sub");
    // Another source with the same base name: compiling a.s and sub/a.s with -c would put both
    // objects into a.hzo, and the second would replace the first. Its contents are those of b.s,
    // so the two objects would really differ.
    writeFile("sub/a.s", readFile("b.s"));
    writeFile("contents.xml", "<?xml version=\"1.0\"?>\n<contents>\n</contents>\n");
    // The folder has to exist for out/contents.xml to be a possible target; that case names it
    // directly and also through the output folder.
    std::filesystem::create_directory("out");

    // The words start with the bare tool name, which the loop replaces by its path; the refusal is
    // the text that must appear somewhere in the tool's output.
    const struct {
        std::vector<std::string> words;
        std::string refusal;
    } cases[] = {
        { { "has", "-o", "a.s", "a.s" }, overInput("a.s", "a.s") },
        { { "has", "-o", "./a.s", "a.s" }, overInput("./a.s", "a.s") },
        { { "has", "-o", absolute, "a.s" }, overInput(absolute, "a.s") },
        { { "has", "-o", "link.s", "a.s" }, overInput("link.s", "a.s") },
        { { "has", "-o", "a.s", "b.s", "link.s" }, overInput("a.s", "link.s") },
        { { "has", "-o", "defs.inc", "uses.s" }, overInput("defs.inc", folder.path("defs.inc")) },
        { { "has", "-o", "./macros.inc", "uses.s" },
            overInput("./macros.inc", folder.path("macros.inc")) },
        { { "has", "@r.txt", "-o", "r.txt" }, overInput("r.txt", "r.txt") },
        { { "has", "@args.txt" }, overInput("args.txt", "args.txt") },
        { { "ostrel", "-o", "o.hzo", "o.hzo" }, overInput("o.hzo", "o.hzo") },
        { { "ostrel", "-estart", "-o", "./o.hzo", "o.hzo" }, overInput("./o.hzo", "o.hzo") },
        { { "ostrel", "-estart", "-Mo.hzo", "-o", "out.hzx", "o.hzo" },
            overInput("o.hzo", "o.hzo") },
        { { "ostrel", "-estart", "-o", "libx.hza", "o.hzo", "libx.hza" },
            overInput("libx.hza", "libx.hza") },
        { { "ostrel", "-estart", "-L.", "-lx", "-o", "libx.hza", "o.hzo" },
            overInput("libx.hza", "./libx.hza") },
        { { "ostrel", "-TCODE=4000", "-estart", "-Mm.map", "-o", "m.map", "o.hzo" },
            overOutput("m.map", "m.map") },
        { { "ostrel", "-TCODE=4000", "-estart", "-M./m.map", "-o", "m.map", "o.hzo" },
            overOutput("./m.map", "m.map") },
        { { "ostrel", "-TCODE=4000", "-estart", "-Mlater.map", "-o", "later.hzx", "o.hzo" },
            overOutput("later.map", "later.hzx") },
        { { "trovic", "-c", "-o", "t.s", "t.s" }, overInput("t.s", "t.s") },
        { { "trovic", "-s-", "-o", "link.s", "a.s" }, overInput("link.s", "a.s") },
        { { "trovic", "-s-", "-Fhzo", "o.hzo" }, overInput("o.hzo", "o.hzo") },
        { { "trovic", "-ar", "-o", "libx.hza", "libx.hza" }, overInput("libx.hza", "libx.hza") },
        { { "trovic", "-c", "a.s", "sub/a.s" }, overOutput("a.hzo", "a.hzo") },
        { { "trovic", "-c", "-o", "r.txt", "@r.txt" }, overInput("r.txt", "r.txt") },
        { { "hex", "-Fhex", "-o", "g", "g.hex" }, overInput("g.hex", "g.hex") },
        { { "hex", "-Fhex", "-o", "g", "g.eep" }, overInput("g.eep", "g.eep") },
        { { "hex", "-W2", "-Fhex", "-o", "g", "g.1.hex" }, overInput("g.1.hex", "g.1.hex") },
        { { "hex", "@r.hex" }, overInput("r.hex", "r.hex") },
        { { "hex", "-Fhex", "-o", "s", "prog.hzx" }, overOutput("s.eep", "s.hex") },
        { { "pagrell", "-hc", "contents.xml", "contents.xml", "out" },
            overInput("contents.xml", "contents.xml") },
        { { "pagrell", "-hc", "out/contents.xml", "contents.xml", "out" },
            overOutput("out/contents.xml", "out/contents.xml") },
        { { "pagrell", "@pargs.txt" }, overInput("pargs.txt", "pargs.txt") },
        { { "sorvex", "a.s", "./a.s" }, "Input and output are the same file: ./a.s" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = c.words;
        const std::string tool = command.front();
        command.front() = binary(tool);
        // Taken anew for each command, so a file left behind by one failing case is not blamed on
        // the next.
        const auto before = snapshot(folder.root);
        const Outcome outcome = run(command);
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        EXPECT_NE(outcome.status, 0) << shown;
        // Both streams are searched together, so the check does not depend on which of them a tool
        // uses for its message.
        EXPECT_NE((outcome.err + outcome.out).find(c.refusal), std::string::npos)
            << shown << "\n"
            << outcome.err << outcome.out;
        // This catches a tool that prints the refusal but has already truncated its input or
        // created an output.
        EXPECT_EQ(snapshot(folder.root), before) << shown;
    }

    // A different file of the same contents is no input: the tools still write there.
    writeFile("copy.s", readFile("a.s"));
    made = run({ binary("has"), "-o", "copy.hzo", "copy.s" });
    EXPECT_EQ(made.status, 0) << made.err;
    made = run({ binary("has"), "-o", "uses.hzo", "uses.s" });
    EXPECT_EQ(made.status, 0) << made.err;
    // The same input as in the refused case, but -o g2 leads to g2.hex, which is not the input.
    made = run({ binary("hex"), "-Fhex", "-o", "g2", "g.hex" });
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists("g2.hex"));
    // Outputs of different names, and an indirect file that is only read.
    made = link({ "-TCODE=4000", "-estart", "-Mm.map", "-o", "m.hzx", "o.hzo" });
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists("m.map") && std::filesystem::exists("m.hzx"));
    // r.txt holds only a.s, so this assembles a.s into r.hzo; the indirect file counts as an input
    // but is not an output here.
    made = run({ binary("has"), "@r.txt", "-o", "r.hzo" });
    EXPECT_EQ(made.status, 0) << made.err;
    // The base names differ, so the objects are a.hzo and b.hzo and nothing clashes, unlike a.s
    // with sub/a.s above.
    made = run({ binary("trovic"), "-c", "a.s", "b.s" });
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists("a.hzo") && std::filesystem::exists("b.hzo"));
    // One source named twice makes one object twice: nothing is lost.
    made = run({ binary("trovic"), "-c", "a.s", "./a.s" });
    EXPECT_EQ(made.status, 0) << made.err;
}

} // namespace
