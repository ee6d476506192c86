// Editor commands from the menus and keys of the real main window.

#include "EditingSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleToolBar.h"

namespace {

using EditorCommands = EditingJourney;

// Runs the syntax check on two small XML documents, one well formed and one whose inner element is
// never closed, and compares the kind of message box with the expected one. Both cases share one
// window and one handler, so each case needs its own file and an emptied list.
TEST_F(EditorCommands, CheckSyntaxOnAnXmlFileSaysWhatItFound)
{
    const struct {
        const char* text;
        const char* icon;
    } cases[] = {
        { "<Root>\n  <a/>\n</Root>\n", "information" },
        { "<Root>\n  <a>\n</Root>\n", "warning" },
    };
    ASSERT_NE(start(), nullptr);
    QStringList asked;
    CodeEditPromptHandlers handlers;
    // Takes the place of the message box: it records the icon kind and the text, then answers 1 so
    // that the command can go on without a user.
    handlers.message = [&](const CodeEditMessage& box) {
        asked.append(QString::fromLatin1(
                         box.icon == CodeEditMessage::Information ? "information" : "warning")
            + QStringLiteral(": ") + box.text);
        return 1;
    };
    setCodeEditPromptHandlers(handlers);
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The counter gives check1.xml and then check2.xml, so the second case opens a file of its
        // own instead of meeting the editor left open by the first.
        const QString path = work.filePath(QStringLiteral("check%1.xml").arg(++n));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.text);
        // Closing flushes QFile's buffer, so the whole text is on disk before the window opens the
        // path.
        file.close();
        window->editFile(Path(path));
        auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(path)));
        ASSERT_NE(code, nullptr);
        code->setFocus();
        // Emptied after the file is open, so only boxes raised by the command itself are counted.
        asked.clear();
        ASSERT_TRUE(fire("ToolCheckSyntax"));
        // Exactly one box per check; this also has to hold before first() is used, which needs a
        // non-empty list.
        ASSERT_EQ(asked.size(), 1);
        // An entry reads "warning: text", so the prefix compares the icon alone and leaves the
        // wording of the message free.
        EXPECT_TRUE(asked.first().startsWith(QLatin1String(c.icon))) << asked.first().toStdString();
    }
    setCodeEditPromptHandlers({});
}

} // namespace

namespace {

VindleCodeEdit* openExampleSource(
    EditingJourney& journey, VindleWindow* window, const QString& path)
{
    (void)journey;
    window->editFile(Path(path));
    auto* code = qobject_cast<VindleCodeEdit*>(window->findEditor(Path(path)));
    if (code) {
        code->setFocus();
        code->goToPosition(0, 0);
        QCoreApplication::processEvents();
    }
    return code;
}

TEST_F(EditorCommands, FindNextSelectsTheMatchAndReturnAloneChangesNothingUnseen)
{
    ASSERT_NE(startOnExample(), nullptr);
    const QString source = work.filePath(QStringLiteral("sum.s"));
    const QByteArray before = readFile(source);
    VindleCodeEdit* code = openExampleSource(*this, window, source);
    ASSERT_NE(code, nullptr);
    // F3 is pressed with no find dialog before it, so the text to look for is supplied through the
    // find history.
    EnvironmentSettings::current()->findHistory->setValue(QStringList { "next" });
    press(Qt::Key_F3);
    ASSERT_TRUE(code->hasSelection());
    EXPECT_EQ(code->selectionAnchor().line, code->caret().line);
    // Lower-cased because the match may be written in another case, such as "Next", and still
    // count.
    EXPECT_EQ(code->buffer().text(code->selectionAnchor(), code->caret()).toLower(),
        QStringLiteral("next"));
    // The caret pane follows.
    window->updateGUI(window);
    EXPECT_TRUE(
        window->caretPositionLabel()->text(0).contains(QString::number(code->caret().line + 1)))
        << window->caretPositionLabel()->text(0).toStdString();
    EXPECT_EQ(readFile(source), before);
}

TEST_F(EditorCommands, BookmarkNavigationMovesTheCaretToTheMark)
{
    ASSERT_NE(startOnExample(), nullptr);
    VindleCodeEdit* code = openExampleSource(*this, window, work.filePath(QStringLiteral("sum.s")));
    ASSERT_NE(code, nullptr);
    code->goToPosition(3, 0);
    press(Qt::Key_F2, Qt::ControlModifier);
    code->goToPosition(9, 0);
    press(Qt::Key_F2, Qt::AltModifier);
    EXPECT_EQ(code->caret().line, 3);
    code->goToPosition(0, 0);
    press(Qt::Key_F2);
    EXPECT_EQ(code->caret().line, 3);
}

TEST_F(EditorCommands, SaveAsGivesTheTitleTheNewNameWithoutAMark)
{
    ASSERT_NE(startOnExample(), nullptr);
    VindleCodeEdit* code = openExampleSource(*this, window, work.filePath(QStringLiteral("sum.s")));
    ASSERT_NE(code, nullptr);
    // The caret is at the very start, so the typed text becomes the first bytes of the document,
    // which the check on the copy relies on. It also leaves the document modified before the
    // command runs.
    typeText(QStringLiteral("; x"));
    const QString copy = work.filePath(QStringLiteral("sum2.s"));
    CodeEditPromptHandlers handlers;
    handlers.saveFileName = [&](const CodeEditFileQuestion&) { return copy; };
    setCodeEditPromptHandlers(handlers);
    // Both handlers lead to the same sum2.s in the work folder, so the outcome does not depend on
    // which of the two questions the command asks.
    setFileDialogChooser([&](const FileDialogRequest&) {
        return FileDialogAnswer { QStringList { work.path(), QStringLiteral("sum2.s") },
            QString() };
    });
    ASSERT_TRUE(fire("FileSaveAs"));
    setCodeEditPromptHandlers({});
    setFileDialogChooser({});
    EXPECT_TRUE(readFile(copy).startsWith("; x"));
    // The title is refreshed by hand, so the checks below do not depend on when the window would
    // next do it.
    window->updateGUI(window);
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("sum2.s")))
        << window->windowTitle().toStdString();
    EXPECT_FALSE(window->windowTitle().contains(QStringLiteral("*")))
        << window->windowTitle().toStdString();
}

} // namespace

namespace {

TEST_F(EditorCommands, TheCaretPaneFollowsEveryCaretMoveAfterGoToLine)
{
    ASSERT_NE(startOnExample(), nullptr);
    window->editFile(Path(work.filePath(QStringLiteral("sum.s"))));
    auto* code = qobject_cast<VindleCodeEdit*>(
        window->findEditor(Path(work.filePath(QStringLiteral("sum.s")))));
    ASSERT_NE(code, nullptr);
    code->setFocus();
    CodeEditPromptHandlers handlers;
    handlers.integer = [](const CodeEditIntegerQuestion&) { return std::optional<int>(5); };
    setCodeEditPromptHandlers(handlers);
    ASSERT_TRUE(fire("EditGoToLine"));
    setCodeEditPromptHandlers({});
    ASSERT_EQ(code->caret().line, 4);
    auto pane = [this] { return window->caretPositionLabel()->text(0).simplified(); };
    const QString atFive = pane();
    EXPECT_TRUE(atFive.contains(QLatin1String("5"))) << atFive.toStdString();
    for (int line = 6; line <= 8; ++line) {
        press(Qt::Key_Down);
        EXPECT_NE(pane(), atFive);
        EXPECT_TRUE(pane().contains(QString::number(line))) << pane().toStdString();
    }
}

} // namespace
