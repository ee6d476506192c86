/*
 * Gives scripts a host object for printing text and reading the program's arguments. defineMethods
 * puts the object into the global scope and registers this class as the handler of Echo; a
 * script's Echo then arrives in call, which passes the text to the output function or to standard
 * output.
 */
#include "script/BuiltinScript.h"

#include "script/ESContext.h"
#include "script/ESNativeObject.h"

#include <cstdio>
#include <vector>

BuiltinScript::BuiltinScript(Output out)
    : ESClass("Object")
    , output(std::move(out))
{
}

void BuiltinScript::defineMethods(ESContext* context, int argc, const char* const* argv)
{
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(
        context->globalObject, 0, ESContext::intern("Script"), ESValue::fromObject(object));
    // Both names refer to one object, so a property set through either is seen through the other.
    context->putProperty(
        context->globalObject, 0, ESContext::intern("WScript"), ESValue::fromObject(object));
    // The last number is the id that call compares with builtinId; the two must agree.
    context->defineBuiltin(object, ESBuiltinSpec("Echo", "Script.prototype.Echo", 0, 0, 1),
        context->functionPrototype, this);
    std::vector<ESValue> values;
    for (int i = 0; i < argc; ++i)
        values.push_back(ESContext::stringValue(QString::fromLocal8Bit(argv[i])));
    arguments = context->newArray(argc, values.data());
    heldArguments.reset(context, ESValue::fromObject(arguments));
    context->putProperty(object, 0, ESContext::intern("Arguments"), ESValue::fromObject(arguments));
}

void BuiltinScript::call(ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    if (function->builtinId != 1) {
        args[0] = ESValue();
        context->throwError(QStringLiteral("bad signature in BuiltinScript::call"));
    }
    const QString text = context->toString(ESContext::argument(argc, args, 0));
    if (output) {
        output(text);
    } else {
        const QByteArray bytes = text.toLocal8Bit();
        // Writing by length keeps zero characters inside the text.
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
        std::fputc('\n', stdout);
        std::fflush(stdout);
    }
    // The first argument slot also carries the result, so it is overwritten only after the text
    // was read.
    args[0] = ESValue();
}
