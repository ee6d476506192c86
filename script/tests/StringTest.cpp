// Strings: the wrapper objects' length, the constructor and String.prototype.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

// Assigning to length on a wrapper has no effect: after s.length = 10 it still reads 3, while an
// unknown name such as x becomes an ordinary property. Characters are not properties either, so
// s[1] is undefined. The undefined from String() and new String() pins this engine's own answer,
// which is why neither call appears in the script compared with other engines below.
TEST(String, ObjectsAndConstructor)
{
    // Escapes are doubled so that the script, not the C++ compiler, decodes them. Character codes
    // are taken modulo 65536: 65 + 65536 and 65 - 65536 both come back to 65, hence "AA". Without
    // arguments fromCharCode gives one character with code 0, not an empty string, hence "1 0".
    const ScriptCase cases[] = {
        { "var s = new String('abc'); s.length", "3" },
        { "var s = new String('abc'); s.length = 10; s.length", "3" },
        { "var s = new String('abc'); typeof s[1]", "undefined" },
        { "var s = new String('abc'); s.x = 5; s.x", "5" },
        { "'h\\u00e9llo'.length", "5" },
        { "String.prototype.length + '|' + String.prototype.toString() + '|'", "0||" },
        { "String.length + ' ' + String.fromCharCode.length + ' ' + ''.indexOf.length + ' ' + "
          "''.concat.length",
            "1 1 2 0" },
        { "String()", "undefined" },
        { "new String()", "undefined" },
        { "String(null) + ' ' + String(12.5) + ' ' + String(true)", "null 12.5 true" },
        { "typeof String('x') + ' ' + typeof new String('x')", "string object" },
        { "String.fromCharCode(65, 66)", "AB" },
        { "String.fromCharCode(65 + 65536) + String.fromCharCode(65 - 65536)", "AA" },
        { "var z = String.fromCharCode(); z.length + ' ' + z.charCodeAt(0)", "1 0" },
        { "var s = new String('abc'); s.f = Object.prototype.toString; s.f()", "[object String]" },
    };
    expectEachPrints(cases);
}

// Only toString and valueOf insist on a String object as this. Lending them to a Number must raise
// a TypeError, whereas charAt and toUpperCase convert whatever they are called on, so the Number
// 123 yields "2" at position 1.
TEST(String, ToStringAndValueOfNeedAStringObject)
{
    const ScriptCase cases[] = {
        { "'abc'.toString() + (new String('d')).valueOf()", "abcd" },
        { "var n = new Number(5); n.f = String.prototype.toString; var t; "
          "try { n.f(); } catch (e) { t = e.name + ': ' + e.message; } t",
            "TypeError: line 1: String.prototype.toString called on non-String object" },
        { "var n = new Number(5); n.f = String.prototype.valueOf; var t; "
          "try { n.f(); } catch (e) { t = e.message; } t",
            "line 1: String.prototype.valueOf called on non-String object" },
        // The other methods work on the text of any this object.
        { "var n = new Number(123); n.charAt = String.prototype.charAt; n.charAt(1)", "2" },
        { "var o = { toString: function () { return 'xyz'; } }; "
          "o.up = String.prototype.toUpperCase; o.up()",
            "XYZ" },
    };
    expectEachPrints(cases);
}

// Positions are cut toward zero and a missing or NaN position counts as 0, so 1.9 picks 'b' and
// the other two pick 'a', giving "baa". Outside the text charAt answers an empty string but
// charCodeAt answers NaN.
TEST(String, CharacterAccess)
{
    // The brackets make an empty result visible in the expected text.
    const ScriptCase cases[] = {
        { "'abc'.charAt(0) + 'abc'.charAt(2)", "ac" },
        { "'[' + 'abc'.charAt(-1) + 'abc'.charAt(3) + ']'", "[]" },
        { "'abc'.charAt(1.9) + 'abc'.charAt() + 'abc'.charAt(NaN)", "baa" },
        { "'abc'.charCodeAt(0) + ' ' + 'abc'.charCodeAt(2)", "97 99" },
        { "'abc'.charCodeAt(3) + ' ' + 'abc'.charCodeAt(-1)", "NaN NaN" },
        { "'\\u20ac'.charCodeAt(0)", "8364" },
        { "'abc'.concat(1, null, 'd') + ' ' + 'x'.concat()", "abc1nulld x" },
    };
    expectEachPrints(cases);
}

// A negative start counts as 0 in both directions. For lastIndexOf the second argument is the
// highest position where a match may begin, not where it must end: 'abcabc' with limit 2 still
// finds 'abc' at 0, and with limit -1 only a match at 0, such as 'H', can be found.
TEST(String, Searching)
{
    const ScriptCase cases[] = {
        { "'Hello, World'.indexOf('o')", "4" },
        { "'Hello, World'.indexOf('o', 5)", "8" },
        { "'Hello, World'.indexOf('o', -3)", "4" },
        { "'Hello, World'.indexOf('O')", "-1" },
        { "'Hello, World'.indexOf('xyz')", "-1" },
        { "'Hello, World'.indexOf('')", "0" },
        { "'abc'.indexOf('c', 3)", "-1" },
        { "'abc'.indexOf('', 2)", "2" },
        { "'aaa'.indexOf('a', 1.5)", "1" },
        { "'Hello, World'.lastIndexOf('o')", "8" },
        { "'Hello, World'.lastIndexOf('o', 7)", "4" },
        { "'Hello, World'.lastIndexOf('o', 8)", "8" },
        { "'Hello, World'.lastIndexOf('o', -1)", "-1" },
        { "'Hello, World'.lastIndexOf('H', -1)", "0" },
        { "'Hello, World'.lastIndexOf('W', 100)", "7" },
        { "'Hello, World'.lastIndexOf('w')", "-1" },
        { "'abc'.lastIndexOf('')", "3" },
        { "'abcabc'.lastIndexOf('abc', 2)", "0" },
        { "'ab'.lastIndexOf('abc')", "-1" },
        { "'1231'.indexOf(1) + ' ' + '1231'.lastIndexOf(1)", "0 3" },
    };
    expectEachPrints(cases);
}

// The two methods treat odd ranges differently. In slice a negative position counts from the end,
// so slice(2, -1) is 2 to 4, "cd", and a reversed range is empty. In substring a negative position
// becomes 0 and a reversed range is swapped, so substring(2, -1) is 0 to 2, "ab".
TEST(String, SliceAndSubstring)
{
    const ScriptCase cases[] = {
        { "'abcde'.slice(-2)", "de" },
        { "'abcde'.slice(1, 3)", "bc" },
        { "'[' + 'abcde'.slice(3, 1) + ']'", "[]" },
        { "'abcde'.slice(-10, 2)", "ab" },
        { "'abcde'.slice(2, -1)", "cd" },
        { "'abcde'.slice(2, 100)", "cde" },
        { "'abcde'.slice()", "abcde" },
        { "'abcde'.slice(1, Infinity) + ' ' + 'abcde'.slice(-Infinity, 1)", "bcde a" },
        { "'[' + 'abcde'.slice(Infinity) + ']'", "[]" },
        { "'abcde'.substring(1, 3) + ' ' + 'abcde'.substring(3, 1)", "bc bc" },
        { "'abcde'.substring(-5, 2)", "ab" },
        { "'abcde'.substring(2)", "cde" },
        { "'abcde'.substring(2, -1)", "ab" },
        { "'abcde'.substring(NaN, 2) + ' ' + 'abcde'.substring(1, 1e10)", "ab bcde" },
        // A value beyond the 32-bit range keeps its low bits: 2^32 + 1 is 1.
        { "'abcde'.substring(4294967297)", "bcde" },
    };
    expectEachPrints(cases);
}

// For unequal texts only the sign of localeCompare is checked, so its size may change freely. The
// accented case compares inside the script, which keeps the expected text plain ASCII.
TEST(String, CaseAndComparison)
{
    const ScriptCase cases[] = {
        { "'Hello, World'.toUpperCase() + ' ' + 'Hello, World'.toLowerCase()",
            "HELLO, WORLD hello, world" },
        { "'\\u00e9t\\u00e9'.toUpperCase() == '\\u00c9T\\u00c9'", "true" },
        { "'MiXeD'.toLocaleUpperCase() + 'MiXeD'.toLocaleLowerCase()", "MIXEDmixed" },
        { "'a'.localeCompare('b') < 0", "true" },
        { "'b'.localeCompare('a') > 0", "true" },
        { "'abc'.localeCompare('abc')", "0" },
        { "'abc'.localeCompare('abd') < 0", "true" },
        { "'5'.localeCompare(5)", "0" },
    };
    expectEachPrints(cases);
}

// The four methods can be called, but they return undefined and leave the text as it was; substr
// does not exist at all. A change that implements one of them has to update these cases.
TEST(String, RegularExpressionMethodsAnswerUndefined)
{
    const ScriptCase cases[] = {
        { "typeof 'a,b'.match('a') + typeof 'a,b'.search('b') + typeof 'a,b'.split(',') + "
          "typeof 'a,b'.replace('a', 'x')",
            "undefinedundefinedundefinedundefined" },
        { "var s = 'a,b'; s.replace('a', 'x'); s.split(','); s", "a,b" },
        { "typeof ''.substr", "undefined" },
    };
    expectEachPrints(cases);
}

// What the standard fixes the same way must agree with Duktape and MuJS.
TEST(String, AgreesWithOtherEngines)
{
    const QString script = QStringLiteral(
        "var s = 'Hello, World';\n"
        "print(s.slice(-5) + '|' + s.slice(3, 5) + '|' + s.slice(2, -3) + '|' + s.slice(-100, "
        "2));\n"
        "print(s.substring(3, 1) + '|' + s.substring(-5, 2) + '|' + s.substring(7));\n"
        "print(s.indexOf('o') + ' ' + s.indexOf('o', 5) + ' ' + s.indexOf('') + ' ' + "
        "s.indexOf('z'));\n"
        "print(s.lastIndexOf('o') + ' ' + s.lastIndexOf('o', 7) + ' ' + s.lastIndexOf('l', 100));\n"
        "print(s.charCodeAt(0) + ' ' + s.charCodeAt(99) + ' ' + s.charAt(4) + s.charAt(1.9));\n"
        "print(s.toUpperCase() + ' ' + s.toLowerCase() + ' ' + s.concat('!', 1));\n"
        "print(('a'.localeCompare('b') < 0) + ' ' + ('b'.localeCompare('a') > 0) + ' ' + "
        "'q'.localeCompare('q'));\n"
        "print(String.fromCharCode(72, 105) + ' ' + String(null) + ' ' + (new "
        "String('abc')).length);\n");
    ScriptHarness h;
    const ESCompletion c = h.run(script);
    // A throwing script ends the test here with its message, since comparing partial output would
    // only add noise.
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    const QString ours = h.echoedText();
    // The output is first held against fixed text, so a mistake shared by all the engines would
    // still show.
    EXPECT_EQ(ours.toStdString(),
        "World|lo|llo, Wo|He\nel|He|World\n4 8 0 -1\n8 4 10\n72 NaN oe\n"
        "HELLO, WORLD hello, world Hello, World!1\ntrue true 0\nHi null 3\n");

    expectOtherEnginesPrint(script, ours);
}

} // namespace
