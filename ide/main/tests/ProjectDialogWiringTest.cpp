// The Project menu's dialogs as the real start-up wires them: each command opens its dialog
// over the open solution, and what a dialog changes reaches the main window.

#include "ide/commands/Actions.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/project/BatchBuildConfigurationsDialog.h"
#include "ide/project/MacroDialog.h"
#include "ide/project/ProjectConfigurationsDialog.h"
#include "ide/project/ProjectDependenciesDialog.h"
#include "ide/project/ProjectOptionsDialog.h"
#include "ide/project/ProjectWindow.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs start-up on a copy of the example solution and then activates Project commands through the
// shared Actions table, with a modal dialog runner standing in for the user. The runner is handed
// each dialog, inspects or clicks it, and returns its result, so a test goes on as soon as the
// command returns. One test checks which dialog a command opens and in what state, the other
// follows a removed configuration into the main window's combo box. The hooks are global, so they
// must be in place before a command is activated and cleared after the test.
QStringList comboTexts(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts.append(box->itemText(i));
    return texts;
}

// The real start-up with the program's windows, the example solution opened.
class ProjectDialogWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        // Settings, files, the box answer and the tool windows must all be ready before run(),
        // which opens the solution named on the command line.
        emptySettingsHome();
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        copyExample(work.path());
        setShellAnswer([](const ShellQuestion& question) { return question.buttons.first(); });
        VindleCodeEdit::defineEditorSettings();
        registerProgramToolWindows();
        startUp = std::make_unique<StartUp>(
            QStringList { QStringLiteral("orvane"), work.filePath("Sum.hzp") }, install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
    }
    void TearDown() override
    {
        // The runner a test sets captures that test's locals by reference, and these are gone by
        // now, so it must not stay installed.
        setModalDialogRunner({});
        setShellAnswer({});
    }

    // Declared before startUp so that they are destroyed after it: the folders outlast the program
    // that uses them.
    QTemporaryDir install;
    QTemporaryDir work;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
};

TEST_F(ProjectDialogWiring, EachProjectCommandOpensItsDialogModallyOverTheMainWindow)
{
    ASSERT_NE(main, nullptr);
    auto* explorer = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    ASSERT_NE(explorer, nullptr);
    // Without this, the later comparison with the dialog's currentElement could pass as null
    // against null.
    ASSERT_NE(explorer->activeProject(), nullptr);
    Actions* table = Actions::instance();
    const QString dependencies = ProjectDependenciesDialog::staticMetaObject.className();
    const struct {
        VindleAction* command;
        QString dialogClass;
        // For the dependencies dialog: 0 on Dependencies, 1 on Build Order.
        int tab;
        // The dialogs that take the active project.
        bool forActiveProject;
        // True where the dialog is expected to have a null window icon.
        bool plainIcon;
    } cases[] = {
        { table->viewProperties, ProjectOptionsDialog::staticMetaObject.className(), -1, false,
            false },
        { table->projectConfigurations, ProjectConfigurationsDialog::staticMetaObject.className(),
            -1, false, false },
        { table->projectDependencies, dependencies, 0, true, false },
        { table->projectBuildOrder, dependencies, 1, true, false },
        { table->viewProjectMacros, MacroDialog::staticMetaObject.className(), -1, true, true },
        { table->viewBatchBuildConfigurations,
            BatchBuildConfigurationsDialog::staticMetaObject.className(), -1, false, true },
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.command, nullptr);
        SCOPED_TRACE(c.command->objectName().toStdString() + " " + c.dialogClass.toStdString());
        // Fresh for each case, so the comparison after the command demands exactly one dialog:
        // none, a second one or another class fails.
        QStringList opened;
        setModalDialogRunner([&](QDialog* dialog) {
            opened.append(QString::fromLatin1(dialog->metaObject()->className()));
            EXPECT_EQ(dialog->parentWidget(), main);
            EXPECT_EQ(dialog->windowIcon().isNull(), c.plainIcon);
            if (auto* shown = qobject_cast<ProjectDependenciesDialog*>(dialog)) {
                // With tab 1 the build order page must be current; with tab 0 both sides must be
                // false, so any other page would pass.
                EXPECT_EQ(shown->tabs->currentWidget() == shown->buildOrderPage, c.tab == 1);
                EXPECT_EQ(shown->currentElement, explorer->activeProject());
            }
            // Rejecting closes the dialog without accepting anything, so one case doesn't alter
            // the solution for the next.
            dialog->reject();
            return int(dialog->result());
        });
        c.command->activate();
        EXPECT_EQ(opened, QStringList { c.dialogClass });
    }
}

TEST_F(ProjectDialogWiring, AConfigurationRemovedInTheDialogLeavesTheMainWindowsList)
{
    ASSERT_NE(main, nullptr);
    QComboBox* list = main->buildConfigurationComboBox();
    ASSERT_NE(list, nullptr);
    // Given the name, the runner removes that configuration of the solution; then OK.
    QString toRemove;
    bool removed = false;
    // Captures by reference, so setting toRemove later changes what this same runner does at the
    // next activation.
    setModalDialogRunner([&](QDialog* dialog) {
        auto* shown = qobject_cast<ProjectConfigurationsDialog*>(dialog);
        if (!shown)
            return int(QDialog::Rejected);
        // Null when the tree is empty; the loop condition then skips the search.
        QTreeWidgetItem* solution = shown->configurationTree->topLevelItem(0);
        for (int i = 0; solution && i < solution->childCount(); ++i)
            if (!toRemove.isEmpty() && solution->child(i)->text(0) == toRemove) {
                shown->configurationTree->setCurrentItem(solution->child(i));
                shown->removeButton->click();
                removed = true;
                // The click may have changed the children being walked, so the loop stops here.
                break;
            }
        shown->okButton->click();
        return int(dialog->result());
    });
    // Opening the solution filled the list through the explorer's active-project signal.
    EXPECT_EQ(
        comboTexts(list), (QStringList { QStringLiteral("Debug"), QStringLiteral("Release") }));
    // toRemove is still empty, so this pass only presses OK, which must leave both entries in
    // place.
    Actions::instance()->projectConfigurations->activate();
    EXPECT_EQ(
        comboTexts(list), (QStringList { QStringLiteral("Debug"), QStringLiteral("Release") }));
    // Selects Release, the entry about to go, so that the removal also has to move the selection:
    // buildConfiguration() must end as Debug.
    list->setCurrentIndex(1);

    toRemove = QStringLiteral("Release");
    Actions::instance()->projectConfigurations->activate();
    // Shows that the entry was found and the button clicked, so a failure below concerns the main
    // window's update.
    ASSERT_TRUE(removed);
    EXPECT_EQ(comboTexts(list), QStringList { QStringLiteral("Debug") });
    EXPECT_EQ(main->buildConfiguration(), QStringLiteral("Debug"));
}

} // namespace
