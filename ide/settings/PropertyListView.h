#pragma once

#include "ide/widgets/PropertyGrid.h"
#include "ide/widgets/VindleListView.h"

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>

class PropertyClass;
class PropertyListView;
class PropertyValue;
class PropertyValueList;
class QComboBox;
class QFrame;
class QLineEdit;
class QSpinBox;
class QToolButton;

// The operations a property list offers on one of its values, shown as the grid's
// context menu.
class PropertyOperations {
public:
    virtual ~PropertyOperations() = default;
    // The menu texts for the value; an empty list means no menu.
    virtual QStringList operations(PropertyValue* value) = 0;
    // Carries out the operation of that menu text on the value.
    virtual void perform(PropertyValue* value, const QString& operation) = 0;
};

// A category header of the grid. Never selectable.
class PropertyGroup : public QTreeWidgetItem {
public:
    static constexpr int itemType = 1;

    PropertyGroup(QTreeWidget* parent, const QString& name);

    int rtti() const { return type(); }
    // Categories and rows sort by their Property text in the user's locale.
    bool operator<(const QTreeWidgetItem& other) const override;
    virtual void paintCell(QPainter* painter, const QPalette& palette, int column, int width);
};

// One property: its name on the left, its value on the right, and on the current row an
// in-place editor over the value. The row never owns its value.
class PropertyListViewItem : public QObject, public QTreeWidgetItem {
    Q_OBJECT

public:
    static constexpr int itemType = 2;

    PropertyListViewItem(QTreeWidget* parent, QTreeWidgetItem* after, PropertyValue* value);
    PropertyListViewItem(QTreeWidgetItem* parent, PropertyValue* value);
    PropertyListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, PropertyValue* value);
    ~PropertyListViewItem() override;

    int rtti() const { return type(); }
    PropertyValue* propertyValue() const { return value; }
    // Rebinds the row; it repaints only when the value text differs.
    void setPropertyValue(PropertyValue* value);

    // Column 0 is the definition's short name, a sub-property's indented under its parent;
    // column 1 the value text, or the special-value text at a ranged integer's minimum.
    QString text(int column) const;
    // The texts follow the value; setting one only warns.
    void setText(int column, const QString& text);
    QVariant data(int column, int role) const override;
    void setData(int column, int role, const QVariant& value) override;
    bool operator<(const QTreeWidgetItem& other) const override;

    // Builds the editor of the value's type if needed and places it over the Value cell;
    // it takes the focus unless told to leave the focus where it is.
    void showEditor(bool takeFocus = true);
    void hideEditor();
    // The row's editor of that kind, created in the editor box when missing.
    QLineEdit* lineEdit();
    QComboBox* comboBox();
    QSpinBox* spinBox();
    QFrame* editorBox() const { return box; }
    QToolButton* dialogButton() const { return button; }

    virtual void paintCell(QPainter* painter, const QPalette& palette, int column, int width);
    // Called on a double click; rows of other kinds may act on it.
    virtual void doubleClicked() { }

    // "%1, %2pt" and the weight and slant of a font given in QFont's string form.
    static QString fontSummary(const QString& fontText);

public slots:
    // Writes the in-place editor's content to the value.
    void setValue();
    // Opens the dialog editor of the value's type.
    void editProperty();

private:
    PropertyListView* listView() const;
    void init();
    void repaintRow();

    QToolButton* button = nullptr;
    PropertyValue* value;
    QPointer<QLineEdit> line;
    QFrame* box = nullptr;
    QPointer<QComboBox> combo;
    QPointer<QSpinBox> spin;
    QString choices;
};

// The property grid: a two-column list of a PropertyValueList, alphabetic or under
// category headers, that edits the current row in place and writes every edit straight
// into its value. It never owns the list or the values.
class PropertyListView : public VindleListView, public PropertyGridInterface {
    Q_OBJECT

public:
    explicit PropertyListView(QWidget* parent = nullptr, const char* name = nullptr);
    // Wide enough for the names and categories whole, with room left for the values.
    QSize sizeHint() const override;
    ~PropertyListView() override;

    void setProperties(PropertyValueList* list, PropertyOperations* operations = nullptr);
    void setGroupedProperties(PropertyValueList* list, PropertyOperations* operations = nullptr);
    // Rebinds the rows of definitions still in the list, drops the others and adds rows for
    // new ones, keeping the current row and its editor.
    void updateProperties(
        PropertyValueList* list, bool hideEditorFirst, PropertyOperations* operations = nullptr);
    PropertyValueList* propertyList() const { return currentList; }
    PropertyOperations* propertyOperations() const { return operations; }
    bool isGrouped() const { return grouped; }
    void hideEditor();
    PropertyGroup* groupItem(const QString& name);
    virtual void setCurrentProperty(const QString& name);
    // Hides the editor of the current row, makes the item current and shows its editor.
    void setCurrentItem(QTreeWidgetItem* item);
    bool isGroupOpen(const QString& text) const { return groupOpenStates.value(text); }

    // The grid as the widget kit's panels use it.
    QTreeWidget* gridView() override { return this; }
    // A grouped build without operations; an owner with a valueChanged(PropertyListViewItem*)
    // slot hears every edit.
    void setPropertyValues(PropertyValueList* values, QObject* owner) override;
    PropertyValue* rowValue(QTreeWidgetItem* row) const override;

public slots:
    void updateEditorSize();
    void itemPressed(QTreeWidgetItem* item, const QPoint& position, int column);
    void itemDoubleClicked(QTreeWidgetItem* item);
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);
    void saveGroupSettings();

signals:
    void valueChanged(PropertyListViewItem* item);
    void selectionChanged(QTreeWidgetItem* item);

protected:
    // The view's own selection handler stays reachable beside the signal of the same name.
    using VindleListView::selectionChanged;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class PropertyListViewItem;
    void build(PropertyValueList* list, PropertyOperations* operations, bool groupedBuild);
    PropertyListViewItem* currentPropertyItem() const;
    void currentRowChanged(QTreeWidgetItem* current);
    void rowDestroyed(PropertyListViewItem* row);
    void fitNameColumn();
    // Whether a widget of this window other than the grid and its editor has the keys, or
    // gets them back once a box has closed.
    bool keysElsewhere() const;

    QMap<QString, bool> groupOpenStates;
    QMap<PropertyClass*, PropertyListViewItem*> rowsByDefinition;
    bool grouped = false;
    PropertyValueList* currentList = nullptr;
    PropertyOperations* operations = nullptr;
    // The row that shows an editor, so a row being deleted never has it hidden twice.
    PropertyListViewItem* editorRow = nullptr;
    bool building = false;
    // Set while the grid fills itself: the current row's editor then takes the keys only
    // from the grid itself, never from the window or box the user is working in.
    bool keysStayPut = false;
};
