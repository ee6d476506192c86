/*
 * Puts two builtins on script functions, a constructor that compiles new ones and a toString. One
 * call method serves both, choosing by the builtinId that defineMethods gave the function object:
 * 0 compiles, 1 answers a fixed text. The args array carries the arguments in and the result out
 * through args[0]. construct goes back through the context's call, so new and a plain call compile
 * alike.
 */
#include "script/ESNativeFunction.h"

#include "script/ESCompiler.h"
#include "script/ESContext.h"

void ESNativeFunction::defineMethods(ESContext* context)
{
    context->defineConstructor(
        ESBuiltinSpec("Function", "Function", 1, 1, 0), context->functionPrototype, this);
    context->putProperty(context->functionPrototype, 7, esAtomLength, ESValue::fromNumber(1));
    context->defineBuiltin(context->functionPrototype,
        ESBuiltinSpec("toString", "Function.prototype.toString", 0, 0, 1),
        context->functionPrototype, this);
}

void ESNativeFunction::call(
    ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    switch (function->builtinId) {
    case 0: {
        QString parameters;
        QString body;
        if (argc == 1) {
            body = context->toString(args[0]);
        } else if (argc >= 2) {
            // The last argument is the body. For "a", "b", "return a" the loop builds the
            // parameter text "a,b".
            for (int i = 0; i + 1 < argc; ++i) {
                const QString text = context->toString(args[i]);
                if (!parameters.isEmpty())
                    parameters += QLatin1Char(',');
                parameters += text;
            }
            body = context->toString(args[argc - 1]);
        }
        ESCompiler compiler(context);
        args[0] = ESValue::fromObject(compiler.compileFunction(parameters, body));
        return;
    }
    case 1:
        args[0] = ESContext::stringValue("<<function>>");
        return;
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeFunction::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != 0)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    ESValue result;
    context->call(constructor, nullptr, argc, args, result);
    return context->toObjectCopy(result).object;
}
