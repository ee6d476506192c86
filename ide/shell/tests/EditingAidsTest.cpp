// New documents, the undo drop-down, the text macros and the recording commands on the
// real main window.

#include "ShellTestSupport.h"

#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/shell/UndoWidgets.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A new instance with its own main window serves each test. The prompt handlers and dialog makers
// are set through calls that take no window, so they are not tied to its lifetime. The makers set
// by the tests also capture locals of the test body by reference, so TearDown has to clear them,
// or a later test could write to a log that is gone.
class EditingAids : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The message handler answers 0 at once, so a message that goes through it cannot hold the
        // test up waiting for a user.
        setCodeEditPromptHandlers({ [](const CodeEditMessage&) { return 0; }, {}, {}, {} });
        window = fixture.makeWindow();
        window->show();
        // QWidget::setFocus gives a widget the keyboard focus only in the active window, and the
        // recorder test depends on which widget has it.
        QApplication::setActiveWindow(window.get());
    }

    void TearDown() override
    {
        // The window goes first, while the fixture that made it and the handlers it may still call
        // are in place.
        window.reset();
        ShellServices::setNewFileDialogMaker({});
        ShellServices::setNewProjectDialogMaker({});
        setCodeEditPromptHandlers({});
    }

    // Looks an action up by object name among all descendants of the window. An unknown name gives
    // a null pointer, so the tests assert the result before they use it.
    QAction* command(const char* name) const
    {
        return window->findChild<QAction*>(QString::fromLatin1(name));
    }

    // Declared before the window because members are destroyed in reverse order, so the fixture
    // outlives the window even without the reset in TearDown.
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window;
};

// Takes the first run of digits in the name: "File12.txt" gives 12. A name without digits gives 0,
// because toInt() on the empty match fails and returns 0.
int numberIn(const QString& name)
{
    return QRegularExpression(QStringLiteral("\\d+")).match(name).captured().toInt();
}

// The expected numbers are relative to the first ones seen, so the test holds wherever the
// counters stand when it starts.
TEST_F(EditingAids, UntitledDocumentsCountOnTwoCountersThatNeverGoBack)
{
    window->newBlankFile();
    auto* first = qobject_cast<VindleCodeEdit*>(window->activeCodeEdit(false));
    ASSERT_NE(first, nullptr);
    const QString firstName = first->path().toString();
    EXPECT_TRUE(firstName.startsWith(QStringLiteral("File")));
    EXPECT_TRUE(firstName.endsWith(QStringLiteral(".txt")));
    const int n = numberIn(firstName);
    // The path is a name to show and to save under; no file stands behind it yet.
    EXPECT_FALSE(first->hasFile());

    BinaryEdit* binary = window->newUntitledBinaryDocument();
    const QString binaryName = binary->path().toString();
    EXPECT_TRUE(binaryName.startsWith(QStringLiteral("Binary")));
    EXPECT_TRUE(binaryName.endsWith(QStringLiteral(".bin")));
    const int b = numberIn(binaryName);

    window->newBlankFile();
    // A debug window's export takes its number from the same counter.
    VindleCodeEdit* exported = window->newUntitledDocument(QStringLiteral("File%1.txt"));
    // The second blank file took n + 1. If the first was File1.txt, that one is File2.txt and the
    // export is File3.txt. The binary document made in between must not use up a text number.
    EXPECT_EQ(exported->path().toString(), QStringLiteral("File%1.txt").arg(n + 2));
    // Likewise the two text documents made since the first binary one must leave its counter
    // alone, so the next number is b + 1.
    EXPECT_EQ(numberIn(window->newUntitledBinaryDocument()->path().toString()), b + 1);
    // Two blank files, the export and two binary documents, all still open.
    EXPECT_EQ(window->collectEditors().size(), 5);
}

TEST_F(EditingAids, PasteAsNewDocumentPastesTheClipboardAndGoesToTheTop)
{
    // The command takes no text argument, so the clipboard has to be filled before it runs. The
    // two lines make the caret check below meaningful.
    QApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
    window->pasteNewDocument();
    auto* editor = qobject_cast<VindleCodeEdit*>(window->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("one\ntwo"));
    EXPECT_EQ(editor->caret(), (QCodeBufferPosition { 0, 0 }));
}

// Records what the window puts into the New File dialog.
class RecordingNewFile : public NewFileDialogInterface {
public:
    // The dialog is handed over to the window's code, so the test cannot look at it afterwards. It
    // writes into a list owned by the test instead, which has to outlive the dialog.
    explicit RecordingNewFile(QStringList& log)
        : log(log)
    {
    }
    void addTemplate(const NewFileTemplateInfo& entry) override
    {
        // One entry reads group/name/extension, for example "C/C File/c". The extension keeps
        // apart templates that share a name.
        log.append(
            entry.group + QLatin1Char('/') + entry.name + QLatin1Char('/') + entry.extension);
    }
    void setCurrentGroup(const QString& group) override
    {
        log.append(QStringLiteral("group ") + group);
    }
    int exec() override
    {
        // Returns at once instead of waiting for a user. Its place in the log shows what had been
        // set up by the time the dialog ran.
        log.append(QStringLiteral("exec"));
        return 0;
    }
    QStringList& log;
};

// The same kind of recorder for the New Project dialog. It logs the preselected page with group
// and name, since both project commands use this dialog and differ in that page.
class RecordingNewProject : public NewProjectDialogInterface {
public:
    explicit RecordingNewProject(QStringList& log)
        : log(log)
    {
    }
    void addTemplate(const NewProjectTemplateInfo& entry) override
    {
        // Only a template flagged as an empty solution gets the suffix: "(Other Projects)/Empty
        // Solution (empty)" against "(Other Projects)/Staging".
        log.append(entry.group + QLatin1Char('/') + entry.name
            + (entry.emptySolution ? QStringLiteral(" (empty)") : QString()));
    }
    void setCurrentPage(const QString& group, const QString& name) override
    {
        log.append(QStringLiteral("page ") + group + QLatin1Char('/') + name);
    }
    int exec() override
    {
        log.append(QStringLiteral("exec"));
        return 0;
    }
    QStringList& log;
};

TEST_F(EditingAids, TheNewFileDialogGetsTheCTemplatesWithoutCpp)
{
    QStringList log;
    // Starts as false so that the check below also fails if the maker is never called.
    bool targetNull = false;
    // The lambda holds references to log and targetNull, so it may be called only while this test
    // body runs.
    ShellServices::setNewFileDialogMaker([&](QWidget* parent, ProjectElement* target) {
        EXPECT_EQ(parent, window.get());
        targetNull = target == nullptr;
        return std::make_unique<RecordingNewFile>(log);
    });
    window->newFile();
    EXPECT_TRUE(targetNull);
    // The whole log is compared, which fixes the order as well: the templates, then the
    // preselected group, then exec. "Assembly File" is expected three times, once for each of its
    // extensions.
    EXPECT_EQ(log,
        (QStringList { QStringLiteral("C/C File/c"), QStringLiteral("C/Header File/h"),
            QStringLiteral("Assembly/Assembly File/s43"),
            QStringLiteral("Assembly/Assembly File/asm"),
            QStringLiteral("Assembly/Assembly File/s"), QStringLiteral("Assembly/Include File/inc"),
            QStringLiteral("Misc/Memory Map File/xml"),
            QStringLiteral("Misc/Linker Placement File/xml"),
            QStringLiteral("Misc/JavaScript File/js"), QStringLiteral("Misc/XML File/xml"),
            QStringLiteral("group C"), QStringLiteral("exec") }));
}

TEST_F(EditingAids, TheNewProjectDialogsPreselectTheirPages)
{
    QStringList log;
    ShellServices::setNewProjectDialogMaker(
        [&](QWidget*, ProjectElement*) { return std::make_unique<RecordingNewProject>(log); });
    window->newBlankSolution();
    // Both commands must offer the same three templates in the same order; only the page entry
    // after them differs.
    const QStringList templates { QStringLiteral("(Other Projects)/Empty Solution (empty)"),
        QStringLiteral("(Other Projects)/Staging"), QStringLiteral("(Other Projects)/Combining") };
    EXPECT_EQ(log,
        templates
            + QStringList({ QStringLiteral("page (Other Projects)/Empty Solution"),
                QStringLiteral("exec") }));
    // The maker stays installed and writes to the same list, so without this the second comparison
    // would still contain the first run.
    log.clear();
    window->newProject();
    EXPECT_EQ(log,
        templates
            + QStringList(
                { QStringLiteral("page (Other Projects)/Executable"), QStringLiteral("exec") }));
}

// Sends a mouse event straight to the widget, with no need for a real pointer. A move reports no
// held button, which makes it a hover. sendEvent delivers synchronously, so the effects can be
// checked as soon as this returns, and it leaves ownership of the stack event here.
void sendMouse(QWidget* target, QEvent::Type type, const QPoint& at, Qt::MouseButton button)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button,
        type == QEvent::MouseMove ? Qt::NoButton : button, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

TEST_F(EditingAids, TheUndoDropDownCountsAndUndoesTheEntriesPointedAt)
{
    window->newBlankFile();
    auto* editor = qobject_cast<VindleCodeEdit*>(window->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    // Five separate insertions give five undo entries. The list shows the newest first, so row 0
    // stands for "e" and row 4 for "a".
    for (const char* text : { "a", "b", "c", "d", "e" })
        editor->insertAtCaret(QString::fromLatin1(text));
    ASSERT_EQ(editor->undoList().size(), 5u);

    auto* menu = window->findChild<QMenu*>(QStringLiteral("UndoMenu"));
    ASSERT_NE(menu, nullptr);
    // popup() returns without waiting for the menu to close, unlike exec(). The list is filled by
    // the time it is read below.
    menu->popup(QPoint(0, 0));
    QUndoWidget* drop = window->undoListWidget();
    ASSERT_NE(drop, nullptr);
    QMyListBox* list = drop->list();
    ASSERT_EQ(list->count(), 5);
    EXPECT_EQ(drop->countLabel()->text(), QStringLiteral("Undo 1 Action"));

    QWidget* viewport = list->viewport();
    // visualItemRect() is in viewport coordinates, so the events go to the viewport and not to the
    // list. Pointing at row 3 selects rows 0 to 3, which makes four actions, because an entry can
    // be undone only after the newer ones.
    sendMouse(
        viewport, QEvent::MouseMove, list->visualItemRect(list->item(3)).center(), Qt::NoButton);
    EXPECT_EQ(list->selectedItems().size(), 4);
    EXPECT_TRUE(list->item(3)->isSelected());
    EXPECT_FALSE(list->item(4)->isSelected());
    EXPECT_EQ(drop->countLabel()->text(), QStringLiteral("Undo 4 Actions"));

    const QPoint third = list->visualItemRect(list->item(2)).center();
    // Releasing the right button must neither undo anything nor close the menu.
    sendMouse(viewport, QEvent::MouseButtonRelease, third, Qt::RightButton);
    EXPECT_EQ(editor->text(), QStringLiteral("abcde"));
    EXPECT_TRUE(menu->isVisible());

    // The row under the release decides, not the earlier hover over row 3. Row 2 means three
    // actions, so "e", "d" and "c" go and "ab" is left.
    sendMouse(viewport, QEvent::MouseButtonRelease, third, Qt::LeftButton);
    EXPECT_EQ(editor->text(), QStringLiteral("ab"));
    EXPECT_FALSE(menu->isVisible());
}

TEST_F(EditingAids, CtrlQChordsTypeAndCastTheMacroWords)
{
    window->newBlankFile();
    auto* editor = qobject_cast<VindleCodeEdit*>(window->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    // The chord is two key presses in a row: Ctrl+Q starts it and the next key picks the word. The
    // typed word brings its own trailing space.
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_K, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("const "));

    editor->insertAtCaret(QStringLiteral("x"));
    // "const " fills columns 0 to 5, so the inserted "x" lies between columns 6 and 7. With a
    // selection, the second chord wraps it as a cast instead of only typing a word.
    editor->setSelection({ 0, 6 }, { 0, 7 });
    QTest::keyClick(editor, Qt::Key_Q, Qt::ControlModifier);
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), QStringLiteral("const (char)(x)"));

    auto* declare = qobject_cast<VindleAction*>(command("EditDeclareConst"));
    ASSERT_NE(declare, nullptr);
    EXPECT_EQ(declare->menuText(), QStringLiteral("Insert \"const\""));
    EXPECT_EQ(declare->statusTip(), QStringLiteral("Insert \"const\" at the cursor position."));
}

TEST_F(EditingAids, TheRecordingCommandsFollowTheRecorderAndCarryItsKey)
{
    window->newBlankFile();
    auto* editor = qobject_cast<VindleCodeEdit*>(window->activeCodeEdit(false));
    ASSERT_NE(editor, nullptr);
    auto* start = qobject_cast<VindleAction*>(command("MacroStartRecording"));
    auto* pause = command("MacroPauseRecording");
    auto* stop = qobject_cast<VindleAction*>(command("MacroStopRecording"));
    auto* cancel = command("MacroCancelRecording");
    auto* play = command("MacroPlayRecording");
    // Checked before the lambda below is first called, since it dereferences all five pointers.
    ASSERT_TRUE(start && pause && stop && cancel && play);
    // Read before recording starts, because the key moves to the stop command for as long as the
    // recorder runs.
    const QKeySequence key = start->accel();
    auto states = [&] {
        return QList<bool> { start->isEnabled(), pause->isEnabled(), stop->isEnabled(),
            cancel->isEnabled(), play->isEnabled() };
    };
    // In the order start, pause, stop, cancel, play. Play is enabled whenever the recorder is off,
    // even with an empty recording, as the end of the test shows.
    const QList<bool> idle { true, false, false, false, true };
    const QList<bool> recording { false, true, true, true, false };
    EXPECT_EQ(states(), idle);

    // Outside an editor the command changes nothing.
    auto* elsewhere = new QLineEdit(window.get());
    elsewhere->show();
    elsewhere->setFocus();
    window->startRecording();
    EXPECT_EQ(states(), idle);
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderOff);

    editor->setFocus();
    // With the focus in the editor the same call now works. One key serves both commands: stop
    // takes it over and start loses it, so the two never share it.
    window->startRecording();
    EXPECT_EQ(states(), recording);
    EXPECT_EQ(stop->accel(), key);
    EXPECT_TRUE(start->accel().isEmpty());
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::Recording);
    window->pauseRecording(true);
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderPaused);
    // False resumes the recording, so that the keys typed next are recorded.
    window->pauseRecording(false);
    QTest::keyClicks(editor, QStringLiteral("hi"));

    // Stop works wherever the focus is.
    elsewhere->setFocus();
    window->stopRecording();
    EXPECT_EQ(states(), idle);
    EXPECT_EQ(start->accel(), key);
    EXPECT_TRUE(stop->accel().isEmpty());
    EXPECT_EQ(CodeEdit::macroRecorderState(), CodeEdit::RecorderOff);
    // The recording is kept after stopping and holds the typed "hi".
    EXPECT_FALSE(CodeEdit::macroRecording().isEmpty());

    editor->setFocus();
    window->startRecording();
    // Cancelling leaves no recording at all: the one kept from the first run is gone too.
    window->cancelRecording();
    EXPECT_EQ(states(), idle);
    EXPECT_TRUE(CodeEdit::macroRecording().isEmpty());
}

} // namespace
