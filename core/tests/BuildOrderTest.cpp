/*
 * Checks the index that names the projects of a solution tree and the build order worked out from
 * their dependencies. Each test builds a small tree under the root, sets dependencies as text
 * properties, rebuilds the index and then asks for names or orders. The index does not follow
 * changes to the tree, so the rebuild has to come after adding or renaming projects. Names are
 * resolved through it from the place of the element that uses them, which lets linked solutions
 * reuse names.
 */
#include "SolutionFixture.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

class Index : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(temp.isValid());
        root = system.newSolution("R", temp.path());
    }
    ProjectElement* project(ProjectElement* parent, const QString& name)
    {
        auto* p = new ProjectElement("project");
        p->setName(name);
        parent->appendChild(p);
        return p;
    }
    ProjectElement* linked(ProjectElement* parent, const QString& name)
    {
        auto* s = new ProjectElement("solution");
        s->setName(name);
        // The linked flag gives the solution an index of its own and puts its name in brackets
        // after its projects, as in "q(L)".
        s->setLinked(true);
        parent->appendChild(s);
        return s;
    }
    // Takes several names separated by semicolons. What is set for "Common" holds in each
    // configuration.
    void dependsOn(ProjectElement* p, const QString& names, const QString& config = "Common")
    {
        ProjectSystem::setElementProperty(p, "project_dependencies", config, names);
    }
    QStringList order(const ProjectElement* node, const QString& config = "Debug")
    {
        return names(system.buildOrder(node, config));
    }
    QStringList names(const QList<ProjectElement*>& list)
    {
        QStringList result;
        for (const ProjectElement* p : list)
            result.append(p->name());
        return result;
    }

    // Declared before the system and so destroyed after it: the folder outlives what works in it.
    QTemporaryDir temp;
    RecordingBuildSystem buildSystem;
    TestProjectSystem system;
    ProjectElement* root = nullptr;
};

TEST_F(Index, LibraryBuildsBeforeTheApplicationThatNeedsIt)
{
    ProjectElement* app = project(root, "app");
    project(root, "lib");
    dependsOn(app, "lib");
    system.rebuildProjectIndex();
    // A build order puts dependencies first, while the dependency list starts with the project
    // itself.
    EXPECT_EQ(order(root), QStringList({ "lib", "app" }));
    EXPECT_EQ(order(app), QStringList({ "lib", "app" }));
    EXPECT_EQ(names(system.dependencyList(app, "Debug")), QStringList({ "app", "lib" }));
}

TEST_F(Index, DependenciesFollowConfigurationsAndTheTree)
{
    ProjectElement* app = project(root, "app");
    project(root, "lib");
    project(root, "sim");
    ProjectElement* board = project(root, "board");
    dependsOn(app, "lib");
    dependsOn(app, "sim", "Debug");
    // Every project of the solution depends on board (board on itself too).
    dependsOn(root, "board");
    system.rebuildProjectIndex();
    // The configuration's own names come first, then the common ones, then those inherited from
    // the solution.
    EXPECT_EQ(
        names(system.projectDependencies(app, "Debug")), QStringList({ "sim", "lib", "board" }));
    EXPECT_EQ(names(system.projectDependencies(app, "Release")), QStringList({ "lib", "board" }));
    // lib inherits the need for board, so board comes before lib, and both come before app. sim is
    // no dependency in Release and simply follows.
    EXPECT_EQ(order(root, "Release"), QStringList({ "board", "lib", "app", "sim" }));
    EXPECT_EQ(names(system.projectDependencies(board, "Debug")), QStringList({ "board" }));
}

TEST_F(Index, DependencyCyclesEndWithEveryProjectOnce)
{
    ProjectElement* a = project(root, "a");
    ProjectElement* b = project(root, "b");
    ProjectElement* c = project(root, "c");
    project(root, "d");
    dependsOn(a, "b;d");
    dependsOn(b, "c");
    dependsOn(c, "a;c");
    system.rebuildProjectIndex();
    // The walk goes from a to b to c, where a is already under way and c names itself, so both are
    // skipped. c is finished first, then b, then d as the second need of a, and a last.
    EXPECT_EQ(order(root), QStringList({ "c", "b", "d", "a" }));
    // Starting from b, the same cycle is cut at another place: c needs a, and a skips b but still
    // needs d.
    EXPECT_EQ(order(b), QStringList({ "d", "a", "c", "b" }));
    // The list is taken in depth: c, reached through b, comes before d, which a names directly.
    EXPECT_EQ(names(system.dependencyList(a, "Debug")), QStringList({ "a", "b", "c", "d" }));
}

TEST_F(Index, NamesAreCaseSensitiveAndUnknownNamesDropped)
{
    ProjectElement* app = project(root, "app");
    project(root, "lib");
    // Wrong case, an empty entry and an unknown name are each dropped without an error.
    dependsOn(app, "LIB;;missing");
    system.rebuildProjectIndex();
    EXPECT_TRUE(system.projectDependencies(app, "Debug").isEmpty());
    EXPECT_EQ(ProjectSystem::findProject(app, "Lib"), nullptr);
}

TEST_F(Index, LinkedSolutionsHaveTheirOwnNameSpaces)
{
    ProjectElement* p = project(root, "p");
    ProjectElement* l = linked(root, "L");
    ProjectElement* q = project(l, "q");
    ProjectElement* m = linked(l, "M");
    ProjectElement* r = project(m, "r");
    ProjectElement* inner = project(l, "inner");
    system.rebuildProjectIndex();

    EXPECT_EQ(system.projectNames(), QStringList({ "inner(L)", "p", "q(L)", "r(L,M)" }));
    // Names are relative to the solution that holds the index: r is "r(M)" seen from L, but
    // "r(L,M)" from the root.
    EXPECT_EQ(l->projectIndex().keys(), QStringList({ "inner", "q", "r(M)" }));
    EXPECT_EQ(m->projectIndex().keys(), QStringList({ "r" }));
    // M is listed by its path and by its plain name as well.
    EXPECT_EQ(system.solutionNames(), QStringList({ "L", "L,M", "M", "R" }));
    EXPECT_EQ(system.solutions().value("L,M"), m);
    // For a project the answer is the root's index, even inside a linked solution; only a solution
    // has one of its own.
    EXPECT_EQ(&system.projectIndex(q), &root->projectIndex());
    EXPECT_EQ(&system.projectIndex(l), &l->projectIndex());

    EXPECT_EQ(ProjectSystem::findProject(p, "q(L)"), q);
    EXPECT_EQ(ProjectSystem::findProject(inner, "q"), q);
    EXPECT_EQ(ProjectSystem::findProject(inner, "r(M)"), r);
    // Outward: a name only the root knows.
    EXPECT_EQ(ProjectSystem::findProject(inner, "p"), p);
    // The search goes outward and never inward, so from the root's level q needs its solution's
    // name.
    EXPECT_EQ(ProjectSystem::findProject(p, "q"), nullptr);
    EXPECT_EQ(system.projectName(r), QString("r(L,M)"));

    // No rebuild is needed here: the index holds names, and dependencies are read when the order
    // is asked for.
    dependsOn(p, "q(L)");
    dependsOn(inner, "q;p");
    // inner needs q and p, and p needs q, so the order starts with q, p, inner. r has no ties and
    // comes last, although M stands before inner in the tree.
    EXPECT_EQ(order(root), QStringList({ "q", "p", "inner", "r" }));
    // A linked solution's order includes what its projects need from outside it.
    EXPECT_EQ(order(l), QStringList({ "q", "p", "inner", "r" }));
}

TEST_F(Index, LaterProjectOfOneNameWinsAndRenamesNeedARebuild)
{
    ProjectElement* first = project(root, "x");
    ProjectElement* second = project(root, "x");
    system.rebuildProjectIndex();
    EXPECT_EQ(root->projectIndex().value("x"), second);
    // The first project lost its place in the index to the second, so it has no name to report.
    EXPECT_TRUE(system.projectName(first).isNull());
    second->setName("y");
    // The index still lists the name from the last rebuild.
    EXPECT_EQ(system.projectNames(), QStringList({ "x" }));
    system.rebuildProjectIndex();
    // Once the second project is "y", the first one gets "x" back.
    EXPECT_EQ(system.projectNames(), QStringList({ "x", "y" }));
}

TEST_F(Index, OnlySolutionsAndProjectsHaveABuildOrder)
{
    ProjectElement* p = project(root, "p");
    ProjectElement* folder = system.newFolder(p, "Sources", "c");
    system.rebuildProjectIndex();
    EXPECT_TRUE(system.buildOrder(folder, "Debug").isEmpty());
    EXPECT_TRUE(system.buildOrder(nullptr, "Debug").isEmpty());
    // Closing empties the index without a rebuild, and asking for the index of a null element
    // gives an empty one.
    system.closeSolution();
    EXPECT_TRUE(system.projectNames().isEmpty());
    EXPECT_TRUE(system.solutions().isEmpty());
    EXPECT_TRUE(system.projectIndex(nullptr).isEmpty());
}

} // namespace
