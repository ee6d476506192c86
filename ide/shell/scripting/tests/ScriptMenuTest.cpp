/*
 * Fills popup menus with the entries of a test description and chooses them in code, to see which
 * script ran and what came out of it. ScriptIde puts the script system in place and records
 * message boxes, so each test makes it first. A script's own result leaves as an HException, which
 * is turned into plain text for comparing, while a refused run shows up as a recorded box.
 */
#include "ScriptTestSupport.h"

#include "core/HException.h"
#include "ide/commands/Actions.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QAction* entry(QMenu& menu, const QString& text)
{
    for (QAction* action : menu.actions())
        if (action->text() == text)
            return action;
    return nullptr;
}

// What choosing the entry let out of the script system.
std::string chosen(QMenu& menu, const QString& text)
{
    QAction* action = entry(menu, text);
    if (!action)
        return "(no entry)";
    try {
        action->trigger();
    } catch (const HException& e) {
        return e.message;
    }
    return "(no exception)";
}

TEST(ScriptMenuItems, EachEntryRunsItsOwnTextAlsoWhenTheMenuIsFilledTwice)
{
    ScriptIde ide;
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(QStringLiteral(ORV_TEST_DATA "/scripts.xml")));
    VindlePopupMenu first(nullptr);
    VindlePopupMenu second(nullptr);
    builder.populate(&first, "ScriptMenu");
    builder.populate(&second, "ScriptMenu");
    for (QMenu* menu : { static_cast<QMenu*>(&first), static_cast<QMenu*>(&second) }) {
        EXPECT_EQ(chosen(*menu, "First"), "same");
        EXPECT_EQ(chosen(*menu, "Second"), "same");
        EXPECT_EQ(chosen(*menu, "Other"), "other 6");
        EXPECT_EQ(chosen(*menu, "Plain"), "(no exception)");
    }
    // Each entry has a text of its own, the second fill's after the first's.
    const int base = entry(first, "First")->data().toInt();
    EXPECT_EQ(entry(first, "Second")->data().toInt(), base + 1);
    // The first fill uses up four numbers: if its First has 0, the second fill's First has 4.
    EXPECT_EQ(entry(second, "First")->data().toInt(), base + 4);
    EXPECT_FALSE(entry(first, "Plain")->data().isValid());
    EXPECT_TRUE(ide.recorder.boxes.empty());
}

TEST(ScriptMenuItems, AnEntryChosenWhileAScriptRunsIsRefused)
{
    ScriptIde ide;
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(QStringLiteral(ORV_TEST_DATA "/scripts.xml")));
    VindlePopupMenu menu(nullptr);
    builder.populate(&menu, "ScriptMenu");
    std::string refused;
    bool stillRunning = false;
    // The timer waits for events to be served, which the running Spin does, so this happens in the
    // middle of that script. The stop at its end lets Spin finish.
    QTimer::singleShot(0, [&] {
        refused = chosen(menu, "Other");
        stillRunning = ide.scripts.isRunning();
        ide.actions->javaScriptStopScript->activate();
    });
    EXPECT_EQ(chosen(menu, "Spin"), "(no exception)");
    // Had Other run, the text would be "other 6". A refused entry throws nothing and shows the box
    // checked below.
    EXPECT_EQ(refused, "(no exception)");
    EXPECT_TRUE(stillRunning);
    const std::vector<Box> boxes { { "Error", "Script already running." } };
    EXPECT_EQ(ide.recorder.boxes, boxes);
}

} // namespace
