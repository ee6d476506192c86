/*
 * Makes Qt objects usable from scripts and runs those scripts. An ESQObject publishes itself as a
 * global script object whose functions carry a numeric id; calling one leads to the virtual
 * call(), where a subclass handles its own ids and passes the others up. Properties are reached by
 * name through Qt's meta-object system. ConsoleScriptSystem owns the script context and turns
 * script failures into HException.
 */
#include "cli/LoaderScripts.h"

#include "core/HException.h"
#include "script/ESContext.h"
#include "script/ESNativeError.h"
#include "script/ESNativeObject.h"

#include <QMetaEnum>
#include <QMetaProperty>

#include <iostream>

ESQObject::ESQObject(const char* scriptClassName, QObject* parent)
    : QObject(parent)
    , ESClass(scriptClassName)
{
}

// Passing this as the last argument ties the function to the object whose call() serves it. The id
// also decides the name shown: ids up to GetPropertyId read "ESQObject.prototype.GetProperty",
// higher ones carry the class name, as in "Loader.prototype.Download". Subclass ids must therefore
// start above GetPropertyId.
void ESQObject::defineMethod(
    ESContext* context, ESObject* holder, const char* name, int argumentCount, int id)
{
    const QString method = QString::fromLatin1(name);
    const QString owner = QString::fromLatin1(id <= GetPropertyId ? "ESQObject" : className);
    const ESBuiltinSpec spec(
        method, owner + QStringLiteral(".prototype.") + method, argumentCount, 0, id);
    context->defineBuiltin(holder, spec, context->functionPrototype, this);
}

ESObject* ESQObject::defineScriptClass(ESContext* context)
{
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    // Read-only: a script must not replace the loader's own objects.
    context->putProperty(context->globalObject, ESReadOnly, ESContext::intern(className),
        ESValue::fromObject(object));
    defineMethod(context, object, "SetProperty", 2, SetPropertyId);
    defineMethod(context, object, "GetProperty", 1, GetPropertyId);
    return object;
}

// The result goes back in args[0], over the first argument, which is why both arguments are copied
// beforehand. An id that is neither of the two leaves args untouched.
void ESQObject::call(ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    const int id = function->builtinId;
    const ESValue a0 = ESContext::argument(argc, args, 0);
    const ESValue a1 = ESContext::argument(argc, args, 1);
    if (id == SetPropertyId) {
        setObjectProperty(context, this, context->toString(a0), a1);
        args[0] = ESValue();
    } else if (id == GetPropertyId) {
        args[0] = getObjectProperty(context, this, context->toString(a0));
    }
}

namespace {

// Finds only properties declared to Qt's meta-object system; an unknown name throws, so callers
// get a usable property.
QMetaProperty findProperty(QObject* object, const QString& name)
{
    const QMetaObject* meta = object->metaObject();
    const int index = meta->indexOfProperty(name.toLatin1().constData());
    if (index < 0)
        throw HException("unknown property: " + name.toStdString());
    return meta->property(index);
}

} // namespace

// The script value is converted to the type that the property's current value has, so the property
// is read before it is written.
void ESQObject::setObjectProperty(
    ESContext* context, QObject* object, const QString& name, const ESValue& value)
{
    const QMetaProperty property = findProperty(object, name);
    const QVariant current = property.read(object);
    const QString text = context->toString(value);
    QVariant next;
    if (property.isEnumType()) {
        const QMetaEnum e = property.enumerator();
        bool found = false;
        for (int i = 0; i < e.keyCount(); ++i) {
            // Enums are set by key name, which must match exactly, including case; a number is not
            // accepted in its place.
            if (text == QLatin1String(e.key(i))) {
                next = QVariant(e.value(i));
                found = true;
                break;
            }
        }
        if (!found)
            throw HException("invalid enum value: " + text.toStdString());
    } else {
        switch (current.metaType().id()) {
        case QMetaType::QStringList:
            // A list is given as lines of text, and empty lines vanish: "a\n\nb" becomes the two
            // items a and b.
            next = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            break;
        case QMetaType::Int:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
            next = QVariant(int(context->toInteger(value)));
            break;
        case QMetaType::UInt:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
        case QMetaType::UShort:
            next = QVariant(uint(context->toInteger(value)));
            break;
        case QMetaType::Bool:
            // Only the text "true" gives true; "1" or "TRUE" sets false without an error.
            next = QVariant(text == QLatin1String("true"));
            break;
        default:
            next = QVariant(text);
            break;
        }
    }
    property.write(object, next);
}

// The counterpart of setObjectProperty(): enums come back as key names and lists as lines joined
// by "\n", forms the setter accepts.
ESValue ESQObject::getObjectProperty(ESContext* context, QObject* object, const QString& name)
{
    const QMetaProperty property = findProperty(object, name);
    const QVariant current = property.read(object);
    if (property.isEnumType()) {
        // valueToKey() gives null for a value that has no key, which the script sees as empty
        // text.
        const char* key = property.enumerator().valueToKey(current.toInt());
        return context->newTextValue(QString::fromLatin1(key ? key : ""));
    }
    switch (current.metaType().id()) {
    case QMetaType::QStringList:
        return context->newTextValue(current.toStringList().join(QLatin1Char('\n')));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        return ESValue::fromNumber(double(current.toLongLong()));
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        return ESValue::fromNumber(double(current.toULongLong()));
    case QMetaType::Bool:
        return ESValue::fromBoolean(current.toBool());
    default:
        return context->newTextValue(current.toString());
    }
}

Console::Console()
    : ESQObject("Console")
{
}

ESObject* Console::defineScriptClass(ESContext* context)
{
    ESObject* object = ESQObject::defineScriptClass(context);
    defineMethod(context, object, "WriteLine", 1, WriteLineId);
    return object;
}

// Handles WriteLine alone and leaves the property functions to the base class. Each line is
// flushed, so it is out before the script goes on.
void Console::call(
    ESContext* context, ESObject* function, ESObject* thisObject, int argc, ESValue* args)
{
    if (function->builtinId != WriteLineId) {
        ESQObject::call(context, function, thisObject, argc, args);
        return;
    }
    const QString text = context->toString(ESContext::argument(argc, args, 0));
    std::cout << text.toStdString() << '\n' << std::flush;
    args[0] = ESValue();
}

ConsoleScriptSystem::ConsoleScriptSystem() = default;

ConsoleScriptSystem::~ConsoleScriptSystem() = default;

// Created on first use and kept. The context is stored before contextDefiner runs, so a definer
// that calls context() again gets this one and does not start a second creation.
ESContext* ConsoleScriptSystem::context()
{
    if (!scriptContext) {
        scriptContext.reset(ESContext::create());
        if (contextDefiner)
            contextDefiner(scriptContext.get());
    }
    return scriptContext.get();
}

// Returns true or throws, never false. Fatal errors of the engine arrive as a C++ exception, while
// an exception the script did not catch arrives as a completion of type throw; both leave as
// HException.
bool ConsoleScriptSystem::evaluate(const QString& text, bool)
{
    ESContext* context = this->context();
    ESCompletion completion;
    try {
        completion = context->evaluate(text);
    } catch (const ESFatalError& e) {
        throw HException(e.message);
    }
    if (completion.type == ESCompletionThrow) {
        const ESValue v = completion.value;
        // An error object is reported by its message alone, other thrown values with a prefix:
        // throwing new Error("x") gives "x", throwing the text "x" gives "uncaught exception - x".
        if (v.type == ESTypeObject && context->errorClass
            && context->hasPrototype(context->errorClass->prototypeObject, v))
            throw HException(
                context->textOrThrownText(context->get(v.object, ESContext::intern("message")))
                    .toStdString());
        throw HException("uncaught exception - " + context->textOrThrownText(v).toStdString());
    }
    return true;
}
