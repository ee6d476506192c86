/*
 * Turns a template's XML element into a project and asks the user which optional parts to keep.
 * The create method stages the project between beginChanges and commitChanges, and lets
 * ProjectTemplateWalk apply the element and collect setting, group, file and configuration names.
 * Those lists become up to three wizard pages, with the rows of the file and configuration pages
 * kept in the same order as the walk's lists, so that an index pairs them. Finishing commits first
 * and then adds the checked configurations and creates the checked files; cancelling discards the
 * staged changes and removes the project.
 */
#include "ide/project/NewDomProjectTemplate.h"

#include "core/BuildSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectPropertyValue.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"
#include "core/PropertyValue.h"
#include "ide/project/NewProjectDialog.h"
#include "ide/project/TemplateServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertiesChooserDialog.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QWizard>
#include <QWizardPage>

namespace {

// Passed for single settings and for groups alike, so both kinds of value on the settings page
// address the same set of the project.
const QString common = QStringLiteral("Common");

// The wizard is the page's parent and deletes it. The layout made here is the one addList and
// create later reach through page->layout().
QWizardPage* addPage(QWizard& wizard, const QString& title)
{
    auto* page = new QWizardPage(&wizard);
    page->setTitle(title);
    // Finish stands beside Next on every page.
    page->setFinalPage(true);
    auto* layout = new QVBoxLayout(page);
    layout->setSpacing(5);
    layout->setContentsMargins(5, 5, 5, 5);
    wizard.addPage(page);
    return page;
}

// Expects a page from addPage, since it adds to the page's existing layout. The caption is the
// list's buddy, so the & letter in label moves the focus to the list.
VindleListView* addList(QWizardPage* page, const QString& label)
{
    auto* caption = new VindleLabel(page);
    caption->setText(label);
    // Rows with check boxes, as the style draws them.
    auto* list = new VindleListView(page);
    caption->setBuddy(list);
    page->layout()->addWidget(caption);
    page->layout()->addWidget(list);
    list->header()->setSectionsClickable(false);
    list->header()->setStretchLastSection(true);
    list->setRootIsDecorated(true);
    return list;
}

// Serves create as the warning hook for file creation; the box is modal over the main window.
void warn(const QString& text)
{
    VindleMessageBox box(QStringLiteral("Project Setup"), text, VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0, nullptr,
        templateServices()->mainWindow());
    runModalDialog(&box);
}

} // namespace

NewDomProjectTemplate::NewDomProjectTemplate(NewProjectDialog* dialog, const QString& group,
    const QString& name, const QString& type, const QString& description, const QPixmap& icon,
    const QDomNode& element)
    : NewProjectTemplate(dialog, group, name, type, description, icon)
    , dialog(dialog)
    , element_(element)
{
}

NewDomProjectTemplate::~NewDomProjectTemplate() = default;

// Returns null before anything is staged when there is no solution or project system, and null
// again when the user cancels the wizard.
ProjectElement* NewDomProjectTemplate::create(
    ProjectElement* solution, const QString& name, const QString& directory)
{
    if (!solution || !theProjectSystem)
        return nullptr;
    ProjectSystem& system = *theProjectSystem;
    // Opened before newProject, so that the new project and what the walk applies to it fall
    // inside the bracket. Either commitChanges or discardChanges below must close it on each path.
    system.beginChanges();
    ProjectElement* project = system.newProject(solution, name, directory, type());
    ProjectTemplateWalk walk(system);
    walk.applyNodes(project, element_.firstChild());
    // Copied before the wizard runs, so the accessors report what the element offered even after a
    // cancel, not what the user picked.
    settingNames_ = walk.settingNames;
    groupNames_ = walk.groupNames;
    configurationNames_ = walk.configurationNames;
    files_ = walk.files;

    QWizard wizard(templateServices()->mainWindow());
    wizard.setWindowTitle(QStringLiteral("Project Setup"));
    // Lives outside the block below because the chooser is given its address and the wizard runs
    // only after that block has ended.
    PropertyValueList values(true);
    if (!walk.settingNames.isEmpty() || !walk.groupNames.isEmpty()) {
        for (const QString& setting : std::as_const(walk.settingNames)) {
            // A name the build system has no property class for is left out of the list, and
            // without a build system no single setting is offered.
            if (PropertyClass* pc
                = theBuildSystem ? theBuildSystem->propertyClass(setting) : nullptr)
                values.append(new ProjectPropertyValue(pc, common, project));
        }
        for (const QString& group : std::as_const(walk.groupNames)) {
            if (!thePropertyGroupRegistry)
                break;
            if (PropertyValueGroupValue* value
                = thePropertyGroupRegistry->createGroupValue(project, common, group)) {
                value->setAutoDelete(true);
                values.append(value);
            }
        }
        QWizardPage* page = addPage(wizard, QStringLiteral("Choose common project settings"));
        auto* chooser = new PropertiesChooserDialog(page, &values);
        chooser->setMinimumSize(500, 300);
        page->layout()->addWidget(chooser);
    }
    QList<QTreeWidgetItem*> fileItems;
    if (!walk.files.isEmpty()) {
        QWizardPage* page = addPage(wizard, QStringLiteral("Select files to add to project"));
        VindleListView* list = addList(page, QStringLiteral("&Files:"));
        list->setHeaderLabels({ QStringLiteral("File name"), QStringLiteral("Path") });
        QTreeWidgetItem* links = nullptr;
        QTreeWidgetItem* projectFiles = nullptr;
        for (const TemplateInfo& info : std::as_const(walk.files)) {
            // A reference to one of the two heading pointers, so the assignment below fills links
            // or projectFiles itself. Files with link false, true, false make "Project files",
            // then "Links to system files", then reuse the first heading; a kind without files
            // gets no heading.
            QTreeWidgetItem*& group = info.link ? links : projectFiles;
            if (!group) {
                group = new QTreeWidgetItem(list,
                    QStringList(info.link ? QStringLiteral("Links to system files")
                                          : QStringLiteral("Project files")));
                // Headings can be neither selected nor checked; the choice is made per file.
                group->setFlags(Qt::ItemIsEnabled);
                group->setExpanded(true);
            }
            auto* item = new QTreeWidgetItem(group,
                { QFileInfo(info.name).fileName(),
                    QStringLiteral(" ") + QDir::toNativeSeparators(info.name) });
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            // One row per record, with none skipped, so fileItems.at(i) belongs to
            // walk.files.at(i) when the files are created.
            fileItems.append(item);
        }
        list->resizeColumnToContents(0);
    }
    QList<QTreeWidgetItem*> configurationItems;
    if (!walk.configurationNames.isEmpty()) {
        QWizardPage* page
            = addPage(wizard, QStringLiteral("Select configurations to add to project"));
        VindleListView* list = addList(page, QStringLiteral("&Configurations:"));
        list->setHeaderLabels({ QStringLiteral("Configuration Name") });
        list->setHeaderHidden(true);
        list->setRootIsDecorated(false);
        for (const QString& configuration : std::as_const(walk.configurationNames)) {
            auto* item = new QTreeWidgetItem(list, QStringList(configuration));
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(0, Qt::Checked);
            configurationItems.append(item);
        }
    }

    // A template that offers nothing to choose finishes without a wizard.
    const bool finished
        = wizard.pageIds().isEmpty() || runModalDialog(&wizard) == QDialog::Accepted;
    // At this point neither loop below has run, so no chosen configuration or file has to be
    // undone. The staged changes go first, then the project element itself.
    if (!finished) {
        system.discardChanges();
        system.removeElement(project, true);
        return nullptr;
    }
    system.commitChanges();
    // The rows can still be read because the wizard that owns them lives until create returns.
    // Unchecked names are skipped.
    for (int i = 0; i < configurationItems.size(); ++i) {
        if (dialog && configurationItems.at(i)->checkState(0) == Qt::Checked)
            dialog->addConfiguration(solution, project, walk.configurationNames.at(i));
    }
    ProjectTemplateWalk::FileHooks hooks;
    hooks.editFile = [](const QString& path) { templateServices()->editFile(path, true); };
    hooks.warning = warn;
    // Bounded by the rows the user saw, not by walk.files. With three rows and a list that grows
    // to five while files are created, the loop still ends after index 2.
    for (int i = 0; i < fileItems.size(); ++i) {
        // A copy: the walk over a created file's children may add records to the list.
        const TemplateInfo info = walk.files.at(i);
        if (fileItems.at(i)->checkState(0) == Qt::Checked)
            walk.createFile(info, hooks);
    }
    // Comes after the configurations have been added, so that they take part in the resolution.
    solution->resolveInheritedConfigurations();
    return project;
}
