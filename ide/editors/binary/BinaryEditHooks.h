#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QAction;
class QMenu;

// Where the binary editor reaches beyond itself: the IDE's command objects for its context
// menu, and the running of that menu. Tests (and a host without the command table)
// install their own; the defaults use the command table and the menu's own loop.

// The command object of that name, or null.
QAction* binaryEditCommand(const QString& name);
void setBinaryEditCommandLookup(std::function<QAction*(const QString&)> lookup);

void runBinaryEditMenu(QMenu* menu, const QPoint& globalPosition);
void setBinaryEditMenuRunner(std::function<void(QMenu*, const QPoint&)> runner);
