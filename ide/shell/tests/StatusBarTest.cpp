/*
 * Checks the window's status bar by running the window's own commands, error display, clock call
 * and key handling, and comparing the outcome with the settings and with what the bar's labels
 * display. Each window is made from a fresh ShellFixture, and a setting the window has to start
 * with is written before makeWindow. The two lock pane tests also change state shared by the whole
 * process: the reader of the lock keys and an event filter on the application. They put both back
 * before they end.
 */
#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleStatusBar.h"

#include "platform/lockkeys/LockKeys.h"

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QKeyEvent>
#include <QLabel>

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
        // QAction::trigger does nothing on a disabled action, so the command is enabled first and
        // the check does not depend on the state the window left it in.
        command->setEnabled(true);
        command->trigger();
        EXPECT_EQ(setting->toBool(), !first);
        command->trigger();
        // Comparing with the first value instead of a fixed one lets the row hold whatever the
        // setting's default is.
        EXPECT_EQ(setting->toBool(), first);
    }
    // Unlike the toggles, these two commands write a fixed value. Hiding comes first, so the final
    // true can only come from the show command.
    window->findChild<QAction*>(QStringLiteral("HideStatusBar"))->trigger();
    EXPECT_FALSE(s.statusBar->toBool());
    window->findChild<QAction*>(QStringLiteral("ShowStatusBar"))->trigger();
    EXPECT_TRUE(s.statusBar->toBool());
}

TEST(StatusBar, ErrorsGoToTheBarAsOneLineOrToABoxWhenTheBarIsHidden)
{
    struct Case {
        // With 1 the error goes to the bar while the bar is shown and to a box otherwise. With 0
        // it goes to a box even though the bar is shown.
        int mode;
        bool barShown;
        bool box;
    };
    for (const Case& c :
        { Case { 1, true, false }, Case { 1, false, true }, Case { 0, true, true } }) {
        // Packs the case into one number: 11 is mode 1 with the bar shown, 10 is mode 1 with it
        // hidden, and 1 is mode 0 with it shown.
        SCOPED_TRACE(c.mode * 10 + c.barShown);
        ShellFixture fixture;
        fixture.settings().errorDisplayMode->setValue(c.mode);
        fixture.settings().statusBar->setValue(c.barShown);
        auto window = fixture.makeWindow();
        window->vindleStatusBar()->setVisible(c.barShown);
        // The tag tells the two destinations apart: a box receives the text unchanged, while the
        // bar has a space in place of the tag, so "a<p>b" becomes "a b".
        window->displayError(QStringLiteral("a<p>b"));
        if (c.box) {
            EXPECT_EQ(fixture.questions, QStringList({ "Orvane: a<p>b" }));
        } else {
            EXPECT_TRUE(fixture.questions.isEmpty());
            EXPECT_EQ(window->vindleStatusBar()->currentMessage(), QStringLiteral("a b"));
        }
    }
}

TEST(StatusBar, TheClockShowsHoursAndMinutesAndTheDateInItsTipFromTheNextDay)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    // A default-constructed QLocale copies the current default, which is put back at the end. The
    // C locale in between fixes the English day and month names that the tips are compared with.
    const QLocale previous;
    QLocale::setDefault(QLocale::c());
    // The 40 seconds are dropped, not rounded up: 9:05:40 reads 09:05.
    window->showClock(QDateTime(QDate(2026, 3, 2), QTime(9, 5, 40)));
    EXPECT_EQ(window->clockLabel()->text(), QStringLiteral("09:05"));
    EXPECT_EQ(window->clockLabel()->toolTip(), QStringLiteral("Monday March 2 2026"));
    window->showClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59)));
    EXPECT_EQ(window->clockLabel()->text(), QStringLiteral("23:59"));
    window->showClock(QDateTime(QDate(2026, 3, 3), QTime(0, 0, 1)));
    EXPECT_EQ(window->clockLabel()->text(), QStringLiteral("00:00"));
    EXPECT_EQ(window->clockLabel()->toolTip(), QStringLiteral("Tuesday March 3 2026"));
    QLocale::setDefault(previous);
}

TEST(StatusBar, TheLockPanesShowTheKeyboardsStatesOnEachKey)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    // Finds a pane by its caption, so the captions have to stay the same whether the lock is on or
    // off.
    const auto pane = [&](const char* text) -> QLabel* {
        for (QLabel* label : window->vindleStatusBar()->findChildren<QLabel*>())
            if (label->text() == QLatin1String(text))
                return label;
        return nullptr;
    };
    const QColor on = window->palette().color(QPalette::WindowText);
    const QColor off = window->palette().color(QPalette::Mid);
    // If the palette gave both roles one colour, the comparisons below could not tell a lit pane
    // from a dim one.
    ASSERT_NE(on, off);
    qApp->installEventFilter(window.get());
    // The two sets of states are opposites, so each pane is seen both on and off.
    for (const platform::LockKeyStates& states : { platform::LockKeyStates { true, false, true },
             platform::LockKeyStates { false, true, false } }) {
        // The states come from this reader and not from the key: the same Caps Lock press leads to
        // both results.
        platform::setLockKeyStateReader([states] { return states; });
        QKeyEvent press(QEvent::KeyPress, Qt::Key_CapsLock, Qt::NoModifier);
        QApplication::sendEvent(window.get(), &press);
        EXPECT_EQ(pane("CAP")->palette().color(QPalette::WindowText), states.capsLock ? on : off);
        EXPECT_EQ(pane("NUM")->palette().color(QPalette::WindowText), states.numLock ? on : off);
        EXPECT_EQ(pane("SCR")->palette().color(QPalette::WindowText), states.scrollLock ? on : off);
    }
    qApp->removeEventFilter(window.get());
    platform::setLockKeyStateReader({});
}

// A key travels from the widget that has the focus up through the widgets that leave it:
// the panes are brought up to date once for the press and once for the release, and a pane
// whose lock did not change keeps its palette.
TEST(StatusBar, TheLockPanesAreReadOncePerKeyAndLeftAloneWhenNothingChanged)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QLabel* deep = nullptr;
    for (QLabel* label : window->vindleStatusBar()->findChildren<QLabel*>())
        if (label->text() == QLatin1String("CAP"))
            deep = label;
    ASSERT_NE(deep, nullptr);
    struct PaletteChanges : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            // Returning false below lets the event go on to the label, so counting does not
            // disturb it.
            if (event->type() == QEvent::PaletteChange)
                ++count;
            return false;
        }
    } changes;
    deep->installEventFilter(&changes);
    int reads = 0;
    platform::setLockKeyStateReader([&reads] {
        ++reads;
        // The answer is constant, so the first reading may light CAP and the five after it find
        // nothing to change.
        return platform::LockKeyStates { true, false, false };
    });
    qApp->installEventFilter(window.get());
    for (int key = 0; key < 3; ++key) {
        for (QEvent::Type type : { QEvent::KeyPress, QEvent::KeyRelease }) {
            QKeyEvent event(type, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
            // Three keys with a press and a release each make six events. An application filter
            // sees an event again for each parent it is passed up to, so reading on each sighting
            // would count more than six.
            QApplication::sendEvent(deep, &event);
        }
    }
    EXPECT_EQ(reads, 6);
    EXPECT_EQ(changes.count, 1) << "CAP turns on once, then stays as it is";
    qApp->removeEventFilter(window.get());
    deep->removeEventFilter(&changes);
    // The reader refers to the local counter, so it must not stay installed after the test
    // returns.
    platform::setLockKeyStateReader({});
}

} // namespace
