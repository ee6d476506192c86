// The dialogs that the main window's commands open, on the real main window: each opens
// modally with the main window as its parent, and the options dialog at the right page.

#include "ShellTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "core/Path.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/services/NewItemDialogs.h"
#include "ide/services/ShellServices.h"
#include "ide/settings/AboutDialog.h"
#include "ide/settings/KeyboardMapDialog.h"
#include "ide/settings/WorkspaceDialog.h"
#include "ide/settings/options/EnvironmentOptionsDialog.h"
#include "ide/settings/options/FindFilesDialog.h"
#include "ide/settings/options/OptionsDialogFactories.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/TreeDialogListView.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The dialogs run through the modal runner, as "class: caption", answered with Cancel.
struct DialogRecorder {
    // Filled in the order the dialogs open, with the class and caption read before the dialog is
    // answered.
    QStringList opened;
    // Gets an entry for options dialogs alone, so its indexes do not line up with those of opened:
    // four dialogs of which two are options dialogs leave two pages.
    QStringList pages;
    // When set, it replaces the Cancel answer. No event loop runs the dialog here, so the outcome
    // handed back is whatever this function has left in the dialog.
    std::function<void(QDialog*)> act;

    // The runner keeps a pointer to this recorder, so the recorder must stay where it is until its
    // destructor takes the runner out. The tests declare it after the window, which makes it go
    // first.
    DialogRecorder()
    {
        // The page a fresh run of the program opens at.
        EnvironmentOptionsDialog::lastPage = QStringLiteral("Environment/Appearance");
        registerEnvironmentOptionsDialog();
        setModalDialogRunner([this](QDialog* dialog) {
            opened << QString::fromLatin1(dialog->metaObject()->className()) + QStringLiteral(": ")
                    + dialog->windowTitle();
            EXPECT_EQ(dialog->parentWidget(), VindleWindow::instance());
            if (auto* options = qobject_cast<EnvironmentOptionsDialog*>(dialog)) {
                // Read before act runs, so this is the page the dialog opened at and not one that
                // act moves to.
                pages << options->tree->currentPath();
                EXPECT_TRUE(options->windowIcon().isNull());
            }
            if (act)
                act(dialog);
            else
                dialog->reject();
            return dialog->result();
        });
    }
    ~DialogRecorder()
    {
        // An empty function removes the lambda, which would otherwise point to a destroyed
        // recorder when a later dialog opens.
        setModalDialogRunner({});
        unregisterEnvironmentOptionsDialog();
    }
};

// Finds the command by object name at any depth below the window. A failed ASSERT leaves only this
// function, so the calling test goes on and its own checks must notice that nothing opened.
void fire(VindleWindow& window, const char* name)
{
    auto* command = window.findChild<VindleAction*>(QString::fromLatin1(name));
    ASSERT_NE(command, nullptr) << name;
    // Enabled by force, so the tests cover what a command does and not when it is available.
    command->setEnabled(true);
    command->activate();
}

} // namespace

TEST(WindowDialogs, EachCommandOpensItsDialogOnTheMainWindow)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    DialogRecorder recorder;
    for (const char* command :
        { "HelpAbout", "CustomiseWorkspaceLayout", "ToolOptions", "EditProperties" })
        fire(*window, command);
    // An ASSERT, because the at() calls below need all four entries to exist.
    ASSERT_EQ(recorder.opened.size(), 4);
    EXPECT_TRUE(recorder.opened.at(0).startsWith(QStringLiteral("AboutDialog: About ")));
    EXPECT_TRUE(recorder.opened.at(1).startsWith(QStringLiteral("WorkspaceDialog")));
    EXPECT_EQ(recorder.opened.at(2),
        QStringLiteral("OrvaneEnvironmentOptionsDialog: Environment Options"));
    // ToolOptions opens at the page the recorder set as the last one, while EditProperties asks
    // for its own page and ignores the remembered one.
    EXPECT_EQ(recorder.pages, (QStringList { "Environment/Appearance", "Text Editor/General" }));
}

TEST(WindowDialogs, OptionsReopenAtTheLastPageAndOkCommits)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    EnvironmentSettings& settings = fixture.settings();
    // The click below toggles the box, so the test compares with the opposite of this value and
    // works whichever way the setting starts.
    const bool echo = settings.showCommandLines->toBool();
    DialogRecorder recorder;
    // The cast is unchecked: while this function is set, only commands that open the options
    // dialog may be fired.
    recorder.act = [](QDialog* dialog) {
        auto* options = static_cast<EnvironmentOptionsDialog*>(dialog);
        options->setCurrentPath(QStringLiteral("Environment/Projects"));
        for (auto* box : options->findChildren<BooleanCheckBoxPropertyAcceptor*>())
            if (box->propertyValue()->propertyClass()->name()
                == QStringLiteral("Environment/Build/Show Command Lines"))
                box->click();
        options->okButton->click();
    };
    fire(*window, "ToolOptions");
    EXPECT_EQ(settings.showCommandLines->toBool(), !echo);
    // The second opening must only be cancelled. With the function still set it would toggle the
    // setting back.
    recorder.act = nullptr;
    fire(*window, "ToolOptions");
    EXPECT_EQ(recorder.pages, (QStringList { "Environment/Appearance", "Environment/Projects" }));
    // A page given by the caller wins over the remembered "Environment/Projects".
    window->viewEnvironmentOptionsDialog(QStringLiteral("Source Control/CVS"));
    EXPECT_EQ(recorder.pages.last(), QStringLiteral("Source Control/CVS"));
}

TEST(WindowDialogs, FindInFilesListsItsHitsInAPaneOfTheOutputWindow)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    auto* output = new OutputWindow(window.get());
    // Registered before the search runs, as the hits are expected in this window's panes. The main
    // window is its parent and deletes it.
    registerGuiObject(output, QStringLiteral("OutputWindow"));
    QTemporaryDir folder;
    QFile source(folder.path() + QStringLiteral("/main.c"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("int main(void)\n{\n    return 0;\n}\n");
    source.close();
    // The search reads the files on disk, so an edit not yet saved is saved first.
    auto* edit = dynamic_cast<CodeEdit*>(
        window->openFile(Path(folder.path() + QStringLiteral("/main.c")), true, Edit::Modifiable));
    ASSERT_NE(edit, nullptr);
    edit->insertText({ 0, 0 }, QStringLiteral("/* edited */ "), true);
    ASSERT_TRUE(edit->isModified());

    fire(*window, "ToolFindInFiles");
    EXPECT_FALSE(edit->isModified());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_TRUE(source.readAll().startsWith("/* edited */ int main(void)"));
    source.close();
    FindFilesDialog* dialog = window->findFilesDialog();
    EXPECT_TRUE(dialog->isVisible());
    // Firing the command again must reuse the dialog that is already there, hence the count of one
    // below.
    fire(*window, "ToolFindInFiles");
    EXPECT_EQ(window->findChildren<FindFilesDialog*>().size(), 1);
    dialog->setFindText(QStringLiteral("return"));
    dialog->fileTypes->setEditText(QStringLiteral("*.c"));
    dialog->setFolder(folder.path());
    dialog->findClicked();
    EXPECT_EQ(output->paneNames(), QStringList { "F&ind in Files 1" });
    EXPECT_TRUE(output->isPaneShown(QStringLiteral("F&ind in Files 1")));
    auto* pane = qobject_cast<BuildLog*>(output->visiblePane());
    ASSERT_NE(pane, nullptr);
    // The tree has three levels: the search, then a file with hits, then the hits. One file with
    // one match gives a single child at each step.
    QTreeWidgetItem* search = pane->messageTree()->topLevelItem(0);
    ASSERT_NE(search, nullptr);
    ASSERT_EQ(search->childCount(), 1);
    ASSERT_EQ(search->child(0)->childCount(), 1);
    const DiagnosticData& hit = static_cast<BuildLogItem*>(search->child(0)->child(0))->diagnostic;
    EXPECT_EQ(hit.severity, DiagnosticData::Occurrence);
    EXPECT_EQ(hit.line, 3);
    // The message is the source line without its four leading spaces.
    EXPECT_EQ(hit.message, QStringLiteral("return 0;"));
}

TEST(WindowDialogs, FindInProjectDirectoryFilesStartsInTheActiveProjectsFolder)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    const QString path = fixture.exampleCopy(QStringLiteral("Sum.hzp"));
    window->openSolution(path);
    ASSERT_FALSE(window->activeProject().isEmpty());
    fire(*window, "ToolFindInProjectDirectoryFiles");
    FindFilesDialog* dialog = window->findFilesDialog();
    EXPECT_TRUE(dialog->isVisible());
    // Both sides are made canonical, since the same folder may be spelled differently, for example
    // through a symbolic link.
    EXPECT_EQ(
        QDir(dialog->folder->currentText()).canonicalPath(), QFileInfo(path).dir().canonicalPath());
    fixture.settings().findInFilesFolderHistory->remove();
}

// The explorer's current row stands for the project the user looks at.
struct CurrentRow : ExplorerSelection {
    // Not owned. Null stands for an explorer without a current row.
    ProjectElement* element = nullptr;
    ProjectElement* currentElement() const override { return element; }
    bool newFolderAvailable() const override { return false; }
    void addFiles(ProjectElement*, const QStringList&) override { }
};

TEST(WindowDialogs, FindInProjectDirectoryFilesPrefersTheExplorersCurrentProject)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    QTemporaryDir dir;
    // The folder has to exist: canonicalPath() gives an empty string for a missing one, and two
    // empty strings would compare equal at the end.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("second")));
    const QString path = dir.filePath(QStringLiteral("Two.hzp"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The empty project_directory puts First in the solution's own folder and Second one level
    // below, so the folder shown tells which project was chosen.
    file.write("<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Two\" version=\"1\">\n"
               "  <project Name=\"First\">\n"
               "    <configuration Name=\"Common\" project_directory=\"\"/>\n"
               "  </project>\n  <project Name=\"Second\">\n"
               "    <configuration Name=\"Common\" project_directory=\"second\"/>\n"
               "    <file Name=\"b.s\" file_name=\"b.s\"/>\n  </project>\n</solution>\n");
    file.close();
    window->openSolution(path);
    ASSERT_EQ(window->activeProject(), QStringLiteral("First"));

    CurrentRow row;
    ProjectElement* second = ProjectSystem::findProject(theProjectSystem->root(), "Second");
    ASSERT_NE(second, nullptr);
    // The row is a file and not the project itself, so the command has to find the project that
    // the file belongs to.
    row.element = second->findFile(QStringLiteral("b.s"));
    ASSERT_NE(row.element, nullptr);
    // The services now hold a pointer to a local object. No ASSERT stands between here and the
    // reset below, as an early return would leave that pointer dangling; the results are kept and
    // compared afterwards.
    ShellServices::setExplorerSelection(&row);
    fire(*window, "ToolFindInProjectDirectoryFiles");
    const QString withRow = window->findFilesDialog()->folder->currentText();
    // With no current element, the command must fall back to the active project, First.
    row.element = nullptr;
    fire(*window, "ToolFindInProjectDirectoryFiles");
    const QString withoutRow = window->findFilesDialog()->folder->currentText();
    ShellServices::setExplorerSelection(nullptr);
    fixture.settings().findInFilesFolderHistory->remove();

    EXPECT_EQ(QDir(withRow).canonicalPath(), QDir(dir.filePath("second")).canonicalPath());
    EXPECT_EQ(QDir(withoutRow).canonicalPath(), QDir(dir.path()).canonicalPath());
}

TEST(WindowDialogs, TheKeyboardMapReportOpensAsANewHtmlDocument)
{
    ShellFixture fixture;
    auto window = fixture.makeWindow();
    ShellServices::setKeyboardMapFactory(
        [](QWidget* parent) { return new KeyboardMapDialog(parent); });
    DialogRecorder recorder;
    recorder.act
        = [](QDialog* dialog) { static_cast<KeyboardMapDialog*>(dialog)->generateReport(); };
    fire(*window, "HelpKeyboardMap");
    // Reset before the ASSERTs, so that a failing one cannot leave the factory set for later
    // tests.
    ShellServices::setKeyboardMapFactory({});
    ASSERT_EQ(recorder.opened.size(), 1);
    const QList<QWidget*> documents = window->documents();
    ASSERT_EQ(documents.size(), 1);
    QWidget* document = documents.first();
    // The untitled counter is one per process: earlier tests of the program may have raised it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^File[1-9][0-9]*\\.htm$"))
                    .match(document->windowIconText())
                    .hasMatch())
        << document->windowIconText().toStdString();
    auto* edit = qobject_cast<CodeEdit*>(document);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(edit->text().contains(QStringLiteral("<tr bgcolor=\"#e8e8e8\">")));
    // The report must list the very command that opened the dialog.
    EXPECT_TRUE(edit->text().contains(QStringLiteral("HelpKeyboardMap")));
}
