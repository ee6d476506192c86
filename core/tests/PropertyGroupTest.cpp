/*
 * Checks how a property-group file turns into selectable definitions, and how choosing an entry
 * writes a set of properties to a project. The registry reads the file passed to selectFile and
 * hands out group definitions, raw elements and value objects from it. A value object then changes
 * the project's configurations, which the tests read back directly. The last test exercises the
 * free helper functions that read entries from XML. A file must be selected before any group can
 * be found.
 */
#include "SolutionFixture.h"

#include "core/ProjectElement.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString groupsFile = QStringLiteral(ORV_TEST_DATA "/templates/targets/propertyGroups.xml");

// A solution with a single, empty project, so every property found on the project was put there by
// the code under test.
class PropertyGroupTest : public ::testing::Test {
protected:
    PropertyGroupTest()
    {
        solution = system.newSolution(QStringLiteral("s"), QStringLiteral("/nonexistent"));
        project = new ProjectElement(QStringLiteral("project"));
        project->setName(QStringLiteral("p"));
        // From here on the project belongs to the solution's tree and the tests do not delete it.
        solution->appendChild(project);
    }

    // Looks at the project's own values only. The result is null when the configuration or the
    // property is absent.
    QString own(const QString& configuration, const QString& name) const
    {
        const ProjectElement* c = project->configuration(configuration);
        return c ? c->property(name) : QString();
    }

    TestProjectSystem system;
    PropertyGroupRegistry registry;
    ProjectElement* solution;
    ProjectElement* project;
};

TEST_F(PropertyGroupTest, NoneOrAMissingFileLeavesNoCurrentFile)
{
    registry.selectFile(QStringLiteral("None"));
    EXPECT_TRUE(registry.groupNames().isEmpty());
    EXPECT_EQ(registry.createGroupValue(project, "Common", "Target"), nullptr);

    // A working file is loaded first, so the checks after the failed selection prove that the old
    // groups were dropped and not just never read.
    registry.selectFile(groupsFile);
    ASSERT_TRUE(registry.hasCurrentFile());
    registry.selectFile(QStringLiteral(ORV_TEST_DATA "/propertygroups/missing.xml"));
    EXPECT_FALSE(registry.hasCurrentFile());
    EXPECT_TRUE(registry.groupNames().isEmpty());
    EXPECT_EQ(registry.findGroupClass("Target"), nullptr);
    EXPECT_TRUE(registry.groupElement("Target").isNull());
}

TEST_F(PropertyGroupTest, GroupsAreReadAsEnumerations)
{
    registry.selectFile(groupsFile);
    // A name defined twice is listed twice, in file order, so the list cannot be used as a set of
    // unique keys.
    EXPECT_EQ(registry.groupNames(), (QStringList { "Target", "Speed", "Speed" }));
    PropertyGroupClass* target = registry.findGroupClass("Target");
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->type(), PropertyClass::Enumeration);
    EXPECT_EQ(target->enumerates(), (QStringList { "A", "B" }));
    EXPECT_EQ(target->group(), QStringLiteral("Target Options"));
    EXPECT_EQ(target->shortName(), QStringLiteral("Target Processor"));
    EXPECT_EQ(target->description(), QStringLiteral("The processor the project is built for."));
    EXPECT_EQ(target->defaultValue(), QStringLiteral("A"));
    // The definition keeps the last group of a name, the element lookup the first.
    EXPECT_EQ(registry.findGroupClass("Speed")->enumerates(), (QStringList { "Fast", "Faster" }));
    EXPECT_EQ(registry.groupElement("Speed").attribute("default"), QStringLiteral("Slow"));
    EXPECT_EQ(registry.findGroupClass("ignored"), nullptr);
    // Selecting the file again uses the cached definitions.
    registry.selectFile(groupsFile);
    // The same pointer comes back, so definitions obtained before a repeated selection of the file
    // stay valid.
    EXPECT_EQ(registry.findGroupClass("Target"), target);
}

TEST_F(PropertyGroupTest, FileWhoseFirstNodeIsNotAnElementDefinesNoGroups)
{
    registry.selectFile(QStringLiteral(ORV_TEST_DATA "/propertygroups/commented.xml"));
    EXPECT_TRUE(registry.groupNames().isEmpty());
    EXPECT_EQ(registry.findGroupClass("Target"), nullptr);
}

TEST_F(PropertyGroupTest, ChoosingAnEntrySetsItsPropertiesOnTheProject)
{
    registry.selectFile(groupsFile);
    // The caller owns the value object, hence the unique_ptr.
    std::unique_ptr<PropertyValueGroupValue> value(
        registry.createGroupValue(project, "Release", "Target"));
    ASSERT_NE(value, nullptr);
    // Nothing is set on the project yet, so the text comes from the group's default, A.
    EXPECT_TRUE(value->isInherited());
    EXPECT_EQ(value->stringValue(), QStringLiteral("A"));

    // One call writes several properties. For B in Release these are Target, target_id and b_only
    // in Release, but debug_only in Debug, because an entry's property can name its own
    // configuration.
    value->setStringValue(QStringLiteral("B"));
    EXPECT_EQ(own("Release", "Target"), QStringLiteral("B"));
    EXPECT_EQ(own("Release", "target_id"), QStringLiteral("id-b"));
    EXPECT_EQ(own("Release", "b_only"), QStringLiteral("1"));
    EXPECT_EQ(own("Debug", "debug_only"), QStringLiteral("dbg"));
    EXPECT_TRUE(own("Release", "debug_only").isNull());
    EXPECT_EQ(value->stringValue(), QStringLiteral("B"));
    EXPECT_FALSE(value->isInherited());

    // Back to the inherited value: the choice and what the default entry lists go.
    project->configuration("Release")->setProperty("memory_map", "mine.xml");
    // The reset removes what the default entry A lists, not what B had set. target_id and
    // memory_map are listed by A and go; b_only is not and stays behind.
    value->useInheritedValue();
    EXPECT_FALSE(project->configuration("Release")->hasProperty("Target"));
    EXPECT_FALSE(project->configuration("Release")->hasProperty("target_id"));
    EXPECT_FALSE(project->configuration("Release")->hasProperty("memory_map"));
    EXPECT_EQ(own("Release", "b_only"), QStringLiteral("1"));
}

TEST_F(PropertyGroupTest, UnknownEntryChoosesTheDefault)
{
    registry.selectFile(groupsFile);
    std::unique_ptr<PropertyValueGroupValue> value(
        registry.createGroupValue(project, "Common", "Target"));
    // Z80 is no entry of the group, so the default A is stored, along with A's properties, instead
    // of the unknown name.
    value->applyEntry(QStringLiteral("Z80"));
    EXPECT_EQ(own("Common", "Target"), QStringLiteral("A"));
    EXPECT_EQ(own("Common", "target_id"), QStringLiteral("id-a"));
    EXPECT_EQ(own("Common", "memory_map"), QStringLiteral("a.xml"));
}

TEST(PropertyGroupHelpers, EntryValuesAndConfigurations)
{
    // Entry e lists x twice and gives only y a configuration, so the duplicate and the
    // configuration override can both be checked on one entry.
    QDomDocument d;
    ASSERT_TRUE(d.setContent(QByteArray("<g><groupEntry name='e'>"
                                        "<property name='x' value='1'/>"
                                        "<property name='y' value='2' configuration='Debug'/>"
                                        "<property name='x' value='3'/>"
                                        "</groupEntry><groupEntry name='f'/></g>")));
    const QDomElement g = d.documentElement();
    EXPECT_EQ(groupEntryNames(g), (QStringList { "e", "f" }));
    const QDomElement e = findGroupEntry(g, "e");
    // Duplicates are kept in the name list, although the value lookup below returns the first
    // match: x gives 1 and never 3.
    EXPECT_EQ(entryPropertyNames(e), (QStringList { "x", "y", "x" }));
    // This argument is both input and output. It keeps the caller's configuration for x, which
    // names none, and is changed to Debug for y. A caller looping over several properties must
    // therefore set it again before each call.
    QString configuration = QStringLiteral("Release");
    EXPECT_EQ(groupEntryPropertyValue(e, "x", configuration), QStringLiteral("1"));
    EXPECT_EQ(configuration, QStringLiteral("Release"));
    EXPECT_EQ(groupEntryPropertyValue(e, "y", configuration), QStringLiteral("2"));
    EXPECT_EQ(configuration, QStringLiteral("Debug"));
    // A property the entry does not have gives a null string, which differs from one listed with
    // an empty value.
    EXPECT_TRUE(groupEntryPropertyValue(e, "z", configuration).isNull());
    EXPECT_TRUE(findGroupEntry(g, "none").isNull());
}

} // namespace
