// The margin markers of the IDE code editor from the MSP430 debugger holding a program that
// the build tree's assembler and linker made, with the simulator as its target.

#include "debugger/DebuggerMainWindow.h"
#include "debugger/MSP430Debugger.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/MainWindowServices.h"
#include "objfmt/ZelkLoadFile.h"
#include "target/simulator/MSP430Monitor.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes itself the DebuggerMainWindow instance for exactly as long as it lives. It keeps the
// target as a plain pointer and does not own it, so the simulator has to be declared before the
// window and outlive it.
class Window : public DebuggerMainWindow {
public:
    explicit Window(TargetInterface* target)
        : target(target)
    {
        DebuggerMainWindow::setInstance(this);
    }
    ~Window() override { DebuggerMainWindow::setInstance(nullptr); }
    TargetInterface* targetInterface() override { return target; }
    void serviceTargetIO(TargetMemoryInterface*, TargetMemoryInterface*, int, uint32_t) override { }
    TargetInterface* target;
};

class Services : public MainWindowServices {
public:
    QWidget* findEditor(const Path&) const override { return nullptr; }
    QWidget* activeCodeEdit(bool) const override { return nullptr; }
    void locateOutputLogResult(const DiagnosticData&) override { }
    void showMessage(const QString&) override { }
    // Fixed at 3, the state in which the context menu test of the IDE editor expects Run To Cursor
    // to be offered.
    int debugState() const override { return 3; }
    SymbolicDebuggerInterface* debugger() const override { return running; }
    SymbolicDebuggerInterface* running = nullptr;
};

// Waits up to 60 seconds for the program to finish. A crash or a nonzero exit code gives false and
// puts the program's name and its standard error into failure; on success failure is left as it
// was.
bool run(const QString& program, const QStringList& arguments, std::string& failure)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return true;
    failure = program.toStdString() + ": " + process.readAllStandardError().toStdString();
    return false;
}

TEST(VindleCodeEditDebugger, MarginKindsComeFromTheDebuggerWhileItIsStopped)
{
    const QString bin = QStringLiteral(ORV_BIN_DIR);
    // Without the two tools there is no program to debug, so the test is skipped instead of
    // failing.
    if (!QFileInfo(bin + "/has").isExecutable() || !QFileInfo(bin + "/ostrel").isExecutable())
        GTEST_SKIP() << "has or ostrel not built";
    QTemporaryDir dir;
    const QString object = dir.filePath("program.hzo");
    const QString executable = dir.filePath("program.hzx");
    std::string failure;
    ASSERT_TRUE(run(bin + "/has",
        { "-g", QStringLiteral(ORV_TEST_DATA "/margin_counter.s"), "-o", object }, failure))
        << failure;
    ASSERT_TRUE(run(bin + "/ostrel",
        { "-g", object, "-TCODE=f000", "-TUDATA0=0200", "-emain", "-o", executable }, failure))
        << failure;

    MSP430Monitor simulator;
    simulator.connect();
    Window window(&simulator);
    MSP430Debugger debugger;
    ZelkLoadFile loadFile { Path(executable) };
    debugger.programLoaded(Path(executable), &loadFile);
    ASSERT_NE(debugger.setSourceBreakpoint(SymbolicDebuggerInterface::sourceMode, nullptr,
                  QStringLiteral("counter.c"), 7, false, false, 0, 0),
        nullptr);
    Services services;
    services.running = &debugger;
    setMainWindowServices(&services);

    VindleCodeEdit editor;
    QStringList lines;
    for (int i = 0; i < 14; ++i)
        lines << QString();
    editor.setText(lines.join('\n'));
    editor.setPath(Path(QStringLiteral("counter.c")), false);
    ASSERT_EQ(editor.sourcePath().toString(), "counter.c");
    // Lines from 0: 6 holds the breakpoint, 5 is code, 0 has none.
    EXPECT_EQ(editor.lineMarkerKind(6, nullptr), 2);
    EXPECT_EQ(editor.lineMarkerKind(5, nullptr), 0);
    EXPECT_EQ(editor.lineMarkerKind(0, nullptr), 1);
    EXPECT_EQ(static_cast<uint32_t>(editor.addressOfLine(6)),
        debugger.addressOfLine(SymbolicDebuggerInterface::sourceMode, nullptr, "counter.c", 7));
    EXPECT_EQ(editor.addressOfLine(0), -1);
    // The services object is a local, so the global pointer to it is cleared before it goes out of
    // scope.
    setMainWindowServices(nullptr);
}

} // namespace
