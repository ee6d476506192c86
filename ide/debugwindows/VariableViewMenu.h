#pragma once

#include <QPoint>
#include <QString>

#include <functional>

class QMenu;
class QWidget;

// Where the variable views and the code editor show the memory of a value: the current
// memory window, which installs itself. Without one, locating memory does nothing.
class VariableMemoryLocator {
public:
    virtual ~VariableMemoryLocator() = default;
    // Shows the range that starts at the address text and spans the size text (both
    // expressions) and answers the window that shows it.
    virtual QWidget* locateMemory(const QString& address, const QString& size) = 0;
};

VariableMemoryLocator* variableMemoryLocator();
// A null locator removes the installed one.
void setVariableMemoryLocator(VariableMemoryLocator* locator);

// Runs a variable view's context menu at a global point; tests install their own. An empty
// function restores the menu's own modal run.
void setVariableMenuRunner(std::function<void(QMenu* menu, const QPoint& point)> runner);
// Runs a menu as the installed runner does, else modally at the point.
void runVariableMenu(QMenu* menu, const QPoint& point);
