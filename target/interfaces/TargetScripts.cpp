// The script side of a target: the TargetInterface script object and the project's
// reset and attach scripts.

#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetScriptHost.h"

#include "core/BuildSystem.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/Path.h"
#include "core/ProcessUtils.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "script/BuiltinScript.h"
#include "script/ESContext.h"
#include "script/ESNativeError.h"
#include "script/ESNativeObject.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Not owned here: a host has to stay alive while it is installed, or be replaced by null before it
// is destroyed. While this is null, the project script functions below return early with empty
// text or true.
TargetScriptHost* currentHost = nullptr;

// Each id goes from the methods table into the builtin's spec and comes back in call as builtinId,
// so a new method needs an id, a table row and a case in the switch.
enum MethodId {
    ResetMethod = 0,
    GoMethod = 1,
    PeekByte = 2,
    PokeByte = 3,
    PeekUint16 = 4,
    PokeUint16 = 5,
    PokeUint32 = 6,
    PeekUint32 = 7,
    PeekBytes = 8,
    PokeBytes = 9,
    PeekMultUint16 = 10,
    PokeMultUint16 = 11,
    PeekMultUint32 = 12,
    PokeMultUint32 = 13,
    EraseBytes = 14,
    Delay = 15,
    Message = 16,
    ReadBinary = 17,
};

struct Method {
    const char* name;
    int argumentCount;
    int id;
};

// In the order of definition; peekUint32 comes before pokeUint32 despite its id.
constexpr Method methods[] = {
    { "reset", 0, ResetMethod },
    { "go", 0, GoMethod },
    { "peekByte", 1, PeekByte },
    { "pokeByte", 2, PokeByte },
    { "peekUint16", 1, PeekUint16 },
    { "pokeUint16", 2, PokeUint16 },
    { "peekUint32", 1, PeekUint32 },
    { "pokeUint32", 2, PokeUint32 },
    { "peekBytes", 2, PeekBytes },
    { "pokeBytes", 3, PokeBytes },
    { "peekMultUint16", 2, PeekMultUint16 },
    { "pokeMultUint16", 2, PokeMultUint16 },
    { "peekMultUint32", 2, PeekMultUint32 },
    { "pokeMultUint32", 2, PokeMultUint32 },
    { "eraseBytes", 2, EraseBytes },
    { "delay", 1, Delay },
    { "message", 1, Message },
    { "readBinary", 1, ReadBinary },
};

// A script may ask for any count; more than a whole 32-bit address space of a small
// target is refused before a buffer is made for it.
constexpr uint32_t maxScriptTransfer = 0x1000000;

// Turns a script value into the element count of a peek. The limit is in elements, not bytes:
// 0x1000000 passes and 0x1000001 raises a script error. As 32-bit words the largest count makes
// 0x4000000 bytes, which still fits the range check's 32-bit size.
uint32_t checkedCount(ESContext* context, const ESValue& value)
{
    const uint32_t count = context->toInteger(value);
    if (count > maxScriptTransfer)
        context->throwError(QStringLiteral("count %1 is too large").arg(count));
    return count;
}

// The engine hands out arrays from new[]; this frees them on every path.
template <class T> struct ArrayBuffer {
    T* data;
    ~ArrayBuffer() { delete[] data; }
};

ESValue readBinaryFile(ESContext* context, const QString& name)
{
    // Only a regular file, opened without waiting for a FIFO's writer and read up to the
    // largest transfer; a file that cannot be opened gives undefined.
    QByteArray bytes;
    QString why;
    if (!readOwnFile(name, &bytes, &why, maxScriptTransfer)) {
        const QFileInfo info(name);
        // The file is examined only after the read has failed. A missing file, or a regular one
        // within the limit that could not be read, gives undefined, which a script can test for; a
        // directory, a FIFO or a larger file raises a script error.
        if (!info.exists() || (info.isFile() && info.size() <= maxScriptTransfer))
            return esUndefinedValue;
        context->throwError(QStringLiteral("readBinary: %1: %2").arg(name, why));
    }
    return context->newArrayFromBytes(
        reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size()));
}

} // namespace

void setTargetScriptHost(TargetScriptHost* host)
{
    currentHost = host;
}

TargetScriptHost* targetScriptHost()
{
    return currentHost;
}

// Used by a host that does not override it. Without a build system object, the value stored for
// the configuration is looked up first and then expanded from the global macro table.
QString TargetScriptHost::expandedPropertyValue(
    ProjectElement* node, const PropertyClass* definition, const QString& configuration)
{
    if (theBuildSystem)
        return theBuildSystem->expandedPropertyValue(node, definition, configuration);
    return MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true),
        ProjectSystem::lookupProperty(node, definition, configuration));
}

// Puts one object named TargetInterface into the context's global object, with the table's methods
// directly on it. Each function carries this target, which is how a script call reaches call
// below, so the target has to outlive the context.
void TargetInterface::defineScriptClass(ESContext* context)
{
    ESObject* object = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(
        context->globalObject, ESContext::intern("TargetInterface"), ESValue::fromObject(object));
    for (const Method& m : methods) {
        const QString name = QString::fromLatin1(m.name);
        const ESBuiltinSpec spec(
            name, QStringLiteral("TargetInterface.prototype.") + name, m.argumentCount, 0, m.id);
        context->defineBuiltin(object, spec, context->functionPrototype, this);
    }
}

// Runs one script method: builtinId selects the case and the outcome goes back through args[0].
// The peeks and readBinary set result, the others leave it as constructed. Arguments refused here
// raise script errors, while a missing data memory is thrown as HException.
void TargetInterface::call(
    ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    const int id = function->builtinId;
    const ESValue a0 = ESContext::argument(argc, args, 0);
    const ESValue a1 = ESContext::argument(argc, args, 1);
    ESValue result;

    auto memory = [&]() -> TargetMemoryInterface& {
        TargetMemoryInterface* m = dataMemoryInterface();
        if (!m)
            throw HException("The target " + objectName().toStdString() + " has no data memory.");
        return *m;
    };
    // An address outside the target's memory would read as whatever the target gives
    // there, or write nowhere, without a word.
    auto inside = [&](const ESValue& value, uint64_t bytes) -> uint32_t {
        const uint32_t address = context->toInteger(value);
        TargetMemoryInterface& m = memory();
        // The sum is formed in 64 bits: two bytes at 0xFFFFFFFF end at 0x100000000 and are
        // refused, where 32 bits would wrap to 0. Zero bytes touch nothing and a memory without
        // ranges gives nothing to check against, so both pass.
        if (bytes != 0 && m.ranges().count() != 0
            && (uint64_t(address) + bytes - 1 > 0xFFFFFFFFu
                || !m.isValidRange(address, uint32_t(bytes))))
            context->throwError(QStringLiteral("address 0x%1 is outside the target's memory")
                                    .arg(QString::number(address, 16).toUpper()));
        return address;
    };

    switch (id) {
    case ResetMethod:
        reset(false);
        break;
    case GoMethod:
        go();
        break;
    case PeekByte:
        result = ESValue::fromNumber(memory().readUint8(inside(a0, 1)));
        break;
    case PokeByte: {
        // Converted and checked in a statement of its own, since C++ leaves the evaluation order
        // of arguments open; a bad address is thus reported before the value is converted. The
        // value is cut to its low byte: 0x1FF is written as 0xFF.
        const uint32_t address = inside(a0, 1);
        memory().writeUint8(address, uint8_t(context->toInteger(a1)));
        break;
    }
    case PeekUint16:
        result = ESValue::fromNumber(memory().readUint16(inside(a0, 2)));
        break;
    case PokeUint16: {
        const uint32_t address = inside(a0, 2);
        memory().writeUint16(address, uint16_t(context->toInteger(a1)));
        break;
    }
    case PeekUint32:
        // Passed as a double, which holds each unsigned 32-bit value exactly: 0xFFFFFFFF reaches
        // the script as 4294967295 and not as -1.
        result = ESValue::fromNumber(double(memory().readUint32(inside(a0, 4))));
        break;
    case PokeUint32: {
        const uint32_t address = inside(a0, 4);
        memory().writeUint32(address, context->toInteger(a1));
        break;
    }
    case PeekBytes: {
        const uint32_t count = checkedCount(context, a1);
        const uint32_t address = inside(a0, count);
        std::vector<uint8_t> bytes(count);
        if (count)
            memory().readBytes(address, count, bytes.data());
        result = context->newArrayFromBytes(bytes.data(), int(count));
        break;
    }
    case PokeBytes: {
        const uint32_t address = context->toInteger(a0);
        int count = 0;
        ArrayBuffer<uint8_t> bytes { context->arrayToBytes(a1, count) };
        if (count > 0)
            memory().writeBytes(address, uint32_t(count), bytes.data);
        break;
    }
    case PeekMultUint16: {
        const uint32_t count = checkedCount(context, a1);
        const uint32_t address = inside(a0, uint64_t(count) * 2);
        std::vector<uint16_t> words(count);
        if (count)
            memory().readUint16s(address, count, words.data());
        result = context->newArrayFromUint16s(words.data(), int(count));
        break;
    }
    case PokeMultUint16: {
        const uint32_t address = context->toInteger(a0);
        int count = 0;
        ArrayBuffer<uint16_t> words { context->arrayToUint16s(a1, count) };
        if (count > 0)
            memory().writeUint16s(address, uint32_t(count), words.data);
        break;
    }
    case PeekMultUint32: {
        const uint32_t count = checkedCount(context, a1);
        const uint32_t address = inside(a0, uint64_t(count) * 4);
        std::vector<uint32_t> words(count);
        if (count)
            memory().readUint32s(address, count, words.data());
        result = context->newArrayFromUint32s(words.data(), int(count));
        break;
    }
    case PokeMultUint32: {
        const uint32_t address = context->toInteger(a0);
        int count = 0;
        ArrayBuffer<uint32_t> words { context->arrayToUint32s(a1, count) };
        if (count > 0)
            memory().writeUint32s(address, uint32_t(count), words.data);
        break;
    }
    case EraseBytes: {
        const uint32_t address = context->toInteger(a0);
        const uint32_t count = context->toInteger(a1);
        TargetMemoryInterface& m = memory();
        // Once beginErase has returned, endErase runs on success and on failure, and a failure
        // then travels on. beginErase stands outside the try, so its own failure is not followed
        // by endErase.
        m.beginErase();
        try {
            m.eraseBytes(address, count, nullptr, nullptr);
        } catch (...) {
            m.endErase();
            throw;
        }
        m.endErase();
        break;
    }
    case Delay: {
        // A negative count would wrap to a sleep of weeks, one past the largest the sleep
        // takes (or no number at all) to some other sleep than the one asked for.
        const double number = context->toNumberValue(a0);
        // The original number is kept for the NaN test and the error text; this is the whole
        // number made from it. 1.9 sleeps for 1 ms, and -0.5 becomes zero and so is not refused as
        // negative.
        const double milliseconds = context->toIntegerValue(a0);
        const auto refuse = [&](const QString& why) {
            context->throwRuntimeError(context->rangeErrorClass->constructorObject,
                QStringLiteral("delay: bad argument %1: %2")
                    .arg(context->toString(ESValue::fromNumber(number)), why));
        };
        // Tested first, because the conversion to a whole number turns NaN into 0, which the two
        // range tests below would let through.
        if (std::isnan(number))
            refuse(QStringLiteral("the count of milliseconds is not a number"));
        if (milliseconds < 0)
            refuse(QStringLiteral("the count of milliseconds is negative"));
        // Compared as double before the cast, since converting a double outside the range of
        // uint32_t is undefined in C++. 4294967295 is the last value accepted; infinity is refused
        // here too.
        if (milliseconds > double(std::numeric_limits<uint32_t>::max()))
            refuse(QStringLiteral("the count of milliseconds is larger than %1")
                       .arg(std::numeric_limits<uint32_t>::max()));
        sleepMs(uint32_t(milliseconds));
        break;
    }
    case Message:
        emit message(context->toString(a0, 10));
        break;
    case ReadBinary:
        result = readBinaryFile(context, context->toString(a0));
        break;
    default:
        break;
    }
    args[0] = result;
}

ESObject* TargetInterface::construct(ESContext*, ESObject*, int, ESValue*)
{
    return nullptr;
}

// Gives the null string when the host, the definition, the active project or the configuration is
// missing, so a caller needs just one empty test. With expand false the $(name) macros stay in the
// text.
QString TargetInterface::activeProjectPropertyValue(const PropertyClass* definition, bool expand)
{
    TargetScriptHost* host = currentHost;
    if (!host || !definition)
        return QString();
    ProjectElement* project = host->activeProject();
    const QString configuration = host->activeConfiguration();
    if (!project || configuration.isEmpty())
        return QString();
    if (expand)
        return host->expandedPropertyValue(project, definition, configuration);
    return ProjectSystem::lookupProperty(project, definition, configuration);
}

// Finds the script file by its kind and returns the text that runProjectScript puts in front of
// both reset and attach scripts. Without such a file the text is empty; a file that is listed but
// cannot be read throws, so the property's text is not run without it.
QString TargetInterface::loadTargetScript()
{
    TargetScriptHost* host = currentHost;
    if (!host)
        return QString();
    ProjectElement* project = host->activeProject();
    const QString configuration = host->activeConfiguration();
    if (!project || configuration.isEmpty())
        return QString();
    ProjectElement* file
        = host->buildFileOfKind(project, configuration, QStringLiteral("Reset Script"));
    if (!file)
        return QString();
    const QString path = file->filePath().toString();
    emit message(QStringLiteral("Loading target script file ") + path);
    // Found in the project by its kind, not opened by the user: a FIFO or a device under
    // the name is refused rather than waited on.
    QByteArray script;
    QString why;
    if (!readOwnFile(path, &script, &why))
        throw HException("Cannot open " + path.toStdString()
            + (why.isEmpty() ? std::string() : ": " + why.toStdString()));
    return QString::fromUtf8(script.replace("\r\n", "\n"));
}

// Joins the script file's text with the property's text and has the host run the result. Nothing
// to run counts as success: no host, an undefined property or empty text return true. False comes
// only from the host's runner.
bool TargetInterface::runProjectScript(const QString& propertyName, const char* what)
{
    TargetScriptHost* host = currentHost;
    // One flag serves reset and attach alike, so a running script that leads back here through one
    // of the target's methods does not start a second script inside the first.
    if (!host || runningProjectScript)
        return true;
    const QString text = activeProjectPropertyValue(host->projectProperty(propertyName), false);
    if (text.isEmpty())
        return true;
    emit message(QStringLiteral("Executing %1 script ").arg(QLatin1String(what)) + text);
    // The newline keeps a line comment at the end of the file from swallowing the property's text.
    // The file is read before the flag is set, so a throw from loadTargetScript leaves the flag
    // clear.
    const QString script = loadTargetScript() + QLatin1Char('\n') + text;
    runningProjectScript = true;
    // Clears the flag on return and on an exception alike; if it stayed set, later scripts of this
    // target would be skipped and reported as successful.
    struct Guard {
        bool& flag;
        ~Guard() { flag = false; }
    } guard { runningProjectScript };
    return host->runScript(this, script);
}

bool TargetInterface::runResetScript()
{
    return runProjectScript(QStringLiteral("target_reset_script"), "reset");
}

bool TargetInterface::runAttachScript()
{
    return runProjectScript(QStringLiteral("target_attach_script"), "attach");
}

// Each call makes its own context, so a script's definitions do not reach the next one. The
// builtin objects are defined before the text is evaluated, since the text may use them at once.
TargetScriptResult runTargetScript(TargetInterface& target, const QString& text)
{
    TargetScriptResult result;
    std::unique_ptr<ESContext> context(ESContext::create());
    BuiltinScript script;
    script.defineMethods(context.get(), 0, nullptr);
    target.defineScriptClass(context.get());
    try {
        const ESCompletion completion = context->evaluate(text);
        // An uncaught throw of the script comes back as a completion, not as a C++ exception. Its
        // text is taken while the context is still alive, and completed stays false.
        if (completion.type == ESCompletionThrow) {
            const ESValue v = completion.value;
            const QString message = context->thrownText(v);
            result.errorText = QStringLiteral("Uncaught exception: ") + message;
            return result;
        }
    } catch (const ESFatalError& e) {
        throw HException(e.message);
    }
    result.completed = true;
    return result;
}
