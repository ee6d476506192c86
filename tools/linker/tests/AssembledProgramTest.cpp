#include "tools/linker/tests/LinkerTestSupport.h"

#include "core/HException.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

using namespace linkertest;

namespace {

std::string hasPath()
{
    return std::string(ORV_BIN_DIR) + "/has";
}

// A program written with procedures and no kept section, as a user writes it, linked
// with the assembler's own output: the entry procedure and what it uses must survive,
// and so must the debug I/O words that the debugger looks up in the executable.
TEST(AssembledProgram, EntryProcedureAndTheDebugWordsItUsesAreKept)
{
    if (!std::filesystem::exists(hasPath()))
        GTEST_SKIP() << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("main.s"),
        " .code\n"
        "main proc\n"
        " mov #1, &_dbgCommWord\n"
        " mov #2, &_dbgCntrlWord\n"
        " call #___debug_catch_me_here\n"
        " jmp main\n"
        " endproc\n"
        "spare proc\n"
        " ret\n"
        " endproc\n"
        " public main\n"
        " public spare\n");
    writeFile(dir.path("io.s"),
        " .data\n"
        "_dbgCntrlWord:: dw 0\n"
        "_dbgCommWord:: dw 0\n"
        " .code\n"
        "___debug_catch_me_here:: nop\n"
        " ret\n"
        "unused:: ret\n");
    for (const char* name : { "main", "io" }) {
        RunResult r = runProgram({ hasPath(), dir.path(std::string(name) + ".s"), "-o",
            dir.path(std::string(name) + ".hzo") });
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::vector<std::string> common { dir.path("main.hzo"), dir.path("io.hzo"), "-emain",
        "-TCODE=4400", "-TIDATA0=0200" };

    std::vector<std::string> hex = common;
    hex.insert(hex.end(), { "-Fhex", "-o", dir.path("p.hex") });
    RunResult r = link(hex);
    ASSERT_EQ(r.status, 0) << r.err;
    // main (mov #1,&0202; mov #2,&0200; call #440E; jmp main), then the fragment of the
    // routine, which holds the unreferenced label's RET as well; the unreferenced
    // procedure is left out.
    EXPECT_EQ(readFile(dir.path("p.hex")),
        ":1044000092430202A2430002B0120E44F93F03435A\r\n"
        ":0444100030413041C6\r\n"
        ":0402000000000000FA\r\n"
        ":00000001FF\r\n");

    std::vector<std::string> executable = common;
    executable.insert(executable.end(), { "-o", dir.path("p.hzx") });
    r = link(executable);
    ASSERT_EQ(r.status, 0) << r.err;
    HFileInputByteStream stream(dir.path("p.hzx"));
    ZelkMSP430Reader reader(stream, false);
    ZelkModule* module = reader.read();
    ASSERT_NE(module, nullptr);
    std::map<std::string, int64_t> publics;
    for (const auto& [name, symbol] : module->publics) {
        ZelkValue value;
        ASSERT_NE(symbol->value, nullptr) << name->str();
        symbol->value->evaluate(value);
        EXPECT_FALSE(value.error) << name->str();
        publics[name->str()] = value.value;
    }
    releaseModulePool(module);
    // Only the publics that something reached, each with its address; "unused" stays out
    // although its bytes were linked.
    EXPECT_EQ(publics,
        (std::map<std::string, int64_t> { { "___debug_catch_me_here", 0x440E },
            { "_dbgCntrlWord", 0x200 }, { "_dbgCommWord", 0x202 }, { "main", 0x4400 } }));
}

} // namespace

// The object format has no end record: a file cut after a record must still not read as a
// whole module. The labels of an object file and the markers that bound each section of an
// executable show where the file should have gone on. What no record promises cannot be
// missed: unlabelled data after an object's last label (the source ends with a label), and
// whole sections after the last one of an executable.
TEST(AssembledProgram, CutFilesAreRefused)
{
    if (!std::filesystem::exists(hasPath()))
        GTEST_SKIP() << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("sum.s"),
        " .code\nstart:: mov #0x0A00, sp\nnext: add r5, r4\n dec r5\n jnz next\n"
        "done: jmp done\n .rseg INTVEC:CONST\n .keep\nreset: .dw start\nvectorsEnd:\n");
    ASSERT_EQ(runProgram({ hasPath(), dir.path("sum.s"), "-o", dir.path("sum.hzo") }).status, 0);
    ASSERT_EQ(
        link({ dir.path("sum.hzo"), "-TCODE=4400", "-TINTVEC=FFFE", "-o", dir.path("sum.hzx") })
            .status,
        0);
    for (const char* name : { "sum.hzo", "sum.hzx" }) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> whole = readBytes(dir.path(name));
        size_t sections = 0;
        {
            ZelkMSP430Reader reader(whole.data(), whole.data() + whole.size(), false);
            ZelkModule* module = reader.read();
            ASSERT_NE(module, nullptr);
            sections = module->sections.size();
            releaseModulePool(module);
        }
        for (size_t length = 1; length < whole.size(); ++length) {
            ZelkMSP430Reader reader(whole.data(), whole.data() + length, false);
            try {
                if (ZelkModule* module = reader.read()) {
                    const bool wholeSectionsMissing
                        = std::string(name) == "sum.hzx" && module->sections.size() < sections;
                    releaseModulePool(module);
                    EXPECT_TRUE(wholeSectionsMissing)
                        << "read whole after " << length << " of " << whole.size();
                }
            } catch (const HException& e) {
                EXPECT_TRUE(e.message == "premature end of Zelk file"
                    || e.message.rfind("bad object file: ", 0) == 0)
                    << e.message;
            }
        }
    }
}
