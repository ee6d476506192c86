/*
 * Drives the installer's message box and locate dialog with scripted reactions in place of a user.
 * A DialogAnswers object has to exist before the dialog runs: its callback receives the open
 * QDialog, looks at it and then ends it with a button or a key. The locate tests share the macro
 * table, which is a single instance, so their fixture sets SrcDir before each test. Browsing is
 * answered by a hook that records the requests and is taken out again afterwards.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallCheckMessageBox.h"
#include "installer/InstallDialogs.h"
#include "installer/InstallFindFileDialog.h"
#include "installer/InstallMacros.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The box's buttons from left to right, as laid out.
std::vector<QPushButton*> buttonsInOrder(QDialog& dialog)
{
    // findChildren follows the object tree, which need not match the screen, so the buttons are
    // sorted by x. This needs positions the layout has already assigned, which is why it is called
    // on an open dialog.
    QList<QPushButton*> list = dialog.findChildren<QPushButton*>();
    std::vector<QPushButton*> buttons(list.begin(), list.end());
    std::sort(buttons.begin(), buttons.end(),
        [](QPushButton* a, QPushButton* b) { return a->x() < b->x(); });
    return buttons;
}

TEST(InstallMessageBox, QuestionShowsItsFiveButtonsInOrder)
{
    defineTestMacros();
    std::vector<std::string> labels;
    std::string caption;
    std::string defaultButton;
    // The box can be reached only while question runs, so its texts are copied into locals here
    // and compared after it returns.
    DialogAnswers answers([&](QDialog& dialog) {
        caption = dialog.windowTitle().toStdString();
        for (QPushButton* button : buttonsInOrder(dialog)) {
            labels.push_back(button->text().toStdString());
            if (button->isDefault())
                defaultButton = button->text().toStdString();
            EXPECT_EQ(button->width(), 88);
        }
        // pressButton yields a callable that is applied here at once. It has to come last, because
        // the press ends the dialog that the loop above reads.
        pressButton(QStringLiteral("No to A&ll"))(dialog);
    });
    EXPECT_EQ(question(QStringLiteral("Older version of $(Product) already exists"),
                  QStringLiteral("Do you want to overwrite?"), InstallButtonYes),
        InstallButtonNoToAll);
    EXPECT_EQ(labels,
        (std::vector<std::string> { "&Yes", "Yes to &All", "&No", "No to A&ll", "&Cancel" }));
    EXPECT_EQ(caption, "Halvex for MSP430 1.4 Setup");
    EXPECT_EQ(defaultButton, "&Yes");
}

TEST(InstallMessageBox, EscapeAnswersZero)
{
    defineTestMacros();
    std::string heading;
    DialogAnswers answers([&](QDialog& dialog) {
        heading = dialog.findChild<QLabel*>(QStringLiteral("heading"))->text().toStdString();
        QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    // Escape yields 0 even though Cancel is among the buttons, so a caller that compares only with
    // InstallButtonCancel does not notice this way out.
    EXPECT_EQ(
        messageBox(QStringLiteral("Cannot remove $(Product)"), QStringLiteral("text"),
            InstallButtonRetry | InstallButtonIgnore | InstallButtonCancel, InstallButtonRetry),
        0);
    EXPECT_EQ(heading, "Cannot remove Halvex for MSP430");
    EXPECT_EQ(answers.count, 1);
}

TEST(InstallMessageBox, DefaultOutsideTheSetMarksNoButton)
{
    const struct {
        int buttons;
        int defaultButton;
        const char* marked;
    } cases[] = {
        { InstallButtonYes | InstallButtonNo, InstallButtonNo, "&No" },
        { InstallButtonYes | InstallButtonNo, InstallButtonOk, "" },
        { InstallButtonOk, 0, "" },
    };
    // Qt widgets need an application object before they are constructed, and these boxes are built
    // without ever being run.
    testApplication();
    for (const auto& c : cases) {
        InstallCheckMessageBox box(
            QStringLiteral("h"), QStringLiteral("t"), c.buttons, c.defaultButton);
        std::string marked;
        // Appending instead of assigning lets a second default button show: Yes and No both marked
        // would give "&Yes&No" and match no row.
        for (QPushButton* button : box.findChildren<QPushButton*>())
            if (button->isDefault())
                marked += button->text().toStdString();
        EXPECT_EQ(marked, c.marked) << c.buttons << " " << c.defaultButton;
    }
}

class LocateDialog : public testing::Test {
protected:
    void SetUp() override
    {
        defineTestMacros();
        // value returns a reference into the table, so the assignment writes the macro. It follows
        // defineTestMacros so that this value is the one that stands.
        InstallMacroTable::instance().value(QStringLiteral("SrcDir")) = QStringLiteral("/media/cd");
    }
    // A hook set by a test captures that test's locals by reference and must not outlive them.
    void TearDown() override { setInstallFileHook(nullptr); }
};

TEST_F(LocateDialog, KindCaptionAndStartFromTheTemplate)
{
    const QString destination = InstallApplication::expandMacros(QStringLiteral("$(DestDir)"));
    // The first row names both macros and still counts as a source folder. For the folder kinds
    // the field starts with the macro's value alone, so "$(SrcDir)/bin/$(DestDir)" starts at
    // /media/cd, without the /bin. A template without a macro is a file and starts with its full
    // path.
    const struct {
        const char* pathTemplate;
        InstallFindFileDialog::Kind kind;
        const char* caption;
        QString start;
    } cases[] = {
        { "$(SrcDir)/bin/$(DestDir)", InstallFindFileDialog::SourceFolder,
            "Locate Installation Folder", QStringLiteral("/media/cd") },
        { "$(DestDir)/bin", InstallFindFileDialog::DestinationFolder,
            "Locate Halvex for MSP430 Folder", destination },
        { "/media/cd/Setup.exe", InstallFindFileDialog::File, "Locate File",
            QStringLiteral("/media/cd/Setup.exe") },
    };
    testApplication();
    for (const auto& c : cases) {
        InstallFindFileDialog dialog(nullptr, QString::fromUtf8(c.pathTemplate));
        EXPECT_EQ(dialog.kind(), c.kind) << c.pathTemplate;
        EXPECT_EQ(dialog.windowTitle().toStdString(), c.caption);
        EXPECT_EQ(dialog.lineEdit()->text(), c.start) << c.pathTemplate;
    }
    InstallFindFileDialog file(nullptr, QStringLiteral("/media/cd/Setup.exe"));
    EXPECT_EQ(file.findChild<QLabel*>(QStringLiteral("missing"))->text(),
        QStringLiteral("<p>Cannot find the file named:<p>/media/cd/Setup.exe"));
    EXPECT_TRUE(file.findChild<QLabel*>(QStringLiteral("prompt"))
                    ->text()
                    .startsWith(QStringLiteral("<p>Please locate the Setup.exe file and then")));
}

TEST_F(LocateDialog, TypingMovesTheMacroAtOnceAndCancelKeepsIt)
{
    DialogAnswers answers([](QDialog& dialog) {
        auto* edit = dialog.findChild<QLineEdit*>();
        edit->clear();
        QTest::keyClicks(edit, QStringLiteral("/mnt/dvd"));
        // Checked while the dialog is still open, so it is the typing that writes the macro and
        // not a button.
        EXPECT_EQ(InstallMacroTable::instance().value(QStringLiteral("SrcDir")),
            QStringLiteral("/mnt/dvd"));
        pressButton(QStringLiteral("&Cancel"))(dialog);
    });
    InstallFindFileDialog dialog(nullptr, QStringLiteral("$(SrcDir)/bin"));
    EXPECT_EQ(runInstallDialog(dialog), 0);
    EXPECT_EQ(
        InstallMacroTable::instance().value(QStringLiteral("SrcDir")), QStringLiteral("/mnt/dvd"));
    // The path is still the unexpanded template, so expanding it now gives /mnt/dvd/bin, although
    // the dialog was cancelled.
    EXPECT_EQ(dialog.path(), QStringLiteral("$(SrcDir)/bin"));
}

TEST_F(LocateDialog, BrowseStoresAChoiceAndIgnoresACancel)
{
    std::vector<InstallFileRequest> requests;
    QString answer = QStringLiteral("/srv/setup");
    // answer is captured by reference, so assigning to it later changes what the next click on the
    // browse button gets.
    setInstallFileHook([&](const InstallFileRequest& request) {
        requests.push_back(request);
        return answer;
    });
    testApplication();
    InstallFindFileDialog dialog(nullptr, QStringLiteral("$(DestDir)/bin/orvane"));
    auto* browse = dialog.findChild<QToolButton*>();
    browse->click();
    EXPECT_EQ(InstallMacroTable::instance().value(QStringLiteral("DestDir")),
        QStringLiteral("/srv/setup"));
    EXPECT_EQ(dialog.lineEdit()->text(), QStringLiteral("/srv/setup"));
    // An empty answer plays the chooser being cancelled; the earlier choice has to survive it.
    answer.clear();
    browse->click();
    EXPECT_EQ(InstallMacroTable::instance().value(QStringLiteral("DestDir")),
        QStringLiteral("/srv/setup"));
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].kind, InstallFileRequest::ExistingDirectory);
    EXPECT_EQ(requests[0].caption, QStringLiteral("Please locate Halvex for MSP430 folder."));
    EXPECT_EQ(requests[1].start, QStringLiteral("/srv/setup"));

    InstallFindFileDialog file(nullptr, QStringLiteral("/media/cd/Setup.exe"));
    answer = QStringLiteral("/mnt/Setup.exe");
    file.findChild<QToolButton*>()->click();
    EXPECT_EQ(requests.back().kind, InstallFileRequest::OpenFile);
    // For a file the choice ends up in the dialog's path, where the folder case above stored it in
    // DestDir.
    EXPECT_EQ(file.path(), QStringLiteral("/mnt/Setup.exe"));
}

} // namespace
