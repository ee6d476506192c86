/*
 * Checks the build system's tables and the names it derives: property keys and defaults, output
 * paths, macros, build kinds, link inputs, and the files found for placement and includes. Each
 * test makes small projects through the BuildFixture helpers, sets a few properties, and compares
 * the answers with literal values. Most only query the system, but the tests of excluded and loose
 * files call settle and then build, reading the recorded commands. Expected lists are compared
 * whole, so order counts as well as content.
 */
#include "BuildFixture.h"

#include "core/PropertyValue.h"

namespace {

class NamesTest : public BuildTest { };

// Looks properties up by key and compares them with the system's own members, so a key that
// several definitions share must resolve to one particular object.
TEST_F(NamesTest, NameTableFindsTheLastDefinitionOfAKey)
{
    EXPECT_EQ(system.propertyClass("build_action"), nullptr);
    EXPECT_EQ(system.propertyClass("build_remove_unused_symbols"), nullptr);
    // The executable's file name uses the same stored value, as DefaultOutputNames shows, but a
    // lookup by key yields the library property.
    EXPECT_EQ(system.propertyClass("build_output_file_name"), system.libraryFileNameProperty);
    EXPECT_EQ(system.propertyClass("build_output_file_name")->shortName(), "Library File Name");
    EXPECT_EQ(system.propertyClass("linker_keep_symbols"), system.linkerKeepSymbolsProperty);
    EXPECT_EQ(system.linkerKeepSymbolsProperty->description(),
        "Specifies the symbols that should be kept by the linker.");
    EXPECT_EQ(system.cEnforceAnsiCheckingProperty->defaultValue(), "No");
    EXPECT_EQ(system.buildRemoveUnusedSymbolsProperty->defaultValue(), "No");
    EXPECT_EQ(system.cAdditionalOptionsProperty->description(),
        "Enables additional options to be supplied to the C compiler.");
    EXPECT_EQ(system.externalLoadFileTypeProperty->enumerates(),
        QStringList({ "Detect", "Intel Hex", "Motorola S-Record" }));
}

TEST_F(NamesTest, ToolChainPropertiesAndDefaults)
{
    // Each row is looked up through the name table and then through a project with nothing set, so
    // it checks both that the key is registered and that the lookup falls back to the default.
    const struct {
        const char* key;
        const char* defaultValue;
    } rows[] = {
        { "compiler_optimization_strategy", "Minimize size" },
        { "linker_stack_size", "0" },
        { "linker_heap_size", "0" },
        { "linker_checksum_sections", "" },
        { "linker_checksum_algorithm", "CRC16" },
        { "double_is_float", "Yes" },
        { "optimize_cross_calling", "None" },
        { "linker_cross_call_minimum_subroutine_size", "6" },
        { "linker_cross_call_maximum_passes", "0" },
        { "optimize_cross_jumping", "No" },
        { "optimize_tail_merging", "No" },
        { "optimize_dead_code", "Yes" },
        { "optimize_flattening", "Yes" },
        { "optimize_peepholes", "Yes" },
        { "optimize_jump_threading", "Yes" },
        { "optimize_jump_chaining", "No" },
        { "optimize_code_motion", "No" },
        { "optimize_block_locality", "No" },
        { "optimize_copy_propagation", "No" },
        { "optimize_register_allocation", "Locals Only" },
        { "build_use_hardware_multiplier", "No" },
        { "linker_output_format", "None" },
    };
    ProjectElement* app = project("App", "Executable");
    for (const auto& row : rows) {
        const PropertyClass* pc = system.propertyClass(row.key);
        // Stops the test at an unknown key, since the pointer is used on the next line.
        ASSERT_NE(pc, nullptr) << row.key;
        EXPECT_EQ(ProjectSystem::lookupProperty(app, pc, "Debug"), row.defaultValue) << row.key;
    }
    EXPECT_EQ(system.linkerOutputFormatProperty->enumerates(),
        QStringList({ "None", "hex", "lst", "srec", "bin", "tek", "txt" }));
    // The stack size default of 0 in the table lies below this minimum, so the range describes
    // values that are entered, not the unset state.
    EXPECT_EQ(system.linkerStackSizeProperty->minimum(), 2);
    EXPECT_EQ(system.linkerStackSizeProperty->maximum(), 32768);
}

TEST_F(NamesTest, DefaultOutputNames)
{
    ProjectElement* app = project("Blinky", "Executable");
    ProjectElement* main = source(app, "src/main.c");
    ProjectElement* lib = project("L", "Library");
    ProjectElement* objects = project("O", "Object file");
    // The last argument chooses between a path relative to the project folder and an absolute one.
    // The source's own folder, src, does not appear in the object's path.
    EXPECT_EQ(system.outputFilePath(main, "Debug", false), "Debug/main.hzo");
    EXPECT_EQ(system.outputFilePath(main, "Debug", true), dir() + "/Blinky/Debug/main.hzo");
    EXPECT_EQ(system.outputFilePath(app, "Debug", false), "Debug/Blinky.hzx");
    EXPECT_EQ(system.outputFilePath(lib, "Release", false), "Release/L.hza");
    // An object file project has no single output of its own; its objects are passed on one by
    // one, as InputFilesOfAnExecutable shows.
    EXPECT_EQ(system.outputFilePath(objects, "Debug", false), "");

    // An own name for one serves both kinds of project.
    set(lib, system.executableFileNameProperty, "$(OutDir)/lib$(ProjectName).a");
    // OutDir gives Debug and ProjectName gives L, hence Debug/libL.a, although the property set
    // was the executable's.
    EXPECT_EQ(system.outputFilePath(lib, "Debug", false), "Debug/libL.a");

    set(app, system.outputDirectoryProperty, "");
    // An empty directory becomes ".", which keeps the joined path from starting at the file system
    // root.
    EXPECT_EQ(system.outputFilePath(app, "Debug", false), "./Blinky.hzx");
    set(app, system.intermediateDirectoryProperty, "obj/$(Configuration)");
    // Objects follow the intermediate directory and programs the output directory, so each can be
    // moved alone.
    EXPECT_EQ(system.outputFilePath(main, "Debug", false), "obj/Debug/main.hzo");
    set(app, system.outputDirectoryProperty, "/abs/out");
    // An absolute output directory is used as it is, without the project folder in front.
    EXPECT_EQ(system.outputFilePath(app, "Debug", true), "/abs/out/Blinky.hzx");
}

TEST_F(NamesTest, BuildMacros)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* file = source(app, "src/main.test.c");
    set(app, projects.macrosProperty(), "Configuration=Wrong;VindleDir=/mine;Board=msp\\;430");
    set(app, system.intermediateDirectoryProperty, "$(OutDir)/obj");
    set(app, system.outputDirectoryProperty, "$(Board)/$(IntDir)");
    // The project defines macros that clash with built-in ones. Its Configuration loses to the
    // configuration being built, while its VindleDir wins over the global one. The escaped
    // semicolon in Board belongs to the value and does not start a new definition.
    const MacroMap m = system.macros(file, "Debug");
    // IntDir and OutDir refer to each other here. IntDir keeps its text, and OutDir becomes
    // msp;430/ followed by that text, with the inner $(OutDir) left unexpanded, so the expansion
    // ends. File names split at the first dot: main.test.c has the name main and the extension
    // test.c.
    const MacroMap expected {
        { "Configuration", "Debug" },
        { "VindleDir", "/mine" },
        { "Board", "msp;430" },
        { "ProjectDir", dir() + "/App" },
        { "ProjectName", "App" },
        { "Platform", "msp430" },
        { "SolutionDir", dir() },
        { "SolutionName", "S" },
        { "SolutionFileName", "S.hzp" },
        { "SolutionPath", dir() + "/S.hzp" },
        { "SolutionExt", "hzp" },
        { "InputDir", "src" },
        { "InputName", "main" },
        { "InputFileName", "main.test.c" },
        { "InputExt", "test.c" },
        { "InputPath", dir() + "/App/src/main.test.c" },
        { "RelInputPath", "src/main.test.c" },
        { "OBJ", ".hzo" },
        { "EXE", ".hzx" },
        { "LIB", ".hza" },
        { "PackageExt", "hzq" },
        { "IntDir", "$(OutDir)/obj" },
        { "OutDir", "msp;430/$(OutDir)/obj" },
    };
    // Goes through the expected entries only, so further macros in the map do not fail the test.
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(m.value(it.key()), it.value()) << it.key();
    // Outside files there are no input macros.
    EXPECT_FALSE(system.macros(app, "Debug").contains("InputName"));
}

TEST_F(NamesTest, BuildKinds)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* stage = project("Stage", "Staging");
    ProjectElement* combine = project("Comb", "Combining");
    ProjectElement* objects = project("Obj", "Object file");
    ProjectElement* ext = project("Ext", "Externally Built Executable");
    ProjectElement* lib = project("Lib", "Library");
    ProjectElement* folder = projects.newFolder(app, "F", "");
    // Kinds are compared as plain numbers, so renumbering the values behind buildKind breaks this
    // table. Zero stands for a node with nothing to build. The project's type can override the
    // file's extension: s.c is 12 in a staging project, and c.c is 0 in a combining one, where a.c
    // in an executable is 2.
    const struct {
        ProjectElement* node;
        int kind;
    } rows[] = {
        { app, 10 },
        { stage, 0 },
        { combine, 13 },
        { objects, 0 },
        { ext, 8 },
        { lib, 11 },
        { folder, 0 },
        { root, 0 },
        { source(app, "a.c"), 2 },
        { source(app, "b.cpp"), 3 },
        { source(app, "c.fth"), 5 },
        { source(app, "d.bas"), 6 },
        { source(app, "e.s43"), 7 },
        { source(app, "f.asm"), 7 },
        { source(app, "prebuilt.hzo"), 8 },
        { source(app, "readme.txt"), 0 },
        { source(stage, "s.c"), 12 },
        { source(combine, "c.c"), 0 },
    };
    for (const auto& row : rows)
        EXPECT_EQ(system.buildKind(row.node, "Debug"), row.kind) << row.node->name();

    // A file outside every project has no project directory to put its output in.
    ProjectElement* loose = projects.newFolder(root, "Solution Items", "");
    // The temporary QFile creates an empty file and closes it at the end of the statement.
    QFile(dir() + "/loose.c").open(QIODevice::WriteOnly);
    ProjectElement* looseFile = projects.addFileByFilter(loose, dir() + "/loose.c");
    EXPECT_EQ(system.buildKind(looseFile, "Debug"), 0);
    settle();
    EXPECT_EQ(build(root), BuildResult::Built);
    // With an empty project folder in front, Debug/loose.hzo would become a path at the file
    // system root, so the build must skip the file.
    EXPECT_FALSE(QFileInfo::exists("/Debug/loose.hzo"));

    ProjectElement* excluded = source(app, "x.c");
    set(excluded, system.excludeFromBuildProperty, "Yes");
    // Exclusion has a kind of its own, 1, distinct from the 0 of a file that is not buildable.
    EXPECT_EQ(system.buildKind(excluded, "Debug"), 1);
    set(excluded, system.excludeFromBuildProperty, "Perhaps");
    // Only a recognised value excludes: "Perhaps" counts as not excluded, and the file is compiled
    // as C again.
    EXPECT_EQ(system.buildKind(excluded, "Debug"), 2);
    EXPECT_TRUE(system.hasOutputFile(excluded, "Debug"));
    EXPECT_FALSE(system.isRunnable(lib, "Debug"));
    EXPECT_TRUE(system.isRunnable(app, "Debug"));
}

// The exclusion is set for Debug alone, so the same file must drop out of one configuration and
// stay in the other.
TEST_F(NamesTest, ExcludedFileIsNeitherBuiltNorLinked)
{
    ProjectElement* app = project("App", "Executable");
    source(app, "main.c");
    ProjectElement* folder = projects.newFolder(app, "Tests", "");
    ProjectElement* skipped = source(folder, "t.c");
    set(skipped, system.excludeFromBuildProperty, "Yes", "Debug");
    settle();
    EXPECT_EQ(build(app), BuildResult::Built);
    const QStringList runs = builder.lines("run ");
    // One compile and the link. The skipped file is absent from both the runs and the link's
    // inputs.
    ASSERT_EQ(runs.size(), 2);
    EXPECT_EQ(runs[1], "link Debug/main.hzo -o " + dir() + "/App/Debug/App.hzx");
    // In another configuration it is built.
    EXPECT_EQ(build(app, 0, true, false, "Release"), BuildResult::Built);
    // Two compiles and the link, now that t.c takes part.
    EXPECT_EQ(builder.lines("run ").size(), 3);
}

TEST_F(NamesTest, InputFilesOfAnExecutable)
{
    ProjectElement* app = project("App", "Executable");
    source(app, "main.c");
    ProjectElement* lib = project("L", "Library");
    source(lib, "l.c");
    ProjectElement* objects = project("O", "Object file");
    source(objects, "o.s43");
    dependsOn(app, "L;O");
    set(app, system.linkerAdditionalFilesProperty, "$(ProjectDir)/extra.hza;more.hzo");
    settle();
    QStringList inputs;
    system.inputFiles(app, "Debug", inputs);
    // The order is the project's own objects, then each dependency in the order listed, then the
    // additional files. L contributes its library, while O contributes its object directly. Macros
    // in additional files are expanded, but the plain name more.hzo is not made absolute.
    EXPECT_EQ(inputs,
        QStringList({ dir() + "/App/Debug/main.hzo", dir() + "/L/Debug/L.hza",
            dir() + "/O/Debug/o.hzo", dir() + "/App/extra.hza", "more.hzo" }));
}

TEST(CommandText, SplitAndShow)
{
    // Quotes group words and are removed, even in the middle of a word: a"b c"d gives ab cd. Runs
    // of spaces separate once, and an empty quoted argument disappears.
    EXPECT_EQ(
        StandardBuildSystem::splitCommandLine("cp \"a b\" c"), QStringList({ "cp", "a b", "c" }));
    EXPECT_TRUE(StandardBuildSystem::splitCommandLine("\"\"").isEmpty());
    EXPECT_TRUE(StandardBuildSystem::splitCommandLine("   ").isEmpty());
    EXPECT_EQ(StandardBuildSystem::splitCommandLine("a\"b c\"d  e"), QStringList({ "ab cd", "e" }));
    // The text for display quotes just those arguments that contain a space.
    EXPECT_EQ(Builder::commandLineText({ "/opt/Program Files/bin/has", "-o", "a b.hzo" }),
        "\"/opt/Program Files/bin/has\" -o \"a b.hzo\"");
    // A trailing slash on the program is dropped when the command is shown.
    EXPECT_EQ(Builder::commandLineText({ "/usr/bin/", "x" }), "/usr/bin x");
}

class PlacementTest : public BuildTest {
protected:
    // Writes a minimal document whose body is the same for every file, leaving the doctype to say
    // what kind of file it is.
    void writeXml(const QString& path, const char* doctype)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("<!DOCTYPE ") + doctype + ">\n<Root name=\"x\"/>\n");
    }
};

TEST_F(PlacementTest, MemoryMapFromTheProjectOrTheProperty)
{
    ProjectElement* app = project("App", "Executable");
    QDir().mkpath(dir() + "/App");
    writeXml(dir() + "/App/named.xml", "Board_Memory_Definition_File");
    set(app, system.linkerMemoryMapFileProperty, "named.xml");
    QString path;
    // A relative property value is resolved against the project folder.
    EXPECT_TRUE(system.memoryMapFile(app, "Debug", path));
    EXPECT_EQ(path, dir() + "/App/named.xml");

    set(app, system.linkerMemoryMapFileProperty, "missing.xml");
    // The path is filled in even on failure, so a caller can say which file was expected.
    EXPECT_FALSE(system.memoryMapFile(app, "Debug", path));
    EXPECT_EQ(path, dir() + "/App/missing.xml");

    // A memory map among the project's files wins, unless it is excluded.
    writeXml(dir() + "/App/board.xml", "Board_Memory_Definition_File");
    ProjectElement* board = projects.addFileByFilter(app, dir() + "/App/board.xml");
    EXPECT_TRUE(system.memoryMapFile(app, "Debug", path));
    EXPECT_EQ(path, dir() + "/App/board.xml");
    set(board, system.excludeFromBuildProperty, "Yes");
    // With board.xml excluded the search falls back to the property, which still names
    // missing.xml.
    EXPECT_FALSE(system.memoryMapFile(app, "Debug", path));

    writeXml(dir() + "/App/place.xml", "Linker_Placement_File");
    projects.addFileByFilter(app, dir() + "/App/place.xml");
    EXPECT_TRUE(system.sectionPlacementFile(app, "Debug", path));
    EXPECT_EQ(path, dir() + "/App/place.xml");
    // Neither a memory map nor a placement file counts as a linker script.
    EXPECT_FALSE(system.linkerScriptFile(app, "Debug", path));
}

TEST_F(PlacementTest, IncludeFilesUserDirectoriesFirst)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* main = source(app, "src/main.c");
    for (const char* d : { "/App/src/inc", "/App/sys", "/App/user" })
        QDir().mkpath(dir() + QString::fromLatin1(d));
    // Creates an empty file; the search depends on existence, not content. The folders must have
    // been made before this is called.
    auto touch = [&](const QString& p) {
        QFile f(dir() + p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    };
    touch("/App/sys/both.h");
    touch("/App/user/both.h");
    touch("/App/sys/only.h");
    touch("/App/src/inc/near.h");
    set(app, system.cUserIncludeDirectoriesProperty, "user;inc");
    set(app, system.cSystemIncludeDirectoriesProperty, "$(ProjectDir)/sys");
    // both.h exists in both kinds of directory, and the user directory wins. "user" is found below
    // the project folder.
    EXPECT_EQ(system.findIncludeFile("both.h", main, "Debug"), dir() + "/App/user/both.h");
    EXPECT_EQ(system.findIncludeFile("only.h", main, "Debug"), dir() + "/App/sys/only.h");
    // "inc" exists only beside the source file, so relative include directories are also tried
    // from the source's own folder.
    EXPECT_EQ(system.findIncludeFile("near.h", main, "Debug"), dir() + "/App/src/inc/near.h");
    EXPECT_EQ(system.findIncludeFile("none.h", main, "Debug"), "");
    // An absolute name that exists is returned as given, without a search.
    EXPECT_EQ(system.findIncludeFile(dir() + "/App/sys/only.h", main, "Debug"),
        dir() + "/App/sys/only.h");
}

} // namespace
