// The call stack window on a program three calls deep, built with has and ostrel and
// stopped on the simulator by the real main window's debugger.
#include "CallStackProgram.h"
#include "TargetTestSupport.h"

#include "debugger/ZelkLoadFileFactory.h"
#include "ide/debugwindows/CallStackWindow.h"
#include "ide/debugwindows/DisassemblyBreakpoints.h"
#include "ide/images/EmbeddedImages.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace {

// callchain.s at 0xF000: main calls outer (returning to F00E, line 10), outer calls inner
// (returning to F020, line 18), inner stops at the nop at F02E (line 25).
constexpr uint32_t stopAddress = 0xF02E;

// The breakpoints window as the call stack sees it: states by position, and the toggles.
class RecordedBreakpoints : public BreakpointAccess {
public:
    // Compares only the file name, so entries in states hold bare names such as "callchain.s"
    // while the window may pass a full path. The first entry matching name, line and mode wins; a
    // position without an entry answers 1.
    int breakpointState(const Path& file, int line, int mode) override
    {
        for (const auto& [f, l, m, s] : states)
            if (f == QFileInfo(file.toString()).fileName() && l == line && m == mode)
                return s;
        return 1;
    }
    int breakpointStateByText(const QString&) override { return 1; }
    void setBreakpoint(const Path&, int, int, int) override { }
    void setBreakpointByText(const QString&, int) override { }
    void addExpressionBreakpoint(const QString&) override { }
    // Only records the request, as "callchain.s:18:0" for file, line and mode. It leaves states
    // alone, so a toggle never changes the marks a test reads afterwards.
    void toggleBreakpoint(const Path& file, int line, int mode) override
    {
        toggles.append(QStringLiteral("%1:%2:%3")
                           .arg(QFileInfo(file.toString()).fileName())
                           .arg(line)
                           .arg(mode));
    }

    // Each entry is file name, line, mode and state, in that order.
    std::vector<std::tuple<QString, int, int, int>> states;
    QStringList toggles;
};

// Every test starts with the program already stopped in inner and the window filled with its three
// frames. SetUp and TearDown mirror each other, because the window's rows, the debugger and the
// simulator refer to one another and have to be let go in the right order.
class CallStack : public TargetWindowFixture {
protected:
    void SetUp() override
    {
        setBreakpointAccess(&breakpoints);
        std::string failure;
        executable = linkTestProgram(scratch.path(), "callchain.s", failure);
        ASSERT_FALSE(executable.isEmpty()) << failure;
        window().connectTargetInterface(&simulator, true);
        ASSERT_NE(theDebugger, nullptr);
        loadFile
            = ZelkLoadFileFactory::instance().create(executable.toLocal8Bit().constData(), "hzx");
        ASSERT_NE(loadFile, nullptr);
        // Frames can be read only from a stopped program, so this run has to succeed before the
        // window is filled. Stopping at F02E leaves main, outer and inner on the stack.
        ASSERT_TRUE(
            runProgramTo(simulator, *theDebugger, executable, *loadFile, 0xF000, stopAddress));
        calls = std::make_unique<CallWindow>();
        // Records the index and moves the mark in the same call, so a test can check both that a
        // frame was asked for and that its row shows it.
        calls->setFrameSelector([this](int index) {
            selected.append(index);
            calls->markCurrentFrame(index);
        });
        calls->fill();
    }
    // gtest runs this even when an assertion in SetUp failed, so calls may still be null and
    // theDebugger is tested before use. The window goes first because its rows hold frame contexts
    // belonging to the debugger; clearing the program comes before loadFile is destroyed with the
    // fixture.
    void TearDown() override
    {
        calls.reset();
        if (theDebugger)
            theDebugger->clearProgram();
        window().connectTargetInterface(nullptr, false);
        // The registered object is a member of this fixture, so the registration must not outlast
        // it.
        setBreakpointAccess(nullptr);
    }

    // Gives null when the index is out of range or the item is of another type.
    CallStackItem* row(int index)
    {
        return dynamic_cast<CallStackItem*>(calls->frameList()->topLevelItem(index));
    }
    int rows() { return calls->frameList()->topLevelItemCount(); }
    // Frames count from the innermost and rows from the outermost, so the index is turned round:
    // with three rows, frame 0 is row 2 and frame 2 is row 0.
    CallStackItem* frameRow(int frame) { return row(rows() - 1 - frame); }
    static QImage pictureOf(const QPixmap& pixmap) { return pixmap.toImage(); }
    // Asks the row for its picture anew on each call, so a changed breakpoint state shows without
    // another fill. The frame must have a row.
    QImage markOf(int frame) { return frameRow(frame)->mark(0).toImage(); }

    CountingSimulator simulator;
    QString executable;
    // The debugger is given a plain pointer to this object, so it has to live until TearDown has
    // cleared the program.
    std::unique_ptr<LoadFileInterface> loadFile;
    RecordedBreakpoints breakpoints;
    std::unique_ptr<CallWindow> calls;
    QList<int> selected;
};

TEST_F(CallStack, ListsTheFramesOutermostFirstWithTheExecutionPointAtTheBottom)
{
    ASSERT_EQ(theDebugger->frameCount(), 3);
    ASSERT_EQ(rows(), 3);
    EXPECT_EQ(calls->frameList()->headerItem()->text(0), "Call");
    // For the two callers the address and line are where the call returns to; only frame 0 shows
    // the pc itself. Addresses are lower-case hex without a prefix.
    const struct {
        int frame;
        const char* call;
        const char* line;
        const char* address;
    } cases[] = {
        { 2, "main()", "10", "f00e" },
        { 1, "outer()", "18", "f020" },
        { 0, "inner()", "25", "f02e" },
    };
    for (const auto& c : cases) {
        CallStackItem* r = frameRow(c.frame);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->rtti(), c.frame);
        EXPECT_EQ(r->text(0), c.call) << c.frame;
        EXPECT_EQ(r->text(1), "callchain.s") << c.frame;
        EXPECT_EQ(r->text(2), c.line) << c.frame;
        EXPECT_EQ(r->text(3), c.address) << c.frame;
    }
    // Only frame 0 carries the yellow arrow; no row is the selected one yet.
    EXPECT_EQ(markOf(0), callStackTopFrameIcon()->toImage());
    // An unselected caller has neither picture, so both are ruled out.
    EXPECT_NE(markOf(1), callStackTopFrameIcon()->toImage());
    EXPECT_NE(markOf(1), callStackFrameIcon()->toImage());
}

TEST_F(CallStack, DoubleClickingAFrameSelectsItAndMarksItsRow)
{
    QTreeWidget* list = calls->frameList();
    // The row's rectangle is used as a click position, so the list has to be laid out and on
    // screen first.
    calls->resize(400, 200);
    calls->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(calls.get()));
    const QRect place = list->visualItemRect(frameRow(1));
    // A Qt item view accepts a double click only on the item pressed just before it, hence the
    // plain click first. The exact list checked below also proves that this single click selects
    // no frame.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, place.topLeft() + QPoint(20, 3));
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, place.topLeft() + QPoint(20, 3));
    EXPECT_EQ(selected, QList<int> { 1 });
    EXPECT_TRUE(frameRow(1)->isCurrent);
    EXPECT_EQ(list->currentItem(), frameRow(1));
    EXPECT_EQ(markOf(1), callStackFrameIcon()->toImage());
    // The innermost row keeps its arrow.
    EXPECT_EQ(markOf(0), callStackTopFrameIcon()->toImage());

    // Marking another frame has to clear the old row. Frame 0 keeps the arrow even when it is the
    // current one.
    calls->markCurrentFrame(0);
    EXPECT_FALSE(frameRow(1)->isCurrent);
    EXPECT_EQ(markOf(0), callStackTopFrameIcon()->toImage());
}

TEST_F(CallStack, BreakpointsShowAsDiscsAndToggleAtTheFramesLine)
{
    // Both pictures are taken while states is empty, to compare with later.
    const QImage plainArrow = markOf(0);
    const QImage none = markOf(1);
    breakpoints.states = { { "callchain.s", 18, 0, 2 }, { "callchain.s", 25, 0, 2 } };
    EXPECT_EQ(markOf(1), breakpointIcon()->toImage());
    EXPECT_NE(markOf(0), plainArrow);
    // Disabled and invalid breakpoints draw no disc.
    for (int state : { 3, 4 }) {
        breakpoints.states = { { "callchain.s", 18, 0, state } };
        EXPECT_EQ(markOf(1), none) << state;
    }

    calls->frameList()->setCurrentItem(frameRow(1));
    calls->toggleBreakpoint();
    EXPECT_EQ(breakpoints.toggles, QStringList { "callchain.s:18:0" });
}

TEST_F(CallStack, RowsNeverOutliveTheDebuggersFrameContexts)
{
    ASSERT_EQ(rows(), 3);
    // A rebuild of the debugger's call stack deletes the contexts the rows hold.
    theDebugger->setContextFromTarget();
    // The rows must be gone as soon as the call returns, before any refill, or they would point at
    // deleted contexts.
    EXPECT_EQ(rows(), 0);
    // Refilled before each further trigger, so that the next zero is caused by that trigger and
    // not left over from the last one.
    calls->fill();
    EXPECT_EQ(rows(), 3);
    theDebugger->setContextAtAddress(0xF01E);
    EXPECT_EQ(rows(), 0);
    calls->fill();
    emit window().stoppingDebugger();
    EXPECT_EQ(rows(), 0);
}

TEST_F(CallStack, FramesWithoutSourceShowNoFileOrLineAndIgnoreSourceCommands)
{
    const struct {
        uint32_t pc;
        const char* call;
        bool located;
        const char* address;
    } cases[] = {
        // Past the program's code: a disassembly position, in no function.
        { 0xF100, "???", true, "f100" },
        // No memory at all: nowhere to place it.
        { 0x30000, "(Unknown function)???", false, "30000" },
    };
    for (const auto& c : cases) {
        // This changes only the simulator's register; the debugger has to read the target again
        // before the frames follow.
        simulator.registerInterface()->setPC(c.pc);
        theDebugger->setContextFromTarget();
        calls->fill();
        // How many callers are found above a forced pc does not matter here, only that the
        // innermost frame has a row.
        ASSERT_GE(rows(), 1);
        CallStackItem* innermost = frameRow(0);
        EXPECT_EQ(innermost->located, c.located) << c.address;
        EXPECT_EQ(innermost->text(0), c.call);
        EXPECT_EQ(innermost->text(1), "");
        if (c.located) {
            EXPECT_EQ(innermost->text(2), "");
        }
        EXPECT_EQ(innermost->text(3), c.address);
        if (!c.located) {
            // A transparent pixel at this point shows that the row carries no arrow.
            EXPECT_EQ(innermost->mark(0).toImage().pixelColor(6, 6).alpha(), 0);
        }
        calls->frameList()->setCurrentItem(innermost);
        calls->toggleBreakpoint();
        // The record is not cleared between the cases, so neither may add to it.
        EXPECT_TRUE(breakpoints.toggles.isEmpty()) << c.address;
    }
}

TEST_F(CallStack, TheLocationAndAddressColumnsFollowTheirSettings)
{
    QHeaderView* header = calls->frameList()->header();
    setSetting("Environment/Call Stack/Show Call Location", "No");
    // The settings take effect when the columns are set up, so this call follows each change. One
    // setting governs both file and line (columns 1 and 2), the other the address (column 3).
    calls->setUpColumns();
    EXPECT_EQ(header->sectionSize(1), 0);
    EXPECT_EQ(header->sectionSize(2), 0);
    EXPECT_GT(header->sectionSize(3), 0);
    setSetting("Environment/Call Stack/Show Call Location", "Yes");
    setSetting("Environment/Call Stack/Show Call Address", "No");
    calls->setUpColumns();
    calls->frameList()->resize(500, 200);
    calls->frameList()->show();
    QCoreApplication::processEvents();
    EXPECT_GT(header->sectionSize(1), 0);
    EXPECT_EQ(header->sectionSize(3), 0);
}

TEST_F(CallStack, RightClickingBelowTheLastRowOpensNoMenu)
{
    const qsizetype menus = calls->findChildren<QMenu*>().size();
    bool opened = false;
    // A menu's own event loop would run this timer too, so a menu opened by mistake is noticed and
    // closed instead of blocking the test.
    QTimer::singleShot(0, [&opened] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            opened = true;
            popup->close();
        }
    });
    // The null item says that the click hit no row.
    calls->callContextMenuRequested(nullptr, QPoint(), 0);
    // With no menu open the timer fires here, while opened, which it captures by reference, still
    // exists.
    QCoreApplication::processEvents();
    EXPECT_FALSE(opened);
    EXPECT_EQ(calls->findChildren<QMenu*>().size(), menus);
}

} // namespace
