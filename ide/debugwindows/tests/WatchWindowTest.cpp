// The watch, autos, globals and locals windows: typing, renaming and removing watches, line
// edits, the end of a debug session and the session text, the autos scan of source lines,
// and the windows on the example stopped on the simulator.

#include "TargetTestSupport.h"

#include "core/Path.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/debugwindows/WatchWindow.h"
#include "ide/services/SessionManager.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleStatusBar.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using namespace Qt::StringLiterals;

using Watches = TargetWindowFixture;

// The text of a value column when there is no stopped program to evaluate in.
const QString noContext = QStringLiteral("(no context to evaluate expression)");

// Null when the index is beyond the last row or the item is of another class, so callers that are
// not sure of the row test the result first.
VariableViewItem* rowAt(WatchWindow& window, int i)
{
    return dynamic_cast<VariableViewItem*>(window.variableView()->topLevelItem(i));
}

// Keeps the order of the rows and shows the empty row as "", so a comparison also tells where that
// row stands.
QStringList names(QTreeWidget* view)
{
    QStringList list;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        list << view->topLevelItem(i)->text(0);
    return list;
}

// Types a text into a column of a row as the user does: the click or double click that
// starts the edit, the keys, Return.
void typeInto(VariableView* view, VariableViewItem* row, int column, const QString& text)
{
    // An editor closed by an earlier call may still wait for its deferred deletion, and findChild
    // below could return that one. Sending the pending deletions first leaves the new editor as
    // the one to find.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // A name that is already filled in is edited by a double click; an empty name, or a value, by
    // a single click.
    if (column == VariableViewItem::nameColumn && !row->name().isEmpty())
        emit view->itemDoubleClicked(row, column);
    else
        emit view->itemClicked(row, column);
    auto* editor = view->viewport()->findChild<QLineEdit*>();
    // An assertion in a helper leaves the helper and marks the test as failed, but the calling
    // test goes on with its next line.
    ASSERT_TRUE(editor);
    // With the old text selected, the first key replaces it. An empty text has no key to send, so
    // Delete has to do it; otherwise Return would confirm the old text.
    editor->selectAll();
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Delete);
    else
        QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // Lets work that was queued by Return finish before the caller looks at the rows.
    QCoreApplication::processEvents();
}

TEST_F(Watches, TypingIntoTheEmptyRowMakesAWatchAndAnotherEmptyRow)
{
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");

    WatchWindow watch(&w);
    watch.show();
    VariableView* view = watch.variableView();
    // A new window begins with one row, empty and with an editable name, which is where the first
    // watch is typed.
    ASSERT_EQ(view->topLevelItemCount(), 1);
    VariableViewItem* empty = rowAt(watch, 0);
    ASSERT_TRUE(empty && empty->name().isEmpty() && empty->nameEditable());

    // The blanks around the expression are cut off, both from the name shown and from the text the
    // row is found by.
    typeInto(view, empty, VariableViewItem::nameColumn, "  *(int*)0x200 ");
    ASSERT_EQ(view->topLevelItemCount(), 2);
    EXPECT_EQ(rowAt(watch, 0), empty) << "the very row becomes the watch";
    EXPECT_EQ(empty->name(), "*(int*)0x200");
    EXPECT_EQ(empty->valueText(), "55");
    EXPECT_EQ(view->findRow("*(int*)0x200"), empty);
    EXPECT_TRUE(rowAt(watch, 1)->name().isEmpty());
    EXPECT_TRUE(rowAt(watch, 1)->nameEditable());

    typeInto(view, rowAt(watch, 1), VariableViewItem::nameColumn, "@R4");
    ASSERT_EQ(view->topLevelItemCount(), 3);
    VariableViewItem* r4 = view->findRow("@R4");
    ASSERT_TRUE(r4);
    EXPECT_EQ(r4->valueText(), "55");

    // Renaming to an expression already watched keeps the old name and says why.
    emit view->itemClicked(r4, VariableViewItem::nameColumn);
    typeInto(view, r4, VariableViewItem::nameColumn, "*(int*)0x200");
    EXPECT_EQ(r4->name(), "@R4");
    EXPECT_EQ(view->findRow("@R4"), r4);
    // The message may come as a question or in the status bar, so the two are joined and searched
    // together.
    const QString said = questions.join('\n') + w.vindleStatusBar()->currentMessage();
    EXPECT_TRUE(said.contains("'*(int*)0x200' already watched")) << said.toStdString();

    // A rename evaluates the new expression in the same row.
    typeInto(view, r4, VariableViewItem::nameColumn, "@R5");
    EXPECT_EQ(r4->name(), "@R5");
    // A rename keeps the row object and moves its lookup: the new expression finds it and the old
    // one finds nothing.
    EXPECT_EQ(view->findRow("@R5"), r4);
    EXPECT_EQ(view->findRow("@R4"), nullptr);
    // The expected number is register 5 of the innermost frame, written in decimal to match the
    // display mode set above.
    EXPECT_EQ(r4->valueText(), QString::number(theDebugger->frame(0)->registers->value(5)));

    // Blanks over a name, or over a value, delete the row; one empty row stays.
    typeInto(view, r4, VariableViewItem::nameColumn, "   ");
    EXPECT_EQ(view->findRow("@R5"), nullptr);
    typeInto(view, view->findRow("*(int*)0x200"), VariableViewItem::valueColumn, "  ");
    EXPECT_EQ(view->findRow("*(int*)0x200"), nullptr);
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_TRUE(rowAt(watch, 0)->name().isEmpty());
    // Blanks typed into the empty row neither make a watch nor delete the row.
    typeInto(view, rowAt(watch, 0), VariableViewItem::nameColumn, " ");
    ASSERT_EQ(view->topLevelItemCount(), 1);
    EXPECT_TRUE(rowAt(watch, 0)->name().isEmpty());

    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

TEST_F(Watches, WithoutAContextARowSaysSoAndRemovingKeepsTheEmptyRow)
{
    window();
    WatchWindow watch(nullptr);
    watch.addWatch("total");
    // This form gives a file, a line and an expression, which becomes the name too. The plain form
    // above has no place in a source file.
    watch.addWatch("a.c", 4, "count");
    watch.ensureEmptyRow();
    VariableView* view = watch.variableView();
    ASSERT_EQ(names(view), QStringList({ "total", "count", "" }));
    for (const char* e : { "total", "count" }) {
        VariableViewItem* row = view->findRow(e);
        ASSERT_TRUE(row);
        EXPECT_EQ(row->valueText(), noContext);
        // A row whose expression could not be evaluated counts as edited, not as changed or
        // unchanged.
        EXPECT_EQ(row->state(), VariableViewItem::edited);
    }
    EXPECT_EQ(view->findRow("count")->fileName(), "a.c");
    EXPECT_EQ(view->findRow("count")->line(), 4);
    watch.updateDisplay();
    EXPECT_EQ(view->findRow("total")->valueText(), noContext);
    EXPECT_EQ(WatchWindow::current(), &watch);

    // The selected watch goes, the one above it is selected; the empty row cannot go.
    view->setCurrentItem(view->findRow("count"));
    watch.removeFromWatch();
    EXPECT_EQ(names(view), QStringList({ "total", "" }));
    EXPECT_EQ(view->currentItem(), view->findRow("total"));
    // After the removal the empty row is at index 1. Asking to remove it leaves the list as it is.
    view->setCurrentItem(rowAt(watch, 1));
    watch.removeFromWatch();
    EXPECT_EQ(names(view), QStringList({ "total", "" }));
    watch.removeWatch(QString(), 0, "total");
    EXPECT_EQ(names(view), QStringList({ "" }));
}

TEST_F(Watches, RowsFollowLinesInsertedAndRemovedInTheirFile)
{
    window();
    struct Case {
        int line;
        int count;
        int expected; // -1: the row is gone after the next update
    };
    const Case cases[] = { { 5, 3, 13 }, { 8, -5, -1 }, { 20, -5, 10 }, { 10, -1, -1 },
        { 11, -1, 10 }, { 10, 2, 12 } };
    for (const Case& c : cases) {
        WatchWindow watch(nullptr);
        watch.addWatch("/src/a.c", 10, "n");
        // A second watch on the same line of another file, which has to stay at 10 whatever
        // happens in the first file.
        watch.addWatch("/src/b.c", 10, "m");
        watch.editorLinesChanged(Path(QStringLiteral("/src/a.c")), c.line, c.count);
        watch.updateDisplay();
        VariableViewItem* row = watch.variableView()->findRow("n");
        if (c.expected < 0) {
            EXPECT_EQ(row, nullptr) << c.line << " " << c.count;
        } else {
            ASSERT_TRUE(row) << c.line << " " << c.count;
            EXPECT_EQ(row->line(), c.expected) << c.line << " " << c.count;
        }
        ASSERT_TRUE(watch.variableView()->findRow("m"));
        EXPECT_EQ(watch.variableView()->findRow("m")->line(), 10);
    }
}

TEST_F(Watches, AtTheEndOfADebugSessionRowsKeepTheirChoicesButNoValues)
{
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
    // One answer for one prompt; a second prompt would be cancelled, so an unexpected one could
    // not change the count.
    QList<int> counts = { 3 };
    setModalDialogRunner([&counts](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        if (!input || counts.isEmpty())
            return int(QDialog::Rejected);
        input->setIntValue(counts.takeFirst());
        return int(QDialog::Accepted);
    });

    WatchWindow watch(&w);
    watch.show();
    VariableView* view = watch.variableView();
    // Here the name shown and the expression differ: the row reads "words" but is found by
    // "(int*)0x200".
    watch.addWatch("/src/sum.c", 3, "words", "(int*)0x200");
    watch.addWatch("@R4");
    VariableViewItem* words = view->findRow("(int*)0x200");
    ASSERT_TRUE(words);
    view->setCurrentItem(words);
    view->arrayAction->setChecked(true);
    ASSERT_EQ(words->childCount(), 3);
    view->setCurrentItem(view->findRow("@R4"));
    view->octalAction->setChecked(true);
    // Saves while the program is still stopped, to compare with what remains after it. The walk
    // goes from the parent to the window's element and through the entries in it, looking for the
    // name; without a match the empty text fails the check for "3".
    const QString during = [&] {
        QDomDocument document;
        QDomElement parent = document.createElement("Watch1");
        watch.saveSession(document, parent);
        for (QDomElement e = parent.firstChildElement().firstChildElement(); !e.isNull();
             e = e.nextSiblingElement())
            if (e.attribute("name") == "words")
                return e.attribute("numelements");
        return QString();
    }();
    EXPECT_EQ(during, "3");

    const QStringList before = names(view);
    w.stopDebugging();
    ASSERT_EQ(names(view), before);
    ASSERT_EQ(before.size(), 3);
    // Looked up anew instead of using the pointer from before the stop, so the test does not
    // depend on the row object living through it.
    words = view->findRow("(int*)0x200");
    ASSERT_TRUE(words);
    EXPECT_EQ(words->childCount(), 0);
    // Right after the end the value is blank; the message about the missing context comes with the
    // next update.
    EXPECT_TRUE(words->valueText().isEmpty());
    EXPECT_EQ(words->state(), VariableViewItem::edited);
    EXPECT_EQ(words->fileName(), "/src/sum.c");
    EXPECT_EQ(words->line(), 3);
    EXPECT_EQ(view->findRow("@R4")->radix(), 8);
    int mode = -1;
    int kind = -1;
    ASSERT_TRUE(view->displayState("(int*)0x200", &mode, &kind));
    // Mode 2 is the array display. It and the count of 3 outlive the session although the element
    // rows are gone.
    EXPECT_EQ(mode, 2);
    EXPECT_EQ(kind, VariableView::pointerKind);
    EXPECT_EQ(view->arrayCount("(int*)0x200"), 3);
    // Without a program every row says so at the next update.
    watch.updateDisplay();
    EXPECT_EQ(view->findRow("@R4")->valueText(), noContext);

    // A session saved now gives back the same rows.
    QDomDocument document;
    QDomElement parent = document.createElement("Watch1");
    document.appendChild(parent);
    watch.saveSession(document, parent);
    WatchWindow restored(nullptr);
    restored.loadSession(document, parent);
    EXPECT_EQ(names(restored.variableView()), names(view));
    ASSERT_TRUE(restored.variableView()->displayState("(int*)0x200", &mode, &kind));
    EXPECT_EQ(restored.variableView()->arrayCount("(int*)0x200"), 3);
    EXPECT_EQ(restored.variableView()->findRow("@R4")->radix(), 8);
    w.connectTargetInterface(nullptr, true);
}

TEST_F(Watches, SortByNameOrdersTheWatchesAndKeepsTheEmptyRowLast)
{
    window();
    WatchWindow watch(nullptr);
    for (const char* e : { "beta", "alpha", "gamma" })
        watch.addWatch(e);
    // By plain text order the empty name would come before "alpha", so the sort has to treat this
    // row apart.
    watch.ensureEmptyRow();
    VariableView* view = watch.variableView();
    view->sortByNameAction->trigger();
    EXPECT_TRUE(view->sortByNameAction->isChecked());
    EXPECT_EQ(names(view), QStringList({ "alpha", "beta", "gamma", "" }));
    view->sortByAddressAction->trigger();
    // The two orders exclude each other. Without a program the rows have no addresses to sort by,
    // so just the place of the empty row is checked.
    EXPECT_FALSE(view->sortsByName());
    EXPECT_EQ(names(view).last(), "");
}

// The session element of a window, as the session file holds it.
QString sessionText(WatchWindow& watch)
{
    QDomDocument document;
    QDomElement parent = document.createElement("Watch1");
    document.appendChild(parent);
    watch.saveSession(document, parent);
    // An indent of -1 makes Qt write no line breaks or blanks between elements, so two of these
    // texts can be compared directly.
    return document.toString(-1);
}

// An XPath answer of xmllint over the text; empty when xmllint cannot run.
QString xpath(const QString& text, const QString& path)
{
    // The last argument makes xmllint read its standard input, so the write channel has to be
    // closed, or it would wait for more text. A path that matches nothing gives an empty answer as
    // well.
    QProcess lint;
    lint.start("xmllint", { "--xpath", path, "-" });
    if (!lint.waitForStarted(5000))
        return QString();
    lint.write(text.toUtf8());
    lint.closeWriteChannel();
    lint.waitForFinished(10000);
    return QString::fromUtf8(lint.readAllStandardOutput()).trimmed();
}

TEST_F(Watches, SessionTextHoldsTheWatchesAndReadsBack)
{
    window();
    WatchWindow watch(nullptr);
    WatchWindow::setCurrent(&watch);
    watch.addWatch("/src/a.c", 12, "pointer", "p");
    watch.addWatch("total");
    watch.addWatch("buffer");
    VariableView* view = watch.variableView();
    // The radix belongs both to the expression in the view and to the row, so the test sets the
    // two together.
    view->setExpressionRadix("total", 16);
    view->findRow("total")->setRadix(16);
    // The order is kind, mode and count, whereas displayState gives back the mode before the kind.
    // The three are saved as evalType, evalMode and numelements, here 1, 2 and 5.
    view->setDisplayState("p", VariableView::pointerKind, 2, 5);
    view->setDisplayState("buffer", VariableView::arrayKind, 0, 0);

    const QString text = sessionText(watch);
    // A question with a known answer tells whether the tool runs at all; without it the checks
    // below would fail for the wrong reason.
    if (xpath("<a/>", "/a").isEmpty())
        GTEST_SKIP() << "xmllint is not installed";
    EXPECT_EQ(xpath(text, "string(/Watch1/Watches/@active)"), "1");
    EXPECT_EQ(xpath(text, "count(/Watch1/Watches/Watchpoint)"), "3");
    const QString first = "/Watch1/Watches/Watchpoint[1]/@";
    EXPECT_EQ(xpath(text, "string(" + first + "filename)"), "/src/a.c");
    EXPECT_EQ(xpath(text, "string(" + first + "linenumber)"), "12");
    EXPECT_EQ(xpath(text, "string(" + first + "name)"), "pointer");
    EXPECT_EQ(xpath(text, "string(" + first + "expression)"), "p");
    // A watch made without a program takes the default radix of that time.
    EXPECT_EQ(xpath(text, "string(" + first + "radix)"), QString::number(defaultDisplayRadix()));
    EXPECT_EQ(xpath(text, "string(" + first + "evalType)"), "1");
    EXPECT_EQ(xpath(text, "string(" + first + "evalMode)"), "2");
    EXPECT_EQ(xpath(text, "string(" + first + "numelements)"), "5");
    EXPECT_EQ(xpath(text, "string(/Watch1/Watches/Watchpoint[2]/@radix)"), "16");
    // A row without a display state has no evalMode in the file, while a mode of 0 that was set is
    // written. A count of 0 is left out, as the third entry shows.
    EXPECT_EQ(xpath(text, "count(/Watch1/Watches/Watchpoint[2]/@evalMode)"), "0");
    EXPECT_EQ(xpath(text, "count(/Watch1/Watches/Watchpoint[3]/@numelements)"), "0");
    EXPECT_EQ(xpath(text, "string(/Watch1/Watches/Watchpoint[3]/@evalMode)"), "0");

    WatchWindow other(nullptr);
    // Making a second window did not take the place of the current one, so this one is saved as
    // not active.
    EXPECT_EQ(xpath(sessionText(other), "string(/Watch1/Watches/@active)"), "0");

    // The session file writes the attributes in their fixed order.
    SessionManager manager;
    manager.registerObject("Watch1", &watch);
    const QString path = scratchPath("watch.hzs");
    ASSERT_TRUE(manager.save(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    // The order of attributes does not show in an XPath answer, so the saved text itself is
    // searched for the complete element.
    EXPECT_TRUE(saved.contains(
        QStringLiteral("<Watches active=\"1\">\n   <Watchpoint filename=\"/src/a.c\" "
                       "linenumber=\"12\" name=\"pointer\" expression=\"p\" radix=\"%1\" "
                       "evalType=\"1\" evalMode=\"2\" numelements=\"5\"/>")
            .arg(defaultDisplayRadix())))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains("<Watchpoint filename=\"\" linenumber=\"0\" name=\"buffer\" "
                               "expression=\"buffer\" radix=\"%1\" evalType=\"0\" "
                               "evalMode=\"0\"/>"_L1.arg(QString::number(defaultDisplayRadix()))))
        << saved.toStdString();
    QProcess lint;
    lint.start("xmllint", { "--noout", path });
    ASSERT_TRUE(lint.waitForFinished(10000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // Read back into another window: the same rows, the radix and the display states.
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    other.loadSession(document, document.documentElement());
    // The text was saved with active="1", so loading it makes the reading window the current one
    // in place of the first.
    EXPECT_EQ(WatchWindow::current(), &other);
    EXPECT_EQ(sessionText(other), text);
    EXPECT_EQ(names(other.variableView()), QStringList({ "pointer", "total", "buffer", "" }));
    VariableViewItem* p = other.variableView()->findRow("p");
    ASSERT_TRUE(p);
    // Loading evaluates nothing: the row has its name and settings, but no value until an update.
    EXPECT_EQ(p->state(), VariableViewItem::edited);
    EXPECT_TRUE(p->valueText().isEmpty());
    EXPECT_TRUE(p->nameEditable());
    EXPECT_EQ(other.variableView()->arrayCount("p"), 5);
}

TEST_F(Watches, SessionEntriesAreReadAsTheyStand)
{
    window();
    // Entries "a", "b" and "f" are usable. The third has an empty name, the fourth has no
    // expression, and the fifth is of another element type, so these make no rows. The element
    // before "Watches" is passed over.
    const QString text = "<Watch2><Other/><Watches active=\"0\">"
                         "<Watchpoint name=\"a\" expression=\"a\" radix=\"0\"/>"
                         "<Watchpoint name=\"b\" expression=\"b\" radix=\"x\" evalType=\"1\"/>"
                         "<Watchpoint name=\"\" expression=\"c\"/>"
                         "<Watchpoint name=\"d\"/>"
                         "<Note name=\"e\" expression=\"e\"/>"
                         "<Watchpoint name=\"f\" expression=\"f\" radix=\"2\" evalMode=\"1\"/>"
                         "</Watches></Watch2>";
    QDomDocument document;
    ASSERT_TRUE(document.setContent(text));
    WatchWindow watch(nullptr);
    // With no current window to begin with, the check for null below shows that active="0" leaves
    // it so.
    WatchWindow::setCurrent(nullptr);
    // Loading replaces the rows that are there, so this watch must not appear among the names
    // afterwards.
    watch.addWatch("old");
    watch.loadSession(document, document.documentElement());
    VariableView* view = watch.variableView();
    EXPECT_EQ(names(view), QStringList({ "a", "b", "f", "" }));
    EXPECT_EQ(WatchWindow::current(), nullptr);
    // A radix of 0 and one that is no number both become -1, whereas the 2 of "f" is taken as it
    // stands.
    EXPECT_EQ(view->findRow("a")->radix(), -1);
    EXPECT_EQ(view->findRow("b")->radix(), -1);
    EXPECT_EQ(view->findRow("f")->radix(), 2);
    EXPECT_EQ(view->findRow("a")->line(), 0);
    // Null pointers are accepted where just the existence of a state is asked for.
    EXPECT_FALSE(view->displayState("b", nullptr, nullptr)) << "evalType without evalMode";
    int mode = -1;
    int kind = -1;
    ASSERT_TRUE(view->displayState("f", &mode, &kind));
    EXPECT_EQ(mode, 1);
    // A mode without a type is enough for a state, and the missing type is read as 0.
    EXPECT_EQ(kind, 0);

    // Without a "Watches" element nothing comes back but the empty row.
    QDomDocument bare;
    ASSERT_TRUE(bare.setContent(QStringLiteral("<Watch2/>")));
    // The three rows of the load before are cleared here too, although the element holds nothing
    // to replace them.
    watch.loadSession(bare, bare.documentElement());
    EXPECT_EQ(names(view), QStringList({ "" }));
}

} // namespace
