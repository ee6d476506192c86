/*
 * Shows variables as a tree of name and value rows, keeps the tree in step with the debugger and
 * writes edits back to the target. A delivery calls addValue, beginStruct or beginArray, which all
 * reach addRow; it updates the row known for the expression or creates one. The first addRow
 * suspends sorting, and endUpdate deletes the rows still stale and resumes sorting, so a delivery
 * has to finish with endUpdate. Radix, display mode, kind and element count live in maps keyed by
 * expression, apart from the rows. Edits go through assignValue or evaluateEdit, and both do
 * nothing without a current frame.
 */
#include "ide/debugwindows/VariableView.h"

#include "ide/debugwindows/DisplayWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/VariableViewItem.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/VariableValueText.h"

#include <QAbstractItemDelegate>
#include <QHeaderView>
#include <QHelpEvent>
#include <QToolTip>

namespace {

// Every row of a subtree, the item itself first.
template <typename F> void eachRow(QTreeWidgetItem* item, F&& f)
{
    // Items that are not variable rows, such as group titles, are passed over, but their children
    // are still visited. The callback must not delete its row, because the children are read from
    // the item afterwards.
    if (auto* row = dynamic_cast<VariableViewItem*>(item))
        f(row);
    for (int i = 0; i < item->childCount(); ++i)
        eachRow(item->child(i), f);
}

} // namespace

VariableView::VariableView(QWidget* parent, int defaultRadix)
    : VindleListView(parent)
    , defaultRadix(defaultRadix)
{
    setShowFocus(false);
    setColumnCount(2);
    setHeaderLabels({ QStringLiteral("Name"), QStringLiteral("Value") });
    // The name column fits its texts once per update (endUpdate), not at every row change.
    header()->setSectionResizeMode(0, QHeaderView::Interactive);
    header()->setSectionsClickable(false);
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setPaintFlag(true);
    setSorting(0, true);
    // Tooltip events arrive at the viewport and not at the view, so eventFilter has to watch the
    // viewport.
    viewport()->installEventFilter(this);

    createActions();
    // Values are edited by a click on the value column; names of watch rows by a click on
    // the empty row or a double click.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    connect(this, &VariableView::itemRenamed, this, &VariableView::renamedItem);
    connect(this, &QTreeWidget::itemClicked, this, &VariableView::clickedItem);
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int column) {
        auto* row = dynamic_cast<VariableViewItem*>(item);
        if (row && column == VariableViewItem::nameColumn && row->nameEditable()) {
            // The delegate's commitData signal names the editor but no row, so row and column are
            // noted before the editor opens.
            editingRow = row;
            editingColumn = column;
            editItem(row, column);
        }
    });
    // The delegate has written the typed text into the row when this runs.
    connect(itemDelegate(), &QAbstractItemDelegate::commitData, this, [this] {
        VariableViewItem* row = editingRow;
        // Cleared before the signal goes out, so a commit that no noted edit precedes emits
        // nothing.
        editingRow = nullptr;
        if (row)
            emit itemRenamed(row, editingColumn, row->text(editingColumn));
    });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        onRightButtonPressed(
            itemAt(position), viewport()->mapToGlobal(position), columnAt(position.x()));
    });
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        if (settings->debuggerDefaultDisplayMode)
            connect(settings->debuggerDefaultDisplayMode, &EnvironmentPropertyValue::changed, this,
                &VariableView::displayModeChanged);
    // The base class has a selectionChanged with two arguments as well; the empty qOverload picks
    // the one without.
    connect(this, &QTreeWidget::itemSelectionChanged, this,
        qOverload<>(&VariableView::selectionChanged));
    connect(this, &QTreeWidget::itemExpanded, this, &VariableView::rowExpanded);
}

VariableView::~VariableView() = default;

FrameContext* currentFrameContext()
{
    VindleWindow* window = VindleWindow::instance();
    // Without a debugger there is no frame, and with a main window there is one just while the IDE
    // is in the Stopped state. Callers must expect null.
    if (!theDebugger || (window && window->ideState() != VindleWindow::Stopped))
        return nullptr;
    // The frame the user chose in the call stack or the frame box, else the innermost.
    if (window)
        if (FrameContext* selected = window->currentContext())
            return selected;
    return theDebugger->frameCount() > 0 ? theDebugger->frame(0) : nullptr;
}

FrameContext* VariableView::currentFrame() const
{
    return currentFrameContext();
}

// The row argument is ignored: the whole view updates. The frame passed on may be null, so update
// has to cope with that.
void VariableView::refresh(VariableViewItem*)
{
    update(currentFrame());
}

// Writes a value to the target through the row's expression. A missing row or frame makes this a
// no-op, and a rejected expression is swallowed, so the caller gets no sign of failure.
void VariableView::assignValue(VariableViewItem* row, const DebugValue& value)
{
    FrameContext* frame = currentFrame();
    if (!row || !frame)
        return;
    try {
        theDebugger->setExpressionValue(
            DebugContext { frame, QString(), 0 }, row->expression(), value);
    } catch (const ParserException&) {
        // The next update shows what the target holds.
    }
}

// The letter E in the operation stands for the row's expression. For a row "*p", "E=~E" becomes
// "(*p)=~(*p)". The replacement is a single pass over the operation, so a capital E inside the
// expression itself, as in "LED", stays as it is.
void VariableView::evaluateEdit(const QString& operation)
{
    FrameContext* frame = currentFrame();
    auto* row = dynamic_cast<VariableViewItem*>(currentItem());
    if (!frame || !row)
        return;
    // Parenthesized, so that an edit of "*p" changes what p points at and not p.
    const QString e = QLatin1Char('(') + row->expression() + QLatin1Char(')');
    DebugValue result;
    try {
        theDebugger->evaluateValue(DebugContext { frame, row->fileName(), row->line() },
            QString(operation).replace(QStringLiteral("E"), e), result);
    } catch (const ParserException&) {
        // The rows show whatever the refresh finds.
    }
    // The change may show in every debug window: a view in one of them refreshes with all
    // of them, once; a view of its own refreshes itself.
    QWidget* window = parentWidget();
    // Climbs from the parent upwards until a DisplayWindow is found; null at the end means that
    // the view stands outside any debug window.
    while (window && !qobject_cast<DisplayWindow*>(window))
        window = window->parentWidget();
    OrvaneWindow* main = OrvaneWindow::instance();
    if (window && main) {
        emit main->invalidateDisplayWindows();
        main->focusWindow(window);
    } else {
        refresh();
        setFocus();
    }
}

void VariableView::dataIncrement()
{
    evaluateEdit(QStringLiteral("E++"));
}

void VariableView::dataDecrement()
{
    evaluateEdit(QStringLiteral("E--"));
}

void VariableView::dataSetToZero()
{
    evaluateEdit(QStringLiteral("E=0"));
}

void VariableView::dataSetToOne()
{
    evaluateEdit(QStringLiteral("E=1"));
}

void VariableView::dataInvert()
{
    evaluateEdit(QStringLiteral("E=~E"));
}

void VariableView::dataNegate()
{
    evaluateEdit(QStringLiteral("E=-E"));
}

// Rows with radix -1 follow the default, so they are given -1 again to take up the new mode. Rows
// with a radix of their own keep it.
void VariableView::displayModeChanged()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(topLevelItem(i)))
            if (row->radix() == -1)
                row->setRadix(-1);
}

void VariableView::clickedItem(QTreeWidgetItem* item, int column)
{
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (!row)
        return;
    // A click on a name starts an edit just when that name is empty; a filled name takes a double
    // click, so selecting a row does not open an editor.
    if ((column == VariableViewItem::valueColumn && row->valueEditable())
        || (column == VariableViewItem::nameColumn && row->nameEditable()
            && row->name().isEmpty())) {
        editingRow = row;
        editingColumn = column;
        editItem(row, column);
    }
}

namespace {

// The text read in a radix: the digits with or without the radix's prefix; other texts
// read as the value's own text reads them.
DebugValue readValue(const DebugValue& current, const QString& text, int radix)
{
    // For whole numbers in base 2, 8 or 16 the text is converted to decimal first, since fromText
    // takes no radix. In base 16 "0x1F" loses its prefix, "1F" parses to 31 and fromText gets
    // "31"; in base 8 "17" gives "15". A text that does not parse, such as "12" in base 2, goes to
    // fromText unchanged.
    const uint32_t kind = current.kind();
    if ((kind == DebugValue::signedKind || kind == DebugValue::unsignedKind)
        && (radix == 2 || radix == 8 || radix == 16)) {
        QString digits = text.trimmed();
        const QString prefix = radix == 16 ? QStringLiteral("0x")
            : radix == 2                   ? QStringLiteral("0b")
                                           : QString();
        if (!prefix.isEmpty() && digits.startsWith(prefix, Qt::CaseInsensitive))
            digits = digits.mid(prefix.size());
        bool ok = false;
        const qulonglong number = digits.toULongLong(&ok, radix);
        if (ok)
            return DebugValue::fromText(current, QString::number(number));
    }
    return DebugValue::fromText(current, text);
}

} // namespace

// Handles the end of an edit in the value column; name edits are left to others. The typed text is
// read in the radix the row is shown in, so the user can type what the row displays.
void VariableView::renamedItem(QTreeWidgetItem* item, int column, const QString& text)
{
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (!row || column != VariableViewItem::valueColumn)
        return;
    const int radix = row->radix() == -1 ? defaultDisplayRadix() : row->radix();
    DebugValue value;
    if (radix == characterRadix) {
        // In character display the first character counts and the rest is dropped: "A" stores 65.
        // An empty text, or a character above code 255, stores 0. The row's present size is kept.
        const uint code = text.isEmpty() ? 0u : uint(text.at(0).unicode());
        value = DebugValue::makeSigned(code > 255 ? 0 : int8_t(code), row->value().size());
    } else {
        value = readValue(row->value(), text, radix);
    }
    assignValue(row, value);
    row->setState(VariableViewItem::edited);
    refresh();
    // An edit of the status register switches interrupt processing as the commands do.
    if (OrvaneWindow* window = OrvaneWindow::instance())
        window->showInterruptProcessing();
}

// addRow gives this file and line to the rows it creates. A row that is updated in place is not
// given them, so the context has to be set before the first delivery of an expression.
void VariableView::setItemContext(const DebugContext& c)
{
    context = c;
}

// Answers how a pointer is to be shown. An expression met for the first time is recorded as
// pointerValue, so the answer stays the same until setDisplayState changes it or the row is
// forgotten. The count is written just for pointerArray and is otherwise left as the caller set
// it.
int VariableView::pointerDisplay(const QString& expression, const QString&, int, int* count)
{
    const auto mode = modeByExpression.constFind(expression);
    if (mode == modeByExpression.cend()) {
        modeByExpression.insert(expression, pointerValue);
        kindByExpression.insert(expression, pointerKind);
        return pointerValue;
    }
    if (*mode == pointerArray && count)
        *count = countByExpression.value(expression, 0);
    return *mode;
}

int VariableView::arrayDisplay(const QString& expression, const QString&, int* count)
{
    const auto mode = modeByExpression.constFind(expression);
    if (mode == modeByExpression.cend()) {
        modeByExpression.insert(expression, arrayCollapsed);
        kindByExpression.insert(expression, arrayKind);
        // The caller's element count is kept while the array is collapsed, so a later expansion
        // can hand it back. From then on the stored count replaces what the caller passes in.
        countByExpression.insert(expression, count ? *count : 0);
        return arrayCollapsed;
    }
    if (*mode == arrayExpanded && count)
        *count = countByExpression.value(expression, 0);
    return *mode;
}

// Unlike arrays and pointers, structures carry no count; an expression not seen before starts with
// mode 0.
int VariableView::structDisplay(const QString& expression, const QString&)
{
    const auto mode = modeByExpression.constFind(expression);
    if (mode == modeByExpression.cend()) {
        modeByExpression.insert(expression, 0);
        kindByExpression.insert(expression, structKind);
        return 0;
    }
    return *mode;
}

void VariableView::addValue(const QString& name, const QString& expression, const DebugValue& value,
    const QString& typeText, std::unique_ptr<DebugMarkerType> location)
{
    VariableViewItem* row = addRow(name, expression, value, typeText, std::move(location),
        int(value.size()), int(value.bitWidth()));
    const auto mode = modeByExpression.constFind(expression);
    // A recorded mode means the value can be opened, so the expander is shown even while the row
    // has no children. Rows in pointerText mode are left out.
    if (mode != modeByExpression.cend() && *mode != pointerText)
        row->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (value.kind() == DebugValue::stringKind)
        row->setValueEditable(false);
}

// Opens a nesting level: rows added from here on become children of the new row. The caller must
// keep the returned parent and give it to endStruct. For s with a member a that is itself a
// structure, the first call returns null and the second returns the row of s, which endStruct then
// restores.
VariableListBuilder::Parent VariableView::beginStruct(const QString& name,
    const QString& expression, const DebugValue& value, const QString& typeText,
    std::unique_ptr<DebugMarkerType> location, int size)
{
    VariableViewItem* previous = currentParent;
    currentParent = addRow(name, expression, value, typeText, std::move(location), size, 0);
    return previous;
}

void VariableView::endStruct(Parent previous)
{
    currentParent = static_cast<VariableViewItem*>(previous);
}

VariableListBuilder::Parent VariableView::beginArray(const QString& name, const QString& expression,
    const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
    int size)
{
    Parent previous = beginStruct(name, expression, value, typeText, std::move(location), size);
    // beginStruct has just made the new row the current parent, so this locks the array's own row
    // and not the one around it.
    currentParent->setValueEditable(false);
    return previous;
}

void VariableView::endArray(Parent previous)
{
    endStruct(previous);
}

// The maps are emptied before the items are deleted, so no lookup can return a deleted row.
// Radixes are dropped here as well, while forgetExpressions keeps them.
void VariableView::clear()
{
    radixByExpression.clear();
    modeByExpression.clear();
    kindByExpression.clear();
    countByExpression.clear();
    rowByExpression.clear();
    currentParent = nullptr;
    QTreeWidget::clear();
    currentGroup = nullptr;
}

VariableViewItem* VariableView::addRow(const QString& name, const QString& expression,
    const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
    int byteSize, int bitSize)
{
    // Sorting is held back from the first row of a delivery, because the insertions below rely on
    // positions that a sort would change. endUpdate lifts this again.
    if (!delivering) {
        delivering = true;
        suspendSorting();
    }
    // A known expression keeps its row and its place in the tree, whichever parent or group is
    // current now.
    if (VariableViewItem* row = rowByExpression.value(expression)) {
        row->update(name, expression, value, typeText, std::move(location), byteSize, bitSize);
        return row;
    }
    // A radix chosen earlier for this expression wins over the view's default, even if its former
    // row has been deleted since.
    const int radix = radixByExpression.value(expression, defaultRadix);
    VariableViewItem* row;
    if (currentParent) {
        QTreeWidgetItem* last = currentParent->childCount()
            ? currentParent->child(currentParent->childCount() - 1)
            : nullptr;
        row = new VariableViewItem(currentParent, last, context.file, context.line, name,
            expression, value, typeText, radix, std::move(location), byteSize, bitSize);
    } else {
        // With no structure open, a spare row is used up first, then the current group gets the
        // row, then the top level. New rows go after the last sibling and so keep the order of
        // delivery.
        if (spareRow) {
            row = spareRow;
            spareRow = nullptr;
            row->reset();
        } else if (currentGroup) {
            QTreeWidgetItem* last = currentGroup->childCount()
                ? currentGroup->child(currentGroup->childCount() - 1)
                : nullptr;
            row = new VariableViewItem(currentGroup, last);
        } else {
            QTreeWidgetItem* last
                = topLevelItemCount() ? topLevelItem(topLevelItemCount() - 1) : nullptr;
            row = new VariableViewItem(this, last);
        }
        row->assign(context.file, context.line, name, expression, value, radix, std::move(location),
            byteSize, bitSize);
    }
    rowByExpression.insert(expression, row);
    return row;
}

// The first row registered for an expression stays the one that lookups find; a later duplicate is
// not entered.
void VariableView::registerRow(VariableViewItem* row)
{
    if (!rowByExpression.contains(row->expression()))
        rowByExpression.insert(row->expression(), row);
}

VariableViewItem* VariableView::findRow(const QString& expression) const
{
    return rowByExpression.value(expression);
}

// Drops the lookup entry alone. The row stays in the tree, and the next addRow for the expression
// creates another one.
void VariableView::forgetRows(const QString& expression)
{
    rowByExpression.remove(expression);
}

// Marks the top-level variable rows before a delivery; those still stale at endUpdate are deleted.
// Group titles are skipped here, and beginGroup can mark the rows below them.
void VariableView::markAllStale()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(topLevelItem(i)))
            row->markStale();
}

// Makes the titled group the target for rows added outside any structure, creating it if needed.
// The search covers all levels and compares the whole title with case. With markStale the rows
// directly under an existing group are marked, so those still stale at endUpdate disappear.
void VariableView::beginGroup(const QString& title, bool markStale)
{
    const QList<QTreeWidgetItem*> found
        = findItems(title, Qt::MatchExactly | Qt::MatchCaseSensitive | Qt::MatchRecursive, 0);
    if (found.isEmpty()) {
        currentGroup = new GroupTitleItem(this, nullptr, title);
        currentGroup->setExpanded(true);
        currentGroup->setColor(palette().color(QPalette::Mid));
        return;
    }
    currentGroup = dynamic_cast<GroupTitleItem*>(found.first());
    if (!currentGroup) {
        // A row that happens to carry the title's text: file the rows under a title of
        // their own instead of under that row.
        currentGroup = new GroupTitleItem(this, nullptr, title);
        currentGroup->setExpanded(true);
        currentGroup->setColor(palette().color(QPalette::Mid));
        return;
    }
    if (markStale)
        for (int i = 0; i < currentGroup->childCount(); ++i)
            if (auto* row = dynamic_cast<VariableViewItem*>(currentGroup->child(i)))
                row->markStale();
}

// Closes a delivery. Stale rows go first, so that the sort and the column width deal with the
// remaining rows alone. It may also be called when nothing was delivered, as removeAgedRows does;
// sorting is then resumed just if a delivery had suspended it.
void VariableView::endUpdate()
{
    if (topLevelItemCount())
        removeStaleRows(topLevelItem(0));
    currentParent = nullptr;
    if (delivering) {
        delivering = false;
        resumeSorting();
    }
    resizeColumnToContents(0);
    // The selected row may have a new value now, so its properties are shown again.
    if (QTreeWidgetItem* selected = currentItem(); selected && selected->isSelected())
        showProperties(selected);
}

// Has to run before a row is deleted, as the maps would otherwise keep pointers to it and its
// children. The radix is left in place on purpose of reuse: addRow applies it if the expression
// comes back.
void VariableView::forgetExpressions(VariableViewItem* top)
{
    eachRow(top, [this](VariableViewItem* row) {
        const QString& e = row->expression();
        // With duplicate expressions the entry may belong to another row, which must stay
        // findable.
        if (rowByExpression.value(e) == row)
            rowByExpression.remove(e);
        modeByExpression.remove(e);
        countByExpression.remove(e);
        kindByExpression.remove(e);
        if (spareRow == row)
            spareRow = nullptr;
    });
}

void VariableView::deleteStale(QTreeWidgetItem* item)
{
    // Children come before their parent, and from last to first, because each deletion moves the
    // later ones down. A stale row takes its remaining children with it, stale or not.
    for (int i = item->childCount() - 1; i >= 0; --i)
        deleteStale(item->child(i));
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (row && row->state() == VariableViewItem::stale) {
        forgetExpressions(row);
        delete row;
    }
}

void VariableView::removeRow(VariableViewItem* row)
{
    if (!row)
        return;
    forgetExpressions(row);
    delete row;
}

void VariableView::removeStaleRows(QTreeWidgetItem* first)
{
    // Sibling chains are walked by index from the first given; deleting an item moves the
    // later ones down, so the walk goes from the end.
    QTreeWidgetItem* parentItem = first->parent();
    // The first item must not be null; siblings before it are left alone. endUpdate passes the
    // top-level item 0 and so covers the whole tree.
    const int from = parentItem ? parentItem->indexOfChild(first) : indexOfTopLevelItem(first);
    const int count = parentItem ? parentItem->childCount() : topLevelItemCount();
    for (int i = count - 1; i >= from; --i)
        deleteStale(parentItem ? parentItem->child(i) : topLevelItem(i));
}

void VariableView::ageRows()
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(topLevelItem(i)))
            row->setAge(row->age() + 1);
}

// The limit is inclusive: with maxAge 3 a top-level row of age 3 goes and one of age 2 stays.
// Marking the rows stale leaves the deletion to endUpdate, which also removes rows that were stale
// before.
void VariableView::removeAgedRows(int maxAge)
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(topLevelItem(i)))
            if (row->age() >= maxAge)
                row->markStale();
    endUpdate();
}

// An expression without a recorded mode gives false and leaves both outputs untouched. Either
// pointer may be null if the caller does not need that part.
bool VariableView::displayState(const QString& expression, int* mode, int* kind) const
{
    const auto found = modeByExpression.constFind(expression);
    if (found == modeByExpression.cend())
        return false;
    if (mode)
        *mode = *found;
    if (kind)
        *kind = kindByExpression.value(expression);
    return true;
}

void VariableView::setDisplayState(const QString& expression, int kind, int mode, int count)
{
    kindByExpression.insert(expression, kind);
    modeByExpression.insert(expression, mode);
    // In other modes the count stored earlier stays, such as the one arrayDisplay recorded at
    // first sight.
    if (mode == pointerArray)
        countByExpression.insert(expression, count);
}

int VariableView::arrayCount(const QString& expression) const
{
    return countByExpression.value(expression, 0);
}

// Takes effect when addRow next creates a row for the expression; a row that exists already is not
// changed here.
void VariableView::setExpressionRadix(const QString& expression, int radix)
{
    radixByExpression.insert(expression, radix);
}

int VariableView::expressionRadix(const QString& expression) const
{
    return radixByExpression.value(expression, defaultRadix);
}

// Appends to the list without emptying it, so results for several radixes can be gathered in one
// list.
void VariableView::expressionsWithRadix(int radix, QStringList& expressions) const
{
    for (auto i = radixByExpression.cbegin(); i != radixByExpression.cend(); ++i)
        if (i.value() == radix)
            expressions << i.key();
}

void VariableView::setSortsByName(bool on)
{
    byName = on;
    // The rows are put in order again at once, by the column and direction in force. A negative
    // column means that no sorting is set.
    if (sortColumn() >= 0)
        sortItems(sortColumn(), sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
}

QString VariableView::tipText(const QPoint& point) const
{
    auto* row = dynamic_cast<VariableViewItem*>(itemAt(point));
    // An edited row gets no tip, nor does any row while all the tip formats are switched off. An
    // empty result tells eventFilter to hide the tip.
    if (!row || !extendedTipsEnabled() || row->state() == VariableViewItem::edited)
        return QString();
    const uint32_t kind = row->value().kind();
    if (kind != DebugValue::signedKind && kind != DebugValue::unsignedKind)
        return QString();
    return QStringLiteral("<center><b>&nbsp;&nbsp;&nbsp;<u>") + row->expression()
        + QStringLiteral("</u>&nbsp;&nbsp;&nbsp;</b></center><p><table border=\"0\" "
                         "cellpadding=\"0\" cellspacing=\"0\">")
        + extendedTipRows(row->value()) + QStringLiteral("</table>");
}

bool VariableView::eventFilter(QObject* watched, QEvent* event)
{
    // Tooltip events of the viewport end here even when there is no text, so the base class does
    // not put up a tip of its own.
    if (watched == viewport() && event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = tipText(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
            event->ignore();
        } else {
            // Not null here: tipText returns a text just when it found a row at this same
            // position.
            QTreeWidgetItem* item = itemAt(help->pos());
            QRect rect = visualItemRect(item);
            // The tip stays up while the mouse is inside this rectangle, so it is widened from the
            // indented item to the full row.
            rect.setLeft(0);
            rect.setRight(viewport()->width());
            QToolTip::showText(help->globalPos(), text, viewport(), rect);
        }
        return true;
    }
    return VindleListView::eventFilter(watched, event);
}
