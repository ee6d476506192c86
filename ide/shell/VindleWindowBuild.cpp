// Builds from the main window: what the build commands build, the preparation and report
// around the build system's run, cancelling, exporting a build as a shell script, the
// build pane's counts and the status-bar progress of long operations.

#include "ide/shell/VindleWindow.h"

#include "buildsystem/StandardBuildSystem.h"
#include "core/BuildSystem.h"
#include "core/Builder.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "debugger/SymbolInformation.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/BuildMarkServices.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/toolwindows/VindleWindowBuilder.h"
#include "ide/widgets/ProgressLabel.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleToolBar.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QScopeGuard>

#include <utility>

namespace {

// A pointer to member names the setting, so one helper serves every on/off property. A missing
// settings object or a null property reads as off, and callers that act on "not on" take their
// default from that.
bool settingOn(EnvironmentPropertyValue* EnvironmentSettings::*setting)
{
    EnvironmentSettings* s = EnvironmentSettings::current();
    return s && s->*setting && (s->*setting)->toBool();
}

// Looks the log up by object name on each call instead of keeping a pointer. The cast gives null
// when no such object exists or it has another type, so callers test the result.
BuildLog* ideBuildLog()
{
    return qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
}

OutputWindow* outputWindow()
{
    return qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
}

BuildLog* targetLog()
{
    return qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("TargetLog")));
}

// The explorer that marks what each step built, when the program has one.
BuildMarkServices* buildMarks()
{
    // Null when the window is absent or does not implement the marks interface; a build then runs
    // without marks.
    return dynamic_cast<BuildMarkServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
}

// Runs nothing: collects the commands of a build as a POSIX shell script, one line per
// directory change and one per command, in build order. File names and macros come from
// the solution, so every word is quoted and no name can change what the script does.
class ExportBuilder : public Builder {
public:
    void setWorkingDirectory(const QString& newDirectory) override
    {
        // Builds set the directory again for each step, so a repeated one writes nothing: src,
        // src, lib gives two lines, not three. The new value is kept even when it is empty, so
        // going back to the earlier directory writes its line again.
        if (newDirectory == directory)
            return;
        directory = newDirectory;
        if (!directory.isEmpty())
            lines.append(StandardBuildSystem::shellDirectoryLine(directory));
    }
    void setCommand(const QStringList& command) override
    {
        // Commands the standard build system carries out itself have no program to call, so it is
        // asked for their shell text first. A true answer with a null text means the command is
        // built in but has no shell form, and an error line takes its place. Either way the raw
        // command must not be appended as well, hence the return.
        if (auto* standard = dynamic_cast<StandardBuildSystem*>(theBuildSystem)) {
            QString text;
            if (standard->exportBuiltinCommand(directory, command, text)) {
                if (text.isNull())
                    error(command.value(0) + QStringLiteral(" not exportable"));
                else
                    lines.append(text);
                return;
            }
        }
        lines.append(StandardBuildSystem::shellCommandLine(command));
    }
    // The user's own command line is a shell command already: it is exported as the
    // build runs it.
    void setUserCommand(const QString& commandLine) override { lines.append(commandLine); }
    void error(const QString& text) override
    {
        lines.append(QStringLiteral("ERROR occured ") + text);
    }

    // Filled in build order while the build system drives this object, and read by exportBuild
    // once the build call has returned.
    QStringList lines;

private:
    QString directory;
};

// Compile is a build that is forced but removes no outputs. Clean and GroupedClean run the same
// clean; GroupedClean wraps it in a titled log group, while Clean drops the build marks first.
enum Operation { Build, Rebuild, Clean, GroupedClean, Export, Compile };
enum Target { Solution, ActiveProject, Selection };

// A null title means that no log group is opened. The dependency flag is passed on for builds and
// cleans, but Export rows do not use it: exportBuild asks for dependencies itself.
struct BuildKind {
    Target target;
    Operation operation;
    const char* title;
    bool batch;
    bool withDependencies;
};

// The build commands' kinds, in the command table's order.
const BuildKind buildKinds[27] = {
    { Solution, Build, "Build solution", false, false },
    { Solution, Rebuild, "Rebuild solution", false, false },
    { Solution, Clean, nullptr, false, false },
    { Solution, Build, "Batch build solution", true, true },
    { Solution, Rebuild, "Batch rebuild solution", true, true },
    { Solution, GroupedClean, "Batch clean solution", true, false },
    { Solution, Export, nullptr, true, true },
    { ActiveProject, Build, "Build active project", false, true },
    { ActiveProject, Rebuild, "Rebuild active project", false, true },
    { ActiveProject, Clean, nullptr, false, true },
    { ActiveProject, Build, "Batch build active project", true, true },
    { ActiveProject, Rebuild, "Batch rebuild active project", true, true },
    { ActiveProject, GroupedClean, "Batch clean active project", true, true },
    { ActiveProject, Export, nullptr, true, true },
    { Selection, Compile, nullptr, false, false },
    { Selection, Build, "Build selection", false, true },
    { Selection, Rebuild, "Rebuild selection", false, true },
    { Selection, Clean, nullptr, false, true },
    { Selection, Export, nullptr, false, true },
    { Selection, Build, "Batch build selection", true, true },
    { Selection, Rebuild, "Batch rebuild selection", true, true },
    { Selection, Clean, nullptr, true, true },
    { Selection, Export, nullptr, true, true },
    { Selection, Build, "Build selection only", false, false },
    { Selection, Rebuild, "Rebuild selection only", false, false },
    { Selection, Clean, nullptr, false, false },
    { Selection, Export, nullptr, false, true },
};

} // namespace

// The kind is an index into buildKinds, so the table's order and the callers' numbers must change
// together. For builds the result is success; for cleans and exports true only means that the
// command was carried out, even when there was no element to work on.
bool VindleWindow::build(int kind)
{
    // Asked before anything is touched, so a refusal leaves the log, the files and the build state
    // as they were.
    if (!confirmStopDebugging())
        return false;
    if (kind < 0 || kind >= int(std::size(buildKinds)))
        return false;
    const BuildKind& k = buildKinds[kind];
    ProjectSystem* projects = theProjectSystem;
    // Stays null without a solution, when the active project is not found or when nothing is
    // selected. runBuild, runClean and exportBuild each return early on null, so it is passed on
    // unchecked.
    ProjectElement* element = nullptr;
    if (projects && projects->hasSolution()) {
        switch (k.target) {
        case Solution:
            element = projects->root();
            break;
        case ActiveProject:
            element = ProjectSystem::findProject(projects->root(), activeProject());
            break;
        case Selection:
            if (ExplorerSelection* selection = ShellServices::explorerSelection())
                element = selection->currentElement();
            break;
        }
    }
    const QString title = k.title ? QString::fromLatin1(k.title) : QString();
    switch (k.operation) {
    case Build:
        return runBuild(title, element, k.batch, false, false, k.withDependencies);
    case Rebuild:
        return runBuild(title, element, k.batch, true, true, k.withDependencies);
    case Compile:
        return runBuild(title, element, k.batch, false, true, k.withDependencies);
    case Clean:
        // firstChild() needs an element, so null is tested here although runClean tests for it
        // again.
        if (BuildMarkServices* marks = buildMarks(); marks && element)
            marks->clearBuildMarks(element->firstChild());
        clearAndShowBuildLog();
        runClean(element, k.batch, k.withDependencies);
        return true;
    case GroupedClean: {
        clearAndShowBuildLog();
        BuildLog* log = ideBuildLog();
        // The group is opened and closed around runClean, whose builder writes to the same log, so
        // the clean's output lands inside it.
        if (log)
            log->beginGroup(title, 1);
        runClean(element, k.batch, k.withDependencies);
        if (log)
            log->endGroup();
        return true;
    }
    case Export:
        exportBuild(element, k.batch);
        return true;
    }
    return false;
}

bool VindleWindow::buildActiveProject()
{
    // The command's enabled state decides whether a build may start, so a disabled command makes
    // this return false without asking anything. Row 7 of buildKinds is "Build active project".
    QAction* build = command("BuildBuildProject");
    return build && build->isEnabled() && this->build(7);
}

// Everything that can refuse the build comes before the log is cleared and the flags change, so a
// refused build keeps the previous results on show. The callers combine clean and force: Build
// passes neither, Compile only force, Rebuild both. True is returned for an up-to-date build as
// well as for a built one.
bool VindleWindow::runBuild(const QString& title, ProjectElement* element, bool batch, bool clean,
    bool force, bool withDependencies)
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects || !projects->hasSolution() || !element || !theBuildSystem)
        return false;
    if (state == Running || state == Stopped) {
        ShellQuestion question;
        question.parent = this;
        question.caption = QStringLiteral("Build");
        question.text = QStringLiteral("Cannot build while debugging");
        askUser(question);
        return false;
    }
    // The tools read the files on disk, not the editors' text, so unsaved changes must be written
    // first. If saving does not succeed the build is given up.
    if (!saveAll())
        return false;
    // The solution is saved only when the setting is on; with it off, the second operand is not
    // evaluated.
    if (settingOn(&EnvironmentSettings::saveProjectFileOnBuild) && !saveSolution())
        return false;
    clearAndShowBuildLog();
    BuildLog* log = ideBuildLog();
    // The same test guards endGroup below, which keeps the groups balanced when there is no title.
    if (log && !title.isEmpty())
        log->beginGroup(title, BuildLog::Timed | BuildLog::Bold);
    lastBuildUnsuccessful = false;
    // showBuildState ignores calls unless both flags are set, so they are raised before the
    // Building state is shown. The guard lowers buildRunning at return, after Idle has been shown,
    // which lets the pane receive the result. buildStarted stays set.
    buildStarted = true;
    buildRunning = true;
    const auto buildEnded = qScopeGuard([this] { buildRunning = false; });
    showIdeState(Building);
    int flags = 0;
    if (clean)
        flags |= BuildFlags::RemoveOutputs;
    if (force)
        flags |= BuildFlags::Force;
    // The flag is the reverse of the setting, so without settings the build is quiet.
    if (!settingOn(&EnvironmentSettings::showBuildInformation))
        flags |= BuildFlags::Quiet;
    const QString configuration = buildConfiguration();
    BuildResult result;
    {
        // The inner scope destroys the builder before the marks are told of the end and the log
        // group is closed.
        VindleWindowBuilder builder(*theBuildSystem, log);
        builder.setBuildMarks(buildMarks());
        result = theBuildSystem->build(
            element, configuration, &builder, flags, withDependencies, batch);
    }
    if (BuildMarkServices* marks = buildMarks())
        marks->buildEnded(element);
    // A terminated build counts as unsuccessful, like a failed one, but further down only a failed
    // one makes the output window look for its first error.
    const bool succeeded = result == BuildResult::UpToDate || result == BuildResult::Built;
    if (log && !title.isEmpty())
        log->endGroup();
    QString text;
    switch (result) {
    case BuildResult::Terminated:
        text = QStringLiteral("Build terminated");
        break;
    case BuildResult::Failed:
        text = QStringLiteral("Build failed");
        break;
    case BuildResult::Built:
        text = QStringLiteral("Build complete");
        break;
    case BuildResult::UpToDate:
        text = QStringLiteral("Build up to date");
        break;
    }
    // Written after the group has ended, so the verdict stands outside it.
    if (log) {
        if (succeeded)
            log->addMessage(text, BuildLog::EnsureVisible | BuildLog::Bold);
        else
            log->addError(text, BuildLog::EnsureVisible | BuildLog::Uncounted | BuildLog::Bold);
    }
    // The tools may have rewritten the sources the cached lines came from.
    sourceLineCachePath = Path();
    for (VindleCodeEdit* editor : findChildren<VindleCodeEdit*>())
        editor->updateErrorMarks();
    refreshEditors();
    if (succeeded) {
        // Called by name through the meta-object, so the window's class need not be known here;
        // the method must stay invokable under this name. It is skipped for an unsuccessful build.
        if (QObject* symbols = findGuiObject(QStringLiteral("SymbolsWindow")))
            QMetaObject::invokeMethod(symbols, "invalidate");
        // The suffix describes one project in one configuration, so solutions, other elements and
        // batch builds go without it.
        if (element->kind() == ProjectElement::Project && !batch)
            text += buildResultSuffix(element, configuration);
    } else {
        // Must be set before Idle is shown below: showBuildState reads it to keep " Built OK " off
        // the pane when no diagnostic was counted.
        lastBuildUnsuccessful = true;
    }
    emit message(text);
    showIdeState(Idle);
    OutputWindow* output = outputWindow();
    if (output && succeeded && settingOn(&EnvironmentSettings::hideBuildLogOnSuccessfulBuild))
        hideWindow(output);
    if (output && result == BuildResult::Failed
        && settingOn(&EnvironmentSettings::findErrorAfterBuild))
        output->locateFirstError();
    return succeeded;
}

// Returns null for any path, so callers must be ready to get no interface.
std::unique_ptr<ObjectFileInterface> VindleWindow::objectFileInterface(const Path&)
{
    return nullptr;
}

// Goes through the same build call as runBuild, with CleanOnly added. Nothing is saved first, and
// the result is not reported to the caller or the log.
void VindleWindow::runClean(ProjectElement* element, bool batch, bool withDependencies)
{
    if (!element || !theBuildSystem)
        return;
    lastBuildUnsuccessful = false;
    buildStarted = true;
    buildRunning = true;
    const auto buildEnded = qScopeGuard([this] { buildRunning = false; });
    showIdeState(Building);
    {
        VindleWindowBuilder builder(*theBuildSystem, ideBuildLog());
        builder.setBuildMarks(buildMarks());
        theBuildSystem->build(element, buildConfiguration(), &builder,
            BuildFlags::RemoveOutputs | BuildFlags::Force | BuildFlags::CleanOnly, withDependencies,
            batch);
    }
    showIdeState(Idle);
}

// Runs a whole build with a builder that only collects lines. Force makes steps that are up to
// date appear too, so the script does not depend on what is already built. buildRunning is not
// raised, so showBuildState leaves the build pane alone. If no document can be opened, the lines
// are dropped.
void VindleWindow::exportBuild(ProjectElement* element, bool batch)
{
    if (!element || !theBuildSystem)
        return;
    showIdeState(Building);
    ExportBuilder exporter;
    theBuildSystem->build(element, buildConfiguration(), &exporter,
        BuildFlags::Force | BuildFlags::Quiet, true, batch);
    if (VindleCodeEdit* editor = newUntitledDocument(QStringLiteral("File%1.txt")))
        editor->setLines(exporter.lines);
    showIdeState(Idle);
}

// The builder is a local of runBuild or runClean and cannot be reached from here, so the request
// goes through the build system they share.
void VindleWindow::cancelBuild()
{
    if (theBuildSystem)
        VindleWindowBuilder::cancel(*theBuildSystem);
}

// The log is emptied even when the setting leaves its window hidden, so results of two builds do
// not mix.
void VindleWindow::clearAndShowBuildLog()
{
    if (BuildLog* log = ideBuildLog())
        log->clear();
    if (settingOn(&EnvironmentSettings::showBuildLogOnBuild))
        showBuildLog();
}

// Can be called before the build log exists: the text then waits in earlyNotes until
// deliverEarlyNotes finds a log.
void VindleWindow::noteInOutput(const QString& text)
{
    emit message(text);
    if (BuildLog* log = ideBuildLog())
        log->addWarning(text, BuildLog::Uncounted);
    else
        earlyNotes.append(text);
    // The status bar points to the Output window: opened later, it shows the page that
    // holds the note. A page the user has on screen stays there.
    if (OutputWindow* output = outputWindow(); output && !output->isVisible())
        output->showPane(QStringLiteral("&Build Log"));
}

void VindleWindow::deliverEarlyNotes()
{
    BuildLog* log = ideBuildLog();
    if (!log)
        return;
    // The list is emptied before the loop, so a second call adds nothing twice and the loop runs
    // over its own copy. Without a log the early return above keeps the notes for a later call.
    for (const QString& text : std::exchange(earlyNotes, {}))
        log->addWarning(text, BuildLog::Uncounted);
}

void VindleWindow::showBuildLog()
{
    if (OutputWindow* output = outputWindow()) {
        // The page is found by its title, ampersand included, and noteInOutput uses the same text;
        // renaming the page means changing both.
        output->showPane(QStringLiteral("&Build Log"));
        showWindow(output, true);
    }
}

void VindleWindow::setBuildErrorCounts(int errors, int warnings, int notes)
{
    // Stored even when there is no pane, because showBuildState compares the counts later. With a
    // pane, segment 0 holds errors, 1 warnings and 2 notes: counts of 0, 3, 1 show as " 0 ", " 3
    // ", " 1 ", while 0, 0, 2 leaves the first two empty.
    buildCounts = { errors, warnings, notes };
    if (!buildStatusPane)
        return;
    // A zero count clears the text and the icon together, so nothing of an earlier build stays in
    // the segment.
    auto part = [this](int segment, int count, const QPixmap* icon) {
        if (count == 0 || !icon) {
            buildStatusPane->setText(segment, QString());
            buildStatusPane->setIcon(segment, QIcon());
        } else {
            buildStatusPane->setText(segment, QStringLiteral(" %1 ").arg(count));
            buildStatusPane->setIcon(segment, QIcon(*icon));
        }
    };
    if (errors == 0 && warnings == 0) {
        part(0, 0, nullptr);
        part(1, 0, nullptr);
    } else {
        // Errors show even when there are none, as long as there are warnings.
        buildStatusPane->setText(0, QStringLiteral(" %1 ").arg(errors));
        buildStatusPane->setIcon(0, QIcon(*buildLogErrorIcon()));
        part(1, warnings, buildLogWarningIcon());
    }
    part(2, notes, buildLogNoteIcon());
    // With nothing counted, segment 0 was blanked above and now takes the general status icon.
    // Outside a build its text stays empty, for showBuildState to fill in.
    if (errors == 0 && warnings == 0 && notes == 0) {
        buildStatusPane->setIcon(0, QIcon(*buildStatusIcon()));
        if (state == Building)
            buildStatusPane->setText(0, QStringLiteral(" Building "));
    }
}

void VindleWindow::showBuildState(int newState)
{
    // Opening a solution shows the building state too, but the pane tells of builds only:
    // nothing before the first one, and the last one's result after it.
    if (!buildStarted || !buildRunning)
        return;
    // The reset reaches setBuildErrorCounts, which tests the member state and not newState, so
    // state must already be Building for the " Building " text to appear.
    if (newState == Building) {
        lastBuildUnsuccessful = false;
        setBuildErrorCounts(0, 0, 0);
    } else if (buildCounts == std::array<int, 3> {} && buildStatusPane) {
        // Reached only when nothing was counted. Otherwise the counts are the result and stay on
        // the pane.
        buildStatusPane->setIcon(0, QIcon(*buildStatusIcon()));
        // A build that failed without a diagnostic, or was stopped, is not "OK".
        buildStatusPane->setText(
            0, lastBuildUnsuccessful ? QString() : QStringLiteral(" Built OK "));
    }
}

void VindleWindow::locateOutputLogResult(const DiagnosticData& result)
{
    // A result without a file moves no editor, but its message still goes to the status bar.
    if (!result.path.toString().isEmpty())
        locateTextEditor(result.path.toString(), -1, result.line);
    switch (result.severity) {
    case DiagnosticData::Occurrence:
        windowStatusBar->find(result.message);
        break;
    case DiagnosticData::Note:
        windowStatusBar->note(result.message);
        break;
    case DiagnosticData::Warning:
        windowStatusBar->warning(result.message);
        break;
    case DiagnosticData::Error:
    case DiagnosticData::Fatal:
        windowStatusBar->error(result.message);
        break;
    default:
        windowStatusBar->showMessage(result.message);
        break;
    }
}

// ---- Progress of long operations

QWidget* VindleWindow::progressLabel() const
{
    return progress;
}

// A call with an action starts an operation and sets its total, title, unit and start time. Later
// calls pass a null action and only their position counts; their total is ignored. A position from
// 0 to total - 1 updates the display, and one outside that range ends the operation and removes
// the label.
void VindleWindow::displayProgress(int position, int total, const char* action, const char* unit)
{
    if (!displayEnabled)
        return;
    auto* label = qobject_cast<ProgressLabel*>(progress);
    if (!label) {
        label = new ProgressLabel(windowStatusBar);
        label->setFixedHeight(std::max(0, windowStatusBar->height() - 5));
        windowStatusBar->addWidget(label, 1);
        progress = label;
    }
    label->show();
    // A temporary status-bar message can cover the widgets added with addWidget, the label among
    // them.
    windowStatusBar->clearMessage();
    if (action) {
        label->setTotalSteps(total);
        label->setText(QString::fromLocal8Bit(action));
        progressTitle = QString::fromLocal8Bit(action);
        progressText = unit ? QString::fromLocal8Bit(unit) : QString();
        progressStart = QDateTime::currentMSecsSinceEpoch();
    }
    label->setProgress(position);
    // Lets the window repaint during the operation. User input is held back, so no command can
    // start in the middle of it. Handlers run here may destroy the label, so progress is tested
    // again before label is used.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 3000);
    if (!progress)
        return;
    BuildLog* log = targetLog();
    if (action && log)
        log->beginGroup(QString::fromLocal8Bit(action), BuildLog::CollapseAtEnd);
    const qint64 elapsed = QDateTime::currentMSecsSinceEpoch() - progressStart;
    const QString dash = QStringLiteral(" \u2014 ");
    if (position >= 0 && position < label->totalSteps()) {
        // Without a unit, elapsed time or a positive position there is no rate to show, and
        // position is the divisor below. The label then keeps the text it has.
        if (progressText.isEmpty() || elapsed <= 0 || position <= 0)
            return;
        // Assumes that the rest runs at the average speed so far. With 50 of 200 done in 1000 ms
        // this gives 150 * 1000 / 50 = 3000 ms, shown as "3.0 s" at 50 units a second. The 64-bit
        // type keeps the product from overflowing an int.
        const qint64 remaining = qint64(label->totalSteps() - position) * elapsed / position;
        if (remaining <= 0)
            return;
        label->setText(progressTitle + dash + formatDuration(unsigned(remaining))
            + QStringLiteral(" remaining at ")
            + formatRate(unsigned(position), unsigned(elapsed), progressText));
        // Draws at once, because the running operation may not return to the event loop soon.
        label->repaint();
        return;
    }
    // Closes the group opened by the starting call, with the total time and, if there is a unit,
    // the average rate over all steps.
    if (!progressTitle.isEmpty() && log) {
        QString text
            = progressTitle + QStringLiteral(" completed in ") + formatDuration(unsigned(elapsed));
        if (!progressText.isEmpty())
            text += dash
                + formatRate(unsigned(label->totalSteps()), unsigned(elapsed), progressText);
        log->endGroup(text);
    }
    // progress must read as null once the label is gone: the next call casts it again to decide
    // whether to create a new label.
    delete label;
}

QString VindleWindow::formatDuration(unsigned ms)
{
    if (ms < 1000)
        return QStringLiteral("%1 ms").arg(ms);
    // Rounds to the nearest tenth of a second in whole numbers: 1949 becomes 1900 and reads "1.9
    // s", 1950 becomes 2000 and reads "2.0 s".
    const unsigned rounded = (ms + 50) - ((ms + 50) % 100);
    return QStringLiteral("%1.%2 s").arg(rounded / 1000).arg((rounded / 100) % 10);
}

QString VindleWindow::formatRate(unsigned amount, unsigned ms, const QString& unit)
{
    // A time of zero gives a rate of 0 instead of a division by zero. The fraction is cut off, not
    // rounded: 1000 in 3000 ms is 333 a second.
    const double rate = ms == 0 ? 0.0 : double(amount) / (double(ms) * 0.001);
    return formatNumber(std::uint32_t(rate)) + u' ' + unit + QStringLiteral("/sec");
}
