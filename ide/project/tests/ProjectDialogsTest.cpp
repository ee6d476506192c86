/*
 * Tests the project dialogs for configurations, dependencies, batch build, macros and options on a
 * private copy of a solution. A typical test selects a row, clicks or types as a user would,
 * leaves the dialog, then compares the saved file or asks ProjectSystem. Four of the dialogs must
 * drop all edits unless they are accepted, which the parameterised suite checks, while the
 * configurations dialog stores a row's changes as soon as the row is left. The final suite saves a
 * batch choice and lets the command-line builder act on it.
 */
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"
#include "ide/project/BatchBuildConfigurationsDialog.h"
#include "ide/project/MacroDialog.h"
#include "ide/project/ProjectConfigurationsDialog.h"
#include "ide/project/ProjectDependenciesDialog.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectOptionsDialog.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/settings/PropertyListView.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleTabGroup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString&, const QString&) override { }
};

QStringList texts(QTreeWidget* tree)
{
    QStringList list;
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        list.append(tree->topLevelItem(i)->text(0));
    return list;
}

QStringList checkedTexts(QTreeWidget* tree)
{
    QStringList list;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        if (tree->topLevelItem(i)->checkState(0) == Qt::Checked)
            list.append(tree->topLevelItem(i)->text(0));
    }
    return list;
}

// Searches all levels for an exact text and gives the first match, so a text that occurs twice
// finds only one row; null when there is none.
QTreeWidgetItem* findRow(QTreeWidget* tree, const QString& text)
{
    const QList<QTreeWidgetItem*> found
        = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
}

// A click where a user clicks: on the row's check box, or on its text.
void clickRow(QTreeWidget* tree, QTreeWidgetItem* item, bool onBox)
{
    // An ASSERT in a helper ends only the helper: the test goes on after the failure is recorded.
    ASSERT_TRUE(item);
    // The row must be in view, or its rectangle would be empty or lie outside the area that can be
    // clicked.
    tree->scrollToItem(item);
    const QRect rect = tree->visualItemRect(item);
    QStyleOptionViewItem option;
    option.initFrom(tree);
    option.rect = rect;
    // The style needs to know that the row has a check box and a text, or it cannot say where the
    // box is drawn.
    option.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
    const QRect box
        = tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, tree);
    // 30 pixels to the right of the box is past its edge and on the row's text, where a click
    // selects but must not toggle.
    const QPoint at = onBox ? box.center() : QPoint(box.right() + 30, rect.center().y());
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, at);
}

void clickBox(QTreeWidget* tree, const QString& text)
{
    clickRow(tree, findRow(tree, text), true);
}

void choose(QComboBox* box, const QString& text)
{
    const int index = box->findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    // setCurrentIndex() emits no activated(), which a real choice by the user does, so that signal
    // is sent by hand afterwards.
    box->setCurrentIndex(index);
    emit box->activated(index);
}

// Reads the file with xmllint instead of the project's own loader, so what was written is checked
// independently. If xmllint cannot be started the result is an empty string, which looks like a
// missing attribute. The trailing newline is trimmed.
QString xpath(const QString& file, const QString& expression)
{
    QProcess p;
    p.start(QStringLiteral("xmllint"), { QStringLiteral("--xpath"), expression, file });
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The Deps solution copied to a folder of its own: App depends on Lib and Util, Lib on
// Util, Zed on Aux and on a project that does not exist; a hidden configuration "Hidden".
// Every check saves the solution there and compares the file.
class ProjectDialogsTest : public ::testing::Test {
protected:
    explicit ProjectDialogsTest(
        const char* solution = "Deps.hzp", const QString& from = QStringLiteral(ORV_TEST_DATA))
    {
        name = QString::fromLatin1(solution);
        QFile::copy(from + "/" + name, dir.filePath(name));
        // A copy takes over the permissions of its source, which may be read-only, and saved()
        // writes to this file.
        QFile(dir.filePath(name)).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_TRUE(window.loadSolution(dir.filePath(name)));
        // The reference is the solution as the program itself writes it, so a later difference
        // means changed content and not just another layout of the shipped file.
        original = saved();
    }
    ~ProjectDialogsTest() override
    {
        // The hook may still hold a lambda that refers to locals of the finished test, so it is
        // cleared here.
        setTextAsker({});
        window.closeSolution();
    }

    QByteArray saved()
    {
        // This also refreshes the file on disk. xpath() reads that file, so a test has to call
        // saved() after an edit and before it looks at the file.
        projects.saveSolutionAs(projects.root(), dir.filePath(name));
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QString file() const { return dir.filePath(name); }
    ProjectElement* project(const QString& projectName)
    {
        return ProjectSystem::findProject(projects.root(), projectName);
    }
    QString dependencies(const QString& projectName, const QString& configuration)
    {
        return ProjectSystem::elementPropertyValue(
            project(projectName), projects.projectDependenciesProperty(), configuration);
    }

    QTemporaryDir dir;
    QString name;
    MSP430ProjectSystem projects;
    // Defines the build properties that the options grids show.
    MSP430BuildSystem system { QStringList() };
    ServicesDouble services;
    ProjectWindow window { projects, &services };
    QByteArray original;
};

// ---- Build configurations

TEST_F(ProjectDialogsTest, ConfigurationsListEveryConfigurationButCommon)
{
    ProjectConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    QTreeWidgetItem* top = dialog.configurationTree->topLevelItem(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(0), "Deps");
    QStringList shown;
    for (int i = 0; i < top->childCount(); ++i)
        shown.append(top->child(i)->text(0));
    // Common is missing and Hidden is present: the dialog edits hidden configurations as well.
    EXPECT_EQ(shown, (QStringList { "Debug", "Fast", "Hidden", "Release" }));
    // New needs the solution row and Remove a configuration row; with no row selected both are
    // off.
    EXPECT_FALSE(dialog.newButton->isEnabled());
    EXPECT_FALSE(dialog.removeButton->isEnabled());

    dialog.configurationTree->setCurrentItem(findRow(dialog.configurationTree, "Debug"));
    // A configuration is not offered as its own parent: Debug is left out of the list while Debug
    // is selected.
    EXPECT_EQ(texts(dialog.inheritsList), (QStringList { "Fast", "Hidden", "Release" }));
    EXPECT_TRUE(dialog.removeButton->isEnabled());
    EXPECT_FALSE(dialog.newButton->isEnabled());
}

TEST_F(ProjectDialogsTest, HidingAConfigurationStoresHiddenAndDropsItFromTheLists)
{
    ProjectConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    dialog.configurationTree->setCurrentItem(findRow(dialog.configurationTree, "Release"));
    QTest::mouseClick(dialog.hiddenCheck, Qt::LeftButton);
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    saved();
    EXPECT_EQ(xpath(file(), "string(/solution/configuration[@Name='Release']/@hidden)"), "Yes");
    // The last argument decides whether hidden names are included; with false, Release has to be
    // gone.
    EXPECT_FALSE(
        ProjectSystem::configurationNames(projects.root(), false, false).contains("Release"));
}

TEST_F(ProjectDialogsTest, InheritsTogglesAreStoredOnLeavingAndDroppedByEscape)
{
    ProjectConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    dialog.configurationTree->setCurrentItem(findRow(dialog.configurationTree, "Debug"));
    clickBox(dialog.inheritsList, "Fast");
    EXPECT_EQ(checkedTexts(dialog.inheritsList), QStringList { "Fast" });
    // Leaving the row is what stores its ticks. Debug therefore keeps Fast even though Escape ends
    // the dialog later, while the tick made on Release is still pending at that point and is lost.
    dialog.configurationTree->setCurrentItem(findRow(dialog.configurationTree, "Release"));
    EXPECT_EQ(
        ProjectSystem::inheritedConfigurations(projects.root(), "Debug"), QStringList { "Fast" });
    clickBox(dialog.inheritsList, "Fast");
    QTest::keyClick(&dialog, Qt::Key_Escape);
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(ProjectSystem::inheritedConfigurations(projects.root(), "Release").isEmpty());
    saved();
    EXPECT_EQ(
        xpath(file(), "string(/solution/configuration[@Name='Debug']/@inherited_configurations)"),
        "Fast");
}

TEST_F(ProjectDialogsTest, ToggleOnAndOffStillWritesTheList)
{
    ProjectConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    ProjectElement* release = projects.root()->findConfiguration("Release");
    // The property must be absent at the start, or its presence at the end would prove nothing.
    // Two clicks return the box to its first state, yet the row counts as touched and an empty
    // list is written.
    ASSERT_FALSE(release->hasProperty("inherited_configurations"));
    dialog.configurationTree->setCurrentItem(findRow(dialog.configurationTree, "Release"));
    clickBox(dialog.inheritsList, "Debug");
    clickBox(dialog.inheritsList, "Debug");
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    EXPECT_TRUE(release->hasProperty("inherited_configurations"));
    EXPECT_TRUE(ProjectSystem::inheritedConfigurations(projects.root(), "Release").isEmpty());
}

TEST_F(ProjectDialogsTest, RemoveDeletesTheConfigurationOfTheProjectsBelow)
{
    ProjectConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    // Two in all, one at the solution and one in a project below it. Removing the solution's row
    // has to take both, while the single Debug entry must stay.
    ASSERT_EQ(xpath(file(), "count(//configuration[@Name='Release'])"), "2");
    dialog.configurationTree->setCurrentItem(findRow(dialog.configurationTree, "Release"));
    QTest::mouseClick(dialog.removeButton, Qt::LeftButton);
    EXPECT_FALSE(findRow(dialog.configurationTree, "Release"));
    EXPECT_EQ(dialog.configurationTree->currentItem(), nullptr);
    EXPECT_FALSE(dialog.removeButton->isEnabled());
    QTest::mouseClick(dialog.okButton, Qt::LeftButton);
    saved();
    EXPECT_EQ(xpath(file(), "count(//configuration[@Name='Release'])"), "0");
    EXPECT_EQ(xpath(file(), "count(//configuration[@Name='Debug'])"), "1");
}

TEST_F(ProjectDialogsTest, NewAsksForANameAndAddsOnlyANewOne)
{
    struct Case {
        const char* answer;
        bool confirmed;
        QStringList configurations;
    };
    const QStringList before { "Debug", "Fast", "Hidden", "Release" };
    // The cases share one solution, so their order matters. Debug exists, the blank answer is no
    // name and the third answer is cancelled, so these three leave four names; the confirmed Small
    // comes last and makes five.
    const Case cases[] = {
        { "Debug", true, before },
        { "", true, before },
        { "Small", false, before },
        { "Small", true, { "Debug", "Fast", "Hidden", "Release", "Small" } },
    };
    for (const Case& c : cases) {
        QStringList asked;
        // The asker returns the text also when ok is false, so the cancelled case passes only if
        // the dialog looks at ok and not just at the text.
        setTextAsker(
            [&](QWidget*, const QString& caption, const QString& label, const QString&, bool* ok) {
                asked.append(caption + " | " + label);
                *ok = c.confirmed;
                return QString::fromLatin1(c.answer);
            });
        ProjectConfigurationsDialog dialog(nullptr, projects);
        dialog.show();
        dialog.configurationTree->setCurrentItem(dialog.configurationTree->topLevelItem(0));
        ASSERT_TRUE(dialog.newButton->isEnabled());
        QTest::mouseClick(dialog.newButton, Qt::LeftButton);
        EXPECT_EQ(asked, QStringList { "Add Configuration | Configuration Name:" });
        EXPECT_EQ(ProjectSystem::configurationNames(projects.root(), false, true), c.configurations)
            << c.answer;
        // This holds for the refused Debug as well: after a confirmed, non-empty name no row is
        // current, whether or not a configuration was added.
        if (c.confirmed && *c.answer) {
            EXPECT_EQ(dialog.configurationTree->currentItem(), nullptr) << c.answer;
            EXPECT_FALSE(dialog.newButton->isEnabled());
        }
    }
}

// ---- Dependencies and build order

TEST_F(ProjectDialogsTest, AProjectThatDependsOnTheSelectedOneCannotBeChecked)
{
    // App and Lib already reach Util, so making Util depend on either would close a circle. Aux
    // and Zed do not lead to Util and stay free.
    ProjectDependenciesDialog dialog(nullptr, projects, project("Util"), true);
    dialog.show();
    EXPECT_EQ(dialog.tabs->currentIndex(), 0);
    EXPECT_EQ(texts(dialog.dependencyList),
        (QStringList { "App (would cause cycle)", "Aux", "Lib (would cause cycle)", "Zed" }));
    QTreeWidgetItem* lib = findRow(dialog.dependencyList, "Lib (would cause cycle)");
    EXPECT_FALSE(lib->flags() & Qt::ItemIsEnabled);
    clickRow(dialog.dependencyList, lib, true);
    EXPECT_EQ(lib->checkState(0), Qt::Unchecked);
    EXPECT_EQ(saved(), original);
}

TEST_F(ProjectDialogsTest, StoredDependenciesComeFirstInStoredOrder)
{
    ProjectDependenciesDialog dialog(nullptr, projects, project("App"), true);
    dialog.show();
    EXPECT_EQ(dialog.configurationBox->currentText(), "Common");
    // The stored value "Lib;Util" comes first in its own order; the projects that are not in it
    // follow, here Aux and Zed.
    EXPECT_EQ(texts(dialog.dependencyList), (QStringList { "Lib", "Util", "Aux", "Zed" }));
    EXPECT_EQ(checkedTexts(dialog.dependencyList), (QStringList { "Lib", "Util" }));
    // The configuration box offers no hidden configuration.
    EXPECT_EQ(dialog.configurationBox->findText("Hidden"), -1);
}

TEST_F(ProjectDialogsTest, MovingACheckedDependencyChangesTheStoredOrder)
{
    ProjectDependenciesDialog dialog(nullptr, projects, project("App"), true);
    dialog.show();
    QTreeWidgetItem* util = findRow(dialog.dependencyList, "Util");
    dialog.dependencyList->setCurrentItem(util);
    EXPECT_TRUE(dialog.moveUpAction->isEnabled());
    EXPECT_TRUE(dialog.moveDownAction->isEnabled());

    // Below the unchecked Aux: only checked rows count, so the value stays.
    dialog.moveDownAction->trigger();
    EXPECT_EQ(texts(dialog.dependencyList), (QStringList { "Lib", "Aux", "Util", "Zed" }));
    EXPECT_EQ(dependencies("App", "Common"), "Lib;Util");
    // From Lib, Aux, Util, Zed the first step only passes the unchecked Aux and the value stays
    // "Lib;Util". The second passes Lib and gives "Util;Lib". The new value can be read before
    // accept(), because the dialog works on the project while it is open.
    dialog.moveUpAction->trigger();
    dialog.moveUpAction->trigger();
    EXPECT_EQ(texts(dialog.dependencyList), (QStringList { "Util", "Lib", "Aux", "Zed" }));
    EXPECT_FALSE(dialog.moveUpAction->isEnabled());
    EXPECT_EQ(dependencies("App", "Common"), "Util;Lib");

    // An unchecked row has no place in the stored value, so it cannot be moved.
    dialog.dependencyList->setCurrentItem(findRow(dialog.dependencyList, "Aux"));
    EXPECT_FALSE(dialog.moveUpAction->isEnabled());
    EXPECT_FALSE(dialog.moveDownAction->isEnabled());

    dialog.accept();
    saved();
    EXPECT_EQ(xpath(file(),
                  "string(/solution/project[@Name='App']/configuration[@Name='Common']/"
                  "@project_dependencies)"),
        "Util;Lib");
}

TEST_F(ProjectDialogsTest, AListEqualToTheInheritedValueWritesNothing)
{
    ProjectDependenciesDialog dialog(nullptr, projects, project("Lib"), true);
    dialog.show();
    // Debug shows no tick although Lib depends on Util: what is inherited is not drawn as checked.
    // Ticking Util gives the same list as the inherited one, so no own value is stored for Debug
    // and the file stays byte for byte the same.
    choose(dialog.configurationBox, "Debug");
    EXPECT_TRUE(checkedTexts(dialog.dependencyList).isEmpty());
    clickBox(dialog.dependencyList, "Util");
    EXPECT_EQ(checkedTexts(dialog.dependencyList), QStringList { "Util" });
    dialog.accept();
    EXPECT_EQ(saved(), original);
}

TEST_F(ProjectDialogsTest, AnUnresolvedNameIsNotShownAndTheNextChangeDropsIt)
{
    ProjectDependenciesDialog dialog(nullptr, projects, project("Zed"), true);
    dialog.show();
    // The stored value also names a project that does not exist. It has no row, and the next
    // change writes the value from the checked rows, so Zed ends with "Aux;Util".
    EXPECT_EQ(checkedTexts(dialog.dependencyList), QStringList { "Aux" });
    clickBox(dialog.dependencyList, "Util");
    EXPECT_EQ(dependencies("Zed", "Common"), "Aux;Util");
}

TEST_F(ProjectDialogsTest, TheSolutionShowsNoDependenciesAndBuildsEveryProject)
{
    ProjectDependenciesDialog dialog(nullptr, projects, projects.root(), false);
    dialog.show();
    // The last constructor argument picks the first page: true opens the dependencies, false the
    // build order.
    EXPECT_EQ(dialog.tabs->currentWidget(), dialog.buildOrderPage);
    EXPECT_EQ(dialog.dependencyList->topLevelItemCount(), 0);
    QStringList order;
    for (int i = 0; i < dialog.buildOrderList->count(); ++i)
        order.append(dialog.buildOrderList->item(i)->text());
    EXPECT_EQ(order.size(), 5);
    for (const char* name : { "App", "Aux", "Lib", "Util", "Zed" })
        EXPECT_EQ(order.count(name), 1) << name;
    // Only the order that dependencies force is checked: Util before Lib before App, and Aux
    // before Zed. Places between unrelated projects are left open, and the unknown dependency of
    // Zed must not add an entry.
    EXPECT_LT(order.indexOf("Util"), order.indexOf("Lib"));
    EXPECT_LT(order.indexOf("Lib"), order.indexOf("App"));
    EXPECT_LT(order.indexOf("Aux"), order.indexOf("Zed"));
}

TEST_F(ProjectDialogsTest, TheBuildOrderTabShowsStagedDependencies)
{
    ProjectDependenciesDialog dialog(nullptr, projects, project("Aux"), true);
    dialog.show();
    // Not yet accepted, but the build order already counts it: Util has to be built before Aux.
    // Other projects are not listed, as Aux is the selected element.
    clickBox(dialog.dependencyList, "Util");
    dialog.tabs->setCurrentWidget(dialog.buildOrderPage);
    QStringList order;
    for (int i = 0; i < dialog.buildOrderList->count(); ++i)
        order.append(dialog.buildOrderList->item(i)->text());
    EXPECT_EQ(order, (QStringList { "Util", "Aux" }));
}

TEST_F(ProjectDialogsTest, WithoutAProjectNothingIsShown)
{
    ProjectDependenciesDialog dialog(nullptr, projects, nullptr, true);
    dialog.show();
    EXPECT_EQ(dialog.projectTree->currentItem(), nullptr);
    EXPECT_EQ(dialog.dependencyList->topLevelItemCount(), 0);
    EXPECT_EQ(dialog.buildOrderList->count(), 0);
    EXPECT_EQ(dialog.configurationBox->count(), 0);
}

// ---- Batch build

TEST_F(ProjectDialogsTest, BatchBuildOffersVisibleConfigurationsAndChecksTheStoredOnes)
{
    BatchBuildConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    EXPECT_EQ(dialog.configurationList->topLevelItemCount(), 0);
    dialog.projectTree->setCurrentItem(findRow(dialog.projectTree, "App"));
    EXPECT_EQ(dialog.configurationBox->currentText(), "Common");
    // Hidden can be chosen as the place where a value is stored, but it is not offered among the
    // configurations to build.
    EXPECT_NE(dialog.configurationBox->findText("Hidden"), -1);
    EXPECT_EQ(texts(dialog.configurationList), (QStringList { "Debug", "Fast", "Release" }));
    EXPECT_EQ(checkedTexts(dialog.configurationList), (QStringList { "Debug", "Release" }));

    // A click beside the box selects the row without toggling it, so accepting must leave the file
    // as it was.
    clickRow(dialog.configurationList, findRow(dialog.configurationList, "Fast"), false);
    EXPECT_EQ(checkedTexts(dialog.configurationList), (QStringList { "Debug", "Release" }));
    dialog.accept();
    EXPECT_EQ(saved(), original);
}

TEST_F(ProjectDialogsTest, ClearingEveryBoxStoresAnEmptyOwnValue)
{
    BatchBuildConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    dialog.projectTree->setCurrentItem(findRow(dialog.projectTree, "App"));
    clickBox(dialog.configurationList, "Debug");
    clickBox(dialog.configurationList, "Release");
    EXPECT_TRUE(checkedTexts(dialog.configurationList).isEmpty());
    dialog.accept();
    EXPECT_TRUE(projects.batchBuildConfigurations(project("App"), "Common").isEmpty());
    saved();
    // An own empty value is not the same as none: the attribute has to exist, since without it an
    // inherited list could apply again.
    EXPECT_EQ(xpath(file(),
                  "count(/solution/project[@Name='App']/configuration[@Name='Common']/"
                  "@batch_build_configurations)"),
        "1");
}

TEST_F(ProjectDialogsTest, ABatchChoiceInAConfigurationIsStoredThere)
{
    BatchBuildConfigurationsDialog dialog(nullptr, projects);
    dialog.show();
    dialog.projectTree->setCurrentItem(findRow(dialog.projectTree, "Lib"));
    choose(dialog.configurationBox, "Release");
    clickBox(dialog.configurationList, "Fast");
    // The choice stays when another element lists the configuration too.
    dialog.projectTree->setCurrentItem(findRow(dialog.projectTree, "Util"));
    EXPECT_EQ(dialog.configurationBox->currentText(), "Release");
    dialog.accept();
    EXPECT_EQ(projects.batchBuildConfigurations(project("Lib"), "Release"), QStringList { "Fast" });
    EXPECT_TRUE(projects.batchBuildConfigurations(project("Lib"), "Common").isEmpty());
}

// ---- Macros

class MacroDialogTest : public ProjectDialogsTest {
protected:
    MacroDialogTest()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        // The macro table is global, so this gives the System page a known entry whatever ran
        // before.
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral("/opt/orvane"));
    }
    QString macros(const QString& projectName, const QString& configuration)
    {
        return ProjectSystem::elementPropertyValue(
            project(projectName), projects.macrosProperty(), configuration);
    }
    EnvironmentSettings settings;
};

TEST_F(MacroDialogTest, ProjectMacrosKeepSemicolonsAndDropEmptyLines)
{
    MacroDialog dialog(nullptr, projects, project("App"));
    dialog.show();
    ASSERT_EQ(dialog.tabs->count(), 3);
    dialog.tabs->setCurrentWidget(dialog.projectPage);
    EXPECT_TRUE(dialog.configurationBox->isEnabled());
    EXPECT_EQ(dialog.configurationBox->currentText(), "Common");
    dialog.projectText->setPlainText("X=a;b\n\nY=c\n");
    // findChild() gives the first push button it meets among the dialog's children, which has to
    // be OK; the Accepted result below would reveal a change of that order.
    QTest::mouseClick(dialog.findChild<QPushButton*>(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // ";" separates macros in the stored value, so the one inside X is stored as "\;". The blank
    // line is dropped, and the second dialog turns the value back into "X=a;b" and "Y=c" on two
    // lines.
    EXPECT_EQ(macros("App", "Common"), "X=a\\;b;Y=c");

    MacroDialog again(nullptr, projects, project("App"));
    EXPECT_EQ(again.projectText->toPlainText(), "X=a;b\nY=c");
}

TEST_F(MacroDialogTest, TypingThenSwitchingConfigurationThenCancelChangesNothing)
{
    MacroDialog dialog(nullptr, projects, project("App"));
    dialog.show();
    dialog.tabs->setCurrentWidget(dialog.projectPage);
    dialog.projectText->setPlainText("A=1");
    // Switching keeps "A=1" for Common in the dialog and shows the empty own text of Debug, not
    // the text of Common. Going back brings "A=1" again, and reject() has to drop both texts.
    choose(dialog.configurationBox, "Debug");
    EXPECT_EQ(dialog.projectText->toPlainText(), "");
    dialog.projectText->setPlainText("B=2");
    choose(dialog.configurationBox, "Common");
    EXPECT_EQ(dialog.projectText->toPlainText(), "A=1");
    dialog.reject();
    EXPECT_EQ(macros("App", "Common"), "");
    EXPECT_EQ(macros("App", "Debug"), "");
    EXPECT_EQ(saved(), original);
}

TEST_F(MacroDialogTest, TheSystemTabListsTheInstallationDirectory)
{
    MacroDialog dialog(nullptr, projects, project("App"));
    dialog.show();
    EXPECT_TRUE(dialog.systemText->isReadOnly());
    EXPECT_TRUE(dialog.systemText->toPlainText().split('\n').contains("VindleDir=/opt/orvane"));
    EXPECT_TRUE(dialog.description->text().startsWith("<b>System&nbsp;Macros</b> are defined by "));
    // System macros do not depend on a configuration, so the box is off here and on for the
    // project page.
    EXPECT_FALSE(dialog.configurationBox->isEnabled());
}

TEST_F(MacroDialogTest, WithoutASolutionOnlyGlobalMacrosAreWritten)
{
    window.closeSolution();
    MacroDialog dialog(nullptr, projects, nullptr);
    dialog.show();
    EXPECT_EQ(dialog.tabs->count(), 2);
    EXPECT_EQ(dialog.tabs->tabText(0), "System");
    EXPECT_EQ(dialog.tabs->tabText(1), "Global");
    dialog.tabs->setCurrentWidget(dialog.globalText);
    EXPECT_TRUE(dialog.description->text().startsWith("<b>Global&nbsp;Macros</b>"));
    dialog.globalText->setPlainText("Lib=/l;x\n\nInc=/i");
    dialog.accept();
    // Global macros are kept as a list of strings, so "/l;x" needs no escape; blank lines are
    // dropped as on the project page.
    EXPECT_EQ(settings.globalMacros->toStringList(), (QStringList { "Lib=/l;x", "Inc=/i" }));

    MacroDialog again(nullptr, projects, nullptr);
    EXPECT_EQ(again.globalText->toPlainText(), "Lib=/l;x\nInc=/i");
}

// ---- Project options

class ProjectOptionsTest : public ProjectDialogsTest {
protected:
    QStringList tabs(ProjectOptionsDialog& dialog)
    {
        QStringList list;
        for (int i = 0; i < dialog.tabGroup->count(); ++i)
            list.append(dialog.tabGroup->page(i)->windowTitle());
        return list;
    }
    void selectInExplorer(const QString& path)
    {
        // The options dialog opens on the explorer's current row, so this has to run before the
        // dialog is built. The path is relative to the solution: "App;main.c" stands for Deps,
        // App, main.c.
        ProjectItem* item = window.findItemByPath(
            window.getTopProjectItem(), (QStringLiteral("Deps;") + path).split(u';'), 0);
        ASSERT_TRUE(item);
        window.listView()->setCurrentItem(item);
    }
};

TEST_F(ProjectOptionsTest, GroupsBecomeTabsWithoutTheInformationGroup)
{
    selectInExplorer("App");
    ProjectOptionsDialog dialog(nullptr, window, projects, "Release");
    dialog.show();
    EXPECT_EQ(dialog.configurationBox->currentText(), "Release");
    EXPECT_EQ(
        static_cast<ProjectItem*>(dialog.elementTree->currentItem())->element, project("App"));
    const QStringList projectTabs = tabs(dialog);
    // The tab is headed with the short form "Linker"; a heading in brackets would show that the
    // information group got in.
    EXPECT_TRUE(projectTabs.contains("Linker"));
    EXPECT_FALSE(projectTabs.contains("Linker Options"));
    for (const QString& tab : projectTabs)
        EXPECT_FALSE(tab.startsWith('(')) << tab.toStdString();

    // A file has fewer groups: the project's other tabs go.
    dialog.elementTree->setCurrentItem(findRow(dialog.elementTree, "main.c"));
    const QStringList fileTabs = tabs(dialog);
    EXPECT_FALSE(fileTabs.contains("Linker"));
    EXPECT_FALSE(fileTabs.isEmpty());
    // The file's groups must be a real subset: each of its tabs is one the project had, and Linker
    // is gone.
    for (const QString& tab : fileTabs)
        EXPECT_TRUE(projectTabs.contains(tab)) << tab.toStdString();
}

TEST_F(ProjectOptionsTest, OpensOnTheExplorersFileWithOnlyItsGroups)
{
    selectInExplorer("App;main.c");
    ProjectOptionsDialog dialog(nullptr, window, projects, "Nope");
    dialog.show();
    // An unknown configuration name falls back to the first entry of the box.
    EXPECT_EQ(dialog.configurationBox->currentIndex(), 0);
    EXPECT_EQ(dialog.elementTree->currentItem()->text(0), "main.c");
    EXPECT_FALSE(tabs(dialog).contains("Linker"));

    auto* grid = qobject_cast<PropertyListView*>(dialog.tabGroup->currentPage());
    ASSERT_TRUE(grid);
    QTreeWidgetItem* row = nullptr;
    // Group headings are rows too. The type check finds the first row that carries a property,
    // which makes the cast below valid.
    for (QTreeWidgetItemIterator it(grid); *it && !row; ++it) {
        if ((*it)->type() == PropertyListViewItem::itemType)
            row = *it;
    }
    ASSERT_TRUE(row);
    grid->setCurrentItem(row);
    const PropertyClass* pc
        = static_cast<PropertyListViewItem*>(row)->propertyValue()->propertyClass();
    EXPECT_EQ(dialog.description->text(), "<b>" + pc->shortName() + "</b><p>" + pc->description());
}

// ---- One staged change set: every way of leaving but OK drops every edit

enum class Leave { Ok, Cancel, Escape, Close };

struct StagedCase {
    const char* dialog;
    Leave leave;
};

class StagedDialogTest : public ProjectOptionsTest,
                         public ::testing::WithParamInterface<StagedCase> {
protected:
    StagedDialogTest() { settings.defineProperties(QStringLiteral("/opt/orvane")); }

    // Builds the dialog and edits two elements in two configurations.
    std::unique_ptr<QDialog> editedDialog(const QString& kind)
    {
        if (kind == "dependencies") {
            // Neither tick closes a cycle: nothing depends on Zed, and Util, which Aux gets,
            // depends on nothing. Both boxes are therefore enabled.
            auto dialog = std::make_unique<ProjectDependenciesDialog>(
                nullptr, projects, project("Aux"), true);
            dialog->show();
            clickBox(dialog->dependencyList, "Util");
            dialog->projectTree->setCurrentItem(findRow(dialog->projectTree, "Zed"));
            choose(dialog->configurationBox, "Debug");
            clickBox(dialog->dependencyList, "Lib");
            return dialog;
        }
        if (kind == "batch") {
            auto dialog = std::make_unique<BatchBuildConfigurationsDialog>(nullptr, projects);
            dialog->show();
            dialog->projectTree->setCurrentItem(findRow(dialog->projectTree, "App"));
            clickBox(dialog->configurationList, "Fast");
            dialog->projectTree->setCurrentItem(findRow(dialog->projectTree, "Lib"));
            choose(dialog->configurationBox, "Release");
            clickBox(dialog->configurationList, "Debug");
            return dialog;
        }
        if (kind == "macros") {
            auto dialog = std::make_unique<MacroDialog>(nullptr, projects, project("App"));
            dialog->show();
            dialog->projectText->setPlainText("A=1");
            // Each switch of configuration or element leaves unsaved text behind, so the dialog
            // has to keep three texts at once: Common and Debug of App, and one of Lib.
            choose(dialog->configurationBox, "Debug");
            dialog->projectText->setPlainText("B=2");
            dialog->projectTree->setCurrentItem(findRow(dialog->projectTree, "Lib"));
            dialog->projectText->setPlainText("C=3");
            return dialog;
        }
        // Any other kind ends here; the suite passes "options". The explorer row is selected first
        // because the dialog starts from it.
        selectInExplorer("App");
        auto dialog = std::make_unique<ProjectOptionsDialog>(nullptr, window, projects, "Debug");
        dialog->show();
        editFirstText(*dialog, "x1");
        dialog->elementTree->setCurrentItem(findRow(dialog->elementTree, "Lib"));
        choose(dialog->configurationBox, "Release");
        editFirstText(*dialog, "x2");
        return dialog;
    }
    // Writes into the first text value of the shown grids, as its editor would.
    static void editFirstText(ProjectOptionsDialog& dialog, const QString& text)
    {
        for (int i = 0; i < dialog.tabGroup->count(); ++i) {
            auto* grid = qobject_cast<PropertyListView*>(dialog.tabGroup->page(i));
            for (QTreeWidgetItemIterator it(grid); *it; ++it) {
                if ((*it)->type() != PropertyListViewItem::itemType)
                    continue;
                PropertyValue* value = static_cast<PropertyListViewItem*>(*it)->propertyValue();
                if (value->propertyClass()->type() == PropertyClass::String) {
                    value->setStringValue(text);
                    return;
                }
            }
        }
        // Without an edit the cases that expect an unchanged file would pass for nothing, so
        // finding no text value is a failure of its own.
        ADD_FAILURE() << "no text value";
    }

    EnvironmentSettings settings;
};

TEST_P(StagedDialogTest, OnlyOkAppliesTheEdits)
{
    const StagedCase c = GetParam();
    std::unique_ptr<QDialog> dialog = editedDialog(QString::fromLatin1(c.dialog));
    switch (c.leave) {
    case Leave::Ok:
        dialog->accept();
        break;
    case Leave::Cancel: {
        QPushButton* cancel = nullptr;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == "Cancel")
                cancel = button;
        }
        ASSERT_TRUE(cancel);
        QTest::mouseClick(cancel, Qt::LeftButton);
        break;
    }
    case Leave::Escape:
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        break;
    case Leave::Close:
        dialog->close();
        break;
    }
    EXPECT_FALSE(dialog->isVisible());
    if (c.leave == Leave::Ok) {
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_NE(saved(), original);
    } else {
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        // Asked before saved() writes the solution. Dropping the edits must also leave no mark of
        // a change, not just equal values.
        EXPECT_FALSE(projects.isSolutionModified());
        EXPECT_EQ(saved(), original);
    }
}

std::string stagedName(const ::testing::TestParamInfo<StagedCase>& info)
{
    // Indexed by the value of Leave, so the order must be that of the enumerators. "macros" with
    // Leave::Escape becomes "macrosEscape"; gtest wants names that are unique and made of letters,
    // digits and underscores.
    static const char* const leaves[] = { "Ok", "Cancel", "Escape", "Close" };
    return std::string(info.param.dialog) + leaves[static_cast<int>(info.param.leave)];
}

INSTANTIATE_TEST_SUITE_P(Dialogs, StagedDialogTest, ::testing::ValuesIn([] {
    std::vector<StagedCase> cases;
    // Four dialogs times four ways of leaving give 16 cases.
    for (const char* dialog : { "dependencies", "options", "macros", "batch" }) {
        for (Leave leave : { Leave::Ok, Leave::Cancel, Leave::Escape, Leave::Close })
            cases.push_back({ dialog, leave });
    }
    return cases;
}()),
    stagedName);

// ---- Batch build, end to end through the command-line builder

class BatchBuildEndToEndTest : public ProjectDialogsTest {
protected:
    BatchBuildEndToEndTest()
        : ProjectDialogsTest("Sum.hzp", QStringLiteral(ORV_SOURCE_DIR "/examples"))
    {
    }
    // The names are toggled, not set, so the result depends on the stored choice: with none
    // stored, Debug and Release turn both on, and a later call with Debug turns that one off and
    // leaves Release.
    void choice(const QStringList& toggles)
    {
        BatchBuildConfigurationsDialog dialog(nullptr, projects);
        dialog.show();
        // The solution and its project share the name: the project is the solution's child.
        dialog.projectTree->setCurrentItem(dialog.projectTree->topLevelItem(0)->child(0));
        for (const QString& name : toggles)
            clickBox(dialog.configurationList, name);
        // saved() has to follow because the builder reads the choice from the file, not from this
        // process.
        dialog.accept();
        saved();
    }
    bool built(const QString& configuration)
    {
        return QFile::exists(dir.filePath(configuration + "/Sum.hzx"));
    }
    void build()
    {
        // Old outputs are removed, so that built() speaks only of this run.
        QDir(dir.filePath("Debug")).removeRecursively();
        QDir(dir.filePath("Release")).removeRecursively();
        QProcess p;
        p.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", dir.path());
        env.insert("XDG_CONFIG_HOME", dir.filePath(".config"));
        p.setProcessEnvironment(env);
        p.start(
            QStringLiteral(ORV_BIN_DIR "/brunmar"), { "-config", "Debug", "-batch", "Sum.hzp" });
        ASSERT_TRUE(p.waitForFinished(120000));
        EXPECT_EQ(p.exitCode(), 0)
            << p.readAllStandardOutput().toStdString() << p.readAllStandardError().toStdString();
    }
};

TEST_F(BatchBuildEndToEndTest, TheBatchBuildBuildsTheChosenConfigurations)
{
    // The fixture copies only the solution file, so the source that it builds has to be put beside
    // it here.
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"), dir.filePath("sum.s"));
    choice({ "Debug", "Release" });
    build();
    EXPECT_TRUE(built("Debug"));
    EXPECT_TRUE(built("Release"));

    // Toggles Debug off. The builder is still started with "-config Debug", so the missing Debug
    // output shows that the batch list and not that option decides what is built.
    choice({ "Debug" });
    build();
    EXPECT_FALSE(built("Debug"));
    EXPECT_TRUE(built("Release"));
}

} // namespace
