/*
 * Lets the user pick a file template by category, name the file and choose its folder, then has
 * the template create it. Added templates go into the category tree and a flat list; selecting a
 * category rebuilds the icons and the map that ties each icon to its template. Changes of
 * category, icon, name or location all end in textChanged, which decides whether OK is enabled,
 * and accept relies on that decision. The constructor adds no templates, so a caller adds them
 * first and then selects a category.
 */
#include "ide/project/NewFileDialog.h"

#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/project/NewFileTemplate.h"
#include "ide/project/ProjectItem.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/TreeDialogListView.h"
#include "ide/widgets/Validators.h"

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
#include <QVBoxLayout>

// item may be null, which means that no project row was chosen. The initial name is set before the
// signals are connected, so the slots first run when the widgets they use exist.
NewFileDialog::NewFileDialog(QWidget* parent, ProjectItem* item)
    : QDialog(parent,
        Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , projectItem(item)
{
    setModal(true);
    // F1 shows the page on projects and their files.
    setObjectName(QStringLiteral("$projects"));
    setWindowTitle(QStringLiteral("New File"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);

    auto* grid = new QGridLayout;
    grid->setSpacing(5);
    auto* categoriesLabel = new QLabel(QStringLiteral("&Categories:"), this);
    auto* templatesLabel = new QLabel(QStringLiteral("&Templates:"), this);
    categories = new TreeDialogListView(this);
    categories->setFixedHeight(150);
    categories->setMinimumWidth(150);
    categories->header()->setStretchLastSection(true);
    categoriesLabel->setBuddy(categories);
    view = new QListWidget(this);
    view->setViewMode(QListView::IconMode);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    view->setGridSize(QSize(75, 64));
    view->setIconSize(QSize(32, 32));
    view->setWordWrap(true);
    view->setFixedHeight(150);
    view->setMinimumWidth(330);
    templatesLabel->setBuddy(view);
    grid->addWidget(categoriesLabel, 0, 0);
    grid->addWidget(templatesLabel, 0, 1);
    grid->addWidget(categories, 1, 0);
    grid->addWidget(view, 1, 1);
    outer->addLayout(grid);

    descriptionLabel = new QLabel(this);
    descriptionLabel->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    descriptionLabel->setIndent(5);
    outer->addWidget(descriptionLabel);

    auto* choice = new QGroupBox(this);
    auto* choiceLayout = new QHBoxLayout(choice);
    choiceLayout->setContentsMargins(5, 5, 5, 5);
    choiceLayout->addSpacing(4);
    notLinkedButton
        = new QRadioButton(QStringLiteral("C&reate a new file not linked to a project"), choice);
    addToProjectButton
        = new QRadioButton(QStringLiteral("&Add a new file to the current project"), choice);
    choiceLayout->addWidget(notLinkedButton);
    choiceLayout->addWidget(addToProjectButton);
    auto* radios = new QButtonGroup(choice);
    radios->addButton(notLinkedButton);
    radios->addButton(addToProjectButton);
    outer->addWidget(choice);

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

    auto* line = new QFrame(this);
    line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
    outer->addWidget(line);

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
    // setText does not consult the validator, so the prompt can stand in the field whatever the
    // validator thinks of it. It is selected so that the first key typed replaces it.
    nameEdit->setText(QStringLiteral("<Enter name>"));
    nameEdit->selectAll();
    nameEdit->setFocus();
    if (item)
        addToProjectButton->setChecked(true);
    else
        notLinkedButton->setChecked(true);
    // Null for a missing item, an item without an element and an element outside a project. The
    // two radio buttons are then locked in the state just chosen.
    ProjectElement* project = item && item->element ? item->element->project() : nullptr;
    if (!project) {
        notLinkedButton->setEnabled(false);
        addToProjectButton->setEnabled(false);
    }

    connect(browseButton, &QPushButton::clicked, this, &NewFileDialog::browseClicked);
    connect(categories, &QTreeWidget::itemSelectionChanged, this, &NewFileDialog::onGroupChanged);
    connect(view, &QListWidget::currentItemChanged, this, &NewFileDialog::onItemChanged);
    connect(nameEdit, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(locationEdit, &QLineEdit::textChanged, this, &NewFileDialog::textChanged);
    connect(okButton, &QPushButton::clicked, this, &NewFileDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &NewFileDialog::reject);

    // Runs after the connections, so that selecting a category reaches onGroupChanged. An empty
    // tree has nothing to select.
    if (categories->topLevelItemCount())
        categories->setCurrentItem(categories->topLevelItem(0));
    // The project's own folder comes first, then the solution folder from the settings; with
    // neither, the location stays empty.
    if (project) {
        locationEdit->setText(ProjectSystem::projectDirectory(project));
    } else {
        EnvironmentSettings* settings = EnvironmentSettings::current();
        if (settings && settings->solutionDirectory)
            locationEdit->setText(settings->solutionDirectory->stringValue());
    }
    categories->setRootIsDecorated(false);
    // Sets the OK button even when none of the steps above changed a text or a selection.
    textChanged();
}

// Null is ignored. The pointer is kept for as long as the dialog lives, so t must stay alive that
// long. The icons are not rebuilt here: onGroupChanged picks the template up when it next runs for
// its category.
void NewFileDialog::addTemplate(NewFileTemplate* t)
{
    if (!t)
        return;
    categories->addPath(t->group());
    templates.append(t);
}

// Null when no icon is current, for instance in an empty category. The map holds just the icons on
// show.
NewFileTemplate* NewFileDialog::currentTemplate() const
{
    return itemMap.value(view->currentItem(), nullptr);
}

// Clearing first keeps the former category out of selectedItems, whose first entry is the one
// onGroupChanged shows.
void NewFileDialog::setCurrentGroup(const QString& group)
{
    categories->clearSelection();
    categories->setCurrentPath(group);
}

// Shows the templates whose group equals the selected path exactly; one filed in a sub-category
// does not appear under its parent. With no selection the view is left empty.
void NewFileDialog::onGroupChanged()
{
    const QList<QTreeWidgetItem*> selected = categories->selectedItems();
    QTreeWidgetItem* item = selected.isEmpty() ? nullptr : selected.first();
    {
        // Clearing the view and setting its row would each emit currentItemChanged and run
        // onItemChanged while the icons and the map disagree. The map is emptied first because its
        // keys are the icons that clear deletes. The one call after this block catches up.
        const QSignalBlocker blocker(view);
        itemMap.clear();
        view->clear();
        if (item) {
            const QString path = categories->itemPath(item);
            for (NewFileTemplate* t : std::as_const(templates)) {
                if (t->group() != path)
                    continue;
                // A template named Source with extension c reads "Source (.c)"; without an
                // extension the name stands alone.
                const QString text = t->extension().isEmpty()
                    ? t->name()
                    : t->name() + QStringLiteral(" (.") + t->extension() + QLatin1Char(')');
                auto* icon = new QListWidgetItem(t->icon(), text, view);
                icon->setFlags(icon->flags() & ~Qt::ItemIsDragEnabled);
                itemMap.insert(icon, t);
            }
        }
        if (view->count())
            view->setCurrentRow(0);
    }
    onItemChanged();
}

// Without a template the description keeps its last text, while textChanged still turns OK off.
void NewFileDialog::onItemChanged()
{
    if (NewFileTemplate* t = currentTemplate())
        descriptionLabel->setText(t->description());
    textChanged();
}

// Slot for both line edits, and the last step of onItemChanged. The text is copied because
// validate takes it and the position by non-const reference. A name the validator rates
// Intermediate is not enough for OK.
void NewFileDialog::textChanged()
{
    QString text = nameEdit->text();
    int position = 0;
    // Without a current icon there is no template to create the file with.
    okButton->setEnabled(currentTemplate()
        && nameEdit->validator()->validate(text, position) == QValidator::Acceptable);
}

void NewFileDialog::browseClicked()
{
    FileChooserRequest request;
    request.kind = FileChooserRequest::ExistingDirectory;
    request.parent = this;
    request.caption = QStringLiteral("File Location");
    request.start = locationEdit->text();
    const QString chosen = chooseFile(request);
    // An empty answer keeps the old location. Otherwise setText emits textChanged, so no explicit
    // update is needed.
    if (!chosen.isEmpty())
        locationEdit->setText(chosen);
}

// Repeats the OK button's test because this public slot can be called without the button. With
// location /work/app, name main and extension c, the path becomes /work/app/main.c.
void NewFileDialog::accept()
{
    NewFileTemplate* t = currentTemplate();
    if (!t || !okButton->isEnabled())
        return;
    // Closes the dialog before create, which may ask about overwriting and then opens the file.
    QDialog::accept();
    const QString path = locationEdit->text() + QLatin1Char('/') + nameEdit->text()
        + QLatin1Char('.') + t->extension();
    // A null item tells create to make an unlinked file. The macro map starts empty; for a project
    // file create merges in the build macros itself.
    t->create(addToProjectButton->isChecked() ? projectItem : nullptr, path, MacroMap());
}
