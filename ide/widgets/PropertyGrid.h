#pragma once

#include <functional>

class PropertyValue;
class PropertyValueList;
class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// What the kit uses of the program's property grid, the editor of the Properties window,
// which is built above the kit. Start-up installs the maker; without one the kit's panels
// show no grid.
class PropertyGridInterface {
public:
    // The run-time kind of the rows that edit a property value (group rows differ).
    static constexpr int propertyRowType = 2;

    virtual ~PropertyGridInterface() = default;
    // The grid widget, owned by the parent it was made with; the interface lives as long.
    virtual QTreeWidget* gridView() = 0;
    // Shows the values grouped by their definitions' groups; edits go to them directly.
    virtual void setPropertyValues(PropertyValueList* values, QObject* owner) = 0;
    // The value that a property row edits; null for any other row.
    virtual PropertyValue* rowValue(QTreeWidgetItem* row) const = 0;
};

using PropertyGridMaker = std::function<PropertyGridInterface*(QWidget* parent)>;
void setPropertyGridMaker(PropertyGridMaker maker);
// A new grid with the parent, or null when no maker is installed.
PropertyGridInterface* makePropertyGrid(QWidget* parent);
