// Breakpoints set from the breakpoints window, its dialog and a code editor's margin while a
// program built by this tree's toolchain runs on the simulator: each kind is hit by the
// program, and what the window shows follows the debugger.

#include "TargetTestSupport.h"

#include "core/BuildSystem.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "debugger/DebugValue.h"
#include "debugger/ZelkBreakpoint.h"
#include "ide/debugwindows/BreakpointDialog.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

const Path chain("chain.c");

class BreakpointDebugging : public TargetWindowFixture {
protected:
    ~BreakpointDebugging() override
    {
        if (started)
            window().stopDebugging();
        if (sim)
            window().connectTargetInterface(nullptr, false);
    }

    // Builds the chain program with the build tool of this tree and opens its solution.
    bool build(std::string& failure)
    {
        // Only the breakpoints of the tests stop the program.
        setSetting("Environment/Debugger/Set Initial Breakpoint", "Never");
        setSetting("Environment/Debugger/Source Path", scratch.path());
        // The C text that the program's lines name, found on the debugger's source path.
        if (!buildSolution(QStringLiteral(ORV_TEST_DATA "/breakpoints"),
                { QStringLiteral("Chain.hzp"), QStringLiteral("chain.s"),
                    QStringLiteral("chain.c") },
                failure))
            return false;
        // The simulator finds its device table through the window's installation folder.
        sim = std::make_unique<CountingSimulator>();
        window().connectTargetInterface(sim.get(), true);
        failure = "the simulator did not connect";
        return !sim->connectedName().isEmpty();
    }

    BreakpointWindow& bp() { return *window().breakpointWindow(); }

    // Waits for the debugger to report the stop; false when none came.
    bool waitForStop()
    {
        QElapsedTimer waited;
        waited.start();
        while (window().ideState() != VindleWindow::Stopped && waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (guardTimer)
            guardTimer->stop();
        return window().ideState() == VindleWindow::Stopped;
    }
    // A program that no breakpoint stops is stopped after a while, so no test hangs. Each
    // run restarts the one timer, which goes with the window at the end of the test. A
    // download that outlasts the delay leaves nothing to stop yet: the timer looks again
    // until the program runs or has stopped.
    void guard()
    {
        if (!guardTimer) {
            guardTimer = new QTimer(&bp());
            QObject::connect(guardTimer, &QTimer::timeout, [this] {
                const int state = window().ideState();
                if (state == VindleWindow::Running && theDebugger)
                    theDebugger->stop();
                if (state == VindleWindow::Running || state == VindleWindow::Stopped)
                    guardTimer->stop();
                else
                    guardTimer->setInterval(50);
            });
        }
        guardTimer->start(3000);
    }
    bool startDebugging()
    {
        guard();
        window().debugStartActiveClicked();
        started = true;
        return waitForStop();
    }
    bool resume()
    {
        guard();
        window().showIdeState(VindleWindow::Running);
        theDebugger->go();
        return waitForStop();
    }

    // Runs on to the line and takes the breakpoint that stopped there away again.
    bool resumeTo(const Path& file, int line)
    {
        bp().setBreakpoint(file, line, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
        BreakpointListItem* row = bp().findBreakpoint(file, line, 0);
        const bool stopped = resume();
        bp().setItemState(row, NoBreakpoint);
        return stopped;
    }

    uint64_t evaluate(const QString& expression)
    {
        DebugValue value;
        DebugContext context;
        context.frame = theDebugger->frame(0);
        try {
            EXPECT_TRUE(theDebugger->evaluateValue(context, expression, value))
                << expression.toStdString();
        } catch (const ParserException& error) {
            ADD_FAILURE() << expression.toStdString() << ": " << error.message.toStdString();
        }
        return value.toUnsigned();
    }
    uint32_t pc() { return uint32_t(evaluate(QStringLiteral("@PC"))); }
    // The counter, read from target memory: an assembler label has no type to read it by.
    uint64_t total()
    {
        uint8_t bytes[2] = {};
        theDebugger->readMemory(0, uint32_t(evaluate(QStringLiteral("&total"))), 2, bytes);
        return bytes[0] | bytes[1] << 8;
    }
    uint32_t lineAddress(int line)
    {
        return theDebugger->addressOfLine(
            SymbolicDebuggerInterface::sourceMode, nullptr, chain.toString(), line);
    }
    // The row the debugger stopped on, as the window marks it.
    BreakpointListItem* hitRow()
    {
        for (BreakpointListItem* row : bp().breakpointRows())
            if (row->hit)
                return row;
        return nullptr;
    }
    // A breakpoint made as the breakpoint dialog makes it.
    BreakpointListItem* fromDialog(int kind, const QString& expression, const QString& size,
        int trigger, const QString& value, const QString& mask, const QString& count)
    {
        setModalDialogRunner([=](QDialog* shown) {
            auto* dialog = static_cast<BreakpointDialog*>(shown);
            dialog->type->setCurrentIndex(kind);
            dialog->activated(kind);
            dialog->expression->setText(expression);
            dialog->size->setText(size);
            dialog->trigger->setCurrentIndex(trigger);
            dialog->value->setText(value);
            dialog->mask->setText(mask);
            dialog->count->setText(count);
            return int(QDialog::Accepted);
        });
        bp().newBreakpoint();
        setModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
        return dynamic_cast<BreakpointListItem*>(bp().listView()->currentItem());
    }

    std::unique_ptr<CountingSimulator> sim;
    QTimer* guardTimer = nullptr;
    bool started = false;
};

TEST_F(BreakpointDebugging, AMarginBreakpointThreeCallsDeepStopsTheDebugStartAndTogglesOff)
{
    std::string failure;
    ASSERT_TRUE(build(failure)) << failure;
    VindleCodeEdit editor;
    editor.setText(QStringList(14, QString()).join('\n'));
    editor.setPath(chain, false);
    // The margin of line 3 (from 0: 2), clicked before debugging.
    editor.setCaretPosition({ 2, 0 });
    editor.toggleBreakpoint();
    BreakpointListItem* row = bp().findBreakpoint(chain, 3, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->debuggerBreakpoint, nullptr);

    ASSERT_TRUE(startDebugging());
    EXPECT_EQ(row->state(), BreakpointEnabled);
    EXPECT_NE(row->debuggerBreakpoint, nullptr);
    EXPECT_EQ(hitRow(), row);
    EXPECT_TRUE(row->isBold());
    EXPECT_EQ(pc(), lineAddress(3));
    // inner, outer, main and the start-up routine that called main.
    EXPECT_EQ(theDebugger->frameCount(), 4);
    EXPECT_EQ(editor.lineMarkerKind(2, nullptr), BreakpointEnabled);

    // The call stack toggles the innermost frame's line, as it finds it.
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::sourceMode;
    QString file, function;
    int line = 0;
    uint32_t address = 0;
    ASSERT_TRUE(theDebugger->locateFrame(
        mode, theDebugger->frame(0), nullptr, file, function, line, address));
    QSignalSpy told(&bp(), &BreakpointWindow::sourceBreakpointStateChanged);
    bp().toggleBreakpoint(Path(file), line, mode);
    EXPECT_EQ(bp().findBreakpoint(chain, 3, 0), nullptr);
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(0).value<Path>(), chain);
    EXPECT_EQ(told.at(0).at(1).value<SymbolicDebuggerInterface::debugMode>(),
        SymbolicDebuggerInterface::sourceMode);
    EXPECT_EQ(told.at(0).at(2).toInt(), 3);
    DebuggerBreakpoint* left = nullptr;
    EXPECT_TRUE(theDebugger->findBreakpoint(
        SymbolicDebuggerInterface::sourceMode, nullptr, "chain.c", 3, left));
    EXPECT_EQ(left, nullptr);
    editor.clearBreakpointMarks();
    EXPECT_EQ(editor.lineMarkerKind(2, nullptr), 0);
}

TEST_F(BreakpointDebugging, EachKindSetWhileDebuggingIsHitByTheProgram)
{
    std::string failure;
    ASSERT_TRUE(build(failure)) << failure;
    BreakpointListItem* first = nullptr;
    bp().setBreakpoint(chain, 11, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    first = bp().findBreakpoint(chain, 11, 0);
    ASSERT_TRUE(startDebugging());
    ASSERT_EQ(hitRow(), first);
    bp().setItemState(first, NoBreakpoint);

    // Execute on the function main: hit when the loop goes round.
    BreakpointListItem* atMain = fromDialog(1, "main", "", 0, "", "", "");
    ASSERT_NE(atMain, nullptr);
    ASSERT_NE(atMain->debuggerBreakpoint, nullptr) << atMain->failureText.toStdString();
    ASSERT_TRUE(resume());
    EXPECT_EQ(hitRow(), atMain);
    EXPECT_EQ(QStringLiteral("0x%1").arg(pc(), 0, 16), atMain->debuggerBreakpoint->addressText());
    bp().setItemState(atMain, NoBreakpoint);
    ASSERT_TRUE(resumeTo(chain, 3));

    struct Case {
        const char* what;
        int kind;
        const char* expression;
        const char* size;
        int trigger;
        // Added to the count of stores to total so far: the value the Data Valued
        // breakpoint waits for.
        int valueAhead;
        const char* count;
        // How far total has got when the breakpoint stops the program.
        int totalAhead;
    };
    const Case cases[] = {
        // A write of the word: the store of the next count stops it.
        { "ranged write", 2, "total", "2", 1, 0, "", 1 },
        { "data valued", 4, "total", "2", 1, 3, "", 3 },
        // An execute breakpoint on inner that lets hits pass first: the target counts the
        // hit that stops among them, so 3 stops at the third call from here.
        { "skip count", 1, "inner", "", 0, 0, "3", 2 },
    };
    for (const Case& c : cases) {
        const uint64_t before = total();
        const QString value = c.valueAhead ? QString::number(before + c.valueAhead) : QString();
        BreakpointListItem* row = fromDialog(c.kind, c.expression, c.size, c.trigger, value,
            c.valueAhead ? QStringLiteral("0") : QString(), c.count);
        ASSERT_NE(row, nullptr) << c.what;
        ASSERT_NE(row->debuggerBreakpoint, nullptr)
            << c.what << ": " << row->failureText.toStdString();
        if (c.kind == 4) {
            EXPECT_EQ(row->value, before + c.valueAhead);
            EXPECT_EQ(row->mask, 0u);
        }
        ASSERT_TRUE(resume()) << c.what;
        EXPECT_EQ(hitRow(), row) << c.what;
        EXPECT_EQ(total(), before + c.totalAhead) << c.what;
        bp().setItemState(row, NoBreakpoint);
    }

    // A line without code.
    bp().setBreakpoint(chain, 1, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    BreakpointListItem* none = bp().findBreakpoint(chain, 1, 0);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->state(), BreakpointInvalid);
    EXPECT_EQ(none->failureText, "No code for breakpoint");
    EXPECT_EQ(none->locationText(), "No code for breakpoint");
    // The Properties window gives it as the reason.
    PropertiesWindow properties;
    registerGuiObject(&properties, QStringLiteral("PropertiesWindow"));
    window().show();
    window().focusWindow(&bp());
    bp().listView()->setFocus();
    QCoreApplication::processEvents();
    ASSERT_TRUE(bp().listView()->hasFocus());
    bp().listView()->setCurrentItem(nullptr);
    bp().listView()->setCurrentItem(none);
    const PropertySet* shown = properties.propertySet(QStringLiteral("breakpoint-properties"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->name, "Breakpoint Properties");
    QStringList texts;
    for (PropertyValue* value : *shown->list)
        texts << value->propertyClass()->shortName() + QStringLiteral("=") + value->value();
    EXPECT_EQ(texts,
        (QStringList { "Reason=No code for breakpoint", "File Name=chain.c", "Line Number=1",
            "Type=Source", "Use Hardware Breakpoint=No", "Action=Stop" }));
}

TEST_F(BreakpointDebugging, DisablingDeletesTheDebuggersBreakpointAndEnablingSetsANewOne)
{
    std::string failure;
    ASSERT_TRUE(build(failure)) << failure;
    bp().setBreakpoint(chain, 11, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    BreakpointListItem* loop = bp().findBreakpoint(chain, 11, 0);
    bp().setBreakpoint(chain, 3, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    BreakpointListItem* row = bp().findBreakpoint(chain, 3, 0);
    ASSERT_TRUE(startDebugging());
    ASSERT_EQ(hitRow(), loop);

    bp().listView()->setCurrentItem(row);
    bp().toggleBreakpointEnable();
    EXPECT_EQ(row->state(), BreakpointDisabled);
    EXPECT_EQ(row->debuggerBreakpoint, nullptr);
    DebuggerBreakpoint* found = nullptr;
    ASSERT_TRUE(theDebugger->findBreakpoint(
        SymbolicDebuggerInterface::sourceMode, nullptr, "chain.c", 3, found));
    EXPECT_EQ(found, nullptr);
    // With line 3 off, the loop's line is the next stop.
    ASSERT_TRUE(resume());
    EXPECT_EQ(hitRow(), loop);

    bp().listView()->setCurrentItem(row);
    bp().toggleBreakpointEnable();
    EXPECT_EQ(row->state(), BreakpointEnabled);
    ASSERT_NE(row->debuggerBreakpoint, nullptr);
    ASSERT_TRUE(theDebugger->findBreakpoint(
        SymbolicDebuggerInterface::sourceMode, nullptr, "chain.c", 3, found));
    EXPECT_EQ(found, row->debuggerBreakpoint);
    ASSERT_TRUE(resume());
    EXPECT_EQ(hitRow(), row);
    // The window finds the row through the debugger too.
    EXPECT_EQ(bp().breakpointState(chain, 3, 0), BreakpointEnabled);
}

TEST_F(BreakpointDebugging, AChainedBreakpointStopsOnlyAfterItsSourceWasHit)
{
    std::string failure;
    ASSERT_TRUE(build(failure)) << failure;
    bp().setBreakpoint(chain, 11, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    BreakpointListItem* loop = bp().findBreakpoint(chain, 11, 0);
    ASSERT_TRUE(startDebugging());
    bp().setItemState(loop, NoBreakpoint);
    const uint64_t before = total();

    // A: the store of before + 3; B: line 3, chained from A.
    BreakpointListItem* a = fromDialog(4, "total", "2", 1, QString::number(before + 3), "0", "");
    ASSERT_NE(a, nullptr);
    bp().setBreakpoint(chain, 3, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    BreakpointListItem* b = bp().findBreakpoint(chain, 3, 0);
    ASSERT_NE(b, nullptr);
    setModalDialogRunner([](QDialog* shown) {
        auto* dialog = static_cast<ChainFromDialog*>(shown);
        for (int i = 0; i < dialog->root()->childCount(); ++i)
            if (dialog->root()->child(i)->text(0) == "total")
                dialog->root()->child(i)->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    });
    bp().listView()->setCurrentItem(b);
    bp().chainFrom();
    setModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    ASSERT_EQ(b->chainFrom(), "total");

    ASSERT_TRUE(resume());
    EXPECT_EQ(hitRow(), b);
    EXPECT_EQ(pc(), lineAddress(3));
    EXPECT_EQ(total(), before + 3);
}

TEST_F(BreakpointDebugging, DeletedLinesTakeTheirBreakpointsOutOfTheDebugger)
{
    std::string failure;
    ASSERT_TRUE(build(failure)) << failure;
    bp().setBreakpoint(chain, 11, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    BreakpointListItem* loop = bp().findBreakpoint(chain, 11, 0);
    bp().setBreakpoint(chain, 3, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    ASSERT_TRUE(startDebugging());
    QSignalSpy told(&bp(), &BreakpointWindow::sourceBreakpointStateChanged);

    // Lines 2 and 3 go: the breakpoint of line 3 with them, and 11 moves to 9.
    emit window().fileLinesChanged(chain, 2, -2);
    EXPECT_EQ(bp().findBreakpoint(chain, 3, 0), nullptr);
    EXPECT_EQ(loop->line, 9);
    EXPECT_EQ(loop->text(0), "chain.c, line 9");
    ASSERT_EQ(told.count(), 1);
    EXPECT_EQ(told.at(0).at(2).toInt(), 3);
    DebuggerBreakpoint* found = nullptr;
    ASSERT_TRUE(theDebugger->findBreakpoint(
        SymbolicDebuggerInterface::sourceMode, nullptr, "chain.c", 3, found));
    EXPECT_EQ(found, nullptr);
    // The program runs through inner and stops at the loop's code again.
    ASSERT_TRUE(resume());
    EXPECT_EQ(hitRow(), loop);
    EXPECT_EQ(pc(), lineAddress(11));
}

TEST_F(BreakpointDebugging, EndingTheSessionKeepsSourceAndAddressRowsAndDropsViewRows)
{
    std::string failure;
    ASSERT_TRUE(build(failure)) << failure;
    bp().setBreakpoint(chain, 11, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    ASSERT_TRUE(startDebugging());
    bp().setBreakpoint(chain, 3, SymbolicDebuggerInterface::interlistingMode, BreakpointEnabled);
    // A disassembly line's breakpoint is an Expression row of its address, hit as any.
    const uint32_t inner = lineAddress(3);
    bp().toggleAddressBreakpoint(inner);
    BreakpointListItem* address
        = bp().findBreakpointByText(QStringLiteral("0x%1").arg(inner, 0, 16));
    ASSERT_NE(address, nullptr);
    EXPECT_EQ(address->breakdatatype, BreakpointListItem::Expression);
    EXPECT_EQ(bp().addressBreakpointState(inner), BreakpointEnabled);
    ASSERT_TRUE(resume());
    EXPECT_EQ(hitRow(), address);
    ASSERT_EQ(bp().breakpointRows().size(), 3u);
    window().stopDebugging();
    started = false;
    ASSERT_EQ(bp().breakpointRows().size(), 2u);
    EXPECT_EQ(bp().findBreakpointByText(address->text(0)), address);
    EXPECT_EQ(address->debuggerBreakpoint, nullptr);
    bp().toggleAddressBreakpoint(inner);
    EXPECT_EQ(bp().addressBreakpointState(inner), NoBreakpoint);
    ASSERT_EQ(bp().breakpointRows().size(), 1u);
    BreakpointListItem* kept = bp().breakpointRows().front();
    EXPECT_EQ(kept->line, 11);
    EXPECT_EQ(kept->debuggerBreakpoint, nullptr);
    EXPECT_EQ(kept->state(), BreakpointEnabled);
    EXPECT_FALSE(kept->hit);
    window().connectTargetInterface(nullptr, false);
}

} // namespace
