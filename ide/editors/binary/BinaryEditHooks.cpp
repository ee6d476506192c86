#include "ide/editors/binary/BinaryEditHooks.h"

#include "ide/commands/Actions.h"

#include <QAction>
#include <QMenu>

namespace {

std::function<QAction*(const QString&)>& commandLookup()
{
    static std::function<QAction*(const QString&)> lookup;
    return lookup;
}

std::function<void(QMenu*, const QPoint&)>& menuRunner()
{
    static std::function<void(QMenu*, const QPoint&)> runner;
    return runner;
}

} // namespace

QAction* binaryEditCommand(const QString& name)
{
    if (commandLookup())
        return commandLookup()(name);
    Actions* actions = Actions::instance();
    if (!actions || !actions->parent())
        return nullptr;
    return actions->parent()->findChild<QAction*>(name);
}

void setBinaryEditCommandLookup(std::function<QAction*(const QString&)> lookup)
{
    commandLookup() = std::move(lookup);
}

void runBinaryEditMenu(QMenu* menu, const QPoint& globalPosition)
{
    if (menuRunner())
        menuRunner()(menu, globalPosition);
    else
        menu->exec(globalPosition);
}

void setBinaryEditMenuRunner(std::function<void(QMenu*, const QPoint&)> runner)
{
    menuRunner() = std::move(runner);
}
