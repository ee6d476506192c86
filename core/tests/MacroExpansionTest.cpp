/*
 * Pins down how references of the form $(name) and $(name:default) are replaced in a text, and how
 * macro maps are parsed, listed and merged. A table of short inputs runs against one small fixed
 * map; the tests after it build their own maps for texts that would otherwise repeat or grow
 * without end. The date and time tests go through a MacroTable, because the copy of its map is
 * what brings those two names into an expansion. The remaining tests check the table and the list
 * helpers on their own.
 */
#include "core/MacroTable.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QLocale>
#include <QRegularExpression>

namespace {

struct ExpansionCase {
    const char* text;
    const char* expected;
};

class Expansion : public ::testing::TestWithParam<ExpansionCase> { };

TEST_P(Expansion, GivesExpectedText)
{
    // B2 holds a reference as its value, which tells one pass from two. Empty is defined but has
    // no text, which tells an empty value from an unknown name.
    MacroMap map;
    map.insert("A", "x");
    map.insert("B2", "$(A)");
    map.insert("Empty", "");
    const ExpansionCase& c = GetParam();
    EXPECT_EQ(MacroTable::expandMacros(map, QString::fromUtf8(c.text)).toStdString(), c.expected)
        << "input: " << c.text;
}

// An unknown name stays as written unless it has a default. A defined name wins over the default
// even when its value is empty, so $(Empty:d) gives no text at all, not "d".
INSTANTIATE_TEST_SUITE_P(Cases, Expansion,
    ::testing::Values(ExpansionCase { "$(A)", "x" }, ExpansionCase { "$(B)", "$(B)" },
        ExpansionCase { "$(B:dflt)", "dflt" }, ExpansionCase { "$(A:dflt)", "x" },
        ExpansionCase { "$(B:$(A))", "x" },
        // A value is inserted as it stands: no second pass is forced by it.
        ExpansionCase { "$(B2)", "$(A)" },
        // The nested default forces a second pass that expands the value.
        ExpansionCase { "$(B2:$(A))", "x" },
        ExpansionCase { "pre $(A) mid $(A)post", "pre x mid xpost" },
        ExpansionCase { "cost $5", "cost $5" }, ExpansionCase { "end$", "end$" },
        ExpansionCase { "$A", "$A" },
        // An unclosed reference loses its '$' only.
        ExpansionCase { "$(A", "(A" }, ExpansionCase { "a $(A $(B", "a (A (B" },
        // The first ':' splits name from default.
        ExpansionCase { "$(C:\\work)", "\\work" }, ExpansionCase { "$(C:d:e)", "d:e" },
        ExpansionCase { "$(C:f(1))", "f(1)" }, ExpansionCase { "[$(Empty)]", "[]" },
        ExpansionCase { "$(Empty:d)", "" }, ExpansionCase { "$(a)", "$(a)" },
        ExpansionCase { "$( A)", "$( A)" }));

TEST(Expansion, EmptyInputGivesNullText)
{
    // QString("") is empty but not null, so a null result shows that the input is not simply
    // handed back.
    EXPECT_TRUE(MacroTable::expandMacros(MacroMap(), QString("")).isNull());
    EXPECT_TRUE(MacroTable::expandMacros(MacroMap(), QString()).isNull());
    EXPECT_FALSE(MacroTable::expandMacros(MacroMap(), QString("a")).isNull());
}

// Texts whose passes would never settle: the expansion must end, leaving a text.
TEST(Expansion, SelfRegeneratingReferencesTerminate)
{
    MacroMap map;
    map.insert("X", "$(Q:$(X))");
    // Z is undefined, so each reference to Y falls to its defaults and yields two more references
    // to Y.
    map.insert("Y", "$(Z:$(Y))$(Z:$(Y))");
    // P and Q2 lead to each other through the defaults of the undefined R, a cycle of two steps
    // instead of one.
    map.insert("P", "$(R:$(Q2))");
    map.insert("Q2", "$(R:$(P))");
    for (const char* text :
        { "$($(X))", "$($(X)):tail", "$(X:$(X))", "$(Y:$(Y))", "$(P:$(P))", "$($($($(A))))" }) {
        const QString result = MacroTable::expandMacros(map, QString::fromUtf8(text));
        EXPECT_FALSE(result.isEmpty()) << text;
    }
    // The inner $(X) becomes $(Q:$(X)); Q is undefined, so its default $(X) comes back and the
    // text is where it began.
    EXPECT_EQ(MacroTable::expandMacros(map, "$($(X))"), QString("$($(X))"));
}

// A value that holds its own reference twice doubles the text at every forced pass; the
// expansion stops growing it instead of exhausting memory.
TEST(Expansion, DoublingValuesStopGrowing)
{
    MacroMap map;
    map.insert("X", "$(X)$(X)$(Z:$(W))");
    const QString result = MacroTable::expandMacros(map, "$(X)$(Z:$(W))");
    // The lower bound proves that the text did grow over several passes; the upper one, 8388608
    // characters, that the growth was stopped.
    EXPECT_GT(result.size(), 1000);
    EXPECT_LT(result.size(), 8 << 20);
    EXPECT_TRUE(result.startsWith("$(X)$(X)"));
}

TEST(Expansion, DateAndTimeExpandOnlyThroughAMapHoldingThem)
{
    const QString today = QLocale::c().toString(QDate::currentDate(), "d MMMM yyyy");
    MacroTable table;
    // A value set under a system name must not show up: the copy taken below carries the current
    // date instead.
    table.setMacro("Date", "stale");
    const QString date = MacroTable::expandMacros(table.macroMapCopy(), "$(Date)");
    // Around midnight the day may have moved on between the two readings.
    if (date != today) {
        EXPECT_EQ(date, QLocale::c().toString(QDate::currentDate(), "d MMMM yyyy"));
    }
    EXPECT_TRUE(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$")
                    .match(MacroTable::expandMacros(table.macroMapCopy(), "$(Time)"))
                    .hasMatch());
    EXPECT_EQ(MacroTable::expandMacros(MacroMap(), "$(Date)"), QString("$(Date)"));
}

TEST(SystemMacroValue, OnlyExactNames)
{
    QString value = "kept";
    // Case and trailing blanks count, and a name that is not known leaves the output argument
    // untouched.
    EXPECT_FALSE(systemMacroValue("date", value));
    EXPECT_FALSE(systemMacroValue("Date ", value));
    EXPECT_EQ(value, QString("kept"));
    EXPECT_TRUE(systemMacroValue("Date", value));
    // The day has no leading zero: "5 March 2024" matches, "05 March 2024" does not.
    EXPECT_TRUE(QRegularExpression("^[1-9]\\d? [A-Z][a-z]+ \\d{4}$").match(value).hasMatch())
        << value.toStdString();
}

TEST(MacroTable, StartsWithSystemNamesAndSetReplaces)
{
    MacroTable table;
    EXPECT_EQ(table.macroMapCopy().keys(), QStringList({ "Date", "Time" }));
    table.setMacro("A", "1");
    table.setMacro("A", "2");
    MacroMap copy = table.macroMapCopy();
    EXPECT_EQ(copy.value("A"), QString("2"));
    // The copy is independent of the table, so this change must not be seen through the next copy.
    copy.insert("A", "3");
    EXPECT_EQ(table.macroMapCopy().value("A"), QString("2"));
}

TEST(MacroLists, ParseSplitsAtFirstEqualsWithoutTrimming)
{
    // Four entries leave three names: "a" first gets "b=c" and is then replaced by "later". An
    // entry without '=' becomes a name with an empty value.
    const MacroMap map = parseMacroList({ "a=b=c", "d", " e = f ", "a=later" });
    EXPECT_EQ(map.size(), 3);
    EXPECT_EQ(map.value("a"), QString("later"));
    EXPECT_TRUE(map.contains("d"));
    EXPECT_TRUE(map.value("d").isEmpty());
    EXPECT_EQ(map.value(" e "), QString(" f "));
}

TEST(MacroLists, ToListTrimsNamesInNameOrder)
{
    MacroMap map;
    map.insert("b", " 2 ");
    map.insert(" a ", "1");
    map.insert("c", "");
    // Blanks around a name are dropped but those of a value stay, and an empty value still gets
    // its '='.
    EXPECT_EQ(macroMapToList(map), QStringList({ "a=1", "b= 2 ", "c=" }));
}

TEST(MacroLists, MergeSecondWins)
{
    MacroMap first;
    first.insert("a", "1");
    first.insert("b", "1");
    MacroMap second;
    second.insert("b", "2");
    second.insert("c", "2");
    const MacroMap merged = mergeMacroMaps(first, second);
    EXPECT_EQ(merged.value("a"), QString("1"));
    EXPECT_EQ(merged.value("b"), QString("2"));
    EXPECT_EQ(merged.value("c"), QString("2"));
    // Merging builds a new map; the first one keeps its own value for the shared name.
    EXPECT_EQ(first.value("b"), QString("1"));
}

} // namespace
