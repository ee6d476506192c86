/*
 * Holds one value of a debug view as a tree row and decides how it is drawn, coloured and ordered.
 * Before an update the rows are marked stale; a row delivered again goes through update, which
 * compares the new value with the held one and leaves the row unchanged or marks it and its
 * ancestors changed. The value column is formatted from the held value and the radix, so a change
 * of either ends in refreshValueText. The state drives the colour, while a separate pending flag
 * remembers an edit or error across the stale marking.
 */
#include "ide/debugwindows/VariableViewItem.h"

#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableView.h"

#include <QPainter>
#include <QPalette>

// The value text is shown as given, with no formatting from a held value. Passing edited as the
// state also sets the pending flag, so the first update takes the full path.
VariableViewItem::VariableViewItem(QTreeWidget* view, QTreeWidgetItem* after, int state,
    const QString& fileName, int line, const QString& name, const QString& expression,
    const QString& valueText, int radix)
    : VindleListViewItem(view, after, { name, valueText, QString() })
    , currentValue(QString(), 0)
    , oldValue(QString(), 0)
    , rowRadix(radix)
    , file(fileName)
    , fileLine(line)
    , rowExpression(expression)
{
    setState(state);
    setFixedFont(true);
}

VariableViewItem::VariableViewItem(QTreeWidget* view, QTreeWidgetItem* after)
    : VindleListViewItem(view, after)
{
    setFixedFont(true);
    reset();
}

VariableViewItem::VariableViewItem(QTreeWidgetItem* parentItem, QTreeWidgetItem* after)
    : VindleListViewItem(parentItem, after)
{
    setFixedFont(true);
    reset();
}

VariableViewItem::VariableViewItem(VariableViewItem* parentRow, QTreeWidgetItem* after,
    const QString& fileName, int line, const QString& name, const QString& expression,
    const DebugValue& value, const QString& typeText, int radix,
    std::unique_ptr<DebugMarkerType> location, int byteSize, int bitSize)
    : VindleListViewItem(parentRow, after, { name, QString(), typeText })
    , currentValue(value)
    , oldValue(QString(), 0)
    , rowRadix(radix)
    , file(fileName)
    , fileLine(line)
    , rowExpression(expression)
    , rowTypeText(typeText)
    , where(std::move(location))
    , bytes(byteSize)
    , bits(bitSize)
    , parent(parentRow)
{
    setFixedFont(true);
    // The base constructor has already set the name, which refreshValueText needs before it writes
    // anything. The state stays unchanged, so a new child is not painted red.
    refreshValueText();
    setValueEditable(true);
}

VariableViewItem::~VariableViewItem() = default;

void VariableViewItem::setState(int state)
{
    rowState = state;
    // Set here but not cleared by other states: an edited row marked stale still counts as changed
    // at the next update, even if the same value comes back.
    if (state == edited)
        pendingChange = true;
    setColor(state == changed ? QColor(Qt::red) : QColor());
}

void VariableViewItem::setValueEditable(bool editable)
{
    editableValue = editable;
    // The toolkit's flag covers every column; the view starts edits only where allowed.
    const bool any = editableValue || editableName;
    setFlags(any ? flags() | Qt::ItemIsEditable : flags() & ~Qt::ItemIsEditable);
}

void VariableViewItem::setNameEditable(bool editable)
{
    editableName = editable;
    // Both permissions share one item flag, so it is worked out again from the two fields.
    setValueEditable(editableValue);
}

void VariableViewItem::reset()
{
    for (int column = 0; column < 4; ++column)
        setText(column, QString());
    setState(unchanged);
    // Setting the state to unchanged leaves this flag alone, so an emptied row has to drop it
    // separately.
    pendingChange = false;
    currentValue = DebugValue(QString(), 0);
    oldValue = DebugValue(QString(), 0);
    rowRadix = 0;
    fileLine = 0;
    file.clear();
    rowExpression.clear();
    where.reset();
    bytes = 0;
    bits = 0;
    rowAge = 0;
    setExpanded(false);
    setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

void VariableViewItem::assign(const QString& fileName, int line, const QString& name,
    const QString& expression, const DebugValue& value, int radix,
    std::unique_ptr<DebugMarkerType> location, int byteSize, int bitSize)
{
    file = fileName;
    fileLine = line;
    // The name must be in place before refreshValueText, which skips nameless rows.
    setText(nameColumn, name);
    rowExpression = expression;
    currentValue = value;
    rowRadix = radix;
    where = std::move(location);
    bytes = byteSize;
    bits = bitSize;
    refreshValueText();
    setValueEditable(true);
}

void VariableViewItem::update(const QString& name, const QString& expression,
    const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
    int byteSize, int bitSize)
{
    if (!pendingChange && rowState != edited && value.equals(currentValue)
        && name == text(nameColumn) && expression == rowExpression) {
        // Leaving the stale state is what keeps a row that was delivered again. The previous value
        // stays too: after 5, 7, 7 it is still 5.
        setState(unchanged);
        return;
    }
    pendingChange = false;
    rowAge = 0;
    setObjectName(name);
    rowExpression = expression;
    rowTypeText = typeText;
    where = std::move(location);
    bytes = byteSize;
    bits = bitSize;
    // The held value moves to the previous one before it is replaced: going from 5 to 7 leaves 5
    // as previous and 7 as current.
    oldValue = currentValue;
    currentValue = value;
    setText(typeColumn, typeText);
    setValueEditable(true);
    refreshValueText();
    markChanged();
}

void VariableViewItem::refreshValueText()
{
    if (!text(nameColumn).isEmpty())
        setText(valueColumn, formatValue(currentValue, rowRadix));
}

void VariableViewItem::setRadix(int radix)
{
    // An open editor holds text in the old radix, but an edit is read in the row's radix: 10 typed
    // as decimal would be read as 16 after a switch to hexadecimal.
    if (QTreeWidget* view = treeWidget()) {
        if (view->isPersistentEditorOpen(this, nameColumn))
            view->closePersistentEditor(this, nameColumn);
        if (view->isPersistentEditorOpen(this, valueColumn))
            view->closePersistentEditor(this, valueColumn);
    }
    rowRadix = radix;
    refreshValueText();
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(child(i)))
            row->setRadix(radix);
}

void VariableViewItem::markStale()
{
    setState(stale);
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(child(i)))
            row->markStale();
}

void VariableViewItem::markChanged()
{
    // A structure is delivered before its members, so a member that changes later turns the
    // already updated structure red as well.
    for (VariableViewItem* row = this; row; row = row->parent)
        row->setState(changed);
}

void VariableViewItem::setErrorText(const QString& text)
{
    // The edited state forces the next update through its full path, which restores the value, the
    // type and the editing that are taken away here. The children go stale, since they belong to a
    // value that could not be read.
    setState(edited);
    setText(valueColumn, text);
    setText(typeColumn, QString());
    setValueEditable(false);
    for (int i = 0; i < childCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(child(i)))
            row->markStale();
}

QString VariableViewItem::addressText() const
{
    return where ? where->text() : QString();
}

QString VariableViewItem::previousValueText() const
{
    return formatValue(oldValue, rowRadix);
}

void VariableViewItem::paintCell(
    QPainter* painter, const QPalette& palette, int column, int width, int align)
{
    VindleListViewItem::paintCell(painter, palette, column, width, align);
    // The rules under the rows make a grid.
    const int y = std::max(height(), 1) - 1;
    painter->setPen(palette.color(QPalette::Button));
    painter->drawLine(0, y, width, y);
}

int VariableViewItem::compare(const QTreeWidgetItem* other, int column) const
{
    if (text(nameColumn).isEmpty())
        return 1;
    if (other->text(nameColumn).isEmpty())
        return -1;
    auto* view = dynamic_cast<VariableView*>(treeWidget());
    const auto textOrder = [&] { return QString::compare(text(column), other->text(column)); };
    if (!view)
        return textOrder() < 0 ? -1 : textOrder() > 0 ? 1 : 0;
    // A row under a group title has no variable row above it and so counts as top level. The
    // qualified call is needed because the member named parent hides the toolkit's function.
    if (!dynamic_cast<VariableViewItem*>(QTreeWidgetItem::parent()) && view->sortsByName())
        return textOrder() < 0 ? -1 : textOrder() > 0 ? 1 : 0;
    auto* row = dynamic_cast<const VariableViewItem*>(other);
    if (!row)
        return 0;
    // Rows with a location come before rows without one. Among located rows the lower address
    // comes first, as 0x1000 before 0x1004.
    if (!row->where)
        return 1;
    if (!where)
        return -1;
    if (where->equals(row->where.get()))
        return 0;
    return where->lessThan(row->where.get()) ? -1 : 1;
}

bool VariableViewItem::operator<(const QTreeWidgetItem& other) const
{
    const QTreeWidget* view = treeWidget();
    return compare(&other, view ? view->sortColumn() : 0) < 0;
}

GroupTitleItem::GroupTitleItem(QTreeWidget* view, QTreeWidgetItem* after, const QString& title)
    : VindleListViewItem(view, after, { title })
{
    setBold(true);
}

void GroupTitleItem::paintCell(
    QPainter* painter, const QPalette& palette, int column, int width, int align)
{
    VindleListViewItem::paintCell(painter, palette, column, width, align);
    // Wider than the cell, so the rules of neighbouring title cells join.
    const int y = std::max(height(), 1) - 1;
    painter->setPen(palette.color(QPalette::Button));
    painter->drawLine(-2, y, width + 2, y);
}
