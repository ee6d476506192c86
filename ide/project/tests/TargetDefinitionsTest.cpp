/*
 * Checks how XML target definitions turn into a list of project templates and a set of named
 * configurations, and how those configurations are copied into an open solution. The plain tests
 * parse text in memory through read(), while TargetFilesTest writes files below a temporary
 * installation and loads them from there. A TargetDefinitions object carries configurations and
 * errors from a read or load to the checks after it, so definitions have to be read before a
 * configuration is added. The last two tests turn to the files in the build folder and to
 * templates made in code.
 */
#include "TemplateTestSupport.h"

#include "core/ProjectTemplateStore.h"
#include "core/XmlPP.h"
#include "ide/project/NewProjectTemplate.h"
#include "ide/project/templates/TargetDefinitions.h"

#include <QDomElement>
#include <QProcess>

#include <gtest/gtest.h>

namespace {

// EXPECT_TRUE is used because ASSERT_TRUE cannot leave a function that returns a value; a text
// that fails to parse is reported and the read goes on. firstChild() is the root element here
// since none of the texts starts with a declaration or a comment. The templates keep QDom nodes
// after the reader is gone, which works because node handles are reference counted.
QList<TargetTemplate> read(
    const QByteArray& text, GroupingMode mode, TargetDefinitions* definitions = nullptr)
{
    XmlPP reader;
    EXPECT_TRUE(reader.parseSource(text, QStringLiteral("/nonexistent/t.xml")));
    TargetDefinitions own;
    QList<TargetTemplate> templates;
    (definitions ? *definitions : own)
        .readTargetDefinitions(reader.document().firstChild(), mode, templates);
    return templates;
}

QStringList groups(const QList<TargetTemplate>& templates)
{
    QStringList list;
    for (const TargetTemplate& t : templates)
        list.append(t.group);
    return list;
}

// The mode picks the part before the slash: maker and device, maker and family, or a maker alone.
// The alphabetical list has no slash and puts the maker in front of the board name. For the text
// with a full board, GroupByManufacturer gives "N/B", where the board's maker N is the group and
// is not repeated, while GroupByFamily gives "M F/N B", with the chip's maker in front and the
// board's behind.
TEST(TargetDefinitions, CategoryPathsInEveryGroupingMode)
{
    const QByteArray device = "<t><project name=\"p\" cpu_name=\"D\" cpu_generic_name=\"F\" "
                              "cpu_manufacturer=\"M\"/></t>";
    const QByteArray board
        = "<t><project name=\"p\" cpu_name=\"D\" cpu_generic_name=\"F\" "
          "cpu_manufacturer=\"M\" board_name=\"B\" board_manufacturer=\"N\"/></t>";
    // There is no family name and no board maker here. Grouping by family falls back to the device
    // name, and the chip's maker takes the place of the board's, which gives "M D/M B".
    const QByteArray boardOfMaker = "<t><project name=\"p\" cpu_name=\"D\" cpu_manufacturer=\"M\" "
                                    "board_name=\"B\"/></t>";
    // Without a device name the family name is used in both halves, even when grouping by device:
    // "M F/Generic F Board".
    const QByteArray familyOnly
        = "<t><project name=\"p\" cpu_generic_name=\"F\" cpu_manufacturer=\"M\"/></t>";
    const struct {
        const QByteArray* text;
        GroupingMode mode;
        const char* path;
    } cases[] = {
        { &device, GroupingMode::GroupByDevice, "M D/Generic D Board" },
        { &device, GroupingMode::GroupByFamily, "M F/Generic D Board" },
        { &device, GroupingMode::GroupByManufacturer, "M/Generic D Board" },
        { &device, GroupingMode::ListAlphabetically, "M Generic D Board" },
        { &board, GroupingMode::GroupByDevice, "M D/N B" },
        { &board, GroupingMode::GroupByFamily, "M F/N B" },
        { &board, GroupingMode::GroupByManufacturer, "N/B" },
        { &board, GroupingMode::ListAlphabetically, "N B" },
        { &boardOfMaker, GroupingMode::GroupByManufacturer, "M/B" },
        { &boardOfMaker, GroupingMode::GroupByFamily, "M D/M B" },
        { &familyOnly, GroupingMode::GroupByDevice, "M F/Generic F Board" },
    };
    // The expected list has one entry, so this also checks that a project without a caption gives
    // exactly one template.
    for (const auto& c : cases)
        EXPECT_EQ(groups(read(*c.text, c.mode)), QStringList(c.path)) << c.path;
}

// A caption replaces the path built from the attributes. It is split at semicolons and empty
// pieces are dropped, so "X/Y;;Z" gives two templates and ";;" gives none. Elements such as a and
// b are searched for projects and configurations, but the inside of a project is not, so "nested"
// and "Inner" do not appear. "nameless" has neither a caption nor a device or family name and
// gives no template.
TEST(TargetDefinitions, CaptionsNestingAndConfigurations)
{
    TargetDefinitions definitions;
    const QList<TargetTemplate> templates
        = read("<root><a><project name=\"two\" caption=\"X/Y;;Z\" cpu_name=\"D\">"
               "  <project name=\"nested\" cpu_name=\"E\"/>"
               "  <configuration name=\"Inner\"/></project></a>"
               "<project name=\"none\" caption=\";;\" cpu_name=\"D\"/>"
               "<project name=\"nameless\"/>"
               "<configuration name=\"Debug\"><p name=\"a\" value=\"1\"/></configuration>"
               "<b><configuration name=\"Debug\"><p name=\"a\" value=\"2\"/></configuration></b>"
               "</root>",
            GroupingMode::GroupByFamily, &definitions);
    EXPECT_EQ(groups(templates), QStringList({ "X/Y", "Z" }));
    // Both templates come from the one project element, so they share its name and attributes and
    // differ in their group.
    for (const TargetTemplate& t : templates) {
        EXPECT_EQ(t.name, QStringLiteral("two"));
        EXPECT_EQ(t.element.toElement().attribute("caption"), QStringLiteral("X/Y;;Z"));
    }
    EXPECT_EQ(definitions.configurations().keys(), QStringList({ "Debug" }));
    // Two configurations are called Debug. The later one, inside b, replaces the earlier one, so
    // the value is 2 and not 1.
    EXPECT_EQ(definitions.configurations().value("Debug").firstChildElement().attribute("value"),
        QStringLiteral("2"));
}

// Points the fixture at a temporary installation instead of the build folder, so that a test
// decides which files lie in targets.
class TargetFilesTest : public ::testing::Test {
protected:
    TargetFilesTest()
        : fixture(install.path())
    {
    }
    void write(const QString& name, const QByteArray& text)
    {
        TemplateFixture::writeFile(install.filePath("targets/" + name), text);
    }
    // Uses the same definitions object on every call, which lets a test see that the errors of an
    // earlier load are not carried into the next.
    QStringList loaded()
    {
        QList<TargetTemplate> templates;
        definitions.loadTargetDefinitions(GroupingMode::ListAlphabetically, templates);
        QStringList names;
        for (const TargetTemplate& t : std::as_const(templates))
            names.append(t.name);
        return names;
    }

    // Must stay above fixture: members are built in the order they are declared, and the fixture's
    // constructor is given install.path().
    QTemporaryDir install;
    TemplateFixture fixture;
    TargetDefinitions definitions;
};

// Without a usable project_templates.xml, the .xml files in the folders below targets are read,
// folder by folder. The order ignores case: first.xml comes before Second.xml, although a capital
// S has a lower character code than a small f. The files are written in a different order, so
// creation order cannot pass for sorting.
TEST_F(TargetFilesTest, FolderFilesInOrderUnlessTheTemplateFileLoads)
{
    const auto project = [](const char* name) {
        return QByteArray("<t><project cpu_name=\"D\" name=\"") + name + "\"/></t>";
    };
    write("b/Second.xml", project("b-second"));
    write("b/first.xml", project("b-first"));
    write("a/one.xml", project("a-one"));
    write("a/notes.txt", project("ignored"));
    // The project element is left open, so this file fails as a whole: it gives one error and no
    // template, and the files around it still load.
    write("a/broken.xml", "<t><project cpu_name=\"D\" name=\"broken\">");
    EXPECT_EQ(loaded(), QStringList({ "a-one", "b-first", "b-second" }));
    ASSERT_EQ(definitions.errors().size(), 1);
    EXPECT_TRUE(definitions.errors().first().startsWith(install.filePath("targets/a/broken.xml:")))
        << definitions.errors().first().toStdString();

    // Once the template file loads, the folders are left alone. broken.xml is then not reported,
    // and the error of the first load is gone.
    write("project_templates.xml", "<t><project cpu_name=\"D\" name=\"top\"/></t>");
    EXPECT_EQ(loaded(), QStringList({ "top" }));
    EXPECT_TRUE(definitions.errors().isEmpty());

    // A malformed template file falls back to the folders, and says why.
    write("project_templates.xml", "<t><project");
    EXPECT_EQ(loaded(), QStringList({ "a-one", "b-first", "b-second" }));
    // One error is for the template file and one for a/broken.xml, which the fallback reads again.
    EXPECT_EQ(definitions.errors().size(), 2);
}

// A value that the solution already has is not overwritten: its Debug keeps "No" for
// build_debug_information, and the project gets "Yes" as a value of its own. A property the
// solution lacks, such as c_additional_options, goes into the solution's configuration.
TEST_F(TargetFilesTest, ConfigurationsGoToTheSolutionOrDifferingValuesToTheProject)
{
    ProjectElement* solution = fixture.openSolution(
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Demo\" version=\"1\">\n"
        "  <configuration Name=\"Debug\" build_debug_information=\"No\"/>\n"
        "  <project Name=\"App\"><configuration Name=\"Common\" project_type=\"Executable\"/>"
        "</project>\n</solution>\n");
    ProjectElement* project = ProjectSystem::findProject(solution, QStringLiteral("App"));
    // The inherited names form rings: Debug leads to Loop and Base, Loop back to Debug, and Base
    // to Loop. Following them without noting what was already added would not end. The properties
    // with an empty name or an empty value are there to be skipped.
    read("<t><configuration name=\"Debug\">"
         "  <property name=\"build_debug_information\" value=\"Yes\"/>"
         "  <property name=\"c_additional_options\" value=\"-g\"/>"
         "  <property name=\"\" value=\"x\"/><property name=\"y\" value=\"\"/>"
         "  <property name=\"inherited_configurations\" value=\"Loop;Base\"/>"
         "</configuration>"
         "<configuration name=\"Loop\">"
         "  <property name=\"inherited_configurations\" value=\"Debug\"/>"
         "  <property name=\"loop_value\" value=\"1\"/></configuration>"
         "<configuration name=\"Base\">"
         "  <property name=\"inherited_configurations\" value=\"Loop\"/></configuration></t>",
        GroupingMode::GroupByFamily, &definitions);
    // Adds Debug and, through inherited_configurations, Loop and Base too. "Missing" has no
    // definition, and no configuration of that name is left behind.
    definitions.addConfiguration(solution, project, QStringLiteral("Debug"));
    definitions.addConfiguration(solution, project, QStringLiteral("Missing"));

    ProjectElement* debug = solution->findConfiguration(QStringLiteral("Debug"));
    EXPECT_EQ(debug->property("build_debug_information"), QStringLiteral("No"));
    EXPECT_EQ(debug->property("c_additional_options"), QStringLiteral("-g"));
    EXPECT_FALSE(debug->hasProperty("y"));
    QString projectValue;
    project->configurationProperty("Debug", "build_debug_information", projectValue);
    EXPECT_EQ(projectValue, QStringLiteral("Yes"));
    ASSERT_NE(solution->findConfiguration(QStringLiteral("Loop")), nullptr);
    EXPECT_EQ(solution->findConfiguration(QStringLiteral("Loop"))->property("loop_value"), "1");
    ASSERT_NE(solution->findConfiguration(QStringLiteral("Base")), nullptr);
    EXPECT_EQ(solution->findConfiguration(QStringLiteral("Missing")), nullptr);
    // findConfiguration gives a single match and would hide a duplicate, so the children are
    // counted. Loop is reached from Debug and again from Base, yet must be made once.
    int loops = 0;
    for (ProjectElement* c = solution->firstChild(); c; c = c->nextSibling())
        loops += c->name() == QLatin1String("Loop");
    EXPECT_EQ(loops, 1);
}

// The fixture is given no installation, so $(VindleDir) is the build folder and the template file
// read here is the one found there, not a text written by the test.
TEST(ShippedTemplates, TheProjectTemplateFileOffersTheF449AndStillOpensSolutions)
{
    TemplateFixture fixture;
    TargetDefinitions definitions;
    QList<TargetTemplate> templates;
    definitions.loadTargetDefinitions(GroupingMode::GroupByFamily, templates);
    EXPECT_TRUE(definitions.errors().isEmpty());
    ASSERT_EQ(templates.size(), 2);
    EXPECT_EQ(templates.first().group, "Texas Instruments MSP430x4xx/Generic MSP430F449 Board");
    EXPECT_EQ(templates.first().type, "Executable");
    // and the MSP430X device beside it.
    EXPECT_EQ(templates.last().group, "Texas Instruments MSP430x4xx/Generic MSP430FG4618 Board");
    EXPECT_EQ(templates.last().type, "Executable");
    EXPECT_EQ(definitions.configurations().keys(), QStringList({ "Debug", "Release" }));

    // The core's store reads the same file when a solution opens: a project that names
    // the template by its template_name finds it, with its configurations.
    ProjectTemplateStore store(&fixture.projects);
    ASSERT_NE(store.root(), nullptr);
    const TemplateNode* executable = store.findProjectTemplate(QStringLiteral("Executable"));
    ASSERT_NE(executable, nullptr);
    EXPECT_EQ(executable->attribute(QStringLiteral("type")), QStringLiteral("Executable"));
    EXPECT_EQ(store.findProjectTemplate(QString()), nullptr);

    for (const char* file : { "/targets/project_templates.xml", "/bin/templates.xml" }) {
        QProcess lint;
        // xmllint has to be on the path: if it cannot start, waitForFinished() returns false and
        // the test stops. With --noout it prints no document, and exit code 0 means that the file
        // is well formed.
        lint.start(QStringLiteral("xmllint"), { "--noout", QStringLiteral(ORV_BUILD_DIR) + file });
        ASSERT_TRUE(lint.waitForFinished());
        EXPECT_EQ(lint.exitCode(), 0) << file << lint.readAllStandardError().toStdString();
    }
}

// Executable and Library bring a Release configuration with them. The type is compared with case,
// so "executable" is treated like Staging and Combining, and the solution keeps just its Debug.
TEST(NewProjectTemplates, StandardConfigurationsByType)
{
    TemplateFixture fixture;
    const struct {
        const char* type;
        const char* configurations;
    } cases[] = {
        { "Executable", "Debug;Release" },
        { "Library", "Debug;Release" },
        { "executable", "Debug" },
        { "Staging", "Debug" },
        { "Combining", "Debug" },
    };
    for (const auto& c : cases) {
        // The solution is loaded afresh for each type; otherwise the Release added for Executable
        // would still be there when Staging is checked.
        ProjectElement* solution = fixture.openSolution(
            "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Demo\" version=\"1\">\n"
            "  <configuration Name=\"Debug\" build_debug_information=\"No\"/>\n</solution>\n");
        NewProjectTemplate t(nullptr, "G", "T", c.type, "", QPixmap());
        ProjectElement* project = t.create(solution, "P", fixture.dir.filePath("P"));
        ASSERT_NE(project, nullptr);
        QStringList names;
        for (ProjectElement* e = solution->firstChild(); e; e = e->nextSibling()) {
            if (e->kind() == ProjectElement::Configuration)
                names.append(e->name());
        }
        EXPECT_EQ(names.join(';'), c.configurations) << c.type;
        // The Debug that was already in the solution keeps its own value when the project's
        // configurations are added.
        EXPECT_EQ(solution->findConfiguration("Debug")->property("build_debug_information"), "No");
        EXPECT_EQ(fixture.projects.projectType(project), c.type);
    }
    // This template makes no project, so create() returns null although a solution is open.
    NewEmptySolutionTemplate empty(nullptr, "G", "Empty Solution", "");
    EXPECT_EQ(empty.type(), QStringLiteral("Empty Solution"));
    EXPECT_EQ(empty.create(fixture.projects.root(), "P2", fixture.dir.path()), nullptr);
}

} // namespace
