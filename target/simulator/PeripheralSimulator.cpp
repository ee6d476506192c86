/*
 * Turns simulator events into script calls by writing each call as a line of source text and
 * evaluating it in one long-lived context. The constructor makes the target known to that context
 * and then runs the script itself, which has to define the functions called later. Every call goes
 * through evaluate(), which converts the result to an int and turns script errors into HException.
 */
#include "target/simulator/PeripheralSimulator.h"

#include "core/HException.h"
#include "script/ESContext.h"
#include "script/ESException.h"
#include "script/ESNativeError.h"

#include <cmath>

PeripheralSimulator::PeripheralSimulator(const QString& source, SimulatedHMonitor& owner)
    : BuiltinScript([&owner](const QString& text) { emit owner.message(text); })
    , context(ESContext::create())
    , monitor(owner)
{
    defineMethods(context.get(), 0, nullptr);
    // The target has to be defined before the script is evaluated, since its top level may already
    // use it.
    monitor.defineScriptClass(context.get());
    targetScriptObject.reset(
        context.get(), context->get(context->globalObject, ESContext::intern("TargetInterface")));
    evaluate(source);
}

PeripheralSimulator::~PeripheralSimulator() = default;

int PeripheralSimulator::evaluate(const QString& source)
{
    // A script that runs the target from inside a peripheral call comes back here while the
    // outer call is still on the stack, which must then be left alone.
    if (nesting == 0)
        context->depth = 0;
    ESCompletion completion;
    ++nesting;
    try {
        completion = context->evaluate(source);
    } catch (const ESFatalError& e) {
        // nesting must drop on each way out, or later outermost calls would no longer clear
        // context->depth.
        --nesting;
        throw HException(e.message);
    } catch (...) {
        --nesting;
        throw;
    }
    --nesting;
    const ESValue& value = completion.value;
    if (completion.type == ESCompletionThrow) {
        // An Error object is reported by its message alone; anything else thrown is turned into
        // text behind a fixed prefix.
        if (value.type == ESTypeObject && context->errorClass
            && context->hasPrototype(context->errorClass->prototypeObject, value))
            throw HException(
                context->textOrThrownText(context->get(value.object, ESContext::intern("message")))
                    .toStdString());
        throw HException("Uncaught exception: " + context->textOrThrownText(value).toStdString());
    }
    switch (value.type) {
    case ESTypeUndefined:
        // A pollForInterrupts() that returns nothing thus gives 205, which lies outside the
        // interrupt levels and raises none.
        return 0xCD;
    case ESTypeBoolean:
        return value.number != 0.0 ? 1 : 0;
    case ESTypeNumber: {
        // NaN and values beyond int read as no value at all: -1 raises no interrupt.
        const double n = std::trunc(value.number);
        // Tested before the cast, because converting a double outside the range of int is
        // undefined. 3000000000 gives -1.
        if (!std::isfinite(n) || n < -2147483648.0 || n > 2147483647.0)
            return -1;
        return int(n);
    }
    default: {
        // Strings, objects and null count as what they convert to.
        ESValue copy = value;
        context->toNumber(copy);
        const double n = std::trunc(copy.number);
        if (!std::isfinite(n) || n < -2147483648.0 || n > 2147483647.0)
            return -1;
        return int(n);
    }
    }
}

void PeripheralSimulator::reset()
{
    evaluate(QStringLiteral("reset()\n"));
}

int PeripheralSimulator::pollForInterrupts(uint32_t cycles)
{
    // The argument is written in hex: 100 cycles become pollForInterrupts(0x64).
    return evaluate(QStringLiteral("pollForInterrupts(0x%1)\n").arg(cycles, 0, 16));
}

int PeripheralSimulator::loadPeripheral(uint32_t address)
{
    return evaluate(QStringLiteral("loadPeripheral(0x%1)\n").arg(address, 0, 16));
}

void PeripheralSimulator::storePeripheral(uint32_t address, uint32_t value)
{
    evaluate(QStringLiteral("storePeripheral(0x%1, 0x%2)\n").arg(address, 0, 16).arg(value, 0, 16));
}
