/*
 * Edits one semicolon-joined property: the names of the projects that a project depends on, for
 * one configuration. Selecting a row in the project tree refills the configuration box and then
 * both tabs, while choosing a configuration refills the tabs alone. The rows of the dependency
 * list are the working copy: their order and check marks are joined back into the property after a
 * click or a move. Changes are begun in the constructor and ended by accept or reject, under the
 * same test for a solution in all three places.
 */
#include "ide/project/ProjectDependenciesDialog.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/project/ProjectItem.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

DependencyCheckItem::DependencyCheckItem(const QString& text, ProjectElement* p, bool on)
    : QTreeWidgetItem(QStringList { text })
    , project(p)
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

DependencyCheckItem::~DependencyCheckItem() = default;

namespace {

// The menu text carries the ampersand for a shortcut letter; the plain text serves the tool bar
// and the tip. A null icon is left out. The action starts disabled until dependencySelected finds
// a checked row that can move.
QAction* moveAction(QWidget* parent, const QString& text, const QString& menuText,
    const QPixmap* icon, const QString& name, const QString& tip)
{
    auto* action = new QAction(parent);
    action->setIconText(text);
    action->setText(menuText);
    if (icon)
        action->setIcon(*icon);
    action->setObjectName(name);
    action->setStatusTip(tip);
    action->setToolTip(text);
    action->setWhatsThis(QStringLiteral("<b>%1</b><p>%2").arg(text, tip));
    action->setEnabled(false);
    return action;
}

} // namespace

ProjectDependenciesDialog::ProjectDependenciesDialog(
    QWidget* parent, ProjectSystem& p, ProjectElement* project, bool showDependencies)
    : QDialog(parent)
    , projects(p)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Project Dependencies"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(4);

    auto* row = new QHBoxLayout;
    row->setSpacing(4);
    top->addLayout(row);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(5, 5, 5, 5);
    left->setSpacing(4);
    row->addLayout(left);
    projectTree = new VindleListView(this);
    projectTree->setHeaderLabels({ QStringLiteral("Configuration") });
    projectTree->header()->hide();
    projectTree->header()->setStretchLastSection(true);
    projectTree->setSelectionMode(QAbstractItemView::SingleSelection);
    projectTree->setFixedWidth(200);
    projectTree->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    projectTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    projectTree->setSorting(-1);
    auto* projectsLabel = new QLabel(QStringLiteral("&Projects:"), this);
    projectsLabel->setBuddy(projectTree);
    left->addWidget(projectsLabel);
    left->addWidget(projectTree);

    tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::StrongFocus);
    row->addWidget(tabs);

    auto* dependencyPage = new QWidget;
    auto* dependencyLayout = new QVBoxLayout(dependencyPage);
    dependencyLayout->setContentsMargins(5, 5, 5, 5);
    dependencyLayout->setSpacing(4);
    auto* labelRow = new QHBoxLayout;
    dependencyLayout->addLayout(labelRow);
    dependencyList = new QTreeWidget(dependencyPage);
    dependencyList->setHeaderLabels({ QStringLiteral("Project") });
    dependencyList->header()->hide();
    dependencyList->header()->setStretchLastSection(true);
    // Sorting stays off because the order of the rows is data: dependencyChanged writes the names
    // in the order they stand here.
    dependencyList->setSortingEnabled(false);
    dependencyList->setRootIsDecorated(false);
    auto* dependsLabel = new QLabel(QStringLiteral("&Depends on:"), dependencyPage);
    dependsLabel->setBuddy(dependencyList);
    labelRow->addWidget(dependsLabel);
    labelRow->addStretch();
    auto* toolbar = new QToolBar(QStringLiteral("Project Dependencies Toolbar"), dependencyPage);
    toolbar->setObjectName(QStringLiteral("project-dependencies-toolbar"));
    toolbar->setMovable(false);
    toolbar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    toolbar->layout()->setSpacing(0);
    toolbar->layout()->setContentsMargins(1, 1, 1, 1);
    toolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    moveDownAction = moveAction(this, QStringLiteral("Move Down"), QStringLiteral("Move &Down"),
        projectMoveDownIcon(), QStringLiteral("project-dependencies-move-down"),
        QStringLiteral("Move dependency down one."));
    moveUpAction = moveAction(this, QStringLiteral("Move Up"), QStringLiteral("Move &Up"),
        projectMoveUpIcon(), QStringLiteral("project-dependencies-move-up"),
        QStringLiteral("Move dependency up one."));
    toolbar->addAction(moveDownAction);
    toolbar->addAction(moveUpAction);
    labelRow->addWidget(toolbar);
    dependencyLayout->addWidget(dependencyList);
    tabs->addTab(dependencyPage, QStringLiteral("Dependencies"));

    buildOrderPage = new QWidget;
    auto* orderLayout = new QVBoxLayout(buildOrderPage);
    orderLayout->setContentsMargins(5, 5, 5, 5);
    orderLayout->setSpacing(4);
    orderLayout->addWidget(
        new QLabel(QStringLiteral("Projects build in this order:"), buildOrderPage));
    buildOrderList = new QListWidget(buildOrderPage);
    orderLayout->addWidget(buildOrderList);
    orderLayout->addWidget(new QLabel(
        QStringLiteral("Use the dependencies tab to change the build order."), buildOrderPage));
    tabs->addTab(buildOrderPage, QStringLiteral("Build Order"));

    auto* bottom = new QHBoxLayout;
    top->addLayout(bottom);
    configurationBox = new QComboBox(this);
    configurationBox->setFixedWidth(130);
    configurationBox->setFocusPolicy(Qt::NoFocus);
    configurationBox->setDuplicatesEnabled(false);
    configurationBox->setInsertPolicy(QComboBox::NoInsert);
    bottom->addWidget(configurationBox);
    bottom->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(ok);
    bottom->addWidget(cancel);

    connect(ok, &QPushButton::clicked, this, &ProjectDependenciesDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &ProjectDependenciesDialog::reject);
    // Connected before the rows exist, so that setCurrentItem below runs currentChanged and gives
    // the dialog its first contents.
    connect(projectTree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { currentChanged(item); });
    // The box sends activated only when the user picks an entry, so refilling it in currentChanged
    // does not call refresh in between.
    connect(configurationBox, &QComboBox::activated, this, &ProjectDependenciesDialog::refresh);
    // The build order is worked out anew on a change of tab, so dependencyChanged need not refresh
    // it after each edit.
    connect(tabs, &QTabWidget::currentChanged, this, &ProjectDependenciesDialog::refreshBuildOrder);
    connect(dependencyList, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { dependencyChanged(item); });
    connect(dependencyList, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { dependencySelected(item); });
    connect(moveUpAction, &QAction::triggered, this, &ProjectDependenciesDialog::moveUp);
    connect(moveDownAction, &QAction::triggered, this, &ProjectDependenciesDialog::moveDown);

    currentElement = project;
    currentConfiguration = ProjectSystem::commonName();
    projectItem = addSolutionAndProjectRows(projectTree, nullptr, projects.root(), true, project);
    // 200 pixels, or as wide as a longer name needs: the solution's row tells its name and
    // how many projects it holds.
    projectTree->setFixedWidth(std::max(200, projectTree->wholeRowsWidth()));
    // Begun before the first row is selected, and so before an edit can reach the property.
    if (projects.hasSolution())
        projects.beginChanges();
    if (projectItem) {
        projectTree->scrollToItem(projectItem);
        projectTree->setCurrentItem(projectItem);
    }
    tabs->setCurrentWidget(showDependencies ? dependencyPage : buildOrderPage);
}

// The configuration in use is kept if the newly selected project has it. With Release chosen, a
// project offering Debug and Release stays on Release, while one offering only Debug falls to
// Debug.
void ProjectDependenciesDialog::currentChanged(QTreeWidgetItem* current)
{
    auto* item = static_cast<ProjectItem*>(current);
    currentElement = item ? item->element : nullptr;
    configurationBox->clear();
    if (currentElement)
        configurationBox->addItems(ProjectSystem::configurationNames(currentElement, true, false));
    if (!currentConfiguration.isEmpty())
        configurationBox->setCurrentText(currentConfiguration);
    // Read back, since a box that is not editable ignores a text it does not list; an empty box
    // gives an empty name. Both refreshes below work from this name, so it is set first.
    currentConfiguration = configurationBox->currentText();
    refreshDependencies();
    refreshBuildOrder();
}

void ProjectDependenciesDialog::refresh()
{
    currentConfiguration = configurationBox->currentText();
    refreshDependencies();
    refreshBuildOrder();
}

// Stored dependencies come first, checked and in their stored order, then the other projects,
// unchecked. With B;A stored for D in a solution of A, B, C and D, the rows read B, A, C. A
// solution has no dependencies of its own and leaves the list empty.
void ProjectDependenciesDialog::refreshDependencies()
{
    dependencyList->clear();
    dependencySelected(nullptr);
    if (!currentElement || currentElement->kind() == ProjectElement::Solution)
        return;
    const PropertyClass* pc = projects.projectDependenciesProperty();
    const QStringList stored
        = ProjectSystem::elementPropertyValue(currentElement, pc, currentConfiguration)
              .split(u';', Qt::SkipEmptyParts);
    QList<QTreeWidgetItem*> items;
    for (const QString& name : stored) {
        if (ProjectElement* found = ProjectSystem::findProject(currentElement, name))
            items.append(new DependencyCheckItem(name, found, true));
    }
    const auto& index = projects.projectIndex(currentElement);
    for (auto it = index.begin(); it != index.end(); ++it) {
        if (it.value() == currentElement)
            continue;
        // A project that already depends on this one gets a disabled row, so its box cannot be
        // checked. If B depends on A, the list for A shows B with the cycle remark.
        if (projects.dependencyList(it.value(), currentConfiguration).contains(currentElement)) {
            auto* item = new DependencyCheckItem(
                it.key() + QStringLiteral(" (would cause cycle)"), it.value(), false);
            item->setFlags(item->flags() & ~(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable));
            items.append(item);
        } else if (!stored.contains(it.key())) {
            items.append(new DependencyCheckItem(it.key(), it.value(), false));
        }
    }
    dependencyList->addTopLevelItems(items);
}

// Rebuilds the whole value from the rows, so the same code serves a toggled box and a moved row.
// Rows Core on, Net off, Gui on give Core;Gui, and no checked row gives an empty value.
void ProjectDependenciesDialog::dependencyChanged(QTreeWidgetItem* item)
{
    if (!currentElement || currentElement->kind() == ProjectElement::Solution)
        return;
    QStringList names;
    for (int i = 0; i < dependencyList->topLevelItemCount(); ++i) {
        auto* check = static_cast<DependencyCheckItem*>(dependencyList->topLevelItem(i));
        // The name comes from the project and not from the row's text, which may carry the cycle
        // remark.
        if (check->isOn() && (check->flags() & Qt::ItemIsEnabled))
            names.append(projects.projectName(check->project));
    }
    const QString value = names.join(u';');
    const PropertyClass* pc = projects.projectDependenciesProperty();
    // A click that toggled nothing, or a move past an unchecked row, gives the same value and
    // writes nothing.
    if (value != ProjectSystem::lookupProperty(currentElement, pc, currentConfiguration))
        ProjectSystem::setProjectProperty(currentElement, pc, currentConfiguration, value);
    // Toggling the current row's box does not change which row is current, so the move actions are
    // brought up to date here.
    dependencySelected(item);
}

// Only a checked row may move, since the order of unchecked ones is not stored. Among three
// checked rows, index 0 can only go down and index 2 only up, as 2 + 1 is not below 3. Null turns
// both actions off.
void ProjectDependenciesDialog::dependencySelected(QTreeWidgetItem* current)
{
    auto* item = static_cast<DependencyCheckItem*>(current);
    const int index = item ? dependencyList->indexOfTopLevelItem(item) : -1;
    const bool on = item && item->isOn();
    moveUpAction->setEnabled(on && index > 0);
    moveDownAction->setEnabled(on && index + 1 < dependencyList->topLevelItemCount());
}

void ProjectDependenciesDialog::moveCurrent(int by)
{
    QTreeWidgetItem* item = dependencyList->currentItem();
    if (!item)
        return;
    const int index = dependencyList->indexOfTopLevelItem(item);
    const int target = index + by;
    if (target < 0 || target >= dependencyList->topLevelItemCount())
        return;
    // Taking the row out does not delete it, and target is then its final index: a row moved down
    // from 1 is inserted at 2. Another row may have become current meanwhile, so this one is made
    // current again and can be moved on by the next click.
    dependencyList->takeTopLevelItem(index);
    dependencyList->insertTopLevelItem(target, item);
    dependencyList->setCurrentItem(item);
    dependencyChanged(item);
}

void ProjectDependenciesDialog::moveUp()
{
    moveCurrent(-1);
}

void ProjectDependenciesDialog::moveDown()
{
    moveCurrent(1);
}

void ProjectDependenciesDialog::refreshBuildOrder()
{
    buildOrderList->clear();
    if (!currentElement)
        return;
    for (ProjectElement* project : projects.buildOrder(currentElement, currentConfiguration))
        buildOrderList->addItem(projects.projectName(project));
}

void ProjectDependenciesDialog::accept()
{
    if (projects.hasSolution())
        projects.commitChanges();
    QDialog::accept();
}

void ProjectDependenciesDialog::reject()
{
    // Cancel, Escape and the window's close button all come through reject, so each of them drops
    // the changes begun in the constructor.
    if (projects.hasSolution())
        projects.discardChanges();
    QDialog::reject();
}
