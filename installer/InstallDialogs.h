#pragma once

#include <QString>

#include <functional>

class QDialog;
class QWidget;

// Every modal question of the installer runs through here, so that a test can answer it
// without a blocking exec(): the hook receives the dialog, fully built, and returns the
// result the dialog would have ended with. Without a hook the dialog runs modally.
using InstallDialogHook = std::function<int(QDialog& dialog)>;
void setInstallDialogHook(InstallDialogHook hook);
int runInstallDialog(QDialog& dialog);

// The folder and file choosers, answered the same way. An empty answer means the user
// cancelled.
struct InstallFileRequest {
    enum Kind { ExistingDirectory, OpenFile };
    Kind kind = ExistingDirectory;
    QString caption;
    QString start;
};
using InstallFileHook = std::function<QString(const InstallFileRequest& request)>;
void setInstallFileHook(InstallFileHook hook);
QString chooseExistingDirectory(QWidget* parent, const QString& caption, const QString& start);
QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& start);
