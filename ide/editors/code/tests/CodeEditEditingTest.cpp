/*
 * Tests the editing helpers beneath the commands: finding words and delimiters, building
 * whitespace, indenting and switching a file's write permission. Most tests set text and caret,
 * call one method and compare the positions or text it returns, with positions counted from zero
 * and ends exclusive. Tests that type, paint or use the editor's options set those options on the
 * editor first, since the result depends on them.
 */
#include "EditorTestSupport.h"

#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/languages/CodeEditCParser.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CodeEditEditing, WordBeforeTheCaret)
{
    struct Case {
        const char* line;
        int caret;
        const char* word;
        int start;
        int end;
    };
    // The word extends to both sides of the caret: column 2 in "for" gives 0 to 3. At column 0 the
    // word starting there is taken, but in "a b" the blank before column 2 means none. Digits and
    // the underscore belong to a word. Column 5 of "ab" is past the line end and finds nothing.
    const Case cases[] = {
        { "    ife", 7, "ife", 4, 7 },
        { "for", 2, "for", 0, 3 },
        { "xyz = 1", 0, "xyz", 0, 3 },
        { "a b", 2, "", -1, -1 },
        { "", 0, "", -1, -1 },
        { "x_1(", 3, "x_1", 0, 3 },
        { "ab", 5, "", -1, -1 },
    };
    CodeEdit editor;
    // Virtual space allows a caret beyond the end of the line, which the last case relies on.
    editor.editingOptions().virtualSpace = true;
    for (const Case& c : cases) {
        editor.setText(QString::fromUtf8(c.line));
        editor.setCaretPosition({ 0, c.caret });
        QString word;
        int start = -1;
        int end = -1;
        editor.wordBeforeCaret(word, start, end);
        EXPECT_EQ(word, QString::fromUtf8(c.word)) << c.line;
        if (word.isEmpty()) {
            // QString compares null and empty as equal, so the null result needs its own check.
            // The start and end are not compared without a word.
            EXPECT_TRUE(word.isNull()) << c.line;
            continue;
        }
        EXPECT_EQ(start, c.start) << c.line;
        EXPECT_EQ(end, c.end) << c.line;
    }
}

TEST(CodeEditEditing, MatchingDelimiters)
{
    struct Case {
        const char* text;
        QCodeBufferPosition caret;
        bool found;
        QCodeBufferPosition nearPosition;
        QCodeBufferPosition farPosition;
    };
    const Case cases[] = {
        { "if (a)", { 0, 5 }, true, { 0, 6 }, { 0, 3 } },
        { "x(y)z", { 0, 2 }, true, { 0, 1 }, { 0, 4 } },
        { "((a))", { 0, 0 }, true, { 0, 0 }, { 0, 5 } },
        { "f(/* ( */ a)", { 0, 1 }, false, {}, {} },
        { "{\n  x;\n}", { 0, 0 }, true, { 0, 0 }, { 2, 1 } },
        { "no delimiters", { 0, 3 }, false, {}, {} },
        { "(open", { 0, 0 }, false, {}, {} },
    };
    CodeEditCParser parser;
    CodeEdit editor;
    editor.setParser(&parser);
    for (const Case& c : cases) {
        editor.setText(QString::fromUtf8(c.text));
        editor.setCaretPosition(c.caret);
        QCodeBufferPosition nearPosition;
        QCodeBufferPosition farPosition;
        QChar opening;
        QChar closing;
        bool found = false;
        editor.findMatchingDelimiter(nearPosition, farPosition, opening, closing, false, found);
        EXPECT_EQ(found, c.found) << c.text;
        if (!c.found)
            continue;
        EXPECT_EQ(nearPosition, c.nearPosition) << c.text;
        EXPECT_EQ(farPosition, c.farPosition) << c.text;
    }
}

TEST(CodeEditEditing, DelimiterHighlightMarksBothCharactersUntilTheNextCommand)
{
    CodeEditCParser parser;
    auto editor = makeEditor(QStringLiteral("call(a, b);"));
    editor->setParser(&parser);
    editor->setCaretPosition({ 0, 4 });
    editor->highlightMatchingDelimiter(QLatin1Char('('));
    ASSERT_TRUE(editor->isDelimiterHighlightShown());
    // The highlight keeps the column of each character itself, so the closing parenthesis is 9
    // here, not the 10 behind it.
    EXPECT_EQ(editor->delimiterHighlight().first, (QCodeBufferPosition { 0, 4 }));
    EXPECT_EQ(editor->delimiterHighlight().second, (QCodeBufferPosition { 0, 9 }));
    const QImage image = grabEditor(*editor);
    const int barY = editor->baseline() + 3;
    // Aims at the middle of column 9, three pixels below the baseline, where the mark is painted.
    const int x = editor->marginWidth() + 9 * editor->charWidth() + editor->charWidth() / 2;
    EXPECT_EQ(image.pixelColor(x, barY), QColor(Qt::darkGray));

    // A character that is no delimiter leaves it off.
    editor->setCaretPosition({ 0, 1 });
    // Moving the caret already removes the highlight, before the next call is made.
    EXPECT_FALSE(editor->isDelimiterHighlightShown());
    editor->highlightMatchingDelimiter(QLatin1Char('a'));
    EXPECT_FALSE(editor->isDelimiterHighlightShown());
}

TEST(CodeEditEditing, WhitespaceWithAndWithoutTabs)
{
    struct Case {
        bool useTabs;
        int tabSize;
        int width;
        int start;
        const char* expected;
    };
    // Tabs go to the next multiple of the tab size, so the start column matters. Six columns from
    // 0 are one tab to 4 and two blanks; six from 2 are one tab to 4 and one to 8. One column from
    // 2 reaches no stop and stays a blank.
    const Case cases[] = {
        { false, 4, 6, 0, "      " },
        { true, 4, 6, 0, "\t  " },
        { true, 4, 6, 2, "\t\t" },
        { true, 4, 1, 2, " " },
        { true, 4, 9, 0, "\t\t " },
        { true, 4, 0, 0, "" },
    };
    CodeEdit editor;
    for (const Case& c : cases)
        EXPECT_EQ(editor.makeWhitespace(c.useTabs, c.tabSize, c.width, c.start),
            QString::fromUtf8(c.expected))
            << c.width << " from " << c.start;
}

TEST(CodeEditEditing, PaddingWidensTheWhitespaceRunAtTheLineEnd)
{
    CodeEdit editor;
    editor.editingOptions().tabSize = 4;
    editor.editingOptions().useTabs = true;
    editor.editingOptions().virtualSpace = true;
    editor.setText(QStringLiteral("ab  "));
    // The run "  " from column 2 and two more columns become one tab to column 4 and
    // two blanks.
    editor.padToPosition({ 0, 6 });
    EXPECT_EQ(editor.buffer().lineText(0), QStringLiteral("ab\t  "));
    // Five characters take six columns: "ab" up to 2, the tab up to 4, and two blanks.
    EXPECT_EQ(editor.visualColumn({ 0, 5 }).column, 6);
    // The line already reaches past column 2; padding never shortens it.
    editor.padToPosition({ 0, 2 });
    EXPECT_EQ(editor.buffer().lineText(0), QStringLiteral("ab\t  "));
}

TEST(CodeEditEditing, SmartIndentOnTypingAClosingBrace)
{
    auto editor = makeEditor(QStringLiteral("int f()\n{\n    x = 1;\n    "));
    editor->editingOptions().indentMode = 2;
    editor->editingOptions().indentSize = 4;
    editor->editingOptions().useTabs = false;
    editor->editingOptions().closeBrace = false;
    editor->setCaretPosition({ 3, 4 });
    QTest::keyClicks(editor.get(), QStringLiteral("}"));
    // The four blanks before the brace are removed, which lines it up with the opening brace in
    // column 0.
    EXPECT_EQ(editor->buffer().lineText(3), QStringLiteral("}"));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 3, 1 }));
    // The brace and the removed indentation are one step: a single undo restores the four blanks.
    editor->undo();
    EXPECT_EQ(editor->buffer().lineText(3), QStringLiteral("    "));
}

TEST(CodeEditEditing, ToggleReadOnlyFlipsTheFilesPermission)
{
    QTemporaryDir folder;
    const QString name = folder.filePath(QStringLiteral("a.c"));
    {
        // The inner block ends the file's life, so its contents are written out before the editor
        // loads it.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("int a;\n");
    }
    CodeEdit editor;
    ASSERT_TRUE(editor.load(Path(name)));
    ASSERT_EQ(editor.modState(), Edit::Modifiable);
    editor.toggleReadOnly();
    // Reads the permission from disk and not from the editor, since the command has to change the
    // file itself.
    EXPECT_FALSE(QFile::permissions(name) & QFile::WriteOwner);
    editor.toggleReadOnly();
    EXPECT_TRUE(QFile::permissions(name) & QFile::WriteOwner);
    EXPECT_EQ(editor.modState(), Edit::Modifiable);

    // An editor without a file has no permission to flip and stays modifiable.
    CodeEdit untitled;
    untitled.toggleReadOnly();
    EXPECT_EQ(untitled.modState(), Edit::Modifiable);
}

} // namespace
