/*
 * Implements the Boolean constructor, its two prototype methods and the creation of wrappers by
 * new Boolean. defineMethods registers the three functions with the ids 0, 1 and 2, and call
 * switches on that id and leaves its result in args[0]. construct uses the same conversion and
 * wraps what it yields. The prototype objects in the context must exist before defineMethods runs.
 */
#include "script/ESNativeBoolean.h"

#include "script/ESContext.h"

void ESNativeBoolean::defineMethods(ESContext* context)
{
    context->defineConstructor(
        ESBuiltinSpec("Boolean", "Boolean", 1, 1, 0), context->booleanPrototype, this);
    context->putProperty(context->booleanPrototype, 7, esAtomLength, ESValue::fromNumber(1));
    context->booleanPrototype->setValue(esFalseValue);
    context->defineBuiltin(context->booleanPrototype,
        ESBuiltinSpec("toString", "Boolean.prototype.toString", 0, 0, 1),
        context->functionPrototype, this);
    context->defineBuiltin(context->booleanPrototype,
        ESBuiltinSpec("valueOf", "Boolean.prototype.valueOf", 0, 0, 2), context->functionPrototype,
        this);
}

void ESNativeBoolean::call(
    ESContext* context, ESObject* function, ESObject* self, int argc, ESValue* args)
{
    switch (function->builtinId) {
    case 0:
        args[0] = context->booleanValue(context->toBoolean(ESContext::argument(argc, args, 0)));
        return;
    case 1:
    case 2: {
        // toBoolean below reads self->value, which is the wrapped primitive only in a Boolean
        // object, so the check comes first.
        if (!context->isBooleanObject(self))
            context->throwTypeError(
                QStringLiteral("Boolean.prototype.toString called on non-Boolean object"));
        const bool value = context->toBoolean(self->value);
        if (function->builtinId == 1)
            args[0] = ESContext::stringValue(value ? "true" : "false");
        else
            args[0] = context->booleanValue(value);
        return;
    }
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeBoolean::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != 0)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    ESValue result;
    // Goes through the plain call, so new Boolean(x) and Boolean(x) convert x alike.
    context->call(constructor, nullptr, argc, args, result);
    return context->wrapPrimitiveCopy(result).object;
}
