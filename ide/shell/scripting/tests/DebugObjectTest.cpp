/*
 * Checks which script values Debug.evaluate makes of a debugger's reports, using a debugger that
 * knows a fixed set of expressions. Each case runs a script that evaluates its expression, has the
 * script function d describe the value as text and throws that text with Vindle.SetError. The
 * helper described catches the exception, and its message is compared with the expected text. The
 * debugger is set globally, so the test sets it before the cases and clears it after them.
 */
#include "ScriptTestSupport.h"

#include "core/HException.h"
#include "debugger/DebugValue.h"
#include "debugger/MSP430Debugger.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/VariableListBuilder.h"
#include "ide/shell/scripting/DebugScriptObject.h"

#include <gtest/gtest.h>

namespace {

// A debugger that reports a few made-up expressions through the builder, asking it the
// display questions as the real one does.
class ReportingDebugger : public MSP430Debugger {
public:
    bool evaluate(const DebugContext&, const QString& name, const QString& expression,
        VariableListBuilder* b) override
    {
        auto number = [](int64_t n) { return DebugValue::makeSigned(n, 2); };
        // Members are reported with the whole outer expression, so only the name tells them apart.
        auto add = [&](const char* member, const DebugValue& v) {
            b->addValue(QString::fromLatin1(member), expression, v, QStringLiteral("int"), nullptr);
        };
        // The outermost value must be asked for under its own expression as name; otherwise the
        // evaluation fails and the case sees undefined.
        if (name != expression)
            return false;
        if (expression == "s") {
            auto parent = b->beginStruct(name, expression, DebugValue(), "struct s", nullptr, 4);
            add("a", number(1));
            add("b", number(2));
            b->endStruct(parent);
        } else if (expression == "arr") {
            int count = 3;
            const int mode = b->arrayDisplay(expression, "int", &count);
            // The builder has to ask for single elements and leave the count at 3. Any other
            // answer makes the evaluation fail, which shows as undefined in the case.
            if (mode != VariableListBuilder::arrayExpanded || count != 3)
                return false;
            auto parent = b->beginArray(name, expression, DebugValue(), "int[3]", nullptr, 6);
            add("[0]", number(10));
            add("[1]", number(-20));
            // Unsigned, so two bytes of ones must arrive as 65535 and not as -1, while the signed
            // element before it keeps its -20. The expected keys are 0, 1 and 2, without the
            // brackets of the reported names.
            add("[2]", DebugValue::makeUnsigned(65535, 2));
            b->endArray(parent);
        } else if (expression == "text") {
            int count = 8;
            if (b->arrayDisplay(expression, "char", &count) != VariableListBuilder::arrayText
                || count != 8)
                return false;
            // A zero byte follows hello and further characters follow that. The case expects just
            // hello, so the string has to end at the zero.
            b->addValue(name, expression, DebugValue("hello\0xyz", 8), "char *", nullptr);
        } else if (expression == "p") {
            int count = 0;
            // The address must not be null here: for a char pointer of 0 the builder is expected
            // to choose pointerValue, as the next branch checks.
            if (b->pointerDisplay(expression, "char", 0x200, &count)
                != VariableListBuilder::pointerText)
                return false;
            b->addValue(name, expression, DebugValue("pointed", 255), "char *", nullptr);
        } else if (expression == "ip") {
            // A pointer to int, and a char pointer that is null, show their values.
            int count = 0;
            if (b->pointerDisplay(expression, "int", 0x200, &count)
                    != VariableListBuilder::pointerValue
                || b->pointerDisplay(expression, "char", 0, &count)
                    != VariableListBuilder::pointerValue)
                return false;
            // 0x200 is the 512 that the case expects, as a plain number.
            b->addValue(name, expression, DebugValue::makeUnsigned(0x200, 2), "int *", nullptr);
        } else if (expression == "1 == 1") {
            b->addValue(name, expression, DebugValue(true), "bool", nullptr);
        } else if (expression == "f") {
            b->addValue(name, expression, DebugValue(2.5, 4), "float", nullptr);
        } else if (expression == "withLength") {
            // Two members are reported, but the script must read 7 from length, the member's own
            // value, and not the count 2.
            auto parent = b->beginStruct(name, expression, DebugValue(), "struct l", nullptr, 4);
            add("length", number(7));
            add("x", number(1));
            b->endStruct(parent);
        } else if (expression == "nested") {
            // Each begin call gives the parent that the matching end call takes back, so
            // containers close innermost first. The member d comes after both inner containers are
            // closed and must land in the outer structure, whose length is then 3: inner, list and
            // d.
            auto outer = b->beginStruct(name, expression, DebugValue(), "struct n", nullptr, 8);
            auto inner = b->beginStruct("inner", expression, DebugValue(), "struct i", nullptr, 2);
            add("c", number(3));
            b->endStruct(inner);
            auto list = b->beginArray("list", expression, DebugValue(), "int[2]", nullptr, 4);
            add("[0]", number(1));
            add("[1]", number(2));
            b->endArray(list);
            add("d", number(4));
            b->endStruct(outer);
        } else if (expression == "fails") {
            // The case expects undefined and no message box, so this exception must not surface as
            // a script error.
            throw ParserException("no symbol fails");
        } else if (expression == "empty") {
            // Parsed, but nothing to report.
        } else {
            return false;
        }
        // Success alone gives no value: for the expression empty nothing was added to the builder,
        // and the script must get undefined.
        return true;
    }
};

// Describes a script value: plain values by type and text, containers by their members
// (without length) and then their length.
const char* describe = R"(
function d(v) {
  if (typeof v != "object" || v == null) return typeof v + ":" + v;
  var array = v.constructor == Array;
  var s = array ? "[" : "{";
  var keys = new Array();
  for (var k in v)
    if (k != "length") keys[keys.length] = k;
  keys.sort();
  for (var i = 0; i < keys.length; i++)
    s += keys[i] + "=" + d(v[keys[i]]) + ",";
  return s + "length=" + d(v.length) + (array ? "]" : "}");
}
)";

std::string described(ScriptIde& ide, const QString& expression)
{
    try {
        // The expression is pasted in as script source behind the text of d, so a case can be any
        // script expression, such as an array of several evaluations. SetError carries the
        // description out of the run as an exception.
        ide.scripts.run(
            QString::fromLatin1(describe) + "Vindle.SetError(d(" + expression + "));", true);
    } catch (const HException& e) {
        return e.message;
    }
    // Reached when the run ended without SetError throwing, for instance after a script error that
    // was shown in a box.
    return "(no exception)";
}

TEST(DebugScriptObject, EvaluateTurnsTheDebuggersReportIntoOneScriptValue)
{
    ReportingDebugger debugger;
    setScriptDebugger(&debugger);
    // The function d sorts the keys and puts length last, so the expected texts do not follow the
    // order of the reports: in nested, d comes before inner and list although it was reported
    // last.
    const struct {
        const char* expression;
        const char* value;
    } cases[] = {
        { "Debug.evaluate('s')", "{a=number:1,b=number:2,length=number:2}" },
        { "Debug.evaluate('arr')", "[0=number:10,1=number:-20,2=number:65535,length=number:3]" },
        { "Debug.evaluate('text')", "string:hello" },
        { "Debug.evaluate('p')", "string:pointed" },
        { "Debug.evaluate('ip')", "number:512" },
        { "Debug.evaluate('1 == 1')", "boolean:true" },
        { "Debug.evaluate('f')", "number:2.5" },
        // A member named length keeps its value.
        { "Debug.evaluate('withLength')", "{x=number:1,length=number:7}" },
        { "Debug.evaluate('nested')",
            "{d=number:4,inner={c=number:3,length=number:1},list=[0=number:1,1=number:2,"
            "length=number:2],length=number:3}" },
        { "Debug.evaluate('no such thing')", "undefined:undefined" },
        { "Debug.evaluate('fails')", "undefined:undefined" },
        { "Debug.evaluate('empty')", "undefined:undefined" },
        // Each evaluation starts afresh.
        { "[Debug.evaluate('s').a, Debug.evaluate('arr').length, Debug.evaluate('f')]",
            "[0=number:1,1=number:3,2=number:2.5,length=number:3]" },
        // The stepping methods do nothing and give their first argument.
        { "Debug.go()", "undefined:undefined" },
        { "Debug.go(5)", "number:5" },
        { "Debug['break']('b')", "string:b" },
        { "Debug.stepto('main', 3)", "string:main" },
        { "Debug.stepover()", "undefined:undefined" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        // A new IDE for each case keeps a box recorded in one from counting in the next.
        ScriptIde ide;
        // EXPECT rather than ASSERT lets the test go on after a mismatch, so it still reaches the
        // line that clears the global pointer to the local debugger.
        EXPECT_EQ(described(ide, QString::fromLatin1(c.expression)), c.value);
        EXPECT_EQ(ide.recorder.boxes, std::vector<Box>());
    }
    setScriptDebugger(nullptr);
    // The expression s gave a structure above; with no debugger set the same evaluation must give
    // undefined.
    ScriptIde ide;
    EXPECT_EQ(described(ide, "Debug.evaluate('s')"), "undefined:undefined");
}

} // namespace
