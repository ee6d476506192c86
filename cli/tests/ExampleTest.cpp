/*
 * Builds a one-project solution through the project system in a temporary folder and compares the
 * saved file byte for byte with the copy kept in the examples folder. A change in what the writer
 * emits, or in the stored copy, therefore fails the test. The solution is saved and closed before
 * its bytes are read back.
 */
#include "CliTestSupport.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString examples = QStringLiteral(ORV_EXAMPLES_DIR);

// A file that cannot be opened gives the same empty array as an empty file, so callers have to
// check for emptiness themselves.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The example solution as the solution writer writes it: one assembler project for the
// default device, built without debugging information in Release.
QByteArray writeExampleSolution(const QString& directory)
{
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ProjectElement* root = projects.newSolution(QStringLiteral("Sum"), directory);
    ProjectSystem::addConfiguration(root, QStringLiteral("Debug"));
    ProjectSystem::addConfiguration(root, QStringLiteral("Release"));
    // A release build carries no debugging information.
    ProjectSystem::setElementProperty(root, QStringLiteral("build_debug_information"),
        QStringLiteral("Release"), QStringLiteral("No"));
    ProjectElement* project
        = projects.newProject(root, QStringLiteral("Sum"), directory, QStringLiteral("Executable"));
    QFile::copy(examples + QStringLiteral("/sum.s"), directory + QStringLiteral("/sum.s"));
    projects.addFileByFilter(project, directory + QStringLiteral("/sum.s"));
    projects.saveSolutionAs(root, directory + QStringLiteral("/Sum.hzp"));
    projects.closeSolution();
    return readAll(directory + QStringLiteral("/Sum.hzp"));
}

} // namespace

TEST(Example, SolutionFileIsTheWritersOwn)
{
    QTemporaryDir dir;
    const QByteArray written = writeExampleSolution(dir.path());
    // Without this check a failed save and an unreadable example would both be empty and compare
    // equal.
    ASSERT_FALSE(written.isEmpty());
    EXPECT_EQ(readAll(examples + QStringLiteral("/Sum.hzp")).toStdString(), written.toStdString());
}
