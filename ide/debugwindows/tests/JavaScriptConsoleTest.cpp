// The JavaScript console: input run at once in one context kept between inputs, results and
// thrown values in the log, the scripts' echo output, and a fresh context for a new target.

#include "TargetTestSupport.h"

#include "ide/debugwindows/JavaScriptConsoleWindow.h"
#include "ide/shell/scripting/VindleScriptObject.h"
#include "ide/shell/scripting/VindleScriptSystem.h"
#include "ide/widgets/ConsoleWidget.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes a script system and its host objects for one test and installs them as the process-wide
// ScriptSystem instance. The console windows that the tests build are never handed either object.
// Each test types through run() and compares the lines that come back, so the script context
// inside one window carries state from one input to the next.
class JavaScriptConsole : public TargetWindowFixture {
protected:
    JavaScriptConsole()
    {
        // The host is attached before the system is published, so the shared instance has its host
        // from the moment it is set. Both members are already constructed here, as a constructor's
        // body runs after all member initialisers.
        scripts.setHost(&objects);
        ScriptSystem::setInstance(&scripts);
    }
    // This body runs before the members are destroyed, so the static pointer is cleared while the
    // script system still exists.
    ~JavaScriptConsole() override { ScriptSystem::setInstance(nullptr); }

    // Types the input and Return; the lines printed before the next prompt.
    static QStringList run(JavaScriptConsoleWindow& window, const QString& input)
    {
        ConsoleWidget* console = window.consoleWidget();
        const int first = console->lineCount();
        // The carriage return submits the input. The log is read straight afterwards with no event
        // loop turn, which works because evaluation has finished when userInput returns.
        console->userInput(input + QLatin1Char('\r'));
        QStringList printed;
        for (int i = first; i < console->lineCount() - 1; ++i)
            printed.append(console->text(i));
        // EXPECT is needed here rather than ASSERT, which can be used only in functions returning
        // void.
        EXPECT_EQ(console->text(console->lineCount() - 1), ">");
        EXPECT_TRUE(console->isInputActive());
        return printed;
    }

    VindleScriptSystem scripts;
    // The target interface is looked up when the lambda is called, not stored, so scripts follow
    // later connects and disconnects.
    VindleScriptObject objects { nullptr,
        [this]() -> TargetInterface* { return window().targetInterface(); } };
};

TEST_F(JavaScriptConsole, StartsWithTheBannerAndAPrompt)
{
    JavaScriptConsoleWindow console;
    ConsoleWidget* log = console.consoleWidget();
    EXPECT_EQ(console.objectName(), "$ide_javascript_console_window");
    EXPECT_EQ(log->text(0), "Tavolen JavaScript Interpreter v1.0.0");
    EXPECT_TRUE(log->text(1).startsWith("Copyright"));
    EXPECT_EQ(log->text(2), "");
    EXPECT_EQ(log->text(3), ">");
    EXPECT_EQ(log->lineCount(), 4);
    EXPECT_EQ(JavaScriptConsoleWindow::instance(), &console);
    // Building the window creates no script context; one exists after input has been run.
    EXPECT_FALSE(console.hasContext());
}

TEST_F(JavaScriptConsole, PrintsResultsAndThrownValues)
{
    JavaScriptConsoleWindow console;
    // The rows share one context, so their order matters: "a" prints 3, "a * 2 + 0.5" gives 6.5
    // and "twice(a)" gives 6 only because earlier rows defined a and twice. Error objects print
    // their bare message, other thrown values get a prefix, and undefined prints nothing. A list
    // holding one empty string marks a syntax error, whose wording is left open.
    const struct {
        const char* input;
        QStringList printed;
    } cases[] = {
        { "throw new Error(\"boom\")", { "boom" } },
        { "throw new TypeError(\"typed\")", { "typed" } },
        { "throw \"s\"", { "Uncaught exception: s" } },
        { "throw 7", { "Uncaught exception: 7" } },
        { "var a=3", {} },
        { "a", { "3" } },
        { "a * 2 + 0.5", { "6.5" } },
        { "function twice(x) { return 2 * x; }", {} },
        { "twice(a)", { "6" } },
        { "undefined", {} },
        { "'text'", { "text" } },
        { "1 +", { "" } },
    };
    for (const auto& c : cases) {
        const QStringList printed = run(console, QString::fromUtf8(c.input));
        if (c.printed == QStringList { "" }) {
            // A syntax error: one line with the engine's message.
            ASSERT_EQ(printed.size(), 1) << c.input;
            EXPECT_FALSE(printed.first().isEmpty()) << c.input;
        } else {
            EXPECT_EQ(printed, c.printed) << c.input;
        }
    }
    EXPECT_TRUE(console.hasContext());
}

TEST_F(JavaScriptConsole, AHostFailureBecomesALine)
{
    JavaScriptConsoleWindow console;
    // Vindle.SetError raises the IDE's own failure, which the console prints and survives.
    EXPECT_EQ(run(console, "Vindle.SetError(\"host says no\")"), QStringList { "host says no" });
    // A second input shows that the context still evaluates after the failure.
    EXPECT_EQ(run(console, "40 + 2"), QStringList { "42" });
}

TEST_F(JavaScriptConsole, EchoWritesWithoutALineEnd)
{
    JavaScriptConsoleWindow console;
    // Echo adds no line end, yet run() finds the next prompt on a line of its own, so the console
    // ends an unfinished line before prompting.
    EXPECT_EQ(run(console, "Script.Echo(\"x\")"), QStringList { "x" });
    EXPECT_EQ(run(console, "Script.Echo(\"a\"); WScript.Echo(1 + 1); Script.Echo(\"b\")"),
        QStringList { "a2b" });
    // The result follows the echoed text on the same line.
    EXPECT_EQ(run(console, "Script.Echo(\"e\"); 5"), QStringList { "e5" });
}

TEST_F(JavaScriptConsole, ALoadedFileThatFailsSaysWhyInTheLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.js"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("var x = ;\n");
    // Closing flushes the script to disk before load() reads it.
    file.close();
    JavaScriptConsoleWindow console;
    // Two lines are expected: the message written by load, then its return value, false, printed
    // as the result of the input.
    EXPECT_EQ(run(console, QStringLiteral("load('%1')").arg(path)),
        (QStringList {
            QStringLiteral("load: %1: line 1: expected an expression, found ;").arg(path),
            QStringLiteral("false") }));
}

TEST_F(JavaScriptConsole, ConnectingATargetDropsTheContext)
{
    MSP430OrvaneWindow& w = window();
    JavaScriptConsoleWindow console;
    run(console, "var a=3");
    EXPECT_EQ(run(console, "a"), QStringList { "3" });
    // The undefined value prints nothing, but typeof yields the string "undefined", which is
    // printed. It also avoids the exception that naming an undeclared variable would raise.
    EXPECT_EQ(run(console, "typeof TargetInterface"), QStringList { "undefined" });

    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    ASSERT_TRUE(w.isTargetConnected());
    // The context goes at the moment of connecting, before any further input.
    EXPECT_FALSE(console.hasContext());
    EXPECT_EQ(run(console, "typeof a"), QStringList { "undefined" });
    // The fresh context sees the connected target's script object.
    EXPECT_EQ(run(console, "typeof TargetInterface"), QStringList { "object" });
    // Disconnecting drops the context too, and it has to happen before sim, a local object, goes
    // out of scope.
    w.connectTargetInterface(nullptr, true);
    EXPECT_FALSE(console.hasContext());
}

TEST_F(JavaScriptConsole, TheMenuOffersTheHistoryOnceThereIsOne)
{
    JavaScriptConsoleWindow console;
    // Builds a new menu at each call, so the count reflects the history at that moment.
    const auto submenus = [&console] {
        VindlePopupMenu menu;
        console.buildContextMenu(&menu);
        EXPECT_TRUE(menu.accelsCleared());
        int count = 0;
        for (QAction* action : menu.actions())
            if (action->menu())
                ++count;
        return count;
    };
    EXPECT_EQ(submenus(), 0);
    run(console, "1");
    EXPECT_EQ(submenus(), 1);
}

} // namespace
