#pragma once

class QObject;
class QWidget;

// Which document kind (VindleDocument::Kind) a widget is, -1 for none. A window that says
// so itself counts, and so do the editors the main window makes or takes in, which it
// marks when it does: an editor widget elsewhere (in a dialog or a tool window) is no
// document.
int documentKindOf(const QObject* object);
void markDocument(QWidget* window, int kind);
