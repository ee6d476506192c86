// Programs assembled and linked by the toolchain, loaded and run by tamsel on the simulator.

#include "CliTestSupport.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Assembles name.s in the folder and links it into name.hzx with the code at 0xF000, its
// sections marked for loading unless told otherwise.
void build(const QString& directory, const QString& name, bool loadable = true)
{
    const ProgramRun assembled = runProgram("has", { name + ".s", "-o", name + ".hzo" }, directory);
    ASSERT_EQ(assembled.status, 0) << assembled.err.toStdString() << assembled.out.toStdString();
    QStringList words = { name + ".hzo", "-TCODE=f000", "-TINTVEC=ffe0", "-estart" };
    if (loadable)
        words << "-GCODE=RXL"
              << "-GINTVEC=RL";
    const ProgramRun linked
        = runProgram("ostrel", words + QStringList { "-o", name + ".hzx" }, directory);
    ASSERT_EQ(linked.status, 0) << linked.err.toStdString();
}

// A script that loads the executable, runs it from reset and prints the two RAM words the
// program writes.
const QByteArray runAndRead = "Loader.SetTarget('sim');\n"
                              "Loader.ConnectTarget();\n"
                              "Loader.SetLoadFile(Loader.GetArguments()[0]);\n"
                              "Loader.Download();\n"
                              "Loader.ResetTarget();\n"
                              "Console.WriteLine(TargetInterface.peekUint16(0x200) + ' ' +\n"
                              "  TargetInterface.peekUint16(0x202));\n"
                              "Loader.DisconnectTarget();\n";

} // namespace

// CALLA on a label calls the routine whose 20-bit address is stored at the label, and RETA
// comes back after the call.
TEST(SimulatedProgram, CallaOnALabelCallsTheRoutineStoredThere)
{
    QTemporaryDir dir;
    writeText(dir.path() + "/calla.s",
        " msp430x\n"
        " .code\n"
        "start::\n"
        " mov.w #0x0A00, sp\n"
        " calla pointer\n"
        " mov.w #1, &0x0202\n"
        "done: jmp done\n"
        "routine: mov.w #55, &0x0200\n"
        " reta\n"
        "pointer: .dw routine, 0\n"
        " .rseg INTVEC:CONST\n"
        " .keep\n"
        " .org 0x1E\n"
        " .dw start\n");
    ASSERT_NO_FATAL_FAILURE(build(dir.path(), "calla"));
    writeText(dir.path() + "/run.js", runAndRead);
    const ProgramRun run
        = runProgram("tamsel", { "-quiet", "-script", "run.js", "calla.hzx" }, dir.path());
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, "55 1\n") << run.err.toStdString();
}

// An executable without a loadable section has nothing to download: the loader says so and
// fails, from its command line and from a script, rather than reporting a download.
TEST(SimulatedProgram, NothingToDownloadFailsTheLoad)
{
    QTemporaryDir dir;
    writeText(dir.path() + "/empty.s",
        " .code\n"
        "start::\n"
        " mov.w #55, &0x0200\n"
        "done: jmp done\n");
    ASSERT_NO_FATAL_FAILURE(build(dir.path(), "empty", false));
    const QString message = "Nothing to download: the file \"empty.hzx\" holds no loadable section";
    const ProgramRun load
        = runProgram("tamsel", { "-target", "sim", "-quiet", "empty.hzx" }, dir.path());
    EXPECT_EQ(load.status, 1);
    EXPECT_EQ(load.err, "error: " + message + "\n\n");
    const ProgramRun verifyOnly = runProgram(
        "tamsel", { "-target", "sim", "-quiet", "-nodownload", "empty.hzx" }, dir.path());
    EXPECT_EQ(verifyOnly.status, 1);
    EXPECT_EQ(verifyOnly.err, "error: " + message + "\n\n");
    writeText(dir.path() + "/run.js", runAndRead);
    const ProgramRun script
        = runProgram("tamsel", { "-quiet", "-script", "run.js", "empty.hzx" }, dir.path());
    EXPECT_EQ(script.status, 1);
    EXPECT_TRUE(script.err.contains(message)) << script.err.toStdString();
    EXPECT_EQ(script.out, "");
}

// Code that a kept procedure runs into is linked with it: the code after an inner
// procedure's end belongs to the outer one, and a procedure that the entry's code runs into
// is kept although nothing names it. Linked by the entry's name alone, each program runs
// to its loop with the values its code writes.
TEST(SimulatedProgram, CodeThatAKeptProcedureRunsIntoIsLinked)
{
    const std::pair<QByteArray, QByteArray> cases[] = {
        { " .code\n"
          "main:: mov.w #0x0A00, sp\n"
          " call #outer\n"
          " mov.w r6, &0x0200\n"
          " mov.w r4, &0x0202\n"
          "done: jmp done\n"
          "outer proc\n"
          " mov.w #1, r4\n"
          "inner proc\n"
          " mov.w #2, r6\n"
          " endproc\n"
          " mov.w #3, r6\n"
          " ret\n"
          " endproc\n",
            "3 1\n" },
        { " .code\n"
          "main:: mov.w #1, r4\n"
          "f proc\n"
          " mov.w #2, r5\n"
          " mov.w r5, &0x0200\n"
          " mov.w r4, &0x0202\n"
          "done: jmp done\n"
          " endproc\n",
            "2 1\n" },
    };
    for (const auto& [source, values] : cases) {
        SCOPED_TRACE(source.toStdString());
        QTemporaryDir dir;
        writeText(dir.path() + "/prog.s",
            source + " .rseg INTVEC:CONST\n .keep\n .org 0x1E\n .dw main\n");
        const ProgramRun assembled = runProgram("has", { "prog.s", "-o", "prog.hzo" }, dir.path());
        ASSERT_EQ(assembled.status, 0) << assembled.out.toStdString();
        const ProgramRun linked = runProgram("ostrel",
            { "prog.hzo", "-TCODE=f000", "-TINTVEC=ffe0", "-emain", "-GCODE=RXL", "-GINTVEC=RL",
                "-o", "prog.hzx" },
            dir.path());
        ASSERT_EQ(linked.status, 0) << linked.err.toStdString();
        writeText(dir.path() + "/run.js", runAndRead);
        const ProgramRun run
            = runProgram("tamsel", { "-quiet", "-script", "run.js", "prog.hzx" }, dir.path());
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, values) << run.err.toStdString();
    }
}

// An MSP430X extended instruction the simulator would run as the 16-bit instruction after
// its extension word, with another result, is not run: the run stops before it and the
// loader fails with the reason, from a script and from its command line. The .W and .B forms
// without address bits run.
TEST(SimulatedProgram, ExtendedInstructionsTheSimulatorWouldRunWrongStopTheRun)
{
    const std::string refused = "error: MSP430X extended instruction at 0x0f008: not simulated\n\n";
    const struct {
        const char* line;
        const char* values; // R5, R8 and the words at 0x208 and 0x20A
    } cases[] = {
        { "movx.a #0x12345, r5", nullptr },
        { "addx.a #0x10000, r8", nullptr },
        { "movx.a #0x54321, &0x0208", nullptr },
        { ".dw 0x1940, 0x1005 ; rrux.w r5", nullptr },
        { ".dw 0x1843, 0x1005 ; rpt #4 rrcx.w r5", nullptr },
        { "movx.w #0x5678, r5", "22136 4660 0 0\n" },
        { "movx.b #0x78, r5", "120 4660 0 0\n" },
        { "addx.w #0x10, r8", "4660 4676 0 0\n" },
        { "movx.w #0x4321, &0x0208", "4660 4660 17185 0\n" },
    };
    QTemporaryDir home;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        QTemporaryDir dir;
        writeText(dir.path() + "/x.s",
            QByteArray(" msp430x\n"
                       " .code\n"
                       "start::\n"
                       " mov.w #0x1234, r5\n"
                       " mov.w #0x1234, r8\n ")
                + c.line
                + "\n"
                  " mov.w r5, &0x0200\n"
                  " mov.w r8, &0x0202\n"
                  "done: jmp done\n"
                  " .rseg INTVEC:CONST\n"
                  " .keep\n"
                  " .org 0x1E\n"
                  " .dw start\n");
        ASSERT_NO_FATAL_FAILURE(build(dir.path(), "x"));
        // The RAM words are cleared before the run, so that a word the program does not
        // write reads 0.
        writeText(dir.path() + "/run.js",
            "Loader.SetTarget('sim');\n"
            "Loader.ConnectTarget();\n"
            "Loader.SetLoadFile(Loader.GetArguments()[0]);\n"
            "Loader.Download();\n"
            "for (var a = 0x200; a < 0x20C; a += 2) TargetInterface.pokeUint16(a, 0);\n"
            "Loader.ResetTarget();\n"
            "Console.WriteLine(TargetInterface.peekUint16(0x200) + ' ' +\n"
            "  TargetInterface.peekUint16(0x202) + ' ' + TargetInterface.peekUint16(0x208) +\n"
            "  ' ' + TargetInterface.peekUint16(0x20A));\n");
        const ProgramRun run = runProgram(
            "tamsel", { "-quiet", "-script", "run.js", "x.hzx" }, dir.path(), home.path());
        if (!c.values) {
            EXPECT_EQ(run.status, 1);
            EXPECT_EQ(run.err.toStdString(), refused);
            EXPECT_EQ(run.out.toStdString(), "");
            const ProgramRun load = runProgram(
                "tamsel", { "-target", "sim", "-quiet", "x.hzx" }, dir.path(), home.path());
            EXPECT_EQ(load.status, 1);
            EXPECT_EQ(load.err.toStdString(), refused);
            // A script that runs the target through the target's own reset goes on, and the
            // loader fails when it ends.
            writeText(dir.path() + "/reset.js",
                "Loader.SetTarget('sim');\n"
                "Loader.ConnectTarget();\n"
                "Loader.SetLoadFile(Loader.GetArguments()[0]);\n"
                "Loader.Download();\n"
                "TargetInterface.reset();\n"
                "Console.WriteLine('after the reset');\n");
            const ProgramRun reset = runProgram(
                "tamsel", { "-quiet", "-script", "reset.js", "x.hzx" }, dir.path(), home.path());
            EXPECT_EQ(reset.status, 1);
            EXPECT_EQ(reset.err.toStdString(), refused);
            EXPECT_EQ(reset.out.toStdString(), "after the reset\n");
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.values) << run.err.toStdString();
    }
}
