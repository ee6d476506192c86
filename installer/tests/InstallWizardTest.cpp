/*
 * Drives the installer's wizard inside the test process, through mouse clicks on its real buttons
 * and through direct calls, and checks the page it reaches, the state of its buttons and how the
 * application ends. Wizard tests build a component tree first and then an application over it, so
 * the tree is destroyed after the application that was given its address. Pages are compared by
 * their numbers, and two small helpers read these from the visible page. The last test needs no
 * tree with components and builds bare applications from argument lists instead.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallWizard.h"
#include "installer/InstallWizardDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The installation tree of the navigation checks: one component above the minimal set and
// nothing for the optional, association or environment pages to list.
struct TypicalTree {
    // Level 0 puts the component inside the minimal set, which leaves the wizard nothing to offer;
    // the default of 1 gives it one component to offer.
    TypicalTree(int level = 1)
    {
        // No variable keeps the item: it gets the root as its parent, and the removal test finds
        // it again as the root's first child.
        new InstallConfigurationItem(&root, QStringLiteral("Binary Files"), QString(), level, true,
            InstallConfigurationItem::allPlatforms);
    }
    InstallConfigurationList root;
};

// The cast is unchecked. It holds because TestApplication creates its wizard as a
// ClassicInstallWizard; an application over another frame must not be passed here.
ClassicInstallWizard* frameOf(InstallApplication& application)
{
    return static_cast<ClassicInstallWizard*>(application.wizard());
}

int visibleId(InstallApplication& application)
{
    return application.wizard()->dialogId(application.wizard()->visibleDialog());
}

// Presses Next from the Welcome page until the page stays the same or is the given one.
std::vector<int> pagesUntil(InstallApplication& application, int last)
{
    application.wizard()->showDialog(PageWelcome);
    std::vector<int> pages { visibleId(application) };
    // Two things end the walk: reaching the wanted page, which is included in the result, or a
    // click that changes nothing. If the wanted page is Welcome itself, no click is made.
    while (pages.back() != last) {
        QTest::mouseClick(frameOf(application)->nextButton(), Qt::LeftButton);
        // Clicking a disabled Next does nothing, so an unreachable page would otherwise keep the
        // loop running. The page it stuck on is already in the list and is not added twice.
        if (visibleId(application) == pages.back())
            break;
        pages.push_back(visibleId(application));
    }
    return pages;
}

TEST(InstallWizardNavigation, PagesOfEachInstallMode)
{
    // The numbers are page ids in the order they are visited. No licence text is given here, so 18
    // does not appear between 1 and 2; custom mode adds 8, and level 0 drops 7.
    const struct {
        InstallApplication::Mode mode;
        int level;
        std::vector<int> pages;
    } cases[] = {
        { InstallApplication::ModeTypical, 1, { 1, 2, 3, 7, 10 } },
        { InstallApplication::ModeMinimal, 1, { 1, 2, 3, 7, 10 } },
        { InstallApplication::ModeFull, 1, { 1, 2, 3, 7, 10 } },
        { InstallApplication::ModeCustom, 1, { 1, 2, 3, 7, 8, 10 } },
        // Nothing beyond the minimal set: no type to choose and nothing to customise.
        { InstallApplication::ModeTypical, 0, { 1, 2, 3, 10 } },
    };
    // Each case gets its own tree and application, so neither the page history nor the mode of one
    // case reaches the next.
    for (const auto& c : cases) {
        TypicalTree tree(c.level);
        TestApplication test(&tree.root, c.mode);
        EXPECT_EQ(pagesUntil(*test.application, PageStartInstallation), c.pages)
            << "mode " << c.mode << " level " << c.level;
    }
}

TEST(InstallWizardNavigation, UnacceptedLicenceEndsOnTheFailurePage)
{
    TypicalTree tree;
    TestApplication test(
        &tree.root, InstallApplication::ModeTypical, QStringLiteral("<p>Terms</p>"));
    InstallApplication& application = *test.application;
    EXPECT_EQ(pagesUntil(application, PageLicense), (std::vector<int> { 1, 18 }));
    EXPECT_FALSE(frameOf(application)->nextButton()->isEnabled());
    // Clearing the flags enables Next although the licence was not accepted, so the click below
    // can get as far as the refusal.
    application.wizard()->visibleDialog()->setButtonFlags(0);
    EXPECT_TRUE(frameOf(application)->nextButton()->isEnabled());
    QTest::mouseClick(frameOf(application)->nextButton(), Qt::LeftButton);
    EXPECT_EQ(visibleId(application), PageFailed);
    auto* failed = static_cast<InstallTextDialog*>(application.wizard()->visibleDialog());
    EXPECT_EQ(failed->title(), QStringLiteral("Installation Failed"));
    EXPECT_EQ(failed->text(),
        QStringLiteral(
            "License agreement not accepted<p>Click Finish to terminate the installer."));
}

TEST(InstallWizardNavigation, RemovalRunsFromTheStartRemovalPage)
{
    TypicalTree tree;
    // Marking the component installed first makes the later notInstalled check show a change that
    // the removal made.
    tree.root.setInstalled(InstallConfigurationItem::fullyInstalled, true);
    TestApplication test(&tree.root, InstallApplication::ModeRemove);
    InstallApplication& application = *test.application;
    application.wizard()->showDialog(PageStartRemoval);
    EXPECT_FALSE(frameOf(application)->backButton()->isEnabled());
    // One click runs the whole removal: by the time it returns, the completion page is already
    // showing.
    QTest::mouseClick(frameOf(application)->nextButton(), Qt::LeftButton);
    EXPECT_EQ(visibleId(application), PageComplete);
    EXPECT_EQ(tree.root.childItems()[0]->installed(), InstallConfigurationItem::notInstalled);
    auto* complete = static_cast<InstallTextDialog*>(application.wizard()->visibleDialog());
    EXPECT_EQ(complete->title(), QStringLiteral("Uninstall Complete"));
    EXPECT_EQ(complete->text(),
        QStringLiteral("Halvex for MSP430 1.4 had now been uninstalled.<p>Click Finish to "
                       "terminate the installer."));
    // Finish ends the installer, having recorded the removal.
    application.onNextClicked(application.wizard()->visibleDialog());
    EXPECT_TRUE(application.shutdownRequested());
    EXPECT_EQ(application.status(), 2);
}

TEST(InstallWizardFrame, NullPageThrows)
{
    TypicalTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeTypical);
    InstallWizard* wizard = test.application->wizard();
    // The number 9 and a null pointer must end in the same message. Each lambda has a type of its
    // own, so both are wrapped in std::function to fit into one braced list.
    for (const auto& show : { std::function<void()>([&] { wizard->showDialog(9); }),
             std::function<void()>(
                 [&] { wizard->showDialog(static_cast<InstallWizardDialog*>(nullptr)); }) }) {
        try {
            show();
            // Reached only if nothing was thrown. An exception of another type passes the catch
            // below and fails the test through the framework.
            ADD_FAILURE() << "no exception";
        } catch (const InstallException& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Attempted to show dialog NULL dialog"));
        }
    }
}

TEST(InstallWizardFrame, HeaderButtonsAndDefaultFollowThePage)
{
    TypicalTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeTypical);
    ClassicInstallWizard* wizard = frameOf(*test.application);
    EXPECT_EQ(wizard->size(), QSize(496, 354));
    EXPECT_EQ(wizard->windowTitle(), QStringLiteral("Halvex for MSP430 1.4 Setup"));
    // The letters stand for Help, Back, Next and Cancel, in the order the loop below visits the
    // buttons, so "HNC" means that only Back is disabled.
    const struct {
        int page;
        const char* enabled;
        const char* defaultButton;
    } cases[] = {
        { PageWelcome, "HNC", "&Next>" },
        { PageDestination, "HBNC", "&Next>" },
        { PageHelp, "BC", "<&Back" },
        { PageProgress, "HC", "&Cancel" },
        { PageComplete, "HN", "&Finish" },
    };
    for (const auto& c : cases) {
        wizard->showDialog(c.page);
        std::string enabled;
        std::string marked;
        const std::pair<QPushButton*, char> buttons[]
            = { { wizard->helpButton(), 'H' }, { wizard->backButton(), 'B' },
                  { wizard->nextButton(), 'N' }, { wizard->cancelButton(), 'C' } };
        for (const auto& [button, letter] : buttons) {
            if (button->isEnabled())
                enabled += letter;
            // Texts are appended rather than assigned, so two default buttons would give a joined
            // text such as "&Next>&Cancel" and fail the comparison, as would none at all.
            if (button->isDefault())
                marked += button->text().toStdString();
        }
        EXPECT_EQ(enabled, c.enabled) << c.page;
        EXPECT_EQ(marked, c.defaultButton) << c.page;
    }
    // The last case left the completion page showing, with its "&Finish" button, so this also
    // checks that the ordinary label comes back.
    wizard->showDialog(PageDestination);
    EXPECT_EQ(wizard->titleLabel()->text(),
        QStringLiteral("<b>Choose Destination Location</b><p><ul>Select folder where Setup will "
                       "install files."));
    EXPECT_EQ(wizard->nextButton()->text(), QStringLiteral("&Next>"));
    EXPECT_EQ(wizard->backButton()->text(), QStringLiteral("<&Back"));
}

TEST(InstallWizardFrame, BackAfterHelpReturnsToThePageHelpWasPressedOn)
{
    TypicalTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeTypical);
    InstallApplication& application = *test.application;
    ClassicInstallWizard* wizard = frameOf(application);
    // Walking here with Next, instead of showing the page directly, builds the history that Back
    // uses below.
    EXPECT_EQ(pagesUntil(application, PageProgramFolder), (std::vector<int> { 1, 2, 3 }));
    QTest::mouseClick(wizard->helpButton(), Qt::LeftButton);
    EXPECT_EQ(visibleId(application), PageHelp);
    QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
    EXPECT_EQ(visibleId(application), PageProgramFolder);
    // A second Back goes on to the page before, so the visit to Help has left no step of its own
    // in the history.
    QTest::mouseClick(wizard->backButton(), Qt::LeftButton);
    EXPECT_EQ(visibleId(application), PageDestination);
}

TEST(InstallWizardFrame, CloseBoxAsksAndLeavesTheWindowOpen)
{
    TypicalTree tree;
    TestApplication test(&tree.root, InstallApplication::ModeTypical);
    InstallApplication& application = *test.application;
    application.wizard()->showDialog(PageWelcome);
    // The spy can record the page pointer only if its type is known to Qt's meta-type system, so
    // this comes before the spy is created.
    qRegisterMetaType<InstallWizardDialog*>();
    QSignalSpy cancelled(application.wizard(), &InstallWizard::cancelClicked);
    std::string heading;
    std::string text;
    // The texts are only stored here and compared after the close, once the dialog has gone. The
    // strings are captured by reference and so are declared before this object.
    DialogAnswers answers([&](QDialog& dialog) {
        heading = dialog.findChild<QLabel*>(QStringLiteral("heading"))->text().toStdString();
        text = dialog.findChild<QLabel*>(QStringLiteral("message"))->text().toStdString();
        pressButton(QStringLiteral("&No"))(dialog);
    });
    EXPECT_FALSE(application.wizard()->close());
    // An assertion rather than an expectation, because the next check reads the first recorded
    // signal.
    ASSERT_EQ(cancelled.count(), 1);
    EXPECT_EQ(
        cancelled[0][0].value<InstallWizardDialog*>(), application.wizard()->dialog(PageWelcome));
    EXPECT_TRUE(application.wizard()->isVisible());
    EXPECT_EQ(heading, "The installation is not complete");
    EXPECT_EQ(text,
        "Setup has not installed Halvex for MSP430.<p>Are you sure you want to terminate the "
        "installation?<p>Click Yes to terminate or No to continue.");

    // Yes ends the installer; on the result pages there is no question.
    EXPECT_FALSE(application.shutdownRequested());
    // This replaces the hook that answered No, and its count starts at zero, so it counts only the
    // questions from here on.
    DialogAnswers yes(pressButton(QStringLiteral("&Yes")));
    application.onCancelClicked();
    EXPECT_TRUE(application.shutdownRequested());
    // The flag is reset by hand; otherwise the request made by the first Yes would still stand and
    // the check after the second cancel would prove nothing.
    installShutdownFlag() = false;
    application.wizard()->showDialog(PageFailed);
    application.onCancelClicked();
    EXPECT_TRUE(application.shutdownRequested());
    // One question for two cancels: the Welcome page asked, the failure page did not.
    EXPECT_EQ(yes.count, 1);
}

TEST(InstallApplicationModes, ProgramNameAndArgumentChooseTheMode)
{
    // A program named Uninstall.exe selects removal even with a folder before it. An option counts
    // only as the first argument and in lower case: "-REMOVE", or "-remove" after "x", leaves the
    // typical mode.
    const struct {
        std::vector<const char*> arguments;
        InstallApplication::Mode mode;
    } cases[] = {
        { { "setup" }, InstallApplication::ModeTypical },
        { { "/media/cd/Uninstall.exe" }, InstallApplication::ModeRemove },
        { { "setup", "-modify" }, InstallApplication::ModeModify },
        { { "setup", "-repair" }, InstallApplication::ModeRepair },
        { { "setup", "-remove" }, InstallApplication::ModeRemove },
        { { "setup", "-REMOVE" }, InstallApplication::ModeTypical },
        { { "setup", "x", "-remove" }, InstallApplication::ModeTypical },
    };
    // Qt needs its application object before any widget, and each case creates a wizard.
    testApplication();
    for (const auto& c : cases) {
        // An argument vector needs writable characters, so the literals are copied. The list must
        // not change after the pointers are taken from it.
        std::vector<std::string> words(c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& w : words)
            argv.push_back(w.data());
        InstallConfigurationList root;
        InstallApplication application(
            int(argv.size()), argv.data(), new ClassicInstallWizard, &root);
        EXPECT_EQ(application.mode(), c.mode) << words.back();
        EXPECT_EQ(InstallApplication::instance(), &application);
    }
    // Each application ended with its pass of the loop, and the last one has cleared the instance
    // pointer.
    EXPECT_EQ(InstallApplication::instance(), nullptr);
}

} // namespace
