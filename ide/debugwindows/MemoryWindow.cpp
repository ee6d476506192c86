#include "ide/debugwindows/MemoryWindow.h"

#include "core/ObjectXml.h"
#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/VariableViewMenu.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAbstractItemDelegate>
#include <QActionGroup>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

namespace {

MemoryWindow* currentMemoryWindow = nullptr;

// The variable views and the code editor show a value's memory in the current memory
// window.
class CurrentMemoryLocator : public VariableMemoryLocator {
public:
    QWidget* locateMemory(const QString& address, const QString& size) override
    {
        MemoryWindow* memory = MemoryWindow::current();
        if (memory)
            memory->locate(address, size);
        return memory;
    }
};
MemoryWindow::ColumnCountAnswer columnCountAnswer;

struct CellLayout {
    int width;
    int columns;
};

// Characters per value and the default column count, by value size and number base;
// false for a size or radix the grid has no layout for.
bool cellLayout(int size, int radix, CellLayout& layout)
{
    const int base = radix == 11 ? 10 : radix;
    int row;
    switch (size) {
    case 1:
        row = 0;
        break;
    case 2:
        row = 1;
        break;
    case 4:
        row = 2;
        break;
    default:
        return false;
    }
    int column;
    switch (base) {
    case 2:
        column = 0;
        break;
    case 8:
    case 10:
        column = 1;
        break;
    case 16:
        column = 2;
        break;
    default:
        return false;
    }
    static const CellLayout table[3][3] = {
        { { 8, 4 }, { 4, 8 }, { 2, 8 } },
        { { 16, 4 }, { 6, 8 }, { 4, 8 } },
        { { 32, 2 }, { 11, 4 }, { 8, 4 } },
    };
    layout = table[row][column];
    return true;
}

bool knownRadix(int code)
{
    return code == 2 || code == 8 || code == 10 || code == 11 || code == 16;
}

bool knownSize(int size)
{
    return size == 1 || size == 2 || size == 4;
}

// The text of an edited cell as a value of size bytes: digits of the radix's base (a
// leading minus for the signed code) that fit the cell's width, signed or not.
bool readCellText(const QString& text, int radix, int size, uint32_t& value)
{
    const QString digits = text.trimmed();
    if (digits.isEmpty())
        return false;
    const int bits = size * 8;
    const int64_t highest = (int64_t(1) << bits) - 1;
    bool ok = false;
    if (radix == 11) {
        const qlonglong number = digits.toLongLong(&ok, 10);
        if (!ok || number < -(int64_t(1) << (bits - 1)) || number > highest)
            return false;
        value = uint32_t(uint64_t(number) & uint64_t(highest));
        return true;
    }
    const int base = radix == 10 ? 10 : radix;
    if (digits.startsWith(u'-') || digits.startsWith(u'+'))
        return false;
    const qulonglong number = digits.toULongLong(&ok, base);
    if (!ok || number > uint64_t(highest))
        return false;
    value = uint32_t(number);
    return true;
}

} // namespace

// ---- Fields, grid and rows

MemoryWindowLineEdit::MemoryWindowLineEdit(QWidget* parent, const char* name)
    : VindleLineEdit(parent, name)
{
}

void MemoryWindowLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace)
        emit backspacePressed();
    else if (event->key() == Qt::Key_Delete)
        emit deletePressed();
    VindleLineEdit::keyPressEvent(event);
}

MemoryWindowListView::MemoryWindowListView(QWidget* parent, const char* name)
    : VindleListView(parent, name)
{
    setSorting(-1);
    setPaintFlag(true);
    setIndentation(20);
    setRootIsDecorated(false);
    QFont grid(QStringLiteral("Courier New"), 8);
    grid.setStyleHint(QFont::TypeWriter);
    setFont(grid);
}

MyListViewItem::MyListViewItem(
    uint32_t address, int columns, QTreeWidget* view, QTreeWidgetItem* after)
    : VindleListViewItem(view, after)
    , address(address)
    , columns(columns)
    , changed(size_t(std::max(columns, 0)), 0)
{
}

bool MyListViewItem::cellChanged(int column) const
{
    return column >= 1 && column <= columns && changed[size_t(column - 1)];
}

void MyListViewItem::paintCell(
    QPainter* painter, const QPalette& palette, int column, int width, int align)
{
    if (!cellChanged(column)) {
        VindleListViewItem::paintCell(painter, palette, column, width, align);
        return;
    }
    QPalette red = palette;
    red.setColor(QPalette::Text, QColor(255, 0, 0));
    painter->setFont(font(column));
    painter->fillRect(0, 0, width, height(), red.brush(QPalette::Base));
    painter->setPen(red.color(QPalette::Text));
    painter->drawText(QRect(4, 0, width - 4, height()),
        (align & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter | Qt::TextSingleLine, text(column));
}

// ---- The window

MemoryWindow* MemoryWindow::current()
{
    return currentMemoryWindow;
}

void MemoryWindow::setCurrent(MemoryWindow* window)
{
    currentMemoryWindow = window;
}

void MemoryWindow::setColumnCountAnswer(ColumnCountAnswer answer)
{
    columnCountAnswer = std::move(answer);
}

MemoryWindow::MemoryWindow(QWidget* parent, int number)
    : DisplayWindow(parent, "$ide_memory_window")
    , windowNumber(number)
{
    // Radix and width commands.
    auto* radixGroup = new QActionGroup(this);
    radixGroup->setExclusive(true);
    const struct {
        const char* menuText;
        const char* text;
        const QPixmap* icon;
        void (MemoryWindow::*slot)(bool);
    } radices[] = {
        { "&Binary", "Binary", displayBinaryIcon(), &MemoryWindow::viewBase2Toggled },
        { "&Octal", "Octal", displayOctalIcon(), &MemoryWindow::viewBase8Toggled },
        { "&Unsigned Decimal", "Unsigned Decimal", displayUnsignedIcon(),
            &MemoryWindow::viewBase10Toggled },
        { "&Signed Decimal", "Signed Decimal", displayDecimalIcon(),
            &MemoryWindow::viewSignedBase10Toggled },
        { "&Hexadecimal", "Hexadecimal", displayHexadecimalIcon(),
            &MemoryWindow::viewBase16Toggled },
    };
    for (const auto& r : radices) {
        auto* action = new VindleAction(QString::fromLatin1(r.text), QIcon(*r.icon),
            QString::fromLatin1(r.menuText), QKeySequence(), this, nullptr, true);
        radixGroup->addAction(action);
        radixActions.append(action);
        connect(action, &QAction::toggled, this, r.slot);
    }
    auto* widthGroup = new QActionGroup(this);
    widthGroup->setExclusive(true);
    const struct {
        const char* menuText;
        const char* text;
        const QPixmap* icon;
        void (MemoryWindow::*slot)(bool);
    } widths[] = {
        { "&8 Bits", "8 Bits", display8BitsIcon(), &MemoryWindow::viewWidth8Toggled },
        { "1&6 Bits", "16 Bits", display16BitsIcon(), &MemoryWindow::viewWidth16Toggled },
        { "&32 Bits", "32 Bits", display32BitsIcon(), &MemoryWindow::viewWidth32Toggled },
    };
    for (const auto& w : widths) {
        auto* action = new VindleAction(QString::fromLatin1(w.text), QIcon(*w.icon),
            QString::fromLatin1(w.menuText), QKeySequence(), this, nullptr, true);
        widthGroup->addAction(action);
        widthActions.append(action);
        connect(action, &QAction::toggled, this, w.slot);
    }

    // Plain commands.
    exportAction = new QAction(QStringLiteral("Export To Binary Editor"), this);
    for (const char* text : { "Binary File", "Motorola S-Record File", "Intel Hex File (.hex)",
             "TI Hex File (.txt)", "Hex File (.lst)" }) {
        saveActions.append(new QAction(QString::fromLatin1(text), this));
        loadActions.append(new QAction(QString::fromLatin1(text), this));
    }
    const std::array<void (MemoryWindow::*)(), 5> saves { &MemoryWindow::saveToBinary,
        &MemoryWindow::saveToSRecord, &MemoryWindow::saveToIntelHex, &MemoryWindow::saveToTIHex,
        &MemoryWindow::saveToHex };
    const std::array<void (MemoryWindow::*)(), 5> loads { &MemoryWindow::loadFromBinary,
        &MemoryWindow::loadFromSRecord, &MemoryWindow::loadFromIntelHex,
        &MemoryWindow::loadFromTIHex, &MemoryWindow::loadFromHex };
    for (size_t i = 0; i < saves.size(); ++i) {
        connect(saveActions.at(qsizetype(i)), &QAction::triggered, this, saves[i]);
        connect(loadActions.at(qsizetype(i)), &QAction::triggered, this, loads[i]);
    }
    connect(exportAction, &QAction::triggered, this, &MemoryWindow::exportToBinary);
    autoEvaluateAction = new QAction(QStringLiteral("Auto Evaluate"), this);
    autoEvaluateAction->setObjectName(QStringLiteral("Auto Evaluate"));
    autoEvaluateAction->setCheckable(true);
    accessByWidthAction = new QAction(QStringLiteral("Access Memory By Display Width"), this);
    accessByWidthAction->setObjectName(QStringLiteral("Access Memory By Display Width"));
    accessByWidthAction->setCheckable(true);
    setColumnsAction = new QAction(QStringLiteral("Set Number of Columns..."), this);
    setColumnsAction->setObjectName(QStringLiteral("Set Columns"));

    // The right-button menu.
    popup = new VindlePopupMenu(this, "memory-popup");
    for (VindleAction* action : radixActions)
        popup->addAction(action);
    popup->insertSeparator();
    for (VindleAction* action : widthActions)
        popup->addAction(action);
    popup->insertSeparator();
    popup->addAction(autoEvaluateAction);
    popup->addAction(setColumnsAction);
    popup->addAction(accessByWidthAction);
    popup->insertSeparator();
    popup->addAction(exportAction);
    QMenu* saveMenu = popup->addMenu(QStringLiteral("&Save As"));
    for (QAction* action : saveActions)
        saveMenu->addAction(action);
    QMenu* loadMenu = popup->addMenu(QStringLiteral("&Load From"));
    for (QAction* action : loadActions)
        loadMenu->addAction(action);

    // The grid.
    listView = new MemoryWindowListView(this, "memory-grid");
    listView->header()->setSectionsClickable(false);
    listView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    listView->setSelectionMode(QAbstractItemView::SingleSelection);
    layOutColumns();

    // The tool bar.
    auto* bar
        = new QToolBar(QStringLiteral("Memory Window Toolbar ") + QString::number(number), this);
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px }"));
    if (theDebugger) {
        const QStringList spaces = theDebugger->memorySpaceNames();
        if (!spaces.isEmpty()) {
            bar->addWidget(new QLabel(QStringLiteral(" Memory: "), bar));
            spaceCombo = new QComboBox(bar);
            spaceCombo->addItems(spaces);
            bar->addWidget(spaceCombo);
        }
    }
    auto* addressLabel = new QLabel(QStringLiteral("  Address: "), bar);
    addressEdit = new MemoryWindowLineEdit(bar, "address");
    addressLabel->setBuddy(addressEdit);
    bar->addWidget(addressLabel);
    bar->addWidget(addressEdit);
    auto* sizeLabel = new QLabel(QStringLiteral("  Size: "), bar);
    sizeEdit = new MemoryWindowLineEdit(bar, "size");
    sizeLabel->setBuddy(sizeEdit);
    bar->addWidget(sizeLabel);
    bar->addWidget(sizeEdit);
    bar->addSeparator();
    const auto menuButton = [bar](const QList<VindleAction*>& actions) {
        auto* button = new QToolButton(bar);
        button->setAutoRaise(true);
        button->setPopupMode(QToolButton::InstantPopup);
        auto* menu = new VindlePopupMenu(button);
        for (VindleAction* action : actions)
            menu->addAction(action);
        button->setMenu(menu);
        bar->addWidget(button);
        return button;
    };
    baseButton = menuButton(radixActions);
    widthButton = menuButton(widthActions);
    bar->addSeparator();
    evaluateButton = new QToolButton(bar);
    evaluateButton->setAutoRaise(true);
    evaluateButton->setIcon(QIcon(*viewRefreshIcon()));
    evaluateButton->setToolTip(QStringLiteral("Evaluate"));
    bar->addWidget(evaluateButton);
    bar->addSeparator();
    const auto move = [this, bar](const char* text, const QPixmap* icon, const char* tip) {
        auto* action = new VindleAction(QString::fromLatin1(text), QIcon(*icon),
            QString::fromLatin1(text), QKeySequence(), this, nullptr);
        if (tip)
            action->setStatusTip(QString::fromLatin1(tip));
        action->setEnabled(false);
        bar->addAction(action);
        return action;
    };
    moveUpLineAction = move("Move Up One Line", projectMoveUpIcon(), "Move up one line.");
    moveDownLineAction = move("Move Down One Line", projectMoveDownIcon(), "Move down one line.");
    moveUpSizeAction = move("Move Up By Size", projectMoveTopIcon(), "Move up by size bytes.");
    moveDownSizeAction = move("Move Down By Size", projectMoveBottomIcon(), nullptr);
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar, 0);
    layout->addWidget(listView, 100);

    connect(addressEdit, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    connect(sizeEdit, &QLineEdit::returnPressed, this, &MemoryWindow::evaluate);
    // Values are edited by a double click on a value cell.
    connect(
        listView, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
            auto* row = dynamic_cast<MyListViewItem*>(item);
            if (!row || column < 1 || column > row->columns || row->text(column).isEmpty())
                return;
            editingRow = row;
            editingColumn = column;
            listView->editItem(row, column);
        });
    // The delegate has written the typed text into the cell when this runs. The write
    // and the redisplay, which rebuilds the rows, wait until the editor has closed.
    connect(listView->itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        MyListViewItem* row = editingRow;
        const int column = editingColumn;
        editingRow = nullptr;
        if (!row)
            return;
        const uint32_t address = row->address;
        const QString text = row->text(column);
        QMetaObject::invokeMethod(
            this,
            [this, row, address, column, text] {
                if (cellMap.value(address).first == row)
                    onItemRenamed(row, column, text);
            },
            Qt::QueuedConnection);
    });
    connect(listView->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
        [this] { editingRow = nullptr; });
    connect(moveUpLineAction, &QAction::triggered, this, &MemoryWindow::buttonSmallJumpUpPressed);
    connect(
        moveDownLineAction, &QAction::triggered, this, &MemoryWindow::buttonSmallJumpDownPressed);
    connect(moveUpSizeAction, &QAction::triggered, this, &MemoryWindow::buttonBigJumpUpPressed);
    connect(moveDownSizeAction, &QAction::triggered, this, &MemoryWindow::buttonBigJumpDownPressed);
    connect(evaluateButton, &QToolButton::pressed, this, &MemoryWindow::evaluate);
    connect(setColumnsAction, &QAction::triggered, this, &MemoryWindow::setNumColumnsClicked);
    if (OrvaneWindow* window = OrvaneWindow::instance())
        connect(window, &OrvaneWindow::invalidateMemoryWindows, this, &DisplayWindow::invalidate);
    if (spaceCombo)
        connect(spaceCombo, &QComboBox::activated, this, &MemoryWindow::evaluate);
    setFocusProxy(listView);
    evaluateButton->setEnabled(false);

    if (number == 1 || !currentMemoryWindow)
        currentMemoryWindow = this;
    static CurrentMemoryLocator locator;
    setVariableMemoryLocator(&locator);
}

MemoryWindow::~MemoryWindow()
{
    discardPendingRows();
    if (currentMemoryWindow == this)
        currentMemoryWindow = nullptr;
}

QString MemoryWindow::addressText() const
{
    return addressEdit->text();
}

void MemoryWindow::setAddressText(const QString& text)
{
    addressEdit->setText(text);
}

QString MemoryWindow::sizeText() const
{
    return sizeEdit->text();
}

void MemoryWindow::setSizeText(const QString& text)
{
    sizeEdit->setText(text);
}

QString MemoryWindow::addressSpace() const
{
    return spaceCombo ? spaceCombo->currentText() : QString();
}

void MemoryWindow::setAddressSpace(const QString& name)
{
    if (!spaceCombo)
        return;
    const int index = spaceCombo->findText(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (index >= 0)
        spaceCombo->setCurrentIndex(index);
}

int MemoryWindow::spaceIndex() const
{
    return spaceCombo ? std::max(spaceCombo->currentIndex(), 0) : 0;
}

// A session written by hand may hold anything: a radix, size or column count the grid
// cannot show keeps the one the window has.
void MemoryWindow::setRadixCode(int code)
{
    if (knownRadix(code))
        radix = code;
}

void MemoryWindow::setValueSize(int size)
{
    if (knownSize(size))
        dataSize = size;
}

int MemoryWindow::autoEvaluate() const
{
    return autoEvaluateAction->isChecked() ? 1 : 0;
}

void MemoryWindow::setAutoEvaluate(int on)
{
    autoEvaluateAction->setChecked(on != 0);
}

void MemoryWindow::setColumnCount(int count)
{
    // 0 asks for the default of the size and radix.
    if (count >= 0 && count <= maximumColumns)
        numColumns = count;
}

QList<VindleAction*> MemoryWindow::moveCommands() const
{
    return { moveUpLineAction, moveDownLineAction, moveUpSizeAction, moveDownSizeAction };
}

QList<QAction*> MemoryWindow::fileCommands() const
{
    return QList<QAction*> { exportAction } + saveActions + loadActions;
}

QPair<MyListViewItem*, int> MemoryWindow::cellOf(uint32_t address) const
{
    return cellMap.value(address, { nullptr, 0 });
}

bool MemoryWindow::targetConnected() const
{
    OrvaneWindow* window = OrvaneWindow::instance();
    return theDebugger && window && window->isTargetConnected();
}

void MemoryWindow::layOutColumns()
{
    discardPendingRows();
    listView->clear();
    cellMap.clear();
    editingRow = nullptr;
    CellLayout layout;
    if (cellLayout(dataSize, radix, layout)) {
        valueWidth = layout.width;
        if (numColumns == 0)
            numColumns = layout.columns;
    }
    QStringList labels { QStringLiteral("Address") };
    for (int i = 0; i < numColumns; ++i)
        labels << QStringLiteral("+") + QString::number(dataSize * i, 16);
    if (dataSize == 1)
        labels << QStringLiteral("ASCII");
    listView->setColumnCount(int(labels.size()));
    listView->setHeaderLabels(labels);
    // The grid's font has fixed pitch, so every column's width follows from its longest
    // text; measuring each row's cells at every display would cost more than the dump.
    QHeaderView* header = listView->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics(listView->font());
    const auto fit = [&](int column, const QString& text) {
        const int label = header->fontMetrics().horizontalAdvance(labels.at(column));
        header->resizeSection(column, std::max(metrics.horizontalAdvance(text), label) + 12);
    };
    fit(0, QStringLiteral("0x00000000"));
    for (int c = 1; c <= numColumns; ++c)
        fit(c, QString(valueWidth + 1, u'0'));
    if (dataSize == 1)
        fit(numColumns + 1, QString(numColumns, u'W'));
}

void MemoryWindow::setMoveCommandsEnabled(bool on)
{
    evaluateButton->setEnabled(on);
    for (VindleAction* action : moveCommands())
        action->setEnabled(on);
}

void MemoryWindow::redisplay()
{
    if (!targetConnected()) {
        reset();
        return;
    }
    setMoveCommandsEnabled(true);
    theDebugger->readMemoryForDisplay(spaceIndex(), uint32_t(startAddress), uint32_t(displaySize),
        dataSize, accessByWidthAction->isChecked(), this);
    // A read that ended early still shows the rows it announced.
    showPendingRows();
    listView->viewport()->update();
}

void MemoryWindow::reset()
{
    discardPendingRows();
    lastValues.clear();
    listView->clear();
    cellMap.clear();
    editingRow = nullptr;
    setMoveCommandsEnabled(false);
}

void MemoryWindow::updateDisplay()
{
    if (!targetConnected()) {
        reset();
        return;
    }
    if (autoEvaluateAction->isChecked() || displaySize == 0)
        evaluate();
    else
        redisplay();
    currentMemoryWindow = this;
}

void MemoryWindow::beginDump(uint32_t address, int addressDigits, int, uint32_t unitCount)
{
    discardPendingRows();
    listView->clear();
    cellMap.clear();
    editingRow = nullptr;
    const int columns = std::max(numColumns, 1);
    // The rows join the grid once they hold their values: texts set on rows outside a view
    // cost nothing, so a large dump stays quick.
    pendingRows.reserve(int(unitCount / uint32_t(columns)) + 1);
    pendingValues = unitCount;
    for (uint32_t i = 0; i < unitCount; i += uint32_t(columns)) {
        const uint32_t rowAddress = address + uint32_t(dataSize) * i;
        auto* row = new MyListViewItem(rowAddress, columns, nullptr, nullptr);
        row->setText(0,
            QStringLiteral("0x")
                + QString::number(rowAddress, 16).rightJustified(addressDigits, u'0'));
        row->setFlags(row->flags() | Qt::ItemIsEditable);
        for (int c = 1; c <= columns; ++c)
            cellMap.insert(rowAddress + uint32_t(dataSize * (c - 1)), { row, c });
        pendingRows.append(row);
    }
    if (pendingValues == 0)
        showPendingRows();
}

void MemoryWindow::showPendingRows()
{
    if (dataSize == 1)
        for (QTreeWidgetItem* item : pendingRows) {
            auto* row = static_cast<MyListViewItem*>(item);
            row->setText(row->columns + 1, row->ascii);
        }
    if (!pendingRows.isEmpty())
        listView->addTopLevelItems(pendingRows);
    pendingRows.clear();
    pendingValues = 0;
}

void MemoryWindow::discardPendingRows()
{
    qDeleteAll(pendingRows);
    pendingRows.clear();
    pendingValues = 0;
}

void MemoryWindow::dumpValue(uint32_t address, uint64_t value64)
{
    const auto cell = cellMap.constFind(address);
    if (cell == cellMap.cend())
        return;
    MyListViewItem* row = cell->first;
    const int c = cell->second;
    const uint32_t value = uint32_t(value64);
    const auto last = lastValues.constFind(address);
    const bool changed = last != lastValues.cend() && *last != value;

    QString digits;
    if (radix == 11) {
        const int64_t v = dataSize == 1 ? int64_t(int8_t(value))
            : dataSize == 2             ? int64_t(int16_t(value))
                                        : int64_t(int32_t(value));
        digits = QString::number(v);
    } else {
        digits = QString::number(value, radix);
    }
    const QChar pad = radix == 10 || radix == 11 ? u' ' : u'0';
    digits = digits.rightJustified(valueWidth, pad).right(valueWidth);

    row->changed[size_t(c - 1)] = changed ? 1 : 0;
    row->setText(c, QLatin1Char(' ') + digits);
    lastValues.insert(address, value);

    if (dataSize == 1) {
        const QChar character = QChar::fromLatin1(char(value & 0xFF));
        const QChar shown = character.isPrint() ? character : QChar(u'.');
        QString& ascii = row->ascii;
        if (ascii.size() < c)
            ascii = ascii.leftJustified(c - 1, u' ') + shown;
        else
            ascii[c - 1] = shown;
        // Rows of the dump in progress take their text when they join the grid.
        if (pendingValues == 0)
            row->setText(row->columns + 1, ascii);
    }
    if (pendingValues > 0 && --pendingValues == 0)
        showPendingRows();
}

uint32_t MemoryWindow::evaluateText(const QString& text) const
{
    if (text.isEmpty() || !theDebugger)
        return 0;
    DebugValue result;
    try {
        if (theDebugger->evaluateValue(
                DebugContext { currentFrameContext(), QString(), 0 }, text, result))
            return uint32_t(result.toUnsigned());
    } catch (const ParserException&) {
        // An expression with an error counts as 0; the range check decides.
    }
    return 0;
}

void MemoryWindow::evaluate()
{
    if (!targetConnected()) {
        reset();
        return;
    }
    const uint32_t start = evaluateText(addressEdit->text());
    // No size (none typed, or a located variable of no known size): as many rows as the
    // grid shows.
    uint32_t size = evaluateText(sizeEdit->text());
    if (size == 0)
        size = defaultDisplaySize();
    if (!checkRange(start, size))
        return;
    startAddress = start;
    displaySize = size;
    redisplay();
}

uint32_t MemoryWindow::defaultDisplaySize() const
{
    const int rowHeight = std::max(listView->fontMetrics().height() + 4, 1);
    const int rows = std::max(listView->viewport()->height() / rowHeight, minimumDefaultRows);
    return std::min(
        uint32_t(rows) * uint32_t(std::max(numColumns, 1)) * uint32_t(dataSize), largeDisplaySize);
}

bool MemoryWindow::checkRange(uint32_t address, uint32_t size)
{
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Memory ") + QString::number(windowNumber);
    if (!theDebugger || theDebugger->bytesInRange(spaceIndex(), address) == 0) {
        question.icon = QMessageBox::Information;
        question.text = QStringLiteral("Address not in a valid memory range");
        askUser(question);
        return false;
    }
    if (size > largeDisplaySize) {
        question.icon = QMessageBox::Warning;
        question.text
            = QStringLiteral("Size to display is big - are you sure you want to do this?");
        question.buttons = { QMessageBox::No, QMessageBox::Yes };
        return askUser(question) == QMessageBox::Yes;
    }
    return true;
}

void MemoryWindow::setRange(uint32_t address, uint32_t size)
{
    if (!checkRange(address, size))
        return;
    addressEdit->setText(QStringLiteral("0x") + QString::number(address, 16));
    sizeEdit->setText(QString::number(size));
    startAddress = address;
    displaySize = size;
    redisplay();
}

void MemoryWindow::locate(const QString& address, const QString& size)
{
    addressEdit->setText(address);
    sizeEdit->setText(size);
    evaluate();
}

void MemoryWindow::moveTo(uint32_t start)
{
    if (!theDebugger || theDebugger->bytesInRange(spaceIndex(), start) == 0)
        return;
    startAddress = start;
    redisplay();
}

void MemoryWindow::buttonSmallJumpUpPressed()
{
    if (!addressEdit->text().isEmpty())
        moveTo(uint32_t(startAddress) - uint32_t(numColumns * dataSize));
}

void MemoryWindow::buttonSmallJumpDownPressed()
{
    if (!addressEdit->text().isEmpty())
        moveTo(uint32_t(startAddress) + uint32_t(numColumns * dataSize));
}

void MemoryWindow::buttonBigJumpUpPressed()
{
    if (!addressEdit->text().isEmpty())
        moveTo(uint32_t(startAddress) - uint32_t(displaySize));
}

void MemoryWindow::buttonBigJumpDownPressed()
{
    if (!addressEdit->text().isEmpty())
        moveTo(uint32_t(startAddress) + uint32_t(displaySize));
}

void MemoryWindow::onItemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    auto* row = dynamic_cast<MyListViewItem*>(item);
    if (!row || column < 1 || column > row->columns)
        return;
    const uint32_t address = row->address + uint32_t((column - 1) * dataSize);
    uint32_t value = 0;
    // A text that does not read as a value of the cell writes nothing; the redisplay
    // shows what the target holds.
    if (targetConnected() && readCellText(text, radix, dataSize, value))
        theDebugger->writeValue(spaceIndex(), address, value, dataSize);
    redisplay();
}

void MemoryWindow::radixSelected(int code)
{
    radix = code;
    const int index = QList<int> { 2, 8, 10, 11, 16 }.indexOf(code);
    if (index < 0)
        return;
    VindleAction* action = radixActions.at(index);
    {
        const QSignalBlocker quiet(action);
        action->setChecked(true);
    }
    baseButton->setIcon(action->icon());
    layOutColumns();
    redisplay();
}

void MemoryWindow::sizeInBytesSelected(int size)
{
    dataSize = size;
    const int index = QList<int> { 1, 2, 4 }.indexOf(size);
    if (index >= 0) {
        VindleAction* action = widthActions.at(index);
        {
            const QSignalBlocker quiet(action);
            action->setChecked(true);
        }
        widthButton->setIcon(action->icon());
        layOutColumns();
    }
    lastValues.clear();
    redisplay();
}

void MemoryWindow::viewBase2Toggled(bool on)
{
    if (on)
        radixSelected(2);
}

void MemoryWindow::viewBase8Toggled(bool on)
{
    if (on)
        radixSelected(8);
}

void MemoryWindow::viewBase10Toggled(bool on)
{
    if (on)
        radixSelected(10);
}

void MemoryWindow::viewSignedBase10Toggled(bool on)
{
    if (on)
        radixSelected(11);
}

void MemoryWindow::viewBase16Toggled(bool on)
{
    if (on)
        radixSelected(16);
}

void MemoryWindow::viewWidth8Toggled(bool on)
{
    if (on)
        sizeInBytesSelected(1);
}

void MemoryWindow::viewWidth16Toggled(bool on)
{
    if (on)
        sizeInBytesSelected(2);
}

void MemoryWindow::viewWidth32Toggled(bool on)
{
    if (on)
        sizeInBytesSelected(4);
}

void MemoryWindow::displayBaseMenu()
{
    baseButton->showMenu();
}

void MemoryWindow::displayWidthMenu()
{
    widthButton->showMenu();
}

void MemoryWindow::setNumColumnsClicked()
{
    int count = numColumns;
    if (columnCountAnswer) {
        count = columnCountAnswer(numColumns);
    } else {
        bool ok = false;
        // A cancelled dialog answers the count it offered, which is applied again.
        count = askInteger(this, QStringLiteral("number columns"), QStringLiteral("num cols"),
            std::clamp(numColumns, 1, maximumColumns), 1, maximumColumns, 1, &ok);
    }
    if (count < 1 || count > maximumColumns)
        return;
    numColumns = count;
    layOutColumns();
    lastValues.clear();
    redisplay();
}

void MemoryWindow::prepareMenu()
{
    popup->clearAccels();
    const bool connected = targetConnected();
    for (QAction* action : fileCommands())
        action->setEnabled(connected);
}

void MemoryWindow::contextMenuEvent(QContextMenuEvent* event)
{
    prepareMenu();
    popup->exec(event->globalPos());
    event->accept();
    redisplay();
}

void MemoryWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement written;
    writeObjectProperties(document, element, this, written, "MemoryWindow");
}

void MemoryWindow::loadSession(const QDomDocument&, const QDomElement& element)
{
    const QDomElement saved = element.firstChildElement();
    if (saved.tagName() == QLatin1String("MemoryWindow"))
        readObjectProperties(saved, this);
    sizeInBytesSelected(dataSize);
    radixSelected(radix);
}

void registerMemoryWindows()
{
    for (int n = 1; n <= 4; ++n)
        ShellServices::registerToolWindowFactory(QStringLiteral("Memory%1Window").arg(n),
            [n](QWidget* parent) -> QWidget* { return new MemoryWindow(parent, n); });
}
