#include "ide/shell/scripting/VindleScriptObject.h"

#include "core/HException.h"
#include "core/ProcessUtils.h"
#include "ide/shell/scripting/DebugScriptObject.h"
#include "script/BuiltinScript.h"
#include "script/ESContext.h"
#include "script/ESNativeGlobal.h"
#include "script/ESNativeObject.h"
#include "target/interfaces/TargetInterface.h"

#include <cstdio>

namespace {

std::function<void(const QString&)> echoOutput;

void echo(const QString& text)
{
    if (echoOutput) {
        echoOutput(text);
        return;
    }
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Why a loaded file failed: a line of its own where the script's echo output goes.
void reportLoadError(const QString& text)
{
    if (echoOutput) {
        echoOutput(text + QLatin1Char('\n'));
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

} // namespace

void setScriptEchoOutput(std::function<void(const QString&)> output)
{
    echoOutput = std::move(output);
}

VindleScriptObject::VindleScriptObject(
    QWidget* window, std::function<TargetInterface*()> connectedTarget)
    : ESClass("Vindle")
    , window(window)
    , connectedTarget(std::move(connectedTarget))
{
}

VindleScriptObject::~VindleScriptObject() = default;

void VindleScriptObject::registerScriptClasses(ESContext* context)
{
    defineScriptPrototype(context);
    context->globalClass->setErrorOutput(reportLoadError);
    auto* script = new BuiltinScript(echo);
    context->adoptClass(script);
    script->defineMethods(context, 0, nullptr);
    if (breakpointObject)
        breakpointObject(context);
    installDebugScriptObject(context);
    if (connectedTarget)
        if (TargetInterface* target = connectedTarget())
            target->defineScriptClass(context);
}

ESObject* VindleScriptObject::defineScriptPrototype(ESContext* context)
{
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    // Read-only: a script must not replace the IDE's own object. putProperty keeps only the
    // don't-enumerate bit, so the slot is marked here.
    ESAtom* name = ESContext::intern("Vindle");
    context->putProperty(context->globalObject, ESReadOnly, name, ESValue::fromObject(object));
    if (ESSlot* slot = context->globalObject->slotFor(name))
        slot->attributes |= ESReadOnly;
    context->defineBuiltin(object, ESBuiltinSpec("Delay", "Vindle.prototype.Delay", 1, 0, DelayId),
        context->functionPrototype, this);
    context->defineBuiltin(object,
        ESBuiltinSpec("SetError", "Vindle.prototype.SetError", 1, 0, SetErrorId),
        context->functionPrototype, this);
    return object;
}

void VindleScriptObject::call(
    ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    const ESValue argument = ESContext::argument(argc, args, 0);
    switch (function->builtinId) {
    case DelayId:
        // A negative count would wait for about 49 days as an unsigned count of
        // milliseconds, with the IDE frozen: it waits not at all.
        if (context->toIntegerValue(argument) > 0)
            sleepMs(context->toInteger(argument));
        args[0] = ESValue();
        break;
    case SetErrorId:
        throw HException(context->toString(argument, 10).toLocal8Bit().toStdString());
    default:
        break;
    }
}
