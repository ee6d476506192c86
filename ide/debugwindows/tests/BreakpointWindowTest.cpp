// The breakpoints window of the MSP430 main window while nothing is debugged: groups, line
// edits, the session form read back and checked with xmllint, the script object and the
// breakpoint dialog.

#include "TargetTestSupport.h"

#include "ide/debugwindows/BreakpointDialog.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/scripting/VindleScriptObject.h"
#include "ide/shell/scripting/VindleScriptSystem.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleListView.h"
#include "script/ESContext.h"
#include "testsupport/Oracles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDomDocument>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Drives the main window's own breakpoints window through the calls that editors, menus, scripts
// and the session code make, then reads the rows back. No debugger takes part, so a breakpoint
// here is just a row with a stored state, found again by file, line and mode. The small helpers
// set a source row and list the rows as text. Questions and modal dialogs are met by answers or
// functions that a test puts in place before the call that opens them. Each group of tests then
// covers one way in: direct calls, line edits, sessions, scripts and dialogs.
class Breakpoints : public TargetWindowFixture {
protected:
    BreakpointWindow& bp()
    {
        BreakpointWindow* w = window().breakpointWindow();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    // A source row set from an editor, in the active group.
    BreakpointListItem* source(const QString& file, int line)
    {
        bp().setBreakpoint(
            Path(file), line, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
        // The last argument is the mode as a number: 0 finds the row just set in sourceMode. A
        // lookup without a match gives null.
        return bp().findBreakpoint(Path(file), line, 0);
    }
    QStringList rowTexts()
    {
        QStringList texts;
        for (BreakpointListItem* row : bp().breakpointRows())
            texts << row->group() + QLatin1Char('/') + row->text(0);
        return texts;
    }
};

TEST_F(Breakpoints, TheWindowStartsWithTheActiveGroupBreakpointsAndAnswersOneForEmptyLines)
{
    BreakpointWindow& w = bp();
    EXPECT_EQ(BreakpointWindow::instance(), &w);
    EXPECT_EQ(w.objectName(), "$ide_breakpoint_window");
    ASSERT_NE(w.activeGroup(), nullptr);
    EXPECT_EQ(w.activeGroup()->name(), "Breakpoints");
    EXPECT_TRUE(w.activeGroup()->isBold());
    EXPECT_EQ(w.breakpointState(Path("f.c"), 3, 0), NoBreakpoint);
    // An open group shows the open folder once it has rows.
    BreakpointGroupItem* group = w.activeGroup();
    // Equal cache keys mean that both pixmaps share the same image data, so the icons are told
    // apart without comparing pixels.
    EXPECT_EQ(group->pixmap(0).cacheKey(), folderClosedIcon()->cacheKey());
    w.setBreakpoint(Path("f.c"), 3, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    EXPECT_EQ(group->pixmap(0).cacheKey(), folderOpenIcon()->cacheKey());
    // Deleting all breakpoints removes the rows but keeps the group, which is why the group
    // pointer can still be used on the next line.
    w.deleteAllBreakpoints();
    EXPECT_EQ(group->pixmap(0).cacheKey(), folderClosedIcon()->cacheKey());
    // The editors, the call stack and the disassembly views ask here.
    EXPECT_EQ(EditorNeighbours::breakpoints(), &w);
    ASSERT_EQ(breakpointAccess(), &w);
    // Text that reads as a number is taken as an address, so the row answers to
    // addressBreakpointState and not to a file and line.
    breakpointAccess()->setBreakpointByText("0x1100", BreakpointEnabled);
    EXPECT_EQ(w.addressBreakpointState(0x1100), BreakpointEnabled);
    breakpointAccess()->toggleBreakpoint(Path("f.c"), 4, 0);
    EXPECT_EQ(w.breakpointState(Path("f.c"), 4, 0), BreakpointEnabled);
    w.deleteAllBreakpoints();
}

TEST_F(Breakpoints, AStateChangeMakesTheOpenEditorsAskAgain)
{
    const QString file = scratchPath("f.c");
    {
        // The inner block closes the file at its end, so the three lines are on disk before the
        // editor opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("int a;\nint b;\nint c;\n");
    }
    auto* editor = qobject_cast<VindleCodeEdit*>(window().openFile(Path(file)));
    ASSERT_NE(editor, nullptr);
    editor->resize(400, 300);
    // The editor is rendered into an image of its own size, so painting runs on request and needs
    // no window on the screen.
    QImage image(editor->size(), QImage::Format_RGB32);
    const auto paintAndRead = [&] {
        QPainter painter(&image);
        editor->render(&painter);
        painter.end();
        return editor->buffer().lineFlags(1);
    };
    // A painted line keeps the mark it was given until the window says it changed.
    EXPECT_NE(paintAndRead() & 0x80u, 0u);
    bp().setBreakpoint(Path(file), 2, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
    // Read without painting: the bit must be gone as soon as the breakpoint is set, otherwise the
    // next paint would reuse the old mark.
    EXPECT_EQ(editor->buffer().lineFlags(1) & 0x80u, 0u);
    paintAndRead();
    EXPECT_EQ(editor->lineMarkerKind(1, editor->buffer().line(1)), BreakpointEnabled);
}

TEST_F(Breakpoints, TogglingALineTwiceSetsThenDeletesItsRowAndTellsTheEditors)
{
    BreakpointWindow& w = bp();
    // The spy has to exist before the first toggle, because it records only signals sent after it
    // was made.
    QSignalSpy told(&w, &BreakpointWindow::sourceBreakpointStateChanged);
    w.toggleBreakpoint(Path("/p/f.c"), 7, SymbolicDebuggerInterface::sourceMode);
    BreakpointListItem* row = w.findBreakpoint(Path("/p/f.c"), 7, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(0), "f.c, line 7");
    EXPECT_EQ(row->state(), BreakpointEnabled);
    EXPECT_EQ(w.breakpointState(Path("/p/f.c"), 7, 0), BreakpointEnabled);
    // Another mode is another breakpoint.
    EXPECT_EQ(w.breakpointState(Path("/p/f.c"), 7, 1), NoBreakpoint);
    w.toggleBreakpoint(Path("/p/f.c"), 7, SymbolicDebuggerInterface::sourceMode);
    // A second toggle removes the row altogether; it does not leave a disabled one behind.
    EXPECT_EQ(w.findBreakpoint(Path("/p/f.c"), 7, 0), nullptr);
    // Two toggles must send at least two signals. More are allowed, so only the last one is
    // checked in detail: path, mode, then line.
    ASSERT_GE(told.count(), 2);
    const QList<QVariant> last = told.last();
    EXPECT_EQ(last.at(0).value<Path>(), Path("/p/f.c"));
    EXPECT_EQ(last.at(1).value<SymbolicDebuggerInterface::debugMode>(),
        SymbolicDebuggerInterface::sourceMode);
    EXPECT_EQ(last.at(2).toInt(), 7);
}

TEST_F(Breakpoints, EnablingOutsideDebuggingStoresTheStateWithoutADebuggerBreakpoint)
{
    BreakpointListItem* row = source("f.c", 4);
    ASSERT_NE(row, nullptr);
    bp().setItemState(row, BreakpointDisabled);
    EXPECT_EQ(row->state(), BreakpointDisabled);
    bp().setItemState(row, BreakpointEnabled);
    EXPECT_EQ(row->state(), BreakpointEnabled);
    // The state lives in the row itself. The pointer to a debugger's breakpoint stays null through
    // both changes, as there is no debugger to make one.
    EXPECT_EQ(row->debuggerBreakpoint, nullptr);
}

TEST_F(Breakpoints, LineEditsMoveAndDeleteTheSourceRowsOfTheEditedFileOnly)
{
    struct Case {
        int start;
        int delta;
        QStringList lines;
    };
    const Case cases[] = {
        { 5, 3, { "f.c, line 4", "f.c, line 13", "f.c, line 23" } },
        // Lines 5 to 12 go, with the breakpoint on line 10.
        { 5, -8, { "f.c, line 4", "f.c, line 12" } },
        { 11, -1, { "f.c, line 4", "f.c, line 10", "f.c, line 19" } },
    };
    for (const Case& c : cases) {
        // Each case begins with the same rows on 4, 10 and 20, whatever the case before it moved
        // or deleted.
        bp().deleteAllBreakpoints();
        for (int line : { 4, 10, 20 })
            source("/p/f.c", line);
        // The same line number in a second file would move or vanish too if rows were matched by
        // line alone.
        source("/p/g.c", 10);
        bp().editorLinesChanged(Path("/p/f.c"), c.start, c.delta);
        QStringList f;
        for (BreakpointListItem* row : bp().breakpointRows())
            if (row->filename == Path("/p/f.c"))
                f << row->text(0);
        f.sort();
        QStringList expected = c.lines;
        expected.sort();
        EXPECT_EQ(f, expected) << c.start << ' ' << c.delta;
        EXPECT_NE(bp().findBreakpoint(Path("/p/g.c"), 10, 0), nullptr);
    }
}

TEST_F(Breakpoints, DeletingTheActiveDefaultGroupMakesItAgainForTheNextBreakpoint)
{
    BreakpointWindow& w = bp();
    source("f.c", 3);
    // The answer has to be set before the call that asks; the question itself is recorded as
    // title, colon and text.
    answers = { QMessageBox::No };
    // The group to delete is the current item of the list, so it is selected first. After the No
    // it is still there and current, and the second call needs no new selection.
    w.listView()->setCurrentItem(w.findGroup("Breakpoints"));
    w.deleteBreakpointGroup();
    EXPECT_NE(w.findGroup("Breakpoints"), nullptr);
    EXPECT_EQ(questions.value(0), "Confirm Delete: Delete breakpoint group 'Breakpoints'?");
    answers = { QMessageBox::Yes };
    w.deleteBreakpointGroup();
    EXPECT_EQ(w.findGroup("Breakpoints"), nullptr);
    EXPECT_TRUE(w.breakpointRows().empty());
    // With no group left, setting a breakpoint makes the default group anew and makes it the
    // active one.
    source("f.c", 5);
    ASSERT_NE(w.findGroup("Breakpoints"), nullptr);
    EXPECT_EQ(w.activeGroup(), w.findGroup("Breakpoints"));
    EXPECT_EQ(rowTexts(), QStringList { "Breakpoints/f.c, line 5" });
}

TEST_F(Breakpoints, NextBreakpointAfterTheLastOfAGroupSelectsTheFirstGroupAndOpensNothing)
{
    BreakpointWindow& w = bp();
    source("f.c", 3);
    BreakpointListItem* last = source("f.c", 9);
    w.listView()->setCurrentItem(last);
    w.nextBreakpoint();
    // The first top-level item is a group and names no source line, so there is nothing to open in
    // an editor.
    EXPECT_EQ(w.listView()->currentItem(), w.listView()->topLevelItem(0));
    EXPECT_TRUE(window().collectEditors().isEmpty());
}

// ---- Session

QString xmllint(const QString& file, const QString& xpath)
{
    // A separate program parses the file, so the check does not rest on the XML code that wrote
    // it. It gets up to 30 seconds. If it cannot be started the result is an empty string, which
    // is why the tests ask for the program before they call this.
    QProcess p;
    p.start("xmllint", { "--xpath", xpath, file });
    p.waitForFinished(30000);
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

TEST_F(Breakpoints, TheSessionKeepsSourceRowsWithTheirGroupsAndLeavesViewRowsOut)
{
    BreakpointWindow& w = bp();
    BreakpointListItem* plain = source("/p/f.c", 12);
    // Set directly on the row, so that the session has a value other than the default to carry.
    plain->counter = 2;
    // Rows set from here on land in G, as a new breakpoint goes to whichever group is active.
    w.setActiveGroup(w.createGroup("G"));
    BreakpointListItem* grouped = source("/p/f.c", 30);
    w.setItemState(grouped, BreakpointDisabled);
    // Rows of the interlisting and disassembly views are not kept.
    w.setBreakpoint(
        Path("/p/f.c"), 8, SymbolicDebuggerInterface::interlistingMode, BreakpointEnabled);
    w.setBreakpoint(
        Path("0x1000-0x1100"), 2, SymbolicDebuggerInterface::disassemblyMode, BreakpointEnabled);
    // Two source rows and two view rows are present before saving, so the count of 2 below shows
    // that the view rows were dropped and not that they were never made.
    ASSERT_EQ(w.breakpointRows().size(), 4u);

    QDomDocument document;
    QDomElement root = document.createElement("session");
    document.appendChild(root);
    QDomElement mine = document.createElement("Breakpoints");
    root.appendChild(mine);
    w.saveSession(document, mine);
    const QString file = scratchPath("session.hzs");
    {
        // The block closes the file before xmllint reads it, so no bytes are still held in the
        // buffer.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document.toByteArray());
    }
    ORV_REQUIRE_PROGRAM("xmllint");
    EXPECT_EQ(xmllint(file, "count(//Breakpoints/BreakpointListItem)"), "2");
    // The state is written as a number, and the disabled row in G gives 3. Changing these numbers
    // would change how existing session files read.
    EXPECT_EQ(xmllint(file, "string(//BreakpointListItem[@group='G']/@state)"), "3");
    EXPECT_EQ(xmllint(file, "string(//BreakpointListItem[@group='G']/@line)"), "30");
    EXPECT_EQ(xmllint(file, "string(//BreakpointListItem[@group='Breakpoints']/@counter)"), "2");
    EXPECT_EQ(
        xmllint(file, "string(//BreakpointListItem[@group='Breakpoints']/@filename)"), "/p/f.c");
    // Both kept rows must carry every attribute in this list, even where the test gave it no
    // value, hence a count of 2 for each.
    for (const char* attribute : { "triggertype", "chainFrom", "actiontype", "useHWbreakpoint",
             "expression", "length", "value", "mask", "breakdatatype", "comparison" })
        EXPECT_EQ(
            xmllint(file, QStringLiteral("count(//BreakpointListItem[@%1])").arg(attribute)), "2")
            << attribute;

    // Read back into an empty window, with a deleted row and an element of another name.
    QDomElement deleted = document.createElement("BreakpointListItem");
    // State 1 marks a deleted row. Loading must skip it, so gone.c does not appear in the expected
    // texts.
    deleted.setAttribute("state", "1");
    deleted.setAttribute("filename", "/p/gone.c");
    deleted.setAttribute("line", "5");
    mine.appendChild(deleted);
    // Loading goes by the attributes and not by the element's name, so this one becomes a row as
    // well. Its group H does not exist yet and is made on the way.
    QDomElement renamed = document.createElement("Other");
    renamed.setAttribute("state", "2");
    renamed.setAttribute("group", "H");
    renamed.setAttribute("filename", "/p/h.c");
    renamed.setAttribute("line", "6");
    mine.appendChild(renamed);
    // Clears the window only. The document still holds the elements, so whatever appears
    // afterwards comes from loadSession.
    w.deleteAllBreakpoints();
    ASSERT_TRUE(w.breakpointRows().empty());
    w.loadSession(document, mine);
    QStringList texts = rowTexts();
    texts.sort();
    EXPECT_EQ(
        texts, (QStringList { "Breakpoints/f.c, line 12", "G/f.c, line 30", "H/h.c, line 6" }));
    BreakpointListItem* back = w.findBreakpoint(Path("/p/f.c"), 30, 0);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->state(), BreakpointDisabled);
    // The counter and the disabled state are read from the restored rows, not from the pointers
    // taken before saving, whose rows were deleted above.
    EXPECT_EQ(w.findBreakpoint(Path("/p/f.c"), 12, 0)->counter, 2);
}

TEST_F(Breakpoints, TheMainWindowsSessionFileKeepsTheBreakpoints)
{
    BreakpointWindow& w = bp();
    w.setActiveGroup(w.createGroup("G"));
    BreakpointListItem* row = source("/p/f.c", 30);
    w.setItemState(row, BreakpointDisabled);
    const QString file = scratchPath("solution.hzs");
    // Here the main window writes the whole file, so the test also covers that it calls the
    // breakpoints window and puts the result under a Breakpoints element.
    ASSERT_TRUE(window().writeSessionFile(file));
    ORV_REQUIRE_PROGRAM("xmllint");
    EXPECT_EQ(xmllint(file, "count(//Breakpoints/BreakpointListItem)"), "1");
    EXPECT_EQ(xmllint(file, "string(//Breakpoints/BreakpointListItem/@group)"), "G");
    // Emptied first, so the row found after reading can only come from the file.
    w.deleteAllBreakpoints();
    ASSERT_TRUE(window().readSessionFile(file));
    EXPECT_EQ(rowTexts(), QStringList { "G/f.c, line 30" });
    EXPECT_EQ(w.findBreakpoint(Path("/p/f.c"), 30, 0)->state(), BreakpointDisabled);
}

// ---- Script object

TEST_F(Breakpoints, ScriptCallsSetDisableAndDeleteBreakpointsAndGroups)
{
    BreakpointWindow& w = bp();
    std::unique_ptr<ESContext> context(ESContext::create());
    // No window is passed in, yet the calls below reach the same window that w refers to.
    BreakpointWindow::createScriptObject(context.get());
    const auto run = [&](const char* text) { return context->evaluate(QString::fromLatin1(text)); };

    run("Breakpoint.enable('f.s', 12)");
    BreakpointListItem* row = w.findBreakpoint(Path("f.s"), 12, 0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->group(), "Breakpoints");
    EXPECT_EQ(row->state(), BreakpointEnabled);
    // Disabling a line that has no breakpoint makes no row, so the count stays at 1.
    run("Breakpoint.disable('f.s', 99)");
    EXPECT_EQ(w.breakpointRows().size(), 1u);
    run("Breakpoint.disable('f.s', 12)");
    EXPECT_EQ(row->state(), BreakpointDisabled);
    run("Breakpoint.setgroup('G'); Breakpoint.enable('f.s', 14)");
    EXPECT_EQ(w.findBreakpoint(Path("f.s"), 14, 0)->group(), "G");
    run("Breakpoint.disablegroup('G')");
    EXPECT_EQ(w.findBreakpoint(Path("f.s"), 14, 0)->state(), BreakpointDisabled);
    run("Breakpoint.enablegroup('G')");
    EXPECT_EQ(w.findBreakpoint(Path("f.s"), 14, 0)->state(), BreakpointEnabled);
    // delete is a reserved word, so a script names the method as a string.
    run("Breakpoint['delete']('f.s', 14)");
    EXPECT_EQ(w.findBreakpoint(Path("f.s"), 14, 0), nullptr);

    // The rows of the group are deleted with it, so row must not be used from here on; the checks
    // look the line up again.
    run("Breakpoint.deletegroup('Breakpoints')");
    EXPECT_EQ(w.findGroup("Breakpoints"), nullptr);
    EXPECT_EQ(w.findBreakpoint(Path("f.s"), 12, 0), nullptr);
    // No confirmation is asked of a script.
    EXPECT_TRUE(questions.isEmpty());
    // Deletes the group that is active at that moment. The next enable has to make the default
    // group again, just as it does for a breakpoint set from an editor.
    run("Breakpoint.setgroup('Breakpoints'); Breakpoint.deletegroup('Breakpoints')");
    run("Breakpoint.enable('f.s', 20)");
    ASSERT_NE(w.findBreakpoint(Path("f.s"), 20, 0), nullptr);
    EXPECT_EQ(w.findBreakpoint(Path("f.s"), 20, 0)->group(), "Breakpoints");
    // A call naming no group changes nothing.
    run("Breakpoint.deletegroup('none')");
    EXPECT_EQ(w.breakpointRows().size(), 1u);
}

TEST_F(Breakpoints, TheIdesScriptRunsSeeTheBreakpointObject)
{
    VindleScriptSystem scripts;
    VindleScriptObject host(nullptr);
    scripts.setHost(&host);
    // Set before the window is asked for, so that there is a script system to hand the object to
    // when the connections are made.
    ScriptSystem::setInstance(&scripts);
    // The main window hands the object to the script system as it makes its connections.
    BreakpointWindow& w = bp();
    EXPECT_TRUE(scripts.run(QStringLiteral("Breakpoint.enable('f.s', 3)"), false));
    // The script system is a local of this test, so the global pointer is cleared before it goes
    // out of scope.
    ScriptSystem::setInstance(nullptr);
    EXPECT_NE(w.findBreakpoint(Path("f.s"), 3, 0), nullptr);
}

// ---- Dialogs

TEST_F(Breakpoints, ANewBreakpointDialogStartsOnExpressionWithTheDataFieldsDisabled)
{
    BreakpointDialog dialog(&bp());
    EXPECT_EQ(dialog.windowTitle(), "Breakpoint");
    EXPECT_EQ(dialog.type->currentText(), "Expression");
    EXPECT_TRUE(dialog.help->text().startsWith("<b>Expression</b> breakpoints"));
    EXPECT_TRUE(dialog.expression->isEnabled());
    EXPECT_TRUE(dialog.useHW->isEnabled());
    // These five fields describe a data access, which an expression breakpoint does not have.
    for (QWidget* field : std::initializer_list<QWidget*> {
             dialog.size, dialog.trigger, dialog.comparison, dialog.value, dialog.mask })
        EXPECT_FALSE(field->isEnabled());
    // Called directly, as if the user had picked entry 4 of the type list, which the next test
    // reads as "Valued". The data fields come on and the hardware box goes off.
    dialog.activated(4);
    for (QWidget* field : std::initializer_list<QWidget*> {
             dialog.size, dialog.trigger, dialog.comparison, dialog.value, dialog.mask })
        EXPECT_TRUE(field->isEnabled());
    EXPECT_FALSE(dialog.useHW->isEnabled());
}

TEST_F(Breakpoints, TheDialogReadsNumbersWithTheirBaseAndShowsDataValuesInHexadecimal)
{
    BreakpointWindow& w = bp();
    // Stands in for running the dialog: it fills the fields as a user would and returns the result
    // code. The cast holds because newBreakpoint shows a BreakpointDialog.
    setModalDialogRunner([](QDialog* shown) {
        auto* dialog = static_cast<BreakpointDialog*>(shown);
        dialog->type->setCurrentIndex(4);
        // Setting the index from code does not emit the combo box's activated signal, so the slot
        // is called by hand.
        dialog->activated(4);
        dialog->expression->setText("total");
        dialog->size->setText("0x10");
        dialog->value->setText("255");
        dialog->mask->setText("0b101");
        // Not a number, so the count is read as 0. By their prefixes 0x10 gives 16 and 0b101 gives
        // 5, while 255 without one is decimal.
        dialog->count->setText("x");
        dialog->line->setText("12");
        return int(QDialog::Accepted);
    });
    w.newBreakpoint();
    BreakpointListItem* row = w.findBreakpointByText("total");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->breakdatatype, BreakpointListItem::DataValued);
    EXPECT_EQ(row->length, 16u);
    EXPECT_EQ(row->value, 255u);
    EXPECT_EQ(row->mask, 5u);
    EXPECT_EQ(row->counter, 0);
    EXPECT_EQ(row->line, 12);

    BreakpointDialog edit(&w);
    edit.fillFrom(row);
    // Value and mask come back in hexadecimal whatever base they were typed in, so 255 shows as
    // 0xff. The size stays decimal, and 0x10 shows as 16.
    EXPECT_EQ(edit.value->text(), "0xff");
    EXPECT_EQ(edit.mask->text(), "0x5");
    EXPECT_EQ(edit.size->text(), "16");
    EXPECT_EQ(edit.type->currentText(), "Valued");
    edit.size->setText(QString());
    edit.applyTo(row);
    // An empty size leaves the size to the expression.
    EXPECT_EQ(row->length, 0u);
    // Cancel leaves the row as it was.
    setModalDialogRunner([](QDialog*) { return int(QDialog::Rejected); });
    // Editing works on the current item, so the row is selected before the dialog is asked for.
    w.listView()->setCurrentItem(row);
    w.editBreakpoint();
    EXPECT_EQ(row->expression, "total");
}

TEST_F(Breakpoints, TheChainDialogListsTheOtherRowsAndChainsTheChosenOne)
{
    BreakpointWindow& w = bp();
    BreakpointListItem* only = source("f.c", 3);
    ChainFromDialog alone(&w);
    alone.fill(only, w.breakpointRows());
    ASSERT_NE(alone.root(), nullptr);
    // The only row there is cannot be chained from itself, so the list is empty.
    EXPECT_EQ(alone.root()->childCount(), 0);

    BreakpointListItem* other = source("f.c", 8);
    setModalDialogRunner([](QDialog* shown) {
        auto* dialog = static_cast<ChainFromDialog*>(shown);
        EXPECT_EQ(dialog->root()->text(0), "f.c, line 3");
        EXPECT_EQ(dialog->root()->childCount(), 1);
        // A tick on the child chooses the row to chain from; the dialog reads it after being
        // accepted.
        dialog->root()->child(0)->setCheckState(0, Qt::Checked);
        return int(QDialog::Accepted);
    });
    w.listView()->setCurrentItem(only);
    w.chainFrom();
    // The chain is kept as the text of the other row, not as a pointer to it.
    EXPECT_EQ(only->chainFrom(), other->text(0));
    ASSERT_EQ(only->childCount(), 1);
    EXPECT_EQ(breakpointRowKind(only->child(0)), BreakpointChainedFromRow);
    // The chain appears as a child of its row, and removing it starts from that child. Both the
    // child and the stored text must go.
    w.listView()->setCurrentItem(only->child(0));
    w.removeChain();
    EXPECT_TRUE(only->chainFrom().isEmpty());
    EXPECT_EQ(only->childCount(), 0);
}

} // namespace

namespace {

TEST_F(Breakpoints, AMarginTipTellsWhereTheLinesBreakpointLies)
{
    const QString file = scratchPath("m.c");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("int a;\nint b;\nint c;\n");
    }
    auto* editor = qobject_cast<VindleCodeEdit*>(window().openFile(Path(file)));
    ASSERT_NE(editor, nullptr);
    BreakpointListItem* row = source(file, 2);
    ASSERT_NE(row, nullptr);
    // The text is put in by hand, since without a debugger nothing tries to place the breakpoint
    // and fails.
    row->failureText = QStringLiteral("No code for breakpoint");
    // Lines count from 0 in the editor, from 1 in the window.
    window().marginTipRequested(editor, 0);
    EXPECT_TRUE(editor->tipText().isEmpty());
    window().marginTipRequested(editor, 1);
    EXPECT_EQ(editor->tipText(), QStringLiteral("No code for breakpoint"));
    bp().deleteAllBreakpoints();
}

} // namespace
