/*
 * Drives the find window through its buttons and boxes and checks what comes of it in editors,
 * output panes, bookmarks and the history settings. The fixture first sets up what the window
 * works with, namely settings, a main window double, an output window and a project window double,
 * then makes the window last and destroys it first. A search in files runs inside the button's
 * click and writes to a pane of the output window, so a test can read the rows as soon as the
 * click returns. paneRows turns that pane into plain strings to compare.
 */
#include "ide/toolwindows/FindWindow.h"

#include "FindTestSupport.h"

#include "buildsystem/DiagnosticParser.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/ide/BookmarksWindow.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/FindComboBoxes.h"
#include "ide/widgets/PropertyControls.h"

#include "core/EnvironmentSettings.h"
#include "core/tests/SolutionFixture.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// A widget, so that it can be registered under an object name, and at the same time the service
// that tells the active project. Null stands for no active project.
struct ProjectWindowDouble : QWidget, ActiveProjectServices {
    ProjectElement* activeProject() const override { return project; }
    ProjectElement* project = nullptr;
};

class FindWindowTest : public ::testing::Test {
protected:
    FindWindowTest()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        // Emptied before the window is made, so its boxes start without texts; the first test
        // relies on that when it expects Find Next to be disabled.
        for (EnvironmentPropertyValue* v :
            { settings.findHistory, settings.replaceHistory, settings.findInFilesFolderHistory })
            v->setValue(QStringList());
        options(false, false, false);
        // The find window is made without arguments, so the output and project windows are
        // registered under their object names for it.
        output.setObjectName(QStringLiteral("OutputWindow"));
        registerGuiObject(&output);
        projects.setObjectName(QStringLiteral("ProjectWindow"));
        registerGuiObject(&projects);
        CodeEditPromptHandlers handlers;
        // Editor messages are answered with 0 straight away, so a replace does not leave the test
        // waiting for someone to close a prompt.
        handlers.message = [](const CodeEditMessage&) { return 0; };
        setCodeEditPromptHandlers(handlers);
        window = std::make_unique<FindWindow>();
    }
    ~FindWindowTest() override
    {
        // The window goes while the handlers, the settings and the registered windows are all
        // still there.
        window.reset();
        setCodeEditPromptHandlers({});
        for (EnvironmentPropertyValue* v :
            { settings.findHistory, settings.replaceHistory, settings.findInFilesFolderHistory,
                settings.findUseRegExp, settings.findMatchWholeWord, settings.findMatchCase })
            v->remove();
    }

    // Sets every switch on each call, so that a search does not inherit one from an earlier search
    // in the same test. Searching up is turned off each time.
    void options(bool regExp, bool wholeWord, bool matchCase)
    {
        settings.findUseRegExp->setValue(regExp);
        settings.findMatchWholeWord->setValue(wholeWord);
        settings.findMatchCase->setValue(matchCase);
        settings.findSearchUp->setValue(false);
    }
    void choose(int lookIn)
    {
        window->lookInBox()->setCurrentIndex(lookIn);
        // Calls the slot by name. On the same thread this happens at once, so the mode has already
        // followed the choice when choose returns.
        QMetaObject::invokeMethod(window.get(), "lookInChanged");
    }
    QStringList shownCommands() const
    {
        QStringList shown;
        // Goes through the commands in the order of the enum, which is the order the expected
        // lists use. isHidden tells whether a button was hidden itself; isVisible would be false
        // for all of them, as the window is not shown.
        for (int c = FindWindow::FindNext; c <= FindWindow::StopFind; ++c)
            if (!window->commandButton(FindWindow::Command(c))->isHidden())
                shown << window->commandButton(FindWindow::Command(c))->text();
        return shown;
    }
    // The groups of the last pane: "file: line text" rows under their file groups, with
    // the top-level groups' texts around them.
    QStringList paneRows() const
    {
        QStringList rows;
        // There is no log before the first search, which gives an empty list.
        BuildLog* log = window->resultLog();
        if (!log)
            return rows;
        QTreeWidget* tree = log->messageTree();
        for (int t = 0; t < tree->topLevelItemCount(); ++t) {
            QTreeWidgetItem* top = tree->topLevelItem(t);
            rows << top->text(0);
            for (int f = 0; f < top->childCount(); ++f) {
                QTreeWidgetItem* file = top->child(f);
                // A file group's text starts with the path, up to the first space, so the paths
                // used here must not contain one. With a group for p/main.c, the row "(int) y;"
                // becomes "main.c: (int) y;".
                for (int r = 0; r < file->childCount(); ++r)
                    rows << QFileInfo(file->text(0).section(QLatin1Char(' '), 0, 0)).fileName()
                            + QStringLiteral(": ") + file->child(r)->text(0);
            }
        }
        return rows;
    }
    // Only puts the path together; writeFile creates what is needed on disk.
    QString dir(const QString& name) const { return temp.path() + QLatin1Char('/') + name; }

    EnvironmentSettings settings;
    // Declared before the windows, so it is registered before they are made and stays registered
    // until they are gone.
    MainWindowDouble host;
    OutputWindow output;
    ProjectWindowDouble projects;
    RecordingBuildSystem buildSystem;
    TestProjectSystem system;
    QTemporaryDir temp;
    // A pointer, because the window can only be made once the constructor has registered the
    // others, and has to go before they do.
    std::unique_ptr<FindWindow> window;
};

} // namespace

TEST_F(FindWindowTest, ModesAndLookInChoicesSwitchEachOther)
{
    EXPECT_EQ(window->mode(), FindWindow::FindMode);
    EXPECT_EQ(window->lookInBox()->currentIndex(), FindWindow::CurrentDocument);
    EXPECT_TRUE(window->replaceGroup()->isHidden());
    EXPECT_TRUE(window->folderGroup()->isHidden());
    EXPECT_FALSE(window->commandButton(FindWindow::FindNext)->isEnabled()) << "empty history";
    EXPECT_EQ(window->fileTypesBox()->itemText(0), "All Files (*.*)");

    // "click" presses the mode button arg and "lookIn" picks the entry arg; mode and lookIn are
    // what the window must show afterwards.
    struct Step {
        const char* action;
        int arg;
        int mode;
        int lookIn;
    };
    // The steps share one window, so each starts where the one before ended. A look-in choice that
    // does not fit the mode changes the mode but keeps find or replace: SingleFolder turns
    // ReplaceMode into ReplaceInFilesMode. Going back to FindInFilesMode brings back the last
    // choice made for files, so it is CurrentProject the first time and SingleFolder later. The
    // last step clicks the mode that is already on and must change nothing.
    const Step steps[] = {
        { "click", FindWindow::FindMode, FindWindow::FindMode, FindWindow::CurrentDocument },
        { "click", FindWindow::FindInFilesMode, FindWindow::FindInFilesMode,
            FindWindow::CurrentProject },
        { "lookIn", FindWindow::CurrentDocument, FindWindow::FindMode,
            FindWindow::CurrentDocument },
        { "lookIn", FindWindow::EntireSolution, FindWindow::FindInFilesMode,
            FindWindow::EntireSolution },
        { "click", FindWindow::ReplaceMode, FindWindow::ReplaceMode, FindWindow::CurrentDocument },
        { "lookIn", FindWindow::SingleFolder, FindWindow::ReplaceInFilesMode,
            FindWindow::SingleFolder },
        { "click", FindWindow::FindMode, FindWindow::FindMode, FindWindow::CurrentDocument },
        { "click", FindWindow::FindInFilesMode, FindWindow::FindInFilesMode,
            FindWindow::SingleFolder },
        { "click", FindWindow::FindInFilesMode, FindWindow::FindInFilesMode,
            FindWindow::SingleFolder },
    };
    int n = 0;
    for (const Step& s : steps) {
        if (qstrcmp(s.action, "click") == 0)
            QTest::mouseClick(window->modeButton(s.arg), Qt::LeftButton);
        else
            choose(s.arg);
        EXPECT_EQ(window->mode(), s.mode) << "step " << n;
        EXPECT_EQ(window->lookInBox()->currentIndex(), s.lookIn) << "step " << n;
        // Exactly one button is checked, even after a click on the one that already was.
        for (int b = 0; b < 4; ++b)
            EXPECT_EQ(window->modeButton(b)->isChecked(), b == s.mode) << "step " << n;
        const bool folderShown
            = s.lookIn == FindWindow::SingleFolder || s.lookIn == FindWindow::FolderAndSubfolders;
        EXPECT_EQ(!window->folderGroup()->isHidden(), folderShown) << "step " << n;
        ++n;
    }

    const QStringList perMode[]
        = { { "Find Next", "Bookmark All" }, { "Find Next", "Replace", "Replace All" },
              { "Find All", "Bookmark All" }, { "Replace All" } };
    // The index is the mode, and 1 and 3 are the two replace modes. The modes for files have no
    // single steps, only commands for all matches.
    for (int m = 0; m < 4; ++m) {
        window->setMode(m);
        EXPECT_EQ(shownCommands(), perMode[m]) << m;
        EXPECT_EQ(!window->replaceGroup()->isHidden(), m == 1 || m == 3) << m;
    }
}

TEST_F(FindWindowTest, FindNextAndReplaceHandTheirTextsToTheActiveEditor)
{
    writeFile(dir("a.c"), "x abc\nabc abc\n");
    CodeEdit* editor = host.open(dir("a.c"));
    editor->setCaretPosition({ 0, 3 });
    window->findBox()->setText(QStringLiteral("abc"));
    // Setting the text is enough to enable the button that the empty history had left disabled.
    EXPECT_TRUE(window->commandButton(FindWindow::FindNext)->isEnabled());
    QTest::mouseClick(window->commandButton(FindWindow::FindNext), Qt::LeftButton);
    // The newest text is at the front of the history.
    EXPECT_EQ(settings.findHistory->toStringList().value(0), "abc");
    EXPECT_EQ(host.focused, QList<QWidget*>({ editor }));
    EXPECT_EQ(editor->selectedText(), "abc");
    EXPECT_EQ(editor->selectionAnchor(), (QCodeBufferPosition { 1, 0 }));

    // An empty replacement replaces with nothing and stays out of the history.
    settings.replaceHistory->setValue(QStringList { "old" });
    window->setMode(FindWindow::ReplaceMode);
    window->replaceBox()->setText(QString());
    // Replaces in the whole document and not just from the caret on: "x abc" becomes "x " and "abc
    // abc" becomes a single space.
    QTest::mouseClick(window->commandButton(FindWindow::ReplaceAll), Qt::LeftButton);
    EXPECT_EQ(editor->buffer().lineText(0), "x ");
    EXPECT_EQ(editor->buffer().lineText(1), " ");
    EXPECT_EQ(settings.replaceHistory->toStringList(), QStringList { "old" });

    // With no editor the histories still take the texts.
    host.active = nullptr;
    window->findBox()->setText(QStringLiteral("zzz"));
    QTest::mouseClick(window->commandButton(FindWindow::FindNext), Qt::LeftButton);
    EXPECT_EQ(settings.findHistory->toStringList().value(0), "zzz");
}

TEST_F(FindWindowTest, FindAllListsOneRowPerMatchingLineOfTheProject)
{
    writeFile(dir("p/main.c"),
        "int main(int x)\n(int) y;\nprint(y); int_x int2\n  z = int\nint int int\n");
    writeFile(dir("p/other.c"), "nothing here\n");
    writeFile(dir("p/edited.c"), "on disk int\n");
    ProjectElement* root = system.newSolution(QStringLiteral("s"), dir("p"));
    ProjectElement* project
        = system.newProject(root, QStringLiteral("app"), dir("p"), QStringLiteral("Executable"));
    for (const char* name : { "main.c", "other.c", "edited.c" })
        system.addFileByFilter(project, dir(QStringLiteral("p/") + QLatin1String(name)));
    projects.project = project;
    host.open(dir("p/edited.c"))->setText(QStringLiteral("a\nb\nedited int\n"));

    options(false, true, false);
    window->findBox()->setText(QStringLiteral("int"));
    window->setMode(FindWindow::FindInFilesMode);
    QTest::mouseClick(window->commandButton(FindWindow::FindAll), Qt::LeftButton);
    // The pane is named after the search: its text, the options that are on, where it looks and
    // the file types.
    const QString description
        = "Find all 'int', Whole Word Matching, Current Project, 'All Files (*.*)'";
    EXPECT_EQ(output.paneNames(), QStringList { description });
    EXPECT_TRUE(output.isPaneShown(description));
    EXPECT_EQ(host.shown, QList<QWidget*>({ &output }));
    const QStringList rows = paneRows();
    ASSERT_GE(rows.size(), 2);
    EXPECT_TRUE(rows.first().startsWith(description)) << rows.first().toStdString();
    // The first row is the search's own group and the last is the closing text, so what lies
    // between are the matches. other.c has none and gets no row.
    EXPECT_EQ(rows.mid(1, rows.size() - 2),
        QStringList({ "main.c: int main(int x)", "main.c: (int) y;", "main.c: z = int",
            "main.c: int int int", "edited.c: edited int" }));
    EXPECT_EQ(rows.last(), "Find complete");
    QStringList places;
    DiagnosticData d;
    for (bool more = window->resultLog()->firstResult(d); more;
         more = window->resultLog()->nextResult(d))
        if (d.line > 0)
            places << QFileInfo(d.path.toString()).fileName() + QLatin1Char(':')
                    + QString::number(d.line);
    EXPECT_EQ(places, QStringList({ "main.c:1", "main.c:2", "main.c:4", "main.c:5", "edited.c:3" }))
        << "the edited document counts its editor's lines";
    EXPECT_FALSE(window->isBusy());
    // Stop Find is hidden again once the search is over.
    EXPECT_EQ(shownCommands(), QStringList({ "Find All", "Bookmark All" }));

    // An empty match is no match: the edited document has no x. A second search adds a
    // second pane.
    options(true, false, false);
    // x* also matches nothing at all, at every position. If that counted, each line of the
    // document would get a row; the two rows expected are the group and the closing text.
    window->findBox()->setText(QStringLiteral("x*"));
    choose(FindWindow::CurrentDocument);
    // Called directly, because choosing the current document has switched to FindMode, which does
    // not show Find All.
    window->runFindAll(false);
    EXPECT_EQ(output.paneNames().size(), 2);
    EXPECT_EQ(paneRows().size(), 2) << paneRows().join(QLatin1Char('|')).toStdString();
    // Find All has to be on show again for the clicks that follow.
    window->setMode(FindWindow::FindInFilesMode);
    choose(FindWindow::CurrentProject);

    // Without an active project nothing is searched, but the pane still ends.
    projects.project = nullptr;
    options(false, false, false);
    window->findBox()->setText(QStringLiteral("int"));
    QTest::mouseClick(window->commandButton(FindWindow::FindAll), Qt::LeftButton);
    EXPECT_EQ(paneRows().size(), 2);

    // Without a solution nothing at all happens.
    system.closeSolution();
    QTest::mouseClick(window->commandButton(FindWindow::FindAll), Qt::LeftButton);
    // Three panes, from the searches for int, for x* and without a project; the click without a
    // solution adds none.
    EXPECT_EQ(output.paneNames().size(), 3);
}

TEST_F(FindWindowTest, FolderSearchTakesItsPatternsFromTheFileTypesText)
{
    // The last pair of brackets holds the patterns, as "odd (a) name (*.s43)" shows; without
    // brackets the whole text counts. Semicolons, commas and spaces all separate. *.* becomes *,
    // which also takes names without a dot.
    const std::pair<const char*, const char*> patterns[] = {
        { "*.c;*.h", "*.c *.h" },
        { "*.c,*.h", "*.c *.h" },
        { "Source Files (*.c *.cpp *.cxx *.h *.hpp *.hxx)", "*.c *.cpp *.cxx *.h *.hpp *.hxx" },
        { "odd (a) name (*.s43)", "*.s43" },
        { "*.txt", "*.txt" },
        { "All Files (*.*)", "*" },
        { "*.*;*.c", "* *.c" },
    };
    for (const auto& [text, expected] : patterns)
        EXPECT_EQ(FindWindow::patternsOf(QString::fromLatin1(text)), expected) << text;
    EXPECT_GE(window->fileTypesBox()->findText(
                  QStringLiteral("Source Files (*.c *.cpp *.cxx *.h *.hpp *.hxx)")),
        0);

    writeFile(dir("t/a.c"), "key\n");
    writeFile(dir("t/b.h"), "key\n");
    writeFile(dir("t/c.s43"), "key\n");
    // Matches *.c but is in none of the lists below: hidden files are not searched.
    writeFile(dir("t/.hidden.c"), "key\n");
    writeFile(dir("t/sub/d.c"), "key\n");
    // A link back to the root: followed, it would never end.
    ASSERT_TRUE(QFile::link(dir("t"), dir("t/sub/loop")));
    // A link to a file is searched, and its own name decides: linked.c is found with *.c, and not
    // with *.s43 although it leads to such a file.
    ASSERT_TRUE(QFile::link(dir("t/c.s43"), dir("t/sub/linked.c")));

    options(false, false, false);
    window->findBox()->setText(QStringLiteral("key"));
    window->setMode(FindWindow::FindInFilesMode);
    choose(FindWindow::FolderAndSubfolders);
    window->folderBox()->setEditText(dir("t"));
    // All four searches run over the same folder. SingleFolder does not go down into sub, so d.c
    // and linked.c are missing from that case.
    const struct {
        const char* types;
        int lookIn;
        QStringList files;
    } cases[] = {
        { "*.c;*.h", FindWindow::FolderAndSubfolders,
            { "a.c: key", "b.h: key", "d.c: key", "linked.c: key" } },
        { "*.c,*.h", FindWindow::SingleFolder, { "a.c: key", "b.h: key" } },
        { "*.s43", FindWindow::FolderAndSubfolders, { "c.s43: key" } },
        { "Source Files (*.c *.cpp *.cxx *.h *.hpp *.hxx)", FindWindow::FolderAndSubfolders,
            { "a.c: key", "b.h: key", "d.c: key", "linked.c: key" } },
    };
    for (const auto& c : cases) {
        choose(c.lookIn);
        // The folder and the types are entered again after each choice, so that no case depends on
        // what the boxes held before.
        window->folderBox()->setEditText(dir("t"));
        window->fileTypesBox()->setEditText(QString::fromLatin1(c.types));
        QTest::mouseClick(window->commandButton(FindWindow::FindAll), Qt::LeftButton);
        // Each click adds a new pane, and paneRows reads the latest, so rows of earlier cases do
        // not mix in.
        const QStringList rows = paneRows();
        EXPECT_EQ(rows.mid(1, rows.size() - 2), c.files) << c.types;
    }
    EXPECT_EQ(settings.findInFilesFolderHistory->toStringList().value(0), dir("t"));

    // Stop Find ends the walk after the file being searched; the pane still ends.
    window->fileTypesBox()->setEditText(QStringLiteral("*.c;*.h"));
    choose(FindWindow::FolderAndSubfolders);
    window->folderBox()->setEditText(dir("t"));
    // The timer fires once the search handles events, while the click below has not yet returned.
    // At that moment Stop Find is the only command shown.
    QTimer::singleShot(0, window.get(), [this] {
        EXPECT_EQ(shownCommands(), QStringList { "Stop Find" });
        QTest::mouseClick(window->commandButton(FindWindow::StopFind), Qt::LeftButton);
    });
    QTest::mouseClick(window->commandButton(FindWindow::FindAll), Qt::LeftButton);
    const QStringList stopped = paneRows();
    // Of the four files that match, only a.c was reached. The closing text is the same as for a
    // search that ran to its end.
    EXPECT_EQ(stopped.mid(1), QStringList({ "a.c: key", "Find complete" }));

    // A folder that does not exist gives only the search's group and the end.
    window->folderBox()->setEditText(dir("missing"));
    QTest::mouseClick(window->commandButton(FindWindow::FindAll), Qt::LeftButton);
    EXPECT_EQ(paneRows().size(), 2);
}

TEST_F(FindWindowTest, BookmarkAllMarksEveryMatchingLineOfTheCurrentDocument)
{
    QWidget mainWindow;
    BookmarksWindow bookmarks;
    writeFile(dir("b.c"), "one\ntwo one one\nthree\none\n");
    CodeEdit* editor = host.open(dir("b.c"));
    window->findBox()->setText(QStringLiteral("one"));
    QTest::mouseClick(window->commandButton(FindWindow::BookmarkAll), Qt::LeftButton);
    EXPECT_EQ(bookmarks.bookmarkedLines(editor->path()), QList<int>({ 0, 1, 3 }));
    // Marking leaves the output window alone: no log and no pane are made for it.
    EXPECT_EQ(window->resultLog(), nullptr);
    EXPECT_TRUE(output.paneNames().isEmpty());
}
