/*
 * Checks which steps a build repeats after a change and the reason it gives. Each test starts from
 * an application of one C and one assembly source that has been built and whose outputs were then
 * made older. It changes one thing, such as a file time, an option or a missing output, builds
 * again and reads the builder's log: "run" lines are commands, "explain" lines are reasons and
 * "detail" lines are steps left alone. Option edits count as changes until clearModified() forgets
 * them, so its place among the other calls matters.
 */
#include "BuildFixture.h"

namespace {

class UpToDateTest : public BuildTest {
protected:
    // Ageing comes last, so that a file touched by a test is newer than the outputs without any
    // waiting. If the first build fails, the ASSERT here keeps the test body from running.
    void SetUp() override
    {
        app = project("App", "Executable");
        main = source(app, "main.c");
        util = source(app, "util.s43");
        settle();
        ASSERT_EQ(build(app), BuildResult::Built);
        ageOutputs();
    }
    QString appDir() const { return dir() + "/App"; }

    ProjectElement* app = nullptr;
    ProjectElement* main = nullptr;
    ProjectElement* util = nullptr;
};

TEST_F(UpToDateTest, FirstBuildExplainsMissingOutputs)
{
    // SetUp() has already built everything, so removing two outputs brings back the state of a
    // first build for those two steps only. The object of util.s43 is still there and is reported
    // as up to date.
    builder.clear();
    QFile::remove(appDir() + "/Debug/main.hzo");
    QFile::remove(appDir() + "/Debug/App.hzx");
    EXPECT_EQ(build(app), BuildResult::Built);
    EXPECT_EQ(builder.lines("explain "),
        QStringList({ "Debug/main.hzo does not exist.", "Debug/App.hzx does not exist." }));
    EXPECT_EQ(builder.lines("detail "), QStringList({ "'Debug/util.hzo' is up to date" }));
}

TEST_F(UpToDateTest, SecondBuildIsUpToDate)
{
    EXPECT_EQ(build(app), BuildResult::UpToDate);
    EXPECT_TRUE(builder.lines("run ").isEmpty());
    EXPECT_EQ(builder.lines("detail "),
        QStringList({ "'Debug/main.hzo' is up to date", "'Debug/util.hzo' is up to date",
            "'Debug/App.hzx' is up to date" }));
    EXPECT_TRUE(builder.lines("explain ").isEmpty());

    // Quiet: the same result, nothing said.
    EXPECT_EQ(build(app, BuildFlags::Quiet), BuildResult::UpToDate);
    // The three "up to date" lines are gone, while the entries of the group remain.
    EXPECT_TRUE(builder.log.count() == 2) << builder.log.join('\n'); // the project group
}

TEST_F(UpToDateTest, NewerSourceRebuildsItAndRelinks)
{
    setAge(main->filePath().toString(), 0);
    EXPECT_EQ(build(app), BuildResult::Built);
    // Two commands run but only one reason is given: the link follows from the object just rebuilt
    // and gets no line of its own.
    EXPECT_EQ(builder.lines("explain "),
        QStringList({ main->filePath().key() + " is newer than Debug/main.hzo." }));
    const QStringList runs = builder.lines("run ");
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].startsWith("cc main.c"));
    EXPECT_TRUE(runs[1].startsWith("link "));
}

// Pins the comparison to "strictly newer". With the object at time t, a source at t is left alone
// and a source at t + 1 second is compiled. Times are set explicitly, so the result does not
// depend on how fast the test runs.
TEST_F(UpToDateTest, EqualTimeIsUpToDateOneSecondLaterIsNot)
{
    const QString object = appDir() + "/Debug/main.hzo";
    const QDateTime t = QFileInfo(object).lastModified();
    QFile source(main->filePath().toString());
    // setFileTime() needs an open file, and ReadWrite opens it without truncating the source.
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    ASSERT_TRUE(source.setFileTime(t, QFileDevice::FileModificationTime));
    source.close();
    EXPECT_EQ(build(main, 0, false), BuildResult::UpToDate);
    // The build in between did nothing, so the object still has time t.
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    ASSERT_TRUE(source.setFileTime(t.addSecs(1), QFileDevice::FileModificationTime));
    source.close();
    EXPECT_EQ(build(main, 0, false), BuildResult::Built);
}

TEST_F(UpToDateTest, RecordedDependencyDecides)
{
    const QString header = appDir() + "/main.h";
    QFile h(header);
    ASSERT_TRUE(h.open(QIODevice::WriteOnly));
    h.close();
    // An hour is older than the aged object, so the header's presence in the list alone must not
    // cause a rebuild.
    setAge(header, 3600);
    // The key is the full path of the object, not the short form used in the messages.
    system.recordedDependencies.insert(
        appDir() + "/Debug/main.hzo", { main->filePath().toString(), header });
    EXPECT_EQ(build(main, 0, false), BuildResult::UpToDate);
    // The list is now cached; a newer header makes the object out of date.
    setAge(header, 0);
    EXPECT_EQ(build(main, 0, false), BuildResult::Built);
    EXPECT_EQ(
        builder.lines("explain "), QStringList({ header + " is newer than Debug/main.hzo." }));

    // A recorded file that is gone: out of date, said so.
    ageOutputs();
    system.recordedDependencies.insert(appDir() + "/Debug/main.hzo", { appDir() + "/gone.h" });
    EXPECT_EQ(build(main, 0, false), BuildResult::Built);
    // The reason names the new list's file, so the list cached by the earlier builds is no longer
    // the one used.
    EXPECT_EQ(builder.lines("explain "), QStringList({ appDir() + "/gone.h does not exist." }));
}

TEST_F(UpToDateTest, ChangedFileOptionRebuildsThatFileAndTheLink)
{
    set(main, system.cPreprocessorDefinitionsProperty, "FAST", "Debug");
    // The option is set on main.c alone, so the assembly source is not run again: one compile and
    // one link.
    EXPECT_EQ(build(app), BuildResult::Built);
    EXPECT_EQ(builder.lines("explain "),
        QStringList({ "Preprocessor Definitions property has changed." }));
    const QStringList runs = builder.lines("run ");
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].startsWith("cc main.c"));
    EXPECT_TRUE(runs[1].startsWith("link "));
    // A change in another configuration changes nothing here. (The outputs are made older
    // than the edit above, so that edit is forgotten as a save would.)
    ageOutputs();
    ProjectSystem::clearModified(root, true, true);
    set(main, system.cPreprocessorDefinitionsProperty, "SLOW", "Release");
    EXPECT_EQ(build(app), BuildResult::UpToDate);
}

TEST_F(UpToDateTest, ChangedProjectOptionReachesEveryFile)
{
    set(app, system.defaultCodeSectionProperty, "TEXT");
    EXPECT_EQ(build(app), BuildResult::Built);
    // One line for each of the two sources. The third command is the link, which again has no
    // reason of its own.
    EXPECT_EQ(builder.lines("explain "),
        QStringList({ "Code Section Name property has changed.",
            "Code Section Name property has changed." }));
    EXPECT_EQ(builder.lines("run ").size(), 3);
}

TEST_F(UpToDateTest, ChangedLinkerOptionRelinksOnly)
{
    set(app, system.linkerAdditionalOptionsProperty, "-v");
    EXPECT_EQ(build(app), BuildResult::Built);
    EXPECT_EQ(builder.lines("explain "),
        QStringList({ "Additional Linker Options property has changed." }));
    // Neither source is run again, since the option is only part of the link.
    const QStringList runs = builder.lines("run ");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].startsWith("link "));
}

// The include switch changes which headers every source reads; the placement file where
// the link puts the sections: each is tested like the other options, and the build after
// finds everything up to date again.
TEST_F(UpToDateTest, IncludeSwitchAndPlacementFileRebuildWhatTheyChange)
{
    // The reasons repeat once for each step that reads the option: both sources for the first row,
    // the link alone for the second.
    const struct {
        const PropertyClass* property;
        const char* value;
        QStringList explained;
        QStringList tools;
    } cases[] = {
        { system.cIgnoreIncludesProperty, "Yes",
            { "Ignore Includes property has changed.", "Ignore Includes property has changed." },
            { "cc", "as", "link" } },
        { system.linkerSectionPlacementFileProperty, "elsewhere.xml",
            { "Section Placement File property has changed." }, { "link" } },
    };
    // Both rows work on the same project, and the first option stays set while the second is
    // tested. Forgetting earlier edits at the top keeps the first one from being explained again.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.property->name().toStdString());
        ProjectSystem::clearModified(root, true, true);
        set(app, c.property, QString::fromLatin1(c.value));
        EXPECT_EQ(build(app), BuildResult::Built);
        EXPECT_EQ(builder.lines("explain "), c.explained);
        QStringList tools;
        // Keeps the first word of the command, so "cc main.c ..." becomes "cc".
        for (const QString& run : builder.lines("run "))
            tools.append(run.section(u' ', 0, 0));
        EXPECT_EQ(tools, c.tools);
        // The next session: the record beside the outputs tells what they were made with.
        ageOutputs();
        // With the edit forgotten, only the record can tell that the option differs from its old
        // value. If the build had not stored the new value there, the next one would run the tools
        // again.
        ProjectSystem::clearModified(root, true, true);
        EXPECT_EQ(build(app), BuildResult::UpToDate) << builder.log.join('\n').toStdString();
    }
}

// The run-time libraries the link takes follow the floating-point choice: a project of
// assembly sources alone, which compiles nothing again, still links again.
TEST_F(UpToDateTest, FloatingPointChoiceRelinksAProjectOfAssemblySources)
{
    ProjectElement* assembly = project("Asm", "Executable");
    source(assembly, "start.s43");
    settle();
    ASSERT_EQ(build(assembly), BuildResult::Built);
    ageOutputs();
    // Shows that the project is at rest before the option changes, so the relink below can only
    // come from that change.
    ASSERT_EQ(build(assembly), BuildResult::UpToDate);

    ProjectSystem::clearModified(root, true, true);
    set(assembly, system.doubleIsFloatProperty, "No");
    EXPECT_EQ(build(assembly), BuildResult::Built);
    EXPECT_EQ(builder.lines("explain "),
        QStringList({ "Treat 'double' as 'float' property has changed." }));
    // A single command: the assembly source is not run again for this option.
    const QStringList runs = builder.lines("run ");
    ASSERT_EQ(runs.size(), 1);
    EXPECT_TRUE(runs[0].startsWith("link "));
}

TEST_F(UpToDateTest, MissingMapFileAndAdditionalOutputRelink)
{
    // The executable and the objects are still in place, so the map file alone has to trigger the
    // link.
    QFile::remove(appDir() + "/Debug/App.map");
    EXPECT_EQ(build(app), BuildResult::Built);
    EXPECT_EQ(
        builder.lines("explain "), QStringList({ appDir() + "/Debug/App.map does not exist." }));
    ageOutputs();

    // No map file wanted: none looked for. A format wanted: its file must exist.
    // The changed options relink once; then only the files they ask for are looked for.
    set(app, system.linkerMapFileProperty, "No");
    set(app, system.linkerOutputFormatProperty, "hex");
    ProjectSystem::clearModified(root, true, true);
    EXPECT_EQ(build(app), BuildResult::Built);
    ageOutputs();
    // Both files are removed, but only the missing hex file may be explained, because the map file
    // has been switched off.
    QFile::remove(appDir() + "/Debug/App.map");
    QFile::remove(appDir() + "/Debug/App.hex");
    EXPECT_EQ(build(app), BuildResult::Built);
    EXPECT_EQ(
        builder.lines("explain "), QStringList({ appDir() + "/Debug/App.hex does not exist." }));
}

TEST_F(UpToDateTest, NewerMemoryMapRelinksUnlessALinkerScriptDecides)
{
    const QString map = appDir() + "/board.xml";
    QFile f(map);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"b\"/>\n");
    f.close();
    set(app, system.linkerMemoryMapFileProperty, "board.xml");
    ProjectSystem::clearModified(root, true, true);
    EXPECT_EQ(build(app), BuildResult::Built);
    // The file was written just now and the executable has been aged, so the reason is the file's
    // time and not the edited option. The property holds a bare name, which is resolved against
    // the project's directory.
    EXPECT_EQ(builder.lines("explain "), QStringList({ map + " is newer than Debug/App.hzx." }));

    ageOutputs();
    // Makes the memory map newer than the executable again. Without the script added next, this
    // would relink as it did above.
    setAge(map, 0);
    ProjectElement* script = source(app, "app.ld");
    set(script, projects.fileTypeProperty(), "Linker Script");
    ProjectSystem::clearModified(root, true, true);
    EXPECT_EQ(build(app), BuildResult::UpToDate);
}

TEST_F(UpToDateTest, RebuiltDependencyRelinks)
{
    // Only the application is built by name; its dependency on L brings the library into the same
    // build.
    ProjectElement* lib = project("L", "Library");
    source(lib, "l.c");
    dependsOn(app, "L");
    settle();
    ASSERT_EQ(build(app), BuildResult::Built);
    ageOutputs();
    EXPECT_EQ(build(app), BuildResult::UpToDate) << builder.log.join('\n');

    // A library rebuilt in this build relinks the executable with it.
    set(lib, system.libraryFileNameProperty, "$(OutDir)/Renamed$(LIB)");
    ProjectSystem::clearModified(root, true, true);
    EXPECT_EQ(build(app), BuildResult::Built);
    const QStringList runs = builder.lines("run ");
    // One archive step and one link: the objects of both projects are kept, since only the
    // library's file name changed.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_TRUE(runs[0].startsWith("ar "));
    EXPECT_TRUE(runs[1].startsWith("link ")) << runs[1];
    // The link must take the new name, not the library left from the first build. The macros
    // expand to Debug/Renamed.hza below L.
    EXPECT_TRUE(runs[1].contains(dir() + "/L/Debug/Renamed.hza"));
}

TEST_F(UpToDateTest, ProbeSeesAnOutOfDateSourceAndChangesNothing)
{
    // The source is now newer than its object, so an ordinary build would compile it.
    setAge(main->filePath().toString(), 0);
    // With these flags and no builder, Built means that there is something to build, not that it
    // was done.
    EXPECT_EQ(
        system.build(app, "Debug", nullptr, BuildFlags::CleanOnly | BuildFlags::Quiet, true, false),
        BuildResult::Built);
    EXPECT_EQ(QFileInfo(appDir() + "/Debug/main.hzo").exists(), true);
    // The object was aged before the test, so a time more than five seconds back proves that it
    // was not written again.
    EXPECT_LT(QFileInfo(appDir() + "/Debug/main.hzo").lastModified(),
        QDateTime::currentDateTime().addSecs(-5));
}

} // namespace
