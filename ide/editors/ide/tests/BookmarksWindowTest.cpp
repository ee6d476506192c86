/*
 * Drives a real bookmarks window against real code editors, with a recording double standing in
 * for the main window. The fixture wires both directions: line changes in an editor reach the
 * window, and the window's locate requests and messages land in the double, where tests read them.
 * Most checks compare two views of the same fact, the window's rows and the Bookmark flag on the
 * editor's lines, which have to agree after adding, clearing, editing and loading. Lines are
 * zero-based in calls and flags, but one-based in the list's text and in locate requests. The
 * double has to be installed while rows are added or cleared, and editors have to outlive the raw
 * pointers it holds.
 */
#include "ide/editors/ide/BookmarksWindow.h"

#include "buildsystem/DiagnosticParser.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/MainWindowServices.h"

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// The main window as the bookmarks window sees it: open editors by path, the active one,
// and what it was asked to locate and show.
class ServicesDouble : public MainWindowServices {
public:
    // Compares paths by their string form and returns null when no open editor has the path, which
    // is how a bookmark in a closed file looks to the window.
    QWidget* findEditor(const Path& path) const override
    {
        for (CodeEdit* editor : editors)
            if (editor->path().toString() == path.toString())
                return editor;
        return nullptr;
    }
    QWidget* activeCodeEdit(bool) const override { return active; }
    // Only records the request: no caret moves, so tests that navigate from the caret have to
    // place it themselves.
    void locateOutputLogResult(const DiagnosticData& result) override { located.push_back(result); }
    void showMessage(const QString& text) override { messages << text; }

    QList<CodeEdit*> editors;
    CodeEdit* active = nullptr;
    std::vector<DiagnosticData> located;
    QStringList messages;
};

QString numberedText(int lines)
{
    QStringList texts;
    for (int i = 0; i < lines; ++i)
        texts << QStringLiteral("line %1 text").arg(i);
    return texts.join(QLatin1Char('\n'));
}

// Member order matters at the end of a test: the editors are destroyed first, then the window,
// then the services double that both may have used.
struct BookmarksFixture : public ::testing::Test {
    ServicesDouble services;
    BookmarksWindow window;
    std::vector<std::unique_ptr<CodeEdit>> editors;

    BookmarksFixture()
    {
        setMainWindowServices(&services);
        // Without these two connections the window's signals would go nowhere, and the located and
        // messages lists would stay empty.
        QObject::connect(&window, &BookmarksWindow::locateResult, &window,
            [this](const DiagnosticData& result) { services.locateOutputLogResult(result); });
        QObject::connect(&window, &BookmarksWindow::message, &window,
            [this](const QString& text) { services.showMessage(text); });
    }
    ~BookmarksFixture() override
    {
        // Clearing comes first, while the double is still installed and the editors are alive,
        // because it takes the flags off the editors' lines as well as removing rows.
        window.clearAllBookmarks();
        setMainWindowServices(nullptr);
    }

    // An open editor of the file, its line changes forwarded as the main window does.
    CodeEdit* open(const QString& path, int lines = 20)
    {
        // Held by unique_ptr so that the raw pointers handed to tests and to the double stay valid
        // when the vector grows.
        editors.push_back(std::make_unique<CodeEdit>());
        CodeEdit* editor = editors.back().get();
        // The text is filled in before the signal is connected, so the initial lines are not
        // reported to the window as an edit.
        editor->setText(numberedText(lines));
        editor->setPath(Path(path), false);
        QObject::connect(editor, &CodeEdit::numberOfLinesChanged, &window,
            [this, editor](int first, int change) {
                // The path is read when the signal fires, so the change is applied to the rows of
                // this editor's file.
                window.editorLinesChanged(editor->path(), first, change);
            });
        services.editors << editor;
        // The editor opened last is the active one until a test says otherwise.
        services.active = editor;
        return editor;
    }

    // The editor's view of its bookmarks: zero-based lines whose flags have the Bookmark bit,
    // whatever other bits are set.
    static std::set<int> markedLines(const CodeEdit& editor)
    {
        std::set<int> lines;
        for (int i = 0; i < editor.buffer().lineCount(); ++i)
            if (editor.buffer().lineFlags(i) & QCodeLine::Bookmark)
                lines.insert(i);
        return lines;
    }

    // The window's view of the same file, as a set so that it compares directly with
    // markedLines(). Row order and duplicates are lost on the way.
    std::set<int> rowLines(const CodeEdit& editor) const
    {
        const QList<int> lines = window.bookmarkedLines(editor.path());
        return std::set<int>(lines.begin(), lines.end());
    }

    QStringList rowNames() const
    {
        QStringList names;
        for (const BookmarkItem* row : window.bookmarks())
            names << row->name();
        return names;
    }
};

} // namespace

TEST_F(BookmarksFixture, UnnamedBookmarksCountOnAcrossClearing)
{
    CodeEdit* editor = open(QStringLiteral("/work/src/main.c"));
    // The counter is static and outlives any one window, so names are checked relative to its
    // value here. Fixed numbers would depend on which tests ran before in the process.
    const int base = BookmarksWindow::unnamedBookmarkCount();
    BookmarkItem* first = window.addBookmark(editor->path(), 10, 4, 0);
    EXPECT_EQ(first->name(), QStringLiteral("Unnamed %1").arg(base + 1));
    EXPECT_EQ(first->text(1), "main.c");
    EXPECT_EQ(first->text(2), "11");
    EXPECT_EQ(first->column(), 4);
    EXPECT_EQ(first->pixmap(0).toImage(), bookmarkToggleIcon()->toImage());
    EXPECT_TRUE(editor->buffer().lineFlags(10) & QCodeLine::Bookmark);
    EXPECT_EQ(window.addBookmark(editor->path(), 12, -1, 0)->name(),
        QStringLiteral("Unnamed %1").arg(base + 2));
    window.clearAllBookmarks();
    EXPECT_TRUE(window.bookmarks().isEmpty());
    EXPECT_TRUE(markedLines(*editor).empty()) << "clearing reaches the editor";
    // The count goes on at base + 3, although clearing removed the first two rows, so a name is
    // not reused.
    EXPECT_EQ(window.addBookmark(editor->path(), 3, -1, 0)->name(),
        QStringLiteral("Unnamed %1").arg(base + 3));
}

TEST_F(BookmarksFixture, NumberedBookmarksReplaceRowsMoveAndSortFirst)
{
    CodeEdit* editor = open(QStringLiteral("/work/src/main.c"));
    window.addBookmark(editor->path(), 5, -1, 0);
    // The caret is put on the line that already has an unnamed bookmark. The numbered one takes
    // over that line, which leaves one row rather than two.
    editor->setCaretPosition({ 5, 2 });
    window.dropBookmark2();
    ASSERT_EQ(window.bookmarks().size(), 1);
    BookmarkItem* two = window.bookmarks().first();
    EXPECT_EQ(two->name(), "Bookmark 2");
    // Numbered bookmarks carry negative numbers, -2 for Bookmark 2, and 0 marks an unnamed one.
    EXPECT_EQ(two->number(), -2);
    EXPECT_EQ(two->column(), 2);
    EXPECT_EQ(two->pixmap(0).toImage(), bookmarkSet2Icon()->toImage());

    editor->setCaretPosition({ 8, 0 });
    window.dropBookmark2();
    ASSERT_EQ(window.bookmarks().size(), 1);
    EXPECT_EQ(window.bookmarks().first()->line(), 8);
    EXPECT_EQ(markedLines(*editor), std::set<int>({ 8 })) << "the old line's bit went";

    const int base = BookmarksWindow::unnamedBookmarkCount();
    // Added in mixed order on purpose. Numbers -1, -2 and -3 come out first in that sequence, then
    // the unnamed rows in the order they were added. The numbered additions in between do not use
    // up an unnamed name, so the two get base + 1 and base + 2.
    window.addBookmark(editor->path(), 1, -1, 0);
    window.addBookmark(editor->path(), 2, -1, -3);
    window.addBookmark(editor->path(), 3, -1, 0);
    window.addBookmark(editor->path(), 4, -1, -1);
    EXPECT_EQ(rowNames(),
        QStringList(
            { "Bookmark 1", "Bookmark 2", "Bookmark 3", QStringLiteral("Unnamed %1").arg(base + 1),
                QStringLiteral("Unnamed %1").arg(base + 2) }));
}

TEST_F(BookmarksFixture, NavigationLocatesRowsAndReportsWrapsAndEmptyLists)
{
    window.nextBookmark();
    window.firstBookmark();
    EXPECT_EQ(services.messages, QStringList({ "No bookmarks", "No bookmarks" }));
    services.messages.clear();
    // Going to a numbered bookmark that is not set does nothing and reports nothing, unlike next
    // and first on an empty list.
    window.goToBookmark5();
    EXPECT_TRUE(services.located.empty());
    EXPECT_TRUE(services.messages.isEmpty());

    CodeEdit* editor = open(QStringLiteral("/work/src/main.c"));
    CodeEdit* other = open(QStringLiteral("/work/src/other.c"));
    window.nextBookmarkInDocument();
    EXPECT_EQ(services.messages, QStringList({ "No bookmarks in document" }));
    services.messages.clear();
    BookmarkItem* a = window.addBookmark(editor->path(), 4, -1, 0);
    BookmarkItem* b = window.addBookmark(editor->path(), 9, -1, 0);
    BookmarkItem* c = window.addBookmark(other->path(), 2, -1, 0);

    window.nextBookmark();
    ASSERT_EQ(services.located.size(), 1u);
    EXPECT_EQ(services.located[0].path.toString(), editor->path().toString());
    EXPECT_EQ(services.located[0].line, 5);
    EXPECT_EQ(services.located[0].column, -1);
    EXPECT_EQ(services.located[0].message, QStringLiteral("At '%1'").arg(a->name()));
    EXPECT_EQ(services.located[0].severity, 0);
    EXPECT_EQ(window.currentBookmark(), a);
    // Two steps go through b to c, and the third runs off the end and comes back to a. A wrap
    // shows in both the message and the severity, 2 instead of 0.
    window.nextBookmark();
    window.nextBookmark();
    EXPECT_EQ(window.currentBookmark(), c);
    window.nextBookmark();
    EXPECT_EQ(window.currentBookmark(), a);
    EXPECT_EQ(
        services.located.back().message, QStringLiteral("Search wrapped, at '%1'").arg(a->name()));
    EXPECT_EQ(services.located.back().severity, 2);

    window.removeBookmark(editor->path(), 4);
    EXPECT_EQ(window.currentBookmark(), b) << "the first row takes the removed current's place";
    window.clearAllBookmarks();
    a = window.addBookmark(editor->path(), 4, -1, 0);
    b = window.addBookmark(editor->path(), 9, -1, 0);
    // After clearing there is no current row, so going back counts as a wrap to the last one.
    window.prevBookmark();
    EXPECT_EQ(window.currentBookmark(), b);
    EXPECT_EQ(
        services.located.back().message, QStringLiteral("Search wrapped, at '%1'").arg(b->name()));

    // Within the document, from the caret.
    services.active = editor;
    editor->setCaretPosition({ 5, 0 });
    window.nextBookmarkInDocument();
    EXPECT_EQ(window.currentBookmark(), b);
    editor->setCaretPosition({ 12, 0 });
    window.nextBookmarkInDocument();
    EXPECT_EQ(window.currentBookmark(), a);
    EXPECT_EQ(
        services.located.back().message, QStringLiteral("Search wrapped, at '%1'").arg(a->name()));
    window.prevBookmarkInDocument();
    EXPECT_EQ(window.currentBookmark(), b);
    window.lastBookmarkInDocument();
    EXPECT_EQ(services.located.back().line, 10);
    // Clearing a single bookmark also goes by the caret line, so the one on 9 is removed and 4
    // stays.
    editor->setCaretPosition({ 9, 0 });
    window.clearBookmark();
    EXPECT_EQ(window.bookmarkedLines(editor->path()), QList<int>({ 4 }));
    window.clearAllBookmarksInDocument();
    EXPECT_TRUE(window.bookmarks().isEmpty());
}

TEST_F(BookmarksFixture, RowsFollowTheLinesTheEditorKeepsMarked)
{
    // One edit to replay. A null text means deletion from begin to end, otherwise the text is
    // inserted at begin.
    struct Edit {
        const char* what;
        QCodeBufferPosition begin;
        QCodeBufferPosition end; // the same as begin for an insertion
        const char* text;
    };
    const Edit edits[] = {
        { "two lines inserted at the start of line 5", { 5, 0 }, { 5, 0 }, "a\nb\n" },
        { "two lines inserted inside line 5", { 5, 3 }, { 5, 3 }, "a\nb\n" },
        { "deletion from inside line 4 to the start of line 7", { 4, 3 }, { 7, 0 }, nullptr },
        { "deletion from the start of line 4 to the start of line 7", { 4, 0 }, { 7, 0 }, nullptr },
        { "deletion from inside line 4 to inside line 7", { 4, 3 }, { 7, 2 }, nullptr },
        { "deletion of the first two lines", { 0, 0 }, { 2, 0 }, nullptr },
        { "deletion inside one line", { 5, 1 }, { 5, 4 }, nullptr },
    };
    // Chosen to fall before, on the edges of, inside and after the edited ranges.
    const int marked[] = { 0, 2, 4, 5, 7, 8, 10 };
    for (const Edit& edit : edits) {
        // The order matters: rows are cleared while their editors still exist, then the double
        // drops its raw pointers, and only then are the editors freed.
        window.clearAllBookmarks();
        services.editors.clear();
        editors.clear();
        CodeEdit* editor = open(QStringLiteral("/work/src/main.c"));
        CodeEdit* other = open(QStringLiteral("/work/src/other.c"));
        for (int line : marked) {
            window.addBookmark(editor->path(), line, -1, 0);
            window.addBookmark(other->path(), line, -1, 0);
        }
        if (edit.text)
            editor->insertText(edit.begin, QString::fromLatin1(edit.text), true);
        else
            editor->deleteText(edit.begin, edit.end, true);
        // The editor's own flags are the expected result, so this checks that rows and flags agree
        // after the edit without spelling out the lines for each case.
        EXPECT_EQ(rowLines(*editor), markedLines(*editor)) << edit.what;
        // The second file has the same lines marked and must not change, which shows that line
        // changes are applied by path.
        EXPECT_EQ(rowLines(*other), std::set<int>(std::begin(marked), std::end(marked)))
            << edit.what;
    }
}

TEST_F(BookmarksFixture, TheMendedDeletionKeepsTheBookmarkOfTheLineThatMovesUp)
{
    // Lines 5 to 7 go and line 8 becomes line 5: its bookmark goes with it.
    CodeEdit* editor = open(QStringLiteral("/work/src/main.c"));
    window.addBookmark(editor->path(), 6, -1, 0);
    BookmarkItem* moved = window.addBookmark(editor->path(), 8, -1, -4);
    BookmarkItem* kept = window.addBookmark(editor->path(), 4, -1, 0);
    editor->deleteText({ 4, 3 }, { 7, 0 }, true);
    EXPECT_EQ(window.bookmarks(), QList<BookmarkItem*>({ moved, kept }));
    EXPECT_EQ(moved->line(), 5);
    EXPECT_EQ(moved->text(2), "6");
    EXPECT_EQ(kept->line(), 4);

    // A deleted line's bookmark does not take the place of the line that moves up.
    window.clearAllBookmarks();
    window.addBookmark(editor->path(), 5, -1, 0);
    editor->deleteText({ 4, 3 }, { 7, 0 }, true);
    EXPECT_TRUE(window.bookmarks().isEmpty());
}

TEST_F(BookmarksFixture, SessionRowsRoundTripAsBookmarkItemElements)
{
    CodeEdit* editor = open(QStringLiteral("/work/src/main.c"));
    const int base = BookmarksWindow::unnamedBookmarkCount();
    window.addBookmark(editor->path(), 3, 7, 0);
    window.addBookmark(editor->path(), 6, -1, -2);
    // No editor is open for this path, yet the row is kept and saved like the others.
    window.addBookmark(Path(QStringLiteral("/work/src/closed.c")), 1, -1, 0);
    const QStringList names = rowNames();

    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("session"));
    document.appendChild(root);
    QDomElement element = document.createElement(QStringLiteral("Bookmarks"));
    root.appendChild(element);
    window.saveSession(document, element);

    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("session.xml"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(document.toByteArray());
    }
    // Reads the saved file with the external xmllint tool, so the format is checked by something
    // other than the code that reads it back. The tool has to be on the path: if it cannot start,
    // the output is empty and the comparisons fail. Trimming drops the newline it prints.
    auto xpath = [&](const QString& expression) {
        QProcess xmllint;
        xmllint.start(QStringLiteral("xmllint"), { QStringLiteral("--xpath"), expression, file });
        xmllint.waitForFinished();
        return QString::fromUtf8(xmllint.readAllStandardOutput()).trimmed();
    };
    EXPECT_EQ(xpath("count(/session/Bookmarks/BookmarkItem)"), "3");
    // Elements follow row order, so the numbered bookmark is first although it was added second.
    EXPECT_EQ(xpath("string(/session/Bookmarks/BookmarkItem[1]/@name)"), "Bookmark 2");
    // The file stores the zero-based line, not the one-based number shown in the list.
    EXPECT_EQ(xpath("string(/session/Bookmarks/BookmarkItem[2]/@line)"), "3");
    EXPECT_EQ(xpath("string(/session/Bookmarks/BookmarkItem[2]/@column)"), "7");
    EXPECT_EQ(xpath("string(/session/Bookmarks/BookmarkItem[1]/@number)"), "-2");
    EXPECT_EQ(xpath("string(/session/Bookmarks/BookmarkItem[3]/@path)"),
        Path(QStringLiteral("/work/src/closed.c")).toString());

    // Added after saving, so it is absent from the document and has to vanish on loading.
    window.addBookmark(editor->path(), 12, -1, 0);
    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(document.toByteArray()));
    QDomElement readElement = reread.documentElement().firstChildElement();
    // An element with another tag must be skipped without making a row.
    readElement.appendChild(reread.createElement(QStringLiteral("Stranger")));
    window.loadSession(reread, readElement);
    EXPECT_EQ(rowNames(), names);
    EXPECT_FALSE(editor->buffer().lineFlags(12) & QCodeLine::Bookmark)
        << "loading first clears the rows and their bits";
    EXPECT_EQ(window.bookmarks().at(1)->column(), 7);
    EXPECT_EQ(BookmarksWindow::unnamedBookmarkCount(), base + 3);
}

TEST(BookmarksWindowLayout, TheToolBarShowsTheBookmarkCommandsAndTheListItsColumns)
{
    QWidget mainWindow;
    auto* actions = new Actions(&mainWindow);
    // The instance is set before the window is built, so the commands exist when its tool bar is
    // filled. It is reset straight afterwards so that no pointer to this test's actions stays
    // behind when mainWindow deletes them.
    Actions::setInstance(actions);
    BookmarksWindow window;
    Actions::setInstance(nullptr);
    EXPECT_EQ(BookmarksWindow::instance(), &window);
    EXPECT_EQ(window.objectName(), "$ide_bookmarks_window");
    EXPECT_EQ(window.toolBar()->objectName(), "bookmark-toolbar");
    EXPECT_EQ(window.toolBar()->windowTitle(), "Bookmarks Toolbar");
    QStringList names;
    // Separators become "|" so that grouping is checked along with order. Actions without an
    // object name give empty strings, which are dropped before the comparison.
    for (QAction* action : window.toolBar()->actions())
        names << (action->isSeparator() ? QStringLiteral("|") : action->objectName());
    names.removeAll(QString());
    EXPECT_EQ(names,
        QStringList(
            { "BookmarkToggle", "|", "BookmarkPrev", "BookmarkNext", "|", "BookmarkClearAll" }));
    EXPECT_EQ(window.listView()->headerItem()->text(0), "Bookmark");
    EXPECT_EQ(window.listView()->headerItem()->text(1), "File Location");
    EXPECT_EQ(window.listView()->headerItem()->text(2), "Line");
    // Giving focus to the window passes it on to the list.
    EXPECT_EQ(window.focusProxy(), window.listView());
}
