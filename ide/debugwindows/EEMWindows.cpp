/*
 * Shows and edits the emulation module of an MSP430 target in three windows: raw registers, state
 * storage and triggers. Each refresh reads the module's registers through the monitor interface
 * and leaves the old contents in place when no module can be reached. Edits go the other way at
 * once: a register cell is written directly, while a trigger edit passes through property values
 * that remember whether the user changed them. Numbers are kept as text in the cells and parsed
 * back from there, so the formatting and parsing helpers must agree.
 */
#include "ide/debugwindows/EEMWindows.h"

#include "core/PropertyClass.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleListView.h"
#include "target/interfaces/MSP430MonitorInterface.h"

#include <QVBoxLayout>

#include <cstdlib>

namespace {

// Register numbers of the state storage and the CPU stop word.
constexpr int stopRegister = 0x80;
// Takes the number of the storage word to be read next through the data register.
constexpr int storageIndexRegister = 0x9A;
constexpr int storagePositionRegister = 0x9B;
constexpr int storageDataRegister = 0x9D;
constexpr int storageControlRegister = 0x9F;

// The cast gives null for a target that is not driven through the MSP430 monitor interface, as
// does a missing main window.
MSP430MonitorInterface* eemTarget()
{
    OrvaneWindow* window = OrvaneWindow::instance();
    return window ? dynamic_cast<MSP430MonitorInterface*>(window->targetInterface()) : nullptr;
}

// Base 0 lets the prefix decide: "0x10" is 16, "010" is 8 and "10" is 10. Text that does not start
// with a number gives 0.
uint32_t cNumber(const QString& text)
{
    return uint32_t(std::strtoul(text.trimmed().toLatin1().constData(), nullptr, 0));
}

// The "0x" prefix is required, because cNumber reads these cells back and would otherwise take the
// digits as decimal or octal.
QString hex(uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

QVBoxLayout* columnLayout(QWidget* window)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    return layout;
}

VindleListView* listWith(QWidget* parent, const QStringList& columns)
{
    auto* list = new VindleListView(parent);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    return list;
}

// Shows the source of an address: it becomes the debugger's context and the windows follow.
void locate(const QString& text)
{
    if (!theDebugger)
        return;
    // The context must change before the signal goes out, since the windows redraw from it.
    theDebugger->setContextAtAddress(cNumber(text));
    if (OrvaneWindow* window = OrvaneWindow::instance())
        emit window->invalidateDisplayWindows();
}

// The codes are bits already in their place in a trigger's control word, so they are compared and
// combined without shifting. The order here is also the order of the choices offered in the
// Properties window.
const QList<std::pair<uint32_t, const char*>> signalCodes = {
    { 0, "IFetch" },
    { 2, "IFetch Hold" },
    { 4, "No IFetch" },
    { 6, "Don't care" },
    { 32, "No IFetch & Read" },
    { 34, "No IFetch & Write" },
    { 36, "Read" },
    { 38, "Write" },
    { 64, "No IFetch & No DMA" },
    { 66, "DMA (Read or Write)" },
    { 68, "No DMA" },
    { 70, "Write & No DMA" },
    { 96, "No IFetch & Read & No DMA" },
    { 98, "Read & No DMA" },
    { 100, "Read & DMA" },
    { 102, "Write & DMA" },
};
const QList<std::pair<uint32_t, const char*>> comparisonCodes = {
    { 0, "==" },
    { 8, ">=" },
    { 16, "<=" },
    { 24, "!=" },
};
// The two masks and the bus bit 1 do not overlap, so the fields can be changed independently.
// Control word 0x2D splits into 0x24 "Read", 0x08 ">=" and 1 for MDB. The tables have an entry for
// every value their mask can leave.
constexpr uint32_t signalMask = 0x66;
constexpr uint32_t comparisonMask = 0x18;

QString fieldText(const QList<std::pair<uint32_t, const char*>>& table, uint32_t code)
{
    for (const auto& [value, text] : table)
        if (value == code)
            return QString::fromLatin1(text);
    return QString();
}

// Clears the field and puts in the code for the text: 0x19 with ">=" becomes 0x01 and then 0x09.
// Text not in the table leaves the field at 0, which is the code of the table's first entry.
uint32_t withField(const QList<std::pair<uint32_t, const char*>>& table, uint32_t mask,
    uint32_t control, const QString& text)
{
    control &= ~mask;
    for (const auto& [value, name] : table)
        if (text == QLatin1String(name))
            return control | value;
    return control;
}

} // namespace

// Stricter than eemTarget: the target must also report its module as available. Code that reads or
// writes registers goes through here.
MSP430MonitorInterface* connectedEEM()
{
    MSP430MonitorInterface* eem = eemTarget();
    return eem && eem->eemAvailable() ? eem : nullptr;
}

// ---- Registers

EEMWindow::EEMWindow(QWidget* parent)
    : DisplayWindow(parent, "$debug_windows")
{
    QVBoxLayout* layout = columnLayout(this);
    grid = listWith(this,
        { QStringLiteral("Addr"), QStringLiteral("+0"), QStringLiteral("+2"), QStringLiteral("+4"),
            QStringLiteral("+6") });
    // 32 rows of four 16-bit registers cover the addresses 0 to 0xFE. The rows are made once;
    // refreshes only replace their text.
    for (int row = 0; row < 32; ++row) {
        auto* item = new QTreeWidgetItem(grid);
        item->setText(0, hex(uint32_t(8 * row)));
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
    grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    connect(grid, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (column >= 1 && column <= 4 && !grid->signalsBlocked())
            onItemRenamed(item, column, item->text(column));
    });
    layout->addWidget(grid, 0);
}

void EEMWindow::updateDisplay()
{
    MSP430MonitorInterface* eem = connectedEEM();
    if (!eem)
        return;
    // Setting a cell's text emits itemChanged, whose handler writes registers. Without the
    // blocker, a refresh would write the values just read back to the target.
    const QSignalBlocker quiet(grid);
    for (int row = 0; row < 32; ++row) {
        QTreeWidgetItem* item = grid->topLevelItem(row);
        const int address = 8 * row;
        item->setText(0, hex(uint32_t(address)));
        // Each cell shows the register it writes.
        for (int column = 1; column <= 4; ++column)
            item->setText(column,
                QString::asprintf("0x%04x", eem->readEemRegister(address + 2 * (column - 1))));
    }
}

void EEMWindow::onItemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    MSP430MonitorInterface* eem = connectedEEM();
    if (!eem || !item)
        return;
    // The row's address comes from its first cell. Row "0x18", column 2 gives 0x18 + 4 - 2 = 0x1A,
    // the register under "+2", matching the address used in updateDisplay. The cell keeps the
    // typed text until the next refresh.
    const uint32_t address = cNumber(item->text(0));
    eem->writeEemRegister(int(address + 2 * uint32_t(column) - 2), cNumber(text));
}

// ---- State storage

EEMStateStorageWindow::EEMStateStorageWindow(QWidget* parent)
    : DisplayWindow(parent, "$debug_windows")
{
    QVBoxLayout* layout = columnLayout(this);
    entryList = listWith(this,
        { QStringLiteral("Entry"), QStringLiteral("MAB"), QStringLiteral("MDB"),
            QStringLiteral("IFetch"), QStringLiteral("Read/Write"), QStringLiteral("Byte/Word"),
            QStringLiteral("IRQ"), QStringLiteral("CPU off"), QStringLiteral("PUC"),
            QStringLiteral("(ZERO)(HALT)"), QStringLiteral("Break Trigger"),
            QStringLiteral("Data Invalid") });
    // Qt tracks the current item apart from the selection, so locateAddress still finds the row
    // that was double-clicked.
    entryList->setSelectionMode(QAbstractItemView::NoSelection);
    connect(
        entryList, &QTreeWidget::itemDoubleClicked, this, &EEMStateStorageWindow::locateAddress);
    layout->addWidget(entryList, 0);
}

void EEMStateStorageWindow::updateDisplay()
{
    MSP430MonitorInterface* eem = connectedEEM();
    if (!eem)
        return;
    // Cleared only once the module is known to be reachable, so a lost connection keeps the last
    // listing.
    entryList->clear();
    const uint32_t control = eem->readEemRegister(storageControlRegister);
    if (!(control & 0x100))
        return;
    const uint32_t position = eem->readEemRegister(storagePositionRegister) >> 10;
    uint32_t count = position;
    uint32_t index = 0;
    // Without this bit, the entries from 0 up to the position are listed. With it, all eight are,
    // starting at the position and wrapping: position 5 gives 5, 6, 7, 0, 1, 2, 3, 4.
    if (control & 0x200) {
        count = 8;
        index = position;
    }
    const auto yesNo
        = [](uint32_t bit) { return bit ? QStringLiteral("Yes") : QStringLiteral("No"); };
    for (uint32_t k = 0; k < count; ++k, index = (index + 1) % 8) {
        uint32_t word[4];
        for (uint32_t j = 0; j < 4; ++j) {
            // The index must be written before each read of the data register. Entry 3 uses the
            // words 12 to 15. Refreshing this window therefore changes a register of the target.
            eem->writeEemRegister(storageIndexRegister, 4 * (index % 8) + j);
            word[j] = eem->readEemRegister(storageDataRegister);
        }
        auto* item = new QTreeWidgetItem(entryList);
        // Numbers the rows in listing order, not by their place in the storage.
        item->setText(0, QString::number(k));
        item->setText(1, hex(word[0]));
        item->setText(2, hex(word[1]));
        // Bits 0 to 7 of the third word fill columns 3 to 10, so the header labels from "IFetch"
        // to "Break Trigger" must stay in bit order.
        for (int bit = 0; bit < 8; ++bit)
            item->setText(3 + bit, yesNo(word[2] & (1u << bit)));
        item->setText(11, yesNo(word[3] & 1));
    }
}

void EEMStateStorageWindow::locateAddress()
{
    // Column 1 is the MAB value, taken as the address to show.
    if (QTreeWidgetItem* item = entryList->currentItem())
        locate(item->text(1));
}

// ---- Triggers

TriggerPropertyValue::TriggerPropertyValue(PropertyClass* definition)
    : PropertyValue(definition)
{
}

// The path for edits: the flag tells valueChanged which registers to write.
void TriggerPropertyValue::setStringValue(const QString& value)
{
    text = value;
    modified = true;
}

// The path for values read from the target. Leaving the flag clear keeps them from being written
// back.
void TriggerPropertyValue::setRead(const QString& value)
{
    text = value;
    modified = false;
}

QString EEMTriggersWindow::comparisonText(uint32_t control)
{
    return fieldText(comparisonCodes, control & comparisonMask);
}

// Changes only the comparison bits; the bus and signal bits of the word pass through.
uint32_t EEMTriggersWindow::withComparison(uint32_t control, const QString& text)
{
    return withField(comparisonCodes, comparisonMask, control, text);
}

QString EEMTriggersWindow::signalText(uint32_t control)
{
    return fieldText(signalCodes, control & signalMask);
}

uint32_t EEMTriggersWindow::withSignals(uint32_t control, const QString& text)
{
    return withField(signalCodes, signalMask, control, text);
}

EEMTriggersWindow::EEMTriggersWindow(QWidget* parent)
    : DisplayWindow(parent, "$debug_windows")
{
    QVBoxLayout* layout = columnLayout(this);
    triggerList = listWith(this,
        { QStringLiteral("#"), QStringLiteral("Value"), QStringLiteral("Bus"),
            QStringLiteral("Cmp"), QStringLiteral("Trig"), QStringLiteral("Mask"),
            QStringLiteral("AND"), QStringLiteral("Stop") });
    connect(triggerList, &QTreeWidget::itemDoubleClicked, this, &EEMTriggersWindow::locateAddress);
    connect(triggerList, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* item) { showProperties(item); });
    layout->addWidget(triggerList, 0);

    // Filling the choices from the same tables that withSignals and withComparison search makes
    // every offered text one they can translate back.
    for (const auto& [code, text] : signalCodes)
        signalNames.append(QString::fromLatin1(text));
    for (const auto& [code, text] : comparisonCodes)
        comparisonNames.append(QString::fromLatin1(text));

    // The position in this array is the property number used throughout: value(i, p) has
    // definition p and appears in list column p + 1. A change of order must be made in
    // updateDisplay, valueChanged and the header too.
    definitions[0] = std::make_unique<PropertyClass>(QStringLiteral("Value"), PropertyClass::String,
        QStringLiteral("Value Register"), QStringLiteral("Value"),
        QStringLiteral("The value to trigger on."));
    definitions[1] = std::make_unique<PropertyClass>(QStringLiteral("Bus"),
        PropertyClass::Enumeration, QStringList { QStringLiteral("MAB"), QStringLiteral("MDB") },
        QStringLiteral("Control Register"), QStringLiteral("Bus"),
        QStringLiteral("Bus to compare value with."), QString());
    definitions[2] = std::make_unique<PropertyClass>(QStringLiteral("Cmp"),
        PropertyClass::Enumeration, comparisonNames, QStringLiteral("Control Register"),
        QStringLiteral("Comparison"), QStringLiteral("Comparison to trigger on."), QString());
    definitions[3] = std::make_unique<PropertyClass>(QStringLiteral("Trig"),
        PropertyClass::Enumeration, signalNames, QStringLiteral("Control Register"),
        QStringLiteral("Trigger Modifier"), QStringLiteral("Signals to trigger on."), QString());
    definitions[4] = std::make_unique<PropertyClass>(QStringLiteral("Mask"), PropertyClass::String,
        QStringLiteral("Mask Register"), QStringLiteral("Mask"),
        QStringLiteral("Mask to apply to the comparison."));
    definitions[5] = std::make_unique<PropertyClass>(QStringLiteral("Combination"),
        PropertyClass::String, QStringLiteral("Combination Register"),
        QStringLiteral("Combination"), QStringLiteral("And combination of triggers."));
    definitions[6] = std::make_unique<PropertyClass>(QStringLiteral("CPUStop"),
        PropertyClass::Boolean, QStringLiteral("CPU Stop Register"), QStringLiteral("CPU Stop"),
        QStringLiteral("Stop CPU when trigger occurs."));
    // Values are made once for every slot, whatever the target offers, so the pointers given to
    // the Properties window stay valid across refreshes. The list gets raw pointers, while values
    // holds the owning ones.
    for (int i = 0; i < slotCount; ++i) {
        lists[size_t(i)] = std::make_unique<PropertyValueList>(false);
        for (int p = 0; p < propertyCount; ++p) {
            auto value = std::make_unique<TriggerPropertyValue>(definitions[size_t(p)].get());
            value->setRead(QString());
            lists[size_t(i)]->append(value.get());
            values[size_t(i)][size_t(p)] = std::move(value);
        }
    }
}

EEMTriggersWindow::~EEMTriggersWindow()
{
    // The Properties window must not keep showing values that go with this window.
    if (PropertiesWindowInterface* properties = propertiesWindow(); properties && shownSet)
        properties->removePropertySet(QStringLiteral("variable-properties"));
}

void EEMTriggersWindow::updateDisplay()
{
    MSP430MonitorInterface* eem = connectedEEM();
    if (!eem)
        return;
    const uint32_t stop = eem->readEemRegister(stopRegister);
    // The device may report more triggers than there are slots; the surplus is not shown.
    const int count = std::min(eem->deviceBreakpointCount(), int(slotCount));
    for (int i = 0; i < count; ++i) {
        // Each trigger takes eight addresses: value at +0, control at +2, mask at +4 and
        // combination at +6. Trigger 3 thus uses 24, 26, 28 and 30.
        const uint32_t control = eem->readEemRegister(8 * i + 2);
        value(i, 0)->setRead(hex(eem->readEemRegister(8 * i)));
        value(i, 1)->setRead((control & 1) ? QStringLiteral("MDB") : QStringLiteral("MAB"));
        value(i, 2)->setRead(comparisonText(control));
        value(i, 3)->setRead(signalText(control));
        value(i, 4)->setRead(hex(eem->readEemRegister(8 * i + 4)));
        value(i, 5)->setRead(hex(eem->readEemRegister(8 * i + 6)));
        // One stop word serves all triggers, one bit each: 0x05 means that triggers 0 and 2 stop
        // the CPU.
        value(i, 6)->setRead((stop >> i) & 1 ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    rebuildList();
}

// Redraws from the stored values without reading trigger registers; the target is asked only for
// its trigger count. Without a target the list ends up empty.
void EEMTriggersWindow::rebuildList()
{
    // Clearing the list changes the current item, which would otherwise call showProperties in the
    // middle of the rebuild.
    const QSignalBlocker quiet(triggerList);
    triggerList->clear();
    MSP430MonitorInterface* eem = eemTarget();
    if (!eem)
        return;
    const int count = std::min(eem->deviceBreakpointCount(), int(slotCount));
    for (int i = 0; i < count; ++i) {
        auto* item = new QTreeWidgetItem(triggerList);
        item->setText(0, QString::number(i));
        for (int p = 0; p < propertyCount; ++p)
            item->setText(1 + p, value(i, p)->stringValue());
    }
}

void EEMTriggersWindow::showProperties(QTreeWidgetItem* item)
{
    // Qt reports a null item when nothing is current any more; the properties shown last then
    // stay.
    if (!item)
        return;
    // Remembered for valueChanged, which gets no trigger number of its own.
    currentTrigger = int(item->text(0).toUInt());
    if (currentTrigger < 0 || currentTrigger >= slotCount)
        return;
    PropertiesWindowInterface* properties = propertiesWindow();
    if (!properties)
        return;
    // Tells the destructor that a property set pointing into this window has to be removed.
    shownSet = true;
    properties->addPropertySet(QStringLiteral("variable-properties"), this,
        QStringLiteral("Trigger No ") + item->text(0) + QStringLiteral(" Properties"),
        lists[size_t(currentTrigger)].get(), true);
    properties->connectValueChanged(this, [this](PropertyValue*) { valueChanged(); });
}

// Writes just the registers whose values carry the modified flag and clears each flag after its
// write, so a later edit does not repeat earlier ones.
void EEMTriggersWindow::valueChanged()
{
    // Only a target whose emulation module can be reached is written.
    MSP430MonitorInterface* eem = connectedEEM();
    if (!eem) {
        rebuildList();
        return;
    }
    const int i = currentTrigger;
    if (value(i, 0)->modified) {
        eem->writeEemRegister(8 * i, cNumber(value(i, 0)->stringValue()));
        value(i, 0)->modified = false;
    }
    // Bus, comparison and signals share one control word, so a change to any of them rebuilds it
    // from all three texts. MDB, ">=" and "Read" give 1 + 0x08 + 0x24 = 0x2D. All three flags are
    // then cleared together.
    if (value(i, 1)->modified || value(i, 2)->modified || value(i, 3)->modified) {
        uint32_t control = value(i, 1)->stringValue() == QLatin1String("MDB") ? 1 : 0;
        control = withComparison(control, value(i, 2)->stringValue());
        control = withSignals(control, value(i, 3)->stringValue());
        eem->writeEemRegister(8 * i + 2, control);
        for (int p = 1; p <= 3; ++p)
            value(i, p)->modified = false;
    }
    if (value(i, 4)->modified) {
        eem->writeEemRegister(8 * i + 4, cNumber(value(i, 4)->stringValue()));
        value(i, 4)->modified = false;
    }
    if (value(i, 5)->modified) {
        eem->writeEemRegister(8 * i + 6, cNumber(value(i, 5)->stringValue()));
        value(i, 5)->modified = false;
    }
    if (value(i, 6)->modified) {
        // The stop word is shared, so it is read first and only this trigger's bit changes. For
        // trigger 2, "Yes" turns 0x01 into 0x05 and "No" turns it back.
        uint32_t stop = eem->readEemRegister(stopRegister);
        if (value(i, 6)->stringValue() == QLatin1String("Yes"))
            stop |= 1u << i;
        else
            stop &= ~(1u << i);
        eem->writeEemRegister(stopRegister, stop);
        value(i, 6)->modified = false;
    }
    // Brings the edited texts into the list, since the rows hold copies of the values.
    rebuildList();
}

void EEMTriggersWindow::locateAddress()
{
    // Column 1 is the trigger's value, taken as the address to show.
    if (QTreeWidgetItem* item = triggerList->currentItem())
        locate(item->text(1));
}
