/*
 * Puts an editor's question or file name request either to an installed handler or to a Qt dialog.
 * Each kind of request has one process-wide handler slot, which the setter fills and the ask
 * function tests first; an empty slot means the dialog is shown.
 */
#include "ide/editors/code/EditPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

// Returned by reference so that the setter can replace the handler in place; being a local static,
// it exists from the first call, whatever the initialisation order of other files.
EditPromptHandler& promptHandler()
{
    static EditPromptHandler handler;
    return handler;
}

SaveFileNameHandler& saveFileNameHandler()
{
    static SaveFileNameHandler handler;
    return handler;
}

QMessageBox::Icon boxIcon(EditPrompt::Icon icon)
{
    switch (icon) {
    case EditPrompt::Information:
        return QMessageBox::Information;
    case EditPrompt::Warning:
        return QMessageBox::Warning;
    case EditPrompt::Critical:
        return QMessageBox::Critical;
    case EditPrompt::Question:
        return QMessageBox::Question;
    }
    // Reached only by a value outside the enumeration.
    return QMessageBox::Warning;
}

} // namespace

void setEditPromptHandler(EditPromptHandler handler)
{
    promptHandler() = std::move(handler);
}

int askEditPrompt(const EditPrompt& prompt, QWidget* parent)
{
    // The handler's answer is passed on without a range check, and the parent is not used.
    if (promptHandler())
        return promptHandler()(prompt);
    QMessageBox box(boxIcon(prompt.icon), prompt.caption, prompt.text, QMessageBox::NoButton,
        parent ? parent : QApplication::activeWindow());
    QList<QPushButton*> buttons;
    // At least one button is needed, or the clamp and the indexing below would have nothing to
    // refer to.
    const QStringList texts
        = prompt.buttons.isEmpty() ? QStringList { QStringLiteral("OK") } : prompt.buttons;
    for (const QString& text : texts)
        buttons << box.addButton(text, QMessageBox::AcceptRole);
    // With three buttons, a default of 5 becomes 2 and a default of -1 becomes 0.
    const int defaultButton = qBound(0, prompt.defaultButton, int(buttons.size()) - 1);
    box.setDefaultButton(buttons[defaultButton]);
    // All buttons have the accept role, so Qt could not tell which of several Escape should press;
    // it is named explicitly.
    const bool hasEscape = prompt.escapeButton >= 0 && prompt.escapeButton < buttons.size();
    box.setEscapeButton(buttons[hasEscape ? prompt.escapeButton : defaultButton]);
    box.exec();
    const int pressed = int(buttons.indexOf(static_cast<QPushButton*>(box.clickedButton())));
    // If no listed button was clicked, the answer is the one Escape would have given.
    return pressed >= 0 ? pressed : (hasEscape ? prompt.escapeButton : defaultButton);
}

void setSaveFileNameHandler(SaveFileNameHandler handler)
{
    saveFileNameHandler() = std::move(handler);
}

QString askSaveFileName(const QString& start, QWidget* parent)
{
    if (saveFileNameHandler())
        return saveFileNameHandler()(start);
    return QFileDialog::getSaveFileName(parent, QString(), start);
}
