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
