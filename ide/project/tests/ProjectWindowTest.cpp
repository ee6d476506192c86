#include "ide/project/ProjectWindow.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "ide/project/ProjectItem.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDir>
#include <QDomDocument>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct EditorDouble : ExplorerServices {
    void openTextEditorAt(const QString& path, int line, int column) override
    {
        opened = { path, QString::number(line), QString::number(column) };
    }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString& text, const QString& link) override
    {
        favorites << text << link;
    }
    QStringList opened;
    QStringList favorites;
};

class ProjectWindowTest : public ::testing::Test {
protected:
    ProjectWindowTest()
    {
        setModalDialogRunner([this](QDialog* dialog) {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            shown.append(box ? box->windowTitle() + " | " + box->text() : QString());
            return 0;
        });
    }
    ~ProjectWindowTest() override
    {
        setModalDialogRunner({});
        projects.closeSolution();
    }

    QStringList childTexts(QTreeWidgetItem* row)
    {
        QStringList texts;
        for (int i = 0; i < row->childCount(); ++i)
            texts.append(row->child(i)->text(0));
        return texts;
    }

    MSP430ProjectSystem projects;
    EditorDouble editor;
    ProjectWindow window { projects, &editor };
    QStringList shown;
    QTemporaryDir dir;
};

} // namespace

TEST_F(ProjectWindowTest, ShowsTheExampleSolution)
{
    ASSERT_TRUE(window.loadSolution(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp")));
    QTreeWidgetItem* top = window.listView()->topLevelItem(0);
    ASSERT_TRUE(top);
    EXPECT_EQ(top->text(0), QStringLiteral("Solution 'Sum' (1 project)"));
    EXPECT_TRUE(top->isExpanded());
    EXPECT_EQ(childTexts(top), QStringList { "Sum" });
    EXPECT_EQ(childTexts(top->child(0)), QStringList { "sum.s" });
    auto* file = static_cast<ProjectItem*>(top->child(0)->child(0));
    EXPECT_EQ(file->kind, ProjectItem::FileKind);
    EXPECT_EQ(QDir::fromNativeSeparators(file->filePath()),
        QStringLiteral(ORV_SOURCE_DIR "/examples/sum.s"));
    EXPECT_EQ(window.findItem(file->element), file);
    EXPECT_EQ(window.findItemOfKind(static_cast<ProjectItem*>(top), ProjectItem::FileKind), file);
    EXPECT_TRUE(ProjectWindow::contains(static_cast<ProjectItem*>(top), file));
    EXPECT_EQ(window.propertyConfiguration, QStringLiteral("Common"));
}

TEST_F(ProjectWindowTest, SolutionTextCountsItsProjects)
{
    ProjectElement* root = projects.newSolution(QStringLiteral("Demo"), dir.path());
    window.addElementItems(root);
    auto* row = static_cast<ProjectItem*>(window.listView()->topLevelItem(0));
    const char* texts[] = { "Solution 'Demo'", "Solution 'Demo' (1 project)",
        "Solution 'Demo' (2 projects)", "Solution 'Demo' (3 projects)" };
    for (int n = 0; n < 4; ++n) {
        if (n > 0)
            projects.newProject(
                root, QStringLiteral("P%1").arg(n), dir.path(), QStringLiteral("Executable"));
        row->updateText();
        EXPECT_EQ(row->text(0), QString::fromLatin1(texts[n]));
    }
    row->startRename(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Demo"));
    row->cancelRename(0);
    EXPECT_EQ(row->text(0), QStringLiteral("Solution 'Demo' (3 projects)"));
}

TEST_F(ProjectWindowTest, FilesComeBeforeFoldersAndOutputFilesLast)
{
    ProjectElement* root = projects.newSolution(QStringLiteral("Demo"), dir.path());
    ProjectElement* p
        = projects.newProject(root, QStringLiteral("P"), dir.path(), QStringLiteral("Executable"));
    projects.addFileByFilter(p, dir.filePath("b.c"));
    projects.newFolder(p, QStringLiteral("Src"), QString());
    projects.addFileByFilter(p, dir.filePath("a.c"));
    window.listView()->setSorting(-1);
    window.addElementItems(root);
    ProjectItem* project = window.findItem(p);
    ASSERT_TRUE(project);
    new ProjectItem(project, QStringLiteral("Output Files"), ProjectItem::OutputFilesKind);
    window.listView()->setSorting(0, true);
    EXPECT_EQ(childTexts(project), QStringList({ "a.c", "b.c", "Src", "Output Files" }));
    EXPECT_TRUE(window.findOutputFilesItem(p));
    window.listView()->setSorting(0, false);
    EXPECT_EQ(childTexts(project), QStringList({ "Output Files", "Src", "b.c", "a.c" }));
}

TEST_F(ProjectWindowTest, SizesAreGroupedBetweenBlanks)
{
    ProjectElement* root = projects.newSolution(QStringLiteral("Demo"), dir.path());
    window.addElementItems(root);
    auto* row = static_cast<ProjectItem*>(window.listView()->topLevelItem(0));
    const std::pair<unsigned, const char*> cases[]
        = { { 999, " 999 " }, { 1000, " 1,000 " }, { 1234567, " 1,234,567 " }, { 0, "  " } };
    for (const auto& [size, text] : cases) {
        row->setCodeSize(size);
        row->setDataSize(size);
        EXPECT_EQ(row->text(1), QString::fromLatin1(text));
        EXPECT_EQ(row->text(2), QString::fromLatin1(text));
    }
}

TEST_F(ProjectWindowTest, BadSolutionIsReportedAndLeavesNoRowsOfTheClosedOne)
{
    ASSERT_TRUE(window.loadSolution(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp")));
    const QString bad = QStringLiteral(ORV_TEST_DATA "/bad.hzp");
    EXPECT_FALSE(window.loadSolution(bad));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(QStringLiteral("Project load failed | bad XML file - ")))
        << shown[0].toStdString();
    ASSERT_EQ(editor.opened.size(), 3);
    EXPECT_TRUE(editor.opened[0].endsWith(QStringLiteral("bad.hzp")));
    EXPECT_GT(editor.opened[1].toInt(), 0);
    // Opening closes the solution that was open before the file is read, so no row may keep
    // pointing into it.
    EXPECT_EQ(window.listView()->topLevelItemCount(), 0);
    EXPECT_EQ(projects.root(), nullptr);

    shown.clear();
    EXPECT_FALSE(window.loadSolution(dir.filePath("missing.hzp")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0].startsWith(
        QStringLiteral("Project load failed | ") + dir.filePath("missing.hzp") + " - "))
        << shown[0].toStdString();
}

TEST_F(ProjectWindowTest, SessionKeepsExpandedRows)
{
    ASSERT_TRUE(window.loadSolution(QStringLiteral(ORV_SOURCE_DIR "/examples/Sum.hzp")));
    QTreeWidgetItem* top = window.listView()->topLevelItem(0);
    top->child(0)->setExpanded(true);
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("Project"));
    window.saveSession(document, element);
    QStringList paths;
    for (QDomElement e = element.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        paths.append(e.tagName() + ':' + e.attribute(QStringLiteral("path")));
    EXPECT_EQ(paths, QStringList({ "ProjectSessionItem:Sum", "ProjectSessionItem:Sum;Sum" }));

    top->child(0)->setExpanded(false);
    window.loadSession(document, element);
    EXPECT_TRUE(top->child(0)->isExpanded());
    window.loadSession(document, QDomElement());
}
