/*
 * Routes the installer's modal dialogs and file choosers through two replaceable hooks, kept for
 * the whole process. While a hook is set, it answers in place of the real dialog; setting an empty
 * one brings the dialogs back.
 */
#include "installer/InstallDialogs.h"

#include <QDialog>
#include <QFileDialog>

namespace {

InstallDialogHook& dialogHook()
{
    // Created on first use and returned by reference, so the setter assigns to the same object the
    // callers test.
    static InstallDialogHook hook;
    return hook;
}

InstallFileHook& fileHook()
{
    static InstallFileHook hook;
    return hook;
}

} // namespace

void setInstallDialogHook(InstallDialogHook hook)
{
    dialogHook() = std::move(hook);
}

int runInstallDialog(QDialog& dialog)
{
    if (dialogHook())
        return dialogHook()(dialog);
    return dialog.exec();
}

void setInstallFileHook(InstallFileHook hook)
{
    fileHook() = std::move(hook);
}

QString chooseExistingDirectory(QWidget* parent, const QString& caption, const QString& start)
{
    // The hook gets the caption and the start folder, but not the parent.
    if (fileHook())
        return fileHook()({ InstallFileRequest::ExistingDirectory, caption, start });
    return QFileDialog::getExistingDirectory(parent, caption, start);
}

QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& start)
{
    if (fileHook())
        return fileHook()({ InstallFileRequest::OpenFile, caption, start });
    return QFileDialog::getOpenFileName(parent, caption, start);
}
