/*
 * Checks how GUIBuilder turns window layouts into dock requests. A recording host takes the main
 * window's place: it notes each request as text and also stores the window's site in the settings,
 * so a test can check both the sequence and the final state. Layouts are applied by index, by name
 * and through the layouts menu, and a definition file without layouts is tried too.
 */
#include "ide/shell/builder/GUIBuilder.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/builder/tests/BuilderTestSupport.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QMenuBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Docks as the main window does as far as the builder can see: it records each request and
// stores the site in the settings.
class RecordingDockHost : public WindowDockHost {
public:
    explicit RecordingDockHost(EnvironmentSettings& settings)
        : settings(settings)
    {
    }

    void dock(QWidget* window, int position, int index) override
    {
        // For example, docking WatchWindow at position 3 with index -1 is recorded as
        // "WatchWindow@3/-1".
        docked << window->objectName() + QLatin1Char('@') + QString::number(position)
                + QLatin1Char('/') + QString::number(index);
        settings.setDockSite(window, position);
    }

    EnvironmentSettings& settings;
    QStringList docked;
};

// Tool windows registered under their layout names, each with its dock site defined.
struct ToolWindows {
    explicit ToolWindows(EnvironmentSettings& settings)
    {
        for (const char* name :
            { "ProjectWindow", "OutputWindow", "PropertiesWindow", "WatchWindow" }) {
            auto window = std::make_unique<QWidget>();
            window->setObjectName(QString::fromLatin1(name));
            // Drops the six letters of "Window", so ProjectWindow gets the title "Project".
            window->setWindowTitle(QString::fromLatin1(name).chopped(6));
            // Site 6 is where every window starts; OutputWindow still has it after the first
            // layout, whose position for it is refused.
            settings.defineDockSites(window.get(), 6, true, true, true);
            registerGuiObject(window.get());
            windows.push_back(std::move(window));
        }
        cut = std::make_unique<VindleAction>(&commands, "EditCut");
    }

    QWidget* window(int i) const { return windows.at(size_t(i)).get(); }

    std::vector<std::unique_ptr<QWidget>> windows;
    QObject commands;
    // Also a child of commands and therefore declared after it: destroyed first, it removes itself
    // from its parent and is not deleted twice.
    std::unique_ptr<VindleAction> cut;
};

} // namespace

TEST(WindowLayouts, TheFirstLayoutDocksEachNamedWindowAndStoresItsSite)
{
    EnvironmentSettings settings;
    ToolWindows tools(settings);
    // Declared before the builder, which is given a pointer to it, so the host outlives the
    // builder.
    RecordingDockHost host(settings);
    GUIBuilder builder;
    builder.setDockHost(&host);
    ASSERT_TRUE(builder.load(fixture("layouts.xml")));

    WarningCapture warnings;
    // Both sites given for WatchWindow reach the host, 3 and then 5, and the later one overwrites
    // the stored 3.
    builder.layoutWindows(0);
    EXPECT_EQ(host.docked,
        QStringList({ "ProjectWindow@0/-1", "PropertiesWindow@2/-1", "WatchWindow@3/-1",
            "WatchWindow@5/-1" }));
    EXPECT_EQ(warnings.take(), QStringList({ "layoutWindows: bad dock position topleft" }));
    EXPECT_EQ(settings.dockSite(tools.window(0)), 0);
    EXPECT_EQ(settings.dockSite(tools.window(1)), 6) << "the bad position left it alone";
    EXPECT_EQ(settings.dockSite(tools.window(2)), 2);
    EXPECT_EQ(settings.dockSite(tools.window(3)), 5) << "the second site is the one kept";

    struct Request {
        std::function<void()> apply;
        QStringList docked;
    };
    // The file has two layouts, so 1 is the last valid index; 2, -1 and an unknown name dock
    // nothing and give no warning.
    const Request requests[] = {
        { [&] { builder.layoutWindows(1); }, { "ProjectWindow@6/-1", "OutputWindow@3/-1" } },
        { [&] { builder.layoutWindows(QStringLiteral("Debugging")); },
            { "ProjectWindow@6/-1", "OutputWindow@3/-1" } },
        { [&] { builder.layoutWindows(QStringLiteral("Debugging"), true); },
            { "ProjectWindow@6/-1", "OutputWindow@3/-1" } },
        // By name, any definition serves as a layout.
        { [&] { builder.layoutWindows(QStringLiteral("NotALayout")); }, { "ProjectWindow@1/-1" } },
        { [&] { builder.layoutWindows(QStringLiteral("NoSuchLayout")); }, {} },
        { [&] { builder.layoutWindows(2); }, {} },
        { [&] { builder.layoutWindows(-1); }, {} },
    };
    for (const Request& request : requests) {
        host.docked.clear();
        request.apply();
        EXPECT_EQ(host.docked, request.docked);
        EXPECT_TRUE(warnings.take().isEmpty());
    }
}

TEST(WindowLayouts, TheLayoutsMenuOffersEachLayoutAndAppliesTheOneChosen)
{
    EnvironmentSettings settings;
    ToolWindows tools(settings);
    RecordingDockHost host(settings);
    GUIBuilder builder;
    builder.setDockHost(&host);
    ASSERT_TRUE(builder.load(fixture("layouts.xml")));
    VindlePopupMenu* menu = builder.windowLayoutsMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(findGuiObject(QStringLiteral("WindowLayoutsMenu")), menu);
    EXPECT_EQ(menu->objectName(), "WindowLayoutsMenu");
    EXPECT_EQ(menu->parent(), nullptr);
    ASSERT_EQ(menu->actions().size(), 2);
    QAction* debugging = menu->actions().at(1);
    EXPECT_EQ(dumpMenuTree(menu), "&Default Layout|De&bugging");
    EXPECT_EQ(menu->actions().at(0)->whatsThis(), "Docks the windows where they start.");
    // Each entry carries the index of its layout as data, and triggering the second must lead to
    // the same requests as layoutWindows(1).
    EXPECT_EQ(menu->actions().at(0)->data().toInt(), 0);
    EXPECT_EQ(debugging->data().toInt(), 1);
    debugging->trigger();
    EXPECT_EQ(host.docked, QStringList({ "ProjectWindow@6/-1", "OutputWindow@3/-1" }));
}

TEST(WindowLayouts, AFileWithoutLayoutsOffersOneDisabledEntryThatMenusCanPlace)
{
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(fixture("nolayouts.xml")));
    VindlePopupMenu* menu = builder.windowLayoutsMenu();
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions().at(0)->text(), "(No items)");
    EXPECT_FALSE(menu->actions().at(0)->isEnabled());
    EXPECT_EQ(menu->actions().at(0)->data().toInt(), 0);

    QMenuBar bar;
    builder.populate(&bar, QStringLiteral("MainMenuBar"));
    EXPECT_EQ(dumpMenuTree(&bar), " Layouts {(No items)}");
    // No host was set and there is no layout to apply; index 0 must still return without docking
    // anything.
    builder.layoutWindows(0);
}
