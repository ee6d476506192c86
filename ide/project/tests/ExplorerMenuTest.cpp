// The explorer's tool bar, row commands and the context menu of each kind of row, with the
// program's own command table.

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/gui/FileType.h"
#include "ide/commands/Actions.h"
#include "ide/project/ProjectItem.h"
#include "ide/project/ProjectWindow.h"
#include "ide/services/ExplorerServices.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Writes down what the window asks for, as short strings that a test can compare in order. Files
// are told apart by ending alone, so they need not exist for their type to be known.
struct ServicesDouble : ExplorerServices {
    void openTextEditorAt(const QString&, int, int) override { }
    QString buildConfiguration() const override { return QStringLiteral("Debug"); }
    void addFavorite(const QString& text, const QString& link) override
    {
        // One call adds two entries, text and then link, so a size of 2 means a single favorite.
        favorites << text << link;
    }
    void openFile(const QString& path) override { calls << "open " + path; }
    void openFileAs(const QString& path, OpenKind kind) override
    {
        // The number is the OpenKind value, so a kind of 1 for a path x is recorded as "as1 x".
        calls << QStringLiteral("as%1 ").arg(int(kind)) + path;
    }
    void editFile(const QString& path) override { calls << "edit " + path; }
    void showFolder(const QString& directory) override { calls << "folder " + directory; }
    bool saveSolution() override
    {
        // Recorded before the result is given, so a failing save leaves its "save" in the list
        // too.
        calls << QStringLiteral("save");
        return saveSucceeds;
    }
    // The result tells whether the type is known, and the two masks are written only then. For
    // ".txt" the default mask is 0: the type has actions but none is preferred.
    bool fileTypeActions(const QString& path, quint32& capabilities, quint32& defaults) override
    {
        // ".c" opens in the editor, ".txt" can only be edited, other types are unknown.
        if (path.endsWith(QLatin1String(".c"))) {
            capabilities = FileType::Edit | FileType::View;
            defaults = FileType::Edit;
            return true;
        }
        if (path.endsWith(QLatin1String(".txt"))) {
            capabilities = FileType::Edit | FileType::Run;
            defaults = 0;
            return true;
        }
        return false;
    }
    QStringList favorites;
    QStringList calls;
    bool saveSucceeds = true;
};

// The texts of a menu's entries, "-" for a separator and "name>" for a submenu; runs of
// separators and leading or trailing ones count once or not at all, as the menu shows them.
QStringList entries(const QMenu* menu)
{
    // A separator is added only after some entry that is not itself a separator. So "-, A, -, -,
    // B, -" gives A, -, B, and then -, whose last entry is removed at the end.
    QStringList texts;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            if (!texts.isEmpty() && texts.last() != QLatin1String("-"))
                texts << QStringLiteral("-");
        } else if (action->menu()) {
            texts << action->text() + u'>';
        } else {
            texts << action->text();
        }
    }
    if (!texts.isEmpty() && texts.last() == QLatin1String("-"))
        texts.removeLast();
    return texts;
}

// Looks at the direct entries only and compares the full text, ampersand included: "Open Wit&h" is
// found, "Open With" is not. The result belongs to the menu passed in and dies with it.
QMenu* submenu(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == title)
            return action->menu();
    return nullptr;
}

// Makes the missing parent folders first, since opening a file does not create them.
void writeFile(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write("int x;\n");
}

// A solution "Demo" with the executable P (a.c, notes.bin, the folder Src, and other.c kept
// outside P's folder) and the library L, in a program with its settings and commands.
class ExplorerMenuTest : public ::testing::Test {
protected:
    // The settings and the command table are in place before the window is built. The solution is
    // filled through the project system alone, and its rows are made in one go at the end, so
    // these steps do not pass through the window's own commands.
    ExplorerMenuTest()
    {
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        actions = new Actions(&mainWindow);
        Actions::setInstance(actions);
        window = std::make_unique<ProjectWindow>(projects, &services, &mainWindow);
        root = projects.newSolution(QStringLiteral("Demo"), dir.path());
        QDir().mkpath(dir.filePath("P"));
        project = projects.newProject(
            root, QStringLiteral("P"), dir.filePath("P"), QStringLiteral("Executable"));
        writeFile(dir.filePath("P/a.c"));
        writeFile(dir.filePath("shared/other.c"));
        source = projects.addFileByFilter(project, dir.filePath("P/a.c"));
        // notes.bin is never written to disk. It stands for a file whose type the services do not
        // know.
        binary = projects.addFileByFilter(project, dir.filePath("P/notes.bin"));
        outside = projects.addFileByFilter(project, dir.filePath("shared/other.c"));
        folder = projects.newFolder(project, QStringLiteral("Src"), QString());
        QDir().mkpath(dir.filePath("L"));
        library = projects.newProject(
            root, QStringLiteral("L"), dir.filePath("L"), QStringLiteral("Library"));
        window->addElementItems(root);
    }
    // Takes things down in reverse: the window goes while the solution, services and commands
    // still exist, then the solution closes. The global command pointer is cleared before its
    // object is deleted, so it never points to a deleted table.
    ~ExplorerMenuTest() override
    {
        // A test's chooser captures its local variables, which are gone by now.
        setFileChooser({});
        window.reset();
        projects.closeSolution();
        Actions::setInstance(nullptr);
        delete actions;
    }

    // Makes the row current before building its menu, because entries such as Compile take their
    // text from the current row. The caller owns the menu, and the pointer is empty for a row
    // without one.
    std::unique_ptr<QMenu> menuOf(ProjectElement* element)
    {
        ProjectItem* row = window->findItem(element);
        EXPECT_NE(row, nullptr);
        window->listView()->setCurrentItem(row);
        return std::unique_ptr<QMenu>(window->makeContextMenu(row));
    }

    QTemporaryDir dir;
    EnvironmentSettings settings;
    QMainWindow mainWindow;
    Actions* actions = nullptr;
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    ServicesDouble services;
    std::unique_ptr<ProjectWindow> window;
    ProjectElement* root = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* library = nullptr;
    ProjectElement* source = nullptr;
    ProjectElement* binary = nullptr;
    ProjectElement* outside = nullptr;
    ProjectElement* folder = nullptr;
};

} // namespace

TEST_F(ExplorerMenuTest, EachKindOfRowHasItsEntriesInOrder)
{
    // Shared by the solution and both kinds of project, so a change to these build entries shows
    // up in three of the cases below.
    const QStringList build = { "Build", "Rebuild", "Clean", "E&xport Build", "Batch>" };
    const QStringList edit = { "Cu&t", "&Copy", "&Paste", "Remo&ve" };
    const QStringList solution = build
        + QStringList { "-", "Add New &Project...", "Add E&xisting Project...", "-",
              "Add To &Favorites", "-", "&Paste", "Rena&me", "-", "Edit Solution As Text",
              "Save Solution As...", "-", "Build Information...", "&Properties..." };
    // Begins with a separator because it follows other entries in a project's menu. The folder's
    // list repeats the three commands without it, as they come first there.
    const QStringList tail
        = { "-", "Add Ne&w File...", "Add Existin&g File...", "New &Folder...", "-" };
    const QStringList projectTail = tail + edit
        + QStringList { "Rena&me", "-", "F&ind in Project Files...", "-", "Build Information...",
              "&Properties..." };
    // Differs from the library's list in the Debug submenu alone.
    const QStringList executable
        = build + QStringList { "-", "Set as &Active Project", "Debug>" } + projectTail;
    const QStringList libraryRow
        = build + QStringList { "-", "Set as &Active Project" } + projectTail;
    const QStringList folderRow
        = QStringList { "Add Ne&w File...", "Add Existin&g File...", "New &Folder...", "-" } + edit
        + QStringList { "Rena&me", "-", "&Properties..." };
    // Compile names the file of the current row.
    const auto fileStart = [](const QString& name) {
        // Covers known types. The unknown one gets neither Open nor Compile nor the two build
        // entries, so its case writes out a shorter start.
        return QStringList { "&Open", "Open Wit&h>", "Open in Windows &Explorer", "-",
            "Co&mpile " + name, "-", "E&xport Build", "Exclude From Build", "-" };
    };
    const QStringList fileEnd = edit + QStringList { "-" };
    const QStringList fileTail
        = { "Add To &Favorites", "-", "Build Information...", "&Properties..." };

    const std::vector<std::pair<ProjectElement*, QStringList>> cases = {
        { root, solution },
        { project, executable },
        { library, libraryRow },
        { folder, folderRow },
        { source, fileStart("a.c") + fileEnd + fileTail },
        // A type the program does not know starts with the submenu; a file outside the
        // project folder offers Import.
        { binary,
            QStringList { "Open Wit&h>", "Open in Windows &Explorer", "-" } + fileEnd + fileTail },
        { outside, fileStart("other.c") + fileEnd + QStringList { "Import", "-" } + fileTail },
    };
    for (const auto& [element, expected] : cases) {
        std::unique_ptr<QMenu> menu = menuOf(element);
        ASSERT_NE(menu, nullptr) << element->name().toStdString();
        // Joined into one string, so a failure shows both menus whole and in order.
        EXPECT_EQ(entries(menu.get()).join(" | ").toStdString(), expected.join(" | ").toStdString())
            << element->name().toStdString();
    }

    // A submenu lives inside its menu, so the menu is held here while the submenu is read.
    // Assigning the next menu deletes the previous one.
    std::unique_ptr<QMenu> menu = menuOf(root);
    EXPECT_EQ(entries(submenu(menu.get(), "Batch")),
        (QStringList { "Batch Build", "Batch Rebuild", "Batch Clean", "Batch Export Build" }));
    menu = menuOf(project);
    EXPECT_EQ(entries(submenu(menu.get(), "Debug")),
        (QStringList { "St&art Debugging", "&Reset And Debug", "Start Without Debugging",
            "Attach &Debugger", "&Verify" }));
    menu = menuOf(source);
    EXPECT_EQ(entries(submenu(menu.get(), "Open Wit&h")),
        (QStringList { "&Binary Editor", "&Text Editor", "&HTML Editor", "-", "&Web Browser" }));
}

TEST_F(ExplorerMenuTest, AProjectWithDependenciesOffersTheSelectionOnlyBuilds)
{
    // The dependency on L is set for Debug, the configuration that the services report, so the
    // menu of P has to find it there.
    ProjectSystem::setProjectProperty(project, projects.projectDependenciesProperty(),
        QStringLiteral("Debug"), QStringLiteral("L"));
    std::unique_ptr<QMenu> menu = menuOf(project);
    const QStringList texts = entries(menu.get());
    const qsizetype at = texts.indexOf(QStringLiteral("Build (selection only)"));
    // Rules out both -1, not found, and 0, so the entry before it can be read. The five entries
    // compared are the separator and the four commands after it.
    ASSERT_GT(at, 0);
    EXPECT_EQ(texts.mid(at - 1, 5),
        (QStringList { "-", "Build (selection only)", "Rebuild (selection only)",
            "Clean (selection only)", "E&xport Build (selection only)" }));
}

TEST_F(ExplorerMenuTest, OutputFilesRowsHaveNoMenu)
{
    // The group hangs under the file's row, which then owns it. It is built from a text and a kind
    // instead of an element, so the menu code has to turn it away by its kind.
    auto* group = new ProjectItem(
        window->findItem(source), QStringLiteral("Output Files"), ProjectItem::OutputFilesKind);
    EXPECT_EQ(window->makeContextMenu(group), nullptr);
}

TEST_F(ExplorerMenuTest, ExcludeFromBuildShowsAndStoresTheBuildConfigurationsValue)
{
    PropertyClass* exclude = theBuildSystem->excludeFromBuildProperty;
    ASSERT_NE(exclude, nullptr);
    ProjectSystem::setProjectProperty(source, exclude, "Debug", "Yes");
    // Building the menu is what brings the action's check mark up to date with the selected file.
    // The menu is kept until the end of the test.
    std::unique_ptr<QMenu> menu = menuOf(source);
    ASSERT_NE(window->excludeFromBuildAction, nullptr);
    EXPECT_TRUE(window->excludeFromBuildAction->isChecked());
    // Showing the state stored nothing; unchecking stores "No" in Debug only.
    window->excludeFromBuildAction->trigger();
    QString debug;
    QString release;
    source->configurationProperty("Debug", exclude->name(), debug);
    EXPECT_EQ(debug, QStringLiteral("No"));
    // False means that Release has no value of its own, which shows that the change stayed in
    // Debug.
    EXPECT_FALSE(source->configurationProperty("Release", exclude->name(), release));
}

TEST_F(ExplorerMenuTest, AddToFavoritesFollowsTheExplorerAfterTheFirstMenu)
{
    window->listView()->setCurrentItem(window->findItem(source));
    // No context menu has been built yet, so the command is not connected to the explorer and
    // nothing arrives.
    actions->addToFavorites->activate();
    EXPECT_TRUE(services.favorites.isEmpty());
    // The menu is thrown away at once, yet the connection it made stays. It also made the solution
    // row current, so the file has to be selected again.
    menuOf(root);
    window->listView()->setCurrentItem(window->findItem(source));
    actions->addToFavorites->activate();
    EXPECT_EQ(services.favorites, (QStringList { "a.c", dir.filePath("P/a.c") }));
    // A second menu does not connect it twice.
    menuOf(source);
    services.favorites.clear();
    actions->addToFavorites->activate();
    // Two strings are one favorite. A second connection would have given four.
    EXPECT_EQ(services.favorites.size(), 2);
}

TEST_F(ExplorerMenuTest, AnExtensionsEntriesAreFollowedByASeparator)
{
    // Adds one entry through the extension hook and notes the element and configuration that it
    // was called with.
    struct Extended : ProjectWindow {
        using ProjectWindow::ProjectWindow;
        QMenu* extendContextMenu(
            QMenu* menu, ProjectItem* item, const QString& configuration) override
        {
            // Overwritten at each call: the folder's menu leaves "Src/Debug", then the project's
            // leaves "P/Debug", which is checked at the end.
            seen = item->element->name() + u'/' + configuration;
            menu->addAction(QStringLiteral("Extra"));
            return menu;
        }
        QString seen;
    };
    // A second window on the same solution. It needs rows of its own, because findItem looks among
    // the rows of its window.
    Extended extended(projects, &services, &mainWindow);
    extended.addElementItems(root);
    ProjectItem* row = extended.findItem(folder);
    EXPECT_EQ(extended.makeContextMenu(row) != nullptr, true);
    row = extended.findItem(project);
    std::unique_ptr<QMenu> menu(extended.makeContextMenu(row));
    const QStringList texts = entries(menu.get());
    const qsizetype at = texts.indexOf(QStringLiteral("Extra"));
    ASSERT_GT(at, 0);
    // The hook's entry sits between the project's own commands and the file commands, with a
    // separator on either side.
    EXPECT_EQ(texts.at(at - 1), QStringLiteral("-"));
    EXPECT_EQ(texts.at(at + 1), QStringLiteral("-"));
    EXPECT_EQ(texts.at(at + 2), QStringLiteral("Add Ne&w File..."));
    EXPECT_EQ(extended.seen, QStringLiteral("P/Debug"));
}

TEST_F(ExplorerMenuTest, RowCommandsReachTheMainWindow)
{
    window->listView()->setCurrentItem(window->findItem(source));
    window->open();
    window->openAsBinary();
    window->openInWebBrowser();
    window->openInExplorer();
    window->listView()->setCurrentItem(window->findItem(project));
    window->open();
    window->listView()->setCurrentItem(window->findItem(root));
    // Saves first, then opens the solution file as text, which gives "save" and "as0".
    window->editProjectFileAsText();
    services.saveSucceeds = false;
    // With the save failing, the command stops there: the list ends in a lone "save" with no
    // second "as0", so a file that lacks the latest edits is not opened.
    window->editProjectFileAsText();
    const QString a = dir.filePath("P/a.c");
    EXPECT_EQ(services.calls,
        (QStringList { "open " + a, "as1 " + a, "as3 " + a,
            "folder " + QDir::toNativeSeparators(dir.filePath("P")), "save",
            "as0 " + root->filePath().toString(), "save" }));
}

TEST_F(ExplorerMenuTest, DoubleClickingAProjectMakesItActiveAndLeavesItAsItWas)
{
    ProjectItem* row = window->findItem(library);
    // The state before the double click. The list's own toggle then opens the row, and the window
    // has to fold it again, so activating a project does not change how it is shown.
    row->setExpanded(false);
    window->listView()->setCurrentItem(row);
    // The list has toggled the row before the window hears of the double click.
    row->setExpanded(true);
    window->doubleClick();
    EXPECT_FALSE(row->isExpanded());
    EXPECT_EQ(window->activeProject(), library);
}

TEST_F(ExplorerMenuTest, SaveSolutionAsWritesTheNewFileOrReportsIt)
{
    window->listView()->setCurrentItem(window->findItem(source));
    QSignalSpy messages(window.get(), &ProjectWindow::message);
    // Captured by reference, so each save below uses the value set just before it. Left empty, it
    // acts as a cancelled dialog.
    QString chosen;
    setFileChooser([&](const FileChooserRequest& request) {
        EXPECT_EQ(request.kind, FileChooserRequest::SaveFile);
        EXPECT_EQ(request.caption, QStringLiteral("Save Solution As"));
        EXPECT_EQ(request.filter, QStringLiteral("Solution Files (*.hzp)"));
        return chosen;
    });
    // Cancelled: nothing.
    window->saveProjectFileAs();
    EXPECT_EQ(messages.count(), 0);
    chosen = dir.filePath("Copy.hzp");
    window->saveProjectFileAs();
    EXPECT_EQ(messages.count(), 0);
    EXPECT_TRUE(QFileInfo::exists(chosen));
    // Saving under a new name renames the loaded solution as well: the root element now points to
    // the copy.
    EXPECT_EQ(QFileInfo(root->filePath().toString()).fileName(), QStringLiteral("Copy.hzp"));
    // A folder that does not exist cannot be written: the solution keeps the new name.
    chosen = dir.filePath("missing/Other.hzp");
    window->saveProjectFileAs();
    // The successful save sent no message, so the count of 1 belongs to the failed one. Its first
    // argument is the text, with the full path in it.
    ASSERT_EQ(messages.count(), 1);
    EXPECT_EQ(
        messages.at(0).at(0).toString(), QStringLiteral("Can't open %1 for writing").arg(chosen));
}

TEST_F(ExplorerMenuTest, TheToolBarHoldsTheCommandsAndTheTogglesStoreTheirSettings)
{
    QStringList names;
    // A command is known by its object name. The empty string in the expected list is an action
    // that has none, and it still holds its place.
    for (QAction* action : window->toolBar->actions())
        names << (action->isSeparator() ? QStringLiteral("-") : action->objectName());
    EXPECT_EQ(names,
        (QStringList { "ProjectAddExistingItem", "ProjectAddNewFile", "-", "SolutionDelete",
            "ProjectNewFolder", "-", "", "ToolDisassemble", "-", "project-option-dropdown",
            "ViewProperties" }));
    // The build drop-down's menu shows no keys.
    EXPECT_TRUE(window->buildDropdown->popup()->actions().size() > 10);
    // Starts from false, so that true afterwards can only come from the trigger.
    settings.projectExplorerShowSortIndicator->setValue(false);
    window->showSortIndicatorAction->trigger();
    EXPECT_TRUE(settings.projectExplorerShowSortIndicator->toBool());
}

TEST_F(ExplorerMenuTest, MovingRowsAmongTheirSiblings)
{
    const auto order = [this](QTreeWidgetItem* parent) {
        QStringList names;
        for (int i = 0; i < parent->childCount(); ++i)
            names << parent->child(i)->text(0);
        return names;
    };
    QTreeWidgetItem* top = window->listView()->topLevelItem(0);
    const QStringList before = order(top);
    ASSERT_EQ(before.size(), 2);
    window->listView()->setCurrentItem(top->child(1));
    // With the rows A, B and B current, Move Top gives B, A. B stays current, so Move Down then
    // acts on it and restores A, B.
    window->moveTopClicked();
    EXPECT_EQ(order(top), (QStringList { before.at(1), before.at(0) }));
    window->moveDownClicked();
    EXPECT_EQ(order(top), before);
    // The top row has no parent: Move Top leaves it.
    window->listView()->setCurrentItem(top);
    window->moveTopClicked();
    EXPECT_EQ(window->listView()->topLevelItem(0), top);
}

TEST_F(ExplorerMenuTest, FileRowsShowTheirTypesIconMarkedAndDimmedAsTheBuildSeesThem)
{
    // A type icon with room for marks: red in its bottom-left quarter only.
    QPixmap red(16, 16);
    // Everything outside the red square stays transparent, so a mark drawn beneath the icon shows
    // through and changes the pixels compared later.
    red.fill(Qt::transparent);
    {
        // The block ends the painter before the pixmap is used, since a pixmap must not be copied
        // or converted while it is being painted on.
        QPainter painter(&red);
        painter.fillRect(0, 8, 8, 8, Qt::red);
    }
    // Two functions are handed over: one gives the icon for a path, the other the build
    // configuration. A null pixmap means that the type has no icon. The first captures a local
    // pixmap, so the look is reset before the test ends.
    setProjectItemLook(
        { [&](const QString& path) { return path.endsWith(QLatin1String(".c")) ? red : QPixmap(); },
            [] { return QStringLiteral("Debug"); } });
    const auto iconOf = [this](ProjectElement* element) {
        ProjectItem* row = window->findItem(element);
        // Works the icon out again from the element's present state, so a property set just before
        // is taken into account. Both images get the same format, which makes the comparison one
        // of pixels.
        row->updateText();
        return row->icon().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage plain = iconOf(source);
    // A file inside the project folder that is not excluded shows its type icon untouched, which
    // makes it the reference for the checks below.
    EXPECT_EQ(plain, red.toImage().convertToFormat(QImage::Format_ARGB32));
    // Outside the project folder: the linked-file mark under the icon.
    EXPECT_NE(iconOf(outside), plain);
    // An unknown type keeps the default icon.
    EXPECT_NE(iconOf(binary), plain);
    // Excluded in the build configuration: dimmed.
    ProjectSystem::setProjectProperty(
        source, theBuildSystem->excludeFromBuildProperty, "Debug", "Yes");
    const QImage dimmed = iconOf(source);
    EXPECT_NE(dimmed, plain);
    // Dimming changes the pixels but keeps the size, so the rows do not shift.
    EXPECT_EQ(dimmed.size(), plain.size());
    ProjectSystem::setProjectProperty(
        source, theBuildSystem->excludeFromBuildProperty, "Release", "No");
    setProjectItemLook({});
    // With the look removed, the red icon is no longer supplied, so the row cannot match the
    // reference.
    EXPECT_NE(iconOf(source), plain);
}
