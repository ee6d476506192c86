#pragma once

#include <QMap>
#include <QPointer>
#include <QString>
#include <QWidget>

class PropertyListView;
class PropertyListViewItem;
class PropertyOperations;
class PropertyValueList;
class QComboBox;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class VindleLabel;

// One property set registered with the Properties window.
struct PropertySet {
    QString name;
    // A transient list belongs to the window, which deletes it when it is replaced or
    // removed; any other list stays its caller's.
    PropertyValueList* list = nullptr;
    // Hears valueChanged(PropertyListViewItem*) while the set is shown, when it has that
    // slot.
    QPointer<QObject> receiver;
    // The set's entry in the chooser.
    int position = -1;
    PropertyOperations* operations = nullptr;
};

// The docked tool window that shows one registered property set at a time in a property
// grid, with a chooser of the sets, categorized and alphabetic views and a description of
// the current property. Edits go to the receiver of the shown set only.
class PropertiesWindow : public QWidget {
    Q_OBJECT

public:
    explicit PropertiesWindow(QWidget* parent = nullptr);
    ~PropertiesWindow() override;

    void addPropertySet(const QString& key, QObject* receiver, const QString& name,
        PropertyValueList* list, bool show, PropertyOperations* operations = nullptr);
    void removePropertySet(const QString& key);
    void replacePropertySetValues(
        const QString& key, PropertyValueList* list, PropertyOperations* operations = nullptr);
    void showPropertySet(const QString& key);
    // The set whose name the chooser shows, or null.
    const PropertySet* currentPropertySet() const;
    const PropertySet* propertySet(const QString& key) const;

    PropertyListView* propertyListView() const { return grid; }
    QComboBox* chooser() const { return choice; }
    VindleLabel* descriptionPane() const { return description; }
    QToolButton* alphabeticButton() const { return alphabetic; }
    QToolButton* categorizedButton() const { return categorized; }
    QToolButton* detailsButton() const { return details; }
    PropertyValueList* shownList() const { return shown; }

public slots:
    void redrawProperties();
    void redrawPropertyListProperties(PropertyValueList* list);
    void sortAlphabetic();
    void sortGrouped();
    void showDetails(bool on);
    void propertySelected(QTreeWidgetItem* item);
    void selectPropertySet(const QString& name);

signals:
    void valueChanged(PropertyListViewItem* item);

private:
    void show(PropertySet& set);
    void build(PropertyValueList* list, PropertyOperations* operations);
    void connectReceiver(QObject* receiver);
    void disconnectReceiver(QObject* receiver);
    static void release(PropertyValueList* list);

    QMap<QString, PropertySet> sets;
    PropertyListView* grid;
    QToolButton* alphabetic;
    QToolButton* categorized;
    QToolButton* details;
    VindleLabel* description;
    QToolBar* toolBar;
    QComboBox* choice;
    PropertyValueList* shown = nullptr;
};
