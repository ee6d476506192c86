// The execution count and trace windows on the example debugged on the simulator: the
// simulator's own trace and counts, and, where exact numbers matter, entries the simulator
// is told to report.

#include "StoppedExample.h"

#include "ide/debugwindows/TraceWindows.h"

#include <QAction>
#include <QDomDocument>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

namespace {

// The simulator, reporting set trace entries, counts and trace kinds when told to.
class ReportingSimulator : public CountingSimulator {
public:
    // Serves both lists. In a trace entry value is the data and extra the cycle count; in an
    // execution count value is the count and extra fills the third result.
    struct Entry {
        uint32_t address;
        uint32_t value;
        uint32_t extra;
    };

    // Zero means "not set" and leaves the answer to the simulator itself.
    uint32_t traceSupported() const override
    {
        return supported ? supported : CountingSimulator::traceSupported();
    }
    // Rewinds both sources, so the walk starts at the beginning whether nextTraceEntry() then
    // takes the set entries or the simulator's own.
    void firstTraceEntry() override
    {
        cursor = 0;
        CountingSimulator::firstTraceEntry();
    }
    // An empty list means the simulator's real trace, so this class cannot be told to report a
    // trace without entries.
    bool nextTraceEntry(uint32_t* address, uint32_t* data, uint32_t* cycle) override
    {
        if (trace.empty())
            return CountingSimulator::nextTraceEntry(address, data, cycle);
        return next(trace, address, data, cycle);
    }
    // Uses the same cursor as the trace, so one walk has to end before the other begins.
    void firstExecutionCount() override
    {
        cursor = 0;
        CountingSimulator::firstExecutionCount();
    }
    bool nextExecutionCount(uint32_t* address, uint32_t* count, uint32_t* extra) override
    {
        if (counts.empty())
            return CountingSimulator::nextExecutionCount(address, count, extra);
        return next(counts, address, count, extra);
    }

    uint32_t supported = 0;
    std::vector<Entry> trace;
    std::vector<Entry> counts;

private:
    // Hands out one entry and moves on. With three entries the fourth call returns false and
    // leaves the results untouched, until a first...() call rewinds the cursor.
    bool next(const std::vector<Entry>& entries, uint32_t* a, uint32_t* b, uint32_t* c)
    {
        if (cursor >= entries.size())
            return false;
        const Entry& e = entries[cursor++];
        *a = e.address;
        *b = e.value;
        *c = e.extra;
        return true;
    }
    size_t cursor = 0;
};

class TraceWindows : public StoppedExample {
protected:
    TraceWindows()
    {
        // Set in the constructor, so the factory is in place before a test body can have the
        // simulator made.
        makeSimulator = [] { return std::make_unique<ReportingSimulator>(); };
    }
    // The cast holds because the factory above makes no other type. It needs an existing
    // simulator, so the tests call it after startStopped().
    ReportingSimulator& reporting() { return static_cast<ReportingSimulator&>(*sim); }
};

struct MenuState {
    bool checked;
    bool enabled;
};

// Copies the states out by full action text, without the separators. The map loses the order of
// the items, so the caller supplies the menu and can still look at it. Each call needs a new menu,
// since building adds to the one given.
std::map<QString, MenuState> menuStates(TraceWindow& window, QMenu& menu)
{
    window.buildContextMenu(&menu);
    std::map<QString, MenuState> states;
    for (QAction* action : menu.actions())
        if (!action->isSeparator())
            states[action->text()] = { action->isChecked(), action->isEnabled() };
    return states;
}

// Builds its own menu, so the action reflects the target's state at this moment. Qt ignores the
// trigger of a disabled action, and a text that matches none does nothing.
void choose(TraceWindow& window, const QString& text)
{
    QMenu menu;
    window.buildContextMenu(&menu);
    for (QAction* action : menu.actions())
        if (action->text() == text)
            action->trigger();
}

TEST_F(TraceWindows, TheSimulatorsTraceWithTicksBetweenEntries)
{
    window();
    // Created before debugging starts, because the start is when its settings are passed to the
    // target.
    TraceWindow trace;
    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    // The window's settings reached the target when debugging started.
    EXPECT_TRUE(sim->traceEnabled());
    EXPECT_TRUE(sim->traceWrapOnFull());
    EXPECT_EQ(sim->traceKinds(), uint32_t(TraceWindow::Instructions));

    std::vector<uint32_t> cycles;
    std::vector<uint32_t> addresses;
    // Reads the trace straight from the simulator first; these values are what the window's rows
    // are compared with. The walk has to be rewound before its first entry.
    sim->firstTraceEntry();
    for (uint32_t address = 0, data = 0, cycle = 0; sim->nextTraceEntry(&address, &data, &cycle);) {
        cycles.push_back(cycle);
        addresses.push_back(address);
    }
    // Two entries are the least that give a difference, and lines[1] is read below.
    ASSERT_GE(cycles.size(), 2u);

    trace.refresh();
    VindleListView* list = trace.list();
    ASSERT_EQ(size_t(list->topLevelItemCount()), cycles.size());
    for (size_t i = 0; i < cycles.size(); ++i) {
        auto* row = dynamic_cast<TListViewItem*>(list->topLevelItem(int(i)));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->entry, i);
        // The first entry has nothing before it and shows 0; a later one shows its cycle count
        // less that of the entry before.
        EXPECT_EQ(row->ticks, i == 0 ? 0 : cycles[i] - cycles[i - 1]) << i;
        EXPECT_EQ(row->text(2), QString::number(row->ticks));
        EXPECT_EQ(row->address, addresses[i]);
        // The example's code: each entry shows its instruction.
        EXPECT_FALSE(row->text(1).isEmpty());
        // This prefix begins the text of a row that shows raw values instead of an instruction.
        EXPECT_FALSE(row->text(1).startsWith("address:"));
    }
    // Refreshing leaves the newest entry current.
    EXPECT_EQ(list->currentItem(), list->topLevelItem(list->topLevelItemCount() - 1));

    const QStringList lines = trace.textLines();
    ASSERT_EQ(size_t(lines.size()), cycles.size());
    // The saved line starts with the absolute cycle count and leaves the ticks of the first entry
    // blank, where the list shows 0.
    EXPECT_TRUE(lines[0].startsWith(QString::number(cycles[0]) + ", ,")) << lines[0].toStdString();
    EXPECT_TRUE(
        lines[1].startsWith(QStringLiteral("%1, %2,").arg(cycles[1]).arg(cycles[1] - cycles[0])))
        << lines[1].toStdString();

    // A double click makes the row's address the debugger's context.
    auto* first = dynamic_cast<TListViewItem*>(list->topLevelItem(0));
    trace.gotoSource(first);
    EXPECT_EQ(theDebugger->frame(0)->registers->pc(), first->address);

    choose(trace, "Reset");
    EXPECT_EQ(list->topLevelItemCount(), 0);
}

TEST_F(TraceWindows, TicksAreTheDifferenceToTheEntryBefore)
{
    window();
    TraceWindow trace;
    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    // Set once the program has stopped, so the refresh below reads these entries. The counts give
    // ticks of 0, 1050 - 1000 = 50 and 1040 - 1050 = -10, and the rows at address 0 show their raw
    // address and data.
    reporting().trace = { { 0x0, 0x55, 1000 }, { 0x0, 0x66, 1050 }, { 0x0, 0x77, 1040 } };
    trace.refresh();
    VindleListView* list = trace.list();
    ASSERT_EQ(list->topLevelItemCount(), 3);
    EXPECT_EQ(list->topLevelItem(0)->text(2), "0");
    EXPECT_EQ(list->topLevelItem(1)->text(2), "50");
    // A count that went back reads as a negative number.
    EXPECT_EQ(list->topLevelItem(2)->text(2), "-10");
    EXPECT_EQ(list->topLevelItem(0)->text(1), "address:0x0 data:0x55");
    EXPECT_EQ(list->topLevelItem(0)->text(0), "0");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "2");
    const QStringList lines = trace.textLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "1000, ,, 0, , address:0x0 data:0x55");
    EXPECT_EQ(lines[1], "1050, 50,, 0, , address:0x0 data:0x66");
    // The text lines print the same difference unsigned: -10 in 32 bits is 4294967296 - 10 =
    // 4294967286.
    EXPECT_EQ(lines[2], "1040, 4294967286,, 0, , address:0x0 data:0x77");
    // Sorted by ticks, the rows compare as unsigned numbers.
    list->sortItems(2, Qt::AscendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "0");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "1");
    // As unsigned numbers the order is 0, 50, 4294967286. A signed comparison would put this row,
    // shown as -10, first.
    EXPECT_EQ(list->topLevelItem(2)->text(0), "2");
}

TEST_F(TraceWindows, TheMenuFollowsWhatTheTargetCanTrace)
{
    window();
    TraceWindow trace;
    {
        // Without a target: nothing checked, nothing but Reset enabled.
        QMenu menu;
        const auto states = menuStates(trace, menu);
        for (const char* text : { "Enabled", "Wrap on full", "Trace Instructions", "Trace Jumps",
                 "Trace Breakpoints", "Trace Cycles" }) {
            EXPECT_FALSE(states.at(text).checked) << text;
            EXPECT_FALSE(states.at(text).enabled) << text;
        }
        EXPECT_TRUE(states.at("Reset").enabled);
        EXPECT_TRUE(states.count("&Refresh"));
        // The map is sorted by text, so the position of the first item is checked on the menu
        // itself.
        EXPECT_EQ(menu.actions().first()->text(), "Enabled");
    }
    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    // Each mask is a sum of kinds: 0x0B is 1 + 2 + 8, which offers instructions, jumps and cycles;
    // 0x05 is 1 + 4, instructions and breakpoints; 0x08 is cycles alone.
    const struct {
        uint32_t supported;
        bool instructions, jumps, breakpoints, cycles;
    } cases[] = {
        { 0x0B, true, true, false, true },
        { 0x05, true, false, true, false },
        { 0x08, false, false, false, true },
    };
    for (const auto& c : cases) {
        // Takes effect with the next menu built, since the menu asks the target what it supports.
        reporting().supported = c.supported;
        QMenu menu;
        const auto states = menuStates(trace, menu);
        EXPECT_TRUE(states.at("Enabled").enabled);
        EXPECT_TRUE(states.at("Wrap on full").enabled);
        EXPECT_EQ(states.at("Trace Instructions").enabled, c.instructions) << c.supported;
        EXPECT_EQ(states.at("Trace Jumps").enabled, c.jumps) << c.supported;
        EXPECT_EQ(states.at("Trace Breakpoints").enabled, c.breakpoints) << c.supported;
        EXPECT_EQ(states.at("Trace Cycles").enabled, c.cycles) << c.supported;
        EXPECT_TRUE(states.at("Enabled").checked);
    }
    // Gives the simulator its own kinds back. Under the last mask, 0x08, "Trace Jumps" would be
    // disabled and choosing it below would do nothing.
    reporting().supported = 0;

    choose(trace, "Trace Jumps");
    EXPECT_EQ(trace.kind(), int(TraceWindow::Jumps));
    // The choice goes to the running target at once, as well as into the window's own setting.
    EXPECT_EQ(sim->traceKinds(), uint32_t(TraceWindow::Jumps));
    {
        QMenu menu;
        const auto states = menuStates(trace, menu);
        EXPECT_TRUE(states.at("Trace Jumps").checked);
        // The kinds exclude one another: choosing jumps has unchecked instructions.
        EXPECT_FALSE(states.at("Trace Instructions").checked);
        EXPECT_FALSE(states.at("Trace Cycles").checked);
    }

    // Each toggle starts from the target's state; twice brings both back.
    sim->setTraceWrapOnFull(false);
    choose(trace, "Wrap on full");
    EXPECT_TRUE(sim->traceWrapOnFull());
    EXPECT_TRUE(trace.wrapsOnFull());
    choose(trace, "Enabled");
    EXPECT_FALSE(sim->traceEnabled());
    EXPECT_FALSE(trace.tracingEnabled());
    choose(trace, "Enabled");
    EXPECT_TRUE(sim->traceEnabled());
    EXPECT_TRUE(trace.tracingEnabled());
}

TEST_F(TraceWindows, TheSessionKeepsTheTraceSettings)
{
    window();
    TraceWindow trace;
    QDomDocument document;
    QDomElement saved = document.createElement("TraceWindow");
    trace.saveSession(document, saved);
    // A window that has loaded nothing saves its defaults.
    EXPECT_EQ(saved.firstChildElement("Trace").attribute("enabled"), "Yes");
    EXPECT_EQ(saved.firstChildElement("Trace").attribute("type"), "1");

    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<TraceWindow><Trace enabled=\"No\" wrap=\"No\" type=\"4\"/></TraceWindow>")));
    // Takes the parent element and looks for "Trace" among its children. The values differ from
    // the defaults, so a load without effect would be noticed.
    trace.loadSession(document, document.documentElement());
    EXPECT_FALSE(trace.tracingEnabled());
    EXPECT_FALSE(trace.wrapsOnFull());
    EXPECT_EQ(trace.kind(), 4);
    QDomDocument again;
    QDomElement written = again.createElement("TraceWindow");
    trace.saveSession(again, written);
    const QDomElement element = written.firstChildElement("Trace");
    EXPECT_EQ(element.attribute("enabled"), "No");
    EXPECT_EQ(element.attribute("wrap"), "No");
    EXPECT_EQ(element.attribute("type"), "4");
    // Rules out attributes beyond the three read above.
    EXPECT_EQ(element.attributes().count(), 3);

    // Without the element nothing changes; a missing attribute keeps its setting.
    ASSERT_TRUE(document.setContent(QStringLiteral("<TraceWindow><Other/></TraceWindow>")));
    trace.loadSession(document, document.documentElement());
    EXPECT_EQ(trace.kind(), 4);
    ASSERT_TRUE(
        document.setContent(QStringLiteral("<TraceWindow><Trace type=\"x\"/></TraceWindow>")));
    trace.loadSession(document, document.documentElement());
    // An attribute that is present but not a number counts as 0, unlike a missing one, which keeps
    // its setting. That is why tracing is still off in the next check, from the first load.
    EXPECT_EQ(trace.kind(), 0);
    EXPECT_FALSE(trace.tracingEnabled());

    // The loaded settings reach the target when debugging starts.
    ASSERT_TRUE(document.setContent(QStringLiteral(
        "<TraceWindow><Trace enabled=\"No\" wrap=\"No\" type=\"4\"/></TraceWindow>")));
    // Loaded while nothing is being debugged, so the settings have to wait in the window until the
    // start.
    trace.loadSession(document, document.documentElement());
    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    // By default tracing and wrapping are on, so these values can only come from the loaded
    // session.
    EXPECT_FALSE(sim->traceEnabled());
    EXPECT_FALSE(sim->traceWrapOnFull());
    EXPECT_EQ(sim->traceKinds(), 4u);
}

TEST_F(TraceWindows, ExecutionCountsSortAsNumbersAndSaveInDecimal)
{
    window();
    ExecutionCountWindow counts;
    // Without a running target a refresh gives an empty list rather than an error.
    counts.refresh();
    EXPECT_EQ(counts.list()->topLevelItemCount(), 0);
    EXPECT_TRUE(counts.textLines().isEmpty());

    std::string failure;
    ASSERT_TRUE(startStopped(failure)) << failure;
    // The example's loop: the add before the decrement ran ten times.
    counts.refresh();
    VindleListView* list = counts.list();
    ASSERT_GT(list->topLevelItemCount(), 0);
    bool loopSeen = false;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto* row = dynamic_cast<EListViewItem*>(list->topLevelItem(i));
        ASSERT_TRUE(row);
        EXPECT_EQ(row->text(1), "0x" + QString::number(row->address, 16));
        // Looks for the count of ten in any row, so the test does not depend on the loop's
        // address.
        loopSeen = loopSeen || row->count == 10;
    }
    EXPECT_TRUE(loopSeen);

    // As text these counts would sort as 100, 12, 9; as numbers they sort as 9, 12, 100. The
    // highest address comes first, so sorting by address has to move rows too.
    reporting().counts = { { 0xf000, 9, 0 }, { 0x1100, 12, 0 }, { 0x1104, 100, 0 } };
    counts.refresh();
    // The simulator's own counts are replaced, not added to.
    ASSERT_EQ(list->topLevelItemCount(), 3);
    list->sortItems(0, Qt::AscendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "9");
    EXPECT_EQ(list->topLevelItem(1)->text(0), "12");
    EXPECT_EQ(list->topLevelItem(2)->text(0), "100");
    list->sortItems(1, Qt::AscendingOrder);
    EXPECT_EQ(list->topLevelItem(0)->text(1), "0x1100");
    EXPECT_EQ(list->topLevelItem(1)->text(1), "0x1104");
    EXPECT_EQ(list->topLevelItem(2)->text(1), "0xf000");

    const QStringList lines = counts.textLines();
    ASSERT_EQ(lines.size(), 3);
    // The list is now sorted by address, yet the lines keep the order in which the target reported
    // them: the first is the entry at 0xf000, 61440 in decimal, which is the last row of the list.
    // The next, 0x1100, is 4352.
    EXPECT_TRUE(lines[0].startsWith("9, 61440, ")) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].startsWith("12, 4352, ")) << lines[1].toStdString();

    // A double click makes the row's address the debugger's context.
    auto* row = dynamic_cast<EListViewItem*>(list->topLevelItem(0));
    counts.gotoSource(row);
    // The first row is the one sorted there by address, 0x1100, not the first entry reported.
    EXPECT_EQ(theDebugger->frame(0)->registers->pc(), 0x1100u);
}

} // namespace
