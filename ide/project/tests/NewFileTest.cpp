/*
 * Checks how new files start out: the lookup of template texts, the dialog that offers templates,
 * and the creation of the file itself. With a project item the template's text is looked up, its
 * macros are expanded and the file joins the project as a step that can be undone; with none the
 * file is created empty. A template can also create a file without the dialog, which lets a test
 * pass its own macro values.
 */
#include "TemplateTestSupport.h"

#include "ide/project/NewFileDialog.h"
#include "ide/project/NewFileTemplate.h"
#include "ide/project/ProjectItem.h"
#include "ide/widgets/TreeDialogListView.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// project_directory is what makes the dialog propose the App folder below the temporary one.
const QByteArray demoSolution = "<!DOCTYPE Orvane_Project_File>\n"
                                "<solution Name=\"Demo\" version=\"1\">\n"
                                "  <configuration Name=\"Debug\"/>\n"
                                "  <project Name=\"App\">\n"
                                "    <configuration Name=\"Common\" project_directory=\"App\" "
                                "project_type=\"Executable\"/>\n"
                                "  </project>\n"
                                "</solution>\n";

class NewFileTest : public ::testing::Test, public TemplateFixture {
protected:
    NewFileTest()
        : TemplateFixture(QStringLiteral(ORV_TEST_DATA "/templates/install"))
    {
        // Template texts are reset on both sides of a test, so none read from this install folder
        // carries over to another test.
        resetTemplateTexts();
    }
    ~NewFileTest() override { resetTemplateTexts(); }
};

TEST_F(NewFileTest, TemplateTextLookup)
{
    // The null flag is needed beside the text because QString compares a null string equal to an
    // empty one. The lookup is case-sensitive: "c/C File" finds an entry of its own, while "C/c
    // File" finds none. A missing entry and an unusable one both come back null.
    const struct {
        const char* reference;
        const char* text;
        bool null;
    } cases[] = {
        { "C/C File", "/* $(InputFileName) in $(ProjectName), $(Caller) */\n", false },
        { "c/C File", "lower case", false },
        { "C/c File", "", true },
        { "Misc/Two Comments", "", true },
        { "Misc/One Comment", "after a comment", false },
        { "Misc/Not CDATA", "", true },
        { "Misc/Absent", "", true },
    };
    for (const auto& c : cases) {
        const QString text = templateText(QString::fromLatin1(c.reference));
        EXPECT_EQ(text, QString::fromLatin1(c.text)) << c.reference;
        EXPECT_EQ(text.isNull(), c.null) << c.reference;
    }
}

TEST_F(NewFileTest, AFileInAProjectStartsFromTheExpandedText)
{
    openSolution(demoSolution);
    ProjectItem* app = window.findItemByPath(
        window.getTopProjectItem(), QStringLiteral("Demo;App").split(u';'), 0);
    ASSERT_NE(app, nullptr);
    NewFileTemplate c(nullptr, "C", "C File", "Creates a C source file.", "c", QPixmap());
    NewFileTemplate two(nullptr, "Misc", "Two Comments", "", "txt", QPixmap());
    NewFileDialog dialog(nullptr, app);
    dialog.addTemplate(&c);
    dialog.addTemplate(&two);
    dialog.setCurrentGroup("C");
    // The second template belongs to Misc, so the C group shows a single icon.
    EXPECT_EQ(dialog.templateView()->count(), 1);
    EXPECT_EQ(dialog.templateView()->item(0)->text(), QStringLiteral("C File (.c)"));
    EXPECT_EQ(dialog.descriptionText()->text(), QStringLiteral("Creates a C source file."));
    EXPECT_TRUE(dialog.addToProjectRadio()->isChecked());
    const QString location = dir.filePath(QStringLiteral("App"));
    EXPECT_EQ(dialog.locationLineEdit()->text(), location);
    // "<Enter name>" is selected: typing replaces it, and until then OK stays off.
    EXPECT_EQ(dialog.nameLineEdit()->text(), QStringLiteral("<Enter name>"));
    EXPECT_FALSE(dialog.okPushButton()->isEnabled());
    QTest::keyClicks(dialog.nameLineEdit(), "main");
    ASSERT_TRUE(dialog.okPushButton()->isEnabled());
    dialog.okPushButton()->click();

    const QString path = location + "/main.c";
    // $(InputFileName) gives main.c and $(ProjectName) gives App, while $(Caller) has no value
    // here and stays as written.
    EXPECT_EQ(readFile(path), QByteArray("/* main.c in App, $(Caller) */\n"));
    EXPECT_EQ(services.opened, QStringList(path));
    ASSERT_NE(window.currentItem(), nullptr);
    EXPECT_EQ(window.currentItem()->text(0), QStringLiteral("main.c"));
    EXPECT_TRUE(window.canUndo());

    // A build macro wins over the caller's entry of the same name; two comments before the
    // text give an empty file.
    c.create(app, location + "/second.c",
        { { QStringLiteral("ProjectName"), QStringLiteral("caller") },
            { QStringLiteral("Caller"), QStringLiteral("kept") } });
    EXPECT_EQ(readFile(location + "/second.c"), QByteArray("/* second.c in App, kept */\n"));
    two.create(app, location + "/notes.txt", {});
    // Checked on its own because the expected content is empty and would not prove that a file was
    // written.
    EXPECT_TRUE(QFileInfo::exists(location + "/notes.txt"));
    EXPECT_EQ(readFile(location + "/notes.txt"), QByteArray());
}

TEST_F(NewFileTest, OutsideAProjectTheFileIsEmpty)
{
    NewFileTemplate c(nullptr, "C", "C File", "Creates a C source file.", "c", QPixmap());
    // Without a project item there is nothing to link the file to, so the choice is fixed on "not
    // linked" and both buttons are disabled.
    NewFileDialog dialog(nullptr, nullptr);
    dialog.addTemplate(&c);
    dialog.setCurrentGroup("C");
    EXPECT_TRUE(dialog.notLinkedRadio()->isChecked());
    EXPECT_FALSE(dialog.notLinkedRadio()->isEnabled());
    EXPECT_FALSE(dialog.addToProjectRadio()->isEnabled());
    dialog.nameLineEdit()->setText(QStringLiteral("loose"));
    dialog.locationLineEdit()->setText(dir.path());
    // With no category that holds templates there is no icon, and OK is off.
    dialog.setCurrentGroup("Nothing");
    EXPECT_EQ(dialog.templateView()->count(), 0);
    EXPECT_FALSE(dialog.okPushButton()->isEnabled());
    // Name and location were set before the group changed and still stand, so OK comes back
    // without retyping.
    dialog.setCurrentGroup("C");
    ASSERT_TRUE(dialog.okPushButton()->isEnabled());
    dialog.okPushButton()->click();
    const QString path = dir.filePath(QStringLiteral("loose.c"));
    EXPECT_TRUE(QFileInfo::exists(path));
    EXPECT_EQ(readFile(path), QByteArray());
    EXPECT_EQ(services.opened, QStringList(path));
    // Pictures are taken only when ORV_DIALOG_SHOTS names a folder; a plain run does not show the
    // dialog.
    if (const QString shots = qEnvironmentVariable("ORV_DIALOG_SHOTS"); !shots.isEmpty()) {
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(shots + "/new-file.png");
    }
}

} // namespace
