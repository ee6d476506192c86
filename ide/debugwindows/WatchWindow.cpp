/*
 * Fills the watch, autos, globals and locals windows, each a tool bar above a variable view.
 * Refreshing a window hands the current frame to its view, which has the debugger evaluate or list
 * into the view itself and then drops the rows still stale when the update ends. A watch window
 * keeps its expressions in the rows themselves, so reset and session saving read them back from
 * there. The autos window builds its list by scanning the caret line of the active editor. The
 * code editors reach one shared current watch window through the object installed by the
 * registration function, which also supplies the tool window factories.
 */
#include "ide/debugwindows/WatchWindow.h"

#include "core/Path.h"
#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/QuickWatchDialog.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/debugwindows/VariableViewMenu.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/editors/languages/CodeEditParser.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QBoxLayout>
#include <QDomDocument>
#include <QDomElement>
#include <QPointer>
#include <QToolBar>

#include <algorithm>
#include <vector>

namespace {

// Shared by the watch windows: requests from the editors go to this one. The guarded pointer turns
// null when the window is destroyed, so users of it must cope with there being no current window.
QPointer<WatchWindow> currentWatch;

// Thrown as a ParserException when there is no frame, so a missing context ends in the same error
// text handling as an expression that fails to evaluate.
const QString noContext = QStringLiteral("(no context to evaluate expression)");

// The tool bar of the variable windows: the radix buttons, locate memory, and as asked the
// sort orders and the watch commands, which are the IDE's own.
QToolBar* makeToolBar(QWidget* window, VariableView* view, bool sorts, bool watchCommands)
{
    auto* bar = new QToolBar(QStringLiteral("Watch Toolbar"), window);
    bar->setObjectName(QStringLiteral("watch-tool-bar"));
    bar->setMovable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    // Looks the action up by its object name among the GUI objects. A name that finds no action
    // adds no button, so the IDE's commands must exist before the window is built for them to
    // show.
    const auto command = [bar](const char* name) {
        if (auto* action = qobject_cast<QAction*>(findGuiObject(QString::fromLatin1(name))))
            bar->addAction(action);
    };
    bar->addAction(view->binaryAction);
    bar->addAction(view->octalAction);
    bar->addAction(view->unsignedAction);
    bar->addAction(view->hexadecimalAction);
    bar->addSeparator();
    bar->addAction(view->decimalAction);
    bar->addAction(view->characterAction);
    bar->addSeparator();
    command("DebugLocateMemory");
    if (sorts) {
        bar->addSeparator();
        bar->addAction(view->sortByNameAction);
        bar->addAction(view->sortByAddressAction);
    }
    if (watchCommands) {
        bar->addSeparator();
        command("DebugRemoveFromWatch");
        command("DebugWatchClearAll");
    }
    return bar;
}

QVBoxLayout* makeLayout(QWidget* window, QToolBar* bar, QWidget* view)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(bar, 0);
    layout->addWidget(view, 100);
    // Giving focus to the window passes it on to the view, so keys reach the rows at once.
    window->setFocusProxy(view);
    return layout;
}

// The named top-level rows, in view order.
QList<VariableViewItem*> watchRows(QTreeWidget* view)
{
    // The result is a snapshot of bare pointers. A caller that ends an update while walking it
    // must stop there or guard the pointers, because rows may be deleted. The unnamed entry row is
    // left out, so it is neither evaluated nor saved.
    QList<VariableViewItem*> rows;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(view->topLevelItem(i));
            row && !row->name().isEmpty())
            rows.append(row);
    return rows;
}

// A watch row as a window makes it: no value yet, evaluated at the next update.
VariableViewItem* newWatchRow(VariableView* view, const QString& fileName, int line,
    const QString& name, const QString& expression, int radix)
{
    // The new row is placed after the last one, which keeps the order of the calls; in an empty
    // view there is no predecessor and null is passed.
    QTreeWidgetItem* last
        = view->topLevelItemCount() ? view->topLevelItem(view->topLevelItemCount() - 1) : nullptr;
    auto* row = new VariableViewItem(
        view, last, VariableViewItem::edited, fileName, line, name, expression, QString(), radix);
    view->registerRow(row);
    return row;
}

// Answers 0 for a missing attribute as well as for text that is not a number, so a caller that
// must tell these from a real 0 has to test for the attribute first.
int decimalAttribute(const QDomElement& element, const QString& name)
{
    return element.attribute(name).toInt();
}

} // namespace

// ---- WatchVariableView

WatchVariableView::WatchVariableView(QWidget* parent)
    : VariableView(parent, -1)
{
}

// Evaluates each watch anew in the given frame. A null frame is allowed and puts the no-context
// text on the rows.
void WatchVariableView::update(FrameContext* frame)
{
    // Rows whose source lines were removed are stale and go at the end of this update.
    QList<QPointer<VariableViewItem>> rows;
    for (VariableViewItem* row : watchRows(this))
        if (row->state() != VariableViewItem::stale)
            rows.append(row);
    // Evaluating one row may delete others, so the list holds guarded pointers and the row is
    // tested again both before its turn and after a failure.
    for (const QPointer<VariableViewItem>& row : rows) {
        if (!row)
            continue;
        try {
            if (!frame)
                throw ParserException(noContext);
            resetInsertionPoint();
            // The frame comes from the caller but the file and line come from the row, so each
            // expression is evaluated for the place where its watch was set.
            theDebugger->evaluate(DebugContext { frame, row->fileName(), row->line() }, row->name(),
                row->expression(), this);
        } catch (const ParserException& e) {
            if (!row)
                continue;
            row->markStale();
            row->setErrorText(e.message);
        }
    }
    endUpdate();
    viewport()->update();
}

// A click on a row gets the base view's menu; only a click on empty space gets the one built here.
void WatchVariableView::showContextMenu(QTreeWidgetItem* item, const QPoint& point, int column)
{
    if (item) {
        VariableView::showContextMenu(item, point, column);
        return;
    }
    // The menu lives on the stack, so the runner has to be finished with it when it returns. A
    // runner installed by a test must not keep the pointer.
    VindlePopupMenu popup(this, "popup");
    QAction* refreshEntry = popup.addAction(QStringLiteral("Refresh"));
    refreshEntry->setCheckable(true);
    connect(refreshEntry, &QAction::triggered, this, [this] { update(currentFrameContext()); });
    runVariableMenu(&popup, point);
}

// Removes the watch that holds the current item. Nothing happens unless that item is also
// selected, and the unnamed entry row cannot be removed this way.
void WatchVariableView::del()
{
    QTreeWidgetItem* item = currentItem();
    if (!item || !item->isSelected())
        return;
    // A member inside an expanded value stands for its whole watch, so the climb to the top-level
    // row means deleting on a child removes the watch.
    while (item->parent())
        item = item->parent();
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (!row || row->name().isEmpty())
        return;
    // The row to select next is chosen before the removal, while the index still holds. With rows
    // a, b, c, deleting b selects a; deleting a, at index 0, selects b.
    const int index = indexOfTopLevelItem(row);
    QTreeWidgetItem* next = index > 0 ? topLevelItem(index - 1) : nullptr;
    if (!next) {
        // Collapsed first because the row below is to take over the selection.
        row->setExpanded(false);
        next = topLevelItem(index + 1);
    }
    // Removal goes through the stale mark and the end of an update, the same path as for rows that
    // drop out during a refresh.
    row->markStale();
    endUpdate();
    if (next) {
        setCurrentItem(next);
        next->setSelected(true);
    }
}

// ---- WatchWindow

WatchWindow::WatchWindow(QWidget* parent, const char* name, bool editable)
    : DisplayWindow(parent, name ? name : "$ide_watch_window")
    , editable(editable)
{
    view = new WatchVariableView(this);
    bar = makeToolBar(this, view, editable, editable);
    layout = makeLayout(this, bar, view);
    // The session file keeps a watch's attributes in this order.
    setSessionAttributeOrder(QStringLiteral("Watchpoint"),
        { QStringLiteral("filename"), QStringLiteral("linenumber"), QStringLiteral("name"),
            QStringLiteral("expression"), QStringLiteral("radix"), QStringLiteral("evalType"),
            QStringLiteral("evalMode"), QStringLiteral("numelements") });
    connect(view, &VariableView::itemRenamed, this, &WatchWindow::renamedItem);
    connect(view, &QTreeWidget::itemClicked, this, &WatchWindow::clickedItem);
    // Comes last because it needs the view; in a window that is not editable it does nothing.
    ensureEmptyRow();
}

WatchWindow::~WatchWindow() = default;

WatchWindow* WatchWindow::current()
{
    return currentWatch;
}

void WatchWindow::setCurrent(WatchWindow* window)
{
    currentWatch = window;
}

// The window refreshed last becomes the one that receives watches added from the editors. The
// autos window overrides this without touching the current window, so refreshing it does not
// divert them.
void WatchWindow::updateDisplay()
{
    view->update(currentFrameContext());
    currentWatch = this;
}

// Evaluates the expression straight into the view, which makes or fills the row. If that fails,
// the watch is still kept as a row that shows the error, so it can be evaluated again at a later
// update. An empty expression is ignored.
void WatchWindow::addWatch(
    const QString& fileName, int line, const QString& name, const QString& expression)
{
    if (expression.isEmpty())
        return;
    try {
        FrameContext* frame = currentFrameContext();
        if (!frame)
            throw ParserException(noContext);
        view->resetInsertionPoint();
        theDebugger->evaluate(DebugContext { frame, fileName, line }, name, expression, view);
        // The evaluation does not hand back a row, so the row is looked up by its expression.
        if (VariableViewItem* row = view->findRow(expression))
            row->setNameEditable(true);
    } catch (const ParserException& e) {
        // During a rename the failed expression stays in the row the user edited. Otherwise a new
        // row is added after the last one.
        VariableViewItem* row = renamingRow;
        if (!row) {
            QTreeWidgetItem* last = view->topLevelItemCount()
                ? view->topLevelItem(view->topLevelItemCount() - 1)
                : nullptr;
            row = new VariableViewItem(view, last);
        }
        row->assign(fileName, line, name, expression, DebugValue(QString(), 0),
            defaultDisplayRadix(), nullptr, 0, 0);
        row->setErrorText(e.message);
        row->setNameEditable(true);
        // The row was filled here and not by the evaluation, so it has to be registered under its
        // new expression by hand.
        view->registerRow(row);
    }
}

// Matches on the name alone, whatever the file and line, and removes the first such row. It
// returns right after ending the update because the remaining pointers of the list may no longer
// be valid.
void WatchWindow::removeWatch(const QString&, int, const QString& text)
{
    for (VariableViewItem* row : watchRows(view))
        if (row->name() == text) {
            row->markStale();
            view->endUpdate();
            return;
        }
}

// Keeps one unnamed row in an editable window, where the user types a new watch. An existing one
// is reused, so repeated calls do not pile up blank rows; code that clears or renames rows calls
// this at its end.
void WatchWindow::ensureEmptyRow()
{
    if (!editable)
        return;
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<VariableViewItem*>(view->topLevelItem(i));
            row && row->name().isEmpty()) {
            row->setNameEditable(true);
            return;
        }
    QTreeWidgetItem* last
        = view->topLevelItemCount() ? view->topLevelItem(view->topLevelItemCount() - 1) : nullptr;
    (new VariableViewItem(view, last))->setNameEditable(true);
}

void WatchWindow::removeFromWatch()
{
    view->del();
}

void WatchWindow::clearAllWatches()
{
    view->clear();
    // Clearing took the entry row away with the watches, so a new one is needed.
    ensureEmptyRow();
}

// Keeps the rows' source lines in step with edits in the file. A positive count is lines inserted
// at the given line, a negative one lines removed from there on.
void WatchWindow::editorLinesChanged(const Path& path, int line, int count)
{
    const QString file = path.toString();
    for (VariableViewItem* row : watchRows(view)) {
        if (row->fileName() != file || row->line() < line)
            continue;
        if (count > 0)
            row->setLine(row->line() + count);
        else if (row->line() >= line - count)
            row->setLine(row->line() + count);
        else
            // Its line is gone: the row goes at the end of the next update.
            row->markStale();
    }
}

void WatchWindow::clickedItem(QTreeWidgetItem* item, int)
{
    // Remembers the name as it was before editing starts, so that a refused rename can put it
    // back.
    if (item)
        clickedName = item->text(VariableViewItem::nameColumn);
}

// Handles the end of an in-place edit of a name: blank text removes the row, text already watched
// is refused, and other text turns the row into a watch on the new expression.
void WatchWindow::renamedItem(QTreeWidgetItem* item, int column, const QString& text)
{
    const QString simplified = text.simplified();
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (simplified.isEmpty()) {
        if (row)
            view->removeRow(row);
        else
            delete item;
        // Blanks typed into the empty row delete it too; a new one takes its place.
        ensureEmptyRow();
        return;
    }
    if (view->findRow(text)) {
        // The edit has already changed the cell, so the old name is restored from the last click
        // before the message is shown.
        item->setText(VariableViewItem::nameColumn, clickedName);
        if (VindleWindow* main = VindleWindow::instance())
            main->displayError(QStringLiteral("'%1' already watched").arg(simplified));
        return;
    }
    if (column == VariableViewItem::nameColumn && row) {
        // The children belong to the old expression. They are marked stale and dropped by ending
        // the update, and those that remain are taken out and deleted.
        for (int i = 0; i < row->childCount(); ++i)
            if (auto* child = dynamic_cast<VariableViewItem*>(row->child(i)))
                child->markStale();
        view->endUpdate();
        for (QTreeWidgetItem* child : row->takeChildren())
            delete child;
        // The old expression is forgotten only if it is registered to this very row, so another
        // row registered under it stays known.
        if (view->findRow(row->expression()) == row)
            view->forgetRows(row->expression());
        // The row is offered for reuse both to the view and, through renamingRow, to the failure
        // branch of addWatch, so the renamed watch keeps its place instead of appearing at the
        // end.
        view->setSpareRow(row);
        renamingRow = row;
        row->setExpanded(false);
        row->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
        // Must run on both ways out. If renamingRow stayed set, a later addWatch that failed would
        // overwrite this row with an unrelated expression.
        const auto clear = [this] {
            view->setSpareRow(nullptr);
            renamingRow = nullptr;
        };
        try {
            addWatch(simplified);
        } catch (...) {
            clear();
            throw;
        }
        clear();
    }
    ensureEmptyRow();
}

// Replaces each watch by a fresh row without a value, keeping its place in the source, its radix
// and its way of display.
void WatchWindow::reset()
{
    struct WatchEntry {
        QString fileName;
        int line;
        QString name;
        QString expression;
        int radix;
        bool hasDisplayState;
        int kind;
        int mode;
        int count;
    };
    // Everything is copied out first, since the rows themselves are discarded before the new ones
    // are made.
    QList<WatchEntry> entries;
    for (VariableViewItem* row : watchRows(view)) {
        WatchEntry entry { row->fileName(), row->line(), row->name(), row->expression(),
            row->radix(), false, 0, 0, 0 };
        // Reading takes mode before kind, whereas setDisplayState takes kind before mode. Both are
        // plain integers, so a swap would compile unnoticed.
        entry.hasDisplayState = view->displayState(entry.expression, &entry.mode, &entry.kind);
        // An element count is asked for only in the pointer array mode; in the others it stays 0.
        if (entry.hasDisplayState && entry.mode == VariableListBuilder::pointerArray)
            entry.count = view->arrayCount(entry.expression);
        entries.append(entry);
    }
    view->markAllStale();
    view->endUpdate();
    for (const WatchEntry& entry : std::as_const(entries)) {
        VariableViewItem* row = newWatchRow(
            view, entry.fileName, entry.line, entry.name, entry.expression, entry.radix);
        row->setNameEditable(true);
        if (entry.hasDisplayState)
            view->setDisplayState(entry.expression, entry.kind, entry.mode, entry.count);
    }
    ensureEmptyRow();
}

// Writes one element per named row. The attributes for the display are written only if the view
// has a state for the expression, and loading relies on their absence to leave the default.
void WatchWindow::saveSession(QDomDocument& document, QDomElement& parent)
{
    QDomElement watches = document.createElement(QStringLiteral("Watches"));
    watches.setAttribute(
        QStringLiteral("active"), currentWatch == this ? QStringLiteral("1") : QStringLiteral("0"));
    parent.appendChild(watches);
    for (VariableViewItem* row : watchRows(view)) {
        QDomElement point = document.createElement(QStringLiteral("Watchpoint"));
        point.setAttribute(QStringLiteral("filename"), row->fileName());
        point.setAttribute(QStringLiteral("linenumber"), QString::number(row->line()));
        point.setAttribute(QStringLiteral("name"), row->name());
        point.setAttribute(QStringLiteral("expression"), row->expression());
        point.setAttribute(QStringLiteral("radix"), QString::number(row->radix()));
        int mode = 0;
        int kind = 0;
        if (view->displayState(row->expression(), &mode, &kind)) {
            point.setAttribute(QStringLiteral("evalType"), QString::number(kind));
            point.setAttribute(QStringLiteral("evalMode"), QString::number(mode));
            if (mode == VariableListBuilder::pointerArray)
                point.setAttribute(QStringLiteral("numelements"),
                    QString::number(view->arrayCount(row->expression())));
        }
        watches.appendChild(point);
    }
}

// Replaces the present watches with the saved ones. If the Watches element is absent, the null
// element yields no attribute and no children, and the window ends up with just its entry row.
void WatchWindow::loadSession(const QDomDocument&, const QDomElement& parent)
{
    view->clear();
    const QDomElement watches = parent.firstChildElement(QStringLiteral("Watches"));
    // Only a saved 1 changes the current window; any other value leaves the present choice alone.
    if (watches.attribute(QStringLiteral("active")) == QLatin1String("1"))
        currentWatch = this;
    for (QDomElement point = watches.firstChildElement(); !point.isNull();
         point = point.nextSiblingElement()) {
        if (point.tagName() != QLatin1String("Watchpoint"))
            continue;
        const QString name = point.attribute(QStringLiteral("name"));
        const QString expression = point.attribute(QStringLiteral("expression"));
        // A row needs both, as a row without a name would be taken for the entry row.
        if (name.isEmpty() || expression.isEmpty())
            continue;
        int radix = decimalAttribute(point, QStringLiteral("radix"));
        // A missing or unreadable radix reads as 0 and is turned into -1 here.
        if (radix == 0)
            radix = -1;
        VariableViewItem* row = newWatchRow(view, point.attribute(QStringLiteral("filename")),
            decimalAttribute(point, QStringLiteral("linenumber")), name, expression, radix);
        // The presence of evalMode decides, because a missing number would read as 0 and look like
        // a saved mode.
        if (point.hasAttribute(QStringLiteral("evalMode")))
            view->setDisplayState(expression, decimalAttribute(point, QStringLiteral("evalType")),
                decimalAttribute(point, QStringLiteral("evalMode")),
                decimalAttribute(point, QStringLiteral("numelements")));
        row->setNameEditable(true);
    }
    ensureEmptyRow();
}

// ---- AutosWindow

AutosWindow::AutosWindow(QWidget* parent)
    : WatchWindow(parent, "$ide_autos_window", false)
{
    view->setSorting(-1);
}

// The rows already listed are refreshed first, and the caret line is scanned afterwards. The scan
// then has to evaluate only the expressions that have no row yet.
void AutosWindow::updateDisplay()
{
    if (!newLocation)
        view->removeAgedRows(0);
    view->update(currentFrameContext());
    newLocation = false;
    collectAutos();
}

// Unlike the watch windows, this does not rebuild the rows from their expressions.
void AutosWindow::reset()
{
    view->removeAgedRows(0);
    view->endUpdate();
}

void AutosWindow::collectAutos()
{
    auto* code = qobject_cast<CodeEdit*>(
        VindleWindow::instance() ? VindleWindow::instance()->activeCodeEdit(true) : nullptr);
    std::int32_t state = 0;
    QString line;
    if (code) {
        QCodeBuffer& buffer = code->buffer();
        // The start state of the caret line depends on the lines above it, so the parse states are
        // brought up to date before it is read.
        if (code->parser())
            buffer.updateParseStates();
        line = buffer.lineText(code->caret().line);
        // A negative stored state is raised to 0 before it is given to the parser. Without an
        // editor the line stays empty and the scan ends at once.
        if (const QCodeLine* caretLine = buffer.line(code->caret().line))
            state = std::max<std::int32_t>(caretLine->startState, 0);
    }
    collectAutos(line, code, state);
}

namespace {

// The colour class of each character of the line, from the parser's marked-up form. The
// parser serves every editor of its language, so its state is put back afterwards.
std::vector<std::uint16_t> colourClasses(
    CodeEditParser* parser, const QString& line, std::int32_t startState)
{
    std::vector<std::uint16_t> classes;
    if (!parser || line.isEmpty())
        return classes;
    const std::int32_t saved = parser->state();
    std::vector<QChar> text(line.cbegin(), line.cend());
    // The parser takes a bare character pointer without a length, so the text is copied and closed
    // with a null character.
    text.push_back(QChar(0));
    std::vector<QChar> out(CodeEditParser::outputCapacity(std::size_t(line.size())));
    parser->setState(startState);
    parser->parseLine(text.data(), out.data());
    parser->setState(saved);
    std::uint16_t current = CodeEditParser::Text;
    for (std::size_t i = 0; i < out.size() && out[i].unicode() != 0; ++i) {
        // A marker and the class after it take up two output characters but stand for none of the
        // line. Marker, K, i, f, marker, T, x gives K, K, T, so the result can be indexed by the
        // position in the line.
        if (out[i].unicode() == CodeEditParser::classMarker && i + 1 < out.size()) {
            current = out[++i].unicode();
            continue;
        }
        classes.push_back(current);
    }
    return classes;
}

} // namespace

void AutosWindow::collectAutos(const QString& line, CodeEdit* code, std::int32_t startState)
{
    editor = code;
    lineText = line;
    lineClasses = colourClasses(code ? code->parser() : nullptr, line, startState);
    // The rows age before the scan, and addAuto sets those found again back to 0. Expressions no
    // longer on the line thus keep their greater age until the removal after the scan.
    view->ageRows();
    scanPosition = 0;
    nextToken();
    // Ends because scanExpression reads at least one further token whenever the current one is not
    // the end token 1.
    while (token != 1)
        scanExpression();
    view->removeAgedRows(2);
}

// Steps forward and answers the character now under the scan, not the one left behind. At the end
// it stays where it is, so repeated calls cannot run past the line.
QChar AutosWindow::nextChar()
{
    const QChar c = charAt(scanPosition);
    if (c.isNull())
        return c;
    ++scanPosition;
    return charAt(scanPosition);
}

// Reads one token and leaves the scan just behind it. The token is 1 at the end of the line, 2 for
// a name, the character's own code for the brackets and the dot, and 0 for numbers and all else.
// The text a + 3 gives 2, 0, 0, 1.
void AutosWindow::nextToken()
{
    QChar c = charAt(scanPosition);
    while (c.isSpace()) {
        c = nextChar();
        if (c.isNull()) {
            tokenStart = scanPosition;
            token = 1;
            return;
        }
    }
    tokenStart = scanPosition;
    if (c.isNull()) {
        token = 1;
        return;
    }
    if (c.isNumber()) {
        // Letters are taken along with the digits, so 0x1F is one token and x1F is not mistaken
        // for a name.
        while (nextChar().isLetterOrNumber()) { }
        token = 0;
        return;
    }
    if (!c.isLetterOrNumber() && c != u'_') {
        token = QStringLiteral("().[]").contains(c) ? int(c.unicode()) : 0;
        nextChar();
        return;
    }
    for (QChar n = nextChar(); n.isLetterOrNumber() || n == u'_'; n = nextChar()) { }
    token = 2;
}

// Adds the names of an expression and the longer paths that begin at them. For a[3].b it adds a,
// then a[3], then a[3].b, all from the same start.
void AutosWindow::scanExpression()
{
    if (token == 1)
        return;
    if (token == 2) {
        const QString name = word(tokenStart);
        // The start is kept because nextToken overwrites tokenStart, while each longer path still
        // begins at the first name.
        const int start = tokenStart;
        nextToken();
        // A name followed by "(" is a function that is called.
        if (token != u'(')
            addAuto(start, name);
        // Each round extends the path by one index or member. The text is taken before nextToken
        // moves on, while the scan still stands right behind the closing bracket or the member
        // name.
        for (;;) {
            if (token == u'[') {
                nextToken();
                scanExpression();
                if (token != u']')
                    break;
                addAuto(start, word(start));
                nextToken();
            } else if (token == u'.') {
                nextToken();
                if (token == 2) {
                    addAuto(start, word(start));
                    nextToken();
                }
            } else {
                break;
            }
        }
        // Operators and numbers are passed over, and the call that follows goes on with the rest.
        // In x = y + 1 the first call adds x, and the nested one adds y.
        while (token == 0)
            nextToken();
        scanExpression();
        return;
    }
    if (token == u'(') {
        nextToken();
        scanExpression();
        if (token == u')')
            nextToken();
        return;
    }
    nextToken();
    while (token == 0)
        nextToken();
}

// Tells words of the language from variables, first by the parser's lists and then by the colour
// at the place where the text starts. Without a parser nothing counts as a language word.
bool AutosWindow::isLanguageWord(int start, const QString& text) const
{
    CodeEditParser* parser = editor ? editor->parser() : nullptr;
    if (!parser)
        return false;
    if (parser->keywords().contains(text) || parser->preprocessorWords().contains(text))
        return true;
    // A language whose words are told by their place rather than by a list (an assembly
    // line's mnemonic field) colours them all the same.
    if (start < 0 || std::size_t(start) >= lineClasses.size())
        return false;
    const std::uint16_t colour = lineClasses[std::size_t(start)];
    return colour == CodeEditParser::Keyword || colour == CodeEditParser::Preprocessor;
}

// An expression that already has a row was evaluated when the update began, so only its age is
// reset; a new one is evaluated through addWatch.
void AutosWindow::addAuto(int start, const QString& text)
{
    if (isLanguageWord(start, text))
        return;
    const QString expression = text.simplified();
    if (VariableViewItem* row = view->findRow(expression))
        row->setAge(0);
    else
        addWatch(expression);
}

// ---- Globals and locals

GlobalsVariableView::GlobalsVariableView(QWidget* parent)
    : VariableView(parent, -1)
{
}

void GlobalsVariableView::update(FrameContext* frame)
{
    // Everything listed before counts as stale until the debugger lists it again. Without a frame
    // nothing is listed, so ending the update empties the view.
    markAllStale();
    if (frame) {
        try {
            theDebugger->listGlobals(frame, this);
        } catch (const ParserException&) {
            // What was listed before the failure stays.
        }
    }
    endUpdate();
    viewport()->update();
}

LocalsVariableView::LocalsVariableView(QWidget* parent)
    : VariableView(parent, -1)
{
}

void LocalsVariableView::update(FrameContext* frame)
{
    // The marking has to come before the listing, since ending the update drops what is still
    // stale by then.
    markAllStale();
    if (frame) {
        try {
            theDebugger->listLocals(frame, this);
        } catch (const ParserException&) {
            // What was listed before the failure stays.
        }
    }
    endUpdate();
    viewport()->update();
}

VariableListWindow::VariableListWindow(QWidget* parent, const char* name, VariableView* list)
    : DisplayWindow(parent, name)
    , view(list)
{
    // The view was made without a parent, before this window's base was constructed; from here on
    // the window owns it.
    view->setParent(this);
    bar = makeToolBar(this, view, true, false);
    layout = makeLayout(this, bar, view);
}

void VariableListWindow::updateDisplay()
{
    view->update(currentFrameContext());
}

void VariableListWindow::reset()
{
    view->clear();
}

GlobalsWindow::GlobalsWindow(QWidget* parent)
    : VariableListWindow(parent, "$ide_globals_window", new GlobalsVariableView(nullptr))
{
}

LocalsWindow::LocalsWindow(QWidget* parent)
    : VariableListWindow(parent, "$ide_locals_window", new LocalsVariableView(nullptr))
{
}

// ---- Registration

namespace {

// What the code editors ask of the watch and memory windows.
class ProgramEditorWatches : public EditorWatches {
public:
    void addWatch(const QString& path, int line, const QString& expression) override
    {
        // With no current watch window the request is dropped.
        if (WatchWindow* window = WatchWindow::current())
            window->addWatch(path, line, expression);
    }
    void removeWatch(const QString& path, int line, const QString& expression) override
    {
        if (WatchWindow* window = WatchWindow::current())
            window->removeWatch(path, line, expression);
    }
    QWidget* window() override { return WatchWindow::current(); }
    void quickWatch(
        QWidget* parent, const QString& path, int line, const QString& expression) override
    {
        QuickWatchDialog dialog(parent, path, line);
        dialog.setExpression(expression);
        runModalDialog(&dialog);
    }
    void locateMemory(const QString& address, const QString& size) override
    {
        VariableMemoryLocator* locator = variableMemoryLocator();
        // The answer is kept for memoryWindow and is null when no locator is installed. As a
        // guarded pointer it also turns null if that window is destroyed later.
        shown = locator ? locator->locateMemory(address, size) : nullptr;
    }
    QWidget* memoryWindow() override { return shown; }

private:
    QPointer<QWidget> shown;
};

} // namespace

void registerVariableWindows()
{
    // Static because its address is handed on and must stay valid after this function returns.
    static ProgramEditorWatches watches;
    EditorNeighbours::setWatches(&watches);
    ShellServices::registerToolWindowFactory(
        QStringLiteral("LocalsWindow"), [](QWidget* parent) { return new LocalsWindow(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("GlobalsWindow"), [](QWidget* parent) { return new GlobalsWindow(parent); });
    ShellServices::registerToolWindowFactory(
        QStringLiteral("AutosWindow"), [](QWidget* parent) { return new AutosWindow(parent); });
    // Registers Watch1Window to Watch4Window. The number is captured by value, since a factory
    // runs after the loop variable is gone.
    for (int i = 1; i <= 4; ++i)
        ShellServices::registerToolWindowFactory(
            QStringLiteral("Watch%1Window").arg(i), [i](QWidget* parent) {
                auto* window = new WatchWindow(parent);
                // Watch 1 receives the added watches until another one is refreshed.
                if (i == 1)
                    WatchWindow::setCurrent(window);
                return window;
            });
}
