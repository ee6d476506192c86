/*
 * Supplies the functions a script can use without naming an object: evaluation of text, number
 * parsing, number tests and the loading of script files. defineClass hangs them on the global
 * object, and call picks one by its builtinId and leaves the result in args[0]. The two parsers
 * work on plain strings and need no context. load and loadFile share runFile, whose three-way
 * outcome tells call whether to go on searching loadPaths, while failures worth a message go to
 * reportError.
 */
#include "script/ESNativeGlobal.h"

#include "script/ESContext.h"
#include "script/ESException.h"

#include "core/OwnFolder.h"

#include <QFileInfo>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Larger than any script; a file past it is not read into memory.
constexpr qint64 maxScriptSize = 16 * 1024 * 1024;

// These ids link the table in defineClass to the switch in call, so a new function needs an entry
// in both.
enum GlobalId { IdEval = 1, IdParseInt, IdParseFloat, IdIsNaN, IdIsFinite, IdLoad };

// White space and line terminators, which parseInt and parseFloat skip at the start.
bool isBlank(QChar c)
{
    const char16_t u = c.unicode();
    return u == 9 || u == 10 || u == 11 || u == 12 || u == 13 || u == 32 || u == 0xA0 || u == 0xFEFF
        || u == 0x2028 || u == 0x2029 || c.category() == QChar::Separator_Space;
}

// Letters of both cases count on from 10, so 'f' is 15 and 'z' is 35. The 99 for other characters
// lies above the largest radix, 36, so the single test against the radix in esParseInt rejects
// non-digits too.
int digitOf(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'z')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'Z')
        return u - 'A' + 10;
    return 99;
}

} // namespace

// Reads the longest run of digits valid in the radix and ignores what follows: "12px" gives 12.
// The order is fixed: blanks, sign, radix check, prefix, digits.
double esParseInt(const QString& text, int32_t radix)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && isBlank(text[i]))
        ++i;
    double sign = 1;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-')
            sign = -1;
        ++i;
    }
    // A 0x prefix is taken only when the radix is 0 or 16. "0x1F" with radix 0 gives 31, but with
    // radix 10 the digits end at the x and the result is 0.
    bool stripPrefix = true;
    if (radix != 0) {
        if (radix < 2 || radix > 36)
            return esNaN;
        if (radix != 16)
            stripPrefix = false;
    } else {
        radix = 10;
    }
    if (stripPrefix && i + 1 < n && text[i] == u'0'
        && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        i += 2;
        radix = 16;
    }
    const int start = i;
    while (i < n && digitOf(text[i]) < radix)
        ++i;
    // No digit at all is NaN, which covers the empty text and a bare "0x", whose prefix has been
    // skipped by now.
    if (i == start)
        return esNaN;
    double value = 0;
    if (radix == 10) {
        // Read by the C library so that long digit strings round correctly.
        value = std::strtod(text.mid(start, i - start).toLatin1().constData(), nullptr);
    } else {
        // "ff" in radix 16 goes from 15 to 15 * 16 + 15 = 255.
        for (int k = start; k < i; ++k)
            value = value * radix + digitOf(text[k]);
    }
    // The sign is a double factor, so "-0" keeps its negative zero.
    return sign * value;
}

// Scans for the longest prefix that is a decimal number and hands just that span to strtod. Forms
// that C accepts but the scan does not, such as hexadecimal, are thereby cut short: "0x10" gives
// 0.
double esParseFloat(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && isBlank(text[i]))
        ++i;
    const int start = i;
    if (i < n && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    // Text after the word is ignored. A match also means the text is not empty, so text[start] can
    // be read.
    if (text.mid(i, 8) == QLatin1String("Infinity"))
        return text[start] == u'-' ? -esInfinity : esInfinity;
    int digits = 0;
    while (i < n && text[i] >= u'0' && text[i] <= u'9') {
        ++i;
        ++digits;
    }
    if (i < n && text[i] == u'.') {
        int j = i + 1;
        int fraction = 0;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') {
            ++j;
            ++fraction;
        }
        // The point is taken only with a digit on one side of it: "5." and ".5" pass, while a lone
        // "." leaves digits at 0 and ends as NaN.
        if (digits + fraction > 0) {
            i = j;
            digits += fraction;
        }
    }
    if (digits == 0)
        return esNaN;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        int j = i + 1;
        if (j < n && (text[j] == u'+' || text[j] == u'-'))
            ++j;
        int exponent = 0;
        while (j < n && text[j] >= u'0' && text[j] <= u'9') {
            ++j;
            ++exponent;
        }
        // An exponent without digits is left out of the span, so "1e+" reads as 1.
        if (exponent > 0)
            i = j;
    }
    return std::strtod(text.mid(start, i - start).toLatin1().constData(), nullptr);
}

void ESNativeGlobal::defineClass(ESContext* context)
{
    ESObject* global = context->globalObject;
    context->putProperty(global, 2, ESContext::intern("NaN"), ESValue::fromNumber(esNaN));
    context->putProperty(global, 2, ESContext::intern("Infinity"), ESValue::fromNumber(esInfinity));
    context->putProperty(global, 2, ESContext::intern("undefined"), ESValue());
    const ESBuiltinRow functions[] = {
        { "eval", 1, IdEval },
        { "parseInt", 2, IdParseInt },
        { "parseFloat", 1, IdParseFloat },
        { "isNaN", 1, IdIsNaN },
        { "isFinite", 1, IdIsFinite },
        { "load", 1, IdLoad },
    };
    context->defineBuiltins(global, "", functions, this);
}

void ESNativeGlobal::call(
    ESContext* context, ESObject* function, ESObject*, int argc, ESValue* args)
{
    switch (function->builtinId) {
    case IdEval: {
        const ESValue v = context->unwrapValue(ESContext::argument(argc, args, 0));
        if (!esIsString(v)) {
            args[0] = v;
            return;
        }
        // What the text throws, a syntax error among it, is thrown on to eval's caller;
        // evaluate has put the caller's state back first.
        const ESCompletion completion = context->evaluate(ESContext::valueText(v));
        if (completion.type == ESCompletionThrow)
            throw ESException(completion.value);
        args[0] = completion.value;
        return;
    }
    case IdParseInt: {
        const QString text = context->toString(args[0]);
        const int32_t radix = int32_t(context->toInteger(args[1]));
        args[0] = ESValue::fromNumber(esParseInt(text, radix));
        return;
    }
    case IdParseFloat:
        args[0] = ESValue::fromNumber(esParseFloat(context->toString(args[0])));
        return;
    case IdIsNaN:
        args[0] = context->booleanValue(esIsNaN(context->toNumberValue(args[0])));
        return;
    case IdIsFinite:
        args[0] = context->booleanValue(esIsFinite(context->toNumberValue(args[0])));
        return;
    case IdLoad: {
        const QString name = context->toString(args[0]);
        // The first file that opens is the one loaded, whether or not its script runs.
        LoadOutcome outcome = runFile(context, name);
        // The name is tried as given, then under each folder in list order. With two folders and a
        // file found only in the second, runFile is called three times.
        for (int i = 0; outcome == LoadOutcome::NotOpened && i < loadPaths.size(); ++i)
            outcome = runFile(context, loadPaths[i] + QLatin1Char('/') + name);
        args[0] = context->booleanValue(outcome == LoadOutcome::Ran);
        return;
    }
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeGlobal::construct(ESContext* context, ESObject*, int, ESValue*)
{
    context->throwError(QStringLiteral("bad signature in builtin construct"));
}

bool ESNativeGlobal::loadFile(ESContext* context, const QString& path)
{
    return runFile(context, path) == LoadOutcome::Ran;
}

ESNativeGlobal::LoadOutcome ESNativeGlobal::runFile(ESContext* context, const QString& path)
{
    // Only a regular file of a script's size is run: a FIFO would hold the engine until
    // some writer came, a device would be read without end.
    QByteArray bytes;
    QString why;
    if (!readOwnFile(path, &bytes, &why, maxScriptSize)) {
        // A missing file, or a regular one of allowed size that could not be read, is passed over
        // silently so that the search can go on. Something that exists but is no regular file, or
        // is too large, is reported and ends the search.
        const QFileInfo info(path);
        if (!info.exists() || (info.isFile() && info.size() <= maxScriptSize))
            return LoadOutcome::NotOpened;
        reportError(QStringLiteral("load: ") + path + QStringLiteral(": ") + why);
        return LoadOutcome::Failed;
    }
    // The script ends at the first zero byte. Each remaining byte then becomes one character with
    // a code from 0 to 255.
    const int zero = int(bytes.indexOf('\0'));
    if (zero >= 0)
        bytes.truncate(zero);
    const ESCompletion completion = context->evaluate(QString::fromLatin1(bytes));
    // Unlike eval, load does not pass a script's exception on: it becomes a message and a false
    // result.
    if (completion.type != ESCompletionThrow)
        return LoadOutcome::Ran;
    reportError(QStringLiteral("load: ") + path + QStringLiteral(": ")
        + context->thrownText(completion.value));
    return LoadOutcome::Failed;
}

void ESNativeGlobal::reportError(const QString& text) const
{
    // A handler replaces standard error entirely and gets the text without the line end.
    if (errorOutput) {
        errorOutput(text);
        return;
    }
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}
