/*
 * Runs whole builds on small solutions in a temporary directory and checks both the result and
 * what the recording builder logged. Commands are not judged by their effect but by their log
 * lines, whose prefixes tell groups, steps, runs, explanations and errors apart. Failures and
 * cancellation are injected through the builder, by program name or by a hook on each run. Most
 * tests also require that every opened group was closed, whichever way the build ended.
 */
#include "BuildFixture.h"

namespace {

// Supplies the solution that most tests start from, in which two applications share one library.
class EngineTest : public BuildTest {
protected:
    // Applications A and B both depend on library L; A comes first in the solution.
    void makeSharedLibrarySolution()
    {
        a = project("A", "Executable");
        source(a, "a.c");
        b = project("B", "Executable");
        source(b, "b.c");
        l = project("L", "Library");
        source(l, "l.c");
        dependsOn(a, "L");
        dependsOn(b, "L");
        settle();
    }
    // Null until makeSharedLibrarySolution() has run; tests that lay out their own projects leave
    // these unset.
    ProjectElement* a = nullptr;
    ProjectElement* b = nullptr;
    ProjectElement* l = nullptr;
};

// A is listed before L, so the order seen here comes from the dependencies and not from the
// solution. B needs L as well, yet L must appear in one group only.
TEST_F(EngineTest, SharedLibraryIsBuiltOnceAndFirst)
{
    makeSharedLibrarySolution();
    EXPECT_EQ(build(root), BuildResult::Built);
    // Object files are named relative to the project as inputs but with full paths as outputs,
    // while the library is linked by its full path. In this log a plain "end" closes a step and
    // "end(null)" closes the project's group.
    const QString library = dir() + "/L/Debug/L.hza";
    const QStringList expected {
        "begin Building " + quoted("L") + " in configuration " + quoted("Debug"),
        "step Compiling l.c",
        "run cc l.c -o " + dir() + "/L/Debug/l.hzo",
        "end",
        "step Archiving L",
        "run ar Debug/l.hzo -o " + library,
        "end",
        "end(null)",
        "begin Building " + quoted("A") + " in configuration " + quoted("Debug"),
        "step Compiling a.c",
        "run cc a.c -o " + dir() + "/A/Debug/a.hzo",
        "end",
        "step Linking A",
        "run link Debug/a.hzo " + library + " -o " + dir() + "/A/Debug/A.hzx",
        "end",
        "end(null)",
        "begin Building " + quoted("B") + " in configuration " + quoted("Debug"),
        "step Compiling b.c",
        "run cc b.c -o " + dir() + "/B/Debug/b.hzo",
        "end",
        "step Linking B",
        "run link Debug/b.hzo " + library + " -o " + dir() + "/B/Debug/B.hzx",
        "end",
        "end(null)",
    };
    // Only the build steps, in order: explanations of missing outputs come between them.
    QStringList steps;
    for (const QString& line : builder.log) {
        if (!line.startsWith("explain "))
            steps.append(line);
    }
    EXPECT_EQ(steps, expected);
    EXPECT_TRUE(builder.balanced());
    ASSERT_EQ(system.builtProjects.size(), 3);
    // The engine's own record must agree with the log: the library comes first.
    EXPECT_EQ(system.builtProjects[0].node, l);
}

TEST_F(EngineTest, FailingCompileStopsTheProject)
{
    ProjectElement* app = project("App", "Executable");
    source(app, "first.c");
    source(app, "second.c");
    settle();
    // Commands fail by their first word, so this hits each compile but would leave "ar" and "link"
    // working.
    builder.failing.insert("cc");
    EXPECT_EQ(build(root), BuildResult::Failed);
    const QStringList runs = builder.lines("run ");
    // A single run proves that second.c was not tried after first.c failed.
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].startsWith("cc first.c"));
    EXPECT_TRUE(builder.lines("error ").contains("failed: cc"));
    EXPECT_TRUE(builder.balanced());

    // The same from a project build without dependencies, and a single file.
    EXPECT_EQ(build(app, 0, false), BuildResult::Failed);
    EXPECT_TRUE(builder.balanced());
    // Builds the second child by itself, so the groups must also balance when the failure occurs
    // below project level.
    EXPECT_EQ(build(app->firstChild()->nextSibling(), 0, false), BuildResult::Failed);
    EXPECT_TRUE(builder.balanced());
}

TEST_F(EngineTest, FailingLibraryStopsItsDependants)
{
    makeSharedLibrarySolution();
    // The library's compile succeeds and only archiving fails, so this covers a failure in the
    // dependency's last step.
    builder.failing.insert("ar");
    EXPECT_EQ(build(root), BuildResult::Failed);
    for (const QString& run : builder.lines("run "))
        EXPECT_FALSE(run.startsWith("cc a.c") || run.startsWith("cc b.c")) << run;
    EXPECT_TRUE(builder.balanced());
}

// Cancelling takes effect between commands: the compile that requests it is still logged, but
// neither the archive step nor a dependant follows.
TEST_F(EngineTest, CancelStopsBeforeTheDependantAndWinsOverFailure)
{
    makeSharedLibrarySolution();
    builder.onRun = [&](const QStringList& command) {
        if (command.value(0) == "cc")
            system.cancelRequested = true;
    };
    EXPECT_EQ(build(root), BuildResult::Terminated);
    EXPECT_EQ(builder.lines("run ").size(), 1);
    EXPECT_TRUE(builder.balanced());

    // Now a compile both fails and requests cancellation, and the result must be Terminated rather
    // than Failed.
    builder.failing.insert("cc");
    EXPECT_EQ(build(root), BuildResult::Terminated);
    EXPECT_TRUE(builder.balanced());
}

// Building A pulls in L but not B, which A does not depend on.
TEST_F(EngineTest, ProjectBuildTakesItsDependenciesUnlessAskedNotTo)
{
    makeSharedLibrarySolution();
    EXPECT_EQ(build(a), BuildResult::Built);
    EXPECT_EQ(builder.lines("begin "),
        QStringList({ "Building " + quoted("L") + " in configuration " + quoted("Debug"),
            "Building " + quoted("A") + " in configuration " + quoted("Debug") }));

    QFile::remove(dir() + "/L/Debug/L.hza");
    // Without its dependencies A only finds the library missing and relinks.
    EXPECT_EQ(build(a, 0, false), BuildResult::Built);
    EXPECT_EQ(builder.lines("begin ").size(), 1);
    // The object file from the first build is still current, so the link is the only command. It
    // runs although the library was not rebuilt.
    ASSERT_EQ(builder.lines("run ").size(), 1);
    EXPECT_TRUE(builder.lines("run ")[0].startsWith("link "));
    EXPECT_TRUE(builder.lines("explain ").contains(dir() + "/L/Debug/L.hza does not exist."));
}

// Building A would normally build L first; the empty log shows that exclusion is decided before
// the dependencies are visited.
TEST_F(EngineTest, ExcludedProjectIsSkippedWithItsDependencies)
{
    makeSharedLibrarySolution();
    // "Maybe" is in the list because exclusion does not hinge on the exact word "Yes".
    const QString excluded[] = { "Yes", "Maybe", "" };
    for (const QString& value : excluded) {
        set(a, system.excludeFromBuildProperty, value, "Debug");
        set(b, system.excludeFromBuildProperty, "Yes", "Debug");
        EXPECT_EQ(build(a), BuildResult::UpToDate) << value;
        EXPECT_TRUE(builder.log.isEmpty()) << value;
    }
    // Excluded in Debug only.
    EXPECT_EQ(build(a, 0, true, false, "Release"), BuildResult::Built);
}

TEST_F(EngineTest, ExcludedDependencyIsNotLinked)
{
    makeSharedLibrarySolution();
    set(l, system.excludeFromBuildProperty, "Yes");
    EXPECT_EQ(build(a), BuildResult::Built);
    const QStringList runs = builder.lines("run ");
    ASSERT_EQ(runs.size(), 2);
    // The same link line as in the shared library test, but without the library's path. The two
    // runs are A's compile and this link, so L itself was not built either.
    EXPECT_EQ(runs[1], "link Debug/a.hzo -o " + dir() + "/A/Debug/A.hzx");
}

TEST_F(EngineTest, BatchBuildsTheListedConfigurationsEachOnce)
{
    makeSharedLibrarySolution();
    // These are the names that batch lists are matched against. "release" finds Release despite
    // its case and is logged in the solution's spelling, while "Missing" matches nothing and is
    // passed over.
    ProjectSystem::addConfiguration(root, "Debug");
    ProjectSystem::addConfiguration(root, "Release");
    // Nothing listed: nothing built.
    EXPECT_EQ(build(a, 0, true, true), BuildResult::UpToDate);
    EXPECT_TRUE(builder.log.isEmpty());

    set(a, projects.batchBuildConfigurationsProperty(), "release;Debug;Missing");
    set(l, projects.batchBuildConfigurationsProperty(), "Debug");
    // A's configurations are built in the order of its own list, Release before Debug, although
    // the solution has Debug first.
    EXPECT_EQ(build(a, 0, true, true), BuildResult::Built);
    // The library is built in its own batch configurations, once, for both of A's.
    EXPECT_EQ(builder.lines("begin "),
        QStringList({ "Building " + quoted("L") + " in configuration " + quoted("Debug"),
            "Building " + quoted("A") + " in configuration " + quoted("Release"),
            "Building " + quoted("A") + " in configuration " + quoted("Debug") }));
}

// L now depends on A, which depends on L. The build must neither recurse forever nor fail, and
// each of the three projects is still started exactly once.
TEST_F(EngineTest, DependencyCycleEnds)
{
    makeSharedLibrarySolution();
    dependsOn(l, "A");
    settle();
    EXPECT_EQ(build(root), BuildResult::Built);
    EXPECT_EQ(builder.lines("begin ").size(), 3);
    EXPECT_TRUE(builder.balanced());
}

// With a null builder the result is an answer and not an action: Built means that work is pending,
// UpToDate that none is. The missing output directory confirms that the first call created
// nothing, and the real build in between changes the answer.
TEST_F(EngineTest, ProbeWithoutBuilderRunsNothing)
{
    makeSharedLibrarySolution();
    EXPECT_EQ(
        system.build(a, "Debug", nullptr, BuildFlags::CleanOnly | BuildFlags::Quiet, true, false),
        BuildResult::Built);
    EXPECT_FALSE(QFileInfo::exists(dir() + "/A/Debug"));
    EXPECT_EQ(build(a), BuildResult::Built);
    EXPECT_EQ(
        system.build(a, "Debug", nullptr, BuildFlags::CleanOnly | BuildFlags::Quiet, true, false),
        BuildResult::UpToDate);
}

// The group title names the enclosing project even when a file or a folder is built, and its verb
// follows the flags.
TEST_F(EngineTest, FileBuildIsTitledWithItsProject)
{
    ProjectElement* app = project("Blinky", "Executable");
    ProjectElement* folder = projects.newFolder(app, "Source Files", "c");
    ProjectElement* file = source(folder, "main.c");
    settle();
    EXPECT_EQ(build(file, 0, false), BuildResult::Built);
    EXPECT_EQ(builder.log.first(),
        "begin Building " + quoted("Blinky") + " in configuration " + quoted("Debug"));
    // Only the compile runs, since building a file does not go on to link its project.
    EXPECT_EQ(builder.lines("run ").size(), 1);
    EXPECT_EQ(
        build(file, BuildFlags::RemoveOutputs | BuildFlags::Force, false), BuildResult::Built);
    EXPECT_EQ(builder.log.first(),
        "begin Rebuilding " + quoted("Blinky") + " in configuration " + quoted("Debug"));
    EXPECT_EQ(build(folder, 7, false), BuildResult::Built);
    EXPECT_EQ(builder.log.first(),
        "begin Cleaning " + quoted("Blinky") + " in configuration " + quoted("Debug"));
}

} // namespace

namespace {

// A tool step that leaves its group open when its command fails, as staging steps do.
class OpenOnFailureBuildSystem : public StandInBuildSystem {
public:
    // Every step becomes one "cp" command inside its own group, so a test can make any of them
    // fail through a single program name.
    void generateBuildCommands(ProjectElement* node, const QString&, int, const QString&,
        const QString& fullOutputPath, const QStringList& inputs, Builder* builder, bool,
        bool) override
    {
        builder->beginGroup(node, "Copying " + node->name(), false);
        builder->setOutputFiles({ fullOutputPath });
        builder->setCommand(QStringList { "cp" } + inputs + QStringList { fullOutputPath });
        builder->run();
        // Returns with the group still open, which leaves closing it to the engine.
        if (buildFailed)
            return;
        builder->endGroup(node);
    }
};

// Uses its own build system and so cannot take the shared fixture; the global project system is
// set and cleared by hand. The step's unclosed group must be closed exactly once, neither left
// open nor ended twice.
TEST(GroupBalance, StepLeftOpenIsClosedOnce)
{
    QTemporaryDir temp;
    ZelkProjectSystem projects;
    theProjectSystem = &projects;
    {
        // The inner scope destroys the builder and the build system before the solution is closed.
        OpenOnFailureBuildSystem system;
        RecordingBuilder builder(system);
        ProjectElement* root = projects.newSolution("S", temp.path());
        ProjectElement* app = projects.newProject(root, "App", temp.path() + "/App", "Library");
        QDir().mkpath(temp.path() + "/App");
        // Opening the file for writing creates it empty, which gives the copy step an input that
        // exists.
        QFile(temp.path() + "/App/a.c").open(QIODevice::WriteOnly);
        projects.addFileByFilter(app, temp.path() + "/App/a.c");
        projects.rebuildProjectIndex();
        builder.failing.insert("cp");
        EXPECT_EQ(system.build(root, "Debug", &builder, 0, true, false), BuildResult::Failed);
        EXPECT_TRUE(builder.balanced()) << builder.log.join('\n');
        // Two levels: the project's group and the step's group inside it.
        EXPECT_EQ(builder.maxDepth, 2);
        EXPECT_EQ(builder.log.last(), "end");
    }
    projects.closeSolution();
    // Cleared before projects goes out of scope, so the global does not keep pointing at a
    // destroyed object.
    theProjectSystem = nullptr;
}

} // namespace
