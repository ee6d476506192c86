/*
 * Puts questions to the user, either in a modal message box or through an installed function that
 * answers in its place. The core's requests are translated into the same ShellQuestion and take
 * the same path, so one installed answer covers both. installCoreHandlers has to run before the
 * core's boxes arrive here.
 */
#include "ide/shell/ShellQuestions.h"

#include "core/FileUtils.h"
#include "core/ProcessUtils.h"

#include <QApplication>
#include <QPushButton>

namespace {

ShellAnswer installedAnswer;

QTx::MessageBoxAnswer coreQuestion(const QTx::MessageBoxRequest& request)
{
    ShellQuestion question;
    // Every icon other than Critical is shown as a warning.
    question.icon = request.icon == QTx::MessageBoxRequest::Critical ? QMessageBox::Critical
                                                                     : QMessageBox::Warning;
    question.parent = QApplication::activeWindow();
    question.caption = request.caption;
    question.text = request.text;
    // The default is expressed by order, as askUser makes the first button the default: with
    // yesIsDefault false the list is No, Yes. Other requests keep the single OK button.
    if (request.buttons == QTx::MessageBoxRequest::YesNo)
        question.buttons = request.yesIsDefault
            ? QList<QMessageBox::StandardButton> { QMessageBox::Yes, QMessageBox::No }
            : QList<QMessageBox::StandardButton> { QMessageBox::No, QMessageBox::Yes };
    switch (askUser(question)) {
    case QMessageBox::Yes:
        return QTx::MessageBoxAnswer::Yes;
    case QMessageBox::No:
        return QTx::MessageBoxAnswer::No;
    // OK ends up here, and so does an unexpected answer to a yes/no request, which counts as No.
    default:
        return request.buttons == QTx::MessageBoxRequest::YesNo ? QTx::MessageBoxAnswer::No
                                                                : QTx::MessageBoxAnswer::Ok;
    }
}

} // namespace

QMessageBox::StandardButton askUser(const ShellQuestion& question)
{
    // Returns before a QMessageBox is built, so no modal loop starts.
    if (installedAnswer)
        return installedAnswer(question);
    QMessageBox box(
        question.icon, question.caption, question.text, QMessageBox::NoButton, question.parent);
    for (qsizetype i = 0; i < question.buttons.size(); ++i) {
        const QMessageBox::StandardButton button = question.buttons.at(i);
        QAbstractButton* made = box.addButton(button);
        // The list of texts may be shorter than the list of buttons; the remaining buttons keep
        // their standard text.
        if (i < question.buttonTexts.size())
            made->setText(question.buttonTexts.at(i));
        if (button == question.buttons.first())
            box.setDefaultButton(static_cast<QPushButton*>(made));
        if (button == QMessageBox::Cancel)
            box.setEscapeButton(made);
    }
    box.exec();
    // Gives NoButton when no button was clicked. The fallback below needs at least one button in
    // the question.
    const QMessageBox::StandardButton chosen = box.standardButton(box.clickedButton());
    // Closing the box counts as its escape button, or as the only one there is.
    if (chosen == QMessageBox::NoButton)
        return question.buttons.contains(QMessageBox::Cancel) ? QMessageBox::Cancel
                                                              : question.buttons.last();
    return chosen;
}

void setShellAnswer(ShellAnswer answer)
{
    installedAnswer = std::move(answer);
}

void installCoreHandlers()
{
    QTx::setMessageBoxHandler(coreQuestion);
    setBeepHandler([] { QApplication::beep(); });
}
