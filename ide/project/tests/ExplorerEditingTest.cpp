/*
 * Drives a ProjectWindow over a project system through renames, pastes, deletions, imports and
 * changes of the active project. The fixture loads a private copy of the Demo solution and keeps
 * its saved bytes as a baseline. A test then selects a row, runs a window command and compares the
 * newly saved bytes, the row texts or the recorded dialog texts with what it expects. Undo and
 * redo are judged the same way, so an edit must return to a byte-exact earlier state. Dialogs
 * never open: a hook records their text and returns the answer the test has set.
 */
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString&, const QString&) override { }
};

// The Demo solution (App with main.c and the folder Src holding util.c, and the empty
// project Lib) copied to a folder of its own; every edit is saved and compared there.
class ExplorerEditingTest : public ::testing::Test {
protected:
    // The dialog hook goes in before the load, so a dialog during loading is recorded instead of
    // waiting for a user. The signal is connected after the load, which keeps the load's own
    // notifications out of changed.
    ExplorerEditingTest()
    {
        QFile::copy(QStringLiteral(ORV_TEST_DATA "/Demo.hzp"), dir.filePath("Demo.hzp"));
        // QFile::copy carries the permissions over, so a copy of read-only test data could not be
        // overwritten by saved().
        QFile(dir.filePath("Demo.hzp")).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        setModalDialogRunner([this](QDialog* dialog) {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            // A dialog of another type is recorded as an empty string, so it still makes asked
            // non-empty. The answer is read at the time of the call, which lets a test change it
            // between two commands.
            asked.append(box ? box->windowTitle() + " | " + box->text() : QString());
            return answer;
        });
        EXPECT_TRUE(window.loadSolution(dir.filePath("Demo.hzp")));
        QObject::connect(&window, &ProjectWindow::activeProjectChanged,
            [this](ProjectElement* project) { changed.append(project); });
        // The baseline is a saved solution, not the bytes of the test data, so formatting that the
        // writer changes does not count as an edit.
        original = saved();
    }
    // The hook captures this and is kept outside the fixture, so it is removed before the members
    // go. The solution closes while the project system and services still exist.
    ~ExplorerEditingTest() override
    {
        setModalDialogRunner({});
        window.closeSolution();
    }

    // Saves over the loaded file in the temporary folder, so each call also changes what a later
    // loadSolution would read from disk.
    QByteArray saved()
    {
        projects.saveSolutionAs(projects.root(), dir.filePath("Demo.hzp"));
        QFile f(dir.filePath("Demo.hzp"));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    ProjectItem* row(const QString& path)
    {
        // "App;Src" becomes the steps Demo, App, Src, searched from the top row at step 0. Tests
        // use a null result to show that a row is gone.
        return window.findItemByPath(
            window.getTopProjectItem(), (QStringLiteral("Demo;") + path).split(u';'), 0);
    }
    ProjectItem* select(const QString& path)
    {
        ProjectItem* item = path.isEmpty() ? window.getTopProjectItem() : row(path);
        window.listView()->setCurrentItem(item);
        return item;
    }
    // After an edit that saved as edited: undo gives back undone, redo edited again.
    void undoAndRedo(const QByteArray& edited, const QByteArray& undone)
    {
        // A failed ASSERT leaves only this helper, and the calling test runs on. On success the
        // edit is in place again, since redo comes last.
        ASSERT_TRUE(window.canUndo());
        window.undo();
        EXPECT_EQ(saved(), undone);
        ASSERT_TRUE(window.canRedo());
        window.redo();
        EXPECT_EQ(saved(), edited);
    }
    static QStringList texts(QTreeWidgetItem* parent)
    {
        QStringList list;
        for (int i = 0; i < parent->childCount(); ++i)
            list.append(parent->child(i)->text(0));
        return list;
    }

    QTemporaryDir dir;
    // The window takes both objects in its constructor, so they are declared before it and
    // destroyed after it.
    MSP430ProjectSystem projects;
    ServicesDouble services;
    ProjectWindow window { projects, &services };
    QStringList asked;
    int answer = VindleMessageBox::Yes;
    QByteArray original;
    // Holds a null entry when the last project has gone and none is active.
    QList<ProjectElement*> changed;
};

TEST_F(ExplorerEditingTest, RenameThroughTheInPlaceEditorAndBack)
{
    window.show();
    // The window must be on screen before the row can open its editor, which Qt creates as a child
    // of the list's viewport.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    ProjectItem* app = select("App");
    app->startRename(0);
    auto* editor = window.listView()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Main"));
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so events have to run before the
    // new text can be read.
    QCoreApplication::processEvents();
    EXPECT_EQ(app->text(0), QStringLiteral("Main"));
    // The rename keeps the element object: the project found under the new name is the one the row
    // already pointed to.
    EXPECT_EQ(ProjectSystem::findProject(projects.root(), "Main"), app->element);
    const QByteArray edited = saved();
    EXPECT_EQ(
        edited, QByteArray(original).replace("project Name=\"App\"", "project Name=\"Main\""));

    window.undo();
    EXPECT_EQ(saved(), original);
    EXPECT_EQ(ProjectSystem::findProject(projects.root(), "App"), app->element);
    EXPECT_FALSE(ProjectSystem::findProject(projects.root(), "Main"));
    window.redo();
    EXPECT_EQ(saved(), edited);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(ExplorerEditingTest, RefusedRenamesChangeNothing)
{
    const struct {
        const char* name;
        // Tells whether the refusal shows a message. A project's own name App counts as in use
        // too, while an empty name is refused silently.
        bool reported;
    } cases[] = { { "Debug", true }, { "App", true }, { "Lib", true }, { "", false } };
    for (const auto& c : cases) {
        asked.clear();
        ProjectItem* app = select("App");
        // The text is set before the window hears of it, as after in-place editing, so itemRenamed
        // itself has to put "App" back.
        app->setText(0, QString::fromLatin1(c.name));
        window.itemRenamed(app, 0);
        EXPECT_EQ(app->text(0), QStringLiteral("App")) << c.name;
        EXPECT_EQ(asked.isEmpty(), !c.reported) << c.name;
        if (c.reported) {
            // value(0) gives an empty string for an empty list, so a missing message fails the
            // comparison without an out-of-range access.
            EXPECT_EQ(asked.value(0),
                QStringLiteral("Rename error | ") + c.name + QStringLiteral(" is already in use"));
        }
        EXPECT_FALSE(window.canUndo()) << c.name;
    }
    EXPECT_EQ(saved(), original);
}

TEST_F(ExplorerEditingTest, NewFolderOverAnExistingOneRecordsNothing)
{
    ProjectItem* app = select("App");
    window.newFolderClicked();
    ProjectItem* folder = row("App;New Folder");
    ASSERT_TRUE(folder);
    const QByteArray edited = saved();
    EXPECT_TRUE(edited.contains("<folder Name=\"New Folder\""));
    undoAndRedo(edited, original);

    window.listView()->setCurrentItem(app);
    // The name is taken, so the existing row is returned. It is also the same row object as before
    // the undo and redo above.
    EXPECT_EQ(window.newFolder(app, QStringLiteral("New Folder"), QString()), folder);
    // One undo must reach the original. Had the second call recorded a step, this undo would take
    // back only that one.
    window.undo();
    EXPECT_EQ(saved(), original) << "the second New Folder was an undo step of its own";
    EXPECT_FALSE(window.canUndo());
}

TEST_F(ExplorerEditingTest, PastedFoldersGetNamesOfTheirOwn)
{
    select("App;Src");
    window.copy();
    ProjectItem* app = select("App");
    ASSERT_TRUE(window.canPaste());
    for (int i = 0; i < 3; ++i) {
        // Paste works on the current row, so App is selected again in case the previous paste
        // moved the selection.
        window.listView()->setCurrentItem(app);
        window.paste();
    }
    // Rows are sorted, not kept in paste order: the first paste made "Copy of Src", then came (2)
    // and (3), and "(" sorts before "o".
    EXPECT_EQ(texts(app),
        QStringList({ "main.c", "Copy (2) Src", "Copy (3) Src", "Copy of Src", "Src" }));
    const QByteArray three = saved();
    window.undo();
    const QByteArray two = saved();
    EXPECT_FALSE(two.contains("Copy (3) Src"));
    EXPECT_TRUE(two.contains("Copy (2) Src"));
    window.redo();
    EXPECT_EQ(saved(), three);
    EXPECT_EQ(texts(row("App;Copy of Src")), QStringList { "util.c" });
}

TEST_F(ExplorerEditingTest, CutAndPasteOntoAnotherProjectUndoesInTwoSteps)
{
    select("App;Src");
    window.cut();
    EXPECT_FALSE(row("App;Src"));
    select("Lib");
    window.paste();
    ASSERT_TRUE(row("Lib;Src"));
    const QByteArray edited = saved();
    EXPECT_TRUE(edited.contains("<project Name=\"Lib\">\n    <configuration Name=\"Common\" "
                                "project_directory=\"\" project_type=\"Library\"/>\n    <folder "
                                "Name=\"Src\">"))
        << edited.data();
    // Cut and paste are separate steps. The first undo empties Lib again, the second puts Src back
    // at its old place in App, and redo repeats them in the order cut, paste.
    window.undo();
    EXPECT_FALSE(row("Lib;Src"));
    window.undo();
    EXPECT_EQ(saved(), original);
    ASSERT_TRUE(row("App;Src"));
    window.redo();
    window.redo();
    EXPECT_EQ(saved(), edited);
}

TEST_F(ExplorerEditingTest, AFilePastedIntoItsOwnProjectAsksFirst)
{
    select("App;main.c");
    window.copy();
    select("App;Src");
    answer = VindleMessageBox::No;
    window.paste();
    EXPECT_EQ(asked,
        QStringList {
            "File already in project | The file main.c is already in the project - continue" });
    EXPECT_EQ(texts(row("App;Src")), QStringList { "util.c" });
    EXPECT_FALSE(window.canUndo());
    EXPECT_EQ(saved(), original);
    // Declining leaves the clipboard filled, so the file could still be pasted elsewhere.
    EXPECT_EQ(window.clipboard()->name(), QStringLiteral("main.c"));

    // addFile asks the same question, and with No still set it returns null.
    EXPECT_FALSE(window.addFile(row("App"), dir.filePath("main.c")));
    answer = VindleMessageBox::Yes;
    // The file is not created on disk, so adding it needs only the path. It is stored relative to
    // the project: "extra.c".
    ProjectItem* added = window.addFile(row("App"), dir.filePath("extra.c"));
    ASSERT_TRUE(added);
    EXPECT_EQ(window.currentItem(), added);
    const QByteArray edited = saved();
    EXPECT_TRUE(edited.contains("<file Name=\"extra.c\" file_name=\"extra.c\"/>")) << edited.data();
    undoAndRedo(edited, original);
}

TEST_F(ExplorerEditingTest, DeleteAsksWithTheTextOfTheRow)
{
    const struct {
        const char* path;
        // "and all its contents" appears for rows with children. Lib is empty, so its question
        // goes without it.
        const char* text;
    } cases[] = {
        { "App;Src", "the folder 'Src' and all its contents?" },
        { "App", "the project 'App' and all its contents?" },
        { "Lib", "the project 'Lib'?" },
    };
    answer = VindleMessageBox::No;
    for (const auto& c : cases) {
        asked.clear();
        select(c.path);
        window.del();
        EXPECT_EQ(asked,
            QStringList {
                QStringLiteral("Confirm removal | Are you sure you want to remove ") + c.text });
        EXPECT_TRUE(row(c.path)) << c.path;
    }
    asked.clear();
    select("");
    window.del();
    EXPECT_TRUE(asked.isEmpty()) << "the top solution cannot be removed";
    EXPECT_EQ(saved(), original);

    select("App;main.c");
    // The answer is still No here, so a removal that asked would have been refused.
    window.del();
    EXPECT_TRUE(asked.isEmpty()) << "a file goes without asking";
    const QByteArray edited = saved();
    EXPECT_FALSE(edited.contains("main.c"));
    // Undo puts the file back as the project's last child.
    QByteArray undone = original;
    // The expected text is built by moving one line: main.c is cut from its place before Src and
    // inserted after Src's closing tag, just before App's end.
    undone.replace("    <file Name=\"main.c\" file_name=\"main.c\"/>\n", "");
    undone.replace("    </folder>\n  </project>\n  <project Name=\"Lib\">",
        "    </folder>\n    <file Name=\"main.c\" file_name=\"main.c\"/>\n  </project>\n  <project "
        "Name=\"Lib\">");
    undoAndRedo(edited, undone);
}

TEST_F(ExplorerEditingTest, ALinkedSolutionIsRemovedAfterAskingAndComesBack)
{
    QFile::copy(QStringLiteral(ORV_TEST_DATA "/Lib.hzp"), dir.filePath("Lib.hzp"));
    ProjectElement* linked = projects.linkSolution(projects.root(), dir.filePath("Lib.hzp"));
    window.addItems(linked, window.getTopProjectItem());
    ProjectItem* item = window.findItem(linked);
    ASSERT_TRUE(item);
    // Taken before the removal, to compare with the index after undo. The size check at the end
    // proves that the link had added entries, without which that comparison would show nothing.
    const QStringList indexed = projects.projectIndex(nullptr).keys();
    window.listView()->setCurrentItem(item);
    ASSERT_TRUE(window.canDelete());
    window.del();
    EXPECT_EQ(asked,
        QStringList { "Confirm removal | Are you sure you want to remove the link to "
                      "solution 'Solution 'Lib' (1 project)'?" });
    EXPECT_FALSE(window.findItem(linked));
    EXPECT_EQ(projects.projectIndex(nullptr).keys(), QStringList({ "App", "Lib" }));
    window.undo();
    // Undo brings back the same row object, not a new one for the same element.
    EXPECT_EQ(window.findItem(linked), item);
    EXPECT_EQ(projects.projectIndex(nullptr).keys(), indexed);
    EXPECT_GT(indexed.size(), 2) << indexed.join(' ').toStdString();
}

TEST_F(ExplorerEditingTest, AnImportedDirectoryIsUndoneRowByRow)
{
    QDir(dir.path()).mkpath("Imports/inc");
    for (const char* name : { "Imports/b.c", "Imports/inc/a.h", "Imports/A.s" }) {
        QFile f(dir.filePath(name));
        // Opening for writing is enough to create an empty file.
        f.open(QIODevice::WriteOnly);
    }
    QStringList starts;
    setFileChooser([&](const FileChooserRequest& request) {
        starts.append(request.caption + " | " + request.start);
        return dir.filePath("Imports");
    });
    select("App");
    window.importDirectory();
    // The chooser captures local variables by reference, so it must not outlive this test.
    setFileChooser({});
    EXPECT_EQ(starts, QStringList { "Import Directory | " + dir.path() });
    ASSERT_TRUE(row("App;Imports"));
    EXPECT_EQ(texts(row("App;Imports")), QStringList({ "A.s", "b.c", "inc" }));
    EXPECT_EQ(texts(row("App;Imports;inc")), QStringList { "a.h" });
    const QByteArray imported = saved();
    // Five steps: the folders Imports and inc, and the files A.s, b.c and a.h. Each row is a step
    // of its own.
    for (int i = 0; i < 5; ++i)
        window.undo();
    EXPECT_FALSE(window.canUndo());
    EXPECT_EQ(saved(), original);
    for (int i = 0; i < 5; ++i)
        window.redo();
    EXPECT_EQ(saved(), imported);
}

TEST_F(ExplorerEditingTest, TheActiveProjectMovesWhenItsRowGoes)
{
    window.setActiveProject(QStringLiteral("App"));
    // Drops the notification that setting the active project may have sent, so the count below
    // covers the removal alone.
    changed.clear();
    ProjectItem* lib = row("Lib");
    select("App");
    window.removeSelectedItem();
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.at(0), lib->element);
    EXPECT_EQ(window.activeProjectItem(), lib);
    EXPECT_FALSE(ProjectSystem::findProject(projects.root(), "App"));

    window.undo();
    EXPECT_TRUE(ProjectSystem::findProject(projects.root(), "App"));
    select("Lib");
    window.removeSelectedItem();
    EXPECT_EQ(window.activeProjectItem(), row("App"));
    window.listView()->setCurrentItem(row("App"));
    window.removeSelectedItem();
    // With no project left, the active row is null, and the signal reports that with a null
    // element.
    EXPECT_EQ(window.activeProjectItem(), nullptr);
    EXPECT_EQ(changed.last(), nullptr);
    EXPECT_EQ(window.getTopProjectItem()->text(0), QStringLiteral("Solution 'Demo'"));
}

TEST_F(ExplorerEditingTest, UndoingTheAdditionOfTheActiveProjectMovesIt)
{
    ProjectElement* added = projects.newProject(
        projects.root(), QStringLiteral("New"), dir.path(), QStringLiteral("Executable"));
    changed.clear();
    ProjectItem* item = window.addProjectElement(added);
    ASSERT_TRUE(item);
    EXPECT_EQ(window.activeProjectItem(), item);
    // The row text counts projects, App, Lib and New here, and drops the count when none is left.
    EXPECT_EQ(window.getTopProjectItem()->text(0), QStringLiteral("Solution 'Demo' (3 projects)"));
    const QByteArray edited = saved();

    window.undo();
    EXPECT_EQ(window.activeProjectItem(), row("App"));
    EXPECT_EQ(changed.last(), row("App")->element);
    EXPECT_FALSE(ProjectSystem::findProject(projects.root(), "New"));
    EXPECT_EQ(saved(), original);
    window.redo();
    EXPECT_EQ(saved(), edited);
    // Redo puts back the same element, so pointers taken before the undo stay valid.
    EXPECT_EQ(ProjectSystem::findProject(projects.root(), "New"), added);
}

TEST_F(ExplorerEditingTest, OpeningAnotherSolutionForgetsTheEditsOfTheOld)
{
    select("App;Src");
    window.cut();
    ASSERT_TRUE(window.canUndo());
    // The cut was never saved, so the file still holds the original solution with Src in it.
    ASSERT_TRUE(window.loadSolution(dir.filePath("Demo.hzp")));
    EXPECT_FALSE(window.canUndo());
    // With the history emptied, undo must do nothing. A step left from the old solution would
    // change the rows checked next.
    window.undo();
    EXPECT_EQ(texts(row("App")), QStringList({ "main.c", "Src" }));
    EXPECT_EQ(saved(), original);
}

TEST_F(ExplorerEditingTest, ClosingTheSolutionForgetsTheEdits)
{
    select("App;Src");
    window.copy();
    window.cut();
    // Leaves a redo step and a filled clipboard behind, so that closing has both to clear.
    window.undo();
    ASSERT_TRUE(window.canRedo());
    window.closeSolution();
    EXPECT_FALSE(window.canUndo());
    EXPECT_FALSE(window.canRedo());
    EXPECT_FALSE(window.canPaste());
    EXPECT_FALSE(window.clipboard());
    EXPECT_EQ(window.listView()->topLevelItemCount(), 0);
}

} // namespace
