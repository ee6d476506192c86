/*
 * Gives scripts a global Debug object and turns evaluated debugger expressions into script values.
 * Calls of its methods arrive in DebugScriptObjectClass::call, where evaluate passes the
 * expression to the debugger set by setScriptDebugger, with the frame supplied through
 * setScriptFrameContext. The debugger reports the value piece by piece to
 * DebugScriptVariableListBuilder, which nests script objects on a stack and keeps the outermost at
 * the front as the result. prepare has to come before each evaluation, since it empties that stack
 * and supplies the context in which values are made.
 */
#include "ide/shell/scripting/DebugScriptObject.h"

#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "script/ESNativeObject.h"

#include <utility>

namespace {

// Not owned. While it is null, evaluate gives scripts a default ESValue.
SymbolicDebuggerInterface* theScriptDebugger = nullptr;
// Called anew for each evaluate, so the frame is the one current at that moment. While no function
// is set, the debugger gets a null frame.
std::function<FrameContext*()> theScriptFrame;

const QString charType = QStringLiteral("char");

} // namespace

void setScriptDebugger(SymbolicDebuggerInterface* debugger)
{
    theScriptDebugger = debugger;
}

SymbolicDebuggerInterface* scriptDebugger()
{
    return theScriptDebugger;
}

void setScriptFrameContext(std::function<FrameContext*()> frame)
{
    theScriptFrame = std::move(frame);
}

// ---- DebugScriptVariableListBuilder

void DebugScriptVariableListBuilder::prepare(ESContext* scriptContext)
{
    context = scriptContext;
    stack.clear();
}

ESValue DebugScriptVariableListBuilder::result() const
{
    return stack.empty() ? ESValue() : stack.front().value.value();
}

int DebugScriptVariableListBuilder::pointerDisplay(
    const QString&, const QString& typeName, int pointerValue, int*)
{
    // The parameter pointerValue hides the base class's constant of that name, hence the qualified
    // one below. A char pointer holding 0 has no text to read and is shown as a value.
    return typeName == charType && pointerValue != 0 ? pointerText
                                                     : VariableListBuilder::pointerValue;
}

int DebugScriptVariableListBuilder::arrayDisplay(const QString&, const QString& typeName, int*)
{
    // Only the exact name "char" counts as text; an array of "unsigned char" is expanded into its
    // elements.
    return typeName == charType ? arrayText : arrayExpanded;
}

ESValue DebugScriptVariableListBuilder::scriptValue(const DebugValue& value)
{
    switch (value.kind()) {
    case DebugValue::booleanKind:
        return ESValue::fromBoolean(value.payload() != 0);
    case DebugValue::signedKind:
        return ESValue::fromNumber(double(value.toSigned()));
    case DebugValue::unsignedKind:
        return ESValue::fromNumber(double(value.toUnsigned()));
    case DebugValue::floatingKind:
        return ESValue::fromNumber(value.toDouble());
    case DebugValue::stringKind:
        return context->newTextValue(value.text());
    default:
        return ESValue();
    }
}

void DebugScriptVariableListBuilder::store(const QString& name, const ESValue& value)
{
    Entry& top = stack.back();
    ESObject* container = top.value.object();
    // A report that goes on after a plain value has nowhere to go.
    if (!container)
        return;
    // Array elements are placed by order of arrival and their names are ignored: the third report
    // finds count at 2 and goes to index 2.
    if (context->isArray(container)) {
        context->putIndex(container, uint32_t(top.count), value);
    } else {
        // A member called length must survive closeContainer, which would otherwise overwrite it
        // with the number of entries.
        if (name == QLatin1String("length"))
            top.hasLengthMember = true;
        context->put(container, context->internText(name), value);
    }
    ++top.count;
}

void DebugScriptVariableListBuilder::addValue(const QString& name, const QString&,
    const DebugValue& value, const QString&, std::unique_ptr<DebugMarkerType>)
{
    const ESValue converted = scriptValue(value);
    if (stack.empty()) {
        // A plain value reported first is the whole result; it has no object, so store drops
        // whatever follows it.
        stack.push_back({ ESHeldValue(context, converted), 1 });
        return;
    }
    store(name, converted);
}

void DebugScriptVariableListBuilder::pushContainer(const QString& name, ESObject* container)
{
    const ESValue value = ESValue::fromObject(container);
    // The container is linked into its parent before it is pushed, while the parent is still the
    // top entry.
    if (!stack.empty())
        store(name, value);
    stack.push_back({ ESHeldValue(context, value), 0 });
}

void DebugScriptVariableListBuilder::closeContainer()
{
    if (stack.empty())
        return;
    const Entry& top = stack.back();
    if (top.value.object() && !top.hasLengthMember)
        context->put(top.value.object(), esAtomLength, ESValue::fromNumber(double(top.count)));
    // The outermost container stays on the stack, because result reads it after the last end
    // report.
    if (stack.size() > 1)
        stack.pop_back();
}

VariableListBuilder::Parent DebugScriptVariableListBuilder::beginStruct(const QString& name,
    const QString&, const DebugValue&, const QString&, std::unique_ptr<DebugMarkerType>, int)
{
    pushContainer(name, context->newObject(context->objectPrototype, context->objectClass));
    return nullptr;
}

void DebugScriptVariableListBuilder::endStruct(Parent)
{
    closeContainer();
}

VariableListBuilder::Parent DebugScriptVariableListBuilder::beginArray(const QString& name,
    const QString&, const DebugValue&, const QString&, std::unique_ptr<DebugMarkerType>, int)
{
    pushContainer(name, context->newArray(0, nullptr));
    return nullptr;
}

void DebugScriptVariableListBuilder::endArray(Parent)
{
    closeContainer();
}

// ---- DebugScriptObjectClass

DebugScriptObjectClass::DebugScriptObjectClass()
    : ESClass("Object")
{
}

void DebugScriptObjectClass::call(
    ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    switch (function->builtinId) {
    case BreakId:
    case GoId:
    case StepId:
    case StepOutId:
    case StepOverId:
        // The result is the first argument, as the engine left it.
        return;
    case StepToId:
        context->toString(ESContext::argument(argc, args, 0), 10);
        context->toInteger(ESContext::argument(argc, args, 1));
        return;
    case EvaluateId: {
        const QString expression = context->toString(ESContext::argument(argc, args, 0), 10);
        builder.prepare(context);
        ESValue result;
        if (SymbolicDebuggerInterface* debugger = theScriptDebugger) {
            try {
                DebugContext where;
                where.frame = theScriptFrame ? theScriptFrame() : nullptr;
                // A false return or a ParserException leaves result at its default, so the script
                // gets that value instead of an error.
                if (debugger->evaluate(where, expression, expression, &builder))
                    result = builder.result();
            } catch (const ParserException&) {
                result = ESValue();
            }
        }
        // Drops the held values and the context pointer, so the builder keeps nothing of this
        // script between calls.
        builder.prepare(nullptr);
        args[0] = result;
        return;
    }
    default:
        context->throwError(QStringLiteral("bad signature in BuiltinScript::call"));
    }
}

ESObject* DebugScriptObjectClass::construct(ESContext* context, ESObject*, int argc, ESValue* args)
{
    return context->constructObject(argc, args);
}

void installDebugScriptObject(ESContext* context)
{
    auto* handler = new DebugScriptObjectClass;
    // Every call of a Debug method goes through the handler: it lives as long as the context.
    context->adoptClass(handler);
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(
        context->globalObject, ESContext::intern("Debug"), ESValue::fromObject(object));
    // The ids are the ones that call switches on, so a new method needs a row here and a case
    // there; without the case it ends in the error at the bottom of the switch.
    static const ESBuiltinRow methods[] = {
        { "break", 1, DebugScriptObjectClass::BreakId },
        { "go", 1, DebugScriptObjectClass::GoId },
        { "step", 1, DebugScriptObjectClass::StepId },
        { "stepout", 1, DebugScriptObjectClass::StepOutId },
        { "stepover", 1, DebugScriptObjectClass::StepOverId },
        { "stepto", 2, DebugScriptObjectClass::StepToId },
        { "evaluate", 1, DebugScriptObjectClass::EvaluateId },
    };
    context->defineBuiltins(object, "Debug.prototype.", methods, handler);
}
