/*
 * Shows breakpoints as a tree of group rows with breakpoint rows below them, and gives menus,
 * editors and disassembly views one place to set, find and change them. Apart from the loading of
 * built-in groups, a state change goes through setItemState, which tells the editors and then lets
 * the row act on its new state. A row may delete itself on such a change, so the loops that change
 * states collect their rows first. Lookups share a cached list of rows in display order, which
 * signals from the list's model mark as stale. When a debugger session is active, its handles tie
 * rows to the debugger's own breakpoints, and the row shown as hit is found through them or by
 * built-in name.
 */
#include "ide/debugwindows/BreakpointWindow.h"

#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "debugger/ZelkBreakpoint.h"
#include "ide/debugwindows/BreakpointDialog.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QHeaderView>
#include <QToolBar>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <memory>

namespace {

// Set by the constructor, so the newest window is the one instance() gives; the destructor clears
// it only if it still points at that window.
BreakpointWindow* theBreakpointWindow = nullptr;

// Finds a shared action by its object name among the main window's children. The result is null
// when there is no main window yet or no action has that name, and callers then leave the entry
// out.
QAction* command(const char* name)
{
    VindleWindow* window = VindleWindow::instance();
    return window ? window->findChild<QAction*>(QString::fromLatin1(name)) : nullptr;
}

// An address text as the disassembly views name their breakpoints.
QString addressText(uint32_t address)
{
    // Base 16 without padding, in lower case: 4096 gives "0x1000" and 255 gives "0xff". The text
    // must equal a row's first column exactly, because address lookups compare these strings and
    // not numbers.
    return QStringLiteral("0x%1").arg(address, 0, 16);
}

} // namespace

BreakpointWindow* BreakpointWindow::instance()
{
    return theBreakpointWindow;
}

// True only with a debugger object and the IDE in its Running or Stopped state. Code here checks
// it before asking the debugger about handles.
bool BreakpointWindow::isDebugging()
{
    VindleWindow* window = VindleWindow::instance();
    if (!window || !theDebugger)
        return false;
    const int state = window->ideState();
    return state == VindleWindow::Running || state == VindleWindow::Stopped;
}

// The order matters: the list must exist before its signals are connected, and the signals must be
// connected before defaultGroup() adds the first row, so that the insertion already marks the row
// cache as stale.
BreakpointWindow::BreakpointWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_breakpoint_window"));
    theBreakpointWindow = this;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tools = new QToolBar(QStringLiteral("Breakpoint Toolbar"), this);
    tools->setObjectName(QStringLiteral("breakpoint-toolbar"));
    tools->setMovable(false);
    tools->setFocusPolicy(Qt::NoFocus);
    tools->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    layout->addWidget(tools);
    list = new VindleListView(this, "breakpoint-list");
    list->setColumnCount(1);
    list->setHeaderLabels({ QStringLiteral("Location") });
    list->header()->setStretchLastSection(true);
    list->setRootIsDecorated(true);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    list->setSorting(0, true);
    layout->addWidget(list, 100);
    // Focus given to the window or its toolbar lands on the list. showProperties depends on this,
    // as it does nothing while the list lacks focus.
    setFocusProxy(list);
    tools->setFocusProxy(list);

    goToSourceAction
        = new VindleAction(QStringLiteral("Go To Source Code"), QIcon(*goToSourceCodeIcon()),
            QStringLiteral("Go To Source Code"), QKeySequence(), this, "breakpoint-go-to-source");
    connect(goToSourceAction, &VindleAction::activated, this, &BreakpointWindow::goToSource);
    // Toolbar entries are the main window's own actions, so their enabled state and shortcuts are
    // shared with its menus. An action that does not exist at this moment is skipped and is not
    // added later.
    const auto addTool = [this](const char* name) {
        if (QAction* action = command(name))
            tools->addAction(action);
    };
    addTool("BreakpointNew");
    tools->addSeparator();
    addTool("BreakpointToggleEnable");
    addTool("BreakpointDelete");
    tools->addSeparator();
    tools->addAction(goToSourceAction);
    tools->addSeparator();
    addTool("BreakpointDeleteAll");
    addTool("BreakpointDisableAll");
    addTool("BreakpointEnableAll");
    tools->addSeparator();
    addTool("BreakpointNewGroup");

    // The position arrives in viewport coordinates: itemAt takes it as it is, but the menu needs
    // it mapped to the screen. A click below the last row gives a null row, which selects the menu
    // for empty space.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* row = list->itemAt(at);
        contextMenuRequested(row, list->viewport()->mapToGlobal(at), 0);
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { doubleClicked(); });
    connect(list, &QTreeWidget::itemActivated, this, [this] { goToSource(); });
    connect(list, &QTreeWidget::currentItemChanged, this,
        [this](QTreeWidgetItem* row) { showProperties(row); });
    // A click on the row that is already current (the one just set from an editor) shows
    // its properties too.
    connect(list, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* row) { showProperties(row); });
    // The display-order list of rows is made again after any change to the tree.
    const auto stale = [this] { rowCacheValid = false; };
    QAbstractItemModel* model = list->model();
    // A group's folder shows open only while it is open and has rows.
    const auto folder = [this](const QModelIndex& parent) {
        // Inserted or removed rows make the cache stale as well as possibly changing the folder.
        // For top-level changes the parent is no group, so the cast yields null and only the cache
        // is affected.
        rowCacheValid = false;
        if (auto* group = dynamic_cast<BreakpointGroupItem*>(list->item(parent)))
            group->openChanged();
    };
    connect(model, &QAbstractItemModel::rowsInserted, this, folder);
    connect(model, &QAbstractItemModel::rowsRemoved, this, folder);
    connect(model, &QAbstractItemModel::rowsMoved, this, stale);
    connect(model, &QAbstractItemModel::layoutChanged, this, stale);
    connect(model, &QAbstractItemModel::modelReset, this, stale);

    defineProperties();
    defaultGroup();
    EditorNeighbours::setBreakpoints(this);
    // The call stack and the disassembly views ask here, unless another answers already.
    if (!breakpointAccess())
        setBreakpointAccess(this);
}

// Each registration is cleared only if it still names this window, so destroying an older window
// leaves a newer one registered.
BreakpointWindow::~BreakpointWindow()
{
    if (EditorNeighbours::breakpoints() == this)
        EditorNeighbours::setBreakpoints(nullptr);
    if (breakpointAccess() == this)
        setBreakpointAccess(nullptr);
    // The rows go now, and the list's signals no longer reach the window: the list itself
    // goes only after this destructor, when the window is no longer one.
    disconnect(list->model(), nullptr, this, nullptr);
    disconnect(list, nullptr, this, nullptr);
    list->clear();
    if (theBreakpointWindow == this)
        theBreakpointWindow = nullptr;
}

// Fills definitions with borrowed pointers to the shared set, which outlives the window.
// showProperties finds them by key, so a key used there needs an entry in this table.
void BreakpointWindow::defineProperties()
{
    // One row of plain text data, from which a PropertyClass is made the first time a window is
    // built.
    struct Definition {
        const char* key;
        PropertyClass::Type type;
        const char* group;
        const char* shortName;
        const char* description;
    };
    static const Definition table[] = {
        { "filename", PropertyClass::String, "Persistent", "File Name",
            "The source file name the breakpoint is set on." },
        { "linenumber", PropertyClass::Integer, "Persistent", "Line Number",
            "The line number the breakpoint is set on." },
        { "expression", PropertyClass::String, "Persistent", "Expression",
            "The expression the breakpoint is set on." },
        { "type", PropertyClass::String, "Persistent", "Type", "The type of breakpoint." },
        { "trigger", PropertyClass::String, "Persistent", "Trigger",
            "The breakpoint trigger type." },
        { "count", PropertyClass::Integer, "Persistent", "Count",
            "The number of time to ignore the breakpoint." },
        { "size", PropertyClass::String, "Persistent", "Size",
            "The number of bytes the breakpoint is set on." },
        { "value", PropertyClass::String, "Persistent", "Data Value",
            "The data value of the breakpoint to match." },
        { "mask", PropertyClass::String, "Persistent", "Mask Value",
            "The mask to apply to the data value." },
        { "currentcount", PropertyClass::Integer, "Current", "Count Value",
            "The current count value." },
        { "currentaddress", PropertyClass::Integer, "Current", "Start Address",
            "The start address of the breakpoint." },
        { "currentsize", PropertyClass::Integer, "Current", "Size", "The size of the breakpoint." },
        { "currentmisc", PropertyClass::String, "Current", "Other",
            "Other information on the breakpoint." },
        { "currentreason", PropertyClass::String, "Current", "Reason",
            "Reason for no current breakpoint." },
        { "action", PropertyClass::String, "Persistent", "Action",
            "Action to take when the breakpoint is hit." },
        { "comparison", PropertyClass::String, "Persistent", "Comparison",
            "Comparison operation on the data value." },
        { "useHW", PropertyClass::Boolean, "Persistent", "Use Hardware Breakpoint",
            "Use Hardware Breakpoint rather than a software breakpoint." },
    };
    // Definitions live as long as the program, as every property definition does; each
    // window of the program shares the one set.
    static const std::vector<std::unique_ptr<PropertyClass>> shared = [] {
        // Runs once, on the first call, and keeps the table's order. The unique_ptr elements keep
        // the addresses of the definitions fixed even when the vector grows.
        std::vector<std::unique_ptr<PropertyClass>> made;
        for (const Definition& d : table)
            made.push_back(std::make_unique<PropertyClass>(QString::fromLatin1(d.key), d.type,
                QString::fromLatin1(d.group), QString::fromLatin1(d.shortName),
                QString::fromLatin1(d.description)));
        return made;
    }();
    for (const auto& definition : shared)
        definitions.push_back(definition.get());
}

// ---- Finding rows

const std::vector<BreakpointListItem*>& BreakpointWindow::breakpointRows()
{
    if (!rowCacheValid) {
        rowCache.clear();
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            if (auto* row = dynamic_cast<BreakpointListItem*>(*it))
                rowCache.push_back(row);
        rowCacheValid = true;
    }
    return rowCache;
}

// Looks among the source rows first, then asks the debugger, which can match a row by handle even
// when its file, line or mode differ from those asked for. Null means neither way found a row.
BreakpointListItem* BreakpointWindow::findBreakpoint(const Path& path, int line, int mode)
{
    if (mode != SymbolicDebuggerInterface::disassemblyMode) {
        for (BreakpointListItem* row : breakpointRows())
            if ((line == -1 || row->line == line)
                && row->breakdatatype == BreakpointListItem::Source && row->mode == mode
                && row->filename == path)
                return row;
    }
    if (!isDebugging())
        return nullptr;
    DebuggerBreakpoint* handle = nullptr;
    if (theDebugger->findBreakpoint(
            SymbolicDebuggerInterface::debugMode(mode), nullptr, path.toString(), line, handle)
        && handle) {
        // The debugger knows only its own handle, so the row is the one that holds the same
        // pointer. A handle that no row holds leads to the null result below.
        for (BreakpointListItem* row : breakpointRows())
            if (row->debuggerBreakpoint == handle)
                return row;
    }
    return nullptr;
}

// Compares the visible text of the first column, exactly and with case. If two rows have the same
// text, the upper one is returned.
BreakpointListItem* BreakpointWindow::findBreakpointByText(const QString& text)
{
    for (BreakpointListItem* row : breakpointRows())
        if (row->text(0) == text)
            return row;
    return nullptr;
}

// Only top-level rows are searched, and built-in groups count too, so a name that belongs to one
// of them finds that group.
BreakpointGroupItem* BreakpointWindow::findGroup(const QString& name)
{
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (auto* group = dynamic_cast<BreakpointGroupItem*>(list->topLevelItem(i));
            group && group->text(0) == name)
            return group;
    return nullptr;
}

// A missing row and a removed breakpoint look the same to the caller: both give NoBreakpoint.
int BreakpointWindow::breakpointState(const Path& path, int line, int mode)
{
    BreakpointListItem* row = findBreakpoint(path, line, mode);
    return row ? row->state() : NoBreakpoint;
}

int BreakpointWindow::breakpointStateByText(const QString& text)
{
    BreakpointListItem* row = findBreakpointByText(text);
    return row ? row->state() : NoBreakpoint;
}

void BreakpointWindow::selectBreakpoint(const Path& path, int line, int mode)
{
    if (BreakpointListItem* row = findBreakpoint(path, line, mode))
        selectAndShow(row);
}

// Null when nothing is current, or when the current row is a group or a "chained from" row;
// callers rely on this check instead of testing the row's kind themselves.
BreakpointListItem* BreakpointWindow::selectedBreakpoint() const
{
    return dynamic_cast<BreakpointListItem*>(list->currentItem());
}

BreakpointGroupItem* BreakpointWindow::selectedGroup() const
{
    return dynamic_cast<BreakpointGroupItem*>(list->currentItem());
}

void BreakpointWindow::selectAndShow(QTreeWidgetItem* row)
{
    list->setCurrentItem(row);
    list->scrollToItem(row);
}

// ---- States

void BreakpointWindow::setItemState(BreakpointListItem* row, int state)
{
    // Callers may pass the result of selectedBreakpoint() unchecked, so null is accepted and does
    // nothing.
    if (!row)
        return;
    // The row may be gone after its state is set, so the editors hear of it first.
    emit sourceBreakpointStateChanged(
        row->filename, SymbolicDebuggerInterface::debugMode(row->mode), row->line);
    row->setState(state);
}

// Asks the call stack window, with its child widgets, and the editor to paint again, since both
// show breakpoint marks. update() only schedules a paint, so several calls in one operation are
// merged.
void BreakpointWindow::repaintStep()
{
    if (auto* calls = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("CallsWindow")))) {
        calls->update();
        for (QWidget* child : calls->findChildren<QWidget*>())
            child->update();
    }
    if (VindleWindow* window = VindleWindow::instance())
        window->updateEditor();
}

// Changes the given row and the siblings after it, not those before it. Passing a group's child(0)
// therefore covers the whole group, and for an empty group that is null, which leaves only the
// repaint.
void BreakpointWindow::setStateOfRows(QTreeWidgetItem* first, int state)
{
    QTreeWidgetItem* parent = first ? first->parent() : nullptr;
    if (first) {
        const int start = parent ? parent->indexOfChild(first) : list->indexOfTopLevelItem(first);
        QList<QTreeWidgetItem*> rows;
        const int count = parent ? parent->childCount() : list->topLevelItemCount();
        for (int i = start; i < count; ++i)
            rows.append(parent ? parent->child(i) : list->topLevelItem(i));
        // Taken before any call: a state of 1 deletes the row.
        for (QTreeWidgetItem* item : rows)
            if (auto* row = dynamic_cast<BreakpointListItem*>(item))
                setItemState(row, state);
    }
    repaintStep();
}

// Covers breakpoint rows directly below each top-level row, built-in groups included. They are
// gathered first because a state change can delete a row and shift the indexes of those after it.
void BreakpointWindow::setAllStates(int state)
{
    QList<BreakpointListItem*> rows;
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list->topLevelItem(g);
        for (int i = 0; i < group->childCount(); ++i)
            if (auto* row = dynamic_cast<BreakpointListItem*>(group->child(i)))
                rows.append(row);
    }
    for (BreakpointListItem* row : rows)
        setItemState(row, state);
    repaintStep();
}

// Removes the groups that are not built in, with their breakpoints. Each group's rows are set to
// NoBreakpoint before the group is deleted, so that the editors are told about each line; deleting
// the group alone would skip that signal.
void BreakpointWindow::clearSourceBreakpoints()
{
    // The groups are collected before any is deleted, because a deletion moves the later top-level
    // rows down by one index and the loop would miss some.
    QList<BreakpointGroupItem*> groups;
    for (int g = 0; g < list->topLevelItemCount(); ++g)
        if (auto* group = dynamic_cast<BreakpointGroupItem*>(list->topLevelItem(g));
            group && !group->builtin)
            groups.append(group);
    for (BreakpointGroupItem* group : groups) {
        setStateOfRows(group->child(0), NoBreakpoint);
        delete group;
    }
    repaintStep();
}

// Sets each row's present state once more, which makes it act on that state again, then applies
// the chains. The result is the number of enabled breakpoints, without the exception rows of the
// built-in groups.
int BreakpointWindow::refreshStates()
{
    // For a built-in group, open or closed stands for whether the debugger has the group enabled,
    // so the folder is brought in line with the debugger here.
    for (int g = 0; g < list->topLevelItemCount(); ++g)
        if (auto* group = dynamic_cast<BreakpointGroupItem*>(list->topLevelItem(g));
            group && group->builtin && theDebugger)
            group->setExpanded(theDebugger->builtinBreakpointGroupEnabled(group->builtinIndex));
    // This is a copy, not a reference: setting a state can change the tree, and a rebuild of the
    // cache during the loop would invalidate its iterators.
    const std::vector<BreakpointListItem*> rows = breakpointRows();
    int enabled = 0;
    for (BreakpointListItem* row : rows) {
        setItemState(row, row->state());
        if (row->breakdatatype != BreakpointListItem::Exception
            && row->state() == BreakpointEnabled)
            ++enabled;
    }
    // A second pass, so that chains are applied only after every row has had its state set. The
    // rows are fetched anew because the first pass may have changed the tree.
    for (BreakpointListItem* row : breakpointRows())
        if (row->breakdatatype != BreakpointListItem::Exception)
            row->applyChain();
    repaintStep();
    return enabled;
}

// Tells whether a run has nothing to stop at because breakpoints failed. States invalid, disabled,
// invalid give 2 with the first row's reason; invalid, enabled give 0. Use reason only when the
// result is above 0: it may already be filled in when 0 is returned, and is untouched if no row
// was invalid.
int BreakpointWindow::unplacedBreakpoints(QString& reason)
{
    int unplaced = 0;
    for (BreakpointListItem* row : breakpointRows()) {
        if (row->breakdatatype == BreakpointListItem::Exception)
            continue;
        if (row->state() == BreakpointEnabled)
            return 0;
        if (row->state() != BreakpointInvalid)
            continue;
        if (unplaced++ == 0)
            reason = row->failureText;
    }
    return unplaced;
}

void BreakpointWindow::showHitBreakpoint()
{
    // The old selection and all hit marks go first, so at most one row is marked afterwards, and
    // none when no session is active.
    list->clearSelection();
    for (BreakpointListItem* row : breakpointRows())
        row->setHit(false);
    BreakpointListItem* found = nullptr;
    if (isDebugging()) {
        // A handle from the debugger takes precedence. Without one, the stop may come from a
        // built-in breakpoint, which has no handle here and is recognised by its name.
        if (DebuggerBreakpoint* handle = theDebugger->hitBreakpoint()) {
            for (BreakpointListItem* row : breakpointRows())
                if (row->debuggerBreakpoint == handle) {
                    found = row;
                    break;
                }
        } else {
            const QString name = theDebugger->hitBuiltinBreakpointName();
            for (BreakpointListItem* row : breakpointRows()) {
                auto* group = dynamic_cast<BreakpointGroupItem*>(row->parent());
                // The parent must be a built-in group, so a user's breakpoint whose expression
                // happens to equal the name is not marked. A null name means there was no built-in
                // hit.
                if (group && group->builtin && !name.isNull() && row->expression == name)
                    found = row;
            }
        }
    }
    if (found) {
        found->setHit(true);
        selectAndShow(found);
    }
    list->viewport()->update();
}

// Drops the links to the debugger's breakpoints. Source rows stay, without handle or hit mark, so
// they can be placed again; rows in another mode are deleted.
void BreakpointWindow::forgetDebuggerBreakpoints()
{
    // Copied because the loop deletes rows, and each deletion makes the shared cache stale.
    std::vector<BreakpointListItem*> rows = breakpointRows();
    for (BreakpointListItem* row : rows) {
        if (row->mode == SymbolicDebuggerInterface::sourceMode) {
            row->debuggerBreakpoint = nullptr;
            row->setHit(false);
        } else {
            delete row;
        }
    }
}

// Can be called again without making duplicates: createGroup returns an existing group of the same
// name, and a group that already has rows is not filled a second time.
void BreakpointWindow::loadBuiltinGroups()
{
    if (!theDebugger)
        return;
    const QStringList names = theDebugger->builtinBreakpointGroups();
    for (int i = 0; i < names.size(); ++i) {
        BreakpointGroupItem* group = createGroup(names[i]);
        group->setOwnPixmap(*viewExceptionsIcon());
        group->builtin = true;
        // The position in the debugger's list of groups is the key for later questions about the
        // group, as in refreshStates, so it is renewed even for a group that already has its rows.
        group->builtinIndex = i;
        if (group->childCount() > 0)
            continue;
        for (const BuiltinBreakpointState& entry : theDebugger->builtinBreakpoints(i)) {
            auto* row = new BreakpointListItem(group);
            row->breakdatatype = BreakpointListItem::Exception;
            row->expression = entry.name;
            // Calls the row directly instead of setItemState, so no signal goes to the editors;
            // these rows have no source line to repaint.
            row->setState(entry.enabled ? BreakpointEnabled : BreakpointDisabled);
            row->updateText();
        }
    }
}

// ---- Setting and toggling

BreakpointListItem* BreakpointWindow::newRow(BreakpointGroupItem* group)
{
    // A null group means the active one, which activeGroup() creates or selects if needed, so a
    // new row always gets a parent.
    return new BreakpointListItem(group ? group : activeGroup());
}

// Changes the row found for this place, or makes one. A new row is made only for
// BreakpointEnabled: asking to disable or remove a breakpoint that does not exist leaves the tree
// as it was.
void BreakpointWindow::setBreakpoint(
    const Path& path, int line, SymbolicDebuggerInterface::debugMode mode, BreakpointState state)
{
    if (BreakpointListItem* row = findBreakpoint(path, line, mode)) {
        setItemState(row, state);
        refreshStates();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem* made = newRow(nullptr);
        made->breakdatatype = BreakpointListItem::Source;
        made->filename = path;
        made->mode = mode;
        made->line = line;
        // The kind, file, mode and line must be filled in before this call, as the signal carries
        // them to the editors and the row acts on them when its state is set.
        setItemState(made, BreakpointEnabled);
        selectAndShow(made);
    }
    repaintStep();
}

// Works like the source version, but finds the row by its visible text alone; path and line are
// stored only when a new row is made.
void BreakpointWindow::setBreakpoint(
    const Path& path, int line, const QString& expression, BreakpointState state)
{
    if (BreakpointListItem* row = findBreakpointByText(expression)) {
        setItemState(row, state);
        refreshStates();
    } else if (state == BreakpointEnabled) {
        BreakpointListItem* made = newRow(nullptr);
        made->breakdatatype = BreakpointListItem::Expression;
        made->filename = path;
        made->line = line;
        made->expression = expression;
        setItemState(made, BreakpointEnabled);
        selectAndShow(made);
    }
    repaintStep();
}

// Adds a row without looking for an existing one, so two calls with the same expression give two
// rows. The overload that takes a state reuses the row instead.
void BreakpointWindow::setBreakpoint(const Path& path, int line, const QString& expression)
{
    BreakpointListItem* made = newRow(nullptr);
    made->breakdatatype = BreakpointListItem::Expression;
    made->filename = path;
    made->line = line;
    made->expression = expression;
    setItemState(made, BreakpointEnabled);
    selectAndShow(made);
}

// Toggles between existing and not existing: a disabled breakpoint is also removed, not enabled.
// toggleBreakpointEnable is the one that switches between enabled and disabled.
void BreakpointWindow::toggleBreakpoint(
    const Path& path, int line, SymbolicDebuggerInterface::debugMode mode)
{
    if (BreakpointListItem* row = findBreakpoint(path, line, mode))
        setItemState(row, NoBreakpoint);
    else
        setBreakpoint(path, line, mode, BreakpointEnabled);
    repaintStep();
}

void BreakpointWindow::toggleAddressBreakpoint(uint32_t address)
{
    const QString text = addressText(address);
    if (BreakpointListItem* row = findBreakpointByText(text)) {
        setItemState(row, NoBreakpoint);
        repaintStep();
    } else {
        // An address has no file or line, so it is kept as an expression with an empty path and
        // line -1. Its text is what a later toggle of the same address will look for.
        setBreakpoint(Path(), -1, text, BreakpointEnabled);
    }
}

int BreakpointWindow::addressBreakpointState(uint32_t address)
{
    return breakpointStateByText(addressText(address));
}

void BreakpointWindow::setBreakpointByText(const QString& text, int state)
{
    setBreakpoint(Path(), -1, text, BreakpointState(state));
}

void BreakpointWindow::addExpressionBreakpoint(const QString& text)
{
    setBreakpoint(Path(), -1, text);
}

void BreakpointWindow::toggleBreakpoint(const Path& path, int line, int mode)
{
    // The cast selects the overload that takes a debugMode. With the plain int this function would
    // call itself without end.
    toggleBreakpoint(path, line, SymbolicDebuggerInterface::debugMode(mode));
}

void BreakpointWindow::setBreakpoint(const Path& path, int line, int mode, int kind)
{
    // Both casts are needed to reach the overload with the enum types; plain ints would match this
    // function again and recurse without end.
    setBreakpoint(path, line, SymbolicDebuggerInterface::debugMode(mode), BreakpointState(kind));
}

void BreakpointWindow::setExpressionBreakpoint(
    const QString& path, int line, const QString& expression)
{
    setBreakpoint(Path(path), line, expression);
}

// The row is made only after the dialog is accepted, so cancelling leaves no empty entry in the
// tree.
void BreakpointWindow::newBreakpoint()
{
    BreakpointDialog dialog(this);
    if (runModalDialog(&dialog) == QDialog::Accepted) {
        BreakpointListItem* made = newRow(activeGroup());
        dialog.applyTo(made);
        setItemState(made, BreakpointEnabled);
        selectAndShow(made);
    }
    repaintStep();
}

void BreakpointWindow::editItem(BreakpointListItem* row)
{
    if (!row)
        return;
    BreakpointDialog dialog(this);
    dialog.fillFrom(row);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    // The debugger's breakpoint was made from the old settings, so it is deleted and the handle
    // cleared before the new ones are applied. Otherwise the row would keep a pointer to a
    // breakpoint that no longer exists.
    if (isDebugging() && row->debuggerBreakpoint) {
        theDebugger->deleteBreakpoint(row->debuggerBreakpoint);
        row->debuggerBreakpoint = nullptr;
    }
    dialog.applyTo(row);
    // An accepted edit leaves the breakpoint enabled, even if it was disabled before.
    setItemState(row, BreakpointEnabled);
}

void BreakpointWindow::editBreakpoint()
{
    BreakpointListItem* row = selectedBreakpoint();
    if (!row)
        return;
    editItem(row);
    // Reads the current row again instead of using the local pointer, because setting the state in
    // editItem may have deleted that row.
    showProperties(list->currentItem());
}

// ---- Enable, disable, delete

void BreakpointWindow::toggleBreakpointEnable()
{
    BreakpointListItem* row = selectedBreakpoint();
    if (!row)
        return;
    // Only enabled and disabled are swapped. A row in another state, such as BreakpointInvalid,
    // keeps it and is merely tried again by refreshStates.
    if (row->state() == BreakpointEnabled)
        setItemState(row, BreakpointDisabled);
    else if (row->state() == BreakpointDisabled)
        setItemState(row, BreakpointEnabled);
    refreshStates();
    repaintStep();
}

void BreakpointWindow::deleteBreakpoint()
{
    setItemState(selectedBreakpoint(), NoBreakpoint);
    repaintStep();
}

void BreakpointWindow::del()
{
    deleteBreakpoint();
}

void BreakpointWindow::disableAllBreakpoints()
{
    setAllStates(BreakpointDisabled);
}

void BreakpointWindow::enableAllBreakpoints()
{
    setAllStates(BreakpointEnabled);
}

void BreakpointWindow::deleteAllBreakpoints()
{
    setAllStates(NoBreakpoint);
}

void BreakpointWindow::enableBreakpointGroup()
{
    // Acts on the selected group row itself; with a breakpoint row selected, nothing happens, even
    // though that row belongs to a group.
    if (BreakpointGroupItem* group = selectedGroup())
        setStateOfRows(group->child(0), BreakpointEnabled);
}

void BreakpointWindow::disableBreakpointGroup()
{
    if (BreakpointGroupItem* group = selectedGroup())
        setStateOfRows(group->child(0), BreakpointDisabled);
}

// ---- Lines of edited files

void BreakpointWindow::editorLinesChanged(const Path& path, int start, int delta)
{
    // Copied, since a removed line deletes its row in the middle of the loop.
    const std::vector<BreakpointListItem*> rows = breakpointRows();
    const int count = -delta;
    for (BreakpointListItem* row : rows) {
        if (row->breakdatatype != BreakpointListItem::Source
            || row->mode != SymbolicDebuggerInterface::sourceMode || row->filename != path)
            continue;
        if (delta > 0) {
            // Lines come in after the start line's text (Return at its end keeps it in
            // place, as a bookmark stays): only the lines below it move.
            if (row->line > start) {
                row->line += delta;
                row->updateText();
            }
        } else if (row->line >= start && row->line < start + count) {
            // The line is gone: so is the breakpoint, in the debugger too, and the editors
            // hear of it.
            setItemState(row, NoBreakpoint);
        } else if (row->line >= start + count) {
            row->line -= count;
            row->updateText();
        }
    }
}

// ---- Groups

BreakpointGroupItem* BreakpointWindow::createGroup(const QString& name)
{
    if (BreakpointGroupItem* found = findGroup(name))
        return found;
    auto* group = new BreakpointGroupItem(list, name);
    group->setExpanded(true);
    return group;
}

// The active group receives new breakpoints and is shown in bold. The old one loses its bold text
// first, so passing the same group again still ends in bold.
void BreakpointWindow::setActiveGroup(BreakpointGroupItem* group)
{
    if (active)
        active->setBold(false);
    active = group;
    if (active)
        active->setBold(true);
}

void BreakpointWindow::setActiveGroup()
{
    if (BreakpointGroupItem* group = selectedGroup())
        setActiveGroup(group);
}

// Made on first use and remembered. It becomes the active group only when it is created; later
// calls leave the user's choice of active group alone.
BreakpointGroupItem* BreakpointWindow::defaultGroup()
{
    if (!defaultGroupRow) {
        defaultGroupRow = createGroup(QStringLiteral("Breakpoints"));
        defaultGroupRow->setBold(true);
        setActiveGroup(defaultGroupRow);
    }
    return defaultGroupRow;
}

BreakpointGroupItem* BreakpointWindow::activeGroup()
{
    // Falls back to the default group when none is active, so callers get a group to put rows in.
    if (!active)
        setActiveGroup(defaultGroup());
    return active;
}

void BreakpointWindow::newBreakpointGroup()
{
    bool ok = false;
    const QString name = askText(this, QStringLiteral("New Breakpoint Group"),
        QStringLiteral("Group name:"), QString(), &ok);
    if (!ok)
        return;
    // Entering the name of an existing group makes that group active instead of adding another.
    BreakpointGroupItem* group = createGroup(name);
    setActiveGroup(group);
    selectAndShow(group);
}

void BreakpointWindow::deleteBreakpointGroup()
{
    BreakpointGroupItem* group = selectedGroup();
    if (!group)
        return;
    ShellQuestion question;
    question.icon = QMessageBox::Warning;
    question.parent = this;
    question.caption = QStringLiteral("Confirm Delete");
    question.text = QStringLiteral("Delete breakpoint group '") + group->name() + QLatin1Char('\'')
        + QLatin1Char('?');
    question.buttons = { QMessageBox::No, QMessageBox::Yes };
    if (askUser(question) != QMessageBox::Yes)
        return;
    // The breakpoints are removed one by one before their group, so that the editors hear of each;
    // deleting the group row first would take its children along silently.
    setStateOfRows(group->child(0), NoBreakpoint);
    delete group;
}

// Removes the group without asking the user, unlike deleteBreakpointGroup. An unknown name does
// nothing.
void BreakpointWindow::deleteGroupByName(const QString& name)
{
    if (BreakpointGroupItem* group = findGroup(name)) {
        setStateOfRows(group->child(0), NoBreakpoint);
        delete group;
    }
}

void BreakpointWindow::enableGroupByName(const QString& name)
{
    if (BreakpointGroupItem* group = findGroup(name))
        setStateOfRows(group->child(0), BreakpointEnabled);
}

void BreakpointWindow::disableGroupByName(const QString& name)
{
    if (BreakpointGroupItem* group = findGroup(name))
        setStateOfRows(group->child(0), BreakpointDisabled);
}

// ---- Navigation

void BreakpointWindow::goToSource()
{
    BreakpointListItem* row = selectedBreakpoint();
    // Only a source row with a line other than 0 and a mode of at most 1 leads to an editor; for
    // other rows the command quietly does nothing, so it can be called after any change of
    // selection.
    if (!row || row->breakdatatype != BreakpointListItem::Source || row->mode > 1 || row->line == 0)
        return;
    if (VindleWindow* window = VindleWindow::instance())
        window->locateTextEditor(row->filename.toString(), 0, row->line);
}

void BreakpointWindow::doubleClicked()
{
    BreakpointListItem* row = selectedBreakpoint();
    if (!row)
        return;
    // Rows of a built-in group have no source to open, so a double click switches them on or off
    // instead.
    auto* group = dynamic_cast<BreakpointGroupItem*>(row->parent());
    if (group && group->builtin)
        toggleBreakpointEnable();
    else
        goToSource();
}

// Steps to the next row with the same parent. When there is none, or no row is current, it goes to
// the first top-level row. goToSource then opens the place if the new row has one.
void BreakpointWindow::nextBreakpoint()
{
    QTreeWidgetItem* current = list->currentItem();
    QTreeWidgetItem* next = nullptr;
    if (current) {
        QTreeWidgetItem* parent = current->parent();
        const int index
            = parent ? parent->indexOfChild(current) : list->indexOfTopLevelItem(current);
        const int count = parent ? parent->childCount() : list->topLevelItemCount();
        if (index + 1 < count)
            next = parent ? parent->child(index + 1) : list->topLevelItem(index + 1);
    }
    if (!next)
        next = list->topLevelItem(0);
    if (!next)
        return;
    list->setCurrentItem(next);
    goToSource();
}

// Steps to the row shown above the current one, which may be a group row.
void BreakpointWindow::previousBreakpoint()
{
    QTreeWidgetItem* current = list->currentItem();
    QTreeWidgetItem* previous = current ? list->itemAbove(current) : nullptr;
    if (!previous) {
        // At the top, or with no current row, the walk runs through the whole tree and leaves
        // previous at the last item, so the command wraps around. In an empty tree it stays null.
        QTreeWidgetItemIterator it(list);
        for (; *it; ++it)
            previous = *it;
    }
    if (!previous)
        return;
    list->setCurrentItem(previous);
    goToSource();
}

// ---- Menus, chains and properties

void BreakpointWindow::addCommand(VindlePopupMenu* menu, const char* name)
{
    if (QAction* action = command(name))
        menu->addAction(action);
}

// Builds the menu from the kind of row clicked and waits until it closes. The row only selects the
// entries: the commands act on the list's current row when they are triggered.
void BreakpointWindow::contextMenuRequested(QTreeWidgetItem* row, const QPoint& point, int)
{
    VindlePopupMenu menu(this, "breakpoint-popup");
    // Adds an entry that calls a method of this window. The action belongs to the local menu, so
    // it and its connection end with the menu, while addCommand adds actions shared with the main
    // window.
    const auto own = [&](const QString& text, auto slot, const QPixmap* icon = nullptr) {
        QAction* action = icon ? menu.addAction(QIcon(*icon), text) : menu.addAction(text);
        connect(action, &QAction::triggered, this, slot);
    };
    const QString propertiesText = QStringLiteral("Pr&operties");
    switch (breakpointRowKind(row)) {
    case 0:
        if (!row) {
            addCommand(&menu, "BreakpointNewGroup");
            menu.insertSeparator();
            addCommand(&menu, "BreakpointNew");
            menu.insertSeparator();
        } else {
            menu.insertSeparator();
        }
        break;
    case BreakpointGroupRow:
        addCommand(&menu, "BreakpointEnableGroup");
        addCommand(&menu, "BreakpointDisableGroup");
        menu.insertSeparator();
        own(QStringLiteral("Set as &Active Group"), qOverload<>(&BreakpointWindow::setActiveGroup));
        menu.insertSeparator();
        addCommand(&menu, "BreakpointNewGroup");
        addCommand(&menu, "BreakpointDeleteGroup");
        menu.insertSeparator();
        addCommand(&menu, "BreakpointNew");
        menu.insertSeparator();
        break;
    case BreakpointRow:
        addCommand(&menu, "BreakpointToggleEnable");
        menu.insertSeparator();
        addCommand(&menu, "EditDelete");
        menu.insertSeparator();
        // The row kind already tells that this is a breakpoint row, so the cast is used without a
        // null check. If breakpointRowKind changes, this line must still hold.
        if (dynamic_cast<BreakpointListItem*>(row)->breakdatatype == BreakpointListItem::Source)
            own(QStringLiteral("Go To Source Code"), &BreakpointWindow::goToSource,
                goToSourceCodeIcon());
        own(QStringLiteral("&Chain Breakpoint From..."), &BreakpointWindow::chainFrom);
        menu.insertSeparator();
        addCommand(&menu, "BreakpointNewGroup");
        menu.insertSeparator();
        addCommand(&menu, "BreakpointDeleteAll");
        addCommand(&menu, "BreakpointEnableAll");
        addCommand(&menu, "BreakpointDisableAll");
        menu.insertSeparator();
        own(QStringLiteral("Edit Breakpoint"), &BreakpointWindow::editBreakpoint);
        menu.insertSeparator();
        break;
    case BreakpointChainedFromRow:
        own(QStringLiteral("Remove Chain"), &BreakpointWindow::removeChain);
        menu.insertSeparator();
        break;
    default:
        break;
    }
    own(propertiesText, &BreakpointWindow::properties, editPropertiesIcon());
    menu.clearAccels();
    menu.exec(point);
}

// Lets the user pick the breakpoint that this row is chained from. The choice is kept as text, not
// as a pointer to the other row, and applyChain then puts it into effect.
void BreakpointWindow::chainFrom()
{
    BreakpointListItem* row = selectedBreakpoint();
    if (!row)
        return;
    ChainFromDialog dialog(this);
    dialog.fill(row, breakpointRows());
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    const QString chosen = dialog.chosenText();
    if (chosen.isNull())
        return;
    row->setChainFrom(chosen);
    row->applyChain();
}

void BreakpointWindow::removeChain()
{
    auto* chained = dynamic_cast<BreakpointChainedFromItem*>(list->currentItem());
    // A "chained from" row sits below the breakpoint it belongs to, so the parent is the
    // breakpoint whose chain is removed.
    auto* row = chained ? dynamic_cast<BreakpointListItem*>(chained->parent()) : nullptr;
    if (!row)
        return;
    // The text is cleared before applyChain, so that the chain is lifted and not set again; the
    // row that displayed it is deleted last.
    row->chainFromText = QString();
    row->applyChain();
    delete chained;
}

void BreakpointWindow::showProperties(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<BreakpointListItem*>(item);
    // Selection also changes from code, as when an editor sets a breakpoint. Without focus in the
    // list the Properties window is left as it is, so it is not taken over while the user works
    // elsewhere.
    if (!row || !list->hasFocus())
        return;
    auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    if (!window)
        return;
    const auto definition = [this](const char* key) -> PropertyClass* {
        for (PropertyClass* d : definitions)
            if (d->name() == QLatin1String(key))
                return d;
        return nullptr;
    };
    auto* values = new PropertyValueList(true);
    const auto add = [&](const char* key, const QString& text) {
        auto* value = new SimplePropertyValue(definition(key), text);
        values->appendUnique(value);
    };
    // With a handle, the current values come from the debugger. Without one, the reason for the
    // failure is shown, if there is any; the two never appear together.
    if (DebuggerBreakpoint* handle = row->debuggerBreakpoint) {
        if (row->counter != 0)
            add("currentcount", QString::number(handle->currentCount()));
        add("currentaddress", handle->addressText());
        add("currentsize", QString::number(handle->size()));
    } else if (!row->failureText.isEmpty()) {
        add("currentreason", row->failureText);
    }
    if (!row->filename.isEmpty())
        add("filename", row->filename.toString());
    // Breakpoints set by expression or address alone carry line -1, and for them no line number is
    // listed.
    if (row->line >= 0)
        add("linenumber", QString::number(row->line));
    if (row->counter != 0)
        add("count", QString::number(row->counter));
    add("type", row->typeText());
    if (row->breakdatatype == BreakpointListItem::Source
        || row->breakdatatype == BreakpointListItem::Expression) {
        add("useHW", row->useHWbreakpoint ? QStringLiteral("Yes") : QStringLiteral("No"));
    } else {
        add("expression", row->expression);
        if (row->breakdatatype == BreakpointListItem::Ranged
            || row->breakdatatype == BreakpointListItem::InverseRanged) {
            add("size", QString::number(row->length));
            add("trigger", row->triggerText());
        } else if (row->breakdatatype == BreakpointListItem::DataValued) {
            add("value", QString::number(row->value));
            // The mask is written in base 16 without a prefix, the value above in base 10: 255
            // appears as "ff" here but as "255" there.
            add("mask", QString::number(row->mask, 16));
            add("comparison", row->comparisonText());
            add("trigger", row->triggerText());
        }
    }
    add("action", row->actionText());
    // The user chose the row, so the Properties window follows it.
    window->addPropertySet(QStringLiteral("breakpoint-properties"), this,
        QStringLiteral("Breakpoint Properties"), values, true);
}

// Brings forward the set that showProperties fills under the same name, so the two names must stay
// equal. It does not refresh the values itself.
void BreakpointWindow::properties()
{
    auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    if (!window)
        return;
    window->showPropertySet(QStringLiteral("breakpoint-properties"));
    if (VindleWindow* main = VindleWindow::instance())
        main->focusWindow(window);
}
