#pragma once

#include <QList>
#include <QString>

class QObject;
class QWidget;
class SessionOpenFile;

// What the session file needs of the main window and its editors. The main window
// implements it; tests use a double.
class SessionHost {
public:
    // The window whose stored properties the session keeps: those of its own classes, up to
    // and including the class sessionStopClass() names, never those of Qt's base classes.
    virtual QObject* sessionWindow() = 0;
    virtual const char* sessionStopClass() const = 0;

    // Every open editor, in the order the main window lists them.
    virtual QList<QWidget*> collectEditors() const = 0;
    // The active code editor; with the fallback, the one used last. Null when there is none.
    virtual QWidget* activeCodeEdit(bool fallback) const = 0;
    // Fills the record from the editor: its path with native separators (empty for an
    // untitled document), and for a code editor its caret, view and editor kind. The active
    // editor is marked selected.
    virtual void describeEditor(QWidget* editor, bool active, SessionOpenFile& record) const = 0;

    // Each opens the file, modifiable, and returns its editor or null.
    virtual QWidget* openFile(const QString& path) = 0;
    virtual QWidget* openTextFile(const QString& path) = 0;
    virtual QWidget* openHTMLFile(const QString& path) = 0;
    virtual QWidget* openBinaryFile(const QString& path) = 0;
    // Puts a code editor's caret, top line, left column and source path back; nothing for
    // other editors.
    virtual void restoreEditor(QWidget* editor, const SessionOpenFile& record) = 0;
    virtual void focusEdit(QWidget* editor) = 0;

    // Empties the breakpoints list and the call stack after a solution closed.
    virtual void clearDebugViews() { }
    // A line for the Output window about what loading the session left out.
    virtual void note(const QString&) { }

protected:
    ~SessionHost() = default;
};
