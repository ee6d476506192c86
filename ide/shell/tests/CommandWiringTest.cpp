#include "ShellTestSupport.h"

#include "ide/commands/Actions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

} // namespace

// A clipboard ring as a later step makes it: it is found by its registered name.
class FakeClipboardRing : public QWidget {
    Q_OBJECT

public:
    // Counts deliveries, so that a command wired twice shows as 2 and one not wired as 0.
    int clears = 0;

public slots:
    // Being a slot puts it in the meta-object, where a connection made by name can find it.
    void clearRing() { ++clears; }

signals:
    void pasteText(const QString& text);
};

namespace {

TEST(CommandWiring, EveryBuildCommandPassesItsPlaceInTheTable)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    ASSERT_NE(window->buildSignalMapper(), nullptr);
    // The spy has to listen before the first trigger, so that the record at index n belongs to
    // kind n.
    QSignalSpy spy(window->buildSignalMapper(), &QSignalMapper::mappedInt);
    Actions* table = Actions::instance();
    ASSERT_NE(table, nullptr);
    // The size must be kind + 1 after each trigger, so a command that reports twice or not at all
    // stops the loop at its own kind.
    for (int kind = 0; kind < 27; ++kind) {
        SCOPED_TRACE(kind);
        DeferredVindleAction* build = table->buildCommands[kind];
        ASSERT_NE(build, nullptr);
        // QAction::trigger() emits nothing while the action is disabled, whatever the reason.
        build->setEnabled(true);
        build->trigger();
        ASSERT_EQ(spy.size(), kind + 1);
        EXPECT_EQ(spy.last().at(0).toInt(), kind);
    }
    // The two pairs of equally named commands reach different kinds.
    EXPECT_EQ(table->buildCommands[16]->objectName(), table->buildCommands[24]->objectName());
    EXPECT_EQ(table->buildCommands[18]->objectName(), table->buildCommands[26]->objectName());
    // Equal names mean that findChild() by name could not tell 16 from 24, so the commands are
    // taken from the table by index.
    EXPECT_EQ(spy.at(16).at(0).toInt(), 16);
    EXPECT_EQ(spy.at(24).at(0).toInt(), 24);
}

// The button and the line edit are siblings. With the focus on the button, the way up through its
// parents never passes the line edit, so its selected text must survive; with the focus on the
// line edit itself the text goes.
TEST(CommandWiring, EditCutReachesTheNearestCutUpTheFocusChainElseNothing)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* tool = new QWidget;
    tool->setWindowTitle(QStringLiteral("Tool"));
    auto* layout = new QVBoxLayout(tool);
    auto* edit = new QLineEdit(QStringLiteral("cut me"));
    auto* button = new QPushButton(QStringLiteral("no cut here"));
    layout->addWidget(edit);
    layout->addWidget(button);
    window->addDockWindow(tool, VindleWindow::TopLeft, true, true, true);
    window->show();
    // focusWidget() answers only for the active window, so the focus checks below need the window
    // to be active first.
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* cut = window->findChild<VindleAction*>(QStringLiteral("EditCut"));
    ASSERT_NE(cut, nullptr);
    cut->setEnabled(true);

    button->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), button);
    edit->selectAll();
    cut->trigger();
    EXPECT_EQ(edit->text(), QStringLiteral("cut me"));

    edit->setFocus();
    edit->selectAll();
    cut->trigger();
    EXPECT_EQ(edit->text(), QString());
}

TEST(CommandWiring, TheWindowsDropdownItselfFocusesTheProjectExplorer)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* explorer = new QLineEdit;
    explorer->setWindowTitle(QStringLiteral("Project Explorer"));
    window->addDockWindow(explorer, VindleWindow::TopRight, true, true, true);
    // Registered after the window was made, so a lookup done only during construction would not
    // find it.
    registerGuiObject(explorer, QStringLiteral("ProjectWindow"));
    auto* other = new QLineEdit;
    other->setWindowTitle(QStringLiteral("Other"));
    window->addDockWindow(other, VindleWindow::TopLeft, true, true, true);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // The focus starts elsewhere, so the explorer can have it at the end only through the trigger.
    other->setFocus();

    auto* dropdown = window->findChild<QAction*>(QStringLiteral("VindleWindowDropdown"));
    ASSERT_NE(dropdown, nullptr);
    dropdown->trigger();
    EXPECT_EQ(QApplication::focusWidget(), explorer);
}

TEST(CommandWiring, TheDropdownsGetTheirPopupsFromTheUserInterfaceDefinition)
{
    ShellFixture fixture;
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(QStringLiteral(ORV_SOURCE_DIR "/ide/commands/vindle.xml")));
    GUIBuilder::setInstance(&builder);
    auto window = fixture.makeWindow();
    for (const char* name : { "FileNewFileDropdown", "FileOpenFileDropdown", "EditPasteDropdown",
             "DebugDropdown", "VindleWindowDropdown", "WebBrowserTextSizeDropdown" }) {
        SCOPED_TRACE(name);
        auto* dropdown = window->findChild<DropdownAction*>(QString::fromLatin1(name));
        ASSERT_NE(dropdown, nullptr);
        ASSERT_NE(dropdown->popup(), nullptr);
        EXPECT_EQ(dropdown->popup()->parent(), window.get());
    }
    // The window goes while the builder is still installed, and the static pointer is cleared
    // before the local builder ends, so later tests do not meet a dangling instance.
    window.reset();
    GUIBuilder::setInstance(nullptr);
}

TEST(CommandWiring, ALaterWindowFoundByNameIsWiredAndAWrongOneIsReported)
{
    ShellFixture fixture;
    // Declared before the window and so destroyed after it; the window never outlives the widgets
    // it is wired to.
    FakeClipboardRing ring;
    registerGuiObject(&ring, QStringLiteral("clipboardRingWindow"));
    QWidget output;
    registerGuiObject(&output, QStringLiteral("OutputWindow"));
    // What the test shows: the wires the window cannot make are reported.
    const testsupport::ExpectedDeadWires expected(QStringLiteral("@OutputWindow has no slot "));
    // Must exist before makeWindow(), since the warnings come while the window is being wired.
    WarningLog warnings;
    auto window = fixture.makeWindow();

    auto* clear = window->findChild<VindleAction*>(QStringLiteral("EditClearClipboardRing"));
    ASSERT_NE(clear, nullptr);
    clear->setEnabled(true);
    clear->trigger();
    EXPECT_EQ(ring.clears, 1);
    // A plain widget under the Output window's name lacks locateNext() and locatePrevious().
    const QStringList reported
        = window->missingConnections().filter(QStringLiteral("@OutputWindow"));
    EXPECT_EQ(reported,
        (QStringList { QStringLiteral("@OutputWindow has no slot locateNext()"),
            QStringLiteral("@OutputWindow has no slot locatePrevious()") }));
    EXPECT_EQ(warnings.lines.filter(QStringLiteral("@OutputWindow")).size(), 2)
        << "each is reported as it is found";
}

// The plain main window lacks exactly the handlers that its target layer brings (the
// debug sessions, the target log); the program's window lacks none, which the test of
// the started program's menus checks.
TEST(CommandWiring, TheMainWindowAloneMissesOnlyItsTargetLayersHandlers)
{
    ShellFixture fixture;
    WarningLog warnings;
    auto window = fixture.makeWindow();
    EXPECT_TRUE(warnings.noSuch().isEmpty()) << warnings.noSuch().join('\n').toStdString();
    // QStringList equality depends on the order, so this list follows the order in which the
    // window reports its missing slots, and one entry too many fails as well.
    QStringList expected;
    for (const char* slot :
        { "locateToAddress()", "debugStartActiveClicked()", "debugResetActiveClicked()",
            "debugAttachActiveClicked()", "debugExecuteActiveClicked()",
            "debugVerifyActiveClicked()", "debugStartSelectedClicked()",
            "debugResetSelectedClicked()", "debugAttachSelectedClicked()",
            "debugExecuteSelectedClicked()", "debugVerifySelectedClicked()", "debugStopClicked()",
            "debugRestartClicked()", "buildAndDebug()", "buildAndRun()", "showTargetLog()" })
        expected.append(QStringLiteral("VindleWindow has no slot ") + QLatin1String(slot));
    EXPECT_EQ(window->missingConnections(), expected);
}

} // namespace

#include "CommandWiringTest.moc"
#include "testsupport/DeadWire.h"
