#include "tools/linker/tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace linkertest;

namespace {

std::string hasPath()
{
    return std::string(ORV_BIN_DIR) + "/has";
}

// The procedure g after the procedure f, which main calls; nothing names g.
std::string afterF(const std::string& fBody, const std::string& head = std::string())
{
    return head + " .code\nmain:: call #f\n jmp main\nf proc\n" + fBody
        + " endproc\ng proc\n mov #7, r7\n ret\n endproc\n";
}

} // namespace

// A procedure that ends by leaving for good (JMP, BR, RET, RETI, RETA, MOVA to PC), or code
// that ends in data, does not run into what follows: the procedure after it stays out of
// the link, as it always did. Code that runs on, here into g after a call, keeps g.
TEST(FragmentKeeping, OnlyTheCodeThatRunsOnKeepsTheNextFragment)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const std::pair<std::string, const char*> cases[] = {
        { afterF(" ret\n"), ":08440000B0120644FD3F3041FB\r\n" },
        { afterF("here: jmp here\n"), ":08440000B0120644FD3FFF3F2E\r\n" },
        { afterF(" br #main\n"), ":0A440000B0120644FD3F30400044B6\r\n" },
        { afterF(" reti\n"), ":08440000B0120644FD3F001359\r\n" },
        { afterF(" reta\n", " msp430x\n"), ":08440000B0120644FD3F10015B\r\n" },
        { afterF(" mova #main, pc\n", " msp430x\n"), ":0A440000B0120644FD3F80000044A6\r\n" },
        { " .code\nmain:: mov &value, r5\n jmp main\nvalue: dw 5\ng proc\n mov #7, r7\n ret\n"
          " endproc\n",
            ":0844000015420644FD3F0500D2\r\n" },
        // main calls f and then runs into g: mov #1, r5; call #f; g; f.
        { " .code\nmain:: mov #1, r5\n call #f\ng proc\n mov #7, r7\n ret\n endproc\n"
          "f proc\n ret\n endproc\n",
            ":0E4400001543B0120C443740070030413041E4\r\n" },
    };
    for (const auto& [source, hex] : cases) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        writeFile(dir.path("prog.s"), source);
        RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
        ASSERT_EQ(r.status, 0) << r.out;
        r = link(
            { dir.path("prog.hzo"), "-emain", "-TCODE=4400", "-Fhex", "-o", dir.path("prog.hex") });
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readFile(dir.path("prog.hex")), std::string(hex) + ":00000001FF\r\n");
    }
}
