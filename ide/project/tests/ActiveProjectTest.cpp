/*
 * Checks a ProjectWindow over a small solution in two ways: which commands it offers for the
 * current row, and which element becomes active for each way of choosing one. The fixture builds
 * the elements through the project system and then hands the root to the window, so the tests can
 * look rows up with findItem. Both tests run a table of cases in order on one window, so a case
 * starts from the selection and active project that the previous one left.
 */
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Demo with the projects App (a folder Src holding main.c) and Boot, and the linked
// solution Lib with its project LibCode.
class ActiveProjectTest : public ::testing::Test {
protected:
    ActiveProjectTest()
    {
        root = projects.newSolution(QStringLiteral("Demo"), dir.path());
        app = projects.newProject(
            root, QStringLiteral("App"), dir.path(), QStringLiteral("Executable"));
        src = projects.newFolder(app, QStringLiteral("Src"), QString());
        file = projects.addFileByFilter(src, dir.filePath("main.c"));
        boot = projects.newProject(
            root, QStringLiteral("Boot"), dir.path(), QStringLiteral("Executable"));
        lib = projects.linkSolution(root, QStringLiteral(ORV_TEST_DATA "/Lib.hzp"));
        window.addElementItems(root);
    }
    // Runs before the members are destroyed, so the solution closes while the window still exists.
    ~ActiveProjectTest() override { projects.closeSolution(); }

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    // Declared after projects, which it is built on: members are constructed in this order and
    // destroyed in reverse.
    ProjectWindow window { projects, nullptr };
    ProjectElement* root = nullptr;
    ProjectElement* app = nullptr;
    ProjectElement* src = nullptr;
    ProjectElement* file = nullptr;
    ProjectElement* boot = nullptr;
    ProjectElement* lib = nullptr;
};

} // namespace

TEST_F(ActiveProjectTest, QuerySlotsFollowTheCurrentRow)
{
    ASSERT_TRUE(lib && lib->isLinked());
    // The fixture yields no rows of these two kinds, so they are made by hand under the rows of
    // App and main.c.
    auto* outputs = new ProjectItem(
        window.findItem(app), QStringLiteral("Output Files"), ProjectItem::OutputFilesKind);
    auto* path
        = new ProjectItem(window.findItem(file), QStringLiteral("/x/a.h"), ProjectItem::PathKind);
    // The loop checks cut, copy and delete all against the one field cut.
    struct Case {
        const char* name;
        QTreeWidgetItem* row;
        bool cut, rename, folder, klass, package;
    };
    // The top solution can be renamed but not cut, while the linked one allows both. A file is the
    // reverse of the top solution: it can be cut but not renamed.
    const Case cases[] = {
        { "none", nullptr, false, false, false, false, false },
        { "top solution", window.findItem(root), false, true, false, false, true },
        { "linked solution", window.findItem(lib), true, true, false, false, true },
        { "project", window.findItem(app), true, true, true, true, false },
        { "folder", window.findItem(src), true, true, true, false, false },
        { "file", window.findItem(file), true, false, false, false, false },
        { "path", path, false, false, false, false, false },
        { "output files", outputs, false, false, false, false, false },
    };
    for (const Case& c : cases) {
        window.listView()->setCurrentItem(c.row);
        EXPECT_EQ(window.canCut(), c.cut) << c.name;
        EXPECT_EQ(window.canCopy(), c.cut) << c.name;
        EXPECT_EQ(window.canDelete(), c.cut) << c.name;
        EXPECT_EQ(window.canRename(), c.rename) << c.name;
        EXPECT_EQ(window.newFolderAvailable(), c.folder) << c.name;
        EXPECT_EQ(window.newClassAvailable(), c.klass) << c.name;
        EXPECT_EQ(window.newPackageAvailable(), c.package) << c.name;
    }
}

TEST_F(ActiveProjectTest, ChoosingTheActiveProject)
{
    QList<ProjectElement*> changed;
    QObject::connect(&window, &ProjectWindow::activeProjectChanged,
        [&](ProjectElement* e) { changed.append(e); });
    ProjectElement* libCode = nullptr;
    for (ProjectElement* e = lib->firstChild(); e; e = e->nextSibling())
        if (e->kind() == ProjectElement::Project)
            libCode = e;
    ASSERT_TRUE(libCode);
    struct Case {
        const char* name;
        std::function<void()> act;
        ProjectElement* expected;
    };
    // Order matters. "Unknown name" runs with App already active from the case before and still
    // expects one signal, and the last case leaves Boot active for the checks after the loop.
    const Case cases[] = {
        { "first project without a selection",
            [&] {
                window.listView()->clearSelection();
                window.setActiveProject();
            },
            app },
        { "by name", [&] { window.setActiveProject(QStringLiteral("Boot")); }, boot },
        { "linked project by its index name",
            [&] { window.setActiveProject(projects.projectName(libCode)); }, libCode },
        { "a selected folder",
            [&] {
                window.listView()->setCurrentItem(window.findItem(src));
                window.setActiveProject();
            },
            src },
        { "empty name takes the first child of the top solution",
            [&] { window.setActiveProject(QString()); }, app },
        { "unknown name likewise", [&] { window.setActiveProject(QStringLiteral("Nope")); }, app },
        { "by element", [&] { window.setActiveProject(boot); }, boot },
    };
    for (const Case& c : cases) {
        // Dropped before each case, so the count of 1 below covers this action alone.
        changed.clear();
        c.act();
        EXPECT_EQ(window.activeProject(), c.expected) << c.name;
        // An assertion that stops the test, because at(0) needs an entry.
        ASSERT_EQ(changed.count(), 1) << c.name;
        EXPECT_EQ(changed.at(0), c.expected) << c.name;
        ProjectItem* active = window.activeProjectItem();
        EXPECT_TRUE(active->isBold()) << c.name;
        // Each bold row adds 1. When Boot follows App, a total of 1 shows that App lost its bold
        // type as Boot gained it.
        int bold = 0;
        for (ProjectElement* e : { app, src, file, boot, lib, libCode })
            bold += window.findItem(e)->isBold();
        EXPECT_EQ(bold, 1) << c.name;
    }
    EXPECT_EQ(window.activeProjectName(), QStringLiteral("Boot"));
    // An element without a row changes nothing.
    changed.clear();
    // The cast picks the overload that takes an element, as another takes a name.
    window.setActiveProject(static_cast<ProjectElement*>(nullptr));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(window.activeProject(), boot);
}
