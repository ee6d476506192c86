// What the main window does for the watch windows: the watches the memory-map editor adds.

#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/TextVariableView.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/WatchWindow.h"
#include "ide/editors/code/CodeEdit.h"

void OrvaneWindow::addWatch(const QString& name, const QString& expression)
{
    if (WatchWindow* window = WatchWindow::current())
        window->addWatch(name, expression);
}
