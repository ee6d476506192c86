// Every tool that writes a file refuses an output that is one of its inputs, however the
// command line names it: the input stays as it was and no file appears.
#include "tools/objutils/tests/ObjectFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include <unistd.h>

using namespace objtest;

namespace {

// The folder's files and their bytes; links are listed as links.
std::map<std::string, std::string> snapshot(const std::filesystem::path& root)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(root)) {
        const std::string name = entry.path().filename().string();
        files[name] = entry.is_symlink() ? "-> " + std::filesystem::read_symlink(entry).string()
                                         : readFile(entry.path().string());
    }
    return files;
}

// The tests run each tool in the scratch folder, so that a bare name and ./name are
// names a user would type.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

TEST(OverwriteInputTest, EveryToolRefusesToWriteOverItsInput)
{
    ScratchFolder folder;
    const WorkingFolder inside(folder.root);
    writeFile("a.s", "        .CODE\nstart:: mov.w #1, r4\n        ret\n        END\n");
    writeFile("b.s", "        .CODE\nother:: mov.w #2, r5\n        ret\n        END\n");
    writeFile("t.s", "        .CODE\nmain:: mov.w #3, r6\n        ret\n        END\n");
    std::filesystem::create_symlink("a.s", "link.s");
    writeFile("defs.inc", "ONE     .equ    1\n");
    writeFile("macros.inc", "TWO     .equ    2\n");
    writeFile("uses.s",
        "#include \"defs.inc\"\n        .include \"macros.inc\"\n"
        "        .CODE\nused::  mov.w #ONE+TWO, r4\n        ret\n        END\n");
    Outcome made = run({ binary("has"), "-o", "o.hzo", "a.s" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = run({ binary("bundra"), "-c", "libx.hza", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = link({ "-TCODE=4000", "-estart", "-o", "g.hex", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = link({ "-TCODE=4000", "-estart", "-o", "g.eep", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    made = link({ "-TCODE=4000", "-estart", "-o", "g.1.hex", "o.hzo" });
    ASSERT_EQ(made.status, 0) << made.err;
    const std::string absolute = folder.path("a.s");

    const struct {
        std::vector<std::string> words;
        std::string output;
        std::string input;
    } cases[] = {
        { { "has", "-o", "a.s", "a.s" }, "a.s", "a.s" },
        { { "has", "-o", "./a.s", "a.s" }, "./a.s", "a.s" },
        { { "has", "-o", absolute, "a.s" }, absolute, "a.s" },
        { { "has", "-o", "link.s", "a.s" }, "link.s", "a.s" },
        { { "has", "-o", "a.s", "b.s", "link.s" }, "a.s", "link.s" },
        { { "has", "-o", "defs.inc", "uses.s" }, "defs.inc", folder.path("defs.inc") },
        { { "has", "-o", "./macros.inc", "uses.s" }, "./macros.inc", folder.path("macros.inc") },
        { { "ostrel", "-o", "o.hzo", "o.hzo" }, "o.hzo", "o.hzo" },
        { { "ostrel", "-estart", "-o", "./o.hzo", "o.hzo" }, "./o.hzo", "o.hzo" },
        { { "ostrel", "-estart", "-Mo.hzo", "-o", "out.hzx", "o.hzo" }, "o.hzo", "o.hzo" },
        { { "ostrel", "-estart", "-o", "libx.hza", "o.hzo", "libx.hza" }, "libx.hza", "libx.hza" },
        { { "ostrel", "-estart", "-L.", "-lx", "-o", "libx.hza", "o.hzo" }, "libx.hza",
            "./libx.hza" },
        { { "trovic", "-c", "-o", "t.s", "t.s" }, "t.s", "t.s" },
        { { "trovic", "-s-", "-o", "link.s", "a.s" }, "link.s", "a.s" },
        { { "trovic", "-s-", "-Fhzo", "o.hzo" }, "o.hzo", "o.hzo" },
        { { "trovic", "-ar", "-o", "libx.hza", "libx.hza" }, "libx.hza", "libx.hza" },
        { { "hex", "-Fhex", "-o", "g", "g.hex" }, "g.hex", "g.hex" },
        { { "hex", "-Fhex", "-o", "g", "g.eep" }, "g.eep", "g.eep" },
        { { "hex", "-W2", "-Fhex", "-o", "g", "g.1.hex" }, "g.1.hex", "g.1.hex" },
    };
    for (const auto& c : cases) {
        std::vector<std::string> command = c.words;
        const std::string tool = command.front();
        command.front() = binary(tool);
        const auto before = snapshot(folder.root);
        const Outcome outcome = run(command);
        std::string shown;
        for (const std::string& word : c.words)
            shown += word + " ";
        EXPECT_NE(outcome.status, 0) << shown;
        EXPECT_NE(outcome.err.find(
                      "output file " + c.output + " is the input file " + c.input + "; nothing"),
            std::string::npos)
            << shown << "\n"
            << outcome.err << outcome.out;
        EXPECT_EQ(snapshot(folder.root), before) << shown;
    }

    // A different file of the same contents is no input: the tools still write there.
    writeFile("copy.s", readFile("a.s"));
    made = run({ binary("has"), "-o", "copy.hzo", "copy.s" });
    EXPECT_EQ(made.status, 0) << made.err;
    made = run({ binary("has"), "-o", "uses.hzo", "uses.s" });
    EXPECT_EQ(made.status, 0) << made.err;
    made = run({ binary("hex"), "-Fhex", "-o", "g2", "g.hex" });
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(std::filesystem::exists("g2.hex"));
}

} // namespace
