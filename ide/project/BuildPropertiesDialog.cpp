/*
 * Shows the settings, build commands, macros and output files of one element on four tabs, for the
 * configuration picked in the combo box. All pages are filled in configurationChanged, which the
 * constructor runs once and each choice by the user runs again. The settings come from
 * theProjectSystem and the rest from theBuildSystem, whose build call is given a builder that
 * turns the reported commands, files and errors into text. The views are not edited by the user,
 * so Close has nothing to save.
 */
#include "ide/project/BuildPropertiesDialog.h"

#include "core/BuildSystem.h"
#include "core/MacroTable.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/images/EmbeddedImages.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QTreeWidget>

namespace {

// Rows sort themselves by the first column as they are added, so callers may insert them in any
// order. Header clicks are off, which keeps the user from changing that order.
QTreeWidget* makeList(QWidget* parent, const QString& first, const QString& second)
{
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(2);
    list->setHeaderLabels({ first, second });
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    list->setAllColumnsShowFocus(true);
    // The names column is as wide as its longest name, whatever the rows the configuration
    // brings; the values take the rest.
    list->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    list->header()->setStretchLastSection(true);
    list->header()->setSectionsClickable(false);
    list->setSortingEnabled(true);
    list->sortByColumn(0, Qt::AscendingOrder);
    return list;
}

QTextEdit* makeText(QWidget* parent)
{
    auto* text = new QTextEdit(parent);
    text->setReadOnly(true);
    // A long command stays on one line and scrolls sideways, so each line break seen is really in
    // the text.
    text->setLineWrapMode(QTextEdit::NoWrap);
    text->setFont(QFont(QStringLiteral("Courier"), 8));
    return text;
}

// A null pixmap gives an empty icon, and the tab then shows its text alone.
QIcon iconOf(const QPixmap* pixmap)
{
    return pixmap ? QIcon(*pixmap) : QIcon();
}

} // namespace

BuildPropertiesDialog::BuildPropertiesDialog(
    QWidget* parent, ProjectElement* element, const QString& configuration)
    : QDialog(parent)
    , element(element)
{
    setModal(true);
    setFixedSize(630, 480);
    setWindowTitle(QStringLiteral("%1 Build Information").arg(element->name()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(5, 5, 5, 5);
    layout->setSpacing(8);
    tabs = new QTabWidget(this);
    tabs->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(tabs);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    layout->addWidget(line);
    auto* row = new QHBoxLayout;
    row->setSpacing(5);
    row->setSizeConstraint(QLayout::SetMinimumSize);
    layout->addLayout(row);

    settingsView = makeList(tabs, QStringLiteral("Setting"), QStringLiteral("Value"));
    buildStepsView = makeText(tabs);
    macrosView = makeList(tabs, QStringLiteral("Macro"), QStringLiteral("Replacement"));
    outputFilesView = makeText(tabs);
    tabs->addTab(settingsView, iconOf(editPropertiesIcon()), QStringLiteral(" &Settings"));
    tabs->addTab(buildStepsView, iconOf(buildStepsIcon()), QStringLiteral(" &Build Steps"));
    tabs->addTab(macrosView, iconOf(buildMacrosIcon()), QStringLiteral(" &Macros"));
    tabs->addTab(outputFilesView, iconOf(defaultFileIcon()), QStringLiteral(" &Output Files"));

    configurationCombo = new QComboBox(this);
    configurationCombo->setObjectName(QStringLiteral("configuration-combo-box"));
    configurationCombo->setEditable(false);
    configurationCombo->setFixedWidth(130);
    configurationCombo->setDuplicatesEnabled(false);
    configurationCombo->setInsertPolicy(QComboBox::NoInsert);
    configurationCombo->setFocusPolicy(Qt::NoFocus);
    QStringList names = ProjectSystem::configurationNames(element, false, false);
    names.sort();
    // Drops the common name, so the box offers only the remaining configurations.
    names.removeAll(ProjectSystem::commonName());
    configurationCombo->addItems(names);
    connect(configurationCombo, &QComboBox::textActivated, this,
        &BuildPropertiesDialog::configurationChanged);
    // A name missing from the box leaves the first sorted entry selected. With Debug and Release
    // listed, passing the common name shows Debug.
    configurationCombo->setCurrentText(configuration);
    row->addWidget(configurationCombo);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    row->addWidget(close);

    // The textActivated signal is not sent for the setCurrentText call above, so the first fill
    // has to be started by hand.
    configurationChanged();
}

void BuildPropertiesDialog::configurationChanged()
{
    const QString c = configurationCombo->currentText();
    settingsView->clear();
    if (theProjectSystem) {
        // This list only decides which properties get a row; the value shown is looked up
        // separately for the chosen configuration. A null list leaves the page empty.
        PropertyValueList* values = theProjectSystem->propertyValues(element, c);
        if (values) {
            for (PropertyValue* v : *values) {
                const PropertyClass* pc = v->propertyClass();
                if (!pc)
                    continue;
                new QTreeWidgetItem(settingsView,
                    { pc->shortName(), ProjectSystem::lookupProperty(element, pc, c) });
            }
            // A transient list belongs to this caller and is freed once its rows are made. Any
            // other list is left alone, as deleting it would pull it from under its owner.
            if (values->isTransient())
                delete values;
        }
    }

    // Cleared before the early return, so that without a build system no text from the previous
    // configuration remains.
    buildStepsView->clear();
    outputFilesView->clear();
    macrosView->clear();
    if (!theBuildSystem)
        return;
    {
        // The builder lives on the stack for this one call, so build must be finished with the
        // pointer when it returns.
        BuildPropertiesDialogBuilder builder(buildStepsView, outputFilesView);
        theBuildSystem->build(element, c, &builder, 10, false, false);
    }
    const MacroMap macros = theBuildSystem->macros(element, c);
    for (auto it = macros.cbegin(); it != macros.cend(); ++it) {
        // A copy, so what systemMacroValue writes for Date and Time changes the row and not the
        // map.
        QString value = it.value();
        if (it.key() == QLatin1String("Date") || it.key() == QLatin1String("Time"))
            systemMacroValue(it.key(), value);
        // The key Date, for example, is shown as $(Date) after a leading space. Each key gets the
        // same prefix, so the list still sorts by macro name.
        new QTreeWidgetItem(macrosView, { QStringLiteral(" $(%1)").arg(it.key()), value });
    }
}

// Both views are borrowed from the dialog and must outlive the builder; it never deletes them.
BuildPropertiesDialogBuilder::BuildPropertiesDialogBuilder(
    QTextEdit* buildSteps, QTextEdit* outputFiles)
    : buildSteps(buildSteps)
    , outputFiles(outputFiles)
{
}

void BuildPropertiesDialogBuilder::setCommand(const QStringList& command)
{
    // QTextEdit::append already starts a new paragraph, so the extra newline leaves a blank line
    // after each command.
    buildSteps->append(commandLineText(command) + u'\n');
}

// Adds to what earlier calls wrote, so the page collects the files of all steps. Emptying it is
// left to configurationChanged.
void BuildPropertiesDialogBuilder::setOutputFiles(const QStringList& files)
{
    for (const QString& f : files)
        outputFiles->append(f + u'\n');
}

// Errors go to the page of the commands, so they appear at the point in the sequence where they
// were reported.
void BuildPropertiesDialogBuilder::error(const QString& text)
{
    buildSteps->append(QStringLiteral("ERROR occured ") + text);
}
