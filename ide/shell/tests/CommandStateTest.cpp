/*
 * Checks which commands the main window enables and what its caption says as the IDE state,
 * debugger, interface style, focus and open editor change. Each test first sets up a situation,
 * then has the window refresh through showIdeState() or updateGUI(), and last reads the actions by
 * object name and the window title. The debugger's answers come from a window subclass with plain
 * fields, and a small widget with two properties plays a tool window that can delete and undo.
 * Changing these fields refreshes nothing by itself, so the refresh has to follow the change.
 */
#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

// A main window whose target and debugger answer as a test says.
class ScriptedTargetWindow : public VindleWindow {
public:
    // The defaults describe no target, no frames and, with -1, no selected frame. The overrides
    // read the fields at each call, so a test has to set them before the call that updates the
    // commands.
    bool connected = false;
    int frames = 0;
    int selected = -1;
    bool autoStep = false;

    bool isTargetConnected() const override { return connected; }
    int debuggerFrameCount() const override { return frames; }
    int selectedFrameIndex() const override { return selected; }
    bool isAutoStepping() const override { return autoStep; }
};

// A window part that deletes and undoes as its properties say.
class DeletingView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool canDelete MEMBER canDelete)
    Q_PROPERTY(bool canUndo MEMBER canUndo)

public:
    // The MEMBER properties read these fields directly and have no change signal, so after an
    // assignment the test has to call updateGUI() itself.
    bool canDelete = false;
    bool canUndo = false;

public slots:
    // Empty because only the enabled states are tested; the commands are never triggered on this
    // widget.
    void del() { }
    void undo() { }
};

namespace {

// One situation and what the window must show in it. The state is the plain number given to
// showIdeState(): as the captions show, 1 is building, 2 running and 3 stopped at a break.
struct DebugCase {
    const char* name;
    int state;
    bool connected;
    int frames;
    int selected;
    bool autoStep;
    // The commands expected enabled among those checked; the others disabled.
    std::vector<std::string> enabled;
    // Object name of the action that must hold the F5 shortcut.
    const char* f5;
    const char* caption;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DebugCase. Without it a failure would print the struct as raw bytes.
void PrintTo(const DebugCase& c, std::ostream* out)
{
    *out << c.name;
}

class DebugCommandState : public ::testing::TestWithParam<DebugCase> { };

TEST_P(DebugCommandState, FollowsTheIdeStateFramesAndTarget)
{
    const DebugCase& c = GetParam();
    ShellFixture fixture;
    // Created here and not by the fixture, as the test needs the subclass; it therefore calls
    // makeConnections() itself.
    ScriptedTargetWindow window;
    window.makeConnections();
    window.connected = c.connected;
    window.frames = c.frames;
    window.selected = c.selected;
    window.autoStep = c.autoStep;
    // Comes after the four fields are set, because the commands are worked out from them here.
    window.showIdeState(c.state);

    // Only these commands are checked. A name added to a case's enabled list but not here would go
    // unnoticed, so extend both together.
    for (const char* name : { "DebugGo", "DebugStop", "DebugBreak", "DebugAutoStep",
             "DebugStepInto", "DebugStepOver", "DebugStepOut", "DebugFrameUp", "DebugFrameDown",
             "DebugRunToCursor", "DebugLocate", "DebugSetToZero", "DebugStartActive" }) {
        SCOPED_TRACE(name);
        auto* action = window.findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr);
        // The list holds std::string, so find() compares the characters of the name and not the
        // pointers.
        const bool expected
            = std::find(c.enabled.begin(), c.enabled.end(), name) != c.enabled.end();
        EXPECT_EQ(action->isEnabled(), expected);
    }
    auto* go = window.findChild<QAction*>(QStringLiteral("DebugGo"));
    auto* start = window.findChild<QAction*>(QStringLiteral("DebugStartActive"));
    const QKeySequence f5(Qt::Key_F5);
    // Gives the name of the action that has F5, or an empty text if neither has. DebugGo is asked
    // first and would hide a second holder.
    EXPECT_EQ(go->shortcut() == f5    ? "DebugGo"
            : start->shortcut() == f5 ? "DebugStartActive"
                                      : "",
        std::string(c.f5));
    EXPECT_EQ(window.windowTitle().toStdString(), c.caption);
}

using V = std::vector<std::string>;
// Neighbouring cases differ in little, so each shows one rule. Autostepping turns off DebugLocate,
// which running allows. One frame gives no DebugStepOut; two do. With two frames, DebugFrameUp
// needs frame 0 selected and DebugFrameDown frame 1, and with -1 neither is enabled. Stopped
// without a target, DebugGo is off though stepping stays on. Case names become part of the test
// names, where GoogleTest takes only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Situations, DebugCommandState,
    ::testing::Values(
        DebugCase { "idle", 0, false, 0, -1, false, {}, "DebugGo", "Orvane for MSP430" },
        DebugCase {
            "building", 1, false, 0, -1, false, {}, "DebugGo", "Orvane for MSP430 [building]" },
        DebugCase { "running", 2, true, 0, -1, false,
            V { "DebugStop", "DebugBreak", "DebugAutoStep", "DebugLocate", "DebugSetToZero" },
            "DebugGo", "Orvane for MSP430 [run]" },
        DebugCase { "autostepping", 2, true, 0, -1, true,
            V { "DebugStop", "DebugBreak", "DebugAutoStep", "DebugSetToZero" }, "DebugGo",
            "Orvane for MSP430 [autostep]" },
        DebugCase { "oneFrame", 3, true, 1, 0, false,
            V { "DebugGo", "DebugStop", "DebugAutoStep", "DebugStepInto", "DebugStepOver",
                "DebugRunToCursor", "DebugLocate", "DebugSetToZero" },
            "DebugGo", "Orvane for MSP430 [break]" },
        DebugCase { "innermostOfTwo", 3, true, 2, 0, false,
            V { "DebugGo", "DebugStop", "DebugAutoStep", "DebugStepInto", "DebugStepOver",
                "DebugStepOut", "DebugFrameUp", "DebugRunToCursor", "DebugLocate",
                "DebugSetToZero" },
            "DebugGo", "Orvane for MSP430 [break]" },
        DebugCase { "outermostOfTwo", 3, true, 2, 1, false,
            V { "DebugGo", "DebugStop", "DebugAutoStep", "DebugStepInto", "DebugStepOver",
                "DebugStepOut", "DebugFrameDown", "DebugRunToCursor", "DebugLocate",
                "DebugSetToZero" },
            "DebugGo", "Orvane for MSP430 [break]" },
        DebugCase { "stoppedNoTarget", 3, false, 2, -1, false,
            V { "DebugStop", "DebugAutoStep", "DebugStepInto", "DebugStepOver", "DebugStepOut",
                "DebugRunToCursor", "DebugLocate", "DebugSetToZero" },
            "DebugGo", "Orvane for MSP430 [break]" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandState, CascadeAndTileOnlyInTheMultipleWindowsStyle)
{
    // Each style gets a fixture and window of its own, with the setting made before the window
    // exists. Cascade and tile go with style 0 only, and the tab group command with the other two.
    for (int style : { 0, 1, 2 }) {
        SCOPED_TRACE(style);
        ShellFixture fixture;
        fixture.settings().interfaceStyle->setValue(style);
        auto window = fixture.makeWindow();
        window->updateGUI();
        for (const char* name :
            { "WindowCascade", "WindowTileHorizontally", "WindowTileVertically" })
            EXPECT_EQ(
                window->findChild<QAction*>(QString::fromLatin1(name))->isEnabled(), style == 0);
        EXPECT_EQ(
            window->findChild<QAction*>(QStringLiteral("WindowNewHorizontalTabGroup"))->isEnabled(),
            style != 0);
    }
}

TEST(CommandState, TheFocusChainDecidesDeleteUndoAndCutAndTheCaption)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* view = new DeletingView;
    view->setWindowTitle(QStringLiteral("Project Explorer"));
    view->setFocusPolicy(Qt::StrongFocus);
    window->addDockWindow(view, VindleWindow::TopRight, true, true, true);
    auto* plain = new QWidget;
    plain->setWindowTitle(QStringLiteral("Plain"));
    plain->setFocusPolicy(Qt::StrongFocus);
    window->addDockWindow(plain, VindleWindow::TopLeft, true, true, true);
    window->show();
    // Qt gives keyboard focus only within the active window, so the test waits for activation
    // before it moves the focus.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto enabled = [&](const char* name) {
        return window->findChild<QAction*>(QString::fromLatin1(name))->isEnabled();
    };

    struct Step {
        QWidget* focus;
        bool canDelete;
        bool canUndo;
        bool del;
        bool undo;
        const char* caption;
    };
    // In the last step the view could both delete and undo, but the focus is on the plain widget,
    // so both commands must be off: only the focused part and what encloses it count.
    const Step steps[] = {
        { view, true, false, true, false, "Orvane for MSP430 - Project Explorer" },
        { view, false, true, false, true, "Orvane for MSP430 - Project Explorer" },
        { plain, true, true, false, false, "Orvane for MSP430 - Plain" },
    };
    for (const Step& step : steps) {
        view->canDelete = step.canDelete;
        view->canUndo = step.canUndo;
        step.focus->setFocus();
        // The widget is passed explicitly, so the result doesn't depend on when a focus change is
        // handled.
        window->updateGUI(step.focus);
        EXPECT_EQ(enabled("EditDelete"), step.del);
        EXPECT_EQ(enabled("EditRemove"), step.del);
        EXPECT_EQ(enabled("EditUndo"), step.undo);
        // Neither widget offers a cut, so it stays off even where deleting is possible.
        EXPECT_FALSE(enabled("EditCut"));
        EXPECT_EQ(window->windowTitle().toStdString(), step.caption);
    }
}

// The editor, not the focus chain, answers for its file: its name and modified mark in the
// caption in each caption format, its commands, and the File menu's texts.
TEST(CommandState, AnEditorDecidesTheCaptionAndItsCommands)
{
    ShellFixture fixture;
    auto owner = fixture.makeWindow();
    VindleWindow& window = *owner;
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("main.c"));
    {
        // The inner block closes the file at its end, so the text is on disk before the window
        // opens it.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("int x;\n");
    }
    // The result of openFile() isn't itself a QWidget pointer, so dynamic_cast crosses to that
    // side first and qobject_cast then narrows it to the editor. A null passes through both and is
    // caught below.
    auto* editor = qobject_cast<VindleCodeEdit*>(
        dynamic_cast<QWidget*>(window.openFile(Path(path), true, Edit::Modifiable)));
    ASSERT_NE(editor, nullptr);
    auto action
        = [&](const char* name) { return window.findChild<QAction*>(QString::fromLatin1(name)); };
    window.updateGUI(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane for MSP430 - main.c"));
    EXPECT_EQ(action("FileSave")->text(), QStringLiteral("&Save main.c"));
    for (const char* name : { "EditCut", "EditCutLines", "EditGoToLine", "EditInsertFile",
             "EditSelectAll", "EditIndent" })
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // A freshly opened file has no change to take back; the insertion below turns this on and adds
    // the " *" to the caption.
    EXPECT_FALSE(action("EditUndo")->isEnabled());

    editor->insertTextAsPaste(QStringLiteral("y"));
    window.updateGUI(&window);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Orvane for MSP430 - main.c *"));
    EXPECT_TRUE(action("EditUndo")->isEnabled());

    // Locked, the editor refuses the commands that change the text.
    editor->setModState(Edit::Locked, true);
    window.updateGUI(&window);
    for (const char* name : { "EditCut", "EditCutLines", "EditInsertFile", "EditIndent" })
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    // Copying leaves the text alone, so it stays enabled; this also shows that the lock doesn't
    // simply turn off all of the editor's commands.
    EXPECT_TRUE(action("EditCopy")->isEnabled());

    struct CaptionCase {
        int format;
        int state;
        QString caption;
    };
    // Format 0 shows the bare file name and format 2 the full path. The state's tag comes before
    // the file, and the star stays in both cases because the inserted text is neither saved nor
    // undone.
    const CaptionCase cases[] = {
        { 0, VindleWindow::Stopped, QStringLiteral("Orvane for MSP430 [break] - main.c *") },
        { 2, VindleWindow::Idle, QStringLiteral("Orvane for MSP430 - ") + path + " *" },
    };
    for (const CaptionCase& c : cases) {
        // Set on the live window, so the new format has to take effect with the refresh that
        // follows, without reopening the file.
        fixture.settings().fileNameCaptionFormat->setValue(c.format);
        window.showIdeState(c.state);
        window.updateGUI(&window);
        EXPECT_EQ(window.windowTitle(), c.caption) << c.format;
    }
}

} // namespace

#include "CommandStateTest.moc"
