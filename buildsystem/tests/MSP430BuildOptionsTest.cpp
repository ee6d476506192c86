/*
 * Tests the MSP430 additions to the build: the properties they define, the options they add to
 * tool commands, and the steps a changed property makes out of date. The fixture sets up a
 * solution with one executable project, one C file and one assembly file on disk, and a
 * RecordingBuilder that keeps the commands and explanations it is given instead of leaving them to
 * be read from tool output. Tests set properties on a node, ask the build system about a step, and
 * read the answer or the recorded lines. The builder's records pile up, so they are cleared before
 * each check that reads them.
 */
#include "BuildFixture.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/GlobalMacros.h"
#include "core/PropertyClass.h"
#include "core/PropertyValue.h"

namespace {

// The real command generator with the MSP430 processor layer, in a temporary solution.
class MSP430BuildOptionsTest : public ::testing::Test {
protected:
    MSP430BuildOptionsTest()
    {
        // The global must point at this fixture's project system before the solution and its nodes
        // are created.
        theProjectSystem = &projects;
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral("/opt/orvane"));
        root = projects.newSolution(QStringLiteral("S"), temp.path());
        app = projects.newProject(root, "App", temp.path() + "/App", "Executable");
        // The directory has to exist before addFile() runs, since opening a file for writing does
        // not create its parent.
        QDir().mkpath(temp.path() + "/App");
        c = addFile("main.c");
        s = addFile("start.s");
    }
    ~MSP430BuildOptionsTest() override
    {
        // The solution is closed while the global still points at the project system; only then is
        // the pointer cleared, so it does not dangle once the members are destroyed.
        projects.closeSolution();
        theProjectSystem = nullptr;
    }

    ProjectElement* addFile(const QString& name)
    {
        const QString path = temp.path() + "/App/" + name;
        QFile f(path);
        // EXPECT is used because GoogleTest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x\n");
        f.close();
        return projects.addFileByFilter(app, path);
    }
    void set(ProjectElement* node, const PropertyClass* pc, const QString& value)
    {
        // Values go into Common, and the tests then query Debug, so they also rely on Debug
        // inheriting from Common.
        ProjectSystem::setProjectProperty(node, pc, QStringLiteral("Common"), value);
    }
    // The processor's part of a step's command: what follows "-o" and the output.
    QStringList tail(ProjectElement* node, int kind)
    {
        // Drops runs left by an earlier call, so that exactly one is expected below.
        builder.clear();
        system.generateBuildCommands(node, "Debug", kind, "out", temp.path() + "/App/out",
            { node == app ? QString("main.hzo") : node->name() }, &builder, false, false);
        EXPECT_EQ(builder.runs.size(), 1);
        // The failed EXPECT above does not stop the function, and first() on an empty list is not
        // allowed.
        if (builder.runs.isEmpty())
            return {};
        const QStringList command = builder.runs.first().command;
        // The last "-o" is taken in case an earlier argument has the same text. Skipping two
        // entries passes over it and the output path: "-o", out, "-mcpux" leaves "-mcpux".
        const qsizetype o = command.lastIndexOf("-o");
        EXPECT_GE(o, 0);
        return command.mid(o + 2);
    }
    QStringList processor(ProjectElement* node, int kind)
    {
        // The entry stands for options already in the command. Options must be appended after it:
        // if one were put in front, mid(1) would leave "first" in the result and the comparison
        // would fail.
        QStringList list { "first" };
        EXPECT_TRUE(system.processorOptions(node, "Debug", kind, list, &builder));
        return list.mid(1);
    }

    // Members are destroyed in reverse order, so the directory outlasts the objects that work in
    // it, and the builder goes before the system it was constructed with.
    QTemporaryDir temp;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { { "Intel Hex" } };
    RecordingBuilder builder { system };
    ProjectElement* root = nullptr;
    ProjectElement* app = nullptr;
    ProjectElement* c = nullptr;
    ProjectElement* s = nullptr;
};

TEST_F(MSP430BuildOptionsTest, PropertiesAreDefinedAndRegistered)
{
    // The fixture never sets these two pointers, so constructing the build system must have
    // registered it under both.
    EXPECT_EQ(theMSP430BuildSystem, &system);
    EXPECT_EQ(theZelkBuildSystem, &system);
    struct Expected {
        const char* name;
        PropertyClass::Type type;
        const char* group;
        const char* shortName;
        const char* defaultValue;
        QStringList choices;
    };
    const Expected table[] = {
        { "link_msp430_workaround_CPU_6_bug", PropertyClass::Boolean, "Linker Options",
            "Work Around CPU6 Bug", "No", { "No", "Yes" } },
        { "msp430_debug_interface", PropertyClass::Enumeration, "Target Options", "Debug Interface",
            "JTAG", { "JTAG", "SPY_BI_WIRE", "SPY_BI_WIRE_JTAG" } },
        { "msp430_insn_set", PropertyClass::Enumeration, "Code Generation Options",
            "Instruction Set", "MSP430", { "MSP430", "MSP430X" } },
    };
    for (const Expected& e : table) {
        const PropertyClass* pc = system.propertyClass(e.name);
        // Stops at a missing property, as the checks below dereference the pointer.
        ASSERT_NE(pc, nullptr) << e.name;
        EXPECT_EQ(pc->type(), e.type) << e.name;
        EXPECT_EQ(pc->group(), e.group) << e.name;
        EXPECT_EQ(pc->shortName(), e.shortName) << e.name;
        EXPECT_EQ(pc->defaultValue(), e.defaultValue) << e.name;
        EXPECT_EQ(pc->enumerates(), e.choices) << e.name;
    }
    // Compares pointers: the lookup by name must return the very object held in the member, not an
    // equal copy.
    EXPECT_EQ(system.propertyClass("msp430_debug_interface"), system.debugInterfaceProperty);
    EXPECT_EQ(system.debugInterfaceProperty->description(), "The debug interface for the target.");
}

TEST_F(MSP430BuildOptionsTest, OptionsOfEachStepKind)
{
    using K = StandardBuildSystem;
    struct Case {
        const char* insnSet;
        const char* undefineAll;
        const char* cpu6;
        int kind;
        QStringList expected;
    };
    // The instruction set matters only to C, the undefine setting removes the define from C and
    // assembly alike, and the CPU6 setting reaches only the executable's link step. Basic files
    // and libraries get nothing, even with MSP430X and the workaround both on.
    const Case cases[] = {
        { "MSP430", "No", "No", K::CFile, { "-D__HALVEX_MSP430" } },
        { "MSP430X", "No", "No", K::CFile, { "-mcpux", "-D__HALVEX_MSP430" } },
        { "MSP430X", "Yes", "No", K::CFile, { "-mcpux" } },
        { "MSP430X", "No", "Yes", K::AssemblyFile, { "-D__HALVEX_MSP430" } },
        { "MSP430", "Yes", "No", K::AssemblyFile, {} },
        { "MSP430X", "No", "Yes", K::ExecutableProject, { "-fcpu6" } },
        { "MSP430X", "No", "No", K::ExecutableProject, {} },
        { "MSP430X", "No", "Yes", K::BasicFile, {} },
        { "MSP430X", "No", "Yes", K::LibraryProject, {} },
    };
    // All three properties are set in every round, so no value from the previous row carries over.
    for (const Case& t : cases) {
        set(app, system.instructionSetProperty, t.insnSet);
        set(app, system.cUndefineAllPreprocessorDefinitionsProperty, t.undefineAll);
        set(app, system.linkWorkaroundCpu6BugProperty, t.cpu6);
        // Basic steps are run on main.c as well. The same node gives "-mcpux" as a C step and
        // nothing as a Basic one, so the step kind decides, not the file.
        ProjectElement* node = t.kind == K::CFile || t.kind == K::BasicFile
            ? c
            : (t.kind == K::AssemblyFile ? s : app);
        EXPECT_EQ(processor(node, t.kind), t.expected)
            << t.insnSet << ' ' << t.undefineAll << ' ' << t.cpu6 << " kind " << t.kind;
    }
}

TEST_F(MSP430BuildOptionsTest, ToolCommandsEndWithTheProcessorOptions)
{
    set(app, system.instructionSetProperty, "MSP430X");
    set(app, system.linkWorkaroundCpu6BugProperty, "Yes");
    // Here the options are read from complete generated commands, which shows that they come last,
    // after the output path.
    EXPECT_EQ(tail(c, StandardBuildSystem::CFile), QStringList({ "-mcpux", "-D__HALVEX_MSP430" }));
    EXPECT_EQ(tail(s, StandardBuildSystem::AssemblyFile), QStringList({ "-D__HALVEX_MSP430" }));
    EXPECT_EQ(tail(app, StandardBuildSystem::ExecutableProject), QStringList({ "-fcpu6" }));
}

TEST_F(MSP430BuildOptionsTest, ChangedOptionsMakeOnlyTheirStepsOutOfDate)
{
    // Lies a minute back, so any property set during the test counts as changed after it.
    const QDateTime since = QDateTime::currentDateTime().addSecs(-60);
    ProjectSystem::clearModified(root, true, true);
    auto upToDate = [&](ProjectElement* node, int kind) {
        return system.checkOptionsUpToDate(node, "Debug", since, kind, &builder, false);
    };
    EXPECT_TRUE(upToDate(c, StandardBuildSystem::CFile));
    EXPECT_TRUE(upToDate(app, StandardBuildSystem::ExecutableProject));

    set(app, system.instructionSetProperty, "MSP430X");
    builder.clear();
    EXPECT_FALSE(upToDate(c, StandardBuildSystem::CFile));
    // The whole list is compared, so a second reason, or one naming another property, would fail.
    EXPECT_EQ(builder.lines("explain "), QStringList({ "Instruction Set property has changed." }));
    // Assembly gets no option from the instruction set, so its step must stay up to date.
    EXPECT_TRUE(upToDate(s, StandardBuildSystem::AssemblyFile));
    EXPECT_TRUE(upToDate(app, StandardBuildSystem::ExecutableProject));

    // Without this the instruction set would still count as changed, and the C step checked below
    // would be out of date.
    ProjectSystem::clearModified(root, true, true);
    set(app, system.linkWorkaroundCpu6BugProperty, "Yes");
    builder.clear();
    EXPECT_FALSE(upToDate(app, StandardBuildSystem::ExecutableProject));
    EXPECT_EQ(
        builder.lines("explain "), QStringList({ "Work Around CPU6 Bug property has changed." }));
    EXPECT_TRUE(upToDate(c, StandardBuildSystem::CFile));
    EXPECT_TRUE(upToDate(s, StandardBuildSystem::AssemblyFile));

    // A change the tool chain itself checks is reported by the tool chain, once.
    ProjectSystem::clearModified(root, true, true);
    set(app, system.instructionSetProperty, "MSP430");
    set(c, system.doubleIsFloatProperty, "No");
    builder.clear();
    EXPECT_FALSE(upToDate(c, StandardBuildSystem::CFile));
    // Two properties have changed for this step, one on the project and one on the file, yet only
    // one explanation may appear.
    EXPECT_EQ(builder.lines("explain ").size(), 1);
}

TEST_F(MSP430BuildOptionsTest, LinkerPropertiesEndWithTheMSP430Ones)
{
    PropertyClassList list;
    projects.addLinkerProperties(list);
    // Keeps the indexes counted from the end within the list.
    ASSERT_GE(list.size(), 3);
    EXPECT_EQ(list.at(list.size() - 2), system.debugInterfaceProperty);
    EXPECT_EQ(list.at(list.size() - 1), system.linkWorkaroundCpu6BugProperty);
    EXPECT_TRUE(list.contains(system.optimizePeepholesProperty));
    // The instruction set is a code generation option, so it must not appear among the linker's.
    EXPECT_FALSE(list.contains(system.instructionSetProperty));

    // The properties shown for the project in a configuration include them.
    std::unique_ptr<PropertyValueList> values(projects.propertyValues(app, "Debug"));
    ASSERT_TRUE(values);
    EXPECT_NE(values->find(system.debugInterfaceProperty), nullptr);
    EXPECT_NE(values->find(system.linkWorkaroundCpu6BugProperty), nullptr);
}

} // namespace
