/*
 * Checks how the output window maps names to panes, keeps its view buttons in step with the
 * visible pane and forwards stepping and view commands to that pane. The fixture fills one window
 * with two build logs and a text pane, and the tests switch between them by name. The one test
 * outside the fixture covers a window with no panes.
 */
#include "ide/toolwindows/OutputWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/TextLogWidget.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class OutputWindowTest : public ::testing::Test {
protected:
    // Default member initialisers run before this body, so the three panes exist when addPane
    // receives them.
    OutputWindowTest()
    {
        window.addPane(QStringLiteral("&Build Log"), buildLog);
        window.addPane(QStringLiteral("&Target Log"), targetLog);
        window.addPane(QStringLiteral("Debug Messages"), text);
    }
    OutputWindow window;
    BuildLog* buildLog = new BuildLog;
    BuildLog* targetLog = new BuildLog;
    TextLogWidget* text = new TextLogWidget;
};

} // namespace

TEST(OutputWindowEmpty, DoesNothingWithoutPanes)
{
    OutputWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("$ide_output_window"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Output"));
    EXPECT_EQ(window.paneSelector()->count(), 0);
    // With no visible pane these commands have no target and must simply return.
    window.locateNext();
    window.locatePrevious();
    window.showHierarchical();
    window.showFlat();
    EXPECT_EQ(window.visiblePane(), nullptr);
    EXPECT_FALSE(window.isPaneShown(QStringLiteral("Build Log")));
}

TEST_F(OutputWindowTest, NamesWithOrWithoutAmpersandsSelectOnePane)
{
    EXPECT_EQ(window.paneNames(), QStringList({ "&Build Log", "&Target Log", "Debug Messages" }));
    EXPECT_EQ(window.paneSelector()->itemText(0), QStringLiteral("Build Log"));
    // All three spellings reduce to "Build Log" once the ampersand is dropped.
    for (const char* name : { "&Build Log", "Build Log", "Build &Log" }) {
        // Switching away first makes each pass prove its own spelling; otherwise the pane left by
        // the previous pass would satisfy the checks.
        window.showPane(QStringLiteral("&Target Log"));
        window.showPane(QString::fromLatin1(name));
        EXPECT_EQ(window.visiblePane(), buildLog) << name;
        EXPECT_TRUE(window.isPaneShown(QStringLiteral("&Build Log"))) << name;
        EXPECT_FALSE(window.isPaneShown(QStringLiteral("&Target Log"))) << name;
    }
    // An unknown name leaves the visible pane as it was.
    window.showPane(QStringLiteral("APDU Log"));
    EXPECT_EQ(window.visiblePane(), buildLog);
}

TEST_F(OutputWindowTest, TextPaneDisablesTheViewButtons)
{
    window.showPane(QStringLiteral("Debug Messages"));
    EXPECT_FALSE(window.treeViewButton()->isEnabled());
    EXPECT_FALSE(window.flatViewButton()->isEnabled());
    window.showFlat();

    // Changed while hidden, so the buttons must take their state from the log when it is shown.
    targetLog->showFlat();
    window.showPane(QStringLiteral("&Target Log"));
    EXPECT_TRUE(window.treeViewButton()->isEnabled());
    EXPECT_FALSE(window.treeViewButton()->isChecked());
    EXPECT_TRUE(window.flatViewButton()->isChecked());
    window.showHierarchical();
    EXPECT_TRUE(targetLog->isHierarchical());
    EXPECT_TRUE(window.treeViewButton()->isChecked());
    EXPECT_FALSE(window.flatViewButton()->isChecked());
}

TEST_F(OutputWindowTest, AddingAPaneKeepsTheVisibleOneAndDuplicatesStay)
{
    window.showPane(QStringLiteral("&Target Log"));
    // Of two panes with one name, showPane picks the one added last.
    auto* second = new BuildLog;
    window.addPane(QStringLiteral("Find all 'x'"), new BuildLog);
    window.addPane(QStringLiteral("Find all 'x'"), second);
    EXPECT_EQ(window.visiblePane(), targetLog);
    EXPECT_EQ(window.paneNames().count(QStringLiteral("Find all 'x'")), 2);
    window.showPane(QStringLiteral("Find all 'x'"));
    EXPECT_EQ(window.visiblePane(), second);
}

TEST_F(OutputWindowTest, LocateStepsTheVisibleLogOnly)
{
    window.showPane(QStringLiteral("&Target Log"));
    QSignalSpy buildNotes(buildLog, &BuildLog::note);
    QSignalSpy targetNotes(targetLog, &BuildLog::note);
    window.locateNext();
    window.locatePrevious();
    EXPECT_EQ(buildNotes.count(), 0);
    // Two steps through an empty log give one note each.
    EXPECT_EQ(targetNotes.count(), 2);
    window.showPane(QStringLiteral("Debug Messages"));
    window.locateNext();
    EXPECT_EQ(targetNotes.count(), 2);
}
