// What a build leaves on the explorer's rows: the sizes of each output, its "Output Files"
// group and the headers a source file depends on; and the display settings that govern them.

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"

#include <QApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QSet>

#include <functional>

namespace {

const QString outputFilesText = QStringLiteral("Output Files");
const QString showOutputFilesKey = QStringLiteral("Project Explorer/Show Output Files");
const QString showDependenciesKey = QStringLiteral("Project Explorer/Show Dependencies");
const QString showSizesKey = QStringLiteral("Project Explorer/Show Sizes");
const QString showSortIndicatorKey = QStringLiteral("Project Explorer/Show Sort Indicator");

} // namespace

// One map serves the whole program, made on first use. It keys on the element's address and
// nothing here reads through that pointer. beginBuild empties entries, setOutputFiles fills them
// and markRow lists them.
QMap<ProjectElement*, QStringList>& ProjectWindow::buildOutputFiles()
{
    static QMap<ProjectElement*, QStringList> files;
    return files;
}

QString ProjectWindow::buildConfiguration() const
{
    return services ? services->buildConfiguration() : QString();
}

// Maps a setting's key to its member in the current settings and reads it as a switch. A key
// outside the four, or a member that is null, takes the default branch below.
bool ProjectWindow::settingOn(const QString& key) const
{
    EnvironmentSettings* s = EnvironmentSettings::current();
    EnvironmentPropertyValue* value = nullptr;
    if (s && key == showOutputFilesKey)
        value = s->projectExplorerShowOutputFiles;
    else if (s && key == showDependenciesKey)
        value = s->projectExplorerShowDependencies;
    else if (s && key == showSizesKey)
        value = s->projectExplorerShowSizes;
    else if (s && key == showSortIndicatorKey)
        value = s->projectExplorerShowSortIndicator;
    // Without the settings the displays keep their defaults: everything but the indicator.
    if (!value)
        return key != showSortIndicatorKey;
    return value->toBool();
}

void ProjectWindow::beginBuild(ProjectElement* element)
{
    // A project's build empties the lists of every element, so files reported by an earlier build
    // do not turn up again. Any other element resets just its own entry.
    if (element && element->kind() == ProjectElement::Project)
        buildOutputFiles().clear();
    buildOutputFiles()[element] = QStringList();
}

void ProjectWindow::setOutputFiles(ProjectElement* element, const QStringList& files)
{
    // Appends, so several reports for one element between two beginBuild calls add up. An element
    // without an entry gets an empty list first.
    buildOutputFiles()[element] += files;
}

void ProjectWindow::endBuild(ProjectElement* element)
{
    if (!element
        || (element->kind() != ProjectElement::File && element->kind() != ProjectElement::Project))
        return;
    // An element without a row in the tree is passed over; its reported files stay in the map for
    // a later markRow.
    if (ProjectItem* row = findItem(element))
        markRow(row);
}

void ProjectWindow::buildEnded(ProjectElement* element)
{
    // The steps the build ran have marked their rows; a row the build left alone keeps its
    // marks, unless it has none (pasted, moved or added since its element was built).
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        auto* row = static_cast<ProjectItem*>(item);
        // Rows without an element are the "Output Files" group and the path rows that markRow
        // makes, so the walk has nothing to mark below them.
        if (!row->element)
            return;
        // A row counts as unmarked when both sizes are zero and it has no "Output Files" group.
        // With those two displays off each file row looks unmarked and is marked again, which
        // markRow allows because it starts from a clean row.
        if (row->codeSize == 0 && row->dataSize == 0 && !outputFilesRow(row))
            markRow(row);
        // The count is read again on each turn and after markRow, which may have added or deleted
        // children.
        for (int i = 0; i < row->childCount(); ++i)
            walk(row->child(i));
    };
    if (element)
        if (ProjectItem* row = findItem(element))
            walk(row);
}

// Rebuilds the marks of a file or project row from what is on disk now: it drops the old ones,
// then adds what the settings ask for. Running it twice gives the same row.
void ProjectWindow::markRow(ProjectItem* row)
{
    ProjectElement* element = row->element;
    if (!element
        || (element->kind() != ProjectElement::File && element->kind() != ProjectElement::Project))
        return;
    ProjectItem* outputs = outputFilesRow(row);
    if (element->kind() == ProjectElement::File) {
        // Goes backwards because deleting a child takes it out of its parent and shifts the ones
        // after it. A file's children other than the group are its old dependencies; a project's
        // children are its real contents and must stay.
        for (int i = row->childCount() - 1; i >= 0; --i) {
            if (row->child(i) != outputs)
                delete row->child(i);
        }
    }
    // Zero comes first, so a missing output or a failed size reading below does not leave the
    // numbers of an earlier build.
    row->setCodeSize(0);
    row->setDataSize(0);
    const QString output = theBuildSystem
        ? theBuildSystem->outputFilePath(element, buildConfiguration(), true)
        : QString();
    const QFileInfo info(output);
    // Without a readable output there is nothing to show, so the group goes as well; deleting a
    // null group does nothing.
    if (output.isEmpty() || !info.isFile() || !info.isReadable()) {
        delete outputs;
        return;
    }
    if (settingOn(showOutputFilesKey)) {
        // An existing group is emptied and filled again rather than replaced, so the row itself
        // survives a refresh.
        if (outputs)
            qDeleteAll(outputs->takeChildren());
        else
            outputs = new ProjectItem(row, outputFilesText, ProjectItem::OutputFilesKind);
        new ProjectItem(outputs, output, ProjectItem::PathKind);
        for (const QString& file : buildOutputFiles()[element]) {
            // The build may report the main output too. It is already the first entry, so it is
            // left out here.
            if (Path(file) != Path(output))
                new ProjectItem(outputs, file, ProjectItem::PathKind);
        }
    } else {
        delete outputs;
    }
    if (settingOn(showDependenciesKey) && element->kind() == ProjectElement::File) {
        QStringList dependencies;
        // theBuildSystem cannot be null here: without it output is empty and the method has
        // returned above.
        theBuildSystem->inputFiles(element, buildConfiguration(), dependencies);
        for (const QString& file : dependencies) {
            // The inputs can include the source file itself, which is no dependency of its own.
            if (Path(file) != element->filePath())
                new ProjectItem(row, file, ProjectItem::PathKind);
        }
    }
    if (settingOn(showSizesKey) && services) {
        std::uint32_t code = 0;
        std::uint32_t data = 0;
        if (services->objectFileSizes(output, code, data)) {
            row->setCodeSize(code);
            row->setDataSize(data);
        }
    }
}

void ProjectWindow::forRowsOf(
    ProjectElement* first, const std::function<void(ProjectItem*)>& action)
{
    // One walk over the rows: looking up each element's row from the top would take, for a
    // solution of thousands of files, the square of their count.
    QSet<const ProjectElement*> run;
    // The run holds first and the siblings after it, not those before it. A null first leaves it
    // empty and no row is visited.
    for (const ProjectElement* e = first; e; e = e->nextSibling())
        run.insert(e);
    if (run.isEmpty())
        return;
    // Climbs from the element to its ancestors, so a file three folders below a project of the run
    // is found in four steps.
    const auto inRun = [&run](const ProjectElement* e) {
        for (; e; e = e->parent())
            if (run.contains(e))
                return true;
        return false;
    };
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        auto* row = static_cast<ProjectItem*>(item);
        if (!row->element)
            return;
        if (inRun(row->element))
            action(row);
        // What the action added below the row has no element; the rows of elements stay.
        for (int i = 0; i < row->childCount(); ++i)
            walk(row->child(i));
    };
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        walk(list->topLevelItem(i));
}

void ProjectWindow::refreshBuildMarks(ProjectElement* element)
{
    forRowsOf(element, [this](ProjectItem* row) { markRow(row); });
}

void ProjectWindow::clearBuildMarks(ProjectElement* first)
{
    // The group is deleted before the remaining children are taken, so it is not deleted twice.
    // Project rows keep their children, which are real items. The reported file lists stay in
    // buildOutputFiles.
    forRowsOf(first, [](ProjectItem* row) {
        row->setCodeSize(0);
        row->setDataSize(0);
        delete outputFilesRow(row);
        if (row->kind == ProjectItem::FileKind)
            qDeleteAll(row->takeChildren());
    });
}

void ProjectWindow::applyFont()
{
    EnvironmentSettings* s = EnvironmentSettings::current();
    // The header is set apart on the next line, so it keeps the application's font whatever the
    // list uses.
    list->setFont(s && s->projectExplorerFont ? s->projectExplorerFont->toFont(font()) : font());
    list->header()->setFont(QApplication::font());
}

void ProjectWindow::settingChanged(const QString& key)
{
    if (key == QStringLiteral("Project Explorer/Font")) {
        applyFont();
    } else if (key == showSortIndicatorKey) {
        list->setShowSortIndicator(settingOn(key));
    } else if (key == showSizesKey) {
        if (settingOn(key)) {
            list->setColumnCount(3);
            list->setHeaderLabels({ QStringLiteral("Project Items"), QStringLiteral("Code"),
                QStringLiteral("Data") });
            list->headerItem()->setTextAlignment(1, Qt::AlignRight);
            list->headerItem()->setTextAlignment(2, Qt::AlignRight);
            list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
            list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
            list->header()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
            // markRow reads sizes only while this setting is on, so rows marked before have none
            // to show in the new columns.
            refreshBuildMarks(projects.root());
        } else {
            list->setColumnCount(1);
        }
    } else if (key == showDependenciesKey || key == showOutputFilesKey) {
        refreshBuildMarks(projects.root());
    }
}

void ProjectWindow::activeConfigurationChanged(const QString& configuration)
{
    propertyConfiguration = configuration;
    refresh();
    // Outputs and dependencies differ between configurations, so the marks are made again. markRow
    // takes the configuration from services, not from this argument.
    if (settingOn(showOutputFilesKey) || settingOn(showDependenciesKey) || settingOn(showSizesKey))
        refreshBuildMarks(projects.root());
}
