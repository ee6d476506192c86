// Solutions, sessions and exit.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"
#include "core/TextUtils.h"
#include "ide/commands/Actions.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/ShellServices.h"
#include "ide/services/SolutionExplorerServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/sourcecontrol/SCShowStatusWindow.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockSite.h"
#include <QComboBox>
#include <QMessageBox>

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QSplitter>

#include <algorithm>
#include <optional>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

} // namespace

QString VindleWindow::sessionFileName(const QString& solutionPath)
{
    const QFileInfo info(solutionPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".hzs");
}

void VindleWindow::enableDisplay(bool on)
{
    displayEnabled = on;
    setUpdatesEnabled(on);
    if (on)
        updateGUI();
}

void VindleWindow::showIdeState(int newState)
{
    state = newState;
    showBuildState(newState);
    updateDebugActions();
    showDebugSide(newState);
    updateGUI();
}

namespace {

// The project explorer, when the program has one: it opens and closes the solutions.
SolutionExplorerServices* solutionExplorer()
{
    return dynamic_cast<SolutionExplorerServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
}

void closeOpenSolution(ProjectSystem* projects)
{
    if (SolutionExplorerServices* explorer = solutionExplorer())
        explorer->closeSolution();
    else if (projects)
        projects->closeSolution();
}

} // namespace

void VindleWindow::openSolution(const QString& path)
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects)
        return;
    // A file that cannot be opened is said before anything of the open solution closes:
    // the user keeps the solution and the editors they had.
    if (projects->hasSolution()) {
        if (SolutionExplorerServices* explorer = solutionExplorer()) {
            if (!explorer->checkSolution(path))
                return;
        } else {
            try {
                projects->checkSolution(path);
            } catch (const SolutionLoadError& error) {
                displayError(error.fileName + error.message);
                return;
            }
        }
        if (!canExit(QStringLiteral("Close")))
            return;
    }
    enableDisplay(false);
    showIdeState(Building);
    settings()->openProject->setValue(QString());
    try {
        if (SolutionExplorerServices* explorer = solutionExplorer()) {
            // The explorer has said why it could not.
            if (!explorer->openSolution(path)) {
                showIdeState(Idle);
                enableDisplay(true);
                return;
            }
        } else {
            projects->openSolution(path);
        }
        setCurrentProject(path);
        showIdeState(state);
        // Opening announced a solution without an active project, which filled the
        // configuration box: the session's configuration is its first entry only in an
        // empty box.
        buildConfigurationCombo->clear();
        loadSession(path);
        showSolutionExplorer();
        connectSourceControl();
        if (SolutionExplorerServices* explorer = solutionExplorer()) {
            if (!explorer->activeProject())
                explorer->setActiveProject();
        } else {
            const QStringList names = projects->projectNames();
            activeProjectChanged(names.isEmpty() ? QString() : names.first());
        }
    } catch (const SolutionLoadError& error) {
        closeOpenSolution(projects);
        displayError(error.kind == SolutionLoadError::SyntaxError
                ? QStringLiteral("%1: %2 (line %3, column %4)")
                      .arg(error.fileName, error.message)
                      .arg(error.line)
                      .arg(error.column)
                : error.fileName + error.message);
    } catch (const HException& error) {
        closeOpenSolution(projects);
        displayError(QString::fromStdString(error.message));
    }
    showIdeState(Idle);
    enableDisplay(true);
}

void VindleWindow::openLastProject()
{
    const QString last = settings()->openProject->value();
    if (last.isEmpty()) {
        enableDisplay(true);
        return;
    }
    openSolution(last);
}

void VindleWindow::setCurrentProject(const QString& path)
{
    const QFileInfo info(path);
    settings()->openProject->setValue(info.absoluteFilePath());
    QStringList recent = settings()->recentProjects->toStringList();
    recent.removeAll(info.absoluteFilePath());
    recent.prepend(info.absoluteFilePath());
    const int maximum = std::clamp(settings()->maxRecentProjects->toInt(), 1, 20);
    while (recent.size() > maximum)
        recent.removeLast();
    settings()->recentProjects->setValue(recent);
    settings()->solutionDirectory->setValue(info.absolutePath());
}

void VindleWindow::fileOpenSolutionClicked()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open Solution"),
        settings()->solutionDirectory->value(), QStringLiteral("Solution Files (*.hzp)"));
    if (chosen.isEmpty())
        return;
    openSolution(chosen);
    // The keys go where the user looks: to a document that has them (one the session
    // opened, or the file opened at the error that kept the solution from opening), else to
    // the explorer, never to a field of the Properties grid where a typed key changes a
    // setting. The window may not be active again yet after the dialog: what counts is the
    // widget it gives the keys to once it is.
    QWidget* focus = focusWidget();
    if (QWidget* document = activeDocumentWindow(true);
        focus && document && (focus == document || document->isAncestorOf(focus)))
        return;
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    if (!explorer || !explorer->isVisible() || !theProjectSystem
        || !theProjectSystem->hasSolution())
        return;
    focusWindow(explorer);
}

namespace {

// Set while a save runs again after a check-out, so that a file that stays read-only is
// offered for check-out once.
int checkOutRetryDepth = 0;

bool isUnderSourceControl(ProjectElement* element)
{
    SourceCodeControlSystemInterface* provider = sourceControlProvider();
    if (!element || !provider || !provider->isLoggedIn())
        return false;
    QString userText;
    bool checkedOut = false;
    bool different = false;
    bool oldVersion = false;
    return provider->status(element, userText, checkedOut, different, oldVersion);
}

} // namespace

std::optional<bool> VindleWindow::checkOutToSave(ProjectElement* element)
{
    if (checkOutRetryDepth != 0 || !isUnderSourceControl(element))
        return std::nullopt;
    const QFileInfo file = element->fileInfo();
    ShellQuestion question;
    question.parent = this;
    question.caption = file.fileName() + QStringLiteral(" read-only");
    question.text = file.absoluteFilePath()
        + QStringLiteral(
            "\nThis file is read-only and under source control. Proceed with check out?");
    question.buttons = { QMessageBox::Ok, QMessageBox::Cancel };
    if (askUser(question) != QMessageBox::Ok)
        return false;
    QString comment;
    if (settings()->sourceControlCommentOnCheckout->toBool()) {
        bool ok = false;
        comment = askText(
            this, QStringLiteral("Check Out"), QStringLiteral("Comment:"), QString(), &ok);
        if (!ok)
            return false;
    }
    SourceControlExplorer* explorer = sourceControlExplorer();
    SCShowStatusWindow* window = SCShowStatusWindow::instance();
    QTreeWidgetItem* item = explorer ? explorer->sourceControlItem(element) : nullptr;
    if (!window || !item
        || !window->checkOut(item, explorer->sourceControlState(item).checkedOut, comment))
        return false;
    ++checkOutRetryDepth;
    bool saved = false;
    try {
        saved = saveSolution();
    } catch (...) {
        checkOutRetryDepth = 0;
        throw;
    }
    refreshSourceControlEverywhere();
    checkOutRetryDepth = 0;
    return saved;
}

bool VindleWindow::saveSolution()
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects || !projects->hasSolution())
        return true;
    try {
        projects->saveAll();
    } catch (const SolutionSaveError& error) {
        if (const std::optional<bool> checkedOut = checkOutToSave(error.solution))
            return *checkedOut;
        checkOutRetryDepth = 0;
        const QString path = error.solution ? error.solution->fileInfo().absoluteFilePath()
                                            : projects->solutionFilePath();
        const QString text = error.cause.isEmpty()
            ? QStringLiteral("Can't open %1 for writing").arg(path)
            : QStringLiteral("Can't save %1: %2").arg(path, error.cause);
        emit message(text);
        // Unsaved work must not be lost unnoticed: the status bar alone is easily missed.
        ShellQuestion notice;
        notice.parent = this;
        notice.caption = QStringLiteral("Save Solution");
        notice.text = text;
        askUser(notice);
        return false;
    }
    emit message(
        QStringLiteral("%1 saved").arg(QFileInfo(projects->solutionFilePath()).fileName()));
    // A save is the moment users look at the tree's state: files may have been changed,
    // added or checked in by other programs since it was last read.
    if (SourceCodeControlSystemInterface* provider = sourceControlProvider();
        provider && provider->isLoggedIn())
        refreshSourceControlEverywhere();
    return true;
}

void VindleWindow::registerSessionObject(const QString& name, SessionObject* object)
{
    session.insert(name, object);
}

bool VindleWindow::querySaveSolution()
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects || !projects->isSolutionModified())
        return true;
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Save Solution");
    question.text = QStringLiteral("Do you want to save the changes made to the current solution?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel };
    switch (askUser(question)) {
    case QMessageBox::Yes:
        return saveSolution();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool VindleWindow::closeUntitledEditors()
{
    for (VindleCodeEdit* editor : collectCodeEditors()) {
        if (editor->hasFile())
            continue;
        if (editor->querySave() == -1)
            return false;
        if (editor->hasFile())
            continue;
        // Asked once: the document goes without a second question on closing. In the
        // Multiple Windows mode its frame goes with it.
        if (auto* frame = qobject_cast<QMdiSubWindow*>(editor->parentWidget()))
            delete frame;
        else
            delete editor;
    }
    return true;
}

bool VindleWindow::canExit(const QString& reason)
{
    enableDisplay(false);
    auto refuse = [this](const QString& caption, const QString& text) {
        if (!text.isEmpty()) {
            ShellQuestion question;
            question.parent = this;
            question.caption = caption;
            question.text = text;
            askUser(question);
        }
        enableDisplay(true);
        return false;
    };
    if (state == Building)
        return refuse(
            reason, QStringLiteral("You cannot exit/close while build is still in progress"));
    if (state == Running || state == Stopped)
        return refuse(reason, QStringLiteral("You cannot exit/close while debugging"));
    if (ScriptService* scripts = ShellServices::scripts(); scripts && scripts->isRunning())
        return refuse(reason, QStringLiteral("You cannot exit/close while a script is running"));
    if (!closeUntitledEditors())
        return refuse(reason, QString());
    if (!querySaveSolution())
        return refuse(reason, QString());
    saveSession();
    QList<QPointer<QWidget>> closed;
    // The help, comparison and PDF views belong to no solution: they stay.
    for (QWidget* document : collectEditors()) {
        if (!closeDocument(document))
            return refuse(reason, QString());
        closed.append(document);
    }
    // A closed document goes once the event loop runs again; until then it would still be
    // the one in front for the caption, and the one a reopened session finds open.
    for (const QPointer<QWidget>& document : closed)
        if (document)
            QCoreApplication::sendPostedEvents(document, QEvent::DeferredDelete);
    closeOpenSolution(theProjectSystem);
    // The next solution's session is read into empty debug views.
    clearDebugViews();
    ShellServices::solutionClosed();
    buildConfigurationCombo->clear();
    activeProjectCombo->clear();
    enableDisplay(true);
    return true;
}

bool VindleWindow::closeSolution()
{
    return canExit(QStringLiteral("Close"));
}

void VindleWindow::closeEvent(QCloseEvent* event)
{
    const QList<std::pair<EnvironmentPropertyValue*, QSplitter*>> splitters = {
        { settings()->mainWindowLeftSplitter, leftSplitter },
        { settings()->mainWindowRightSplitter, rightSplitter },
        { settings()->mainWindowCentralSplitter, centreSplitter },
        { settings()->mainWindowMainSplitter, mainSplitter },
    };
    for (const auto& [setting, splitter] : splitters) {
        QStringList sizes;
        for (int size : splitter->sizes())
            sizes.append(QString::number(size));
        setting->setValue(sizes.join(QLatin1Char(',')));
    }
    saveSettings();
    try {
        if (canExit(QStringLiteral("Exit"))) {
            QMainWindow::closeEvent(event);
            event->accept();
        } else {
            event->ignore();
        }
    } catch (const VindleCancelException&) {
        event->ignore();
    } catch (const HException& error) {
        // A failure in the check is the user's to see; closing now would lose their work.
        displayError(QString::fromStdString(error.message));
        enableDisplay(true);
        event->ignore();
    }
}

void VindleWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    VindleDockSite* bottom = dockSites[Bottom];
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (documentKindOf(QApplication::focusWidget()) < 0)
            focusWindow(activeDocumentWindow(true));
        else
            bottom->hide();
        event->accept();
    } else if (event->key() == Qt::Key_Escape && modifiers == Qt::ShiftModifier) {
        bottom->hide();
        event->accept();
    } else if (event->key() == Qt::Key_0 && modifiers == Qt::ControlModifier) {
        bottom->setVisible(bottom->isHidden());
        event->accept();
    }
}

// Active project and configuration.

QString VindleWindow::buildConfiguration() const
{
    return buildConfigurationCombo->currentText();
}

QString VindleWindow::activeProject() const
{
    return activeProjectCombo->currentText();
}

void VindleWindow::setBuildConfigurationValue(const QString& name)
{
    pendingBuildConfiguration = name;
}

void VindleWindow::setActiveProjectValue(const QString& name)
{
    buildConfigurationCombo->addItem(pendingBuildConfiguration);
    buildConfigurationCombo->setCurrentIndex(0);
    setActiveProject(name);
}

void VindleWindow::activeProjectChanged(const QString& project)
{
    ProjectSystem* projects = theProjectSystem;
    activeProjectCombo->clear();
    if (projects)
        activeProjectCombo->addItems(projects->projectNames());
    activeProjectCombo->setCurrentIndex(std::max(0, activeProjectCombo->findText(project)));
    setBuildConfiguration(buildConfiguration());
    for (const char* name :
        { "BuildBuildProject", "BuildRebuildProject", "BuildCleanProject", "BuildBatchBuildProject",
            "BuildBatchRebuildProject", "BuildBatchCleanProject", "ExportBatchBuildProject" })
        if (auto* action = qobject_cast<VindleAction*>(command(name)))
            action->setMenuTextArgument(project);
}

void VindleWindow::activeProjectChanged(ProjectElement* project)
{
    activeProjectChanged(project ? project->name() : QString());
}

void VindleWindow::setActiveProject(const QString& name)
{
    // The explorer holds the active project; its announcement fills the boxes and menus.
    if (SolutionExplorerServices* explorer = solutionExplorer())
        explorer->setActiveProject(name);
    else
        activeProjectChanged(name);
}

void VindleWindow::setBuildConfiguration(const QString& name)
{
    ProjectSystem* projects = theProjectSystem;
    QStringList names;
    if (projects && projects->hasSolution()) {
        ProjectElement* project = ProjectSystem::findProject(projects->root(), activeProject());
        names
            = ProjectSystem::configurationNames(project ? project : projects->root(), false, false);
        names.sort();
    }
    if (names.isEmpty())
        names.append(ProjectSystem::commonName());
    buildConfigurationCombo->clear();
    buildConfigurationCombo->addItems(names);
    buildConfigurationCombo->setCurrentIndex(std::max(0, int(names.indexOf(name))));
    if (SolutionExplorerServices* explorer = solutionExplorer())
        explorer->activeConfigurationChanged(buildConfiguration());
}

void VindleWindow::handleMessage(const QString& text)
{
    if (QFileInfo(text).completeSuffix() == QLatin1String("hzp"))
        openSolution(text);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
