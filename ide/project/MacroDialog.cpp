/*
 * Shows macros on a read-only system page, an editable global page and, when a solution is open, a
 * project page with a tree of elements. The project text always belongs to one pair,
 * currentElement and currentConfiguration, so a change of either first stores the old text and
 * then loads the new. The modified flag keeps untouched text from being stored. Project edits are
 * bracketed by beginChanges and commitChanges or discardChanges, while the global text is read
 * only on OK.
 */
#include "ide/project/MacroDialog.h"

#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"
#include "core/GlobalMacros.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/project/ProjectItem.h"
#include "ide/widgets/VindleLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Blank lines vanish here: the text "A=1", an empty line and "B=2" gives two entries. A line
// holding just spaces is not empty and is kept.
QStringList nonEmptyLines(const QTextEdit* text)
{
    return text->toPlainText().split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

MacroDialog::MacroDialog(QWidget* parent, ProjectSystem& p, ProjectElement* project)
    : QDialog(parent)
    , currentElement(project)
    , projects(p)
{
    setModal(true);
    setFixedSize(500, 300);
    setWindowTitle(QStringLiteral("Macros"));
    auto* top = new QVBoxLayout(this);
    top->setContentsMargins(5, 5, 5, 5);
    top->setSpacing(6);

    tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::NoFocus);
    top->addWidget(tabs);
    // Created without a parent, because addTab hands the page over to the tab widget.
    systemText = new QTextEdit;
    systemText->setReadOnly(true);
    systemText->setAcceptRichText(false);
    globalText = new QTextEdit;
    globalText->setAcceptRichText(false);
    tabs->addTab(systemText, QStringLiteral("System"));
    tabs->addTab(globalText, QStringLiteral("Global"));

    description = new VindleLabel(this);
    description->setFixedHeight(40);
    description->setTextFormat(Qt::RichText);
    description->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    description->setFrameStyle(QFrame::Box | QFrame::Plain);
    description->setScaledContents(false);
    description->setWordWrap(true);
    top->addWidget(description);

    auto* buttons = new QHBoxLayout;
    top->addLayout(buttons);
    configurationBox = new QComboBox(this);
    configurationBox->setDuplicatesEnabled(false);
    configurationBox->setInsertPolicy(QComboBox::NoInsert);
    configurationBox->setFocusPolicy(Qt::NoFocus);
    buttons->addWidget(configurationBox);
    buttons->addStretch();
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    // Return inside a text page starts a new line instead of pressing the default button, so this
    // gives OK a key that works from there.
    ok->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);

    connect(ok, &QPushButton::clicked, this, &MacroDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &MacroDialog::reject);
    connect(configurationBox, &QComboBox::activated, this, &MacroDialog::configurationChanged);

    systemText->setPlainText(macroMapToList(globalMacroTable.macroMapCopy()).join(u'\n'));
    // Both the settings object and its macro table may be absent. The global page then stays
    // empty, and accept makes the same two checks before writing.
    if (EnvironmentSettings* settings = EnvironmentSettings::current()) {
        if (settings->globalMacros)
            globalText->setPlainText(settings->globalMacros->toStringList().join(u'\n'));
    }
    modified = false;

    if (projects.hasSolution()) {
        projectPage = new QWidget;
        auto* pageLayout = new QHBoxLayout(projectPage);
        pageLayout->setContentsMargins(4, 4, 4, 4);
        auto* left = new QVBoxLayout;
        left->setContentsMargins(5, 5, 5, 5);
        left->setSpacing(4);
        pageLayout->addLayout(left);
        projectTree = new VindleListView(projectPage);
        projectTree->setHeaderLabels({ QStringLiteral("Configuration") });
        projectTree->header()->hide();
        projectTree->header()->setStretchLastSection(true);
        projectTree->setSelectionMode(QAbstractItemView::SingleSelection);
        projectTree->setFixedWidth(200);
        projectTree->setFrameStyle(QFrame::WinPanel | QFrame::Sunken);
        projectTree->setEditTriggers(QAbstractItemView::NoEditTriggers);
        projectTree->setSorting(-1);
        auto* label = new QLabel(QStringLiteral("&Projects:"), projectPage);
        label->setBuddy(projectTree);
        left->addWidget(label);
        left->addWidget(projectTree);
        projectText = new QTextEdit(projectPage);
        projectText->setAcceptRichText(false);
        pageLayout->addWidget(projectText);
        tabs->addTab(projectPage, QStringLiteral("Project"));
        connect(projectText, &QTextEdit::textChanged, this, &MacroDialog::projectTextChanged);
        connect(projectTree, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* item) { currentChanged(item); });

        projectItem
            = addSolutionAndProjectRows(projectTree, nullptr, projects.root(), true, project);
        // Opened before a row is made current, since from then on currentChanged may store project
        // properties. It is closed by accept or reject.
        projects.beginChanges();
        if (projectItem) {
            projectTree->scrollToItem(projectItem);
            // Runs currentChanged at once, which fills the configuration box and loads the project
            // text. Nothing is stored on this first pass because modified is still false.
            projectTree->setCurrentItem(projectItem);
        }
    }
    connect(tabs, &QTabWidget::currentChanged, this,
        [this](int index) { tabChanged(tabs->widget(index)); });
    // Needed even though no tab was switched: the first page became current before the signal was
    // connected, and currentChanged may have just set the description for the project page.
    tabChanged(tabs->currentWidget());
}

void MacroDialog::tabChanged(QWidget* page)
{
    if (page == globalText) {
        description->setText(QStringLiteral(
            "<b>Global&nbsp;Macros</b> are stored in the environment and shared across all "
            "solutions and projects. Typically you would set up paths to library or external "
            "items here."));
        configurationBox->setEnabled(false);
    } else if (page && page == projectPage) {
        description->setText(QStringLiteral(
            "<b>Project&nbsp;Macros</b> are stored in the project file as project properties."));
        configurationBox->setEnabled(true);
    } else if (page == systemText) {
        description->setText(QStringLiteral("<b>System&nbsp;Macros</b> are defined by ")
            + QString::fromUtf8(productShortName())
            + QStringLiteral(", are read-only, and are used to relay information from the "
                             "environment, such as paths to common directories."));
        configurationBox->setEnabled(false);
    } else {
        description->clear();
    }
}

// Also runs when the program itself fills the text, which is why loadProjectMacros resets the flag
// afterwards.
void MacroDialog::projectTextChanged()
{
    modified = true;
}

// Writes to the pair the text was loaded for, so it must run before currentElement or
// currentConfiguration moves on. The flag stays set here; the load that follows a switch clears
// it.
void MacroDialog::storeProjectMacros()
{
    if (!modified || !currentElement || !projectText)
        return;
    ProjectSystem::setProjectProperty(currentElement, projects.macrosProperty(),
        currentConfiguration, joinEscapedList(nonEmptyLines(projectText)));
}

void MacroDialog::loadProjectMacros()
{
    if (!projectText)
        return;
    QString value;
    if (currentElement)
        value = ProjectSystem::elementPropertyValue(
            currentElement, projects.macrosProperty(), currentConfiguration);
    // The property holds one escaped list, shown with one entry per line; storeProjectMacros does
    // the reverse.
    projectText->setPlainText(splitEscapedList(value).join(u'\n'));
    // Must come after setPlainText, whose textChanged signal sets the flag. The other way round,
    // text that was merely loaded would be written back at the next switch.
    modified = false;
}

void MacroDialog::currentChanged(QTreeWidgetItem* current)
{
    // Has to come first, while currentElement still names the row being left; later, the old text
    // would be stored in the newly chosen element.
    storeProjectMacros();
    auto* item = static_cast<ProjectItem*>(current);
    currentElement = item ? item->element : nullptr;
    configurationBox->clear();
    if (currentElement) {
        const QStringList names = ProjectSystem::configurationNames(currentElement, true, true);
        configurationBox->addItems(names);
        // Keeps the configuration across rows where it can. Coming from Debug to an element that
        // lists only Release and Test, in that order, the box stays on Release.
        if (names.contains(currentConfiguration))
            configurationBox->setCurrentText(currentConfiguration);
    }
    // Taken from the box and not from the old value, so it matches what is shown; without an
    // element the box is empty and so is the name.
    currentConfiguration = configurationBox->currentText();
    macrosProperty = projects.macrosProperty();
    loadProjectMacros();
    tabChanged(projectPage);
}

// The box already shows the new name while currentConfiguration still holds the old one, so the
// store goes to the configuration being left.
void MacroDialog::configurationChanged()
{
    storeProjectMacros();
    currentConfiguration = configurationBox->currentText();
    loadProjectMacros();
}

void MacroDialog::accept()
{
    if (projects.hasSolution()) {
        // Edits made since the last switch exist only in the text widget, so they must be stored
        // before the commit.
        storeProjectMacros();
        projects.commitChanges();
    }
    if (EnvironmentSettings* settings = EnvironmentSettings::current()) {
        // Runs with or without a solution, and whether or not the global text was edited, as
        // modified follows the project text alone.
        if (settings->globalMacros)
            settings->globalMacros->setValue(
                splitEscapedList(joinEscapedList(nonEmptyLines(globalText))));
    }
    QDialog::accept();
}

// The global text needs no undoing, because it is written nowhere before OK.
void MacroDialog::reject()
{
    if (projects.hasSolution())
        projects.discardChanges();
    QDialog::reject();
}
