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

namespace {

// main calls f; what follows f is named by nothing.
std::string callsF(const std::string& rest)
{
    return " .code\nmain:: call #f\n jmp main\n" + rest;
}

const char* const g = "g proc\n mov #7, r7\n ret\n endproc\n";

} // namespace

// A jump that leaves its procedure past the end, by "$" or by a label that ends the
// procedure, lands in what follows: that is kept, with all that lies between, so that the
// jump lands where it was written to. Backward jumps keep what they reach too; a jump that
// stays in its procedure keeps nothing.
TEST(FragmentKeeping, WhatAJumpPastItsProcedureReachesIsKept)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    const std::pair<std::string, const char*> cases[] = {
        // f: mov #1, r5; jmp $+2 into g.
        { callsF(std::string("f proc\n mov #1, r5\n jmp $+2\n endproc\n") + g),
            ":10440000B0120644FD3F1543003C374007003041E1\r\n" },
        // jmp $+4 lands on g's second instruction.
        { callsF("f proc\n mov #1, r5\n jmp $+4\n endproc\n"
                 "g proc\n inc r6\n mov #7, r7\n ret\n endproc\n"),
            ":10440000B0120644FD3F1543013C165337400700E8\r\n:02441000304139\r\n" },
        // Past g into h: g stays so that h stays where the jump lands; k goes.
        { callsF("f proc\n mov #1, r5\n jmp $+4\n endproc\ng proc\n ret\n endproc\n"
                 "h proc\n mov #7, r7\n ret\n endproc\nk proc\n ret\n endproc\n"),
            ":10440000B0120644FD3F1543013C304137400700E0\r\n:02441000304139\r\n" },
        // Back from f into e, before it.
        { callsF("e proc\n mov #7, r7\n ret\n endproc\nf proc\n jmp $-6\n endproc\n"),
            ":0E440000B0120C44FD3F374007003041FC3F36\r\n" },
        { callsF(std::string("f proc\n br #$+4\n endproc\n") + g),
            ":10440000B0120644FD3F30400A44374007003041B7\r\n" },
        { callsF(std::string("f proc\n jmp done\ndone:\n endproc\n") + g),
            ":0E440000B0120644FD3F003C3740070030413B\r\n" },
        // Jumps within f.
        { callsF(std::string("f proc\n jmp $\n endproc\n") + g),
            ":08440000B0120644FD3FFF3F2E\r\n" },
        { callsF(std::string("f proc\n mov #1, r5\n jmp $-2\n endproc\n") + g),
            ":0A440000B0120644FD3F1543FE3FD5\r\n" },
    };
    for (const auto& [source, hex] : cases) {
        SCOPED_TRACE(source);
        ScratchDir dir;
        writeFile(dir.path("prog.s"), source);
        RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
        ASSERT_EQ(r.status, 0) << r.out;
        r = runProgram({ ostrelPath(), dir.path("prog.hzo"), "-emain", "-TCODE=4400", "-Fhex", "-o",
            dir.path("prog.hex") });
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_EQ(readFile(dir.path("prog.hex")), std::string(hex) + ":00000001FF\r\n");
    }
}

// A fragment kept because code runs or jumps into it keeps its labels: the map lists them,
// and the executable publishes them to the listing and the debugger.
TEST(FragmentKeeping, AKeptFragmentKeepsItsLabels)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("prog.s"),
        callsF("f proc\n mov #1, r5\n endproc\n"
               "g:: proc\n mov #7, r7\n jmp $+2\n endproc\n"
               "h:: proc\nhere:: ret\n endproc\n"));
    RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
    ASSERT_EQ(r.status, 0) << r.out;
    r = runProgram({ ostrelPath(), dir.path("prog.hzo"), "-emain", "-TCODE=4400",
        "-M" + dir.path("prog.map"), "-o", dir.path("prog.hzx") });
    ASSERT_EQ(r.status, 0) << r.out;
    const std::string map = readFile(dir.path("prog.map"));
    for (const char* line : { "    4400 CODE       main                \n",
             "    4408 CODE       g                   \n",
             "    440e CODE       h                   \n",
             "    440e CODE       here                \n" })
        EXPECT_NE(map.find(line), std::string::npos) << map << "\nwanted: " << line;

    r = runProgram({ std::string(ORV_BIN_DIR) + "/dumrik", "-P", dir.path("prog.hzx") });
    ASSERT_EQ(r.status, 0) << r.out;
    for (const char* line : { "g :: () = 17416", "h :: () = 17422", "here = 17422" })
        EXPECT_NE(r.out.find(line), std::string::npos) << r.out << "\nwanted: " << line;
}
