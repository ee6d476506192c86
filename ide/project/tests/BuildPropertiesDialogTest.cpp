/*
 * Compares what the build information dialog shows with what a real build does. The dialog opens
 * first, on a fresh copy of the example, and its build steps are kept; RecordingBuilder then runs
 * the same build and records each command line as it starts. The order is essential: after a
 * build, the check that Sum.hzx is absent could no longer show that the dialog ran nothing.
 */
#include "ide/project/BuildPropertiesDialog.h"
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "buildsystem/ProcessBuilder.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/PropertyClass.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// Runs the real tools and keeps the command lines it started.
class RecordingBuilder : public ProcessBuilder {
public:
    using ProcessBuilder::ProcessBuilder;
    // Holds only the commands, for comparison with the dialog. Tool messages and errors go to
    // output, which the test prints if the build fails.
    QStringList lines;
    QStringList output;
    void error(const QString& text) override { output.append(text); }
    void outputLine(const QString& text) override { output.append(text); }

protected:
    void commandStarting(const QString& commandLine) override { lines.append(commandLine); }
};

// Blank lines are dropped, so the spacing of the view does not count in a comparison.
QStringList paragraphs(QTextEdit* text)
{
    QStringList lines = text->toPlainText().split(u'\n');
    lines.removeAll(QString());
    return lines;
}

// Looks at top-level rows only and needs the exact text of the first column, including the leading
// blank in " $(Configuration)". The result "(none)" tells a missing macro from one whose value is
// empty.
QString macroValue(QTreeWidget* view, const QString& name)
{
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        if (view->topLevelItem(i)->text(0) == name)
            return view->topLevelItem(i)->text(1);
    }
    return QStringLiteral("(none)");
}

// The example in a folder of its own; the installation is reached through a name with a
// blank, so some arguments hold one.
class BuildInformationTest : public ::testing::Test {
protected:
    BuildInformationTest()
    {
        for (const char* name : { "Sum.hzp", "sum.s" })
            QFile::copy(QStringLiteral(ORV_SOURCE_DIR "/examples/") + name, dir.filePath(name));
        // The placement files are reached through this link, which puts a blank in their paths.
        // The test's last check on the steps relies on it, expecting at least one quoted argument.
        QFile::link(QStringLiteral(ORV_BUILD_DIR), dir.filePath("my install"));
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), dir.filePath("my install"));
        globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
        // The placement files of the installation, as the build tool names them.
        if (PropertyClass* pc = system.propertyClass(QStringLiteral("linker_memory_map_file")))
            pc->setDefaultValue(QStringLiteral("$(VindleDir)/targets/MSP430F449.xml"));
        if (PropertyClass* pc
            = system.propertyClass(QStringLiteral("linker_section_placement_file")))
            pc->setDefaultValue(QStringLiteral("$(VindleDir)/targets/section_placement.xml"));
        projects.openSolution(dir.filePath("Sum.hzp"));
        // Looked up by name; the test asserts that it was found before using it.
        project = ProjectSystem::findProject(projects.root(), QStringLiteral("Sum"));
    }
    ~BuildInformationTest() override { projects.closeSolution(); }

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ProjectElement* project = nullptr;
};

} // namespace

TEST_F(BuildInformationTest, ShowsTheCommandsTheBuildRunsWithoutRunningThem)
{
    ASSERT_TRUE(project);
    BuildPropertiesDialog dialog(nullptr, project, QStringLiteral("Debug"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sum Build Information"));
    EXPECT_EQ(dialog.configurationCombo->currentText(), QStringLiteral("Debug"));
    QStringList offered;
    for (int i = 0; i < dialog.configurationCombo->count(); ++i)
        offered.append(dialog.configurationCombo->itemText(i));
    EXPECT_EQ(offered, QStringList({ "Debug", "Release" }));
    const QStringList shown = paragraphs(dialog.buildStepsView);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Debug/Sum.hzx")));
    // The output files are listed although none has been built yet.
    EXPECT_FALSE(paragraphs(dialog.outputFilesView).isEmpty());
    EXPECT_EQ(macroValue(dialog.macrosView, QStringLiteral(" $(Configuration)")),
        QStringLiteral("Debug"));
    EXPECT_NE(macroValue(dialog.macrosView, QStringLiteral(" $(Date)")), QStringLiteral("(none)"));

    RecordingBuilder real(system);
    system.build(project, QStringLiteral("Debug"), &real, 0, true, false);
    EXPECT_FALSE(system.buildFailed) << real.output.join(u'\n').toStdString();
    EXPECT_TRUE(QFileInfo::exists(dir.filePath("Debug/Sum.hzx")));
    // Whole lists are compared, so the commands must agree in number, order and quoting.
    EXPECT_EQ(shown, real.lines);
    EXPECT_TRUE(shown.join(u'\n').contains(u'"')) << shown.join(u'\n').toStdString();

    dialog.configurationCombo->setCurrentText(QStringLiteral("Release"));
    // Called directly, so the check does not depend on the combo box's signal reaching the dialog.
    dialog.configurationChanged();
    EXPECT_EQ(macroValue(dialog.macrosView, QStringLiteral(" $(Configuration)")),
        QStringLiteral("Release"));
}
