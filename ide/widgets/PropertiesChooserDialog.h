#pragma once

#include <QWidget>

class PropertyGridInterface;
class PropertyValueList;
class QTreeWidgetItem;
class VindleLabel;

// A panel with the property grid over a list of values and, under it, the description of
// the selected property. It neither owns nor frees the values.
class PropertiesChooserDialog : public QWidget {
    Q_OBJECT

public:
    PropertiesChooserDialog(QWidget* parent, PropertyValueList* values);
    ~PropertiesChooserDialog() override;

    PropertyGridInterface* propertyGrid() const { return grid; }
    VindleLabel* descriptionLabel() const { return description; }

private slots:
    void propertySelected(QTreeWidgetItem* item);

private:
    PropertyGridInterface* grid;
    VindleLabel* description;
};
