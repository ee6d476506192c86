// The Memory window brought to the front by a click on its tab refreshes once it is in front:
// a question that refresh asks stands over the Memory window, with its caption in the dock's
// header, not over the window that was in front before.

#include "JourneySupport.h"

#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QContextMenuEvent>
#include <QStackedWidget>
#include <QTimer>

namespace {

TEST_F(Journey, AMemoryTabClickedShowsTheMemoryWindowBeforeItAsksAnything)
{
    ASSERT_NE(start(), nullptr);
    ASSERT_NO_FATAL_FAILURE(buildWithF7());
    ASSERT_NO_FATAL_FAILURE(connectSimulator());
    pressEnabled("DebugStartActive", QKeySequence(Qt::Key_F5));
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 30000)) << otherQuestions.join('\n').toStdString();

    auto* memory = qobject_cast<MemoryWindow*>(findGuiObject(QStringLiteral("Memory1Window")));
    ASSERT_NE(memory, nullptr);
    auto* output = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    pressEnabled("ShowMemory1Window",
        QKeySequence(QKeyCombination(Qt::CTRL | Qt::Key_T), QKeyCombination(Qt::Key_M),
            QKeyCombination(Qt::Key_1)));
    ASSERT_TRUE(QTest::qWaitFor([&] { return memory->isVisible(); }));
    VindleDockSite* site = main->dockSiteAt(VindleWindow::Bottom);
    ASSERT_EQ(memory->parentWidget(), static_cast<QWidget*>(site->tabGroup()->widgetStack()));
    VindleTabBar* bar = site->tabGroup()->tabBar();
    const auto clickTab = [&](QWidget* page) {
        for (int i = 0; i < bar->count(); ++i)
            if (bar->tabAtIndex(i)->page() == page) {
                QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabAtIndex(i)->rect().center());
                return true;
            }
        return false;
    };

    // Auto Evaluate from the window's right-button menu.
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String("Auto Evaluate") && !action->isChecked()) {
                chosen = true;
                menu->close();
                action->trigger();
                return;
            }
        menu->close();
    });
    QWidget* grid = memory->grid()->viewport();
    const QPoint at = grid->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, grid->mapToGlobal(at));
    QApplication::sendEvent(grid, &event);
    ASSERT_TRUE(chosen);
    ASSERT_TRUE(memory->autoEvaluate());
    // The closed menu gives the main window back its activation, as on a desktop.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));

    // An address beyond the device's memory, typed but not yet shown; the Output window to
    // the front; Debug > Step Over, which leaves the hidden Memory window to refresh when it
    // shows.
    auto* address = memory->findChild<QLineEdit*>(QStringLiteral("address"));
    ASSERT_NE(address, nullptr);
    QTest::mouseClick(address, Qt::LeftButton);
    QTest::keyClicks(address, QStringLiteral("0x20000"));
    ASSERT_TRUE(clickTab(output));
    ASSERT_TRUE(QTest::qWaitFor([&] { return output->isVisible() && !memory->isVisible(); }));
    QAction* stepOver = menuBarEntry(QStringLiteral("&Debug"), command("DebugStepOver")->text());
    ASSERT_NE(stepOver, nullptr);
    ASSERT_TRUE(stepOver->isEnabled());
    stepOver->trigger();
    ASSERT_TRUE(waitState(VindleWindow::Stopped, 10000));
    ASSERT_FALSE(memory->isUpToDate());

    struct Seen {
        QString caption;
        bool outputShown = true;
        bool memoryPaints = false;
    };
    QList<Seen> asked;
    setShellAnswer([&](const ShellQuestion& question) {
        if (question.text == QLatin1String("Address not in a valid memory range"))
            asked.append({ site->header()->caption(), output->isVisible(),
                memory->isVisible() && memory->updatesEnabled() });
        else
            otherQuestions.append(question.caption + QStringLiteral(": ") + question.text);
        return question.buttons.isEmpty() ? QMessageBox::Ok : question.buttons.first();
    });
    ASSERT_TRUE(clickTab(memory));

    ASSERT_TRUE(QTest::qWaitFor([&] { return !asked.isEmpty(); }));
    EXPECT_EQ(asked.first().caption, QStringLiteral("Memory 1"));
    EXPECT_FALSE(asked.first().outputShown);
    EXPECT_TRUE(asked.first().memoryPaints);
    EXPECT_EQ(asked.size(), 1);

    QAction* stop = menuBarEntry(QStringLiteral("&Debug"), command("DebugStop")->text());
    ASSERT_NE(stop, nullptr);
    ASSERT_TRUE(stop->isEnabled());
    stop->trigger();
    ASSERT_TRUE(waitState(VindleWindow::Idle));
    EXPECT_TRUE(otherQuestions.isEmpty()) << otherQuestions.join('\n').toStdString();
}

} // namespace
