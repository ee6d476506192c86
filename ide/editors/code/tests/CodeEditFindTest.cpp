/*
 * Runs the find, replace and mark commands of an editor against short texts and checks the
 * selection, the text, the notes and the messages that come out. The search text and the options
 * reach the commands through shared settings, whose find history supplies the search text from its
 * first entry, so a test fills them before it runs a command. Commands that open the modal dialog
 * block their caller; their tests arm a timer beforehand, and it operates the dialog from inside
 * the modal run. Message boxes are diverted into a list so that nothing waits for a user.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditBookmarkSink.h"
#include "ide/editors/code/CodeEditFindDialog.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/widgets/FindComboBoxes.h"

#include "core/EnvironmentSettings.h"

#include <QButtonGroup>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Keeps the line of each bookmark and checks that Mark All passes column -1 and number 0 with it.
class RecordingBookmarks : public CodeEditBookmarkSink {
public:
    QList<int> lines;
    void addBookmark(const Path&, int line, int column, int number) override
    {
        EXPECT_EQ(column, -1);
        EXPECT_EQ(number, 0);
        lines.append(line);
    }
};

// Runs the action on the editor's dialog once its modal run has started.
void whenDialogRuns(CodeEdit& editor, std::function<void(CodeEditFindDialog*)> action)
{
    // The editor owns the timer, so the timer goes away with it if the dialog never appears.
    auto* timer = new QTimer(&editor);
    // The action is captured by copy because this function returns before the first tick. Locals
    // that the action itself refers to stay alive, since the caller is still inside the command
    // that runs the dialog.
    QObject::connect(timer, &QTimer::timeout, [timer, &editor, action] {
        CodeEditFindDialog* dialog = editor.findDialog();
        // A tick before the dialog is on screen does nothing and leaves the timer running for
        // another try.
        if (!dialog || !dialog->isVisible())
            return;
        // Stopping comes before the action: if the action ran an event loop of its own, a further
        // tick would run it twice. The timer is still emitting its signal here, hence deleteLater
        // instead of delete.
        timer->stop();
        timer->deleteLater();
        action(dialog);
    });
    timer->start(5);
}

// The settings are declared before the editor, so the editor is destroyed first and does not
// outlive them.
struct FindFixture : ::testing::Test {
    EnvironmentSettings settings;
    QStringList boxes;
    std::unique_ptr<CodeEdit> editor;

    void SetUp() override
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        settings.findHistory->setValue(QStringList());
        settings.replaceHistory->setValue(QStringList());
        options(false, false, false);
        CodeEditPromptHandlers handlers;
        // Records a box as "caption:text" and answers 0 at once, which keeps a failed search from
        // blocking the test.
        handlers.message = [this](const CodeEditMessage& m) {
            boxes.append(m.caption + QLatin1Char(':') + m.text);
            return 0;
        };
        setCodeEditPromptHandlers(handlers);
    }
    void TearDown() override
    {
        // Both hooks outlive the test. The handler holds this fixture and the sink may point to a
        // local of the test body, so they are cleared before another test can call them.
        setCodeEditPromptHandlers({});
        CodeEdit::setBookmarkSink(nullptr);
    }
    // Search up is reset along with the three options, so the searches here run forward unless a
    // command sets its own direction.
    void options(bool regExp, bool wholeWord, bool matchCase)
    {
        settings.findUseRegExp->setValue(regExp);
        settings.findMatchWholeWord->setValue(wholeWord);
        settings.findMatchCase->setValue(matchCase);
        settings.findSearchUp->setValue(false);
    }
    // Replaces both histories with a single entry. Without a replacement, that entry is an empty
    // string.
    void search(const QString& find, const QString& replace = QString())
    {
        settings.findHistory->setValue(QStringList { find });
        settings.replaceHistory->setValue(QStringList { replace });
    }
    // Assigning the new editor destroys the one before it, so a reference from an earlier call
    // must not be used afterwards. The loops below take a fresh one for each case.
    CodeEdit& open(const QString& text, QCodeBufferPosition caret = { 0, 0 })
    {
        editor = makeEditor(text);
        editor->setCaretPosition(caret);
        return *editor;
    }
    using Range = std::pair<QCodeBufferPosition, QCodeBufferPosition>;
    Range selection() const { return { editor->selectionAnchor(), editor->selectionEnd() }; }
};

TEST_F(FindFixture, FindNextWrapsPastTheEnd)
{
    // The caret stands just behind the sole match, so the search must wrap and selects the same
    // foo again.
    CodeEdit& e = open(QStringLiteral("foo x\nbar"), { 0, 3 });
    QSignalSpy notes(&e, &CodeEdit::note);
    search(QStringLiteral("foo"));
    e.findNext();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][0].toString(), QStringLiteral("Passed the end of file"));
    EXPECT_EQ(selection(), (Range { { 0, 0 }, { 0, 3 } }));
    EXPECT_EQ(e.caret(), (QCodeBufferPosition { 0, 3 }));
}

TEST_F(FindFixture, FindPreviousWrapsPastTheStart)
{
    CodeEdit& e = open(QStringLiteral("a\nb foo c"), { 0, 0 });
    QSignalSpy notes(&e, &CodeEdit::note);
    search(QStringLiteral("foo"));
    e.findPrev();
    ASSERT_EQ(notes.size(), 1);
    EXPECT_EQ(notes[0][0].toString(), QStringLiteral("Passed the start of file"));
    EXPECT_EQ(selection(), (Range { { 1, 2 }, { 1, 5 } }));
}

// The next search starts one column after the start of the last match, not at its end. From 0 to 3
// it goes to 1 to 4; from column 3 just one "a" would be left.
TEST_F(FindFixture, OverlappingMatchesAreOneColumnApart)
{
    CodeEdit& e = open(QStringLiteral("aaaa"));
    search(QStringLiteral("aaa"));
    e.findNext();
    EXPECT_EQ(selection(), (Range { { 0, 0 }, { 0, 3 } }));
    e.findNext();
    EXPECT_EQ(selection(), (Range { { 0, 1 }, { 0, 4 } }));
}

TEST_F(FindFixture, MatchRules)
{
    struct Case {
        const char* text;
        const char* find;
        bool regExp;
        bool wholeWord;
        int column; // -1: not found
        int length;
    };
    // An underscore belongs to a word, a hyphen does not. The two escaped bytes become one
    // character, so foo sits at column 1; the literal is split because the f would otherwise be
    // read as part of the hex escape. "x*" could match nothing at column 0, but empty matches are
    // passed over and "xx" at column 3 is taken. Without regular expressions "." is a plain dot.
    const Case cases[] = {
        { "foo_bar", "foo", false, true, -1, 0 },
        { "foo-bar", "foo", false, true, 0, 3 },
        { "\xc3\xa9"
          "foo",
            "foo", false, true, 1, 3 },
        { "ab xx", "x*", true, false, 3, 2 },
        { "a.b", ".", false, false, 1, 1 },
        { "ABC", "b", false, false, 1, 1 },
    };
    for (const Case& c : cases) {
        CodeEdit& e = open(QString::fromUtf8(c.text));
        // Set after the editor is opened, so the search has to read the options when it runs.
        options(c.regExp, c.wholeWord, false);
        search(QString::fromUtf8(c.find));
        boxes.clear();
        e.findNext();
        if (c.column < 0) {
            EXPECT_FALSE(e.hasSelection()) << c.text;
            EXPECT_EQ(boxes,
                QStringList { "Find:Cannot find the string '" + QString::fromUtf8(c.find) + "'" });
        } else {
            EXPECT_EQ(selection(), (Range { { 0, c.column }, { 0, c.column + c.length } }))
                << c.text;
        }
    }
}

TEST_F(FindFixture, NotFoundLeavesTheCaretAndSaysSo)
{
    CodeEdit& e = open(QStringLiteral("abc\ndef"), { 1, 1 });
    search(QStringLiteral("zz"));
    e.findNext();
    EXPECT_EQ(boxes, QStringList { QStringLiteral("Find:Cannot find the string 'zz'") });
    EXPECT_EQ(e.caret(), (QCodeBufferPosition { 1, 1 }));
    EXPECT_FALSE(e.hasSelection());
}

TEST_F(FindFixture, ReplaceAllIsOneUndoStep)
{
    struct Case {
        const char* text;
        const char* find;
        const char* replace;
        bool regExp;
        const char* expected;
        const char* message;
    };
    // Replaced text is not searched again: three "a" become six and the count stays 3. A search
    // without matches still reports its count, and just the count of one takes the singular.
    const Case cases[] = {
        { "aaa", "a", "aa", false, "aaaaaa", "3 occurrences have been replaced." },
        { "a=b", "(\\w+)=(\\w+)", "\\2=\\1", true, "b=a", "1 occurrence has been replaced." },
        { "xyz", "q", "r", false, "xyz", "0 occurrences have been replaced." },
    };
    for (const Case& c : cases) {
        CodeEdit& e = open(QString::fromUtf8(c.text));
        options(c.regExp, false, false);
        search(QString::fromUtf8(c.find), QString::fromUtf8(c.replace));
        QSignalSpy messages(&e, &CodeEdit::message);
        e.replaceAll();
        EXPECT_EQ(e.text(), QString::fromUtf8(c.expected));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0][0].toString(), QString::fromUtf8(c.message));
        // The case without a match changes nothing and has no step to undo.
        if (e.text() != QString::fromUtf8(c.text)) {
            EXPECT_EQ(e.undoList().size(), 1u);
            e.undo();
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
}

TEST_F(FindFixture, ReplaceNextExpandsTheCapturesOfTheFoundMatch)
{
    CodeEdit& e = open(QStringLiteral("x 42 y 7"));
    options(true, false, false);
    search(QStringLiteral("(\\d+)"), QStringLiteral("[\\1]"));
    e.findNext();
    // Replaces the selected 42, then selects the next match behind the inserted text, which is 7
    // and not the 42 now in brackets.
    e.replaceNext();
    EXPECT_EQ(e.text(), QStringLiteral("x [42] y 7"));
    EXPECT_EQ(e.selectedText(), QStringLiteral("7"));
}

// Replace All from the dialog with "Search in" the selection spares the matches outside it.
TEST_F(FindFixture, ReplaceAllInTheSelectionFromTheDialog)
{
    CodeEdit& e = open(QStringLiteral("a\na\naaaaaa\na\naaaa\na"));
    e.setCaretPosition({ 4, 3 });
    e.setSelection({ 2, 4 }, { 4, 3 });
    bool selectionChosen = false;
    whenDialogRuns(e, [&](CodeEditFindDialog* dialog) {
        // Read inside the modal run, since the dialog is gone once replace() returns.
        selectionChosen = dialog->searchInSelection();
        dialog->findCombo->setText(QStringLiteral("a"));
        dialog->replaceCombo->setText(QStringLiteral("b"));
        dialog->replaceAllButton->click();
        // Ends the modal run; replace() does not return before that.
        dialog->close();
    });
    e.replace();
    EXPECT_TRUE(selectionChosen);
    EXPECT_EQ(e.text(), QStringLiteral("a\na\naaaabb\nb\nbbba\na"));
    EXPECT_EQ(e.findDialog(), nullptr);
}

// Mark All marks the text typed into the dialog, not the search text before it.
TEST_F(FindFixture, MarkAllMarksTheTextJustTyped)
{
    RecordingBookmarks bookmarks;
    CodeEdit::setBookmarkSink(&bookmarks);
    CodeEdit& e = open(QStringLiteral("alpha\nbeta beta\nalpha\nbeta"));
    search(QStringLiteral("alpha"));
    QSignalSpy messages(&e, &CodeEdit::message);
    whenDialogRuns(e, [&](CodeEditFindDialog* dialog) {
        dialog->findCombo->setText(QStringLiteral("beta"));
        dialog->markAllButton->click();
        dialog->close();
    });
    e.find();
    EXPECT_EQ(bookmarks.lines, (QList<int> { 1, 3 }));
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last()[0].toString(), QStringLiteral("2 occurrences have been marked."));
    EXPECT_EQ(settings.findHistory->toStringList().first(), QStringLiteral("beta"));
}

TEST_F(FindFixture, MarkAllWithoutABookmarksWindowMarksTheLines)
{
    // No sink is set here, so the marks go into the line flags of the buffer.
    CodeEdit& e = open(QStringLiteral("x\ny\nx"));
    search(QStringLiteral("x"));
    e.markAll();
    EXPECT_TRUE(e.buffer().lineFlags(0) & QCodeLine::Bookmark);
    EXPECT_FALSE(e.buffer().lineFlags(1) & QCodeLine::Bookmark);
    EXPECT_TRUE(e.buffer().lineFlags(2) & QCodeLine::Bookmark);
}

TEST_F(FindFixture, DialogPrefillAndTheSelectionButton)
{
    struct Case {
        const char* text;
        QCodeBufferPosition anchor; // line -1: no selection
        QCodeBufferPosition caret;
        bool replaceMode;
        const char* prefill;
        bool selectionChosen;
        bool selectionEnabled;
    };
    // A selection within one line wins, then the word or sign at the caret, then the history:
    // column 8 of "call foo(x);" gives "(", while the blank at column 4 gives "history". A
    // selection over several lines is not used as search text; in replace mode it makes the
    // selection the place to search.
    const Case cases[] = {
        { "call foo_bar1(x);", { -1, -1 }, { 0, 7 }, false, "foo_bar1", false, false },
        { "call foo(x);", { -1, -1 }, { 0, 8 }, false, "(", false, false },
        { "call foo(x);", { -1, -1 }, { 0, 4 }, false, "history", false, false },
        { "one two", { 0, 4 }, { 0, 7 }, false, "two", false, false },
        { "one\ntwo", { 0, 1 }, { 1, 2 }, true, "history", true, true },
        { "one\ntwo", { 0, 1 }, { 1, 2 }, false, "history", false, false },
    };
    for (const Case& c : cases) {
        CodeEdit& e = open(QString::fromUtf8(c.text), c.caret);
        if (c.anchor.line >= 0)
            e.setSelection(c.anchor, c.caret);
        search(QStringLiteral("history"));
        // Built without a modal run, so its fields can be read directly.
        CodeEditFindDialog dialog(&e, c.replaceMode, &e);
        EXPECT_EQ(dialog.findCombo->text(), QString::fromUtf8(c.prefill)) << c.text;
        EXPECT_EQ(dialog.searchInSelection(), c.selectionChosen) << c.text;
        EXPECT_EQ(dialog.searchInGroup->button(0)->isEnabled(), c.selectionEnabled) << c.text;
        EXPECT_EQ(dialog.windowTitle(),
            c.replaceMode ? QStringLiteral("Replace") : QStringLiteral("Find"));
    }
}

TEST_F(FindFixture, FindNextSelectedSearchesTheWordAndKeepsIt)
{
    // The word under the caret is Foo. The search passes over foo at column 4, although SetUp
    // turned match case off, and stops at column 8.
    CodeEdit& e = open(QStringLiteral("Foo foo Foo"), { 0, 1 });
    e.findNextSelected();
    EXPECT_EQ(selection(), (Range { { 0, 8 }, { 0, 11 } }));
    EXPECT_EQ(settings.findHistory->toStringList().first(), QStringLiteral("Foo"));
}

} // namespace
