/*
 * Runs the explorer's commands on the current row and checks their effect on the disk, the project
 * element and the messages shown. Two hooks stand in for the user: the modal dialog runner records
 * each text in asked and returns answer, while the QTx handler replies to the overwrite question.
 * Most tests import a file kept outside the project, and check that the element moves to the local
 * path only when there is a local file to use and the user agrees where asked.
 */
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/FileUtils.h"
#include "core/ProjectElement.h"
#include "core/tests/FileSizeLimit.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString& text, const QString& link) override
    {
        // Each call adds two entries, the text and then the link, so a size of 2 means one
        // favorite.
        favorites << text << link;
    }
    QStringList favorites;
};

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The marker keeps a missing file from passing for an empty one.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(missing)");
}

// A project in dir/P with the file main.c kept outside it, in dir/shared.
class ExplorerCommandsTest : public ::testing::Test {
protected:
    ExplorerCommandsTest()
    {
        writeFile(outside(), "int main;\n");
        root = projects.newSolution(QStringLiteral("Demo"), dir.path());
        QDir().mkpath(dir.filePath("P"));
        project = projects.newProject(
            root, QStringLiteral("P"), dir.filePath("P"), QStringLiteral("Executable"));
        file = projects.addFileByFilter(project, outside());
        window.addElementItems(root);
        // The commands under test act on the current row, so each test starts on the file.
        window.listView()->setCurrentItem(window.findItem(file));
        // A dialog of another type is recorded as an empty text, so it still counts in asked. The
        // answer is read when a dialog runs, so a test can change it between two calls.
        setModalDialogRunner([this](QDialog* dialog) {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            asked.append(box ? box->text() : QString());
            return answer;
        });
    }
    ~ExplorerCommandsTest() override
    {
        // The runner captures this fixture, so it must be removed before the fixture goes.
        setModalDialogRunner({});
        QTx::setMessageBoxHandler(nullptr);
        projects.closeSolution();
    }
    QString outside() const { return dir.filePath("shared/main.c"); }
    QString local() const { return dir.filePath("P/main.c"); }
    QString elementPath() const { return file->filePath().toString(); }

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ServicesDouble services;
    ProjectWindow window { projects, &services };
    ProjectElement* root = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* file = nullptr;
    QStringList asked;
    // A test that sets no answer declines whatever it is asked.
    int answer = VindleMessageBox::No;
};

} // namespace

TEST_F(ExplorerCommandsTest, ImportCopiesTheFileBeforeTheElementMoves)
{
    window.copyFileLocally();
    // With no local file in the way there is nothing to ask.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(readFile(local()), QByteArray("int main;\n"));
    EXPECT_EQ(QFileInfo(elementPath()).absoluteFilePath(), local());
}

TEST_F(ExplorerCommandsTest, UnreadableSourceLeavesTheElementAndNamesTheFile)
{
    QFile::remove(outside());
    const QString before = elementPath();
    window.copyFileLocally();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(outside())) << asked[0].toStdString();
    EXPECT_EQ(elementPath(), before);
    EXPECT_FALSE(QFileInfo::exists(local()));
}

TEST_F(ExplorerCommandsTest, ExistingLocalFileIsTakenOnlyOnYes)
{
    writeFile(local(), "local\n");
    // The overwrite question is declined, so the destination does not open.
    QTx::setMessageBoxHandler(
        [](const QTx::MessageBoxRequest&) { return QTx::MessageBoxAnswer::No; });
    const QString before = elementPath();
    window.copyFileLocally();
    // Only the import question is listed, as the overwrite question goes to the other handler.
    ASSERT_EQ(asked, QStringList { "Do you wish to import the existing local file?" });
    EXPECT_EQ(elementPath(), before);

    answer = VindleMessageBox::Yes;
    // Overwriting is still declined but the import is now accepted: the element moves to the local
    // file, whose content stays "local\n" and is not replaced by the outside text.
    window.copyFileLocally();
    EXPECT_EQ(QFileInfo(elementPath()).absoluteFilePath(), local());
    EXPECT_EQ(readFile(local()), QByteArray("local\n"));
}

// The user lets the copy replace the local file, and the disk is full: the local file keeps
// its content whole, the element keeps its file, and the failure is said.
TEST_F(ExplorerCommandsTest, AFailedCopyOverTheLocalFileKeepsIt)
{
    writeFile(local(), "local\n");
    QTx::setMessageBoxHandler(
        [](const QTx::MessageBoxRequest&) { return QTx::MessageBoxAnswer::Yes; });
    const QString before = elementPath();
    {
        // The inner block limits the full disk to this one call, so the checks below run without
        // it.
        FileSizeLimit full(0);
        window.copyFileLocally();
    }
    EXPECT_EQ(readFile(local()), QByteArray("local\n"));
    EXPECT_EQ(elementPath(), before);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_TRUE(asked[0].contains(local())) << asked[0].toStdString();
    // No partial or temporary copy may stay beside main.c.
    EXPECT_EQ(QDir(dir.filePath("P")).entryList(QDir::Files), QStringList({ "main.c" }));
}

TEST_F(ExplorerCommandsTest, ExcludeFromBuildStoresInTheBuildConfigurationOnly)
{
    // Turning the exclusion off stores an explicit "No" for Debug, the configuration the services
    // report; Release has no value after either step.
    for (bool on : { true, false }) {
        window.excludeFromBuild(on);
        EXPECT_EQ(ProjectSystem::elementPropertyValue(
                      file, system.excludeFromBuildProperty, QStringLiteral("Debug")),
            on ? QStringLiteral("Yes") : QStringLiteral("No"));
        EXPECT_TRUE(ProjectSystem::elementPropertyValue(
            file, system.excludeFromBuildProperty, QStringLiteral("Release"))
                        .isEmpty());
    }
}

TEST_F(ExplorerCommandsTest, AddToFavoritesTakesTheCurrentFileOrSolution)
{
    window.addToFavorites();
    // With a project as the current row the second call must add nothing, so the total stays at
    // the two entries from main.c.
    window.listView()->setCurrentItem(window.findItem(project));
    window.addToFavorites();
    EXPECT_EQ(services.favorites.value(0), QStringLiteral("main.c"));
    EXPECT_EQ(QDir::fromNativeSeparators(services.favorites.value(1)), outside());
    EXPECT_EQ(services.favorites.size(), 2);
}
