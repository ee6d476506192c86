// The dock sites of the main window as a user moves windows between them: the menus of a
// tab and of a site's header; and the window's own state across full screen.

#include "EditingSupport.h"

#include "core/EnvironmentSettings.h"

#include "ide/main/tests/DockMenus.h"

#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QAbstractItemView>

#include <map>

namespace {

using namespace dockmenus;
using DockSitesJourney = EditingJourney;

QWidget* toolWindow(const char* name)
{
    return qobject_cast<QWidget*>(findGuiObject(QString::fromLatin1(name)));
}

// Where each docked window is: its site and its place among the site's pages.
std::map<QString, QString> placesOfTheWindows(VindleWindow* window)
{
    std::map<QString, QString> places;
    for (int position = 0; position < 7; ++position) {
        VindleTabGroup* group = window->dockSiteAt(position)->tabGroup();
        for (int i = 0; i < group->count(); ++i)
            if (QWidget* page = group->page(i))
                places[page->objectName()] = QStringLiteral("%1").arg(position);
    }
    return places;
}

std::string placeChanges(
    const std::map<QString, QString>& before, const std::map<QString, QString>& after)
{
    QStringList lines;
    for (const auto& [name, place] : after) {
        const auto was = before.find(name);
        if (was == before.end() || was->second != place)
            lines.append(
                QStringLiteral("%1: %2 -> %3")
                    .arg(name, was == before.end() ? QStringLiteral("?") : was->second, place));
    }
    return lines.join(u'\n').toStdString();
}

TEST_F(DockSitesJourney, TheHeaderMenuSendsTheWindowWhoseCaptionItShows)
{
    ASSERT_NE(start(), nullptr);
    QWidget* favorites = toolWindow("favoritesWindow");
    QWidget* properties = toolWindow("PropertiesWindow");
    ASSERT_NE(favorites, nullptr);
    ASSERT_NE(properties, nullptr);
    // Ctrl+Alt+V: Favorites joins the Properties window's tab group.
    ASSERT_TRUE(fire("ShowFavoritesWindow"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
    // From each site by the tab's menu, then on to the next site by the header's menu of
    // the site it is in: only Favorites moves, whatever shares its site.
    const int count = int(std::size(sendings));
    for (int i = 0; i + 1 < count; ++i) {
        const Sending& byTab = sendings[i];
        const Sending& byHeader = sendings[i + 1];
        SCOPED_TRACE(std::string(byTab.command) + " then " + byHeader.command);
        if (!favorites->isVisible()) {
            ASSERT_TRUE(fire("ShowFavoritesWindow"));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return favorites->isVisible(); }, 10000));
        ASSERT_TRUE(chooseFromTabMenu(favorites, byTab.command));
        QCoreApplication::processEvents();
        ASSERT_GE(window->dockSiteAt(byTab.site)->tabGroup()->indexOf(favorites), 0);
        // One header on screen names Favorites: the header of the site it is in.
        QList<VindleDockSite*> naming;
        for (int position = 0; position < 7; ++position)
            if (VindleDockSite* site = window->dockSiteAt(position);
                site->isVisible() && site->header()->caption() == favorites->windowTitle())
                naming.append(site);
        ASSERT_FALSE(naming.isEmpty());
        EXPECT_EQ(naming.size(), 1);
        EXPECT_EQ(naming.last(), window->dockSiteAt(byTab.site));
        // The keyboard is in the Properties window, where the user last clicked.
        QApplication::setActiveWindow(window);
        auto* grid = properties->findChild<QAbstractItemView*>();
        ASSERT_NE(grid, nullptr);
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QCoreApplication::processEvents();
        ASSERT_TRUE(properties->isAncestorOf(QApplication::focusWidget()));
        const std::map<QString, QString> before = placesOfTheWindows(window);
        VindleDockHeader* header = naming.last()->header();
        ASSERT_TRUE(chooseFromMenuAt(header, header->rect().center(), byHeader.command));
        QCoreApplication::processEvents();
        EXPECT_GE(window->dockSiteAt(byHeader.site)->tabGroup()->indexOf(favorites), 0);
        std::map<QString, QString> expected = before;
        expected[favorites->objectName()] = QString::number(byHeader.site);
        EXPECT_EQ(placeChanges(expected, placesOfTheWindows(window)), "");
    }
}

TEST_F(DockSitesJourney, LeavingFullScreenBringsBackTheWindowsStateBeforeIt)
{
    ASSERT_NE(start(), nullptr);
    for (const bool maximized : { true, false }) {
        SCOPED_TRACE(maximized);
        if (maximized) {
            window->showMaximized();
        } else {
            window->showNormal();
            window->setGeometry(60, 70, 900, 640);
        }
        QCoreApplication::processEvents();
        const QRect before = window->geometry();
        // Alt+Shift+Return in and out.
        ASSERT_TRUE(fire("ViewFullScreen"));
        QCoreApplication::processEvents();
        ASSERT_TRUE(window->isFullScreen());
        ASSERT_TRUE(fire("ViewFullScreen"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(window->isFullScreen());
        EXPECT_EQ(window->isMaximized(), maximized);
        if (!maximized) {
            EXPECT_EQ(window->geometry().size(), before.size());
        }
    }
}

} // namespace
