/*
 * Lists the symbols of the active project's output file in a tree that can be grouped, filtered,
 * sorted, printed and inspected. The settings drive the view: actions write the grouping and
 * column settings, setUpGrouping and setUpColumns read them back and clear the loaded flag, and
 * update() then rebuilds the rows, at once if the window is visible or else when it is next shown.
 * A load copies the object file's records one by one into rows, placed by the current grouping.
 * The current row supplies the symbol that the commands and the property sheet work on.
 */
#include "ide/debugwindows/SymbolBrowser.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/Path.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/debugwindows/ZelkOrvaneWindow.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace {

// Indexed by Field, like the two arrays that follow and columnActions, so their order must agree
// with the enumeration. These names become part of the settings' keys, so changing one cuts the
// link to a stored choice.
const char* const fieldNames[SymbolsWindow::fieldCount]
    = { "Value", "Range", "Size", "Section", "Data Type" };
// Column titles, which differ from the setting names just in the last entry.
const char* const fieldHeaders[SymbolsWindow::fieldCount]
    = { "Value", "Range", "Size", "Section", "Type" };
// Passed to the definitions as default values: Range and Size start out shown, the other three
// hidden.
const bool fieldDefaults[SymbolsWindow::fieldCount] = { false, true, true, false, false };
// The position of a text is the grouping number used by grouping(), setGrouping() and addSymbol(),
// and the text itself is what the setting stores. Reordering or rewording an entry means changing
// those methods too.
const char* const groupingNames[]
    = { "Group By Section", "Group By Source File", "Group By Type", "Sort Alphabetically" };
// Indexed by a symbol's kind less sourceFileKind, so the order has to follow the kinds.
const char* const typeGroups[]
    = { "Source Files", "Variables", "Sections", "Labels", "Equates", "Functions" };

// Lets actions without a picture be built by the same call as the others: a null pointer gives an
// empty pixmap.
QPixmap image(const QPixmap* pixmap)
{
    return pixmap ? *pixmap : QPixmap();
}

int sign(qint64 difference)
{
    // Takes 64 bits so that callers can subtract two 32-bit numbers without overflow: 2147483647
    // less -1 is 2147483648, which no longer fits in 32.
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// The setting of the key: the one the settings already hold, or a new one of the
// definition, entered into them.
EnvironmentPropertyValue* setting(PropertyClass* definition)
{
    // Without a settings object the result is null, which is why the users of groupingSetting and
    // displaySettings test the pointer first.
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings)
        return nullptr;
    // Reusing the value already held keeps the user's earlier choice, and makes a second window
    // share it with the first.
    if (auto* known
        = dynamic_cast<EnvironmentPropertyValue*>(settings->findValue(definition->name())))
        return known;
    // The settings' list of values frees it with the others.
    auto* value = new EnvironmentPropertyValue(definition);
    value->setAutoDelete(true);
    settings->addValue(value);
    return value;
}

// The definitions of the rows of the symbol-properties sheet.
enum SheetRow {
    // The values index the table in sheetDefinition, so a new row needs an entry at the same
    // position in both.
    NameRow,
    ValueRow,
    CodeAddressRow,
    CodeRangeRow,
    DataAddressRow,
    DataRangeRow,
    DataSizeRow,
    CodeSizeRow,
    FileNameRow,
    TypeRow,
    SectionRow,
    sheetRowCount
};

PropertyClass* sheetDefinition(SheetRow row)
{
    static const struct {
        const char* shortName;
        const char* description;
    } rows[sheetRowCount] = {
        { "(Name)", "The name of the symbol." },
        { "Value", "The value of the symbol." },
        { "Code Address", "The code address of the symbol." },
        { "Code Range", "The range of the addresses covered by the function symbol." },
        { "Data Address", "The data address of the symbol." },
        { "Data Range", "The range of the addresses covered by the data symbol." },
        { "Data Size", "The size in bytes of the data item." },
        { "Code Size", "The size in bytes of the function code." },
        { "File Name", "The file name of the source file the symbol is defined in." },
        { "Type", "The source-level data type of this symbol." },
        { "Section", "The section that the symbol is defined in." },
    };
    // Built on the first call and kept until the program ends, so the same row yields the same
    // definition object each time.
    static std::vector<std::unique_ptr<PropertyClass>> definitions = [] {
        std::vector<std::unique_ptr<PropertyClass>> made;
        for (const auto& r : rows)
            made.push_back(std::make_unique<PropertyClass>(
                QStringLiteral("Symbol Properties/") + QString::fromLatin1(r.shortName),
                PropertyClass::String, QStringLiteral("Symbol Properties"),
                QString::fromLatin1(r.shortName), QString::fromLatin1(r.description)));
        return made;
    }();
    return definitions[size_t(row)].get();
}

} // namespace

// ---- SymbolsListView

SymbolsListView::SymbolsListView(QWidget* parent)
    : VindleListView(parent)
{
    header()->setSectionsMovable(false);
    setSorting(-1);
}

// ---- SymbolsListViewItem

SymbolsListViewItem::SymbolsListViewItem(QTreeWidget* list, SymbolInformation* symbol)
    : VindleListViewItem(list)
    , record(symbol)
{
}

SymbolsListViewItem::SymbolsListViewItem(QTreeWidgetItem* parent, SymbolInformation* symbol)
    : VindleListViewItem(parent)
    , record(symbol)
{
}

QString SymbolsListViewItem::columnText(int column) const
{
    // Tested before the fields because setUpColumns gives a hidden field the index 0, which would
    // otherwise claim the name column.
    if (column == 0)
        return record->name();
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::ValueField))
        return record->valueText();
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::RangeField))
        return record->kind() == SymbolInformation::NoSection ? QString() : record->rangeText();
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::SizeField)) {
        const QString size = record->sizeText();
        // The text is right-aligned, and the trailing space keeps the figure off the edge of its
        // column.
        return size.isEmpty() ? QString() : size + QLatin1Char(' ');
    }
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::SectionField))
        return record->sectionName();
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::TypeField))
        return record->typeName();
    return QString();
}

// Texts and icons are worked out from the record on demand instead of being stored in the item.
// Since text() asks for the display role, groupRow and printLines also see what columnText
// returns. Roles not handled here go to the base class.
QVariant SymbolsListViewItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole)
        return columnText(column);
    if (role == Qt::DecorationRole && column == 0) {
        const bool flag = record->isLocal() != 0;
        const QPixmap* icon = nullptr;
        switch (record->kind()) {
        case SymbolInformation::TypedData:
            icon = flag ? symbolDataIcon() : symbolDataIcon2();
            break;
        case SymbolInformation::Untyped:
            icon = flag ? symbolLabelIcon() : symbolLabelIcon2();
            break;
        case SymbolInformation::NoSection:
            icon = flag ? symbolAbsoluteIcon() : symbolAbsoluteIcon2();
            break;
        case SymbolInformation::Function:
            icon = flag ? symbolFunctionIcon() : symbolFunctionIcon2();
            break;
        // The same icon as groupRow's section rows, so a section symbol standing at the top level
        // looks like the group it serves as.
        case SymbolInformation::Section:
            icon = symbolBrowserGroupBySectionIcon();
            break;
        default:
            break;
        }
        return icon ? QVariant(*icon) : QVariant();
    }
    // The test against 0 matters when Size is hidden: its index is then 0, and the names would be
    // right-aligned.
    if (role == Qt::TextAlignmentRole
        && column == SymbolsWindow::fieldColumn(SymbolsWindow::SizeField) && column != 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return VindleListViewItem::data(column, role);
}

// Names are compared without regard to case. Value and Range both sort by address and Size by its
// number, so that 9 comes before 10, while the other columns sort by their displayed text.
int SymbolsListViewItem::compare(const SymbolsListViewItem& other, int column) const
{
    if (column == 0) {
        const int order
            = QString::compare(record->name().toUpper(), other.record->name().toUpper());
        return sign(order);
    }
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::ValueField)
        || column == SymbolsWindow::fieldColumn(SymbolsWindow::RangeField))
        return sign(qint64(int32_t(record->address())) - qint64(int32_t(other.record->address())));
    if (column == SymbolsWindow::fieldColumn(SymbolsWindow::SizeField))
        return sign(qint64(int32_t(record->size())) - qint64(int32_t(other.record->size())));
    return sign(QString::compare(columnText(column), other.columnText(column)));
}

bool SymbolsListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // The top level can hold symbol rows beside plain group rows when grouped by section, so the
    // other item need not be a symbol. Such pairs are left to the base class.
    const auto* symbol = dynamic_cast<const SymbolsListViewItem*>(&other);
    // A row that is not in a tree has no sort column and compares by name.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (!symbol)
        return VindleListViewItem::operator<(other);
    return compare(*symbol, column) < 0;
}

// ---- SymbolsWindow

SymbolsWindow::SymbolsWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_symbols_window"));
    // Must precede the code that sets the column actions' checks, which reads displaySettings.
    defineSettings();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* toolbar = new QToolBar(QStringLiteral("Symbols Window Toolbar"), this);
    toolbar->setMovable(false);
    toolbar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    layout->addWidget(toolbar);
    list = new SymbolsListView(this);
    layout->addWidget(list);

    // Shared recipe for the window's actions. A null tip leaves the status and help texts unset,
    // and a null icon gives an action without a picture.
    const auto action = [this](const char* name, const char* menuText, const char* text,
                            bool toggle, const char* tip, const QPixmap* icon) {
        auto* a = new VindleAction(QString::fromLatin1(text), QIcon(image(icon)),
            QString::fromLatin1(menuText), QKeySequence(), this, name, toggle);
        if (tip) {
            a->setStatusTip(QString::fromLatin1(tip));
            a->setWhatsThis(QString::fromLatin1(tip));
        }
        return a;
    };
    goToDefinitionAction = action("SymbolBrowserGoToDefinition", "Go To &Definition",
        "Go To Definition", false, "Displays a symbol definition", editGoToDefinitionIcon());
    locateDisassemblyAction = action("DebugLocateDisassembly", "Locate Disassembly",
        "Go To Disassembly", false, nullptr, nullptr);
    groupBySectionAction = action("SymbolBrowserGroupBySection", "Group By &Section",
        "Group By Section", true, "Displays symbols grouped by the section they are defined in",
        symbolBrowserGroupBySectionIcon());
    groupBySourceFileAction = action("SymbolBrowserGroupByFile", "Group By Source &File",
        "Group By Source File", true, "Displays symbols grouped by the file they are defined in",
        symbolBrowserGroupByFileIcon());
    groupByTypeAction = action("SymbolBrowserGroupByType", "Group By &Type", "Group By Type", true,
        "Displays symbols grouped by their type", sourceBrowserGroupByTypeIcon());
    sortAlphabeticallyAction
        = action("SymbolBrowserSortAlphabetically", "Sort &Alphabetically", "Sort Alphabetically",
            true, "Displays symbols sorted on their name", sourceBrowserSortAlphabeticallyIcon());
    // Being exclusive, the group unchecks the old grouping when setUpGrouping checks the new one,
    // and cycleGroupByType can ask it for the single checked action.
    groupingGroup = new QActionGroup(this);
    groupingGroup->setExclusive(true);
    for (VindleAction* a : { groupBySectionAction, groupBySourceFileAction, groupByTypeAction,
             sortAlphabeticallyAction })
        groupingGroup->addAction(a);
    // Stored by Field, the same index as displaySettings, so that loops over the fields can pair
    // an action with its setting.
    columnActions[RangeField] = action("SymbolBrowserRangeColumn", "&Range", "Range", true,
        "Displays the range of values of the data item addressed by the symbol", nullptr);
    columnActions[ValueField] = action("SymbolBrowserValueColumn", "&Value", "Value", true,
        "Displays the symbol value field.", nullptr);
    columnActions[SizeField] = action("SymbolBrowserSizeColumn", "Si&ze", "Size", true,
        "Displays the symbol size field.", nullptr);
    columnActions[SectionField] = action("SymbolBrowserSectionColumn", "&Section", "Section", true,
        "Displays the symbol section field.", nullptr);
    columnActions[TypeField] = action("SymbolBrowserDataTypeColumn", "&Type", "Type", true,
        "Displays the symbol data type field.", nullptr);
    allFieldsAction = action(
        "SymbolBrowserAllFields", "&All", "All", false, "Displays all symbol fields.", nullptr);
    noFieldsAction = action(
        "SymbolBrowserNoFields", "&None", "None", false, "Displays no symbol fields.", nullptr);

    groupingMenu = new VindlePopupMenu(this);
    groupingMenu->addAction(groupBySourceFileAction);
    groupingMenu->addAction(groupByTypeAction);
    groupingMenu->addAction(groupBySectionAction);
    groupingMenu->insertSeparator();
    groupingMenu->addAction(sortAlphabeticallyAction);
    columnsMenu = new VindlePopupMenu(this);
    for (Field field : { ValueField, RangeField, SizeField, SectionField, TypeField })
        columnsMenu->addAction(columnActions[field]);
    columnsMenu->insertSeparator();
    columnsMenu->addAction(allFieldsAction);
    columnsMenu->addAction(noFieldsAction);

    groupButton = new QToolButton(toolbar);
    groupButton->setObjectName(QStringLiteral("group"));
    groupButton->setAutoRaise(true);
    groupButton->setToolTip(QStringLiteral("Cycle Grouping"));
    groupButton->setStatusTip(QStringLiteral("Cycle through the ways the symbols can be grouped"));
    groupButton->setMenu(groupingMenu);
    // A plain click moves on to the next grouping; holding the button down opens the menu.
    groupButton->setPopupMode(QToolButton::DelayedPopup);
    toolbar->addWidget(groupButton);
    toolbar->addAction(goToDefinitionAction);
    toolbar->addSeparator();
    columnsButton = new QToolButton(toolbar);
    columnsButton->setObjectName(QStringLiteral("columns"));
    columnsButton->setAutoRaise(true);
    columnsButton->setIcon(QIcon(image(optionsDropdownIcon())));
    columnsButton->setToolTip(QStringLiteral("Field Chooser"));
    columnsButton->setStatusTip(QStringLiteral("Select which fields are displayed"));
    columnsButton->setMenu(columnsMenu);
    // This button has no click action of its own, so its menu opens as soon as it is pressed.
    columnsButton->setPopupMode(QToolButton::InstantPopup);
    toolbar->addWidget(columnsButton);
    toolbar->addSeparator();
    auto* space = new QWidget(toolbar);
    space->setFixedWidth(2);
    toolbar->addWidget(space);
    filter = new QComboBox(toolbar);
    filter->setEditable(true);
    filter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    toolbar->addWidget(filter);

    list->setHeaderLabels({ QStringLiteral("Name") });
    list->header()->setSortIndicatorShown(true);
    // The name column takes up the spare width, so the last column must not stretch as well.
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Without this policy the list would not emit customContextMenuRequested.
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { goToDefinition(); });
    connect(list, &QTreeWidget::itemActivated, this, [this] { goToDefinition(); });
    // The position arrives in the viewport's coordinates, so the viewport and not the list has to
    // map it to the screen.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        contextMenuRequested(list->itemAt(position), list->viewport()->mapToGlobal(position),
            list->columnAt(position.x()));
    });
    connect(groupBySectionAction, &VindleAction::activated, this, &SymbolsWindow::groupBySection);
    connect(
        groupBySourceFileAction, &VindleAction::activated, this, &SymbolsWindow::groupBySourceFile);
    connect(groupByTypeAction, &VindleAction::activated, this, &SymbolsWindow::groupByType);
    connect(sortAlphabeticallyAction, &VindleAction::activated, this, &SymbolsWindow::groupByNone);
    connect(groupButton, &QToolButton::clicked, this, &SymbolsWindow::cycleGroupByType);
    // Toggled also fires when code calls setChecked, which is why bulk changes of these actions
    // are wrapped in suppress.
    for (VindleAction* a : columnActions)
        connect(a, &QAction::toggled, this, &SymbolsWindow::columnDisplayChanged);
    connect(allFieldsAction, &VindleAction::activated, this, &SymbolsWindow::allColumns);
    connect(noFieldsAction, &VindleAction::activated, this, &SymbolsWindow::noColumns);
    connect(list, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current) { showProperties(current); });
    connect(goToDefinitionAction, &VindleAction::activated, this, &SymbolsWindow::goToDefinition);
    connect(
        locateDisassemblyAction, &VindleAction::activated, this, &SymbolsWindow::locateDisassembly);
    // An edit of the filter text rebuilds the list straight away, so typing a pattern of four
    // letters loads the symbols four times.
    connect(filter, &QComboBox::editTextChanged, this, [this] { update(); });

    // Guards the loop against columnDisplayChanged. Otherwise checking Range would at once store
    // "Hide" for Size, whose action is not checked yet, and the loop would then read that back and
    // lose the user's choice.
    suppress = true;
    for (int f = 0; f < fieldCount; ++f)
        columnActions[f]->setChecked(displaySettings[f] && displaySettings[f]->toBool());
    suppress = false;
    setFocusProxy(list);
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(
            settings, &EnvironmentSettings::settingChanged, this, &SymbolsWindow::settingChanged);
    applyFont();
}

SymbolsWindow::~SymbolsWindow() = default;

void SymbolsWindow::defineSettings()
{
    // Static, so that the definition is made once and still exists for the settings' value when
    // this window is gone.
    static PropertyClass groupingDefinition(QStringLiteral("Environment/Symbol Browser/Grouping"),
        PropertyClass::Enumeration,
        QStringList { QString::fromLatin1(groupingNames[0]), QString::fromLatin1(groupingNames[1]),
            QString::fromLatin1(groupingNames[2]), QString::fromLatin1(groupingNames[3]) },
        QStringLiteral("Symbol Browser"), QStringLiteral("Sort Criteria"),
        QStringLiteral("Selects how to sort or group the symbols displayed in the Symbols "
                       "Browser."),
        QStringLiteral("Group By Section"));
    groupingSetting = setting(&groupingDefinition);
    static std::vector<std::unique_ptr<PropertyClass>> displayDefinitions = [] {
        std::vector<std::unique_ptr<PropertyClass>> definitions;
        for (int f = 0; f < fieldCount; ++f) {
            const QString name = QString::fromLatin1(fieldNames[f]);
            // The key of the first field is "Environment/Symbol Browser/Display Value";
            // settingChanged recognises all five by the part before the field name. The two listed
            // texts are the ones that columnDisplayChanged, allColumns and noColumns store.
            definitions.push_back(std::make_unique<PropertyClass>(
                QStringLiteral("Environment/Symbol Browser/Display %1").arg(name),
                QStringLiteral("Symbol Browser"), name + QStringLiteral(" Field"),
                QStringLiteral("Selects whether the ") + name
                    + QStringLiteral(" field is displayed in the Symbol Browser."),
                fieldDefaults[f], QStringList { QStringLiteral("Hide"), QStringLiteral("Show") }));
        }
        return definitions;
    }();
    for (int f = 0; f < fieldCount; ++f)
        displaySettings[f] = setting(displayDefinitions[size_t(f)].get());
}

VindleAction* SymbolsWindow::groupingAction(int value) const
{
    switch (value) {
    case 1:
        return groupBySourceFileAction;
    case 2:
        return groupByTypeAction;
    case 3:
        return sortAlphabeticallyAction;
    // Covers 0, and falls back to sections for a number outside the table, so the result is one of
    // the four actions.
    default:
        return groupBySectionAction;
    }
}

int SymbolsWindow::grouping() const
{
    if (!groupingSetting)
        return 0;
    // The setting holds text, so the number is found by comparison. A text that matches none of
    // the four counts as 0, grouping by section.
    for (int i = 0; i < 4; ++i)
        if (groupingSetting->stringValue() == QLatin1String(groupingNames[i]))
            return i;
    return 0;
}

void SymbolsWindow::setGrouping(int value)
{
    // The value indexes groupingNames unchecked and must be 0 to 3. setUpGrouping reads the choice
    // back through grouping(), so without a settings object the view stays grouped by section.
    if (groupingSetting)
        groupingSetting->setStringValue(QString::fromLatin1(groupingNames[value]));
    setUpGrouping();
}

bool SymbolsWindow::passesFilter(const QString& name)
{
    if (!filtering)
        return true;
    // The pattern must match at the name's start; it need not reach its end.
    const QRegularExpressionMatch match = nameFilter.match(
        name, 0, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
    return match.hasMatch();
}

void SymbolsWindow::update()
{
    const QString text = filter->currentText().trimmed();
    filtering = !text.isEmpty();
    // The conversion adds no anchors, which leaves passesFilter to fix the match to the start of
    // the name. With "uart" in the filter, "uart_init" passes but "my_uart" does not; "*uart" lets
    // both through. Case counts, as no option turns it off.
    nameFilter = QRegularExpression(QRegularExpression::wildcardToRegularExpression(
        text, QRegularExpression::UnanchoredWildcardConversion));
    list->clear();
    // Set before the checks below, so a missing project or output file counts as loaded with an
    // empty list. The next attempt comes with invalidate(), a changed filter, or a new grouping or
    // column choice.
    loaded = true;

    auto* window = dynamic_cast<ZelkOrvaneWindow*>(VindleWindow::instance());
    if (!window || !theProjectSystem || !theProjectSystem->root() || !theBuildSystem)
        return;
    ProjectElement* project
        = ProjectSystem::findProject(theProjectSystem->root(), window->activeProject());
    if (!project)
        return;
    const QString type = theProjectSystem->projectType(project);
    // Projects of other types leave the list empty.
    if (type != QLatin1String("Executable") && type != QLatin1String("Externally Built Executable"))
        return;
    const Path output(theBuildSystem->outputFilePath(project, window->buildConfiguration(), true));
    // The project may not have been built yet, in which case there is no file to read.
    if (!output.isEmpty() && output.exists())
        loadSymbols(output);
}

void SymbolsWindow::loadSymbols(const Path& path)
{
    list->clear();
    loaded = true;
    auto* window = dynamic_cast<ZelkOrvaneWindow*>(VindleWindow::instance());
    // The source lives until the end of this method, while the rows stay in the list much longer,
    // which is why the loop copies each record.
    std::unique_ptr<ObjectFileInterface> source = window ? window->symbolSourceFor(path) : nullptr;
    if (!source)
        return;
    // Override cursors are stacked, so this needs its matching restore at the end; do not add a
    // return in between.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Sorting is off while rows are added, so the list is ordered once at the end and not again
    // with each insertion. A load finishes in ascending name order, whichever column was sorted
    // before.
    list->suspendSorting();
    list->setSorting(-1);
    // Goes to the start of the symbols, from where nextSymbol steps until it returns null.
    source->firstSymbol();
    while (SymbolInformation* record = source->nextSymbol())
        addSymbol(new SymbolInformation(*record));
    list->setSorting(0, true);
    list->resumeSorting();
    list->sortItems(0, Qt::AscendingOrder);
    QApplication::restoreOverrideCursor();
}

QTreeWidgetItem* SymbolsWindow::groupRow(const QString& name, const QPixmap* icon, bool folder)
{
    // The displayed name is the key of a group. When grouping by section this also finds the row
    // of a section symbol, so symbols of ".text" go beneath that symbol's own row if it was added
    // first.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name)
            return list->topLevelItem(i);
    // A folder row takes no icon from the caller.
    if (folder)
        return new FolderListViewItem(list, name);
    // Constructing the row with the list as parent already inserts it at the top level.
    auto* row = new VindleListViewItem(list, QStringList { name });
    if (icon)
        row->setPixmap(0, *icon);
    return row;
}

void SymbolsWindow::addSymbol(SymbolInformation* record)
{
    // Takes ownership at once, so the early returns for filtered, repeated or unlisted symbols
    // free the record. Where a row is made, release() passes the record on to it.
    std::unique_ptr<SymbolInformation> owned(record);
    if (!passesFilter(record->name()))
        return;
    QTreeWidgetItem* group = nullptr;
    switch (grouping()) {
    case 0:
        // A section symbol acts as a group itself. If a row with its name is already there, such
        // as one groupRow made for an earlier symbol of that section, the record is dropped
        // instead of showing the section twice.
        if (record->kind() == SymbolInformation::Section) {
            for (int i = 0; i < list->topLevelItemCount(); ++i)
                if (list->topLevelItem(i)->text(0) == record->name())
                    return;
            new SymbolsListViewItem(list, owned.release());
            return;
        }
        group = groupRow(record->sectionName().isEmpty() ? QStringLiteral("(No section)")
                                                         : record->sectionName(),
            symbolBrowserGroupBySectionIcon(), false);
        break;
    case 1: {
        // The directory is left off, so symbols from a/main.c and b/main.c share the group
        // "main.c".
        const QString file = QFileInfo(record->fileName()).fileName();
        group = groupRow(file.isEmpty() ? QStringLiteral("(Unknown)") : file,
            symbolBrowserGroupByFileIcon(), false);
        group->setExpanded(false);
        break;
    }
    case 2: {
        // Turns the kind into a position in typeGroups: a kind two above sourceFileKind gives 2,
        // "Sections". Symbols whose kind lies outside the table are not listed in this grouping.
        const int index = record->kind() - sourceFileKind;
        if (index < 0 || index >= int(std::size(typeGroups)))
            return;
        group = groupRow(QString::fromLatin1(typeGroups[index]), nullptr, true);
        // Type folders start open, whereas source file groups start closed.
        group->setExpanded(true);
        break;
    }
    default:
        // Alphabetical order has no groups; the rows stand at the top level and the final sort in
        // loadSymbols arranges them.
        new SymbolsListViewItem(list, owned.release());
        return;
    }
    new SymbolsListViewItem(group, owned.release());
}

void SymbolsWindow::show()
{
    QWidget::show();
    // Showing normally runs showEvent, which loads the list. The test catches the case where no
    // show event came, as when the parent is still hidden.
    if (!loaded)
        update();
}

void SymbolsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The columns and grouping are first set up here, once. Later shows reload just when something
    // cleared the loaded flag while the window was hidden.
    if (!polished) {
        polished = true;
        setUpGrouping();
        setUpColumns();
    }
    if (!loaded)
        update();
}

void SymbolsWindow::invalidate()
{
    // Clearing the flag before the visibility test is what makes a hidden window reload later.
    // Several calls while it is hidden cost one load at the next show.
    loaded = false;
    reloadWhenVisible();
}

void SymbolsWindow::reloadWhenVisible()
{
    if (isVisible())
        update();
}

void SymbolsWindow::groupByType()
{
    // The numbers passed here and in the next three methods are positions in groupingNames.
    setGrouping(2);
}

void SymbolsWindow::groupBySection()
{
    setGrouping(0);
}

void SymbolsWindow::groupBySourceFile()
{
    setGrouping(1);
}

void SymbolsWindow::groupByNone()
{
    setGrouping(3);
}

void SymbolsWindow::cycleGroupByType()
{
    // The cycle runs from source file to type, section, alphabetical and back to source file. The
    // last branch also covers the case that no action is checked.
    QAction* on = groupingGroup->checkedAction();
    if (on == groupBySourceFileAction)
        setGrouping(2);
    else if (on == groupByTypeAction)
        setGrouping(0);
    else if (on == groupBySectionAction)
        setGrouping(3);
    else
        setGrouping(1);
}

void SymbolsWindow::settingChanged(const QString& key)
{
    if (key == QLatin1String("Symbol Browser/Font"))
        applyFont();
    else if (key == QLatin1String("Environment/Symbol Browser/Grouping"))
        setUpGrouping();
    else if (key.startsWith(QLatin1String("Environment/Symbol Browser/Display")))
        setUpColumns();
}

void SymbolsWindow::columnDisplayChanged()
{
    if (suppress)
        return;
    // Stops setUpColumns from rebuilding the list should a write come back through settingChanged,
    // while the other fields still hold their old values.
    suppress = true;
    for (int f = 0; f < fieldCount; ++f)
        if (displaySettings[f])
            displaySettings[f]->setStringValue(
                columnActions[f]->isChecked() ? QStringLiteral("Show") : QStringLiteral("Hide"));
    // Has to be cleared before setUpColumns is called, which returns at once while it is set.
    suppress = false;
    setUpColumns();
}

void SymbolsWindow::setUpColumns()
{
    if (suppress)
        return;
    QStringList headers { QStringLiteral("Name") };
    for (int f = 0; f < fieldCount; ++f) {
        if (displaySettings[f] && displaySettings[f]->toBool()) {
            // Shown fields get the next free column after Name. With Range and Size shown, Range
            // gets 1 and Size 2.
            columnIndex[f] = int(headers.size());
            headers.append(QString::fromLatin1(fieldHeaders[f]));
        } else {
            // Column 0 belongs to the name, so 0 can stand for a field that is not shown.
            columnIndex[f] = 0;
        }
    }
    list->clear();
    list->setColumnCount(int(headers.size()));
    list->setHeaderLabels(headers);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The column count may have changed, so the resize modes are set again for the new columns.
    for (int c = 1; c < headers.size(); ++c)
        list->header()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    // With Size hidden the index is 0, and the heading of the name column would be aligned right
    // instead.
    if (columnIndex[SizeField])
        list->headerItem()->setTextAlignment(columnIndex[SizeField], Qt::AlignRight);
    // The rows were cleared above, so the list has to be filled again now or at the next show.
    loaded = false;
    reloadWhenVisible();
}

void SymbolsWindow::setUpGrouping()
{
    const int value = grouping();
    VindleAction* on = groupingAction(value);
    // The button carries the icon of the grouping in force, so it changes with each step of the
    // cycle.
    groupButton->setIcon(on->icon());
    on->setChecked(true);
    // Expansion arrows appear at the top level for sections and source files. Type folders, which
    // start open, and the flat list go without.
    list->setRootIsDecorated(value == 0 || value == 1);
    loaded = false;
    reloadWhenVisible();
}

void SymbolsWindow::popUpColumnsMenu()
{
    columnsButton->showMenu();
}

const SymbolInformation* SymbolsWindow::currentSymbol() const
{
    // Group rows are not SymbolsListViewItem, so they give null just as an empty selection does,
    // and the commands below then do nothing.
    auto* row = dynamic_cast<SymbolsListViewItem*>(list->currentItem());
    return row ? &row->symbol() : nullptr;
}

void SymbolsWindow::setExpressionBreakpoint()
{
    const SymbolInformation* symbol = currentSymbol();
    if (!symbol)
        return;
    // The breakpoint service may be absent, in which case the command has no effect. The symbol's
    // name serves as the expression, with its file and line alongside.
    if (EditorBreakpoints* breakpoints = EditorNeighbours::breakpoints())
        breakpoints->setExpressionBreakpoint(symbol->fileName(), symbol->line(), symbol->name());
}

void SymbolsWindow::addToWatch()
{
    const SymbolInformation* symbol = currentSymbol();
    if (!symbol)
        return;
    if (EditorWatches* watches = EditorNeighbours::watches())
        watches->addWatch(symbol->fileName(), symbol->line(), symbol->name());
}

void SymbolsWindow::locateMemory()
{
    const SymbolInformation* symbol = currentSymbol();
    EditorWatches* watches = EditorNeighbours::watches();
    if (!symbol || !watches)
        return;
    // The address goes over as hexadecimal text and the size as decimal: a symbol of 16 bytes at
    // 536870912 gives "0x20000000" and "16".
    watches->locateMemory(QStringLiteral("0x") + QString::number(symbol->address(), 16),
        QString::number(symbol->size()));
    // Brings the memory window forward, provided there is one, after it has been pointed at the
    // symbol.
    if (VindleWindow* window = VindleWindow::instance(); window && watches->memoryWindow())
        window->showWindow(watches->memoryWindow(), true);
}

void SymbolsWindow::locateDisassembly()
{
    const SymbolInformation* symbol = currentSymbol();
    if (!symbol)
        return;
    // Called by name at run time, so the compiler does not check it: the main window's method must
    // be invokable and take an unsigned, or the call fails.
    QMetaObject::invokeMethod(
        VindleWindow::instance(), "locateDisassembly", Q_ARG(unsigned, symbol->address()));
}

void SymbolsWindow::noColumns()
{
    // Unchecking an action would otherwise run columnDisplayChanged and rebuild the list per
    // field. This way the settings are all written first and the list is rebuilt once, by the call
    // at the end.
    suppress = true;
    for (int f = 0; f < fieldCount; ++f) {
        columnActions[f]->setChecked(false);
        if (displaySettings[f])
            displaySettings[f]->setStringValue(QStringLiteral("Hide"));
    }
    suppress = false;
    setUpColumns();
}

void SymbolsWindow::allColumns()
{
    // Suppressed for the same reason as in noColumns.
    suppress = true;
    for (int f = 0; f < fieldCount; ++f) {
        columnActions[f]->setChecked(true);
        if (displaySettings[f])
            displaySettings[f]->setStringValue(QStringLiteral("Show"));
    }
    suppress = false;
    setUpColumns();
}

void SymbolsWindow::goToDefinition()
{
    const SymbolInformation* symbol = currentSymbol();
    // A symbol without a source file has no definition to open.
    if (!symbol || symbol->fileName().isEmpty())
        return;
    if (VindleWindow* window = VindleWindow::instance())
        window->locateTextEditor(symbol->fileName(), 0, symbol->line());
}

void SymbolsWindow::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    // Null for an empty area and for group rows, neither of which gets a menu.
    auto* row = dynamic_cast<SymbolsListViewItem*>(item);
    if (!row)
        return;
    // The commands in the menu act on currentSymbol(), so the clicked row must become the current
    // one before the menu runs.
    list->setCurrentItem(row);
    VindlePopupMenu menu(this);
    // The action is shared with the toolbar, so its state is changed just for this menu and
    // enabled again once exec returns, which is when the menu closes.
    goToDefinitionAction->setEnabled(!row->symbol().fileName().isEmpty());
    menu.addAction(goToDefinitionAction);
    menu.insertSeparator();
    // These commands belong to other parts of the program and are looked up by object name; one
    // that is not found is left out of the menu.
    for (const char* name : { "DebugAddToWatch", "DebugLocateMemory" })
        if (auto* command = qobject_cast<QAction*>(findGuiObject(QString::fromLatin1(name))))
            menu.addAction(command);
    menu.addAction(locateDisassemblyAction);
    if (auto* command
        = qobject_cast<VindleAction*>(findGuiObject(QStringLiteral("SetExpressionBreakpoint")))) {
        // The symbol's name is passed in quotes, so for main the argument is "main" with the
        // quotation marks.
        command->setMenuTextArgument(QLatin1Char('"') + row->symbol().name() + QLatin1Char('"'));
        menu.addAction(command);
    }
    menu.insertSeparator();
    menu.addAction(QStringLiteral("Pr&operties"), this, &SymbolsWindow::properties);
    menu.clearAccels();
    menu.exec(position);
    goToDefinitionAction->setEnabled(true);
}

void SymbolsWindow::applyFont()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    PropertyValue* font
        = settings ? settings->findValue(QStringLiteral("Symbol Browser/Font")) : nullptr;
    // Falls back to the window's own font when there are no settings or the key holds no value.
    list->setFont(font ? font->toFont(this->font()) : this->font());
    // A font set on the list carries over to its child widgets, so the header is given the
    // application font explicitly.
    list->header()->setFont(QApplication::font());
}

// ---- Printing

QStringList SymbolsWindow::printLines() const
{
    struct Row {
        int depth;
        QStringList cells;
    };
    // Two passes are needed: the column widths and the greatest depth are known after all rows
    // have been seen, and the second pass pads with them.
    std::vector<Row> rows;
    // At most ten columns are printed.
    const int columns = std::min(list->columnCount(), 10);
    std::vector<int> widths(size_t(columns), 0);
    int deepest = 0;
    // The iterator also visits the children of collapsed groups, so the printout does not depend
    // on what is expanded on screen.
    for (QTreeWidgetItemIterator it(list); *it; ++it) {
        Row row { 0, {} };
        for (QTreeWidgetItem* p = (*it)->parent(); p; p = p->parent())
            ++row.depth;
        deepest = std::max(deepest, row.depth);
        for (int c = 0; c < columns; ++c) {
            row.cells.append((*it)->text(c));
            widths[size_t(c)] = std::max(widths[size_t(c)], int(row.cells.last().size()));
        }
        rows.push_back(row);
    }
    QStringList lines;
    for (const Row& row : rows) {
        QString line;
        for (int c = 0; c < columns; ++c) {
            line += QStringLiteral("    ");
            // Indents the name by four spaces per level. The padding after the name makes up the
            // difference: with a greatest depth of 1, a group gets 0 before and 4 after, its
            // symbols 4 before and 0 after, so the next column lines up.
            if (c == 0)
                line += QString(4 * row.depth, QLatin1Char(' '));
            line += row.cells[c].leftJustified(widths[size_t(c)], QLatin1Char(' '));
            if (c == 0)
                line += QString(4 * (deepest - row.depth), QLatin1Char(' '));
        }
        lines.append(line);
    }
    return lines;
}

void SymbolsWindow::beginPrinting(const PrintPageLayout& layout)
{
    if (!layout.painter)
        return;
    layout.painter->setFont(printFont);
    // Measured for the layout's device, since its resolution sets how many pixels a line takes
    // there.
    const QFontMetrics metrics(printFont, layout.metrics);
    // At least 1, because setPageLayout divides by it. That makes this method the one to call
    // first, or the page would be divided by an older spacing.
    lineSpacing = std::max(metrics.lineSpacing(), 1);
    ascent = metrics.ascent();
}

void SymbolsWindow::setPageLayout(const PrintPageLayout& layout)
{
    pageLayout = layout;
    if (lineSpacing <= 0)
        lineSpacing = 1;
    // Top and bottom are both inclusive, hence the 1 added: pixels 0 to 999 with a spacing of 15
    // give 1000 / 15, so 66 lines. The minimum of 1 keeps pageCount from dividing by zero.
    linesPerPage = std::max(
        (layout.printablePixels.bottom() - layout.printablePixels.top() + 1) / lineSpacing, 1);
    // The number of rows is taken here, so pageCount needs this method to have run and does not
    // notice rows added afterwards.
    printedRows = int(printLines().size());
}

int SymbolsWindow::pageCount() const
{
    // Rounds up: 133 rows at 66 lines give (133 + 65) / 66, so 3 pages. An empty list gives 0
    // pages.
    return (printedRows + linesPerPage - 1) / linesPerPage;
}

void SymbolsWindow::printPage(int page)
{
    QPainter* painter = pageLayout.painter;
    if (!painter)
        return;
    painter->setPen(Qt::black);
    painter->setFont(printFont);
    // The lines are built afresh from the list for each page, so the list should not change
    // between the pages of a printout.
    const QStringList lines = printLines();
    for (int i = 0; i < linesPerPage; ++i) {
        const int index = page * linesPerPage + i;
        if (index >= lines.size())
            break;
        // drawText places the baseline, so adding the ascent puts the top of the first line at the
        // top of the page.
        painter->drawText(0, ascent + i * lineSpacing, lines[index]);
    }
}

// ---- Properties

void SymbolsWindow::showProperties(QTreeWidgetItem* item)
{
    PropertiesWindowInterface* window = propertiesWindow();
    // The current item is null when the list has been cleared; the properties window then keeps
    // the set it had.
    if (!window || !item)
        return;
    auto* sheet = new PropertyValueList(true);
    const auto add = [sheet](SheetRow row, const QString& text) {
        auto* value = new SimplePropertyValue(sheetDefinition(row), text);
        value->setAutoDelete(true);
        // A row's definition may appear once in the sheet. A repeated value is deleted here, since
        // no list has taken it over.
        if (sheet->find(value->propertyClass()))
            delete value;
        else
            sheet->appendUnique(value);
    };
    // For a group row the sheet stays empty and just the title carries its name.
    if (auto* row = dynamic_cast<SymbolsListViewItem*>(item)) {
        const SymbolInformation& symbol = row->symbol();
        const bool function = symbol.kind() == SymbolInformation::Function;
        add(NameRow, row->text(0));
        // A symbol without a section shows a plain value, as it has no section or address range to
        // report.
        if (symbol.kind() == SymbolInformation::NoSection) {
            add(ValueRow, symbol.valueText());
        } else {
            add(SectionRow, symbol.sectionName());
            // A symbol of size 0 covers no range, so its single address is shown. Functions use
            // the code rows and other symbols the data rows.
            if (symbol.size() != 0)
                add(function ? CodeRangeRow : DataRangeRow, symbol.rangeText());
            else
                add(function ? CodeAddressRow : DataAddressRow, symbol.addressText());
        }
        if (symbol.kind() != SymbolInformation::Section)
            add(FileNameRow, symbol.fileName());
        if (function)
            add(CodeSizeRow, symbol.sizeText());
        else if (symbol.kind() != SymbolInformation::Untyped)
            add(DataSizeRow, symbol.sizeText());
        add(TypeRow, symbol.typeName());
    }
    // Filed under a fixed name, by which properties() later asks for it.
    window->addPropertySet(QStringLiteral("symbol-properties"), nullptr,
        QStringLiteral("Symbol Properties [") + item->text(0) + QLatin1Char(']'), sheet, false);
}

void SymbolsWindow::properties()
{
    PropertiesWindowInterface* window = propertiesWindow();
    if (!window)
        return;
    // The contents are already in place, because showProperties runs whenever the current row
    // changes.
    window->showPropertySet(QStringLiteral("symbol-properties"));
    if (VindleWindow* main = VindleWindow::instance())
        main->focusWindow(window->widget());
}
