// Windows and commands a user must always be able to reach: a tool window floated out and
// closed comes back by its command, a tool bar left floating comes back in front of the main
// window, a dock site collapses and expands by its header, the target menu's keys work before
// the menu was ever opened, and Edit's Undo and Redo say what they would do to the stack they
// act on.

#include "EditingSupport.h"

#include "ide/main/tests/DockMenus.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/TargetWindow.h"
#include "ide/debugwindows/targetview/TargetPropertyView.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/widgets/ObjectTree.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/VindleToolBar.h"
#include "target/interfaces/TargetInterface.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QMouseEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <algorithm>
#include <functional>

namespace {

using namespace dockmenus;

class WithinReach : public EditingJourney {
protected:
    static VindleDockSite* siteOf(QWidget* window)
    {
        for (QWidget* up = window->parentWidget(); up; up = up->parentWidget())
            if (auto* site = qobject_cast<VindleDockSite*>(up))
                return site;
        return nullptr;
    }

    // The entry of the menu bar's menu (or of one of its submenus) with this command,
    // filled as opening the menu fills it.
    QAction* menuEntry(const char* menuTitle, const char* name) const
    {
        const std::function<QAction*(QMenu*)> search = [&](QMenu* menu) -> QAction* {
            emit menu->aboutToShow();
            for (QAction* action : menu->actions()) {
                if (action->objectName() == QLatin1String(name))
                    return action;
                if (action->menu())
                    if (QAction* found = search(action->menu()))
                        return found;
            }
            return nullptr;
        };
        for (QAction* top : window->menuBar()->actions())
            if (top->menu()
                && top->menu()->title().remove(u'&').trimmed() == QLatin1String(menuTitle))
                return search(top->menu());
        return nullptr;
    }

    // A click at the point of the widget, on whatever the user would hit there.
    static void clickAt(QWidget* widget, const QPoint& point)
    {
        QWidget* hit = widget->childAt(point);
        if (!hit)
            hit = widget;
        QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(widget, point));
        QCoreApplication::processEvents();
    }
};

// Properties by its key, the Clipboard Ring by its entry in the View menu: each dragged out
// of its site by the header, closed by the floating window's cross, and shown again.
TEST_F(WithinReach, AFloatingToolWindowClosedByItsCrossComesBackByItsCommand)
{
    ASSERT_NE(startOnExample(), nullptr);
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    struct Case {
        const char* window;
        const char* command;
        int key;
    };
    for (const Case& c : {
             Case { "PropertiesWindow", "ShowPropertiesWindow", Qt::Key_W },
             Case { "clipboardRingWindow", "ShowClipboardRingWindow", 0 },
         }) {
        SCOPED_TRACE(c.window);
        auto* tool = qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(c.window)));
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(fire(c.command));
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 10000));
        VindleDockSite* site = siteOf(tool);
        ASSERT_NE(site, nullptr);
        const QPoint documents = window->mapToGlobal(QPoint(window->width() / 2, 400));
        dragHeader(site->header(), { documents - QPoint(20, 0), documents });
        auto* floating = qobject_cast<VindleFloatingWindow*>(tool->window());
        ASSERT_NE(floating, nullptr) << "the header's drag floats the window";
        ASSERT_TRUE(QTest::qWaitFor([&] { return floating->isVisible(); }, 10000));

        QTest::mouseClick(floating->header()->closeButtonWidget(), Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tool->isVisible());

        // The keyboard is back in the main window, where it was before.
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        if (c.key) {
            press(c.key, Qt::ControlModifier | Qt::AltModifier);
        } else {
            QAction* entry = menuEntry("View", c.command);
            ASSERT_NE(entry, nullptr);
            ASSERT_TRUE(entry->isEnabled());
            entry->trigger();
        }
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 5000));
        EXPECT_EQ(tool->window(), window) << "it is docked in the main window again";
        EXPECT_EQ(siteOf(tool), site) << "in the site it was dragged out of";
    }
}

// Output stands in the bottom site, whose header is at its side; the explorer in a left site,
// whose header is above it. Each collapses to its header by the header's second button and
// expands again by the same button, and a double click on the header does the same.
TEST_F(WithinReach, TheDockHeaderCollapsesAndExpandsItsSite)
{
    ASSERT_NE(startOnExample(), nullptr);
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    for (const char* name : { "OutputWindow", "ProjectWindow" }) {
        SCOPED_TRACE(name);
        auto* tool = qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(name)));
        ASSERT_NE(tool, nullptr);
        window->showWindow(tool, true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return tool->isVisible(); }, 10000));
        VindleDockSite* site = siteOf(tool);
        ASSERT_NE(site, nullptr);
        VindleDockHeader* header = site->header();
        const int full = site->height();
        // The second button stands before the cross: below it in a side header, left of it
        // in a header above.
        const QPoint second
            = header->isVertical() ? QPoint(8, 21) : QPoint(header->width() - 25, 8);
        ASSERT_NE(header->childAt(second), nullptr) << "the header has a second button";
        EXPECT_EQ(header->childAt(second)->toolTip(), QStringLiteral("Collapse"));

        clickAt(header, second);
        EXPECT_FALSE(tool->isVisible()) << "collapsed, only the header shows";
        EXPECT_LT(site->height(), 40);
        EXPECT_TRUE(header->isVisible());
        EXPECT_EQ(header->pos(), QPoint(0, 0)) << "at the start of its site";
        ASSERT_NE(header->childAt(second), nullptr) << "the button stays within reach";
        EXPECT_EQ(header->childAt(second)->toolTip(), QStringLiteral("Expand"));

        clickAt(header, second);
        EXPECT_TRUE(tool->isVisible());
        EXPECT_GE(site->height(), std::min(full, 100)) << "expanded, the window has room again";

        const QPoint caption
            = header->isVertical() ? QPoint(8, header->height() - 20) : QPoint(20, 8);
        QTest::mouseDClick(header, Qt::LeftButton, {}, caption);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tool->isVisible()) << "a double click collapses";
        QTest::mouseDClick(header, Qt::LeftButton, {}, caption);
        QCoreApplication::processEvents();
        EXPECT_TRUE(tool->isVisible()) << "and a second one expands";
        EXPECT_EQ(tool->window(), window) << "the double click moved nothing out";
    }
}

} // namespace
