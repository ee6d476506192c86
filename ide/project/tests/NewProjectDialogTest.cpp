/*
 * Drives the new-project dialog from the proposed name to a program that runs. The smaller tests
 * look at name rules, the empty solution and the grouping of the category tree. Two others create
 * a project from a shipped template, save it, build it with the command-line builder, load it into
 * the simulator and read back a word of RAM, where each step needs the files that the one before
 * it wrote. Messages are collected in a list, and a test supplies wizardRunner to walk the wizard.
 */
#include "TemplateTestSupport.h"

#include "ide/project/NewProjectDialog.h"
#include "ide/project/NewProjectTemplate.h"
#include "ide/project/ProjectItem.h"
#include "ide/widgets/TreeDialogListView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// status stays -1 unless the program ended by itself, so a crash or a timeout cannot pass for exit
// code 0.
struct ProgramRun {
    int status = -1;
    QString out;
    QString err;
};

ProgramRun runProgram(const char* name, const QStringList& arguments, const QString& directory)
{
    QProcess p;
    p.setWorkingDirectory(directory);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Both variables point below the working folder, so that the programs neither read nor change
    // the settings of the user who runs the tests.
    env.insert(QStringLiteral("HOME"), directory);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), directory + QStringLiteral("/.config"));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORV_BIN_DIR "/") + name, arguments);
    ProgramRun run;
    // The limit is two minutes. The wait also fails when the program could not be started. After
    // kill() a second wait lets the process end before p is destroyed, and the run goes back with
    // status -1 and no output.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(p.readAllStandardError());
    return run;
}

// The project already has the name that the dialog would otherwise propose first for the template
// "A B+".
const QByteArray demoSolution = "<!DOCTYPE Orvane_Project_File>\n"
                                "<solution Name=\"Demo\" version=\"1\">\n"
                                "  <configuration Name=\"Debug\"/>\n"
                                "  <project Name=\"A_Bp_1\">\n"
                                "    <configuration Name=\"Common\" project_type=\"Library\"/>\n"
                                "  </project>\n"
                                "</solution>\n";

// The main window's own templates, as it adds them.
struct OtherProjects {
    explicit OtherProjects(NewProjectDialog& dialog)
        : empty(&dialog, "(Other Projects)", "Empty Solution", "Create an empty solution.")
        , staging(&dialog, "(Other Projects)", "Staging", "Staging", "Copies files.", QPixmap())
        , plus(&dialog, "(Other Projects)", "A B+", "Executable", "A plus.", QPixmap())
    {
        // Added in the order in which the icons are expected. The templates are members, not heap
        // objects, so this holder has to live as long as the dialog uses them; each test declares
        // it right after its dialog.
        dialog.addTemplate(&empty);
        dialog.addTemplate(&staging);
        dialog.addTemplate(&plus);
    }
    NewEmptySolutionTemplate empty;
    NewProjectTemplate staging;
    NewProjectTemplate plus;
};

// Types over the whole text, as a user does after selecting it.
void type(QLineEdit* edit, const QString& text)
{
    // Key clicks pass through the field's validator, which setText() would bypass; that is how a
    // refused "<" shows up.
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

QStringList iconTexts(QListWidget* view)
{
    QStringList texts;
    for (int i = 0; i < view->count(); ++i)
        texts.append(view->item(i)->text());
    return texts;
}

struct ShippedTemplate {
    // The category path as setCurrentPage() takes it, with "/" between the levels.
    const char* board;
    const char* device;
    // The first word of the device's RAM, where the start-up code writes.
    const char* ramWord;
    // What the loader is told of the device beside the program.
    QStringList loaderDevice;
};

class NewProjectDialogTest : public ::testing::Test, public TemplateFixture {
protected:
    // The whole way a user goes: no solution open, a device's template, Finish on the first
    // page; the project builds with the toolchain and runs on the simulator.
    void buildAndRunShippedTemplate(const ShippedTemplate& c);
};

TEST_F(NewProjectDialogTest, ProposedNamesAndATakenName)
{
    ProjectElement* solution = openSolution(demoSolution);
    NewProjectDialog dialog(nullptr, solution);
    OtherProjects others(dialog);
    dialog.setCurrentPage("(Other Projects)", "A B+");
    // The space becomes "_" and "+" becomes "p", which gives A_Bp. A_Bp_1 is taken by the open
    // solution, so the number goes on to 2.
    EXPECT_EQ(dialog.nameLineEdit()->text(), QStringLiteral("A_Bp_2"));
    EXPECT_EQ(dialog.descriptionText()->text(), QStringLiteral("A plus."));
    EXPECT_TRUE(dialog.addToSolutionRadio()->isChecked());
    EXPECT_TRUE(dialog.addToSolutionRadio()->isEnabled());
    EXPECT_TRUE(dialog.okPushButton()->isEnabled());
    EXPECT_EQ(dialog.locationLineEdit()->text(), dir.path());

    // A typed name survives a change of template; a taken one keeps the dialog open.
    type(dialog.nameLineEdit(), "A_Bp_1");
    dialog.setCurrentPage("(Other Projects)", "Staging");
    EXPECT_EQ(dialog.nameLineEdit()->text(), QStringLiteral("A_Bp_1"));
    dialog.setCurrentPage("(Other Projects)", "A B+");
    const QByteArray before = saved();
    dialog.okPushButton()->click();
    EXPECT_EQ(messages, QStringList("Failure | Project name already in use"));
    // 0 is also the value of a dialog that has not been closed, and the unchanged file shows that
    // the refused name added no project.
    EXPECT_EQ(dialog.result(), 0);
    EXPECT_EQ(saved(), before);

    // "<" cannot be typed; a blank name keeps OK off.
    type(dialog.nameLineEdit(), "<x>");
    EXPECT_EQ(dialog.nameLineEdit()->text(), QStringLiteral("x"));
    type(dialog.nameLineEdit(), "  ");
    EXPECT_EQ(dialog.nameLineEdit()->text(), QStringLiteral("  "));
    EXPECT_FALSE(dialog.okPushButton()->isEnabled());
}

TEST_F(NewProjectDialogTest, EmptySolutionAddedToTheCurrentOneChangesNothing)
{
    ProjectElement* solution = openSolution(demoSolution);
    const QByteArray before = saved();
    NewProjectDialog dialog(nullptr, solution);
    OtherProjects others(dialog);
    dialog.setCurrentPage("(Other Projects)", "Empty Solution");
    // An empty solution leaves nothing to choose, so both buttons are off, yet OK still accepts.
    // Root, saved file and undo state show that the open solution is left alone.
    EXPECT_FALSE(dialog.newSolutionRadio()->isEnabled());
    EXPECT_FALSE(dialog.addToSolutionRadio()->isEnabled());
    dialog.okPushButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(projects.root(), solution);
    EXPECT_EQ(saved(), before);
    EXPECT_FALSE(window.canUndo());
}

TEST_F(NewProjectDialogTest, RegroupingKeepsTheMainWindowsTemplates)
{
    NewProjectDialog dialog(nullptr, nullptr);
    OtherProjects others(dialog);
    EXPECT_EQ(dialog.groupingMode(), GroupingMode::GroupByFamily);
    EXPECT_TRUE(dialog.groupingButton(GroupingMode::GroupByFamily)->isChecked());
    const auto topLevel = [&] {
        QStringList texts;
        for (int i = 0; i < dialog.categoryTree()->topLevelItemCount(); ++i)
            texts.append(dialog.categoryTree()->topLevelItem(i)->text(0));
        return texts;
    };
    EXPECT_EQ(topLevel(), QStringList({ "Texas Instruments MSP430x4xx", "(Other Projects)" }));

    dialog.groupingButton(GroupingMode::GroupByManufacturer)->click();
    EXPECT_EQ(dialog.groupingMode(), GroupingMode::GroupByManufacturer);
    EXPECT_FALSE(dialog.groupingButton(GroupingMode::GroupByFamily)->isChecked());
    // Grouping by family puts maker and family in one heading; grouping by manufacturer leaves the
    // maker alone at the top. "(Other Projects)" has to be there again in the rebuilt tree.
    EXPECT_EQ(topLevel(), QStringList({ "Texas Instruments", "(Other Projects)" }));
    dialog.setCurrentPage("(Other Projects)", "Staging");
    EXPECT_EQ(
        iconTexts(dialog.templateView()), QStringList({ "Empty Solution", "Staging", "A B+" }));

    // Switching the current mode off regroups nothing; switching it on again regroups.
    dialog.groupingButton(GroupingMode::GroupByManufacturer)->click();
    EXPECT_FALSE(dialog.groupingButton(GroupingMode::GroupByManufacturer)->isChecked());
    // Two shipped templates and the three added by hand. The count has to stay 5 after a
    // regrouping: more would mean templates added twice, fewer that the window's own were lost.
    EXPECT_EQ(dialog.templateList().size(), 5);
    dialog.groupingButton(GroupingMode::GroupByManufacturer)->click();
    EXPECT_EQ(dialog.templateList().size(), 5);

    // A sub-category shows as a folder icon after the templates; opening it moves the tree.
    dialog.setCurrentPage("Texas Instruments", "");
    EXPECT_EQ(iconTexts(dialog.templateView()),
        QStringList({ "Generic MSP430F449 Board", "Generic MSP430FG4618 Board" }));
    // The category holds no template itself, only two sub-categories, so there is nothing to
    // confirm and nothing to describe.
    EXPECT_FALSE(dialog.okPushButton()->isEnabled());
    EXPECT_TRUE(dialog.descriptionText()->text().isEmpty());
    dialog.iconDoubleClicked(dialog.templateView()->item(0));
    EXPECT_EQ(dialog.categoryTree()->currentPath(), "Texas Instruments/Generic MSP430F449 Board");
    EXPECT_EQ(iconTexts(dialog.templateView()), QStringList({ "Executable" }));
    EXPECT_TRUE(dialog.okPushButton()->isEnabled());
}

void NewProjectDialogTest::buildAndRunShippedTemplate(const ShippedTemplate& c)
{
    int pages = 0;
    // Runs the wizard in place of a user and has to be set before OK is clicked. It captures pages
    // by reference, so it is good only while this function runs.
    wizardRunner = [&](QWizard* wizard) {
        wizard->show();
        pages = wizard->pageIds().size();
        // With pictures on, next() walks through the pages and Finish is clicked on the last one.
        // Otherwise Finish is clicked on the first, and the other pages keep what they propose.
        if (const QString shots = qEnvironmentVariable("ORV_DIALOG_SHOTS"); !shots.isEmpty()) {
            for (int i = 0; i < pages; ++i) {
                wizard->grab().save(shots + QStringLiteral("/wizard-%1.png").arg(i));
                wizard->next();
            }
        }
        wizard->button(QWizard::FinishButton)->click();
        return wizard->result();
    };
    NewProjectDialog dialog(nullptr, nullptr);
    OtherProjects others(dialog);
    dialog.setCurrentPage(QString::fromLatin1(c.board), "Executable");
    EXPECT_TRUE(dialog.newSolutionRadio()->isChecked());
    EXPECT_FALSE(dialog.newSolutionRadio()->isEnabled());
    EXPECT_EQ(dialog.nameLineEdit()->text(), QStringLiteral("Executable_1"));
    // The blanks around the name must not reach the project: it is looked up below as "Blink" and
    // saved as Blink.hzp.
    type(dialog.nameLineEdit(), QStringLiteral("  Blink  "));
    const QString work = dir.filePath(QStringLiteral("work"));
    type(dialog.locationLineEdit(), work);
    dialog.okPushButton()->click();
    EXPECT_EQ(dialog.result(), int(QDialog::Accepted));
    EXPECT_EQ(pages, 3);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();

    ASSERT_NE(projects.root(), nullptr);
    ProjectElement* project = ProjectSystem::findProject(projects.root(), QStringLiteral("Blink"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(window.activeProject(), project);
    EXPECT_EQ(services.edited, QStringList(work + "/startup.s"));
    EXPECT_TRUE(readFile(work + "/startup.s")
                    .startsWith(QByteArray("; Start-up code for the ") + c.device));
    // The builder and the loader are separate programs that read from disk, so the solution has to
    // be saved first.
    ASSERT_TRUE(projects.saveSolution(projects.root()));
    ASSERT_TRUE(QFileInfo::exists(work + "/Blink.hzp"));

    const ProgramRun build = runProgram("brunmar", { "-config", "Debug", "Blink.hzp" }, work);
    ASSERT_EQ(build.status, 0) << build.out.toStdString() << build.err.toStdString();
    const ProgramRun load = runProgram("tamsel",
        QStringList { "-target", "sim", "-quiet" } + c.loaderDevice
            + QStringList { "Debug/Blink.hzx" },
        work);
    EXPECT_EQ(load.status, 0) << load.err.toStdString();
    // The script runs in a loader process of its own, so it connects, downloads and verifies again
    // before it resets the target and reads the word. A failed verify throws, so no word is
    // printed. With ramWord "0x200" the %1 turns into peekUint16(0x200).
    writeFile(work + "/read.js",
        QStringLiteral("Loader.SetTarget(\"sim\");\nLoader.ConnectTarget();\n"
                       "Loader.SetLoadFile(\"Debug/Blink.hzx\");\nLoader.Download();\n"
                       "if (!Loader.Verify()) throw new Error(\"not verified\");\n"
                       "Loader.ResetTarget();\n"
                       "Console.WriteLine(\"word \" + "
                       "TargetInterface.peekUint16(%1).toString(16));\n"
                       "Loader.DisconnectTarget();\n")
            .arg(QLatin1String(c.ramWord))
            .toLatin1());
    const ProgramRun run = runProgram("tamsel",
        QStringList { "-quiet" } + c.loaderDevice + QStringList { "-script", "read.js" }, work);
    EXPECT_EQ(run.status, 0) << run.err.toStdString();
    // toString(16) writes lower-case hex without a prefix, so the value 0x4f52 is printed as "word
    // 4f52".
    EXPECT_EQ(run.out, QStringLiteral("word 4f52\n"));

    // The whole project is one undo step in the explorer.
    ASSERT_TRUE(window.canUndo());
    window.undo();
    EXPECT_EQ(ProjectSystem::findProject(projects.root(), QStringLiteral("Blink")), nullptr);
}

TEST_F(NewProjectDialogTest, TheShippedTemplateBuildsAndRunsOnTheSimulator)
{
    buildAndRunShippedTemplate(
        { "Texas Instruments MSP430x4xx/Generic MSP430F449 Board", "MSP430F449", "0x200", {} });
}

// The MSP430X device's template: the loader takes the device from the project.
TEST_F(NewProjectDialogTest, TheMSP430XTemplateBuildsAndRunsOnTheSimulatorOfItsDevice)
{
    buildAndRunShippedTemplate(
        { "Texas Instruments MSP430x4xx/Generic MSP430FG4618 Board", "MSP430FG4618", "0x1100",
            { "-solution", "Blink.hzp", "-project", "Blink", "-config", "Debug" } });
}

TEST_F(NewProjectDialogTest, LooksRightOffscreen)
{
    ProjectElement* solution = openSolution(demoSolution);
    NewProjectDialog dialog(nullptr, solution);
    OtherProjects others(dialog);
    dialog.setCurrentPage("Texas Instruments MSP430x4xx/Generic MSP430F449 Board", "Executable");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const QString shots = qEnvironmentVariable("ORV_DIALOG_SHOTS");
    if (!shots.isEmpty())
        dialog.grab().save(shots + "/new-project.png");
    // Widths mean something only once the dialog has been shown and laid out, hence the wait
    // above.
    EXPECT_GE(dialog.categoryTree()->width(), 260);
    EXPECT_GE(dialog.templateView()->width(), 330);
}

} // namespace
