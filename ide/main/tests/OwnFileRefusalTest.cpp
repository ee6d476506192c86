// Files of the installation that the program finds by itself and its read path refuses (a
// FIFO in the place of one): what the program says names the file and the cause, where the
// user or the developer looks.

#include "core/GlobalMacros.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramStart.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace {

bool makeFifo(const QString& path)
{
    QFile::remove(path);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

using OwnFileRefusal = programinstallation::ProgramStartTest;

} // namespace

// The user interface definition: the box keeps its one text, and the line on standard error
// says which file and why it was not read, without waiting for a writer.
TEST_F(OwnFileRefusal, AUiDefinitionThatIsAFifoIsNamedWithTheCause)
{
    const QString definition = install.filePath(QStringLiteral("bin/vindle.xml"));
    ASSERT_TRUE(makeFifo(definition));
    QTemporaryFile captured;
    ASSERT_TRUE(captured.open());
    std::fflush(stderr);
    const int saved = ::dup(2);
    ::dup2(captured.handle(), 2);
    EXPECT_EQ(start(), nullptr);
    std::fflush(stderr);
    ::dup2(saved, 2);
    ::close(saved);
    EXPECT_EQ(startUp->exitStatus(), 1);
    EXPECT_EQ(questions,
        QStringList { "Critical: Can't find 'vindle.xml' user interface configuration file." });
    captured.seek(0);
    const QString written = QString::fromLocal8Bit(captured.readAll());
    EXPECT_TRUE(written.contains(QStringLiteral("orvane: ") + definition
        + QStringLiteral(": cannot be read: it is not a regular file\n")))
        << written.toStdString();
}

// The installation's project templates: File > New Project says in the Output window which
// file it passed over and why, and Ctrl+Alt+O opens the Output window on that line's page.
TEST_F(OwnFileRefusal, ProjectTemplatesThatAreAFifoAreNamedInTheOutputWindow)
{
    const QString definitions = install.filePath(QStringLiteral("targets/project_templates.xml"));
    ASSERT_TRUE(makeFifo(definitions));
    ASSERT_NE(start(), nullptr);
    auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
    ASSERT_NE(output, nullptr);
    // Another page of the Output window is the one that would open.
    output->showPane(QStringLiteral("Target Log"));
    ASSERT_FALSE(output->isVisible());

    QAction* newProject = main->findChild<QAction*>(QStringLiteral("FileNewProject"));
    ASSERT_NE(newProject, nullptr);
    ASSERT_TRUE(newProject->isEnabled());
    newProject->trigger();
    const QString said = QStringLiteral("Target definition file skipped: ") + definitions
        + QStringLiteral(": it is not a regular file");
    const QStringList lines = programinstallation::outputLines();
    EXPECT_EQ(lines.count(said), 1) << lines.join(u'\n').toStdString();

    QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(output->isVisible());
    EXPECT_TRUE(output->isPaneShown(QStringLiteral("&Build Log")));
}
