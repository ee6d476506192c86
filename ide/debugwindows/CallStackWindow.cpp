/*
 * Shows the debugger's call stack as a list of frames, one of which can be selected, opened in an
 * editor or given a breakpoint. Filling the list makes a row per frame that looks up its source
 * position once; parameter text and marks are worked out again whenever Qt asks for them, so a
 * repaint is enough to take up new settings or breakpoints. Rows hold raw frame contexts that the
 * debugger deletes, so the window empties itself when the frames are cleared or the debugger goes.
 * New rows are not marked as selected, so marking the current frame has to follow a fill.
 */
#include "ide/debugwindows/CallStackWindow.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/DisassemblyBreakpoints.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>

namespace {

// These are the list's column indexes, so their order must match the header labels. mark() also
// relies on CallColumn being 0.
enum Column { CallColumn, FileColumn, LineColumn, AddressColumn };

// A call-stack setting; "Yes" while the settings do not define it.
bool shown(EnvironmentPropertyValue* EnvironmentPropertyMembers::*member)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    // The setting is read afresh on each call, which is why a repaint shows a changed setting.
    EnvironmentPropertyValue* value = settings ? settings->*member : nullptr;
    return !value || value->toBool();
}

// Finds a command by its object name. The result is null when the name is unknown or belongs to
// something other than an action, so callers test it and leave the command out.
QAction* namedCommand(const char* name)
{
    return qobject_cast<QAction*>(findGuiObject(QString::fromLatin1(name)));
}

QPixmap image(const QPixmap* pixmap)
{
    return pixmap ? *pixmap : QPixmap();
}

// A 13x13 mark drawn over the enabled-breakpoint disc.
QPixmap overDisc(const QPixmap* mark)
{
    QPixmap combined(13, 13);
    combined.fill(Qt::transparent);
    QPainter painter(&combined);
    // The disc goes down first so that the mark stays visible on top of it. A missing image is
    // skipped, and with both missing the result is fully transparent.
    if (const QPixmap* disc = breakpointIcon())
        painter.drawPixmap(0, 0, *disc);
    if (mark)
        painter.drawPixmap(0, 0, *mark);
    return combined;
}

// This and the marks below are built on first use and then kept, because mark() runs at each
// painting of a row. A pixmap also needs the application object to exist, which a static at file
// scope could not count on.
const QPixmap& executionPointMark()
{
    static const QPixmap mark = image(callStackTopFrameIcon());
    return mark;
}

const QPixmap& executionPointBreakpointMark()
{
    static const QPixmap mark = overDisc(callStackTopFrameIcon2());
    return mark;
}

const QPixmap& currentFrameMark()
{
    static const QPixmap mark = image(callStackFrameIcon());
    return mark;
}

const QPixmap& currentFrameBreakpointMark()
{
    static const QPixmap mark = overDisc(callStackFrameIcon());
    return mark;
}

const QPixmap& breakpointEnabledMark()
{
    static const QPixmap mark = image(breakpointIcon());
    return mark;
}

// A transparent pixmap of the same 13x13 size as the combined marks, rather than a null one, so
// that the text of rows without a mark lines up with the others.
const QPixmap& noFrameMark()
{
    static const QPixmap mark = [] {
        QPixmap empty(13, 13);
        empty.fill(Qt::transparent);
        return empty;
    }();
    return mark;
}

} // namespace

// ---- CallStackVariableView

void CallStackVariableView::append(
    const QString& name, const QString& typeText, const QString& valueText)
{
    // The separator depends on the text so far, not on a parameter count. With all three settings
    // off nothing is ever added, and the call reads "name()" without stray commas.
    if (!text.isEmpty())
        text += QStringLiteral(", ");
    // Tracks whether this parameter has put out anything yet, so that the space and the "=" appear
    // only after something. Type "int", name "x" and value "5" give "int x=5" with all settings
    // on, "x=5" without types, "int=5" without names and "5" with values alone.
    bool appended = false;
    if (shown(&EnvironmentPropertyMembers::callStackShowParameterTypes)) {
        text += typeText;
        appended = !typeText.isEmpty();
    }
    if (shown(&EnvironmentPropertyMembers::callStackShowParameterNames)) {
        if (appended)
            text += QLatin1Char(' ');
        text += name;
        appended = appended || !name.isEmpty();
    }
    if (shown(&EnvironmentPropertyMembers::callStackShowParameterValues)) {
        if (appended)
            text += QLatin1Char('=');
        text += valueText;
    }
}

void CallStackVariableView::addValue(const QString& name, const QString&, const DebugValue& value,
    const QString& typeText, std::unique_ptr<DebugMarkerType>)
{
    // Depth is 0 only for the parameters themselves. Values inside a structure or array arrive at
    // depth 1 or more and are dropped.
    if (depth == 0)
        append(name, typeText, formatValue(value, defaultRadixCode));
}

VariableListBuilder::Parent CallStackVariableView::beginStruct(const QString& name, const QString&,
    const DebugValue&, const QString& typeText, std::unique_ptr<DebugMarkerType>, int)
{
    if (depth == 0)
        append(name, typeText, QStringLiteral("{...}"));
    // The depth is raised for nested structures too, since each end call lowers it again. A
    // structure inside a structure goes 0, 1, 2, 1, 0, and just the outermost one writes "{...}".
    ++depth;
    return nullptr;
}

void CallStackVariableView::endStruct(Parent)
{
    --depth;
}

VariableListBuilder::Parent CallStackVariableView::beginArray(const QString& name, const QString&,
    const DebugValue&, const QString& typeText, std::unique_ptr<DebugMarkerType>, int)
{
    if (depth == 0)
        append(name, typeText, QStringLiteral("[...]"));
    // Shares the counter with structures, so the elements of an array parameter are left out in
    // the same way, whatever they are.
    ++depth;
    return nullptr;
}

void CallStackVariableView::endArray(Parent)
{
    --depth;
}

int CallStackVariableView::pointerDisplay(const QString&, const QString&, int, int*)
{
    // The same answer for all pointers; the count is left untouched.
    return pointerValue;
}

int CallStackVariableView::arrayDisplay(const QString&, const QString&, int*)
{
    return arrayExpanded;
}

int CallStackVariableView::structDisplay(const QString&, const QString&)
{
    return 1;
}

// ---- CallStackItem

CallStackItem::CallStackItem(QTreeWidget* list, QTreeWidgetItem* after, int index)
    : VindleListViewItem(list, after)
    , frameIndex(index)
{
    if (!theDebugger)
        return;
    frameContext = theDebugger->frame(frameIndex);
    mode = SymbolicDebuggerInterface::sourceMode;
    try {
        located = theDebugger->locateFrame(
            mode, frameContext, nullptr, fileName, functionName, line, address);
    } catch (const ParserException&) {
        // A failed lookup must not escape from the constructor, as fill() would then stop halfway.
        // The row stays in the list as one that is not located.
        located = false;
    }
    if (!located)
        functionName = QStringLiteral("(Unknown function)");
}

QString CallStackItem::columnText(int column) const
{
    switch (column) {
    case CallColumn: {
        if (!located || functionName.isEmpty())
            return functionName + QStringLiteral("???");
        // A fresh view for each call, since its text and depth accumulate. This reads the
        // program's state through frameContext, which therefore has to be alive whenever the row
        // may be painted.
        CallStackVariableView parameters;
        if (theDebugger && frameContext) {
            try {
                theDebugger->listParameters(frameContext, &parameters);
            } catch (const ParserException&) {
                // A parameter that cannot be read leaves the text built so far.
            }
        }
        return functionName + QLatin1Char('(') + parameters.text + QLatin1Char(')');
    }
    case FileColumn:
        // Only the file name is shown; the full path stays in fileName for the editor and
        // breakpoint calls. Frames outside source mode leave the file and line columns blank.
        return mode == SymbolicDebuggerInterface::sourceMode ? QFileInfo(fileName).fileName()
                                                             : QString();
    case LineColumn:
        return mode == SymbolicDebuggerInterface::sourceMode ? QString::number(line) : QString();
    case AddressColumn:
        // Hexadecimal without a prefix: 32768 shows as "8000".
        return QString::number(address, 16);
    default:
        return QString();
    }
}

QPixmap CallStackItem::mark(int column) const
{
    // A null pixmap here makes data() return no decoration at all, so the other columns reserve no
    // room for an icon.
    if (column > 0)
        return QPixmap();
    if (!located)
        return noFrameMark();
    BreakpointAccess* breakpoints = breakpointAccess();
    // State 2 is an enabled breakpoint. With no breakpoint owner the state is taken as 1, and any
    // state but 2 is drawn as if there were no breakpoint.
    const int state = breakpoints ? breakpoints->breakpointState(Path(fileName), line, mode) : 1;
    const bool enabled = state == 2;
    // Frame 0 is tested before the selection, so the execution point keeps its own mark even while
    // it is the selected frame.
    if (frameIndex == 0)
        return enabled ? executionPointBreakpointMark() : executionPointMark();
    if (isCurrent)
        return enabled ? currentFrameBreakpointMark() : currentFrameMark();
    return enabled ? breakpointEnabledMark() : noFrameMark();
}

// Text and icon are computed here instead of being stored in the item; the other roles keep the
// stored values of the base class.
QVariant CallStackItem::data(int column, int role) const
{
    if (role == Qt::DisplayRole)
        return columnText(column);
    if (role == Qt::DecorationRole) {
        const QPixmap image = mark(column);
        return image.isNull() ? QVariant() : QVariant(image);
    }
    return VindleListViewItem::data(column, role);
}

// ---- CallWindow

CallWindow::CallWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_calls_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    goToSourceAction
        = new VindleAction(QStringLiteral("Go To Source Code"), QIcon(image(goToSourceCodeIcon())),
            QStringLiteral("&Go To Source Code"), QKeySequence(), this, "call-stack-go-to-source");
    connect(goToSourceAction, &VindleAction::activated, this, &CallWindow::goToSource);
    switchToFrameAction
        = new VindleAction(QStringLiteral("Switch To Frame"), QIcon(image(switchToFrameIcon())),
            QStringLiteral("&Switch To Frame"), QKeySequence(), this, nullptr);
    connect(switchToFrameAction, &VindleAction::activated, this, &CallWindow::switchToFrame);

    toolbar = new QToolBar(QStringLiteral("Call Stack Toolbar"), this);
    toolbar->setObjectName(QStringLiteral("call-stack-toolbar"));
    toolbar->setMovable(false);
    toolbar->setStyleSheet(QStringLiteral("QToolBar { border: 0px; }"));
    toolbar->layout()->setSpacing(0);
    toolbar->layout()->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(toolbar, 0);
    toolbar->addAction(goToSourceAction);
    toolbar->addAction(switchToFrameAction);
    toolbar->addSeparator();
    // Commands are looked up once, while the window is built. One that does not exist by then is
    // simply absent from the toolbar.
    for (const char* name : { "DebugFrameUp", "DebugFrameDown" })
        if (QAction* command = namedCommand(name))
            toolbar->addAction(command);
    toolbar->addSeparator();

    fieldsMenu = new VindlePopupMenu(this);
    // The null entry stands for the separator between the parameter fields and the location
    // fields.
    for (const char* name : std::initializer_list<const char*> { "CallStackShowParameterNames",
             "CallStackShowParameterValues", "CallStackShowParameterTypes", nullptr,
             "CallStackShowCallSourceLocation", "CallStackShowCallAddress" }) {
        if (!name)
            fieldsMenu->insertSeparator();
        else if (QAction* command = namedCommand(name))
            fieldsMenu->addAction(command);
    }

    fieldsButton = new QToolButton(toolbar);
    fieldsButton->setAutoRaise(true);
    fieldsButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fieldsButton->setIcon(QIcon(image(callStackFieldsIcon())));
    fieldsButton->setText(QStringLiteral("Fields"));
    fieldsButton->setToolTip(QStringLiteral("Select Displayed Fields"));
    fieldsButton->setStatusTip(QStringLiteral("Select which fields are displayed."));
    fieldsButton->setMenu(fieldsMenu);
    // The menu opens on the press.
    fieldsButton->setPopupMode(QToolButton::InstantPopup);
    connect(fieldsButton, &QToolButton::clicked, this, &CallWindow::popUpFieldsMenu);
    toolbar->addWidget(fieldsButton);
    toolbar->addSeparator();
    if (QAction* command = namedCommand("DebugShowNextStatement"))
        toolbar->addAction(command);

    list = new VindleListView(this);
    list->setFocusPolicy(Qt::NoFocus);
    layout->addWidget(list, 100);
    list->setHeaderLabels({ QStringLiteral("Call"), QStringLiteral("File"), QStringLiteral("Line"),
        QStringLiteral("Address") });
    list->setRootIsDecorated(false);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(CallColumn, QHeaderView::Stretch);
    list->header()->setSectionsClickable(false);
    // A hidden column is one of width 0.
    list->header()->setMinimumSectionSize(0);
    list->setSorting(-1);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setContextMenuPolicy(Qt::CustomContextMenu);

    setFocusProxy(list);
    toolbar->setFocusProxy(list);

    // The position is in viewport coordinates, which itemAt() and columnAt() expect, while the
    // menu needs a global one. A click below the last row passes a null item.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QTreeWidgetItem* item = list->itemAt(position);
        callContextMenuRequested(
            item, list->viewport()->mapToGlobal(position), list->columnAt(position.x()));
    });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { switchToFrame(); });
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(settings, &EnvironmentSettings::settingChanged, this, &CallWindow::settingChanged);
    if (OrvaneWindow* window = OrvaneWindow::instance())
        // The frame contexts go with the debug session.
        connect(window, &OrvaneWindow::stoppingDebugger, this, &CallWindow::clear);

    // These need the list and its header, so they come after both are set up.
    applyFont();
    setUpColumns();
    watchDebugger();
}

CallWindow::~CallWindow() = default;

// Follows the current debugger's signals. It is called again by each fill(), because the debugger
// may appear or be replaced after the window was built; the early return keeps connections from
// piling up.
void CallWindow::watchDebugger()
{
    if (!theDebugger || watchedDebugger == theDebugger)
        return;
    if (watchedDebugger)
        disconnect(watchedDebugger, nullptr, this, nullptr);
    watchedDebugger = theDebugger;
    // The debugger deletes its frame contexts when it rebuilds its call stack; no row may
    // paint through one of them after that.
    connect(theDebugger, &SymbolicDebuggerInterface::framesCleared, this, &CallWindow::clear);
    connect(theDebugger, &QObject::destroyed, this, [this] {
        // Forgetting the pointer avoids a later disconnect from a deleted object. It also lets a
        // new debugger that happens to get the same address be watched.
        watchedDebugger = nullptr;
        clear();
    });
}

void CallWindow::fill()
{
    watchDebugger();
    // Cleared before the debugger test, so that a fill without a debugger leaves an empty list
    // rather than stale rows.
    list->clear();
    if (!theDebugger)
        return;
    const int count = theDebugger->frameCount();
    QTreeWidgetItem* after = nullptr;
    // Counting down puts the outermost frame first: three frames give rows 2, 1, 0. Each row is
    // inserted after the previous one, and the list owns them.
    for (int index = count - 1; index >= 0; --index)
        after = new CallStackItem(list, after, index);
}

void CallWindow::clear()
{
    list->clear();
}

void CallWindow::markCurrentFrame(int index)
{
    // Row positions run opposite to frame indexes, so the row is searched for by its index. With
    // three frames, index 2 is the top row. An index that matches no row just removes the old
    // mark.
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto* row = dynamic_cast<CallStackItem*>(list->topLevelItem(i));
        if (!row)
            continue;
        const bool current = row->frameIndex == index;
        // Only a row whose mark changes is repainted, since painting a row lists its parameters
        // again.
        if (row->isCurrent != current) {
            row->isCurrent = current;
            list->viewport()->update(list->visualItemRect(row));
        }
        if (current)
            list->setCurrentItem(row);
    }
}

void CallWindow::repaintFrames()
{
    list->viewport()->update();
}

CallStackItem* CallWindow::currentFrameItem() const
{
    return dynamic_cast<CallStackItem*>(list->currentItem());
}

void CallWindow::switchToFrame()
{
    CallStackItem* row = currentFrameItem();
    if (!row)
        return;
    const int index = row->rtti();
    // An installed selector replaces the main window entirely, and marking the row is then left to
    // it. The index was copied beforehand, so the row is not touched after the call.
    if (frameSelector) {
        frameSelector(index);
        return;
    }
    // The main window's frame selection marks the row again through markCurrentFrame.
    if (VindleWindow* window = VindleWindow::instance())
        window->selectFrame(index);
    else
        markCurrentFrame(index);
}

void CallWindow::goToSource()
{
    CallStackItem* row = currentFrameItem();
    // A frame the debugger could not place has no source position, whatever its mode.
    if (!row || !row->located || row->mode != SymbolicDebuggerInterface::sourceMode)
        return;
    if (VindleWindow* window = VindleWindow::instance())
        window->locateTextEditor(row->fileName, 0, row->line);
}

void CallWindow::toggleBreakpoint()
{
    CallStackItem* row = currentFrameItem();
    // A frame the debugger could not place has no source position, whatever its mode.
    if (!row || !row->located || row->mode != SymbolicDebuggerInterface::sourceMode)
        return;
    // The row is not updated here; its mark shows the new state when it is next painted.
    if (BreakpointAccess* breakpoints = breakpointAccess())
        breakpoints->toggleBreakpoint(
            Path(row->fileName), row->line, SymbolicDebuggerInterface::sourceMode);
}

void CallWindow::callContextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    if (!item)
        return;
    // The commands work on the current row, so the clicked row has to become current before the
    // menu opens.
    list->setCurrentItem(item);
    VindlePopupMenu menu(this);
    menu.addAction(goToSourceAction);
    menu.addAction(switchToFrameAction);
    menu.insertSeparator();
    if (QAction* command = namedCommand("BreakpointToggle"))
        menu.addAction(command);
    menu.clearAccels();
    menu.exec(position);
}

void CallWindow::setUpColumns()
{
    const auto fit = [this](int column, bool on) {
        if (on) {
            // A shown column follows its contents. A hidden one must be switched to Fixed first,
            // because a section sized to its contents ignores resizeSection().
            list->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        } else {
            list->header()->setSectionResizeMode(column, QHeaderView::Fixed);
            list->header()->resizeSection(column, 0);
        }
    };
    const auto checked
        = [](const char* command, EnvironmentPropertyValue* EnvironmentPropertyMembers::*member) {
              // A checkable command decides by its own check mark, even against the stored
              // setting. The setting counts only when the command is missing or not checkable.
              if (QAction* action = namedCommand(command); action && action->isCheckable())
                  return action->isChecked();
              return shown(member);
          };
    const bool location = checked(
        "CallStackShowCallSourceLocation", &EnvironmentPropertyMembers::callStackShowCallLocation);
    fit(FileColumn, location);
    fit(LineColumn, location);
    fit(AddressColumn,
        checked("CallStackShowCallAddress", &EnvironmentPropertyMembers::callStackShowCallAddress));
}

void CallWindow::settingChanged(const QString& key)
{
    if (key == QLatin1String("Call Stack/Font"))
        applyFont();
    // Texts are rebuilt while painting, so a repaint is all that is needed. Column widths are left
    // to setUpColumns().
    if (key.startsWith(QLatin1String("Environment/Call Stack")))
        list->viewport()->update();
}

void CallWindow::popUpFieldsMenu()
{
    fieldsButton->showMenu();
}

void CallWindow::applyFont()
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    EnvironmentPropertyValue* font = settings ? settings->callStackFont : nullptr;
    list->setFont(font ? font->toFont(this->font()) : this->font());
    // The header is a child of the list and would otherwise inherit the call stack font, so it is
    // given the application's font explicitly.
    list->header()->setFont(QApplication::font());
}
