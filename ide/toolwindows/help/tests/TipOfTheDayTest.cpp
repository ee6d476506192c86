/*
 * Tests which tip the start-up window shows and how the user steps through the tips. The date and
 * index of the last tip are kept in the settings, so a program start is imitated by making a new
 * window against the same settings and passing in the day. A substitute host counts the requests
 * to show the window. The context menu is checked both through its actions and through a real
 * right-click event.
 */
#include "ide/toolwindows/help/TipOfTheDay.h"

#include "core/EnvironmentSettings.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QTextBrowser>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class ShowingHost : public VindleHost {
public:
    QWidget* mainWindow() const override { return nullptr; }
    int currentWorkspace() const override { return 1; }
    bool isSwitchingWorkspace() const override { return false; }
    // A raised show counts 1 and an unraised one 100, so a single number tells how often and in
    // which way the window was shown.
    void showWindow(QWidget*, bool raise) override { shown += raise ? 1 : 100; }
    int shown = 0;
};

class TipOfTheDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<EnvironmentSettings>();
        settings->defineProperties(QStringLiteral("/opt/orvane"));
        // Values stored by an earlier test would change which tip comes first, so the three are
        // removed and each test begins as a first run.
        settings->tipOfTheDayDate->remove();
        settings->tipOfTheDayIndex->remove();
        settings->tipOfTheDayShowAtStartup->remove();
        setVindleHost(&host);
    }
    void TearDown() override { setVindleHost(nullptr); }

    // One start of the program on that day: a new window, as start-up makes it.
    std::unique_ptr<TipOfTheDay> startUp(const QDate& today)
    {
        auto tip = std::make_unique<TipOfTheDay>(nullptr);
        tip->setWindowTitle(QStringLiteral("Tip of the Day"));
        // The window gets its dock settings here; the menu test later looks them up by the
        // window's pointer to see that it was hidden.
        settings->defineDockSites(tip.get(), 3, false, false, false);
        tip->showStartupTip(today);
        return tip;
    }

    QString storedIndex() const { return settings->tipOfTheDayIndex->stringValue(); }

    std::unique_ptr<EnvironmentSettings> settings;
    ShowingHost host;
    // The day is fixed so that the stored date can be compared as text; later days are counted
    // from it.
    const QDate day { 2026, 12, 27 };
};

} // namespace

TEST_F(TipOfTheDayTest, TheFirstRunGreetsAndEachLaterDayMovesOneTipOn)
{
    {
        const auto tip = startUp(day);
        EXPECT_EQ(tip->tipIndex(), 0);
        EXPECT_TRUE(tip->textBrowser()->toPlainText().contains("Orvane for MSP430"));
        EXPECT_TRUE(tip->textBrowser()->toHtml().contains("href=\"nextTip\""));
        EXPECT_EQ(storedIndex(), "0");
        EXPECT_EQ(host.shown, 1) << "shown and raised when tips show at start-up";
        EXPECT_EQ(settings->tipOfTheDayDate->stringValue(), "2026-12-27");
    }
    // The window is a temporary that dies at the end of the statement, so what the next start
    // knows comes from the settings.
    EXPECT_EQ(startUp(day)->tipIndex(), 0) << "the same day shows the same tip";
    EXPECT_EQ(startUp(day.addDays(1))->tipIndex(), 1);
    EXPECT_EQ(startUp(day.addDays(1))->tipIndex(), 1);

    settings->tipOfTheDayIndex->setStringValue(QStringLiteral("14"));
    // Five days have passed, but the index moves a single step, from 14 round to 1. Tip 0 is the
    // greeting of the first run and is left out of the cycle.
    const auto wrapped = startUp(day.addDays(5));
    EXPECT_EQ(wrapped->tipIndex(), 1) << "after the last tip comes tip 1";
    EXPECT_EQ(storedIndex(), "1");
    EXPECT_TRUE(wrapped->textBrowser()->toPlainText().contains("Permanently Disable Tips"));

    settings->tipOfTheDayIndex->setStringValue(QStringLiteral("-7"));
    EXPECT_EQ(startUp(day.addDays(6))->tipIndex(), 1) << "a hand-edited index is corrected";
}

TEST_F(TipOfTheDayTest, StepsCycleThroughTipsOneToFourteen)
{
    TipOfTheDay tip(nullptr);
    // Fifteen tips are numbered 0 to 14: the greeting and the 14 that the steps cycle through.
    ASSERT_EQ(tip.tipCount(), 15);
    EXPECT_TRUE(tip.tip(14).contains("<p><b>Qt</b>") || tip.tip(14).contains("<b>Qt</b>"));
    EXPECT_TRUE(tip.tip(14).contains("C++"));

    struct Step {
        int from;
        void (TipOfTheDay::*step)();
        int to;
    };
    // Going back from either 1 or 0 leads to 14, and going on from 0 leads to 1, so no step
    // returns to the greeting.
    const Step steps[] = { { 14, &TipOfTheDay::nextTip, 1 }, { 3, &TipOfTheDay::nextTip, 4 },
        { 1, &TipOfTheDay::prevTip, 14 }, { 0, &TipOfTheDay::prevTip, 14 },
        { 5, &TipOfTheDay::prevTip, 4 }, { 0, &TipOfTheDay::nextTip, 1 } };
    for (const Step& s : steps) {
        tip.showTip(s.from);
        (tip.*s.step)();
        EXPECT_EQ(tip.tipIndex(), s.to) << s.from;
        EXPECT_EQ(storedIndex(), QString::number(s.to));
    }

    // The link in every tip steps on as Next Tip does.
    tip.showTip(14);
    // The browser is sent to the link's address as a click would do; the window takes it as a
    // command to step on from 14 to 1.
    tip.textBrowser()->setSource(QUrl(QStringLiteral("nextTip")));
    EXPECT_EQ(tip.tipIndex(), 1);
}

TEST_F(TipOfTheDayTest, TheMenuOffersTheStepsAndTheSettingsAndDisablingTipsHidesTheWindow)
{
    const auto tip = startUp(day);
    // The caller owns the menu, and its actions are used until the end of the test, so it is held
    // here.
    const std::unique_ptr<VindlePopupMenu> menu(tip->createContextMenu());
    QStringList entries;
    for (QAction* action : menu->actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(entries,
        (QStringList { "TipOfTheDayNextTip", "TipOfTheDayPrevTip", "-", "TipOfTheDayShowAtStartup",
            "TipOfTheDayPermanentDisable" }));
    EXPECT_TRUE(menu->accelsCleared());

    // The separator counts as an action too, so the check entry is number 3 and the disabling
    // entry number 4.
    QAction* showAtStartup = menu->actions()[3];
    EXPECT_TRUE(showAtStartup->isChecked());
    showAtStartup->trigger();
    EXPECT_EQ(settings->tipOfTheDayShowAtStartup->stringValue(), "No");
    showAtStartup->trigger();
    EXPECT_EQ(settings->tipOfTheDayShowAtStartup->stringValue(), "Yes");

    // Disabling does more than the check entry: it also clears that entry's mark and stores "Hide"
    // as the window's visibility in the workspaces tested below.
    menu->actions()[4]->trigger();
    EXPECT_EQ(settings->tipOfTheDayShowAtStartup->stringValue(), "No");
    EXPECT_FALSE(showAtStartup->isChecked());
    for (int workspace : { 1, 2, 4 })
        EXPECT_EQ(settings->dockVisibilities(workspace).value(tip.get())->stringValue(), "Hide")
            << workspace;

    // The next start does not show the window, but still moves on a tip.
    host.shown = 0;
    EXPECT_EQ(startUp(day.addDays(1))->tipIndex(), 1);
    EXPECT_EQ(host.shown, 0);

    // A right click on the text opens the window's menu, not the text area's.
    QStringList opened;
    // The menu opens and closes inside sendEvent below, so the code that reads and closes it must
    // be queued beforehand. Without the close, the call would wait for a user.
    QTimer::singleShot(0, [&opened] {
        if (auto* popup = qobject_cast<VindlePopupMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : popup->actions())
                opened << action->text();
            popup->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(1, 1), QPoint(1, 1));
    QApplication::sendEvent(tip->textBrowser()->viewport(), &event);
    // The separator has no text and shows up as the empty string. The rest are the window's own
    // entries, which proves that the event sent to the viewport did not open the text area's menu.
    EXPECT_EQ(opened,
        (QStringList { "Ne&xt Tip", "Pre&vious Tip", "", "Show &Tips at Startup",
            "&Permanently Disable Tips" }));
}
