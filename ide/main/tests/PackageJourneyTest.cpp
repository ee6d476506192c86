// Packages and templates between the command-line build and the program as a user starts
// it: a package that brunmar builds from a staging project is installed through Tools >
// Install Package, and a solution that names a shipped project template opens.

#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/MenuBarEntries.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramWindows.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include <sys/stat.h>

namespace {

void writeText(const QString& path, const QByteArray& text)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(text);
}

class PackageJourney : public ::testing::Test {
protected:
    void SetUp() override
    {
        using namespace programinstallation;
        emptySettingsHome();
        // The UI definition an installation has, with its Tools menu; the device files
        // and the template file are copies, so that nothing installed reaches the build tree.
        copyInto(install.path(), QStringLiteral(ORV_BIN_DIR "/vindle.xml"),
            QStringLiteral("bin/vindle.xml"));
        linkBuildTree(install.path(), { "bin/has", "bin/ostrel", "lib", "include" });
        copyDeviceFiles(install.path());
        setShellAnswer([this](const ShellQuestion& question) {
            messages.append(question.caption + QStringLiteral(": ") + question.text);
            return question.buttons.first();
        });
        setModalDialogRunner([this](QDialog* dialog) -> int {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            messages.append(box ? box->windowTitle() + ": " + box->text() : QString());
            return box ? box->buttonCode(0) : QDialog::Rejected;
        });
        windows.emplace();
    }

    void TearDown() override
    {
        if (auto* orvane = dynamic_cast<OrvaneWindow*>(main))
            orvane->connectTargetInterface(nullptr, false);
        startUp.reset();
        windows.reset();
        setFileDialogChooser({});
        setModalDialogRunner({});
        setShellAnswer({});
    }

    VindleWindow* start(const QStringList& arguments)
    {
        startUp = std::make_unique<StartUp>(arguments, install.path());
        main = startUp->run(static_cast<VindleApplication*>(qApp));
        return main;
    }

    // The package installed by Tools > Install Package, chosen in its file dialog.
    static void installByToolsMenu(VindleWindow* window, const QString& package)
    {
        setFileDialogChooser([package](const FileDialogRequest&) {
            FileDialogAnswer answer;
            answer.names = QStringList { package };
            return answer;
        });
        window->updateGUI(window);
        QAction* installEntry = menubar::menuBarEntry(window, "Tools", "InstallPackage");
        ASSERT_NE(installEntry, nullptr);
        ASSERT_TRUE(installEntry->isEnabled());
        installEntry->trigger();
    }

    // brunmar in the folder, with the settings of the test's own home.
    int brunmar(const QString& folder, const QString& solution)
    {
        QProcess p;
        p.setWorkingDirectory(folder);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/.config"));
        p.setProcessEnvironment(env);
        p.start(QStringLiteral(ORV_BIN_DIR "/brunmar"),
            { QStringLiteral("-config"), QStringLiteral("Debug"), solution });
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        output = QString::fromLocal8Bit(p.readAllStandardOutput() + p.readAllStandardError());
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }

    QTemporaryDir install;
    QTemporaryDir work;
    std::optional<programinstallation::ProgramWindows> windows;
    std::unique_ptr<StartUp> startUp;
    VindleWindow* main = nullptr;
    QStringList messages;
    QString output;
};

bool ownerCanWrite(const QString& path)
{
    struct stat status;
    return ::stat(QFile::encodeName(path).constData(), &status) == 0
        && (status.st_mode & S_IWUSR) != 0;
}

} // namespace

// A file staged writable installs writable, a file staged read-only installs read-only.
TEST_F(PackageJourney, APackageBuiltByBrunmarInstallsItsFilesAsTheyWereStaged)
{
    const QString folder = work.path();
    writeText(folder + "/notes.txt", "notes\n");
    writeText(folder + "/fixed.txt", "fixed\n");
    writeText(folder + "/Acme.hzp",
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Acme\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n  <project Name=\"Acme\">\n"
        "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Staging\" "
        "stage_package_filepath=\"acme.hzq\"/>\n"
        "    <file Name=\"notes.txt\" file_name=\"notes.txt\">\n"
        "      <configuration Name=\"Common\" "
        "stage_package_member_name=\"samples/acme/notes.txt\"/>\n    </file>\n"
        "    <file Name=\"fixed.txt\" file_name=\"fixed.txt\">\n"
        "      <configuration Name=\"Common\" stage_package_member_name=\"samples/acme/fixed.txt\" "
        "stage_set_readonly=\"Yes\"/>\n    </file>\n"
        "  </project>\n</solution>\n");
    ASSERT_EQ(brunmar(folder, QStringLiteral("Acme.hzp")), 0) << output.toStdString();
    const QString package = folder + "/acme.hzq";
    ASSERT_TRUE(QFileInfo::exists(package)) << output.toStdString();

    VindleWindow* window = start({ QStringLiteral("orvane") });
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(installByToolsMenu(window, package));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    EXPECT_EQ(
        window->vindleStatusBar()->lastText(), QStringLiteral("1 Package Successfully Installed"));

    const QString notes = install.path() + "/samples/acme/notes.txt";
    const QString fixed = install.path() + "/samples/acme/fixed.txt";
    ASSERT_TRUE(QFileInfo::exists(notes));
    ASSERT_TRUE(QFileInfo::exists(fixed));
    EXPECT_TRUE(ownerCanWrite(notes));
    EXPECT_FALSE(ownerCanWrite(fixed));
}

// A staging project that sets only the package names each member by the default: the staged
// copy's path within the installation, or its absolute path when it lies elsewhere. The
// build makes the package; Install Package then installs what lies within the installation
// and refuses, as it says, the member that would be written outside it.
TEST_F(PackageJourney, APackageMemberNamedOutsideTheInstallationIsBuiltAndRefusedOnInstall)
{
    const QString folder = work.path();
    const QString buildTree = QDir::cleanPath(QStringLiteral(ORV_BIN_DIR "/.."));
    if (QDir::cleanPath(folder).startsWith(buildTree + u'/'))
        GTEST_SKIP() << "the temporary folder lies within the build tree";
    writeText(folder + "/inside.txt", "inside\n");
    writeText(folder + "/outside.txt", "outside\n");
    writeText(folder + "/Acme.hzp",
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Acme\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n  <project Name=\"Acme\">\n"
        "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Staging\" "
        "stage_package_filepath=\"acme.hzq\"/>\n"
        "    <file Name=\"inside.txt\" file_name=\"inside.txt\">\n"
        "      <configuration Name=\"Common\" "
        "stage_package_member_name=\"samples/acme/inside.txt\"/>\n    </file>\n"
        "    <file Name=\"outside.txt\" file_name=\"outside.txt\"/>\n"
        "  </project>\n</solution>\n");
    ASSERT_EQ(brunmar(folder, QStringLiteral("Acme.hzp")), 0) << output.toStdString();
    const QString package = folder + "/acme.hzq";
    ASSERT_TRUE(QFileInfo::exists(package)) << output.toStdString();
    const QString staged = folder + "/Debug/outside.txt";
    ASSERT_TRUE(QFileInfo::exists(staged)) << output.toStdString();
    const QDateTime stagedTime = QFileInfo(staged).lastModified();

    VindleWindow* window = start({ QStringLiteral("orvane") });
    ASSERT_NE(window, nullptr);
    ASSERT_NO_FATAL_FAILURE(installByToolsMenu(window, package));
    // The question's first button is Cancel, which ends the installation.
    EXPECT_EQ(messages,
        QStringList(
            { "Install Package: Cannot create " + install.path() + '/' + staged + " for writing",
                QStringLiteral("Package Installation: Installation Failed") }));
    EXPECT_TRUE(QFileInfo::exists(install.path() + "/samples/acme/inside.txt"));
    EXPECT_FALSE(QFileInfo::exists(install.path() + '/' + staged));
    EXPECT_EQ(QFileInfo(staged).lastModified(), stagedTime);
    QFile copy(staged);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), QByteArray("outside\n"));
}

// A project that the solution names by its template is filled in from the installation's
// template file when the program opens the solution.
TEST_F(PackageJourney, ASolutionNamingTheExecutableTemplateOpens)
{
    const QString folder = work.path();
    writeText(folder + "/Blink.hzp",
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Blink\" version=\"1\">\n"
        "  <project Name=\"Blink\" template_name=\"Executable\"/>\n</solution>\n");
    VindleWindow* window = start({ QStringLiteral("orvane"), folder + "/Blink.hzp" });
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();
    ASSERT_NE(theProjectSystem, nullptr);
    ASSERT_NE(theProjectSystem->root(), nullptr) << messages.join(u'\n').toStdString();
    ProjectElement* project
        = ProjectSystem::findProject(theProjectSystem->root(), QStringLiteral("Blink"));
    ASSERT_NE(project, nullptr);
    QString type;
    project->configurationProperty(QStringLiteral("Common"), QStringLiteral("project_type"), type);
    EXPECT_EQ(type, QStringLiteral("Executable"));
    EXPECT_NE(project->findFolder(QStringLiteral("Source Files")), nullptr);
    EXPECT_NE(theProjectSystem->root()->findConfiguration(QStringLiteral("Debug")), nullptr);
    EXPECT_NE(theProjectSystem->root()->findConfiguration(QStringLiteral("Release")), nullptr);
}

// Installing a package with a solution open and no document open shows the installed
// packages in the document area once the solution has been opened again, and a click on the
// package's link shows that package's page.
TEST_F(PackageJourney, TheInstalledPackagesPageShowsAndItsLinksOpenThePackagesPage)
{
    const QString folder = work.path();
    writeText(folder + "/acme_package.xml",
        "<package title=\"Acme Board Package\" version=\"1.2\" "
        "description=\"Parts for the Acme board.\"/>\n");
    writeText(folder + "/Acme.hzp",
        "<!DOCTYPE Orvane_Project_File>\n<solution Name=\"Acme\" version=\"1\">\n"
        "  <configuration Name=\"Debug\"/>\n  <project Name=\"Acme\">\n"
        "    <configuration Name=\"Common\" project_directory=\"\" project_type=\"Staging\" "
        "stage_package_filepath=\"acme.hzq\"/>\n"
        "    <file Name=\"acme_package.xml\" file_name=\"acme_package.xml\">\n"
        "      <configuration Name=\"Common\" "
        "stage_package_member_name=\"packages/acme_package.xml\"/>\n    </file>\n"
        "  </project>\n</solution>\n");
    ASSERT_EQ(brunmar(folder, QStringLiteral("Acme.hzp")), 0) << output.toStdString();
    const QString package = folder + "/acme.hzq";
    ASSERT_TRUE(QFileInfo::exists(package)) << output.toStdString();

    VindleWindow* window = start({ QStringLiteral("orvane"), folder + "/Acme.hzp" });
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(theProjectSystem && theProjectSystem->hasSolution());
    window->resize(1200, 900);
    window->show();
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    ASSERT_TRUE(window->documentWindows().isEmpty());
    ASSERT_NO_FATAL_FAILURE(installByToolsMenu(window, package));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString();

    QTextBrowser* view = nullptr;
    for (QTextBrowser* candidate : window->findChildren<QTextBrowser*>())
        if (candidate->isVisible() && candidate->inherits("HTMLView"))
            view = candidate;
    ASSERT_NE(view, nullptr) << "the document area shows the browser";
    ASSERT_TRUE(view->toPlainText().contains(QStringLiteral("The following support packages")))
        << view->toPlainText().toStdString();

    QTextCursor link = view->document()->find(QStringLiteral("Acme Board Package"));
    ASSERT_FALSE(link.isNull());
    link.setPosition(link.selectionStart() + 2);
    const QPoint at = view->cursorRect(link).center();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    EXPECT_TRUE(QTest::qWaitFor(
        [&view] {
            return view->toPlainText().contains(QStringLiteral("Parts for the Acme board."));
        },
        2000))
        << view->toPlainText().toStdString();
}
