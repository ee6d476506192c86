#pragma once

#include <QString>

class Path;
class QString;
class QWidget;
class SymbolicDebuggerInterface;
struct DiagnosticData;

// The main window's services to the editors and tool windows. The main window implements
// them and installs itself once; tests install a double. Without one, there are no open
// editors and reports go nowhere.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The open editor window of that file, or null.
    virtual QWidget* findEditor(const Path& path) const = 0;
    // The active code editor; with the fallback, the one used last when no code editor is
    // active. Null when there is none.
    virtual QWidget* activeCodeEdit(bool fallback) const = 0;
    // Opens the record's file at its line (from 1) and shows its text in the status bar.
    virtual void locateOutputLogResult(const DiagnosticData& result) = 0;
    // Shows the text in the status bar.
    virtual void showMessage(const QString& text) = 0;
    // Shows the text in the status bar as a note, which the plain messages after it leave
    // standing for a while.
    virtual void showNote(const QString& text) { showMessage(text); }

    // What the IDE code editor asks; a main window without a debugger or browser keeps
    // these answers.
    // 0 no solution, 1 editing, 2 the target runs under the debugger, 3 it is stopped.
    virtual int debugState() const { return 0; }
    // The debugger while one is started, else null.
    virtual SymbolicDebuggerInterface* debugger() const { return nullptr; }
    // Opens the file at the line (from 1) and column, recording the place left.
    virtual void goToLocation(const Path& path, int line, int column);
    // Opens the file in an editor; the editor, or null.
    virtual QWidget* openFile(const Path& path);
    // Shows the HTML text in the browser window under the caption "Preview" and brings that
    // window forward.
    virtual void previewText(const QString& text);
    virtual void showWindow(QWidget* window, bool activate);
    // Runs the text through the script system with its flags.
    virtual void runScript(const QString& text, int flags);
};

MainWindowServices* mainWindowServices();
// A null pointer removes the installed services.
void setMainWindowServices(MainWindowServices* services);
