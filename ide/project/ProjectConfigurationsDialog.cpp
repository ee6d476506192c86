#include "ide/project/ProjectConfigurationsDialog.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/DialogHooks.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

ConfigurationListViewItem::ConfigurationListViewItem(
    QTreeWidgetItem* parent, QTreeWidgetItem* after, ProjectElement* e)
    : VindleListViewItem(parent, after, { e->name() })
    , element(e)
{
    setExpanded(true);
}

ConfigurationListViewItem::ConfigurationListViewItem(
    QTreeWidget* parent, QTreeWidgetItem* after, ProjectElement* e)
    : VindleListViewItem(parent, after, { e->name() })
    , element(e)
{
    setExpanded(true);
}

ConfigurationListViewItem::ConfigurationListViewItem(
    QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& text, ProjectElement* e)
    : VindleListViewItem(parent, after, { text })
    , element(e)
{
    if (const QPixmap* icon = projectConfigurationsIcon())
        setIcon(0, *icon);
    setExpanded(true);
}

ProjectConfigurationsCheckListItem::ProjectConfigurationsCheckListItem(
    QTreeWidget* parent, const QString& text)
    : QTreeWidgetItem(parent, QStringList { text })
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    setOn(false);
}

void ProjectConfigurationsCheckListItem::setOn(bool on)
{
    setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    changed = false;
}

void ProjectConfigurationsCheckListItem::setData(int column, int role, const QVariant& value)
{
    if (role == Qt::CheckStateRole && data(column, role) != value)
        changed = true;
    QTreeWidgetItem::setData(column, role, value);
}

namespace {

void setUpList(VindleListView* list)
{
    list->setHeaderLabels({ QStringLiteral("Configuration") });
    list->header()->hide();
    list->header()->setStretchLastSection(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setRootIsDecorated(true);
}

QVBoxLayout* column(QHBoxLayout* row)
{
    auto* layout = new QVBoxLayout;
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(4);
    row->addLayout(layout);
    return layout;
}

} // namespace

ProjectConfigurationsDialog::ProjectConfigurationsDialog(QWidget* parent, ProjectSystem& p)
    : QDialog(parent)
    , projects(p)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Project Configurations"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(4);

    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(5, 5, 5, 5);
    columns->setSpacing(4);
    top->addLayout(columns);

    configurationTree = new VindleListView(this);
    setUpList(configurationTree);
    configurationTree->setSorting(-1);
    QVBoxLayout* left = column(columns);
    auto* treeLabel = new QLabel(QStringLiteral("&Configurations:"), this);
    treeLabel->setBuddy(configurationTree);
    left->addWidget(treeLabel);
    left->addWidget(configurationTree);

    inheritsList = new VindleListView(this);
    setUpList(inheritsList);
    inheritsList->setRootIsDecorated(false);
    inheritsList->setSorting(0, true);
    QVBoxLayout* right = column(columns);
    auto* inheritsLabel = new QLabel(QStringLiteral("&Inherits:"), this);
    inheritsLabel->setBuddy(inheritsList);
    right->addWidget(inheritsLabel);
    right->addWidget(inheritsList);

    top->addSpacing(5);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    top->addLayout(buttons);
    hiddenCheck = new QCheckBox(QStringLiteral("Don't display in build configuration list"), this);
    buttons->addWidget(hiddenCheck);
    buttons->addStretch(100);
    newButton = new QPushButton(QStringLiteral("&New"), this);
    removeButton = new QPushButton(QStringLiteral("&Remove"), this);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    buttons->addWidget(newButton);
    buttons->addWidget(removeButton);
    buttons->addSpacing(5);
    buttons->addWidget(okButton);

    connect(okButton, &QPushButton::clicked, this, &ProjectConfigurationsDialog::accept);
    connect(newButton, &QPushButton::clicked, this, &ProjectConfigurationsDialog::addClicked);
    connect(removeButton, &QPushButton::clicked, this, &ProjectConfigurationsDialog::deleteClicked);
    connect(configurationTree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { currentChanged(item); });

    rebuildList();
}

void ProjectConfigurationsDialog::setControls(bool solution, bool configuration)
{
    newButton->setEnabled(solution);
    removeButton->setEnabled(configuration);
    hiddenCheck->setEnabled(configuration);
}

void ProjectConfigurationsDialog::addSolutionItems(QTreeWidgetItem* parent, ProjectElement* element)
{
    if (!element || element->kind() != ProjectElement::Solution)
        return;
    ConfigurationListViewItem* item = nullptr;
    if (parent) {
        item = new ConfigurationListViewItem(parent,
            parent->childCount() ? parent->child(parent->childCount() - 1) : nullptr, element);
    } else {
        const int count = configurationTree->topLevelItemCount();
        item = new ConfigurationListViewItem(configurationTree,
            count ? configurationTree->topLevelItem(count - 1) : nullptr, element);
    }
    QTreeWidgetItem* after = nullptr;
    const auto& index = element->configurationIndex();
    for (auto it = index.begin(); it != index.end(); ++it) {
        if (it.key() == ProjectSystem::commonName())
            continue;
        after = new ConfigurationListViewItem(item, after, it.key(), it.value());
    }
    for (ProjectElement* child = element->firstChild(); child; child = child->nextSibling())
        addSolutionItems(item, child);
}

void ProjectConfigurationsDialog::rebuildList()
{
    {
        const QSignalBlocker blocker(configurationTree);
        configurationTree->clear();
        inheritsList->clear();
        addSolutionItems(nullptr, projects.root());
        configurationTree->setCurrentItem(nullptr);
        configurationTree->clearSelection();
    }
    currentSolution = nullptr;
    currentConfiguration = nullptr;
    hiddenCheck->setChecked(false);
    setControls(false, false);
}

void ProjectConfigurationsDialog::currentChanged(QTreeWidgetItem* current)
{
    storeConfiguration();
    inheritsList->clear();
    auto* item = static_cast<ConfigurationListViewItem*>(current);
    if (!item) {
        currentConfiguration = nullptr;
        setControls(false, false);
        return;
    }
    if (item->element->kind() == ProjectElement::Solution) {
        setControls(true, false);
        currentConfiguration = nullptr;
        currentSolution = item->element;
        return;
    }
    setControls(false, true);
    ProjectElement* configuration = item->element;
    hiddenCheck->setChecked(configuration->hasProperty(QStringLiteral("hidden")));
    currentConfiguration = configuration;
    currentSolution = static_cast<ConfigurationListViewItem*>(item->parent())->element;

    const QString name = configuration->name();
    const QStringList candidates = ProjectSystem::configurationNames(currentSolution, false, true);
    const QStringList inherited = ProjectSystem::inheritedConfigurations(currentSolution, name);
    for (const QString& candidate : candidates) {
        if (candidate == name)
            continue;
        auto* check = new ProjectConfigurationsCheckListItem(inheritsList, candidate);
        check->setOn(inherited.contains(candidate));
    }
}

void ProjectConfigurationsDialog::storeConfiguration()
{
    if (!currentConfiguration)
        return;
    QStringList names;
    bool toggled = false;
    for (int i = 0; i < inheritsList->topLevelItemCount(); ++i) {
        auto* check
            = static_cast<ProjectConfigurationsCheckListItem*>(inheritsList->topLevelItem(i));
        if (check->isOn())
            names.append(check->text(0));
        toggled = toggled || check->changed;
    }
    if (toggled)
        ProjectSystem::setInheritedConfigurations(
            currentSolution, currentConfiguration->name(), names);

    const QString hidden = QStringLiteral("hidden");
    if (hiddenCheck->isChecked() && !currentConfiguration->hasProperty(hidden))
        currentConfiguration->setProperty(hidden, QStringLiteral("Yes"));
    else if (!hiddenCheck->isChecked() && currentConfiguration->hasProperty(hidden))
        currentConfiguration->removeProperty(hidden);
}

void ProjectConfigurationsDialog::addClicked()
{
    if (!currentSolution || currentConfiguration)
        return;
    bool ok = false;
    const QString name = askText(this, QStringLiteral("Add Configuration"),
        QStringLiteral("Configuration Name:"), QString(), &ok);
    if (!ok || name.isEmpty())
        return;
    if (!currentSolution->findConfiguration(name))
        ProjectSystem::addConfiguration(currentSolution, name);
    currentConfiguration = nullptr;
    rebuildList();
}

void ProjectConfigurationsDialog::deleteClicked()
{
    auto* item = static_cast<ConfigurationListViewItem*>(configurationTree->currentItem());
    if (!item || !currentConfiguration || !item->parent())
        return;
    ProjectElement* solution = static_cast<ConfigurationListViewItem*>(item->parent())->element;
    ProjectSystem::removeConfiguration(solution, item->text(0));
    currentConfiguration = nullptr;
    {
        const QSignalBlocker blocker(configurationTree);
        configurationTree->setCurrentItem(nullptr);
    }
    currentChanged(configurationTree->topLevelItem(0));
    rebuildList();
}

void ProjectConfigurationsDialog::accept()
{
    storeConfiguration();
    QDialog::accept();
}
