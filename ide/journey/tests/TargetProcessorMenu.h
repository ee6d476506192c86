#pragma once

// The project's row in the explorer, its context menu opened by the right mouse button, and
// a device chosen from its Target Processor submenu, as a user changes the project's device.

#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/widgets/VindleHost.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

inline void chooseTargetProcessor(
    MSP430OrvaneWindow* main, const QString& device, QStringList& offered)
{
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    auto* rows = explorer->findChild<QTreeWidget*>();
    ASSERT_NE(rows, nullptr);
    const QList<QTreeWidgetItem*> found
        = rows->findItems(QStringLiteral("Sum"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(found.isEmpty());
    QTreeWidgetItem* row = found.first();
    rows->scrollToItem(row);
    const QPoint at = rows->visualItemRect(row).center();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        QAction* entry = nullptr;
        for (QAction* action : menu->actions())
            if (action->menu() && action->text() == QLatin1String("Target Processor")) {
                emit action->menu()->aboutToShow();
                for (QAction* processor : action->menu()->actions()) {
                    offered.append(processor->text());
                    if (processor->text() == device)
                        entry = processor;
                }
            }
        menu->close();
        if (entry && entry->isEnabled()) {
            chosen = true;
            entry->trigger();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, rows->viewport()->mapToGlobal(at));
    QApplication::sendEvent(rows->viewport(), &event);
    ASSERT_TRUE(chosen) << offered.join(QLatin1Char(' ')).toStdString();
    // The closed menu leaves the focus where the click put it.
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, {}, at);
}
