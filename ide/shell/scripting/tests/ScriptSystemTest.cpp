/*
 * Runs small scripts through the script system and checks what each run leaves behind. An outcome
 * can show in three ways: the value run returns, the boxes the recorder kept, and an HException
 * that carries the text given to Vindle.SetError. Many tests use that last way to get a value
 * computed inside a script back out. Timers queued before a run act in the middle of it, provided
 * the run serves events.
 */
#include "ScriptTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "ide/commands/Actions.h"
#include "ide/widgets/VindleAction.h"
#include "script/ESContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// What duktape's String() makes of each value, one per line; empty when duktape is not
// installed.
QStringList duktapeTexts(const QStringList& values)
{
    // The list is also empty when the script file cannot be written. Blank lines are dropped, so a
    // value with an empty text would shorten the list; the caller therefore checks the count.
    const QString duk = QStandardPaths::findExecutable(QStringLiteral("duk"));
    if (duk.isEmpty())
        return {};
    QTemporaryDir dir;
    QFile script(dir.filePath(QStringLiteral("texts.js")));
    if (!script.open(QIODevice::WriteOnly))
        return {};
    for (const QString& value : values)
        script.write(("print(String(" + value + "));\n").toUtf8());
    script.close();
    QProcess process;
    process.start(duk, { script.fileName() });
    process.waitForFinished(30000);
    return QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

// The text of the fatal error the engine raises for the script, run in a plain context.
QString fatalText(const QString& text)
{
    std::unique_ptr<ESContext> context(ESContext::create());
    try {
        context->evaluate(text);
    } catch (const ESFatalError& e) {
        return QString::fromStdString(e.message);
    }
    return QString();
}

// Gives the text a script passed to Vindle.SetError, or "(no exception)" when the run came back
// normally, whether it succeeded or failed with a box.
std::string setErrorText(ScriptIde& ide, const QString& text)
{
    try {
        ide.scripts.run(text, true);
    } catch (const HException& e) {
        return e.message;
    }
    return "(no exception)";
}

// Holds after each kind of ending, be it success, error or stop: the run command is offered again
// and the stop command is not.
void expectIdle(const ScriptIde& ide)
{
    EXPECT_FALSE(ide.scripts.isRunning());
    EXPECT_TRUE(ide.runEnabled());
    EXPECT_FALSE(ide.stopEnabled());
}

// The addition after the inner call keeps every frame alive, so the stack grows until the engine
// gives up.
const QString recursion = QStringLiteral("function f(n) { return f(n + 1) + 1; } f(0);");

TEST(VindleScriptSystem, ReportsEachOutcomeOfARun)
{
    const QStringList duk = duktapeTexts({ "{}", "null" });
    if (duk.size() != 2)
        GTEST_SKIP() << "duktape (duk) is needed as the oracle of the thrown-value texts";
    const QString fatal = fatalText(recursion);
    ASSERT_FALSE(fatal.isEmpty()) << "the recursion raises no fatal error";

    // An Error object is shown by its message alone, other thrown values by their text after a
    // prefix: "throw 5;" gives "Uncaught exception: 5", and "throw {};" gives the prefix and
    // "[object Object]".
    const struct {
        QString script;
        std::vector<Box> boxes;
        bool result;
    } cases[] = {
        { "throw new Error(\"x\");", { { "Script Runtime Error", "x" } }, false },
        { "throw new TypeError(\"bad type\");", { { "Script Runtime Error", "bad type" } }, false },
        { "throw 5;", { { "Script Runtime Error", "Uncaught exception: 5" } }, false },
        { "throw {};", { { "Script Runtime Error", "Uncaught exception: " + duk[0] } }, false },
        { "throw null;", { { "Script Runtime Error", "Uncaught exception: " + duk[1] } }, false },
        { recursion, { { "Script Fatal Error", fatal } }, false },
        { "var a = 1 + 2;", {}, true },
        // The IDE's objects are there, and Vindle cannot be replaced.
        { "Vindle = 1; if (typeof Vindle != \"object\") throw new Error(\"replaced\");\n"
          "if (typeof Script.Echo != \"function\" || typeof WScript != \"object\"\n"
          "    || typeof Debug.evaluate != \"function\") throw new Error(\"missing\");",
            {}, true },
        // None of these waits: no argument, a text, a fraction, a negative count.
        { "Vindle.Delay(); Vindle.Delay(\"abc\"); Vindle.Delay(1.9); Vindle.Delay(-5);", {}, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        // A new IDE for each case, so that boxes of one script are not counted for the next.
        ScriptIde ide;
        EXPECT_EQ(ide.scripts.run(c.script, true), c.result);
        EXPECT_EQ(ide.recorder.boxes, c.boxes);
        expectIdle(ide);
    }
}

TEST(VindleScriptSystem, SetErrorFailsTheRunnerWithItsTextAndNoBox)
{
    ScriptIde ide;
    // The number arrives as text. The exception passes through run, which must still clear its
    // running state on that way out.
    EXPECT_EQ(setErrorText(ide, "Vindle.SetError(42);"), "42");
    EXPECT_TRUE(ide.recorder.boxes.empty());
    expectIdle(ide);
    // The system runs again afterwards.
    EXPECT_TRUE(ide.scripts.run("var a = 1;", true));
}

TEST(VindleScriptSystem, EveryRunStartsInAFreshContext)
{
    ScriptIde ide;
    EXPECT_TRUE(ide.scripts.run("var g = 1; Vindle.extra = 2;", true));
    // Both the global variable and the property added to Vindle are gone, though the first run set
    // them without an error.
    EXPECT_EQ(setErrorText(ide, "Vindle.SetError(typeof g + ' ' + typeof Vindle.extra);"),
        "undefined undefined");
}

TEST(VindleScriptSystem, AStopRequestedWhileIdleIsForgotten)
{
    ScriptIde ide;
    ide.scripts.requestStop();
    EXPECT_TRUE(ide.scripts.stopRequested());
    // Reaching 1000 shows the whole loop ran. A stop carried over could end it before SetError,
    // which would give "(no exception)".
    EXPECT_EQ(setErrorText(ide, "var i = 0; while (i < 1000) ++i; Vindle.SetError(i);"), "1000");
}

TEST(VindleScriptSystem, LoadFindsScriptsInTheInstallationsBinFolder)
{
    QTemporaryDir installation;
    ASSERT_TRUE(QDir(installation.path()).mkpath("bin"));
    QFile script(installation.filePath("bin/x.js"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("Vindle.SetError('loaded ' + (1 + 1));\n");
    script.close();
    // The macro table is shared by the whole program, so the old value is kept and put back at the
    // end.
    const QString previous = globalMacroTable.macroValue("VindleDir");
    globalMacroTable.setMacro("VindleDir", installation.path());
    ScriptIde ide;
    EXPECT_EQ(setErrorText(ide, "load(\"x.js\");"), "loaded 2");
    globalMacroTable.setMacro("VindleDir", previous);
}

// A script that spins with events served: while it runs, a second run is refused and the
// stop command ends it.
TEST(VindleScriptSystem, ARunningScriptRefusesASecondRunAndStopsOnRequest)
{
    ScriptIde ide;
    // Each flag starts as the opposite of what is expected, so the test fails if the timer never
    // fires.
    bool second = true;
    bool runningSeen = false, runEnabled = true, stopEnabled = false;
    QTimer::singleShot(0, [&] {
        runningSeen = ide.scripts.isRunning();
        runEnabled = ide.runEnabled();
        stopEnabled = ide.stopEnabled();
        // This script would throw if it ran at all; a refusal returns false instead.
        second = ide.scripts.run("Vindle.SetError('second run');", true);
        // The first script is still spinning.
        QTimer::singleShot(0, [&] { ide.actions->javaScriptStopScript->activate(); });
    });
    // A run ended by the stop command counts as a success and shows no box of its own, so the
    // refusal's box is the only one.
    EXPECT_TRUE(ide.scripts.run("var n = 0; while (true) ++n;", true));
    EXPECT_TRUE(runningSeen);
    EXPECT_FALSE(runEnabled);
    EXPECT_TRUE(stopEnabled);
    EXPECT_FALSE(second);
    const std::vector<Box> boxes { { "Error", "Script already running." } };
    EXPECT_EQ(ide.recorder.boxes, boxes);
    expectIdle(ide);
}

TEST(VindleScriptSystem, ScriptsRunWithoutEventsServeNone)
{
    ScriptIde ide;
    bool fired = false;
    // The timer is due at once, so only the lack of event handling can hold it back during the
    // loop.
    QTimer::singleShot(0, [&] { fired = true; });
    EXPECT_TRUE(ide.scripts.run("var i = 0; while (i < 20000) ++i;", false));
    EXPECT_FALSE(fired);
    // Serving events now fires it, which proves it was waiting and also uses it up while the flag
    // still exists.
    QCoreApplication::processEvents();
    EXPECT_TRUE(fired);
}

} // namespace
