/*
 * Pins how a file element's stored name becomes a location and how a location becomes a stored
 * name. Tables for the path helpers come first. The fixture then builds a solution, project and
 * folder under a temporary directory, and the tests hang file elements in that tree, because names
 * resolve through the project above them. A stored name is relative to the project directory,
 * absolute when no relative one can be made, or written through a macro when the file lies in the
 * installation.
 */
#include "SolutionFixture.h"

#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace {

struct RelativeCase {
    const char* directory;
    const char* target;
    bool succeeds;
    const char* relative; // nullptr: a null text
};

class RelativePath : public ::testing::TestWithParam<RelativeCase> { };

TEST_P(RelativePath, FromDirectoryToTarget)
{
    const RelativeCase& c = GetParam();
    // Starts as a non-null text, so a null result proves that the function cleared it, in the
    // failing cases too.
    QString relative = "untouched";
    EXPECT_EQ(relativePath(c.directory, c.target, relative), c.succeeds) << c.target;
    if (c.relative)
        EXPECT_EQ(relative.toStdString(), c.relative) << c.target;
    else
        EXPECT_TRUE(relative.isNull()) << c.target;
}

// From /w/p to /w/q/r/s the shared part is /w, so one .. leaves p and q/r/s follows. The same
// directory succeeds with a null text, also when it is spelled /w/./p/x/.. or as a single dot.
INSTANTIATE_TEST_SUITE_P(Cases, RelativePath,
    ::testing::Values(RelativeCase { "/w/p", "/w/p/src", true, "src" },
        RelativeCase { "/w/p", "/w/lib", true, "../lib" },
        RelativeCase { "/w/p", "/w", true, ".." },
        RelativeCase { "/w/p/", "/w/q/r/s", true, "../q/r/s" },
        RelativeCase { "/w/p", "/w/p", true, nullptr },
        RelativeCase { "/w/p", "/w/./p/x/..", true, nullptr },
        RelativeCase { "/w/p", ".", true, nullptr },
        // Nothing in common: the caller falls back to the absolute path.
        RelativeCase { "/w/p", "/x", false, nullptr },
        // Names on this host are case-sensitive.
        RelativeCase { "/w/p", "/w/P", true, "../P" },
        RelativeCase { "/W/p", "/w/p", false, nullptr }));

TEST(MakeRelativeFileName, RelativeOrAbsolute)
{
    EXPECT_EQ(ProjectSystem::makeRelativeFileName("/w/p", "/w/p/a.c"), QString("a.c"));
    EXPECT_EQ(ProjectSystem::makeRelativeFileName("/w/p", "/w/inc/a.h"), QString("../inc/a.h"));
    // Only the root is shared here, so the name comes back unchanged.
    EXPECT_EQ(ProjectSystem::makeRelativeFileName("/w/p", "/usr/a.h"), QString("/usr/a.h"));
}

// A solution file in <temp>/w with one project and a folder.
class Locations : public ::testing::Test {
protected:
    void SetUp() override
    {
        // When this assertion fails, gtest skips the test body, so the null pointers below are not
        // used.
        ASSERT_TRUE(temp.isValid());
        base = temp.path();
        solution = system.newSolution("app", base + "/w");
        project = system.newProject(solution, "fw", base + "/w", "Executable");
        folder = system.newFolder(project, "Sources", "");
    }
    // Loads the stored text directly instead of going through setFilePath, so a test decides its
    // exact form, then attaches the element to give it a project to resolve against.
    ProjectElement* fileNamed(const QString& stored)
    {
        auto* file = new ProjectElement("file");
        file->loadProperty("file_name", stored);
        folder->appendChild(file);
        return file;
    }
    void setProjectDirectory(const QString& value)
    {
        ProjectSystem::setElementProperty(project, "project_directory", "Common", value);
    }

    // Members are destroyed in reverse order, so the project system goes before the directory that
    // its paths lie in.
    QTemporaryDir temp;
    QString base;
    RecordingBuildSystem buildSystem;
    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* folder = nullptr;
};

TEST_F(Locations, RelativeNameResolvesAgainstSolutionDirectory)
{
    ProjectElement* file = fileNamed("src/main.c");
    EXPECT_EQ(file->filePath(), Path(base + "/w/src/main.c"));
    EXPECT_EQ(file->relativeFilePath(), QString("src/main.c"));
    // With no project_directory set, the solution's directory takes its place.
    EXPECT_EQ(file->projectDirectoryPath(), base + "/w");
    EXPECT_EQ(file->fileInfo().fileName(), QString("main.c"));
}

TEST_F(Locations, ProjectDirectoryIsCleanedOrTakenAsAbsolute)
{
    // Taken from base/w, ../fw becomes base/fw with no .. left in it. The file ../inc/a.h then
    // resolves from there to base/inc/a.h.
    setProjectDirectory("../fw");
    EXPECT_EQ(ProjectSystem::projectDirectory(project), base + "/fw");
    EXPECT_EQ(system.projectDirectoryOf(fileNamed("a.c")), base + "/fw");
    EXPECT_EQ(fileNamed("../inc/a.h")->filePath().toString(), base + "/inc/a.h");
    setProjectDirectory("/opt/firmware");
    EXPECT_EQ(ProjectSystem::projectDirectory(project), QString("/opt/firmware"));
    EXPECT_EQ(ProjectSystem::projectDirectoryValue(project), QString("/opt/firmware"));
    // The value belongs to the project element; a folder inside the project answers null and does
    // not look upwards.
    EXPECT_TRUE(ProjectSystem::projectDirectoryValue(folder).isNull());
}

TEST_F(Locations, AbsoluteStoredNamesAreMadeRelativeWherePossible)
{
    ProjectElement* inside = fileNamed(base + "/w/src/b.c");
    EXPECT_EQ(inside->relativeFilePath(), QString("src/b.c"));
    ProjectElement* outside = fileNamed("/usr/include/stdio.h");
    EXPECT_EQ(outside->relativeFilePath(), QString("/usr/include/stdio.h"));
    EXPECT_EQ(outside->filePath(), Path("/usr/include/stdio.h"));
}

TEST_F(Locations, LocationIsKeptWhenTheStoredNameChanges)
{
    ProjectElement* file = fileNamed("src/main.c");
    // Read before the property changes: the second read must give this same path, not
    // base/w/other.c.
    const Path before = file->filePath();
    file->setProperty("file_name", "other.c");
    EXPECT_EQ(file->filePath(), before);
}

TEST_F(Locations, SetFilePathChoosesTheStoredText)
{
    auto* file = new ProjectElement("file");
    // The element joins the tree before setFilePath is called, so that there is a project
    // directory to make the name relative to.
    folder->appendChild(file);
    file->setFilePath(base + "/w/src/a.c");
    EXPECT_EQ(file->fileName(), QString("src/a.c"));
    EXPECT_EQ(file->name(), QString("a.c"));
    // Storing the path this way leaves no change time for file_name.
    EXPECT_TRUE(file->changeTimes().value("file_name").isNull());

    auto* same = new ProjectElement("file");
    folder->appendChild(same);
    same->setFilePath(base + "/w/top.c");
    EXPECT_EQ(same->fileName(), QString("top.c"));

    auto* far = new ProjectElement("file");
    folder->appendChild(far);
    far->setFilePath("/opt/elsewhere/b.c");
    EXPECT_EQ(far->fileName(), QString("/opt/elsewhere/b.c"));

    auto* given = new ProjectElement("file");
    folder->appendChild(given);
    // A relative argument is stored as given, and filePath then resolves it from base/w.
    given->setFilePath("lib/c.c");
    EXPECT_EQ(given->fileName(), QString("lib/c.c"));
    EXPECT_EQ(given->filePath(), Path(base + "/w/lib/c.c"));
}

// Sets the installation directory of the global table for one test.
class InstallationDirectory {
public:
    // The initializer copies the whole table before the body changes the macro, so the copy holds
    // the earlier state.
    explicit InstallationDirectory(const QString& directory)
        : saved(globalMacroTable)
    {
        globalMacroTable.setMacro("VindleDir", directory);
    }
    // Putting back the whole table also removes the macro if it was not defined before.
    ~InstallationDirectory() { globalMacroTable = saved; }

private:
    MacroTable saved;
};

TEST_F(Locations, FilesInTheInstallationAreStoredThroughItsMacro)
{
    // The kit directory lies beside w, so ../kit/targets/msp430/crt0.s43 would be possible as
    // well; the macro form takes precedence.
    InstallationDirectory installation(base + "/kit");
    auto* file = new ProjectElement("file");
    folder->appendChild(file);
    file->setFilePath(base + "/kit/targets/msp430/crt0.s43");
    EXPECT_EQ(file->fileName(), QString("$(VindleDir)/targets/msp430/crt0.s43"));
    auto* top = new ProjectElement("file");
    folder->appendChild(top);
    top->setFilePath(base + "/kit/readme.txt");
    EXPECT_EQ(top->fileName(), QString("$(VindleDir)/readme.txt"));

    // A stored macro name resolves wherever the installation lies.
    ProjectElement* stored = fileNamed("$(VindleDir)/targets/x.xml");
    EXPECT_EQ(stored->filePath(), Path(base + "/kit/targets/x.xml"));
}

TEST_F(Locations, NoInstallationDirectoryMeansNothingIsInside)
{
    InstallationDirectory installation("");
    auto* file = new ProjectElement("file");
    folder->appendChild(file);
    file->setFilePath(base + "/w/a.c");
    // The ordinary project rule applies, with no macro in the name.
    EXPECT_EQ(file->fileName(), QString("a.c"));
}

TEST_F(Locations, SetFileNameStoresAsGivenAndNamesTheNode)
{
    auto* file = new ProjectElement("file");
    folder->appendChild(file);
    // The macro stays unexpanded in the stored text, and the node is named after the part behind
    // the last slash.
    file->setFileName("$(Src)/main.c");
    EXPECT_EQ(file->fileName(), QString("$(Src)/main.c"));
    EXPECT_EQ(file->name(), QString("main.c"));
}

TEST_F(Locations, Searches)
{
    ProjectElement* a = fileNamed("src/a.c");
    auto* other = system.newFolder(project, "Other", "");
    auto* b = new ProjectElement("file");
    b->loadProperty("file_name", "b.c");
    other->appendChild(b);
    EXPECT_TRUE(ProjectSystem::containsFile(project, Path(base + "/w/b.c")));
    // The search covers what lies beneath the given element, so b does not find itself.
    EXPECT_FALSE(ProjectSystem::containsFile(b, Path(base + "/w/b.c")));
    EXPECT_FALSE(ProjectSystem::containsFile(project, Path(base + "/w/B.c")));
    EXPECT_EQ(ProjectSystem::findFileElement(solution, Path(base + "/w/src/a.c")), a);
    // The walk continues through the following siblings.
    EXPECT_EQ(ProjectSystem::findFileElement(folder, Path(base + "/w/b.c")), b);
    // The walk only goes forward: a sits in the folder before this one and is not reached.
    EXPECT_EQ(ProjectSystem::findFileElement(other, Path(base + "/w/src/a.c")), nullptr);
    EXPECT_EQ(ProjectSystem::findFileElementByName(solution, "src/a.c"), a);
    EXPECT_EQ(ProjectSystem::findFileElementByName(solution, "SRC/A.C"), nullptr);
}

} // namespace
