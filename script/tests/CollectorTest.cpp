// The collector: what nothing reaches is freed, what C++ holds stays, memory stays
// bounded however long a script runs, and scripts behave the same when collections
// happen at every instruction.
#include "ScriptHarness.h"

#include "script/ESNativeObject.h"

#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// A host that keeps one script value from a call to a later one, as a target keeps a
// callback: keep(v) holds v, kept() answers it.
class KeepingHost : public ESClass {
public:
    KeepingHost()
        : ESClass("Object")
    {
    }
    void define(ESContext* c)
    {
        ESObject* o = c->newObject(c->objectPrototype, c->objectClass);
        c->putProperty(c->globalObject, ESContext::intern("Keeper"), ESValue::fromObject(o));
        c->defineBuiltin(
            o, ESBuiltinSpec("keep", "Keeper.prototype.keep", 1, 0, 1), c->functionPrototype, this);
        c->defineBuiltin(
            o, ESBuiltinSpec("kept", "Keeper.prototype.kept", 0, 0, 2), c->functionPrototype, this);
    }
    void call(ESContext* c, ESObject* f, ESObject*, int, ESValue* args) override
    {
        if (f->builtinId == 1) {
            held.reset(c, args[0]);
            args[0] = ESValue();
        } else {
            args[0] = held.value();
        }
    }
    ESHeldValue held;
};

// Asks for a collection before every instruction.
class CollectingContext : public ESContext {
public:
    bool keepRunning() override
    {
        collectionPending = true;
        return true;
    }
};

const char* const garbageLoop = "for (var i = 0; i < 3000; i++) {"
                                "  var o = { a: i, b: [i, 'x' + i] };"
                                "  var f = function () { return o; };"
                                "  var s = 'item ' + i + f().a;"
                                "}";

TEST(Collector, FreesWhatNothingReaches)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    // Only the collections asked for here.
    c->collectionThreshold = size_t(1) << 40;
    c->collectGarbage();
    const size_t base = c->objectsInUse();
    ASSERT_EQ(h.run(QString::fromLatin1(garbageLoop)).type, ESCompletionNormal);
    EXPECT_GT(c->objectsInUse(), base + 1000) << "the loop made its objects in the pool";
    c->collectGarbage();
    EXPECT_LE(c->objectsInUse(), base + 10);

    // What the script keeps stays, with everything it refers to.
    ASSERT_EQ(h.run(QStringLiteral("var keep = []; for (var i = 0; i < 500; i++) "
                                   "keep[i] = { n: i, f: function () { return 'v' + i; } };"))
                  .type,
        ESCompletionNormal);
    c->collectGarbage();
    EXPECT_GE(c->objectsInUse(), base + 1000);
    EXPECT_EQ(h.valueOf(QStringLiteral("keep[499].n + keep[7].f() + keep.length")),
        QStringLiteral("499v500500"));
    ASSERT_EQ(h.run(QStringLiteral("keep = null;")).type, ESCompletionNormal);
    c->collectGarbage();
    EXPECT_LE(c->objectsInUse(), base + 10);
}

TEST(Collector, ValuesHeldByCxxStayAlive)
{
    ScriptHarness h;
    ESContext* c = h.context.get();
    KeepingHost host;
    host.define(c);

    // A closure that only the host object holds, and an object that only a C++ holder
    // holds, survive collections with what they capture.
    ASSERT_EQ(h.run(QStringLiteral("(function () { var secret = { n: 40 }; "
                                   "Keeper.keep(function () { return ++secret.n; }); })();"))
                  .type,
        ESCompletionNormal);
    const ESCompletion made = h.run(QStringLiteral("({ list: [1, 2, 3], text: 'a' + 'bc' })"));
    ASSERT_EQ(made.type, ESCompletionNormal);
    ESHeldValue held(c, made.value);
    ASSERT_EQ(h.run(QString::fromLatin1(garbageLoop)).type, ESCompletionNormal);
    c->collectGarbage();
    ASSERT_EQ(h.run(QString::fromLatin1(garbageLoop)).type, ESCompletionNormal);
    c->collectGarbage();

    ESValue result;
    c->call(host.held.object(), c->globalObject, 0, nullptr, result);
    EXPECT_EQ(c->toString(result), QStringLiteral("41"));
    EXPECT_EQ(h.valueOf(QStringLiteral("Keeper.kept()()")), QStringLiteral("42"));
    ASSERT_NE(held.object(), nullptr);
    EXPECT_EQ(c->toString(c->get(held.object(), ESContext::intern("text"))), QStringLiteral("abc"));
    c->put(c->globalObject, ESContext::intern("heldAgain"), held.value());
    EXPECT_EQ(h.valueOf(QStringLiteral("heldAgain.list.length + heldAgain.list[2]")),
        QStringLiteral("6"));

    // Let go, they are freed; a copy of a holder holds as well.
    c->put(c->globalObject, ESContext::intern("heldAgain"), ESValue());
    c->collectGarbage();
    const size_t holding = c->objectsInUse();
    ESHeldValue copy = held;
    held.clear();
    host.held.clear();
    c->collectGarbage();
    EXPECT_LT(c->objectsInUse(), holding) << "the closure and its scope are freed";
    const size_t withCopy = c->objectsInUse();
    EXPECT_EQ(c->toString(c->get(copy.object(), ESContext::intern("text"))), QStringLiteral("abc"));
    copy.clear();
    c->collectGarbage();
    EXPECT_LT(c->objectsInUse(), withCopy);

    // A holder that outlives its context holds nothing.
    ESHeldValue orphan;
    {
        std::unique_ptr<ESContext> other(ESContext::create());
        orphan.reset(other.get(), ESValue::fromObject(other->globalObject));
    }
    EXPECT_EQ(orphan.context(), nullptr);
    EXPECT_EQ(orphan.value().type, ESTypeUndefined);
}

TEST(Collector, LongRunningScriptsStayInBoundedMemory)
{
    // Each round makes about 30000 objects, closures and strings that die at once, with a
    // small live set that changes; a script run from the host each time, as the simulator
    // runs its peripherals. Without collection the rounds would take hundreds of
    // megabytes.
    ScriptHarness h;
    ESContext* c = h.context.get();
    ASSERT_EQ(h.run(QStringLiteral("var live = {}; var log = ''; function poll(n) {"
                                   "  for (var i = 0; i < 3000; i++) {"
                                   "    var o = { a: i, b: [i, 'x' + i] };"
                                   "    var f = function () { return o.a + n; };"
                                   "    live['k' + (i % 50)] = f;"
                                   "    delete live['k' + ((i + 25) % 50)];"
                                   "    log = (log + f()).slice(-200);"
                                   "  }"
                                   "  return log.length;"
                                   "}"))
                  .type,
        ESCompletionNormal);
    const ESValue poll = c->get(c->globalObject, ESContext::intern("poll"));
    ASSERT_EQ(poll.type, ESTypeObject);
    ESHeldValue pollHeld(c, poll);
    size_t firstPeak = 0;
    size_t laterPeak = 0;
    size_t mostObjects = 0;
    for (int round = 0; round < 60; ++round) {
        const ESValue n = ESValue::fromNumber(round);
        ESValue result;
        c->call(pollHeld.object(), c->globalObject, 1, &n, result);
        ASSERT_EQ(c->toString(result), QStringLiteral("200"));
        (round < 10 ? firstPeak : laterPeak)
            = std::max(round < 10 ? firstPeak : laterPeak, c->heapBytes());
        mostObjects = std::max(mostObjects, c->objectsInUse());
    }
    EXPECT_GT(c->collections(), 20u);
    EXPECT_LE(laterPeak, firstPeak + firstPeak / 2) << "the heap does not grow from round to round";
    EXPECT_LT(laterPeak, size_t(8) << 20);
    EXPECT_LT(mostObjects, size_t(40000));
}

TEST(Collector, ScriptsBehaveTheSameWithACollectionAtEveryInstruction)
{
    // The stored outputs of the reference engine, and scripts that keep values in the
    // engine's own C++ code while script runs: conversions that call script, sort with a
    // compare function, for-in, handlers, with, eval and closures over activations.
    const char* const oracles[] = { "expressions", "language", "programs" };
    for (const char* name : oracles) {
        const QString base = QStringLiteral(ORV_TEST_DATA "/oracle/") + QLatin1String(name);
        QFile source(base + QStringLiteral(".js"));
        QFile expected(base + QStringLiteral(".out"));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        QStringList echoed;
        BuiltinScript script([&](const QString& t) { echoed << t; });
        CollectingContext context;
        ESContext::create(nullptr, &context);
        script.defineMethods(&context, 0, nullptr);
        context.evaluate(QStringLiteral("var print = Script.Echo;"));
        const ESCompletion c = context.evaluate(QString::fromUtf8(source.readAll()));
        ASSERT_EQ(c.type, ESCompletionNormal) << name;
        EXPECT_EQ((echoed.join(QLatin1Char('\n')) + QLatin1Char('\n')).toStdString(),
            QString::fromUtf8(expected.readAll()).toStdString())
            << name;
        EXPECT_GT(context.collections(), 1000u);
    }

    const ScriptCase cases[] = {
        { "var o = { toString: function () { var t = []; for (var i = 0; i < 5; i++) "
          "t[i] = 'p' + i; return t.toString(); } }; 'x' + o + ('y' + o).length",
            "xp0,p1,p2,p3,p415" },
        { "var a = []; for (var i = 0; i < 60; i++) a[i] = { k: (i * 37) % 60 };"
          "a.sort(function (x, y) { var junk = [x, y, 'j' + x.k]; return x.k - y.k; });"
          "var ok = true; for (var j = 0; j < 60; j++) ok = ok && a[j].k == j; ok + ' ' + a.length",
            "true 60" },
        { "var w = ['b', { toString: function () { return 'a' + [1].toString(); } }, 'c'];"
          "w.sort().toString()",
            "a1,b,c" },
        { "var o = {}; for (var i = 0; i < 120; i++) o['n' + i] = i; var s = 0;"
          "for (var k in o) { var t = { k: k }; s += o[t.k]; } s",
            "7140" },
        { "function f(n) { var v = { n: n }; try { if (n % 2) throw { v: v }; return v.n; }"
          "catch (e) { return e.v.n * 10; } } f(3) + f(4)",
            "34" },
        { "var r = { q: 5 }; with (r) { var z = (function () { return q + 1; })(); } z", "6" },
        { "var k = 0; for (var i = 0; i < 20; i++) k += eval('var e' + i + ' = [' + i + "
          "']; e' + i + '[0]'); k",
            "190" },
        { "function counter() { var c = 0; return function () { c = c + 1; return c; }; }"
          "var g = counter(); for (var i = 0; i < 50; i++) g(); g()",
            "51" },
        { "var p = []; for (var i = 0; i < 40; i++) p.push('x' + i); "
          "var q = p.concat(['y'], 'z').slice(38); q.toString() + ' ' + p.pop()",
            "x38,x39,y,z x39" },
        { "var big = ''; for (var i = 0; i < 400; i++) big += 'ab'; "
          "var other = big + 'c'; big += 'd'; big.length + ' ' + other.length + ' ' + "
          "big.slice(-2) + other.slice(-2)",
            "801 801 bdbc" },
    };
    for (const ScriptCase& sc : cases) {
        BuiltinScript script([](const QString&) {});
        CollectingContext context;
        ESContext::create(nullptr, &context);
        script.defineMethods(&context, 0, nullptr);
        const ESCompletion c = context.evaluate(QString::fromUtf8(sc.script));
        ASSERT_EQ(c.type, ESCompletionNormal) << sc.script;
        EXPECT_EQ(context.toString(c.value).toStdString(), std::string(sc.printed)) << sc.script;
    }
}

TEST(Collector, StringsHaveAMaximumLength)
{
    ScriptHarness h;
    // A text just over half the limit: joined in one step, then concatenated with itself.
    const QString script = QStringLiteral("var half = (new Array(%1)).toString(); var t;\n"
                                          "try { var whole = half + half; t = 'no error'; }\n"
                                          "catch (e) { t = e.name + ': ' + e.message; }\n"
                                          "half = null; t")
                               .arg(ESContext::maxStringLength / 20 + 1);
    EXPECT_EQ(h.valueOf(script), QStringLiteral("RangeError: line 2: string too long"));
    // The context goes on; strings up to the limit are fine.
    EXPECT_EQ(
        h.valueOf(QStringLiteral("var s = 'x'; for (var i = 0; i < 16; i++) s += s; s.length")),
        QStringLiteral("65536"));
}

} // namespace
