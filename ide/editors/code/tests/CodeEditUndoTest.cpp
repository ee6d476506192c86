/*
 * Checks how edits become transactions in the undo and redo lists, and which signals and messages
 * go with them. Edits enter through insertText, deleteText, replaceText or key events, and undo
 * and redo move their transactions between the lists. The results are read back line by line
 * through linesOf. The undo mode is shared by the whole class, so UndoModeGuard changes it for a
 * limited scope, while LockedEdit stands for a document that cannot be written.
 */
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/code/CodeEdit.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Reads the buffer line by line, so an empty last line shows up as an entry of its own.
QStringList linesOf(const CodeEdit& editor)
{
    QStringList lines;
    for (int n = 0; n < editor.buffer().lineCount(); ++n)
        lines << editor.buffer().lineText(n);
    return lines;
}

// The class-wide undo mode for one test, restored after it.
class UndoModeGuard {
public:
    // The old mode is stored in the initializer, before the body replaces it.
    explicit UndoModeGuard(int mode)
        : saved_(CodeEdit::undoMode())
    {
        CodeEdit::setUndoMode(mode);
    }
    // Runs on every way out of the scope, including the early return of a failed ASSERT.
    ~UndoModeGuard() { CodeEdit::setUndoMode(saved_); }

private:
    int saved_;
};

// An editor whose document refuses every change.
class LockedEdit : public CodeEdit {
public:
    // Refusing here affects the edit functions directly, with no need to set a modification state.
    bool requestWriteAccess() override { return false; }
};

} // namespace

TEST(CodeEditUndo, ActionDescriptionsAbbreviateLongTexts)
{
    // Twelve characters are cut to the first ten plus dots, while exactly ten, as in the next
    // check, stay whole.
    EXPECT_EQ(
        CodeEditInsertAction(QStringLiteral("abcdefghijkl"), { 0, 0 }, { 0, 12 }).description(),
        QStringLiteral("Insert \"abcdefghij...\""));
    EXPECT_EQ(CodeEditInsertAction(QStringLiteral("abcdefghij"), { 0, 0 }, { 0, 10 }).description(),
        QStringLiteral("Insert \"abcdefghij\""));
    EXPECT_EQ(CodeEditDeleteAction(QStringLiteral("x\ny"), { 0, 0 }, { 1, 1 }).description(),
        QStringLiteral("Delete \"x\ny\""));
    // A replacement is described by the text it removes, not by the new text.
    EXPECT_EQ(
        CodeEditReplaceAction(QStringLiteral("old text here"), QStringLiteral("new"), { 0, 0 })
            .description(),
        QStringLiteral("Replace \"old text h...\""));
}

TEST(CodeEditUndo, KindNames)
{
    // Kinds 8 and 9 are different but share one name. Numbers without a name, such as 0, 24 and
    // -1, give question marks instead of failing.
    const std::pair<int, const char*> cases[] = { { 1, "Cut" }, { 2, "Paste" }, { 8, "Typing" },
        { 9, "Typing" }, { 12, "Switch Case" }, { 19, "Template Expansion" }, { 23, "Macro" },
        { 0, "???" }, { 24, "???" }, { -1, "???" } };
    for (const auto& [kind, name] : cases)
        EXPECT_EQ(CodeEditTransaction::kindName(kind), QLatin1String(name)) << kind;
}

TEST(CodeEditUndo, UndoAndRedoOfEachPrimitive)
{
    // After undo and redo the caret goes to where the edit took place, wherever it was before, so
    // each row states both positions.
    struct Case {
        const char* what;
        std::function<void(CodeEdit&)> edit;
        QStringList after;
        QCodeBufferPosition caretAfterUndo;
        QCodeBufferPosition caretAfterRedo;
    };
    const QStringList before = { "0000", "1111", "2222" };
    const Case cases[] = {
        { "insert of two lines",
            [](CodeEdit& e) {
                e.insertText({ 1, 2 }, QStringLiteral("ab\ncd\n"), true);
            },
            { "0000", "11ab", "cd", "11", "2222" }, { 1, 2 }, { 3, 0 } },
        { "delete across lines",
            [](CodeEdit& e) {
                // What remains is "00" from before the start and "222" from after the end, joined
                // into one line.
                e.deleteText({ 0, 2 }, { 2, 1 }, true);
            },
            { "00222" }, { 2, 1 }, { 0, 2 } },
        { "backwards delete",
            [](CodeEdit& e) {
                // The later position is given first. The same characters go as in the usual order,
                // and undo puts the caret back at the later end.
                e.deleteText({ 1, 3 }, { 1, 1 }, true);
            },
            { "0000", "11", "2222" }, { 1, 3 }, { 1, 1 } },
        { "replace",
            [](CodeEdit& e) {
                // Undo returns the caret to the end of the old text and redo puts it at the end of
                // the new one.
                e.replaceText({ 1, 0 }, { 1, 4 }, "x", true);
            },
            { "0000", "x", "2222" }, { 1, 4 }, { 1, 1 } },
        // The replacement spans lines: undo takes away all of it.
        { "replace by lines",
            [](CodeEdit& e) {
                // The "0" before the range joins "a" and the "11" behind it joins "c", so two
                // lines become three.
                e.replaceText({ 0, 1 }, { 1, 2 }, "a\nb\nc", true);
            },
            { "0a", "b", "c11", "2222" }, { 1, 2 }, { 2, 1 } },
        // Past the end: the line breaks and spaces that make the position are one step
        // with the insertion.
        { "insert beyond the end",
            [](CodeEdit& e) {
                // The last line is 2, so two line breaks and two blanks must come before "z". Undo
                // leaves the caret at { 2, 4 }, the end of the original text.
                e.insertText({ 4, 2 }, "z", true);
            },
            { "0000", "1111", "2222", "", "  z" }, { 2, 4 }, { 4, 3 } },
    };
    for (const Case& c : cases) {
        // A new editor per row starts with empty lists. Loading with setLines records nothing,
        // which the count of one after the edit relies on.
        CodeEdit editor;
        editor.setLines(before);
        c.edit(editor);
        EXPECT_EQ(linesOf(editor), c.after) << c.what;
        ASSERT_EQ(editor.undoList().size(), 1u) << c.what;
        // Undo moves the transaction from one list to the other, and redo moves it back, so the
        // sizes change by one in opposite directions.
        editor.undo();
        EXPECT_EQ(linesOf(editor), before) << c.what;
        EXPECT_EQ(editor.caret(), c.caretAfterUndo) << c.what;
        EXPECT_TRUE(editor.undoList().empty()) << c.what;
        ASSERT_EQ(editor.redoList().size(), 1u) << c.what;
        editor.redo();
        EXPECT_EQ(linesOf(editor), c.after) << c.what;
        EXPECT_EQ(editor.caret(), c.caretAfterRedo) << c.what;
        EXPECT_EQ(editor.undoList().size(), 1u) << c.what;
        EXPECT_TRUE(editor.redoList().empty()) << c.what;
    }
}

// The signal carries a line number counted from one and the change in the number of lines.
TEST(CodeEditUndo, LineCountChangesAreReported)
{
    CodeEdit editor;
    editor.setLines({ "0000", "1111", "2222" });
    QSignalSpy spy(&editor, &CodeEdit::numberOfLinesChanged);
    editor.insertText({ 1, 0 }, QStringLiteral("a\nb\n"), true);
    editor.deleteText({ 0, 2 }, { 2, 0 }, true);
    editor.deleteText({ 0, 0 }, { 1, 0 }, true);
    editor.insertText({ 0, 1 }, QStringLiteral("no break"), true);
    ASSERT_EQ(spy.size(), 3);
    EXPECT_EQ(spy[0], (QList<QVariant> { 2, 2 }));
    EXPECT_EQ(spy[1], (QList<QVariant> { 2, -2 }));
    EXPECT_EQ(spy[2], (QList<QVariant> { 1, -1 }));
}

TEST(CodeEditUndo, OneCommandIsOneTransactionOfTheOuterKind)
{
    CodeEdit editor;
    editor.setLines({ "hello world" });
    QSignalSpy finished(&editor, &CodeEdit::finished);
    // A paste over a selection: the deletion and the insertion run in brackets of their
    // own inside the paste's.
    editor.beginTransaction(0, CodeEditTransaction::Paste);
    editor.deleteText({ 0, 0 }, { 0, 5 }, true);
    editor.beginTransaction(0, CodeEditTransaction::Typing);
    editor.insertText({ 0, 0 }, QStringLiteral("goodbye"), true);
    editor.endTransaction();
    editor.endTransaction();
    // Closing the inner bracket emits nothing; the signal comes once, when the outermost bracket
    // closes.
    EXPECT_EQ(finished.size(), 1);
    ASSERT_EQ(editor.undoList().size(), 1u);
    // The inner bracket's Typing is dropped in favour of the kind that was opened first.
    EXPECT_EQ(editor.undoList().front()->kind, CodeEditTransaction::Paste);
    EXPECT_EQ(editor.undoList().front()->actions().size(), 2u);
    editor.undo();
    EXPECT_EQ(linesOf(editor), QStringList { "hello world" });

    // A bracket that records nothing leaves the lists, and asked for silence emits nothing.
    editor.beginTransaction(CodeEdit::NoFinished, CodeEditTransaction::Cut);
    editor.endTransaction();
    // The second signal comes from the undo above, not from the empty bracket.
    EXPECT_EQ(finished.size(), 2);
    EXPECT_TRUE(editor.undoList().empty());
    // An empty bracket does not count as a new edit, so the undone paste can still be redone.
    EXPECT_EQ(editor.redoList().size(), 1u);
}

TEST(CodeEditUndo, ANewEditEndsRedo)
{
    CodeEdit editor;
    editor.setLines({ "" });
    editor.insertText({ 0, 0 }, QStringLiteral("a"), true);
    editor.undo();
    editor.insertText({ 0, 0 }, QStringLiteral("b"), true);
    EXPECT_FALSE(editor.isRedoAvailable());
    // With the redo list emptied by the second insertion this call does nothing, and the undone
    // "a" does not come back.
    editor.redo();
    EXPECT_EQ(linesOf(editor), QStringList { "b" });
}

TEST(CodeEditUndo, UndoAllAndRedoAllReportTheirSteps)
{
    CodeEdit editor;
    editor.setLines({ "" });
    QSignalSpy messages(&editor, &CodeEdit::message);
    // Even with nothing to undo a message is sent, with a count of 0.
    editor.undoAll();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0][0].toString(), QStringLiteral("Undone 0 actions"));
    for (const char* text : { "a", "b", "c" })
        editor.insertText(editor.caret(), QString::fromLatin1(text), true);
    editor.undoAll();
    EXPECT_EQ(messages.last()[0].toString(), QStringLiteral("Undone 3 actions"));
    EXPECT_EQ(linesOf(editor), QStringList { "" });
    editor.redoAll();
    EXPECT_EQ(messages.last()[0].toString(), QStringLiteral("Redone 3 actions"));
    EXPECT_EQ(linesOf(editor), QStringList { "abc" });
    EXPECT_EQ(editor.undoList().size(), 3u);
}

TEST(CodeEditUndo, RefusedWriteAccessChangesNothing)
{
    LockedEdit editor;
    // Loading text does not ask for write access, so a locked editor can still be filled.
    editor.setLines({ "keep" });
    editor.insertText({ 0, 0 }, QStringLiteral("x"), true);
    editor.deleteText({ 0, 0 }, { 0, 4 }, true);
    editor.replaceText({ 0, 0 }, { 0, 4 }, QStringLiteral("y"), true);
    EXPECT_EQ(linesOf(editor), QStringList { "keep" });
    EXPECT_TRUE(editor.undoList().empty());
    // A refused edit must not mark the document as changed either.
    EXPECT_FALSE(editor.isModified());
}

TEST(CodeEditUndo, TypingMergesAsTheUndoModeSays)
{
    // The five keystrokes of "ab cd" give five steps in mode 0, two in mode 1, where the two words
    // are kept apart, and a single one in mode 2.
    const std::pair<int, std::size_t> cases[] = { { 0, 5 }, { 1, 2 }, { 2, 1 } };
    for (const auto& [mode, steps] : cases) {
        // Declared before the editor, the guard is destroyed after it, so the mode holds for the
        // editor's whole life.
        UndoModeGuard guard(mode);
        CodeEdit editor;
        editor.setLines({ "" });
        editor.show();
        QTest::keyClicks(&editor, QStringLiteral("ab cd"));
        EXPECT_EQ(linesOf(editor), QStringList { "ab cd" }) << mode;
        EXPECT_EQ(editor.undoList().size(), steps) << mode;
        for (const auto& transaction : editor.undoList())
            EXPECT_EQ(transaction->kind, CodeEditTransaction::KeyTyping) << mode;
        // However the keystrokes were grouped, undoing all steps must lead back to the starting
        // text.
        editor.undoAll();
        EXPECT_EQ(linesOf(editor), QStringList { "" }) << mode;
    }
}
