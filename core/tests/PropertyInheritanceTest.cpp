/*
 * Builds small project trees in memory and checks how property values are stored, inherited,
 * edited and tracked for changes. Values sit on a node under a configuration name; a lookup tries
 * the configurations at one node and then moves to the parent, until the property's default is all
 * that is left. List properties are joined along that path instead of stopping at the first hit.
 * The later tests use the same rules through ProjectPropertyValue and through the change tests,
 * which compare recorded edit times with a given moment. Inheritance between configurations is
 * kept on the solution, so it has to be set up there before lookups can follow it.
 */
#include "MessageCapture.h"

#include "core/Builder.h"
#include "core/ProjectElement.h"
#include "core/ProjectPropertyValue.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString common = "Common";

// solution (configurations Debug, Release, Base, Core) > project > folder > file
struct Tree {
    Tree()
    {
        solution = std::make_unique<ProjectElement>("solution");
        solution->setName("app");
        for (const char* c : { "Debug", "Release", "Base", "Core" })
            ProjectSystem::addConfiguration(solution.get(), c);
        project = new ProjectElement("project");
        project->setName("fw");
        solution->appendChild(project);
        folder = new ProjectElement("folder");
        folder->setName("Sources");
        project->appendChild(folder);
        file = new ProjectElement("file");
        file->setProperty("file_name", "main.c");
        folder->appendChild(file);
    }
    // Only the solution is held by a smart pointer. The other three are plain pointers into its
    // tree, so a test that removes a node must delete it itself.
    std::unique_ptr<ProjectElement> solution;
    ProjectElement* project;
    ProjectElement* folder;
    ProjectElement* file;
};

// Shared by all tests below and never changed by them. The last argument, dflt, is what a lookup
// returns when no level has a value, so it is recognisable in the results.
PropertyClass text("opt", PropertyClass::String, "g", "Optimisation", "d", "dflt");
// The list counterpart of text: same lookup order, but the values found are joined.
PropertyClass list("defs", PropertyClass::StringList, "g", "Definitions", "d", "NONE");

TEST(ProjectElement, KindsAndTags)
{
    for (const char* tag : { "solution", "configuration", "project", "folder", "file" })
        EXPECT_EQ(ProjectElement(tag).typeName(), QString(tag));
    EXPECT_EQ(ProjectElement("project").kind(), ProjectElement::Project);
    // Unknown tags give a null type name, and tags are case-sensitive, so Project is as unknown as
    // import.
    EXPECT_TRUE(ProjectElement("import").typeName().isNull());
    EXPECT_TRUE(ProjectElement("Project").typeName().isNull());
}

TEST(ProjectElement, StructureAndFinders)
{
    Tree t;
    EXPECT_EQ(t.file->project(), t.project);
    EXPECT_EQ(t.file->solution(), t.solution.get());
    // The search for a project goes upwards from the node, so the solution, which lies above every
    // project, has none.
    EXPECT_EQ(t.solution->project(), nullptr);
    EXPECT_EQ(t.project->findFolder("Sources"), t.folder);
    EXPECT_EQ(t.project->findFolder("sources"), nullptr);
    EXPECT_EQ(t.folder->findFile("main.c"), t.file);
    EXPECT_EQ(t.solution->findConfiguration("Release"), t.solution->configuration("Release"));
    // A file is identified by file_name. Asking for its name returns null and does not create a
    // Name property.
    EXPECT_TRUE(t.file->name().isNull());
    EXPECT_FALSE(t.file->hasProperty("Name"));

    auto* second = new ProjectElement("folder");
    t.project->appendChild(second);
    EXPECT_EQ(t.folder->nextSibling(), second);
    // Building the tree may have set the flag already; clearing it makes the check after the
    // removal meaningful.
    t.project->setModified(false);
    t.project->removeChild(t.folder);
    EXPECT_EQ(t.project->firstChild(), second);
    EXPECT_TRUE(t.project->isModified());
    EXPECT_EQ(t.folder->firstChild(), t.file); // keeps its own links
    // removeChild only detaches the node, so the test has to delete it. The remaining tree no
    // longer reaches it.
    delete t.folder;
}

TEST(ProjectElement, ConfigurationIndexNeverOutlivesItsNode)
{
    ProjectElement solution("solution");
    ProjectElement* first = ProjectSystem::addConfiguration(&solution, "Debug");
    ProjectElement* second = ProjectSystem::addConfiguration(&solution, "Debug");
    // Both nodes stay children of the solution, but the index holds one per name, and the last one
    // appended wins.
    EXPECT_EQ(solution.configuration("Debug"), second);
    // A renamed configuration stays indexed under the name it was appended with.
    second->setName("Renamed");
    // The key is fixed when the node is appended. Setting the name later neither moves the entry
    // nor adds a second one.
    EXPECT_EQ(solution.configuration("Debug"), second);
    EXPECT_EQ(solution.configuration("Renamed"), nullptr);
    solution.removeChild(second);
    delete second;
    // Removing the indexed node clears the entry even though the node has been renamed since. The
    // index does not fall back to first, which is still a child at this point.
    EXPECT_EQ(solution.configuration("Debug"), nullptr);
    solution.removeChild(first);
    delete first;
    EXPECT_EQ(solution.firstChild(), nullptr);
}

// Children are appended at the end that removals leave: after the last child, the first
// or every child has gone.
TEST(ProjectElement, AppendingAfterARemovalKeepsTheOrder)
{
    // Walks the sibling links from the first child, so a broken link or a wrong tail pointer shows
    // up as a missing or misplaced name.
    const auto names = [](const ProjectElement& parent) {
        QStringList list;
        for (const ProjectElement* c = parent.firstChild(); c; c = c->nextSibling())
            list << c->name();
        return list;
    };
    const auto child = [](const char* name) {
        auto* file = new ProjectElement("file");
        file->setName(QString::fromLatin1(name));
        return file;
    };
    ProjectElement folder("folder");
    ProjectElement* a = child("a");
    ProjectElement* b = child("b");
    ProjectElement* c = child("c");
    for (ProjectElement* e : { a, b, c })
        folder.appendChild(e);
    // Takes away the last child, so the following append must attach d to b. A tail still pointing
    // at c would be a dangling pointer.
    folder.removeChild(c);
    delete c;
    folder.appendChild(child("d"));
    EXPECT_EQ(names(folder), (QStringList { "a", "b", "d" }));
    folder.removeChild(a);
    delete a;
    folder.appendChild(child("e"));
    EXPECT_EQ(names(folder), (QStringList { "b", "d", "e" }));
    // The first child is fetched anew in each round because the previous one has been deleted,
    // along with its sibling link.
    while (ProjectElement* first = folder.firstChild()) {
        folder.removeChild(first);
        delete first;
    }
    // With no children left, the new node has to become both first and last.
    folder.appendChild(child("f"));
    EXPECT_EQ(names(folder), QStringList { "f" });
}

TEST(ProjectElement, CopyTakesKindAndPropertiesOnly)
{
    Tree t;
    t.project->setProperty("x", "1");
    // The copy stands alone: no parent, no children, no edit history. The flag is clear although
    // the original was just edited, so copying does not count as an edit.
    ProjectElement copy(*t.project);
    EXPECT_EQ(copy.kind(), ProjectElement::Project);
    EXPECT_EQ(copy.property("x"), QString("1"));
    EXPECT_EQ(copy.name(), QString("fw"));
    EXPECT_EQ(copy.parent(), nullptr);
    EXPECT_EQ(copy.firstChild(), nullptr);
    EXPECT_FALSE(copy.isModified());
    EXPECT_TRUE(copy.changeTimes().isEmpty());
}

TEST(ProjectElement, DirectEditsMarkModifiedAndRecordTimes)
{
    ProjectElement node("project");
    QDateTime when;
    EXPECT_FALSE(node.changeTime("gone", when));
    // Removing a property that was never there still counts as an edit: the node is marked
    // modified and a time is recorded under that name.
    node.removeProperty("gone");
    EXPECT_TRUE(node.isModified());
    EXPECT_TRUE(node.changeTime("gone", when));
    EXPECT_TRUE(when.isValid());
}

TEST(ProjectElement, ChangeSets)
{
    Tree t;
    // The second argument decides whether linked solutions are included, the third whether the
    // recorded change times are dropped as well.
    ProjectSystem::clearModified(t.solution.get(), true, true);
    // Set and then cleared of its traces, so keep acts as a value that existed before the change
    // set begins.
    t.file->setProperty("keep", "1");
    ProjectSystem::clearModified(t.solution.get(), true, true);

    // Opened on the solution, yet it covers edits on the file three levels below.
    t.solution->beginChanges();
    t.file->setProperty("a", "1");
    t.file->removeProperty("a");
    t.file->removeProperty("keep");
    // Reads already see the pending state, while the modified flag waits for the commit. Code that
    // only checks the flag will not notice an open change set.
    EXPECT_FALSE(t.file->hasProperty("keep"));
    EXPECT_TRUE(t.file->property("keep").isNull());
    EXPECT_FALSE(t.file->isModified());
    t.solution->commitChanges();
    // Setting and then removing a within one set leaves nothing behind. The removal of keep is
    // what marks the file as modified.
    EXPECT_FALSE(t.file->hasProperty("a"));
    EXPECT_FALSE(t.file->hasProperty("keep"));
    EXPECT_TRUE(t.file->isModified());

    ProjectSystem::clearModified(t.solution.get(), true, false);
    t.solution->beginChanges();
    t.file->setProperty("b", "2");
    EXPECT_EQ(t.file->property("b"), QString("2"));
    // Discarding restores the values and also leaves the whole tree unmodified, as if the edits
    // had not been made.
    t.solution->discardChanges();
    EXPECT_FALSE(t.file->hasProperty("b"));
    EXPECT_FALSE(ProjectSystem::isModified(t.solution.get(), true));
}

TEST(ProjectSystem, ModifiedSkipsLinkedSolutionsOnRequest)
{
    Tree t;
    auto* linked = new ProjectElement("solution");
    t.solution->appendChild(linked);
    ProjectSystem::clearModified(t.solution.get(), true, false);
    // The edit is made inside the linked solution only, so the two calls below differ solely in
    // whether they descend into it.
    linked->setProperty("x", "1");
    EXPECT_TRUE(ProjectSystem::isModified(t.solution.get(), true));
    EXPECT_FALSE(ProjectSystem::isModified(t.solution.get(), false));
    // With linked solutions excluded, neither the flag nor the change times inside the linked one
    // may be touched.
    ProjectSystem::clearModified(t.solution.get(), false, true);
    EXPECT_TRUE(linked->isModified());
    EXPECT_FALSE(linked->changeTimes().isEmpty());
}

// Where the values sit, and what a lookup in Debug at the file finds.
struct InheritanceCase {
    const char* what;
    std::vector<std::tuple<int, const char*, const char*>> values; // level, config, value
    const char* config;
    int at; // 0 file, 1 folder, 2 project, 3 solution
    const char* expected;
};

class Inheritance : public ::testing::TestWithParam<InheritanceCase> { };

// Translates the level numbers used in the cases, from nearest to farthest. The number indexes the
// array directly, so it has to lie between 0 and 3.
ProjectElement* level(Tree& t, int n)
{
    ProjectElement* nodes[] = { t.file, t.folder, t.project, t.solution.get() };
    return nodes[n];
}

TEST_P(Inheritance, LookupFindsExpectedValue)
{
    Tree t;
    // Every case runs with the chain Debug to Base to Core, whether or not it makes use of it.
    ProjectSystem::setInheritedConfigurations(t.solution.get(), "Debug", { "Base" });
    ProjectSystem::setInheritedConfigurations(t.solution.get(), "Base", { "Core" });
    const InheritanceCase& c = GetParam();
    for (const auto& [n, config, value] : c.values)
        ProjectSystem::setElementProperty(level(t, n), "opt", config, value);
    const QString result = ProjectSystem::lookupProperty(level(t, c.at), &text, c.config);
    EXPECT_EQ(result.toStdString(), c.expected) << c.what;
    // An empty and a null string look the same once converted for the comparison above. This check
    // makes sure that an own empty value is returned as empty and not as missing.
    EXPECT_FALSE(result.isNull()) << c.what;
}

// Distance in the tree is decided before the configuration: a Common value on the file beats a
// Debug value on the project. Within one node the order is the configuration itself, those it
// inherits directly, then Common. In the one-level case Debug lists Base but not Core, so a value
// under Core is passed over and dflt is returned; looking up Base does find it. Test names use the
// index, since the descriptions contain spaces.
INSTANTIATE_TEST_SUITE_P(Cases, Inheritance,
    ::testing::Values(
        InheritanceCase { "nearest node beats the most specific configuration",
            { { 0, "Common", "file" }, { 2, "Debug", "project" } }, "Debug", 0, "file" },
        InheritanceCase { "own configuration beats own Common",
            { { 2, "Common", "c" }, { 2, "Debug", "d" } }, "Debug", 2, "d" },
        InheritanceCase { "inherited configuration beats Common",
            { { 2, "Common", "c" }, { 2, "Base", "b" } }, "Debug", 2, "b" },
        InheritanceCase {
            "inherited one level only", { { 2, "Core", "core" } }, "Debug", 2, "dflt" },
        InheritanceCase { "inheriting configuration is followed itself", { { 2, "Core", "core" } },
            "Base", 2, "core" },
        InheritanceCase {
            "walks up to the solution", { { 3, "Release", "r" } }, "Release", 0, "r" },
        InheritanceCase {
            "other configurations do not count", { { 3, "Release", "r" } }, "Debug", 0, "dflt" },
        InheritanceCase { "own empty value is kept", { { 2, "Common", "" }, { 3, "Common", "s" } },
            "Debug", 0, "" },
        InheritanceCase { "looking up Common ignores configurations",
            { { 2, "Debug", "d" }, { 2, "Base", "b" }, { 3, "Common", "s" } }, "Common", 0, "s" },
        InheritanceCase { "nothing anywhere gives the default", {}, "Debug", 0, "dflt" }),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(Inheritance, StringListsConcatenateAlongTheTree)
{
    Tree t;
    // The default stands in only when no level has a value. It is not added to the lists found in
    // the later checks.
    EXPECT_EQ(ProjectSystem::lookupProperty(t.project, &list, "Debug"), QString("NONE"));
    ProjectSystem::setInheritedConfigurations(t.solution.get(), "Debug", { "Base" });
    ProjectSystem::setElementProperty(t.project, "defs", "Common", "P");
    ProjectSystem::setElementProperty(t.solution.get(), "defs", "Common", "S");
    // Release inherits nothing, so only the Common values count, nearest first: P from the
    // project, then S from the solution.
    EXPECT_EQ(ProjectSystem::lookupProperty(t.project, &list, "Release"), QString("P;S"));
    ProjectSystem::setElementProperty(t.project, "defs", "Debug", "D1;D2");
    ProjectSystem::setElementProperty(t.project, "defs", "Base", "B");
    ProjectSystem::setElementProperty(t.file, "defs", "Debug", "F");
    // The file gives F. The project adds D1;D2 from Debug, B from the inherited Base and P from
    // Common, in that order, and the solution adds S. For a list, the less specific configurations
    // of a node are joined on and not hidden.
    EXPECT_EQ(ProjectSystem::lookupProperty(t.file, &list, "Debug"), QString("F;D1;D2;B;P;S"));
    // An own empty value adds no leading separator.
    ProjectSystem::setElementProperty(t.file, "defs", "Debug", "");
    EXPECT_EQ(ProjectSystem::lookupProperty(t.file, &list, "Debug"), QString("D1;D2;B;P;S"));
}

TEST(Inheritance, LinkedSolutionTakesInheritanceFromOuterSolution)
{
    Tree t;
    ProjectSystem::setInheritedConfigurations(t.solution.get(), "Debug", { "Base" });
    auto* linked = new ProjectElement("solution");
    t.solution->appendChild(linked);
    auto* inner = new ProjectElement("project");
    linked->appendChild(inner);
    ProjectSystem::setElementProperty(inner, "opt", "Base", "b");
    // The linked solution has no Debug of its own, so after resolving it uses the outer solution's
    // link from Debug to Base. The value stored under Base on the inner project is then found for
    // Debug.
    linked->resolveInheritedConfigurations();
    EXPECT_EQ(ProjectSystem::lookupProperty(inner, &text, "Debug"), QString("b"));
    EXPECT_EQ(ProjectSystem::definingConfiguration(inner, &text, "Debug"), QString("Base"));
}

TEST(Inheritance, InheritedListsNeedResolving)
{
    Tree t;
    ProjectElement* debug = t.solution->configuration("Debug");
    // Written as a plain property, as when read from a file. The parsed list that lookups use is
    // not updated by this.
    debug->setProperty("inherited_configurations", "Base;;Core;");
    EXPECT_TRUE(ProjectSystem::inheritedConfigurations(t.file, "Debug").isEmpty());
    // Resolving splits the text at the semicolons and drops empty items, so "Base;;Core;" becomes
    // Base and Core.
    t.solution->resolveInheritedConfigurations();
    EXPECT_EQ(
        ProjectSystem::inheritedConfigurations(t.file, "Debug"), QStringList({ "Base", "Core" }));
    // Called on a file, but the configuration is created on the solution, and the list takes
    // effect without a separate resolve.
    ProjectSystem::setInheritedConfigurations(t.file, "New", { "Debug" });
    EXPECT_EQ(
        t.solution->configuration("New")->property("inherited_configurations"), QString("Debug"));
    EXPECT_EQ(ProjectSystem::inheritedConfigurations(t.project, "New"), QStringList({ "Debug" }));
}

TEST(Inheritance, DefiningConfigurationAndOwnValue)
{
    Tree t;
    ProjectSystem::setInheritedConfigurations(t.solution.get(), "Debug", { "Base" });
    // Null means that no value was found on this node, which differs from a value found under
    // Common.
    EXPECT_TRUE(ProjectSystem::definingConfiguration(t.project, &text, "Debug").isNull());
    ProjectSystem::setElementProperty(t.project, "opt", "Common", "c");
    EXPECT_EQ(ProjectSystem::definingConfiguration(t.project, &text, "Debug"), common);
    ProjectSystem::setElementProperty(t.project, "opt", "Base", "b");
    // Debug now finds Base ahead of Common, while Release, which does not inherit Base, still ends
    // at Common.
    EXPECT_EQ(ProjectSystem::definingConfiguration(t.project, &text, "Debug"), QString("Base"));
    EXPECT_EQ(ProjectSystem::definingConfiguration(t.project, &text, "Release"), common);
    // Unlike definingConfiguration, this looks in exactly the configuration given. Debug has no
    // own value even though it would inherit b from Base.
    EXPECT_TRUE(ProjectSystem::elementPropertyValue(t.project, &text, "Debug").isNull());
    EXPECT_EQ(ProjectSystem::elementPropertyValue(t.project, &text, "Base"), QString("b"));
    ProjectSystem::removeElementProperty(t.project, &text, "Base");
    EXPECT_EQ(ProjectSystem::definingConfiguration(t.project, &text, "Debug"), common);
    // Only the node itself is examined.
    EXPECT_TRUE(ProjectSystem::definingConfiguration(t.file, &text, "Debug").isNull());
}

TEST(ConfigurationNames, VisibleHiddenAndCommon)
{
    ProjectElement empty("solution");
    // Common is reported even for a solution without configurations, so callers always get at
    // least one name.
    EXPECT_EQ(ProjectSystem::configurationNames(&empty, false, false), QStringList({ common }));
    EXPECT_EQ(ProjectSystem::configurationNames(&empty, true, true), QStringList({ common }));

    Tree t;
    ProjectSystem::addConfiguration(t.solution.get(), "Common");
    // The presence of the property hides a configuration; its value may be empty.
    t.solution->configuration("Core")->setProperty("hidden", "");
    // Asked on a file, answered from the solution, in alphabetical order and without the hidden
    // Core. Common is left out here because there are other names to show.
    EXPECT_EQ(ProjectSystem::configurationNames(t.file, false, false),
        QStringList({ "Base", "Debug", "Release" }));
    // Common was also added as a real configuration, but it appears only once.
    EXPECT_EQ(ProjectSystem::configurationNames(t.file, true, true),
        QStringList({ "Base", "Common", "Core", "Debug", "Release" }));

    // A linked solution shows its own configurations and those around it.
    auto* linked = new ProjectElement("solution");
    t.solution->appendChild(linked);
    ProjectSystem::addConfiguration(linked, "Sim");
    ProjectSystem::addConfiguration(linked, "Debug");
    // Debug exists in both solutions and is listed once. Core stays hidden, as its hidden property
    // on the outer solution still applies.
    EXPECT_EQ(ProjectSystem::configurationNames(linked, false, false),
        QStringList({ "Base", "Debug", "Release", "Sim" }));
}

TEST(ProjectPropertyValue, ReadOnlyInheritedAndEditing)
{
    Tree t;
    PropertyClass fixed("kind", PropertyClass::String, "g", "Kind", "d", "k");
    // A property that is not configurable has one value for all configurations, so it can be
    // edited in Common and is read-only elsewhere.
    fixed.setConfigurable(false);
    EXPECT_TRUE(ProjectPropertyValue(&fixed, "Debug", t.project).isReadOnly());
    EXPECT_FALSE(ProjectPropertyValue(&fixed, common, t.project).isReadOnly());
    PropertyClass locked("lk", PropertyClass::String, "g", "L", "d");
    locked.setReadOnly(true);
    // The read-only setting is stronger and blocks editing even in Common.
    EXPECT_TRUE(ProjectPropertyValue(&locked, common, t.project).isReadOnly());

    ProjectSystem::setElementProperty(t.solution.get(), "opt", "Debug", "s");
    ProjectSystem::clearModified(t.solution.get(), true, false);
    ProjectPropertyValue v(&text, "Debug", t.project);
    EXPECT_TRUE(v.autoDelete());
    EXPECT_TRUE(v.isInherited());
    EXPECT_EQ(v.value(), QString("s"));
    // Reading an inherited value must not create the configuration on the project, or merely
    // displaying a property would change the file.
    EXPECT_EQ(t.project->configuration("Debug"), nullptr);
    // The first write creates the missing configuration node and stores the value on the project,
    // which from then on hides the solution's s.
    v.setValue("p");
    ASSERT_NE(t.project->configuration("Debug"), nullptr);
    EXPECT_TRUE(t.project->isModified());
    EXPECT_FALSE(v.isInherited());
    EXPECT_EQ(v.value(), QString("p"));

    // A list shows only the node's own items in that configuration.
    ProjectSystem::setElementProperty(t.solution.get(), "defs", "Debug", "S");
    ProjectPropertyValue l(&list, "Debug", t.project);
    // The solution's S is left out, so that editing the list does not copy inherited items into
    // the project. The full lookup further down still joins both: A;B;S.
    EXPECT_TRUE(l.value().isEmpty());
    l.setValue(QStringList({ "A", "B" }));
    EXPECT_EQ(l.value(), QString("A;B"));
    EXPECT_EQ(ProjectSystem::lookupProperty(t.project, &list, "Debug"), QString("A;B;S"));
}

// Collects the messages instead of showing them, so the tests can check whether a reason was
// reported and how it was worded.
class RecordingBuilder : public Builder {
public:
    void message(const QString& text) override { messages.append(text); }
    QStringList messages;
};

TEST(ChangeTests, UnchangedSinceAndUpToDate)
{
    Tree t;
    // As read from a file: values without change times.
    ProjectSystem::setElementProperty(t.project, "opt", "Debug", "d");
    ProjectSystem::setElementProperty(t.solution.get(), "defs", "Common", "S");
    // Dropping the change times is the point here: values without a time count as unchanged,
    // however recent the reference moment.
    ProjectSystem::clearModified(t.solution.get(), true, true);
    // A minute on either side keeps the results independent of clock resolution and of how long
    // the test takes.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime after = QDateTime::currentDateTime().addSecs(60);
    EXPECT_TRUE(ProjectSystem::propertyUnchangedSince(t.file, &text, "Debug", before));
    // A null node has nothing that could have changed, so it counts as unchanged.
    EXPECT_TRUE(ProjectSystem::propertyUnchangedSince(nullptr, &text, "Debug", before));

    ProjectSystem::setElementProperty(t.project, "opt", "Debug", "d2");
    EXPECT_FALSE(ProjectSystem::propertyUnchangedSince(t.file, &text, "Debug", before));
    EXPECT_TRUE(ProjectSystem::propertyUnchangedSince(t.file, &text, "Debug", after));
    // The edit was made under Debug, which a lookup for Release does not visit.
    EXPECT_TRUE(ProjectSystem::propertyUnchangedSince(t.file, &text, "Release", before));

    // A nearer unedited level with a change time stops a non-list search...
    ProjectSystem::setElementProperty(t.file, "opt", "Common", "f");
    EXPECT_TRUE(ProjectSystem::propertyUnchangedSince(t.file, &text, "Debug", after));
    // ...while for a list every edited level counts.
    ProjectSystem::setElementProperty(t.file, "defs", "Common", "F");
    ProjectSystem::setElementProperty(t.solution.get(), "defs", "Common", "S2");
    // Both the file and the solution were edited after the reference time, and a list is built
    // from both.
    EXPECT_FALSE(ProjectSystem::propertyUnchangedSince(t.file, &list, "Debug", before));

    RecordingBuilder builder;
    // The last argument suppresses the message but not the result. With false, the builder
    // receives one line that uses the property's display name, Definitions, and not its key, defs.
    EXPECT_FALSE(ProjectSystem::propertyUpToDate(t.file, &list, "Debug", before, &builder, true));
    EXPECT_TRUE(builder.messages.isEmpty());
    EXPECT_FALSE(ProjectSystem::propertyUpToDate(t.file, &list, "Debug", before, &builder, false));
    EXPECT_EQ(builder.messages, QStringList({ "Definitions property has changed." }));
    EXPECT_TRUE(ProjectSystem::propertyUpToDate(t.file, &list, "Debug", after, &builder, false));
    // An up-to-date property reports nothing, so the count stays at the one message from before.
    EXPECT_EQ(builder.messages.size(), 1);
}

TEST(ChangeTests, RemovedValueCountsAsChange)
{
    Tree t;
    ProjectSystem::setElementProperty(t.project, "opt", "Debug", "d");
    ProjectSystem::clearModified(t.solution.get(), true, true);
    const QDateTime before = QDateTime::currentDateTime().addSecs(-60);
    const QDateTime after = QDateTime::currentDateTime().addSecs(60);
    // The value is gone, but the time of its removal is kept on the node. Without it, a build made
    // with the old value would still look current.
    t.project->removeConfigurationProperty("opt", "Debug");
    EXPECT_FALSE(ProjectSystem::propertyUnchangedSince(t.project, &text, "Debug", before));
    // Removed before the time and no longer an own value: not a level that matters.
    EXPECT_TRUE(ProjectSystem::propertyUnchangedSince(t.project, &text, "Debug", after));
}

} // namespace
