// The autos scan of source lines, the globals window, the context menu with its display
// modes, element-count prompt, properties and memory locating, the windows as start-up makes
// them, and the quick watch and data tip that the code editor asks for; on the example
// stopped on the simulator where a value is needed.

#include "TargetTestSupport.h"

#include "core/Path.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/QuickWatchDialog.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/debugwindows/VariableViewMenu.h"
#include "ide/debugwindows/WatchWindow.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <set>

namespace {

using VariableWindows = TargetWindowFixture;

// The names come from column 0 and go into a set, so the comparisons below ignore the order of the
// rows, and two rows of the same name would count as one.
std::set<QString> rowNames(QTreeWidget* view)
{
    std::set<QString> set;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        set.insert(view->topLevelItem(i)->text(0));
    return set;
}

TEST_F(VariableWindows, AutosOfSourceLinesAreTheirNamesMembersAndIndexedNames)
{
    // The returned window is not used in this test; the call stands for its effect on the fixture.
    window();
    struct Case {
        const char* line;
        std::set<QString> autos;
    };
    // A dotted member or an indexed element gives its base name and the whole text: "s.len" gives
    // "s" and "s.len", and "arr[2].field" adds "arr[2]" in between. An arrow is not joined, so
    // "p->next" gives "p" and "next" apart. The name in front of a call's parenthesis is left out,
    // and so are plain numbers such as 3 and 0x10.
    const Case cases[] = {
        { "x = buf[3] + s.len;", { "x", "buf", "buf[3]", "s", "s.len" } },
        { "v = arr[2].field;", { "v", "arr", "arr[2]", "arr[2].field" } },
        { "foo(bar);", { "bar" } },
        // The scan of an index ending in a name consumes the closing bracket.
        { "total += a[i];", { "total", "a", "i" } },
        { "p->next = 0x10;", { "p", "next" } },
        { "  (count)  ", { "count" } },
        { "", {} },
    };
    for (const Case& c : cases) {
        // A new window for each line, because rows of an earlier scan would otherwise mix with the
        // names expected for this one.
        AutosWindow autos(nullptr);
        autos.collectAutos(QString::fromLatin1(c.line), nullptr);
        EXPECT_EQ(rowNames(autos.variableView()), c.autos) << c.line;
    }
}

TEST_F(VariableWindows, AutosKeepThePreviousStopsRowsForOneStopAndDropKeywords)
{
    MSP430OrvaneWindow& w = window();
    const QString file = scratchPath("autos.c");
    QFile source(file);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    // Three short lines, one for each caret position used below. Caret lines count from zero, so {
    // 1, 0 } is the start of "int second = two;".
    source.write("first = one;\nint second = two;\nreturn third;\n");
    source.close();
    auto* editor = dynamic_cast<CodeEdit*>(w.openFile(Path(file), false, Edit::Modifiable));
    ASSERT_TRUE(editor);
    w.show();
    QApplication::setActiveWindow(&w);
    editor->setFocus();
    QCoreApplication::processEvents();
    // The autos are read from the line with the caret in the active editor. Showing and activating
    // the window, giving the editor the focus and handling the events make it the active one; if
    // that failed, the row checks below would say nothing about the scan.
    ASSERT_EQ(w.activeCodeEdit(true), editor);

    AutosWindow autos(&w);
    autos.show();
    VariableView* view = autos.variableView();
    // A stop at the first line, then one at the second: both lines' names show.
    editor->setCaretPosition({ 0, 0 });
    // The call marks that a new stop has come, and the update after it does the work. An update
    // with the mark keeps the rows of the stop before and adds those of the caret's line; an
    // update without it keeps the current line's rows alone.
    autos.setNeedsUpdate();
    autos.updateDisplay();
    EXPECT_EQ(rowNames(view), std::set<QString>({ "first", "one" }));
    editor->setCaretPosition({ 1, 0 });
    autos.setNeedsUpdate();
    autos.updateDisplay();
    // Here "first" and "one" are the older stop's rows, kept for this one update. The unmarked
    // update that follows has no older stop to keep, which leaves "second" and "two".
    EXPECT_EQ(rowNames(view), std::set<QString>({ "first", "one", "second", "two" }));
    // A refresh without a new stop drops the previous stop's rows.
    autos.updateDisplay();
    EXPECT_EQ(rowNames(view), std::set<QString>({ "second", "two" }));
    // The language's keywords are no autos.
    editor->setCaretPosition({ 2, 0 });
    autos.setNeedsUpdate();
    autos.updateDisplay();
    // The names are counted one by one rather than compared as a whole set, since this is again a
    // marked stop and the second line's rows may still stand beside the new ones.
    EXPECT_EQ(rowNames(view).count("return"), 0u);
    EXPECT_EQ(rowNames(view).count("third"), 1u);
    // No program is being debugged in this test, so the row is made but its value column holds the
    // message instead of a value.
    EXPECT_EQ(
        view->findRow("third")->valueText(), QStringLiteral("(no context to evaluate expression)"));
    autos.reset();
    EXPECT_EQ(view->topLevelItemCount(), 0);
}

// A Properties window that keeps the last set it was given.
class RecordingProperties : public PropertiesWindowInterface {
public:
    // The recorder owns the last list it was handed and frees it with itself. The code that builds
    // a set gives the list away when it calls addPropertySet.
    ~RecordingProperties() override { delete list; }
    QWidget* widget() override { return &page; }
    void addPropertySet(const QString& name, QObject*, const QString& title,
        PropertyValueList* values, bool makeCurrent) override
    {
        // The older list goes before the new pointer is stored, so each call has to bring a newly
        // made list. A pointer to an entry taken from an earlier set is dead after this, which is
        // why the test reads through properties.list afresh after an update.
        delete list;
        list = values;
        key = name;
        caption = title;
        shown = makeCurrent;
        ++sets;
    }
    void removePropertySet(const QString&) override { }
    void showPropertySet(const QString& name) override { showRequests << name; }
    void redrawProperties() override { }
    void redrawPropertyListProperties(PropertyValueList*) override { }
    // The callback is dropped and an empty connection returned, so a value edited through this
    // window would not reach the code that asked to be told.
    QMetaObject::Connection connectValueChanged(
        QObject*, std::function<void(PropertyValue*)>) override
    {
        return {};
    }
    // A plain member handed out by address through widget(). The recorder keeps the ownership, so
    // a caller must neither delete it nor hold it longer than the recorder lives.
    QWidget page;
    PropertyValueList* list = nullptr;
    QString key;
    QString caption;
    bool shown = false;
    int sets = 0;
    QStringList showRequests;
};

// Stands in for the memory window. It notes a request as address, blank and size, for instance an
// address text followed by " 2", and returns a widget that it owns itself.
class RecordingLocator : public VariableMemoryLocator {
public:
    QWidget* locateMemory(const QString& address, const QString& size) override
    {
        requests << address + " " + size;
        return &memory;
    }
    QStringList requests;
    QWidget memory;
};

TEST_F(VariableWindows, MenuPropertiesAndMemoryOfARowOnTheStoppedExample)
{
    // An empty result means that the build failed, and the reason is then in the string passed in.
    // The assertion ends the test at that point, since there would be no program to stop in.
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
    RecordingProperties properties;
    // Both recorders live on this function's stack and are known elsewhere by pointer from here
    // on. The end of the test sets the two pointers back to null before the objects go.
    setPropertiesWindow(&properties);
    RecordingLocator locator;
    setVariableMemoryLocator(&locator);
    QStringList menuTexts;
    // Takes the place of opening the menu, so nothing waits for a click. An entry is noted as its
    // text, with "-" added when disabled and "*" when checked, and a separator as "|":
    // "&Hexadecimal*" is checked and "&String-" is disabled. The list starts anew with each menu.
    setVariableMenuRunner([&menuTexts](QMenu* menu, const QPoint&) {
        menuTexts.clear();
        for (QAction* action : menu->actions())
            menuTexts << (action->isSeparator() ? QString("|")
                                                : action->text() + (action->isEnabled() ? "" : "-")
                        + (action->isChecked() ? "*" : ""));
    });

    WatchWindow watch(&w);
    watch.show();
    VariableView* view = watch.variableView();
    watch.addWatch("*(int*)0x200");
    VariableViewItem* row = view->findRow("*(int*)0x200");
    ASSERT_TRUE(row);

    // The menu of a plain value: its radix on, no display modes.
    view->showContextMenu(row, QPoint(), 1);
    const QStringList radices
        = { "&Binary", "&Octal", "&Decimal", "&Unsigned", "&Hexadecimal*", "&Character" };
    // The length is asserted first because last() and at() below need entries to exist, whereas
    // mid() would just return a shorter list.
    ASSERT_GE(menuTexts.size(), 14) << menuTexts.join(',').toStdString();
    EXPECT_EQ(menuTexts.mid(0, 6), radices);
    // An int is neither a pointer nor an array, so the four display modes are there but disabled.
    // The slices follow one another: entries 0 to 5 are the radices, 6 to 10 this group, 11 to 17
    // the edit commands, and 18 and 19 the memory command.
    EXPECT_EQ(menuTexts.mid(6, 5),
        QStringList({ "|", "&String-", "A&rray-", "Va&lue-", "De&reference-" }));
    EXPECT_EQ(menuTexts.last(), "Pr&operties");
    EXPECT_EQ(menuTexts.at(menuTexts.size() - 2), "|");
    EXPECT_EQ(menuTexts.mid(11, 7),
        QStringList({ "|", "Set To Zero (&0)", "Set To One (&1)", "I&ncrement", "D&ecrement",
            "In&vert", "Ne&gate" }));
    EXPECT_EQ(menuTexts.mid(18, 2), QStringList({ "|", "Locate Memor&y" }));

    // Selecting the row shows its nine properties, in order.
    view->setCurrentItem(row);
    // Selecting the row is enough to send the set, without a call to properties(). The list is
    // dereferenced below, hence an assertion and not an expectation.
    ASSERT_TRUE(properties.list);
    EXPECT_EQ(properties.key, "variable-properties");
    EXPECT_EQ(properties.caption, "Variable Properties");
    EXPECT_TRUE(properties.shown);
    const QStringList keys = { "name", "expression", "type", "address", "byteSize", "value",
        "previousValue", "filename", "linenumber" };
    ASSERT_EQ(properties.list->size(), keys.size());
    for (int i = 0; i < keys.size(); ++i)
        EXPECT_EQ(properties.list->at(i)->propertyClass()->name(), keys[i]);
    EXPECT_EQ(properties.list->at(0)->propertyClass()->shortName(), "(Name)");
    EXPECT_EQ(properties.list->at(7)->propertyClass()->group(), "Context Properties");
    EXPECT_EQ(properties.list->at(0)->stringValue(), "*(int*)0x200");
    // The size is counted in bytes, and an int of the MSP430 has two.
    EXPECT_EQ(properties.list->at(4)->stringValue(), "2");
    EXPECT_EQ(properties.list->at(5)->stringValue(), row->valueText());
    // The command asks for the set by its name, which has to be the key under which it was added.
    view->properties();
    EXPECT_EQ(properties.showRequests, QStringList({ "variable-properties" }));

    // Choosing a radix makes it the row's and its expression's.
    view->binaryAction->trigger();
    // The choice is kept in two places, on the row and in the view under the expression's text,
    // and both have to agree.
    EXPECT_EQ(row->radix(), 2);
    EXPECT_EQ(view->expressionRadix("*(int*)0x200"), 2);
    // 55 is 32 + 16 + 4 + 2 + 1, or 110111 in binary, and it is filled with zeros to the sixteen
    // bits of the int.
    EXPECT_EQ(row->valueText(), "0b0000000000110111");
    watch.updateDisplay();
    EXPECT_EQ(properties.list->at(5)->stringValue(), "0b0000000000110111")
        << "an update shows the selected row's properties again";

    // Locate memory hands the row's address and size to the memory window.
    view->locateMemory();
    ASSERT_EQ(locator.requests.size(), 1);
    EXPECT_EQ(locator.requests[0], row->addressText() + " 2");

    // An edit command refreshes the debug windows: this one and another watch of the word.
    w.show();
    WatchWindow second(&w);
    second.show();
    // Qt counts a child widget as visible only while its parents are shown too, so the main window
    // is shown before the two watches are asked.
    ASSERT_TRUE(watch.isVisible() && second.isVisible());
    second.addWatch("*(char*)0x200");
    view->setCurrentItem(row);
    view->dataIncrement();
    // The word goes from 55 to 56 in the simulator's memory, not just in the row's text. No update
    // is called here, so the new values in both windows come from the command itself.
    EXPECT_EQ(sim.dataMemoryInterface()->readUint16(0x200), 56);
    EXPECT_EQ(row->value().toUnsigned(), 56u);
    EXPECT_EQ(row->state(), VariableViewItem::changed);
    // The MSP430 stores the low byte first, so a char at the word's address reads 56 as well.
    EXPECT_EQ(second.variableView()->findRow("*(char*)0x200")->value().toUnsigned(), 56u);

    // Over empty space the watch view offers "Refresh" alone.
    view->showContextMenu(nullptr, QPoint(), 0);
    EXPECT_EQ(menuTexts, QStringList({ "Refresh" }));

    // The runner refers to a local list, and the other two hooks point to local objects, so they
    // are taken back while these still exist.
    setVariableMenuRunner({});
    setVariableMemoryLocator(nullptr);
    setPropertiesWindow(nullptr);
    w.stopDebugging();
    // The simulator is a local object too. The session is ended and the window lets go of the
    // target before the function returns and destroys it.
    w.connectTargetInterface(nullptr, true);
}

TEST_F(VariableWindows, APointerRowShowsItsTargetOrAnArrayOfTheCountAsked)
{
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
    // Set before the watch is added, so that its values are read in decimal below; the menu of the
    // test before shows hexadecimal as the radix in force without this.
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");
    // An int takes two bytes, so these are the second and third element after the 55 at 0x200, and
    // an array of three reads 55, 7 and 9.
    sim.dataMemoryInterface()->writeUint16(0x202, 7);
    sim.dataMemoryInterface()->writeUint16(0x204, 9);
    QStringList menuTexts;
    setVariableMenuRunner([&menuTexts](QMenu* menu, const QPoint&) {
        menuTexts.clear();
        for (QAction* action : menu->actions())
            if (!action->isSeparator() && action->isEnabled())
                menuTexts << action->text().remove('&') + (action->isChecked() ? "*" : "");
    });
    QList<int> counts;
    QList<int> proposed;
    // Answers the count prompt with the next number from counts, and cancels once the list is
    // empty. The proposed number is noted before it is overwritten, and only for a prompt that
    // gets an answer.
    setModalDialogRunner([&](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        if (!input || counts.isEmpty())
            return int(QDialog::Rejected);
        EXPECT_EQ(input->windowTitle(), "Array display");
        EXPECT_EQ(input->labelText(), "Number of elements");
        proposed << input->intValue();
        input->setIntValue(counts.takeFirst());
        return int(QDialog::Accepted);
    });

    WatchWindow watch(&w);
    watch.show();
    VariableView* view = watch.variableView();
    watch.addWatch("(int*)0x200");
    VariableViewItem* row = view->findRow("(int*)0x200");
    ASSERT_TRUE(row);
    int mode = -1;
    int kind = -1;
    // The state is written through the two pointers, and the result says whether there is one for
    // the expression. Both variables begin at -1, which is no mode or kind expected here, so a
    // value left unwritten would show up.
    ASSERT_TRUE(view->displayState("(int*)0x200", &mode, &kind));
    EXPECT_EQ(kind, VariableView::pointerKind);
    EXPECT_EQ(mode, 0);
    // A pointer starts in mode 0, which shows its own value, and has no child row yet.
    EXPECT_EQ(row->childCount(), 0);
    view->showContextMenu(row, QPoint(), 1);
    EXPECT_TRUE(menuTexts.contains("String") && menuTexts.contains("Array")
        && menuTexts.contains("Value*") && menuTexts.contains("Dereference"))
        << menuTexts.join(',').toStdString();

    // An array offers String and Array but neither Value nor Dereference.
    watch.addWatch("total");
    view->showContextMenu(view->findRow("total"), QPoint(), 1);
    EXPECT_TRUE(menuTexts.contains("String") && menuTexts.contains("Array"))
        << menuTexts.join(',').toStdString();
    EXPECT_FALSE(menuTexts.contains("Value") || menuTexts.contains("Value*")
        || menuTexts.contains("Dereference"))
        << menuTexts.join(',').toStdString();

    // Opening the row dereferences the pointer.
    row->setExpanded(true);
    // Opening the row changes the mode as well: from 0 to 1, with a single child that holds the
    // int pointed to.
    ASSERT_EQ(row->childCount(), 1);
    EXPECT_EQ(static_cast<VariableViewItem*>(row->child(0))->valueText(), "55");
    ASSERT_TRUE(view->displayState("(int*)0x200", &mode, &kind));
    EXPECT_EQ(mode, 1);

    // As an array: the count asked for, 10 proposed the first time, the last one after.
    view->setCurrentItem(row);
    // The first prompt is answered with 3, the second with 2. The second one proposes 3, the count
    // remembered from the first, which gives the 10 and 3 checked below.
    counts = { 3, 2 };
    view->arrayAction->setChecked(true);
    ASSERT_EQ(row->childCount(), 3);
    QStringList values;
    for (int i = 0; i < 3; ++i)
        values << static_cast<VariableViewItem*>(row->child(i))->valueText();
    EXPECT_EQ(values, QStringList({ "55", "7", "9" }));
    // A checkable action signals toggled when its state changes, and setting it to the state it
    // has does nothing. The test therefore goes back through Value before it asks for the array
    // again.
    view->valueAction->setChecked(true);
    EXPECT_EQ(row->childCount(), 0);
    ASSERT_TRUE(view->displayState("(int*)0x200", &mode, &kind));
    EXPECT_EQ(mode, 0) << "showing the value stays so";
    view->arrayAction->setChecked(true);
    EXPECT_EQ(row->childCount(), 2);
    EXPECT_EQ(proposed, QList<int>({ 10, 3 }));

    // A cancelled count leaves the display as it was.
    view->valueAction->setChecked(true);
    view->arrayAction->setChecked(true);
    // Both counts are used up by now, so the runner cancels. The row stays in mode 0 without
    // children and does not fall back to the two elements shown before.
    EXPECT_EQ(row->childCount(), 0);
    ASSERT_TRUE(view->displayState("(int*)0x200", &mode, &kind));
    EXPECT_EQ(mode, 0);

    setVariableMenuRunner({});
    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

TEST_F(VariableWindows, StartUpMakesTheWindowsUnderTheirNames)
{
    MSP430OrvaneWindow& w = window();
    // This puts the window makers where toolWindowFactory finds them, so it has to come before the
    // lookups below.
    registerVariableWindows();
    struct Case {
        const char* guiName;
        const char* className;
        const char* objectName;
    };
    // The watch windows share one class and one object name, so the name asked for is what tells
    // them apart.
    const Case cases[] = {
        { "LocalsWindow", "LocalsWindow", "$ide_locals_window" },
        { "GlobalsWindow", "GlobalsWindow", "$ide_globals_window" },
        { "AutosWindow", "AutosWindow", "$ide_autos_window" },
        { "Watch1Window", "WatchWindow", "$ide_watch_window" },
        { "Watch4Window", "WatchWindow", "$ide_watch_window" },
    };
    for (const Case& c : cases) {
        const ShellServices::WindowFactory factory
            = ShellServices::toolWindowFactory(QString::fromLatin1(c.guiName));
        ASSERT_TRUE(factory) << c.guiName;
        QWidget* made = factory(&w);
        ASSERT_TRUE(made);
        EXPECT_STREQ(made->metaObject()->className(), c.className);
        EXPECT_EQ(made->objectName(), c.objectName);
        EXPECT_EQ(made->parent(), &w);
        auto* bar = made->findChild<QToolBar*>("watch-tool-bar");
        ASSERT_TRUE(bar) << c.guiName;
        EXPECT_EQ(bar->windowTitle(), "Watch Toolbar");
        // Checked within the loop, right after the first watch window is made and before the next
        // factory runs.
        if (qstrcmp(c.guiName, "Watch1Window") == 0) {
            EXPECT_EQ(WatchWindow::current(), made);
        }
    }
    // The watch windows answer the main window's line edits and watch commands.
    auto* watch = qobject_cast<WatchWindow*>(
        ShellServices::toolWindowFactory(QStringLiteral("Watch2Window"))(&w));
    ASSERT_TRUE(watch);
    // Slots are looked up here by their signature as text, and the index is -1 when there is none.
    // A slot renamed or given other parameters would still compile, and this check is what would
    // notice it.
    const QMetaObject* meta = watch->metaObject();
    for (const char* slot :
        { "editorLinesChanged(Path,int,int)", "removeFromWatch()", "clearAllWatches()" })
        EXPECT_GE(meta->indexOfSlot(slot), 0) << slot;
    EXPECT_GE(watch->variableView()->metaObject()->indexOfSlot("locateMemory()"), 0);
    EXPECT_GE(watch->variableView()->metaObject()->indexOfSlot("dataSetToZero()"), 0);

    // A stop tells the autos window that the program is at a new place: the rows of the
    // place before stay for one more update.
    auto* autos = qobject_cast<AutosWindow*>(
        ShellServices::toolWindowFactory(QStringLiteral("AutosWindow"))(&w));
    ASSERT_TRUE(autos);
    registerGuiObject(autos, QStringLiteral("AutosWindow"));
    // The scan of "a = b;" gives two rows in both rounds. After a stop the update treats them as
    // the place before and keeps them, so 2 remain; without a stop it drops them, so 0 remain.
    for (const bool stop : { true, false }) {
        autos->collectAutos("a = b;", nullptr);
        if (stop)
            w.showIdeState(VindleWindow::Stopped);
        autos->updateDisplay();
        EXPECT_EQ(autos->variableView()->topLevelItemCount(), stop ? 2 : 0) << stop;
    }
    w.showIdeState(VindleWindow::Idle);

    // Closing the solution, once its session is saved, clears the watch windows.
    registerGuiObject(watch, QStringLiteral("Watch2Window"));
    watch->addWatch("kept");
    ASSERT_TRUE(watch->variableView()->findRow("kept"));
    ASSERT_TRUE(w.canExit(QStringLiteral("Close")));
    EXPECT_EQ(watch->variableView()->findRow("kept"), nullptr);
    EXPECT_EQ(watch->variableView()->topLevelItemCount(), 1) << "the empty row stays";

    // The memory-map editor's registers go to the current watch window by name.
    w.addWatch("P1OUT", "*(unsigned char*)0x21");
    VariableViewItem* port
        = WatchWindow::current()->variableView()->findRow("*(unsigned char*)0x21");
    ASSERT_TRUE(port);
    EXPECT_EQ(port->name(), "P1OUT");
}

TEST_F(VariableWindows, GlobalsListTheProgramsWordAndEmptyWithoutAFrame)
{
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    GlobalsWindow globals(&w);
    LocalsWindow locals(&w);
    // With no program stopped there is no frame to list from. An update is allowed then and leaves
    // both windows without rows.
    globals.updateDisplay();
    locals.updateDisplay();
    EXPECT_EQ(globals.variableView()->topLevelItemCount(), 0);
    EXPECT_EQ(locals.variableView()->topLevelItemCount(), 0);

    CountingSimulator sim;
    ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
    globals.updateDisplay();
    locals.updateDisplay();
    // The element rows are made when the array is opened below, so the setting is in place by the
    // time their values are written.
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");
    // The example's word is a two-byte array; opening it lists the bytes.
    VariableViewItem* total = globals.variableView()->findRow("total");
    ASSERT_TRUE(total) << globals.variableView()->topLevelItemCount();
    EXPECT_EQ(total->childCount(), 0);
    total->setExpanded(true);
    ASSERT_EQ(total->childCount(), 2);
    auto* low = static_cast<VariableViewItem*>(total->child(0));
    // The parent's expression is put in parentheses, so the index applies to the whole of it, even
    // where an operator stands in front.
    EXPECT_EQ(low->expression(), "(total)[0]");
    EXPECT_EQ(low->valueText(), "55");
    // An update with nothing written in between gives the state to compare with: neither the array
    // nor its element counts as changed.
    globals.updateDisplay();
    EXPECT_EQ(total->state(), VariableViewItem::unchanged);
    EXPECT_EQ(low->state(), VariableViewItem::unchanged);
    EXPECT_TRUE(questions.isEmpty() && dialogs.isEmpty()) << "two elements need no prompt";
    // One byte is written, so element 0 goes from 55 to 56 and element 1 keeps its value. The
    // pointer to the first element is used again after the update, which therefore has to refresh
    // the rows in place.
    sim.dataMemoryInterface()->writeUint8(0x200, 56);
    globals.updateDisplay();
    ASSERT_EQ(total->childCount(), 2);
    EXPECT_EQ(low->valueText(), "56");
    EXPECT_EQ(low->state(), VariableViewItem::changed);
    EXPECT_EQ(
        static_cast<VariableViewItem*>(total->child(1))->state(), VariableViewItem::unchanged);
    EXPECT_EQ(total->state(), VariableViewItem::changed) << "a changed element turns its array red";

    // Above the prompt size opening an array asks for the count first; cancelling leaves it
    // closed.
    setSetting(QStringLiteral("Environment/Debugger/Array Elements Prompt Size"), "1");
    QList<int> proposed;
    QList<int> counts;
    // The proposal is noted before the decision to accept or cancel, so a cancelled prompt is
    // counted too. That is why two entries are expected at the end.
    setModalDialogRunner([&](QDialog* dialog) {
        auto* input = qobject_cast<QInputDialog*>(dialog);
        if (!input)
            return int(QDialog::Rejected);
        proposed << input->intValue();
        if (counts.isEmpty())
            return int(QDialog::Rejected);
        input->setIntValue(counts.takeFirst());
        return int(QDialog::Accepted);
    });
    WatchWindow watch(&w);
    watch.addWatch("total");
    VariableViewItem* word = watch.variableView()->findRow("total");
    ASSERT_TRUE(word);
    word->setExpanded(true);
    EXPECT_EQ(word->childCount(), 0);
    EXPECT_FALSE(word->isExpanded());
    counts = { 1 };
    word->setExpanded(true);
    EXPECT_EQ(word->childCount(), 1);
    // Both prompts propose 2, the array's own length, since the cancelled one left no count
    // behind.
    EXPECT_EQ(proposed, QList<int>({ 2, 2 }));

    w.stopDebugging();
    // Ending the session empties the window by itself; no update is called in between.
    EXPECT_EQ(globals.variableView()->topLevelItemCount(), 0);
    w.connectTargetInterface(nullptr, true);
}

TEST_F(VariableWindows, TheEditorsQuickWatchAndDataTipShowTheWordsValue)
{
    std::string failure;
    ASSERT_FALSE(buildExample(failure).isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    registerVariableWindows();
    const QString file = scratchPath("watch.c");
    QFile source(file);
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("total = 0;\n");
    source.close();
    auto* editor = dynamic_cast<VindleCodeEdit*>(w.openFile(Path(file), false, Edit::Modifiable));
    ASSERT_TRUE(editor);
    // The caret stands inside the word, after its first letter, and the quick watch takes the
    // whole word "total" as its expression.
    editor->setCaretPosition({ 0, 1 });

    QStringList shown;
    // Looks into the dialog instead of showing it, and closes it by rejecting. A row without
    // children is opened first: an array then answers with its first element, while a row that
    // stays without children answers with its own value text.
    setModalDialogRunner([&shown](QDialog* dialog) {
        auto* quick = qobject_cast<QuickWatchDialog*>(dialog);
        if (!quick)
            return int(QDialog::Rejected);
        QTreeWidgetItem* row = quick->variableView()->topLevelItem(0);
        QString text = quick->windowTitle() + ": " + quick->expressionLine()->text();
        if (row && row->childCount() == 0)
            row->setExpanded(true);
        if (row)
            text += " = " + (row->childCount() ? row->child(0)->text(1) : row->text(1));
        shown << text;
        return int(QDialog::Rejected);
    });
    // Without a program the quick watch says there is nothing to evaluate in, and there is
    // no data tip.
    editor->quickWatch();
    w.dataTipRequested(editor, 0, "total");
    EXPECT_TRUE(editor->tipText().isEmpty());

    CountingSimulator sim;
    ASSERT_TRUE(startStopped(w, sim)) << questions.join('\n').toStdString();
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");
    editor->quickWatch();
    // One entry for each of the two quickWatch calls, the first made before there was a program
    // and the second after the stop.
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[0], "Quick Watch: total = (no context to evaluate expression)");
    EXPECT_EQ(shown[1], "Quick Watch: total = 55") << "the word's first byte";

    // An array gets the one-line tip, a number the table of its radices.
    w.dataTipRequested(editor, 0, "total");
    EXPECT_EQ(editor->tipText(), "  total = [55, 0]  ");
    // A separate editor, so the tip read below cannot be the one left over from the array.
    VindleCodeEdit other;
    w.dataTipRequested(&other, 0, "@R4");
    const QString tip = other.tipText();
    EXPECT_TRUE(tip.startsWith("<center><b>&nbsp;&nbsp;&nbsp;<u>@R4</u>&nbsp;&nbsp;&nbsp;</b>"
                               "</center><p><table border=\"0\" cellpadding=\"0\" "
                               "cellspacing=\"0\"><tr>"))
        << tip.toStdString();
    EXPECT_TRUE(tip.contains("<b>55</b>")) << tip.toStdString();
    // The same 55 in hexadecimal, filled to four digits for the sixteen-bit register.
    EXPECT_TRUE(tip.contains("<b>0x0037</b>")) << tip.toStdString();
    EXPECT_TRUE(tip.endsWith("</tr></table>"));
    w.dataTipRequested(&other, 0, "1 +");
    EXPECT_EQ(other.tipText(), tip) << "a word that is no expression adds nothing";

    // With the six formats switched off there is no table to build, and a number gets the one-line
    // tip in the default display mode, set to decimal above.
    for (const char* format :
        { "ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal" })
        setSetting(
            QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/") + format, "No");
    VindleCodeEdit plain;
    w.dataTipRequested(&plain, 0, "@R4");
    EXPECT_EQ(plain.tipText(), "  @R4 = 55  ");

    w.stopDebugging();
    w.connectTargetInterface(nullptr, true);
}

} // namespace
