// A code editor painting 60 lines while a program is debugged, with no rows and with 1,000
// breakpoint rows in the breakpoints window: every line asks the window for its breakpoint state,
// and the window asks the debugger for the lines without a row. The program is the margin test's,
// assembled and linked by this tree's toolchain.

#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "objfmt/ZelkLoadFile.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

bool run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitCode() == 0;
}

void paintWithManyBreakpoints(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString bin = QStringLiteral(ORV_BENCH_BUILD_DIR "/bin");
    const QString object = dir.filePath("program.hzo");
    const QString executable = dir.filePath("program.hzx");
    if (!run(bin + "/has",
            { "-g",
                QStringLiteral(ORV_BENCH_SOURCE_DIR "/ide/editors/ide/tests/data/margin_counter.s"),
                "-o", object })
        || !run(bin + "/ostrel",
            { "-g", object, "-TCODE=f000", "-TUDATA0=0200", "-emain", "-o", executable })) {
        state.SkipWithError("cannot build the program");
        return;
    }
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral(ORV_BENCH_BUILD_DIR));
    MSP430OrvaneWindow window;
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BENCH_BUILD_DIR));
    BreakpointWindow* breakpoints = window.breakpointWindow();
    const Path file(QStringLiteral("counter.c"));
    for (int line = 1001; line <= 1000 + state.range(0); ++line)
        breakpoints->setBreakpoint(
            file, line, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);

    ZelkLoadFile loadFile { Path(executable) };
    theDebugger->programLoaded(Path(executable), &loadFile);
    window.showIdeState(VindleWindow::Stopped);

    VindleCodeEdit editor;
    QStringList lines;
    for (int i = 0; i < 200; ++i)
        lines << QStringLiteral("        add.w #%1, &total").arg(i);
    editor.setText(lines.join('\n'));
    editor.setPath(file, false);
    editor.show();
    const int most = editor.lineHeight() * 80;
    for (int height = editor.lineHeight() * 60; editor.visibleLines() < 60 && height < most;
         height += 4) {
        editor.resize(600, height);
        QApplication::processEvents();
    }
    if (editor.visibleLines() != 60) {
        state.SkipWithError("the editor does not show 60 lines");
        return;
    }
    QImage image(editor.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        // The editors forget their marks after every breakpoint change and ask again.
        editor.clearBreakpointMarks();
        QPainter painter(&image);
        editor.render(&painter);
    }
    window.showIdeState(VindleWindow::Idle);
    theDebugger->clearProgram();
}
// The painting alone, and with the window's 1,000 rows.
BENCHMARK(paintWithManyBreakpoints)->Arg(0)->Arg(1000)->Unit(benchmark::kMillisecond);

// A Return typed at the end of a 100,000-line file, and the rows painted again: the new line
// makes the editor forget the marks it painted, which should cost the painted rows, not the
// whole file.
void returnAtTheEndOfAHundredThousandLines(benchmark::State& state)
{
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath("config").toLocal8Bit());
    VindleCodeEdit editor;
    QStringList lines;
    for (int i = 0; i < 100000; ++i)
        lines << QStringLiteral("        add.w #%1, &total").arg(i);
    editor.setText(lines.join('\n'));
    editor.setPath(Path(dir.filePath("big.s")), false);
    editor.resize(600, editor.lineHeight() * 60);
    editor.show();
    editor.setCaretPosition({ editor.buffer().lineCount() - 1, 0 });
    QApplication::processEvents();
    QImage image(editor.size(), QImage::Format_RGB32);
    for (auto _ : state) {
        const int last = editor.buffer().lineCount() - 1;
        editor.insertText({ last, static_cast<int>(editor.buffer().lineText(last).size()) },
            QStringLiteral("\n"), true);
        QPainter painter(&image);
        editor.render(&painter);
    }
}
BENCHMARK(returnAtTheEndOfAHundredThousandLines)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
