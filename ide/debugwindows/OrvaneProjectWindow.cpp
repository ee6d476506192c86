#include "ide/debugwindows/OrvaneProjectWindow.h"

#include "buildsystem/MemoryMap.h"
#include "buildsystem/StandardBuildSystem.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/project/ProjectItem.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QFileInfo>

#include <functional>
#include <memory>

namespace {

VindleAction* makeCommand(QObject* parent, const char* name, const QString& text,
    const QString& menuText, const QPixmap* icon, const QString& statusTip)
{
    auto* action = new VindleAction(
        text, icon ? QIcon(*icon) : QIcon(), menuText, QKeySequence(), parent, name);
    action->setStatusTip(statusTip);
    action->setWhatsThis(QStringLiteral("<b>") + text + QStringLiteral("</b><p>") + statusTip);
    return action;
}

bool isExecutable(const QString& type)
{
    return type == QLatin1String("Executable")
        || type == QLatin1String("Externally Built Executable");
}

void warn(QWidget* parent, const QString& text)
{
    VindleMessageBox box(QStringLiteral("Warning"), text, VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default, 0, 0, nullptr, parent);
    runModalDialog(&box);
}

} // namespace

OrvaneProjectWindow::OrvaneProjectWindow(
    ProjectSystem& projects, ExplorerServices* services, QWidget* parent)
    : ProjectWindow(projects, services, parent)
{
    viewMemoryMapAction = makeCommand(this, "ViewMemoryMap", QStringLiteral("View Memory Map"),
        QStringLiteral("View Memor&y Map"), viewMemoryMapIcon(),
        QStringLiteral("Open the memory map file to be used in the build."));
    importMemoryMapAction = makeCommand(this, "ImportMemoryMap",
        QStringLiteral("Import Memory Map"), QStringLiteral("Import Memor&y Map"), nullptr,
        QStringLiteral("Import the memory map file into the project."));
    viewSectionPlacementAction
        = makeCommand(this, "ViewSectionPlacement", QStringLiteral("View Section Placement"),
            QStringLiteral("View Section Placement"), viewSectionPlacementIcon(),
            QStringLiteral("Open the section placement file to be used in the build."));
    importSectionPlacementAction = makeCommand(this, "ImportSectionPlacement",
        QStringLiteral("Import Section Placement"), QStringLiteral("Import Section Placement"),
        nullptr, QStringLiteral("Import the section placemenet file into the project."));
    targetProcessorMenu = new VindlePopupMenu(this, "TargetProcessorMenu");
    targetProcessorMenu->setTitle(QStringLiteral("Target Processor"));
    connect(
        viewMemoryMapAction, &VindleAction::activated, this, &OrvaneProjectWindow::viewMemoryMap);
    connect(importMemoryMapAction, &VindleAction::activated, this,
        &OrvaneProjectWindow::importMemoryMap);
    connect(viewSectionPlacementAction, &VindleAction::activated, this,
        &OrvaneProjectWindow::viewSectionPlacement);
    connect(importSectionPlacementAction, &VindleAction::activated, this,
        &OrvaneProjectWindow::importSectionPlacement);
    connect(targetProcessorMenu, &QMenu::aboutToShow, this,
        &OrvaneProjectWindow::targetProcessorMenuAboutToShow);
}

PropertyGroupClass* OrvaneProjectWindow::targetGroup(
    ProjectElement* project, const QString& configuration)
{
    StandardBuildSystem* build = theStandardBuildSystem;
    if (!build || !thePropertyGroupRegistry || !project)
        return nullptr;
    const QString groups = build->expandedPropertyValue(
        project, build->propertyGroupsFilePathProperty, configuration);
    if (groups.isEmpty())
        return nullptr;
    thePropertyGroupRegistry->selectFile(groups);
    return thePropertyGroupRegistry->findGroupClass(QStringLiteral("Target"));
}

QMenu* OrvaneProjectWindow::extendContextMenu(
    QMenu* menu, ProjectItem* item, const QString& configuration)
{
    ProjectElement* project = item ? item->element : nullptr;
    StandardBuildSystem* build = theStandardBuildSystem;
    if (!project || project->kind() != ProjectElement::Project || !build)
        return menu;
    const QString type = ProjectSystem::lookupProperty(
        project, projectSystem().projectTypeProperty(), configuration);
    PropertyGroupClass* target = isExecutable(type) ? targetGroup(project, configuration) : nullptr;
    if (!target)
        return menu;

    if (!build->findBuildFileOfKind(project, configuration, QStringLiteral("Memory Map"))) {
        memoryMapPath.clear();
        const bool found = build->memoryMapFile(project, configuration, memoryMapPath);
        viewMemoryMapAction->setEnabled(found);
        importMemoryMapAction->setEnabled(found);
        menu->addAction(viewMemoryMapAction);
        menu->addAction(importMemoryMapAction);
        menu->addSeparator();
    }
    if (type == QLatin1String("Executable")
        && !build->findBuildFileOfKind(
            project, configuration, QStringLiteral("Section Placement"))) {
        sectionPlacementPath.clear();
        const bool found
            = build->sectionPlacementFile(project, configuration, sectionPlacementPath);
        viewSectionPlacementAction->setEnabled(found);
        importSectionPlacementAction->setEnabled(found);
        menu->addAction(viewSectionPlacementAction);
        menu->addAction(importSectionPlacementAction);
        menu->addSeparator();
    }
    menu->addMenu(targetProcessorMenu);
    targetConfiguration = ProjectSystem::definingConfiguration(project, target, configuration);
    if (targetConfiguration.isEmpty())
        targetConfiguration = ProjectSystem::commonName();
    contextItem = item;
    return menu;
}

void OrvaneProjectWindow::viewMemoryMap()
{
    if (ExplorerServices* services = explorerServices(); services && !memoryMapPath.isEmpty())
        services->openFile(memoryMapPath);
}

void OrvaneProjectWindow::viewSectionPlacement()
{
    if (ExplorerServices* services = explorerServices();
        services && !sectionPlacementPath.isEmpty())
        services->openFile(sectionPlacementPath);
}

void OrvaneProjectWindow::importMemoryMap()
{
    importIntoProject(memoryMapPath);
}

void OrvaneProjectWindow::importSectionPlacement()
{
    importIntoProject(sectionPlacementPath);
}

void OrvaneProjectWindow::importIntoProject(const QString& source)
{
    // The row may be gone since the menu was made: only a row still in the tree counts.
    ProjectElement* element = contextItem ? contextItem->element : nullptr;
    if (!element || source.isEmpty() || findItem(element) != contextItem)
        return;
    ProjectElement* project = element->project();
    if (!project)
        return;
    const QString destination
        = ProjectSystem::projectDirectory(project) + u'/' + QFileInfo(source).fileName();
    if (QFileInfo::exists(destination)) {
        VindleMessageBox box(QStringLiteral("Warning"),
            QStringLiteral("The file \"%1\" already exists.\nDo you want to overwrite \"%1\"?")
                .arg(destination),
            VindleMessageBox::Warning, VindleMessageBox::Yes,
            VindleMessageBox::No | VindleMessageBox::Default | VindleMessageBox::Escape, 0, nullptr,
            this);
        if (runModalDialog(&box) != VindleMessageBox::Yes)
            return;
    }
    // The copy is the document as the model writes it, not the bytes of the source. A
    // source that does not read, or a copy that cannot be written, adds nothing.
    MemoryMap map;
    if (!map.load(source)) {
        warn(this, QStringLiteral("Can't read %1").arg(source));
        return;
    }
    if (!map.save(destination)) {
        warn(this, QStringLiteral("Can't open %1 for writing").arg(destination));
        return;
    }

    ProjectItem* projectRow = findItem(project);
    if (!projectRow)
        return;
    std::function<ProjectItem*(ProjectItem*)> findFolder = [&](ProjectItem* row) -> ProjectItem* {
        for (int i = 0; i < row->childCount(); ++i) {
            auto* child = static_cast<ProjectItem*>(row->child(i));
            if (child->kind == ProjectItem::FolderKind && child->element
                && child->element->name() == QLatin1String("System Files"))
                return child;
            if (ProjectItem* found = findFolder(child))
                return found;
        }
        return nullptr;
    };
    ProjectItem* folder = findFolder(projectRow);
    if (!folder)
        folder = newFolder(projectRow, QStringLiteral("System Files"), QString());
    if (!folder)
        return;
    // Overwriting a file the folder already lists keeps its one row.
    if (!ProjectSystem::containsFile(folder->element, Path(destination)))
        addFile(folder, destination);
    refresh();
}

QString OrvaneProjectWindow::currentTarget() const
{
    ProjectElement* project = contextItem ? contextItem->element : nullptr;
    PropertyGroupClass* group
        = thePropertyGroupRegistry ? thePropertyGroupRegistry->findGroupClass("Target") : nullptr;
    if (!project || !group)
        return QString();
    return ProjectSystem::lookupProperty(project, group, targetConfiguration);
}

void OrvaneProjectWindow::targetProcessorMenuAboutToShow()
{
    targetProcessorMenu->clear();
    if (!thePropertyGroupRegistry)
        return;
    const QStringList names
        = groupEntryNames(thePropertyGroupRegistry->groupElement(QStringLiteral("Target")));
    const QString current = currentTarget();
    for (int i = 0; i < names.size(); ++i) {
        QAction* entry = targetProcessorMenu->addAction(names.at(i));
        entry->setCheckable(true);
        entry->setChecked(names.at(i) == current);
        connect(entry, &QAction::triggered, this, [this, i] { targetProcessorChanged(i); });
    }
}

void OrvaneProjectWindow::targetProcessorChanged(int id)
{
    ProjectElement* project = contextItem ? contextItem->element : nullptr;
    if (!project || !thePropertyGroupRegistry)
        return;
    const QStringList names
        = groupEntryNames(thePropertyGroupRegistry->groupElement(QStringLiteral("Target")));
    if (id < 0 || id >= names.size())
        return;
    std::unique_ptr<PropertyValueGroupValue> value(thePropertyGroupRegistry->createGroupValue(
        project, targetConfiguration, QStringLiteral("Target")));
    if (value)
        value->setStringValue(names.at(id));
    refresh();
}
