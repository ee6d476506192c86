// Rows of a variable view across updates: kept when delivered again, red when changed (with
// their ancestors), deleted with their choices when no longer delivered; on the registers of
// the example stopped and stepped on the simulator, and on scripted deliveries.

#include "TargetTestSupport.h"

#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A view whose update is whatever the test says.
class TestView : public VariableView {
public:
    TestView()
        : VariableView(nullptr, -1)
    {
    }
    void update(FrameContext* frame) override
    {
        // Marking comes before the delivery, so that a row delivered again can be told from one
        // that was not, and endUpdate comes last to settle the rows that stayed stale. With no
        // fill set, an update delivers nothing.
        markAllStale();
        if (fill)
            fill(frame);
        endUpdate();
    }
    // Runs at each update. The frame is null in the scripted tests, which call update directly, so
    // a script may use it only where a debugger is stopped.
    std::function<void(FrameContext*)> fill;
};

using VariableRows = TargetWindowFixture;

TEST_F(VariableRows, RegistersOfTheSteppedExampleTurnRedOnlyWhereTheyChanged)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    startAndBreakSoon(w);
    ASSERT_TRUE(waitStopped(w)) << questions.join('\n').toStdString();

    TestView view;
    // The debugger itself is the builder's source here: it delivers the registers of whatever
    // frame the refresh hands on.
    view.fill = [&view](FrameContext* frame) { theDebugger->listRegisters(frame, 0, &view); };
    view.refresh();
    TargetRegisterInterface* registers = theDebugger->frame(0)->registers;
    ASSERT_GT(registers->count(), 4);
    // Register rows are found by their expression, which is the register's name after an @ sign.
    auto row = [&view](const QString& name) { return view.findRow("@" + name); };
    for (int i = 0; i < registers->count(); ++i) {
        // The status register, under either of its names, is left out because it arrives as a
        // structure and is checked on its own below.
        const QString name = registers->name(i);
        if (name.isEmpty() || name == "SR" || name == "R2")
            continue;
        ASSERT_TRUE(row(name)) << name.toStdString();
        EXPECT_EQ(row(name)->value().toUnsigned(), registers->value(i)) << name.toStdString();
    }
    // The status register is a structure whose flags are child rows.
    VariableViewItem* sr = nullptr;
    // Found by having children and not by name, since no other register row is expected to have
    // any.
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        auto* r = dynamic_cast<VariableViewItem*>(view.topLevelItem(i));
        if (r && r->childCount() > 0)
            sr = r;
    }
    ASSERT_TRUE(sr);
    const int flags = sr->childCount();
    EXPECT_GE(flags, 4);

    // The same stop again: every row black.
    const int rows = view.topLevelItemCount();
    // Rows delivered again are reused, not rebuilt. The sr pointer taken above relies on this and
    // is used again after each later refresh.
    view.refresh();
    EXPECT_EQ(view.topLevelItemCount(), rows);
    EXPECT_EQ(sr->childCount(), flags);
    for (int i = 0; i < view.topLevelItemCount(); ++i) {
        auto* r = dynamic_cast<VariableViewItem*>(view.topLevelItem(i));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->state(), VariableViewItem::unchanged) << r->name().toStdString();
        EXPECT_NE(r->textColor(), QColor(Qt::red));
    }

    // From the program's start, one instruction at a time: exactly the registers (and the
    // status flags) that differ are red, and a changed flag turns its register red.
    registers->setPC(w.programStart());
    // The first refresh shows the moved program counter as a change, and the second, with nothing
    // new, turns it black again. The steps below thus start from a view without red rows.
    view.refresh();
    view.refresh();
    bool flagChanged = false;
    for (int step = 0; step < 4; ++step) {
        // The values have to be copied before the step, as the register interface gives the
        // current ones afterwards.
        QList<uint32_t> before;
        for (int i = 0; i < registers->count(); ++i)
            before << registers->value(i);
        const uint32_t pc = registers->pc();
        ASSERT_TRUE(theDebugger->stepInto(SymbolicDebuggerInterface::disassemblyMode));
        // The step ends at the debugger's next poll.
        QElapsedTimer waited;
        waited.start();
        // Waits up to three seconds for a new program counter and a stopped IDE. The null test
        // comes first because there may be no frame while the step is under way. If time runs out
        // with the counter unchanged, the check after the loop fails.
        while (waited.elapsed() < 3000
            && (!theDebugger->frame(0) || theDebugger->frame(0)->registers->pc() == pc
                || w.ideState() != VindleWindow::Stopped))
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Fetched again after the step, since the frame may have been replaced while the loop ran.
        registers = theDebugger->frame(0)->registers;
        ASSERT_NE(registers->pc(), pc);
        view.refresh();
        for (int i = 0; i < registers->count(); ++i) {
            const QString name = registers->name(i);
            // Nameless registers, and those without a row under their expression, are passed over.
            VariableViewItem* r = name.isEmpty() ? nullptr : row(name);
            if (!r)
                continue;
            // The comparison works in both directions: a changed register must be red, and an
            // unchanged one must have lost the red of the step before.
            const bool changed = registers->value(i) != before[i];
            EXPECT_EQ(r->state() == VariableViewItem::changed, changed)
                << name.toStdString() << " step " << step;
            EXPECT_EQ(r->textColor() == QColor(Qt::red), changed) << name.toStdString();
            if (changed) {
                EXPECT_EQ(r->valueText(), formatValue(r->value(), -1));
            }
        }
        // The flags are combined, as one changed flag is enough to turn the status register red.
        // The reverse is not checked.
        bool anyFlag = false;
        for (int f = 0; f < sr->childCount(); ++f) {
            auto* flag = static_cast<VariableViewItem*>(sr->child(f));
            anyFlag = anyFlag || flag->state() == VariableViewItem::changed;
        }
        if (anyFlag) {
            flagChanged = true;
            EXPECT_EQ(sr->state(), VariableViewItem::changed);
        }
    }
    // Without a flag change in the four steps, the check of the parent's colour would never have
    // run, so the test insists on at least one.
    EXPECT_TRUE(flagChanged);
    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

TEST_F(VariableRows, EditsOfAWordAndARegisterAreWrittenToTheTarget)
{
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    startAndBreakSoon(w);
    ASSERT_TRUE(waitStopped(w)) << questions.join('\n').toStdString();
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Hexadecimal");

    TestView view;
    view.fill = [&view](FrameContext* frame) {
        // The row is found by the expression, here the fixed address 0x200, and "total" is just
        // the name shown. The simulator's memory is read at the same address to see what an edit
        // wrote.
        theDebugger->evaluate(DebugContext { frame, QString(), 0 }, "total", "*(int*)0x200", &view);
        theDebugger->listRegisters(frame, 0, &view);
    };
    // The view gets a size and is shown so that the row has a place where an editor can open.
    view.resize(400, 600);
    view.show();
    view.refresh();
    VariableViewItem* total = view.findRow("*(int*)0x200");
    ASSERT_TRUE(total);
    // The word starts as 55, which is 0x0037.
    EXPECT_EQ(total->valueText(), "0x0037");

    // Typed into the value column in the row's radix, with or without its prefix.
    for (const auto& [typed, expected] : { std::pair { "0x1234", 0x1234 }, { "beef", 0xBEEF } }) {
        // Qt puts off deleting a closed editor, and processEvents does not run such deletions
        // here. Sending them now keeps findChild from returning the editor of the previous round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.clickedItem(total, VariableViewItem::valueColumn);
        auto* editor = view.viewport()->findChild<QLineEdit*>();
        ASSERT_TRUE(editor);
        // The editor opens with the current text, so it is selected for the typed keys to replace
        // it.
        editor->selectAll();
        QTest::keyClicks(editor, QString::fromLatin1(typed));
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        // The write is checked in the simulator's memory and not just in the row, which could show
        // a new text without the target having changed.
        EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), expected) << typed;
        EXPECT_EQ(total->state(), VariableViewItem::changed);
        // The word is a signed int, so 0xBEEF is read back as -16657; in radix 16 it still shows
        // its two-byte pattern.
        EXPECT_EQ(
            total->valueText(), formatValue(DebugValue::makeSigned(int16_t(expected), 2), 16));
    }

    // The one-click edits act on the row's whole expression.
    view.setCurrentItem(total);
    // Each edit starts from the result of the one before, so their order matters: 0, then 0xFFFF
    // by wrapping below zero, then 1 by negating, then 0xFFFE by inverting the bits.
    view.dataSetToZero();
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), 0);
    view.dataDecrement();
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), 0xFFFF);
    view.dataNegate();
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), 1);
    view.dataInvert();
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), 0xFFFE);

    TargetRegisterInterface* registers = theDebugger->frame(0)->registers;
    // A negative index means that there is no register of that name.
    const int r5 = registers->indexOfName("R5");
    ASSERT_GE(r5, 0);
    VariableViewItem* r5Row = view.findRow("@R5");
    ASSERT_TRUE(r5Row);
    // Hands over the typed text directly, without opening an editor as above.
    view.renamedItem(r5Row, VariableViewItem::valueColumn, "3");
    EXPECT_EQ(registers->value(r5), 3u);
    view.setCurrentItem(r5Row);
    view.dataIncrement();
    // 3 from the edit before becomes 4, and the next edit replaces it with 1 whatever it was.
    EXPECT_EQ(registers->value(r5), 4u);
    view.dataSetToOne();
    EXPECT_EQ(registers->value(r5), 1u);
    EXPECT_EQ(r5Row->valueText(), "0x0001");
    // Character rows take the first character's code, and nothing as 0.
    r5Row->setRadix(1);
    view.renamedItem(r5Row, VariableViewItem::valueColumn, "A");
    // 65 is the code of A.
    EXPECT_EQ(registers->value(r5), 65u);
    view.renamedItem(r5Row, VariableViewItem::valueColumn, "");
    EXPECT_EQ(registers->value(r5), 0u);
    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

// Scripted deliveries: a structure "s" with members a and b, and a plain "p".
struct Values {
    // The tests expect these starting values in their texts, such as 2 as the previous value of b
    // and 3 for p, so changing one here means changing them there.
    int a = 1;
    int b = 2;
    int p = 3;
    // False leaves p out of the delivery, as if the variable were gone.
    bool withP = true;
};

// Asks the view how it wants "s" before delivering it. A mode other than 0 gives a heading with
// the members a and b; mode 0 gives one plain value without child rows.
void deliver(VariableView& view, const Values& v)
{
    const DebugValue s = DebugValue::makeUnsigned(0, 4);
    if (view.structDisplay("s", "struct S") != 0) {
        // The parent returned here goes back to endStruct, so that p, which follows, is filed at
        // the top level again and not under s.
        VariableListBuilder::Parent previous
            = view.beginStruct("s", "s", s, "struct S", nullptr, 4);
        view.addValue("a", "s.a", DebugValue::makeSigned(v.a, 2), "int", nullptr);
        view.addValue("b", "s.b", DebugValue::makeSigned(v.b, 2), "int", nullptr);
        view.endStruct(previous);
    } else {
        view.addValue("s", "s", s, "struct S", nullptr);
    }
    if (v.withP) {
        int count = 0;
        // The answer is not used, but the call makes the view keep a display state for p as a
        // pointer, with mode 0 as the default. A test below reads that state back.
        view.pointerDisplay("p", "int *", 0, &count);
        view.addValue("p", "p", DebugValue::makeUnsigned(v.p, 2), "int *", nullptr);
    }
}

// Fixture with a view fed from values. A test changes a field of values, calls update and looks at
// the rows.
class ScriptedRows : public TargetWindowFixture {
protected:
    ScriptedRows()
    {
        // Captures the fixture and reads values at each update, so a change to values takes effect
        // at the next one.
        view.fill = [this](FrameContext*) { deliver(view, values); };
        // Members listed, as after the user expanded the structure.
        view.structDisplay("s", "struct S");
        // Mode 1 makes the next structDisplay call return a value other than 0, so the update that
        // follows delivers s with its two members.
        view.setDisplayState("s", VariableView::structKind, 1, 0);
        view.update(nullptr);
    }
    TestView view;
    Values values;
};

TEST_F(ScriptedRows, AChangedMemberTurnsItsStructureRed)
{
    VariableViewItem* s = view.findRow("s");
    ASSERT_TRUE(s);
    ASSERT_EQ(s->childCount(), 2);
    EXPECT_EQ(view.findRow("s.a")->parentRow(), s);
    // Delivers the same values a second time, so that the rows are black before the change is
    // made.
    view.update(nullptr);
    EXPECT_EQ(s->state(), VariableViewItem::unchanged);
    EXPECT_EQ(view.findRow("s.b")->state(), VariableViewItem::unchanged);

    // Only b differs in the next delivery, 7 instead of 2. Its row and the parent turn red, while
    // the sibling a and the unrelated p stay black.
    values.b = 7;
    view.update(nullptr);
    EXPECT_EQ(view.findRow("s.b")->state(), VariableViewItem::changed);
    EXPECT_EQ(view.findRow("s.b")->valueText(), formatValue(DebugValue::makeSigned(7, 2), -1));
    // The row keeps the text from before the change next to the new one.
    EXPECT_EQ(
        view.findRow("s.b")->previousValueText(), formatValue(DebugValue::makeSigned(2, 2), -1));
    EXPECT_EQ(view.findRow("s.a")->state(), VariableViewItem::unchanged);
    EXPECT_EQ(s->state(), VariableViewItem::changed);
    EXPECT_EQ(view.findRow("p")->state(), VariableViewItem::unchanged);
}

TEST_F(ScriptedRows, AnEditedRowTurnsRedAtTheNextUpdateThoughItsValueIsTheSame)
{
    VariableViewItem* p = view.findRow("p");
    // An error text puts the row in the edited state and blocks further editing until the next
    // update. That update delivers 3 as before, yet counts as a change because the row was edited;
    // the one after it turns the row black.
    p->setErrorText("bad");
    EXPECT_EQ(p->state(), VariableViewItem::edited);
    EXPECT_FALSE(p->valueEditable());
    view.update(nullptr);
    EXPECT_EQ(p->state(), VariableViewItem::changed);
    EXPECT_EQ(p->valueText(), formatValue(DebugValue::makeUnsigned(3, 2), -1));
    view.update(nullptr);
    EXPECT_EQ(p->state(), VariableViewItem::unchanged);
}

TEST_F(ScriptedRows, ARowThatIsNoLongerDeliveredGoesWithItsModeButKeepsItsRadix)
{
    // Gives p a mode, a count of 5 and a radix of its own. After the row is gone, the mode and the
    // count must be lost and the radix kept.
    view.setDisplayState("p", VariableView::pointerKind, 2, 5);
    view.setExpressionRadix("p", 2);
    values.withP = false;
    view.update(nullptr);
    EXPECT_FALSE(view.findRow("p"));
    // Filled in by displayState further down, once p is known again.
    int mode = -1;
    int kind = -1;
    EXPECT_FALSE(view.displayState("p", &mode, &kind));
    EXPECT_EQ(view.arrayCount("p"), 0);

    values.withP = true;
    view.update(nullptr);
    VariableViewItem* p = view.findRow("p");
    ASSERT_TRUE(p);
    // The new row takes up the radix stored for the expression, so 3 is written with sixteen
    // binary digits for its two bytes.
    EXPECT_EQ(p->radix(), 2);
    EXPECT_EQ(p->valueText(), "0b0000000000000011");
    ASSERT_TRUE(view.displayState("p", &mode, &kind));
    // Back to the default of the pointerDisplay call in deliver, and not the 2 set before the row
    // was deleted.
    EXPECT_EQ(mode, 0);
    EXPECT_EQ(kind, VariableView::pointerKind);
    QStringList binary;
    view.expressionsWithRadix(2, binary);
    EXPECT_EQ(binary, QStringList { "p" });
}

TEST_F(ScriptedRows, CollapsingAStructureDeletesItsMemberRowsAndForgetsThem)
{
    // Mode 0 sends deliver down its other branch: s arrives as a plain value, and the members, no
    // longer delivered, lose their rows.
    view.setDisplayState("s", VariableView::structKind, 0, 0);
    view.update(nullptr);
    VariableViewItem* s = view.findRow("s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->childCount(), 0);
    EXPECT_FALSE(view.findRow("s.a"));
    EXPECT_FALSE(view.findRow("s.b"));
    // The struct row is changed: it now shows the value that it did not show as a heading.
    view.clear();
    EXPECT_EQ(view.topLevelItemCount(), 0);
    EXPECT_FALSE(view.findRow("s"));
    view.update(nullptr);
    // Looked up again because clear dropped the rows; the pointer taken above must not be used
    // past that point.
    EXPECT_EQ(view.findRow("s")->childCount(), 0); // the expansion was forgotten too
}

TEST_F(ScriptedRows, GroupsFileRowsUnderTheirTitleAndMarkOnlyTheirOwnRowsStale)
{
    TestView groups;
    groups.fill = [&groups](FrameContext*) {
        // The rows that follow a beginGroup call are filed under its title, until the next call
        // names another.
        groups.beginGroup("CPU", true);
        groups.addValue("R4", "@R4", DebugValue::makeUnsigned(4, 2), QString(), nullptr);
        groups.beginGroup("Other", true);
        groups.addValue("X", "X", DebugValue::makeUnsigned(1, 2), QString(), nullptr);
    };
    groups.update(nullptr);
    // The second update has to find the two titles again and not add them anew, so the top level
    // still holds two rows.
    groups.update(nullptr);
    ASSERT_EQ(groups.topLevelItemCount(), 2);
    const QList<QTreeWidgetItem*> cpu = groups.findItems("CPU", Qt::MatchExactly, 0);
    ASSERT_EQ(cpu.size(), 1);
    ASSERT_EQ(cpu.first()->childCount(), 1);
    EXPECT_EQ(cpu.first()->child(0), groups.findRow("@R4"));
    EXPECT_TRUE(static_cast<VindleListViewItem*>(cpu.first())->isBold());
    // A group that is not delivered again loses its rows.
    groups.fill = [&groups](FrameContext*) { groups.beginGroup("CPU", true); };
    groups.update(nullptr);
    EXPECT_FALSE(groups.findRow("@R4"));
    // X stays because its group was not started in this update. Starting a group is what puts that
    // group's earlier rows up for deletion, as it did for R4.
    EXPECT_TRUE(groups.findRow("X"));
}

} // namespace

namespace {

TEST_F(ScriptedRows, ANewDefaultDisplayModeRewritesOnlyRowsThatFollowIt)
{
    TestView other;
    other.fill = [&other](FrameContext*) {
        other.addValue("p", "p", DebugValue::makeUnsigned(10, 2), "int", nullptr);
        other.addValue("q", "q", DebugValue::makeUnsigned(10, 2), "int", nullptr);
    };
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Hexadecimal");
    other.update(nullptr);
    // A radix set on the row itself detaches q from the default, while p goes on following it.
    other.findRow("q")->setRadix(2);
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");
    // No update is made after the setting changes, so the view has to rewrite its rows by itself.
    // The value 10 shows as "10" in p and with sixteen binary digits in q.
    EXPECT_EQ(other.findRow("p")->valueText(), "10");
    EXPECT_EQ(other.findRow("q")->valueText(), "0b0000000000001010");
}

} // namespace

namespace {

TEST_F(ScriptedRows, OnlyIntegerRowsThatWereNotEditedGetAnExtendedTip)
{
    TestView tips;
    tips.fill = [&tips](FrameContext*) {
        tips.addValue("n", "n", DebugValue::makeUnsigned(65, 1), "char", nullptr);
        tips.addValue("f", "f", DebugValue(1.5, 4), "float", nullptr);
        tips.addValue("m", "m", DebugValue::makeSigned(-1, 2), "int", nullptr);
    };
    // Shown with a definite size, so that the row positions used below are real ones.
    tips.resize(300, 200);
    tips.show();
    tips.update(nullptr);
    // Gives the centre of the row with this expression, as tipText looks up the row by position.
    auto at = [&tips](const char* expression) {
        return tips.visualItemRect(tips.findRow(expression)).center();
    };
    // With the formats off, even an integer row has no tip.
    for (const char* name :
        { "ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal" })
        setSetting(
            QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/") + name, "No");
    EXPECT_EQ(tips.tipText(at("n")), "");
    setSetting("Environment/Debugger/Extended Tooltip Display Mode/Decimal", "Yes");
    const DebugValue n = DebugValue::makeUnsigned(65, 1);
    // The tip is the underlined name as a heading, followed by a table with the rows that
    // extendedTipRows gives for the value.
    EXPECT_EQ(tips.tipText(at("n")),
        "<center><b>&nbsp;&nbsp;&nbsp;<u>n</u>&nbsp;&nbsp;&nbsp;</b></center><p><table "
        "border=\"0\" cellpadding=\"0\" cellspacing=\"0\">"
            + extendedTipRows(n) + "</table>");
    // Makes sure that the rows are not empty, since the comparison above uses the same function
    // for its expected text.
    EXPECT_TRUE(extendedTipRows(n).contains("<b>65</b>"));
    EXPECT_EQ(tips.tipText(at("f")), "");
    // An integer row with an error text counts as edited and loses its tip, although its last
    // value was a number.
    tips.findRow("m")->setErrorText("gone");
    EXPECT_EQ(tips.tipText(at("m")), "");
    // A point near the bottom of the 200 pixel high view, below the three rows, where there is no
    // row to describe.
    EXPECT_EQ(tips.tipText(QPoint(5, 190)), "");
}

TEST_F(ScriptedRows, TopLevelRowsSortByNameOnlyWhenAskedAndNamelessRowsLast)
{
    TestView sorted;
    sorted.fill = [&sorted](FrameContext*) {
        sorted.addValue("b", "b", DebugValue::makeUnsigned(1, 2), "int", nullptr);
        // Delivered in the middle, so that its last place below is due to the view and not to the
        // order of delivery.
        sorted.addValue("", "", DebugValue::makeUnsigned(1, 2), "int", nullptr);
        sorted.addValue("a", "a", DebugValue::makeUnsigned(1, 2), "int", nullptr);
    };
    sorted.update(nullptr);
    auto order = [&sorted] {
        QStringList names;
        for (int i = 0; i < sorted.topLevelItemCount(); ++i)
            names << sorted.topLevelItem(i)->text(0);
        return names;
    };
    // Only the nameless row's place is checked before sorting is switched on; the order of b and a
    // is left open.
    EXPECT_EQ(order().last(), "");
    sorted.setSortsByName(true);
    // The rows already present are sorted when the option is set, without another update.
    EXPECT_EQ(order(), (QStringList { "a", "b", "" }));
}

} // namespace
