/*
 * Opens small solution files written to a temporary directory and checks what project templates
 * add to them. The fixture points the global macro VindleDir at the test data and installs a
 * property-group registry before each test, because expansion during openSolution works with both,
 * and puts the globals back afterwards. One shared solution text feeds the main test, which
 * follows it from opening through the expanded tree to the saved file. The other tests cover the
 * failure path, where openSolution throws SolutionLoadError but leaves a tree behind, and the
 * template store used on its own.
 */
#include "SolutionFixture.h"

#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectTemplateStore.h"
#include "core/PropertyGroupRegistry.h"
#include "core/SolutionFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives every node the name of its project as the macro ProjectName.
class ProjectMacroBuildSystem : public RecordingBuildSystem {
public:
    MacroMap macros(ProjectElement* node, const QString& configuration) override
    {
        // The base map is taken first, so an entry of the same name is replaced by the project's
        // name. A node outside a project, such as the solution, gets the base map unchanged.
        MacroMap map = RecordingBuildSystem::macros(node, configuration);
        if (ProjectElement* p = node->project())
            map.insert(QStringLiteral("ProjectName"), p->name());
        return map;
    }
};

// Swaps process-wide state for the length of one test, so tests using it must not run in parallel
// within one process.
class ProjectTemplateTest : public ::testing::Test {
protected:
    // The old macro value is saved in the initialiser list, before the body overwrites it. The
    // registry's address is published in the body, when every member has been constructed.
    ProjectTemplateTest()
        : previousInstall(globalMacroTable.macroValue(QStringLiteral("VindleDir")))
    {
        globalMacroTable.setMacro(
            QStringLiteral("VindleDir"), QStringLiteral(ORV_TEST_DATA "/templates"));
        thePropertyGroupRegistry = &registry;
    }
    // The global pointer is cleared here because the body runs before the members are destroyed;
    // otherwise it would briefly point at a dead registry.
    ~ProjectTemplateTest() override
    {
        thePropertyGroupRegistry = nullptr;
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), previousInstall);
    }

    // The file is flushed and closed when f goes out of scope, so the returned path can be opened
    // at once. A failed open is reported but does not stop the test.
    QString write(const QString& name, const QByteArray& text) const
    {
        QFile f(dir.filePath(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        return dir.filePath(name);
    }

    // Reads only the node's own configuration, without any inheritance. A missing configuration
    // gives a null string, which lets callers tell "not set here" from "set to empty" with isNull.
    static QString own(
        const ProjectElement* node, const QString& configuration, const QString& name)
    {
        const ProjectElement* c = node->configuration(configuration);
        return c ? c->property(name) : QString();
    }

    // Pairs each file with its direct parent, so a file placed in the wrong folder shows up as
    // well as one in the wrong order. The names are as stored, with macros left unexpanded.
    static QStringList fileNames(const ProjectElement* node)
    {
        QStringList names;
        for (const ProjectElement* f : ProjectSystem::files(node))
            names.append(f->parent()->name() + u'/' + f->fileName());
        return names;
    }

    QString previousInstall;
    QTemporaryDir dir;
    // Declared before system, so it is still alive while system is destroyed.
    ProjectMacroBuildSystem build;
    TestProjectSystem system;
    PropertyGroupRegistry registry;
};

// Projects one and two use the same template but start differently: one already has a kept value
// and two folders, two has nothing. Comparing them separates what a template adds from what it
// must leave alone. The Debug values same and differs do the same job at solution level.
const QByteArray solutionText
    = "<!DOCTYPE Orvane_Project_File>\n"
      "<solution Name=\"s\" version=\"1\">\n"
      "  <configuration Name=\"Debug\" same=\"s\" differs=\"solution\"/>\n"
      "  <project Name=\"one\" template_name=\"blinky\">\n"
      "    <configuration Name=\"Common\" kept=\"mine\"/>\n"
      "    <folder Name=\"Existing\"><configuration Name=\"Common\" filter=\"asm\"/></folder>\n"
      "    <folder Name=\"Bare\"/>\n"
      "  </project>\n"
      "  <project Name=\"two\" template_name=\"blinky\"/>\n"
      "  <project Name=\"loop\" template_name=\"loop\"/>\n"
      "  <project Name=\"dup\" template_name=\"dup\"/>\n"
      "</solution>\n";

TEST_F(ProjectTemplateTest, TemplatesFillInTheProjectsTheyName)
{
    system.openSolution(write("s.hzp", solutionText));
    ProjectElement* root = system.root();
    ASSERT_NE(root, nullptr);
    ProjectElement* one = ProjectSystem::findElementByName(root, "one");
    ProjectElement* two = ProjectSystem::findElementByName(root, "two");
    ASSERT_TRUE(one && two);

    EXPECT_EQ(own(one, "Common", "project_type"), QStringLiteral("Executable"));
    // The reference is used up by the expansion, so a later save and reopen does not apply the
    // template again.
    EXPECT_FALSE(one->hasProperty("template_name"));
    EXPECT_EQ(own(one->findFolder("Source Files"), "Common", "filter"), QStringLiteral("c;h"));
    // Folders are matched by name and merged. Existing keeps its own asm filter, while Bare, which
    // has none, takes txt from the template.
    EXPECT_EQ(own(one->findFolder("Existing"), "Common", "filter"), QStringLiteral("asm"));
    EXPECT_EQ(own(one->findFolder("Bare"), "Common", "filter"), QStringLiteral("txt"));
    // The first and third names were expanded for this project, the second still holds the macro
    // text. Project two gives the same list with its own name, so expansion works per project and
    // not once per template.
    EXPECT_EQ(fileNames(one),
        (QStringList {
            "Source Files/one_main.c", "Source Files/$(ProjectName).c", "Source Files/one.h" }));
    EXPECT_EQ(fileNames(two),
        (QStringList {
            "Source Files/two_main.c", "Source Files/$(ProjectName).c", "Source Files/two.h" }));

    // A value already in the project beats the template: one keeps mine, while two, which had
    // none, receives template.
    EXPECT_EQ(own(one, "Common", "kept"), QStringLiteral("mine"));
    EXPECT_EQ(own(two, "Common", "kept"), QStringLiteral("template"));
    // Expansion is selective here too: plain keeps the macro text and expanded holds its result
    // for project one.
    EXPECT_EQ(own(one, "Common", "plain"), QStringLiteral("$(ProjectName)"));
    EXPECT_EQ(own(one, "Debug", "expanded"), QStringLiteral("one"));
    EXPECT_FALSE(one->configuration("Common")->hasProperty("noValue"));
    EXPECT_FALSE(one->configuration("Common")->hasProperty("never"));

    // The property-group choice, from the default property-group file.
    EXPECT_EQ(own(one, "Common", "Target"), QStringLiteral("B"));
    // Choosing B for Target also writes the properties of that entry. Most land in the
    // configuration of the choice, but debug_only goes to Debug.
    EXPECT_EQ(own(one, "Common", "target_id"), QStringLiteral("id-b"));
    EXPECT_EQ(own(one, "Debug", "debug_only"), QStringLiteral("dbg"));

    // Configuration templates go on the solution; where the solution already holds
    // another value, each project gets its own.
    EXPECT_EQ(own(root, "Debug", "inherited_configurations"), QStringLiteral("Base;Extra"));
    EXPECT_EQ(own(root, "Debug", "debug_level"), QStringLiteral("2"));
    // The solution already had same="s", which agrees with the template, so no project needs its
    // own copy. For differs it had solution against the template's value, so the solution keeps
    // its value and each project stores template.
    EXPECT_EQ(own(root, "Debug", "same"), QStringLiteral("s"));
    EXPECT_EQ(own(root, "Debug", "differs"), QStringLiteral("solution"));
    EXPECT_FALSE(root->configuration("Debug")->hasProperty("empty"));
    // Null, not merely empty: the project must hold no value of its own that would hide the
    // solution's.
    EXPECT_TRUE(own(one, "Debug", "same").isNull());
    EXPECT_EQ(own(one, "Debug", "differs"), QStringLiteral("template"));
    EXPECT_EQ(own(two, "Debug", "differs"), QStringLiteral("template"));
    EXPECT_EQ(root->findConfiguration("NoSuchConfiguration"), nullptr);
    // Both branches of the diamond Debug -> Base, Extra -> Common apply.
    EXPECT_EQ(own(root, "Base", "base"), QStringLiteral("1"));
    EXPECT_EQ(own(root, "Extra", "extra"), QStringLiteral("1"));
    EXPECT_EQ(own(root, "Common", "common_value"), QStringLiteral("c"));
    // Templates that inherit each other stop where the chain closes.
    EXPECT_EQ(own(root, "Ping", "ping"), QStringLiteral("1"));
    EXPECT_EQ(own(root, "Pong", "pong"), QStringLiteral("1"));
    EXPECT_EQ(own(root, "Ping", "inherited_configurations"), QStringLiteral("Pong"));

    EXPECT_EQ(own(ProjectSystem::findElementByName(root, "dup"), "Common", "project_type"),
        QStringLiteral("Second"));

    // Expanded templates count as read, not as edits.
    EXPECT_FALSE(system.isSolutionModified());
    // Change times feed the up-to-date checks, so a time recorded while opening would make freshly
    // loaded values look edited.
    EXPECT_TRUE(one->configuration("Common")->changeTimes().isEmpty());
    EXPECT_TRUE(system.projectNames().contains("one"));

    // Saving writes the expanded tree: the reference is gone and the generated file entries stand
    // in its place.
    ASSERT_TRUE(system.saveSolution(root));
    QFile saved(dir.filePath("s.hzp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_FALSE(text.contains("template_name"));
    EXPECT_TRUE(text.contains("file_name=\"one_main.c\""));
}

// The first project names a template that exists, so the failure comes from the second one, after
// part of the work could already be done.
TEST_F(ProjectTemplateTest, MissingTemplateEndsTheOpenAndKeepsItsName)
{
    const QByteArray text = "<!DOCTYPE Orvane_Project_File>\n"
                            "<solution Name=\"s\" version=\"1\">\n"
                            "  <project Name=\"first\" template_name=\"dup\"/>\n"
                            "  <project Name=\"lost\" template_name=\"nosuch\"/>\n"
                            "</solution>\n";
    // If nothing is thrown, FAIL ends the test here, so the checks after the block run only once
    // the error has been caught.
    try {
        system.openSolution(write("s.hzp", text));
        FAIL() << "opened";
    } catch (const SolutionLoadError& e) {
        EXPECT_EQ(e.fileName, QStringLiteral("nosuch"));
        EXPECT_EQ(e.message, QStringLiteral(" project template not found"));
        EXPECT_EQ(e.kind, 0);
    }
    // The tree stays in place after the throw, and the unresolved project still carries its
    // template name.
    ASSERT_NE(system.root(), nullptr);
    ProjectElement* lost = ProjectSystem::findElementByName(system.root(), "lost");
    ASSERT_NE(lost, nullptr);
    EXPECT_EQ(lost->property("template_name"), QStringLiteral("nosuch"));
    // Even first, whose template was found, is not listed after an aborted open.
    EXPECT_TRUE(system.projectNames().isEmpty());

    ASSERT_TRUE(system.saveSolution(system.root()));
    QFile saved(dir.filePath("s.hzp"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Saving after the failure must write the reference back unchanged, so that the project can
    // still be expanded in a later session.
    EXPECT_TRUE(saved.readAll().contains("<project Name=\"lost\" template_name=\"nosuch\"/>"));
}

TEST_F(ProjectTemplateTest, WithoutATemplateFileEveryTemplateIsMissing)
{
    // Points the macro at the empty temporary directory before the store is created and the
    // solution opened. The fixture's destructor undoes this.
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), dir.path());
    ProjectTemplateStore store(&system);
    EXPECT_EQ(store.root(), nullptr);
    EXPECT_EQ(store.findProjectTemplate("blinky"), nullptr);
    try {
        system.openSolution(write("s.hzp", solutionText));
        FAIL() << "opened";
    } catch (const SolutionLoadError& e) {
        // The error names blinky because project one comes first in the solution text; opening
        // stops at the first template that cannot be found.
        EXPECT_EQ(e.fileName, QStringLiteral("blinky"));
    }
}

TEST_F(ProjectTemplateTest, StoreKeepsTheWholeTree)
{
    ProjectTemplateStore store(&system);
    ASSERT_NE(store.root(), nullptr);
    // The result is a node inside the store's tree and not a detached copy, which is why its
    // parent and siblings can be walked below.
    const TemplateNode* blinky = store.findProjectTemplate("blinky");
    ASSERT_NE(blinky, nullptr);
    EXPECT_EQ(blinky->attribute("type"), QStringLiteral("Executable"));
    EXPECT_TRUE(blinky->attribute("absent").isEmpty());
    ASSERT_NE(blinky->parent(), nullptr);
    EXPECT_EQ(blinky->parent()->tag(), QStringLiteral("templates"));
    const TemplateNode* folder = blinky->firstChild();
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(folder->tag(), QStringLiteral("folder"));
    EXPECT_EQ(folder->firstChild()->tag(), QStringLiteral("file"));
    // Template nodes spell the attribute name in lower case, whereas solution files use Name. This
    // is the folder that meets project one's own Existing folder during expansion.
    EXPECT_EQ(folder->nextSibling()->attribute("name"), QStringLiteral("Existing"));
}

} // namespace
