// The Debug Locate dialog on the example stopped on the simulator, and the Debug Search
// Paths dialog.

#include "StoppedExample.h"

#include "ide/debugwindows/DebugLocateDialogs.h"
#include "ide/settings/PathMapEdit.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/QPathListEdit.h"
#include "ide/widgets/VindleListView.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <QPushButton>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

using DebugLocate = StoppedExample;

// Reads the registers of frame 0 anew on each call, so a call after the dialog has closed sees
// whichever context is then on top. The program must be stopped, since the frame is used without a
// null check.
QList<uint32_t> frameRegisters()
{
    QList<uint32_t> values;
    TargetRegisterInterface* registers = theDebugger->frame(0)->registers;
    for (int i = 0; i < registers->count(); ++i)
        values.append(registers->value(i));
    return values;
}

// Matches the whole label, ampersand included, so "&Apply" and "Apply" are different buttons.
// Returns null when no label matches; callers that click the result at once rely on the label
// being there.
QPushButton* button(QDialog& dialog, const QString& text)
{
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

TEST(TypedNumbers, ReadAsCUnsignedNumbersWithAutomaticBase)
{
    // The prefix picks the base: "010" is octal and gives 8, "0x1100" is hexadecimal. Reading
    // stops at the first character that is no digit, so "12abc" gives 12, and text without leading
    // digits gives 0.
    const struct {
        const char* text;
        uint32_t value;
    } cases[] = { { "0x1100", 0x1100 }, { "0X1f", 0x1F }, { "010", 8 }, { "12", 12 },
        { "12abc", 12 }, { "", 0 }, { "junk", 0 }, { " 7", 7 }, { "0", 0 } };
    for (const auto& c : cases)
        EXPECT_EQ(typedUnsignedNumber(QString::fromLatin1(c.text)), c.value) << c.text;
}

TEST_F(DebugLocate, ListsTheRegistersAndKeepsThemWhenLeftAsShown)
{
    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    // Taken before the dialog exists, so that the list can be compared with the real registers and
    // the registers with themselves after OK.
    const QList<uint32_t> before = frameRegisters();
    DebugLocateDialog dialog(main);
    EXPECT_EQ(dialog.windowTitle(), "Debug Locate");
    EXPECT_EQ(dialog.minimumSize(), QSize(450, 350));
    VindleListView* list = dialog.registers();
    const QStringList names = theDebugger->registerNames();
    ASSERT_EQ(list->topLevelItemCount(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        EXPECT_EQ(list->topLevelItem(i)->text(0), names[i]);
        // Row i, name i and register i must go together, because accepting the dialog matches
        // values to registers by row.
        EXPECT_EQ(typedUnsignedNumber(list->topLevelItem(i)->text(1)), before[i]) << i;
        EXPECT_TRUE(list->topLevelItem(i)->text(1).startsWith("0x")) << i;
    }
    // Padded with zeros to four hexadecimal digits: 0x12 would show as 0x0012.
    EXPECT_EQ(list->topLevelItem(0)->text(1),
        QStringLiteral("0x%1").arg(before[0], 4, 16, QLatin1Char('0')));
    // OK reads the texts back even though nobody edited them, so each value has to survive the way
    // to text and back.
    button(dialog, "OK")->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(frameRegisters(), before);
}

TEST_F(DebugLocate, TypedValuesBecomeTheContextAndCancelChangesNothing)
{
    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    const QList<uint32_t> before = frameRegisters();
    // Kept so that Cancel can be checked by identity too: a new context with equal values would
    // still be a change.
    FrameContext* frameBefore = theDebugger->frame(0);
    {
        DebugLocateDialog dialog(main);
        // The edit gives Cancel something to discard.
        dialog.registers()->topLevelItem(0)->setText(1, "0x1100");
        button(dialog, "Cancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(theDebugger->frame(0), frameBefore);
    EXPECT_EQ(frameRegisters(), before);

    // Through the main window's command, as the user runs it.
    setModalDialogRunner([](QDialog* shown) {
        auto* dialog = dynamic_cast<DebugLocateDialog*>(shown);
        // Any other dialog is turned down. The cast makes both returns of the lambda an int, which
        // its deduced return type requires.
        if (!dialog)
            return int(QDialog::Rejected);
        VindleListView* list = dialog->registers();
        list->topLevelItem(0)->setText(1, "0x1100");
        // Rows 4 to 6 take an empty text, a text without digits and an octal number, which must
        // arrive as 0, 0 and 8.
        list->topLevelItem(4)->setText(1, "");
        list->topLevelItem(5)->setText(1, "no number");
        list->topLevelItem(6)->setText(1, "010");
        // Nothing runs the dialog's own event loop here, so accept() sets the result that is then
        // handed back as the runner's answer.
        dialog->accept();
        return dialog->result();
    });
    main->locateToAddress();
    const QList<uint32_t> after = frameRegisters();
    // The sizes must agree before the lists are indexed below.
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[0], 0x1100u);
    // Register 0 is the program counter, so the typed value must also come back through pc().
    EXPECT_EQ(theDebugger->frame(0)->registers->pc(), 0x1100u);
    EXPECT_EQ(after[4], 0u);
    EXPECT_EQ(after[5], 0u);
    EXPECT_EQ(after[6], 8u);
    // A sample of the rows that were not edited, from both sides of the edited ones.
    for (int i : { 1, 2, 3, 7, 12, 15 })
        EXPECT_EQ(after[i], before[i]) << i;
    // The call stack now starts at the typed program counter.
    QString file;
    QString function;
    int line = 0;
    uint32_t address = 0;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::disassemblyMode;
    // The location comes back through the last four arguments; only the address matters here.
    theDebugger->locateFrame(mode, theDebugger->frame(0), nullptr, file, function, line, address);
    EXPECT_EQ(address, 0x1100u);
}

TEST_F(DebugLocate, WithoutACallStackTheRegistersAreStillListed)
{
    MSP430OrvaneWindow& w = window();
    CountingSimulator simulator;
    w.connectTargetInterface(&simulator, true);
    // The precondition of this test: a target is connected but no program is loaded, so there is
    // no frame to take registers from.
    ASSERT_EQ(theDebugger->frameCount(), 0);
    DebugLocateDialog dialog(&w);
    ASSERT_EQ(dialog.registers()->topLevelItemCount(), theDebugger->registerNames().size());
    EXPECT_EQ(dialog.registers()->topLevelItem(0)->text(0), theDebugger->registerNames().first());
    // The simulator is a local of this test, so the window has to let go of it before it is
    // destroyed.
    w.connectTargetInterface(nullptr, true);
}

TEST(DebugSearchPaths, ApplyHandsBackTheEditedListsAndMap)
{
    PathMap map;
    map.insert(Path(QStringLiteral("/build/a.c")), Path(QStringLiteral("/home/u/a.c")));
    // A mapping with an empty target is a valid entry and must come through the dialog like the
    // other one.
    map.insert(Path(QStringLiteral("/build/b.c")), Path());
    const QStringList global { "/usr/src", "/opt/src" };
    const QStringList session { "/work/s" };
    {
        DebugSearchPathDialog dialog(global, session, map, nullptr, "paths");
        EXPECT_EQ(dialog.windowTitle(), "Debug Search Paths");
        // Equal minimum and maximum sizes mean that the dialog has a fixed size.
        EXPECT_EQ(dialog.minimumSize(), QSize(630, 480));
        EXPECT_EQ(dialog.maximumSize(), QSize(630, 480));
        EXPECT_TRUE(dialog.isModal());
        EXPECT_EQ(dialog.globalPaths(), global);
        EXPECT_EQ(dialog.sessionPaths(), session);
        EXPECT_EQ(dialog.fileMap(), map);
        EXPECT_TRUE(
            dialog.fileMapEditor()->whatsThis().startsWith("<b>Project Session File Mappings</b>"));
        ASSERT_TRUE(button(dialog, "&Apply"));
        EXPECT_TRUE(button(dialog, "&Apply")->isDefault());

        dialog.globalPathEditor()->setPaths({ "/opt/src" });
        // The line break at the end must not add an empty third path.
        dialog.sessionPathEditor()->editor()->setPlainText("/work/s\n/work/t\n");
        // deleteCurrentMapping() works on the current item, so one has to be chosen first. One of
        // the two mappings then remains.
        dialog.fileMapEditor()->setCurrentItem(dialog.fileMapEditor()->topLevelItem(0));
        dialog.fileMapEditor()->deleteCurrentMapping();
        button(dialog, "&Apply")->click();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(dialog.globalPaths(), QStringList { "/opt/src" });
        EXPECT_EQ(dialog.sessionPaths(), (QStringList { "/work/s", "/work/t" }));
        EXPECT_EQ(dialog.fileMap().size(), 1);
    }
    {
        DebugSearchPathDialog dialog(global, session, map);
        // Empties the editor completely before Cancel, so that a map shared with the caller would
        // show up in the size check below.
        dialog.fileMapEditor()->deleteAllMappings();
        button(dialog, "&Cancel")->click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    // The editor worked on a copy: the caller's map is as it was.
    EXPECT_EQ(map.size(), 2);
}

} // namespace
