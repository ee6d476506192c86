// Dates: the time value counted from Julian day 0, the constructor, the getters, the
// setters and the texts.
#include "ScriptHarness.h"
#include "testsupport/Oracles.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// A throw or a value that is not a number comes back as -1e300. That is a finite number far below
// every day count and time used here, so the equality, range and nearness checks on it all fail
// without a separate error path. A NaN result is of number type and passes through unchanged, and
// NaN equals nothing, so EXPECT_EQ fails on it too.
double numberOf(ScriptHarness& h, const QString& script)
{
    const ESCompletion c = h.run(script);
    if (c.type != ESCompletionNormal || c.value.type != ESTypeNumber)
        return -1e300;
    return c.value.number;
}

// Runs python3 over a program and answers its output lines; empty when it fails.
QStringList python(const QString& program)
{
    QProcess process;
    process.start(QStringLiteral("python3"), { QStringLiteral("-c"), program });
    // waitForFinished also answers false when the program could not be started or still runs after
    // 30000 ms. All of these end in an empty list, which the callers turn into a failed assertion,
    // so a broken python run cannot pass as a test with no dates.
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        return {};
    // The output ends in a newline, so a plain split would leave an empty last item. Dropping
    // empty parts keeps one item for each printed line, which the callers rely on when they count
    // the fields of each.
    return QString::fromUtf8(process.readAllStandardOutput())
        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Midnight of a date is a whole number of days of 86400000 ms, so the quotient must equal the
// Julian day number exactly. Months count from 0 in the constructor: "1582, 9, 15" is 15 October
// 1582, day 2299161. Even the last date gives about 4.64e14 ms, well below 2^53, so no rounding
// enters the comparison.
TEST(Date, KnownDayNumbers)
{
    ScriptHarness h;
    const struct {
        const char* date;
        double day;
    } days[] = {
        { "1, 0, 1", 1721426 },
        { "1970, 0, 1", 2440588 },
        { "2000, 0, 1", 2451545 },
        { "1582, 9, 15", 2299161 },
        { "1900, 2, 1", 2415080 },
        { "2024, 1, 29", 2460370 },
        { "9999, 11, 31", 5373484 },
    };
    for (const auto& d : days)
        EXPECT_EQ(numberOf(h,
                      QStringLiteral("(new Date(") + QLatin1String(d.date)
                          + QStringLiteral(")).getTime() / 86400000")),
            d.day)
            << d.date;
}

// The day numbers and week days of many dates of the proleptic Gregorian calendar, both
// ways, against python's calendar.
TEST(Date, DayNumbersAgreeWithPython)
{
    ORV_REQUIRE_PROGRAM("python3");
    // The seed is fixed so that a failure can be repeated. The nine dates named first are the
    // edges: both ends of python's calendar, leap days of 1600 and 2000, the turn of February in
    // 1700 and 1900, which have no leap day, and 4 October 1582, an ordinary day when the
    // Gregorian rules are carried backwards. python's ordinal 1 is 1 January of year 1, so adding
    // 1721425 gives its Julian day, 1721426; ordinal 3652059 is 31 December 9999.
    const QStringList lines = python(QStringLiteral(
        "import datetime, random\n"
        "random.seed(14)\n"
        "days = [datetime.date(1, 1, 1), datetime.date(9999, 12, 31), datetime.date(1600, 2, 29),\n"
        "        datetime.date(1700, 2, 28), datetime.date(1700, 3, 1), datetime.date(1900, 2, "
        "28),\n"
        "        datetime.date(1900, 3, 1), datetime.date(2000, 2, 29), datetime.date(1582, 10, "
        "4)]\n"
        "days += [datetime.date.fromordinal(random.randint(1, 3652059)) for i in range(400)]\n"
        "for d in days:\n"
        "    print(d.year, d.month, d.day, d.toordinal() + 1721425, d.isoweekday())\n"));
    ASSERT_FALSE(lines.isEmpty()) << "python3 printed nothing";
    ScriptHarness h;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char(' '));
        // The fields are read by position below, so a line of another shape must stop the test
        // before f[3] or f[4] is touched.
        ASSERT_EQ(f.size(), 5);
        const int year = f[0].toInt(), month = f[1].toInt(), day = f[2].toInt();
        const double julian = f[3].toDouble();
        // python counts months from 1 and the script constructor from 0, hence month - 1 here and
        // getMonth() + 1 in the way back.
        EXPECT_EQ(numberOf(h,
                      QStringLiteral("(new Date(%1, %2, %3)).getTime() / 86400000")
                          .arg(year)
                          .arg(month - 1)
                          .arg(day)),
            julian)
            << line.toStdString();
        // 12:34:56.789 into that day, taken apart again by the getters.
        const QString parts = h.valueOf(
            QStringLiteral("var d = new Date(%1 * 86400000 + 45296789); d.getFullYear() + ' ' + "
                           "(d.getMonth() + 1) + ' ' + d.getDate() + ' ' + d.getDay() + ' ' + "
                           "d.getHours() + ':' + d.getMinutes() + ':' + d.getSeconds() + '.' + "
                           "d.getMilliseconds()")
                .arg(julian, 0, 'f', 0));
        // The offset added to midnight is 12 * 3600000 + 34 * 60000 + 56789 = 45296789 ms. The
        // week day is compared with python's isoweekday, where Monday is 1 and Sunday is 7, so
        // getDay must answer 7 for a Sunday and not 0.
        EXPECT_EQ(parts.toStdString(),
            QStringLiteral("%1 %2 %3 %4 12:34:56.789")
                .arg(year)
                .arg(month)
                .arg(day)
                .arg(f[4])
                .toStdString());
    }
}

TEST(Date, TextsAgreeWithPython)
{
    ORV_REQUIRE_PROGRAM("python3");
    // Days stop at 28 so that every random month has the date, and years start at 1000 so that
    // each is four digits wide. The day is printed with str() because the script's texts write it
    // without a leading zero, while strftime's %d would pad it.
    const QStringList lines = python(QStringLiteral(
        "import datetime, random\n"
        "random.seed(7)\n"
        "for i in range(60):\n"
        "    d = datetime.datetime(random.randint(1000, 9999), random.randint(1, 12), "
        "random.randint(1, 28),\n"
        "                          random.randint(0, 23), random.randint(0, 59), random.randint(0, "
        "59))\n"
        "    print(d.toordinal() + 1721425, (d.hour * 3600 + d.minute * 60 + d.second) * 1000,\n"
        "          d.strftime('%a %b ') + str(d.day) + d.strftime(' %H:%M:%S %Y'))\n"));
    ASSERT_FALSE(lines.isEmpty()) << "python3 printed nothing";
    ScriptHarness h;
    for (const QString& line : lines) {
        // A line looks like "2460370 49530000 Thu Feb 29 13:45:30 2024": the day number, the
        // milliseconds since midnight, then the expected text. That text has spaces of its own, so
        // the split takes it apart and everything from the third field on is joined again.
        const QStringList f = line.split(QLatin1Char(' '));
        ASSERT_GE(f.size(), 3);
        const QString text = f.mid(2).join(QLatin1Char(' '));
        // The sum is left for the script to work out: t is pasted into each call as the expression
        // "2460370 * 86400000 + 49530000", so no number has to be formatted on the C++ side.
        const QString t = QStringLiteral("%1 * 86400000 + %2").arg(f[0], f[1]);
        EXPECT_EQ(h.valueOf(QStringLiteral("(new Date(%1)).toString()").arg(t)).toStdString(),
            text.toStdString());
        // In "Thu Feb 29 13:45:30 2024" the time is word 3 and stands before the year, so the date
        // text is made of words 0, 1, 2 and 4, and the time text is word 3 alone.
        const QStringList words = text.split(QLatin1Char(' '));
        EXPECT_EQ(h.valueOf(QStringLiteral("(new Date(%1)).toDateString()").arg(t)).toStdString(),
            QStringList({ words[0], words[1], words[2], words[4] })
                .join(QLatin1Char(' '))
                .toStdString());
        EXPECT_EQ(h.valueOf(QStringLiteral("(new Date(%1)).toTimeString()").arg(t)).toStdString(),
            words[3].toStdString());
    }
}

TEST(Date, GettersAndTexts)
{
    // The UTC getters and texts must give the same as the local ones and the offset is 0, because
    // the time value carries no zone. In the fraction case 212576017530250.5 is day 2460370 plus
    // 49530250.5 ms, that is 13:45:30.250 and a half. Doubles of that size still hold halves
    // exactly, so the difference is exactly 0.5. getTimezoneOffset is also called on a plain
    // object and answers 0, unlike the methods that need a Date.
    const ScriptCase cases[] = {
        // 7 January 2024 was a Sunday, 8 January a Monday.
        { "(new Date(2024, 0, 7)).getDay() + ' ' + (new Date(2024, 0, 8)).getDay()", "7 1" },
        { "(new Date(2024, 0, 31)).getMonth() + ' ' + (new Date(2024, 11, 1)).getMonth()", "0 11" },
        { "var d = new Date(2024, 1, 29, 13, 45, 30, 250); d.getFullYear() + ' ' + d.getMonth() "
          "+ ' ' + d.getDate() + ' ' + d.getHours() + ' ' + d.getMinutes() + ' ' + d.getSeconds() "
          "+ ' ' + d.getMilliseconds()",
            "2024 1 29 13 45 30 250" },
        { "var d = new Date(2024, 1, 29, 13, 45, 30, 250); d.getUTCFullYear() + ' ' + "
          "d.getUTCMonth() + ' ' + d.getUTCDate() + ' ' + d.getUTCDay() + ' ' + d.getUTCHours() "
          "+ ' ' + d.getUTCMinutes() + ' ' + d.getUTCSeconds() + ' ' + d.getUTCMilliseconds()",
            "2024 1 29 4 13 45 30 250" },
        { "var d = new Date(2024, 1, 29, 13, 45, 30); d.toString()", "Thu Feb 29 13:45:30 2024" },
        { "var d = new Date(2024, 1, 29, 13, 45, 30); (d.toUTCString() == d.toString()) + ' ' + "
          "(d.toLocaleString() == d.toString()) + ' ' + d.toLocaleDateString() + ' / ' + "
          "d.toLocaleTimeString()",
            "true true Thu Feb 29 2024 / 13:45:30" },
        { "var d = new Date(2024, 1, 29, 13, 45, 30); '' + d", "Thu Feb 29 13:45:30 2024" },
        { "(new Date(2024, 1, 29)).getTimezoneOffset()", "0" },
        { "var o = {}; o.f = Date.prototype.getTimezoneOffset; o.f()", "0" },
        // valueOf keeps a fraction that getTime, through the calendar, drops.
        { "var d = new Date(212576017530250.5); d.valueOf() - d.getTime()", "0.5" },
        { "Date.prototype.valueOf()", "NaN" },
        { "Date.length + ' ' + Date.prototype.length + ' ' + Date.prototype.setMinutes.length + "
          "' ' + Date.prototype.setUTCMinutes.length + ' ' + Date.prototype.setHours.length",
            "1 7 2 3 4" },
        { "typeof Date.parse + typeof Date.UTC + typeof Date.prototype.getYear + "
          "typeof Date.prototype.toGMTString",
            "undefinedundefinedundefinedundefined" },
        // A time value that no calendar date holds.
        { "var d = new Date(NaN); d.toString() + ' ' + d.getFullYear() + ' ' + d.getTime()",
            "Invalid Date NaN NaN" },
        { "var d = new Date(Infinity); d.getDay() + ' ' + d.toDateString()", "NaN Invalid Date" },
    };
    expectEachPrints(cases);
}

TEST(Date, Setters)
{
    // Every case uses d without declaring it and so depends on this text. Month 3 is April: d is
    // Monday 15 April 2024, 10:20:30.400. April has 30 days, which is why setDate(30) works below
    // and setDate(31) does not.
    const char* start = "var d = new Date(2024, 3, 15, 10, 20, 30, 400); ";
    // Further arguments set the smaller units, and those left out keep their old value:
    // setMinutes(5, 10) leaves 400 ms. setHours(25) gives one o'clock on the 16th. A failed setter
    // stores NaN as well as answering it, so d has lost its date afterwards. The bound is 8.64e15,
    // itself still allowed. In the last case midnight of 15 April is day 2460416, 46 days after 29
    // February, day 2460370.
    const ScriptCase cases[] = {
        { "d.setSeconds(5); d.getSeconds() + ' ' + d.getMilliseconds() + ' ' + d.getMinutes()",
            "5 400 20" },
        { "d.setSeconds(5, 6); d.getSeconds() + ' ' + d.getMilliseconds()", "5 6" },
        { "d.setMinutes(5, 10); d.getMinutes() + ' ' + d.getSeconds() + ' ' + "
          "d.getMilliseconds()",
            "5 10 400" },
        { "d.setUTCMinutes(5, 10, 20); d.getMinutes() + ' ' + d.getSeconds() + ' ' + "
          "d.getMilliseconds()",
            "5 10 20" },
        { "d.setHours(12); d.getHours() + ' ' + d.getMinutes() + ' ' + d.getSeconds() + ' ' + "
          "d.getMilliseconds() + ' ' + d.getDate()",
            "12 20 30 400 15" },
        { "d.setHours(1, 2, 3, 4); d.toString() + ' ' + d.getMilliseconds()",
            "Mon Apr 15 01:02:03 2024 4" },
        { "d.setMilliseconds(999); d.getMilliseconds() + ' ' + d.getSeconds()", "999 30" },
        // The time of day is arithmetic: it carries into the next second or day.
        { "d.setMilliseconds(1000); d.getMilliseconds() + ' ' + d.getSeconds()", "0 31" },
        { "d.setHours(25); d.getDate() + ' ' + d.getHours()", "16 1" },
        { "d.setUTCHours(2.9); d.getHours()", "2" },
        { "d.setSeconds(); d.getTime()", "NaN" },
        { "d.setDate(30); d.getDate() + ' ' + d.getHours() + ' ' + d.getMilliseconds()",
            "30 10 400" },
        // Months and days do not carry: a date that does not exist is NaN.
        { "d.setDate(31)", "NaN" },
        { "d.setMonth(1, 30)", "NaN" },
        { "d.setMonth(12)", "NaN" },
        { "d.setMonth(-1)", "NaN" },
        { "d.setUTCMonth(4); d.getMonth() + ' ' + d.getDate()", "4 15" },
        { "d.setMonth(1, 29); d.getMonth() + ' ' + d.getDate() + ' ' + d.getMinutes()", "1 29 20" },
        { "d.setFullYear(2024, 1, 29); d.getFullYear() + ' ' + d.getMonth() + ' ' + "
          "d.getDate() + ' ' + d.getSeconds()",
            "2024 1 29 30" },
        { "d.setFullYear(2023, 1, 29)", "NaN" },
        { "d.setUTCFullYear(2025); d.getFullYear() + ' ' + d.getMonth() + ' ' + d.getDate()",
            "2025 3 15" },
        { "d.setDate(31); d.getTime() + ' ' + d.valueOf()", "NaN NaN" },
        // A date without a time value starts its new year from 1 January, midnight.
        { "d.setTime(NaN); d.setFullYear(2020); d.toString()", "Wed Jan 1 00:00:00 2020" },
        { "d.setTime(NaN); d.setHours(1)", "NaN" },
        { "d.setTime(8.64e15) + ' ' + d.valueOf()", "8640000000000000 8640000000000000" },
        { "d.setTime(8.64e15 + 1) + ' ' + d.valueOf()", "NaN NaN" },
        { "d.setTime('abc') + ' ' + d.setTime('12345')", "NaN 12345" },
        // A setter answers the new time value.
        { "d.setMilliseconds(0) == d.valueOf()", "true" },
        { "(d.setHours(0, 0, 0, 0) / 86400000) + ' ' + d.getHours()", "2460416 0" },
    };
    expectEachPrints(cases, start);
}

// A method copied into a property of another object and called there gets that object as its this,
// which is how each case reaches a Date method with the wrong receiver. A Number object is refused
// like a plain one, although it too wraps a number.
TEST(Date, MethodsNeedADateObject)
{
    const ScriptCase cases[] = {
        { "var o = {}; o.f = Date.prototype.getTime; var t; try { o.f(); } "
          "catch (e) { t = e.name + ': ' + e.message; } t",
            "TypeError: line 1: Date object required" },
        { "var o = new Number(5); o.f = Date.prototype.toString; var t; try { o.f(); } "
          "catch (e) { t = e.message; } t",
            "line 1: Date object required" },
        { "var o = {}; o.f = Date.prototype.setHours; var t; try { o.f(1); } "
          "catch (e) { t = e.message; } t",
            "line 1: Date object required" },
        { "var o = {}; o.f = Date.prototype.valueOf; var t; try { o.f(); } "
          "catch (e) { t = e.message; } t",
            "line 1: Date object required" },
        { "var t; try { Date(); } catch (e) { t = e.name + ': ' + e.message; } t",
            "Error: line 1: bad signature in builtin call" },
    };
    expectEachPrints(cases);

    // setTime stores into any object.
    ScriptHarness h;
    // The printed 5 proves only what setTime answers. Whether it was stored has to be read from
    // C++, since valueOf refuses a plain object, as the cases above show.
    ASSERT_EQ(
        h.valueOf(QStringLiteral("var o = {}; o.f = Date.prototype.setTime; o.f(5)")).toStdString(),
        "5");
    const ESValue o = h.context->get(h.context->globalObject, ESContext::intern("o"));
    // This must hold before o.object is used below; for another type the test ends here.
    ASSERT_EQ(o.type, uint32_t(ESTypeObject));
    EXPECT_EQ(o.object->value.type, uint32_t(ESTypeNumber));
    EXPECT_EQ(o.object->value.number, 5.0);
}

TEST(Date, ConstructorBuildsTheDateGiven)
{
    // Left out parts default to the first of the month and midnight. The difference of 3723004 is
    // 3600000 + 2 * 60000 + 3 * 1000 + 4. A single text gives NaN even when it is a plain number
    // such as '12345', whereas setTime('12345') converts it. A single object is asked for its
    // primitive value, which is how a copy of another Date comes out with the same time.
    const ScriptCase cases[] = {
        { "(new Date(2020, 0, 1)).valueOf() / 86400000", "2458850" },
        { "var d = new Date(2020, 5); d.getDate() + ' ' + d.getHours() + ' ' + d.getMonth()",
            "1 0 5" },
        { "(new Date(2020, 0, 1, 1, 2, 3, 4)).getTime() - (new Date(2020, 0, 1)).getTime()",
            "3723004" },
        { "(new Date(2020, 0, 1.9)).getDate() + ' ' + (new Date(2020, 0, 1, 2.5)).getHours()",
            "1 2" },
        // Years are taken as they are; months and days do not carry.
        { "(new Date(99, 0, 1)).getFullYear()", "99" },
        { "(new Date(2020, 12, 1)).getTime() + ' ' + (new Date(2021, 1, 29)).getTime()",
            "NaN NaN" },
        { "(new Date(NaN, 0)).getTime() + ' ' + (new Date(2020, 0, undefined)).getTime()",
            "NaN NaN" },
        // The time of day is arithmetic and may run into the next day.
        { "var d = new Date(2020, 0, 1, 25); d.getDate() + ' ' + d.getHours()", "2 1" },
        // One value is a time value of this engine's count.
        { "(new Date(12345)).valueOf()", "12345" },
        { "(new Date(2440588 * 86400000)).toString()", "Thu Jan 1 00:00:00 1970" },
        { "(new Date(8.64e15)).valueOf() + ' ' + (new Date(8.64e15 + 1)).valueOf()",
            "8640000000000000 NaN" },
        { "(new Date(true)).valueOf() + ' ' + (new Date(null)).valueOf() + ' ' + "
          "(new Date(undefined)).valueOf()",
            "1 0 NaN" },
        { "var a = new Date(2021, 6, 4); var b = new Date(a); b.getTime() == a.getTime()", "true" },
        { "var o = { valueOf: function () { return 86400000; } }; (new Date(o)).valueOf()",
            "86400000" },
        // Texts are not parsed.
        { "(new Date('2020-01-01')).valueOf() + ' ' + (new Date('12345')).valueOf()", "NaN NaN" },
        { "var d = new Date(2024, 1, 29); d.f = Object.prototype.toString; d.f()",
            "[object Date]" },
    };
    expectEachPrints(cases);
}

TEST(Date, NowIsTheCurrentLocalTime)
{
    ScriptHarness h;
    // The clock is read before the script runs, so now may lie a little later than expected; the
    // tolerance of 5000 ms takes that up.
    const QDateTime before = QDateTime::currentDateTime();
    const double now = numberOf(h, QStringLiteral("(new Date()).getTime()"));
    // Qt's Julian day and the milliseconds since local midnight make the same count as the
    // engine's. Because it runs on across midnight, a change of day between the two readings does
    // no harm.
    const double expected = double(before.date().toJulianDay()) * 86400000.0
        + double(before.time().msecsSinceStartOfDay());
    EXPECT_NEAR(now, expected, 5000.0);
    // These bounds are days 2430555 and 2546296, roughly the years 1942 to 2259. A count from 1970
    // would be around 1e12 and fall far outside.
    EXPECT_GT(now, 2.1e14);
    EXPECT_LT(now, 2.2e14);
    const double elapsed = numberOf(h,
        QStringLiteral("var a = (new Date()).getTime(); for (var i = 0; i < 1000; i++) ; "
                       "(new Date()).getTime() - a"));
    // The lower bound also catches the -1e300 of a failed script. The upper one is wide, as the
    // loop's speed depends on the machine.
    EXPECT_GE(elapsed, 0.0);
    EXPECT_LT(elapsed, 60000.0);
}

} // namespace
