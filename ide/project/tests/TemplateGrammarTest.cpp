/*
 * Runs project template elements through ProjectTemplateWalk, and through NewDomProjectTemplate
 * with its wizard, and checks the project, the files on disk and the messages that result. The
 * walk applies settings and folders to a new project at once, but merely collects the files and
 * the offered choices; a file is added when createFile() is called for its entry afterwards. The
 * tests of the walk take these two steps themselves, while those of the wizard call create() and
 * steer the dialog through wizardRunner. The shared constructor opens a demo solution and loads
 * the grammar template before each test.
 */
#include "TemplateTestSupport.h"

#include "core/XmlPP.h"
#include "ide/project/NewDomProjectTemplate.h"
#include "ide/project/templates/ProjectTemplateWalk.h"

#include <QAbstractButton>
#include <QDomElement>
#include <QProcess>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

const QByteArray demoSolution = "<!DOCTYPE Orvane_Project_File>\n"
                                "<solution Name=\"Demo\" version=\"1\">\n"
                                "  <configuration Name=\"Debug\"/>\n"
                                "  <project Name=\"App\">\n"
                                "    <configuration Name=\"Common\" project_directory=\"App\" "
                                "project_type=\"Executable\"/>\n"
                                "  </project>\n"
                                "</solution>\n";

// Returns just the text, so a property that is not set reads as an empty string. The tests write
// "" for "nothing set in this configuration".
QString ownValue(const ProjectElement* element, const QString& name,
    const QString& configuration = QStringLiteral("Common"))
{
    QString text;
    element->configurationProperty(configuration, name, text);
    return text;
}

// Looks at the direct children of the root; if there is no project among them, the result is a
// null element.
QDomElement firstProject(const QDomDocument& document)
{
    return document.documentElement().firstChildElement(QStringLiteral("project"));
}

// TemplateFixture is a base class, so its window, projects and folder are ready when the
// constructor body below runs. It is given no installation, which leaves $(VindleDir) at the build
// folder.
class TemplateGrammarTest : public ::testing::Test, public TemplateFixture {
protected:
    TemplateGrammarTest()
    {
        openSolution(demoSolution);
        // Taken from a save and not from demoSolution, so that differences in how the file is
        // written out do not upset the comparison made after a cancel.
        original = saved();
        EXPECT_TRUE(reader.load(QStringLiteral(ORV_TEST_DATA "/templates/grammar.xml"), {}, false));
        // The element is part of the reader's document, which is why the reader is a member and
        // lives as long as the test.
        element = firstProject(reader.document());
    }
    ProjectElement* newProject()
    {
        return projects.newProject(projects.root(), QStringLiteral("New"),
            dir.filePath(QStringLiteral("New")), QStringLiteral("Executable"));
    }
    // The element's children applied to a new project "New", staged and committed.
    ProjectElement* applied(ProjectTemplateWalk& walk, const QDomNode& first)
    {
        // The project is made before staging begins, so what is staged is the work of the walk. It
        // is committed before the caller looks at the project.
        ProjectElement* project = newProject();
        projects.beginChanges();
        walk.applyNodes(project, first);
        projects.commitChanges();
        return project;
    }

    XmlPP reader;
    QDomElement element;
    QByteArray original;
};

// A setting can be set, offered or both. SET_AND_OFFERED is applied and its property is in
// settingNames; SET_ONLY is applied but not listed; c_system_include_directories is listed but
// stays empty. Values differ in their macros as well: build_output_directory holds the finished
// "New_out", while build_intermediate_directory keeps $(ProjectName) as text.
TEST_F(TemplateGrammarTest, EachItemIsAppliedOrCollected)
{
    ProjectTemplateWalk walk(projects);
    ProjectElement* project = applied(walk, element.firstChild());

    const struct {
        const char* property;
        const char* configuration;
        const char* value;
    } values[] = {
        { "c_preprocessor_definitions", "Common", "SET_AND_OFFERED" },
        { "c_user_include_directories", "Common", "SET_ONLY" },
        { "c_system_include_directories", "Common", "" },
        { "build_output_directory", "Common", "New_out" },
        { "build_intermediate_directory", "Common", "$(ProjectName)_obj" },
        { "c_additional_options", "Debug", "-Dx" },
        { "c_additional_options", "Common", "" },
    };
    for (const auto& v : values)
        EXPECT_EQ(ownValue(project, v.property, v.configuration), v.value) << v.property;
    EXPECT_EQ(walk.settingNames,
        QStringList({ "c_preprocessor_definitions", "c_system_include_directories" }));
    // An empty configuration name is collected like any other, and shows up as a blank row in the
    // wizard.
    EXPECT_EQ(walk.configurationNames, QStringList({ "Debug", "" }));

    // One "Outer", made by the first element and reused by the second.
    ProjectElement* outer = project->findFolder(QStringLiteral("Outer"));
    ASSERT_NE(outer, nullptr);
    QStringList folders;
    for (ProjectElement* c = project->firstChild(); c; c = c->nextSibling())
        folders.append(c->name());
    // The list holds all direct children, configurations included, so a second Outer or a file
    // added too early would show up here.
    EXPECT_EQ(folders, QStringList({ "Common", "Debug", "Outer" }));
    EXPECT_NE(outer->findFolder(QStringLiteral("Inner")), nullptr);
    EXPECT_NE(outer->findFolder(QStringLiteral("Second")), nullptr);
    EXPECT_EQ(ownValue(outer, QStringLiteral("filter")), QStringLiteral("c"));

    // These are in the order of the walk. The link keeps the macro in its name, while New_text.s
    // already carries the project's name. That file belongs to the folder Outer, the other three
    // directly to the project.
    const struct {
        const char* name;
        bool link;
        ProjectElement* parent;
    } files[] = {
        { "$(ProjectName).s", true, project },
        { "New_text.s", false, outer },
        { "copy.bin", false, project },
        { "empty.s", false, project },
    };
    // Stops on a wrong count, since the loop below reads walk.files by index.
    ASSERT_EQ(walk.files.size(), std::size(files));
    for (std::size_t i = 0; i < std::size(files); ++i) {
        EXPECT_EQ(walk.files.at(i).name, files[i].name);
        EXPECT_EQ(walk.files.at(i).link, files[i].link) << files[i].name;
        EXPECT_EQ(walk.files.at(i).parent, files[i].parent) << files[i].name;
    }
    // Nothing of the walk is a file yet.
    EXPECT_TRUE(ProjectSystem::files(project).isEmpty());
}

TEST_F(TemplateGrammarTest, ChosenFilesGetTheirContent)
{
    const QString source = dir.filePath(QStringLiteral("original.bin"));
    // The length is passed because the first byte is zero and would end a plain C string. The
    // two-byte line end and the byte outside ASCII would show up a copy that went through a text
    // conversion.
    writeFile(source, QByteArray("\x00\x01\r\n\xff line\r\n", 11));
    // Set before the walk and cleared after the last createFile(), so that it holds during both
    // steps. The macro table is global, and the fixture's destructor resets VindleDir but not this
    // macro.
    globalMacroTable.setMacro(QStringLiteral("CopySource"), source);
    ProjectTemplateWalk walk(projects);
    ProjectElement* project = applied(walk, element.firstChild());
    for (const auto& info : std::as_const(walk.files))
        ASSERT_NE(walk.createFile(info, {}), nullptr) << info.name.toStdString();
    globalMacroTable.setMacro(QStringLiteral("CopySource"), QString());

    const QString projectDir = dir.filePath(QStringLiteral("New"));
    EXPECT_EQ(readFile(projectDir + "/New_text.s"), QByteArray("line one\nline two\n"));
    QProcess cmp;
    // cmp compares the two files byte by byte and exits with 0 when they are equal.
    cmp.start(QStringLiteral("cmp"), { source, projectDir + "/copy.bin" });
    ASSERT_TRUE(cmp.waitForFinished());
    EXPECT_EQ(cmp.exitCode(), 0) << cmp.readAllStandardOutput().toStdString();
    // An entry in the project does not imply a file on disk: neither empty.s nor the link is
    // written, yet both are listed below.
    EXPECT_FALSE(QFileInfo::exists(projectDir + "/empty.s"));
    EXPECT_FALSE(QFileInfo::exists(projectDir + "/$(ProjectName).s"));
    QStringList entries;
    for (ProjectElement* file : ProjectSystem::files(project))
        entries.append(file->fileName());
    // New_text.s comes first although it was collected second. Its folder Outer was made during
    // the walk, before any file was added, so it stands ahead of the files placed directly in the
    // project.
    EXPECT_EQ(entries, QStringList({ "New_text.s", "$(ProjectName).s", "copy.bin", "empty.s" }));
    EXPECT_TRUE(messages.isEmpty());
}

// A file whose path leaves the project folder still gets its entry, but nothing is written and one
// warning names it. The names leave in different ways: "../escape.s" leads from New to the folder
// above, the second is an absolute path, and the last two look local but pass through a symbolic
// link to "outside".
TEST_F(TemplateGrammarTest, FilesOutsideTheProjectAreNotWritten)
{
    const QString outside = dir.filePath(QStringLiteral("outside"));
    QDir().mkpath(outside);
    QDir().mkpath(dir.filePath(QStringLiteral("New")));
    ASSERT_TRUE(QFile::link(outside, dir.filePath(QStringLiteral("New/link"))));
    const QString source = dir.filePath(QStringLiteral("source.s"));
    writeFile(source, "copied\n");
    const struct {
        QString name;
        QString written;
        bool fromSource;
    } cases[] = {
        { QStringLiteral("../escape.s"), dir.filePath(QStringLiteral("escape.s")), false },
        { outside + "/absolute.s", outside + "/absolute.s", false },
        { QStringLiteral("link/through.s"), outside + "/through.s", false },
        { QStringLiteral("link/copied.s"), outside + "/copied.s", true },
    };
    for (const auto& c : cases) {
        messages.clear();
        const QByteArray text = c.fromSource ? "<project><file name=\"" + c.name.toUtf8()
                + "\" source=\"" + source.toUtf8() + "\" action=\"open\"/></project>"
                                             : "<project><file name=\"" + c.name.toUtf8()
                + "\" action=\"open\"><![CDATA[text\n]]></file></project>";
        XmlPP small;
        ASSERT_TRUE(small.parseSource(text, dir.filePath(QStringLiteral("t.xml"))));
        ProjectTemplateWalk walk(projects);
        ProjectElement* project = applied(walk, small.document().documentElement().firstChild());
        ASSERT_EQ(walk.files.size(), 1);
        ProjectTemplateWalk::FileHooks hooks;
        hooks.warning = [this](const QString& t) { messages.append(t); };
        // The templates carry action="open", so this record shows that no editor is opened for a
        // file that was not written.
        hooks.editFile = [this](const QString& p) { services.edited.append(p); };
        ProjectElement* file = walk.createFile(walk.files.first(), hooks);
        ASSERT_NE(file, nullptr) << c.name.toStdString();
        EXPECT_EQ(file->parent(), project);
        EXPECT_FALSE(QFileInfo::exists(c.written)) << c.written.toStdString();
        // Stops on a wrong count, since first() needs an entry.
        ASSERT_EQ(messages.size(), 1) << c.name.toStdString();
        EXPECT_TRUE(messages.first().contains(QFileInfo(c.written).fileName()))
            << messages.first().toStdString();
        // Removes the project so that the next round can make another one called "New" in the same
        // place.
        projects.removeElement(project, true);
    }
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(services.edited.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList({ "escape.s" }), QStringList());
}

TEST_F(TemplateGrammarTest, OnlyARegularFileIsCopied)
{
    // /dev/zero has no end, so a copy that read until the end of the file would not return, and a
    // folder has no bytes to copy. For both, the project entry is made but copy.bin is not.
    for (const QString& source : { QStringLiteral("/dev/zero"), dir.path() }) {
        XmlPP small;
        ASSERT_TRUE(small.parseSource(
            "<project><file name=\"copy.bin\" source=\"" + source.toUtf8() + "\"/></project>",
            dir.filePath(QStringLiteral("t.xml"))));
        ProjectTemplateWalk walk(projects);
        ProjectElement* project = applied(walk, small.document().documentElement().firstChild());
        ASSERT_EQ(walk.files.size(), 1);
        EXPECT_NE(walk.createFile(walk.files.first(), {}), nullptr);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("New/copy.bin"))))
            << source.toStdString();
        projects.removeElement(project, true);
    }
}

TEST_F(TemplateGrammarTest, TheWizardOffersEachChoiceWithFinishOnEveryPage)
{
    QStringList titles;
    QStringList fileRows;
    QStringList configurationRows;
    int finishOnEveryPage = 0;
    // Plays the user while create() waits for the dialog. The wizard has to be shown first,
    // because isVisible() is false for the buttons of a hidden window.
    wizardRunner = [&](QWizard* wizard) {
        wizard->show();
        for (int i = 0; i < 3; ++i) {
            titles.append(wizard->currentPage()->title());
            // The condition adds 1 for a page with a usable Finish button, so three such pages
            // give 3.
            finishOnEveryPage += wizard->button(QWizard::FinishButton)->isVisible()
                && wizard->button(QWizard::FinishButton)->isEnabled();
            // No tree is looked up on the first page; the null list then ends the loop below
            // before it starts.
            auto* list = i == 0 ? nullptr : wizard->currentPage()->findChild<QTreeWidget*>();
            for (int g = 0; list && g < list->topLevelItemCount(); ++g) {
                QTreeWidgetItem* group = list->topLevelItem(g);
                // Top-level rows are taken as they are. Their children are indented by two spaces
                // and their two columns joined by a bar, as in "  copy.bin| copy.bin".
                QStringList& rows = i == 1 ? fileRows : configurationRows;
                rows.append(group->text(0));
                for (int f = 0; f < group->childCount(); ++f)
                    rows.append("  " + group->child(f)->text(0) + "|" + group->child(f)->text(1));
            }
            // Row 1 is "Project files" and its first child is New_text.s, the one file missing
            // from the entries at the end.
            if (i == 1)
                list->topLevelItem(1)->child(0)->setCheckState(0, Qt::Unchecked);
            wizard->next();
        }
        wizard->button(QWizard::FinishButton)->click();
        return wizard->result();
    };
    NewDomProjectTemplate t(nullptr, "G", "Grammar", "Executable", "", QPixmap(), element);
    ProjectElement* project = t.create(projects.root(), "New", dir.filePath(QStringLiteral("New")));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(titles,
        QStringList({ "Choose common project settings", "Select files to add to project",
            "Select configurations to add to project" }));
    EXPECT_EQ(finishOnEveryPage, 3);
    EXPECT_EQ(fileRows,
        QStringList(
            { "Links to system files", "  $(ProjectName).s| $(ProjectName).s", "Project files",
                "  New_text.s| New_text.s", "  copy.bin| copy.bin", "  empty.s| empty.s" }));
    EXPECT_EQ(configurationRows, QStringList({ "Debug", "" }));
    // The unchecked file was not added; the others were.
    QStringList entries;
    for (ProjectElement* file : ProjectSystem::files(project))
        entries.append(file->fileName());
    EXPECT_EQ(entries, QStringList({ "$(ProjectName).s", "copy.bin", "empty.s" }));
}

// After a cancel the new project must be gone, no file may have been written, and the solution
// must save to the same bytes as before the template was tried.
TEST_F(TemplateGrammarTest, CancelLeavesTheSolutionAsItWas)
{
    // Clicking Cancel sets the result to Rejected, and create() answers that with null.
    wizardRunner = [](QWizard* wizard) {
        wizard->show();
        wizard->button(QWizard::CancelButton)->click();
        return wizard->result();
    };
    NewDomProjectTemplate t(nullptr, "G", "Grammar", "Executable", "", QPixmap(), element);
    EXPECT_EQ(t.create(projects.root(), "New", dir.filePath(QStringLiteral("New"))), nullptr);
    EXPECT_EQ(ProjectSystem::findProject(projects.root(), QStringLiteral("New")), nullptr);
    EXPECT_EQ(saved(), original);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("New/New_text.s"))));
}

TEST_F(TemplateGrammarTest, ATemplateWithNothingToChooseShowsNoWizard)
{
    int shown = 0;
    // Rejects the dialog, so a wizard shown by mistake would make create() fail as well as raise
    // the count.
    wizardRunner = [&](QWizard*) {
        ++shown;
        return int(QDialog::Rejected);
    };
    XmlPP small;
    ASSERT_TRUE(small.parseSource("<t><project><folder name=\"Src\"/></project></t>", "t.xml"));
    NewDomProjectTemplate t(
        nullptr, "G", "Plain", "Library", "", QPixmap(), firstProject(small.document()));
    ProjectElement* project = t.create(projects.root(), "Plain", dir.filePath("Plain"));
    ASSERT_NE(project, nullptr);
    EXPECT_EQ(shown, 0);
    // Leaving out the wizard must not leave out the walk: the folder is still made.
    EXPECT_NE(project->findFolder(QStringLiteral("Src")), nullptr);
}

} // namespace
