// The installed UI definition (bin/vindle.xml in the build tree) against the whole command
// table, read by the real builder.

#include "ide/commands/Actions.h"

#include "core/EnvironmentSettings.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleToolBar.h"
#include "testsupport/DeadWire.h"

#include <QDomElement>
#include <QFileInfo>
#include <QMainWindow>
#include <QMap>
#include <QMenuBar>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString installed = QStringLiteral(ORV_BIN_DIR "/vindle.xml");

// Global because a Qt message handler is a plain function pointer and can't carry a list of its
// own.
QStringList warnings;

// Takes the place of the handler that was active, so it passes each message on to the test support
// first and then keeps the text of warnings only; debug, info and critical messages aren't
// collected.
void collectWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    testsupport::reportToDeadWireGuard(type, context, message);
    if (type == QtWarningMsg)
        warnings << message;
}

// The tool windows by the names they are registered under, with the dock site each starts at.
const QMap<QString, QString> defaultSites = {
    { "ProjectWindow", "TopRight" },
    { "PropertiesWindow", "BottomRight" },
    { "TerminalEmulatorWindow", "Bottom" },
    { "favoritesWindow", "BottomRight" },
    { "clipboardRingWindow", "MiddleRight" },
    { "windowsWindow", "MiddleRight" },
    { "OutputWindow", "Bottom" },
    { "FindWindow", "TopRight" },
    { "JavaScriptConsoleWindow", "Bottom" },
    { "SymbolsWindow", "MiddleRight" },
    { "BreakpointsWindow", "MiddleRight" },
    { "LocalsWindow", "MiddleRight" },
    { "GlobalsWindow", "MiddleRight" },
    { "AutosWindow", "Bottom" },
    { "Watch1Window", "Bottom" },
    { "Watch2Window", "Bottom" },
    { "Watch3Window", "Bottom" },
    { "Watch4Window", "Bottom" },
    { "Register1Window", "MiddleRight" },
    { "Register2Window", "MiddleRight" },
    { "Register3Window", "MiddleRight" },
    { "Register4Window", "MiddleRight" },
    { "SourceNavigator", "MiddleRight" },
    { "ThreadsWindow", "MiddleRight" },
    { "CallsWindow", "MiddleRight" },
    { "Memory1Window", "Bottom" },
    { "Memory2Window", "Bottom" },
    { "Memory3Window", "Bottom" },
    { "Memory4Window", "Bottom" },
    { "ExecutionTraceWindow", "Bottom" },
    { "ExecutionCountsWindow", "Bottom" },
    { "TipOfTheDayWindow", "Bottom" },
    { "BookmarksWindow", "MiddleRight" },
    { "SCStatusWindow", "Bottom" },
};

// The sites a layout may name. The left-hand ones start no window above, yet the layout test
// accepts them in layouts after the first.
const QStringList dockSites
    = { "TopLeft", "MiddleLeft", "BottomLeft", "Bottom", "TopRight", "MiddleRight", "BottomRight" };

// The popups the main window fills from the definition, besides its menu bar and tool bars.
const QStringList popups = { "ViewMenu", "DockTabContextMenu", "WebBrowserContextMenu",
    "StatusBarMenu", "NewMenu", "OpenMenu", "PasteMenu", "DebugWindowsMenu", "VindleWindowMenu",
    "WebBrowserTextSizeMenu", "WindowsMenu" };

} // namespace

TEST(UiDefinition, IsWellFormedForAnIndependentReader)
{
    ASSERT_TRUE(QFileInfo::exists(installed));
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        GTEST_SKIP() << "no xmllint";
    QProcess lint;
    lint.start(xmllint, { QStringLiteral("--noout"), installed });
    // False when xmllint can't start or is still running after 30 seconds; the exit code means
    // nothing then, hence the fatal check.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();
    // The message above is evaluated only when the exit code differs from 0. After exit code 0 the
    // error output is therefore still unread here, and a mere complaint from xmllint fails the
    // test too.
    EXPECT_TRUE(lint.readAllStandardError().isEmpty());
}

TEST(UiDefinition, EveryDefinitionFillsFromTheWholeTableWithoutAWarning)
{
    EnvironmentSettings settings;
    settings.defineProperties(QStringLiteral("/opt/orvane"));
    QMainWindow window;
    new Actions(&window);
    GUIBuilder builder;

    // The list outlives a test run, so texts of an earlier one are dropped before the handler goes
    // in. Only loading and filling are listened to; warnings from building the window and the
    // actions above don't count.
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(collectWarning);
    const bool loaded = builder.load(installed);
    auto* menuBar = new QMenuBar(&window);
    builder.populate(menuBar, QStringLiteral("MainMenuBar"));
    const QStringList toolBars = builder.toolbarNames();
    QList<VindleToolBar*> bars;
    for (const QString& name : toolBars) {
        auto* bar = new VindleToolBar(&window, name.toUtf8().constData());
        builder.populate(bar, name);
        bars << bar;
    }
    // Declared after window, so the popups are destroyed before it. A destroyed QObject leaves its
    // parent's child list, and the window therefore doesn't delete them again.
    std::vector<std::unique_ptr<VindlePopupMenu>> menus;
    for (const QString& name : popups) {
        menus.push_back(std::make_unique<VindlePopupMenu>(&window));
        builder.populate(menus.back().get(), name);
    }
    // Restored before the first ASSERT, which returns from the test at once on failure and would
    // otherwise leave collectWarning installed for later tests. For the same reason the result of
    // load waits in a variable.
    qInstallMessageHandler(previous);

    ASSERT_TRUE(loaded);
    // The table alone lacks only what the main window makes itself: its boxes, drop-downs,
    // history buttons and list entries, and the commands of its target layer, which the test
    // of the started program places.
    const QRegularExpression ownObject(QStringLiteral(
        "^GUIBuilder::iterateAndPopulate\\(\\): (action|widget) ((File|Edit|Debug|WebBrowser"
        "TextSize|VindleWindow|WindowList)[A-Za-z]*Dropdown|[A-Za-z]+ComboBox|Edit(Undo|Redo)"
        "Multiple|ShowWindow[0-9]+|WindowNoOpenEditors|WebBrowserLink[0-9]+|WebBrowserNoLinks|"
        "Debug(Enable|Disable)Interrupts|ShowDebugIOTerminal|ShowEEM[A-Za-z]*Window) "
        "isn't an? (action|widget) or doesn't exist\\.$"));
    // The pattern is anchored at both ends, so a warning is excused only as a whole: one saying
    // that action EditUndoMultiple isn't an action or doesn't exist is dropped, while the same
    // text about an unlisted name such as FileOpn is kept and printed on its own line.
    QStringList unexpected;
    for (const QString& warning : warnings)
        if (!ownObject.match(warning).hasMatch())
            unexpected << warning;
    EXPECT_EQ(unexpected.join(QLatin1Char('\n')).toStdString(), "");
    QStringList menuTitles;
    for (QAction* menu : menuBar->actions())
        menuTitles << menu->text();
    EXPECT_EQ(menuTitles,
        QStringList({ " &File ", " &Edit ", " &View ", " &Project ", " &Build ", " &Debug ",
            " &Tools ", " &Window ", " &Help " }));
    ASSERT_FALSE(toolBars.isEmpty());
    for (VindleToolBar* bar : bars) {
        EXPECT_FALSE(bar->actions().isEmpty()) << bar->objectName().toStdString();
        EXPECT_FALSE(bar->windowTitle().isEmpty()) << bar->objectName().toStdString();
        EXPECT_TRUE(builder.findDefinition(builder.document(), bar->objectName())
                        .hasAttribute(QStringLiteral("workspaces")))
            << bar->objectName().toStdString();
    }
    // The popups were created in the order of the name list, so index i means the same popup in
    // both. A missing definition and one that yields no entries are reported apart.
    for (size_t i = 0; i < menus.size(); ++i) {
        const QString& name = popups.at(qsizetype(i));
        EXPECT_FALSE(builder.findDefinition(builder.document(), name).isNull())
            << name.toStdString();
        EXPECT_FALSE(menus[i]->actions().isEmpty()) << name.toStdString();
    }
}

TEST(UiDefinition, TheFirstLayoutDocksEveryToolWindowAtItsOwnSite)
{
    GUIBuilder builder;
    ASSERT_TRUE(builder.load(installed));
    const QDomNodeList layouts
        = builder.document().elementsByTagName(QStringLiteral("definelayout"));
    ASSERT_GE(layouts.count(), 1);
    for (int i = 0; i < layouts.count(); ++i) {
        QMap<QString, QString> placed;
        for (QDomElement window = layouts.at(i).firstChildElement(); !window.isNull();
             window = window.nextSiblingElement()) {
            EXPECT_EQ(window.tagName(), "window");
            const QString name = window.attribute(QStringLiteral("name"));
            const QString location = window.attribute(QStringLiteral("location"));
            EXPECT_TRUE(defaultSites.contains(name)) << name.toStdString();
            EXPECT_TRUE(dockSites.contains(location)) << location.toStdString();
            // QMap::insert replaces an existing value, so a window listed twice would go unnoticed
            // in the final comparison: FindWindow at Bottom and then at TopRight would end up as
            // TopRight, its expected site.
            EXPECT_FALSE(placed.contains(name)) << name.toStdString();
            placed.insert(name, location);
        }
        // Names and sites must be valid in each layout, but only the first has to place every tool
        // window: map equality fails on a missing window, an extra one or a different site.
        if (i == 0) {
            EXPECT_EQ(placed, defaultSites);
        }
    }
    EXPECT_EQ(builder.windowLayoutsMenu()->actions().size(), layouts.count());
    EXPECT_TRUE(builder.windowLayoutsMenu()->actions().first()->isEnabled());
}
