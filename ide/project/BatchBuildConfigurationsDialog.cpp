/*
 * Lets the user tick, for the current row of a project tree and the name chosen in the
 * configuration box, which configurations belong to a batch build. A new current row refills the
 * box, and refresh then rebuilds the tick list for that pair of element and configuration. A click
 * that follows a toggle hands the ticked names to ProjectSystem at once, without waiting for OK.
 * With a solution, those writes fall between beginChanges in the constructor and commitChanges or
 * discardChanges when the dialog ends.
 */
#include "ide/project/BatchBuildConfigurationsDialog.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/project/ProjectItem.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

BatchBuildCheckListItem::BatchBuildCheckListItem(QTreeWidget* parent, const QString& text)
    : QTreeWidgetItem(parent, QStringList { text })
{
    setFlags(flags() | Qt::ItemIsUserCheckable);
    // Gives the item an explicit unchecked state, because a tree item with no check state shows no
    // checkbox.
    setOn(false);
}

void BatchBuildCheckListItem::setOn(bool on)
{
    setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    // Must follow setCheckState, which comes back through setData and raises the flag whenever the
    // state differs. Without this line a freshly built list would already look edited.
    changed = false;
}

// Checkbox clicks and setCheckState both arrive here, so one comparison detects them all. The flag
// is sticky: ticking a row and unticking it again leaves it true, although the state is back where
// it began.
void BatchBuildCheckListItem::setData(int column, int role, const QVariant& value)
{
    // Compared before the base call stores the new value; afterwards the two would be equal.
    if (role == Qt::CheckStateRole && data(column, role) != value)
        changed = true;
    QTreeWidgetItem::setData(column, role, value);
}

namespace {

VindleListView* newList(QWidget* parent)
{
    auto* list = new VindleListView(parent);
    list->setHeaderLabels({ QStringLiteral("Configuration") });
    list->header()->hide();
    list->header()->setStretchLastSection(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFixedWidth(200);
    list->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setSorting(-1);
    return list;
}

void addColumn(QHBoxLayout* row, QWidget* parent, const QString& label, QWidget* list)
{
    auto* column = new QVBoxLayout;
    column->setContentsMargins(5, 5, 5, 5);
    column->setSpacing(4);
    auto* text = new QLabel(label, parent);
    // The ampersand in the label makes a shortcut key and the buddy receives the focus, so P leads
    // to the tree and C to the configuration list.
    text->setBuddy(list);
    column->addWidget(text);
    column->addWidget(list);
    row->addLayout(column);
}

} // namespace

BatchBuildConfigurationsDialog::BatchBuildConfigurationsDialog(QWidget* parent, ProjectSystem& p)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , projects(p)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Batch Build"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(4);
    auto* columns = new QHBoxLayout;
    columns->setContentsMargins(5, 5, 5, 5);
    columns->setSpacing(4);
    top->addLayout(columns);
    projectTree = newList(this);
    configurationList = newList(this);
    configurationList->setRootIsDecorated(false);
    addColumn(columns, this, QStringLiteral("&Projects:"), projectTree);
    addColumn(columns, this, QStringLiteral("&Configurations:"), configurationList);
    top->addSpacing(5);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    configurationBox = new QComboBox(this);
    configurationBox->setFixedWidth(130);
    configurationBox->setDuplicatesEnabled(false);
    configurationBox->setInsertPolicy(QComboBox::NoInsert);
    configurationBox->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(configurationBox);
    buttons->addStretch(100);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    connect(ok, &QPushButton::clicked, this, &BatchBuildConfigurationsDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &BatchBuildConfigurationsDialog::reject);
    connect(projectTree, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { currentChanged(item); });
    connect(configurationList, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { batchBuildChanged(item); });
    // The activated signal reports user choices only, so currentChanged can clear and refill the
    // box without refresh running halfway through.
    connect(
        configurationBox, &QComboBox::activated, this, &BatchBuildConfigurationsDialog::refresh);

    addSolutionAndProjectRows(projectTree, nullptr, projects.root(), false);
    // An empty tree returns null here.
    if (QTreeWidgetItem* first = projectTree->topLevelItem(0))
        first->setExpanded(true);
    currentConfiguration = ProjectSystem::commonName();
    if (projects.hasSolution())
        projects.beginChanges();
}

// The cast is unchecked, so the tree may hold ProjectItem rows only. A null row, meaning nothing
// is current, leaves both the box and the list empty.
void BatchBuildConfigurationsDialog::currentChanged(QTreeWidgetItem* current)
{
    auto* item = static_cast<ProjectItem*>(current);
    currentElement = item ? item->element : nullptr;
    configurationBox->clear();
    if (currentElement)
        configurationBox->addItems(ProjectSystem::configurationNames(currentElement, true, true));
    // On a box that is not editable this selects a matching entry or does nothing. If Debug was
    // current and the new element offers only Release and Test, in that order, Release stays
    // selected as the first name added.
    if (!currentConfiguration.isEmpty())
        configurationBox->setCurrentText(currentConfiguration);
    refresh();
}

void BatchBuildConfigurationsDialog::refresh()
{
    configurationList->clear();
    // Read back from the box, since the name wanted by currentChanged may not have been found
    // there.
    currentConfiguration = configurationBox->currentText();
    if (!currentElement)
        return;
    const QStringList candidates = ProjectSystem::configurationNames(currentElement, false, false);
    const QStringList chosen
        = projects.batchBuildConfigurations(currentElement, currentConfiguration);
    for (const QString& candidate : candidates) {
        auto* item = new BatchBuildCheckListItem(configurationList, candidate);
        // The match ignores case: a stored "debug" ticks the row "Debug", and the next write
        // passes on the row's spelling.
        item->setOn(chosen.contains(candidate, Qt::CaseInsensitive));
    }
}

// Gathers the ticks of the whole list, not just the clicked row, so the argument is not needed. A
// click beside the checkbox also arrives here, and nothing is written unless some row was toggled
// since refresh built the list.
void BatchBuildConfigurationsDialog::batchBuildChanged(QTreeWidgetItem*)
{
    if (!currentElement)
        return;
    QStringList names;
    bool toggled = false;
    for (int i = 0; i < configurationList->topLevelItemCount(); ++i) {
        auto* item = static_cast<BatchBuildCheckListItem*>(configurationList->topLevelItem(i));
        if (item->isOn())
            names.append(item->text(0));
        toggled = toggled || item->changed;
    }
    if (toggled)
        projects.setBatchBuildConfigurations(currentElement, currentConfiguration, names);
}

void BatchBuildConfigurationsDialog::accept()
{
    // The same test as in the constructor, so a commit is paired with a begin as long as the
    // solution neither opens nor closes while the dialog is up.
    if (projects.hasSolution())
        projects.commitChanges();
    QDialog::accept();
}

// Escape and the close button of the title bar also reach this override through QDialog, so they
// discard the changes just as Cancel does.
void BatchBuildConfigurationsDialog::reject()
{
    if (projects.hasSolution())
        projects.discardChanges();
    QDialog::reject();
}
