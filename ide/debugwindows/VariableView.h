#pragma once

#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/VariableListBuilder.h"
#include "ide/widgets/VindleListView.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class GroupTitleItem;
class QActionGroup;
class VindleAction;
class VindlePopupMenu;

// The register context in which the debug windows evaluate: the innermost frame while the
// debugged program is stopped; null while it runs or without a debugger.
FrameContext* currentFrameContext();
class VariableViewItem;

// The tree of named values of the watch, locals, globals, autos and register windows. The
// debugger fills it as a builder; an update keeps the rows delivered again, paints changed
// values red and deletes the rows no longer delivered, while the user's choices for each
// expression (radix, pointer and array display, element count) outlive the updates.
class VariableView : public VindleListView, public VariableListBuilder {
    Q_OBJECT

public:
    // Which display question the debugger asked for an expression.
    enum DisplayKind { arrayKind = 0, pointerKind = 1, structKind = 2 };

    // Register windows start new rows in hexadecimal (16); the others follow the default.
    VariableView(QWidget* parent, int defaultRadix);
    ~VariableView() override;

    // Writes a value through the row's expression in the current frame.
    virtual void assignValue(VariableViewItem* row, const DebugValue& value);
    // Refills the view for a frame; each window says what it evaluates.
    virtual void update(FrameContext* frame) = 0;
    // update with the current frame.
    virtual void refresh(VariableViewItem* ignored = nullptr);

    void setItemContext(const DebugContext& context) override;
    int pointerDisplay(
        const QString& expression, const QString& typeName, int pointerValue, int* count) override;
    int arrayDisplay(const QString& expression, const QString& typeName, int* count) override;
    int structDisplay(const QString& expression, const QString& typeName) override;
    void addValue(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location) override;
    Parent beginStruct(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endStruct(Parent previous) override;
    Parent beginArray(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endArray(Parent previous) override;
    // Empties the maps (radix choices too) and deletes every row.
    void clear() override;

    VariableViewItem* addRow(const QString& name, const QString& expression,
        const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
        int byteSize, int bitSize);
    void registerRow(VariableViewItem* row);
    VariableViewItem* findRow(const QString& expression) const;
    void forgetRows(const QString& expression);
    void markAllStale();
    void beginGroup(const QString& title, bool markStale);
    void endUpdate();
    void removeStaleRows(QTreeWidgetItem* first);
    void ageRows();
    void removeAgedRows(int maxAge);
    bool displayState(const QString& expression, int* mode, int* kind) const;
    void setDisplayState(const QString& expression, int kind, int mode, int count);
    int arrayCount(const QString& expression) const;
    void setExpressionRadix(const QString& expression, int radix);
    int expressionRadix(const QString& expression) const;
    void expressionsWithRadix(int radix, QStringList& expressions) const;

    void setSpareRow(VariableViewItem* row) { spareRow = row; }
    VariableViewItem* currentRowParent() const { return currentParent; }
    GroupTitleItem* group() const { return currentGroup; }
    const DebugContext& itemContext() const { return context; }
    int newRowRadix() const { return defaultRadix; }
    // Top-level rows sort by name instead of by address.
    bool sortsByName() const { return byName; }
    void setSortsByName(bool on);
    // The extended tip of the integer row under a viewport point; empty for none.
    QString tipText(const QPoint& point) const;

    // ---- Formats, display modes and the context menu
    // The menu of a row: radices, pointer and array display, the edit commands, locate
    // memory and the properties. Nothing without a row.
    virtual void showContextMenu(QTreeWidgetItem* item, const QPoint& point, int column);
    // Shows a pointer, array or structure row in another display mode (count elements for
    // mode 2) by evaluating it again.
    void setPointerDisplay(VariableViewItem* row, int mode, int count);
    VindlePopupMenu* contextMenu() const { return menu; }
    // The next delivered row goes to the top level.
    void resetInsertionPoint() { currentParent = nullptr; }
    // Deletes a row with its children, and its expressions' entries with them.
    void removeRow(VariableViewItem* row);
    VindleAction* binaryAction = nullptr;
    VindleAction* octalAction = nullptr;
    VindleAction* decimalAction = nullptr;
    VindleAction* hexadecimalAction = nullptr;
    VindleAction* unsignedAction = nullptr;
    VindleAction* characterAction = nullptr;
    VindleAction* stringAction = nullptr;
    VindleAction* arrayAction = nullptr;
    VindleAction* valueAction = nullptr;
    VindleAction* dereferenceAction = nullptr;
    VindleAction* sortByNameAction = nullptr;
    VindleAction* sortByAddressAction = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    // The one-click edits of the selected row.
    void dataIncrement();
    void dataDecrement();
    void dataSetToZero();
    void dataSetToOne();
    void dataInvert();
    void dataNegate();
    // Rows that follow the default radix show their values in the new default.
    void displayModeChanged();
    // Starts the in-place edit of an editable value.
    void clickedItem(QTreeWidgetItem* item, int column);
    // Ends an in-place edit: the text is read in the row's radix and written to the target.
    void renamedItem(QTreeWidgetItem* item, int column, const QString& text);

    void onRightButtonPressed(QTreeWidgetItem* item, const QPoint& point, int column);
    // The selected row's texts in the Properties window.
    void showProperties(QTreeWidgetItem* item);
    // A row opened for the first time lists its elements, members or pointed-to object.
    void rowExpanded(QTreeWidgetItem* item);
    void showAsBinary(bool on);
    void showAsOctal(bool on);
    void showAsDecimal(bool on);
    void showAsUnsigned(bool on);
    void showAsHexadecimal(bool on);
    void showAsAscii(bool on);
    void showAsString(bool on);
    void showAsArray(bool on);
    void showValue(bool on);
    void dereference(bool on);
    void sortAlphabetic();
    void sortNumeric();
    void properties();
    void locateMemory();

signals:
    // An in-place edit of a column ended with the text.
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);

private:
    FrameContext* currentFrame() const;
    void evaluateEdit(const QString& text);
    void forgetExpressions(VariableViewItem* row);
    void deleteStale(QTreeWidgetItem* item);

    // Null: the next row goes to the top level.
    VariableViewItem* currentParent = nullptr;
    DebugContext context;
    VariableViewItem* spareRow = nullptr;
    int defaultRadix;
    bool byName = false;
    QMap<QString, int> radixByExpression;
    QMap<QString, int> modeByExpression;
    QMap<QString, int> kindByExpression;
    QMap<QString, int> countByExpression;
    QMap<QString, VariableViewItem*> rowByExpression;
    GroupTitleItem* currentGroup = nullptr;
    // Rows arrive between the first delivery and endUpdate with sorting held off, so an
    // update sorts once.
    bool delivering = false;
    // The row whose value is being edited in place.
    QPointer<VariableViewItem> editingRow;
    int editingColumn = 1;

    // Formats, display modes and the context menu (VariableViewMenu.cpp).
    void createActions();
    // The view's own selection handler stays reachable beside the menu's helper.
    using VindleListView::selectionChanged;
    void selectionChanged();
    void checkRadixAction(VariableViewItem* row);
    void setSelectedRadix(int radix);
    bool askElementCount(int start, int* count);
    VindlePopupMenu* menu = nullptr;
    // Set while a display change evaluates a row, whose opening then lists nothing more.
    bool changingDisplay = false;
    // Set while the menu shows a row's display mode on its actions.
    bool syncingDisplayActions = false;
};
