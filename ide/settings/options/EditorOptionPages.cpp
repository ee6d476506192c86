#include "ide/settings/options/EditorOptionPages.h"

#include "core/EnvironmentSettings.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/editors/languages/CodeEditCParser.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/ColorButtons.h"
#include "ide/widgets/VindleListView.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>

namespace {

void addKeys(OptionsWidget* page, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        addOptionSetting(page, QString::fromUtf8(key));
}

void beginTightGrid(OptionsWidget* page, int columns)
{
    page->beginGrid(columns, false);
    page->currentGrid()->setSpacing(0);
}

void finish(OptionsWidget* page)
{
    page->addStretch();
    page->addSeparator();
}

void addValue(OptionsWidget* page, PropertyValue* value)
{
    if (value)
        page->addProperty(value);
}

QToolButton* styleButton(QWidget* parent, const QPixmap* image)
{
    auto* button = new QToolButton(parent);
    button->setCheckable(true);
    if (image)
        button->setIcon(QIcon(*image));
    return button;
}

} // namespace

void EditorGeneralOptions::initialize()
{
    addHeading(tr("Display"));
    beginTightGrid(this, 2);
    addKeys(this,
        { "Text Editor/VScroll Bar", "Text Editor/HScroll Bar", "Text Editor/Icon Gutter",
            "Text Editor/Highlight Lines" });
    endGrid();
    addHeading(tr("Editing"));
    beginTightGrid(this, 2);
    addKeys(this,
        { "Text Editor/Hide Cursor When Typing", "Text Editor/Drag Drop Editing",
            "Text Editor/Edit Read Only", "Text Editor/Auto Expand Templates",
            "Text Editor/Enable Virtual Space", "Text Editor/Numeric Keypad Enabled",
            "Text Editor/Auto Select" });
    endGrid();
    addHeading(tr("Others"));
    beginGrid(2, true);
    addKeys(this,
        { "Text Editor/Line Number Mode", "Text Editor/Error Highlight Mode",
            "Text Editor/Mate Matching Mode" });
    endGrid();
    addHeading(tr("Font"));
    addKeys(this, { "Text Editor/Font" });
    finish(this);
}

void EditorMoreOptions::initialize()
{
    addHeading(tr("Cursor fence"));
    addKeys(this, { "Text Editor/Margins/Enabled" });
    beginGrid(4, true);
    addKeys(this,
        { "Text Editor/Margins/Top", "Text Editor/Margins/Bottom", "Text Editor/Margins/Left",
            "Text Editor/Margins/Right" });
    endGrid();
    addHeading(tr("Caret and cursor style"));
    beginTightGrid(this, 1);
    addKeys(this, { "Text Editor/Ibeam cursor", "Text Editor/Hide Cursor When Typing" });
    endGrid();
    beginGrid(2, true);
    addKeys(this, { "Text Editor/Insert Caret Style", "Text Editor/Overwrite Caret Style" });
    endGrid();
    addHeading(tr("Find and replace"));
    beginTightGrid(this, 2);
    addKeys(this,
        { "Text Editor/Find/Keep Find Dialog Open", "Text Editor/Find/Match Case",
            "Text Editor/Find/Match Whole Word", "Text Editor/Find/Use RegExp",
            "Text Editor/Find/Search Up" });
    endGrid();
    finish(this);
}

void EditorEvenMoreOptions::initialize()
{
    addHeading(tr("Undo and redo"));
    addKeys(this, { "Text Editor/Undo Mode" });
    addHeading(tr("Backup files"));
    addKeys(this, { "Text Editor/Backup File Depth" });
    addHeading(tr("Clipboard ring"));
    addKeys(this, { "Environment/Clipboard Ring/Save", "Environment/Clipboard Ring/Max Entries" });
    finish(this);
}

EditorLanguageOptions::EditorLanguageOptions(QWidget* parent, const QString& language)
    : OptionsWidget(parent, "#Text Editor/Indent")
    , language(language)
{
}

void EditorLanguageOptions::initialize()
{
    addHeading(language == QLatin1String("Default")
            ? tr("Default tabs and guides")
            : tr("Tabs and guides for ") + language + tr(" files"));
    VindleCodeEdit::DocumentProperties* record = VindleCodeEdit::languageSettings(language);
    if (record) {
        addValue(this, record->useTabs);
        beginGrid(2, true);
        addValue(this, record->tabSize);
        addValue(this, record->indentSize);
        addValue(this, record->indentMode);
        endGrid();
        addValue(this, record->columnGuides);
    }
    addHeading(tr("Smart indent options"));
    if (record) {
        beginTightGrid(this, 1);
        addValue(this, record->openBrace);
        addValue(this, record->closeBrace);
        endGrid();
        addValue(this, record->contextLines);
    }
    addHeading(tr("User-defined keywords"));
    if (record)
        addValue(this, record->keywords);
    finish(this);
}

EditorColorSchemeOptions::EditorColorSchemeOptions(QWidget* parent)
    : OptionsWidget(parent, "#Text Editor/ColorSchemes")
    , PropertyAcceptorInterface(
          EnvironmentSettings::current() ? EnvironmentSettings::current()->colorScheme : nullptr)
{
    scheme = colorSchemeFromStringList(bound ? bound->toStringList() : QStringList());
}

void EditorColorSchemeOptions::initialize()
{
    addHeading(tr("Base color scheme"));
    schemeCombo = new QComboBox(this);
    const QList<CodeEditColorScheme> builtIn = buildColorSchemes();
    for (const CodeEditColorScheme& base : builtIn)
        schemeCombo->addItem(base.name);
    const int matching = schemeCombo->findText(scheme.name, Qt::MatchExactly);
    if (matching >= 0)
        schemeCombo->setCurrentIndex(matching);
    addWidget(schemeCombo, 0);

    beginGrid(1, true);
    auto* colors = new QGroupBox(tr("Colors"), this);
    auto* colorsRow = new QHBoxLayout(colors);
    selectionButton = new ColorPushButton(colors, scheme.selectionColor);
    backgroundButton = new ColorPushButton(colors, scheme.defaultBackground);
    colorsRow->addWidget(new QLabel(tr("Selection:"), colors));
    colorsRow->addWidget(selectionButton);
    colorsRow->addWidget(new QLabel(tr("  Background:"), colors));
    colorsRow->addWidget(backgroundButton);
    addWidget(colors, 0);
    endGrid();

    addHeading(tr("Customization"));
    auto* elementLabel = new QLabel(tr("Element:"), this);
    addRow(elementLabel, nullptr);
    elementList = new QListWidget(this);
    elementList->addItems(
        { tr("Text"), tr("Literal"), tr("Comment"), tr("Keyword"), tr("Disassembly"),
            tr("XML Markup"), tr("Preprocessor Control"), tr("Operator"), tr("Register") });
    elementLabel->setBuddy(elementList);
    addWidget(elementList, 0);

    beginGrid(2, true);
    auto* elementColors = new QGroupBox(tr("Element Colors"), this);
    auto* elementRow = new QHBoxLayout(elementColors);
    foregroundButton = new ColorPushButton(elementColors, QColor());
    elementBackgroundButton = new ColorPushButton(elementColors, QColor());
    elementRow->addWidget(new QLabel(tr("Foreground:"), elementColors));
    elementRow->addWidget(foregroundButton);
    elementRow->addWidget(new QLabel(tr("  Background:"), elementColors));
    elementRow->addWidget(elementBackgroundButton);
    addWidget(elementColors, 0);
    auto* font = new QGroupBox(tr("Element Font"), this);
    auto* fontRow = new QHBoxLayout(font);
    boldButton = styleButton(font, hTMLBoldIcon());
    italicButton = styleButton(font, hTMLItalicIcon());
    underlineButton = styleButton(font, hTMLUnderlineIcon());
    fontRow->addWidget(boldButton);
    fontRow->addWidget(italicButton);
    fontRow->addWidget(underlineButton);
    addWidget(font, 0);
    endGrid();

    selectElement(0);

    connect(schemeCombo, &QComboBox::activated, this, &EditorColorSchemeOptions::selectColorScheme);
    connect(elementList, &QListWidget::currentRowChanged, this,
        &EditorColorSchemeOptions::selectElement);
    connect(selectionButton, &ColorPushButton::colorChanged, this,
        &EditorColorSchemeOptions::selectSelectionColor);
    connect(backgroundButton, &ColorPushButton::colorChanged, this,
        &EditorColorSchemeOptions::selectDefaultBackgroundColor);
    connect(foregroundButton, &ColorPushButton::colorChanged, this,
        &EditorColorSchemeOptions::selectForegroundColor);
    connect(elementBackgroundButton, &ColorPushButton::colorChanged, this,
        &EditorColorSchemeOptions::selectBackgroundColor);
    connect(boldButton, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectBold);
    connect(italicButton, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectItalic);
    connect(
        underlineButton, &QToolButton::toggled, this, &EditorColorSchemeOptions::selectUnderline);
    finish(this);
}

void EditorColorSchemeOptions::accept()
{
    if (bound)
        bound->setValue(colorSchemeToStringList(scheme));
}

void EditorColorSchemeOptions::selectColorScheme(int index)
{
    const QList<CodeEditColorScheme> builtIn = buildColorSchemes();
    if (index < 0 || index >= builtIn.size())
        return;
    scheme = builtIn.at(index);
    selectElement(currentElement);
}

void EditorColorSchemeOptions::selectElement(int index)
{
    if (index < 0 || index >= CodeEditColorScheme::elementCount)
        return;
    currentElement = index;
    if (!elementList)
        return;
    // The controls show the values; their signals would only write the same values back.
    const QSignalBlocker listBlock(elementList);
    elementList->setCurrentRow(index);
    const ColorSchemeElement element = scheme.elements.at(index);
    const QList<QObject*> controls = { backgroundButton, selectionButton, foregroundButton,
        elementBackgroundButton, boldButton, italicButton, underlineButton };
    for (QObject* control : controls)
        control->blockSignals(true);
    backgroundButton->setColor(scheme.defaultBackground);
    selectionButton->setColor(scheme.selectionColor);
    foregroundButton->setColor(element.foreground);
    elementBackgroundButton->setColor(element.background);
    boldButton->setChecked(element.style & ColorSchemeElement::Bold);
    italicButton->setChecked(element.style & ColorSchemeElement::Italic);
    underlineButton->setChecked(element.style & ColorSchemeElement::Underline);
    for (QObject* control : controls)
        control->blockSignals(false);
}

void EditorColorSchemeOptions::selectSelectionColor(const QColor& colour)
{
    scheme.selectionColor = colour;
}

void EditorColorSchemeOptions::selectDefaultBackgroundColor(const QColor& colour)
{
    scheme.defaultBackground = colour;
}

void EditorColorSchemeOptions::selectForegroundColor(const QColor& colour)
{
    scheme.elements.at(currentElement).foreground = colour;
}

void EditorColorSchemeOptions::selectBackgroundColor(const QColor& colour)
{
    scheme.elements.at(currentElement).background = colour;
}

void EditorColorSchemeOptions::setStyleBit(int bit, bool on)
{
    int& style = scheme.elements.at(currentElement).style;
    style = on ? (style | bit) : (style & ~bit);
}

void EditorColorSchemeOptions::selectBold(bool on)
{
    setStyleBit(ColorSchemeElement::Bold, on);
}

void EditorColorSchemeOptions::selectItalic(bool on)
{
    setStyleBit(ColorSchemeElement::Italic, on);
}

void EditorColorSchemeOptions::selectUnderline(bool on)
{
    setStyleBit(ColorSchemeElement::Underline, on);
}

EditorCodeTemplateOptions::EditorCodeTemplateOptions(QWidget* parent)
    : OptionsWidget(parent, "#Environment/CodeTemplates")
    , PropertyAcceptorInterface(
          EnvironmentSettings::current() ? EnvironmentSettings::current()->codeTemplates : nullptr)
{
}

void EditorCodeTemplateOptions::initialize()
{
    addHeading(tr("Code templates"));
    beginGrid(2, true);
    auto* add = new QToolButton(this);
    add->setText(tr("New"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (const QPixmap* image = newCodeTemplateIcon())
        add->setIcon(QIcon(*image));
    auto* remove = new QToolButton(this);
    remove->setText(tr("Delete"));
    remove->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    if (const QPixmap* image = editDeleteIcon())
        remove->setIcon(QIcon(*image));
    connect(add, &QToolButton::clicked, this, &EditorCodeTemplateOptions::newEntry);
    connect(remove, &QToolButton::clicked, this, &EditorCodeTemplateOptions::deleteEntry);
    addWidget(add, 0);
    addWidget(remove, 0);
    endGrid();

    templateList = new VindleListView(this);
    templateList->setColumnCount(3);
    templateList->setHeaderLabels({ tr("Key Sequence"), tr("Description"), QString() });
    templateList->hideColumn(2);
    templateList->header()->setStretchLastSection(true);
    templateList->setSorting(-1);
    templateList->setRootIsDecorated(false);
    templateList->setShowFocus(true);
    templateList->setEditTriggers(
        QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // A half-typed key sequence left by clicking elsewhere never replaces the old one.
    templateList->setDefaultRenameAction(VindleListView::Reject);
    addWidget(templateList, 10);

    auto* label = new QLabel(tr("&Expansion:"), this);
    addRow(label, nullptr);
    expansionEdit = new VindleCodeEdit(this);
    static CodeEditCParser cParser;
    expansionEdit->setParser(&cParser);
    label->setBuddy(expansionEdit);
    addWidget(expansionEdit, 10);

    const QFont itemFont(QStringLiteral("Courier New"), 10);
    const QStringList items = bound ? bound->toStringList() : QStringList();
    // A list cut short keeps its last template with the missing texts empty.
    for (qsizetype i = 0; i < items.size(); i += 3) {
        auto* item = new VindleListViewItem(
            templateList, { items.at(i), items.value(i + 1), items.value(i + 2) });
        item->setFlags(item->flags() | Qt::ItemIsEditable);
        item->setFont(0, itemFont);
        item->setFont(1, itemFont);
    }

    addHeading(tr("Settings"));
    addKeys(this, { "Text Editor/Auto Expand Templates" });
    addSeparator();

    connect(templateList, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* current, QTreeWidgetItem*) { templateSelectionChanged(current); });
    connect(expansionEdit, &CodeEdit::finished, this, &EditorCodeTemplateOptions::expansionEdited);
}

void EditorCodeTemplateOptions::accept()
{
    if (!templateList || !bound)
        return;
    // The stored list form drops empty items, which would shift every later template by a
    // field; an empty text is stored as one blank instead.
    const auto field
        = [](const QString& text) { return text.isEmpty() ? QStringLiteral(" ") : text; };
    QStringList items;
    for (int i = 0; i < templateList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = templateList->topLevelItem(i);
        items << field(item->text(0)) << field(item->text(1)) << field(item->text(2));
    }
    bound->setValue(items);
}

void EditorCodeTemplateOptions::templateSelectionChanged(QTreeWidgetItem* item)
{
    // The row's own expansion: it holds every edit made since the page was shown.
    const bool wasShowing = showingRow;
    showingRow = true;
    if (!item)
        expansionEdit->clear();
    else
        expansionEdit->setText(item->text(2));
    showingRow = wasShowing;
}

void EditorCodeTemplateOptions::newEntry()
{
    if (!templateList)
        return;
    auto* item = new VindleListViewItem(templateList, { QString(), QString(), QString() });
    item->setFlags(item->flags() | Qt::ItemIsEditable);
    const QFont itemFont(QStringLiteral("Courier New"), 10);
    item->setFont(0, itemFont);
    item->setFont(1, itemFont);
    templateList->setCurrentItem(item);
    item->setSelected(true);
    templateList->scrollToItem(item);
    templateList->setFocus();
    templateList->editItem(item, 0);
}

void EditorCodeTemplateOptions::renameEntry()
{
    if (templateList && templateList->currentItem())
        templateList->editItem(templateList->currentItem(), 0);
}

void EditorCodeTemplateOptions::expansionEdited()
{
    if (showingRow || !templateList)
        return;
    if (QTreeWidgetItem* item = templateList->currentItem())
        item->setText(2, expansionEdit->text());
}

void EditorCodeTemplateOptions::deleteEntry()
{
    if (!templateList)
        return;
    QTreeWidgetItem* item = templateList->currentItem();
    if (!item)
        return;
    VindleCodeEdit::codeTemplates().remove(item->text(0));
    delete item;
    if (QTreeWidgetItem* next = templateList->currentItem()) {
        next->setSelected(true);
        templateSelectionChanged(next);
    } else {
        templateSelectionChanged(nullptr);
        expansionEdit->setText(QString());
    }
}
