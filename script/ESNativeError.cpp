/*
 * Sets up Error and its derived error types and creates their instances. defineClass builds the
 * base; defineSubclass takes its prototype's parent from context->errorClass, so the base must be
 * defined and stored there first. A call without new goes through construct and also gives a new
 * object.
 */
#include "script/ESNativeError.h"

#include "script/ESContext.h"

void ESNativeError::classDefined(ESContext*) { }

void ESNativeError::defineClass(ESContext* context)
{
    prototypeObject = context->newObject(context->objectPrototype, this);
    context->putProperty(
        prototypeObject, 6, ESContext::intern("name"), ESContext::stringValue("Error"));
    context->putProperty(
        prototypeObject, 6, ESContext::intern("message"), ESContext::stringValue(""));
    constructorObject = context->defineConstructor(
        ESBuiltinSpec("Error", "Error", 1, 1, 0), prototypeObject, this);
    classDefined(context);
}

void ESNativeError::defineSubclass(ESContext* context, const char* name)
{
    // With Error's prototype as parent, only name is set here and message is inherited.
    prototypeObject = context->newObject(context->errorClass->prototypeObject, this);
    context->putProperty(
        prototypeObject, 6, ESContext::intern("name"), ESContext::stringValue(name));
    constructorObject
        = context->defineConstructor(ESBuiltinSpec(name, "Error", 1, 1, 0), prototypeObject, this);
}

ESObject* ESNativeError::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != 0)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    // The prototype comes from the constructor's own class, while each error object gets
    // errorClass as its class.
    auto* cls = static_cast<ESNativeError*>(constructor->cls);
    ESObject* error = context->newObject(cls->prototypeObject, context->errorClass);
    // Without an argument no own message is made, and lookup finds the prototype's.
    if (argc >= 1 && args[0].type != ESTypeUndefined)
        context->put(error, ESContext::intern("message"), args[0]);
    return error;
}

void ESNativeError::call(ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    if (function->builtinId != 0)
        context->throwError(QStringLiteral("bad signature in builtin call"));
    args[0] = ESValue::fromObject(construct(context, function, argc, args));
}
