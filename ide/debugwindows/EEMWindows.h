#pragma once

#include "core/PropertyValue.h"
#include "ide/debugwindows/DisplayWindow.h"

#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>

class MSP430MonitorInterface;
class PropertyClass;
class QTreeWidget;
class QTreeWidgetItem;

// The emulation module of the connected target, or null when there is none to use:
// no target, no MSP430 target, or one whose EEM registers cannot be reached.
MSP430MonitorInterface* connectedEEM();

// The EEM register file as a grid of 32 rows of four words; a cell can be overwritten.
class EEMWindow : public DisplayWindow {
    Q_OBJECT

public:
    explicit EEMWindow(QWidget* parent);

    QTreeWidget* registerGrid() const { return grid; }
    void updateDisplay() override;

public slots:
    void onItemRenamed(QTreeWidgetItem* item, int column, const QString& text);

private:
    QTreeWidget* grid;
};

// The entries the state storage (the EEM's trace buffer) recorded.
class EEMStateStorageWindow : public DisplayWindow {
    Q_OBJECT

public:
    explicit EEMStateStorageWindow(QWidget* parent);

    QTreeWidget* entries() const { return entryList; }
    void updateDisplay() override;

public slots:
    void locateAddress();

private:
    QTreeWidget* entryList;
};

// One trigger's property text, marked when the user changed it.
class TriggerPropertyValue : public PropertyValue {
public:
    explicit TriggerPropertyValue(PropertyClass* definition);

    void setStringValue(const QString& text) override;
    QString stringValue() const override { return text; }
    // Sets the text as read from the registers: not a change of the user's.
    void setRead(const QString& text);

    bool modified = false;

private:
    QString text;
};

// One row per trigger of the device, edited through the Properties window.
class EEMTriggersWindow : public DisplayWindow {
    Q_OBJECT

public:
    static constexpr int slotCount = 16;
    static constexpr int propertyCount = 7;

    explicit EEMTriggersWindow(QWidget* parent);
    ~EEMTriggersWindow() override;

    QTreeWidget* triggers() const { return triggerList; }
    TriggerPropertyValue* value(int trigger, int property) const
    {
        return values[size_t(trigger)][size_t(property)].get();
    }
    int currentTriggerIndex() const { return currentTrigger; }
    void updateDisplay() override;

    // The fields of a control word and back; an unknown text leaves its field 0.
    static QString comparisonText(uint32_t control);
    static uint32_t withComparison(uint32_t control, const QString& text);
    static QString signalText(uint32_t control);
    static uint32_t withSignals(uint32_t control, const QString& text);

public slots:
    void locateAddress();
    void showProperties(QTreeWidgetItem* item);
    // Writes back what the user changed in the current trigger.
    void valueChanged();

private:
    void rebuildList();

    QStringList signalNames;
    QStringList comparisonNames;
    QTreeWidget* triggerList;
    std::array<std::unique_ptr<PropertyClass>, propertyCount> definitions;
    std::array<std::array<std::unique_ptr<TriggerPropertyValue>, propertyCount>, slotCount> values;
    std::array<std::unique_ptr<PropertyValueList>, slotCount> lists;
    int currentTrigger = 0;
    bool shownSet = false;
};
