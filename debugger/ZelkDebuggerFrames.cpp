#include "debugger/ZelkDebugger.h"

#include "core/HException.h"
#include "debugger/DebugInformation.h"
#include "debugger/DebugMarkerType.h"
#include "debugger/Expression.h"
#include "debugger/VariableListBuilder.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <algorithm>
#include <map>
#include <optional>

namespace {

QString nameOf(const ZelkObject* object)
{
    if (!object || !object->objectName)
        return QString();
    return QString::fromLocal8Bit(object->objectName->text, int(object->objectName->length));
}

// A memory of the target as the evaluator's hooks reach it.
struct MemoryAccess {
    const char* name;
    TargetMemoryInterface* memory;
    bool connected;
};

MemoryAccess accessTo(TargetInterface* target, uint32_t space)
{
    const bool connected = target != nullptr;
    switch (space) {
    case DebugMarkerType::dataSpace:
        return { "data", connected ? target->dataMemoryInterface() : nullptr, connected };
    case DebugMarkerType::programSpace:
        return { "program", connected ? target->programMemoryInterface() : nullptr, connected };
    case DebugMarkerType::eepromSpace:
        return { "EEPROM", connected ? target->eepromMemoryInterface() : nullptr, connected };
    default:
        // Space 0 names no memory of any target this debugger serves.
        return { "space 0", nullptr, true };
    }
}

// Throws unless [address, address + count - 1] lies inside one range of the memory's map.
// A count of 0 touches nothing and is always allowed.
void checkAccess(const MemoryAccess& access, bool write, uint32_t address, uint32_t count)
{
    if (count == 0)
        return;
    const QLatin1String verb(write ? "write" : "read");
    const QString where = QString::asprintf(
        "%u byte%s of %s memory at 0x%04x", count, count == 1 ? "" : "s", access.name, address);
    if (!access.connected)
        throw ParserException(
            QStringLiteral("cannot %1 %2: no target is connected").arg(verb, where));
    if (!access.memory)
        throw ParserException(
            QStringLiteral("cannot %1 %2: the target has no such memory").arg(verb, where));
    const uint64_t last = uint64_t(address) + count - 1;
    if (last > 0xFFFFFFFFu || !access.memory->ranges().findRange(address, uint32_t(last)))
        throw ParserException(QStringLiteral("cannot %1 %2").arg(verb, where));
}

void readChecked(const MemoryAccess& access, uint32_t address, uint32_t count, uint8_t* buffer)
{
    checkAccess(access, false, address, count);
    if (count)
        access.memory->readBytes(address, count, buffer);
}

void writeChecked(
    const MemoryAccess& access, uint32_t address, uint32_t count, const uint8_t* buffer)
{
    checkAccess(access, true, address, count);
    if (count)
        access.memory->writeBytes(address, count, buffer);
}

// Windows keep frame pointers between stops, and every stop deletes the old frames: a
// pointer that is not one of the current frames is read as the innermost frame instead of
// being followed.
FrameContext* currentFrame(const std::vector<FrameContext*>& frames, FrameContext* given)
{
    if (!given)
        return nullptr;
    if (std::find(frames.begin(), frames.end(), given) != frames.end())
        return given;
    return frames.empty() ? nullptr : frames.front();
}

// One symbol that cannot be read (its memory lies outside the map) does not hide the
// others: the list goes on, and the first error is raised once the list is complete.
void addSymbolList(ZelkExpressionEvaluator& evaluator, const std::vector<ZelkSymbol*>& symbols,
    VariableListBuilder* builder)
{
    std::optional<ParserException> firstError;
    for (ZelkSymbol* symbol : symbols) {
        try {
            evaluator.addSymbolRows(symbol, builder);
        } catch (const ParserException& error) {
            if (!firstError)
                firstError = error;
        }
    }
    if (firstError)
        throw *firstError;
}

} // namespace

// The tree of the whole text; null when there is nothing but blanks. Text after a
// complete expression is an error rather than silently dropped.
std::shared_ptr<Expression> ZelkDebugger::parseWholeExpression(const QString& expression)
{
    if (expression.trimmed().isEmpty())
        return nullptr;
    const QByteArray text = expression.toLatin1();
    std::shared_ptr<Expression> tree = parse(text.constData());
    // The parser stops at the first token it does not use.
    if (tree && lexer()->token() != ExpressionLexer::endToken)
        throw ParserException(QStringLiteral("text left behind the expression"));
    return tree;
}

// ---- Frames and contexts

void ZelkDebugger::setContextAtAddress(uint32_t address)
{
    setContext(new FrameContext { registersAtAddress(address), false });
}

void ZelkDebugger::setNewContext(int wide)
{
    setContext(new FrameContext { createRegisters(wide), false });
}

bool ZelkDebugger::setNewContext(const QList<uint32_t>& values)
{
    const qsizetype count = registerNames().size();
    if (count == 0 || values.size() != count)
        return false;
    // The set the target would give for an address, so that it is of the target's kind.
    TargetRegisterInterface* registers = registersAtAddress(0);
    for (qsizetype i = 0; i < count; ++i)
        registers->setValue(int(i), values[i]);
    setContext(new FrameContext { registers, false });
    return true;
}

bool ZelkDebugger::locateFrame(debugMode& mode, FrameContext* givenFrame, void* reserved,
    QString& file, QString& function, int& line, uint32_t& address)
{
    FrameContext* f = currentFrame(frames, givenFrame);
    if (!f || !f->registers)
        return false;
    address = f->registers->pc();
    return locateAddress(mode, address, reserved, file, function, line);
}

QStringList ZelkDebugger::registerNames()
{
    QStringList names;
    TargetInterface* t = target();
    TargetRegisterInterface* registers = t ? t->registerInterface() : nullptr;
    if (!registers)
        return names;
    for (int i = 0; i < registers->count(); ++i)
        names.append(registers->name(i));
    return names;
}

// ---- Variable lists

void ZelkDebugger::listGlobals(FrameContext* givenFrame, VariableListBuilder* builder)
{
    FrameContext* f = currentFrame(frames, givenFrame);
    if (!f || !builder || !debugInfo || !debugInfo->module())
        return;
    context = f;
    std::vector<ZelkSymbol*> symbols;
    for (const auto& [key, symbol] : debugInfo->module()->publics)
        symbols.push_back(symbol);
    addSymbolList(*this, symbols, builder);
}

void ZelkDebugger::listLocals(FrameContext* givenFrame, VariableListBuilder* builder)
{
    FrameContext* f = currentFrame(frames, givenFrame);
    if (!f || !builder)
        return;
    context = f;
    if (!debugInfo || !f->registers)
        return;
    ZelkModule* module = debugInfo->module();
    std::map<QString, ZelkSymbol*> byName;
    // Inner scopes first, so that an inner declaration keeps the name. The module's own
    // symbols are globals, never locals, even for code outside every function scope.
    for (ZelkScope* scope = debugInfo->innermostScope(f->registers->pc());
         scope && scope != module && scope->scopeKind != scopeKindModule;
         scope = scope->ownerScope) {
        for (const auto& [key, object] : scope->symbols) {
            auto* symbol = dynamic_cast<ZelkSymbol*>(object);
            if (symbol && symbol->objectType)
                byName.emplace(nameOf(symbol), symbol);
        }
        if (scope->scopeKind == scopeKindFunction)
            break;
    }
    std::vector<ZelkSymbol*> symbols;
    for (const auto& [name, symbol] : byName)
        symbols.push_back(symbol);
    addSymbolList(*this, symbols, builder);
}

void ZelkDebugger::listParameters(FrameContext* givenFrame, VariableListBuilder* builder)
{
    FrameContext* f = currentFrame(frames, givenFrame);
    if (!f || !builder)
        return;
    context = f;
    if (!debugInfo || !f->registers)
        return;
    ZelkSymbol* function = debugInfo->functionAt(f->registers->pc(), false);
    if (!function || !function->objectName)
        return;
    auto* type = dynamic_cast<ZelkFunctionType*>(function->objectType);
    if (!type)
        return;
    addSymbolList(
        *this, std::vector<ZelkSymbol*>(type->inputs.begin(), type->inputs.end()), builder);
}

// ---- Evaluation

DebugContext ZelkDebugger::setEvaluationContext(const DebugContext& newContext)
{
    // Backslashes are read as '/'; case is kept, as the host's file names keep it.
    contextPath = newContext.file;
    contextPath.replace(QLatin1Char('\\'), QLatin1Char('/'));
    contextLine = newContext.line;
    context = currentFrame(frames, newContext.frame);
    setRegisterMode(false);
    return DebugContext { context, newContext.file, newContext.line };
}

bool ZelkDebugger::evaluateValue(
    const DebugContext& evaluationContext, const QString& expression, DebugValue& result)
{
    setEvaluationContext(evaluationContext);
    std::shared_ptr<Expression> tree = parseWholeExpression(expression);
    if (!tree)
        return false;
    DebugValue value = tree->evaluate();
    value.resolve();
    result = value;
    return true;
}

// An empty name names the row by its expression.
bool ZelkDebugger::evaluate(const DebugContext& evaluationContext, const QString& displayName,
    const QString& expression, VariableListBuilder* builder)
{
    const DebugContext checked = setEvaluationContext(evaluationContext);
    std::shared_ptr<Expression> tree = parseWholeExpression(expression);
    if (!tree)
        return false;
    const DebugValue value = tree->evaluate();
    if (!builder)
        return true;
    builder->setItemContext(checked);
    const QString name = displayName.isEmpty() ? expression : displayName;
    auto* location = dynamic_cast<MyMarker*>(value.marker());
    if (value.kind() != DebugValue::markerKind || !location) {
        builder->addValue(name, expression, value, value.typeName(), nullptr);
        return true;
    }
    addLocationRows(name, expression, *location, builder);
    return true;
}

// A value given to an expression that is not a location could go nowhere; that is an
// error the window shows, not a silent no-op.
void ZelkDebugger::setExpressionValue(
    const DebugContext& evaluationContext, const QString& expression, const DebugValue& value)
{
    setEvaluationContext(evaluationContext);
    std::shared_ptr<Expression> tree = parseWholeExpression(expression);
    if (!tree)
        return;
    const DebugValue target = tree->evaluate();
    if (target.kind() != DebugValue::markerKind || !target.marker())
        throw ParserException(QStringLiteral("%1 cannot be assigned").arg(expression.trimmed()));
    assign(target.marker(), value);
}

// ---- Evaluator hooks

void ZelkDebugger::readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    readChecked(accessTo(target(), DebugMarkerType::dataSpace), address, count, buffer);
}

void ZelkDebugger::writeDataMemory(uint32_t address, uint32_t count, const uint8_t* buffer)
{
    writeChecked(accessTo(target(), DebugMarkerType::dataSpace), address, count, buffer);
}

void ZelkDebugger::readProgramMemory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    readChecked(accessTo(target(), DebugMarkerType::programSpace), address, count, buffer);
}

void ZelkDebugger::writeProgramMemory(uint32_t address, uint32_t count, const uint8_t* buffer)
{
    writeChecked(accessTo(target(), DebugMarkerType::programSpace), address, count, buffer);
}

void ZelkDebugger::readEepromMemory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    readChecked(accessTo(target(), DebugMarkerType::eepromSpace), address, count, buffer);
}

void ZelkDebugger::writeEepromMemory(uint32_t address, uint32_t count, const uint8_t* buffer)
{
    writeChecked(accessTo(target(), DebugMarkerType::eepromSpace), address, count, buffer);
}

// A location in space 0 cannot be read or written, rather than showing zeros.
void ZelkDebugger::readSpace0Memory(uint32_t address, uint32_t count, uint8_t* buffer)
{
    readChecked(accessTo(target(), DebugMarkerType::space0), address, count, buffer);
}

void ZelkDebugger::writeSpace0Memory(uint32_t address, uint32_t count, const uint8_t* buffer)
{
    writeChecked(accessTo(target(), DebugMarkerType::space0), address, count, buffer);
}

uint64_t ZelkDebugger::registerValue(int number)
{
    if (!context || !context->registers)
        return 0;
    return context->registers->value(number);
}

int ZelkDebugger::registerSize(int number)
{
    if (!context || !context->registers)
        return intSize();
    return context->registers->sizeOf(number);
}

void ZelkDebugger::setRegisterValue(int number, uint64_t value)
{
    if (!context || !context->registers || !context->targetOwned
        || context->registers->isReadOnly())
        throw HException { "cannot change the register value in this context" };
    context->registers->setValue(number, uint32_t(value));
}

ZelkSymbol* ZelkDebugger::findSymbol(const char* name)
{
    lastSymbol = nullptr;
    if (!debugInfo || !name)
        return nullptr;
    ZelkSymbol* found = nullptr;
    if (!contextPath.isEmpty()) {
        uint32_t start = 0;
        uint32_t length = 0;
        SourceAddressMapping* source = debugInfo->sourceMapping();
        if (source && source->lineToAddress(contextPath, contextLine, start, length))
            found = debugInfo->findVisibleSymbol(name, start);
        else
            found = debugInfo->findSymbolInFile(name, contextPath, contextLine);
        if (!found)
            found = debugInfo->findSymbolInFile(name, contextPath, 0);
    }
    if (!found && context && context->registers)
        found = debugInfo->findVisibleSymbol(name, context->registers->pc());
    if (!found)
        found = debugInfo->findPublicSymbol(name);
    if (!found)
        found = debugInfo->findGlobalSymbol(name);
    lastSymbol = found;
    return found;
}

ZelkType* ZelkDebugger::findType(const char* name)
{
    return debugInfo && name ? debugInfo->findType(name) : nullptr;
}

uint32_t ZelkDebugger::currentFrameSize()
{
    if (!debugInfo)
        return 0;
    const uint32_t pc = context && context->registers ? context->registers->pc() : 0;
    ZelkInsn* item = debugInfo->instructionAt(pc);
    if (!item || item->stackAdjustment == 1)
        return 0;
    return uint32_t(item->stackAdjustment);
}
