// Debug.evaluate on the real debugger, after the example program ran on the simulator.
#include "ScriptTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/Path.h"
#include "debugger/DebuggerMainWindow.h"
#include "debugger/MSP430Debugger.h"
#include "ide/shell/scripting/DebugScriptObject.h"
#include "objfmt/ZelkLoadFile.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"
#include "target/simulator/MSP430Monitor.h"

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

class SimulatorWindow : public DebuggerMainWindow {
public:
    explicit SimulatorWindow(TargetInterface* target)
        : target(target)
    {
        DebuggerMainWindow::setInstance(this);
    }
    ~SimulatorWindow() override { DebuggerMainWindow::setInstance(nullptr); }
    TargetInterface* targetInterface() override { return target; }

private:
    TargetInterface* target;
};

// Builds the example solution with the build tool of this tree; the executable's path, or
// an empty text with the reason in failure.
QString buildExample(const QTemporaryDir& dir, std::string& failure,
    const QString& configuration = QStringLiteral("Debug"))
{
    for (const char* name : { "Sum.hzp", "sum.s" })
        if (!QFile::copy(QStringLiteral(ORV_EXAMPLES_DIR "/") + name, dir.filePath(name))) {
            failure = std::string("cannot copy ") + name;
            return QString();
        }
    QProcess build;
    build.setWorkingDirectory(dir.path());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(".config"));
    build.setProcessEnvironment(env);
    build.start(QStringLiteral(ORV_BIN_DIR "/brunmar"), { "-config", configuration, "Sum.hzp" });
    if (!build.waitForFinished(120000) || build.exitStatus() != QProcess::NormalExit
        || build.exitCode() != 0) {
        failure = "brunmar: " + build.readAllStandardOutput().toStdString()
            + build.readAllStandardError().toStdString();
        return QString();
    }
    return dir.filePath(configuration + "/Sum.hzx");
}

std::string evaluated(ScriptIde& ide, const QString& expression)
{
    try {
        ide.scripts.run("Vindle.SetError(Debug.evaluate(\"" + expression + "\"));", true);
    } catch (const HException& e) {
        return e.message;
    }
    return "(no exception)";
}

// Builds the example in the configuration, runs it on the simulator from reset until the total
// is stored, and hands a script IDE on its debugger to the checks.
void afterTheExampleRan(const QString& configuration, const std::function<void(ScriptIde&)>& checks)
{
    QTemporaryDir dir;
    std::string failure;
    const QString executable = buildExample(dir, failure, configuration);
    ASSERT_FALSE(executable.isEmpty()) << failure;

    const QString previous = globalMacroTable.macroValue("VindleDir");
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
    MSP430Monitor simulator;
    SimulatorWindow window(&simulator);
    MSP430Debugger debugger;
    simulator.connect();
    ZelkLoadFile loadFile { Path(executable) };
    simulator.download(&loadFile, "Sum.hzx", true);
    debugger.programLoaded(Path(executable), &loadFile);
    ASSERT_TRUE(simulator.reset(true));
    // From the reset vector: ten rounds of the adding loop and the store take well under a hundred
    // instructions.
    simulator.registerInterface()->setPC(simulator.dataMemoryInterface()->readUint16(0xFFFE));
    for (int i = 0; i < 100; ++i)
        simulator.step();

    ScriptIde ide;
    setScriptDebugger(&debugger);
    checks(ide);
    setScriptDebugger(nullptr);
    simulator.disconnect();
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), previous);
}

TEST(DebugScriptObject, EvaluatesOnTheRealDebuggerAfterTheExampleRan)
{
    afterTheExampleRan(QStringLiteral("Debug"), [](ScriptIde& ide) {
        // With debugging information the reserved word has the type of its two bytes, so alone
        // it is an array of them (low byte first) and its address is taken explicitly.
        EXPECT_EQ(evaluated(ide, "*(int*)&total"), "55");
        EXPECT_EQ(evaluated(ide, "total"), "55,0");
        EXPECT_EQ(evaluated(ide, "no_such_symbol"), "undefined");
        EXPECT_TRUE(ide.recorder.boxes.empty());
    });
}

TEST(DebugScriptObject, AnUntypedLabelIsItsAddressInTheReleaseBuild)
{
    // The example's Release configuration carries no debugging information, so the label has no
    // type and stands for its address, which the cast turns into a pointer to the total.
    afterTheExampleRan(QStringLiteral("Release"), [](ScriptIde& ide) {
        EXPECT_EQ(evaluated(ide, "*(int*)total"), "55");
        EXPECT_EQ(evaluated(ide, "total"), "512");
        EXPECT_TRUE(ide.recorder.boxes.empty());
    });
}

} // namespace
