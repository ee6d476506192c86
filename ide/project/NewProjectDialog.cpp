/*
 * Offers project templates by category, proposes a name and a folder, and on OK has the chosen
 * template create the project in a new or the current solution. Templates come from the target
 * definitions, whose categories depend on the grouping mode, and from callers of addTemplate; both
 * kinds are filed in the tree and in one list. Selecting a category filters that list into icons
 * and a map from icon to template. Regrouping empties all of this and files everything again. Most
 * changes end in refresh, which renews the suggestions, the description and the state of the
 * buttons.
 */
#include "ide/project/NewProjectDialog.h"

#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/MacroTable.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/project/NewDomProjectTemplate.h"
#include "ide/project/NewProjectTemplate.h"
#include "ide/project/ProjectWindow.h"
#include "ide/project/TemplateServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/TreeDialogListView.h"
#include "ide/widgets/Validators.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// An icon that stands for a sub-category of the selected one.
class FolderItem : public QListWidgetItem {
public:
    // Lies above UserType, apart from the type of the plain template icons, so that
    // iconDoubleClicked can check it before casting the item down.
    static constexpr int folderType = QListWidgetItem::UserType + 1;

    // The view given to the base constructor owns the icon, so creating one with new is enough to
    // show it.
    FolderItem(QListWidget* view, QTreeWidgetItem* folder)
        : QListWidgetItem(*newProjectFolderImage(), folder->text(0), view, folderType)
        , folder(folder)
    {
        setFlags(flags() & ~Qt::ItemIsDragEnabled);
    }

    // Points at the tree's row and does not own it. regroup clears the tree and the view together,
    // so that no icon is left pointing at a deleted row.
    QTreeWidgetItem* folder;
};

// A null icon leaves the button with its tooltip only. The buttons are checkable but not exclusive
// by themselves; regroup releases the others.
QToolButton* groupButton(QWidget* parent, const QPixmap* icon, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setCheckable(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    if (icon)
        button->setIcon(*icon);
    button->setToolTip(tip);
    return button;
}

// Empty when there are no settings or they hold no solution directory.
QString projectsDirectory()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    return settings && settings->solutionDirectory ? settings->solutionDirectory->stringValue()
                                                   : QString();
}

} // namespace

// Without solutionElement the dialog falls back to the root of the open project system, so
// solution can be set although the caller passed none. It stays null only when nothing is open.
NewProjectDialog::NewProjectDialog(QWidget* parent, ProjectElement* solutionElement)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , solution(solutionElement ? solutionElement
                               : (theProjectSystem ? theProjectSystem->root() : nullptr))
{
    setModal(true);
    // F1 shows the page on projects and solutions.
    setObjectName(QStringLiteral("$projects"));
    setWindowTitle(QStringLiteral("New Project"));
    deviceButton = groupButton(this, groupByDeviceIcon(), QStringLiteral("Group by Device"));
    familyButton = groupButton(this, folderClosedIcon(), QStringLiteral("Group by Family"));
    manufacturerButton
        = groupButton(this, groupByManufacturerIcon(), QStringLiteral("Group by Manufacturer"));
    alphabeticButton
        = groupButton(this, alphabeticViewIcon(), QStringLiteral("List Alphabetically"));
    // Pressed before toggled is connected, so that construction does not set off a regroup. The
    // pressed button has to match mode, which loadTargetDefinitions reads at the end.
    familyButton->setChecked(true);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    auto* typesRow = new QHBoxLayout;
    auto* typesLabel = new QLabel(QStringLiteral("&Project Types:"), this);
    typesRow->addWidget(typesLabel);
    typesRow->addStretch(100);
    typesRow->addWidget(familyButton);
    typesRow->addWidget(deviceButton);
    typesRow->addWidget(manufacturerButton);
    typesRow->addWidget(alphabeticButton);
    grid->addLayout(typesRow, 0, 0);
    categories = new TreeDialogListView(this);
    categories->setMinimumWidth(260);
    categories->header()->setStretchLastSection(true);
    categories->setRootIsDecorated(true);
    typesLabel->setBuddy(categories);
    grid->addWidget(categories, 1, 0);
    auto* templatesLabel = new QLabel(QStringLiteral("&Templates:"), this);
    grid->addWidget(templatesLabel, 0, 1);
    view = new QListWidget(this);
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setGridSize(QSize(75, 64));
    view->setIconSize(QSize(32, 32));
    view->setWordWrap(true);
    view->setMinimumWidth(330);
    templatesLabel->setBuddy(view);
    grid->addWidget(view, 1, 1);
    outer->addLayout(grid);
    outer->addSpacing(8);

    descriptionLabel = new QLabel(this);
    descriptionLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    descriptionLabel->setIndent(5);
    descriptionLabel->setMargin(2);
    outer->addWidget(descriptionLabel);
    outer->addSpacing(8);

    auto* choice = new QGroupBox(this);
    auto* choiceLayout = new QHBoxLayout(choice);
    choiceLayout->setContentsMargins(5, 5, 5, 5);
    choiceLayout->addSpacing(4);
    newSolutionButton
        = new QRadioButton(QStringLiteral("&Create a new solution for the project"), choice);
    addToSolutionButton
        = new QRadioButton(QStringLiteral("&Add the project to the current solution"), choice);
    choiceLayout->addWidget(newSolutionButton);
    choiceLayout->addWidget(addToSolutionButton);
    auto* radios = new QButtonGroup(choice);
    radios->addButton(newSolutionButton);
    radios->addButton(addToSolutionButton);
    outer->addWidget(choice);
    outer->addSpacing(2);

    auto* fields = new QGridLayout;
    fields->setSpacing(4);
    nameLabel = new QLabel(QStringLiteral("&Name:  "), this);
    nameEdit = new QLineEdit(this);
    nameLabel->setBuddy(nameEdit);
    locationLabel = new QLabel(QStringLiteral("&Location:  "), this);
    locationEdit = new QLineEdit(this);
    locationLabel->setBuddy(locationEdit);
    browseButton = new QPushButton(QStringLiteral("&Browse..."), this);
    fields->addWidget(nameLabel, 0, 0);
    fields->addWidget(nameEdit, 0, 1, 1, 2);
    fields->addWidget(locationLabel, 1, 0);
    fields->addWidget(locationEdit, 1, 1);
    fields->addWidget(browseButton, 1, 2);
    outer->addLayout(fields);
    outer->addSpacing(8);

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    outer->addWidget(line);
    outer->addSpacing(6);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(5);
    buttons->addStretch();
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    outer->addLayout(buttons);

    nameEdit->setValidator(new FileNameValidator(nameEdit));
    nameEdit->setFocus();
    // Goes by the argument and not by the solution member: opened without an argument while a
    // solution is open, the dialog still proposes a new solution.
    if (solutionElement)
        addToSolutionButton->setChecked(true);
    else
        newSolutionButton->setChecked(true);

    connect(deviceButton, &QToolButton::toggled, this, &NewProjectDialog::deviceToggled);
    connect(familyButton, &QToolButton::toggled, this, &NewProjectDialog::familyToggled);
    connect(
        manufacturerButton, &QToolButton::toggled, this, &NewProjectDialog::manufacturerToggled);
    connect(alphabeticButton, &QToolButton::toggled, this, &NewProjectDialog::alphabeticToggled);
    connect(browseButton, &QPushButton::clicked, this, &NewProjectDialog::browseClicked);
    connect(
        categories, &QTreeWidget::itemSelectionChanged, this, &NewProjectDialog::onGroupChanged);
    connect(view, &QListWidget::currentItemChanged, this, &NewProjectDialog::refresh);
    connect(view, &QListWidget::itemDoubleClicked, this, &NewProjectDialog::iconDoubleClicked);
    connect(nameEdit, &QLineEdit::textChanged, this, &NewProjectDialog::refresh);
    connect(locationEdit, &QLineEdit::textChanged, this, &NewProjectDialog::refresh);
    connect(okButton, &QPushButton::clicked, this, &NewProjectDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &NewProjectDialog::reject);

    // Comes last because filing templates needs the category tree to exist.
    loadTargetDefinitions();
}

NewProjectDialog::~NewProjectDialog() = default;

// Covers the four modes regroup loops over; the final return only serves a value outside the
// enumeration.
QToolButton* NewProjectDialog::groupingButton(GroupingMode m) const
{
    switch (m) {
    case GroupingMode::GroupByDevice:
        return deviceButton;
    case GroupingMode::GroupByFamily:
        return familyButton;
    case GroupingMode::GroupByManufacturer:
        return manufacturerButton;
    case GroupingMode::ListAlphabetically:
        return alphabeticButton;
    }
    return nullptr;
}

// Shared by the dialog's own templates and those from outside. There is no check for duplicates,
// so a template filed twice gets two icons, which is why regroup empties the list first.
void NewProjectDialog::fileTemplate(NewProjectTemplate* t)
{
    categories->addPath(t->group());
    templates.append(t);
}

void NewProjectDialog::addTemplate(NewProjectTemplate* t)
{
    if (!t)
        return;
    // Outside templates are remembered separately because regroup can make its own again from the
    // definitions, but not these. The pointers must stay valid while the dialog is in use.
    if (!ownTemplates.contains(t))
        outsideTemplates.append(t);
    fileTemplate(t);
}

// Makes a new template object for each definition found under the current mode. Each one receives
// this dialog, so that its create can call addConfiguration here.
void NewProjectDialog::loadTargetDefinitions()
{
    QList<TargetTemplate> found;
    definitions.loadTargetDefinitions(mode, found);
    for (const TargetTemplate& t : std::as_const(found)) {
        auto* made = new NewDomProjectTemplate(
            this, t.group, t.name, t.type, t.description, *newProjectBoardImage(), t.element);
        ownTemplates.append(made);
        fileTemplate(made);
    }
}

// Works like loadTargetDefinitions, but takes the definitions from the given node and files them
// beside the templates already there, grouped by the current mode.
void NewProjectDialog::readTargetDefinitions(QDomNode node)
{
    QList<TargetTemplate> found;
    definitions.readTargetDefinitions(node, mode, found);
    for (const TargetTemplate& t : std::as_const(found)) {
        auto* made = new NewDomProjectTemplate(
            this, t.group, t.name, t.type, t.description, *newProjectBoardImage(), t.element);
        ownTemplates.append(made);
        fileTemplate(made);
    }
}

// NewDomProjectTemplate::create calls this for each configuration the user left checked; the
// definitions read by this dialog supply its contents.
void NewProjectDialog::addConfiguration(
    ProjectElement* solutionElement, ProjectElement* project, const QString& name)
{
    definitions.addConfiguration(solutionElement, project, name);
}

// Null for a folder icon too, since only template icons are entered in the map.
NewProjectTemplate* NewProjectDialog::currentTemplate() const
{
    return itemMap.value(view->currentItem(), nullptr);
}

// Rebuilds the tree for mode m. The call for a button being released does nothing, so one switch
// leads to one rebuild.
void NewProjectDialog::regroup(GroupingMode m, bool on)
{
    if (!on)
        return;
    mode = m;
    for (GroupingMode other : { GroupingMode::GroupByDevice, GroupingMode::GroupByFamily,
             GroupingMode::GroupByManufacturer, GroupingMode::ListAlphabetically }) {
        if (other != m) {
            // Without the blocker, releasing the other button would emit toggled and come back
            // here through its slot.
            QSignalBlocker blocker(groupingButton(other));
            groupingButton(other)->setChecked(false);
        }
    }
    {
        // Clearing the tree or the view would otherwise run onGroupChanged and refresh on
        // half-emptied data. The map goes before the view because its keys are the icons about to
        // be deleted.
        QSignalBlocker blockTree(categories);
        QSignalBlocker blockView(view);
        categories->clear();
        itemMap.clear();
        view->clear();
    }
    // Must precede the loading, which appends; the old entries would otherwise appear beside the
    // new ones.
    templates.clear();
    loadTargetDefinitions();
    // Uses fileTemplate and not addTemplate, which would append to the very list being walked.
    for (NewProjectTemplate* t : std::as_const(outsideTemplates))
        fileTemplate(t);
    // The view has just been emptied, so refresh has to find OK disabled until a category with
    // templates is selected.
    hasTemplates = false;
    refresh();
}

void NewProjectDialog::deviceToggled(bool on)
{
    regroup(GroupingMode::GroupByDevice, on);
}

void NewProjectDialog::familyToggled(bool on)
{
    regroup(GroupingMode::GroupByFamily, on);
}

void NewProjectDialog::manufacturerToggled(bool on)
{
    regroup(GroupingMode::GroupByManufacturer, on);
}

void NewProjectDialog::alphabeticToggled(bool on)
{
    regroup(GroupingMode::ListAlphabetically, on);
}

// Selecting the category comes first because it fills itemMap through onGroupChanged, and the
// search by name covers only the icons on show. An unknown name falls back to the first icon.
void NewProjectDialog::setCurrentPage(const QString& group, const QString& name)
{
    categories->clearSelection();
    categories->setCurrentPath(group);
    for (auto it = itemMap.constBegin(); it != itemMap.constEnd(); ++it) {
        if (it.value()->name() == name) {
            view->setCurrentItem(it.key());
            return;
        }
    }
    if (view->count())
        view->setCurrentRow(0);
}

// Opens the sub-category behind a folder icon; a double click on a template icon has no effect
// here.
void NewProjectDialog::iconDoubleClicked(QListWidgetItem* item)
{
    if (item && item->type() == FolderItem::folderType) {
        // Read before the selection changes: that runs onGroupChanged, whose view->clear() deletes
        // the clicked icon, so item must not be used afterwards.
        QTreeWidgetItem* folder = static_cast<FolderItem*>(item)->folder;
        categories->clearSelection();
        folder->setSelected(true);
        categories->setCurrentItem(folder);
    }
}

// Leaves open only the branch that leads to the selected category and fills the view with its
// templates, followed by its sub-categories as folders.
void NewProjectDialog::onGroupChanged()
{
    const QList<QTreeWidgetItem*> selected = categories->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    {
        // Holds back currentItemChanged while the icons and the map are rebuilt; the refresh at
        // the end makes up for it.
        QSignalBlocker blocker(view);
        for (int i = 0; i < categories->topLevelItemCount(); ++i)
            categories->topLevelItem(i)->setExpanded(false);
        // Climbs from the selected row to the top, because a row is visible only when all its
        // ancestors are expanded.
        for (QTreeWidgetItem* open = item; open; open = open->parent())
            open->setExpanded(true);
        itemMap.clear();
        view->clear();
        // Set again only by a template filed in exactly this category. One that holds nothing but
        // sub-categories shows folders and keeps OK disabled.
        hasTemplates = false;
        if (item) {
            const QString path = categories->itemPath(item);
            for (NewProjectTemplate* t : std::as_const(templates)) {
                if (t->group() != path)
                    continue;
                auto* icon = new QListWidgetItem(t->icon(), t->name(), view);
                icon->setFlags(icon->flags() & ~Qt::ItemIsDragEnabled);
                itemMap.insert(icon, t);
                hasTemplates = true;
            }
            // Added after the templates, so that row 0, selected below, is a template whenever the
            // category has one.
            for (int i = 0; i < item->childCount(); ++i)
                new FolderItem(view, item->child(i));
        }
        if (view->count())
            view->setCurrentRow(0);
    }
    if (item)
        categories->scrollToItem(item);
    categories->setIcons();
    refresh();
}

// Renews whatever the user has not taken over. QLineEdit's modified flag tells the two apart:
// typing sets it and setText clears it, so a suggestion can be replaced until the user edits it.
void NewProjectDialog::refresh()
{
    // textChanged is connected to this very slot, so setting the name unblocked would call refresh
    // from within itself.
    QSignalBlocker blocker(nameEdit);
    if (!locationEdit->isModified()) {
        QSignalBlocker blockLocation(locationEdit);
        // The suggestion is the folder that holds the solution's file: for /work/demo/demo.x it is
        // /work/demo. Without a solution the folder from the settings is used.
        locationEdit->setText(solution ? solution->fileInfo().absolutePath() : projectsDirectory());
    }
    descriptionLabel->clear();
    NewProjectTemplate* t = currentTemplate();
    if (t) {
        descriptionLabel->setText(t->description());
        // There is a choice only with a solution open and a template that makes more than an empty
        // solution. With no template current, the buttons keep their state.
        const bool choose = !dynamic_cast<NewEmptySolutionTemplate*>(t) && solution;
        newSolutionButton->setEnabled(choose);
        addToSolutionButton->setEnabled(choose);
    }
    if (!nameEdit->isModified() && t) {
        // Spaces become underscores and plus signs the letter p, then a number is added: "C++ App"
        // gives Cpp_App_1, or Cpp_App_2 when the solution already has a project of the first name.
        // Without a solution the number stays 1.
        QString base = t->name();
        base.replace(QLatin1Char(' '), QLatin1Char('_'))
            .replace(QLatin1Char('+'), QLatin1Char('p'));
        int n = 1;
        QString candidate = QStringLiteral("%1_%2").arg(base).arg(n);
        while (solution && ProjectSystem::findProject(solution, candidate))
            candidate = QStringLiteral("%1_%2").arg(base).arg(++n);
        nameEdit->setText(candidate);
    }
    QString text = nameEdit->text();
    int position = 0;
    // Needs a category with a template of its own and a name the validator finds Acceptable, not
    // merely Intermediate.
    okButton->setEnabled(
        hasTemplates && nameEdit->validator()->validate(text, position) == QValidator::Acceptable);
}

void NewProjectDialog::browseClicked()
{
    FileChooserRequest request;
    request.kind = FileChooserRequest::ExistingDirectory;
    request.parent = this;
    request.caption = QStringLiteral("Project Location");
    request.start = locationEdit->text();
    const QString chosen = chooseFile(request);
    // Choosing the folder already shown must not mark the location as the user's own, so it ends
    // here.
    if (chosen.isEmpty() || chosen == locationEdit->text())
        return;
    {
        QSignalBlocker blocker(locationEdit);
        locationEdit->setText(chosen);
    }
    // Has to follow setText, which clears the flag. Without it, the refresh below would put the
    // suggested folder back over the chosen one.
    locationEdit->setModified(true);
    refresh();
}

// Works in a fixed order: switch solutions if asked, check the name in the solution that results,
// then create the project. Without a current icon or a name it closes and creates nothing.
void NewProjectDialog::accept()
{
    NewProjectTemplate* t = currentTemplate();
    const QString name = nameEdit->text().trimmed();
    if (!view->currentItem() || name.isEmpty()) {
        QDialog::accept();
        return;
    }
    // The location may contain $(name) references; they are expanded here, once, for both the
    // solution and the project.
    const QString location = MacroTable::expandMacros(
        globalMacroTable.macroMapWithGlobals(true), locationEdit->text());
    ProjectElement* target = solution;
    TemplateServices* services = templateServices();
    if (newSolutionButton->isChecked()) {
        // A refusal to close the present work ends the dialog and leaves the open solution alone.
        if (!services->canExit(QStringLiteral("Close")) || !theProjectSystem) {
            QDialog::accept();
            return;
        }
        // The explorer's rows point into the open tree, which the new solution replaces.
        if (theProjectSystem->root()) {
            if (ProjectWindow* explorer = services->projectWindow())
                explorer->closeSolution();
            else
                theProjectSystem->closeSolution();
        }
        target = theProjectSystem->newSolution(name, location);
        // The dialog stays open if the name check below fails, so refresh and a second OK must
        // already work with the new solution.
        solution = target;
        if (ProjectWindow* explorer = services->projectWindow())
            explorer->addElementItems(target);
        services->setCurrentProject(target->fileInfo().absoluteFilePath());
        services->refreshIdeState();
    }
    // Checked against the final target, after any switch of solutions. The return leaves the
    // dialog open, so that the user can enter another name.
    if (target && ProjectSystem::findProject(target, name)) {
        VindleMessageBox box(QStringLiteral("Failure"),
            QStringLiteral("Project name already in use"), VindleMessageBox::Warning,
            VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0,
            nullptr, this);
        runModalDialog(&box);
        return;
    }
    // The dialog leaves the screen first because create can run a modal wizard of its own over the
    // main window.
    hide();
    if (t) {
        // Null means that no project came about, for example after a cancelled wizard. The
        // explorer then gets no project row, but a solution made above stays open.
        if (ProjectElement* project = t->create(target, name, location)) {
            if (ProjectWindow* explorer = services->projectWindow())
                explorer->addProjectElement(project);
        }
    }
    QDialog::accept();
}
