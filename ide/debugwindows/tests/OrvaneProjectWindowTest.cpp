// The target commands the explorer of the target-aware main window adds to executable
// projects: memory map and section placement, viewed or imported, and the target processor.

#include "ide/debugwindows/OrvaneProjectWindow.h"
#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroupRegistry.h"
#include "ide/project/ProjectItem.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QDir>
#include <QFile>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Records the paths the explorer asks to have opened, in order, and answers with Debug as the
// build configuration. The other services do nothing.
struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString&, const QString&) override { }
    void openFile(const QString& path) override { opened << path; }
    QStringList opened;
};

// Makes the folder first, because QFile does not create missing directories and the open would
// fail.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
}

// A file that cannot be opened reads as "(missing)", so it cannot be taken for an empty one.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Separators appear as "-", so comparing the list checks the grouping of the entries as well as
// their order.
QStringList texts(const QMenu* menu)
{
    QStringList result;
    for (QAction* action : menu->actions())
        result << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return result;
}

// One property group with two processors. The order of the entries fixes their indexes in the
// menu: F149 is 0 and the default, F1611 is 1.
const QByteArray groups = "<propertyGroups>\n"
                          "  <group name=\"Target\" group=\"Target Options\" short=\"Target "
                          "Processor\" long=\"The processor.\" default=\"F149\">\n"
                          "    <groupEntry name=\"F149\"/>\n"
                          "    <groupEntry name=\"F1611\"/>\n"
                          "  </group>\n"
                          "</propertyGroups>\n";

// The run of blanks before start matters: the import test expects the imported copy to differ from
// these bytes.
const QByteArray map = "<!DOCTYPE Board_Memory_Definition_File>\n"
                       "<Root name=\"MSP430F149\">\n"
                       "  <MemorySegment name=\"FLASH\"   start=\"0x1100\" size=\"0xEF00\"/>\n"
                       "</Root>\n";

// A solution with an executable E whose memory map lies outside its folder, an externally
// built executable X and a library L, all choosing their processor from one group file.
class OrvaneProjectWindowTest : public ::testing::Test {
protected:
    // The files are written first, then the projects are made and pointed at them, and the window
    // gets its rows last, when the properties are already set.
    OrvaneProjectWindowTest()
    {
        writeFile(dir.filePath("groups.xml"), groups);
        writeFile(dir.filePath("maps/board.xml"), map);
        root = projects.newSolution(QStringLiteral("Demo"), dir.path());
        executable = addProject("E", "Executable");
        external = addProject("X", "Externally Built Executable");
        library = addProject("L", "Library");
        PropertyClass* groupsFile
            = system.propertyClass(QStringLiteral("property_groups_file_path"));
        PropertyClass* mapFile = system.propertyClass(QStringLiteral("linker_memory_map_file"));
        // The properties are set under Common, so a lookup for Debug reaches them as well. The
        // library gets the map too, which means that its empty menu is not owed to a missing
        // setting.
        for (ProjectElement* p : { executable, external, library }) {
            ProjectSystem::setProjectProperty(p, groupsFile, "Common", dir.filePath("groups.xml"));
            ProjectSystem::setProjectProperty(p, mapFile, "Common", dir.filePath("maps/board.xml"));
        }
        window.addElementItems(root);
        // Dialogs are answered without being shown. A dialog that is not a message box leaves an
        // empty entry in asked, so it still counts.
        setModalDialogRunner([this](QDialog* dialog) {
            auto* box = qobject_cast<VindleMessageBox*>(dialog);
            asked.append(box ? box->text() : QString());
            return answer;
        });
    }
    // The runner captures this and has to go before the fixture does. The solution is closed while
    // the build system and the window still exist, since members are destroyed after this body.
    ~OrvaneProjectWindowTest() override
    {
        setModalDialogRunner({});
        projects.closeSolution();
    }
    ProjectElement* addProject(const char* name, const char* type)
    {
        QDir().mkpath(dir.filePath(name));
        return projects.newProject(
            root, QString::fromLatin1(name), dir.filePath(name), QString::fromLatin1(type));
    }
    // Returns the entries added for a project. It also makes the project's row current and brings
    // the window's actions up to date for it, so the tests call it before they activate an action
    // or ask whether it is enabled.
    QStringList extension(ProjectElement* project)
    {
        QMenu menu;
        ProjectItem* row = window.findItem(project);
        EXPECT_NE(row, nullptr);
        window.listView()->setCurrentItem(row);
        return texts(window.extendContextMenu(&menu, row, QStringLiteral("Debug")));
    }

    QTemporaryDir dir;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ServicesDouble services;
    // Declared after projects and services, to which it is given access, so that it is destroyed
    // before them.
    OrvaneProjectWindow window { projects, &services, nullptr };
    ProjectElement* root = nullptr;
    ProjectElement* executable = nullptr;
    ProjectElement* external = nullptr;
    ProjectElement* library = nullptr;
    QStringList asked;
    // What the dialogs return. It starts as No, so a test has to choose overwriting explicitly.
    int answer = VindleMessageBox::No;
};

} // namespace

// An executable gets both groups of entries, an externally built one only the memory map and the
// processor, and a library none at all.
TEST_F(OrvaneProjectWindowTest, EachProjectKindGetsItsEntries)
{
    // The executable has no section placement file: its entries are shown but disabled.
    EXPECT_EQ(extension(executable),
        (QStringList { "View Memor&y Map", "Import Memor&y Map", "-", "View Section Placement",
            "Import Section Placement", "-", "Target Processor" }));
    EXPECT_TRUE(window.viewMemoryMapAction->isEnabled());
    EXPECT_FALSE(window.viewSectionPlacementAction->isEnabled());
    EXPECT_EQ(extension(external),
        (QStringList { "View Memor&y Map", "Import Memor&y Map", "-", "Target Processor" }));
    EXPECT_TRUE(extension(library).isEmpty());
}

// Two different effects: a map file that is part of the project removes the entry from the menu,
// while a file that is missing on disk leaves the actions there but disabled.
TEST_F(OrvaneProjectWindowTest, AMemoryMapInTheBuildOrAMissingFileChangesTheEntries)
{
    projects.addFileByFilter(executable, dir.filePath("maps/board.xml"));
    // The file was added through the project system, so the window's rows are brought up to date
    // before the menu is asked for again.
    window.refresh();
    const QStringList withFile = extension(executable);
    EXPECT_FALSE(withFile.contains(QStringLiteral("View Memor&y Map")));
    EXPECT_EQ(withFile.last(), QStringLiteral("Target Processor"));

    QFile::remove(dir.filePath("maps/board.xml"));
    // Called for its effect on the actions; without it they would keep the state worked out while
    // the file still existed.
    extension(external);
    EXPECT_FALSE(window.viewMemoryMapAction->isEnabled());
    EXPECT_FALSE(window.importMemoryMapAction->isEnabled());
}

TEST_F(OrvaneProjectWindowTest, ViewOpensTheFileTheBuildUses)
{
    extension(executable);
    window.viewMemoryMapAction->activate();
    EXPECT_EQ(services.opened, QStringList { dir.filePath("maps/board.xml") });
}

// Imports three times: answered No, answered Yes, and once more with Yes still in force. The
// target is the project's own folder with the file name of the source, here E/board.xml.
TEST_F(OrvaneProjectWindowTest, ImportWritesTheModelsCopyIntoSystemFilesAndAsksBeforeOverwriting)
{
    const QString destination = dir.filePath("E/board.xml");
    writeFile(destination, "old");
    extension(executable);
    window.importMemoryMapAction->activate();
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(),
        QStringLiteral("The file \"%1\" already exists.\nDo you want to overwrite \"%1\"?")
            .arg(destination));
    // No must leave both sides alone: the file keeps its bytes and the project gains no entry for
    // it.
    EXPECT_EQ(readFile(destination), QByteArray("old"));
    EXPECT_FALSE(projects.containsFile(executable, Path(destination)));

    answer = VindleMessageBox::Yes;
    window.importMemoryMapAction->activate();
    const QByteArray copy = readFile(destination);
    EXPECT_NE(copy, QByteArray("old"));
    // The model writes its own form: the segment's attributes lose the extra blanks.
    EXPECT_TRUE(copy.contains("MemorySegment")) << copy.toStdString();
    EXPECT_NE(copy, map);
    ProjectElement* folder = nullptr;
    // Looks through the direct children only; the import is expected to have made the folder
    // there.
    for (ProjectElement* c = executable->firstChild(); c; c = c->nextSibling())
        if (c->kind() == ProjectElement::Folder && c->name() == QLatin1String("System Files"))
            folder = c;
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(projects.containsFile(folder, Path(destination)));
    // The check for well-formed XML runs only where xmllint is installed; elsewhere the test goes
    // on without it.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (!xmllint.isEmpty()) {
        EXPECT_EQ(QProcess::execute(xmllint, { QStringLiteral("--noout"), destination }), 0);
    }

    // A second import keeps the one row.
    window.importMemoryMapAction->activate();
    // The file is written again, but the project already has it, so the folder must still hold a
    // single entry.
    int rows = 0;
    for (ProjectElement* c = folder->firstChild(); c; c = c->nextSibling())
        ++rows;
    EXPECT_EQ(rows, 1);
}

// The configuration that already holds a value is the one that gets changed; a project without any
// value gets it in Common.
TEST_F(OrvaneProjectWindowTest, TheProcessorIsWrittenWhereItWasSetElseInCommon)
{
    PropertyGroupClass* target = nullptr;
    const auto chooseSecond = [&](ProjectElement* project) {
        extension(project);
        window.targetProcessorMenuAboutToShow();
        // Looked up after the menu has been filled, and kept in the outer variable because the
        // checks below need the same property class.
        target = thePropertyGroupRegistry->findGroupClass(QStringLiteral("Target"));
        EXPECT_EQ(texts(window.targetProcessorMenu), (QStringList { "F149", "F1611" }));
        window.targetProcessorChanged(1);
    };
    chooseSecond(external);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(ProjectSystem::elementPropertyValue(external, target, "Common"), "F1611");
    // elementPropertyValue gives what is set at this element and configuration alone. It is empty
    // here although Common now has F1611 and the group has a default.
    EXPECT_TRUE(ProjectSystem::elementPropertyValue(external, target, "Debug").isEmpty());

    // Gives the executable a value of its own in Debug. Choosing index 1 must replace it there
    // with F1611 and leave Common without one; a value written to Common would be hidden by the
    // old one in Debug.
    ProjectSystem::setProjectProperty(executable, target, "Debug", "F149");
    chooseSecond(executable);
    EXPECT_EQ(ProjectSystem::elementPropertyValue(executable, target, "Debug"), "F1611");
    EXPECT_TRUE(ProjectSystem::elementPropertyValue(executable, target, "Common").isEmpty());
    // The menu checks the current choice.
    window.targetProcessorMenuAboutToShow();
    EXPECT_TRUE(window.targetProcessorMenu->actions().at(1)->isChecked());
    EXPECT_FALSE(window.targetProcessorMenu->actions().at(0)->isChecked());
}
