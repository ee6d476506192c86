// The exact texts of compile and run-time errors, each with the line it names.
#include "ScriptHarness.h"

#include <gtest/gtest.h>

namespace {

// One script and the throw completion it must end in. The message is compared as a whole, line
// prefix included, so adding or removing a \n before the faulty spot of a script changes the
// expected text too. The name is compared with the name property of the thrown error object.
struct ErrorCase {
    const char* script;
    const char* message;
    const char* name;
};

TEST(ErrorMessages, CompileAndRuntimeErrors)
{
    const ErrorCase cases[] = {
        { "a = 1\nb = 2 c = 3", "line 2: expected ; found an identifier", "SyntaxError" },
        { "var o = null;\nvar x = o.y;", "line 2: can't convert null to an object", "TypeError" },
        { "var u;\n\nu.y = 1;", "line 3: can't convert undefined to an object", "TypeError" },
        { "var s = 'abc", "line 1: end of file in string constant", "SyntaxError" },
        { "x = 1;\nreturn 5;", "line 2: return not in a function", "SyntaxError" },
        { "var n = 5;\n\nvar m = new n();", "line 3: new must be given a constructor object",
            "TypeError" },
        { "var m = new Script.Echo();", "line 1: new must be given a constructor object",
            "TypeError" },
        { "var v = 1;\nv();", "line 2: not a function object", "TypeError" },
        { "for (var a, b in o) ;", "line 1: too many variables in for-in expression",
            "SyntaxError" },
        { "for (var in o) ;", "line 1: expected an identifier found in", "SyntaxError" },
        { "switch (1) { x: 1 }", "line 1: expected 'case' or 'default' but found 'an identifier'",
            "SyntaxError" },
        { "switch (1) { default: ; default: ; }", "line 1: default case already defined",
            "SyntaxError" },
        { "try { }", "line 1: 'catch' or 'finally' clause expected after 'try'", "SyntaxError" },
        { "var o = { a: 1, };",
            "line 1: number, string, or identifier expected in object initialiser", "SyntaxError" },
        { "var a = [1 2];", "line 1: ']' or ',' expected, found a number", "SyntaxError" },
        { "const x = 1;", "line 1: expected an expression, found const", "SyntaxError" },
        { "do x++; while (x < 3)", "line 1: expected { found an identifier", "SyntaxError" },
        { "var x = a === b;", "line 1: expected ; found ===", "SyntaxError" },
        { "x = 1;\n\nbreak;", "line 3: 'break' not in a 'for' or 'while' loop", "SyntaxError" },
        { "while (1) {\n break nowhere;\n}", "line 2: can't find label nowhere", "SyntaxError" },
        { "lab: if (1) { continue lab; }", "line 1: labeled 'continue' doesn't mark a loop",
            "SyntaxError" },
        { "var o = { valueOf: 1, toString: 2 };\nvar x = o + 1;",
            "line 2: type error: no default value", "TypeError" },
        { "f() = 1;", "line 1: invalid assignment target", "SyntaxError" },
    };
    ScriptHarness h;
    for (const auto& c : cases) {
        const ESCompletion r = h.run(QString::fromLatin1(c.script));
        // A script that ends without a throw stops the whole test here, since the checks below
        // read r.value as the thrown error. A wrong text is only recorded, so the remaining cases
        // still run.
        ASSERT_EQ(r.type, ESCompletionThrow) << c.script;
        EXPECT_EQ(h.messageOf(r.value).toStdString(), std::string(c.message)) << c.script;
        // This must hold before r.value.object is used in the next check to look up the name.
        ASSERT_EQ(r.value.type, ESTypeObject);
        EXPECT_EQ(h.context->toString(h.context->get(r.value.object, ESContext::intern("name")))
                      .toStdString(),
            std::string(c.name))
            << c.script;
    }
}

TEST(ErrorMessages, TextOfAThrownValueWhoseTextThrows)
{
    // Making the text of a thrown value runs script, which may throw in turn: the text is
    // then that exception's, and a chain that keeps throwing ends without script.
    const struct {
        const char* script;
        const char* text;
    } cases[] = {
        { "throw { message: { toString: function () { throw new Error('inner'); } } };", "inner" },
        { "throw { message: { toString: function () { throw 'plain'; } } };", "plain" },
        { "var m = { toString: function () { throw { message: m }; } }; throw { message: m };",
            "[object Object]" },
        { "throw { message: { toString: function () { return 'fine'; } } };", "fine" },
    };
    // In the third case m throws an object whose message is m again, so each attempt to make a
    // text would lead to another throw. The expected "[object Object]" shows that the chain is cut
    // off instead of being followed for ever.
    ScriptHarness h;
    for (const auto& c : cases) {
        const ESCompletion r = h.run(QString::fromLatin1(c.script));
        ASSERT_EQ(r.type, ESCompletionThrow) << c.script;
        EXPECT_EQ(h.context->thrownText(r.value).toStdString(), std::string(c.text)) << c.script;
    }
    // The parentheses make the braces an object literal instead of a block, so the object itself
    // is the program value. Its toString first matters when textOrThrownText asks for the text
    // below.
    const ESCompletion r
        = h.run(QStringLiteral("({ toString: function () { throw 'no text'; } })"));
    EXPECT_EQ(h.context->textOrThrownText(r.value), QStringLiteral("no text"));
}

TEST(ErrorMessages, ContextIsUsableAfterAnError)
{
    ScriptHarness h;
    // The state is taken before the failing run because the throw comes from inside the call of f,
    // where a scope and a this of the call's own may be in force. The checks below compare against
    // these saved values, the pointers by identity.
    const int depth = h.context->depth;
    ESObject* scope = h.context->scopeChain;
    ESObject* self = h.context->thisObject;
    EXPECT_EQ(h.run(QStringLiteral("function f(a) { var o = null; return o.x; } f(1);")).type,
        ESCompletionThrow);
    EXPECT_EQ(h.context->depth, depth);
    EXPECT_EQ(h.context->scopeChain, scope);
    EXPECT_EQ(h.context->thisObject, self);
    // An ordinary program on the same harness shows that the error has not leaked into the next
    // run.
    EXPECT_EQ(h.valueOf(QStringLiteral("1 + 1")), QStringLiteral("2"));
}

} // namespace
