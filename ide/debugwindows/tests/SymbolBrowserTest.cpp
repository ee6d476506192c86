// The symbol browser on the call-chain executable built with has and ostrel: the name
// filter, the groupings, the row texts, the commands handed to the watch and breakpoints
// windows, and the printed page.
#include "CallStackProgram.h"
#include "TargetTestSupport.h"

#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/debugwindows/SymbolBrowser.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleAction.h"

#include <QComboBox>
#include <QTreeWidgetItemIterator>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Keeps each recorded command as one line of text, in call order, so that a test can compare the
// whole list at once. Only addWatch and locateMemory leave a line; the other calls pass unnoticed.
class RecordedWatches : public EditorWatches {
public:
    void addWatch(const QString& path, int line, const QString& expression) override
    {
        calls.append(QStringLiteral("watch %1 %2 %3").arg(path).arg(line).arg(expression));
    }
    void removeWatch(const QString&, int, const QString&) override { }
    QWidget* window() override { return nullptr; }
    void quickWatch(QWidget*, const QString&, int, const QString&) override { }
    void locateMemory(const QString& address, const QString& size) override
    {
        calls.append(QStringLiteral("memory %1 %2").arg(address, size));
    }
    QWidget* memoryWindow() override { return nullptr; }
    QStringList calls;
};

// Records expression breakpoints alone, apart from the watches, so the order between the two
// recorders is not kept.
class RecordedBreakpoints : public EditorBreakpoints {
public:
    int breakpointState(const Path&, int, int) override { return 1; }
    void setBreakpoint(const Path&, int, int, int) override { }
    void setExpressionBreakpoint(const QString& path, int line, const QString& expression) override
    {
        calls.append(QStringLiteral("breakpoint %1 %2 %3").arg(path).arg(line).arg(expression));
    }
    QStringList calls;
};

// The Properties window: the last set handed over, as "short name=text" rows.
class RecordedProperties : public PropertiesWindowInterface {
public:
    QWidget* widget() override { return nullptr; }
    void addPropertySet(const QString& name, QObject*, const QString& title,
        PropertyValueList* values, bool) override
    {
        // Each set replaces the one before, so the fields describe the latest selection only.
        key = name;
        caption = title;
        rows.clear();
        for (PropertyValue* v : *values)
            rows.append(v->propertyClass()->shortName() + "=" + v->stringValue());
        // The recorder takes the list over. The loop has copied the texts into rows by now, so
        // nothing refers to the values once they are gone.
        delete values;
    }
    void removePropertySet(const QString&) override { }
    // Kept apart from key, which tells a set that was merely handed over from one that was asked
    // to be shown.
    void showPropertySet(const QString& name) override { shown = name; }
    void redrawProperties() override { }
    void redrawPropertyListProperties(PropertyValueList*) override { }
    QMetaObject::Connection connectValueChanged(
        QObject*, std::function<void(PropertyValue*)>) override
    {
        return {};
    }
    QString key;
    QString caption;
    QString shown;
    QStringList rows;
};

// Runs a symbols window on a small linked program, with recorders standing in for the watch and
// breakpoints windows. A test calls load() first, then finds rows by name; the list is empty until
// then.
class SymbolBrowser : public TargetWindowFixture {
protected:
    void SetUp() override
    {
        std::string failure;
        executable = linkTestProgram(scratch.path(), "callchain.s", failure);
        ASSERT_FALSE(executable.isEmpty()) << failure;
        window();
        symbols = std::make_unique<SymbolsWindow>();
        // Only the addresses of these members are handed over, so TearDown has to withdraw them
        // before the fixture is destroyed.
        EditorNeighbours::setWatches(&watches);
        EditorNeighbours::setBreakpoints(&breakpoints);
    }
    void TearDown() override
    {
        EditorNeighbours::setWatches(nullptr);
        EditorNeighbours::setBreakpoints(nullptr);
    }

    // Every symbol row's name, in list order.
    QStringList symbolNames()
    {
        QStringList names;
        // The iterator visits children as well as top-level rows. The cast drops group rows that
        // stand for no symbol, such as a file's, but keeps a section row, which is a symbol
        // itself.
        for (QTreeWidgetItemIterator it(symbols->symbolList()); *it; ++it)
            if (dynamic_cast<SymbolsListViewItem*>(*it))
                names.append((*it)->text(0));
        return names;
    }
    QStringList topLevelNames()
    {
        QStringList names;
        for (int i = 0; i < symbols->symbolList()->topLevelItemCount(); ++i)
            names.append(symbols->symbolList()->topLevelItem(i)->text(0));
        return names;
    }
    // Returns the first symbol row of exactly this name, or null. Tests look a row up again after
    // each load instead of keeping the pointer.
    SymbolsListViewItem* row(const QString& name)
    {
        for (QTreeWidgetItemIterator it(symbols->symbolList()); *it; ++it)
            if (auto* r = dynamic_cast<SymbolsListViewItem*>(*it); r && r->text(0) == name)
                return r;
        return nullptr;
    }
    // Shows the test program in one grouping: 0 by section, 1 by source file, 2 by type, 3
    // alphabetical. The setting is written first because setUpGrouping() takes the grouping from
    // it.
    void load(int grouping, const QString& filter = QString())
    {
        setSetting("Environment/Symbol Browser/Grouping",
            QStringList { "Group By Section", "Group By Source File", "Group By Type",
                "Sort Alphabetically" }[grouping]);
        symbols->setUpGrouping();
        symbols->setUpColumns();
        // Changing the filter text would otherwise emit signals to the window in the middle of the
        // set-up. The blocker lasts until the function returns, so it covers the loading too.
        const QSignalBlocker quiet(symbols->filterBox());
        // The default empty text also clears a filter left by an earlier load in the same test.
        symbols->filterBox()->setEditText(filter);
        // This has to precede loadSymbols(): update() lists the active project's executable, and
        // without a project it leaves the list empty.
        symbols->update();
        symbols->loadSymbols(Path(executable));
    }

    QString executable;
    std::unique_ptr<SymbolsWindow> symbols;
    RecordedWatches watches;
    RecordedBreakpoints breakpoints;
};

TEST_F(SymbolBrowser, TheFilterIsAWildcardPatternMatchedFromTheStartOfTheName)
{
    load(3);
    const QStringList all = symbolNames();
    // Proves that the unfiltered list is filled; otherwise the case that expects no names would
    // pass on an empty list.
    ASSERT_TRUE(all.contains("main")) << all.join(' ').toStdString();
    ASSERT_TRUE(all.contains("format"));
    const struct {
        const char* filter;
        QStringList names;
    } cases[] = {
        { "ma*", { "main" } },
        { "MA*", {} },
        // Without a wildcard the name need only begin with the text.
        { "ma", { "main" } },
        { "*ma*", { "format", "main" } },
        { "  ou?er ", { "outer" } },
    };
    // "ma" finds main but not format, where the letters stand in the middle; only a leading star
    // reaches those. "MA*" finds nothing because case counts. In the last case the outer blanks
    // are dropped and the question mark stands for the "t" of outer.
    for (const auto& c : cases) {
        load(3, QString::fromLatin1(c.filter));
        EXPECT_EQ(symbolNames(), c.names) << c.filter;
    }
}

TEST_F(SymbolBrowser, CyclingFromGroupBySectionGivesAlphabeticalFileAndType)
{
    load(0);
    // The grouping after each call, starting from 0. The cycle does not follow the numbers, and
    // the fourth call is back at the start.
    const int expected[] = { 3, 1, 2, 0 };
    for (int grouping : expected) {
        symbols->cycleGroupByType();
        EXPECT_EQ(symbols->grouping(), grouping);
        // The menu's check mark has to follow a change that did not come from the menu.
        EXPECT_TRUE(symbols->groupingAction(grouping)->isChecked()) << grouping;
    }
}

TEST_F(SymbolBrowser, EachGroupingPutsTheSymbolsUnderTheirGroups)
{
    load(0);
    QStringList tops = topLevelNames();
    // A section's own symbol is its group row, listed once.
    EXPECT_EQ(tops.count("CODE"), 1) << tops.join(' ').toStdString();
    EXPECT_EQ(tops.count("UDATA0"), 1);
    SymbolsListViewItem* main = row("main");
    ASSERT_NE(main, nullptr);
    // A separate check, since the next line would otherwise go through a null parent.
    ASSERT_NE(main->parent(), nullptr);
    EXPECT_EQ(main->parent()->text(0), "CODE");

    load(1);
    ASSERT_NE(row("main"), nullptr);
    ASSERT_NE(row("main")->parent(), nullptr);
    // The group carries the bare file name, without its folder.
    EXPECT_EQ(row("main")->parent()->text(0), "callchain.s");

    load(2);
    tops = topLevelNames();
    EXPECT_TRUE(tops.contains("Sections")) << tops.join(' ').toStdString();
    ASSERT_NE(row("CODE"), nullptr);
    // By type, a section is an ordinary row under "Sections", whereas by section the same symbol
    // is a top-level group.
    EXPECT_EQ(row("CODE")->parent()->text(0), "Sections");

    load(3);
    EXPECT_EQ(row("main")->parent(), nullptr);
    // Sorted by name without regard to case.
    QStringList sorted = symbolNames();
    // The expected list is the shown one sorted again, so this checks the order and not which
    // symbols are listed.
    std::sort(sorted.begin(), sorted.end(),
        [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    EXPECT_EQ(symbolNames(), sorted);
}

TEST_F(SymbolBrowser, RowsShowRangesAndSizesOfTheirSymbols)
{
    load(3);
    const int range = SymbolsWindow::fieldColumn(SymbolsWindow::RangeField);
    const int size = SymbolsWindow::fieldColumn(SymbolsWindow::SizeField);
    // Column 0 holds the name, so fieldColumn() answers 0 for a field that is switched off, as it
    // does for Value below. Columns are looked up rather than fixed because they move when a field
    // is switched.
    ASSERT_GT(range, 0);
    ASSERT_GT(size, 0);
    EXPECT_EQ(SymbolsWindow::fieldColumn(SymbolsWindow::ValueField), 0);
    ASSERT_NE(row("done"), nullptr);
    // A label of no size shows its start.
    EXPECT_EQ(row("done")->text(range), "f00e");
    EXPECT_EQ(row("done")->text(size), "");
    ASSERT_NE(row("table"), nullptr);
    // The end is inclusive: eight bytes from 0x202 run to 0x202 + 8 - 1 = 0x209.
    EXPECT_EQ(row("table")->text(range), "0202-0209");
    EXPECT_EQ(row("table")->text(size), "8 ");
    // The role may hold a vertical flag as well, so only the right-alignment bit is compared.
    EXPECT_EQ(
        row("table")->data(size, Qt::TextAlignmentRole).toInt() & Qt::AlignRight, Qt::AlignRight);

    // Switching Value on moves Range along and keeps its texts.
    symbols->fieldAction(SymbolsWindow::ValueField)->setChecked(true);
    // Loaded again so that the rows are filled for the new set of columns.
    symbols->loadSymbols(Path(executable));
    EXPECT_EQ(SymbolsWindow::fieldColumn(SymbolsWindow::ValueField), 1);
    // Value has eight hexadecimal digits where Range has four.
    EXPECT_EQ(row("table")->text(1), "00000202");
    EXPECT_EQ(
        row("table")->text(SymbolsWindow::fieldColumn(SymbolsWindow::RangeField)), "0202-0209");
    // With all fields off, the name column remains.
    symbols->noColumns();
    EXPECT_EQ(symbols->symbolList()->columnCount(), 1);
}

TEST_F(SymbolBrowser, CommandsHandTheCurrentSymbolToTheWatchAndBreakpointsWindows)
{
    load(3);
    // Nothing is current yet: nothing happens.
    symbols->addToWatch();
    EXPECT_TRUE(watches.calls.isEmpty());
    SymbolsListViewItem* counter = row("counter");
    ASSERT_NE(counter, nullptr);
    // The commands take no argument; they work on the list's current row.
    symbols->symbolList()->setCurrentItem(counter);
    symbols->addToWatch();
    symbols->locateMemory();
    symbols->setExpressionBreakpoint();
    // Taken from the symbol itself, so the expected texts do not depend on where the scratch
    // folder lies.
    const QString file = counter->symbol().fileName();
    const int line = counter->symbol().line();
    // The comparison covers order and number: one watch, then one memory request. The counter is
    // the word at 0x200 and 0x201, just below the table at 0x202, hence size 2.
    EXPECT_EQ(watches.calls,
        QStringList(
            { QStringLiteral("watch %1 %2 counter").arg(file).arg(line), "memory 0x200 2" }));
    EXPECT_EQ(breakpoints.calls,
        QStringList { QStringLiteral("breakpoint %1 %2 counter").arg(file).arg(line) });
}

TEST_F(SymbolBrowser, APrintedPagePadsEveryColumnToItsLongestText)
{
    load(0);
    const QStringList lines = symbols->printLines();
    // Keeps the loop below from passing on an empty or nearly empty page.
    ASSERT_GT(lines.size(), 4);
    for (const QString& line : lines)
        EXPECT_EQ(line.size(), lines.first().size()) << line.toStdString();
    // Each column begins where it does on the first line.
    const int range = SymbolsWindow::fieldColumn(SymbolsWindow::RangeField);
    SymbolsListViewItem* table = row("table");
    ASSERT_NE(table, nullptr);
    // Trimming removes the indent, and the blank after the name keeps out longer names that begin
    // the same way.
    const QString tableLine = *std::find_if(lines.begin(), lines.end(),
        [](const QString& l) { return l.trimmed().startsWith("table "); });
    const QString codeLine = *std::find_if(lines.begin(), lines.end(),
        [](const QString& l) { return l.trimmed().startsWith("CODE "); });
    SymbolsListViewItem* code = row("CODE");
    ASSERT_NE(code, nullptr);
    // An empty text would be found at position 0 of any line, and the comparison of positions
    // would then mean nothing.
    ASSERT_FALSE(code->text(range).isEmpty());
    EXPECT_EQ(tableLine.indexOf(table->text(range)), codeLine.indexOf(code->text(range)));
    // A symbol row is indented one level below its section.
    EXPECT_EQ(tableLine.indexOf("table"), codeLine.indexOf("CODE") + 4);
}

TEST_F(SymbolBrowser, ThePropertiesSheetDescribesTheSelectedSymbolByItsKind)
{
    RecordedProperties sheet;
    // The sheet is a local object, so the test sets the window back to null at its end.
    setPropertiesWindow(&sheet);
    load(3);
    // Making a row current is what sends its properties to the sheet. The rows are returned as a
    // copy, so one symbol's result outlives the next selection.
    const auto describe = [&](const char* name) {
        SymbolsListViewItem* r = row(QString::fromLatin1(name));
        // An ASSERT cannot be used here, because it returns without a value and this lambda
        // returns one.
        EXPECT_NE(r, nullptr) << name;
        if (r)
            symbols->symbolList()->setCurrentItem(r);
        return sheet.rows;
    };
    const QStringList main = describe("main");
    EXPECT_EQ(sheet.key, "symbol-properties");
    EXPECT_EQ(sheet.caption, "Symbol Properties [main]");
    ASSERT_GE(main.size(), 4) << main.join(", ").toStdString();
    EXPECT_EQ(main[0], "(Name)=main");
    EXPECT_EQ(main[1], "Section=CODE");
    // Only the start is compared; the end would change with the length of the code.
    EXPECT_TRUE(main[2].startsWith("Code Range=f000-")) << main[2].toStdString();
    EXPECT_TRUE(main.filter("File Name=").first().endsWith("callchain.s"));
    EXPECT_EQ(main.filter("Code Size=").size(), 1);
    // A label of no size has an address and no size.
    const QStringList done = describe("done");
    EXPECT_TRUE(done.contains("Data Address=f00e")) << done.join(", ").toStdString();
    // The filter matches anywhere in a row, so it would catch "Code Size=" as well as any other
    // size.
    EXPECT_TRUE(done.filter("Size=").isEmpty());
    // A section names no file.
    const QStringList code = describe("CODE");
    EXPECT_TRUE(code.filter("File Name").isEmpty()) << code.join(", ").toStdString();
    // Selecting only hands the set over; this command is what asks the window to show it.
    symbols->properties();
    EXPECT_EQ(sheet.shown, "symbol-properties");
    setPropertiesWindow(nullptr);
}

TEST_F(SymbolBrowser, AnUpdateListsTheActiveProjectsExecutableAndNothingWithoutOne)
{
    // No project is open yet. load() is avoided in this test because it names an executable
    // itself, and the choice made by update() is what counts here.
    symbols->update();
    EXPECT_EQ(symbols->symbolList()->topLevelItemCount(), 0);
    std::string failure;
    const QString example = buildExample(failure);
    ASSERT_FALSE(example.isEmpty()) << failure;
    ASSERT_TRUE(QFileInfo::exists(example)) << example.toStdString();
    setSetting("Environment/Symbol Browser/Grouping", "Sort Alphabetically");
    symbols->setUpGrouping();
    symbols->update();
    EXPECT_TRUE(symbolNames().contains("start")) << symbolNames().join(' ').toStdString();
    EXPECT_TRUE(symbolNames().contains("total"));

    // Without its executable the list stays empty, with no message.
    QFile::remove(example);
    symbols->update();
    EXPECT_EQ(symbols->symbolList()->topLevelItemCount(), 0);
    // The fixture collects the questions and messages put to the user, so an empty list means that
    // none appeared.
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
}

TEST(SymbolRows, NamesThatDifferOnlyInCaseSortTogether)
{
    // The cast selects the constructor that takes a tree, which a bare nullptr would leave open.
    // The rows belong to no tree, as compare() is called directly.
    SymbolsListViewItem lower(static_cast<QTreeWidget*>(nullptr),
        new SymbolInformation(SymbolInformation::Untyped, "abc", 0x10, 0, {}, "CODE", {}, 0, 0));
    SymbolsListViewItem upper(static_cast<QTreeWidget*>(nullptr),
        new SymbolInformation(SymbolInformation::Untyped, "ABC", 0x20, 0, {}, "CODE", {}, 0, 0));
    // The addresses differ, 0x10 and 0x20, so a comparison that fell back on them would not give
    // 0. Both directions are checked because a sort needs them to agree.
    EXPECT_EQ(lower.compare(upper, 0), 0);
    EXPECT_EQ(upper.compare(lower, 0), 0);
}

} // namespace
