/*
 * Puts a small solution on disk and lets a test look at the commands made from it. The tree and
 * the files grow together through project() and file(); a test then asks generate() for the
 * commands of one step, or runs a whole build on system. The fixture works through state shared by
 * the whole process, namely theProjectSystem, the global macros and the shared memory maps, so two
 * fixtures must not be alive at once.
 */
#pragma once

#include "BuildFixture.h"

#include "buildsystem/MemoryMap.h"
#include "core/GlobalMacros.h"
#include "core/PropertyGroupRegistry.h"

#include <QTextStream>

// The tool-chain build system with the processor's one definition at the end of compile
// and assemble commands, as the MSP430 build adds it.
class ToolChainBuildSystem : public ZelkBuildSystem {
public:
    ToolChainBuildSystem()
        : ZelkBuildSystem({ "Intel Hex", "Motorola S-Record" })
    {
    }
    bool processorOptions(ProjectElement* node, const QString& configuration, int kind,
        QStringList& command, Builder*) override
    {
        // Other kinds, such as the link, get no definition, and neither does a node whose property
        // reads anything but "No". The option is appended, so it follows what the command already
        // holds.
        if ((kind == CFile || kind == AssemblyFile)
            && ProjectSystem::lookupProperty(
                   node, cUndefineAllPreprocessorDefinitionsProperty, configuration)
                == QLatin1String("No"))
            command.append(QStringLiteral("-D__HALVEX_MSP430"));
        return true;
    }
};

// A solution in a temporary directory built by the real command generator, with the
// tools found below /opt/orvane.
class ToolChainTest : public ::testing::Test {
protected:
    ToolChainTest()
    {
        theProjectSystem = &projects;
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral("/opt/orvane"));
        root = projects.newSolution(QStringLiteral("S"), dir());
        MemoryMap::clearShared();
    }
    // The body runs before the members are destroyed, so the solution is closed while
    // theProjectSystem still points at it and the temporary directory still exists.
    ~ToolChainTest() override
    {
        projects.closeSolution();
        theProjectSystem = nullptr;
        MemoryMap::clearShared();
    }

    QString dir() const { return temp.path(); }
    ProjectElement* project(const QString& name, const QString& type)
    {
        QDir().mkpath(dir() + u'/' + name);
        return projects.newProject(root, name, dir() + u'/' + name, type);
    }
    // The path is taken from the project's directory even when parent is a folder in it, and
    // missing directories are made. The check is EXPECT because ASSERT needs a function that
    // returns void.
    ProjectElement* file(
        ProjectElement* parent, const QString& relative, const QByteArray& text = "x\n")
    {
        const QString path = ProjectSystem::projectDirectory(parent->project()) + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        f.close();
        return projects.addFileByFilter(parent, path);
    }
    void set(ProjectElement* node, const PropertyClass* pc, const QString& value)
    {
        ProjectSystem::setProjectProperty(node, pc, QStringLiteral("Common"), value);
    }
    // The commands one step hands to the builder.
    QList<RecordingBuilder::Run> generate(
        ProjectElement* node, int kind, const QString& output, const QStringList& inputs)
    {
        // Without this the list would also hold the commands of earlier calls.
        builder.clear();
        system.generateBuildCommands(node, QStringLiteral("Debug"), kind, output,
            ProjectSystem::projectDirectory(node->project()) + u'/' + output, inputs, &builder,
            false, false);
        return builder.runs;
    }
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << path;
        f.write(text);
    }

    // Declared first and so destroyed last: the directory outlives the project system that works
    // in it.
    QTemporaryDir temp;
    ZelkProjectSystem projects;
    ToolChainBuildSystem system;
    // Takes system in its initializer, so it must stay declared after it.
    RecordingBuilder builder { system };
    ProjectElement* root = nullptr;
};
