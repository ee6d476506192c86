#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QAction>

#include <gtest/gtest.h>

namespace {

TEST(StatusBar, EachToggleInvertsItsSettingAndTwiceRestoresIt)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    EnvironmentSettings& s = fixture.settings();
    const std::pair<const char*, EnvironmentPropertyValue*> toggles[] = {
        { "ToggleTargetDeviceStatus", s.statusBarShowTarget },
        { "ToggleBuildStatus", s.statusBarShowBuildStatus },
        { "ToggleInsertOverwriteStatus", s.statusBarShowInsertMode },
        { "ToggleReadOnlyStatus", s.statusBarShowReadOnly },
        { "ToggleCaretPositionStatus", s.statusBarShowCaretPos },
        { "ToggleCapsLockStatus", s.statusBarShowCapsLock },
        { "ToggleNumLockStatus", s.statusBarShowNumLock },
        { "ToggleScrollLockStatus", s.statusBarShowScrollLock },
        { "ToggleTimeStatus", s.statusBarShowTime },
        { "ToggleStatusBarSizeGrip", s.statusBarShowSizeGrip },
        { "ToggleStatusBarFramePane", s.statusBarFramePanes },
    };
    for (const auto& [name, setting] : toggles) {
        SCOPED_TRACE(name);
        auto* command = window->findChild<QAction*>(QString::fromLatin1(name));
        ASSERT_NE(command, nullptr);
        const bool first = setting->toBool();
        command->setEnabled(true);
        command->trigger();
        EXPECT_EQ(setting->toBool(), !first);
        command->trigger();
        EXPECT_EQ(setting->toBool(), first);
    }
    window->findChild<QAction*>(QStringLiteral("HideStatusBar"))->trigger();
    EXPECT_FALSE(s.statusBar->toBool());
    window->findChild<QAction*>(QStringLiteral("ShowStatusBar"))->trigger();
    EXPECT_TRUE(s.statusBar->toBool());
}

TEST(StatusBar, ErrorsGoToTheBarAsOneLineOrToABoxWhenTheBarIsHidden)
{
    struct Case {
        int mode;
        bool barShown;
        bool box;
    };
    for (const Case& c :
        { Case { 1, true, false }, Case { 1, false, true }, Case { 0, true, true } }) {
        SCOPED_TRACE(c.mode * 10 + c.barShown);
        ShellFixture fixture;
        fixture.settings().errorDisplayMode->setValue(c.mode);
        fixture.settings().statusBar->setValue(c.barShown);
        auto window = fixture.makeWindow();
        window->vindleStatusBar()->setVisible(c.barShown);
        window->displayError(QStringLiteral("a<p>b"));
        if (c.box) {
            EXPECT_EQ(fixture.questions, QStringList({ "Orvane: a<p>b" }));
        } else {
            EXPECT_TRUE(fixture.questions.isEmpty());
            EXPECT_EQ(window->vindleStatusBar()->currentMessage(), QStringLiteral("a b"));
        }
    }
}

} // namespace
