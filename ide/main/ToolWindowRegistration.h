#pragma once

class QString;
class QWidget;
class VindleWindow;

// Registers the factories of the tool windows of the project explorer and the tool-window
// library by their GUI names.
void registerToolWindowFactories();

// What these windows need once the main window has made its connections: the build log
// as the Output window's first pane, the explorer's Properties window.
void connectToolWindows(VindleWindow* window);

// Adds the widget as a pane of the Output window and lets its located results, messages
// and status texts reach the main window. Nothing happens without a widget or an Output
// window.
void connectMessageSource(VindleWindow* window, QWidget* source, const QString& paneName);

// Makes the help system with its windows over the installation's help contents; a
// start-up without the program's windows has none.
void createHelpSystem(VindleWindow* window, const QString& installDirectory);
