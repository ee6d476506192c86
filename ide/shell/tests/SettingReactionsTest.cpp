#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QAction>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using W = VindleWindow;

const char* const toggleNames[] = { "ToggleTargetDeviceStatus", "ToggleBuildStatus",
    "ToggleInsertOverwriteStatus", "ToggleCaretPositionStatus", "ToggleReadOnlyStatus",
    "ToggleCapsLockStatus", "ToggleNumLockStatus", "ToggleScrollLockStatus", "ToggleTimeStatus",
    "ToggleStatusBarSizeGrip", "ToggleStatusBarFramePane" };

} // namespace

TEST(SettingReactions, ShowTimeMovesOnlyTheClockButReappliesEveryToggle)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    window->restoreLayout();
    EnvironmentSettings& s = fixture.settings();
    for (const char* name : toggleNames) {
        QAction* toggle = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(toggle, nullptr) << name;
        toggle->setChecked(!toggle->isChecked());
    }
    const bool clockShown = s.statusBarShowTime->toBool();
    const bool caretShown = s.statusBarShowCaretPos->toBool();

    window->findChild<QAction*>(QStringLiteral("ToggleTimeStatus"))->trigger();
    EXPECT_EQ(window->clockLabel()->isVisible(), !clockShown);
    window->findChild<QAction*>(QStringLiteral("ToggleTimeStatus"))->trigger();
    EXPECT_EQ(s.statusBarShowTime->toBool(), clockShown);
    EXPECT_EQ(window->clockLabel()->isVisible(), clockShown);
    EXPECT_EQ(s.statusBarShowCaretPos->toBool(), caretShown);

    const EnvironmentPropertyValue* settingsOf[]
        = { s.statusBarShowTarget, s.statusBarShowBuildStatus, s.statusBarShowInsertMode,
              s.statusBarShowCaretPos, s.statusBarShowReadOnly, s.statusBarShowCapsLock,
              s.statusBarShowNumLock, s.statusBarShowScrollLock, s.statusBarShowTime,
              s.statusBarShowSizeGrip, s.statusBarFramePanes };
    for (size_t i = 0; i < std::size(toggleNames); ++i)
        EXPECT_EQ(window->findChild<QAction*>(QString::fromLatin1(toggleNames[i]))->isChecked(),
            settingsOf[i]->toBool())
            << toggleNames[i];
}

TEST(SettingReactions, AMaximizedWindowKeepsItsSizeGripUntilItIsNormalAgain)
{
    ShellFixture fixture;
    EnvironmentSettings& s = fixture.settings();
    s.mainWindowState->setValue(QStringLiteral("Maximized"));
    auto window = fixture.makeWindow();
    window->restoreLayout();
    ASSERT_TRUE(window->isMaximized());
    const bool before = window->vindleStatusBar()->isSizeGripEnabled();
    s.statusBarShowSizeGrip->setValue(!before);
    EXPECT_EQ(window->vindleStatusBar()->isSizeGripEnabled(), before);
    window->showNormal();
    s.statusBarShowTime->setValue(!s.statusBarShowTime->toBool());
    EXPECT_EQ(window->vindleStatusBar()->isSizeGripEnabled(), !before);
}

TEST(SettingReactions, IconsSplittersAndTheStatusBarFollowTheirSettings)
{
    ShellFixture fixture;
    EnvironmentSettings& s = fixture.settings();
    s.mainWindowState->setValue(QStringLiteral("Normal"));
    auto window = fixture.makeWindow();
    window->restoreLayout();

    s.largeIcons->setValue(true);
    EXPECT_EQ(window->iconSize(), QSize(24, 24));
    s.largeIcons->setValue(false);
    EXPECT_EQ(window->iconSize(), QSize(16, 16));

    for (bool opaque : { false, true }) {
        s.showContentsWhileSizing->setValue(opaque);
        for (QSplitter* splitter : window->findChildren<QSplitter*>())
            EXPECT_EQ(splitter->opaqueResize(), opaque);
    }

    s.statusBar->setValue(false);
    EXPECT_FALSE(window->vindleStatusBar()->isVisible());
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("ToggleStatusBar"))->isChecked());
    // A pane switched on does not bring the hidden bar back.
    s.statusBarShowTime->setValue(!s.statusBarShowTime->toBool());
    EXPECT_FALSE(window->vindleStatusBar()->isVisible());
    s.statusBar->setValue(true);
    EXPECT_TRUE(window->vindleStatusBar()->isVisible());
}

TEST(SettingReactions, RestoringTheLayoutPlacesTheWindow)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const QRect desktop = screen->virtualGeometry();
    struct Case {
        QString stored;
        QRect expected;
    };
    const Case cases[] = {
        { QString(), QRect(50, 50, 650, 440) },
        { QStringLiteral("60,70,500,400"), QRect(60, 70, 500, 400) },
        // Partly off the screen: cut to the desktop.
        { QStringLiteral("%1,80,900,400").arg(desktop.right() - 499),
            QRect(desktop.right() - 499, 80, 500, 400) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored.toStdString());
        ShellFixture fixture;
        fixture.settings().mainWindowState->setValue(QStringLiteral("Normal"));
        if (!c.stored.isNull())
            fixture.settings().mainWindowGeometry->setValue(c.stored);
        auto window = fixture.makeWindow();
        window->restoreLayout();
        EXPECT_EQ(window->geometry(), c.expected);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->isMaximized());
    }
}

TEST(SettingReactions, AFullScreenStateStartsInFullScreen)
{
    ShellFixture fixture;
    fixture.settings().mainWindowState->setValue(QStringLiteral("Fulled"));
    auto window = fixture.makeWindow();
    window->restoreLayout();
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(window->currentWorkspace(), 4);
    ASSERT_NE(window->fullScreenExitItem(), nullptr);
    EXPECT_TRUE(window->menuBar()->actions().contains(window->fullScreenExitItem()));
    EXPECT_TRUE(window->findChild<QAction*>(QStringLiteral("ViewFullScreen"))->isChecked());

    // Saving writes the state back as it is.
    window->saveSettings();
    EXPECT_EQ(fixture.settings().mainWindowState->value(), "Fulled");
    window->exitFullScreenMode();
    window->saveSettings();
    EXPECT_EQ(fixture.settings().mainWindowState->value(), "Normal");
    EXPECT_FALSE(fixture.settings().mainWindowToolbarState->value().isEmpty());
    EXPECT_EQ(fixture.settings().mainWindowGeometry->toRect(), window->normalGeometry());
}

TEST(SettingReactions, TheOptionsCommandsOpenTheirDialogs)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QStringList pages;
    ShellServices::setEnvironmentOptionsFactory([&pages](QWidget* parent, const QString& page) {
        pages.append(page.isNull() ? QStringLiteral("(last)") : page);
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    int configured = 0;
    ShellServices::setToolConfigureFactory([&configured](QWidget* parent) {
        ++configured;
        auto* dialog = new QDialog(parent);
        QTimer::singleShot(0, dialog, &QDialog::accept);
        return dialog;
    });
    window->viewEditorProperties();
    window->findChild<QAction*>(QStringLiteral("ToolOptions"))->trigger();
    window->findChild<QAction*>(QStringLiteral("ToolConfigure"))->trigger();
    ShellServices::setEnvironmentOptionsFactory({});
    ShellServices::setToolConfigureFactory({});
    EXPECT_EQ(
        pages, (QStringList { QStringLiteral("Text Editor/General"), QStringLiteral("(last)") }));
    EXPECT_EQ(configured, 1);
    EXPECT_TRUE(window->findChildren<QDialog*>().isEmpty());
    // Without the dialogs the commands do nothing.
    window->toolOptionsClicked();
    window->toolConfigureClicked();
}
