// The marks a code editor draws from the rest of the IDE, as a user meets them: the last
// build's error lines in a document opened after the build, and the Breakpoints window
// following the caret from one breakpoint line to the next.

#include "EditingSupport.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using EditorMarks = EditingJourney;

constexpr std::uint32_t diagnosticLine = 0x2;

// The line of the example's source that holds the text, or -1.
int lineOf(CodeEdit* editor, const QString& text)
{
    const QStringList lines = editor->text().split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line)
        if (lines.at(line).contains(text))
            return line;
    return -1;
}

QList<int> markedLines(CodeEdit* editor)
{
    QList<int> lines;
    for (int line = 0; line < editor->buffer().lineCount(); ++line)
        if (editor->buffer().lineFlags(line) & diagnosticLine)
            lines.append(line);
    return lines;
}

TEST_F(EditorMarks, AFailedBuildMarksItsErrorsInADocumentOpenedAfterIt)
{
    // An instruction the assembler does not know, at the end of the example.
    QFile source(work.filePath(QStringLiteral("sum.s")));
    ASSERT_TRUE(source.open(QIODevice::Append));
    source.write("        dcx.w r5\n");
    source.close();
    ASSERT_NE(startOnExample(), nullptr);
    const Path path(source.fileName());
    if (QWidget* open = window->findEditor(path)) {
        open->setFocus();
        press(Qt::Key_F4, Qt::ControlModifier);
    }
    ASSERT_EQ(window->findEditor(path), nullptr);

    window->activateWindow();
    window->setFocus();
    ASSERT_TRUE(enabled("BuildBuildProject"));
    press(Qt::Key_F7);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return window->ideState() == VindleWindow::Idle && window->buildErrorCounts()[0] > 0;
        },
        60000));

    // The explorer's row, double-clicked.
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    auto* rows = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    const QList<QTreeWidgetItem*> found
        = rows->findItems(QStringLiteral("sum.s"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    for (QTreeWidgetItem* up = found.first()->parent(); up; up = up->parent())
        up->setExpanded(true);
    rows->scrollToItem(found.first());
    const QPoint at = rows->visualItemRect(found.first()).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(rows->viewport(), Qt::LeftButton, {}, at);
    auto* editor = qobject_cast<VindleCodeEdit*>(window->findEditor(path));
    ASSERT_NE(editor, nullptr);
    const int bad = lineOf(editor, QStringLiteral("dcx.w"));
    ASSERT_GE(bad, 0);
    EXPECT_EQ(markedLines(editor), QList<int> { bad });
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

TEST_F(EditorMarks, TheBreakpointsWindowFollowsTheCaretOntoABreakpointLine)
{
    ASSERT_NE(startOnExample(), nullptr);
    const Path path(work.filePath(QStringLiteral("sum.s")));
    window->editFile(path);
    auto* editor = qobject_cast<VindleCodeEdit*>(window->findEditor(path));
    ASSERT_NE(editor, nullptr);
    auto* breakpoints = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("BreakpointsWindow")));
    ASSERT_NE(breakpoints, nullptr);
    auto* list = breakpoints->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);

    // F9 on two lines, the caret moved by the arrow keys.
    const int first = lineOf(editor, QStringLiteral("clr.w r4"));
    const int second = lineOf(editor, QStringLiteral("dec.w r5"));
    ASSERT_GT(first, 0);
    ASSERT_GT(second, first + 1);
    editor->setFocus();
    editor->goToPosition(first, 0);
    press(Qt::Key_F9);
    for (int line = first; line < second; ++line)
        press(Qt::Key_Down);
    press(Qt::Key_F9);
    const auto rowText = [&] {
        QTreeWidgetItem* row = list->currentItem();
        return row ? row->text(0).toStdString() : std::string();
    };
    const auto rowName = [](int line) { return QStringLiteral("sum.s, line %1").arg(line + 1); };
    QStringList rows;
    for (QTreeWidgetItemIterator it(list); *it; ++it)
        if ((*it)->text(0).startsWith(QLatin1String("sum.s, line")))
            rows << (*it)->text(0);
    const auto rowOf = [&](int line) { return rowName(line).toStdString(); };
    QStringList expected { rowName(first), rowName(second) };
    rows.sort();
    expected.sort();
    ASSERT_EQ(rows.join(u'|').toStdString(), expected.join(u'|').toStdString());

    // Up to the first breakpoint line: its row is the current one; a line without one
    // leaves the selection where it was; down again: the second row.
    for (int line = second; line > first; --line)
        press(Qt::Key_Up);
    ASSERT_EQ(editor->caret().line, first);
    EXPECT_EQ(rowText(), rowOf(first));
    press(Qt::Key_Down);
    EXPECT_EQ(rowText(), rowOf(first));
    for (int line = first + 1; line < second; ++line)
        press(Qt::Key_Down);
    ASSERT_EQ(editor->caret().line, second);
    EXPECT_EQ(rowText(), rowOf(second));
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

// A breakpoint keeps to its line's text as a bookmark does: Return at the end of its line
// adds a line below it and leaves it in place; Return at the end of the line above moves it
// down with its text.
TEST_F(EditorMarks, ABreakpointStaysWithItsLineWhenLinesAreAdded)
{
    ASSERT_NE(startOnExample(), nullptr);
    const Path path(work.filePath(QStringLiteral("sum.s")));
    window->editFile(path);
    auto* editor = qobject_cast<VindleCodeEdit*>(window->findEditor(path));
    ASSERT_NE(editor, nullptr);
    auto* breakpoints = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("BreakpointsWindow")));
    ASSERT_NE(breakpoints, nullptr);
    auto* list = breakpoints->findChild<QTreeWidget*>();
    ASSERT_NE(list, nullptr);
    const QString marked = QStringLiteral("clr.w r4");
    const int line = lineOf(editor, marked);
    ASSERT_GT(line, 0);
    editor->setFocus();
    editor->goToPosition(line, 0);
    press(Qt::Key_F9);
    press(Qt::Key_F2, Qt::ControlModifier);
    const auto breakpointRows = [list] {
        QStringList rows;
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if ((*it)->text(0).startsWith(QLatin1String("sum.s, line")))
                rows << (*it)->text(0);
        return rows;
    };
    const auto bookmarkedLines = [editor] {
        QList<int> lines;
        for (int n = 0; n < editor->buffer().lineCount(); ++n)
            if (editor->buffer().lineFlags(n) & QCodeLine::Bookmark)
                lines.append(n);
        return lines;
    };
    ASSERT_EQ(breakpointRows(), QStringList { QStringLiteral("sum.s, line %1").arg(line + 1) });
    ASSERT_EQ(bookmarkedLines(), QList<int> { line });

    struct Case {
        const char* what;
        int returnOn;
    };
    for (const Case& c : { Case { "Return at the end of its line", 0 },
             Case { "Return at the end of the line above", -1 } }) {
        SCOPED_TRACE(c.what);
        const int before = lineOf(editor, marked);
        editor->goToPosition(before + c.returnOn, 0);
        press(Qt::Key_End);
        press(Qt::Key_Return);
        const int now = lineOf(editor, marked);
        ASSERT_EQ(now, before - c.returnOn);
        EXPECT_EQ(breakpointRows(), QStringList { QStringLiteral("sum.s, line %1").arg(now + 1) });
        EXPECT_EQ(bookmarkedLines(), QList<int> { now }) << "the bookmark keeps to it too";
    }
    EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
}

} // namespace
