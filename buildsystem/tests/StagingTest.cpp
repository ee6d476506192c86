/*
 * Tests staging, packaging and combining through recorded builds, and then two queries on objects
 * and options. Staging tests add files to a project, rebuild the project index, build, and check
 * both the builder's log and the files left on disk. Packages are checked by decompressing them to
 * a scratch file and listing their members. The last two tests use the plain tool chain fixture:
 * one writes an object file to read its dependencies back, the other compares property changes
 * with a given time.
 */
#include "ToolChainFixture.h"

#include "core/FileUtils.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/PackageArchive.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkWriter.h"

#include <cstdio>

namespace {

// Reads the owner's permission bit, which stays meaningful under an account such as root that can
// write regardless of it.
bool writable(const QString& path)
{
    return QFileInfo(path).permissions() & QFileDevice::WriteOwner;
}

QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// The member names of a compressed package.
QStringList packageMembers(const QString& package, const QString& scratch)
{
    // Failures are returned as a one-entry list, so a comparison with the expected members fails
    // and shows which stage went wrong: decompressing or opening the archive.
    if (!decompressFile(package, scratch))
        return { "(unreadable)" };
    PackageArchive archive;
    std::FILE* f = std::fopen(QFile::encodeName(scratch).constData(), "rb");
    QStringList names;
    if (archive.open(f, scratch.toStdString()) != PackageArchive::Ok)
        return { "(bad)" };
    for (const PackageMember& m : archive.members())
        names.append(QString::fromStdString(m.name));
    return names;
}

} // namespace

class StagingTest : public ToolChainTest {
protected:
    // Makes the temporary folder count as the installation, so staged copies get member names
    // relative to it. The macro table is global, so this is set again for each test.
    StagingTest() { globalMacroTable.setMacro("VindleDir", dir()); }
};

TEST_F(StagingTest, StagedFileIsCopiedAndMarked)
{
    ProjectElement* stage = project("Stage", "Staging");
    file(stage, "src/app.hzx", "program\n");
    // Has to follow the adding of files and come before the build.
    projects.rebuildProjectIndex();
    builder.clear();
    // UpToDate is also the result when files were copied. The log and the file system show that
    // work was done.
    EXPECT_EQ(system.build(stage, "Release", &builder, 0, true, false), BuildResult::UpToDate);
    const QString copy = dir() + "/Stage/Release/src/app.hzx";
    EXPECT_EQ(readText(copy), "program\n");
    EXPECT_TRUE(writable(copy));
    EXPECT_TRUE(builder.log.contains("step Copying app.hzx")) << builder.log.join('\n');
    const QStringList runs = builder.lines("run ");
    // The copy is the first command; the second sets the write permission explicitly rather than
    // leaving it to the source's mode.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1], "chmod +w " + copy);
    EXPECT_TRUE(builder.balanced());

    // Read-only copies, and a clean removes them and runs nothing.
    ProjectSystem::setProjectProperty(stage, system.stageSetReadonlyProperty, "Common", "Yes");
    builder.clear();
    // The copy from the first build still exists, so the build is forced in order to apply the new
    // permission.
    system.build(
        stage, "Release", &builder, BuildFlags::RemoveOutputs | BuildFlags::Force, true, false);
    EXPECT_FALSE(writable(copy));
    builder.clear();
    system.build(stage, "Release", &builder, 7, true, false);
    // The copy was made read-only, and the clean must remove it all the same.
    EXPECT_FALSE(QFileInfo::exists(copy));
    EXPECT_TRUE(builder.lines("run ").isEmpty());
}

TEST_F(StagingTest, PackageMembersAreAddedThenTested)
{
    ProjectElement* stage = project("Stage", "Staging");
    ProjectElement* a = file(stage, "a.txt", "A\n");
    const QString package = dir() + "/out.hzq";
    ProjectSystem::setProjectProperty(
        stage, system.stagePackageFilePathProperty, "Common", package);
    projects.rebuildProjectIndex();
    builder.clear();
    system.build(stage, "Debug", &builder, 0, true, false);
    // The copy's path without the installation folder becomes the member name, here
    // Stage/Debug/a.txt.
    EXPECT_TRUE(builder.lines("explain ")
                    .contains("adding " + dir() + "/Stage/Debug/a.txt to " + package
                        + "(Stage/Debug/a.txt)."))
        << builder.log.join('\n');
    EXPECT_EQ(packageMembers(package, dir() + "/scratch"), QStringList({ "Stage/Debug/a.txt" }));

    // A second file joins the first; a build without changes only tests.
    file(stage, "b.txt", "B\n");
    projects.rebuildProjectIndex();
    builder.clear();
    system.build(stage, "Debug", &builder, 0, true, false);
    // The existing member is tested on its own and left alone while b.txt is added, so one new
    // file does not replace the others.
    EXPECT_TRUE(
        builder.lines("detail ").contains("'" + package + "(Stage/Debug/a.txt)' is up to date."))
        << builder.log.join('\n');
    EXPECT_EQ(packageMembers(package, dir() + "/scratch"),
        QStringList({ "Stage/Debug/a.txt", "Stage/Debug/b.txt" }));
    // The decompressed working copy beside the package must not outlive the build.
    EXPECT_FALSE(QFileInfo::exists(package + ".decompressed"));
    (void)a;
}

// The default member name is the staged copy's path within the installation folder, or its
// absolute path when the copy lies elsewhere: beside the installation or on another tree
// alike. The build succeeds either way; installing such a package is what refuses it.
TEST_F(StagingTest, TheDefaultMemberIsNamedWithinTheInstallationOrByItsAbsolutePath)
{
    struct Case {
        const char* project;
        QString vindleDir;
        QString member;
    };
    // With dir()/install as the installation, the copy in dir()/Beside lies outside it. Its member
    // then takes the full path and not one that climbs out with "..". Each case has its own
    // project and package, because all of them share one temporary folder.
    const Case cases[] = {
        { "Inside", dir(), "Inside/Debug/a.txt" },
        { "Beside", dir() + "/install", dir() + "/Beside/Debug/a.txt" },
        { "Elsewhere", "/no-such-top/install", dir() + "/Elsewhere/Debug/a.txt" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.project);
        // Replaces the value set by the fixture and must come before the build that derives the
        // member name.
        globalMacroTable.setMacro("VindleDir", c.vindleDir);
        ProjectElement* stage = project(c.project, "Staging");
        file(stage, "a.txt", "A\n");
        const QString package = dir() + '/' + c.project + ".hzq";
        ProjectSystem::setProjectProperty(
            stage, system.stagePackageFilePathProperty, "Common", package);
        projects.rebuildProjectIndex();
        builder.clear();
        system.build(stage, "Debug", &builder, 0, true, false);
        EXPECT_FALSE(system.buildFailed) << builder.log.join('\n').toStdString();
        EXPECT_TRUE(builder.lines("error ").isEmpty()) << builder.log.join('\n').toStdString();
        EXPECT_EQ(packageMembers(package, dir() + "/scratch"), QStringList({ c.member }));
    }
}

TEST_F(StagingTest, UnreadablePackageIsAnErrorAndStaysAsItWas)
{
    const QString package = dir() + "/damaged.hzq";
    writeFile(package, "not a package at all");
    writeFile(dir() + "/f.txt", "F\n");
    builder.clear();
    // Called directly, without a project. A package that cannot be read is reported and fails the
    // build, but it is not replaced by a new one.
    system.updatePackageMember(&builder, package, "f.txt", dir() + "/f.txt", false, true);
    EXPECT_EQ(builder.lines("error "), QStringList({ "Cannot read package file " + package }));
    EXPECT_TRUE(system.buildFailed);
    EXPECT_EQ(readText(package), "not a package at all");
    EXPECT_FALSE(QFileInfo::exists(package + ".decompressed"));
}

TEST_F(StagingTest, CombiningRunsOneCommandOverAllFiles)
{
    ProjectElement* combine = project("Pack", "Combining");
    file(combine, "one.bin");
    file(combine, "two words.bin");
    // The input macro expands to separate arguments, so "two words.bin" stays whole.
    ProjectSystem::setProjectProperty(combine, system.combineCommandProperty, "Common",
        "cat-all $(CombiningOutputFilePath) $(CombiningRelInputPaths)");
    ProjectSystem::setProjectProperty(
        combine, system.combineOutputFilePathProperty, "Common", "Debug/pack.bin");
    projects.rebuildProjectIndex();
    builder.clear();
    system.build(combine, "Debug", &builder, 0, true, false);
    // One command covers both files; the second run only sets the output's permission.
    ASSERT_EQ(builder.runs.size(), 2) << builder.log.join('\n');
    // The output was set as Debug/pack.bin, and its macro gives the absolute path, while the
    // inputs stay relative to the project.
    EXPECT_EQ(builder.runs[0].command,
        QStringList({ "cat-all", dir() + "/Pack/Debug/pack.bin", "one.bin", "two words.bin" }));
    EXPECT_EQ(
        builder.runs[1].command, QStringList({ "chmod", "+w", dir() + "/Pack/Debug/pack.bin" }));
    EXPECT_TRUE(builder.log.contains("step Combining Pack"));
}

// --- Dependencies recorded in object files

TEST_F(ToolChainTest, ObjectDependenciesFromTheObjectFile)
{
    ObjectPool pool;
    // The pool must be current before the module is created and its strings are interned. The
    // previous pool is restored only after the module has been released.
    ObjectPool* previous = setCurrentPool(&pool);
    auto* module = new ZelkModule;
    // The names are joined by semicolons. The empty entry between the two must be dropped when the
    // list is read back.
    module->setAttribute(
        internCString("dependencies", 2), internCString("/p/main.s;;/p/board.h", 2));
    ZelkWriter writer;
    writer.writeModule(module);
    const std::vector<unsigned char> bytes = writer.finish();
    releaseModulePool(module);
    setCurrentPool(previous);
    const QString object = dir() + "/main.hzo";
    writeFile(object,
        QByteArray(
            reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));

    EXPECT_EQ(system.objectDependencies(dir(), "main.s", object),
        QStringList({ "/p/main.s", "/p/board.h" }));
    // A missing object file yields an empty list.
    EXPECT_TRUE(system.objectDependencies(dir(), "x.s", dir() + "/missing.hzo").isEmpty());
    writeFile(dir() + "/damaged.hzo", "\x00\x26\x01\x1e");
    EXPECT_TRUE(system.objectDependencies(dir(), "x.s", dir() + "/damaged.hzo").isEmpty());
}

TEST_F(ToolChainTest, ChangedOptionRebuildsWhatItAffects)
{
    ProjectElement* app = project("App", "Executable");
    // Stands for an output built a minute ago, so a property set during the test counts as newer.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-60);
    // Forgets the changes made while the project was set up, leaving only the next one to be
    // noticed.
    ProjectSystem::clearModified(root, true, true);
    set(app, system.optimizePeepholesProperty, "No");
    builder.clear();
    // False means out of date, and the builder is told which property caused it.
    EXPECT_FALSE(system.checkOptionsUpToDate(
        app, "Debug", since, StandardBuildSystem::ExecutableProject, &builder, false));
    EXPECT_EQ(
        builder.lines("explain "), QStringList({ "Peephole Optimization property has changed." }));
    set(app, system.doubleIsFloatProperty, "No");
    ProjectElement* s = file(app, "a.s");
    ProjectElement* c = file(app, "b.c");
    // Both properties set on the project have changed by now. The assembly file is unaffected by
    // either, while the C file is out of date, so the kind passed in decides which properties are
    // compared.
    EXPECT_TRUE(system.checkOptionsUpToDate(
        s, "Debug", since, StandardBuildSystem::AssemblyFile, &builder, true));
    EXPECT_FALSE(
        system.checkOptionsUpToDate(c, "Debug", since, StandardBuildSystem::CFile, &builder, true));
}
