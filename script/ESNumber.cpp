/*
 * Gives scripts their number formatting and their mathematics. Both classes follow one pattern:
 * defineMethods registers functions and constants, and call selects the operation by builtinId,
 * converts the arguments and stores the result in args[0]. Number methods read the primitive held
 * in the receiver's value, whereas Math functions ignore the receiver. Number can be constructed,
 * which converts through call and then wraps the result; Math refuses construction.
 */
#include "script/ESNumber.h"

#include "script/ESContext.h"
#include "script/ESNativeError.h"
#include "script/ESNativeObject.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

namespace {

enum NumberId {
    IdConstructor = 0,
    IdToString = 2,
    IdToFixed,
    IdValueOf,
};

// The order matters: call accepts the range from IdAbs to IdTan, so a new id belongs between them.
// It also needs its own case there, because the default branch computes the tangent.
enum MathId {
    IdAbs = 1,
    IdAcos,
    IdAsin,
    IdAtan,
    IdAtan2,
    IdCeil,
    IdCos,
    IdExp,
    IdFloor,
    IdLog,
    IdMax,
    IdMin,
    IdPow,
    IdRandom,
    IdRound,
    IdSin,
    IdSqrt,
    IdTan,
};

// The larger of two numbers; NaN when either is NaN, and +0 of two zeros when either
// is +0.
double maxOfTwo(double a, double b)
{
    if (esIsNaN(a) || esIsNaN(b))
        return esNaN;
    // The two zeros compare equal, so the comparison below cannot tell them apart and the sign
    // bits decide.
    if (a == 0 && b == 0)
        return (std::signbit(a) && std::signbit(b)) ? -0.0 : 0.0;
    return a > b ? a : b;
}

// The smaller of two numbers; NaN when either is NaN, and -0 of two zeros when either
// is -0.
double minOfTwo(double a, double b)
{
    if (esIsNaN(a) || esIsNaN(b))
        return esNaN;
    if (a == 0 && b == 0)
        return (std::signbit(a) || std::signbit(b)) ? -0.0 : 0.0;
    return a < b ? a : b;
}

// Ties go toward positive infinity: 2.5 gives 3, and -2.5 gives floor(-2.0), which is -2.
// std::round would give -3 for the latter.
double roundHalfUp(double x)
{
    if (x == 0 || (x >= -0.5 && x < 0))
        return 0.0;
    return std::floor(x + 0.5);
}

// The generator is never seeded, so every run draws the same sequence.
double randomFraction()
{
    // Dividing by one more than the largest draw keeps the result below 1, while 0 can occur. The
    // addition is done in double because RAND_MAX + 1 may overflow an int.
    return double(std::rand()) / (double(RAND_MAX) + 1.0);
}

} // namespace

void ESNativeNumber::defineMethods(ESContext* context)
{
    ESObject* constructor = context->defineConstructor(
        ESBuiltinSpec("Number", "Number", 1, 1, IdConstructor), context->numberPrototype, this);
    // MIN_VALUE is the smallest positive denormal number. DBL_MIN would be the smallest normal
    // one, which is far larger.
    const struct {
        const char* name;
        double value;
    } constants[] = {
        { "MAX_VALUE", DBL_MAX },
        { "MIN_VALUE", 5e-324 },
        { "NaN", esNaN },
        { "NEGATIVE_INFINITY", -esInfinity },
        { "POSITIVE_INFINITY", esInfinity },
    };
    for (const auto& c : constants)
        context->putProperty(
            constructor, 7, ESContext::intern(c.name), ESValue::fromNumber(c.value));
    // The prototype gets a number of its own because the methods below read the value of whatever
    // object they are called on.
    context->numberPrototype->setValue(ESValue::fromNumber(0));
    const ESBuiltinRow methods[] = {
        { "toString", 1, IdToString },
        { "toFixed", 1, IdToFixed },
        { "valueOf", 0, IdValueOf },
    };
    context->defineBuiltins(context->numberPrototype, "Number.prototype.", methods, this);
}

void ESNativeNumber::call(
    ESContext* context, ESObject* function, ESObject* self, int, ESValue* args)
{
    switch (function->builtinId) {
    case IdConstructor:
        args[0] = ESValue::fromNumber(context->toNumberValue(args[0]));
        return;
    case IdToString: {
        if (!context->isNumberObject(self))
            context->throwTypeError(
                QStringLiteral("Number.prototype.toString called on non-Number object"));
        // A radix that converts to 0 selects decimal.
        int radix = int32_t(context->toInteger(args[0]));
        if (radix == 0)
            radix = 10;
        args[0] = context->newString(context->toString(self->value, radix));
        return;
    }
    case IdToFixed: {
        const double digits
            = args[0].type == ESTypeUndefined ? 0.0 : context->toNumberValue(args[0]);
        // Both comparisons are false for NaN, so a count that is not a number passes this check
        // and is dealt with below.
        if (digits < 0 || digits > 20)
            context->throwRuntimeError(context->rangeErrorClass->constructorObject,
                QStringLiteral("fraction digits should 0 through 20"));
        // The class of the this object is not tested: anything converts to a number.
        const double value = context->toNumberValue(self ? self->value : ESValue());
        // The printf family would write infinities and NaN as "inf" and "nan", so they take the
        // ordinary number text.
        if (!esIsFinite(value)) {
            args[0] = context->newString(context->toString(ESValue::fromNumber(value)));
            return;
        }
        // A NaN count is an absent precision: six digits.
        const int precision = esIsNaN(digits) ? -1 : int(digits);
        // The width of 40 pads short results with blanks on the left, which trimmed removes:
        // 3.14159 with two digits becomes "3.14". A negative precision counts as none given.
        args[0] = context->newString(QString::asprintf("%40.*f", precision, value).trimmed());
        return;
    }
    case IdValueOf:
        if (!context->isNumberObject(self))
            context->throwTypeError(
                QStringLiteral("Number.prototype.valueOf called on non-Number object"));
        args[0] = self->value;
        return;
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeNumber::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != IdConstructor)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    // The plain call does the conversion, so new Number(x) and Number(x) agree on the value; only
    // the wrapping differs.
    ESValue result;
    context->call(constructor, nullptr, argc, args, result);
    return context->wrapPrimitiveCopy(result).object;
}

void ESNativeMath::defineMethods(ESContext* context)
{
    // The functions get this class as their handler, but the object that holds them has the class
    // of ordinary objects.
    ESObject* math = context->newObject(context->objectPrototype, context->objectClass);
    context->putProperty(
        context->globalObject, 2, ESContext::intern("Math"), ESValue::fromObject(math));
    const ESBuiltinRow functions[] = {
        { "abs", 1, IdAbs },
        { "acos", 1, IdAcos },
        { "asin", 1, IdAsin },
        { "atan", 1, IdAtan },
        { "atan2", 2, IdAtan2 },
        { "ceil", 1, IdCeil },
        { "cos", 1, IdCos },
        { "exp", 1, IdExp },
        { "floor", 1, IdFloor },
        { "log", 1, IdLog },
        { "max", 0, IdMax },
        { "min", 0, IdMin },
        { "pow", 2, IdPow },
        { "random", 0, IdRandom },
        { "round", 1, IdRound },
        { "sin", 1, IdSin },
        { "sqrt", 1, IdSqrt },
        { "tan", 1, IdTan },
    };
    context->defineBuiltins(math, "Math.", functions, this);
    // The base-2 and base-10 logarithms of e are the reciprocals of these two: 1 / 0.693147 is
    // about 1.442695.
    const double ln2 = std::log(2.0);
    const double ln10 = std::log(10.0);
    const struct {
        const char* name;
        double value;
    } constants[] = {
        { "E", std::exp(1.0) },
        { "LN10", ln10 },
        { "LN2", ln2 },
        { "LOG2E", 1 / ln2 },
        { "LOG10E", 1 / ln10 },
        { "PI", 3.141592653589793 },
        { "SQRT1_2", std::sqrt(0.5) },
        { "SQRT2", std::sqrt(2.0) },
    };
    for (const auto& c : constants)
        context->putProperty(math, 7, ESContext::intern(c.name), ESValue::fromNumber(c.value));
}

void ESNativeMath::call(ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    const int id = function->builtinId;
    if (id == IdMax || id == IdMin) {
        // The start value loses to any number, so the first argument replaces it: max(3, 7) goes
        // from -Infinity to 3 to 7. With no arguments it is itself the result.
        double result = id == IdMax ? -esInfinity : esInfinity;
        for (int i = 0; i < argc; ++i) {
            const double x = context->toNumberValue(args[i]);
            // A NaN ends the loop: later arguments are not even converted.
            if (esIsNaN(x)) {
                result = esNaN;
                break;
            }
            result = id == IdMax ? maxOfTwo(x, result) : minOfTwo(x, result);
        }
        args[0] = ESValue::fromNumber(result);
        return;
    }
    if (id == IdRandom) {
        args[0] = ESValue::fromNumber(randomFraction());
        return;
    }
    // The functions with special argument handling have returned by now. What remains takes one
    // number, or two for atan2 and pow.
    if (id < IdAbs || id > IdTan)
        context->throwError(QStringLiteral("bad signature in builtin call"));

    const double x = context->toNumberValue(args[0]);
    double y = 0;
    if (id == IdAtan2 || id == IdPow)
        y = context->toNumberValue(args[1]);
    double result;
    switch (id) {
    case IdAbs:
        // Negative zero is not below 0, so it needs the second test to become +0. NaN fails both
        // tests and passes through.
        result = x < 0 ? -x : (x == 0 ? 0.0 : x);
        break;
    case IdAcos:
        result = std::acos(x);
        break;
    case IdAsin:
        result = std::asin(x);
        break;
    case IdAtan:
        result = std::atan(x);
        break;
    case IdAtan2:
        // The ordinate comes first, as in C, so here x holds it: atan2(1, 0) is a quarter turn,
        // about 1.5708.
        result = std::atan2(x, y);
        break;
    case IdCeil:
        result = std::ceil(x);
        break;
    case IdCos:
        result = std::cos(x);
        break;
    case IdExp:
        result = std::exp(x);
        break;
    case IdFloor:
        result = std::floor(x);
        break;
    case IdLog:
        result = std::log(x);
        break;
    case IdPow:
        result = std::pow(x, y);
        break;
    case IdRound:
        result = roundHalfUp(x);
        break;
    case IdSin:
        result = std::sin(x);
        break;
    case IdSqrt:
        result = std::sqrt(x);
        break;
    default:
        result = std::tan(x);
        break;
    }
    args[0] = ESValue::fromNumber(result);
}

ESObject* ESNativeMath::construct(ESContext* context, ESObject*, int, ESValue*)
{
    context->throwError(QStringLiteral("bad signature in builtin construct"));
}
