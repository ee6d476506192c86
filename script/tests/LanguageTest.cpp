// The language core, as this engine defines it where it departs from the standard.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

// Some results worked out: 1 << 33 uses the low five bits of the count, 33 & 31 = 1, and gives 2.
// '10' < '9' compares texts, where '1' sorts before '9', but '10' < 9 compares numbers. The
// literal 010 is octal, so 010 + 0x10 is 8 + 16 = 24, while parseInt('010') reads decimal 10. 1/3
// and 1234567.5 show fractions being cut to six significant digits.
TEST(Language, ExpressionTable)
{
    // Results that this engine's own rules fix (number texts, conversions of empty
    // texts, loose equality of null and undefined).
    const ScriptCase cases[] = {
        { "null == undefined", "false" },
        { "null == null", "true" },
        { "'' == 0", "false" },
        { "+''", "NaN" },
        { "+' 12 '", "12" },
        { "+'0x1F'", "31" },
        { "+'0x'", "NaN" },
        { "+'0x100000000'", "NaN" },
        { "1/3", "0.333333" },
        { "3.14159265", "3.14159" },
        { "1234567.5", "1.23457e+06" },
        { "123456789.5", "1.23457e+08" },
        { "0.00000015", "1.5e-07" },
        { "1e15", "1000000000000000" },
        { "1e21", "1e+21" },
        { "-0", "0" },
        { "'10' < '9'", "true" },
        { "'10' < 9", "false" },
        { "-1 >>> 0", "4294967295" },
        { "1 << 33", "2" },
        { "isNaN('')", "true" },
        { "isNaN('abc')", "true" },
        { "isFinite(1e308 * 10)", "false" },
        { "parseInt('12', 10)", "12" },
        { "parseInt('0x1f')", "31" },
        { "parseInt('010')", "10" },
        { "parseFloat('1.5')", "1.5" },
        { "parseFloat('-.5e1x')", "-5" },
        { "parseInt('xyz')", "NaN" },
        { "1 + 2 + '3'", "33" },
        { "'3' + 1", "31" },
        { "typeof null", "object" },
        { "typeof print", "function" },
        { "!5", "false" },
        { "!''", "true" },
        { "'\\x41' + '\\102' + '\\u0043'", "ABC" },
        { "010 + 0x10", "24" },
        { "NaN == NaN", "false" },
        { "true == 1", "true" },
        { "'1' == 1", "true" },
    };
    ScriptHarness h;
    expectEachPrints(h, cases);
}

TEST(Language, IntegralNumbersBeyondSixtyFourBitsPrintTheirShortestDigits)
{
    const struct {
        const char* script;
        // A std::string and not a literal pointer, because the entry for 2^64 in radix 2 is
        // computed: a 1 followed by 64 zeros.
        std::string printed;
    } cases[] = {
        { "1e21", "1e+21" },
        { "-1e21", "-1e+21" },
        { "1e300", "1e+300" },
        { "1.5e25", "1.5e+25" },
        { "Math.pow(2, 63)", "9223372036854776000" },
        { "-Math.pow(2, 63)", "-9223372036854776000" },
        { "Math.pow(2, 64)", "18446744073709552000" },
        { "123456789012345680000", "123456789012345680000" },
        { "1.7976931348623157e308", "1.7976931348623157e+308" },
        { "(1e21).toString(16)", "3635c9adc5dea00000" },
        { "(-1e21).toString(16)", "-3635c9adc5dea00000" },
        { "(1e21).toString(36)", "5v1j4f4ds7a000" },
        { "Math.pow(2, 64).toString(2)", "1" + std::string(64, '0') },
        // Below 2^63 the digits stay exact, and other radixes read 64 bits.
        { "Math.pow(2, 63) - 1024", "9223372036854774784" },
        { "1e15", "1000000000000000" },
        { "(-255).toString(16)", "ffffffffffffff01" },
    };
    // Doubles just below 2^63 are 1024 apart, so Math.pow(2, 63) - 1024 is the nearest neighbour
    // under the limit and prints all its digits, while 2^63 itself prints its shortest digits
    // padded with zeros. The negative number below the limit shows its 64-bit two's complement in
    // radix 16: 2^64 - 255 is ffffffffffffff01, whereas -1e21 keeps a minus sign.
    ScriptHarness h;
    for (const auto& c : cases)
        EXPECT_EQ(h.valueOf(QString::fromUtf8(c.script)).toStdString(), c.printed) << c.script;

    // The same texts from the other engines, for the numbers whose shortest digits both
    // of them find.
    const QString script = QStringLiteral(
        "var a = [1e21, -1e21, 1e300, 1e22, 2e21, 1.5e25, Math.pow(2, 63), -Math.pow(2, 63)];\n"
        "for (var i = 0; i < a.length; i++) print(a[i]);\n"
        "var h = [1e21, -1e21, 2e21, Math.pow(2, 63), Math.pow(2, 64)];\n"
        "for (var i = 0; i < h.length; i++) print(h[i].toString(16));\n");
    // A throw would leave only part of the lines echoed, so completion is checked before the text
    // is compared.
    ASSERT_EQ(h.run(script).type, ESCompletionNormal);
    expectOtherEnginesPrint(script, h.echoedText());
}

TEST(Language, LargeIntegralNumbersPrintAsDuktapeInEveryRadix)
{
    // Doubles spread over every binary exponent from 63 to 1023, and the powers of two
    // there, whose lower neighbour is nearer than the upper one.
    QString script;
    // The fixed start value makes every run test the same doubles, so a mismatch can be
    // reproduced.
    uint64_t state = 0x9E3779B97F4A7C15u;
    // 1023 is the largest exponent of a finite double. With the bias of 1023 added it becomes
    // 2046, one below the 2047 that marks infinities and NaN.
    for (int exponent = 63; exponent <= 1023; ++exponent) {
        // Unsigned arithmetic wraps modulo 2^64 by definition, which this step relies on to keep
        // the state in range.
        state = state * 6364136223846793005u + 1442695040888963407u;
        // Dropping 12 of the 64 bits leaves 52, exactly the width of a double's fraction, so the
        // value cannot spill into the exponent field it is combined with.
        const uint64_t fraction = state >> 12;
        // Two doubles per exponent: one with the generated fraction, and one with a zero fraction,
        // which is the power of two itself.
        for (const uint64_t bits :
            { (uint64_t(exponent + 1023) << 52) | fraction, uint64_t(exponent + 1023) << 52 }) {
            double x;
            // Copying the bytes reinterprets the bits without breaking the aliasing rules, as a
            // pointer cast would.
            std::memcpy(&x, &bits, sizeof x);
            // Exponents divisible by three, beginning with 63, give negative numbers, so the sign
            // is tested in each radix too.
            if (exponent % 3 == 0)
                x = -x;
            // Seventeen significant digits are enough for any double to be read back as the same
            // value, so the literal in the script stands for exactly x.
            const QString v = QString::number(x, 'g', 17);
            // The parentheses around %1 matter for negative numbers: without them toString would
            // apply to the positive literal and the minus to the resulting text. A single arg call
            // fills in all the places, since they share the number 1.
            script += QStringLiteral("print(%1 + ' ' + (%1).toString(16) + ' ' + (%1).toString(7)"
                                     " + ' ' + (%1).toString(36));\n")
                          .arg(v);
        }
    }
    // In parts: one program of them all would pass the size of a code block.
    ScriptHarness h;
    // Gathers the echoed lines of all parts in order, to be compared as one text with the output
    // of the single duk run.
    QStringList printed;
    const QStringList lines = script.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The 1922 lines make ten parts, the last one of 122, as mid stops at the end of the list.
    // Each line is a complete statement that depends on no other, so the script may be cut between
    // any two.
    for (qsizetype first = 0; first < lines.size(); first += 200) {
        ASSERT_EQ(h.run(lines.mid(first, 200).join(QLatin1Char('\n'))).type, ESCompletionNormal);
        // Adding the whole list after each run relies on echoed holding only the lines of the
        // latest run. Otherwise the count below would come out too high.
        printed += h.echoed;
    }
    // There are 961 exponents with two numbers each, so 1922 lines. A lost or doubled line shows
    // up here instead of as a long text difference.
    ASSERT_EQ(printed.size(), 2 * (1023 - 63 + 1));

    // From here on the duk program is needed. The completion of each part and the line count have
    // been checked by this point.
    ORV_REQUIRE_PROGRAM("duk");
    // Deletes the directory when it is destroyed. It is declared before the file and the process,
    // so it goes after both of them.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("large.js")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(script.toUtf8());
    // Closing writes out buffered data, so duk reads the complete script.
    file.close();
    QProcess duk;
    duk.start(QStringLiteral("duk"), { file.fileName() });
    ASSERT_TRUE(duk.waitForFinished(60000));
    // join puts line breaks only between the lines, while duk ends the last one with a break as
    // well, so one is added.
    EXPECT_EQ(QString::fromUtf8(duk.readAllStandardOutput()).toStdString(),
        (printed.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString());
}

TEST(Language, ProgramValueIsTheLastExpressionStatement)
{
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("1; 2; 3")), QStringLiteral("3"));
    // The 5 is an expression statement, but nested in an if, and so it does not become the
    // program's value.
    EXPECT_EQ(h.valueOf(QStringLiteral("var x = 1; if (x) 5;")), QStringLiteral("undefined"));
    EXPECT_EQ(h.valueOf(QStringLiteral("")), QStringLiteral("undefined"));
    // A declaration is no expression statement, its initialiser no program value.
    EXPECT_EQ(h.valueOf(QStringLiteral("var y = 3")), QStringLiteral("undefined"));
    EXPECT_EQ(h.valueOf(QStringLiteral("var u = 1, v = 2;")), QStringLiteral("undefined"));
    EXPECT_EQ(h.valueOf(QStringLiteral("var w = 4; w")), QStringLiteral("4"));
    EXPECT_EQ(h.valueOf(QStringLiteral("eval('var e = 5')")), QStringLiteral("undefined"));
}

TEST(Language, EvalRunsAProgramOfItsOwn)
{
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("eval(5)")), QStringLiteral("5"));
    // A variable declared by the eval text outlives the eval and is visible to the statement after
    // it.
    EXPECT_EQ(h.valueOf(QStringLiteral("eval('var g = 3;'); g")), QStringLiteral("3"));
    // Inside a function the value of the eval text is an ordinary operand: 42 + 0.
    EXPECT_EQ(h.valueOf(QStringLiteral("function f(x) { return eval('2 * 21') + x; } f(0)")),
        QStringLiteral("42"));
}

// What an eval text throws reaches eval's caller, as the thrown value itself; a text that
// does not compile throws its SyntaxError; the caller's state is as before.
TEST(Language, EvalThrowsWhatItsTextThrows)
{
    ScriptHarness h;
    // Each pair is a script and the text of its program value. In the first one r would be 'after'
    // if execution went on past the eval. The case that throws o compares e == o, which holds only
    // if the very same object arrives, not a copy or a wrapper. The last reads a local variable in
    // the catch block, so f's scope must be back in force by then.
    const std::pair<const char*, const char*> cases[] = {
        { "var r = 'none'; try { eval('throw 5'); r = 'after'; } catch (e) { r = 'caught ' + e; } "
          "r",
            "caught 5" },
        { "var r; try { eval('((('); } catch (e) { r = e.name; } r", "SyntaxError" },
        { "var r; try { eval('syntax error here'); } catch (e) { r = e.name; } r", "SyntaxError" },
        { "var r; try { eval('throw new TypeError(\\'bad\\')'); } catch (e) { r = e.name + ' ' + "
          "e.message; } r",
            "TypeError bad" },
        { "var o = {}; var r; try { eval('throw o'); } catch (e) { r = e == o; } r", "true" },
        { "function f() { var local = 7; try { eval('null.x'); } catch (e) { return local; } } f()",
            "7" },
    };
    for (const auto& [script, value] : cases)
        EXPECT_EQ(h.valueOf(QString::fromLatin1(script)), QString::fromLatin1(value)) << script;
    // Uncaught, the error ends the program that called eval.
    EXPECT_EQ(h.errorOf(QStringLiteral("eval('throw 5'); 1")), QStringLiteral("5"));
}

TEST(Language, ThrowAndCatch)
{
    // The last case here has d call itself from 50 down to 0, so the throw at n = 0 leaves
    // fifty-one calls at once and carries the 0 that ends up in 'unwound 0'.
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("var m; try { throw new TypeError('bad value'); } catch (e) "
                                       "{ m = e.name + '/' + e.message; } m")),
        QStringLiteral("TypeError/bad value"));
    // Errors the engine raises itself are caught the same way.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "var m; try { var o = null; o.x = 1; } catch (e) { m = e.message; } m")),
        QStringLiteral("line 1: can't convert null to an object"));
    // The catch name is bound for the block only.
    EXPECT_EQ(h.valueOf(QStringLiteral("var e = 'outer'; try { throw 'inner'; } catch (e) { } e")),
        QStringLiteral("outer"));
    // A function made in a catch block sees the caught value.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "var f; try { throw 7; } catch (x) { f = function () { return x * 6; }; } f()")),
        QStringLiteral("42"));
    // A throw from a nested call unwinds the calls between.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("function d(n) { if (n == 0) throw n; return d(n - 1) + 1; }"
                                 "var r; try { d(50); } catch (v) { r = 'unwound ' + v; } r")),
        QStringLiteral("unwound 0"));
}

TEST(Language, FinallyRunsOnEveryPath)
{
    ScriptHarness h;
    // The order of the letters shows when each block ran. For "0ff2f", i = 0 adds 0 and f, i = 1
    // continues before adding its digit but still adds f, and i = 2 adds 2 and f. For "rf", r() is
    // evaluated before s is read, so the f from its finally is already there. A return inside
    // finally replaces a pending throw, which gives "over".
    const ScriptCase cases[] = {
        { "var s = ''; try { s += 'a'; } finally { s += 'f'; } s", "af" },
        { "var s = ''; try { try { throw 1; } finally { s += 'f'; } } catch (e) { s += 'c' + e; } "
          "s",
            "fc1" },
        { "var s = ''; function r() { try { return 'r'; } finally { s += 'f'; } } r() + s", "rf" },
        { "function r() { try { throw 1; } finally { return 'over'; } } r()", "over" },
        { "var s = ''; for (var i = 0; i < 3; i++) { try { if (i == 1) continue; s += i; } finally "
          "{ s += 'f'; } } s",
            "0ff2f" },
        { "var s = ''; while (1) { try { try { break; } finally { s += '1'; } } finally { s += "
          "'2'; } } s",
            "12" },
        { "var s = ''; try { throw 'x'; } catch (e) { s += 'c'; } finally { s += 'f'; } s", "cf" },
        { "var s = ''; try { try { throw 'x'; } catch (e) { throw 'y'; } finally { s += 'f'; } } "
          "catch (e2) { s += e2; } s",
            "fy" },
        { "var s = ''; for (var k in { a: 1, b: 2 }) { try { s += k; if (k == 'a') continue; } "
          "finally { s += '!'; } } s",
            "a!b!" },
        // Leaving a finally block that runs for an exception keeps the stack balanced.
        { "var n = 0; for (var i = 0; i < 2000; i++) { while (1) { try { throw i; } finally { "
          "break; } } n++; } n",
            "2000" },
        { "var n = 0; function g() { for (;;) { try { return 1; } finally { n++; } } } for (var i "
          "= 0; i < 2000; i++) g(); n",
            "2000" },
    };
    expectEachPrints(h, cases);
}

TEST(Language, UncaughtThrowIsAThrowCompletion)
{
    ScriptHarness h;
    ESCompletion c
        = h.run(QStringLiteral("print('before');\nthrow new Error('it broke');\nprint('after');"));
    // The value is only meaningful as an error once the completion is known to be a throw.
    ASSERT_EQ(c.type, ESCompletionThrow);
    EXPECT_EQ(h.messageOf(c.value), QStringLiteral("it broke"));
    // Output made before the throw is kept, and the statement after it never ran.
    EXPECT_EQ(h.echoed, QStringList { QStringLiteral("before") });
    c = h.run(QStringLiteral("throw 'plain';"));
    ASSERT_EQ(c.type, ESCompletionThrow);
    // A thrown string arrives as that string, not wrapped in an error object, so it is converted
    // directly and not through its message.
    EXPECT_EQ(h.context->toString(c.value), QStringLiteral("plain"));
}

TEST(Language, UpdatesOfPropertiesAndElements)
{
    ScriptHarness h;
    EXPECT_EQ(
        h.valueOf(QStringLiteral("var o = { x: 1 }; o.x++; ++o.x; o.x")), QStringLiteral("3"));
    // The key comes from a variable, so this takes the element path and not the named property
    // path: 5 goes to 4 and then to 3, read back under the constant key 2.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "var a = new Object(); var i = 2; a[i] = 5; a[i]--; --a[i]; a[2]")),
        QStringLiteral("3"));
    EXPECT_EQ(h.valueOf(QStringLiteral("var o = { x: '4' }; var old = o.x++; old + ':' + o.x")),
        QStringLiteral("4:5"));
    // A prefix update yields the new value, so both operands are 2. A postfix one would make the
    // sum 3.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("var o = { x: 1 }; var v = ++o.x; v + o.x")), QStringLiteral("4"));
    // Updating a missing property is no error: undefined converts to NaN, and the sum is stored
    // under the new name.
    EXPECT_EQ(h.valueOf(QStringLiteral("var o = { }; o.n++; o.n")), QStringLiteral("NaN"));
    // The bare name x inside the with block must resolve to the property of o, and the update must
    // be written back there.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("var o = { x: 1 }; with (o) { x++; } o.x")), QStringLiteral("2"));
    // Compound assignment on members.
    EXPECT_EQ(h.valueOf(QStringLiteral("var o = { s: 'a' }; o.s += 'b'; o['s'] += 'c'; o.s")),
        QStringLiteral("abc"));
    // A postfix update of a variable yields its value as stored.
    EXPECT_EQ(h.valueOf(QStringLiteral("var s = '5'; var t = s++; typeof t + ' ' + s")),
        QStringLiteral("string 6"));
}

TEST(Language, ArgumentsObject)
{
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("function f() { return arguments.length + ':' + "
                                       "arguments[0] + arguments[2]; } f('a', 'b', 'c')")),
        QStringLiteral("3:ac"));
    // The length counts the arguments passed, 1, not the three parameters declared. Parameters
    // without an argument are undefined.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "function f(a, b, c) { return arguments.length + ' ' + typeof c; } f(1)")),
        QStringLiteral("1 undefined"));
    // Only the indices 0 and 1 are enumerated; length is readable but does not appear in the loop.
    EXPECT_EQ(
        h.valueOf(QStringLiteral(
            "function f() { var n = ''; for (var k in arguments) n += k; return n; } f(5, 6)")),
        QStringLiteral("01"));
    EXPECT_EQ(
        h.valueOf(QStringLiteral("var g = new Function('return arguments.length'); g(1, 2, 3, 4)")),
        QStringLiteral("4"));
}

TEST(Language, DeclarationsAndScopes)
{
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("var r = use(); function use() { return 'hoisted'; } r")),
        QStringLiteral("hoisted"));
    // When two parameters share a name, the later argument wins.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("function f(a, a) { return a; } f(1, 2)")), QStringLiteral("2"));
    EXPECT_EQ(h.valueOf(QStringLiteral("typeof neverDeclared")), QStringLiteral("undefined"));
    // The three functions share the one variable i, which is 3 when the loop has ended, so the sum
    // is 3 + 3 and not 0 + 2.
    EXPECT_EQ(h.valueOf(QStringLiteral("var fs = new Object(); for (var i = 0; i < 3; i++) fs[i] = "
                                       "function () { return i; }; fs[0]() + fs[2]()")),
        QStringLiteral("6"));
    EXPECT_EQ(h.valueOf(QStringLiteral("function outer() { var a = 1; var f = function () { return "
                                       "a; }; a = 2; return f(); } outer()")),
        QStringLiteral("2"));
    EXPECT_EQ(
        h.valueOf(QStringLiteral("(function (x) { return x + 1; })(41)")), QStringLiteral("42"));
    EXPECT_EQ(h.valueOf(QStringLiteral("function P(v) { this.v = v; } var p = new P(7); p.v")),
        QStringLiteral("7"));
    // A prototype that is not an object cannot be inherited from, so the new object falls back to
    // Object.prototype.
    EXPECT_EQ(h.valueOf(QStringLiteral("function P() { } P.prototype = 5; var p = new P(); "
                                       "Object.prototype.isPrototypeOf(p)")),
        QStringLiteral("true"));
    // Cases are matched without conversion: the string '2' passes over the number 2, although ==
    // would call them equal.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "var s = ''; switch ('2') { case 2: s = 'num'; break; case '2': s = 'str'; } s")),
        QStringLiteral("str"));
    EXPECT_EQ(
        h.valueOf(QStringLiteral("var i = 0; do { i++; } while (i < 3); i")), QStringLiteral("3"));
}

TEST(Language, FunctionConstructor)
{
    ScriptHarness h;
    // The last argument is the body and those before it are parameter names, hence a length of 2.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "var f = Function('a', 'b', 'return a * b'); f(6, 7) + ' ' + f.length")),
        QStringLiteral("42 2"));
    EXPECT_EQ(h.valueOf(QStringLiteral("Function('return 3').length")), QStringLiteral("0"));
    EXPECT_EQ(h.valueOf(QStringLiteral("var f = Function('', 'a', 'return a'); f.length")),
        QStringLiteral("1"));
    // Without any arguments the result is still a callable function, one that returns undefined.
    EXPECT_EQ(h.valueOf(QStringLiteral("typeof Function()()")), QStringLiteral("undefined"));
    EXPECT_EQ(h.valueOf(QStringLiteral("var f = new Function('x', 'return x + 1'); f(1)")),
        QStringLiteral("2"));
    EXPECT_EQ(
        h.valueOf(QStringLiteral("(function () { }).toString()")), QStringLiteral("<<function>>"));
    // The body is compiled when Function is called, so the error is thrown there and not at a
    // later call. The open parenthesis runs into the end of the body's own text.
    EXPECT_EQ(h.errorOf(QStringLiteral("Function('return (')")),
        QStringLiteral("line 1: expected an expression, found end of input"));
}

TEST(Language, ThisEnginesOwnRules)
{
    // Departures from the standard that the engine keeps on purpose.
    const ScriptCase cases[] = {
        // continue in a do-while goes back to the start of the body.
        { "var i = 0; do { i++; if (i < 5) continue; } while (false); i", "5" },
        // new without arguments is free of side effects and is not compiled.
        { "var n = 0; function F() { n++; } new F; n", "0" },
        { "var n = 0; function F() { n++; } new F(); n", "1" },
        // The value of an element store is evaluated before its object and key.
        { "var log = ''; var obj = new Object();"
          "function v() { log += 'v'; return 1; } function o() { log += 'o'; return obj; }"
          "function k() { log += 'k'; return 'x'; } o()[k()] = v(); log",
            "vok" },
        // A line break after return ends the statement.
        { "function f() { return\n 5; } typeof f()", "undefined" },
        // break takes the identifier after a line break as its label.
        { "var i = 0; L: while (1) { i++; break\nL; } i", "1" },
        { "[1, , 2].length", "3" },
        { "function f(a, b) { return a + b; } f.length", "2" },
        { "var s = ''; var o = { zq9: 1, zq8: 2 }; for (var k in o) s += k; s", "zq9zq8" },
    };
    // In the do-while case, continue skips the test of the condition, so i climbs to 5 before the
    // false is first looked at; testing it on continue would end the loop with i at 1. For the
    // element store, "vok" records the order value, object, key.
    ScriptHarness h;
    expectEachPrints(h, cases);
    EXPECT_EQ(h.errorOf(QStringLiteral("var x = 1;\nx\n: 2;")),
        QStringLiteral("line 3: expected an expression, found :"));
}

TEST(Language, EvalOfAWrappedString)
{
    ScriptHarness h;
    // A borrowed pointer: the harness owns the context, so c must not be used after h is gone.
    ESContext* c = h.context.get();
    const ESValue eval = c->get(c->globalObject, esAtomEval);
    // The argument is an object made from the string, not the string itself. If eval handed it
    // back without running it, the text below would be 1+1 and not 2.
    ESValue argument = c->toObjectCopy(ESContext::stringValue("1+1"));
    ESValue result;
    // Calls eval straight from C++, with the global object as this and no script function as its
    // caller; the outcome is delivered through result.
    c->call(eval.object, c->globalObject, 1, &argument, result);
    EXPECT_EQ(c->toString(result), QStringLiteral("2"));
}

} // namespace
