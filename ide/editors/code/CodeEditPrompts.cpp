/*
 * Asks the user through an installed handler when there is one, and through a toolkit dialog
 * otherwise. Each ask function tests its own member of one handler set shared by the whole
 * program, so a host can replace some questions and leave the others. Cancelling comes back as an
 * empty optional for numbers and an empty text for files, while a message box yields a button
 * index.
 */
#include "ide/editors/code/CodeEditPrompts.h"

#include "ide/widgets/DialogHooks.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

CodeEditPromptHandlers& handlers()
{
    // Built on first use, so a handler can be installed from another file's static initialiser.
    static CodeEditPromptHandlers installed;
    return installed;
}

int showMessageBox(const CodeEditMessage& message)
{
    QMessageBox box(message.parent);
    box.setWindowTitle(message.caption);
    box.setText(message.text);
    if (!message.objectName.isEmpty())
        box.setObjectName(message.objectName);
    switch (message.icon) {
    case CodeEditMessage::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case CodeEditMessage::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case CodeEditMessage::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    const QStringList texts
        = message.buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : message.buttons;
    QList<QPushButton*> buttons;
    // The list keeps the caller's order, so a position in it is the index to return, wherever the
    // box places the button.
    for (const QString& text : texts)
        buttons.append(box.addButton(text, QMessageBox::ActionRole));
    // An index outside the list, such as -1, leaves the box without a set default.
    if (message.defaultButton >= 0 && message.defaultButton < buttons.size())
        box.setDefaultButton(buttons[message.defaultButton]);
    if (message.escapeButton >= 0 && message.escapeButton < buttons.size())
        box.setEscapeButton(buttons[message.escapeButton]);
    box.exec();
    const int chosen = static_cast<int>(buttons.indexOf(box.clickedButton()));
    if (chosen >= 0)
        return chosen;
    // Reached when no listed button was clicked. The escape button's index stands for the answer,
    // or the default's when there is none, so the result can be an index that the caller did not
    // see clicked.
    return message.escapeButton >= 0 ? message.escapeButton : message.defaultButton;
}

// The toolkit's file dialog, run as every modal dialog of the kit is, so that a scripted
// run sees it with its caption, filter and name.
QString askWithFileDialog(const CodeEditFileQuestion& question, QFileDialog::AcceptMode mode)
{
    QFileDialog dialog(question.parent, question.caption, question.start);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(mode);
    // Saving accepts a name that does not exist yet; opening requires an existing file.
    dialog.setFileMode(
        mode == QFileDialog::AcceptSave ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!question.filter.isEmpty())
        dialog.setNameFilter(question.filter);
    if (!question.objectName.isEmpty())
        dialog.setObjectName(question.objectName);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return {};
    return dialog.selectedFiles().value(0);
}

} // namespace

void setCodeEditPromptHandlers(CodeEditPromptHandlers replacement)
{
    // The whole set is replaced, so a handler left empty in the new set is removed, not kept from
    // the old one.
    handlers() = std::move(replacement);
}

const CodeEditPromptHandlers& codeEditPromptHandlers()
{
    return handlers();
}

int askCodeEditMessage(const CodeEditMessage& message)
{
    if (handlers().message)
        return handlers().message(message);
    return showMessageBox(message);
}

std::optional<int> askCodeEditInteger(const CodeEditIntegerQuestion& question)
{
    if (handlers().integer)
        return handlers().integer(question);
    // The flag tells a cancelled dialog from an entered number, since any integer could be a valid
    // answer.
    bool ok = false;
    const int value = askInteger(question.parent, question.caption, question.label, question.value,
        question.minimum, question.maximum, question.step, &ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString askCodeEditSaveFileName(const CodeEditFileQuestion& question)
{
    if (handlers().saveFileName)
        return handlers().saveFileName(question);
    return askWithFileDialog(question, QFileDialog::AcceptSave);
}

QString askCodeEditOpenFileName(const CodeEditFileQuestion& question)
{
    if (handlers().openFileName)
        return handlers().openFileName(question);
    return askWithFileDialog(question, QFileDialog::AcceptOpen);
}
