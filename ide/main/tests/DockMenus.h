#pragma once

// A tool window sent from site to site as the mouse does it: by the menu of its tab or of
// its site's header, and by dragging a header.

#include "core/EnvironmentSettings.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QApplication>
#include <QMenu>
#include <QTest>
#include <QTimer>

namespace dockmenus {

// The layout a session left with nothing at the left: that column has no width.
inline void leaveNothingAtTheLeft(VindleWindow* window)
{
    window->resize(1200, 800);
    QCoreApplication::processEvents();
    EnvironmentSettings* settings = EnvironmentSettings::current();
    settings->mainWindowMainSplitter->setValue(QStringLiteral("0,920,280"));
    settings->mainWindowCentralSplitter->setValue(QStringLiteral("800,0"));
    settings->mainWindowLeftSplitter->setValue(QStringLiteral("0,0,0"));
    settings->mainWindowRightSplitter->setValue(QStringLiteral("0,0,800"));
    window->restoreSplitterSizes();
    QCoreApplication::processEvents();
}

// Right-clicks the widget at the point as the mouse does, through its window, and chooses
// the command in the menu that opens.
inline bool chooseFromMenuAt(QWidget* target, const QPoint& point, const char* command)
{
    bool chosen = false;
    QTimer::singleShot(0, target, [&] {
        QMenu* menu = nullptr;
        (void)QTest::qWaitFor(
            [&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }, 5000);
        if (!menu)
            return;
        for (QAction* action : menu->actions())
            if (action->objectName() == QLatin1String(command) && action->isEnabled()) {
                menu->close();
                action->trigger();
                chosen = true;
                return;
            }
        menu->close();
    });
    QWidget* top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::RightButton, {}, target->mapTo(top, point));
    QCoreApplication::processEvents();
    return chosen;
}

// Right-clicks the header of the window's site and chooses the command in its menu.
inline bool chooseFromHeaderMenu(QWidget* tool, const char* command)
{
    VindleDockSite* site = nullptr;
    for (QWidget* up = tool->parentWidget(); up && !site; up = up->parentWidget())
        site = qobject_cast<VindleDockSite*>(up);
    if (!site || !site->header()->isVisible())
        return false;
    return chooseFromMenuAt(site->header(), site->header()->rect().center(), command);
}

// Right-clicks the window's tab and chooses the command in the menu that opens; a window
// alone in its site has no tab shown, and the site's header opens the same menu.
inline bool chooseFromTabMenu(QWidget* tool, const char* command)
{
    auto* group = qobject_cast<VindleTabGroup*>(tool->parentWidget());
    for (QWidget* up = tool->parentWidget(); up && !group; up = up->parentWidget())
        group = qobject_cast<VindleTabGroup*>(up);
    if (!group || !group->tabOf(tool))
        return false;
    if (!group->tabBar()->isVisible())
        return chooseFromHeaderMenu(tool, command);
    return chooseFromMenuAt(group->tabBar(), group->tabOf(tool)->rect().center(), command);
}

// Presses the header with the left button, moves the pointer to each screen position in
// turn and releases it at the last, as the mouse does it.
inline void dragHeader(VindleDockHeader* header, const QList<QPoint>& path)
{
    QTest::mousePress(header, Qt::LeftButton, {}, QPoint(30, header->height() / 2));
    for (const QPoint& global : path) {
        QTest::mouseMove(header, header->mapFromGlobal(global));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(header, Qt::LeftButton, {}, header->mapFromGlobal(path.last()));
    QCoreApplication::processEvents();
}

// Each command of a window's tab and header menus that sends it to a site, and that site.
struct Sending {
    const char* command;
    int site;
};
inline const Sending sendings[] = {
    { "WindowDockTopLeft", VindleWindow::TopLeft },
    { "WindowDockMiddleLeft", VindleWindow::MiddleLeft },
    { "WindowDockBottomLeft", VindleWindow::BottomLeft },
    { "WindowDockBottom", VindleWindow::Bottom },
    { "WindowDockTopRight", VindleWindow::TopRight },
    { "WindowDockMiddleRight", VindleWindow::MiddleRight },
    { "WindowDockBottomRight", VindleWindow::BottomRight },
    { "WindowDockTopLeft", VindleWindow::TopLeft },
};

} // namespace dockmenus
