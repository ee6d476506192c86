#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/HByteStream.h"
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
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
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
