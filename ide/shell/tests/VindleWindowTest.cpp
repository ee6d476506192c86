/*
 * Exercises the main window as a whole: its layout in each interface style, docking, focus
 * tracking, documents, keys, help, solutions and exit. A test typically writes settings, makes the
 * window, acts through a named command, a key or a direct call, and then checks the window, the
 * settings or what the fixture recorded. Message boxes end up as "caption: text" strings in the
 * fixture's questions, and its answers supply the replies. Help, browser, scripts and document
 * factories are handed over through ShellServices before the window is made. Where focus or keys
 * have to be seen for other widgets, the window is installed as an event filter on the
 * application.
 */
#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProjectSystem.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSplitter>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

struct StyleCase {
    int style;
    bool workspace;
    // Compared only when there is no workspace, so its value in the row for style 0 has no effect.
    VindleTabGroup::TabHideMode hideMode;
};

// GoogleTest finds this by argument-dependent lookup and prints its text for the parameter instead
// of the raw bytes of the struct.
void PrintTo(const StyleCase& c, std::ostream* out)
{
    *out << "style " << c.style;
}

class InterfaceStyle : public ::testing::TestWithParam<StyleCase> { };

TEST_P(InterfaceStyle, ConstructionListsEightTabGroupsWithTheDocumentsFourth)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(GetParam().style);
    auto window = fixture.makeWindow();
    // Positions in the list are fixed. Index 3 belongs to the documents and stays as a null entry
    // when they live in the workspace, so Bottom is at 4 and BottomRight at 7 in all three styles.
    const QList<VindleTabGroup*> groups = window->tabGroupList();
    ASSERT_EQ(groups.size(), 8);
    EXPECT_EQ(groups.at(0), window->dockSiteAt(VindleWindow::TopLeft)->tabGroup());
    EXPECT_EQ(groups.at(4), window->dockSiteAt(VindleWindow::Bottom)->tabGroup());
    EXPECT_EQ(groups.at(7), window->dockSiteAt(VindleWindow::BottomRight)->tabGroup());
    EXPECT_EQ(window->mdiWorkspace() != nullptr, GetParam().workspace);
    if (GetParam().workspace) {
        EXPECT_EQ(groups.at(3), nullptr);
    } else {
        ASSERT_NE(groups.at(3), nullptr);
        EXPECT_EQ(groups.at(3), window->firstDocumentTabGroup());
        EXPECT_EQ(groups.at(3)->tabHideMode(), GetParam().hideMode);
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, InterfaceStyle,
    ::testing::Values(StyleCase { 0, true, VindleTabGroup::AlwaysShowTabs },
        StyleCase { 1, false, VindleTabGroup::AlwaysShowTabs },
        StyleCase { 2, false, VindleTabGroup::NeverShowTabs }));

TEST(VindleWindow, StatusBarSettingNoStartsHiddenAndTheCommandOnlyWritesTheSetting)
{
    ShellFixture fixture;
    fixture.settings().statusBar->setValue(false);
    auto window = fixture.makeWindow();
    // A child of a window that is not shown reports isVisible() as false whatever its own state,
    // so without this call the first check would prove nothing.
    window->show();
    auto* toggle = window->findChild<VindleAction*>(QStringLiteral("ToggleStatusBar"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(window->vindleStatusBar()->isVisible());
    EXPECT_FALSE(toggle->isChecked());

    // No events are processed between this signal and the checks, so the setting, the bar and the
    // check mark must all have changed by the time the emit returns.
    emit toggle->activated();
    EXPECT_TRUE(fixture.settings().statusBar->toBool());
    EXPECT_TRUE(window->vindleStatusBar()->isVisible());
    EXPECT_TRUE(toggle->isChecked());
}

TEST(VindleWindow, ToolWindowsDockWithTheirSettingsDefinedByCaption)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* tool = new QLineEdit(window.get());
    tool->setWindowTitle(QStringLiteral("Properties"));
    window->addDockWindow(tool, VindleWindow::BottomRight, true, false, false);
    EXPECT_EQ(fixture.settings().dockSite(tool), int(VindleWindow::BottomRight));
    EXPECT_EQ(window->dockSiteAt(VindleWindow::BottomRight)->tabGroup()->indexOf(tool), 0);
    // The three flags given to addDockWindow come back under the keys 1, 2 and 4 in that order:
    // true, false, false reads as Show, Hide, Hide.
    EXPECT_EQ(fixture.settings().dockVisibilities(1).value(tool)->value(), QStringLiteral("Show"));
    EXPECT_EQ(fixture.settings().dockVisibilities(2).value(tool)->value(), QStringLiteral("Hide"));
    EXPECT_EQ(fixture.settings().dockVisibilities(4).value(tool)->value(), QStringLiteral("Hide"));
    EXPECT_EQ(window->dockSiteAt(VindleWindow::BottomRight)->header()->caption(),
        QStringLiteral("Properties"));

    // The builder's layouts move it, and the new site is recorded.
    window->dock(tool, VindleWindow::Bottom, -1);
    EXPECT_EQ(window->dockSiteAt(VindleWindow::Bottom)->tabGroup()->indexOf(tool), 0);
    EXPECT_EQ(fixture.settings().dockSite(tool), int(VindleWindow::Bottom));
}

// Focus tracking: a tool window docked at the bottom, a document, and places the focus
// visits that are not the user's work in the window.
class FocusTracking : public ::testing::Test {
protected:
    void SetUp() override
    {
        fixture.settings().interfaceStyle->setValue(1);
        window = fixture.makeWindow();
        // On the application the filter sees the focus events of all widgets, including those
        // inside documents and dialogs.
        qApp->installEventFilter(window.get());
        tool = new QLineEdit(window.get());
        tool->setWindowTitle(QStringLiteral("Output"));
        window->addDockWindow(tool, VindleWindow::Bottom, true, true, true);
        document = new FakeDocument(QStringLiteral("main.c"));
        window->addWindow(document);
        window->show();
        QApplication::setActiveWindow(window.get());
        // Keyboard focus is given only to widgets of the active window, so the tests depend on
        // this wait. A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Declared before the window because members are destroyed in reverse order: the window goes
    // first, while the fixture and its settings still exist.
    ShellFixture fixture;
    std::unique_ptr<VindleWindow> window;
    QLineEdit* tool = nullptr;
    FakeDocument* document = nullptr;
};

TEST_F(FocusTracking, ToolWindowAndDocumentFocusAreRecorded)
{
    tool->setFocus();
    // Lets work that was queued by the focus change finish before the results are read.
    QApplication::processEvents();
    EXPECT_EQ(window->activeDockSite(), window->dockSiteAt(VindleWindow::Bottom));
    ASSERT_FALSE(window->toolWindowOrder().isEmpty());
    // The most recently focused window stands at the end of the list; the editor order below
    // follows the same rule.
    EXPECT_EQ(window->toolWindowOrder().last(), tool);
    EXPECT_EQ(window->dockContextWindow(), tool);
    auto* hide = window->findChild<VindleAction*>(QStringLiteral("WindowDockHide"));
    ASSERT_NE(hide, nullptr);
    EXPECT_TRUE(hide->isEnabled());
    EXPECT_EQ(hide->menuTextArgument(), QStringLiteral("Output"));

    document->setFocus();
    QApplication::processEvents();
    // Focus in a document ends the dock context: there is no active site and no context window,
    // and the hide command, which named the tool window a moment ago, is disabled.
    EXPECT_EQ(window->activeDockSite(), nullptr);
    EXPECT_EQ(window->dockContextWindow(), nullptr);
    EXPECT_FALSE(hide->isEnabled());
    ASSERT_FALSE(window->editorOrder().isEmpty());
    EXPECT_EQ(window->editorOrder().last(), document);
}

TEST_F(FocusTracking, FocusInDialogsMenusAndTheMenuBarChangesNothing)
{
    tool->setFocus();
    QApplication::processEvents();
    const auto toolOrder = window->toolWindowOrder();
    const auto editors = window->editorOrder();

    // The dialog is a child of the main window, so a plain walk up the parents from its fields
    // would arrive there. The tracking has to tell such focus apart from work in the window
    // itself.
    QDialog dialog(window.get());
    auto* field = new QLineEdit(&dialog);
    // A document is used as well as a plain field because its type alone must not be enough to put
    // it in the editor order.
    auto* inDialog
        = new FakeDocument(QStringLiteral("dialog text"), VindleDocument::CodeEdit, &dialog);
    (void)field;
    // The events are sent by hand, so the dialog need not be shown and the real focus stays on the
    // tool window. The application filter sees them like any others.
    QFocusEvent focusIn(QEvent::FocusIn, Qt::OtherFocusReason);
    for (QObject* target : std::initializer_list<QObject*> { field, inDialog, window->menuBar() })
        QApplication::sendEvent(target, &focusIn);

    EXPECT_EQ(window->activeDockSite(), window->dockSiteAt(VindleWindow::Bottom));
    EXPECT_EQ(window->dockContextWindow(), tool);
    EXPECT_EQ(window->toolWindowOrder(), toolOrder);
    EXPECT_EQ(window->editorOrder(), editors);
}

struct KeypadCase {
    bool enabled;
    Qt::KeyboardModifiers modifiers;
    Qt::Key key;
    // Name of the one action expected to fire, or null when the key has to reach the editor as
    // text.
    const char* command;
};

void PrintTo(const KeypadCase& c, std::ostream* out)
{
    *out << (c.enabled ? "on " : "off ") << int(c.modifiers) << ' ' << int(c.key);
}

class KeypadKeys : public ::testing::TestWithParam<KeypadCase> { };

TEST_P(KeypadKeys, BecomeLineCommandsOnlyWithTheSettingOn)
{
    ShellFixture fixture;
    fixture.settings().editorNumericKeypadEnabled->setValue(GetParam().enabled);
    auto window = fixture.makeWindow();
    qApp->installEventFilter(window.get());
    auto* editor = new FakeDocument(QStringLiteral("a.c"));
    window->addWindow(editor);
    window->show();
    QApplication::setActiveWindow(window.get());
    editor->setFocus();

    QList<QSignalSpy*> spies;
    const char* names[]
        = { "EditCutLines", "EditCutLinesAppend", "EditCopyLines", "EditCopyLinesAppend" };
    // All four commands are watched, so a key that sets off the wrong one, or two at once, is
    // noticed.
    for (const char* name : names) {
        auto* action = window->findChild<VindleAction*>(QString::fromLatin1(name));
        ASSERT_NE(action, nullptr) << name;
        spies.append(new QSignalSpy(action, &VindleAction::activated));
    }
    // A click is a press and a release. The expected count of 1 therefore also means that the
    // release does not run the command a second time.
    QTest::keyClick(editor, GetParam().key, GetParam().modifiers);
    for (int i = 0; i < 4; ++i) {
        const bool expected = GetParam().command && qstrcmp(GetParam().command, names[i]) == 0;
        EXPECT_EQ(spies[i]->count(), expected ? 1 : 0) << names[i];
    }
    // A key turned into a command never reaches the editor.
    EXPECT_EQ(editor->toPlainText().isEmpty(), GetParam().command != nullptr);
    // The spies have no parent and the list holds plain pointers, so they are deleted by hand.
    qDeleteAll(spies);
}

// Minus cuts and Plus copies, and Shift selects the appending form. The last three rows each miss
// one condition and expect no command: the setting is off, the key is not from the keypad, or Ctrl
// is held too.
INSTANTIATE_TEST_SUITE_P(Keys, KeypadKeys,
    ::testing::Values(KeypadCase { true, Qt::KeypadModifier, Qt::Key_Minus, "EditCutLines" },
        KeypadCase {
            true, Qt::KeypadModifier | Qt::ShiftModifier, Qt::Key_Minus, "EditCutLinesAppend" },
        KeypadCase { true, Qt::KeypadModifier, Qt::Key_Plus, "EditCopyLines" },
        KeypadCase {
            true, Qt::KeypadModifier | Qt::ShiftModifier, Qt::Key_Plus, "EditCopyLinesAppend" },
        KeypadCase { false, Qt::KeypadModifier, Qt::Key_Minus, nullptr },
        KeypadCase { true, Qt::NoModifier, Qt::Key_Minus, nullptr },
        KeypadCase { true, Qt::KeypadModifier | Qt::ControlModifier, Qt::Key_Minus, nullptr }));

TEST(DocumentArea, StyleSwitchesKeepEveryDocumentAndTheFocus)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(0);
    auto window = fixture.makeWindow();
    window->show();
    QApplication::setActiveWindow(window.get());
    // A QPointer turns null when its object is destroyed, so the checks after each switch show
    // that the same documents were moved and not made anew.
    QPointer<FakeDocument> code = new FakeDocument(QStringLiteral("main.c"));
    QPointer<FakeDocument> html
        = new FakeDocument(QStringLiteral("page.htm"), VindleDocument::HTMLEdit);
    QPointer<FakeDocument> untitled = new FakeDocument(QString());
    for (FakeDocument* d : { code.data(), html.data(), untitled.data() })
        window->addWindow(d);
    // The second of three is focused, so that neither the first nor the last one added can pass
    // for the remembered document.
    window->focusWindow(html);
    ASSERT_EQ(window->mdiWorkspace()->subWindowList().size(), 3);

    window->tabbedDocumentInterface();
    QApplication::processEvents();
    ASSERT_TRUE(code && html && untitled);
    EXPECT_EQ(window->mdiWorkspace(), nullptr);
    VindleTabGroup* group = window->firstDocumentTabGroup();
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->count(), 3);
    for (FakeDocument* d : { code.data(), html.data(), untitled.data() })
        EXPECT_GE(group->indexOf(d), 0);
    EXPECT_EQ(group->currentPage(), html);
    // The switch also records itself in the setting, which was 0 at the start.
    EXPECT_EQ(fixture.settings().interfaceStyle->toInt(), 1);

    window->multipleDocumentInterface();
    QApplication::processEvents();
    ASSERT_TRUE(code && html && untitled);
    ASSERT_NE(window->mdiWorkspace(), nullptr);
    EXPECT_EQ(window->mdiWorkspace()->subWindowList().size(), 3);
    EXPECT_EQ(window->firstDocumentTabGroup(), nullptr);
    EXPECT_EQ(window->activeDocumentWindow(true), html);
}

// Lets go of Ctrl once the window selector is on the screen, as a user sees it. A release
// before the window system has shown it would be delivered before its showing: a race of
// the test platform, which shows a popup later than the program asks.
void releaseControlOnceTheSelectorIsShown(int triesLeft = 500)
{
    // The timer returns at once and the check runs later from the event loop. It polls every 10 ms
    // with 500 retries, roughly five seconds, and then sends the release anyway so that the
    // polling ends.
    QTimer::singleShot(10, [triesLeft] {
        QWidget* popup = QApplication::activePopupWidget();
        // The order matters: the popup and its native window are tested for null before
        // isExposed() is called on them.
        if ((!popup || !popup->windowHandle() || !popup->windowHandle()->isExposed())
            && triesLeft > 0) {
            releaseControlOnceTheSelectorIsShown(triesLeft - 1);
            return;
        }
        QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Control);
    });
}

TEST(DocumentArea, CtrlTabInTheWorkspaceReachesTheIdesOwnWindowStepping)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(0);
    auto window = fixture.makeWindow();
    // An application filter runs before the filters and handlers of single objects, so the window
    // can take Ctrl+Tab before QMdiArea applies its own stepping for that key.
    qApp->installEventFilter(window.get());
    auto* first = new FakeDocument(QStringLiteral("a.c"));
    auto* second = new FakeDocument(QStringLiteral("b.c"));
    window->addWindow(first);
    window->addWindow(second);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* next = window->findChild<VindleAction*>(QStringLiteral("WindowNext"));
    ASSERT_NE(next, nullptr);
    // Focus moving to the other document would not show who moved it; the count of this command
    // does.
    QSignalSpy stepped(next, &VindleAction::activated);
    second->setFocus();
    // With Ctrl held the window selector comes up; letting go of Ctrl, once it is shown,
    // chooses.
    releaseControlOnceTheSelectorIsShown();
    // The release is scheduled before this click, so it can still arrive if the click does not
    // return until the selector has closed.
    QTest::keyClick(second, Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(stepped.count(), 1);
    EXPECT_TRUE(second->toPlainText().isEmpty());
    // With two documents, one step away from the second leads to the first. The wait covers a
    // focus change that arrives after the click.
    EXPECT_TRUE(QTest::qWaitFor([first] { return first->hasFocus(); }, 5000));
}

TEST(DocumentArea, NewHorizontalTabGroupTakesTheCurrentTabAndThoseAfterIt)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(1);
    auto window = fixture.makeWindow();
    window->show();
    QApplication::setActiveWindow(window.get());
    QList<FakeDocument*> documents;
    for (int i = 1; i <= 5; ++i) {
        documents.append(new FakeDocument(QStringLiteral("file%1.c").arg(i)));
        window->addWindow(documents.last());
    }
    VindleTabGroup* first = window->firstDocumentTabGroup();
    // Index 2 of five becomes the current tab, so the first group keeps indexes 0 and 1, and the
    // new group takes 2, 3 and 4 in their old order.
    window->focusWindow(documents.at(2));
    ASSERT_EQ(first->currentPage(), documents.at(2));

    VindleTabGroup* added = window->newHorizontalTabGroup();
    ASSERT_NE(added, first);
    EXPECT_EQ(first->count(), 2);
    EXPECT_EQ(first->page(0), documents.at(0));
    EXPECT_EQ(first->page(1), documents.at(1));
    ASSERT_EQ(added->count(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(added->page(i), documents.at(i + 2));
    // The bottom dock site stays below the document groups.
    const int count = window->centralSplitter()->count();
    EXPECT_EQ(
        window->centralSplitter()->widget(count - 1), window->dockSiteAt(VindleWindow::Bottom));
}

TEST(DocumentArea, TheWindowsMenuListsTheEditorsAndFocusesTheOneChosen)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(1);
    // A setting of 9 goes with ten visible entries in the checks below, one more than its value.
    // The 12 editors opened are enough to reach that limit.
    fixture.settings().maxWindowMenuItems->setValue(9);
    auto window = fixture.makeWindow();
    // The entries are looked up by name and exist before any document does. Refreshing changes
    // their visibility and texts.
    auto entry = [&window](int n) {
        return window->findChild<VindleAction*>(QStringLiteral("ShowWindow%1").arg(n));
    };
    auto* none = window->findChild<VindleAction*>(QStringLiteral("WindowNoOpenEditors"));
    window->refreshWindowActions();
    EXPECT_TRUE(none->isVisible());
    EXPECT_FALSE(entry(1)->isVisible());

    QList<FakeDocument*> documents;
    for (int i = 1; i <= 12; ++i) {
        documents.append(new FakeDocument(QStringLiteral("file%1.c").arg(i)));
        window->addWindow(documents.last());
    }
    // A document that is not an editor is not listed.
    window->addWindow(new FakeDocument(QStringLiteral("page.htm"), VindleDocument::HTMLEdit));
    window->refreshWindowActions();
    EXPECT_FALSE(none->isVisible());
    for (int n = 1; n <= 10; ++n)
        EXPECT_TRUE(entry(n)->isVisible()) << n;
    for (int n = 11; n <= 20; ++n)
        EXPECT_FALSE(entry(n)->isVisible()) << n;
    // Entries 1 to 9 carry their number as a mnemonic. From 10 on a single digit no longer serves,
    // and the text is the plain title.
    EXPECT_EQ(entry(1)->menuText(), QStringLiteral("&1 file1.c"));
    EXPECT_EQ(entry(9)->menuText(), QStringLiteral("&9 file9.c"));
    EXPECT_EQ(entry(10)->menuText(), QStringLiteral("file10.c"));
    EXPECT_EQ(entry(2)->toolTip(), QStringLiteral("Activates the window containing file2.c."));

    window->show();
    // The focus widget checked below is known only while a window of the application is active, so
    // the window is activated before an entry is chosen.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    emit entry(4)->activated();
    // Entries count from 1 and the list from 0, so entry 4 is the document at index 3.
    EXPECT_EQ(QApplication::focusWidget(), documents.at(3));
}

TEST(DocumentArea, CloseAllStopsAtTheFirstEditorThatRefuses)
{
    struct Refusing : FakeDocument {
        using FakeDocument::FakeDocument;
        // An ignored close event makes QWidget::close() return false and leaves the widget open,
        // as when a user declines to close.
        void closeEvent(QCloseEvent* event) override { event->ignore(); }
    };
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(1);
    auto window = fixture.makeWindow();
    QPointer<FakeDocument> first = new FakeDocument(QStringLiteral("a.c"));
    QPointer<FakeDocument> refusing = new Refusing(QStringLiteral("b.c"));
    QPointer<FakeDocument> last = new FakeDocument(QStringLiteral("c.c"));
    for (FakeDocument* d : { first.data(), refusing.data(), last.data() }) {
        // Makes a successful close delete the document, which the QPointers then show as null.
        d->setAttribute(Qt::WA_DeleteOnClose);
        window->addWindow(d);
    }
    window->windowCloseAllClicked();
    // Deletion on close is deferred to an event. No event loop is running here, so those events
    // have to be delivered explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(first);
    EXPECT_TRUE(refusing);
    // The last document would have accepted its close event. That it survives shows that closing
    // stopped at the refusal instead of skipping past it.
    EXPECT_TRUE(last);
}

// Context help: the first object up the focus chain with a help() slot, else the page
// named by the nearest "$" name with the innermost "#" name as its anchor.
class HelpReceiver : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int calls = 0;
public slots:
    // Being a slot puts help() in the meta-object, where it can be found by name on a plain
    // QWidget. This relies on Q_OBJECT and on the moc file included at the end.
    void help() { ++calls; }
};

struct HelpCase {
    const char* outer;
    const char* inner;
    bool helpSlot;
    // Null when the help() slot is expected to answer, since no page is opened then.
    const char* page;
};

void PrintTo(const HelpCase& c, std::ostream* out)
{
    *out << c.outer << ' ' << c.inner << (c.helpSlot ? " with help()" : "");
}

class ContextHelp : public ::testing::TestWithParam<HelpCase> { };

TEST_P(ContextHelp, FollowsTheFocusChain)
{
    ShellFixture fixture;
    // Declared before the window, so it is destroyed after it and the window never outlives the
    // help object it was given.
    RecordingHelp help;
    help.firstTopic = QStringLiteral("/opt/orvane/html/start.htm");
    // One object plays both help system and browser, so a page is recorded whichever of the two
    // the window asks.
    ShellServices::setHelp(&help);
    ShellServices::setBrowser(&help);
    auto window = fixture.makeWindow();
    QWidget* outer
        = GetParam().helpSlot ? new HelpReceiver(window.get()) : new QWidget(window.get());
    outer->setObjectName(QString::fromUtf8(GetParam().outer));
    auto* inner = new QLineEdit(outer);
    inner->setObjectName(QString::fromUtf8(GetParam().inner));
    window->setCentralWidget(outer);
    window->show();
    QApplication::setActiveWindow(window.get());
    inner->setFocus();
    // The search starts at the focus widget, so the case means nothing unless the inner field
    // really has the focus.
    ASSERT_EQ(QApplication::focusWidget(), inner);

    window->helpHelpClicked();
    if (GetParam().helpSlot) {
        // The cast is valid because the same flag decided above that a HelpReceiver was created.
        EXPECT_EQ(static_cast<HelpReceiver*>(outer)->calls, 1);
        EXPECT_TRUE(help.helpPages.isEmpty());
    } else {
        EXPECT_EQ(help.helpPages, QStringList { QString::fromUtf8(GetParam().page) });
    }
}

// In the first row "$ide_watch_window" loses its "$", gains ".htm" in the start page's folder, and
// "#frag" is appended. In the second, "field" has no "#", so there is no anchor. The last row has
// both names, yet the slot takes precedence over the page.
INSTANTIATE_TEST_SUITE_P(Chains, ContextHelp,
    ::testing::Values(HelpCase { "$ide_watch_window", "#frag", false,
                          "/opt/orvane/html/ide_watch_window.htm#frag" },
        HelpCase { "$ide_watch_window", "field", false, "/opt/orvane/html/ide_watch_window.htm" },
        // Without a "$" name, the manual's start page rather than its folder.
        HelpCase { "plain", "#frag", false, "/opt/orvane/html/start.htm" },
        HelpCase { "$ide_watch_window", "#frag", true, nullptr }));

TEST(DialogHelp, ADialogWithoutAPageOfItsOwnLeadsToTheStartPage)
{
    ShellFixture fixture;
    RecordingHelp help;
    help.firstTopic = QStringLiteral("/opt/orvane/html/start.htm");
    ShellServices::setHelp(&help);
    ShellServices::setBrowser(&help);
    auto window = fixture.makeWindow();
    // Opened from a window that has both a page and a help() slot of its own.
    auto* opener = new HelpReceiver(window.get());
    opener->setObjectName(QStringLiteral("$ide_watch_window"));
    window->setCentralWidget(opener);
    window->show();
    // The opener is the dialog's parent, so a search that went on past the dialog would call its
    // help() slot or open its page.
    QDialog dialog(opener);
    auto* field = new QLineEdit(&dialog);
    dialog.show();
    QApplication::setActiveWindow(&dialog);
    field->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), field);

    window->helpHelpClicked();
    EXPECT_EQ(opener->calls, 0);
    EXPECT_EQ(help.helpPages, QStringList { QStringLiteral("/opt/orvane/html/start.htm") });

    dialog.setObjectName(QStringLiteral("$environment-options-dialog"));
    // Clears the first request so that the list compared below holds the second one alone.
    help.helpPages.clear();
    window->helpHelpClicked();
    EXPECT_EQ(help.helpPages,
        QStringList { QStringLiteral("/opt/orvane/html/environment-options-dialog.htm") });
}

TEST(Help, QuickLinksKeepTheirMarkInTheMenuAndDropItInTheTips)
{
    ShellFixture fixture;
    RecordingHelp help;
    // The ampersand marks the mnemonic. A menu draws it as an underline, but a status tip or a
    // help text would show the character itself.
    help.links = { { QStringLiteral("&Foo"), QStringLiteral("http://example.org/foo") } };
    ShellServices::setHelp(&help);
    ShellServices::setBrowser(&help);
    auto window = fixture.makeWindow();
    window->buildQuickLinksAndToolbars();
    auto* menu = window->findChild<QMenu*>(QStringLiteral("QuickLinksMenu"));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    QAction* link = menu->actions().first();
    EXPECT_EQ(link->text(), QStringLiteral("&Foo"));
    EXPECT_EQ(link->statusTip(), QStringLiteral("Display the Foo in the browser."));
    EXPECT_EQ(link->whatsThis(), QStringLiteral("<b>Foo</b><p>Display the Foo in the browser."));
    link->trigger();
    EXPECT_EQ(help.shown, QStringList { QStringLiteral("http://example.org/foo") });
}

TEST(Help, SyncAndReloadGoThroughTheHelpSystem)
{
    ShellFixture fixture;
    RecordingHelp help;
    help.current = QStringLiteral("/opt/orvane/html/ide_intro.htm");
    ShellServices::setHelp(&help);
    ShellServices::setBrowser(&help);
    auto window = fixture.makeWindow();
    window->helpReload();
    EXPECT_EQ(help.reloads, 1);
    // A single reload request does two things: it reloads the page and synchronises the help
    // system with the current one.
    EXPECT_EQ(help.synced, QStringList { help.current });
}

TEST(Tools, FileComparisonIsAddedAsADocument)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(1);
    QPointer<QWidget> made;
    ShellServices::registerDocumentFactory(VindleDocument::DiffDocument, [&made](QWidget* parent) {
        // The document is made with an empty title, so the caption checked below has to be
        // supplied after the factory returns.
        made = new FakeDocument(QString(), VindleDocument::DiffDocument, parent);
        return made.data();
    });
    auto window = fixture.makeWindow();
    window->toolDiffClicked();
    ASSERT_TRUE(made);
    EXPECT_EQ(made->windowTitle(), QStringLiteral("File Comparison"));
    EXPECT_GE(window->firstDocumentTabGroup()->indexOf(made), 0);
    EXPECT_TRUE(made->testAttribute(Qt::WA_DeleteOnClose));
}

TEST(Solutions, OpeningMakesTheSolutionCurrentWithItsFirstProjectActive)
{
    ShellFixture fixture;
    const QString path = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    auto window = fixture.makeWindow();
    window->openSolution(path);
    ASSERT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(fixture.settings().recentProjects->toStringList().value(0), path);
    EXPECT_EQ(fixture.settings().openProject->value(), path);
    EXPECT_EQ(window->activeProject(), QStringLiteral("Sum"));
    // The project name is also published as a Qt property, which has to agree with the getter.
    EXPECT_EQ(window->property("activeProject").toString(), QStringLiteral("Sum"));
    EXPECT_EQ(window->buildConfiguration(), QStringLiteral("Debug"));
    EXPECT_EQ(window->buildConfigurationComboBox()->count(), 2);
    EXPECT_EQ(window->ideState(), int(VindleWindow::Idle));
}

TEST(Solutions, AnUnreadableSolutionIsReportedAndLeavesNoneOpen)
{
    ShellFixture fixture;
    // This mode sends the error to a box, where the fixture records it, so the check does not
    // depend on the status bar.
    fixture.settings().errorDisplayMode->setValue(QStringLiteral("Using Dialog"));
    auto window = fixture.makeWindow();
    window->openSolution(QStringLiteral("/nonexistent/none.hzp"));
    EXPECT_FALSE(theProjectSystem->hasSolution());
    ASSERT_EQ(fixture.questions.size(), 1);
    EXPECT_TRUE(fixture.questions.first().contains(QStringLiteral("none.hzp")))
        << qPrintable(fixture.questions.first());
}

TEST(Solutions, SessionFileStandsBesideTheSolution)
{
    EXPECT_EQ(VindleWindow::sessionFileName(QStringLiteral("/work/blink.hzp")),
        QStringLiteral("/work/blink.hzs"));
    // Only the last suffix is replaced. Cutting at the first dot would turn this name into
    // blink.hzs, the session file of a different solution.
    EXPECT_EQ(VindleWindow::sessionFileName(QStringLiteral("/work/blink.rev2.hzp")),
        QStringLiteral("/work/blink.rev2.hzs"));
}

TEST(Exit, RefusedWhileBuildingWithTheReasonAsCaption)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    window->show();
    // Sets the state directly, so the refusal is tested without running a build.
    window->showIdeState(VindleWindow::Building);
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(fixture.questions,
        QStringList {
            QStringLiteral("Exit: You cannot exit/close while build is still in progress") });
}

TEST(Exit, CancelInSaveSolutionKeepsEverythingOpen)
{
    ShellFixture fixture;
    fixture.settings().interfaceStyle->setValue(1);
    const QString path = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    auto window = fixture.makeWindow();
    window->openSolution(path);
    QPointer<FakeDocument> document = new FakeDocument(QStringLiteral("sum.s"));
    window->addWindow(document);
    window->show();
    // The unsaved change is what makes closing ask. The answer has to be queued before close() is
    // called.
    theProjectSystem->root()->setModified(true);
    fixture.answers = { QMessageBox::Cancel };

    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    // The question comes before any document is closed, so cancelling finds the document and the
    // solution still there.
    EXPECT_TRUE(document);
    EXPECT_TRUE(theProjectSystem->hasSolution());
    EXPECT_EQ(fixture.questions,
        QStringList { QStringLiteral(
            "Save Solution: Do you want to save the changes made to the current solution?") });
}

class ThrowingScripts : public ScriptService {
public:
    // Closing the window asks whether a script is running, and this makes that question itself
    // fail.
    bool isRunning() const override { throw HException("The script system cannot be asked."); }
};

TEST(Exit, AFailureInTheCheckIsShownAndTheIdeStaysOpen)
{
    ShellFixture fixture;
    ThrowingScripts scripts;
    ShellServices::setScripts(&scripts);
    auto window = fixture.makeWindow();
    window->show();
    // A false result, rather than an exception arriving here, means the failure was caught while
    // the close event was handled. Qt does not support exceptions passing through its event
    // delivery.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->vindleStatusBar()->lastText(),
        QStringLiteral("The script system cannot be asked."));
}

TEST(Keys, CtrlZeroTogglesTheBottomDockSite)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    window->show();
    VindleDockSite* bottom = window->dockSiteAt(VindleWindow::Bottom);
    // Reads the site's own hidden flag, and the test works from either starting state: the first
    // key press must invert it and the second must restore it.
    const bool before = bottom->isHidden();
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_NE(bottom->isHidden(), before);
    QTest::keyClick(window.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(bottom->isHidden(), before);
}

} // namespace

#include "VindleWindowTest.moc"
