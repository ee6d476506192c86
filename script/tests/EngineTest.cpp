// The context, the host protocol and the engine's limits.
#include "ScriptHarness.h"

#include "core/HException.h"
#include "script/ESCode.h"
#include "script/ESCompiler.h"
#include "script/ESNativeGlobal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A host with two methods: one that sums its two declared arguments (and so sees
// undefined for a missing one) and one that fails the way a target does.
class TestHost : public ESClass {
public:
    // The class is given the name "Object", the same one the script's ordinary objects are built
    // under.
    TestHost()
        : ESClass("Object")
    {
    }
    // Must run once on a context before scripts name Host. The three builtins are tied to this
    // object, so the TestHost has to live as long as scripts may call them.
    void define(ESContext* c)
    {
        ESObject* o = c->newObject(c->objectPrototype, (ESClass*)nullptr);
        // The object is created without a class, so it borrows the one held by the global Object
        // before it is handed to scripts.
        o->cls = c->get(c->globalObject, ESContext::intern("Object")).object->cls;
        c->putProperty(c->globalObject, ESContext::intern("Host"), ESValue::fromObject(o));
        // The last number of each spec is the id that call() switches on, and the 2 of "add" is
        // its declared argument count. "bad" gets id 9, for which call() has no case, so that
        // calling it reaches the default branch.
        c->defineBuiltin(
            o, ESBuiltinSpec("add", "Host.prototype.add", 2, 0, 1), c->functionPrototype, this);
        c->defineBuiltin(
            o, ESBuiltinSpec("fail", "Host.prototype.fail", 0, 0, 2), c->functionPrototype, this);
        c->defineBuiltin(
            o, ESBuiltinSpec("bad", "Host.prototype.bad", 0, 0, 9), c->functionPrototype, this);
    }
    // All three builtins arrive here and are told apart by the id on the function object.
    // Arguments come in args, and the result goes back in args[0], over the first argument.
    void call(ESContext* c, ESObject* f, ESObject*, int argc, ESValue* args) override
    {
        switch (f->builtinId) {
        case 1: {
            // args[1] may be read without looking at argc because the engine pads the arguments to
            // the declared two. A missing second one counts as 100, which makes padding visible in
            // the result: add(1) gives 101.
            const bool secondMissing = args[1].type == ESTypeUndefined;
            const double sum
                = c->toNumberValue(args[0]) + (secondMissing ? 100 : c->toNumberValue(args[1]));
            seenArgc = argc;
            // The sum has to be complete by now, since this overwrites the first argument.
            args[0] = ESValue::fromNumber(sum);
            resultSlot = args[0].number;
            return;
        }
        case 2:
            // This is a C++ exception of the host and not a script value, so it passes through the
            // script's handlers. The default branch below uses throwError, which raises an
            // ordinary script error.
            throw HException("target not connected");
        default:
            c->throwError(QStringLiteral("bad signature in TestHost::call"));
        }
    }
    // Stays -1 until add has run once, so a call that never arrived cannot be mistaken for one
    // without arguments.
    int seenArgc = -1;
    double resultSlot = 0;
};

// One text has one atom, so the engine can compare names by pointer. The checks therefore compare
// pointers, not texts, wherever sameness matters.
TEST(Engine, AtomsAreInternedOnce)
{
    ESAtom* a = ESContext::intern(QStringLiteral("someName"));
    EXPECT_EQ(a, ESContext::intern(QStringLiteral("someName")));
    EXPECT_EQ(ESContext::atomAt(a->index), a);
    EXPECT_EQ(ESContext::indexAtom(5u), ESContext::intern(QStringLiteral("5")));
    EXPECT_EQ(ESContext::indexAtom(int32_t(-1))->text, QStringLiteral("-1"));
    // The index texts were interned first, before any context existed.
    EXPECT_EQ(ESContext::intern(QStringLiteral("0"))->index, 0u);
    // For the index texts checked, the atom's index is the number itself: "0" has 0 and "99" has
    // 99. This breaks if anything is interned ahead of them.
    EXPECT_EQ(ESContext::intern(QStringLiteral("99"))->index, 99u);

    ScriptHarness h;
    // A whole number and its text must lead to the same atom, otherwise o[7] and o['7'] would be
    // two properties. A number with a fraction goes through its text.
    EXPECT_EQ(h.context->toAtom(ESValue::fromNumber(7)), ESContext::intern(QStringLiteral("7")));
    EXPECT_EQ(h.context->toAtom(ESValue::fromNumber(100))->text, QStringLiteral("100"));
    EXPECT_EQ(h.context->toAtom(ESValue::fromNumber(5.5))->text, QStringLiteral("5.5"));
}

// 7 and 300 share no factor, so (i * 7) % 300 meets each number from 0 to 299 once: 300 different
// names, made in the order fi0, fi7, fi14 and so on. They are stored from the last to the first,
// so a listing by insertion would come out reversed. Atoms outlive a context, so the names must be
// ones that no other test has used, or their order would already be settled.
TEST(Engine, ForInFollowsFirstInterningThroughDeletesAndReAdds)
{
    // An object with many properties (found through its hash of names) lists them in the
    // order in which the names were first interned, not in the order of insertion: a
    // deleted and re-added name takes its old place, also after collections and after
    // the deleted slots were dropped; a name first interned later comes last.
    ScriptHarness h;
    ESContext* c = h.context.get();
    ASSERT_EQ(h.run(QStringLiteral("var names = [];"
                                   "for (var i = 0; i < 300; i++) names[i] = 'fi' + (i * 7) % 300;"
                                   "var o = {}; for (var i = 299; i >= 0; i--) o[names[i]] = i;"
                                   "for (var i = 0; i < 300; i += 3) delete o[names[i]];"))
                  .type,
        ESCompletionNormal);
    c->collectGarbage();
    ASSERT_EQ(h.run(QStringLiteral("for (var i = 0; i < 300; i += 6) o[names[i]] = 'again';"
                                   "o.lateComer = 1;"))
                  .type,
        ESCompletionNormal);
    c->collectGarbage();
    QStringList expected;
    // The first script deleted every index divisible by 3 and the second put back those divisible
    // by 6. So names[3] is gone, names[6] is back in its old place, and 250 of the 300 names
    // remain, followed by lateComer.
    for (int i = 0; i < 300; ++i)
        if (i % 3 != 0 || i % 6 == 0)
            expected << QStringLiteral("fi%1").arg(i * 7 % 300);
    expected << QStringLiteral("lateComer");
    EXPECT_EQ(h.valueOf(QStringLiteral("var s = []; for (var k in o) s.push(k); s.toString()"))
                  .toStdString(),
        expected.join(QLatin1Char(',')).toStdString());
    // One name from each group: 6 was deleted and stored again, 7 was left alone, and 3 was
    // deleted for good.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("o[names[6]] + ' ' + o[names[7]] + ' ' + o[names[3]] + ' ' + "
                                 "o.hasOwnProperty(names[3])")),
        QStringLiteral("again 7 undefined false"));
}

// In churn each step stores, deletes or reads one key, and the reads are folded into log, whose
// remainder by 1000003 keeps it a small exact integer. About one array key in ten lies at 100000
// or above, far from the rest. census walks 650 keys for that array and maps 600 to 649 onto
// 100000 to 100049. In the third part the even elements are deleted and every fourth index down
// from 1999 is overwritten, so 1000 elements remain and pop must answer -1999.
TEST(Engine, PropertiesComingAndGoingAgreeWithOtherEngines)
{
    // Many stores, deletes and reads of names and of element indexes in a random order:
    // objects find their slots through a hash and drop deleted ones, arrays move between
    // their element vector and named slots, and every answer must stay what another
    // engine gives.
    const QString script = QStringLiteral(
        "var seed = 5; function next(n) { seed = (seed * 1103515245 + 12345) % 2147483648;"
        " return seed % n; }\n"
        "function churn(o, key, steps) { var log = 0;\n"
        "  for (var step = 0; step < steps; step++) { var k = key(), op = next(3);\n"
        "    if (op == 0) o[k] = step; else if (op == 1) delete o[k];\n"
        "    else log = (log * 31 + (o.hasOwnProperty(k) ? o[k] : -1)) % 1000003; }\n"
        "  return log; }\n"
        "function census(o, key, n) { var count = 0, sum = 0;\n"
        "  for (var i = 0; i < n; i++) if (o.hasOwnProperty(key(i))) { count++; sum += o[key(i)]; "
        "}\n"
        "  return count + ' ' + sum; }\n"
        "var o = {}; print(churn(o, function () { return 'p' + next(400); }, 8000) + ' ' +"
        " census(o, function (i) { return 'p' + i; }, 400));\n"
        "var a = []; print(churn(a, function () { return next(10) == 0 ? 100000 + next(50) :"
        " next(600); }, 8000) + ' ' + census(a, function (i) { return i < 600 ? i : 99400 + i; },"
        " 650) + ' ' + a.length);\n"
        "var b = []; for (var i = 0; i < 2000; i++) b.push(i); for (var i = 0; i < 2000; i += 2)"
        " delete b[i]; for (var i = 1999; i >= 0; i -= 4) b[i] = -i;\n"
        "print(census(b, function (i) { return i; }, 2000) + ' ' + b.length + ' ' + b.pop() +"
        " ' ' + b.length);\n");
    ScriptHarness h;
    // The products in next() can pass 2^53 and are then rounded, but double arithmetic rounds
    // alike in every engine, so the sequence of keys and operations is the same in all of them. A
    // changed constant or order of next() calls gives a different run.
    const ESCompletion c = h.run(script);
    // A script that threw would have printed only part of its lines; its message is more useful
    // than a mismatch of output.
    ASSERT_EQ(c.type, ESCompletionNormal) << h.messageOf(c.value).toStdString();
    expectOtherEnginesPrint(script, h.echoedText());
}

TEST(Engine, Conversions)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    EXPECT_EQ(c->toString(ESValue::fromNumber(255), 16), QStringLiteral("ff"));
    // A negative integer in base 16 is written as its 64-bit two's complement: 2^64 - 255 is
    // ffffffffffffff01.
    EXPECT_EQ(c->toString(ESValue::fromNumber(-255), 16), QStringLiteral("ffffffffffffff01"));
    EXPECT_EQ(c->toString(ESValue::fromNumber(255), 2), QStringLiteral("11111111"));
    // The radix applies to whole numbers; one with a fraction is written in decimal even when base
    // 16 is asked for.
    EXPECT_EQ(c->toString(ESValue::fromNumber(10.5), 16), QStringLiteral("10.5"));
    // toInteger cuts towards zero and then takes the value modulo 2^32. So -1.5 becomes -1 and
    // wraps to 0xFFFFFFFF, 4294967301 becomes 5, and its negative becomes -5, which is 0xFFFFFFFB.
    // Infinity has no remainder and gives 0.
    EXPECT_EQ(c->toInteger(ESValue::fromNumber(-1.5)), 0xFFFFFFFFu);
    EXPECT_EQ(c->toInteger(ESValue::fromNumber(2.9)), 2u);
    EXPECT_EQ(c->toInteger(ESValue::fromNumber(esInfinity)), 0u);
    EXPECT_EQ(c->toInteger(ESValue::fromNumber(4294967296.0 + 5)), 5u);
    EXPECT_EQ(c->toInteger(ESValue::fromNumber(-(4294967296.0 + 5))), 0xFFFFFFFBu);
    // Unlike toInteger this one only cuts the fraction and does not wrap, so the sign survives.
    EXPECT_EQ(c->toIntegerValue(ESValue::fromNumber(-2.5)), -2.0);
    EXPECT_FALSE(c->toBoolean(ESValue::fromNumber(esNaN)));
    EXPECT_FALSE(c->toBoolean(ESContext::stringValue("")));
    // Only the empty text is false. "0" and " " are true, whatever number they would convert to,
    // and so is an object that wraps false.
    EXPECT_TRUE(c->toBoolean(ESContext::stringValue("0")));
    EXPECT_TRUE(c->toBoolean(ESContext::stringValue(" ")));
    EXPECT_EQ(
        h.valueOf(QStringLiteral("new Boolean(false) ? 'yes' : 'no'")), QStringLiteral("yes"));
    EXPECT_EQ(c->toNumberValue(ESContext::stringValue("1e3")), 1000.0);
    // A text of blanks is NaN in this engine, where the ECMAScript standard gives 0. Scripts that
    // test blank input with isNaN depend on it.
    EXPECT_TRUE(esIsNaN(c->toNumberValue(ESContext::stringValue("   "))));
    EXPECT_EQ(c->toNumberValue(ESValue::null()), 0.0);
    EXPECT_EQ(c->toNumberValue(esTrueValue), 1.0);

    // A type 4 text and an interned text of the same characters are one string.
    const ESValue own = c->newTextValue(QStringLiteral("same"));
    EXPECT_TRUE(c->strictEquals(own, ESContext::stringValue("same")));
    EXPECT_FALSE(c->strictEquals(ESValue::fromNumber(esNaN), ESValue::fromNumber(esNaN)));
    // toObjectCopy wraps the number, and an object is not strictly equal to a plain number even
    // when it holds the same one.
    EXPECT_FALSE(c->strictEquals(ESValue::fromNumber(5), c->toObjectCopy(ESValue::fromNumber(5))));
    // valueOf answers undefined here, and the conversion does not take that as its result but goes
    // on to toString.
    EXPECT_EQ(h.valueOf(QStringLiteral("var o = { valueOf: function () { return undefined; }, "
                                       "toString: function () { return 'text'; } }; '' + o")),
        QStringLiteral("text"));
    EXPECT_EQ(h.valueOf(QStringLiteral("'' + this")), QStringLiteral("[object global]"));
}

TEST(Engine, PropertySlots)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    ESObject* proto = c->newObject(c->objectPrototype, (ESClass*)c->globalObject->cls);
    ESObject* o = c->newObject(proto, proto->cls);
    ESAtom* name = ESContext::intern("p");
    ESAtom* other = ESContext::intern("q");
    // appendSlot writes the slot and its flags directly, without the checks of put, which is how
    // the read-only slot further down can be given its value.
    proto->appendSlot(name, 0, ESValue::fromNumber(1));
    // The prototype already has p = 1, yet the put makes a slot of its own on o. slotFor looks at
    // one object only, so both values can be read side by side: 1 on the prototype, 2 on o.
    c->put(o, name, ESValue::fromNumber(2));
    EXPECT_EQ(proto->slotFor(name)->value.number, 1.0) << "a put never writes a prototype";
    EXPECT_EQ(o->slotFor(name)->value.number, 2.0);
    o->appendSlot(other, ESReadOnly | ESDontDelete, ESValue::fromNumber(3));
    // Writing to a read-only slot is dropped without an exception, so a caller of put learns
    // nothing of it; the old 3 stays.
    c->put(o, other, ESValue::fromNumber(4));
    EXPECT_EQ(o->slotFor(other)->value.number, 3.0);
    EXPECT_FALSE(o->deleteOwn(other));
    EXPECT_TRUE(o->deleteOwn(name));
    EXPECT_TRUE(o->deleteOwn(name)) << "deleting an absent property answers true";
    c->put(o, name, ESValue::fromNumber(5));
    // This is the order of the slots in storage, q and then p. A for-in over a large object
    // follows first interning instead, so the two orders must not be confused.
    EXPECT_EQ(o->properties.back().atom, name) << "a property put again after a delete is last";
}

TEST(Engine, BuiltinScriptObject)
{
    ScriptHarness h;
    // Echo without an argument still produces a line, "undefined", because a missing argument
    // reads as undefined.
    h.run(QStringLiteral("Script.Echo(12); WScript.Echo('x' + 1); Script.Echo();"));
    EXPECT_EQ(h.echoed,
        (QStringList { QStringLiteral("12"), QStringLiteral("x1"), QStringLiteral("undefined") }));
    EXPECT_EQ(h.valueOf(QStringLiteral("Script == WScript")), QStringLiteral("true"));
    EXPECT_EQ(h.valueOf(QStringLiteral("Script.Echo.length + ' ' + Script.Arguments.length")),
        QStringLiteral("0 0"));

    // This context is built without the harness, so the script object gets its own output
    // function, one that drops the text.
    BuiltinScript script([](const QString&) {});
    std::unique_ptr<ESContext> c(ESContext::create());
    const char* const argv[] = { "one", "two" };
    script.defineMethods(c.get(), 2, argv);
    // Both arguments appear from index 0 and nothing is put in front of them: Arguments[1] is
    // "two" and the length is 2, together "two2".
    EXPECT_EQ(
        c->toString(
            c->evaluate(QStringLiteral("Script.Arguments[1] + Script.Arguments.length")).value),
        QStringLiteral("two2"));
}

TEST(Engine, HostMethods)
{
    ScriptHarness h;
    TestHost host;
    host.define(h.context.get());
    EXPECT_EQ(h.valueOf(QStringLiteral("Host.add(1, 2)")), QStringLiteral("3"));
    EXPECT_EQ(h.valueOf(QStringLiteral("Host.add(1)")), QStringLiteral("101"));
    // The script passed one argument, yet call() saw two. Its unchecked read of args[1] rests on
    // this.
    EXPECT_EQ(host.seenArgc, 2) << "arguments are padded to the declared count";
    EXPECT_EQ(h.valueOf(QStringLiteral("Host.add.length")), QStringLiteral("2"));
    EXPECT_EQ(h.errorOf(QStringLiteral("Host.bad()")),
        QStringLiteral("line 1: bad signature in TestHost::call"));
    // A builtin method is no constructor, and new refuses it before call() is reached.
    EXPECT_EQ(h.errorOf(QStringLiteral("var x = new Host.add(1, 2);")),
        QStringLiteral("line 1: new must be given a constructor object"));

    // A host failure is no script exception: catch does not see it, the host does, and
    // the context stays usable.
    const int depth = h.context->depth;
    // The depth was noted beforehand because the exception leaves through the engine's own frames.
    // Were the count not brought back, later scripts would start with less room.
    try {
        h.run(QStringLiteral(
            "var caught = false; try { Host.fail(); } catch (e) { caught = true; }"));
        FAIL() << "the host exception did not reach the host";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "target not connected");
    }
    // The caught variable is false because its assignment ran before the failure, while the
    // handler's did not.
    EXPECT_EQ(h.context->depth, depth);
    EXPECT_EQ(h.valueOf(QStringLiteral("caught")), QStringLiteral("false"));
    EXPECT_EQ(h.valueOf(QStringLiteral("Host.add(2, 2)")), QStringLiteral("4"));
}

TEST(Engine, ArraysForHosts)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    const uint8_t bytes[] = { 0x00, 0xFF };
    const ESValue a = c->newArrayFromBytes(bytes, 2);
    c->put(c->globalObject, ESContext::intern("bytes"), a);
    EXPECT_EQ(h.valueOf(QStringLiteral("bytes[0] + ',' + bytes[1] + ',' + bytes.length")),
        QStringLiteral("0,255,2"));
    // Elements come over as unsigned: 0xFFFFFFFF must arrive as 4294967295 and not as -1.
    const uint32_t words[] = { 0xFFFFFFFFu };
    c->put(c->globalObject, ESContext::intern("words"), c->newArrayFromUint32s(words, 1));
    EXPECT_EQ(h.valueOf(QStringLiteral("words[0]")), QStringLiteral("4294967295"));

    // Each element is cut to the width of the target, here the low 8 bits: 256 is 0x100 and leaves
    // 0x00, and -1 leaves 0xFF.
    const ESCompletion r = h.run(QStringLiteral("[256, -1]"));
    int count = 0;
    // The caller owns the returned array and must free it with delete[], which this unique_ptr
    // does. The number of elements comes back through count.
    std::unique_ptr<uint8_t[]> out(c->arrayToBytes(r.value, count));
    ASSERT_EQ(count, 2);
    EXPECT_EQ(out[0], 0x00);
    EXPECT_EQ(out[1], 0xFF);
    // count still holds 2 from the call above, so finding 0 proves that an empty array sets it
    // too.
    std::unique_ptr<uint16_t[]> none(c->arrayToUint16s(h.run(QStringLiteral("[]")).value, count));
    EXPECT_EQ(count, 0);
    try {
        // The conversion is called from C++ with no script around it, so the error reaches the
        // host as an ESException that carries the script's error value. Its text has a prefix,
        // hence the check of the ending alone.
        std::unique_ptr<uint32_t[]> bad(c->arrayToUint32s(ESValue::fromNumber(1), count));
        FAIL();
    } catch (const ESException& e) {
        EXPECT_TRUE(h.messageOf(e.value).endsWith(QStringLiteral(": array argument expected")));
    }
}

TEST(Engine, DeepRecursionEndsInTheStackError)
{
    // All cases share one context on purpose: what a case leaves behind would show in the check
    // after it or in the next case.
    ScriptHarness h;
    // Three kinds of load end in the same error: calls that nest at run time, lists that put
    // thousands of values on the stack at once, and source text nested too deep or chained too
    // long. The sizes must stay well above what the engine can take, or a case would simply run
    // through.
    const struct {
        const char* what;
        QString script;
    } cases[] = {
        { "recursion", QStringLiteral("function r(n) { return r(n + 1) + 1; } r(0);") },
        { "recursion through a handler",
            QStringLiteral(
                "var hits = 0; function r() { try { r(); } catch (e) { hits++; } } r();") },
        { "eval recursion", QStringLiteral("function e() { return eval('e()'); } e();") },
        { "long array literal",
            QStringLiteral("var a = [") + QStringLiteral("1,").repeated(3000)
                + QStringLiteral("1];") },
        { "long argument list",
            QStringLiteral("print(") + QStringLiteral("1,").repeated(3000)
                + QStringLiteral("1);") },
        { "deep parentheses",
            QStringLiteral("(").repeated(20000) + QStringLiteral("1")
                + QStringLiteral(")").repeated(20000) },
        { "deep blocks",
            QStringLiteral("{").repeated(20000) + QStringLiteral("}").repeated(20000) },
        { "deep unary", QStringLiteral("-").repeated(50000) + QStringLiteral("1") },
        { "deep literals",
            QStringLiteral("[").repeated(20000) + QStringLiteral("]").repeated(20000) },
        { "long operator chain", QStringLiteral("1") + QStringLiteral("+1").repeated(50000) },
        { "deep functions",
            QStringLiteral("function f() {").repeated(5000) + QStringLiteral("}").repeated(5000) },
    };
    for (const auto& c : cases) {
        try {
            h.run(c.script);
            // ADD_FAILURE notes the failure and goes on, so one case does not hide the others;
            // FAIL would leave the test.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const ESFatalError& e) {
            EXPECT_EQ(e.message, "virtual machine stack too small") << c.what;
        }
        // The context is usable afterwards.
        EXPECT_EQ(h.valueOf(QStringLiteral("6 * 7")), QStringLiteral("42")) << c.what;
        // Had the error left the depth above 0, the room for later scripts would shrink from case
        // to case.
        EXPECT_EQ(h.context->depth, 0) << c.what;
    }
    // The fatal error was not caught by the script's own handler.
    EXPECT_EQ(h.valueOf(QStringLiteral("hits")), QStringLiteral("0"));
    // Recursion that fits runs.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("function d(n) { return n == 0 ? 0 : d(n - 1) + 1; } d(300)")),
        QStringLiteral("300"));
    // The counterpart to the 3000 elements above: 501 fit, so the limit does not strike at
    // ordinary literals.
    EXPECT_EQ(h.valueOf(QStringLiteral("var a = [") + QStringLiteral("2,").repeated(500)
                  + QStringLiteral("2]; a.length")),
        QStringLiteral("501"));
}

TEST(Engine, LongProgramsCompile)
{
    ScriptHarness h;
    // The 5000 statements use only 50 names, so it is the length of the code that is tested. The
    // last round is i = 4999, which sets x49 to 49.
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("x%1 = %1;\n").arg(i % 50);
    text += QStringLiteral("x49");
    EXPECT_EQ(h.valueOf(text), QStringLiteral("49"));
    // 1 and 1500 further ones give 1501. A chain of 50000 is expected to end in the stack error,
    // so the limit lies between the two.
    const QString sum = QStringLiteral("1") + QStringLiteral("+1").repeated(1500);
    EXPECT_EQ(h.valueOf(sum), QStringLiteral("1501"));
}

// The loop leaves at least 70000 atoms in the process, more than 16 bits can number (65535). They
// remain for later tests as well. The names in the script after it are new ones, so they are
// interned behind all the fillers.
TEST(Engine, ManyAtomsAndFunctionsDoNotExhaustOperands)
{
    // Atoms are process-wide; operands name them through each code block's own table.
    for (int i = 0; i < 70000; ++i)
        ESContext::intern(QStringLiteral("filler%1").arg(i));
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("var freshName = { freshKey: 'ok' }; freshName.freshKey")),
        QStringLiteral("ok"));
    // The text declares 300 functions, each with one inside. Run 250 times, it compiles 150000
    // functions in one context, each round replacing the globals of the one before.
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("function g%1() { return function () { return %1; }; }\n").arg(i);
    for (int round = 0; round < 250; ++round)
        ASSERT_EQ(h.run(text).type, ESCompletionNormal);
    // The first call answers the inner function and the second runs it, so both levels of the last
    // round must still be whole.
    EXPECT_EQ(h.valueOf(QStringLiteral("g299()()")), QStringLiteral("299"));
}

// Global code reaches globals by slot and by name; neither replaces a read-only one.
TEST(Engine, AssignmentsLeaveAReadOnlyGlobal)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    ESAtom* name = ESContext::intern("Fixed");
    c->globalObject->appendSlot(name, ESReadOnly, ESValue::fromNumber(7));
    // The three texts write from global code, from inside a function and through a property of
    // this. The slot is not set anew between them, so a write that got through would also show in
    // the later ones.
    for (const char* text :
        { "Fixed = 1; Fixed", "function f() { Fixed = 2; } f(); Fixed", "this.Fixed = 3; Fixed" }) {
        const ESCompletion done = c->evaluate(QString::fromLatin1(text));
        // The dropped write must not throw either: the script goes on to its last expression,
        // whose value is the old 7.
        EXPECT_EQ(done.type, ESCompletionNormal) << text;
        EXPECT_EQ(done.value.number, 7.0) << text;
    }
}

TEST(Engine, KeepRunningStopsAScript)
{
    class Stopping : public ESContext {
    public:
        // The engine asks this while a script runs. The count goes up before the comparison, so
        // the first 9999 calls answer true and the 10000th is the first to answer false.
        bool keepRunning() override { return ++asked < 10000; }
        int asked = 0;
    };
    Stopping stopping;
    // Given a context as its second argument, create sets up that object. It lives on the stack
    // here, so the returned pointer is left alone and must not be deleted.
    ESContext::create(nullptr, &stopping);
    const ESCompletion c = stopping.evaluate(QStringLiteral("var i = 0; while (true) i++;"));
    // A stopped script completes normally and not with a throw, so the completion type does not
    // tell the host that it was cut short. Without the stop this loop would not end.
    EXPECT_EQ(c.type, ESCompletionNormal);
    EXPECT_GE(stopping.asked, 10000);
}

TEST(Engine, ErrorClasses)
{
    ScriptHarness h;
    EXPECT_EQ(h.valueOf(QStringLiteral("var e = new TypeError('t'); e.message + ' ' + e.name")),
        QStringLiteral("t TypeError"));
    // Without an argument the object gets no message of its own; the empty text is inherited from
    // the prototype.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "var e = new Error(); '[' + e.message + '] ' + e.hasOwnProperty('message')")),
        QStringLiteral("[] false"));
    EXPECT_EQ(h.valueOf(QStringLiteral("var e = RangeError('r'); e.name + ' ' + e.message")),
        QStringLiteral("RangeError r"));
    // The message keeps the type it was given; it is not turned into a text.
    EXPECT_EQ(h.valueOf(QStringLiteral("var e = new SyntaxError(5); typeof e.message")),
        QStringLiteral("number"));
    // The 0 is the length of toString, joined to the text. An error's toString gives the class
    // only and leaves out its message.
    EXPECT_EQ(h.valueOf(QStringLiteral(
                  "Object.prototype.toString.length + (new EvalError('x')).toString()")),
        QStringLiteral("0[object Error]"));
}

TEST(Engine, ObjectAndBooleanNatives)
{
    ScriptHarness h;
    // Echo is missing when Script is listed, while a function shows both length and prototype:
    // what for-in lists depends on each property's flags. The parentheses in (new
    // Boolean(1)).toString() are needed, as the case without them shows.
    const ScriptCase cases[] = {
        { "this.toString()", "[object global]" },
        { "var o = new Object(); o.hasOwnProperty('toString') + ' ' + "
          "Object.prototype.hasOwnProperty('toString')",
            "false true" },
        { "var o = { 3: 'x' }; o.hasOwnProperty(3)", "true" },
        { "Object.prototype.isPrototypeOf(5) + ' ' + Object.prototype.isPrototypeOf(new Object())",
            "false true" },
        { "var o = new Object(); o.isPrototypeOf(o)", "false" },
        { "var w = Object('s'); w.f = Object.prototype.toString; typeof Object(null) + ' ' + w.f()",
            "object [object String]" },
        { "var o = { a: 1 }; o.propertyIsEnumerable('a') + ' ' + o.propertyIsEnumerable('b')",
            "true false" },
        { "Boolean('') + ' ' + Boolean('0') + ' ' + Boolean(new Boolean(false))",
            "false true true" },
        { "(new Boolean(1)).toString() + ' ' + (new Boolean(0)).valueOf()", "true false" },
        // Everything up to the end of the member expression belongs to the constructor.
        { "var t; try { new Boolean(1).toString(); } catch (e) { t = e.message; } t",
            "line 1: new must be given a constructor object" },
        { "Boolean.prototype.valueOf()", "false" },
        { "var o = new Object(); var n = ''; for (var k in o) n += k; n", "" },
        { "var s = ''; for (var k in Script) s += k; s", "Arguments" },
        { "function F() { } var s = ''; for (var k in F) s += k + ','; s", "length,prototype," },
    };
    expectEachPrints(h, cases);
    // new Object(5) wraps a number, so a Boolean method borrowed by it finds the wrong kind of
    // object and raises an error.
    EXPECT_EQ(
        h.errorOf(QStringLiteral("var o = new Object(5); o.f = Boolean.prototype.valueOf; o.f();")),
        QStringLiteral("line 1: Boolean.prototype.toString called on non-Boolean object"));
}

TEST(Engine, LoadSearchesTheLoadPath)
{
    // This folder stays empty. It is added to the load path ahead of the other, so finding lib.js
    // proves that the search goes on after a miss.
    QTemporaryDir first;
    QTemporaryDir second;
    QFile f(second.path() + QStringLiteral("/lib.js"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The first line is valid and the second is not. The whole file is compiled before any of it
    // runs, so loadedValue must stay undefined.
    f.write("var loadedValue = 'from second';\nthis is a syntax error");
    // The text may still sit in the file's buffer; closing writes it out before the script loads
    // the file.
    f.close();
    ScriptHarness h;
    h.context->globalClass->addLoadPath(first.path());
    h.context->globalClass->addLoadPath(second.path());
    QStringList errors;
    h.context->globalClass->setErrorOutput([&](const QString& text) { errors << text; });
    // The file in the second folder is the one found, and it does not compile.
    EXPECT_EQ(h.valueOf(QStringLiteral("load('lib.js')")), QStringLiteral("false"));
    EXPECT_EQ(h.valueOf(QStringLiteral("typeof loadedValue")), QStringLiteral("undefined"))
        << "a file with a syntax error runs nothing";
    // The size is asserted first because errors[0] is read next.
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith(
        QStringLiteral("load: ") + second.path() + QStringLiteral("/lib.js: line 2: ")))
        << errors[0].toStdString();
    QFile g(second.path() + QStringLiteral("/good.js"));
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write("var loadedValue = 'from second';");
    g.close();
    EXPECT_EQ(h.valueOf(QStringLiteral("load('good.js') + ' ' + loadedValue")),
        QStringLiteral("true from second"));
    // load answers false for a missing file and for a broken one alike; only the error output
    // tells them apart, so the count must stay at 1.
    EXPECT_EQ(h.valueOf(QStringLiteral("load('absent.js')")), QStringLiteral("false"));
    EXPECT_EQ(errors.size(), 1) << "a file found nowhere is no error of a script";

    // A file that throws has run up to the throw, and answers false with the thrown text.
    QFile t(second.path() + QStringLiteral("/throws.js"));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("var before = 1;\nthrow new RangeError('out of range');\nvar after = 2;");
    t.close();
    EXPECT_EQ(h.valueOf(QStringLiteral("load('throws.js') + ' ' + before + ' ' + typeof after")),
        QStringLiteral("false 1 undefined"));
    ASSERT_EQ(errors.size(), 2);
    // A thrown value is reported by its text alone, while the syntax error above also carries its
    // line.
    EXPECT_EQ(errors[1],
        QStringLiteral("load: ") + second.path() + QStringLiteral("/throws.js: out of range"));
}

TEST(Engine, Listing)
{
    ScriptHarness h;
    // The compiler is used directly and the code is only listed, not run. compileProgram hands
    // over the ESCode, so the unique_ptr has to free it.
    ESCompiler compiler(h.context.get());
    compiler.setSource(
        QStringLiteral("var total = 0; total = total + 2.5; if (total) print('x');"));
    std::unique_ptr<ESCode> code(compiler.compileProgram());
    QStringList lines;
    int position = 0;
    // listInstruction describes the instruction at position and then moves position to the next
    // one, through the pointer to the same variable. Instructions differ in length, so this is the
    // way to walk them; the loop ends once position reaches the size of the code.
    while (size_t(position) < code->code.size())
        lines << compiler.listInstruction(code.get(), position, &position);
    const QString text = lines.join(QLatin1Char('\n'));
    // NUM_0 takes a single byte, which puts PUTG at 0001. 0 has an instruction of its own, while
    // 2.5 needs NUM with an operand. The number after idx= is left out of the checks, so they do
    // not depend on where a global lies.
    EXPECT_TRUE(text.startsWith(QStringLiteral("0000:  NUM_0\n0001:  PUTG\ttotal [idx=")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("NUM\t2.5"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("  JF\t00"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("STR\tx"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("CALLG\tprint [idx="))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("RET"))) << text.toStdString();
}

TEST(Engine, FunctionPrototypeIsCallable)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    // The result starts as the number 1, so finding undefined afterwards proves that the call
    // wrote it. With a count of 0 the arguments may be null.
    ESValue result = ESValue::fromNumber(1);
    c->call(c->functionPrototype, c->globalObject, 0, nullptr, result);
    EXPECT_EQ(result.type, ESTypeUndefined);
    EXPECT_EQ(h.valueOf(QStringLiteral("Function.prototype.length")), QStringLiteral("0"));
}

} // namespace
