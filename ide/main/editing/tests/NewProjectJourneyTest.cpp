// A project made with the New Project wizard is at once like an opened one.

#include "EditingSupport.h"

#include "core/BuildSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "ide/project/NewProjectDialog.h"
#include "ide/toolwindows/BuildLog.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QWizard>

namespace {

using NewProjectJourney = EditingJourney;

// Makes a project through the dialogs, then checks that commands are enabled, that F7 builds it
// and that an output file exists on disk. The build is followed only through the newest line of
// the build log, which the test polls while events keep running. The dialog handler has to be in
// place before the menu command fires, and it also records the location proposed before typing
// replaces it.
QString lastLogLine()
{
    auto* log = qobject_cast<BuildLog*>(findGuiObject(QStringLiteral("BuildLog")));
    // A missing or empty log gives an empty string, so polling simply goes on and back() is never
    // called on an empty list.
    return log && !log->items().empty() ? log->items().back()->messageText() : QString();
}

TEST_F(NewProjectJourney, AProjectMadeByTheWizardBuildsWithF7AtOnce)
{
    ASSERT_NE(start(), nullptr);
    // Starting without a solution makes the later check prove that the dialogs created one.
    ASSERT_FALSE(theProjectSystem->hasSolution());
    const QString folder = work.filePath(QStringLiteral("Blink"));
    QString proposed;
    dialogs = [&](QDialog* dialog) -> int {
        if (auto* wizard = qobject_cast<QWizard*>(dialog)) {
            wizard->show();
            wizard->button(QWizard::FinishButton)->click();
            return wizard->result();
        }
        auto* projects = qobject_cast<NewProjectDialog*>(dialog);
        if (!projects)
            return QDialog::Rejected;
        projects->setCurrentPage(
            QStringLiteral("Texas Instruments MSP430x4xx/Generic MSP430F449 Board"),
            QStringLiteral("Executable"));
        // Read before the insert below, after which the field holds the test's own folder.
        proposed = projects->locationLineEdit()->text();
        // Typed, as the user does: the dialog keeps what was typed.
        projects->nameLineEdit()->selectAll();
        projects->nameLineEdit()->insert(QStringLiteral("Blink"));
        projects->locationLineEdit()->selectAll();
        projects->locationLineEdit()->insert(folder);
        projects->okPushButton()->click();
        return projects->result();
    };
    ASSERT_TRUE(fire("FileNewProject"));
    ASSERT_TRUE(theProjectSystem->hasSolution()) << questions.join(u'\n').toStdString();
    // A writable installation keeps new projects in its own folder.
    EXPECT_EQ(proposed, install.filePath(QStringLiteral("Projects")));

    // Every command an opened solution enables is there at once.
    for (const char* command : { "BuildBuildProject", "BuildBuildSolution", "FileCloseSolution",
             "ProjectDependencies", "ProjectBuildOrder", "ProjectConfigurations" }) {
        SCOPED_TRACE(command);
        EXPECT_TRUE(enabled(command));
    }
    window->setBuildConfiguration(QStringLiteral("Debug"));
    // The dialogs may have taken the focus, so the window gets it back before the key is pressed.
    window->activateWindow();
    window->setFocus();
    press(Qt::Key_F7);
    // Returns as soon as the newest line matches, or fails after 120000 milliseconds, which is two
    // minutes.
    EXPECT_TRUE(
        QTest::qWaitFor([] { return lastLogLine() == QLatin1String("Build complete"); }, 120000))
        << lastLogLine().toStdString();
    QStringList made;
    for (QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        made.append(it.next());
    // The pattern is anchored at the end: "Blink.hzx" counts, "Blink.hzx.tmp" does not.
    EXPECT_FALSE(made.filter(QRegularExpression(QStringLiteral("\\.hzx$"))).isEmpty())
        << made.join(u' ').toStdString();
}

} // namespace
