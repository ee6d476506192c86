#pragma once

// The menu bar's entries as a user reaches them: each menu is filled as opening it fills it
// (its aboutToShow) before its entries are looked at.

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace menubar {

// The menu of the menu bar with this caption, its access key left out, filled; null when
// the bar has none.
inline QMenu* menuBarMenu(const QMainWindow* window, const QString& caption)
{
    for (QAction* top : window->menuBar()->actions())
        if (QMenu* menu = top->menu(); menu && menu->title().remove(u'&').trimmed() == caption) {
            emit menu->aboutToShow();
            return menu;
        }
    return nullptr;
}

// The entry of the filled menu, or of one of its submenus, with this command.
inline QAction* entryNamed(QMenu* menu, const char* name)
{
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String(name))
            return action;
        if (QMenu* submenu = action->menu()) {
            emit submenu->aboutToShow();
            if (QAction* found = entryNamed(submenu, name))
                return found;
        }
    }
    return nullptr;
}

// The entry of the filled menu whose text, its access key left out, is this text.
inline QAction* entryWithText(QMenu* menu, const QString& text)
{
    for (QAction* action : menu->actions())
        if (action->text().remove(u'&') == text)
            return action;
    return nullptr;
}

// The entry with this command in the menu of the menu bar with this caption, or in one of
// its submenus; null when there is none.
inline QAction* menuBarEntry(const QMainWindow* window, const char* caption, const char* name)
{
    QMenu* menu = menuBarMenu(window, QLatin1String(caption));
    return menu ? entryNamed(menu, name) : nullptr;
}

} // namespace menubar
