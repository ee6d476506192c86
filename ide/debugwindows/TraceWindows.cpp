/*
 * Shows the debugger's execution counts and its trace buffer as two sortable lists, and as text
 * lines. Each update empties the list, stops if no target is connected, copies the debugger's
 * entries into a temporary list and then builds the rows with sorting suspended. Rows keep their
 * raw numbers beside the texts, for sorting and for moving the debugger to an address on a
 * double-click. The trace window also holds the enabled, wrap and kind settings: the menu and the
 * session change them, and start() sends them to the target.
 */
#include "ide/debugwindows/TraceWindows.h"

#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/DebugLocateDialogs.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/services/ShellServices.h"

#include <QAction>
#include <QDomDocument>
#include <QDomElement>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>

namespace {

using Mode = SymbolicDebuggerInterface::debugMode;

// True also means that theDebugger is not null, and callers rely on this when they use it without
// a check of their own.
bool targetIsConnected()
{
    OrvaneWindow* window = OrvaneWindow::instance();
    return theDebugger && window && window->isTargetConnected();
}

// The main window's display mode, as its three exclusive mode commands hold it.
Mode currentDebugMode()
{
    // Source mode is the fallback: it results when there is no main window, when a command is not
    // found by its name, or when neither of the other two modes is checked.
    if (OrvaneWindow* window = OrvaneWindow::instance()) {
        const auto on = [window](const char* name) {
            auto* command = window->findChild<QAction*>(QString::fromLatin1(name));
            return command && command->isChecked();
        };
        if (on("DebugAssemblyMode"))
            return SymbolicDebuggerInterface::disassemblyMode;
        if (on("DebugInterleavedMode"))
            return SymbolicDebuggerInterface::interlistingMode;
    }
    return SymbolicDebuggerInterface::sourceMode;
}

// One execution count or trace entry as the debugger gives it, located in the window's mode.
struct DebuggerEntry {
    QString file;
    QString function;
    QString description;
    int line = 0;
    uint32_t address = 0;
    uint32_t count = 0;
};

// Every execution count the debugger holds, in its order.
QList<DebuggerEntry> executionCounts()
{
    QList<DebuggerEntry> entries;
    const Mode windowMode = currentDebugMode();
    // The debugger holds the read position, so this call rewinds it and the walk must finish
    // before another one starts. theDebugger must not be null here; both callers test the
    // connection first.
    theDebugger->firstExecutionCount();
    for (;;) {
        // A fresh copy for each entry, so whatever the call leaves in mode does not carry over to
        // the next one.
        Mode mode = windowMode;
        DebuggerEntry e;
        uint32_t extra = 0;
        if (!theDebugger->nextExecutionCount(
                mode, nullptr, e.file, e.line, e.address, e.function, e.count, extra))
            break;
        entries.append(e);
    }
    return entries;
}

// Every trace entry the debugger holds, oldest first; the count is the tick count.
QList<DebuggerEntry> traceEntries()
{
    QList<DebuggerEntry> entries;
    const Mode windowMode = currentDebugMode();
    theDebugger->firstTraceEntry();
    for (;;) {
        Mode mode = windowMode;
        DebuggerEntry e;
        // A false result ends the walk, and the entry passed to that last call is discarded.
        if (!theDebugger->nextTraceEntry(
                mode, nullptr, e.file, e.line, e.address, e.function, e.count, e.description))
            break;
        entries.append(e);
    }
    return entries;
}

int compareNumbers(uint64_t a, uint64_t b)
{
    // Compares instead of subtracting, because an unsigned difference would wrap: 1 - 2 gives a
    // huge positive number, not a negative one.
    return a < b ? -1 : a > b ? 1 : 0;
}

int compareTexts(const QTreeWidgetItem* a, const QTreeWidgetItem* b, int column)
{
    const int order = a->text(column).compare(b->text(column));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int sortColumnOf(const QTreeWidgetItem* item)
{
    // An item that is not in a tree has no sort column, so column 0 is used.
    return item->treeWidget() ? item->treeWidget()->sortColumn() : 0;
}

void makeList(DisplayWindow* window, VindleListView* list, const QStringList& columns)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(list);
    list->setColumnCount(int(columns.size()));
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    for (int column = 0; column < columns.size(); ++column)
        list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    list->setSorting(0, true);
    window->setFocusProxy(list);
}

struct KindEntry {
    TraceWindow::MenuId id;
    int code;
    const char* text;
};

// Ties each menu id to the code the debugger understands. addMenuItems and activated both walk
// this table, so a kind added here appears in the menu and works when chosen.
const KindEntry kindEntries[] = {
    { TraceWindow::InstructionsId, TraceWindow::Instructions, "Trace Instructions" },
    { TraceWindow::JumpsId, TraceWindow::Jumps, "Trace Jumps" },
    { TraceWindow::BreakpointsId, TraceWindow::Breakpoints, "Trace Breakpoints" },
    { TraceWindow::CyclesId, TraceWindow::Cycles, "Trace Cycles" },
};

} // namespace

// ---- Rows

EListViewItem::EListViewItem(QTreeWidget* list, int32_t count, uint32_t address,
    const QString& file, int line, const QString& function)
    : VindleListViewItem(list,
        { QString::number(count), QStringLiteral("0x") + QString::number(address, 16), file,
            QString::number(line), function })
    , count(count)
    , address(address)
{
}

int EListViewItem::compare(const QTreeWidgetItem* other, int column) const
{
    const auto* row = dynamic_cast<const EListViewItem*>(other);
    // The count is compared as a number, since as text 10 would come before 9. A row of another
    // type falls through to the text comparison.
    if (row && column == 0)
        return count < row->count ? -1 : count > row->count ? 1 : 0;
    // The hexadecimal text would put 0x1000 before 0x200, so the stored address decides.
    if (row && column == 1)
        return compareNumbers(address, row->address);
    return compareTexts(this, other, column);
}

bool EListViewItem::operator<(const QTreeWidgetItem& other) const
{
    // QTreeWidget sorts through this operator, which passes the list's current sort column on to
    // compare.
    return compare(&other, sortColumnOf(this)) < 0;
}

TListViewItem::TListViewItem(QTreeWidget* list, QTreeWidgetItem* after, uint32_t entry,
    uint32_t ticks, const QString& description, const QString& function, uint32_t address)
    : VindleListViewItem(list, after,
        { QString::number(entry), description, QString::number(int32_t(ticks)), function })
    , entry(entry)
    , ticks(ticks)
    , address(address)
{
}

int TListViewItem::compare(const QTreeWidgetItem* other, int column) const
{
    const auto* row = dynamic_cast<const TListViewItem*>(other);
    if (row && column == 0)
        return compareNumbers(entry, row->entry);
    if (row && column == 2)
        return compareNumbers(ticks, row->ticks);
    return compareTexts(this, other, column);
}

bool TListViewItem::operator<(const QTreeWidgetItem& other) const
{
    return compare(&other, sortColumnOf(this)) < 0;
}

// ---- Execution counts

ExecutionCountWindow::ExecutionCountWindow(QWidget* parent)
    : DisplayWindow(parent, "$ide_execution_count_window")
    , listView(new VindleListView(this))
{
    makeList(this, listView,
        { QStringLiteral("Count"), QStringLiteral("Address"), QStringLiteral("File"),
            QStringLiteral("Line"), QStringLiteral("In") });
    connect(listView, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { gotoSource(item); });
}

void ExecutionCountWindow::reset()
{
    listView->clear();
}

void ExecutionCountWindow::updateDisplay()
{
    // Emptied before the connection test, so a window without a target shows no rows from an
    // earlier session.
    reset();
    if (!targetIsConnected())
        return;
    const QList<DebuggerEntry> entries = executionCounts();
    // Keeps the list from sorting while rows are added one by one. Each suspendSorting needs the
    // resumeSorting below, with no return between them.
    listView->suspendSorting();
    for (const DebuggerEntry& e : entries)
        new EListViewItem(listView, int32_t(e.count), e.address, e.file, e.line, e.function);
    listView->resumeSorting();
}

QStringList ExecutionCountWindow::textLines()
{
    QStringList lines;
    if (!targetIsConnected())
        return lines;
    // The list shows the address in hexadecimal, the text in decimal.
    for (const DebuggerEntry& e : executionCounts())
        lines.append(QStringLiteral("%1, %2, %3, %4, %5")
                         .arg(QString::number(e.count), QString::number(e.address), e.file,
                             QString::number(e.line), e.function));
    return lines;
}

void ExecutionCountWindow::gotoSource(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<EListViewItem*>(item);
    if (!row || !theDebugger)
        return;
    // Uses the address stored in the row, so the shown hexadecimal text is never parsed.
    theDebugger->setContextAtAddress(row->address);
    takeUpDebuggerContext();
}

// ---- Trace

TraceWindow::TraceWindow(QWidget* parent)
    : DisplayWindow(parent, "$ide_trace_window")
    , listView(new VindleListView(this))
{
    makeList(this, listView,
        { QStringLiteral("Entry"), QStringLiteral("Description"), QStringLiteral("Ticks"),
            QStringLiteral("Function") });
    connect(listView, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { gotoSource(item); });
}

void TraceWindow::reset()
{
    listView->clear();
}

void TraceWindow::updateDisplay()
{
    reset();
    if (!targetIsConnected())
        return;
    const QList<DebuggerEntry> entries = traceEntries();
    uint32_t entry = 0;
    uint32_t previous = 0;
    QTreeWidgetItem* last = nullptr;
    listView->suspendSorting();
    for (const DebuggerEntry& e : entries) {
        // The debugger gives running tick counts, and the row shows the difference: counts 100,
        // 130 and 175 give 0, 30 and 45. A previous count of 0 means there is nothing to measure
        // from. Unsigned subtraction also holds across one wrap of the counter: 0xFFFFFFF0
        // followed by 0x10 gives 32.
        const uint32_t ticks = previous == 0 ? 0 : e.count - previous;
        // Each row is placed after the one before it, and the entry number it carries lets a sort
        // on column 0 restore the debugger's order.
        last
            = new TListViewItem(listView, last, entry, ticks, e.description, e.function, e.address);
        previous = e.count;
        ++entry;
    }
    listView->resumeSorting();
    // Selects the newest entry, after sorting has resumed and the row has its final place. An
    // empty trace has no row to select.
    if (last)
        listView->setCurrentItem(last);
}

QStringList TraceWindow::textLines()
{
    QStringList lines;
    if (!targetIsConnected())
        return lines;
    uint32_t previous = 0;
    for (const DebuggerEntry& e : traceEntries()) {
        // Where the list shows 0 ticks for lack of an earlier count, the text leaves the field
        // empty: counts 100 and 130 begin their lines with "100, ," and "130, 30,".
        const QString since = previous == 0 ? QString() : QString::number(e.count - previous);
        // All values go into one arg call, which replaces the markers in a single pass, so a
        // percent sign in a file name or description is not taken for a marker.
        lines.append(QStringLiteral("%1, %2,%3, %4, %5, %6")
                         .arg(QString::number(e.count), since, e.file, QString::number(e.line),
                             e.function, e.description));
        previous = e.count;
    }
    return lines;
}

void TraceWindow::start()
{
    // Sends the settings held by the window to the target. Those loaded from a session, or chosen
    // while no target was connected, take effect only here.
    if (!theDebugger || theDebugger->traceSupported() == 0)
        return;
    theDebugger->setTraceEnabled(enabled);
    theDebugger->setTraceKinds(uint32_t(traceKind));
    theDebugger->setTraceWrapOnFull(wrap);
}

void TraceWindow::addMenuItems(QMenu* menu)
{
    // The check marks show the target's own state, not the window's fields. Without a connection
    // both masks are 0, so nothing is checked and only Reset stays available.
    const bool connected = targetIsConnected();
    const uint32_t supported = connected ? theDebugger->traceSupported() : 0;
    const uint32_t kinds = connected ? theDebugger->traceKinds() : 0;
    const auto add = [this, menu](MenuId id, const char* text, bool checked, bool available) {
        QAction* entry = menu->addAction(QString::fromLatin1(text));
        entry->setCheckable(id != ResetId);
        entry->setChecked(checked);
        entry->setEnabled(available);
        entry->setData(int(id));
        connect(entry, &QAction::triggered, this, [this, id] { activated(id); });
    };
    add(EnabledId, "Enabled", connected && theDebugger->traceEnabled(), supported != 0);
    add(WrapId, "Wrap on full", connected && theDebugger->traceWrapOnFull(), supported != 0);
    menu->addSeparator();
    // A kind is checked when the target's value equals its code exactly, but it is available as
    // soon as it shares a bit with the supported mask.
    for (const KindEntry& kind : kindEntries)
        add(kind.id, kind.text, connected && kinds == uint32_t(kind.code),
            (supported & uint32_t(kind.code)) != 0);
    menu->addSeparator();
    add(ResetId, "Reset", false, true);
    menu->addSeparator();
}

void TraceWindow::activated(int id)
{
    const bool connected = targetIsConnected();
    for (const KindEntry& kind : kindEntries) {
        if (kind.id != id)
            continue;
        // Replaces the target's kinds instead of adding to them, so choosing one kind drops the
        // one before. The field is set even without a connection, for start() to send later.
        if (connected)
            theDebugger->setTraceKinds(uint32_t(kind.code));
        traceKind = kind.code;
        return;
    }
    switch (id) {
    case WrapId:
        // The toggles start from what the target does now.
        wrap = !(connected && theDebugger->traceWrapOnFull());
        if (connected)
            theDebugger->setTraceWrapOnFull(wrap);
        break;
    case EnabledId:
        // If the session left enabled false but the target is tracing, this gives false and turns
        // tracing off, as the checked menu entry leads the user to expect.
        enabled = !(connected && theDebugger->traceEnabled());
        if (connected)
            theDebugger->setTraceEnabled(enabled);
        break;
    case ResetId:
        if (connected)
            theDebugger->resetTrace();
        // Reads the trace again after the reset; without a connection it just empties the list.
        updateDisplay();
        break;
    default:
        break;
    }
}

void TraceWindow::gotoSource(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<TListViewItem*>(item);
    if (!row || !theDebugger)
        return;
    theDebugger->setContextAtAddress(row->address);
    takeUpDebuggerContext();
}

void TraceWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement trace = document.createElement(QStringLiteral("Trace"));
    const auto yesNo = [](bool on) { return on ? QStringLiteral("Yes") : QStringLiteral("No"); };
    // Saves the window's fields, not the target's state, so a session can be saved with no target
    // connected.
    trace.setAttribute(QStringLiteral("enabled"), yesNo(enabled));
    trace.setAttribute(QStringLiteral("wrap"), yesNo(wrap));
    // The kind is stored as its numeric code, so changing a code changes what existing sessions
    // mean.
    trace.setAttribute(QStringLiteral("type"), QString::number(traceKind));
    element.appendChild(trace);
}

void TraceWindow::loadSession(const QDomDocument&, const QDomElement& element)
{
    const QDomElement trace = element.firstChildElement(QStringLiteral("Trace"));
    // A session without this element keeps the current settings, and so does each missing
    // attribute below.
    if (trace.isNull())
        return;
    // Only the exact text "Yes" turns the setting on; any other value turns it off.
    if (trace.hasAttribute(QStringLiteral("enabled")))
        enabled = trace.attribute(QStringLiteral("enabled")) == QLatin1String("Yes");
    if (trace.hasAttribute(QStringLiteral("wrap")))
        wrap = trace.attribute(QStringLiteral("wrap")) == QLatin1String("Yes");
    if (trace.hasAttribute(QStringLiteral("type")))
        traceKind = trace.attribute(QStringLiteral("type")).toInt();
}

void registerTraceWindows()
{
    // The trace window is registered under a name that differs from its class name, so whoever
    // asks for it must use this string.
    ShellServices::registerToolWindowFactory(QStringLiteral("ExecutionTraceWindow"),
        [](QWidget* parent) { return new TraceWindow(parent); });
    ShellServices::registerToolWindowFactory(QStringLiteral("ExecutionCountsWindow"),
        [](QWidget* parent) { return new ExecutionCountWindow(parent); });
}
