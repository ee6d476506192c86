/*
 * Loads definition files into GUIBuilder and compares what populate makes of them with exact menu
 * trees and exact warnings. Five tests use builder.xml, with Registered supplying the commands and
 * widgets that names in the file resolve to; two more take files that load must refuse. Names are
 * looked up in a registry shared by the whole program, so registered objects are declared ahead of
 * the widgets filled with them and outlive them. The drop-down test also sends mouse events to a
 * shown window.
 */
#include "ide/shell/builder/GUIBuilder.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/builder/tests/BuilderTestSupport.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPointer>
#include <QSignalSpy>
#include <QStyleOptionToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString prefix = QStringLiteral("GUIBuilder::iterateAndPopulate(): ");

// The commands and widgets that the fixture definitions name, made afresh for each case:
// a widget placed in a menu or tool bar belongs to it from then on.
struct Registered {
    Registered()
    {
        fileNew = new VindleAction(
            QStringLiteral("New"), QStringLiteral("&New"), QKeySequence(), &commands, "FileNew");
        // The expected trees show this command as "&Save", so the %1 in its text must be gone by
        // the time it is displayed.
        fileSave = new VindleAction(QStringLiteral("Save"), QStringLiteral("&Save%1"),
            QKeySequence(), &commands, "FileSave");
        editCut = new VindleAction(
            QStringLiteral("Cut"), QStringLiteral("Cu&t"), QKeySequence(), &commands, "EditCut");
        findCombo = new QComboBox;
        findCombo->setObjectName(QStringLiteral("FindCombo"));
        registerGuiObject(findCombo);
        goCombo = new QLineEdit;
        goCombo->setObjectName(QStringLiteral("GoCombo"));
        registerGuiObject(goCombo);
    }
    ~Registered()
    {
        // A placed widget was destroyed with its menu or tool bar, which left the QPointer null,
        // and deleting null does nothing; a widget that no definition placed is freed here. This
        // works because the tests declare Registered ahead of the widgets they fill, so it goes
        // last.
        delete findCombo;
        delete goCombo;
    }

    QObject commands;
    VindleAction* fileNew;
    VindleAction* fileSave;
    VindleAction* editCut;
    QPointer<QComboBox> findCombo;
    QPointer<QLineEdit> goCombo;
};

std::unique_ptr<GUIBuilder> loadBuilder(const char* file)
{
    auto builder = std::make_unique<GUIBuilder>();
    // ASSERT_TRUE needs a function returning void, so a failed load is only noted here and the
    // builder is returned all the same.
    EXPECT_TRUE(builder->load(fixture(file))) << file;
    return builder;
}

QStringList prefixed(std::initializer_list<const char*> texts)
{
    QStringList all;
    for (const char* text : texts)
        all << prefix + QString::fromUtf8(text);
    return all;
}

} // namespace

// Each row checks the tree and the complete list of warnings in order, so a row without warnings
// also demands silence.
TEST(GUIBuilder, FillsEachKindOfWidgetFromItsDefinitionAndWarnsAboutWhatItSkips)
{
    enum class Target { MenuBar, Popup, ToolBar, Plain };
    struct Case {
        const char* definition;
        Target target;
        const char* tree;
        QStringList warnings;
    };
    // Top-level entries of a menu bar carry a space on either side, " File ", while the same menu
    // inside a popup reads "File". A missing name is reported and then looked up as an empty
    // string, hence the second Nameless warning with two spaces in a row. For LoopA the submenu B
    // is built, but the reference back to LoopA is refused, leaving "B{&New}". An unknown
    // definition adds nothing and gives no warning.
    const Case cases[] = {
        { "MainMenuBar", Target::MenuBar, " File {&New|-|&Save|Plain entry}| &Edit {Cu&t}", {} },
        { "PopupWithFile", Target::Popup, "File{&New|-|&Save|Plain entry}", {} },
        { "BadTag", Target::Popup, "&New", prefixed({ "bad tag name <foo>" }) },
        { "Nameless", Target::Popup, "",
            prefixed({ "action without attribute name.",
                "action  isn't an action or doesn't exist." }) },
        { "NotACommand", Target::Popup, "",
            prefixed({ "action FindCombo isn't an action or doesn't exist." }) },
        { "TearOff", Target::Popup, "~|&New", {} },
        { "TearOffOnBar", Target::ToolBar, "",
            prefixed({ "tearoff cannot be added to anything other than a menu." }) },
        { "NoCaption", Target::Popup, "", { QStringLiteral("Empty menu caption") } },
        { "EmptyMenus", Target::Popup, "&New", {} },
        { "EmptyDefinition", Target::Popup, "", {} },
        { "NoSuchDefinitionAnywhere", Target::MenuBar, "", {} },
        { "Twice", Target::Popup, "&New", {} },
        { "Inner", Target::Popup, "&Save", {} },
        { "NotAMenu", Target::Popup, "",
            prefixed({ "EditCut used in <menu>, but isn't a menu." }) },
        { "SelfReference", Target::Popup, "&New",
            prefixed({ "menu SelfReference refers to itself." }) },
        { "LoopA", Target::Popup, "B{&New}", prefixed({ "menu LoopA refers to itself." }) },
        { "Standard", Target::ToolBar, "&New|-|[FindCombo]|[GoCombo]",
            { QStringLiteral("VindleToolBar::setWorkspaceVisibility: bad workspace name desk"),
                prefix + QStringLiteral("<item> only valid for popup menus") } },
        { "Dropdowns", Target::ToolBar,
            "&Files{&New|-|&Save|Plain entry}|&New files{&New}|&Empty{}",
            prefixed({ "dropdown without action name.", "dropdown without menu name.",
                "dropdown action NoSuchCommand isn't an action or doesn't exist.",
                "dropdown menu EditCut isn't a menu." }) },
        { "DropdownInMenu", Target::Popup, "", prefixed({ "dropdown not on toolbar." }) },
        { "WidgetInMenu", Target::Popup, "[FindCombo]",
            prefixed({ "widget NoSuchWidget isn't a widget or doesn't exist.",
                "widget FileNew isn't a widget or doesn't exist." }) },
        { "WidgetInMenuBar", Target::MenuBar, "[GoCombo]",
            prefixed({ "tearoff cannot be added to anything other than a menu." }) },
        { "OnAPlainWidget", Target::Plain, "",
            prefixed({ "adding a menu to a widget which isn't a popup menu nor menu bar ",
                "adding a menu to a widget which isn't a popup menu, menu bar, nor toolbar.",
                "bad widget for separator", "<item> only valid for popup menus" }) },
    };
    EnvironmentSettings settings;
    const auto builder = loadBuilder("builder.xml");
    for (const Case& c : cases) {
        Registered registered;
        QMainWindow window;
        // Declared after window, so that it is destroyed first: a tool bar is a child of window,
        // which would otherwise delete it and leave this pointer to delete it again.
        std::unique_ptr<QWidget> target;
        switch (c.target) {
        case Target::MenuBar:
            target = std::make_unique<QMenuBar>();
            break;
        case Target::Popup:
            target = std::make_unique<VindlePopupMenu>();
            break;
        case Target::ToolBar:
            target = std::make_unique<VindleToolBar>(&window, c.definition);
            break;
        case Target::Plain:
            target = std::make_unique<QWidget>();
            break;
        }
        WarningCapture warnings;
        builder->populate(target.get(), QString::fromLatin1(c.definition));
        EXPECT_EQ(dumpMenuTree(target.get()), QString::fromUtf8(c.tree)) << c.definition;
        EXPECT_EQ(warnings.take(), c.warnings) << c.definition;
    }
}

// The two lookups differ: findDefinition matches a name and returns the first hit in depth-first
// order, while elementNames matches a tag and lists the names in document order.
TEST(GUIBuilder, FindsDefinitionsDepthFirstAndNamesElementsInDocumentOrder)
{
    const auto builder = loadBuilder("builder.xml");
    const QDomElement twice = builder->findDefinition(builder->document(), QStringLiteral("Twice"));
    EXPECT_EQ(twice.attribute(QStringLiteral("caption")), "First");
    EXPECT_EQ(builder->findDefinition(builder->document(), QStringLiteral("Inner")).tagName(),
        "definemenu");
    EXPECT_EQ(builder->findDefinition(builder->document(), QStringLiteral("Outer")).tagName(),
        "definegroup");
    EXPECT_TRUE(builder->findDefinition(builder->document(), QStringLiteral("twice")).isNull());
    // The preprocessor took its own define; a menu element never counts as a definition.
    EXPECT_TRUE(builder->findDefinition(builder->document(), QStringLiteral("WithSave")).isNull());
    EXPECT_TRUE(builder->findDefinition(builder->document(), QStringLiteral("FileMenu"))
                    .tagName()
                    .startsWith(QLatin1String("define")));

    EXPECT_EQ(builder->toolbarNames(), QStringList({ "TearOffOnBar", "Standard", "Dropdowns" }));
    EXPECT_EQ(builder->elementNames(QStringLiteral("definegroup")), QStringList({ "Outer" }));
    // The tag has to match whole, so "define" does not pick up the definegroup element found just
    // above.
    EXPECT_TRUE(builder->elementNames(QStringLiteral("define")).isEmpty());

    // Filling again gives the definition's caption to the widget each time.
    VindlePopupMenu popup;
    popup.setTitle(QStringLiteral("Old"));
    builder->populate(&popup, QStringLiteral("Twice"));
    EXPECT_EQ(popup.title(), "First");
    builder->populate(&popup, QStringLiteral("NoSuchDefinitionAnywhere"));
    EXPECT_EQ(popup.title(), "First");
}

// NewMenu can come from two places. With none registered, each of the two entries gets its own
// menu built from the definition; once the program has registered one, both entries open that same
// menu.
TEST(GUIBuilder, NewMenuIsTheRegisteredPopupOrAFreshUnregisteredCopyEachTime)
{
    Registered registered;
    const auto builder = loadBuilder("builder.xml");
    {
        VindlePopupMenu popup;
        builder->populate(&popup, QStringLiteral("UsesNewMenu"));
        EXPECT_EQ(dumpMenuTree(&popup), "New{&New}|New again{&New}");
        ASSERT_EQ(popup.actions().size(), 2);
        EXPECT_NE(popup.actions().at(0)->menu(), popup.actions().at(1)->menu());
        // The copies stay out of the registry; otherwise the second entry would have found the
        // first copy and both would share it.
        EXPECT_EQ(findGuiObject(QStringLiteral("NewMenu")), nullptr);
    }

    // The test owns this menu throughout. It is declared ahead of the popup and the bar that show
    // it, so it outlives them.
    auto newMenu = std::make_unique<VindlePopupMenu>(nullptr, "NewMenu");
    newMenu->setWindowTitle(QStringLiteral("New Things"));
    newMenu->addAction(QStringLiteral("&Solution..."));
    registerGuiObject(newMenu.get());
    VindlePopupMenu popup;
    builder->populate(&popup, QStringLiteral("UsesNewMenu"));
    // The first entry takes its text from the registered menu's window title, "New Things"; the
    // second keeps the caption "New again" that it also had with the copies.
    EXPECT_EQ(dumpMenuTree(&popup), "New Things{&Solution...}|New again{&Solution...}");
    ASSERT_EQ(popup.actions().size(), 2);
    EXPECT_EQ(popup.actions().at(0)->menu(), newMenu.get());
    EXPECT_EQ(popup.actions().at(1)->menu(), newMenu.get());
    EXPECT_EQ(newMenu->windowTitle(), "New Things") << "the program's own menu keeps its caption";

    // The file may extend a menu that the program built.
    QMenuBar bar;
    // This fill appends a separator and Save to newMenu itself, which is why it follows the checks
    // of the unextended menu.
    builder->populate(&bar, QStringLiteral("ExtendsNewMenu"));
    EXPECT_EQ(dumpMenuTree(&bar), " New Things {&Solution...|-|&Save}");
}

TEST(GUIBuilder, ToolBarsTakeTheirCaptionWorkspacesAndOnlyExactlyStretchableWidgets)
{
    EnvironmentSettings settings;
    Registered registered;
    const auto builder = loadBuilder("builder.xml");
    QMainWindow window;
    auto* bar = new VindleToolBar(&window, "Standard");
    WarningCapture warnings;
    builder->populate(bar, QStringLiteral("Standard"));
    EXPECT_EQ(bar->windowTitle(), "Standard");

    ASSERT_TRUE(registered.findCombo);
    ASSERT_TRUE(registered.goCombo);
    EXPECT_EQ(registered.findCombo->parentWidget(), bar);
    EXPECT_NE(registered.findCombo->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding)
        << "TRUE is not one of the words";
    EXPECT_EQ(registered.goCombo->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);

    // The argument selects the workspace; the property path checked below shows that 1 is Editing.
    // A bar without an entry would give null, so all three pointers are asserted before use.
    const PropertyValue* editing = settings.dockVisibilities(1).value(bar);
    const PropertyValue* debug = settings.dockVisibilities(2).value(bar);
    const PropertyValue* fullScreen = settings.dockVisibilities(4).value(bar);
    ASSERT_TRUE(editing && debug && fullScreen);
    EXPECT_EQ(editing->propertyClass()->name(), "Environment/Workspace/Editing/Toolbars/Standard");
    EXPECT_EQ(editing->propertyClass()->defaultValue(), "Show");
    EXPECT_EQ(debug->propertyClass()->defaultValue(), "Show");
    EXPECT_EQ(fullScreen->propertyClass()->defaultValue(), "Hide");
}

// Follows a drop-down from building to use: its attributes, the objects made for it and their
// parents, then clicks on both halves of its button. The button half must do nothing, and the
// arrow must open the menu without activating FileNew.
TEST(GUIBuilder, ADropdownIsANewCommandWhoseArrowOpensItsMenuAndWhoseButtonFiresNothing)
{
    Registered registered;
    const auto builder = loadBuilder("builder.xml");
    QMainWindow window;
    auto* bar = new QToolBar(&window);
    // The bar has to be laid out in a shown window before its button can take clicks and the arrow
    // can be located.
    window.addToolBar(bar);
    {
        WarningCapture warnings;
        builder->populate(bar, QStringLiteral("Dropdowns"));
    }
    auto* dropdown = qobject_cast<DropdownAction*>(findGuiObject(QStringLiteral("FileDropdown")));
    ASSERT_NE(dropdown, nullptr);
    EXPECT_EQ(dropdown->parent(), bar);
    EXPECT_EQ(dropdown->text(), "&Files");
    EXPECT_EQ(dropdown->toolTip(), "Files");
    EXPECT_EQ(dropdown->statusTip(), "Opens a file");
    EXPECT_EQ(dropdown->whatsThis(), "<b>Files</b>");
    EXPECT_TRUE(dropdown->icon().isNull()) << "nothing is taken from FileNew";
    EXPECT_FALSE(dropdown->isCheckable());
    EXPECT_TRUE(dropdown->shortcut().isEmpty());
    QMenu* files = dropdown->popup();
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->parent(), bar);
    // The menu built for the drop-down is not registered; FileMenu remains the name of a
    // definition.
    EXPECT_EQ(findGuiObject(QStringLiteral("FileMenu")), nullptr);

    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(dropdown));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->popupMode(), QToolButton::MenuButtonPopup);

    QSignalSpy fileNewActivated(registered.fileNew, &VindleAction::activated);
    QWidget* openedByButton = nullptr;
    // Fires when events are next processed. If the click did open a menu, closing it here keeps
    // the test from waiting for a user.
    QTimer::singleShot(0, [&] {
        openedByButton = QApplication::activePopupWidget();
        if (openedByButton)
            openedByButton->close();
    });
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(4, button->height() / 2));
    // Runs the timer now; without this, openedByButton would still be null simply because nothing
    // had looked yet.
    QCoreApplication::processEvents();
    EXPECT_EQ(openedByButton, nullptr);
    EXPECT_EQ(fileNewActivated.count(), 0);

    // The size of the arrow depends on the style, so the style is asked for its rectangle.
    // MenuButtonPopup is set because styles reserve room for the arrow in that mode.
    QStyleOptionToolButton option;
    option.initFrom(button);
    option.features = QStyleOptionToolButton::MenuButtonPopup;
    option.subControls = QStyle::SC_ToolButton | QStyle::SC_ToolButtonMenu;
    const QRect arrow = button->style()->subControlRect(
        QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, button);
    ASSERT_FALSE(arrow.isEmpty());
    QWidget* openedByArrow = nullptr;
    // A QToolButton runs its menu in a nested event loop, so the press below does not return until
    // the menu closes. This timer fires inside that loop, notes which popup is open and closes it.
    QTimer::singleShot(50, [&] {
        openedByArrow = QApplication::activePopupWidget();
        if (openedByArrow)
            openedByArrow->close();
    });
    QTest::mousePress(button, Qt::LeftButton, {}, arrow.center());
    QTest::mouseRelease(button, Qt::LeftButton, {}, arrow.center());
    EXPECT_EQ(openedByArrow, files);
    EXPECT_EQ(fileNewActivated.count(), 0);

    // Once built, the drop-down is a command that later definitions place by name.
    VindlePopupMenu popup;
    builder->populate(&popup, QStringLiteral("PlacesDropdown"));
    EXPECT_EQ(dumpMenuTree(&popup), "&Files{&New|-|&Save|Plain entry}");
}

// A failed load must leave the builder as if nothing had been read: no layouts menu, either made
// or registered, and no tool bar names.
TEST(GUIBuilder, AMissingOrMalformedFileLoadsNothing)
{
    struct Case {
        const char* file;
    };
    for (const Case& c : { Case { "no-such-file.xml" }, Case { "malformed.xml" } }) {
        GUIBuilder builder;
        EXPECT_FALSE(builder.load(fixture(c.file))) << c.file;
        EXPECT_EQ(builder.windowLayoutsMenu(), nullptr) << c.file;
        EXPECT_EQ(findGuiObject(QStringLiteral("WindowLayoutsMenu")), nullptr) << c.file;
        EXPECT_TRUE(builder.toolbarNames().isEmpty()) << c.file;
    }
}

// Writes menus nested 5000 deep and expects load itself to refuse them, before populate, which
// descends into submenus, could recurse over them.
TEST(GUIBuilder, MenusNestedWithoutEndAreRefusedWithAWarning)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("deep.xml"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    constexpr int depth = 5000;
    out.write("<vindle><definemenu name=\"Deep\">");
    for (int i = 0; i < depth; ++i)
        out.write("<menu caption=\"m\">");
    out.write("<action name=\"FileNew\"/>");
    for (int i = 0; i < depth; ++i)
        out.write("</menu>");
    out.write("</definemenu></vindle>");
    out.close();

    // Registers FileNew, so that the empty popup at the end cannot be put down to an unknown
    // command.
    Registered registered;
    GUIBuilder builder;
    EXPECT_FALSE(builder.load(file));
    // The reason names the file and the place where the nesting passed the limit.
    EXPECT_TRUE(builder.loadError().startsWith(file + QLatin1Char(':')))
        << builder.loadError().toStdString();
    EXPECT_TRUE(builder.loadError().endsWith(QStringLiteral("elements nested too deeply")))
        << builder.loadError().toStdString();
    VindlePopupMenu popup;
    builder.populate(&popup, QStringLiteral("Deep"));
    EXPECT_TRUE(popup.actions().isEmpty()) << "nothing of the file was read";
}
