/*
 * Builds the wizard pages on which the user accepts the licence, reads the help text, chooses
 * folders and an installation type, and ticks components. The pages have no step that applies
 * their input: each change goes at once, through a signal, to the macro table, the application's
 * mode or a component. Choices also come back the other way, when the application's mode or a
 * component's state changes, and the controls then follow without sending the change out again.
 * The check box pages share one base, which is filled once, in the constructor, from the
 * components in the configuration tree.
 */
#include "installer/InstallPages.h"

#include "installer/InstallConfigurationItem.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallImages.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Macros such as $(Product) are replaced with the values they have at this call, so a label filled
// in a constructor keeps its text when a macro changes later.
QString expand(const QString& text)
{
    return InstallApplication::expandMacros(text);
}

// A row that keeps the widget in the middle.
QHBoxLayout* centred(QWidget* widget)
{
    // The row has no parent yet: the addLayout call it is passed to gives it to the page's layout,
    // which then owns it.
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

} // namespace

// The page starts with Next disabled and neither button checked, so the user has to give an
// answer. The group, not the box, reports the clicks, which lets one slot tell the answers apart
// by their ids.
InstallLicenseAgreementDialog::InstallLicenseAgreementDialog(
    InstallApplication* application, const QString& licenseText)
    : InstallWizardDialog(application, QStringLiteral("License Agreement"),
        QStringLiteral("Please read the following License Agreement."), NextDisabled)
    , group(new QButtonGroup(this))
{
    pageLayout->addWidget(
        new QLabel(QStringLiteral("You must accept the License Agreement to continue."), this));
    auto* text = new QTextBrowser(this);
    text->setObjectName(QStringLiteral("license"));
    text->setFont(QFont(QStringLiteral("Verdana"), 8));
    text->setHtml(licenseText);
    pageLayout->addWidget(text);

    auto* box = new QGroupBox(this);
    auto* column = new QVBoxLayout(box);
    auto* accept = new QRadioButton(QStringLiteral("I &accept the Agreement"), box);
    auto* refuse = new QRadioButton(QStringLiteral("I do &not accept the Agreement"), box);
    column->addWidget(accept);
    column->addWidget(refuse);
    // The ids carry the answer: buttonSelected takes 0 as refusal and any other id as acceptance.
    group->addButton(accept, 1);
    group->addButton(refuse, 0);
    pageLayout->addWidget(box);
    connect(group, &QButtonGroup::idClicked, this, &InstallLicenseAgreementDialog::buttonSelected);
}

void InstallLicenseAgreementDialog::buttonSelected(int id)
{
    // Either answer enables Next, so a caller has to ask accepted() before it goes on. Only this
    // one flag is cleared, the page's other flags stay, and later clicks skip the step because the
    // flag is already gone.
    if (buttonFlags() & NextDisabled)
        setButtonFlags(buttonFlags() & ~NextDisabled);
    // Set on each click, so the last answer counts: accept (1) and then refuse (0) leaves false.
    agreed = id != 0;
}

// Nothing on this page takes input, and nothing here clears the Help and Next flags it starts
// with.
InstallHelpDialog::InstallHelpDialog(InstallApplication* application)
    : InstallWizardDialog(
        application, QStringLiteral("Help"), QString(), HelpDisabled | NextDisabled)
{
    pageLayout->addLayout(centred(new QLabel(QStringLiteral("<b>Pellutra</b>"), this)));
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("logo"));
    logo->setPixmap(installLogo());
    pageLayout->addLayout(centred(logo));
    pageLayout->addLayout(centred(
        new QLabel(QStringLiteral("Installer for Tavolen Associates Limited products."), this)));
    pageLayout->addStretch();
    auto* about = new QLabel(
        expand(QStringLiteral(
            "The installer will allow you to install, modify, repair or remove $(Product).")),
        this);
    // Without word wrap a QLabel keeps a paragraph on one line, and its width would stretch the
    // page.
    about->setWordWrap(true);
    pageLayout->addWidget(about);
    auto* steps = new QLabel(QStringLiteral("<p>Click Next to step through each installer stage, "
                                            "click Back to move to the previous installer stage "
                                            "and click Cancel to terminate the installation."),
        this);
    steps->setWordWrap(true);
    pageLayout->addWidget(steps);
    pageLayout->addStretch();
}

InstallChooseDestinationDialog::InstallChooseDestinationDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Choose Destination Location"),
        QStringLiteral("Select folder where Setup will install files."), 0)
{
    auto* intro = new QLabel(
        expand(QStringLiteral("Setup will install $(Product) $(Version) in the following "
                              "folder.<p>To install to this folder, click Next. To install to "
                              "a different folder, click Browse and select another folder.")),
        this);
    intro->setWordWrap(true);
    pageLayout->addWidget(intro);
    pageLayout->addStretch();
    auto* box = new QGroupBox(QStringLiteral("Destination Folder"), this);
    auto* grid = new QGridLayout(box);
    edit = new QLineEdit(box);
    auto* browseButton = new QToolButton(box);
    browseButton->setText(QStringLiteral("..."));
    grid->addWidget(edit, 0, 0);
    grid->addWidget(browseButton, 0, 1);
    pageLayout->addWidget(box);
    // Connected before the field is filled below, so the first setText already runs textChanged
    // and writes the expanded folder back to DestDir. If the expanded text is empty, the field
    // does not change and no signal comes.
    connect(edit, &QLineEdit::textChanged, this, &InstallChooseDestinationDialog::textChanged);
    connect(browseButton, &QToolButton::clicked, this, &InstallChooseDestinationDialog::browse);
    edit->setText(expand(QStringLiteral("$(DestDir)")));
}

void InstallChooseDestinationDialog::browse()
{
    const QString chosen = chooseExistingDirectory(this,
        QStringLiteral("Please select destination folder."), expand(QStringLiteral("$(DestDir)")));
    // An empty result means that no folder was chosen; the macro and the field keep what they had.
    if (chosen.isEmpty())
        return;
    // The macro is set first because the field is filled from it. setText then reaches
    // textChanged, which stores the expanded text; if the field already shows that text there is
    // no signal, and the value set here stands.
    InstallMacroTable::instance().value(QStringLiteral("DestDir")) = chosen;
    edit->setText(expand(QStringLiteral("$(DestDir)")));
}

// Runs for typing as well as for setText, since QLineEdit sends textChanged for both. Nothing is
// checked here: a half-typed path is stored as it stands, and an emptied field empties DestDir.
void InstallChooseDestinationDialog::textChanged(const QString& text)
{
    InstallMacroTable::instance().value(QStringLiteral("DestDir")) = text;
}

InstallProgramFolderDialog::InstallProgramFolderDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Select Program Folder"),
        QStringLiteral("Please select a program folder."), 0)
{
    auto* intro = new QLabel(QStringLiteral("Setup will add program icons to the Program Folder "
                                            "below.<p>You may type a new folder name. Click Next "
                                            "to continue."),
        this);
    intro->setWordWrap(true);
    pageLayout->addWidget(intro);
    pageLayout->addStretch();
    auto* box = new QGroupBox(QStringLiteral("Program Folder"), this);
    auto* grid = new QGridLayout(box);
    edit = new QLineEdit(box);
    grid->addWidget(edit, 0, 0);
    pageLayout->addWidget(box);
    // As with the destination folder, the connection comes before the text, so filling the field
    // also writes the expanded name back to ProgramFolderDir.
    connect(edit, &QLineEdit::textChanged, this, &InstallProgramFolderDialog::textChanged);
    edit->setText(expand(QStringLiteral("$(ProgramFolderDir)")));
}

// The reference from the macro table is assigned directly, so text expanded after this call sees
// the new folder name.
void InstallProgramFolderDialog::textChanged(const QString& text)
{
    InstallMacroTable::instance().value(QStringLiteral("ProgramFolderDir")) = text;
}

InstallConfigurationDialog::InstallConfigurationDialog(InstallApplication* application)
    : InstallWizardDialog(application, QStringLiteral("Choose Configuration"),
        QStringLiteral("Select the type of installation to carry out."), 0)
    , group(new QButtonGroup(this))
{
    auto* box = new QGroupBox(QStringLiteral("Configuration"), this);
    auto* grid = new QGridLayout(box);
    // The order matters: a row's index becomes its button id, and update casts that id to a Mode.
    // A row moved or inserted here without the same change in the enumeration would select the
    // wrong mode.
    const struct {
        const char* name;
        const char* description;
    } rows[] = {
        { "Minimal", "Install the minimum number of files required for installation" },
        { "Typical", "Install all the files required for most users" },
        { "Full", "Install all files" },
        { "Custom", "Manually select the files to install" },
    };
    // The bound has to match the number of rows above.
    for (int id = 0; id < 4; ++id) {
        auto* radio = new QRadioButton(QString::fromLatin1(rows[id].name), box);
        group->addButton(radio, id);
        grid->addWidget(radio, id, 0);
        grid->addWidget(new QLabel(QString::fromLatin1(rows[id].description), box), id, 1);
    }
    pageLayout->addWidget(box);
    pageLayout->addStretch();
    // The overload has to be named, because QWidget's own update functions are visible in this
    // class too. idClicked comes from the user's clicks and not from setChecked, so showing a mode
    // does not set it again.
    connect(
        group, &QButtonGroup::idClicked, this, qOverload<int>(&InstallConfigurationDialog::update));
    connect(application, &InstallApplication::modeChanged, this,
        &InstallConfigurationDialog::installationModeChanged);
    // No modeChanged need arrive before the page is shown, so the mode already in force is checked
    // here.
    installationModeChanged(application->mode());
}

void InstallConfigurationDialog::update(int id)
{
    // The range is tested before the cast, so that an id without a button of its own, such as the
    // -1 QButtonGroup uses for no button, does not become a mode.
    if (id >= InstallApplication::ModeMinimal && id <= InstallApplication::ModeCustom)
        application()->setMode(InstallApplication::Mode(id));
}

void InstallConfigurationDialog::installationModeChanged(InstallApplication::Mode mode)
{
    // A mode outside the four rows leaves the checked button as it was. Checking one button
    // unchecks the others, since a QButtonGroup is exclusive by default.
    if (mode >= InstallApplication::ModeMinimal && mode <= InstallApplication::ModeCustom)
        if (QAbstractButton* button = group->button(mode))
            button->setChecked(true);
}

InstallCheckBoxDialog::InstallCheckBoxDialog(InstallApplication* application, const QString& title,
    const QString& subtitle, const QString& text)
    : InstallTextDialog(application, title, subtitle, text, 0)
    , list(new QTreeWidget(this))
    , descriptionText(new QLabel(this))
{
    // The list and its description follow the text directly: its area is no higher than
    // the text.
    textArea()->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    list->setColumnCount(1);
    list->setHeaderLabels({ QStringLiteral("Item") });
    list->header()->hide();
    list->setRootIsDecorated(false);
    // Rows stand in the order of their text, not in the order in which collect found their
    // components.
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    pageLayout->addWidget(list);
    descriptionText->setObjectName(QStringLiteral("description"));
    descriptionText->setTextFormat(Qt::RichText);
    descriptionText->setWordWrap(true);
    pageLayout->addWidget(descriptionText);
    pageLayout->addItem(new QSpacerItem(0, 110, QSizePolicy::Minimum, QSizePolicy::Expanding));
    connect(
        list, &QTreeWidget::itemSelectionChanged, this, &InstallCheckBoxDialog::selectionChanged);
    // The list sends itemChanged for any change to a row, its text and flags included, not just
    // for a click. The row itself sorts these out in stateChanged, by its following flag.
    connect(list, &QTreeWidget::itemChanged, this, [](QTreeWidgetItem* row, int) {
        if (auto* box = dynamic_cast<InstallConfigurationItemCheckBox*>(row))
            box->stateChanged();
    });
    // Nothing is selected yet, so this puts the bare heading into the description label.
    selectionChanged();
}

// Macros in the name and description are expanded here, so callers pass them raw. The list owns
// the new row; the returned pointer is valid as long as the row is in the list.
InstallConfigurationItemCheckBox* InstallCheckBoxDialog::addItem(
    const QString& name, const QString& description, InstallConfigurationItem* item)
{
    return new InstallConfigurationItemCheckBox(list, expand(name), expand(description), item);
}

int InstallCheckBoxDialog::itemCount() const
{
    return list->topLevelItemCount();
}

void InstallCheckBoxDialog::selectionChanged()
{
    QString text = QStringLiteral("<b>Description:</b> ");
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    // With no selection, as at the start, only the heading is shown. The full stop is added here,
    // so descriptions come without one.
    if (!selected.isEmpty())
        if (auto* box = dynamic_cast<InstallConfigurationItemCheckBox*>(selected.first()))
            text += box->description() + QLatin1Char('.');
    descriptionText->setText(text);
}

// The class is given by name, and the result holds base pointers; a page that needs more than the
// base offers casts each one itself. Without a configuration the list is empty, and the page has
// no rows.
QList<InstallConfigurationItem*> InstallCheckBoxDialog::collect(const char* className) const
{
    QList<InstallConfigurationItem*> items;
    if (InstallConfigurationItem* root = application()->configuration())
        root->collectByClass(className, items);
    return items;
}

// The base constructor puts the row into the list before the body runs, so the changes made below
// already reach the dialog's itemChanged handler. The row keeps a plain pointer to its component,
// which therefore has to outlive it.
InstallConfigurationItemCheckBox::InstallConfigurationItemCheckBox(QTreeWidget* list,
    const QString& name, const QString& description, InstallConfigurationItem* item)
    : QTreeWidgetItem(list)
    , item(item)
    , about(description)
{
    // Setting the text and flags sends itemChanged while the box still counts as unchecked.
    // Without this guard stateChanged would take that for a click and tell the component not to
    // install.
    following = true;
    setText(0, name);
    setFlags(flags() | Qt::ItemIsUserCheckable);
    following = false;
    connect(item, &InstallConfigurationItem::willInstallChanged, this,
        &InstallConfigurationItemCheckBox::willInstallChanged);
    follow(item->willInstall());
}

// Brings the row in line with its component. Both setters below send itemChanged, and following
// keeps stateChanged from passing the component's own state back to it as a user's choice.
void InstallConfigurationItemCheckBox::follow(bool willInstall)
{
    following = true;
    // A component whose parent will not be installed cannot be chosen, so its row is greyed out;
    // this is read again each time the component reports a change.
    setDisabled(!item->parentWillInstall());
    setCheckState(0, willInstall ? Qt::Checked : Qt::Unchecked);
    following = false;
}

void InstallConfigurationItemCheckBox::stateChanged()
{
    // A click that ticks the box gives setInstall(true, false). If the component then reports its
    // new state, follow sets the box to it under the guard, and the exchange ends there.
    if (!following)
        item->setInstall(checkState(0) == Qt::Checked, false);
}

// The signal carries an int; any value but 0 ticks the box.
void InstallConfigurationItemCheckBox::willInstallChanged(int willInstall)
{
    follow(willInstall != 0);
}

InstallAssociateFilesDialog::InstallAssociateFilesDialog(InstallApplication* application)
    : InstallCheckBoxDialog(application, QStringLiteral("Associate Files"),
        QStringLiteral("Select the file types you want to associate with $(Product)."),
        QStringLiteral("The installer can associate the following file types with $(Product) "
                       "$(Version).<p>Select the files you want associate, then click Next to "
                       "continue."))
{
    // Hidden components get no row, and the cast is needed for the extension and type description.
    // An extension "abc" gives the row "abc Files".
    for (InstallConfigurationItem* item : collect("InstallFileAssociationConfigurationItem"))
        if (item->isVisible())
            if (auto* association = qobject_cast<InstallFileAssociationConfigurationItem*>(item))
                addItem(association->extension() + QStringLiteral(" Files"),
                    association->typeDescription(), item);
}

InstallEnvironmentVariablesDialog::InstallEnvironmentVariablesDialog(
    InstallApplication* application)
    : InstallCheckBoxDialog(application, QStringLiteral("Update Environment Variables"),
        QStringLiteral("Select the environment variables that you want to update."),
        QStringLiteral("The installer can update the following environment variables in order to "
                       "run $(Product) $(Version).<p>Select the environment variables you want to "
                       "update, then click Next to continue."))
{
    // Components are collected under one class name and cast to another class, the one used for
    // variable(); one that fails the cast gets no row. These rows have no description.
    for (InstallConfigurationItem* item : collect("InstallSystemEnvironmentConfigurationItem"))
        if (item->isVisible())
            if (auto* variable = qobject_cast<InstallEnvironmentConfigurationItem*>(item))
                addItem(QStringLiteral("Update ") + variable->variable(), QString(), item);
}

InstallOptionalDialog::InstallOptionalDialog(InstallApplication* application)
    : InstallCheckBoxDialog(application, QStringLiteral("Additional Components"),
        QStringLiteral("Select the additional components to install."),
        QStringLiteral("The installer can install the following additional components.<p>Select "
                       "required components, then click Next to continue."))
{
    // The name of the base class matches the whole tree, so the level does the choosing: only
    // visible components of level 3 are offered, whatever their class.
    for (InstallConfigurationItem* item : collect("InstallConfigurationItem"))
        if (item->isVisible() && item->level() == 3)
            addItem(QStringLiteral("Install ") + item->displayName(), item->description(), item);
}
