/*
 * Gives scripts their Date objects, built on QDate and QTime. A Date holds one number:
 * milliseconds counted from the start of Julian day 0, read as local clock time with no time zone
 * conversion, so local and UTC methods share their code. The prototype's methods are registered
 * with ids, and call() picks its branch by id, splits the stored number into a date and a time of
 * day, and for a setter joins the changed part with the kept one and stores the sum. construct()
 * produces the same count from the clock, another Date, a number or separate components. NaN marks
 * an invalid date and carries through the arithmetic.
 */
#include "script/ESDate.h"

#include "script/ESContext.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <cmath>

namespace {

// The ids tie the method table in defineMethods() to the switch in call(). A new method needs an
// id, a table row and a case.
enum DateId {
    IdConstructor = 0,
    IdToString,
    IdToDateString,
    IdToTimeString,
    IdToLocaleString,
    IdToLocaleDateString,
    IdToLocaleTimeString,
    IdValueOf,
    IdGetTime,
    IdGetFullYear,
    IdGetUTCFullYear,
    IdGetMonth,
    IdGetUTCMonth,
    IdGetDate,
    IdGetUTCDate,
    IdGetDay,
    IdGetUTCDay,
    IdGetHours,
    IdGetUTCHours,
    IdGetMinutes,
    IdGetUTCMinutes,
    IdGetSeconds,
    IdGetUTCSeconds,
    IdGetMilliseconds,
    IdGetUTCMilliseconds,
    IdGetTimezoneOffset,
    IdSetTime,
    IdSetMilliseconds,
    IdSetUTCMilliseconds,
    IdSetSeconds,
    IdSetUTCSeconds,
    IdSetMinutes,
    IdSetUTCMinutes,
    IdSetHours,
    IdSetUTCHours,
    IdSetDate,
    IdSetUTCDate,
    IdSetMonth,
    IdSetUTCMonth,
    IdSetFullYear,
    IdSetUTCFullYear,
    // call() takes this as the highest id when it checks the range, so new ids belong above it.
    IdToUTCString,
};

constexpr double msPerDay = 86400000.0;
// Days beyond this distance from Julian day 0 are not turned into calendar dates; the
// limit keeps every intermediate of the day-number formulas exact and within int.
constexpr double dayLimit = 1e9;

// A remainder that is never negative, so that times before Julian day 0 still split
// into a day and a time within it.
double positiveMod(double x, double y)
{
    const double r = std::fmod(x, y);
    return r < 0 ? r + y : r;
}

// The calendar works on astronomical years (year 0 is 1 BC); QDate has no year 0.
int astronomicalYear(int qtYear)
{
    // Closes the gap between 1 BC and AD 1: -1 becomes 0 and -2 becomes -1, which lets the day
    // formulas count years without a jump.
    return qtYear < 0 ? qtYear + 1 : qtYear;
}

int qtYear(double astronomical)
{
    // The reverse step: 0 becomes -1 and -1 becomes -2. The cast needs a year that fits an int,
    // which dayLimit ensures for julianDayToDate().
    return astronomical <= 0 ? int(astronomical) - 1 : int(astronomical);
}

// The day number of a date of the proleptic Gregorian calendar (1 January of year 1 is
// day 1721426).
double dateToJulianDay(const QDate& date)
{
    const double y = astronomicalYear(date.year());
    // Counts months from March of astronomical year -4800. With years that begin in March the leap
    // day comes last, so it shifts no later month of the same year.
    const double a = date.month() + 12 * y + 57597;
    // The month within the March-based year, 0 for March to 11 for February. It uses floor rather
    // than a remainder so that months before the starting point also land in this range.
    const double mm = a - 12 * std::floor(a / 12);
    // The a / 48, a / 1200 and a / 4800 terms are the leap day rules for 4, 100 and 400 years, in
    // months. For 1 January of year 1, a is 57610 and mm is 10, giving 1752306 + 1 + 1200 - 32083
    // + 12 - 48 + 38 = 1721426.
    return std::floor((2 * mm + 365 * a + 7) / 12) + date.day() + std::floor(a / 48) - 32083
        + std::floor(a / 4800) - std::floor(a / 1200) + 38;
}

// The Fliegel-Van Flandern inversion of the day number.
QDate julianDayToDate(double day)
{
    if (!esIsFinite(day) || std::fabs(day) > dayLimit)
        return QDate();
    double l = std::floor(day) + 68569;
    // n counts centuries, since 146097 days make 400 years; i below is the year within the century
    // and j the month, from 1 for March to 12 for February.
    const double n = std::floor(4 * l / 146097);
    l = l - std::floor((146097 * n + 3) / 4);
    const double i = std::floor(4000 * (l + 1) / 1461001);
    l = l - std::floor(1461 * i / 4) + 31;
    const double j = std::floor(80 * l / 2447);
    const double d = l - std::floor(2447 * j / 80);
    // This is 1 only for January and February, which close a March-based year and so belong to the
    // next calendar year. Day 1721426 gives n = 49, i = 0, j = 11 and d = 1, hence 1 January of
    // year 1.
    l = std::floor(j / 11);
    const double m = j + 2 - 12 * l;
    const double y = 100 * (n - 49) + i + l;
    return QDate(qtYear(y), int(m), int(d));
}

// A time value split into its calendar date and time of day; invalid when the value is
// not finite or its day lies outside the calendar.
struct DateTime {
    QDate date;
    QTime time;
    bool isValid() const { return date.isValid() && time.isValid(); }
};

double hourFromTime(double t)
{
    // Rounding down before the remainder keeps times before day 0 right: -1 gives hour -1, which
    // becomes 23.
    return positiveMod(std::floor(t / 3600000), 24);
}
double minFromTime(double t)
{
    return positiveMod(std::floor(t / 60000), 60);
}
double secFromTime(double t)
{
    return positiveMod(std::floor(t / 1000), 60);
}
double msFromTime(double t)
{
    return positiveMod(t, 1000);
}
double dayFromTime(double t)
{
    // Must round down, not towards zero, to match timeWithinDay(): -1 is day -1 with 86399999 ms
    // in it, and day * msPerDay plus that remainder gives -1 again.
    return std::floor(t / msPerDay);
}
double timeWithinDay(double t)
{
    return positiveMod(t, msPerDay);
}

// Time value 0 comes out as midnight on 24 November 4714 BC, the Gregorian date of Julian day 0. A
// value that is not finite leaves both members at their invalid defaults.
DateTime timeToDateTime(double t)
{
    DateTime dt;
    if (!esIsFinite(t))
        return dt;
    // QTime holds whole milliseconds, so a fraction is dropped here.
    const double ms = std::trunc(timeWithinDay(t));
    dt.time = QTime(int(std::floor(ms / 3600000)) % 24, int(std::floor(ms / 60000)) % 60,
        int(std::floor(ms / 1000)) % 60, int(std::fmod(ms, 1000)));
    dt.date = julianDayToDate(dayFromTime(t));
    return dt;
}

// Undoes timeToDateTime() except for what the split loses: fractions of a millisecond are gone,
// and a value whose day has no calendar date returns as NaN.
double dateTimeToTime(const DateTime& dt)
{
    if (!dt.isValid())
        return esNaN;
    const QTime& time = dt.time;
    return dateToJulianDay(dt.date) * msPerDay
        + ((time.hour() * 60.0 + time.minute()) * 60 + time.second()) * 1000 + time.msec();
}

// Parts beyond their usual range simply add up, unlike in makeDay(): hour 25 gives 90000000 ms,
// one day and one hour. A NaN part makes the whole sum NaN.
double makeTime(double h, double m, double s, double ms)
{
    return std::floor(h) * 3600000 + std::floor(m) * 60000 + std::floor(s) * 1000 + std::floor(ms);
}

// The day number of year y, month m (from 0) and day d. Months and days do not carry:
// a date that QDate refuses gives NaN.
double makeDay(double y, double m, double d)
{
    if (!esIsFinite(y) || !esIsFinite(m) || !esIsFinite(d))
        return esNaN;
    // Keeps the casts to int below within range.
    if (std::fabs(y) > 1e7 || std::fabs(m) > 1e7 || std::fabs(d) > 1e7)
        return esNaN;
    // The year goes to QDate as it is, so -1 means 1 BC and 0 gives NaN. Month 1 with day 29 is 29
    // February, which makes 2024 a valid date and 2023 NaN.
    const QDate date(int(y), int(m) + 1, int(d));
    if (!date.isValid())
        return esNaN;
    return dateToJulianDay(date);
}

double timeClip(double t)
{
    return t > 8.64e15 ? esNaN : t;
}

// The time value stored in a Date object; one never set reads as 0.
double storedTime(ESObject* object)
{
    return object->value.type == ESTypeNumber ? object->value.number : 0.0;
}

// Qt's text form of a local date and time: the date's text with the time of day inserted
// before the year.
QString dateTimeText(const DateTime& dt)
{
    QString text = dt.date.toString(Qt::TextDate);
    // The last space of "Sat May 20 1995" stands before the year, so the result reads "Sat May 20
    // 03:40:13 1995".
    text.insert(
        text.lastIndexOf(QLatin1Char(' ')), QLatin1Char(' ') + dt.time.toString(Qt::TextDate));
    return text;
}

// An optional setter argument: undefined keeps the current component.
double optional(ESContext* context, int argc, const ESValue* args, int i, double current)
{
    // An argument passed explicitly as undefined also keeps the current component.
    const ESValue v = ESContext::argument(argc, args, i);
    return v.type == ESTypeUndefined ? current : context->toNumberValue(v);
}

} // namespace

void ESNativeDate::defineMethods(ESContext* context)
{
    context->defineConstructor(
        ESBuiltinSpec("Date", "Date", 1, 1, IdConstructor), context->datePrototype, this);
    context->putProperty(context->datePrototype, 7, esAtomLength, ESValue::fromNumber(7));
    // storedTime() reads a value that is not a number as 0, which is a real date; NaN makes the
    // prototype itself an invalid one.
    context->datePrototype->setValue(ESValue::fromNumber(esNaN));
    const ESBuiltinRow methods[] = {
        { "toString", 0, IdToString },
        { "toDateString", 0, IdToDateString },
        { "toTimeString", 0, IdToTimeString },
        { "toLocaleString", 0, IdToLocaleString },
        { "toLocaleDateString", 0, IdToLocaleDateString },
        { "toLocaleTimeString", 0, IdToLocaleTimeString },
        { "valueOf", 0, IdValueOf },
        { "getTime", 0, IdGetTime },
        { "getFullYear", 0, IdGetFullYear },
        { "getUTCFullYear", 0, IdGetUTCFullYear },
        { "getMonth", 0, IdGetMonth },
        { "getUTCMonth", 0, IdGetUTCMonth },
        { "getDate", 0, IdGetDate },
        { "getUTCDate", 0, IdGetUTCDate },
        { "getDay", 0, IdGetDay },
        { "getUTCDay", 0, IdGetUTCDay },
        { "getHours", 0, IdGetHours },
        { "getUTCHours", 0, IdGetUTCHours },
        { "getMinutes", 0, IdGetMinutes },
        { "getUTCMinutes", 0, IdGetUTCMinutes },
        { "getSeconds", 0, IdGetSeconds },
        { "getUTCSeconds", 0, IdGetUTCSeconds },
        { "getMilliseconds", 0, IdGetMilliseconds },
        { "getUTCMilliseconds", 0, IdGetUTCMilliseconds },
        { "getTimezoneOffset", 0, IdGetTimezoneOffset },
        { "setTime", 1, IdSetTime },
        { "setMilliseconds", 1, IdSetMilliseconds },
        { "setUTCMilliseconds", 1, IdSetUTCMilliseconds },
        { "setSeconds", 2, IdSetSeconds },
        { "setUTCSeconds", 2, IdSetUTCSeconds },
        { "setMinutes", 2, IdSetMinutes },
        { "setUTCMinutes", 3, IdSetUTCMinutes },
        { "setHours", 4, IdSetHours },
        { "setUTCHours", 4, IdSetUTCHours },
        { "setDate", 1, IdSetDate },
        { "setUTCDate", 1, IdSetUTCDate },
        { "setMonth", 2, IdSetMonth },
        { "setUTCMonth", 2, IdSetUTCMonth },
        { "setFullYear", 3, IdSetFullYear },
        { "setUTCFullYear", 3, IdSetUTCFullYear },
        { "toUTCString", 0, IdToUTCString },
    };
    context->defineBuiltins(context->datePrototype, "Date.prototype.", methods, this);
}

// args[0] is both the first argument and the place for the result, so args needs at least one
// element even when argc is 0, and a setter must read its arguments before it stores.
void ESNativeDate::call(
    ESContext* context, ESObject* function, ESObject* self, int argc, ESValue* args)
{
    const int id = function->builtinId;
    if (id <= IdConstructor || id > IdToUTCString)
        context->throwError(QStringLiteral("bad signature in builtin call"));

    if (id == IdGetTimezoneOffset) {
        // Stored times are never shifted between zones, so the offset is 0 for every date.
        args[0] = ESValue::fromNumber(0);
        return;
    }
    if (id == IdSetTime) {
        const ESValue value = ESValue::fromNumber(timeClip(context->toNumberValue(args[0])));
        if (self)
            self->setValue(value);
        args[0] = value;
        return;
    }

    // Everything below uses self without a further check and relies on throwTypeError() not
    // returning.
    if (!context->isDateObject(self))
        context->throwTypeError(QStringLiteral("Date object required"));
    const DateTime dt = timeToDateTime(storedTime(self));
    // Rebuilt from the split value, so t holds whole milliseconds and is NaN exactly when dt is
    // invalid. The setters work from t, not from the stored number.
    const double t = dateTimeToTime(dt);
    const bool valid = dt.isValid();
    auto number = [&](double x) { args[0] = ESValue::fromNumber(valid ? x : esNaN); };
    // The argument is computed before valid is tested, so the text functions also run on an
    // invalid dt and their result is then discarded.
    auto text = [&](const QString& s) {
        args[0] = context->newString(valid ? s : QStringLiteral("Invalid Date"));
    };
    // The script gets back the same clipped number that was stored.
    auto store = [&](double newTime) {
        const ESValue value = ESValue::fromNumber(timeClip(newTime));
        self->setValue(value);
        args[0] = value;
    };
    // Keeps the day and replaces the time. Excess time moves the day: setHours(25) lands at 01:00
    // on the next day. When t is NaN the result is NaN whatever the arguments are.
    auto setTimeOfDay
        = [&](double newTimeOfDay) { store(dayFromTime(t) * msPerDay + newTimeOfDay); };
    // Keeps the time of day and replaces the day; a NaN from makeDay() makes the Date invalid.
    auto setDay = [&](double newDay) { store(newDay * msPerDay + timeWithinDay(t)); };

    switch (id) {
    case IdToString:
    case IdToLocaleString:
    case IdToUTCString:
        text(dateTimeText(dt));
        return;
    case IdToDateString:
    case IdToLocaleDateString:
        text(dt.date.toString(Qt::TextDate));
        return;
    case IdToTimeString:
    case IdToLocaleTimeString:
        text(dt.time.toString(Qt::TextDate));
        return;
    case IdValueOf:
        // Hands out the stored number untouched. After setTime(1.5) this is 1.5, while getTime
        // gives 1 because t has been through the split.
        args[0] = ESValue::fromNumber(storedTime(self));
        return;
    case IdGetTime:
        args[0] = ESValue::fromNumber(t);
        return;
    case IdGetFullYear:
    case IdGetUTCFullYear:
        number(dt.date.year());
        return;
    case IdGetMonth:
    case IdGetUTCMonth:
        // Scripts count months from 0 and QDate from 1; makeDay() adds the 1 back.
        number(dt.date.month() - 1);
        return;
    case IdGetDate:
    case IdGetUTCDate:
        number(dt.date.day());
        return;
    case IdGetDay:
    case IdGetUTCDay:
        number(dt.date.dayOfWeek());
        return;
    case IdGetHours:
    case IdGetUTCHours:
        number(dt.time.hour());
        return;
    case IdGetMinutes:
    case IdGetUTCMinutes:
        number(dt.time.minute());
        return;
    case IdGetSeconds:
    case IdGetUTCSeconds:
        number(dt.time.second());
        return;
    case IdGetMilliseconds:
    case IdGetUTCMilliseconds:
        number(dt.time.msec());
        return;
    case IdSetMilliseconds:
    case IdSetUTCMilliseconds:
        setTimeOfDay(makeTime(
            hourFromTime(t), minFromTime(t), secFromTime(t), context->toNumberValue(args[0])));
        return;
    case IdSetSeconds:
    case IdSetUTCSeconds: {
        const double s = context->toNumberValue(args[0]);
        const double ms = optional(context, argc, args, 1, msFromTime(t));
        setTimeOfDay(makeTime(hourFromTime(t), minFromTime(t), s, ms));
        return;
    }
    case IdSetMinutes:
    case IdSetUTCMinutes: {
        const double m = context->toNumberValue(args[0]);
        const double s = optional(context, argc, args, 1, secFromTime(t));
        const double ms = optional(context, argc, args, 2, msFromTime(t));
        setTimeOfDay(makeTime(hourFromTime(t), m, s, ms));
        return;
    }
    case IdSetHours:
    case IdSetUTCHours: {
        const double h = context->toNumberValue(args[0]);
        const double m = optional(context, argc, args, 1, minFromTime(t));
        const double s = optional(context, argc, args, 2, secFromTime(t));
        const double ms = optional(context, argc, args, 3, msFromTime(t));
        setTimeOfDay(makeTime(h, m, s, ms));
        return;
    }
    case IdSetDate:
    case IdSetUTCDate: {
        const double d = context->toNumberValue(args[0]);
        // An invalid QDate reports 0 for its parts, so NaN is passed on instead of a day made from
        // them.
        setDay(valid ? makeDay(dt.date.year(), dt.date.month() - 1, d) : esNaN);
        return;
    }
    case IdSetMonth:
    case IdSetUTCMonth: {
        const double m = context->toNumberValue(args[0]);
        // The current day is kept without adjustment, so setMonth(1) on 31 January asks for 31
        // February and stores NaN.
        const double d = optional(context, argc, args, 1, dt.date.day());
        setDay(valid ? makeDay(dt.date.year(), m, d) : esNaN);
        return;
    }
    case IdSetFullYear:
    case IdSetUTCFullYear: {
        // A date without a valid time value starts from 1 January, midnight.
        const double y = context->toNumberValue(args[0]);
        const double m = optional(context, argc, args, 1, valid ? dt.date.month() - 1 : 0);
        const double d = optional(context, argc, args, 2, valid ? dt.date.day() : 1);
        const double day = makeDay(y, m, d);
        // t is NaN for an invalid date and would spoil the sum, so 0 takes its place. This lets
        // setFullYear(2024) turn an invalid Date into 1 January 2024, 00:00.
        store(day * msPerDay + (valid ? timeWithinDay(t) : 0));
        return;
    }
    // Of the ids that pass the range check, only those of getTimezoneOffset and setTime have no
    // case, and both have returned by now.
    default:
        context->throwError(QStringLiteral("bad signature in builtin call"));
    }
}

ESObject* ESNativeDate::construct(
    ESContext* context, ESObject* constructor, int argc, ESValue* args)
{
    if (constructor->builtinId != IdConstructor)
        context->throwError(QStringLiteral("bad signature in builtin construct"));
    double t;
    if (argc == 0) {
        // Date and time come from a single reading, so they cannot fall on different sides of
        // midnight.
        const QDateTime now = QDateTime::currentDateTime();
        t = dateTimeToTime(DateTime { now.date(), now.time() });
    } else if (argc == 1) {
        // One value is a time value of this engine's own count; texts are not parsed.
        ESValue v = args[0];
        if (v.type == ESTypeObject && context->isDateObject(v.object)) {
            // Copies the number itself, so no precision is lost through a split.
            t = storedTime(v.object);
        } else {
            // Has to come before the string test, so that an object whose primitive form is a
            // string gives NaN just as a string does.
            if (v.type == ESTypeObject)
                context->toPrimitive(v, ESTypeNone);
            t = esIsString(v) ? esNaN : timeClip(context->toNumberValue(v));
        }
    } else {
        // Year, month, day, hour, minute, second and millisecond. The day defaults to 1 because
        // makeDay() gives NaN for day 0. Year and month are always supplied here, as argc is at
        // least 2, and arguments after the seventh are ignored.
        double parts[7] = { 0, 0, 1, 0, 0, 0, 0 };
        for (int i = 0; i < argc && i < 7; ++i)
            parts[i] = context->toNumberValue(args[i]);
        // For (1970, 0, 1) makeDay() gives 2440588 and makeTime() gives 0, so the Date holds
        // 210866803200000.
        t = timeClip(makeDay(parts[0], parts[1], parts[2]) * msPerDay
            + makeTime(parts[3], parts[4], parts[5], parts[6]));
    }
    return context->newObject(context->datePrototype, this, ESValue::fromNumber(t));
}
