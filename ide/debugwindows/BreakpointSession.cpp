// The breakpoints as the session file keeps them, and the script object Breakpoint.

#include "core/ObjectXml.h"
#include "ide/debugwindows/BreakpointWindow.h"
#include "script/ESClass.h"
#include "script/ESContext.h"
#include "script/ESNativeObject.h"
#include "script/ESObject.h"

#include <QDomDocument>

namespace {

const QString rowTag = QStringLiteral("BreakpointListItem");

// The methods of the script object, by id; it always acts on the one breakpoints window.
class BreakpointWindowScriptObjectClass : public ESClass {
public:
    // The order carries meaning: ids up to DisableId take a file and a line, the later ones a
    // group name. The range check in call uses the first and last id, and both switches there
    // handle their last id as the default case, so a new method needs its own case as well as an
    // id.
    enum BuiltinId {
        DeleteId = 1,
        EnableId = 2,
        DisableId = 3,
        SetGroupId = 4,
        DeleteGroupId = 5,
        EnableGroupId = 6,
        DisableGroupId = 7,
    };

    BreakpointWindowScriptObjectClass()
        : ESClass("Object")
    {
    }

    // One handler serves all the methods and tells them apart by the id stored in the called
    // function.
    void call(ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args) override
    {
        const int id = function->builtinId;
        const ESValue first = ESContext::argument(argc, args, 0);
        const ESValue second = ESContext::argument(argc, args, 1);
        BreakpointWindow* window = BreakpointWindow::instance();
        if (id < DeleteId || id > DisableGroupId)
            context->throwError(
                QStringLiteral("bad signature in BreakpointWindowScriptObjectClass::call"));
        // Overwritten only after both arguments were copied out above. Without a breakpoints
        // window a call ends here and changes nothing.
        args[0] = ESValue();
        if (!window)
            return;
        if (id <= DisableId) {
            const Path file(context->toString(first, 10));
            const int line = int(context->toIntegerValue(second));
            // Null when no row matches the file and line; delete and disable hand that null on to
            // setItemState.
            BreakpointListItem* row = window->findBreakpoint(file, line, 0);
            switch (id) {
            case DeleteId:
                window->setItemState(row, NoBreakpoint);
                break;
            case EnableId:
                // Enabling a row that exists keeps its definition, such as its counter or action.
                // Only when there is none is a plain source breakpoint set at the line.
                if (row)
                    window->setItemState(row, BreakpointEnabled);
                else
                    window->setBreakpoint(
                        file, line, SymbolicDebuggerInterface::sourceMode, BreakpointEnabled);
                break;
            default:
                window->setItemState(row, BreakpointDisabled);
                break;
            }
            return;
        }
        const QString name = context->toString(first, 10);
        switch (id) {
        case SetGroupId:
            // Later breakpoints are not moved here; the call just makes the named group the active
            // one.
            window->setActiveGroup(window->createGroup(name));
            break;
        case DeleteGroupId:
            window->deleteGroupByName(name);
            break;
        case EnableGroupId:
            window->enableGroupByName(name);
            break;
        default:
            window->disableGroupByName(name);
            break;
        }
    }
};

} // namespace

// Writes one element for each row in source mode. Rows in another mode, such as disassembly rows,
// are left out and so do not come back with the session.
void BreakpointWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    for (BreakpointListItem* row : breakpointRows()) {
        if (row->mode != SymbolicDebuggerInterface::sourceMode)
            continue;
        QDomElement written;
        writeObjectProperties(document, element, row, written, nullptr);
        // The row's object name is stored as "name".
        if (!written.isNull() && written.hasAttribute(QStringLiteral("objectName"))) {
            // loadSession turns the attribute back into "objectName" before the properties are
            // read, so the two renames must stay in step.
            written.setAttribute(
                QStringLiteral("name"), written.attribute(QStringLiteral("objectName")));
            written.removeAttribute(QStringLiteral("objectName"));
        }
    }
}

// Entries of user groups become new rows, while entries of built-in groups only change the state
// of rows already there. Nodes that are not elements, such as comments, are passed over.
void BreakpointWindow::loadSession(const QDomDocument&, const QDomElement& element)
{
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        QDomElement entry = node.toElement();
        if (entry.isNull())
            continue;
        // A row read with state 1 would delete itself while its other properties are
        // still being read, so whatever the property reader takes for 1 is skipped too.
        const QString stateText = entry.attribute(QStringLiteral("state"));
        const QVariant readState = propertyValueFromText(stateText, QMetaType::fromType<int>());
        if (stateText.toInt() == NoBreakpoint
            || (readState.isValid() && readState.toInt() == NoBreakpoint))
            continue;
        // An element of another name is read as a row all the same.
        if (entry.tagName() != rowTag)
            entry.setTagName(rowTag);
        // The group is needed before any row is made, because its builtin flag decides how the
        // entry is read.
        BreakpointGroupItem* group = createGroup(entry.attribute(QStringLiteral("group")));
        // The object name is read from "name", or from "objectName" as earlier files have it.
        if (entry.hasAttribute(QStringLiteral("name"))) {
            entry.setAttribute(
                QStringLiteral("objectName"), entry.attribute(QStringLiteral("name")));
            entry.removeAttribute(QStringLiteral("name"));
        }
        if (!group->builtin) {
            // The row starts in the default group; reading its "group" property then calls
            // setGroup, which moves it to the group named in the entry.
            auto* row = new BreakpointListItem(defaultGroup());
            readObjectProperties(entry, row);
            // The state is read first and already labelled the row, at a time when the file, line
            // and expression were still unset. The label is made again now that they are known.
            row->updateText();
        } else {
            // Built-in rows are matched by expression, and only the state is taken over: an entry
            // with state 3 disables the row of that name, and its other attributes are ignored. An
            // entry without a matching row has no effect.
            const QString name = entry.attribute(QStringLiteral("expression"));
            // State 1 was turned away above, so no child can delete itself while the loop below
            // walks the group by index.
            const int state = int(entry.attribute(QStringLiteral("state")).toUInt());
            for (int i = 0; i < group->childCount(); ++i)
                if (auto* row = dynamic_cast<BreakpointListItem*>(group->child(i));
                    row && row->expression == name)
                    row->setState(state);
        }
    }
}

// Makes a plain script object, publishes it as the global "Breakpoint" and hangs the methods on
// it, so a script can call Breakpoint.enable(file, line).
void BreakpointWindow::createScriptObject(ESContext* context)
{
    auto* handler = new BreakpointWindowScriptObjectClass;
    // The handler serves every call of the object's methods while the context lives.
    context->adoptClass(handler);
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(
        context->globalObject, ESContext::intern("Breakpoint"), ESValue::fromObject(object));
    // Each entry gives the script name, the number of arguments that call reads for it, and the id
    // that call switches on.
    static const ESBuiltinRow methods[] = {
        { "delete", 2, BreakpointWindowScriptObjectClass::DeleteId },
        { "enable", 2, BreakpointWindowScriptObjectClass::EnableId },
        { "disable", 2, BreakpointWindowScriptObjectClass::DisableId },
        { "setgroup", 1, BreakpointWindowScriptObjectClass::SetGroupId },
        { "deletegroup", 1, BreakpointWindowScriptObjectClass::DeleteGroupId },
        { "enablegroup", 1, BreakpointWindowScriptObjectClass::EnableGroupId },
        { "disablegroup", 1, BreakpointWindowScriptObjectClass::DisableGroupId },
    };
    context->defineBuiltins(object, "Breakpoint.prototype.", methods, handler);
}
