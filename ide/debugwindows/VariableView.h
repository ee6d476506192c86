#pragma once

#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/VariableListBuilder.h"
#include "ide/widgets/VindleListView.h"

#include <QMap>
#include <QPointer>
#include <QStringList>

class GroupTitleItem;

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
};
