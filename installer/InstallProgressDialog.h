#pragma once

#include "installer/InstallWizardDialog.h"

#include <QMetaObject>

class InstallConfigurationItem;
class QLabel;
class QProgressBar;

// What an operation is doing: the component at hand, the file or task of the moment, a bar
// for the component and one for the whole operation. Every change lets pending events
// run, so the window repaints and Cancel stays usable while the operation works.
class InstallProgressDialog : public InstallWizardDialog {
    Q_OBJECT
public:
    enum Mode { Installing = 0, Removing = 1, Repairing = 3, Checking = 4 };

    explicit InstallProgressDialog(InstallApplication* application);

    int mode() const { return currentMode; }
    int done() const { return count; }
    QLabel* componentLabel() const { return component; }
    QLabel* taskLabel() const { return task; }
    QProgressBar* currentBar() const { return current; }
    QProgressBar* totalBar() const { return total; }
    bool currentProgressShown() const { return showCurrent; }

public slots:
    // Starts the counts again and shows the page.
    void show();
    void setMode(int mode);
    // Title, total and the current bar by mode; the counts cover the whole tree.
    void update();
    void starting(InstallConfigurationItem* item);
    void finished(InstallConfigurationItem* item);
    void skipped(int count);
    void setTask(const QString& text);
    void showCurrentProgress(bool on);

private:
    void processEvents();

    int currentMode = Installing;
    QLabel* component;
    QLabel* task;
    QLabel* currentLabel;
    QProgressBar* current;
    QProgressBar* total;
    int count = 0;
    bool showCurrent = true;
    QMetaObject::Connection steps;
    QMetaObject::Connection progress;
    QMetaObject::Connection file;
};
