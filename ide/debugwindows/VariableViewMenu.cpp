// The user's side of a variable view: radices, pointer and array display, lazy expansion,
// the context menu, the selected row's properties, locating its memory and the two sort
// orders.

#include "ide/debugwindows/VariableViewMenu.h"

#include "core/EnvironmentSettings.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/VariableValueText.h"
#include "ide/debugwindows/VariableView.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QActionGroup>
#include <QInputDialog>
#include <QSignalBlocker>

#include <climits>

namespace {

// Null until one is installed, and locateMemory then does nothing. Nothing here deletes the
// locator, so its owner must install null or another one before destroying it.
VariableMemoryLocator* installedLocator = nullptr;
std::function<void(QMenu*, const QPoint&)> menuRunner;

// The definitions of the rows' property set, shared by every view and never freed.
struct ExpressionProperties {
    PropertyClass* name;
    PropertyClass* expression;
    PropertyClass* type;
    PropertyClass* address;
    PropertyClass* byteSize;
    PropertyClass* value;
    PropertyClass* previousValue;
    PropertyClass* fileName;
    PropertyClass* lineNumber;
};

// Builds the definitions on the first call and returns the same set afterwards. The property
// values made in showProperties point to these definitions, so they have to outlive every list
// handed to the Properties window.
const ExpressionProperties& expressionProperties()
{
    static const ExpressionProperties definitions = [] {
        const QString expressionGroup = QStringLiteral("Expression Properties");
        const QString contextGroup = QStringLiteral("Context Properties");
        const auto text = [](const char* key, const char* shortName, const QString& group,
                              const char* description) {
            return new PropertyClass(QString::fromLatin1(key), PropertyClass::String, group,
                QString::fromLatin1(shortName), QString::fromLatin1(description));
        };
        ExpressionProperties p;
        p.name = text("name", "(Name)", expressionGroup, "The name of the expression.");
        p.expression = text("expression", "Expression", expressionGroup, "The expression.");
        p.type = text("type", "Type", expressionGroup, "The type of the expression.");
        p.address = text("address", "Address", expressionGroup, "The address of the expression.");
        p.byteSize = text(
            "byteSize", "Size In Bytes", expressionGroup, "The size of the expression in bytes.");
        p.value = text("value", "Value", expressionGroup, "The value of the expression.");
        p.previousValue = text("previousValue", "Previous Value", expressionGroup,
            "The previously displayed value of the expression.");
        p.fileName = text("filename", "Filename", contextGroup,
            "The filename context in which to evaluate the expression.");
        p.lineNumber = new PropertyClass(QStringLiteral("linenumber"), PropertyClass::Integer,
            contextGroup, QStringLiteral("Line number"),
            QStringLiteral("The line number context in which to evaluate the expression."));
        return p;
    }();
    return definitions;
}

// The radix a row shows in: its own, or for -1 the default of its value's kind.
int effectiveRadix(const VariableViewItem* row)
{
    if (row->radix() != -1)
        return row->radix();
    // With a default of 16, an integer row that has no radix of its own counts as hexadecimal
    // here, while a floating row counts as decimal.
    return row->value().kind() == DebugValue::floatingKind ? 10 : defaultDisplayRadix();
}

// showProperties files the selected row's set under this key and properties asks the window for
// the same key, so the two must agree.
const QString variablePropertiesKey = QStringLiteral("variable-properties");

} // namespace

VariableMemoryLocator* variableMemoryLocator()
{
    return installedLocator;
}

void setVariableMemoryLocator(VariableMemoryLocator* locator)
{
    installedLocator = locator;
}

void setVariableMenuRunner(std::function<void(QMenu*, const QPoint&)> runner)
{
    menuRunner = std::move(runner);
}

// An installed runner takes the place of exec, which would block until the menu closes. An empty
// function restores the normal behaviour.
void runVariableMenu(QMenu* menu, const QPoint& point)
{
    if (menuRunner)
        menuRunner(menu, point);
    else
        menu->exec(point);
}

// Builds the actions from two tables, each row tying a member field to its texts, icon and slot.
// The same tables then fill the menu and make the connections, so a new radix or display needs a
// table row and a matching count in the makeGroup call.
void VariableView::createActions()
{
    expressionProperties();
    struct Toggle {
        VindleAction* VariableView::*field;
        const char* text;
        const char* menuText;
        const QPixmap* (*icon)();
        const char* statusTip;
        void (VariableView::*slot)(bool);
    };
    static const Toggle radices[] = {
        { &VariableView::binaryAction, "Binary", "&Binary", displayBinaryIcon,
            "Show the selected item as binary.", &VariableView::showAsBinary },
        { &VariableView::octalAction, "Octal", "&Octal", displayOctalIcon,
            "Show the selected item as octal.", &VariableView::showAsOctal },
        { &VariableView::decimalAction, "Decimal", "&Decimal", displayDecimalIcon,
            "Show the selected item as decimal.", &VariableView::showAsDecimal },
        { &VariableView::unsignedAction, "Unsigned", "&Unsigned", displayUnsignedIcon,
            "Show as the selected item as unsigned decimal.", &VariableView::showAsUnsigned },
        { &VariableView::hexadecimalAction, "Hexadecimal", "&Hexadecimal", displayHexadecimalIcon,
            "Show the selected item as hexadecimal.", &VariableView::showAsHexadecimal },
        { &VariableView::characterAction, "Character", "&Character", displayCharacterIcon,
            "Show the selected item as a character.", &VariableView::showAsAscii },
    };
    static const Toggle displays[] = {
        { &VariableView::stringAction, "String", "&String", displayStringIcon,
            "Show the selected pointer item as a null terminated string.",
            &VariableView::showAsString },
        { &VariableView::arrayAction, "Array", "A&rray", displayArrayIcon,
            "Show the selected pointer item as an array.", &VariableView::showAsArray },
        { &VariableView::valueAction, "Value", "Va&lue", displayValueIcon,
            "Show the value of the selected pointer item.", &VariableView::showValue },
        { &VariableView::dereferenceAction, "Dereference", "De&reference", displayDereferenceIcon,
            "Dereference the selected pointer item.", &VariableView::dereference },
    };
    const auto makeGroup = [this](const Toggle* toggles, int count) {
        // An exclusive group switches its former action off when another comes on, so one click
        // can send toggled twice, once with false and once with true.
        auto* group = new QActionGroup(this);
        group->setExclusive(true);
        for (int i = 0; i < count; ++i) {
            const Toggle& t = toggles[i];
            auto* action = new VindleAction(QString::fromLatin1(t.text), QIcon(*t.icon()),
                QString::fromLatin1(t.menuText), QKeySequence(), this, nullptr, true);
            action->setStatusTip(QString::fromLatin1(t.statusTip));
            group->addAction(action);
            this->*t.field = action;
        }
    };
    makeGroup(radices, 6);
    makeGroup(displays, 4);
    auto* sorts = new QActionGroup(this);
    sorts->setExclusive(true);
    sortByNameAction
        = new VindleAction(QStringLiteral("Sort By Name"), QIcon(*editSortAscendingIcon()),
            QStringLiteral("Sort By &Name"), QKeySequence(), this, "SortByName", true);
    sortByAddressAction
        = new VindleAction(QStringLiteral("Sort By Address"), QIcon(*sortByAddressIcon()),
            QStringLiteral("Sort By &Address"), QKeySequence(), this, "SortByAddress", true);
    sorts->addAction(sortByNameAction);
    sorts->addAction(sortByAddressAction);
    // Address order first; no slot runs, since the actions are not connected yet.
    sortByAddressAction->setChecked(true);

    menu = new VindlePopupMenu(this);
    for (const Toggle& t : radices)
        menu->addAction(this->*t.field);
    menu->insertSeparator();
    for (const Toggle& t : displays)
        menu->addAction(this->*t.field);
    menu->insertSeparator();
    // The edit commands and locate memory are the IDE's commands, which the main window
    // delivers to the focused view.
    for (const char* name : { "DebugSetToZero", "DebugSetToOne", "DebugIncrement", "DebugDecrement",
             "DebugInvert", "DebugNegate" })
        if (auto* command = qobject_cast<QAction*>(findGuiObject(QString::fromLatin1(name))))
            menu->addAction(command);
    menu->insertSeparator();
    // The IDE's commands are looked up once, while the menu is built. A command that is not
    // registered by then gives null and is left out.
    if (auto* locate = qobject_cast<QAction*>(findGuiObject(QStringLiteral("DebugLocateMemory"))))
        menu->addAction(locate);
    menu->insertSeparator();
    connect(menu->addAction(QIcon(*editPropertiesIcon()), QStringLiteral("Pr&operties")),
        &QAction::triggered, this, &VariableView::properties);

    // toggled also fires when code calls setChecked, not just on a click. The radix actions rely
    // on that in checkRadixAction, while the display actions need syncingDisplayActions to tell
    // the two apart.
    for (const Toggle& t : radices)
        connect(this->*t.field, &QAction::toggled, this, t.slot);
    for (const Toggle& t : displays)
        connect(this->*t.field, &QAction::toggled, this, t.slot);
    connect(sortByNameAction, &VindleAction::activated, this, &VariableView::sortAlphabetic);
    connect(sortByAddressAction, &VindleAction::activated, this, &VariableView::sortNumeric);
}

void VariableView::onRightButtonPressed(QTreeWidgetItem* item, const QPoint& point, int column)
{
    showContextMenu(item, point, column);
}

// Brings the radix group in line with a row. A row with radix -1 under a default of 16 picks the
// hexadecimal action; if that was off, its slot runs and the selected row then holds 16 instead of
// -1.
void VariableView::checkRadixAction(VariableViewItem* row)
{
    VindleAction* action = nullptr;
    switch (effectiveRadix(row)) {
    case 2:
        action = binaryAction;
        break;
    case 8:
        action = octalAction;
        break;
    case 10:
        action = decimalAction;
        break;
    case 16:
        action = hexadecimalAction;
        break;
    case unsignedRadix:
        action = unsignedAction;
        break;
    case characterRadix:
        action = characterAction;
        break;
    // A radix without an action of its own leaves the group as it was.
    default:
        break;
    }
    // Not blocked: when another radix action comes on, the selected row takes that radix
    // as its own.
    if (action)
        action->setChecked(true);
}

void VariableView::showContextMenu(QTreeWidgetItem* item, const QPoint& point, int)
{
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (!row)
        return;
    checkRadixAction(row);
    int mode = 0;
    int kind = 0;
    VindleAction* displays[] = { stringAction, arrayAction, valueAction, dereferenceAction };
    // The view has an entry only for expressions with a display choice. For a plain value there is
    // none, and the four display actions are greyed out.
    if (displayState(row->expression(), &mode, &kind)) {
        // An array can be shown as a string or with its elements, while value and dereference make
        // sense only for a pointer. A structure gets none of the four.
        const bool arrayOrPointer = kind == arrayKind || kind == pointerKind;
        stringAction->setEnabled(arrayOrPointer);
        arrayAction->setEnabled(arrayOrPointer);
        valueAction->setEnabled(kind == pointerKind);
        dereferenceAction->setEnabled(kind == pointerKind);
        // The actions' own signals stay on, so that their group knows which one is on;
        // the display slots ignore the changes.
        const int modes[] = { pointerText, pointerArray, pointerValue, pointerExpand };
        // Without this flag, checking an action would run its slot, so merely opening the menu
        // would evaluate the row again or ask for an element count.
        syncingDisplayActions = true;
        // The matching action goes on first and the group switches the former one off. The second
        // loop matters when the mode matches none of the four, as it then clears whatever was
        // still checked.
        for (int i = 0; i < 4; ++i)
            if (mode == modes[i])
                displays[i]->setChecked(true);
        for (int i = 0; i < 4; ++i)
            if (mode != modes[i])
                displays[i]->setChecked(false);
        syncingDisplayActions = false;
    } else {
        for (VindleAction* action : displays)
            action->setEnabled(false);
    }
    menu->clearAccels();
    runVariableMenu(menu, point);
}

void VariableView::selectionChanged()
{
    QTreeWidgetItem* item = currentItem();
    // The current item can be one that is not selected, and the menu and the properties follow the
    // selection only.
    if (!item || !item->isSelected())
        return;
    if (auto* row = dynamic_cast<VariableViewItem*>(item))
        checkRadixAction(row);
    showProperties(item);
}

void VariableView::setSelectedRadix(int radix)
{
    QTreeWidgetItem* item = currentItem();
    auto* row = dynamic_cast<VariableViewItem*>(item);
    if (!row || !row->isSelected())
        return;
    // The row and its children show the radix at once; the entry by expression keeps the choice
    // when a later update makes the row anew.
    row->setRadix(radix);
    setExpressionRadix(row->expression(), radix);
}

// The off signal of an action that loses its check is ignored here and in the other radix slots,
// since the action that comes on brings the new radix.
void VariableView::showAsBinary(bool on)
{
    if (on)
        setSelectedRadix(2);
}

void VariableView::showAsOctal(bool on)
{
    if (on)
        setSelectedRadix(8);
}

void VariableView::showAsDecimal(bool on)
{
    if (on)
        setSelectedRadix(10);
}

void VariableView::showAsUnsigned(bool on)
{
    // Takes the same way as a number base: through the row and the map by expression to
    // formatValue, which gets it as its radix.
    if (on)
        setSelectedRadix(unsignedRadix);
}

void VariableView::showAsHexadecimal(bool on)
{
    if (on)
        setSelectedRadix(16);
}

void VariableView::showAsAscii(bool on)
{
    if (on)
        setSelectedRadix(characterRadix);
}

// Runs a small update for one row: store the choice, mark the row and its children stale, let the
// debugger deliver the expression again, then delete what stayed stale. Without a frame nothing
// can be evaluated, so the stored choice is left alone as well.
void VariableView::setPointerDisplay(VariableViewItem* row, int mode, int count)
{
    FrameContext* frame = currentFrameContext();
    if (!row || !frame)
        return;
    const QString expression = row->expression();
    int kind = 0;
    displayState(expression, nullptr, &kind);
    // Stored before the evaluation, because the debugger puts its display questions to this view
    // while it evaluates. The kind is kept and only mode and count change.
    setDisplayState(expression, kind, mode, count);
    row->markStale();
    // The expression is delivered as if its parent were being listed, so it lands among its
    // siblings. For a top-level row this is null, which means the top level.
    currentParent = row->parentRow();
    changingDisplay = true;
    try {
        theDebugger->evaluate(
            DebugContext { frame, row->fileName(), row->line() }, row->name(), expression, this);
    } catch (const ParserException&) {
        // The rows show what the next update brings.
    }
    // Deletes the rows that were not delivered again. After a failed evaluation that can include
    // the row itself, so the code below goes through the current item and no longer touches row.
    if (topLevelItemCount())
        removeStaleRows(topLevelItem(0));
    currentParent = nullptr;
    // The first delivery held sorting off, and endUpdate does not run on this path, so sorting is
    // resumed here. If nothing was delivered there is nothing to resume.
    if (delivering) {
        delivering = false;
        resumeSorting();
    }
    // The properties are a copy of the row's texts and have to be filled again. Opening the row
    // can call rowExpanded, which returns at once because changingDisplay is cleared only
    // afterwards.
    if (QTreeWidgetItem* selected = currentItem()) {
        if (selected->isSelected())
            showProperties(selected);
        if (selected->childCount())
            selected->setExpanded(true);
    }
    changingDisplay = false;
}

// An accepted count is at least 1, so a stored 0 can stand for no choice yet. On cancel the
// caller's count is left as it was.
bool VariableView::askElementCount(int start, int* count)
{
    QInputDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Array display"));
    dialog.setLabelText(QStringLiteral("Number of elements"));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(1, INT_MAX);
    dialog.setIntStep(1);
    dialog.setIntValue(start);
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return false;
    *count = dialog.intValue();
    return true;
}

void VariableView::showAsString(bool on)
{
    auto* row = dynamic_cast<VariableViewItem*>(currentItem());
    // The count is 0 because only the array display uses one.
    if (on && row && !syncingDisplayActions)
        setPointerDisplay(row, pointerText, 0);
}

void VariableView::showAsArray(bool on)
{
    auto* row = dynamic_cast<VariableViewItem*>(currentItem());
    if (!on || !row || syncingDisplayActions)
        return;
    const int stored = arrayCount(row->expression());
    int count = 0;
    // Offers the count chosen before, or 10 the first time. Cancelling keeps the stored mode and
    // count and evaluates nothing.
    if (askElementCount(stored ? stored : 10, &count))
        setPointerDisplay(row, pointerArray, count);
}

void VariableView::showValue(bool on)
{
    auto* row = dynamic_cast<VariableViewItem*>(currentItem());
    if (on && row && !syncingDisplayActions)
        setPointerDisplay(row, pointerValue, 0);
}

void VariableView::dereference(bool on)
{
    auto* row = dynamic_cast<VariableViewItem*>(currentItem());
    if (on && row && !syncingDisplayActions)
        setPointerDisplay(row, pointerExpand, 0);
}

// Lists the content of a row only when it is opened, so large arrays and chains of pointers cost
// nothing until then. Rows that already have children, or whose expression has no display entry,
// are left to the toolkit.
void VariableView::rowExpanded(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<VariableViewItem*>(item);
    int mode = 0;
    int kind = 0;
    // Opening the row whose display just changed lists nothing more: that would undo a
    // choice of showing a pointer's value.
    if (changingDisplay || !row || row->childCount() > 0
        || !displayState(row->expression(), &mode, &kind))
        return;
    int count = arrayCount(row->expression());
    EnvironmentSettings* settings = EnvironmentSettings::current();
    // Without settings the limit is 256. An array of 256 elements then opens directly, while one
    // of 257 asks first and proposes 257.
    const int promptSize = settings && settings->debuggerArrayElementsPromptSize
        ? settings->debuggerArrayElementsPromptSize->toInt()
        : 256;
    if (count > promptSize && !askElementCount(count, &count)) {
        // Nothing was listed, so the row closes again; signals are held back so that no slot takes
        // this for a collapse by the user.
        const QSignalBlocker quiet(this);
        row->setExpanded(false);
        return;
    }
    // Pointers and structures both open in the expand mode; only an array uses the count, which is
    // the number typed if the user was asked.
    setPointerDisplay(row, kind == arrayKind ? pointerArray : pointerExpand, count);
}

// Copies the row's texts into a new list, so later changes of the row do not reach the window
// until this runs again. A group title or a missing window changes nothing.
void VariableView::showProperties(QTreeWidgetItem* item)
{
    auto* row = dynamic_cast<VariableViewItem*>(item);
    PropertiesWindowInterface* window = propertiesWindow();
    if (!row || !window)
        return;
    const ExpressionProperties& p = expressionProperties();
    auto* list = new PropertyValueList(true);
    const auto add = [list](PropertyClass* definition, const QString& text) {
        auto* value = new SimplePropertyValue(definition, text);
        value->setAutoDelete(true);
        list->append(value);
    };
    add(p.name, row->name());
    add(p.expression, row->expression());
    add(p.type, row->typeText());
    add(p.address, row->addressText());
    add(p.byteSize, row->byteSizeText());
    add(p.value, row->valueText());
    add(p.previousValue, row->previousValueText());
    add(p.fileName, row->fileName());
    add(p.lineNumber, QString::number(row->line()));
    window->addPropertySet(
        variablePropertiesKey, nullptr, QStringLiteral("Variable Properties"), list, true);
}

// Brings the set to the front but does not fill it: it shows what showProperties last filed,
// normally at the selection of a row.
void VariableView::properties()
{
    PropertiesWindowInterface* window = propertiesWindow();
    if (!window)
        return;
    window->showPropertySet(variablePropertiesKey);
    if (VindleWindow* main = VindleWindow::instance())
        main->focusWindow(window->widget());
}

void VariableView::locateMemory()
{
    auto* row = dynamic_cast<VariableViewItem*>(currentItem());
    VariableMemoryLocator* locator = variableMemoryLocator();
    if (!row || !locator)
        return;
    // Address and size go over as text, and a row without a location passes an empty address. A
    // null result means there is no window to bring up.
    QWidget* shown = locator->locateMemory(row->addressText(), row->byteSizeText());
    if (VindleWindow* main = VindleWindow::instance(); main && shown)
        main->showWindow(shown, true);
}

// The flag must be set before setSorting, since the rows read it through sortsByName while they
// are compared. Checking the action keeps the group right when the slot is called from code.
void VariableView::sortAlphabetic()
{
    sortByNameAction->setChecked(true);
    byName = true;
    setSorting(0, true);
}

void VariableView::sortNumeric()
{
    sortByAddressAction->setChecked(true);
    byName = false;
    // Still column 0, as in sortAlphabetic: with byName off, the rows' comparison goes by location
    // and the column no longer matters. Members and elements keep address order under both
    // settings.
    setSorting(0, true);
}
