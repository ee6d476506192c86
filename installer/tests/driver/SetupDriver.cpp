// The installer as the program setup runs it, driven by a script instead of a user. The
// script comes in ORV_SETUP_SCRIPT, one step a line:
//   PAGE next|back|cancel|help|accept|refuse|wait   a button or licence answer, once PAGE shows
//   PAGE dest PATH | PAGE folder TEXT            types into the destination or program folder
//   PAGE mode N | PAGE check ROW                 picks an installation type, toggles a row
//   PAGE fit                                     says each label of the wizard that does not
//                                                show its whole text
//   answer LABEL                                 the next question is answered with LABEL
//   choose [PATH]                                the next folder chooser answers PATH (or
//                                                is cancelled)
// Everything the installer shows goes to standard output, one line each: "page ID TITLE|
// TEXT", "dialog HEADING|TEXT|ANSWER", "choose CAPTION|ANSWER", "activated" when a second
// start asked for the window, "status N" when the installer ends, "unfit ID NAME|TEXT" for a
// label that a fit step finds cut.
#include "installer/InstallApplication.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallPages.h"
#include "installer/InstallWizard.h"
#include "installer/InstallWizardDialog.h"

#include "platform/instance/SingleApplication.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>
#include <deque>
#include <unistd.h>

namespace {

struct Step {
    int page = 0;
    QString action;
    QString argument;
};

std::deque<Step> steps;
std::deque<QString> answers;
std::deque<QString> folders;

void say(const QString& line)
{
    QString text = line;
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::printf("%s\n", text.toUtf8().constData());
    std::fflush(stdout);
}

QString labelText(QDialog& dialog, const char* name)
{
    const auto* label = dialog.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QString();
}

int answerDialog(QDialog& dialog)
{
    QString answer;
    if (!answers.empty()) {
        answer = answers.front();
        answers.pop_front();
    }
    const QString heading = dialog.objectName() == QLatin1String("install-check-message-box")
        ? labelText(dialog, "heading") + QLatin1Char('|') + labelText(dialog, "message")
        : dialog.windowTitle() + QLatin1Char('|') + labelText(dialog, "missing");
    QTimer::singleShot(0, &dialog, [&dialog, answer] {
        for (QPushButton* button : dialog.findChildren<QPushButton*>())
            if (answer.isEmpty() ? button->isDefault() : button->text() == answer) {
                button->click();
                return;
            }
        dialog.done(0);
    });
    const int result = dialog.exec();
    say(QStringLiteral("dialog ") + heading + QLatin1Char('|')
        + (answer.isEmpty() ? QStringLiteral("(default)") : answer));
    return result;
}

QString answerChooser(const InstallFileRequest& request)
{
    QString answer;
    if (!folders.empty()) {
        answer = folders.front();
        folders.pop_front();
    }
    say(QStringLiteral("choose ") + request.caption + QLatin1Char('|') + answer);
    return answer;
}

// Whether the label shows its whole text: a wrapped one is as high as its text needs at
// its width, one that does not wrap as wide as its text, and neither reaches past a widget
// it lies in, up to the wizard, unless that widget scrolls.
bool showsItsWholeText(const QLabel* label, const QWidget* wizard)
{
    const bool big = label->wordWrap() ? label->height() >= label->heightForWidth(label->width())
                                       : label->width() >= label->sizeHint().width();
    if (!big)
        return false;
    QRect area = label->rect();
    for (const QWidget* widget = label; widget != wizard && widget->parentWidget();
         widget = widget->parentWidget()) {
        const QWidget* parent = widget->parentWidget();
        area.translate(widget->pos());
        if (const auto* scroll = qobject_cast<const QScrollArea*>(parent->parentWidget());
            scroll && scroll->viewport() == parent)
            return true;
        if (!parent->rect().contains(area))
            return false;
    }
    return true;
}

void sayUnfitLabels(InstallWizard* wizard, int page)
{
    for (const QLabel* label : wizard->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty() && !showsItsWholeText(label, wizard))
            say(QStringLiteral("unfit %1 ").arg(page) + label->objectName() + QLatin1Char('|')
                + label->text());
}

bool perform(InstallApplication& application, const Step& step)
{
    auto* wizard = static_cast<ClassicInstallWizard*>(application.wizard());
    InstallWizardDialog* page = wizard->visibleDialog();
    if (!page || wizard->dialogId(page) != step.page)
        return false;
    if (step.action == QLatin1String("wait"))
        return false;
    if (step.action == QLatin1String("fit"))
        sayUnfitLabels(wizard, step.page);
    else if (step.action == QLatin1String("next"))
        wizard->nextButton()->click();
    else if (step.action == QLatin1String("back"))
        wizard->backButton()->click();
    else if (step.action == QLatin1String("cancel"))
        wizard->cancelButton()->click();
    else if (step.action == QLatin1String("help"))
        wizard->helpButton()->click();
    else if (step.action == QLatin1String("accept") || step.action == QLatin1String("refuse")) {
        if (auto* license = qobject_cast<InstallLicenseAgreementDialog*>(page))
            license->buttons()->button(step.action == QLatin1String("accept") ? 1 : 0)->click();
    } else if (step.action == QLatin1String("dest") || step.action == QLatin1String("folder")) {
        if (auto* edit = page->findChild<QLineEdit*>())
            edit->setText(step.argument);
    } else if (step.action == QLatin1String("mode")) {
        if (auto* type = qobject_cast<InstallConfigurationDialog*>(page))
            type->buttons()->button(step.argument.toInt())->click();
    } else if (step.action == QLatin1String("check")) {
        if (auto* boxes = qobject_cast<InstallCheckBoxDialog*>(page))
            for (QTreeWidgetItem* row :
                boxes->listView()->findItems(step.argument, Qt::MatchExactly))
                row->setCheckState(
                    0, row->checkState(0) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    return true;
}

void drive(InstallApplication& application)
{
    auto* poll = new QTimer(application.wizard());
    QObject::connect(poll, &QTimer::timeout, &application, [&application] {
        static bool performing = false;
        if (performing || steps.empty())
            return;
        performing = true;
        const Step step = steps.front();
        // Taken off first: a click may run an operation whose events reach this again.
        steps.pop_front();
        if (!perform(application, step))
            steps.push_front(step);
        performing = false;
    });
    poll->start(10);
}

void parseScript(const QString& script)
{
    for (const QString& raw : script.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString line = raw.trimmed();
        if (line.startsWith(QLatin1String("answer "))) {
            answers.push_back(line.mid(7));
        } else if (line == QLatin1String("choose") || line.startsWith(QLatin1String("choose "))) {
            folders.push_back(line.mid(7));
        } else {
            Step step;
            step.page = line.section(QLatin1Char(' '), 0, 0).toInt();
            step.action = line.section(QLatin1Char(' '), 1, 1);
            step.argument = line.section(QLatin1Char(' '), 2);
            steps.push_back(step);
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    parseScript(qEnvironmentVariable("ORV_SETUP_SCRIPT"));
    setInstallDialogHook(answerDialog);
    setInstallFileHook(answerChooser);
    InstallApplication::setRunHook([](InstallApplication& application) {
        QObject::connect(application.wizard(), &InstallWizard::aboutToShow, &application,
            [](InstallWizardDialog* page) {
                const auto* text = qobject_cast<InstallTextDialog*>(page);
                say(QStringLiteral("page %1 ").arg(page->application()->wizard()->dialogId(page))
                    + page->title() + QLatin1Char('|') + (text ? text->text() : QString()));
            });
        if (InstallWizardDialog* first = application.wizard()->visibleDialog())
            say(QStringLiteral("page %1 ").arg(application.wizard()->dialogId(first))
                + first->title() + QLatin1Char('|'));
        if (auto* app = qobject_cast<SingleApplication*>(QCoreApplication::instance()))
            QObject::connect(app, &SingleApplication::messageReceived, app,
                [] { say(QStringLiteral("activated")); });
        QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &application,
            [&application] { say(QStringLiteral("status %1").arg(application.status())); });
        // A script that stops making progress ends the run rather than leaving it hanging.
        QTimer::singleShot(qEnvironmentVariableIntValue("ORV_SETUP_TIMEOUT") * 1000 + 60000, [] {
            say(QStringLiteral("stalled"));
            ::_exit(3);
        });
        drive(application);
    });
    return installerMain(argc, argv);
}
