/*
 * Implements conversion to an object and the basic methods that objects inherit through
 * Object.prototype. defineMethods registers the functions with their ids, and call switches on the
 * id, reads the receiver from self and overwrites args[0] with the result. construct does not pass
 * through call but asks the context for the object directly.
 */
#include "script/ESNativeObject.h"

#include "script/ESContext.h"

namespace {
// The numbering leaves out 0, which is the id of the constructor in defineMethods and in the
// checks below.
enum ObjectId {
    IdToString = 2,
    IdToLocaleString,
    IdValueOf,
    IdHasOwnProperty,
    IdIsPrototypeOf,
    IdPropertyIsEnumerable,
};
} // namespace

void ESNativeObject::defineMethods(ESContext* context)
{
    context->defineConstructor(
        ESBuiltinSpec("Object", "Object", 1, 1, 0), context->objectPrototype, this);
    const ESBuiltinRow methods[] = {
        { "toString", 0, IdToString },
        { "toLocaleString", 0, IdToLocaleString },
        { "valueOf", 0, IdValueOf },
        { "hasOwnProperty", 1, IdHasOwnProperty },
        { "isPrototypeOf", 1, IdIsPrototypeOf },
        { "propertyIsEnumerable", 1, IdPropertyIsEnumerable },
    };
    context->defineBuiltins(context->objectPrototype, "Object.prototype.", methods, this);
}

void ESNativeObject::call(
    ESContext* context, ESObject* function, ESObject* self, int argc, ESValue* args)
{
    switch (function->builtinId) {
    case 0: {
        const ESValue v = ESContext::argument(argc, args, 0);
        // Undefined and null have no object form, so they yield a new object instead of going to
        // the conversion.
        if (v.type == ESTypeUndefined || v.type == ESTypeNull)
            args[0] = ESValue::fromObject(context->constructObject(0, nullptr));
        else
            args[0] = context->toObjectCopy(v);
        return;
    }
    case IdToString:
    case IdToLocaleString: {
        // The name comes from the receiver's class, so an object of the class "Error" gives
        // "[object Error]". A missing receiver or class gives "[object null]".
        const char* name = self && self->cls ? self->cls->className : "null";
        args[0] = context->newString(QStringLiteral("[object %1]").arg(QLatin1String(name)));
        return;
    }
    case IdValueOf:
        args[0] = self ? context->unwrapValue(ESValue::fromObject(self)) : ESValue::null();
        return;
    case IdHasOwnProperty: {
        ESAtom* name = context->toAtom(args[0]);
        args[0] = context->booleanValue(self && self->findSlot(name));
        return;
    }
    case IdIsPrototypeOf: {
        const ESValue v = args[0];
        args[0] = context->booleanValue(self && context->hasPrototype(self, v));
        return;
    }
    case IdPropertyIsEnumerable: {
        ESAtom* name = context->toAtom(args[0]);
        args[0] = context->booleanValue(self && self->isEnumerable(name));
        return;
    }
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeObject::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != 0)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    return context->constructObject(argc, args);
}
