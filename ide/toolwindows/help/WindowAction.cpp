/*
 * Passes requests to show, focus or slide one tool window on to the host, and does nothing if
 * there is no host or the window has been deleted, which the QPointer member notices.
 */
#include "ide/toolwindows/help/WindowAction.h"

#include "ide/widgets/VindleHost.h"

WindowAction::WindowAction(QObject* parent, QWidget* window, const char* name)
    : QAction(parent)
    , toolWindow(window)
{
    if (name)
        setObjectName(QString::fromLatin1(name));
}

void WindowAction::show()
{
    if (VindleHost* host = vindleHost(); host && toolWindow)
        host->showWindow(toolWindow, true);
}

void WindowAction::focus()
{
    if (VindleHost* host = vindleHost(); host && toolWindow)
        host->focusWindow(toolWindow);
}

void WindowAction::slide()
{
    if (VindleHost* host = vindleHost(); host && toolWindow)
        host->slideWindow(toolWindow);
}
