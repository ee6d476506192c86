// The IDE code editor against recording doubles of the windows it talks to.

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/ide/BookmarksWindow.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/MainWindowServices.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Stands in for the main window and records what the editor asks of it. Calls without a record
// here do nothing or return null, so a test sees just the locations and previews.
class Services : public MainWindowServices {
public:
    QWidget* findEditor(const Path&) const override { return nullptr; }
    QWidget* activeCodeEdit(bool) const override { return nullptr; }
    void locateOutputLogResult(const DiagnosticData&) override { }
    void showMessage(const QString&) override { }
    int debugState() const override { return state; }
    void goToLocation(const Path& path, int line, int column) override
    {
        locations << QStringLiteral("%1:%2:%3").arg(path.toString()).arg(line).arg(column);
    }
    void previewText(const QString& text) override { previews << text; }

    // The debug state reported to the editor; the context menu test changes it from case to case.
    int state = 1;
    QStringList locations;
    QStringList previews;
};

// Returns the same list for whatever file and text it is asked about, and never finds a symbol,
// which drives the editor into its "not found" messages.
class Navigator : public EditorSourceNavigator {
public:
    QList<EditorFunction> functions(const QString&, const QString&) override { return found; }
    bool findSymbol(const QString&, EditorSymbol&) override { return false; }
    QList<EditorFunction> found;
};

// Plays an explorer whose current file is under source control. The tests choose the file and
// afterwards read how often a check out took place.
class Project : public EditorProject {
public:
    bool solutionOpen() const override { return false; }
    ProjectElement* currentElement() const override
    {
        return reinterpret_cast<ProjectElement*>(const_cast<Project*>(this));
    }
    Path currentElementFile() const override { return file; }
    bool currentItemUnderSourceControl() const override { return true; }
    bool sourceControlActive() const override { return true; }
    bool sourceControlSupportsCheckOut() const override { return true; }
    // Makes the file writable, as a real check out would, so that the edit waiting for it can go
    // ahead.
    bool checkOutCurrentItem() override
    {
        ++checkOuts;
        QFile::setPermissions(file.toString(), QFile::ReadOwner | QFile::WriteOwner);
        return true;
    }
    QString currentConfiguration() const override { return {}; }
    Path file;
    int checkOuts = 0;
};

class Log : public EditorBuildLog {
public:
    QList<DiagnosticData> diagnostics() const override { return entries; }
    QList<DiagnosticData> entries;
};

// A breakpoint window keyed by line number alone, counted from 1; the path is ignored. A line
// missing from states reports 1, the kind for no marker.
class Breakpoints : public EditorBreakpoints {
public:
    int breakpointState(const Path&, int line, int) override { return states.value(line, 1); }
    // Records the request as "line=kind" without touching states, so a test can tell what was
    // asked for from what is displayed.
    void setBreakpoint(const Path&, int line, int, int kind) override
    {
        set << QStringLiteral("%1=%2").arg(line).arg(kind);
    }
    void setExpressionBreakpoint(const QString&, int, const QString&) override { }
    QMap<int, int> states;
    QStringList set;
};

// Installs the doubles as the global neighbours before each test body and takes them out
// afterwards. A project or a watch window is not installed here: the tests that need one set it
// themselves.
struct IdeEditorFixture : ::testing::Test {
    Services services;
    Navigator navigator;
    Log log;
    Breakpoints breakpoints;
    QTemporaryDir dir;

    IdeEditorFixture()
    {
        setMainWindowServices(&services);
        EditorNeighbours::setSourceNavigator(&navigator);
        EditorNeighbours::setBuildLog(&log);
        EditorNeighbours::setBreakpoints(&breakpoints);
    }
    ~IdeEditorFixture() override
    {
        setMainWindowServices(nullptr);
        EditorNeighbours::setSourceNavigator(nullptr);
        EditorNeighbours::setBuildLog(nullptr);
        EditorNeighbours::setBreakpoints(nullptr);
        // The constructor sets no project, but some tests install a local one. Clearing it here
        // for every test keeps a pointer to a destroyed project from reaching the next test.
        EditorNeighbours::setProject(nullptr);
    }

    // The menu's entries as text, "-" for a separator and "[x]" for a disabled entry.
    static QStringList entries(QMenu* menu)
    {
        QStringList texts;
        for (QAction* item : menu->actions())
            texts << (item->isSeparator() ? QStringLiteral("-")
                    : item->isEnabled()   ? item->text()
                                          : QStringLiteral("[%1]").arg(item->text()));
        return texts;
    }
};

TEST_F(IdeEditorFixture, TheIncludeMenuListsQuotedThenSystemIncludesFromTheFirstColumnOnly)
{
    struct Case {
        const char* text;
        QStringList items;
    };
    // Quoted names come first, then a separator, then the system names, whatever their order in
    // the text. In the last case the indented stdio.h is left out and the other two are sorted;
    // with one kind present there is no separator.
    const Case cases[] = {
        { "#include <stdio.h>\n#include \"app.h\"", { "\"app.h\"", "-", "<stdio.h>" } },
        { "int x;", { "[(No Include Files)]" } },
        { "   #include <stdio.h>\n#include <b.h>\n#include <a.h>", { "<a.h>", "<b.h>" } },
    };
    for (const Case& c : cases) {
        VindleCodeEdit editor;
        editor.setText(QString::fromLatin1(c.text));
        // The menu is filled when it is about to open, so emitting the signal builds its entries
        // without a popup that would have to be closed.
        emit editor.includeFilesMenu()->aboutToShow();
        EXPECT_EQ(entries(editor.includeFilesMenu()), c.items) << c.text;
    }
}

TEST_F(IdeEditorFixture, OpeningAnIncludeLooksBesideTheDocumentAndWarnsWhenMissing)
{
    QFile header(dir.filePath("app.h"));
    ASSERT_TRUE(header.open(QIODevice::WriteOnly));
    header.close();
    VindleCodeEdit editor;
    editor.setText(QStringLiteral("#include \"app.h\"\n#include <none_such.h>"));
    editor.setPath(Path(dir.filePath("main.c")), false);
    emit editor.includeFilesMenu()->aboutToShow();
    // The argument is a position in the menu, with the separator counted: "app.h" is 0, the
    // separator 1 and none_such.h 2.
    editor.openIncludeFile(0);
    EXPECT_EQ(services.locations, QStringList { dir.filePath("app.h") + ":1:0" });

    QString warning;
    // The warning is modal and blocks openIncludeFile in its own event loop. The timer is
    // therefore armed beforehand; it fires inside that loop, reads the box and closes it, without
    // which the test would hang.
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            warning = box->windowTitle() + "|" + box->text();
            box->reject();
        }
    });
    editor.openIncludeFile(2);
    EXPECT_EQ(warning, "Warning|Can't open none_such.h for reading");
    // Still the one location from app.h: a file that can't be opened sends the editor nowhere.
    EXPECT_EQ(services.locations.size(), 1);
}

TEST_F(IdeEditorFixture, AssemblyLabelsAreListedFlatUpToThirtyThenGroupedByFirstCharacter)
{
    auto labels = [](int count) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << QStringLiteral("L%1: nop").arg(i, 2, 10, QLatin1Char('0')) << "  mov r4,r5";
        return lines.join('\n');
    };
    VindleCodeEdit editor;
    editor.setPath(Path(dir.filePath("a.s43")), false);
    editor.setText(labels(30));
    emit editor.gotoFunctionMenu()->aboutToShow();
    ASSERT_EQ(editor.gotoFunctionMenu()->actions().size(), 30);
    EXPECT_EQ(editor.gotoFunctionMenu()->actions().at(1)->text(), "L01\t(line 3)");

    // One label more than the flat limit of 30. As every label starts with L there is a single
    // group, titled with its first and last label, and 31 entries still fit into it.
    editor.setText(labels(31));
    emit editor.gotoFunctionMenu()->aboutToShow();
    ASSERT_EQ(editor.gotoFunctionMenu()->actions().size(), 1);
    QMenu* group = editor.gotoFunctionMenu()->actions().at(0)->menu();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), QString::fromUtf8("&L00 \u2014 L30"));
    EXPECT_EQ(group->actions().size(), 31);

    // The 32nd label no longer fits, so L31 moves into a "More" submenu placed at the top of the
    // group, with a separator below it.
    editor.setText(labels(32));
    emit editor.gotoFunctionMenu()->aboutToShow();
    group = editor.gotoFunctionMenu()->actions().at(0)->menu();
    ASSERT_NE(group, nullptr);
    ASSERT_NE(group->actions().at(0)->menu(), nullptr);
    EXPECT_EQ(group->actions().at(0)->text(), "More");
    EXPECT_TRUE(group->actions().at(1)->isSeparator());
    EXPECT_EQ(entries(group->actions().at(0)->menu()), QStringList { "L31\t(line 63)" });

    // Activating an entry goes to its line.
    group->actions().at(3)->trigger();
    EXPECT_EQ(editor.caret().line, 2);
}

TEST_F(IdeEditorFixture, NextAndPreviousFunctionComeFromTheScanner)
{
    navigator.found = { { "g", 19 }, { "f", 9 } };
    VindleCodeEdit editor;
    editor.setPath(Path(dir.filePath("m.c")), false);
    QStringList lines;
    for (int i = 0; i < 30; ++i)
        lines << QString();
    editor.setText(lines.join('\n'));
    QSignalSpy messages(&editor, &CodeEdit::message);

    editor.setCaretPosition({ 14, 0 });
    editor.findNextFunction();
    EXPECT_EQ(editor.caret().line, 19);
    editor.setCaretPosition({ 14, 0 });
    editor.findPrevFunction();
    EXPECT_EQ(editor.caret().line, 9);
    // Past the last function the caret stays where it is and a message is sent. The count of one
    // below also shows that the two successful jumps sent none.
    editor.setCaretPosition({ 24, 0 });
    editor.findNextFunction();
    EXPECT_EQ(editor.caret().line, 24);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.at(0).at(0).toString(), "No next procedure");

    emit editor.gotoFunctionMenu()->aboutToShow();
    EXPECT_EQ(entries(editor.gotoFunctionMenu()), (QStringList { "f\t(line 10)", "g\t(line 20)" }));
    EXPECT_TRUE(editor.isCommandEnabled(27));
    EXPECT_TRUE(editor.isCommandEnabled(28));
}

TEST_F(IdeEditorFixture, EditingAReadOnlyControlledFileAsksToCheckItOutAndARefusalRefusesTheEdit)
{
    const QString name = dir.filePath("ctl.c");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("abc\n");
    file.close();
    // The permission is taken away after the content is written, since the file could not be
    // opened for writing otherwise.
    QFile::setPermissions(name, QFile::ReadOwner);
    Project project;
    project.file = Path(name);
    EditorNeighbours::setProject(&project);
    // With this setting off the editor has to ask before it checks the file out, and the prompt is
    // what this test looks at.
    EnvironmentSettings::current()->sourceControlCheckoutOnEdit->setValue(false);

    VindleCodeEdit editor;
    ASSERT_TRUE(editor.load(Path(name)));
    // Cancel has to come before Ok. A refusal leaves the file read-only, so the second key press
    // asks again, whereas a check out makes it writable and would leave nothing to ask.
    for (QMessageBox::StandardButton answer : { QMessageBox::Cancel, QMessageBox::Ok }) {
        QString prompt;
        // Armed before the key press because the message box blocks inside it. The lambda runs
        // within that call, so its references to prompt and answer are still valid.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                prompt = box->windowTitle() + "|" + box->text();
                box->button(answer)->click();
            }
        });
        editor.setCaretPosition({ 0, 0 });
        QTest::keyClicks(&editor, "x");
        EXPECT_EQ(prompt,
            "ctl.c read-only|" + QDir::toNativeSeparators(name)
                + "\nThis file is read-only and under source control. Proceed with check out?");
        // A refusal drops the typed character and starts no check out.
        if (answer == QMessageBox::Cancel) {
            EXPECT_EQ(editor.text(), "abc\n");
            EXPECT_EQ(project.checkOuts, 0);
        }
    }
    EXPECT_EQ(project.checkOuts, 1);
    // The key press that raised the question is not lost: once the check out has succeeded, its
    // character goes into the text.
    EXPECT_EQ(editor.text(), "xabc\n");
}

TEST_F(IdeEditorFixture, TheContextMenuFollowsTheDebugStateAndNamesTheWordOnlyWhileOpen)
{
    QWidget window;
    Actions actions(&window);
    // The context menu takes its commands from this global instance, so it is set before the menu
    // is opened and cleared before the local Actions object is destroyed.
    Actions::setInstance(&actions);
    struct Case {
        int state;
        const char* line;
        QStringList present;
        QStringList absent;
    };
    // Each case names entries that must appear and beginnings of entries that must not. In the
    // last one the line holds just blanks, so there is no word to name and the commands that need
    // one must be missing, although the state is the same as in the case before.
    const Case cases[] = {
        { 0, "int counter;", { "Add \"counter\" to Watch", "Set Breakpoint on \"counter\"" },
            { "Quick Watch \"counter\"", "Run To Cursor" } },
        { 2, "int counter;", { "Quick Watch \"counter\"", "Locate Memory" }, { "Run To Cursor" } },
        { 3, "int counter;", { "Run To Cursor", "Quick Watch \"counter\"" }, {} },
        { 3, "    ", { "Run To Cursor" }, { "Quick Watch", "Add", "Set Breakpoint on" } },
    };
    for (const Case& c : cases) {
        services.state = c.state;
        VindleCodeEdit editor;
        editor.setText(QString::fromLatin1(c.line));
        // Column 6 is inside "counter", which starts at column 4. The blank line of the last case
        // is shorter than that and has no word there.
        editor.setCaretPosition({ 0, 6 });
        QStringList shown;
        QTimer::singleShot(0, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                // The mnemonic and the shortcut text after the tab are cut off before comparing. A
                // disabled entry arrives in brackets, so a match with a present text also means
                // that the entry is enabled.
                for (QString text : entries(menu))
                    shown << text.remove('&').section('\t', 0, 0);
                menu->close();
            }
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
        // Returns once the menu is closed, which the timer above does from inside the menu's event
        // loop. After this call shown is therefore complete.
        QApplication::sendEvent(&editor, &event);
        ASSERT_FALSE(shown.isEmpty()) << c.state;
        for (const QString& text : c.present)
            EXPECT_TRUE(shown.contains(text))
                << c.state << " " << text.toStdString() << " in " << shown.join(", ").toStdString();
        for (const QString& text : c.absent)
            for (const QString& entry : shown)
                EXPECT_FALSE(entry.startsWith(text)) << c.state << " " << entry.toStdString();
        // These actions are shared with the rest of the window. The word may be in their text just
        // while the menu is open, so after closing it must be gone from each of them.
        for (QAction* command :
            { actions.debugQuickWatch, actions.debugAddToWatch, actions.debugRemoveFromWatch,
                actions.toolFindInFiles, actions.setExpressionBreakpoint })
            EXPECT_FALSE(command->text().contains("counter")) << command->text().toStdString();
    }
    Actions::setInstance(nullptr);
}

TEST_F(IdeEditorFixture, TheContextMenuHasTheSourceControlSubmenuForTheExplorersCurrentFile)
{
    QWidget window;
    Actions actions(&window);
    Actions::setInstance(&actions);
    Project project;
    project.file = Path(dir.filePath("sc.c"));
    EditorNeighbours::setProject(&project);
    VindleCodeEdit editor;
    // The editor gets the same path as the explorer's current file, the situation in which the
    // submenu is expected.
    editor.setPath(project.file, false);
    QStringList control;
    QTimer::singleShot(0, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* item : menu->actions())
                if (item->menu() && item->text() == "Source Control")
                    for (QString text : entries(item->menu()))
                        control << text.remove('&');
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), QPoint(5, 5));
    QApplication::sendEvent(&editor, &event);
    // Checked first because a missing submenu or a popup that never opened leaves the list empty,
    // and last() must not be called on an empty list.
    ASSERT_GE(control.size(), 4);
    EXPECT_EQ(control.mid(0, 4),
        (QStringList { "Get Latest Version", "Check Out", "Check In", "Undo Check Out" }));
    EXPECT_EQ(control.last(), "Show Differences...");
    Actions::setInstance(nullptr);
}

TEST_F(IdeEditorFixture, ErrorMarksComeOnlyFromErrorsAndFatalsOfThisDocument)
{
    VindleCodeEdit editor;
    editor.setPath(Path(dir.filePath("e.c")), false);
    editor.setText("a\nb\nc\nd\ne\nf");
    auto diagnostic = [&](const QString& file, int line, int severity) {
        DiagnosticData d;
        d.path = Path(dir.filePath(file));
        d.line = line;
        d.severity = severity;
        return d;
    };
    log.entries = { diagnostic("e.c", 1, 2), diagnostic("e.c", 2, 3), diagnostic("e.c", 3, 4),
        diagnostic("e.c", 4, 5), diagnostic("other.c", 5, 4), diagnostic("e.c", 0, 4),
        diagnostic("e.c", 99, 4) };
    // Puts an old error mark on the first line. The update has to clear marks that no longer have
    // a diagnostic as well as set new ones.
    editor.buffer().setLineFlags(0, 0x2);
    editor.updateErrorMarks();
    QList<bool> marked;
    for (int i = 0; i < 6; ++i)
        marked << bool(editor.buffer().lineFlags(i) & 0x2);
    EXPECT_EQ(marked, (QList<bool> { false, false, true, true, false, false }));
}

TEST_F(IdeEditorFixture, MarginMarkersComeFromTheBreakpointWindowAndAreCachedUntilLinesChange)
{
    VindleCodeEdit editor;
    editor.setText("a\nb\nc");
    EXPECT_EQ(editor.lineMarkerKind(1, nullptr), 1) << "no source file, no marker";
    editor.setPath(Path(dir.filePath("b.c")), false);
    breakpoints.states = { { 2, 3 } };
    // The marker is cached in the line's record. Passing the record lets the second query answer 3
    // although the window has already forgotten the breakpoint.
    QCodeLine* record = editor.buffer().line(1);
    EXPECT_EQ(editor.lineMarkerKind(1, record), 3);
    breakpoints.states.clear();
    EXPECT_EQ(editor.lineMarkerKind(1, record), 3) << "cached";
    // Dropping the cache makes the next query ask the window again, which now reports no marker.
    editor.linesChanged();
    EXPECT_EQ(editor.lineMarkerKind(1, record), 1);
    editor.setBreakpointAtLine(2, 2);
    EXPECT_EQ(breakpoints.set, QStringList { "3=2" });
}

TEST_F(IdeEditorFixture, AChangeOfTheLineCountDropsEveryCachedMarkerWhereverTheLinesMoved)
{
    VindleCodeEdit editor;
    editor.setText(QStringList(2000, QStringLiteral("x")).join('\n'));
    editor.setPath(Path(dir.filePath("m.c")), false);
    // Flag 0x80 marks a line whose marker is cached, so this lists the lines that would be
    // answered without asking the breakpoint window.
    auto cachedLines = [&] {
        QList<int> lines;
        for (int i = 0; i < editor.buffer().lineCount(); ++i)
            if (editor.buffer().lineFlags(i) & 0x80)
                lines << i;
        return lines;
    };
    // Asks for the marker of each row with its record, as drawing the margin would, which fills
    // the cache for just those rows.
    auto paint = [&](int first, int last) {
        for (int i = first; i <= last; ++i)
            editor.lineMarkerKind(i, editor.buffer().line(i));
    };
    struct Case {
        const char* what;
        QCodeBufferPosition at;
        QString text;
    };
    // The three places matter because a cached row may move, stay or be split from its neighbours.
    // Three lines added at the top shift row 1000 to 1003, while lines added at 1999 shift none of
    // the painted rows, and still the whole cache must go.
    const Case cases[] = {
        { "lines added above the painted rows", { 0, 0 }, QStringLiteral("\n\n\n") },
        { "lines added below them", { 1999, 0 }, QStringLiteral("\n\n") },
        { "a line added among them", { 1010, 0 }, QStringLiteral("\n") },
    };
    // The text keeps growing from case to case, from 2000 to 2003, 2005 and 2006 lines, so rows
    // 1000 to 1040 exist each time and are painted afresh.
    for (const Case& c : cases) {
        paint(1000, 1040);
        ASSERT_EQ(cachedLines().size(), 41) << c.what;
        editor.insertText(c.at, c.text, true);
        EXPECT_EQ(cachedLines(), QList<int>()) << c.what;
    }
    // Lines taken away above the painted rows move them up.
    paint(1000, 1040);
    // Removes five whole lines, so what was row 1000 becomes row 995; a marker kept there would
    // belong to another line number.
    editor.deleteText({ 0, 0 }, { 5, 0 }, true);
    EXPECT_EQ(cachedLines(), QList<int>());
}

TEST_F(IdeEditorFixture, ATemplateExpandsUnderItsNameWithTheCaretAtItsMarker)
{
    // The setting is a flat list read in threes: the abbreviation to type, the name for the
    // message and the text, in which '|' marks where the caret goes.
    EnvironmentSettings::current()->codeTemplates->setValue(
        QStringList { "if", "if statement", "if (|)\n  ;" });
    EnvironmentSettings::current()->editorAutoExpandTemplates->setValue(true);
    VindleCodeEdit editor;
    editor.setText("    ");
    editor.setCaretPosition({ 0, 4 });
    QSignalSpy messages(&editor, &CodeEdit::message);
    // The blank after the abbreviation triggers the expansion and is itself not kept.
    QTest::keyClicks(&editor, "if ");
    // Later lines of the template get the indent of the line it was typed on: four blanks plus the
    // template's own two put the semicolon at column 6. The caret replaces the '|' after "if (",
    // at column 4 + 4 = 8.
    EXPECT_EQ(editor.text(), "    if ()\n      ;");
    EXPECT_EQ(editor.caret(), (QCodeBufferPosition { 0, 8 }));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().at(0).toString(), "Expanded template 'if statement'");
    // One undo takes back the expansion as a whole and leaves what was typed, including the blank
    // that triggered it.
    editor.undo();
    EXPECT_EQ(editor.text(), "    if ");
    EnvironmentSettings::current()->codeTemplates->remove();
    EnvironmentSettings::current()->editorAutoExpandTemplates->remove();
}

TEST_F(IdeEditorFixture, TheBuiltInIfElseTemplateExpandsAfterFourBlanks)
{
    EnvironmentSettings::current()->editorAutoExpandTemplates->setValue(true);
    VindleCodeEdit editor;
    editor.setText("    ");
    editor.setCaretPosition({ 0, 4 });
    QTest::keyClicks(&editor, "ife ");
    // The four blanks of the first line are added to every line of the template, so else lines up
    // with if, and the braces stand two columns further in.
    EXPECT_EQ(editor.text(), "    if ()\n      {\n      }\n    else\n      {\n      }");
    EXPECT_EQ(editor.caret(), (QCodeBufferPosition { 0, 8 }));
    editor.undo();
    EXPECT_EQ(editor.text(), "    ife ");
    EnvironmentSettings::current()->editorAutoExpandTemplates->remove();
}

// Writes each request down as a verb with its arguments, in the order of arrival, so one list
// shows both what was called and when.
class Watches : public EditorWatches {
public:
    void addWatch(const QString&, int line, const QString& expression) override
    {
        calls << QStringLiteral("add %1 %2").arg(line).arg(expression);
    }
    void removeWatch(const QString&, int line, const QString& expression) override
    {
        calls << QStringLiteral("remove %1 %2").arg(line).arg(expression);
    }
    QWidget* window() override { return nullptr; }
    void quickWatch(QWidget*, const QString&, int line, const QString& expression) override
    {
        calls << QStringLiteral("quick %1 %2").arg(line).arg(expression);
    }
    void locateMemory(const QString& address, const QString& size) override
    {
        calls << QStringLiteral("memory %1 %2").arg(address, size);
    }
    QWidget* memoryWindow() override { return nullptr; }
    QStringList calls;
};

TEST_F(IdeEditorFixture, DebuggerCommandsTakeTheWordAtTheCaretAndMissingSymbolsAreReported)
{
    Watches watches;
    EditorNeighbours::setWatches(&watches);
    VindleCodeEdit editor;
    editor.setText("x\n  total += 1;");
    editor.setCaretPosition({ 1, 4 });
    editor.addToWatch();
    editor.removeFromWatch();
    editor.quickWatch();
    // The memory request is built from the word as two expressions, its address and its size, for
    // the debugger side to evaluate.
    editor.locateMemory();
    EXPECT_EQ(watches.calls,
        (QStringList {
            "add 2 total", "remove 2 total", "quick 2 total", "memory &total sizeof(total)" }));
    QSignalSpy messages(&editor, &CodeEdit::message);
    editor.goToDefinition();
    editor.goToDeclaration();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.at(0).at(0).toString(), "Definition of 'total' not found");
    EXPECT_EQ(messages.at(1).at(0).toString(), "Declaration of 'total' not found");
    // Column 0 holds a blank that touches no word, so the command ends before any search and sends
    // no message.
    editor.setCaretPosition({ 1, 0 });
    editor.goToDefinition();
    EXPECT_EQ(messages.size(), 2) << "no word, no search";
    // The fixture does not reset the watch window, so the test has to do it before its local
    // object is destroyed.
    EditorNeighbours::setWatches(nullptr);
}

TEST_F(IdeEditorFixture, HtmlTagsWrapAndUnwrapInOneUndoStepEach)
{
    VindleCodeEdit editor;
    editor.setText("say word now");
    // Nothing is selected, so the tag goes round the word under the caret. The three characters of
    // the opening tag push the caret from column 5 to 8, and taking the tags away brings it back
    // to 5.
    editor.setCaretPosition({ 0, 5 });
    editor.bold();
    EXPECT_EQ(editor.text(), "say <b>word</b> now");
    EXPECT_EQ(editor.caret(), (QCodeBufferPosition { 0, 8 }));
    editor.bold();
    EXPECT_EQ(editor.text(), "say word now");
    EXPECT_EQ(editor.caret(), (QCodeBufferPosition { 0, 5 }));
    // Wrapping and unwrapping each change the text in two places but are undone as one step, so
    // two undos lead back through both states.
    editor.undo();
    EXPECT_EQ(editor.text(), "say <b>word</b> now");
    editor.undo();
    EXPECT_EQ(editor.text(), "say word now");

    // Here the x is selected and the tags around it are in capitals. They must still be recognised
    // and removed, not wrapped in a second pair.
    editor.setText("<B>x</B>");
    editor.setCaretPosition({ 0, 3 });
    editor.charRightExtend();
    editor.bold();
    EXPECT_EQ(editor.text(), "x");

    // With neither a word nor a selection an empty pair is inserted, and the caret lands between
    // the tags at column 4, the length of the opening one.
    editor.setText("");
    editor.setCaretPosition({ 0, 0 });
    editor.heading2();
    EXPECT_EQ(editor.text(), "<h2></h2>");
    EXPECT_EQ(editor.caret(), (QCodeBufferPosition { 0, 4 }));

    editor.setText("word");
    editor.setCaretPosition({ 0, 0 });
    // While a macro is being recorded italic leaves the text alone, though the caret is on a word,
    // but the horizontal line is still inserted. Recording is a static state of CodeEdit, so it
    // has to be cancelled before other editors are used.
    CodeEdit::startMacroRecording();
    editor.italic();
    editor.horizontalLine();
    CodeEdit::cancelMacroRecording();
    EXPECT_EQ(editor.text(), "<hr/>word");
}

TEST_F(IdeEditorFixture, AFontChangeIsStoredAndReachesEveryEditor)
{
    EnvironmentSettings* s = EnvironmentSettings::current();
    VindleCodeEdit first;
    VindleCodeEdit second;
    const int size = first.textFont().pointSize();
    // The larger font goes into the shared setting and from there to every editor, which is why
    // the second one changes without being touched.
    first.increaseTextSize();
    EXPECT_GT(first.textFont().pointSize(), size);
    EXPECT_EQ(s->editorFont->toFont(QFont()), first.textFont());
    EXPECT_EQ(second.textFont(), first.textFont());
    s->editorFont->remove();
}

TEST_F(IdeEditorFixture, LoadingTakesTheBookmarksWindowsLinesAndTheToggleGoesThroughIt)
{
    BookmarksWindow window;
    const QString name = dir.filePath("marks.c");
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a\nb\nc\n");
    file.close();
    // Bookmark lines count from 0, so this is the line with b. It is added before the file is
    // loaded, because loading is when the editor takes its marks from the window.
    window.addBookmark(Path(name), 1, 0, 0);
    VindleCodeEdit editor;
    editor.setText("a\nb\nc");
    // An old bookmark on the first line of the previous text. Loading has to remove it, as the
    // window has no bookmark there for this file.
    editor.buffer().setLineFlags(0, 0x1);
    ASSERT_TRUE(editor.load(Path(name)));
    EXPECT_EQ(editor.buffer().lineFlags(0) & 0x1, 0u);
    EXPECT_EQ(editor.buffer().lineFlags(1) & 0x1, 0x1u);
    editor.setCaretPosition({ 2, 0 });
    editor.bookmarkToggle();
    EXPECT_EQ(window.bookmarkedLines(Path(name)), (QList<int> { 1, 2 }));
    editor.setCaretPosition({ 1, 0 });
    editor.bookmarkToggle();
    EXPECT_EQ(window.bookmarkedLines(Path(name)), QList<int> { 2 });
    window.clearAllBookmarks();
}

TEST_F(IdeEditorFixture, PreviewHandsTheTextOverAndSettingsApplyLive)
{
    HTMLEdit editor;
    editor.setText("<p>hi</p>");
    // The preview shortcut, Ctrl and apostrophe, hands the whole text to the main window services.
    QTest::keyClick(&editor, Qt::Key_Apostrophe, Qt::ControlModifier);
    EXPECT_EQ(services.previews, QStringList { "<p>hi</p>" });

    EnvironmentSettings* s = EnvironmentSettings::current();
    // Changed while the editor is open: the gutter has to shrink to 0 and come back at 30 without
    // the editor being created again.
    s->editorIconGutter->setValue(false);
    EXPECT_EQ(editor.gutterWidth(), 0);
    s->editorIconGutter->setValue(true);
    EXPECT_EQ(editor.gutterWidth(), 30);
    editor.setLineNumberingMode(2);
    EXPECT_EQ(editor.lineNumbering(), 2);
    // Choosing a line numbering mode stores it in the shared settings, so it is removed here to
    // leave later editors with the default.
    s->editorLineNumberMode->remove();
}

} // namespace
