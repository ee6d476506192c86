#pragma once

#include <QString>

class Path;
class QWidget;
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
};

MainWindowServices* mainWindowServices();
// A null pointer removes the installed services.
void setMainWindowServices(MainWindowServices* services);
