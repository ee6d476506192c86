/*
 * Edits the properties of the solution's elements in a modal dialog: an element tree and a
 * configuration box on the left, a tab of properties per group on the right and a description
 * below. A new row or configuration runs currentChanged, which fetches the element's values, sorts
 * them into group lists, hands each shown list to a grid and then drops the old lists. Grids
 * borrow the lists and the lists borrow the values, so teardown must go from grid to list to
 * value. With a solution open, the constructor begins a set of changes that accept commits and
 * reject discards.
 */
#include "ide/project/ProjectOptionsDialog.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectPropertyOperations.h"
#include "ide/project/ProjectWindow.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

ProjectOptionsDialog::ProjectOptionsDialog(
    QWidget* parent, ProjectWindow& window, ProjectSystem& p, const QString& buildConfiguration)
    : QDialog(parent)
    , explorer(window)
    , projects(p)
{
    setModal(true);
    setObjectName(QStringLiteral("$project-options-dialog"));
    setWindowTitle(QStringLiteral("Project Options"));
    QPalette shaded = palette();
    const QColor base = shaded.color(QPalette::Base);
    // Integer arithmetic darkens each channel slightly: 255 becomes 255 * 248 / 256 = 247.
    shaded.setColor(QPalette::Base,
        QColor(base.red() * 248 / 256, base.green() * 248 / 256, base.blue() * 248 / 256));
    setPalette(shaded);

    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(7, 7, 7, 7);
    top->setSpacing(6);
    auto* main = new QHBoxLayout;
    main->setSpacing(15);
    main->setContentsMargins(0, 0, 0, 0);
    top->addLayout(main);

    auto* left = new QVBoxLayout;
    left->setSpacing(4);
    main->addLayout(left);
    configurationBox = new QComboBox(this);
    elementTree = new VindleListView(this);
    auto* configurationLabel = new QLabel(QStringLiteral("&Configuration:"), this);
    configurationLabel->setBuddy(configurationBox);
    auto* projectLabel = new QLabel(QStringLiteral("&Project:"), this);
    projectLabel->setBuddy(elementTree);
    left->addWidget(configurationLabel);
    left->addWidget(configurationBox);
    left->addSpacing(5);
    left->addWidget(projectLabel);
    left->addWidget(elementTree);
    elementTree->setHeaderLabels({ QStringLiteral("Options") });
    elementTree->header()->hide();
    elementTree->header()->setStretchLastSection(true);
    elementTree->setFixedWidth(200);
    elementTree->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    elementTree->setLineWidth(2);
    elementTree->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    elementTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    elementTree->setSorting(0, true);

    auto* right = new QVBoxLayout;
    right->setSpacing(2);
    main->addLayout(right);
    tabGroup = new VindleTabGroup(this);
    tabGroup->setMinimumSize(400, 300);
    if (tabGroup->tabBar())
        tabGroup->tabBar()->setBoldCurrent(true);
    right->addWidget(tabGroup);
    description = new VindleLabel(this);
    description->setFixedHeight(60);
    description->setTextFormat(Qt::RichText);
    description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    description->setFrameStyle(QFrame::Box | QFrame::Plain);
    description->setScaledContents(false);
    description->setWordWrap(true);
    description->setFocusProxy(tabGroup);
    right->addWidget(description);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(6);
    bottom->setContentsMargins(0, 0, 0, 0);
    top->addLayout(bottom);
    bottom->addStretch(100);
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    bottom->addWidget(okButton);
    bottom->addWidget(cancelButton);

    connect(okButton, &QPushButton::clicked, this, &ProjectOptionsDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &ProjectOptionsDialog::reject);
    // Connected before the tree has rows, so a row made current while it is being filled already
    // runs currentChanged.
    connect(
        elementTree, &QTreeWidget::currentItemChanged, this, &ProjectOptionsDialog::currentChanged);
    // The activated signal comes only from a choice by the user, so filling the box and setting
    // its index below do not load any grid.
    connect(configurationBox, &QComboBox::activated, this, &ProjectOptionsDialog::currentChanged);
    connect(
        tabGroup, &VindleTabGroup::currentChanged, this, &ProjectOptionsDialog::updateDescription);

    configurationBox->addItems(
        ProjectSystem::configurationNames(explorer.activeProject(), true, true));
    // findText gives -1 for a configuration that is not listed, and the box then stays on its
    // first entry.
    const int index = configurationBox->findText(buildConfiguration);
    if (index >= 0)
        configurationBox->setCurrentIndex(index);

    // Must exist before the rows are added: addElementItems may set the current row, and
    // currentChanged then passes this pointer to the grids.
    operations = std::make_unique<ProjectPropertyOperations>(explorer);
    if (projects.hasSolution()) {
        addElementItems(projects.root(), nullptr);
        if (QTreeWidgetItem* first = elementTree->topLevelItem(0))
            first->setExpanded(true);
        // 200 pixels, or as wide as a longer name needs, of a row shown or opened later.
        elementTree->setFixedWidth(std::max(200, elementTree->wholeRowsWidth()));
    }
    // Without a current row, as when no solution is open, this returns at once and the dialog
    // starts with no tabs.
    currentChanged();
    // From here on edits are staged. accept and reject test the same condition, so the set opened
    // here is closed by one of them.
    if (projects.hasSolution())
        projects.beginChanges();
}

ProjectOptionsDialog::~ProjectOptionsDialog()
{
    // The grids go first: they point at the lists.
    while (tabGroup->count() > 0) {
        // The remaining pages move down after each removal, so page 0 is the next one. If a
        // removal makes another page current, updateDescription reads a value through that grid,
        // which is one more reason to keep the lists until the loop is done.
        QWidget* page = tabGroup->page(0);
        tabGroup->removePage(page);
        delete page;
    }
    dropLists();
}

// Callers must first free the grids from these lists, by deleting them as the destructor does or
// by giving them new lists as currentChanged does. On the first load both members are empty and
// nothing happens.
void ProjectOptionsDialog::dropLists()
{
    // A group list holds values that the element's list owns.
    for (auto& group : groups)
        group->clear();
    groups.clear();
    values.reset();
}

// Handles first and its following siblings and recurses into the children of each, so a null first
// ends a branch. Rows are looked up by element rather than by position because the tree is sorted;
// a row found is reused, so a second pass over the same elements adds no duplicates.
void ProjectOptionsDialog::addElementItems(ProjectElement* first, QTreeWidgetItem* parent)
{
    for (ProjectElement* element = first; element; element = element->nextSibling()) {
        // Configurations are picked in the box, not in the tree. Skipping one skips its children
        // too.
        if (element->kind() == ProjectElement::Configuration)
            continue;
        ProjectItem* item = nullptr;
        const int count = parent ? parent->childCount() : elementTree->topLevelItemCount();
        for (int i = 0; i < count && !item; ++i) {
            auto* child = static_cast<ProjectItem*>(
                parent ? parent->child(i) : elementTree->topLevelItem(i));
            if (child->element == element)
                item = child;
        }
        if (!item) {
            QTreeWidgetItem* last = count
                ? (parent ? parent->child(count - 1) : elementTree->topLevelItem(count - 1))
                : nullptr;
            item = parent ? new ProjectItem(parent, last, element)
                          : new ProjectItem(elementTree, last, element);
        }
        // The dialog opens on the element that is current in the explorer. Setting the row loads
        // the grids at once, before the walk is finished.
        if (element == explorer.currentElement()) {
            elementTree->scrollToItem(item);
            elementTree->setCurrentItem(item);
        }
        addElementItems(element->firstChild(), item);
    }
}

// Builds the new lists beside the old ones, moves the grids over and only then frees the old. With
// no current row, or no list returned, it leaves before touching anything, so the grids keep
// pointing at live lists.
void ProjectOptionsDialog::currentChanged()
{
    auto* item = static_cast<ProjectItem*>(elementTree->currentItem());
    if (!item || !item->element)
        return;
    std::unique_ptr<PropertyValueList> newValues(
        projects.elementProperties(item->element, configurationBox->currentText()));
    if (!newValues)
        return;

    // Tabs in the order their groups first appear among the values.
    QStringList order;
    QHash<QString, PropertyValueList*> byGroup;
    std::vector<std::unique_ptr<PropertyValueList>> newGroups;
    for (PropertyValue* value : std::as_const(*newValues)) {
        const QString group = value->propertyClass() ? value->propertyClass()->group() : QString();
        // The reference is to the slot in the hash, which starts out null, so a group's first
        // value creates its list and later ones find it. Groups A, B, A give two lists in the
        // order A, B. Values without a property class share the empty group name.
        PropertyValueList*& list = byGroup[group];
        if (!list) {
            newGroups.push_back(std::make_unique<PropertyValueList>(true));
            list = newGroups.back().get();
            order.append(group);
        }
        list->appendUnique(value);
    }

    QSet<QWidget*> used;
    for (const QString& group : std::as_const(order)) {
        QString title = group;
        // The suffix with its space is 8 characters long: "Compiler Options" becomes "Compiler".
        if (title.endsWith(QStringLiteral(" Options")))
            title.chop(8);
        // A group named in parentheses gets no tab, though its list is still kept with the others.
        if (title.startsWith(u'('))
            continue;
        PropertyListView* grid = nullptr;
        // Grids are found by title and reused, so a tab that the old and the new element share
        // stays where it is.
        for (int i = 0; i < tabGroup->count(); ++i) {
            if (tabGroup->page(i)->windowTitle() == title)
                grid = qobject_cast<PropertyListView*>(tabGroup->page(i));
        }
        if (!grid) {
            grid = new PropertyListView;
            grid->setWindowTitle(title);
            tabGroup->addPage(grid);
            connect(grid, qOverload<QTreeWidgetItem*>(&PropertyListView::selectionChanged), this,
                &ProjectOptionsDialog::updateDescription);
        }
        grid->setGroupedProperties(byGroup.value(group), operations.get());
        used.insert(grid);
    }
    // A page not used this time still points at an old list and has to go before dropLists. The
    // index moves on only past a kept page, since a removal brings the next page to the same
    // index.
    for (int i = 0; i < tabGroup->count();) {
        QWidget* page = tabGroup->page(i);
        if (used.contains(page)) {
            ++i;
            continue;
        }
        tabGroup->removePage(page);
        delete page;
    }
    // By now each remaining grid shows a new list, so nothing on screen refers to the old ones.
    dropLists();
    values = std::move(newValues);
    groups = std::move(newGroups);
    fitTabs();
    updateDescription();
}

void ProjectOptionsDialog::fitTabs()
{
    VindleTabBar* bar = tabGroup->tabBar();
    if (!bar)
        return;
    // Room for every caption whole, each as wide as it is in bold when its tab is current,
    // with the bar's margins; the dialog only grows, so that it does not jump between
    // elements.
    int needed = 8 + 4;
    for (int i = 0; i < tabGroup->count(); ++i)
        needed += bar->wholeTabWidth(tabGroup->page(i));
    // Captions of 90, 120 and 210 pixels need 12 + 420 = 432, which raises the minimum of 400; a
    // later element that needs 300 leaves it at 432.
    if (needed > tabGroup->minimumWidth())
        tabGroup->setMinimumWidth(needed);
}

void ProjectOptionsDialog::updateDescription()
{
    auto* grid = qobject_cast<PropertyListView*>(tabGroup->currentPage());
    QTreeWidgetItem* current = grid ? grid->currentItem() : nullptr;
    // The type is tested before the cast because a grid may hold rows of other types. Such a row,
    // no row at all and a value without a class all end at the placeholder text.
    if (current && current->type() == PropertyListViewItem::itemType) {
        auto* row = static_cast<PropertyListViewItem*>(current);
        if (PropertyValue* value = row->propertyValue()) {
            if (const PropertyClass* pc = value->propertyClass()) {
                description->setText(QStringLiteral("<b>") + pc->shortName()
                    + QStringLiteral("</b><p>") + pc->description());
                return;
            }
        }
    }
    description->setText(QStringLiteral("<b>(No Property)</b>"));
}

// Commits before the dialog closes, so whoever waits for its result finds the edits in place.
void ProjectOptionsDialog::accept()
{
    if (projects.hasSolution())
        projects.commitChanges();
    QDialog::accept();
}

// QDialog sends Escape and the window's close button here as well, so both discard the staged
// edits just as Cancel does.
void ProjectOptionsDialog::reject()
{
    if (projects.hasSolution())
        projects.discardChanges();
    QDialog::reject();
}
