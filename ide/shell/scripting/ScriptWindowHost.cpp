/*
 * Shows a script's message in a modal box, by default parented to the widget that the host names.
 */
#include "ide/shell/scripting/ScriptWindowHost.h"

#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

void ScriptWindowHost::showScriptMessage(const QString& caption, const QString& text, bool critical)
{
    showScriptMessageBox(scriptMessageParent(), caption, text, critical);
}

void showScriptMessageBox(
    QWidget* parent, const QString& caption, const QString& text, bool critical)
{
    // The one button is also the default and the escape button, so the keyboard can dismiss the
    // box.
    VindleMessageBox box(caption, text,
        critical ? VindleMessageBox::Critical : VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0, nullptr,
        parent);
    runModalDialog(&box);
}
