/*
 * Checks which rows the clock dialog offers at each clock-control level and which values it holds
 * after OK, Reset and Cancel. ClockTarget supplies the level and the module names, shown flattens
 * the tree into text to compare, and item finds a row to tick. The dialogs are never executed: the
 * tests call their slots or click their buttons, which act at once without an event loop.
 */
#include "target/widgets/ClockControlEditor.h"
#include "target/jtag/MSP430TargetInterface2.h"

#include <QApplication>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <map>

namespace {

// Qt needs the application object before the first widget, so each test calls this first; the
// static is made once and shared. QApplication keeps references to argc and argv, which therefore
// have to be static as well.
QApplication& application()
{
    static int argc = 1;
    static char name[] = "target_widgets_tests";
    static char* argv[] = { name, nullptr };
    static QApplication app(argc, argv);
    return app;
}

// A hardware target whose clock-control level and module names the test chooses.
class ClockTarget : public MSP430TargetInterface2 {
public:
    explicit ClockTarget(int level)
        : MSP430TargetInterface2(nullptr, "Clock")
        , level(level)
    {
    }
    void reconnect() override { }
    int clockControlLevel() override { return level; }
    // Sixteen modules of which four have names: bits 0, 1, 4 and 14, together 0x4013.
    int clockModuleCount() override { return 16; }
    QString clockModuleName(int module) override
    {
        static const std::map<int, const char*> names = { { 0, "Watchdog Timer" }, { 1, "TimerA" },
            { 4, "Basic Timer" }, { 14, "MCLK (Pin)" } };
        auto n = names.find(module);
        return n == names.end() ? QString() : QString::fromLatin1(n->second);
    }

    int level;
};

// The items as "group/item=checked" lines, in list order.
std::vector<std::string> shown(ClockControlEditor& editor)
{
    std::vector<std::string> out;
    QTreeWidget* list = editor.listView();
    for (int g = 0; g < list->topLevelItemCount(); ++g) {
        QTreeWidgetItem* group = list->topLevelItem(g);
        // Stands in the helper so that each listing also checks that its groups are open.
        EXPECT_TRUE(group->isExpanded());
        for (int i = 0; i < group->childCount(); ++i) {
            QTreeWidgetItem* item = group->child(i);
            out.push_back(group->text(0).toStdString() + "/" + item->text(0).toStdString() + "="
                + (item->checkState(0) == Qt::Checked ? "1" : "0"));
        }
    }
    return out;
}

// Searches recursively because the rows are children of the groups, and returns the first match or
// null. The text should name one row only: at level 2 "Basic Timer" stands in both the module and
// the software group, while "TimerA" and "Timer A" differ by the space.
QTreeWidgetItem* item(ClockControlEditor& editor, const QString& text)
{
    const auto found = editor.listView()->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST(ClockControlEditor, LevelsDecideTheGroups)
{
    application();
    ClockTarget none(0);
    ClockControlEditor bare(&none, 0x2E, 0x1234, true, false, true);
    EXPECT_EQ(shown(bare),
        (std::vector<std::string> { "Software Clock Control/Basic Timer=1",
            "Software Clock Control/Timer A=0", "Software Clock Control/Timer B=1" }));
    bare.accept();
    EXPECT_EQ(bare.result(), QDialog::Accepted);
    // Level 0 has no general rows, so accepting clears that word, while the module word passes
    // through untouched.
    EXPECT_EQ(bare.general(), 0u);
    EXPECT_EQ(bare.module(), 0x1234u);
    EXPECT_TRUE(bare.basicTimer());

    ClockTarget standard(1);
    // 0x22 is 0x02 + 0x20, so ACLK and TACLK start ticked.
    ClockControlEditor one(&standard, 0x22, 0, false, false, false);
    EXPECT_EQ(shown(one),
        (std::vector<std::string> { "General Clock Control/ACLK=1", "General Clock Control/SMCLK=0",
            "General Clock Control/MCLK=0", "General Clock Control/TACLK=1",
            "Software Clock Control/Basic Timer=0", "Software Clock Control/Timer A=0",
            "Software Clock Control/Timer B=0" }));

    ClockTarget extended(2);
    // 0x0011 has bits 0 and 4 set: the watchdog and the basic timer.
    ClockControlEditor two(&extended, 0x2E, 0x0011, false, true, false);
    EXPECT_EQ(shown(two),
        (std::vector<std::string> { "General Clock Control/ACLK=1", "General Clock Control/SMCLK=1",
            "General Clock Control/MCLK=1", "Module Clock Control/Watchdog Timer=1",
            "Module Clock Control/TimerA=0", "Module Clock Control/Basic Timer=1",
            "Module Clock Control/MCLK (Pin)=0", "Software Clock Control/Basic Timer=0",
            "Software Clock Control/Timer A=1", "Software Clock Control/Timer B=0" }));
    item(two, QStringLiteral("TimerA"))->setCheckState(0, Qt::Checked);
    item(two, QStringLiteral("SMCLK"))->setCheckState(0, Qt::Unchecked);
    two.accept();
    // 0x2E loses 0x20, which has no row at level 2, and 0x04 for the unticked SMCLK, leaving 0x0A.
    // The module word gains bit 1 for TimerA: 0x11 becomes 0x13.
    EXPECT_EQ(two.general(), 0x0Au);
    EXPECT_EQ(two.module(), 0x0013u);
}

TEST(ClockControlEditor, ResetThenOkAndCancel)
{
    application();
    ClockTarget extended(2);
    // Starts with both words empty and the three timers on, the reverse of the reset values, so
    // that each check below depends on the reset.
    ClockControlEditor editor(&extended, 0, 0, true, true, true);
    QPushButton* resetButton = nullptr;
    QPushButton* cancel = nullptr;
    for (QPushButton* b : editor.findChildren<QPushButton*>()) {
        if (b->text() == QLatin1String("Reset"))
            resetButton = b;
        if (b->text() == QLatin1String("Cancel"))
            cancel = b;
    }
    ASSERT_TRUE(resetButton && cancel);
    resetButton->click();
    editor.accept();
    EXPECT_EQ(editor.general(), 0x0Eu); // TACLK is not offered at level 2
    // Only named modules have a row to read back, so the reset word is cut down to their bits,
    // which leaves 0x4013.
    EXPECT_EQ(editor.module(), 0x60D7u & 0x4013u);
    EXPECT_FALSE(editor.basicTimer() || editor.timerA() || editor.timerB());

    ClockControlEditor cancelled(&extended, 0x02, 0x1, true, false, false);
    // The tick changes only the tree; rejecting never reads it, so the word is still 0x02 below.
    item(cancelled, QStringLiteral("ACLK"))->setCheckState(0, Qt::Unchecked);
    cancel->click();
    cancelled.reject();
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_EQ(cancelled.general(), 0x02u);
    EXPECT_TRUE(cancelled.basicTimer());
}
