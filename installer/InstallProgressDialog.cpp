/*
 * Shows how far a run over the configuration tree has come, with one bar for the component at work
 * and one for all of them. The mode decides which components count towards the total. The tree's
 * signals then drive the page: starting hooks it up to one component, finished unhooks it and
 * moves the total on, and skipped adds components that were passed over. Events are processed
 * along the way, so that the page repaints while the work goes on.
 */
#include "installer/InstallProgressDialog.h"

#include "installer/InstallApplication.h"
#include "installer/InstallConfigurationItem.h"
#include "installer/InstallWidgets.h"

#include <QCoreApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

InstallProgressDialog::InstallProgressDialog(InstallApplication* application)
    : InstallWizardDialog(
        application, QStringLiteral("Installing"), QString(), BackDisabled | NextDisabled)
    , component(new QLabel(this))
    , task(new QLabel(this))
    , currentLabel(new QLabel(QStringLiteral("Current Progress"), this))
    , current(new QProgressBar(this))
    , total(new QProgressBar(this))
{
    component->setObjectName(QStringLiteral("component"));
    task->setObjectName(QStringLiteral("task"));
    pageLayout->setSpacing(4);
    pageLayout->addWidget(component);
    pageLayout->addWidget(task);
    pageLayout->addWidget(new InstallSpacer(8, 0, QSizePolicy::Fixed, QSizePolicy::Fixed, this));
    pageLayout->addWidget(currentLabel);
    current->setTextVisible(false);
    pageLayout->addWidget(current);
    pageLayout->addWidget(new InstallSpacer(8, 0, QSizePolicy::Fixed, QSizePolicy::Fixed, this));
    pageLayout->addWidget(new QLabel(QStringLiteral("Total Progress"), this));
    total->setTextVisible(false);
    pageLayout->addWidget(total);
    pageLayout->addStretch();
    // The tree is hooked up only here, so the configuration has to exist before the page is made;
    // without one the bars get no signals.
    if (InstallConfigurationList* root = application->configuration()) {
        connect(root, &InstallConfigurationList::starting, this, &InstallProgressDialog::starting);
        connect(root, &InstallConfigurationList::finished, this, &InstallProgressDialog::finished);
        connect(root, &InstallConfigurationList::skipped, this, &InstallProgressDialog::skipped);
    }
}

// This also delivers the user's clicks, so other slots can run inside it. The methods below call
// it last, once their own changes are complete.
void InstallProgressDialog::processEvents()
{
    QCoreApplication::processEvents();
}

// Starts a new run from zero. QWidget::show is not virtual, so a call through a QWidget pointer
// would skip the reset.
void InstallProgressDialog::show()
{
    count = 0;
    update();
    QWidget::show();
}

void InstallProgressDialog::setMode(int mode)
{
    currentMode = mode;
    update();
}

// Recounts the total rather than asking for a repaint, as QWidget::update does. The counts are
// those of the moment, so components' states and choices have to be settled before the run.
// Installing with 5 absent and 2 partly installed components chosen gives 7 steps.
void InstallProgressDialog::update()
{
    InstallConfigurationItem* root = application()->configuration();
    const auto matching = [root](InstallConfigurationItem::InstalledState state, bool will) {
        return root ? root->countMatching(state, will) : 0;
    };
    QString heading;
    // Hides the member of the same name, which holds a connection.
    int steps = 0;
    switch (currentMode) {
    case Installing:
        heading = QStringLiteral("Installing");
        steps = matching(InstallConfigurationItem::notInstalled, true)
            + matching(InstallConfigurationItem::partiallyInstalled, true);
        showCurrentProgress(true);
        break;
    case Removing:
        heading = QStringLiteral("Removing");
        steps = matching(InstallConfigurationItem::fullyInstalled, false)
            + matching(InstallConfigurationItem::partiallyInstalled, false);
        showCurrentProgress(true);
        break;
    case Repairing:
        heading = QStringLiteral("Repairing");
        steps = matching(InstallConfigurationItem::notInstalled, true)
            + matching(InstallConfigurationItem::partiallyInstalled, true)
            + matching(InstallConfigurationItem::fullyInstalled, true);
        showCurrentProgress(true);
        break;
    case Checking:
        heading = QStringLiteral("Checking For Installed Components");
        steps = root ? root->countItems() : 0;
        showCurrentProgress(false);
        break;
    default:
        break;
    }
    setTitle(heading, QString());
    total->setRange(0, steps);
    // QProgressBar ignores a value outside its range, so the range is set first and the count is
    // capped.
    total->setValue(qMin(count, steps));
}

void InstallProgressDialog::starting(InstallConfigurationItem* item)
{
    ++count;
    component->setText(item->displayName());
    // One set of handles serves the component at work, so finished has to come before the next
    // starting; otherwise the earlier connections could no longer be cut.
    steps = connect(item, &InstallConfigurationItem::totalSteps, current,
        [this](int value) { current->setRange(0, value); });
    // Capped at the range last set by totalSteps: with 10 steps, a report of 12 shows 10.
    progress = connect(item, qOverload<int>(&InstallConfigurationItem::progress), current,
        [this](int value) { current->setValue(qMin(value, current->maximum())); });
    file = connect(item, qOverload<const QString&>(&InstallConfigurationItem::progress), this,
        &InstallProgressDialog::setTask);
    processEvents();
}

void InstallProgressDialog::finished(InstallConfigurationItem*)
{
    disconnect(steps);
    disconnect(progress);
    disconnect(file);
    // The count rose in starting, but the bar moves only now: during the third component it stays
    // at 2, then goes to 3.
    total->setValue(qMin(count, total->maximum()));
    // This clears the value but keeps the range, which stands until the next totalSteps.
    current->reset();
    component->clear();
    task->clear();
    processEvents();
}

void InstallProgressDialog::skipped(int skippedCount)
{
    // Skipped components get no starting call, so they are added in one go: 3 done and 4 skipped
    // gives 7.
    count += skippedCount;
    total->setValue(qMin(count, total->maximum()));
    processEvents();
}

void InstallProgressDialog::setTask(const QString& text)
{
    task->setText(text);
    processEvents();
}

void InstallProgressDialog::showCurrentProgress(bool on)
{
    showCurrent = on;
    current->setVisible(on);
    currentLabel->setVisible(on);
}
