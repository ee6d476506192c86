/*
 * Turns the rows of the breakpoint tree into debugger breakpoints and into the texts and icons
 * shown for them. Control runs through setState: while debugging, enabling a row calls
 * applyBreakpoint, which makes one debugger call from the stored fields, and then applyChain,
 * which links the new handle to that of another row found by its text. The handle, the state and
 * the failure text are what the label, tooltip and location code read afterwards. Without a debug
 * session the state is merely stored. Group rows add folder icons and a sort order, chained-from
 * rows just a label.
 */
#include "ide/debugwindows/BreakpointItems.h"

#include "core/HException.h"
#include "debugger/ZelkBreakpoint.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/VindleWindow.h"

#include <QFileInfo>

// The casts test the real class of the row, so a null pointer and a foreign row both end at 0.
int breakpointRowKind(const QTreeWidgetItem* row)
{
    if (dynamic_cast<const BreakpointListItem*>(row))
        return BreakpointRow;
    if (dynamic_cast<const BreakpointGroupItem*>(row))
        return BreakpointGroupRow;
    if (dynamic_cast<const BreakpointChainedFromItem*>(row))
        return BreakpointChainedFromRow;
    return 0;
}

// ---- BreakpointListItem

BreakpointListItem::BreakpointListItem(QTreeWidgetItem* parent)
    : VindleListViewItem(parent)
{
    // While debugging this leaves the still empty row in state 4 until it is filled in
    // and given its state.
    setState(BreakpointEnabled);
}

// The debugger owns the handle and forgets it itself; nothing is asked of it here.
BreakpointListItem::~BreakpointListItem() = default;

// A call with NoBreakpoint destroys the row, so the caller must not touch it afterwards. While
// debugging, BreakpointEnabled and BreakpointInvalid are the same request to place the breakpoint,
// and the state stored is the outcome: asking for 2 leaves 4 when the debugger cannot set it.
void BreakpointListItem::setState(int newState)
{
    if (!BreakpointWindow::isDebugging()) {
        if (newState == NoBreakpoint) {
            delete this;
            return;
        }
        stateValue = newState;
    } else {
        switch (newState) {
        case NoBreakpoint:
        case BreakpointDisabled:
            if (debuggerBreakpoint) {
                theDebugger->deleteBreakpoint(debuggerBreakpoint);
                // Cleared together with the deletion, because a non-null handle counts as a
                // breakpoint that is set, here and in applyChain of other rows.
                debuggerBreakpoint = nullptr;
            } else if (breakdatatype == Exception) {
                // Exception rows get no handle from this method; the debugger switches them by the
                // name held in expression.
                theDebugger->setBuiltinBreakpoint(expression, false);
            }
            if (newState == NoBreakpoint) {
                // Nothing of the row may be used after this, so the method leaves before the icon
                // and text updates at its end.
                delete this;
                return;
            }
            stateValue = newState;
            break;
        case BreakpointEnabled:
        case BreakpointInvalid:
            if (breakdatatype == Exception) {
                theDebugger->setBuiltinBreakpoint(expression, true);
                stateValue = newState;
                break;
            }
            // A row that still holds a handle is not placed a second time. Changed fields
            // therefore reach the debugger through here only after the row was disabled and
            // enabled again.
            if (!debuggerBreakpoint) {
                try {
                    debuggerBreakpoint = applyBreakpoint();
                } catch (const HException& failure) {
                    // Kept as the row's tooltip and as its location text while there is no handle.
                    failureText = QString::fromStdString(failure.message);
                }
            }
            if (debuggerBreakpoint) {
                // The state has to be stored before the chain is applied, since applyChain returns
                // at once for a row that is not in the enabled state.
                stateValue = BreakpointEnabled;
                applyChain();
            } else {
                stateValue = BreakpointInvalid;
            }
            break;
        default:
            stateValue = newState;
            break;
        }
    }
    setStatePixmap(stateValue);
    updateText();
}

// Returns null when there is no debugger, when a source breakpoint has no file, or when the kind
// is Exception; setState turns null into BreakpointInvalid. Exceptions from the debugger pass
// through to the caller.
DebuggerBreakpoint* BreakpointListItem::applyBreakpoint()
{
    if (!theDebugger)
        return nullptr;
    const auto viewMode = SymbolicDebuggerInterface::debugMode(mode);
    if (breakdatatype == Source) {
        if (filename.isEmpty())
            return nullptr;
        return theDebugger->setSourceBreakpoint(viewMode, nullptr, filename.toString(), line, false,
            useHWbreakpoint, actiontype, counter);
    }
    if (breakdatatype > DataValued)
        return nullptr;
    // The other kinds hold an expression, so they are passed on with the file, line and current
    // frame of the main window; without a window the frame is null.
    DebugContext context;
    VindleWindow* window = VindleWindow::instance();
    context.frame = window ? window->currentContext() : nullptr;
    context.file = filename.toString();
    context.line = line;
    const int size = int(length);
    switch (breakdatatype) {
    case Expression:
        return theDebugger->setAddressBreakpoint(context, expression, size, false, true,
            triggertype, actiontype, counter, useHWbreakpoint, false);
    // Both range kinds share one call and differ in one flag. The row's hardware choice is not
    // passed on for them.
    case Ranged:
    case InverseRanged:
        return theDebugger->setAddressBreakpoint(context, expression, size,
            breakdatatype == InverseRanged, false, triggertype, actiontype, counter, false, false);
    // A value of 0x100000002 goes out as low word 2 and high word 1.
    default:
        // The debugger takes the value before the mask, each as its low and high words.
        return theDebugger->setDataBreakpoint(context, expression, size, uint32_t(value),
            uint32_t(value >> 32), uint32_t(mask), uint32_t(mask >> 32), false, triggertype,
            actiontype, comparison, counter);
    }
}

void BreakpointListItem::applyChain()
{
    if (!BreakpointWindow::isDebugging() || stateValue != BreakpointEnabled || !debuggerBreakpoint)
        return;
    try {
        // An empty chain text passes null as the source, so the breakpoint is chained from
        // nothing.
        if (chainFromText.isEmpty()) {
            theDebugger->chainBreakpoint(debuggerBreakpoint, nullptr);
            return;
        }
        BreakpointWindow* window = BreakpointWindow::instance();
        BreakpointListItem* source = window ? window->findBreakpointByText(chainFromText) : nullptr;
        // The source must itself be set in the debugger at this moment; otherwise no chain call is
        // made and this breakpoint stays set without the link.
        if (source && source->debuggerBreakpoint)
            theDebugger->chainBreakpoint(debuggerBreakpoint, source->debuggerBreakpoint);
    } catch (const HException&) {
        // A target that cannot chain leaves the breakpoint on its own.
    }
}

void BreakpointListItem::updateText()
{
    setText(0, displayText());
    // A breakpoint the debugger could not place says why, as the editor's margin does.
    setToolTip(0, stateValue == BreakpointInvalid ? failureText : QString());
}

QString BreakpointListItem::displayText() const
{
    if (breakdatatype != Source)
        return expression;
    if (mode == 2)
        return QStringLiteral("disassembly");
    return QStringLiteral("%1, line %2").arg(QFileInfo(filename.toString()).fileName()).arg(line);
}

QString BreakpointListItem::locationText() const
{
    return debuggerBreakpoint ? debuggerBreakpoint->rangeText() : failureText;
}

namespace {

// The indexes come from row fields that the session file can fill with any number, so one outside
// the table gives an empty text.
QString tableText(std::initializer_list<const char*> texts, int index)
{
    if (index < 0 || index >= int(texts.size()))
        return QString();
    return QString::fromLatin1(texts.begin()[index]);
}

} // namespace

// The order must follow the Kind enum: InverseRanged is 3 and picks the fourth text.
QString BreakpointListItem::typeText() const
{
    return tableText(
        { "Source", "Expression", "Ranged", "Inverse Ranged", "Data Valued", "Exception" },
        breakdatatype);
}

QString BreakpointListItem::triggerText() const
{
    return tableText({ "Execute", "Write", "Read" }, triggertype);
}

QString BreakpointListItem::actionText() const
{
    return tableText({ "Stop", "Trace", "Trace On", "Trace Off" }, actiontype);
}

QString BreakpointListItem::comparisonText() const
{
    return tableText({ "==", "!=", "<=", ">=" }, comparison);
}

void BreakpointListItem::setStatePixmap(int state)
{
    switch (state) {
    case BreakpointDisabled:
        setPixmap(0, *breakpointState3Icon());
        break;
    case BreakpointInvalid:
        setPixmap(0, *breakpointState4Icon());
        break;
    default:
        setPixmap(0, *breakpointIcon());
        break;
    }
}

void BreakpointListItem::setHit(bool on)
{
    hit = on;
    setBold(on);
    updateText();
}

QString BreakpointListItem::group() const
{
    return parent() ? parent()->text(0) : QString();
}

// Without a breakpoints window, or when the row is already in the named group, the row stays where
// it is.
void BreakpointListItem::setGroup(const QString& name)
{
    BreakpointWindow* window = BreakpointWindow::instance();
    if (!window)
        return;
    BreakpointGroupItem* target = window->createGroup(name);
    if (!target || target == parent())
        return;
    // Qt ignores addChild for an item that still has a parent, so the row has to be taken out
    // first.
    if (QTreeWidgetItem* from = parent())
        from->removeChild(this);
    target->addChild(this);
}

// Stores the text and shows it as a child row, which the tree item then owns; the link in the
// debugger is applyChain's work.
void BreakpointListItem::setChainFrom(const QString& text)
{
    chainFromText = text;
    if (!text.isEmpty())
        new BreakpointChainedFromItem(this, text);
}

// ---- BreakpointGroupItem

BreakpointGroupItem::BreakpointGroupItem(QTreeWidget* list, const QString& name)
    : VindleListViewItem(list, QStringList { name })
{
    setPixmap(0, *folderClosedIcon());
}

void BreakpointGroupItem::openChanged()
{
    // An expanded group without children still shows the closed folder.
    if (!ownPixmap)
        setPixmap(0, isExpanded() && childCount() > 0 ? *folderOpenIcon() : *folderClosedIcon());
}

void BreakpointGroupItem::setOwnPixmap(const QPixmap& pixmap)
{
    // From here on openChanged leaves the icon alone.
    ownPixmap = true;
    setPixmap(0, pixmap);
}

// With differing flags the user's group is the smaller one whatever the names: a user group "Zeta"
// comes before a built-in "Alpha" in ascending order. Groups of the same sort fall back to Qt's
// comparison.
bool BreakpointGroupItem::operator<(const QTreeWidgetItem& other) const
{
    if (auto* group = dynamic_cast<const BreakpointGroupItem*>(&other);
        group && group->builtin != builtin)
        return !builtin;
    return QTreeWidgetItem::operator<(other);
}

// ---- BreakpointChainedFromItem

BreakpointChainedFromItem::BreakpointChainedFromItem(QTreeWidgetItem* parent, const QString& text)
    : VindleListViewItem(parent, QStringList { text })
{
    setPixmap(0, *breakpointChainedIcon());
}
