// The tool bars a user sees, through everything that shows, hides or moves them and through
// quitting and starting again: the same bars come back.

#include "EditingSupport.h"

#include "ide/main/tests/DockMenus.h"

#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleToolBar.h"

#include <QMenu>
#include <QMouseEvent>

#include <QMenuBar>
#include <algorithm>
#include <string>

namespace {

using namespace dockmenus;

class ToolBarState : public EditingJourney {
protected:
    // The program closed as the user closes it, then started again.
    void restart()
    {
        window->close();
        // The program quits once its last window has closed, and quitting closes every
        // window still open then, a floating tool bar among them.
        QApplication::closeAllWindows();
        QCoreApplication::processEvents();
        startUp.reset();
        window = nullptr;
        ASSERT_NE(start(), nullptr);
        QCoreApplication::processEvents();
    }

    std::string shownToolBars() const
    {
        QStringList shown;
        for (VindleToolBar* bar : window->findChildren<VindleToolBar*>(Qt::FindDirectChildrenOnly))
            if (bar->isVisible())
                shown.append(bar->windowTitle());
        return shown.join(u',').toStdString();
    }

    // The menu of the menu bar's entry, filled as showing it fills it.
    QMenu* menuOf(const QStringList& path) const
    {
        QList<QAction*> actions = window->menuBar()->actions();
        QMenu* menu = nullptr;
        for (const QString& text : path) {
            menu = nullptr;
            for (QAction* action : actions)
                if (action->menu() && action->text().remove(u'&').trimmed() == text)
                    menu = action->menu();
            if (!menu)
                return nullptr;
            emit menu->aboutToShow();
            actions = menu->actions();
        }
        return menu;
    }

    // Chooses the entry of View > Toolbars with this text.
    bool chooseToolBarEntry(const QString& text)
    {
        QMenu* menu = menuOf({ QStringLiteral("View"), QStringLiteral("Toolbars") });
        if (!menu)
            return false;
        for (QAction* entry : menu->actions())
            if (!entry->isSeparator() && entry->text().remove(u'&') == text && entry->isEnabled()) {
                entry->trigger();
                QCoreApplication::processEvents();
                return true;
            }
        return false;
    }

    // Presses the bar's handle, moves the pointer to the screen position in steps and
    // releases it there, as the mouse does it.
    static void dragToolBar(QToolBar* bar, const QPoint& to)
    {
        const QPoint handle(3, bar->height() / 2);
        const QPoint from = bar->mapToGlobal(handle);
        QTest::mousePress(bar, Qt::LeftButton, {}, handle);
        for (int step = 1; step <= 10; ++step) {
            const QPoint at = from + (to - from) * step / 10;
            QMouseEvent move(QEvent::MouseMove, QPointF(bar->mapFromGlobal(at)), QPointF(at),
                Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(bar, &move);
            QCoreApplication::processEvents();
        }
        QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->mapFromGlobal(to));
        QCoreApplication::processEvents();
    }

    QStringList toolBarEntries()
    {
        QStringList texts;
        if (QMenu* menu = menuOf({ QStringLiteral("View"), QStringLiteral("Toolbars") }))
            for (QAction* entry : menu->actions())
                if (!entry->isSeparator())
                    texts.append(entry->text().remove(u'&'));
        return texts;
    }
};

TEST_F(ToolBarState, TheSameToolBarsComeBackThroughEveryChangeAndRestart)
{
    ASSERT_NE(start(), nullptr);
    const std::string shown = shownToolBars();
    ASSERT_GE(std::count(shown.begin(), shown.end(), ','), 2) << shown;

    // Every entry of View > Toolbars, chosen twice: each bar goes and comes back.
    const QStringList entries = toolBarEntries();
    ASSERT_GT(entries.size(), std::count(shown.begin(), shown.end(), ',') + 1);
    for (const QString& entry : entries) {
        SCOPED_TRACE(entry.toStdString());
        ASSERT_TRUE(chooseToolBarEntry(entry));
        ASSERT_TRUE(chooseToolBarEntry(entry));
    }
    EXPECT_EQ(shownToolBars(), shown);

    // A tool bar floated by its handle over the documents, then dragged on to the left edge;
    // then quit and start again with it where it was left.
    VindleToolBar* moved = nullptr;
    for (VindleToolBar* bar : window->findChildren<VindleToolBar*>(Qt::FindDirectChildrenOnly))
        if (bar->isVisible())
            moved = bar;
    ASSERT_NE(moved, nullptr);
    dragToolBar(moved, window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2)));
    EXPECT_TRUE(moved->isFloating());
    EXPECT_EQ(shownToolBars(), shown);
    dragToolBar(moved, window->mapToGlobal(QPoint(2, window->height() / 2)));
    EXPECT_EQ(shownToolBars(), shown);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownToolBars(), shown);

    // A tool window floated by its header and docked again against the left edge.
    ASSERT_TRUE(fire("ShowFavoritesWindow"));
    auto* favorites = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("favoritesWindow")));
    ASSERT_NE(favorites, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
    VindleDockSite* site = nullptr;
    for (QWidget* up = favorites->parentWidget(); up && !site; up = up->parentWidget())
        site = qobject_cast<VindleDockSite*>(up);
    ASSERT_NE(site, nullptr);
    const QPoint documents = window->mapToGlobal(QPoint(window->width() / 2, 400));
    dragHeader(site->header(), { documents - QPoint(20, 0), documents });
    if (auto* floating = qobject_cast<VindleFloatingWindow*>(favorites->window())) {
        const QPoint edge = window->mapToGlobal(QPoint(10, 400));
        dragHeader(floating->header(), { edge + QPoint(60, 0), edge });
    }
    EXPECT_EQ(shownToolBars(), shown);

    // Full screen, in and out: Alt+Shift+Return.
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    const std::string fullScreen = shownToolBars();
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownToolBars(), shown);

    // Each layout of the Window menu.
    QMenu* layouts = menuOf({ QStringLiteral("Window"), QStringLiteral("Layouts") });
    ASSERT_NE(layouts, nullptr);
    for (QAction* layout : layouts->actions()) {
        if (layout->isSeparator() || !layout->isEnabled())
            continue;
        SCOPED_TRACE(layout->text().toStdString());
        layout->trigger();
        QCoreApplication::processEvents();
        EXPECT_EQ(shownToolBars(), shown);
    }

    // Quit and start again.
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownToolBars(), shown);

    // Quit in full screen: the next start is full screen with its own bars, and leaving it
    // brings the editing bars back, there and on the start after.
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(shownToolBars(), fullScreen);
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownToolBars(), shown);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownToolBars(), shown);
}

TEST_F(ToolBarState, ABarTheUserHidStaysHiddenAfterARestartAndComesBackWhenChosen)
{
    ASSERT_NE(start(), nullptr);
    const std::string shown = shownToolBars();
    ASSERT_FALSE(shown.empty());
    QStringList bars = QString::fromStdString(shown).split(u',');
    const QString bar = bars.takeLast();
    ASSERT_TRUE(chooseToolBarEntry(bar));
    const std::string without = bars.join(u',').toStdString();
    EXPECT_EQ(shownToolBars(), without);
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownToolBars(), without);
    // In and out of full screen the user's choice holds.
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(fire("ViewFullScreen"));
    QCoreApplication::processEvents();
    EXPECT_EQ(shownToolBars(), without);
    ASSERT_TRUE(chooseToolBarEntry(bar));
    ASSERT_NO_FATAL_FAILURE(restart());
    EXPECT_EQ(shownToolBars(), shown);
}

// A tool bar left floating over the documents comes back floating, and shown, on the next
// start.
TEST_F(ToolBarState, AFloatingBarComesBackFloatingAfterARestart)
{
    ASSERT_NE(start(), nullptr);
    const std::string shown = shownToolBars();
    const QString name = QStringLiteral("TextEditToolBar");
    auto* moved = window->findChild<VindleToolBar*>(name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(moved, nullptr);
    ASSERT_TRUE(moved->isVisible()) << shown;
    dragToolBar(moved, window->mapToGlobal(QPoint(window->width() / 2, window->height() / 2)));
    ASSERT_TRUE(moved->isFloating());
    ASSERT_NO_FATAL_FAILURE(restart());
    auto* again = window->findChild<VindleToolBar*>(name, Qt::FindDirectChildrenOnly);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isFloating());
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(shownToolBars(), shown);
}

} // namespace
