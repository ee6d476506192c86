// New projects and files through the real start-up: the File and Project commands run the
// explorer's dialogs over the installation's templates, and what they make builds.

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/project/NewFileDialog.h"
#include "ide/project/NewFileTemplate.h"
#include "ide/project/NewProjectDialog.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWizard>

#include <gtest/gtest.h>

#include <functional>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    edit->insert(text);
}

bool selectIcon(QListWidget* view, const QString& text)
{
    const QList<QListWidgetItem*> found = view->findItems(text, Qt::MatchExactly);
    if (found.isEmpty())
        return false;
    view->setCurrentItem(found.first());
    return true;
}

// An installation with the UI definition and the shipped templates, the program's own
// windows, every dialog answered by the test.
class NewItemsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        copyInto(install.path(), QStringLiteral(ORV_SOURCE_DIR "/ide/shell/tests/data/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        // A copy: a test breaks the installation's templates.
        copyInto(install.path(), QStringLiteral(ORV_BUILD_DIR "/bin/templates.xml"),
            QStringLiteral("bin/templates.xml"));
        copyDeviceFiles(install.path());
        setShellAnswer([this](const ShellQuestion& question) {
            messages.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        setModalDialogRunner([this](QDialog* dialog) -> int {
            if (auto* d = qobject_cast<NewProjectDialog*>(dialog))
                return projectDialog ? projectDialog(d) : QDialog::Rejected;
            if (auto* d = qobject_cast<NewFileDialog*>(dialog))
                return fileDialog ? fileDialog(d) : QDialog::Rejected;
            if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
                wizard->show();
                wizard->button(QWizard::FinishButton)->click();
                return wizard->result();
            }
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            messages.append(box ? box->windowTitle() + ": " + box->text() : QString());
            return box ? box->buttonCode(0) : QDialog::Rejected;
        });
        registerProgramToolWindows();
        window = startUp.run(static_cast<VindleApplication*>(qApp));
        explorer = qobject_cast<ProjectWindow*>(findGuiObject(QStringLiteral("ProjectWindow")));
    }

    void TearDown() override
    {
        setFileDialogChooser({});
        setModalDialogRunner({});
        setShellAnswer({});
    }

    void select(ProjectElement* element)
    {
        explorer->listView()->setCurrentItem(explorer->findItem(element));
    }

    // As a user would: a command acts only while the refreshed state enables it.
    bool fire(const char* command)
    {
        window->updateGUI(window);
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(command));
        if (!action || !action->isEnabled())
            return false;
        Actions::instance()->fireByName(QString::fromLatin1(command));
        return true;
    }

    // File > New Project with nothing open: the MSP430F449 template into a new solution.
    ProjectElement* newBlinkProject()
    {
        projectDialog = [this](NewProjectDialog* dialog) {
            dialog->setCurrentPage(
                QStringLiteral("Texas Instruments MSP430x4xx/Generic MSP430F449 Board"),
                QStringLiteral("Executable"));
            if (!dialog->currentTemplate())
                return int(QDialog::Rejected);
            type(dialog->nameLineEdit(), QStringLiteral("Blink"));
            type(dialog->locationLineEdit(), projectFolder());
            dialog->okPushButton()->click();
            return dialog->result();
        };
        if (!fire("FileNewProject") || !theProjectSystem->root())
            return nullptr;
        return ProjectSystem::findProject(theProjectSystem->root(), QStringLiteral("Blink"));
    }

    QString projectFolder() const { return work.filePath(QStringLiteral("Blink")); }

    int build() const
    {
        QProcess p;
        p.setWorkingDirectory(projectFolder());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), work.filePath(QStringLiteral(".config")));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORV_BIN_DIR "/brunmar"),
            { QStringLiteral("-config"), QStringLiteral("Debug"), QStringLiteral("Blink.hzp") });
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        if (p.exitStatus() != QProcess::NormalExit)
            return -1;
        if (p.exitCode() != 0)
            ADD_FAILURE() << p.readAllStandardOutput().toStdString()
                          << p.readAllStandardError().toStdString();
        return p.exitCode();
    }

    QTemporaryDir install;
    QTemporaryDir work;
    StartUp startUp { { QStringLiteral("orvane") }, install.path() };
    VindleWindow* window = nullptr;
    ProjectWindow* explorer = nullptr;
    QStringList messages;
    std::function<int(NewProjectDialog*)> projectDialog;
    std::function<int(NewFileDialog*)> fileDialog;
};

TEST_F(NewItemsTest, NewProjectInAnEmptyIdeMakesASolutionThatBuilds)
{
    ASSERT_NE(window, nullptr);
    ASSERT_NE(explorer, nullptr);
    ASSERT_EQ(theProjectSystem->root(), nullptr);
    ProjectElement* project = newBlinkProject();
    ASSERT_NE(project, nullptr) << qPrintable(messages.join('\n'));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
    EXPECT_EQ(explorer->activeProject(), project);
    // The template's start-up source is opened for editing.
    const QString startup = projectFolder() + "/startup.s";
    EXPECT_TRUE(readFile(startup).startsWith("; Start-up code for the MSP430F449"));
    EXPECT_NE(qobject_cast<CodeEdit*>(window->findEditor(Path(startup))), nullptr);

    ASSERT_TRUE(theProjectSystem->saveSolution(theProjectSystem->root()));
    EXPECT_EQ(build(), 0);
}

TEST_F(NewItemsTest, NewFileJoinsTheActiveProjectFromTheInstalledTextAndOpens)
{
    ASSERT_NE(window, nullptr);
    ProjectElement* project = newBlinkProject();
    ASSERT_NE(project, nullptr) << qPrintable(messages.join('\n'));
    QStringList offered;
    fileDialog = [&](NewFileDialog* dialog) {
        for (int i = 0; i < dialog->templateView()->count(); ++i)
            offered.append(dialog->templateView()->item(i)->text());
        if (!selectIcon(dialog->templateView(), QStringLiteral("C File (.c)")))
            return int(QDialog::Rejected);
        type(dialog->nameLineEdit(), QStringLiteral("main"));
        dialog->okPushButton()->click();
        return dialog->result();
    };
    ASSERT_TRUE(fire("FileNewFile"));
    EXPECT_EQ(offered, QStringList({ "C File (.c)", "Header File (.h)" }));

    const QString path = projectFolder() + "/main.c";
    EXPECT_TRUE(readFile(path).contains("Part of the project Blink."));
    EXPECT_TRUE(ProjectSystem::containsFile(project, Path(path)));
    auto* editor = qobject_cast<CodeEdit*>(window->findEditor(Path(path)));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(window->activeDocumentWindow(false), editor);
}

TEST_F(NewItemsTest, TheProjectMenuAddsExistingFilesAndProjectsUnderTheSelection)
{
    ASSERT_NE(window, nullptr);
    ProjectElement* project = newBlinkProject();
    ASSERT_NE(project, nullptr) << qPrintable(messages.join('\n'));
    ProjectElement* solution = theProjectSystem->root();
    select(project);

    // Add Existing Items: a cancelled chooser adds nothing; chosen files join in order.
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"), projectFolder() + "/sum.s");
    QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"), projectFolder() + "/two.s");
    FileDialogRequest asked;
    QStringList answer;
    setFileDialogChooser([&](const FileDialogRequest& request) {
        asked = request;
        return FileDialogAnswer { answer, QString() };
    });
    ASSERT_TRUE(fire("ProjectAddExistingItem"));
    EXPECT_EQ(asked.caption, QStringLiteral("Add Existing Items"));
    EXPECT_EQ(asked.okText, QStringLiteral("Add"));
    EXPECT_FALSE(ProjectSystem::containsFile(project, Path(projectFolder() + "/sum.s")));

    answer = QStringList { projectFolder(), QStringLiteral("sum.s"), QStringLiteral("two.s") };
    select(project);
    ASSERT_TRUE(fire("ProjectAddExistingFileToSelection"));
    EXPECT_TRUE(ProjectSystem::containsFile(project, Path(projectFolder() + "/sum.s")));
    EXPECT_TRUE(ProjectSystem::containsFile(project, Path(projectFolder() + "/two.s")));

    // New File in the selection goes under the selected project.
    select(project);
    fileDialog = [](NewFileDialog* dialog) {
        if (!selectIcon(dialog->templateView(), QStringLiteral("Header File (.h)")))
            return int(QDialog::Rejected);
        type(dialog->nameLineEdit(), QStringLiteral("board"));
        dialog->okPushButton()->click();
        return dialog->result();
    };
    ASSERT_TRUE(fire("ProjectAddNewFileToSelection"));
    EXPECT_TRUE(ProjectSystem::containsFile(project, Path(projectFolder() + "/board.h")));

    // A new project joins the solution above the selected row.
    select(project);
    ProjectElement* offeredSolution = nullptr;
    projectDialog = [&](NewProjectDialog* dialog) {
        offeredSolution = dialog->addToSolutionRadio()->isChecked() ? solution : nullptr;
        dialog->setCurrentPage(QStringLiteral("(Other Projects)"), QStringLiteral("Staging"));
        type(dialog->nameLineEdit(), QStringLiteral("Copy"));
        dialog->okPushButton()->click();
        return dialog->result();
    };
    ASSERT_TRUE(fire("ProjectAddNewProject"));
    EXPECT_EQ(offeredSolution, solution);
    EXPECT_EQ(theProjectSystem->root(), solution);
    EXPECT_NE(ProjectSystem::findProject(solution, QStringLiteral("Copy")), nullptr);
    EXPECT_NE(ProjectSystem::findProject(solution, QStringLiteral("Blink")), nullptr);
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join('\n'));
}

QStringList outputLines()
{
    QStringList lines;
    if (auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog"))))
        for (BuildLogItem* item : log->items())
            lines.append(item->messageText());
    return lines;
}

void overwrite(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A broken template file was passed over without a word: the dialog lacked its templates,
// or the new file its text. The Output window names the file, where the reader stopped
// and why.
TEST_F(NewItemsTest, ABrokenTemplateFileIsNamedInTheOutputWithTheReadersReason)
{
    ASSERT_NE(window, nullptr);
    ProjectElement* project = newBlinkProject();
    ASSERT_NE(project, nullptr) << qPrintable(messages.join('\n'));

    const QString texts = install.filePath(QStringLiteral("bin/templates.xml"));
    overwrite(texts, "<templates>\n  <template reference=\"C/C File\">\n</templates>\n");
    resetTemplateTexts();
    select(project);
    fileDialog = [](NewFileDialog* dialog) {
        if (!selectIcon(dialog->templateView(), QStringLiteral("C File (.c)")))
            return int(QDialog::Rejected);
        type(dialog->nameLineEdit(), QStringLiteral("empty"));
        dialog->okPushButton()->click();
        return dialog->result();
    };
    ASSERT_TRUE(fire("FileNewFile"));
    EXPECT_TRUE(QFileInfo::exists(projectFolder() + "/empty.c"));
    const QString fileLine
        = QStringLiteral("Template file skipped: ") + texts + QStringLiteral(":3:");
    EXPECT_EQ(outputLines().filter(fileLine).size(), 1) << qPrintable(outputLines().join('\n'));

    const QString definitions = install.filePath(QStringLiteral("targets/project_templates.xml"));
    overwrite(definitions, "<projects>\n  <project name=\"Executable\" type=\"Executable\"\n");
    projectDialog = [](NewProjectDialog*) { return int(QDialog::Rejected); };
    ASSERT_TRUE(fire("FileNewProject"));
    const QStringList lines = outputLines().filter(
        QStringLiteral("Target definition file skipped: ") + definitions + u':');
    ASSERT_EQ(lines.size(), 1) << qPrintable(outputLines().join('\n'));
    // The position and the reader's reason follow the name.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral(":\\d+:\\d+: \\S")).match(lines.first()).hasMatch())
        << qPrintable(lines.first());
    for (const QString& line : outputLines().filter(QStringLiteral("skipped: ")))
        EXPECT_FALSE(line.endsWith(QStringLiteral(": "))) << qPrintable(line);
}

} // namespace
