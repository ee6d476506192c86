// Value texts in every radix, the extended data tip rows, and the one-line text of an
// evaluation, both from a builder fed by hand and from the real debugger stopped in the
// example on the simulator.

#include "TargetTestSupport.h"

#include "debugger/DebugValue.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/TextVariableView.h"
#include "ide/debugwindows/VariableValueText.h"

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Fixture for the value text tests. The base fixture supplies the window, the settings access and
// the example build. This class adds control over the extended tip formats and the colour that the
// expected tip markup needs.
class ValueTexts : public TargetWindowFixture {
protected:
    // An empty list writes "No" for the six formats, so each test starts with tips off whatever
    // the settings held before.
    ValueTexts() { setTips({}); }
    // Switches on the named extended-tip formats and off the others.
    void setTips(const QStringList& on)
    {
        // Each of the six names is written on every call, so a call replaces the previous
        // selection instead of adding to it. A name in the list that is not one of these six has
        // no effect.
        for (const char* name :
            { "ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal" })
            setSetting(QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/")
                    + QLatin1String(name),
                on.contains(QLatin1String(name)) ? QStringLiteral("Yes") : QStringLiteral("No"));
    }
    // The tip's label colour; the window is made first, as the tip takes its colour.
    QString dark() { return window().palette().color(QPalette::Dark).name(); }
};

// One row of the formatting table: mode goes into the default display setting, radix is passed to
// formatValue, and text is the expected result. A radix of -1 means that the setting decides.
struct FormatCase {
    const char* mode;
    DebugValue value;
    int radix;
    const char* text;
};

TEST_F(ValueTexts, FormatValueWritesEachRadixUnderEachDefault)
{
    // The second argument is the size in bytes, and it sets the padding. Two bytes give four
    // hexadecimal digits, and in octal a leading 0 plus six digits, hence "0000007".
    const DebugValue seven = DebugValue::makeSigned(7, 2);
    // Minus one in two bytes has the bit pattern 0xFFFF, which reads as 65535 in the unsigned
    // format and -1 in the decimal one.
    const DebugValue minusOne = DebugValue::makeSigned(-1, 2);
    const DebugValue byte5 = DebugValue::makeUnsigned(5, 1);
    const DebugValue letter = DebugValue::makeUnsigned('A', 1);
    const DebugValue real(2.5, 4);
    // Rows with radix -1 follow the mode, while the others show that an explicit radix overrides
    // it: seven under Hexadecimal with radix 8 still reads as octal. The boolean and the string
    // ignore both.
    const FormatCase cases[] = {
        { "Hexadecimal", seven, -1, "0x0007" },
        { "Decimal", minusOne, -1, "-1" },
        { "Binary", byte5, -1, "0b00000101" },
        { "Unsigned Decimal", minusOne, -1, "65535" },
        { "ASCII", letter, -1, "A" },
        { "ASCII", seven, -1, "\\u0007" },
        { "Octal", seven, -1, "0000007" },
        // Floating point stays decimal under any default.
        { "ASCII", real, -1, "2.5" },
        { "Hexadecimal", real, -1, "2.5" },
        { "Hexadecimal", seven, 1, "\\u0007" },
        { "Hexadecimal", byte5, 2, "0b00000101" },
        { "Hexadecimal", seven, 8, "0000007" },
        { "Decimal", DebugValue::makeUnsigned(0x37, 2), 16, "0x0037" },
        { "Hexadecimal", minusOne, 10, "-1" },
        { "Hexadecimal", minusOne, 11, "65535" },
        { "Hexadecimal", DebugValue(true), -1, "true" },
        { "Hexadecimal", DebugValue(QStringLiteral("text"), 4), 16, "text" },
    };
    for (const FormatCase& c : cases) {
        // The setting has to be written before the call, because a radix of -1 is resolved against
        // it when the value is formatted.
        setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"),
            QString::fromLatin1(c.mode));
        EXPECT_EQ(formatValue(c.value, c.radix), QString::fromLatin1(c.text))
            << c.mode << " radix " << c.radix;
    }
    // The format is a printf pattern, so 2.5 becomes 2.500000e+00. The mode is still Hexadecimal
    // from the last table row, which again leaves the floating point value decimal.
    setSetting(QStringLiteral("Environment/Debugger/Floating Point Format Display"), "%e");
    EXPECT_EQ(formatValue(real, -1), "2.500000e+00");
}

TEST_F(ValueTexts, DefaultRadixFollowsTheSetting)
{
    // Four of these codes are the number base itself. Unsigned decimal is 11, to be distinct from
    // signed decimal at 10, and ASCII is 1.
    const QPair<const char*, int> modes[] = { { "Hexadecimal", 16 }, { "Decimal", 10 },
        { "Binary", 2 }, { "Unsigned Decimal", 11 }, { "ASCII", 1 }, { "Octal", 8 } };
    for (const auto& m : modes) {
        setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"),
            QString::fromLatin1(m.first));
        EXPECT_EQ(defaultDisplayRadix(), m.second) << m.first;
    }
}

TEST_F(ValueTexts, ExtendedTipRowsComeInTheirOrderForEnabledFormatsOnly)
{
    // Placeholder 1 is the value text, 2 the format label and 3 the label colour. The markup is
    // compared character by character, so a change to the tip's markup has to be repeated here.
    const QString row = QStringLiteral(
        "<tr><td align=\"right\" width=\"50%\"><b>%1</b>&nbsp;</td width=\"50%\"><td><font "
        "color=\"%3\">&nbsp;%2</font></td></tr>");
    // One byte of 65 gives a different text in most formats: 0x41, 0b01000001, 0101 and A.
    const DebugValue value = DebugValue::makeUnsigned(65, 1);
    // Called only to have the window made before the first tip is asked for; the colour is not
    // used here.
    dark();
    EXPECT_FALSE(extendedTipsEnabled());
    EXPECT_EQ(extendedTipRows(value), "");

    // The formats are named in another order than the rows expected below, which shows that the
    // row order is fixed and does not follow the selection.
    setTips({ "ASCII", "Decimal", "Hexadecimal", "Binary", "Octal", "Unsigned Decimal" });
    EXPECT_TRUE(extendedTipsEnabled());
    EXPECT_EQ(extendedTipRows(value),
        row.arg("65", "decimal", dark()) + row.arg("0x41", "hexadecimal", dark())
            + row.arg("0b01000001", "binary", dark()) + row.arg("0101", "octal", dark())
            + row.arg("A", "ASCII", dark()) + row.arg("65", "unsigned", dark()));

    // Minus two in one byte is 0xFE, so the binary row reads 11111110 and the unsigned row 254.
    // The other four formats are off again.
    setTips({ "Unsigned Decimal", "Binary" });
    EXPECT_EQ(extendedTipRows(DebugValue::makeSigned(-2, 1)),
        row.arg("0b11111110", "binary", dark()) + row.arg("254", "unsigned", dark()));
    // Values that are not numbers give their plain text.
    EXPECT_EQ(extendedTipRows(DebugValue(true)), "true");
}

// What the debugger delivers for a top-level item, scripted.
struct Delivery {
    enum Kind { value, beginStruct, endStruct, beginArray, endArray };
    Kind kind;
    const char* name;
    // Becomes a signed two-byte value. For a structure or an array it is the value of the heading,
    // and for an end step it is unused.
    int number;
};

// Plays the steps into the view in order. The parents returned by the begin calls are dropped and
// the end calls get null, so the view has to follow the nesting from the order of the calls alone.
// A script must therefore balance its begin and end steps.
void deliver(TextVariableView& view, std::initializer_list<Delivery> steps)
{
    for (const Delivery& d : steps) {
        const QString name = QString::fromLatin1(d.name);
        const DebugValue v = DebugValue::makeSigned(d.number, 2);
        switch (d.kind) {
        case Delivery::value:
            view.addValue(name, name, v, "int", nullptr);
            break;
        case Delivery::beginStruct:
            view.beginStruct(name, name, v, "struct s", nullptr, 4);
            break;
        case Delivery::beginArray:
            view.beginArray(name, name, v, "int[]", nullptr, 4);
            break;
        case Delivery::endStruct:
            view.endStruct(nullptr);
            break;
        case Delivery::endArray:
            view.endArray(nullptr);
            break;
        }
    }
}

TEST_F(ValueTexts, TheOneLineTextOfStructuresAndArrays)
{
    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");
    // With a limit of three, a fourth element is what turns the end of the list into dots.
    setSetting(QStringLiteral("Environment/Debugger/Maximum Array Elements Displayed"), "3");
    using D = Delivery;
    struct Case {
        // The list does not own its steps. Their storage lives as long as the cases array below,
        // so a Case must not be copied to a place that outlives it.
        std::initializer_list<Delivery> steps;
        const char* text;
    };
    // Structure members are written with their names, array elements without. Exactly three
    // elements fill the limit and show no dots; the fourth is replaced by them.
    const Case cases[] = {
        { { { D::value, "x", 5 } }, "5" },
        { { { D::beginStruct, "s", 0 }, { D::endStruct, "", 0 } }, "{}" },
        { { { D::beginArray, "a", 0 }, { D::endArray, "", 0 } }, "[]" },
        { { { D::beginStruct, "s", 0 }, { D::value, "len", 2 }, { D::value, "max", -1 },
              { D::endStruct, "", 0 } },
            "{len: 2, max: -1}" },
        { { { D::beginArray, "a", 0 }, { D::value, "[0]", 1 }, { D::value, "[1]", 2 },
              { D::value, "[2]", 3 }, { D::endArray, "", 0 } },
            "[1, 2, 3]" },
        { { { D::beginArray, "a", 0 }, { D::value, "[0]", 1 }, { D::value, "[1]", 2 },
              { D::value, "[2]", 3 }, { D::value, "[3]", 4 }, { D::endArray, "", 0 } },
            "[1, 2, 3, ...]" },
        // Structures below the top level add nothing; an inner array is one value.
        { { { D::beginArray, "a", 0 }, { D::beginStruct, "[0]", 0 }, { D::value, "m", 1 },
              { D::endStruct, "", 0 }, { D::endArray, "", 0 } },
            "[]" },
        { { { D::beginStruct, "s", 0 }, { D::beginArray, "buf", 9 }, { D::value, "[0]", 1 },
              { D::endArray, "", 0 }, { D::value, "n", 4 }, { D::endStruct, "", 0 } },
            "{buf: 9, n: 4}" },
    };
    for (const Case& c : cases) {
        // A new view for each case, so that no text carries over from the one before.
        TextVariableView view;
        deliver(view, c.steps);
        EXPECT_EQ(view.getSimpleValueString(), QString::fromLatin1(c.text)) << c.text;
    }
    TextVariableView view;
    // The count is passed in as the array's size and comes back as the number of elements wanted:
    // 8 becomes 4, one more than the limit of three, so that the view can tell that there are
    // more.
    int count = 8;
    EXPECT_EQ(view.arrayDisplay("a", "int[8]", &count), 2);
    EXPECT_EQ(count, 4);
    deliver(view, { { D::beginStruct, "s", 0 }, { D::endStruct, "", 0 } });
    EXPECT_EQ(view.getFormattedValueString(), "{...}");
}

TEST_F(ValueTexts, TheRealDebuggerDeliversTheStoppedExamplesWord)
{
    // An empty path means that the build failed, with the reason in failure; the test then ends
    // before anything is connected.
    std::string failure;
    const QString executable = buildExample(failure);
    ASSERT_FALSE(executable.isEmpty()) << failure;
    MSP430OrvaneWindow& w = window();
    CountingSimulator sim;
    w.connectTargetInterface(&sim, true);
    startAndBreakSoon(w, 400);
    waitStopped(w);
    ASSERT_EQ(w.ideState(), VindleWindow::Stopped) << questions.join('\n').toStdString();
    ASSERT_TRUE(theDebugger);

    setSetting(QStringLiteral("Environment/Debugger/Default Variable Display Mode"), "Decimal");
    const DebugContext here { theDebugger->frame(0), QString(), 0 };
    TextVariableView view;
    // The second argument is the name to show and the third the expression that is read.
    ASSERT_TRUE(theDebugger->evaluate(here, "total", "*(int*)&total", &view));
    EXPECT_EQ(view.kind(), TextVariableView::plainItem);
    EXPECT_EQ(view.getSimpleValueString(), "55");
    // 55 is 3 * 16 + 7, so the single enabled format gives 0x0037 for the two-byte word.
    setTips({ "Hexadecimal" });
    EXPECT_EQ(view.getFormattedValueString(),
        QStringLiteral("<tr><td align=\"right\" width=\"50%\"><b>0x0037</b>&nbsp;</td "
                       "width=\"50%\"><td><font color=\"%1\">&nbsp;hexadecimal</font></td></tr>")
            .arg(dark()));
    // An expression that does not read delivers nothing.
    TextVariableView nothing;
    // Starts as true, so the check below passes only if evaluate returned false or threw. Either
    // way of refusing the expression is accepted.
    bool delivered = true;
    try {
        delivered = theDebugger->evaluate(here, "x", "1 +", &nothing);
    } catch (const ParserException&) {
        delivered = false;
    }
    EXPECT_FALSE(delivered);
    EXPECT_TRUE(nothing.name().isEmpty());
    w.stopDebugging();
    // The simulator is a local of this test and the window is not, so the window has to let go of
    // it before the function returns.
    w.connectTargetInterface(nullptr, true);
}

} // namespace
