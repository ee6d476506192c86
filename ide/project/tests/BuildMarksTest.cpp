/*
 * Builds the example with the real tools and checks the marks this leaves in a ProjectWindow: the
 * rows of output files and the code and data sizes. The build reports to the window through a
 * VindleWindowBuilder, and the window is given a services double that supplies the configuration
 * name and reads sizes from object files. The tests read the expected sizes from the same outputs
 * on disk. Macros and property defaults are set before the solution is loaded, and a test has to
 * call build() before it can expect marks.
 */
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/ProjectElement.h"
#include "debugger/ZelkObjectFileInterface.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/toolwindows/VindleWindowBuilder.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return configuration; }
    void addFavorite(const QString&, const QString&) override { }
    bool objectFileSizes(const QString& path, std::uint32_t& code, std::uint32_t& data) override
    {
        // Other outputs, such as Sum.map, are turned down by name and never opened.
        if (!path.endsWith(QStringLiteral(".hzo")) && !path.endsWith(QStringLiteral(".hzx")))
            return false;
        try {
            ZelkObjectFileInterface file { Path(path) };
            code = file.codeSize();
            data = file.dataSize();
            return true;
        } catch (const HException&) {
            return false;
        }
    }
    // Read by build() as well. A test that switches configuration changes this and also calls
    // activeConfigurationChanged, so that both agree.
    QString configuration = QStringLiteral("Debug");
};

// A null row gives an empty list, so a missing "Output Files" row and one without children look
// alike here. The children must be ProjectItem rows, as the cast is unchecked.
QStringList pathsUnder(QTreeWidgetItem* row)
{
    QStringList paths;
    for (int i = 0; row && i < row->childCount(); ++i)
        paths.append(static_cast<ProjectItem*>(row->child(i))->storedPath);
    return paths;
}

// The example built in a folder of its own with the assembler and linker of this tree.
class BuildMarksTest : public ::testing::Test {
protected:
    BuildMarksTest()
    {
        settings.defineProperties(QStringLiteral(ORV_BUILD_DIR));
        // The memory map and section placement the command-line build tool gives the example.
        system.propertyClass(QStringLiteral("linker_memory_map_file"))
            ->setDefaultValue(QStringLiteral("$(VindleDir)/targets/MSP430F449.xml"));
        system.propertyClass(QStringLiteral("linker_section_placement_file"))
            ->setDefaultValue(QStringLiteral("$(VindleDir)/targets/section_placement.xml"));
        // Copied so that the build writes its Debug folder in the temporary directory and not
        // beside the sources.
        for (const char* name : { "Sum.hzp", "sum.s" })
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + name, dir.filePath(name));
        // The defaults above name $(VindleDir), which gets its value here, ahead of the load and
        // of any build.
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
        EXPECT_TRUE(window.loadSolution(dir.filePath("Sum.hzp")));
        // Found by position: the project is the first row under the solution and its source file
        // the first row under the project.
        project = window.getTopProjectItem()->child(0);
        file = static_cast<ProjectItem*>(project->child(0));
    }
    ~BuildMarksTest() override { window.closeSolution(); }

    void build(int flags)
    {
        BuildLog log;
        VindleWindowBuilder builder(system, &log);
        // Must precede the build, since this connects the builder to the window under test.
        builder.setBuildMarks(&window);
        system.build(projects.root(), services.configuration, &builder, flags, false, false);
        EXPECT_FALSE(system.buildFailed);
    }
    // Names the Debug output whatever configuration the services report, so it still gives the
    // path to look for after a clean.
    QString output(QTreeWidgetItem* row)
    {
        return system.outputFilePath(static_cast<ProjectItem*>(row)->element, "Debug", true);
    }
    static std::pair<std::uint32_t, std::uint32_t> sizes(const QString& path)
    {
        ZelkObjectFileInterface object { Path(path) };
        return { object.codeSize(), object.dataSize() };
    }
    QTreeWidgetItem* outputFiles(QTreeWidgetItem* row)
    {
        return window.findOutputFilesItem(static_cast<ProjectItem*>(row)->element);
    }

    EnvironmentSettings settings;
    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ServicesDouble services;
    // Comes after the project system and the services it is given, so both outlive it.
    ProjectWindow window { projects, &services };
    QTreeWidgetItem* project = nullptr;
    ProjectItem* file = nullptr;
};

TEST_F(BuildMarksTest, ABuildShowsOutputsAndSizes)
{
    build(0);
    const QString executable = output(project);
    ASSERT_TRUE(QFileInfo::exists(executable)) << executable.toStdString();
    // The executable comes first and once, followed by the map file and nothing else:
    // Debug/Sum.hzx, then Debug/Sum.map.
    const QStringList listed = pathsUnder(outputFiles(project));
    ASSERT_FALSE(listed.isEmpty());
    EXPECT_EQ(listed.first(), executable);
    EXPECT_EQ(listed.count(executable), 1) << listed.join(' ').toStdString();
    EXPECT_EQ(listed.mid(1), QStringList { dir.filePath("Debug/Sum.map") });
    EXPECT_EQ(pathsUnder(outputFiles(file)).value(0), output(file));
    EXPECT_EQ(project->child(project->childCount() - 1)->text(0), QStringLiteral("Output Files"));

    // The cast gives both entries one type, which the braced list needs.
    for (QTreeWidgetItem* row : { project, static_cast<QTreeWidgetItem*>(file) }) {
        const auto [code, data] = sizes(output(row));
        EXPECT_GT(code, 0u);
        EXPECT_EQ(static_cast<ProjectItem*>(row)->codeSize, code);
        EXPECT_EQ(static_cast<ProjectItem*>(row)->dataSize, data);
        // The column pads its text and may group digits with commas; with both removed, "1,234"
        // compares equal to 1234.
        EXPECT_EQ(row->text(1).trimmed().remove(u','), QString::number(code));
    }

    // Hiding the sizes leaves one column. Showing them again must bring back the figures without
    // another build.
    settings.projectExplorerShowSizes->setValue(false);
    EXPECT_EQ(window.listView()->columnCount(), 1);
    settings.projectExplorerShowSizes->setValue(true);
    EXPECT_EQ(window.listView()->columnCount(), 3);
    EXPECT_EQ(file->text(1).trimmed().remove(u','), QString::number(sizes(output(file)).first));

    settings.projectExplorerShowOutputFiles->setValue(false);
    EXPECT_FALSE(outputFiles(project));
    settings.projectExplorerShowOutputFiles->setValue(true);
    EXPECT_EQ(pathsUnder(outputFiles(project)).value(0), executable);
}

TEST_F(BuildMarksTest, ACleanAndAnotherConfigurationRemoveTheMarks)
{
    build(0);
    ASSERT_TRUE(outputFiles(project));

    services.configuration = QStringLiteral("Release");
    // Nothing was built for Release, so the rows go and the size falls to 0. Going back to Debug
    // restores both from the earlier build.
    window.activeConfigurationChanged(QStringLiteral("Release"));
    EXPECT_EQ(window.propertyConfiguration, QStringLiteral("Release"));
    EXPECT_FALSE(outputFiles(project));
    EXPECT_EQ(static_cast<ProjectItem*>(project)->codeSize, 0u);
    services.configuration = QStringLiteral("Debug");
    window.activeConfigurationChanged(QStringLiteral("Debug"));
    EXPECT_TRUE(outputFiles(project));
    EXPECT_GT(file->codeSize, 0u);

    window.clearBuildMarks(projects.root());
    build(BuildFlags::RemoveOutputs | BuildFlags::Force | BuildFlags::CleanOnly);
    EXPECT_FALSE(QFileInfo::exists(output(project)));
    EXPECT_FALSE(outputFiles(project));
    EXPECT_FALSE(outputFiles(file));
    EXPECT_EQ(file->codeSize, 0u);
    // A size of 0 shows as two blanks, not as a digit.
    EXPECT_EQ(file->text(1), QStringLiteral("  "));
}

TEST_F(BuildMarksTest, ClosingTheSolutionForgetsTheReportedOutputs)
{
    build(0);
    EXPECT_FALSE(ProjectWindow::buildOutputFiles().isEmpty());
    // The list is read through the class, not through a window, so closing has to empty it. The
    // fixture's destructor then closes a second time, with the solution already closed.
    window.closeSolution();
    EXPECT_TRUE(ProjectWindow::buildOutputFiles().isEmpty());
}

} // namespace
