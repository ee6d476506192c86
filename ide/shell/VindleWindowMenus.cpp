// The popups that change with the IDE's state, rebuilt each time they are about to show.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/ProjectSystem.h"
#include "core/TextUtils.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMetaMethod>
#include <QToolBar>

#include <memory>

void VindleWindow::fillRecentMenu(
    VindlePopupMenu* menu, EnvironmentPropertyValue* list, const char* selected, const char* clear)
{
    pruneRecentLists();
    menu->clear();
    const QStringList entries = list->toStringList();
    if (entries.isEmpty()) {
        menu->addAction(QStringLiteral("(No Files)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < entries.size(); ++i) {
        const QString shown = abbreviatePath(entries.at(i), 40);
        QAction* item
            = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(shown) : shown);
        connect(item, &QAction::triggered, this, [this, selected, i] { selectItem(selected, i); });
    }
    menu->addSeparator();
    if (QAction* command = this->command(clear))
        menu->addAction(command);
}

// By name, so that a window of a later layer that answers a selection itself is the one
// that gets it.
void VindleWindow::selectItem(const char* slot, int index)
{
    if (!QMetaObject::invokeMethod(this, slot, Q_ARG(int, index)))
        qWarning("VindleWindow: no slot %s(int)", slot);
}

void VindleWindow::recentFilesMenuAboutToShow()
{
    fillRecentMenu(recentFilesMenu, EnvironmentSettings::current()->recentFiles,
        "recentFileSelected", "ClearRecentFilesList");
}

void VindleWindow::recentProjectsMenuAboutToShow()
{
    fillRecentMenu(recentProjectsMenu, EnvironmentSettings::current()->recentProjects,
        "recentProjectSelected", "ClearRecentProjectsList");
}

void VindleWindow::recentProjectSelected(int index)
{
    const QStringList entries = EnvironmentSettings::current()->recentProjects->toStringList();
    if (index >= 0 && index < entries.size())
        openSolution(entries.at(index));
}

void VindleWindow::clearRecentFilesList()
{
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Confirm clear recent files");
    question.text = QStringLiteral("Are you sure you want to clear the recent files list?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No };
    if (askUser(question) == QMessageBox::Yes)
        EnvironmentSettings::current()->recentFiles->setValue(QStringList());
}

void VindleWindow::clearRecentProjectsList()
{
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Confirm clear recent projects");
    question.text = QStringLiteral("Are you sure you want to clear the recent projects list?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No };
    if (askUser(question) == QMessageBox::Yes)
        EnvironmentSettings::current()->recentProjects->setValue(QStringList());
}

void VindleWindow::toolbarMenuAboutToShow()
{
    toolbarMenu->clear();
    for (QToolBar* bar : findChildren<QToolBar*>(Qt::FindDirectChildrenOnly)) {
        if (bar->windowTitle().isEmpty())
            continue;
        QAction* item = toolbarMenu->addAction(bar->windowTitle());
        item->setCheckable(true);
        item->setChecked(bar->isVisible());
        connect(item, &QAction::triggered, bar, [bar] { bar->setVisible(!bar->isVisible()); });
    }
    toolbarMenu->addSeparator();
    QAction* customize = toolbarMenu->addAction(QStringLiteral("Customi&ze..."));
    const int index = metaObject()->indexOfSlot("customize()");
    if (index >= 0)
        connect(customize, &QAction::triggered, this,
            [this, index] { metaObject()->method(index).invoke(this); });
}

void VindleWindow::fillNameMenu(VindlePopupMenu* menu, const QStringList& names,
    const QString& current, const QString& none, const char* selected)
{
    menu->clear();
    if (names.isEmpty()) {
        menu->addAction(none)->setEnabled(false);
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names.at(i);
        QAction* item
            = menu->addAction(i < 9 ? QStringLiteral("&%1 %2").arg(i + 1).arg(name) : name);
        item->setCheckable(true);
        item->setChecked(name == current);
        connect(item, &QAction::triggered, this, [this, selected, i] { selectItem(selected, i); });
    }
}

QStringList VindleWindow::solutionProjectNames() const
{
    ProjectSystem* projects = theProjectSystem;
    return projects && projects->hasSolution() ? projects->projectNames() : QStringList();
}

QStringList VindleWindow::activeConfigurationNames() const
{
    QStringList names;
    if (ProjectSystem* projects = theProjectSystem; projects && projects->hasSolution()) {
        ProjectElement* project = ProjectSystem::findProject(projects->root(), activeProject());
        names
            = ProjectSystem::configurationNames(project ? project : projects->root(), false, false);
        names.sort();
        if (names.isEmpty())
            names.append(ProjectSystem::commonName());
    }
    return names;
}

void VindleWindow::activeProjectMenuAboutToShow()
{
    fillNameMenu(activeProjectMenu, solutionProjectNames(), activeProjectCombo->currentText(),
        QStringLiteral("(No Projects)"), "activeProjectSelected");
}

void VindleWindow::activeConfigurationMenuAboutToShow()
{
    fillNameMenu(buildConfigurationMenu, activeConfigurationNames(),
        buildConfigurationCombo->currentText(), QStringLiteral("(No Configurations)"),
        "activeConfigurationSelected");
}

// A choice in the menu goes the way of the same choice in the tool bar's box, so the box,
// the project explorer and every other listener of the box stay in step with the menu.
void VindleWindow::activeProjectSelected(int index)
{
    const QStringList names = solutionProjectNames();
    if (index < 0 || index >= names.size())
        return;
    const QString name = names.at(index);
    int row = activeProjectCombo->findText(name);
    if (row < 0) {
        activeProjectCombo->addItem(name);
        row = activeProjectCombo->count() - 1;
    }
    activeProjectCombo->setCurrentIndex(row);
    emit activeProjectCombo->textActivated(name);
}

void VindleWindow::activeConfigurationSelected(int index)
{
    const QStringList names = activeConfigurationNames();
    if (index < 0 || index >= names.size())
        return;
    const QString name = names.at(index);
    int row = buildConfigurationCombo->findText(name);
    if (row < 0) {
        buildConfigurationCombo->addItem(name);
        row = buildConfigurationCombo->count() - 1;
    }
    buildConfigurationCombo->setCurrentIndex(row);
    emit buildConfigurationCombo->textActivated(name);
}

void VindleWindow::logMenuAboutToShow()
{
    logMenu->clear();
    QObject* output = findGuiObject(QStringLiteral("OutputWindow"));
    QStringList names;
    if (!output
        || !QMetaObject::invokeMethod(output, "paneNames", Q_RETURN_ARG(QStringList, names)))
        return;
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = logMenu->addAction(names.at(i));
        item->setCheckable(true);
        bool shown = false;
        QMetaObject::invokeMethod(
            output, "isPaneShown", Q_RETURN_ARG(bool, shown), Q_ARG(QString, names.at(i)));
        item->setChecked(shown);
        connect(item, &QAction::triggered, this, [this, i] { logWindowSelected(i); });
    }
}

void VindleWindow::logWindowSelected(int id)
{
    const QList<QAction*> items = logMenu->actions();
    auto* output = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("OutputWindow")));
    if (!output || id < 0 || id >= items.size())
        return;
    QMetaObject::invokeMethod(output, "showPane", Q_ARG(QString, items.at(id)->text()));
    showWindow(output, true);
}

void VindleWindow::keyboardMapClicked()
{
    const ShellServices::WindowFactory factory = ShellServices::keyboardMapFactory();
    if (!factory)
        return;
    std::unique_ptr<QWidget> window(factory(this));
    // The report becomes a new, unsaved HTML document.
    if (auto* map = qobject_cast<KeyboardMapDialog*>(window.get()))
        map->setReportOpener([this](const QString& report) {
            if (VindleCodeEdit* document = newUntitledDocument(QStringLiteral("File%1.htm")))
                document->setText(report);
        });
    if (auto* dialog = qobject_cast<QDialog*>(window.get()))
        runModalDialog(dialog);
}

bool VindleWindow::showDockMenu(const QPoint& position)
{
    if (!viewMenu) {
        viewMenu = new VindlePopupMenu(this);
        if (GUIBuilder* builder = GUIBuilder::instance())
            builder->populate(viewMenu, QStringLiteral("ViewMenu"));
        viewMenu->clearAccels();
    }
    viewMenu->exec(position);
    return true;
}

void VindleWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // Qt's own menu of the tool-bar area gives way to the View popup; elsewhere the event
    // goes on as before.
    QWidget* under = childAt(event->pos());
    bool toolBarArea = !under;
    for (QWidget* w = under; w && w != this && !toolBarArea; w = w->parentWidget())
        toolBarArea = qobject_cast<QToolBar*>(w) != nullptr;
    if (!toolBarArea) {
        QMainWindow::contextMenuEvent(event);
        return;
    }
    event->accept();
    showDockMenu(event->globalPos());
}
