/*
 * Checks which kind the project system gives a file and which properties it lists for a node, in
 * what order. Each test builds nodes through the fixture, then compares fileKind(), or the names
 * keys() takes from propertyValues() for Debug, with fixed expectations. The executable project in
 * app is shared between a test and fileNode(), so a test that needs it early assigns it before
 * adding files.
 */
#include "BuildFixture.h"

#include "core/PropertyValue.h"

#include <memory>

namespace {

class FileKindsTest : public BuildTest {
protected:
    ProjectElement* fileNode(const QString& path)
    {
        // The project is created on first use. Without this check a test adding several files
        // would create a new "App" for each of them.
        if (!app)
            app = project("App", "Executable");
        return projects.addFileByFilter(app, path);
    }
    QStringList keys(ProjectElement* node)
    {
        // The caller owns the returned list, so it is freed here once the names are copied out.
        std::unique_ptr<PropertyValueList> values(projects.propertyValues(node, "Debug"));
        // Names keep the order of the list and duplicates stay in, which lets the tests check
        // first, last and repeated entries.
        QStringList result;
        for (PropertyValue* v : *values)
            result.append(v->propertyClass()->name());
        return result;
    }
    // GoogleTest constructs a new fixture for each test, so this starts out null every time.
    ProjectElement* app = nullptr;
};

TEST_F(FileKindsTest, KindByExtension)
{
    // Case does not matter (MAIN.CPP, x.S43) and only the last suffix counts: x.tar.hzo is an
    // object file. A header, or a name with no suffix, has an empty kind. The test writes none of
    // these files, so the name alone must be enough.
    const struct {
        const char* name;
        const char* kind;
    } rows[] = {
        { "main.c", "C" },
        { "MAIN.CPP", "C++" },
        { "x.cxx", "C++" },
        { "x.cc", "C++" },
        { "x.fth", "Forth" },
        { "x.4", "Forth" },
        { "x.bas", "Basic" },
        { "x.asm", "Assembly" },
        { "x.s", "Assembly" },
        { "x.s43", "Assembly" },
        { "x.S43", "Assembly" },
        { "x.hzo", "Object file" },
        { "x.hzx", "Executable" },
        { "x.hza", "Library" },
        { "x.h", "" },
        { "Makefile", "" },
        { "x.tar.hzo", "Object file" },
    };
    for (const auto& row : rows)
        EXPECT_EQ(projects.fileKind(fileNode(dir() + "/App/" + row.name)), row.kind) << row.name;
}

TEST_F(FileKindsTest, XmlKindByDocumentType)
{
    // All six names share one extension, so the three different kinds cannot come from the suffix.
    // Where no kind is found the answer is an empty string.
    const QString data = QStringLiteral(ORV_TEST_DATA "/kinds/");
    EXPECT_EQ(projects.fileKind(fileNode(data + "placement.xml")), "Section Placement");
    EXPECT_EQ(projects.fileKind(fileNode(data + "board.xml")), "Memory Map");
    EXPECT_EQ(projects.fileKind(fileNode(data + "targets.xml")), "Target Definitions");
    EXPECT_EQ(projects.fileKind(fileNode(data + "page.xml")), "");
    EXPECT_EQ(projects.fileKind(fileNode(data + "untyped.xml")), "");
    EXPECT_EQ(projects.fileKind(fileNode(data + "missing.xml")), "");
}

TEST_F(FileKindsTest, OwnFileTypeWins)
{
    ProjectElement* node = fileNode(dir() + "/App/threads.js");
    // The suffix gives no kind here, so the later answer can come only from the property.
    EXPECT_EQ(projects.fileKind(node), "");
    set(node, projects.fileTypeProperty(), "Threads Script");
    EXPECT_EQ(projects.fileKind(node), "Threads Script");
    ProjectElement* c = fileNode(dir() + "/App/start.c");
    EXPECT_EQ(projects.fileKind(c), "C");
    set(c, projects.fileTypeProperty(), "Assembly");
    EXPECT_EQ(projects.fileKind(c), "Assembly");
    // The build system must answer for the overridden type too, so its step number is checked
    // while the override is in force.
    EXPECT_EQ(system.buildKind(c, "Debug"), 7);
    // Only the Common value counts.
    ProjectSystem::removeElementProperty(c, projects.fileTypeProperty(), "Common");
    set(c, projects.fileTypeProperty(), "Assembly", "Debug");
    // With the Common value removed and the Debug one ignored, the suffix decides again.
    EXPECT_EQ(projects.fileKind(c), "C");
}

TEST_F(FileKindsTest, ChoicesOfTypeAndKind)
{
    EXPECT_EQ(projects.projectTypeProperty()->enumerates(),
        QStringList({ "Executable", "Library", "Object file", "Staging", "Combining",
            "Externally Built Executable" }));
    EXPECT_EQ(projects.projectTypeProperty()->defaultValue(), "Executable");
    // The size and one position are pinned, so adding a type, or moving the one at index 9, fails
    // here.
    EXPECT_EQ(projects.fileTypeProperty()->enumerates().size(), 13);
    EXPECT_EQ(projects.fileTypeProperty()->enumerates().at(9), "Linker Script");
}

TEST_F(FileKindsTest, PropertyListsPerNode)
{
    ProjectElement* combine = project("Comb", "Combining");
    // Comparing the whole list checks the order as well, and that no compiler or linker property
    // slips in.
    EXPECT_EQ(keys(combine),
        QStringList({ "build_output_directory", "combine_command", "combine_output_filepath",
            "combine_set_readonly", "build_exclude_from_build" }));

    app = project("App", "Executable");
    ProjectElement* folder = projects.newFolder(app, "Source", "c");
    const QStringList folderKeys = keys(folder);
    // Stops the test before at(1) and mid() are used on a list too short for them.
    ASSERT_GE(folderKeys.size(), 4);
    EXPECT_EQ(folderKeys.first(), "build_output_directory");
    EXPECT_EQ(folderKeys.at(1), "c_additional_options");
    EXPECT_TRUE(folderKeys.contains("asm_additional_options"));
    EXPECT_TRUE(folderKeys.contains("compiler_optimization_strategy"));
    EXPECT_EQ(folderKeys.mid(folderKeys.size() - 2),
        QStringList({ "build_intermediate_directory", "build_exclude_from_build" }));
    // Linker properties belong to the project: a folder offers compiler and assembler options
    // only.
    EXPECT_FALSE(folderKeys.contains("linker_map_file"));

    const QStringList appKeys = keys(app);
    EXPECT_TRUE(appKeys.contains("linker_map_file"));
    EXPECT_TRUE(appKeys.contains("optimize_peepholes"));
    EXPECT_TRUE(appKeys.contains("target_reset_script"));
    EXPECT_FALSE(appKeys.contains("linker_stack_size"));
    // contains() would not notice a property listed twice, so the count is checked.
    EXPECT_EQ(appKeys.count("build_output_file_name"), 1);
    EXPECT_EQ(appKeys.last(), "build_exclude_from_build");

    ProjectElement* c = fileNode(dir() + "/App/m.c");
    const QStringList cKeys = keys(c);
    EXPECT_EQ(cKeys.first(), "file_type");
    EXPECT_EQ(cKeys.mid(cKeys.size() - 2),
        QStringList({ "build_object_file_name", "build_exclude_from_build" }));
    // A file of no known kind still offers its type, so that one can be chosen, and its exclusion
    // from the build.
    EXPECT_EQ(keys(fileNode(dir() + "/App/notes.txt")),
        QStringList({ "file_type", "build_exclude_from_build" }));

    ProjectElement* stage = project("Stage", "Staging");
    ProjectElement* staged = projects.addFileByFilter(stage, dir() + "/Stage/a.c");
    // The project's type outranks the file's suffix: a .c file in a Staging project gets the
    // staging properties, with neither compiler options nor file_type.
    EXPECT_EQ(keys(staged),
        QStringList(
            { "stage_output_filepath", "stage_package_filepath", "stage_package_member_name",
                "stage_command", "build_exclude_from_build", "stage_set_readonly" }));

    const QStringList solutionKeys = keys(root);
    EXPECT_EQ(solutionKeys.first(), "build_output_directory");
    EXPECT_EQ(solutionKeys.last(), "stage_set_readonly");

    ProjectElement* lib = project("Lib", "Library");
    const QStringList libKeys = keys(lib);
    // A library is compiled but not linked, so it keeps the code generation options and loses the
    // linker ones.
    EXPECT_TRUE(libKeys.contains("double_is_float"));
    EXPECT_FALSE(libKeys.contains("linker_map_file"));
}

} // namespace

namespace {

TEST_F(FileKindsTest, GroupValuesFollowTheOrdinaryProperties)
{
    const QString groups = QStringLiteral(ORV_TEST_DATA "/groups/propertyGroups.xml");
    set(root, system.propertyGroupsFilePathProperty, groups);
    std::unique_ptr<PropertyValueList> values(projects.propertyValues(root, "Debug"));
    // Guards the index size() - 2 used below, which would be negative for a shorter list.
    ASSERT_GE(values->size(), 2);
    EXPECT_EQ(values->at(values->size() - 2)->propertyClass()->name(), "Target");
    EXPECT_EQ(values->last()->propertyClass()->name(), "Board");
    // The group's value comes along with its name, although this test never sets one.
    EXPECT_EQ(values->at(values->size() - 2)->value(), "F149");

    // An executable inherits the file and gets the groups too; a library gets none.
    app = project("App", "Executable");
    EXPECT_EQ(keys(app).mid(keys(app).size() - 2), QStringList({ "Target", "Board" }));
    ProjectElement* lib = project("Lib", "Library");
    EXPECT_FALSE(keys(lib).contains("Target"));

    // No file: no groups.
    set(root, system.propertyGroupsFilePathProperty, "");
    // Emptying the path must take effect on the next query, with no groups left over from the file
    // read earlier.
    EXPECT_FALSE(keys(root).contains("Target"));
}

} // namespace
