/*
 * Drives the project tree through a test system: solutions, projects, folders and files are
 * created, then renamed, cloned, filtered, configured and queried. Each test builds its own
 * solution under the fixture's temporary directory. Many values live on a configuration node such
 * as "Common" below an element rather than on the element, so the checks often go through
 * configuration() or lookupProperty(). Later tests cover the lists of properties per kind of
 * element and grouped changes.
 */
#include "SolutionFixture.h"

#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

// GoogleTest makes a new fixture for each test, so no tree or recorded request carries over.
// Members are destroyed in reverse order: the system goes first, while the build system and the
// directory still exist.
class Solutions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with an
        // invalid directory.
        ASSERT_TRUE(temp.isValid());
        base = temp.path();
    }
    QTemporaryDir temp;
    QString base;
    RecordingBuildSystem buildSystem;
    TestProjectSystem system;
};

TEST_F(Solutions, NewSolutionIsNamedLocatedAndItsDirectoryMade)
{
    EXPECT_FALSE(system.hasSolution());
    // Neither "deep" nor "w" exists yet, so both levels have to be made.
    ProjectElement* root = system.newSolution("app", base + "/deep/w");
    EXPECT_EQ(system.root(), root);
    EXPECT_EQ(root->name(), QString("app"));
    EXPECT_EQ(root->property("version"), QString("1"));
    EXPECT_EQ(system.solutionFilePath(), base + "/deep/w/app.hzp");
    // Comparing the whole list also shows that creating the solution makes one request and no
    // more.
    EXPECT_EQ(buildSystem.requests, QStringList({ base + "/deep/w/app.hzp" }));
    EXPECT_TRUE(QFileInfo(base + "/deep/w").isDir());
    // A new solution counts as modified before anything is changed in it, and closing it drops
    // that state along with the tree.
    EXPECT_TRUE(system.isSolutionModified());
    system.closeSolution();
    EXPECT_FALSE(system.hasSolution());
    EXPECT_FALSE(system.isSolutionModified());
}

TEST_F(Solutions, NewProjectStoresItsDirectoryRelativeToTheSolution)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* here = system.newProject(root, "here", base + "/w", "Executable");
    ProjectElement* common = here->configuration("Common");
    ASSERT_NE(common, nullptr);
    // A project in the solution's own directory stores an empty path. The property must still be
    // present, since emptiness alone would not tell it from one that was never set.
    EXPECT_TRUE(common->hasProperty("project_directory"));
    EXPECT_TRUE(common->property("project_directory").isEmpty());
    EXPECT_EQ(common->property("project_type"), QString("Executable"));
    ProjectElement* sub = system.newProject(root, "sub", base + "/w/fw/lib", "Library");
    EXPECT_EQ(sub->configuration("Common")->property("project_directory"), QString("fw/lib"));
    // This directory lies outside the solution's, so it is stored in full, whereas "/w/fw/lib"
    // above is cut to "fw/lib".
    ProjectElement* far = system.newProject(root, "far", "/opt/firmware", "Library");
    EXPECT_EQ(
        far->configuration("Common")->property("project_directory"), QString("/opt/firmware"));
    // The stored "fw/lib" is joined to the solution directory again.
    EXPECT_EQ(ProjectSystem::projectDirectory(sub), base + "/w/fw/lib");
    // The names come back sorted, not in the order of creation, which was here, sub, far.
    EXPECT_EQ(system.projectNames(), QStringList({ "far", "here", "sub" }));
    EXPECT_EQ(ProjectSystem::projectCount(root), 3);
}

TEST_F(Solutions, FoldersAndFilesByFilter)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* project = system.newProject(root, "fw", base + "/w", "Executable");
    ProjectElement* sources = system.newFolder(project, "Sources", "c;cpp");
    // The blank entry between the commas must match nothing; otherwise "noext" below could land in
    // this folder.
    ProjectElement* headers = system.newFolder(project, "Headers", "h, ,inc");
    // A name already in use returns the existing folder, and the new filter is ignored, as the
    // lookup below still gives "c;cpp".
    EXPECT_EQ(system.newFolder(project, "Sources", "xyz"), sources);
    EXPECT_EQ(ProjectSystem::lookupProperty(sources, system.filterProperty(), "Common"),
        QString("c;cpp"));
    // A filter held on the folder node itself comes first.
    ProjectElement* archives = system.newFolder(project, "Archives", "");
    // A filter may itself contain a dot: "a.tar.gz" is matched by "tar.gz" as a whole, not by its
    // last suffix alone.
    archives->setProperty("filter", "tar.gz");

    // Matching ignores letter case, as "x.CPP" shows, and a name that no filter accepts stays
    // directly under the project.
    struct {
        const char* name;
        ProjectElement* expected;
    } cases[] = { { "x.CPP", sources }, { "src/main.c", sources }, { "y.h", headers },
        { "z.txt", project }, { "a.tar.gz", archives }, { "noext", project },
        { "$(VindleDir)/q.c", sources } };
    for (const auto& c : cases) {
        ProjectElement* file = system.addFileByFilter(project, c.name);
        EXPECT_EQ(file->parent(), c.expected) << c.name;
    }
    // Sources received x.CPP, src/main.c and the macro path in that order, so the macro path is
    // last and src/main.c has index 1. The macro path is kept as written.
    ProjectElement* macro = ProjectSystem::files(sources).back();
    EXPECT_EQ(macro->fileName(), QString("$(VindleDir)/q.c"));
    ProjectElement* main = ProjectSystem::files(sources).at(1);
    EXPECT_EQ(main->fileName(), QString("src/main.c"));
    EXPECT_EQ(main->name(), QString("main.c"));
    // Given a folder, the file goes there whatever its extension.
    EXPECT_EQ(system.addFileByFilter(headers, base + "/w/notes.txt")->parent(), headers);
    // Seven files from the table and notes.txt make eight, so the count includes files inside
    // folders.
    EXPECT_EQ(ProjectSystem::files(project).size(), 8);
}

TEST_F(Solutions, RemoveRenameAndCloneKeepTheIndexCurrent)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* a = system.newProject(root, "a", base + "/w", "Executable");
    ProjectElement* b = system.newProject(root, "b", base + "/w", "Executable");
    // Gives b a Debug value, so that the clone below has a configuration to copy.
    ProjectSystem::setElementProperty(b, "x", "Debug", "1");
    system.renameElement(a, "alpha");
    EXPECT_EQ(system.projectNames(), QStringList({ "alpha", "b" }));
    // The clone is deep: it has a Debug node of its own with the same value, but no parent and no
    // change times. It must not lean on b, which is removed before the copy is put into the tree.
    ProjectElement* copy = ProjectSystem::cloneElement(b);
    EXPECT_EQ(copy->parent(), nullptr);
    ASSERT_NE(copy->configuration("Debug"), nullptr);
    EXPECT_EQ(copy->configuration("Debug")->property("x"), QString("1"));
    EXPECT_NE(copy->configuration("Debug"), b->configuration("Debug"));
    EXPECT_TRUE(copy->changeTimes().isEmpty());
    system.removeElement(b, true);
    EXPECT_EQ(system.projectNames(), QStringList({ "alpha" }));
    root->appendChild(copy);
    // The copy still bears the name "b" when it is appended; after the rename the list has to show
    // "b2" and no trace of the old name.
    system.renameElement(copy, "b2");
    EXPECT_EQ(system.projectNames(), QStringList({ "alpha", "b2" }));
    EXPECT_EQ(ProjectSystem::findElementByName(root, "b2"), copy);
    // The search by name also reaches configuration nodes, not just projects, folders and files.
    EXPECT_EQ(ProjectSystem::findElementByName(root, "Debug"), copy->configuration("Debug"));
    EXPECT_EQ(ProjectSystem::findElementByName(root, "none"), nullptr);
}

TEST_F(Solutions, RemoveConfigurationEverywhereInTheSubtree)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* project = system.newProject(root, "fw", base + "/w", "Executable");
    ProjectElement* folder = system.newFolder(project, "Sources", "c");
    // Both configurations are added at three levels, while the removal below is called once, on
    // the root.
    for (ProjectElement* node : { root, project, folder }) {
        ProjectSystem::addConfiguration(node, "Debug");
        ProjectSystem::addConfiguration(node, "Release");
    }
    ProjectSystem::removeConfiguration(root, "Debug");
    for (ProjectElement* node : { root, project, folder }) {
        EXPECT_EQ(node->findConfiguration("Debug"), nullptr);
        EXPECT_EQ(node->configuration("Debug"), nullptr);
        EXPECT_NE(node->findConfiguration("Release"), nullptr);
    }
    // Only the named configuration goes; the folder's Common node, which holds its filter, must
    // survive.
    EXPECT_NE(folder->configuration("Common"), nullptr);
}

TEST_F(Solutions, BatchBuildConfigurationsMatchVisibleNamesIgnoringCase)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectSystem::addConfiguration(root, "Debug");
    ProjectSystem::addConfiguration(root, "Release");
    // The result keeps the requested order and duplicates but uses the spelling of the real
    // configurations: "debug" and "DEBUG" both give "Debug", and "Nonexistent" is dropped. The
    // list is stored under Common and read for Debug, so the lookup also has to fall back.
    system.setBatchBuildConfigurations(
        root, "Common", { "debug", "Release", "Nonexistent", "DEBUG" });
    EXPECT_EQ(system.batchBuildConfigurations(root, "Debug"),
        QStringList({ "Debug", "Release", "Debug" }));
    // "Common" is offered only when it is the one name asked for.
    system.setBatchBuildConfigurations(root, "Common", { "Common" });
    EXPECT_EQ(system.batchBuildConfigurations(root, "Debug"), QStringList({ "Common" }));
    // The exception for "Common" needs the exact spelling, unlike the matching of the other names,
    // so this gives an empty list.
    system.setBatchBuildConfigurations(root, "Common", { "common" });
    EXPECT_TRUE(system.batchBuildConfigurations(root, "Debug").isEmpty());
    system.setBatchBuildConfigurations(root, "Common", { "Common", "Debug" });
    EXPECT_EQ(system.batchBuildConfigurations(root, "Debug"), QStringList({ "Debug" }));
}

TEST_F(Solutions, ProjectTypeIsTheOwnValueOnly)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* project = system.newProject(root, "fw", base + "/w", "Library");
    EXPECT_EQ(system.projectType(project), QString("Library"));
    // With its own value gone, the project reports a null type, while lookupProperty still finds
    // "Executable". Code that needs to know whether a type was set cannot use the lookup instead.
    project->configuration("Common")->removeProperty("project_type");
    EXPECT_TRUE(system.projectType(project).isNull());
    EXPECT_EQ(ProjectSystem::lookupProperty(project, system.projectTypeProperty(), "Debug"),
        QString("Executable"));
    EXPECT_EQ(ProjectSystem::platform(project), QString("MSP430"));
}

TEST_F(Solutions, DefinitionsOfTheInformationProperties)
{
    EXPECT_EQ(system.projectTypeProperty()->enumerates(), QStringList({ "Executable", "Library" }));
    EXPECT_EQ(system.fileTypeProperty()->enumerates(), QStringList({ "C", "Assembly" }));
    EXPECT_FALSE(system.projectTypeProperty()->isConfigurable());
    EXPECT_FALSE(system.filterProperty()->isConfigurable());
    EXPECT_TRUE(system.macrosProperty()->isConfigurable());
    EXPECT_TRUE(system.dateCreatedProperty()->isReadOnly());
    EXPECT_TRUE(system.projectDirectoryProperty()->isReadOnly());
    EXPECT_FALSE(system.projectDependenciesProperty()->isReadOnly());
    // The brackets are part of this key; "name" is a separate property, and a solution lists both.
    EXPECT_EQ(system.nameProperty()->name(), QString("(Name)"));
    EXPECT_EQ(system.solutionFileNameProperty()->shortName(), QString("Solution File Name"));
    EXPECT_EQ(system.macrosProperty()->description(),
        QString("Specifies macro values for this project element using \"name=value\""));
    // isNull is stricter than isEmpty: a default of empty text would fail here, so this pins down
    // that there is no default at all.
    EXPECT_TRUE(system.filterProperty()->defaultValue().isNull());
}

// Reduces a list to its property names in list order, so the comparisons below check order as well
// as content.
QStringList keys(const PropertyValueList& list)
{
    QStringList result;
    for (const PropertyValue* v : list)
        result.append(v->propertyClass()->name());
    return result;
}

TEST_F(Solutions, ElementPropertiesByKind)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* project = system.newProject(root, "fw", base + "/w", "Executable");
    ProjectElement* folder = system.newFolder(project, "Sources", "c");
    // The file has to exist on disk, or its modification date would read "(not available)".
    QFile source(base + "/w/main.c");
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.close();
    ProjectElement* file = system.addFileByFilter(project, base + "/w/main.c");

    // elementProperties returns a raw pointer that the caller must delete, which the unique_ptr
    // does here.
    std::unique_ptr<PropertyValueList> fileValues(system.elementProperties(file, "Debug"));
    EXPECT_EQ(keys(*fileValues),
        QStringList({ "optimisation", "(Name)", "full_path", "file_name", "relative_path",
            "date_created", "date_modified" }));
    EXPECT_TRUE(fileValues->isTransient());
    // The positions follow the key list just checked: 2 is full_path and 6 is date_modified. A
    // property inserted earlier in the list shifts them.
    EXPECT_EQ(fileValues->at(2)->value(), base + "/w/main.c");
    EXPECT_NE(fileValues->at(6)->value(), QString("(not available)"));

    std::unique_ptr<PropertyValueList> folderValues(system.elementProperties(folder, "Debug"));
    EXPECT_EQ(keys(*folderValues), QStringList({ "optimisation", "(Name)", "filter" }));
    EXPECT_EQ(folderValues->at(2)->value(), QString("c"));

    std::unique_ptr<PropertyValueList> projectValues(system.elementProperties(project, "Debug"));
    EXPECT_EQ(keys(*projectValues),
        QStringList({ "optimisation", "(Name)", "platform", "project_type", "project_directory",
            "full_project_directory", "macros" }));
    // Position 5 is full_project_directory, the absolute form. The stored project_directory is
    // empty for this project, because it lies in the solution's directory.
    EXPECT_EQ(projectValues->at(5)->value(), base + "/w");

    std::unique_ptr<PropertyValueList> solutionValues(system.elementProperties(root, "Debug"));
    EXPECT_EQ(keys(*solutionValues),
        QStringList(
            { "optimisation", "(Name)", "name", "date_created", "date_modified", "macros" }));
    // The solution file is not written yet.
    EXPECT_EQ(solutionValues->at(4)->value(), QString("(not available)"));

    // A configuration node gets none of the name, path or date entries that the elements above
    // have.
    std::unique_ptr<PropertyValueList> configValues(
        system.elementProperties(project->configuration("Common"), "Debug"));
    EXPECT_EQ(keys(*configValues), QStringList({ "optimisation" }));

    // This call takes a path instead of an element, so it gives file details without any node in
    // the tree.
    std::unique_ptr<PropertyValueList> info(system.fileInformationValues(base + "/w/main.c"));
    EXPECT_EQ(keys(*info), QStringList({ "full_path", "date_created", "date_modified" }));
    EXPECT_TRUE(info->at(0)->isReadOnly());
}

TEST_F(Solutions, ChangeSetsOverTheOpenTree)
{
    ProjectElement* root = system.newSolution("app", base + "/w");
    ProjectElement* project = system.newProject(root, "fw", base + "/w", "Executable");
    // Creating the solution and project marked the tree as modified; clearing that first means the
    // checks below see only the grouped change.
    ProjectSystem::clearModified(root, true, false);
    system.beginChanges();
    ProjectSystem::setElementProperty(project, "x", "Common", "1");
    // A change made inside an open set does not mark the solution yet; the commit does.
    EXPECT_FALSE(system.isSolutionModified());
    system.commitChanges();
    EXPECT_TRUE(system.isSolutionModified());
    EXPECT_EQ(project->configuration("Common")->property("x"), QString("1"));
}

} // namespace
