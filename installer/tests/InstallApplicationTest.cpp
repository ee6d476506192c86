/*
 * Drives the installer application through its wizard pages without a user, from the start mode to
 * the result page. A small tree of counting items stands in for real components, so the tests can
 * tell which were installed, removed or taken back. Next is pressed by calling onNextClicked,
 * which runs the whole operation before it returns; questions and folder requests are answered by
 * helpers and hooks set beforehand. The last test checks, apart from the wizard, how an
 * uninstaller is recognised by the marker inside its file.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallConfigurationLists.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallMacros.h"
#include "installer/InstallRecord.h"
#include "installer/InstallWizard.h"
#include "installer/InstallWizardDialog.h"
#include "installer/uninstaller/UninstallerMarker.h"

#include <QDir>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

using Item = InstallConfigurationItem;

int visibleId(InstallApplication& application)
{
    return application.wizard()->dialogId(application.wizard()->visibleDialog());
}

// Gives an empty string when the page shown is not a text page, so a wrong page fails the
// comparison instead of crashing the test.
QString visibleText(InstallApplication& application)
{
    auto* page = qobject_cast<InstallTextDialog*>(application.wizard()->visibleDialog());
    return page ? page->text() : QString();
}

// An item that counts its steps and may run an action while it installs.
class StepItem : public InstallConfigurationItem {
public:
    StepItem(InstallConfigurationItem* parent, const char* name, int level = 0)
        : InstallConfigurationItem(
            parent, QString::fromLatin1(name), QString(), level, true, allPlatforms)
    {
    }
    void installItem() override
    {
        // Counted before the action runs, so an installation that throws is still counted as
        // tried.
        ++installs;
        if (during)
            during();
    }
    void removeItem() override { ++removals; }
    int installs = 0;
    int removals = 0;
    std::function<void()> during;
};

// The application's record goes to the test's destination.
struct Installation {
    // The application takes the address of root, so root is declared before it and outlives it.
    // The items belong to root, their parent, and are not deleted here.
    Installation(InstallApplication::Mode mode)
        : test(&root, mode)
    {
        a = new StepItem(&root, "A");
        // Level 1 is still part of a typical installation, so ModeTypical installs both A and B.
        b = new StepItem(&root, "B", 1);
        destination = makeTestFolder(QStringLiteral("installation"));
        // The macro table is shared by the whole process; each new Installation points DestDir at
        // its own destination.
        InstallMacroTable::instance().value(QStringLiteral("DestDir")) = destination;
        // The record lies in bin, and the step items create no files or folders of their own.
        QDir().mkpath(destination + QStringLiteral("/bin"));
    }
    InstallApplication& application() { return *test.application; }
    QString record() const { return destination + QStringLiteral("/bin/IConf.xml"); }
    InstallConfigurationList root;
    TestApplication test;
    StepItem* a;
    StepItem* b;
    QString destination;
};

TEST(InstallOperations, ModifyAndRepairRunFromTheirPagesAndLeaveARecord)
{
    {
        // The inner block ends this installation before the repair's begins, so the two
        // applications never exist together.
        Installation modify(InstallApplication::ModeModify);
        // The second argument carries the state down to A and B; without it only the root would
        // count as installed.
        modify.root.setInstalled(Item::fullyInstalled, true);
        // B is now installed but no longer chosen, which is what a modification removes.
        modify.b->setInstall(false);
        modify.application().wizard()->showDialog(PageStartModify);
        modify.application().onNextClicked(modify.application().wizard()->visibleDialog());
        EXPECT_EQ(visibleId(modify.application()), PageComplete);
        EXPECT_EQ(modify.application().wizard()->visibleDialog()->title(),
            QStringLiteral("Modify Complete"));
        EXPECT_EQ(visibleText(modify.application()),
            QStringLiteral("The Halvex for MSP430 1.4 installation has now been modified.<p>Click "
                           "Finish to terminate the installer."));
        // Only what is no longer chosen went; nothing was missing.
        EXPECT_EQ(modify.b->removals, 1);
        EXPECT_EQ(modify.a->removals, 0);
        EXPECT_EQ(modify.a->installs, 0);
        EXPECT_TRUE(QFileInfo::exists(modify.record()));
        // Finish ends the installer as after an installation.
        modify.application().onNextClicked(modify.application().wizard()->visibleDialog());
        // A finished operation leaves status 1, while the failure page further down leaves 0.
        EXPECT_EQ(modify.application().status(), 1);
        EXPECT_TRUE(modify.application().shutdownRequested());
    }
    Installation repair(InstallApplication::ModeRepair);
    repair.root.setInstalled(Item::fullyInstalled, true);
    repair.application().wizard()->showDialog(PageStartRepair);
    repair.application().onNextClicked(repair.application().wizard()->visibleDialog());
    EXPECT_EQ(
        repair.application().wizard()->visibleDialog()->title(), QStringLiteral("Repair Complete"));
    // A repair removes an installed item and installs it again, so both counts go up by one.
    EXPECT_EQ(repair.a->removals, 1);
    EXPECT_EQ(repair.a->installs, 1);
    EXPECT_TRUE(QFileInfo::exists(repair.record()));
}

TEST(InstallOperations, CancelDuringAnOperationEndsItAtTheNextEventPoint)
{
    Installation install(InstallApplication::ModeTypical);
    InstallApplication& application = install.application();
    // Stands ready for the question that Cancel raises; Yes confirms that the installation is to
    // end.
    Questions yes({ QStringLiteral("&Yes") });
    install.a->during = [&] {
        // The user presses Cancel while A installs; the progress page lets it through.
        auto* wizard = static_cast<ClassicInstallWizard*>(application.wizard());
        // The click is queued, not made at once, so it arrives only when events are processed in
        // answer to the progress signal, as a real key press would.
        QTimer::singleShot(0, wizard->cancelButton(), &QPushButton::click);
        emit install.a->progress(QStringLiteral("bin/has"));
    };
    application.wizard()->showDialog(PageStartInstallation);
    application.onNextClicked(application.wizard()->visibleDialog());
    ASSERT_EQ(yes.headings.size(), 1u);
    EXPECT_EQ(yes.headings[0], QStringLiteral("The installation is not complete"));
    EXPECT_TRUE(yes.texts[0].startsWith(
        QStringLiteral("Setup has not installed Halvex for MSP430.<p>If you terminate the "
                       "installation now")));
    EXPECT_TRUE(application.shutdownRequested());
    EXPECT_EQ(install.a->installs, 1);
    // The cancel takes effect before the walk gets to B.
    EXPECT_EQ(install.b->installs, 0);
    // The installer shuts down from the progress page; no result page follows.
    EXPECT_EQ(visibleId(application), PageProgress);
    // What was done is recorded even so.
    InstallConfigurationList read;
    new StepItem(&read, "A");
    new StepItem(&read, "B", 1);
    ASSERT_TRUE(readInstallRecord(&read, install.record()));
    // A's own step was complete before the cancel took hold, so it is recorded as fully installed.
    EXPECT_EQ(read.childItems()[0]->installed(), Item::fullyInstalled);
    EXPECT_EQ(read.childItems()[1]->installed(), Item::notInstalled);
    EXPECT_EQ(application.status(), 1);
}

TEST(InstallOperations, AFailureOrACancelledQuestionEndsOnTheFailurePageAndTakesBackWhatWasDone)
{
    // The walk installs A, then B fails on a full disk and the user ends the installation
    // at the failure's question: the page says what failed. Only a Cancel the user chose
    // is "cancelled by user".
    struct Case {
        bool cancel;
        QString page;
    };
    const Case cases[] = {
        { false,
            QStringLiteral("Halvex for MSP430 1.4 has not been installed.<p>The installation of "
                           "the B component has failed: No space left on device.<p>Click Finish "
                           "to terminate the installer.") },
        { true,
            QStringLiteral("Installation has been cancelled by user.<p>Click Finish to terminate "
                           "the installer.") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cancel ? "cancel" : "failure");
        Installation install(InstallApplication::ModeTypical);
        // This exception type is what marks a cancel by the user. The other case throws a plain
        // failure, which leads to the question and, after Yes, to a page naming the component and
        // the reason.
        if (c.cancel)
            install.b->during = [] { throw InstallUserCancelException(); };
        else
            install.b->during
                = [] { throw InstallException(QStringLiteral("No space left on device")); };
        Questions yes({ QStringLiteral("&Yes") });
        install.application().wizard()->showDialog(PageStartInstallation);
        install.application().onNextClicked(install.application().wizard()->visibleDialog());
        EXPECT_EQ(visibleId(install.application()), PageFailed);
        EXPECT_EQ(install.application().wizard()->visibleDialog()->title(),
            QStringLiteral("Installation Failed"));
        EXPECT_EQ(visibleText(install.application()), c.page);
        // A went in before B failed, and went again; no record says otherwise.
        EXPECT_EQ(install.a->installs, 1);
        // One installation and one removal: A was taken back after B failed, and its state says so
        // too.
        EXPECT_EQ(install.a->removals, 1);
        EXPECT_EQ(install.a->installed(), Item::notInstalled);
        EXPECT_FALSE(QFileInfo::exists(install.record()));
        // Taking A back must not leave the application in a removal mode.
        EXPECT_EQ(install.application().mode(), InstallApplication::ModeTypical);
        install.application().onNextClicked(install.application().wizard()->visibleDialog());
        // Status 0 tells a failed installation from a finished one, which ends with 1.
        EXPECT_EQ(install.application().status(), 0);
    }
}

TEST(InstallOperations, ARecordThatCannotBeWrittenFailsTheInstallationAndTakesItBack)
{
    Installation install(InstallApplication::ModeTypical);
    // Not even root writes a file where a folder is.
    QDir().mkpath(install.record());
    install.application().wizard()->showDialog(PageStartInstallation);
    install.application().onNextClicked(install.application().wizard()->visibleDialog());
    EXPECT_EQ(visibleId(install.application()), PageFailed);
    const QString text = visibleText(install.application());
    // Just the start is compared; the reason in brackets comes from the failed write and is not
    // fixed by the test.
    EXPECT_TRUE(text.startsWith(
        QStringLiteral("Halvex for MSP430 1.4 has not been installed.<p>The installation record ")
        + install.record() + QStringLiteral(" could not be written (")))
        << text.toStdString();
    // Both items had succeeded, so both have to go: an installation without a record counts as
    // failed.
    EXPECT_EQ(install.a->removals, 1);
    EXPECT_EQ(install.b->removals, 1);
    install.application().onNextClicked(install.application().wizard()->visibleDialog());
    EXPECT_EQ(install.application().status(), 0);
}

// The mode is read from the first moment (the tree's choices, the pages); it starts as a
// mode of the enumeration, never an unset value, and the command line then chooses it.
TEST(InstallStart, EveryStartIsInAValidModeFromItsFirstPage)
{
    // A null argument means the program is started with its name alone.
    struct Case {
        const char* program;
        const char* argument;
        InstallApplication::Mode mode;
    };
    // The option is matched by case, so -Remove is not recognised and leaves the typical mode. The
    // last row has no option at all: the program's name, Uninstall, chooses the removal.
    const Case cases[] = {
        { "setup", nullptr, InstallApplication::ModeTypical },
        { "setup", "-modify", InstallApplication::ModeModify },
        { "setup", "-repair", InstallApplication::ModeRepair },
        { "setup", "-remove", InstallApplication::ModeRemove },
        { "setup", "-Remove", InstallApplication::ModeTypical },
        { "/opt/x/bin/Uninstall", nullptr, InstallApplication::ModeRemove },
    };
    testApplication();
    defineTestMacros();
    const QMetaEnum modes = QMetaEnum::fromType<InstallApplication::Mode>();
    for (const Case& c : cases) {
        OrvaneInstallerConfigurationList tree;
        // argv needs writable characters, and Qt expects them to stay valid as long as the
        // application does, so both arrays are declared before it.
        QByteArray program(c.program);
        QByteArray argument(c.argument ? c.argument : "");
        char* argv[] = { program.data(), argument.data(), nullptr };
        InstallStandardInstallerApplication application(
            c.argument ? 2 : 1, argv, new ClassicInstallWizard, &tree, QString());
        // valueToKey gives null for a number that is not in the enumeration, so this catches an
        // unset mode even before the exact value is compared.
        EXPECT_NE(modes.valueToKey(application.mode()), nullptr) << c.program;
        EXPECT_EQ(application.mode(), c.mode) << c.program << " " << argument.constData();
        // The other modes look for an existing installation at their start, so just the typical
        // one is taken on to its welcome page, which must not change the mode.
        if (c.mode == InstallApplication::ModeTypical) {
            application.wizard()->showDialog(PageWelcome);
            EXPECT_EQ(visibleId(application), PageWelcome);
            EXPECT_EQ(application.mode(), InstallApplication::ModeTypical);
        }
    }
}

TEST(InstallStart, MaintenanceWithoutAnInstallationToFindFails)
{
    OrvaneInstallerConfigurationList tree;
    TestApplication test(&tree, InstallApplication::ModeRemove);
    std::vector<InstallFileRequest> requests;
    // The hook replaces the folder dialog and holds a reference to a local vector, so it has to be
    // reset before the test ends. The empty string it returns stands for a user who picked no
    // folder.
    setInstallFileHook([&](const InstallFileRequest& request) {
        requests.push_back(request);
        return QString();
    });
    // The exception's text still holds the macro unexpanded, while the caption below is already
    // expanded.
    EXPECT_EQ(thrownMessage([&] { test.application->start(); }), "$(Product) folder not located");
    setInstallFileHook(nullptr);
    ASSERT_EQ(requests.size(), 1u);
    // A caption is one line: a line feed would show as a box in the title bar.
    EXPECT_EQ(requests[0].caption, QStringLiteral("Please locate Halvex for MSP430 folder."));
}

TEST(InstallStart, AnUnreadableRecordIsReportedAndTheInstallationCheckedInstead)
{
    Installation remove(InstallApplication::ModeModify);
    // The text breaks off inside a tag, so it cannot be parsed as XML.
    writeFile(remove.record(), "<configuration><InstallConfigurationList");
    // With the record unreadable the items' own states decide. The step items have no check of
    // their own, so the state is set here.
    remove.root.setInstalled(Item::fullyInstalled, true);
    std::vector<InstallFileRequest> requests;
    setInstallFileHook([&](const InstallFileRequest& request) {
        requests.push_back(request);
        // Naming the destination lets the start go on to the record found there.
        return remove.destination;
    });
    remove.application().start();
    setInstallFileHook(nullptr);
    EXPECT_EQ(visibleId(remove.application()), PageStartRemoval);
    // The start was asked for a modification but falls back to a removal when the record cannot be
    // read.
    EXPECT_EQ(remove.application().mode(), InstallApplication::ModeRemove);
    ASSERT_EQ(remove.application().notices().size(), 1);
    EXPECT_TRUE(
        remove.application().notices()[0].startsWith(QStringLiteral("The installation record ")
            + remove.record() + QStringLiteral(" could not be read (")))
        << remove.application().notices()[0].toStdString();
    // The record's trouble stands on the result page.
    remove.application().showComplete(QStringLiteral("Done."));
    EXPECT_EQ(visibleText(remove.application()),
        QStringLiteral("Done.<p>") + remove.application().notices()[0]
            + QStringLiteral("<p>Click Finish to terminate the installer."));
}

// A marker is 40 bytes: the name filled up with zeros to 32, then the major and the minor version
// in four bytes each. It may stand anywhere in the file, but the first one found decides.
TEST(Uninstaller, OnlyTheExpectedMarkerPasses)
{
    const QString folder = makeTestFolder(QStringLiteral("markers"));
    QByteArray name(uninstallerMarkerName);
    name.append(QByteArray(32 - name.size(), '\0'));
    const auto record = [&](quint32 major, quint32 minor) {
        QByteArray bytes = name;
        for (quint32 value : { major, minor })
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(char((value >> shift) & 0xFF));
        return bytes;
    };
    // The rows change one thing at a time. "inside" puts the marker at offset 1000, "cut" lacks
    // its last byte (39 of 40), and "first-decides" has a matching marker that comes too late,
    // after one with version 2.0.
    const struct {
        const char* file;
        QByteArray content;
        bool expected;
    } cases[] = {
        { "alone", record(1, 4), true },
        { "inside", QByteArray(1000, 'x') + record(1, 4) + QByteArray(10, 'y'), true },
        { "version", record(1, 3), false },
        { "first-decides", record(2, 0) + record(1, 4), false },
        { "cut", record(1, 4).left(39), false },
        { "short", QByteArray("KVxUnInstall"), false },
        { "empty", QByteArray(), false },
    };
    for (const auto& c : cases) {
        const QString path = folder + QLatin1Char('/') + QLatin1String(c.file);
        writeFile(path, c.content);
        EXPECT_EQ(InstallApplication::isExpectedUninstaller(path), c.expected) << c.file;
    }
    EXPECT_FALSE(InstallApplication::isExpectedUninstaller(folder + QStringLiteral("/missing")));
    // The built programs themselves: both uninstallers must carry the marker, and the setup
    // program must not be taken for one.
    EXPECT_TRUE(InstallApplication::isExpectedUninstaller(QStringLiteral(ORV_UNINSTALLER)));
    EXPECT_TRUE(
        InstallApplication::isExpectedUninstaller(QStringLiteral(ORV_RECORDING_UNINSTALLER)));
    EXPECT_FALSE(InstallApplication::isExpectedUninstaller(QStringLiteral(ORV_SETUP)));
}

} // namespace
