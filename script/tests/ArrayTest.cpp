// Arrays: the length rule, the constructor and the methods of Array.prototype.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

// An element name counts as an index when it is the exact decimal form of a number up to
// 2147483646, and storing there raises the length to index + 1 if it was smaller. Names such as
// '05' or '5.0' become plain properties and leave the length at 0.
TEST(Array, LengthFollowsCanonicalIndexes)
{
    // The top index 2147483646 gives length 2147483647, while 2147483647 itself is one too high
    // and changes nothing. A length assigned by the script is cut to a whole number and wrapped to
    // 32 bits: 3.7 becomes 3, -1 becomes 4294967295, and 'x', which converts to NaN, becomes 0.
    const ScriptCase cases[] = {
        { "var a = []; a[5] = 1; a.length", "6" },
        { "var a = []; a['05'] = 1; a['+5'] = 1; a['5.0'] = 1; a[' 5'] = 1; a.length", "0" },
        { "var a = []; a[2147483646] = 1; a.length", "2147483647" },
        { "var a = []; a[2147483647] = 1; a.length", "0" },
        { "var a = [1, 2, 3]; a[1] = 9; a.length", "3" },
        // A shorter length removes nothing.
        { "var a = [1, 2, 3]; a.length = 2; a.length + ' ' + a[2]", "2 3" },
        { "var a = []; a.length = 3.7; a.length", "3" },
        { "var a = []; a.length = -1; a.length", "4294967295" },
        { "var a = []; a.length = 'x'; a.length", "0" },
        { "Array.length + ' ' + Array.prototype.length + ' ' + Array.prototype.sort.length + "
          "' ' + Array.prototype.slice.length + ' ' + Array.prototype.push.length",
            "0 0 1 2 0" },
        { "var a = []; a.f = Object.prototype.toString; a.f()", "[object Array]" },
        // The standard methods that this engine leaves out.
        { "typeof [].join + ' ' + typeof [].splice + ' ' + typeof [].unshift",
            "undefined undefined undefined" },
    };
    expectEachPrints(cases);
}

// A single argument of number type is taken as a length and makes no elements; a single string or
// boolean is stored as element 0 instead, so Array('3') has length 1. With two or more arguments
// they are the elements, and an undefined among them still makes a present element.
TEST(Array, Constructor)
{
    const ScriptCase cases[] = {
        { "var a = Array(3); a.length + ' ' + a.hasOwnProperty(0)", "3 false" },
        { "var a = new Array(3); a.length", "3" },
        { "var a = Array(0); a.length", "0" },
        { "var a = Array(4294967295); a.length", "4294967295" },
        { "var a = Array('3'); a.length + ' ' + a[0]", "1 3" },
        { "var a = Array(true); a.length + ' ' + a[0]", "1 true" },
        { "var a = Array(); a.length", "0" },
        { "var a = new Array(1, undefined, 3); a.length + ' ' + a.hasOwnProperty(1)", "3 true" },
        { "var a = Array(7, 8); a.length + ' ' + a[0] + a[1]", "2 78" },
        { "var a = new Array(); a.f = Object.prototype.toString; typeof a + ' ' + a.f()",
            "object [object Array]" },
    };
    expectEachPrints(cases);

    // A numeric length must be whole and lie between 0 and 4294967295. The case table above
    // accepts that upper limit, and 4294967296 here is the first value past it.
    const char* badLengths[]
        = { "Array(3.5)", "Array(-1)", "Array(4294967296)", "new Array(NaN)", "Array(Infinity)" };
    for (const char* script : badLengths) {
        // One harness serves both checks for a text: first the error goes uncaught and is
        // reported, then the same expression runs inside try. The second check therefore also
        // needs the context to go on working after an uncaught error.
        ScriptHarness h;
        EXPECT_EQ(h.errorOf(QString::fromLatin1(script)).toStdString(),
            "line 1: bad length in array constructor")
            << script;
        // The variable n receives a value in the handler alone, so a call that throws nothing
        // leaves it undefined and fails the comparison.
        EXPECT_EQ(h.valueOf(QStringLiteral("var n; try { ") + QLatin1String(script)
                       + QStringLiteral("; } catch (e) { n = e.name; } n"))
                      .toStdString(),
            "RangeError");
    }
}

// Null joins as empty text, but undefined and holes join as the word undefined, so [1, null,
// undefined] gives "1,,undefined". Code that treats null and undefined alike here would break
// these cases.
TEST(Array, ToStringJoinsWithCommas)
{
    // A nested array is converted by its own toString, which is why [[1, 2], 'x', true] looks flat
    // when printed. The last two cases call the methods on a plain object: both refuse it, and
    // toLocaleString reports the error under the name of toString.
    const ScriptCase cases[] = {
        { "[1, null, undefined].toString()", "1,,undefined" },
        { "var a = [1]; a[2] = 3; a.toString()", "1,undefined,3" },
        { "[].toString()", "" },
        { "[[1, 2], 'x', true].toString()", "1,2,x,true" },
        { "[1, 2].toLocaleString()", "1,2" },
        { "'' + [4, 5]", "4,5" },
        { "var t; try { var o = {}; o.f = Array.prototype.toString; o.f(); } "
          "catch (e) { t = e.name + ': ' + e.message; } t",
            "TypeError: line 1: Array.prototype.toString requires an array" },
        { "var t; try { var o = {}; o.f = Array.prototype.toLocaleString; o.f(); } "
          "catch (e) { t = e.message; } t",
            "line 1: Array.prototype.toString requires an array" },
    };
    expectEachPrints(cases);
}

// Undefined elements of the array being extended are left out and the later ones close up, so [1,
// undefined, 3] yields length 2. An undefined passed directly as an argument is appended as a
// present element.
TEST(Array, ConcatSpreadsArraysAndDropsUndefined)
{
    // Arrays are spread by one level: [1, 2] with [3, [4, 5]], 6 and 'x' makes the six elements 1,
    // 2, 3, [4, 5], 6 and 'x'. The text shows seven items because the inner array prints its own
    // comma, so the length is checked beside it. Holes are skipped as well, which puts the 4 from
    // index 3 at index 1.
    const ScriptCase cases[] = {
        { "var a = [1, undefined, 3].concat(); a.length + ':' + a", "2:1,3" },
        { "var a = [1].concat(undefined); a.length + ' ' + a.hasOwnProperty(1)", "2 true" },
        { "var a = [1, 2].concat([3, [4, 5]], 6, 'x'); a.length + ':' + a", "6:1,2,3,4,5,6,x" },
        { "var a = []; a[3] = 4; var b = [0].concat(a); b.length + ':' + b", "2:0,4" },
        // A non-array this object is one element.
        { "var o = { toString: function () { return 'o'; } }; o.c = Array.prototype.concat; "
          "var r = o.c([1]); r.length + ':' + r",
            "2:o,1" },
        { "var a = [1, 2]; var b = a.concat([3]); a.length + ' ' + b.length", "2 3" },
    };
    expectEachPrints(cases);
}

// On an object without a length, pop and shift return undefined and store a length of 0. Push
// differs: it puts 7 and 8 at 0 and 1 and returns 2, yet leaves the object's length undefined, so
// a second push there cannot learn the count from it.
TEST(Array, PopPushShift)
{
    // The hasOwnProperty checks tell a deleted place from one that holds undefined. After shift on
    // [1, 2, 3], index 2 must be gone and not just empty, while the undefined in [1, undefined, 3]
    // moves down to index 0 as a present element.
    const ScriptCase cases[] = {
        { "var a = [1, 2, 3]; var x = a.pop(); x + ' ' + a.length + ' ' + a.hasOwnProperty(2)",
            "3 2 false" },
        { "var a = []; typeof a.pop() + ' ' + a.length", "undefined 0" },
        { "var o = {}; o.pop = Array.prototype.pop; typeof o.pop() + ' ' + o.length",
            "undefined 0" },
        { "var o = {}; o.shift = Array.prototype.shift; typeof o.shift() + ' ' + o.length",
            "undefined 0" },
        { "var a = [1]; a.push(2, 3) + ':' + a", "3:1,2,3" },
        { "var a = [1]; a.push() + ':' + a", "1:1" },
        { "var a = [1]; a.push(undefined); a.length + ' ' + a.hasOwnProperty(1)", "2 true" },
        { "var o = {}; o.push = Array.prototype.push; var n = o.push(7, 8); "
          "n + ' ' + o[0] + o[1] + ' ' + typeof o.length",
            "2 78 undefined" },
        { "var a = [1, 2, 3]; var x = a.shift(); x + ' ' + a.length + ':' + a + ' ' + "
          "a.hasOwnProperty(2)",
            "1 2:2,3 false" },
        { "var a = [1, undefined, 3]; a.shift(); a.hasOwnProperty(0) + ' ' + a.length", "true 2" },
        { "var a = []; typeof a.shift() + ' ' + a.length", "undefined 0" },
    };
    expectEachPrints(cases);
}

// Elements swap in pairs from both ends, and a hole must travel like a value. With 1, 2, hole, 4
// the pair 1 and 2 puts the value 2 at index 2 and has to delete index 1; storing undefined there
// would make hasOwnProperty(1) true.
TEST(Array, ReverseMovesHoles)
{
    const ScriptCase cases[] = {
        { "[1, 2, 3].reverse().toString()", "3,2,1" },
        { "[1, 2, 3, 4].reverse().toString()", "4,3,2,1" },
        { "[].reverse().length", "0" },
        { "var a = [1, 2]; a[3] = 4; a.reverse(); a + ' ' + a.hasOwnProperty(1) + ' ' + "
          "a.hasOwnProperty(2)",
            "4,undefined,2,1 false true" },
        { "var a = [1, 2]; a.reverse() == a", "true" },
    };
    expectEachPrints(cases);
}

// Negative positions count from the end and stop at 0: for length 3, -2 means 1 and -10 means 0.
// An end past the length is cut to the length, an end before the start gives an empty array, and
// fractions are dropped, so 1.7 starts at 1.
TEST(Array, Slice)
{
    // The length of the result comes from the last element copied, not from the width of the
    // range: [1, 2] stretched to length 4 and sliced from 1 copies just the 2, giving length 1. In
    // the prototype case the inherited element is deleted before the result is read, so 'p' can
    // come only from a copy stored in the slice.
    const ScriptCase cases[] = {
        { "[1, 2, 3, 4, 5].slice(1, 3).toString()", "2,3" },
        { "[1, 2, 3].slice(-10).toString()", "1,2,3" },
        { "[1, 2, 3].slice(-2).toString()", "2,3" },
        { "[1, 2, 3].slice(1, -1).toString()", "2" },
        { "[1, 2, 3].slice(2, 1).length", "0" },
        { "[1, 2, 3].slice(0, 100).length", "3" },
        { "[1, 2, 3].slice().toString()", "1,2,3" },
        { "[1, 2, 3].slice(1.7).toString()", "2,3" },
        { "[1, 2, 3].slice('1').toString()", "2,3" },
        // A hole inside the range stays a hole; absent elements at the end do not count.
        { "var a = [1]; a[2] = 3; var s = a.slice(0); s.length + ' ' + s.hasOwnProperty(1)",
            "3 false" },
        { "var a = [1, 2]; a.length = 4; a.slice(1).length", "1" },
        // Elements inherited from a prototype are taken.
        { "Array.prototype[1] = 'p'; var a = [0]; a.length = 2; var s = a.slice(0); "
          "delete Array.prototype[1]; s.length + ' ' + s[1]",
            "2 p" },
    };
    expectEachPrints(cases);
}

// Without a compare function elements are ordered by their text in code unit order, so 10 comes
// before 9 and capitals before small letters. The array is sorted in place and returned, and its
// length does not change even when places at the end are deleted.
TEST(Array, Sort)
{
    // In the case of 3 at index 0 and 1 at index 3, the two values move to the front as 1 and 3,
    // indexes 2 and 3 are absent afterwards, and the length stays 4. The constant compare
    // functions fix how results are read: 0 must leave the order alone, whereas NaN turns 1, 2, 3
    // round.
    const ScriptCase cases[] = {
        { "[10, 9, 1].sort().toString()", "1,10,9" },
        { "[10, 9, 1].sort(function (a, b) { return a - b; }).toString()", "1,9,10" },
        { "[3, 1, 2].sort(function (a, b) { return b - a; }).toString()", "3,2,1" },
        { "['b', 'B', 'a', 'A'].sort().toString()", "A,B,a,b" },
        { "[].sort().length + ' ' + [5].sort().toString()", "0 5" },
        { "var a = [2, 1]; a.sort() == a", "true" },
        // Undefined values and holes sink to the end, where their places are deleted.
        { "var a = [undefined, 2, 1]; a.sort(); a[0] + ' ' + a[1] + ' ' + "
          "a.hasOwnProperty(2) + ' ' + a.length",
            "1 2 false 3" },
        { "var a = [3]; a[3] = 1; a.sort(); a.length + ' ' + a[0] + a[1] + ' ' + "
          "a.hasOwnProperty(2) + a.hasOwnProperty(3)",
            "4 13 falsefalse" },
        // A result of NaN moves the later value, as a positive one does.
        { "[1, 2, 3].sort(function () { return NaN; }).toString()", "3,2,1" },
        { "[1, 2, 3].sort(function () { return 0; }).toString()", "1,2,3" },
        { "var t = ''; [1, 2].sort(function (a, b) { t = typeof this; return 0; }); t", "object" },
        { "var o = { length: 3, 0: 'c', 1: 'a', 2: 'b' }; o.sort = Array.prototype.sort; "
          "o.sort(); o[0] + o[1] + o[2]",
            "abc" },
    };
    expectEachPrints(cases);
}

TEST(Array, SortOrdersLongArrays)
{
    // Arrays long enough for several gaps, with repeated keys, checked element by element
    // against an insertion order computed in the script itself.
    ScriptHarness h;
    // The check has two halves, because neighbours in the right order do not prove that the values
    // survived: a sort that overwrote one element with its neighbour would pass. Comparing the sum
    // and the length before and after catches that. In text mode the neighbours are compared as
    // strings, matching the default order, in which 100 comes before 20.
    const QString script = QStringLiteral(
        "var seed = 7; function next() { seed = (seed * 1103515245 + 12345) % 2147483648; "
        "  return seed % 1000; }\n"
        "function check(n, numeric) {\n"
        "  var a = [], sum = 0;\n"
        "  for (var i = 0; i < n; i++) { a[i] = next(); sum += a[i]; }\n"
        "  if (numeric) a.sort(function (x, y) { return x - y; }); else a.sort();\n"
        "  var s = 0;\n"
        "  for (var k = 0; k < n; k++) {\n"
        "    s += a[k];\n"
        "    if (k > 0 && (numeric ? a[k - 1] > a[k] : '' + a[k - 1] > '' + a[k])) return 'order ' "
        "+ n;\n"
        "  }\n"
        "  return s == sum && a.length == n ? 'ok' : 'content ' + n;\n"
        "}\n"
        "var r = '';\n"
        "var sizes = [2, 3, 4, 5, 6, 7, 11, 12, 17, 50, 127, 300];\n"
        "for (var j = 0; j < sizes.length; j++) r += check(sizes[j], true) + check(sizes[j], "
        "false) + ' ';\n"
        "r");
    const QString result = h.valueOf(script);
    // Twelve sizes are each checked numerically and as text, which makes 24 results. A failing
    // check contributes "order" or "content" with its size instead of "ok", and the whole text is
    // shown on failure.
    EXPECT_EQ(result.count(QStringLiteral("ok")), 24) << result.toStdString();
}

// An explicit null is refused like any other value that is not a function; it does not count as a
// missing argument. The error's name is plain Error, unlike the TypeError that toString raises for
// a wrong object.
TEST(Array, SortErrors)
{
    // In the last case the compare function throws on its first call, before anything has moved,
    // so the array still reads 3,2,1. The catch variable is the thrown string itself, with no line
    // prefix added.
    const ScriptCase cases[] = {
        { "var t; try { [2, 1].sort(3); } catch (e) { t = e.name + ': ' + e.message; } t",
            "Error: line 1: Array.prototype.sort argument is not a function" },
        { "var t; try { [2, 1].sort(null); } catch (e) { t = e.message; } t",
            "line 1: Array.prototype.sort argument is not a function" },
        { "var t; try { [2, 1].sort({}); } catch (e) { t = e.message; } t",
            "line 1: Array.prototype.sort argument is not a function" },
        // An error from the compare function leaves the array as far as it got.
        { "var a = [3, 2, 1]; var t; try { a.sort(function () { throw 'stop'; }); } "
          "catch (e) { t = e; } t + ' ' + a",
            "stop 3,2,1" },
    };
    expectEachPrints(cases);
}

TEST(Array, GoesSparseAndBackToDense)
{
    // Each step leaves the elements, the length and the answers of hasOwnProperty as if
    // every element were a property of its own name, whether the array keeps its
    // elements in order or apart.
    const ScriptCase cases[] = {
        { "var a = []; for (var i = 0; i < 200; i++) a.push(i); a[100000] = 'far';"
          "a.length + ' ' + a[199] + a[100000] + ' ' + a.hasOwnProperty(100000) + "
          "a.hasOwnProperty(99999) + ' ' + typeof a[200]",
            "100001 199far truefalse undefined" },
        // Filling the gap brings the far element back in line.
        { "var a = [0]; a[300] = 'end'; for (var i = 1; i < 300; i++) a[i] = i;"
          "var s = 0; for (var j = 0; j < 300; j++) s += a[j]; s + ' ' + a[300] + ' ' + a.length",
            "44850 end 301" },
        // Filled from the end down, then read in order.
        { "var a = []; for (var i = 999; i >= 0; i--) a[i] = i * 2; var ok = true;"
          "for (var j = 0; j < 1000; j++) ok = ok && a[j] == j * 2; ok + ' ' + a.length",
            "true 1000" },
        { "var a = [1, 2, 3, 4, 5]; delete a[1]; delete a[4]; a.hasOwnProperty(1) + ' ' + "
          "a.hasOwnProperty(4) + ' ' + a.length + ' ' + a + ' ' + a.pop() + a.length",
            "false false 5 1,undefined,3,4,undefined undefined4" },
        { "var a = []; a[5] = 'x'; a[2] = 'y'; a.length + ' ' + a + ' ' + a.hasOwnProperty(3)",
            "6 undefined,undefined,y,undefined,undefined,x false" },
        // The same element by number and by name.
        { "var a = []; a['7'] = 'n'; a[7] += '!'; a['07'] = 'o'; a[7] + ' ' + a.length + ' ' + "
          "a['07']",
            "n! 8 o" },
        { "var a = [1, 2, 3]; a.length = 1; a[5] = 6; a.length + ' ' + a[2] + ' ' + a[5]",
            "6 3 6" },
        // Indexes from 2147483647 on are ordinary names.
        { "var a = []; a[4294967294] = 'top'; a[2147483647] = 'mid'; a.length + ' ' + "
          "a[4294967294] + a[2147483647]",
            "0 topmid" },
    };
    expectEachPrints(cases);

    // for-in names the elements wherever they are kept: indexes below 100 first, then the
    // names in the order in which they were first interned (the literal indexes and the
    // name while the script was compiled).
    ScriptHarness h;
    // Index 2 is assigned last but listed third, since it is below 100, and 150 precedes 120
    // because the script text names it first. The length property is enumerated too. Both scripts
    // here share one harness, so the names are already interned when the second one runs.
    EXPECT_EQ(h.valueOf(QStringLiteral("var a = [5, 6]; a[150] = 7; a[120] = 8; a.extra = 1; "
                                       "a[2] = 9; var s = ''; for (var k in a) s += k + ','; s")),
        QStringLiteral("0,1,2,length,150,120,extra,"));
    // The same array kept the other way: the order follows the names, not the storage.
    EXPECT_EQ(h.valueOf(QStringLiteral("var b = []; b[150] = 1; b[120] = 1; b.extra = 1; "
                                       "for (var i = 0; i < 3; i++) b[i] = 1; "
                                       "var s = ''; for (var k in b) s += k + ','; s")),
        QStringLiteral("0,1,2,length,150,120,extra,"));

    // The script makes the array sparse with 5000, replaces a deleted element, then fills 300 to
    // 4999 so that no gap is left. The loop adds numbers alone, as adding 'back' or 'far' would
    // turn the sum into text.
    const QString script
        = QStringLiteral("var a = []; for (var i = 0; i < 300; i++) a.push(i * 3);\n"
                         "a[5000] = 'far'; delete a[100]; a[100] = 'back';\n"
                         "print(a.length + ' ' + a[100] + ' ' + a[299] + ' ' + a[5000] + ' ' + "
                         "a.hasOwnProperty(4999));\n"
                         "for (var j = 300; j < 5000; j++) a[j] = j; var s = 0;\n"
                         "for (var k = 0; k < 5001; k++) s += typeof a[k] == 'number' ? a[k] : 0;\n"
                         "print(s + ' ' + a.pop() + ' ' + a.pop() + ' ' + a.length);\n");
    const ESCompletion c = h.run(script);
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    const QString ours = h.echoedText();
    // The sum can be checked by hand: the multiples of 3 up to 897 give 134550, less the 300 that
    // 'back' replaced, and 300 to 4999 add 12452650, together 12586900. The two pops then remove
    // 'far' and 4999, leaving length 4999.
    EXPECT_EQ(ours.toStdString(), "5001 back 897 far false\n12586900 far 4999 4999\n");
    expectOtherEnginesPrint(script, ours);
}

// The helper show prints a dash for a place that hasOwnProperty denies, so a hole cannot be
// mistaken for a stored undefined, and then adds the length.
TEST(Array, SortEdgeCasesAgreeWithOtherEngines)
{
    // Orders that the standard fixes (no two values compare equal), holes and undefined
    // values at the end, array-likes and long arrays.
    const QString script = QStringLiteral(
        "function show(a, n) { var t = []; for (var i = 0; i < n; i++) "
        "t.push(a.hasOwnProperty(i) ? String(a[i]) : '-'); return t.toString() + ' ' + a.length; "
        "}\n"
        "var gaps = [3]; gaps[2] = 1; gaps[4] = 2; print(show(gaps.sort(), 5));\n"
        "print(show([10, 9, 100, -1, 0.5, Infinity, -Infinity].sort(), 7));\n"
        "print(show(['pear', 'Apple', 'fig', 'apple', 'b'].sort(function (a, b) {"
        " return a < b ? -1 : a > b ? 1 : 0; }), 5));\n"
        "print(show([5, 1, 4].sort(function (a, b) { return b - a; }), 3));\n"
        "var o = [{ toString: function () { return 'm'; } }, 'z', 'a'].sort();\n"
        "print(o[0] + o[1] + o[2]);\n"
        "var like = { length: 4, 0: 'd', 2: 'b', 3: 'c' }; like.sort = Array.prototype.sort;"
        " like.sort(); print(show(like, 4));\n"
        "var sparse = []; sparse[3000] = 1; sparse[5] = 3; sparse[70] = 2; sparse.sort();"
        " print(show(sparse, 4) + ' ' + sparse.hasOwnProperty(3000));\n"
        "var holes = []; holes.length = 3; holes.sort(); print(show(holes, 3));\n"
        "var big = [], seed = 11; for (var i = 0; i < 3000; i++) {"
        " seed = (seed * 69069 + 1) % 4294967296; big.push(seed % 100000 * 10000 + i); }\n"
        "big.sort(function (a, b) { return a - b; });\n"
        "var text = []; for (var j = 0; j < 3000; j += 97) text.push(big[j]); "
        "print(text.toString());\n"
        "var words = []; for (var w = 0; w < 500; w++) words.push('w' + ((w * 7919) % 500));"
        " words.sort(); print(words.slice(0, 12).toString() + ' ' + words[499]);\n");
    // The long inputs have no equal keys, so engines cannot differ by stability. In big, i stays
    // below 10000 and so makes each number unique; in words, 7919 shares no factor with 500, so
    // the 500 remainders are all different. Keep this when changing the numbers, and keep the
    // products of seed below 2 to the power 53, where doubles stay exact.
    ScriptHarness h;
    const ESCompletion c = h.run(script);
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    const QString ours = h.echoedText();
    // Only the first line is fixed here: 3, 1 and 2 at indexes 0, 2 and 4 close up as 1,2,3,
    // followed by two holes with length 5. The remaining lines are checked through the comparison
    // that follows.
    EXPECT_TRUE(ours.startsWith(QStringLiteral("1,2,3,-,- 5\n"))) << ours.toStdString();
    expectOtherEnginesPrint(script, ours);

    // An undefined value goes to the end, where its place is deleted; one already in its
    // place at the end stays.
    const ScriptCase cases[] = {
        { "var a = [3, undefined, 1, 2].sort(); a + ' ' + a.hasOwnProperty(3) + ' ' + a.length",
            "1,2,3,undefined false 4" },
        { "var a = [2, 1, undefined].sort(); a + ' ' + a.hasOwnProperty(2)", "1,2,undefined true" },
        { "var a = [undefined, undefined]; a.sort(); a.hasOwnProperty(0) + ' ' + "
          "a.hasOwnProperty(1)",
            "true true" },
        // Elements of the prototype are read, and stored on the array.
        { "Array.prototype[1] = 0; var a = [5]; a.length = 3; a[2] = 4; a.sort(); "
          "delete Array.prototype[1]; a + ' ' + a.hasOwnProperty(1)",
            "0,4,5 true" },
    };
    // In the prototype case the sort sees 5, 0, 4, with the 0 inherited, and stores 0, 4, 5 on the
    // array. The inherited element is deleted before the check, so index 1 is known to be the
    // array's own 4.
    expectEachPrints(cases);
}

// Scripts whose results the standard fixes the same way: the output must agree with
// Duktape and MuJS where they are installed.
TEST(Array, AgreesWithOtherEngines)
{
    // In the line that mixes pop, push and shift, the operands run from left to right and the
    // array is turned into text last. From [1, 2, 3], pop gives 3, push makes 1, 2, 7, 8 and
    // returns 4, shift gives 1, and 2,7,8 remains. For the bad length just the error's name is
    // printed, so the wording of messages does not enter the comparison.
    const QString script = QStringLiteral(
        "print([10, 9, 1, 100, 25].sort().toString());\n"
        "print([10, 9, 1, 100, 25].sort(function (a, b) { return a - b; }).toString());\n"
        "print(['pear', 'Apple', 'fig', 'apple'].sort().toString());\n"
        "print([1, 2, 3, 4, 5].slice(1, 3) + '|' + [1, 2, 3].slice(-2) + '|' + [1, 2, "
        "3].slice(-10, 1));\n"
        "print([1, 2, 3, 4].reverse().toString());\n"
        "print([1, 2].concat([3, 4], 5, [[6]]).toString());\n"
        "var a = [1, 2, 3]; print(a.pop() + ' ' + a.push(7, 8) + ' ' + a.shift() + ' ' + a);\n"
        "print(Array(3).length + ' ' + Array('3').length + ' ' + [].length);\n"
        "try { Array(3.5); } catch (e) { print(e.name); }\n");
    ScriptHarness h;
    const ESCompletion c = h.run(script);
    // The assertion ends the test when the script fails and shows the script's own error, rather
    // than going on to compare incomplete output.
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    const QString ours = h.echoedText();
    // The expected text is spelled out before the comparison, so the results are still checked on
    // a machine where no other engine is installed.
    EXPECT_EQ(ours.toStdString(),
        "1,10,100,25,9\n1,9,10,25,100\nApple,apple,fig,pear\n2,3|2,3|1\n4,3,2,1\n"
        "1,2,3,4,5,6\n3 4 1 2,7,8\n3 1 0\nRangeError\n");

    expectOtherEnginesPrint(script, ours);
}

} // namespace
