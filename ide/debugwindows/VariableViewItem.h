#pragma once

#include "debugger/DebugMarkerType.h"
#include "debugger/DebugValue.h"
#include "ide/widgets/VindleListView.h"

#include <QObject>

#include <memory>

// One named value of a variable view: its expression, its current and previous value, its
// radix and location, and whether it changed at the last update. Members, elements and
// dereferenced targets are child rows.
class VariableViewItem : public QObject, public VindleListViewItem {
    Q_OBJECT

public:
    enum State { unchanged = 0, changed = 1, stale = 2, edited = 3 };
    enum Column { nameColumn = 0, valueColumn = 1, typeColumn = 2 };

    // A top-level row that a window makes itself, with its texts.
    VariableViewItem(QTreeWidget* view, QTreeWidgetItem* after, int state, const QString& fileName,
        int line, const QString& name, const QString& expression, const QString& valueText,
        int radix);
    // Empty rows.
    VariableViewItem(QTreeWidget* view, QTreeWidgetItem* after);
    VariableViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after);
    // A child row under another row, as the builder delivers it.
    VariableViewItem(VariableViewItem* parent, QTreeWidgetItem* after, const QString& fileName,
        int line, const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, int radix, std::unique_ptr<DebugMarkerType> location, int byteSize,
        int bitSize);
    ~VariableViewItem() override;

    void reset();
    // Takes what the debugger delivered again; marks the row and its ancestors changed
    // when anything differs or the row was edited.
    void update(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int byteSize,
        int bitSize);
    void refreshValueText();
    void setRadix(int radix);
    void markStale();
    void markChanged();
    void setErrorText(const QString& text);

    int state() const { return rowState; }
    void setState(int state);
    const DebugValue& value() const { return currentValue; }
    const DebugValue& previousValue() const { return oldValue; }
    int radix() const { return rowRadix; }
    QString fileName() const { return file; }
    int line() const { return fileLine; }
    void setLine(int line) { fileLine = line; }
    DebugMarkerType* location() const { return where.get(); }
    int byteSize() const { return bytes; }
    int bitSize() const { return bits; }
    VariableViewItem* parentRow() const { return parent; }
    int age() const { return rowAge; }
    void setAge(int age) { rowAge = age; }
    bool valueEditable() const { return editableValue; }
    void setValueEditable(bool editable);
    // The name of a watch row can be typed over in place.
    bool nameEditable() const { return editableName; }
    void setNameEditable(bool editable);

    QString name() const { return text(nameColumn); }
    QString valueText() const { return text(valueColumn); }
    QString expression() const { return rowExpression; }
    QString typeText() const { return rowTypeText; }
    QString addressText() const;
    QString byteSizeText() const { return QString::number(bytes); }
    QString radixText() const { return QString::number(rowRadix); }
    QString previousValueText() const;

    // Fills a new top-level row as the builder delivers it.
    void assign(const QString& fileName, int line, const QString& name, const QString& expression,
        const DebugValue& value, int radix, std::unique_ptr<DebugMarkerType> location, int byteSize,
        int bitSize);

    void paintCell(
        QPainter* painter, const QPalette& palette, int column, int width, int align) override;
    // Nameless rows last; by name at the top level when the view sorts by name, otherwise
    // by location, so members and elements keep address order.
    int compare(const QTreeWidgetItem* other, int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    int rowState = unchanged;
    DebugValue currentValue;
    DebugValue oldValue;
    int rowRadix = -1;
    QString file;
    int fileLine = 0;
    QString rowExpression;
    QString rowTypeText;
    std::unique_ptr<DebugMarkerType> where;
    int bytes = 0;
    int bits = 0;
    VariableViewItem* parent = nullptr;
    int rowAge = 0;
    bool editableValue = false;
    bool editableName = false;
    // Edited or failed since the last update: the next one counts the row as changed even
    // after the view marked it stale for that update.
    bool pendingChange = false;
};

// The bold heading under which a register window files the rows of one group.
class GroupTitleItem : public VindleListViewItem {
public:
    GroupTitleItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& title);
    void paintCell(
        QPainter* painter, const QPalette& palette, int column, int width, int align) override;
};
