// Number with its constants and methods, and the Math object.
#include "ScriptHarness.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(Number, ConstructorAndConstants)
{
    const ScriptCase cases[] = {
        { "Number()", "NaN" },
        { "Number(true) + ' ' + Number('0x1F') + ' ' + Number(' 12 ') + ' ' + Number(null)",
            "1 31 12 0" },
        { "var n = new Number(); typeof n + ' ' + n.valueOf()", "object NaN" },
        { "var n = new Number('7'); n.f = Object.prototype.toString; n.f() + ' ' + (n + 1)",
            "[object Number] 8" },
        { "Number.length + ' ' + Number.prototype.toString.length + ' ' + "
          "Number.prototype.toFixed.length + ' ' + Number.prototype.valueOf.length",
            "1 1 1 0" },
        { "Number.prototype.valueOf()", "0" },
        { "Number.MAX_VALUE == 1.7976931348623157e308", "true" },
        { "Number.MAX_VALUE * 2", "Infinity" },
        { "Number.MIN_VALUE > 0 && Number.MIN_VALUE / 2 == 0", "true" },
        { "isNaN(Number.NaN)", "true" },
        { "Number.NEGATIVE_INFINITY + ' ' + Number.POSITIVE_INFINITY", "-Infinity Infinity" },
        // The constants belong to the constructor and can be overwritten.
        { "var n = new Number(1); typeof n.MAX_VALUE", "undefined" },
        { "Number.MAX_VALUE = 5; Number.MAX_VALUE", "5" },
    };
    // Each case gets a fresh context, so overwriting MAX_VALUE in one script cannot reach another.
    expectEachPrints(cases);
}

// The radix applies to whole numbers; 0.5 and 10.5 print in decimal whatever radix is given, and
// radix 0 acts as 10. A negative number in radix 16 prints as its 64-bit two's complement: 2^64 -
// 255 is ffffffffffffff01. In decimal it keeps its minus sign.
TEST(Number, ToStringWithRadix)
{
    // The last two cases store a Number method on another object, which makes that object the this
    // value. The class is checked and nothing is converted, so even a String holding '1' is
    // refused.
    const ScriptCase cases[] = {
        { "(255).toString(16)", "ff" },
        { "(5).toString(2)", "101" },
        { "(255).toString(2)", "11111111" },
        { "(35).toString(36)", "z" },
        { "(255).toString() + ' ' + (255).toString(0) + ' ' + (255).toString(10)", "255 255 255" },
        { "(0.5).toString(16)", "0.5" },
        { "(10.5).toString(16)", "10.5" },
        { "(-255).toString(16)", "ffffffffffffff01" },
        { "(-255).toString()", "-255" },
        { "(255).toString('16')", "ff" },
        { "var t; try { var o = {}; o.f = Number.prototype.toString; o.f(); } "
          "catch (e) { t = e.name + ': ' + e.message; } t",
            "TypeError: line 1: Number.prototype.toString called on non-Number object" },
        { "var t; try { var s = new String('1'); s.f = Number.prototype.valueOf; s.f(); } "
          "catch (e) { t = e.message; } t",
            "line 1: Number.prototype.valueOf called on non-Number object" },
    };
    expectEachPrints(cases);
}

// The digit count is converted to a number and its fraction dropped, so 2.9 means 2, and a missing
// count means 0. Large values are written out in full, as 1e21 shows, without an exponent. Unlike
// toString and valueOf, toFixed converts its this value: the String '12' gives 12.0 and a plain
// object gives NaN.
TEST(Number, ToFixed)
{
    const ScriptCase cases[] = {
        { "(3.14159).toFixed(2)", "3.14" },
        { "(7.25).toFixed()", "7" },
        { "(7.25).toFixed(2.9)", "7.25" },
        { "(1).toFixed(20)", "1.00000000000000000000" },
        { "(-1.5).toFixed(3)", "-1.500" },
        { "(1e21).toFixed(2)", "1000000000000000000000.00" },
        { "(123.456).toFixed(0)", "123" },
        // Halves round away from zero.
        { "(2.5).toFixed(0) + ' ' + (0.5).toFixed(0) + ' ' + (-0.5).toFixed(0)", "3 1 -1" },
        // A NaN count passes the range test and means six digits.
        { "(1.5).toFixed(NaN)", "1.500000" },
        { "(1.5).toFixed('x')", "1.500000" },
        { "(0).toFixed(1) + ' ' + (-0).toFixed(1)", "0.0 0.0" },
        // The this object's class is not tested.
        { "var s = new String('12'); s.f = Number.prototype.toFixed; s.f(1)", "12.0" },
        { "var o = {}; o.f = Number.prototype.toFixed; o.f(2)", "NaN" },
        { "(1 / 0).toFixed(2) + ' ' + (-1 / 0).toFixed(2)", "Infinity -Infinity" },
    };
    expectEachPrints(cases);

    // The range test sees the count before its fraction is dropped: 20.5 and -0.5 are refused
    // although they would truncate to 20 and 0.
    for (const char* bad : { "(1).toFixed(21)", "(1).toFixed(-1)", "(1).toFixed(20.5)",
             "(1).toFixed(Infinity)", "(1).toFixed(-0.5)" }) {
        ScriptHarness h;
        EXPECT_EQ(h.errorOf(QString::fromLatin1(bad)).toStdString(),
            "line 1: fraction digits should 0 through 20")
            << bad;
        // errorOf() returns just the message, so the call is made again inside a try block to
        // learn the error's name.
        EXPECT_EQ(h.valueOf(QStringLiteral("var n; try { ") + QLatin1String(bad)
                       + QStringLiteral("; } catch (e) { n = e.name; } n"))
                      .toStdString(),
            "RangeError");
    }
}

// The logarithms to base 2 and 10 of e are computed as reciprocals, since log2(e) = 1 / ln(2). The
// values are compared exactly, with no tolerance.
TEST(Math, Constants)
{
    ScriptHarness h;
    const struct {
        const char* name;
        double value;
    } constants[] = {
        { "E", std::exp(1.0) },
        { "LN10", std::log(10.0) },
        { "LN2", std::log(2.0) },
        { "LOG2E", 1 / std::log(2.0) },
        { "LOG10E", 1 / std::log(10.0) },
        { "PI", 3.141592653589793 },
        { "SQRT1_2", std::sqrt(0.5) },
        { "SQRT2", std::sqrt(2.0) },
    };
    for (const auto& c : constants) {
        // Uses run() and not valueOf(), because the comparison needs the double itself rather than
        // its printed text.
        const ESCompletion r = h.run(QStringLiteral("Math.") + QLatin1String(c.name));
        ASSERT_EQ(r.type, ESCompletionNormal) << c.name;
        // The type is tested before the number is read, so a constant that is absent fails here
        // and not as a wrong value.
        ASSERT_EQ(r.value.type, uint32_t(ESTypeNumber)) << c.name;
        EXPECT_EQ(r.value.number, c.value) << c.name;
    }
    // Comes after the loop because the assignment changes Math.PI for the rest of this context.
    EXPECT_EQ(h.valueOf(QStringLiteral("Math.PI = 3; Math.PI")).toStdString(), "3");
}

// Several cases print 1 / x to tell the two zeros apart: 1 / 0 is Infinity and 1 / -0 is
// -Infinity. Rounding is floor(x + 0.5), so -2.5 gives floor(-2) = -2 and -2.6 gives floor(-2.1) =
// -3, while -0.5 and -0.2 both give positive zero. Without arguments max and min return the values
// any number would replace, -Infinity and Infinity.
TEST(Math, Functions)
{
    const ScriptCase cases[] = {
        { "Math.round(-2.5) + ' ' + Math.round(2.5) + ' ' + Math.round(-2.6) + ' ' + "
          "Math.round(1.4)",
            "-2 3 -3 1" },
        { "1 / Math.round(-0.5) + ' ' + 1 / Math.round(-0.2) + ' ' + 1 / Math.round(-0)",
            "Infinity Infinity Infinity" },
        { "Math.round(NaN) + ' ' + Math.round(Infinity) + ' ' + Math.round('2.5')",
            "NaN Infinity 3" },
        // floor(x + 0.5), exactly: the sum rounds up for the largest double below 0.5.
        { "Math.round(0.49999999999999994)", "1" },
        { "Math.max() + ' ' + Math.min()", "-Infinity Infinity" },
        { "Math.max(1.5, 2.7) + ' ' + Math.min(1.5, 2.7) + ' ' + Math.max(3, '10', 2)",
            "2.7 1.5 10" },
        { "Math.max(1, NaN, 3) + ' ' + Math.min(NaN, 1) + ' ' + Math.max(1, undefined)",
            "NaN NaN NaN" },
        { "1 / Math.max(-0, 0) + ' ' + 1 / Math.max(0, -0) + ' ' + 1 / Math.max(-0, -0)",
            "Infinity Infinity -Infinity" },
        { "1 / Math.min(0, -0) + ' ' + 1 / Math.min(-0, 0) + ' ' + 1 / Math.min(0, 0)",
            "-Infinity -Infinity Infinity" },
        // A NaN ends the loop before later arguments are converted.
        { "var n = 0; var o = { valueOf: function () { n++; return 1; } }; "
          "Math.max(o, NaN, o); n",
            "1" },
        { "1 / Math.abs(-0) + ' ' + Math.abs(-3) + ' ' + Math.abs('x') + ' ' + "
          "Math.abs(-Infinity)",
            "Infinity 3 NaN Infinity" },
        { "Math.atan2(1, 0) == Math.PI / 2", "true" },
        { "Math.atan(Infinity) == Math.PI / 2", "true" },
        { "Math.pow(2, 10) + ' ' + Math.pow(2, -1) + ' ' + Math.pow(4, 0.5)", "1024 0.5 2" },
        { "Math.sqrt(16) + ' ' + Math.sqrt(-1)", "4 NaN" },
        { "Math.floor(-1.5) + ' ' + Math.ceil(-1.5) + ' ' + Math.floor(2.7) + ' ' + Math.ceil(2.1)",
            "-2 -1 2 3" },
        { "Math.log(1) + ' ' + Math.log(0) + ' ' + Math.log(Math.E) + ' ' + Math.exp(0)",
            "0 -Infinity 1 1" },
        { "Math.sin(0) + ' ' + Math.cos(0) + ' ' + Math.tan(0) + ' ' + Math.acos(1) + ' ' + "
          "Math.asin(2)",
            "0 1 0 0 NaN" },
        { "Math.sin()", "NaN" },
        { "Math.abs.length + ' ' + Math.atan2.length + ' ' + Math.max.length + ' ' + "
          "Math.random.length",
            "1 2 0 0" },
        { "Math.f = Object.prototype.toString; Math.f() + ' ' + typeof Math.sin",
            "[object Object] function" },
        { "var t; try { new Math.sin(1); } catch (e) { t = e.message; } t",
            "line 1: new must be given a constructor object" },
    };
    expectEachPrints(cases);
}

TEST(Math, RandomStaysInRange)
{
    ScriptHarness h;
    // low and high start at the opposite ends, so the first draw moves them. The negated range
    // test also catches NaN, which would pass a test written as r < 0 || r >= 1. With evenly
    // spread draws, the chance that 2000 of them all miss the lowest twentieth is 0.95^2000, below
    // 1e-44.
    EXPECT_EQ(h.valueOf(QStringLiteral("var ok = true, low = 1, high = 0;\n"
                                       "for (var i = 0; i < 2000; i++) { var r = Math.random();\n"
                                       "  if (!(r >= 0 && r < 1)) ok = false;\n"
                                       "  if (r < low) low = r; if (r > high) high = r; }\n"
                                       "ok && low < 0.05 && high > 0.95"))
                  .toStdString(),
        "true");
}

// The generator is never seeded: two runs of a program draw the same numbers.
TEST(Math, RandomSequenceRepeatsInEveryRun)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("random.js"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Scaling by 1e9 before the floor compares up to nine decimal digits of each draw.
    file.write(
        "var t = ''; for (var i = 0; i < 5; i++) t += Math.floor(Math.random() * 1e9) + ' ';\n"
        "Script.Echo(t);\n");
    // Closing writes out the buffered text, which the child process must find in the file when it
    // opens it.
    file.close();
    QStringList outputs;
    // Each run needs a process of its own: a second script in the same process could carry on from
    // where the generator stood.
    for (int run = 0; run < 2; ++run) {
        QProcess process;
        process.start(QStringLiteral(ORV_ESRUN), { path });
        // Also false when the program could not be started; the limit is 20 seconds.
        ASSERT_TRUE(process.waitForFinished(20000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
        outputs << QString::fromUtf8(process.readAllStandardOutput());
    }
    // Two empty outputs would be equal too, so this makes sure that something was printed.
    EXPECT_FALSE(outputs[0].trimmed().isEmpty());
    EXPECT_EQ(outputs[0].toStdString(), outputs[1].toStdString());
}

// What the standard fixes the same way must agree with Duktape and MuJS.
TEST(NumberMath, AgreesWithOtherEngines)
{
    // For toFixed(21) the script prints just the error's name, because the wording of messages is
    // each engine's own. print is the harness's alias for Script.Echo here, while the other
    // engines bring their own.
    const QString script = QStringLiteral(
        "print((255).toString(16) + ' ' + (5).toString(2) + ' ' + (4095).toString(8) + ' ' + "
        "(35).toString(36));\n"
        "print((3.14159).toFixed(2) + ' ' + (7.25).toFixed() + ' ' + (-1.5).toFixed(3) + ' ' + "
        "(1).toFixed(20));\n"
        "try { (1).toFixed(21); } catch (e) { print(e.name); }\n"
        "print(Math.round(-2.5) + ' ' + Math.round(2.5) + ' ' + Math.round(-2.6));\n"
        "print(Math.max() + ' ' + Math.min() + ' ' + Math.max(1, NaN, 3) + ' ' + 1 / Math.min(0, "
        "-0));\n"
        "print((Math.PI == 3.141592653589793) + ' ' + (Math.E == Math.exp(1)) + ' ' + (Math.LN2 == "
        "Math.log(2)) + ' ' +\n"
        "  (Math.LN10 == Math.log(10)) + ' ' + (Math.SQRT2 == Math.sqrt(2)) + ' ' + (Math.SQRT1_2 "
        "== Math.sqrt(0.5)));\n"
        "print((Number.MAX_VALUE == 1.7976931348623157e308) + ' ' + (Number.MIN_VALUE > 0) + ' ' "
        "+\n"
        "  isNaN(Number.NaN) + ' ' + Number.NEGATIVE_INFINITY + ' ' + Number.POSITIVE_INFINITY);\n"
        "print(Number(true) + ' ' + Number('0x1F') + ' ' + Math.abs(-3) + ' ' + Math.pow(2, "
        "10));\n");
    ScriptHarness h;
    const ESCompletion c = h.run(script);
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    // Must be read before any further run(), which clears the collected lines.
    const QString ours = h.echoedText();
    // Checked against fixed text first, so the test still has a result of its own where no other
    // engine is installed.
    EXPECT_EQ(ours.toStdString(),
        "ff 101 7777 z\n3.14 7 -1.500 1.00000000000000000000\nRangeError\n-2 3 -3\n"
        "-Infinity Infinity NaN -Infinity\ntrue true true true true true\n"
        "true true true -Infinity Infinity\n1 31 3 1024\n");

    // Comes last because it skips the test when neither engine is found.
    expectOtherEnginesPrint(script, ours);
}

} // namespace
