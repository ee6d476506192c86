#pragma once

#include "buildsystem/ZelkBuildSystem.h"
#include "buildsystem/ZelkProjectSystem.h"
#include "core/Builder.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

inline std::ostream& operator<<(std::ostream& os, const QString& s)
{
    return os << s.toStdString();
}

inline QString quoted(const QString& text)
{
    return QChar(0x201C) + text + QChar(0x201D);
}

inline void setTime(const QString& path, const QDateTime& time)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite)) << path;
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// Gives a file a modification time relative to now.
inline void setAge(const QString& path, int secondsAgo)
{
    setTime(path, QDateTime::currentDateTime().addSecs(-secondsAgo));
}

// Records every step the build hands over, as one line each, and stands in for the tools:
// a command succeeds by writing its output files, unless its program is listed as failing.
class RecordingBuilder : public Builder {
public:
    explicit RecordingBuilder(BuildSystem& system)
        : system(system)
    {
    }
    // It writes the outputs as the tools would, so they are this build's, with the record
    // of what they were built with beside them.
    bool runsCommands() const override { return true; }

    void beginGroup(ProjectElement*, const QString& title, bool open) override
    {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        log.append((open ? QStringLiteral("begin ") : QStringLiteral("step ")) + title);
    }
    void endGroup(ProjectElement* node) override
    {
        --depth;
        if (depth < 0)
            unbalanced = true;
        log.append(node ? QStringLiteral("end") : QStringLiteral("end(null)"));
    }
    void resetCommand() override
    {
        directory.clear();
        command.clear();
        userCommand = false;
        outputs.clear();
        sideOutputs.clear();
    }
    void setWorkingDirectory(const QString& d) override { directory = d; }
    void setCommand(const QStringList& c) override
    {
        command = c;
        userCommand = false;
    }
    void setUserCommand(const QString& text) override
    {
        command = { text };
        userCommand = true;
    }
    void setOutputFiles(const QStringList& files) override
    {
        outputs = files;
        for (const QString& f : files)
            system.makeFileDirectory(f);
    }
    void setSideOutputFiles(const QStringList& files) override
    {
        sideOutputs = files;
        for (const QString& f : files)
            system.makeFileDirectory(f);
    }
    void run() override
    {
        log.append((userCommand ? QStringLiteral("user ") : QStringLiteral("run "))
            + commandLineText(command));
        runs.append(Run { directory, command, userCommand, outputs });
        if (onRun)
            onRun(command);
        if (failing.contains(command.value(0))) {
            error(QStringLiteral("failed: ") + command.value(0));
            system.buildFailed = true;
            return;
        }
        // The build's own commands run for real, as every builder runs them.
        if (auto* standard = dynamic_cast<StandardBuildSystem*>(&system);
            standard && !userCommand) {
            QString failure;
            if (standard->executeBuiltinCommand(directory, command, failure)) {
                if (!failure.isEmpty()) {
                    error(failure);
                    system.buildFailed = true;
                }
                return;
            }
        }
        for (const QString& f : outputs + sideOutputs) {
            QFile file(f);
            if (file.open(QIODevice::WriteOnly))
                file.write("built\n");
            written.insert(f);
        }
    }
    void error(const QString& text) override { log.append(QStringLiteral("error ") + text); }
    void note(const QString& text) override { log.append(QStringLiteral("note ") + text); }
    void detail(const QString& text) override { log.append(QStringLiteral("detail ") + text); }
    void explain(const QString& text) override { log.append(QStringLiteral("explain ") + text); }

    // The lines of one kind ("run ", "explain ", ...), without their prefix.
    QStringList lines(const QString& prefix) const
    {
        QStringList result;
        for (const QString& l : log) {
            if (l.startsWith(prefix))
                result.append(l.mid(prefix.size()));
        }
        return result;
    }
    void clear()
    {
        log.clear();
        runs.clear();
        depth = maxDepth = 0;
        unbalanced = false;
    }
    bool balanced() const { return depth == 0 && !unbalanced; }

    struct Run {
        QString directory;
        QStringList command;
        bool user;
        QStringList outputs;
    };

    BuildSystem& system;
    QStringList log;
    QList<Run> runs;
    QSet<QString> failing;
    QSet<QString> written;
    std::function<void(const QStringList&)> onRun;
    int depth = 0;
    int maxDepth = 0;
    bool unbalanced = false;

private:
    QString directory;
    QStringList command;
    bool userCommand = false;
    QStringList outputs;
    QStringList sideOutputs;
};

// The tool-chain build system with stand-in tools: each step is one command named after
// the tool ("cc", "as", "link", "ar"), the inputs, "-o" and the output. A link also
// writes the map file, as the linker does by default.
class StandInBuildSystem : public ZelkBuildSystem {
public:
    StandInBuildSystem()
        : ZelkBuildSystem({ "Intel Hex", "Motorola S-Record" })
    {
        theBuildSystem = this;
    }
    ~StandInBuildSystem() override { theBuildSystem = nullptr; }

    void generateBuildCommands(ProjectElement* node, const QString&, int kind, const QString&,
        const QString& fullOutputPath, const QStringList& inputs, Builder* builder, bool,
        bool) override
    {
        QString title;
        QString tool;
        switch (kind) {
        case AssemblyFile:
            title = QStringLiteral("Assembling ");
            tool = QStringLiteral("as");
            break;
        case ExecutableProject:
            title = QStringLiteral("Linking ");
            tool = QStringLiteral("link");
            break;
        case LibraryProject:
            title = QStringLiteral("Archiving ");
            tool = QStringLiteral("ar");
            break;
        default:
            title = QStringLiteral("Compiling ");
            tool = QStringLiteral("cc");
            break;
        }
        builder->beginGroup(node, title + node->name(), false);
        builder->resetCommand();
        builder->setWorkingDirectory(currentProjectDirectory);
        builder->setOutputFiles({ fullOutputPath });
        if (kind == ExecutableProject) {
            const QFileInfo f(fullOutputPath);
            builder->setSideOutputFiles(
                { f.absolutePath() + u'/' + f.completeBaseName() + QStringLiteral(".map") });
        }
        builder->setCommand(QStringList { tool } + inputs + QStringList { "-o", fullOutputPath });
        builder->run();
        builder->endGroup(node);
    }

    QStringList objectDependencies(const QString&, const QString&, const QString& object) override
    {
        return recordedDependencies.value(object);
    }
    bool processorOptions(ProjectElement*, const QString&, int, QStringList&, Builder*) override
    {
        return true;
    }

    QMap<QString, QStringList> recordedDependencies;
};

// A solution in a temporary directory, made with the solution model's own calls.
class BuildTest : public ::testing::Test {
protected:
    BuildTest()
    {
        theProjectSystem = &projects;
        root = projects.newSolution(QStringLiteral("S"), dir());
    }
    ~BuildTest() override
    {
        projects.closeSolution();
        theProjectSystem = nullptr;
    }

    QString dir() const { return temp.path(); }

    ProjectElement* project(const QString& name, const QString& type)
    {
        return projects.newProject(root, name, dir() + u'/' + name, type);
    }
    // A source file that exists on disk, an hour old.
    ProjectElement* source(ProjectElement* parent, const QString& relative)
    {
        ProjectElement* p = parent->project();
        const QString path = ProjectSystem::projectDirectory(p) + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("int x;\n");
        f.close();
        setAge(path, 3600);
        return projects.addFileByFilter(parent, path);
    }
    void set(ProjectElement* node, const PropertyClass* pc, const QString& value,
        const QString& configuration = QStringLiteral("Common"))
    {
        ProjectSystem::setProjectProperty(node, pc, configuration, value);
    }
    void dependsOn(ProjectElement* node, const QString& names)
    {
        set(node, projects.projectDependenciesProperty(), names);
    }
    // As if the solution had been read from its file: no value counts as a recent edit.
    void settle()
    {
        projects.rebuildProjectIndex();
        ProjectSystem::clearModified(root, true, true);
    }
    // Makes every output of the last build ten seconds old, so later edits and touches
    // are clearly newer.
    void ageOutputs()
    {
        // One time for all, so that no output is newer than another.
        const QDateTime time = QDateTime::currentDateTime().addSecs(-10);
        for (const QString& f : std::as_const(builder.written)) {
            if (QFileInfo::exists(f))
                setTime(f, time);
        }
    }
    BuildResult build(ProjectElement* node, int flags = 0, bool withDependencies = true,
        bool batch = false, const QString& configuration = QStringLiteral("Debug"))
    {
        builder.clear();
        return system.build(node, configuration, &builder, flags, withDependencies, batch);
    }

    QTemporaryDir temp;
    ZelkProjectSystem projects;
    StandInBuildSystem system;
    RecordingBuilder builder { system };
    ProjectElement* root = nullptr;
};
