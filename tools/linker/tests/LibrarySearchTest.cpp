/*
 * Links a small program against archives through the linker's command line and checks the exit
 * status, the messages, the map and the executable. The fixture fills a scratch directory with two
 * objects and an archive before each test, and linkMain adds the section addresses, the entry and
 * the output that its callers share. Tests then vary how the archive is found, or build objects
 * that ask for a library themselves. Others write damaged archives and expect either a warning or
 * a fatal error that names the archive.
 */
#include "tools/linker/tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace linkertest;

namespace {

// The sample's main module with its function in an archive; the archive also holds a
// member nothing refers to, whose kept section is linked all the same.
class LibrarySearch : public ::testing::Test {
protected:
    // The order in the archive matters: func.hzo is the first member and kept.hzo the second, and
    // a later test damages the entries by position.
    void SetUp() override
    {
        writeSampleProgram(dir, "main.hzo", "func.hzo");
        ModuleBuilder kept;
        kept.section("KEPT", 0x12).data(constant(0xBEEF), 2);
        kept.save(dir.path("kept.hzo"));
        writeArchive(dir.path("libfn.hza"), { dir.path("func.hzo"), dir.path("kept.hzo") });
    }

    // A bare -M sends the map to standard output, so that tests can look for symbols in r.out. The
    // caller's options go last, after the main object.
    RunResult linkMain(std::vector<std::string> options, const std::string& mainFile = "main.hzo")
    {
        std::vector<std::string> words { dir.path(mainFile), "-TCODE,CONST=4000", "-TKEPT=6000",
            "-estart", "-M", "-o", dir.path("out.hzx") };
        words.insert(words.end(), options.begin(), options.end());
        return link(words);
    }

    ScratchDir dir;
};

// The map puts func at 0x400e: CODE starts at 0x4000 and 14 bytes come before the function.
// Finding KEPT in the executable shows that the unreferenced member was linked too.
TEST_F(LibrarySearch, ArchiveOnTheCommandLineResolvesSymbols)
{
    RunResult r = linkMain({ dir.path("libfn.hza") });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "    400e CODE       func")) << r.out;
    EXPECT_TRUE(contains(readFile(dir.path("out.hzx")), "KEPT"));
}

TEST_F(LibrarySearch, LibraryOptionAndRequestsUseTheLibraryDirectory)
{
    // The name fn becomes libfn.hza, looked up in the directory that -L gives.
    RunResult r = linkMain({ "-lfn", "-L" + dir.root.string() });
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(contains(r.out, "func")) << r.out;

    // The object file asks for the library itself.
    ModuleBuilder asking;
    asking.section("CODE", 1);
    asking.label("start");
    // 0x12B0 is CALL with an immediate operand, so this module needs func but does not define it.
    asking.insn(0x12B0, symbolRef(asking.external("func")), nullptr, 1);
    asking.library("fn");
    asking.save(dir.path("asking.hzo"));
    RunResult requested = linkMain({ "-L" + dir.root.string() }, "asking.hzo");
    EXPECT_EQ(requested.status, 0) << requested.err;

    // With -l- the request is not followed, and the missing archive is named.
    RunResult refused = linkMain({ "-l-", "-L" + dir.root.string() }, "asking.hzo");
    EXPECT_EQ(refused.status, 10);
    EXPECT_TRUE(contains(refused.err, "ostrel: undefined symbol 'func'\n")) << refused.err;
}

TEST_F(LibrarySearch, MissingArchivesAreNamedOnlyWhenSymbolsStayUndefined)
{
    // This object asks for the library c, and the directory holds no libc.hza.
    ModuleBuilder asking;
    asking.section("CODE", 1);
    asking.label("start");
    asking.insn(0x12B0, symbolRef(asking.external("func")), nullptr, 1);
    asking.library("c");
    asking.save(dir.path("asking.hzo"));
    const std::string missing = dir.root.string() + "/libc.hza";

    // Here func comes from the archive on the command line. Nothing stays undefined, so the
    // missing libc.hza must go unmentioned.
    RunResult satisfied
        = linkMain({ "-L" + dir.root.string(), dir.path("libfn.hza") }, "asking.hzo");
    EXPECT_EQ(satisfied.status, 0);
    EXPECT_EQ(satisfied.err, "");

    RunResult undefined = linkMain({ "-L" + dir.root.string() }, "asking.hzo");
    EXPECT_EQ(undefined.status, 10);
    EXPECT_EQ(undefined.err,
        "ostrel: undefined symbol 'func'\n"
        "ostrel: undefined symbols remain; library archives not found: "
            + missing + "\n");
}

TEST_F(LibrarySearch, BadArchiveHeadersWarnHonouringWarningOptions)
{
    // An unreadable header is only a warning, because libfn.hza still supplies func. With -w the
    // message disappears; with -we the same text loses its "warning: " prefix and the link fails.
    writeFile(dir.path("bad.hza"), "not an archive at all");
    const std::string message = "can't open archive file " + dir.path("bad.hza") + "\n";
    RunResult warned = linkMain({ dir.path("bad.hza"), dir.path("libfn.hza") });
    EXPECT_EQ(warned.status, 0);
    EXPECT_EQ(warned.err, "ostrel: warning: " + message);
    RunResult silent = linkMain({ dir.path("bad.hza"), dir.path("libfn.hza"), "-w" });
    EXPECT_EQ(silent.status, 0);
    EXPECT_EQ(silent.err, "");
    RunResult error = linkMain({ dir.path("bad.hza"), dir.path("libfn.hza"), "-we" });
    EXPECT_EQ(error.status, 10);
    EXPECT_EQ(error.err, "ostrel: " + message);

    // Magic right, count 0: an empty archive.
    writeFile(dir.path("empty.hza"), std::string("\xC8\xC3\x4B\x56\0\0\0\0", 8));
    EXPECT_EQ(linkMain({ dir.path("empty.hza"), dir.path("libfn.hza") }).err, "");
}

TEST_F(LibrarySearch, MemberOutsideTheArchiveIsAReadError)
{
    // An archive starts with 8 bytes of header, followed by entries of 72 bytes that hold the
    // member's offset at byte 64 and its size at byte 68. The second entry's offset field is
    // therefore at 8 + 72 + 64 = 144.
    std::string archive = readFile(dir.path("libfn.hza"));
    // The second member's offset field, pushed past the end of the file.
    const size_t offsetField = 8 + 72 + 64;
    archive[offsetField + 2] = '\x7F';
    writeFile(dir.path("broken.hza"), archive);
    // The damaged entry belongs to kept.hzo. Nothing refers to that member, yet its bad offset
    // must still stop the link.
    RunResult r = linkMain({ dir.path("broken.hza") });
    EXPECT_EQ(r.status, 10);
    EXPECT_EQ(r.err, "ostrel: fatal: read error on " + dir.path("broken.hza") + "\n");

    // A size that runs past the end, with a sane offset, fails the same way.
    archive = readFile(dir.path("libfn.hza"));
    // The first entry's size field starts at 8 + 68 = 76, and this changes its last byte, 79, just
    // before the second entry.
    archive[8 + 68 + 3] = '\x40';
    writeFile(dir.path("long.hza"), archive);
    RunResult sized = linkMain({ dir.path("long.hza") });
    EXPECT_EQ(sized.status, 10);
    EXPECT_EQ(sized.err, "ostrel: fatal: read error on " + dir.path("long.hza") + "\n");
}

TEST_F(LibrarySearch, MemberThatIsNoModuleIsFatalWithTheArchiveName)
{
    writeFile(dir.path("junk.hzo"), std::string("\x01\x02\x03\x04", 4));
    writeArchive(dir.path("junk.hza"), { dir.path("junk.hzo") });
    RunResult r = linkMain({ dir.path("junk.hza") });
    EXPECT_EQ(r.status, 10);
    // Only the start and the end of the message are fixed here; what the module reader says in
    // between is left open. Calling rfind with position 0 tests for a prefix.
    EXPECT_EQ(r.err.rfind("ostrel: fatal: ", 0), 0u) << r.err;
    EXPECT_TRUE(contains(r.err, " [" + dir.path("junk.hza") + "]\n")) << r.err;
}

// An archive member may repeat a public that an object already defines, whereas two objects that
// both define it fail the link.
TEST_F(LibrarySearch, FirstDefinitionWins)
{
    // The object's own func is used; the archive's copy is passed over in silence.
    RunResult r = link({ dir.path("main.hzo"), dir.path("func.hzo"), dir.path("libfn.hza"),
        "-TCODE,CONST=4000", "-TKEPT=6000", "-estart", "-o", dir.path("out.hzx") });
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
}

} // namespace
