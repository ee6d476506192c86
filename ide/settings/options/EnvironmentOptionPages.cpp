/*
 * Fills the pages of the environment, debugger, source control, target and terminal options with
 * headings, grids and setting editors. Each initialize() builds its page from top to bottom out of
 * setting keys: most pass through addAll() to addOptionSetting(), which asks optionSetting() for
 * the setting and adds an editor if there is one. Where a setting needs a special editor, the page
 * looks it up itself and tests for null. A grid is opened before its editors are added and closed
 * with endGrid() before the next heading. Nothing here writes a setting; the editors do that when
 * the dialog calls their accept().
 */
#include "ide/settings/options/EnvironmentOptionPages.h"

#include "core/EnvironmentSettings.h"
#include "core/ProductIdentity.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/settings/TerminalEmulatorSettings.h"
#include "ide/widgets/PropertyAcceptors.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// Adds the editors in the order of the keys, so the order of a list is the order on the page. A
// key without a setting is passed over silently, which means that a misspelt key shows up only as
// a missing editor. The keys are read as UTF-8.
void addAll(OptionsWidget* page, std::initializer_list<const char*> keys)
{
    for (const char* key : keys)
        addOptionSetting(page, QString::fromUtf8(key));
}

// currentGrid() is the grid that beginGrid() has just opened, so the spacing has to be set after
// that call. The caller closes the grid with endGrid().
void beginTightGrid(OptionsWidget* page, int columns)
{
    page->beginGrid(columns, false);
    page->currentGrid()->setSpacing(0);
}

// The last call of a page made of fixed rows: the stretch takes the spare height, so the rows stay
// together at the top and the separator sits at the bottom. The workspace page leaves it out
// because its list needs that height.
void finish(OptionsWidget* page)
{
    page->addStretch();
    page->addSeparator();
}

// A "contains N items" row of the Menus section; a Clear List button when a command is
// given, which runs the command at once.
void addCountRow(
    OptionsWidget* page, const QString& text, const char* key, VindleAction* clearCommand)
{
    // Looked up before any widget is created, so an undefined setting drops the whole row, with
    // its label and its button.
    PropertyValue* value = optionSetting(QString::fromUtf8(key));
    if (!value)
        return;
    auto* label = new QLabel(text, page);
    auto* spin = new IntegerSpinBoxPropertyAcceptor(page, value);
    // 40 pixels, or what the largest count needs in this font.
    spin->setFixedWidth(std::max(40, spin->minimumSizeHint().width()));
    // The buddy makes the letter after the & in the label's text move the focus to the spin box.
    label->setBuddy(spin);
    auto* items = new QLabel(QObject::tr("   items"), page);
    QPushButton* clear = nullptr;
    if (clearCommand) {
        clear = new QPushButton(QObject::tr("Clear List"), page);
        QObject::connect(clear, &QPushButton::clicked, clearCommand, &VindleAction::activated);
    }
    // clear is still null here when the row has no command; the row is then added without a
    // button.
    page->addRow(label, spin, items, clear);
}

} // namespace

PropertyValue* optionSetting(const QString& key)
{
    // The environment settings are asked first, so they win if both sets define the key. The
    // second step also runs when there are no environment settings at all. It is a linear search
    // by class name that passes over null entries and values without a class.
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        if (PropertyValue* value = settings->findValue(key))
            return value;
    // The terminal window defines its settings itself.
    if (TerminalEmulatorSettings* terminal = TerminalEmulatorSettings::current())
        for (PropertyValue* value : *terminal->values())
            if (value && value->propertyClass() && value->propertyClass()->name() == key)
                return value;
    // Null is an ordinary answer, not an error: callers leave the editor out and go on with the
    // rest of the page.
    return nullptr;
}

void addOptionSetting(OptionsWidget* page, const QString& key)
{
    if (PropertyValue* value = optionSetting(key))
        page->addProperty(value);
}

void EnvironmentGeneralOptions::initialize()
{
    // The commands may not exist. Both list rows then pass null and appear without their Clear
    // List button, while their counts can still be edited.
    Actions* commands = Actions::instance();
    addHeading(tr("Menus"));
    addCountRow(this, tr("&Window menu contains   "), "Environment/Max Window Menu Items", nullptr);
    // Sets the window menu row, which has no button, a little apart from the two list rows below
    // it.
    pageLayout()->addSpacing(4);
    addCountRow(this, tr("Most recently used &project list contains   "),
        "Environment/Max Recent Projects", commands ? commands->clearRecentProjectsList : nullptr);
    addCountRow(this, tr("Most recently used &files list contains   "),
        "Environment/Max Recent Files", commands ? commands->clearRecentFilesList : nullptr);
    addHeading(tr("Appearance"));
    beginGrid(2, true);
    addAll(this, { "Environment/File Name Caption Format", "Environment/General/Interface Style" });
    endGrid();
    // A second grid rather than more rows in the first: these check settings get no spacing, while
    // the two editors above keep the grid's own.
    beginTightGrid(this, 2);
    addAll(this, { "Environment/Large Icons", "Environment/Show Contents While Sizing" });
    endGrid();
    addHeading(tr("Status bar"));
    beginTightGrid(this, 2);
    addAll(this,
        { "Environment/General/Status Bar/Show Target",
            "Environment/General/Status Bar/Show Insert Mode",
            "Environment/General/Status Bar/Show Read Only",
            "Environment/General/Status Bar/Show Caps Lock",
            "Environment/General/Status Bar/Show Num Lock",
            "Environment/General/Status Bar/Show Scroll Lock",
            "Environment/General/Status Bar/Show Time",
            "Environment/General/Status Bar/Show Build Status",
            "Environment/General/Status Bar/Show Caret Pos",
            "Environment/General/Status Bar/Show Size Grip",
            "Environment/General/Status Bar/Frame Panes", "Environment/Status Bar" });
    endGrid();
    finish(this);
}

void EnvironmentMoreOptions::initialize()
{
    addHeading(tr("Startup"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/General/Tip of the Day/Show at Startup", "Environment/Startup Action" });
    // Built by hand because its text contains the product's name: a short name of "Abc" gives
    // "Allow Multiple Abcs". Since it is still a BooleanCheckBoxPropertyAcceptor inside the page,
    // the dialog can pair it with a box for the same setting elsewhere.
    if (PropertyValue* multiple
        = optionSetting(QStringLiteral("Environment/Permit Multiple Vindle Instances"))) {
        auto* box = new BooleanCheckBoxPropertyAcceptor(this, multiple);
        box->setText(QStringLiteral("Allow Multiple ") + QString::fromUtf8(productShortName())
            + QLatin1Char('s'));
        addWidget(box, 0);
    }
    endGrid();
    addHeading(tr("Errors"));
    beginGrid(2, true);
    addAll(this, { "Environment/Error Display Mode", "Environment/Error Display Timeout" });
    endGrid();
    addHeading(tr("Help viewer"));
    addAll(this, { "Environment/Underline Web Links", "Environment/External Web Browser" });
    addHeading(tr("Behavior"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Show Build Log On Build", "Environment/Show Target Log On Load",
            "Environment/Hide Build Log On Successful Build",
            "Environment/Hide Target Log On Successful Load" });
    endGrid();
    finish(this);
}

void EnvironmentProjectOptions::initialize()
{
    addHeading(tr("Directories"));
    // Directories need a path editor, which addAll() does not make, so the loop does its own
    // lookup and skips a setting that is not defined.
    for (const char* key : { "Environment/Projects/Solution Directory",
             "Environment/Build/Tool Chain Root Directory" })
        if (PropertyValue* value = optionSetting(QString::fromUtf8(key)))
            addPathProperty(value, true, false);
    addHeading(tr("Before building"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Build/Save Project File On Build",
            "Environment/Build/Inhibit Debugger Stop Dialog" });
    endGrid();
    addHeading(tr("When building"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Build/Show Command Lines", "Environment/Build/Show Unparsed Error Output",
            "Environment/Build/Show Build Information", "Environment/Build/Show Dependencies" });
    endGrid();
    addHeading(tr("After building"));
    beginTightGrid(this, 1);
    addAll(this, { "Environment/Build/Find Error After Build" });
    endGrid();
    finish(this);
}

void EnvironmentPrintingOptions::initialize()
{
    addHeading(tr("Margins"));
    beginGrid(2, true);
    addAll(this,
        { "Environment/Printing/Left Margin", "Environment/Printing/Right Margin",
            "Environment/Printing/Top Margin", "Environment/Printing/Bottom Margin" });
    endGrid();
    addHeading(tr("Orientation"));
    // The choices appear as radio buttons instead of the editor that addAll() would add, hence the
    // separate lookup and null test.
    if (PropertyValue* orientation
        = optionSetting(QStringLiteral("Environment/Printing/Orientation")))
        addRadioButtonProperty(orientation, false);
    finish(this);
}

// Builds a tree of three levels: workspace, then the Docking Windows and Toolbars branches, then
// one check row for each window. The rows are bound to the visibility settings of their own
// workspace, so a workspace can be edited while another one is showing.
void EnvironmentWorkspaceOptions::initialize()
{
    addHeading(tr("Workspace settings"));
    workspaceList = new VindleListView(this);
    workspaceList->setRootIsDecorated(true);
    workspaceList->setColumnCount(1);
    workspaceList->setHeaderLabels({ QString() });
    // The tree has a single column with an empty title, so the header would be only a blank bar.
    // Its stretched last section still makes the column fill the width.
    workspaceList->header()->hide();
    workspaceList->header()->setStretchLastSection(true);
    workspaceList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    addWidget(workspaceList, 1);

    EnvironmentSettings* settings = EnvironmentSettings::current();
    // Without a host window, workspace 1 (Normal) counts as the current one, so one branch is
    // still selected and opened.
    const int current = vindleHost() ? vindleHost()->currentWorkspace() : 1;
    struct Workspace {
        int number;
        const char* name;
    };
    // The numbers are compared with the host's current workspace and passed to dockVisibilities(),
    // so they have to agree with both. They are not consecutive: 1 and 2 are followed by 4.
    for (const Workspace& workspace :
        { Workspace { 1, "Normal" }, Workspace { 2, "Debug" }, Workspace { 4, "Full Screen" } }) {
        auto* item = new QTreeWidgetItem(workspaceList, { tr(workspace.name) });
        if (const QPixmap* icon = showProjectExplorerIcon())
            item->setIcon(0, *icon);
        item->setExpanded(true);
        auto* docks = new QTreeWidgetItem(item, { tr("Docking Windows") });
        auto* toolBars = new QTreeWidgetItem(item, { tr("Toolbars") });
        // Each workspace item is opened, but only the current one shows its windows at once. If 2
        // is current, the two branches under Debug are expanded and those under Normal and Full
        // Screen stay closed.
        const bool isCurrent = workspace.number == current;
        docks->setExpanded(isCurrent);
        toolBars->setExpanded(isCurrent);
        if (isCurrent) {
            item->setSelected(true);
            workspaceList->setCurrentItem(item);
        }
        // With no settings there is nothing to bind rows to, but the workspaces and their empty
        // branches are still shown.
        if (!settings)
            continue;
        const EnvironmentSettings::DockMap& map = settings->dockVisibilities(workspace.number);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            QObject* window = it.key();
            // An entry can lack its window or its setting. Without the window there is no caption
            // or kind to show, and without the setting there is nothing to edit.
            if (!window || !it.value())
                continue;
            // Read through the property system because the key is handled as a plain QObject; an
            // object without this property gives an empty caption.
            const QString caption = window->property("windowTitle").toString();
            // inherits() compares class names, so tool bars are told apart without including their
            // header. The new row belongs to its branch. It is a tree item and not a widget, so
            // the dialog finds it at OK by walking the tree.
            new BooleanCheckListItemPropertyAcceptor(
                window->inherits("VindleToolBar") ? toolBars : docks, caption, it.value());
        }
    }
    // The list keeps the list view's own order: by text, so Debug, Full Screen, Normal.
    workspaceList->setSortingEnabled(true);
    // The sort reaches the lower levels too: Docking Windows comes before Toolbars, and the
    // windows in each branch are ordered by caption.
    workspaceList->sortByColumn(0, Qt::AscendingOrder);
    // No closing stretch: the list takes the free height.
    addSeparator();
}

void EnvironmentSymbolBrowserOptions::initialize()
{
    addHeading(tr("Sorting Criteria"));
    addAll(this, { "Environment/Symbol Browser/Grouping" });
    addHeading(tr("Fields Displayed"));
    beginTightGrid(this, 1);
    // Each word completes the key, as in "Environment/Symbol Browser/Display Data Type", so these
    // are parts of setting names and not texts to translate or reword.
    for (const char* field : { "Value", "Range", "Size", "Section", "Data Type" })
        addOptionSetting(this, QStringLiteral("Environment/Symbol Browser/Display ") + field);
    endGrid();
    finish(this);
}

void DebuggerGeneralOptions::initialize()
{
    addHeading(tr("Behavior"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Build/Build Before Debug", "Environment/Clear Debug Terminal On Run",
            "Environment/Debugger/Restart Resets Target" });
    endGrid();
    addAll(this, { "Environment/Show Debug Terminal" });
    addHeading(tr("Initial Breakpoint"));
    // This grid also has two columns but is not a tight one, so the breakpoint setting and its
    // switch keep the normal spacing.
    beginGrid(2, false);
    addAll(this,
        { "Environment/Debugger/Set Initial Breakpoint",
            "Environment/Debugger/Initial Breakpoint" });
    endGrid();
    addHeading(tr("Disassembly"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Debugger/Disassembly Show Labels",
            "Environment/Debugger/Disassembly Show Source" });
    endGrid();
    finish(this);
}

void DebuggerDataOptions::initialize()
{
    addHeading(tr("Data display"));
    beginGrid(2, true);
    addAll(this,
        { "Environment/Debugger/Default Variable Display Mode",
            "Environment/Debugger/Floating Point Format Display",
            "Environment/Debugger/Maximum Array Elements Displayed",
            "Environment/Debugger/Array Elements Prompt Size" });
    endGrid();
    addHeading(tr("Extended data tips"));
    beginTightGrid(this, 3);
    // The mode is the last part of the key, for example "Environment/Debugger/Extended Tooltip
    // Display Mode/Octal". A changed spelling here would make that editor disappear without a
    // message.
    for (const char* mode :
        { "ASCII", "Binary", "Octal", "Decimal", "Unsigned Decimal", "Hexadecimal" })
        addOptionSetting(
            this, QStringLiteral("Environment/Debugger/Extended Tooltip Display Mode/") + mode);
    endGrid();
    addHeading(tr("Call stack"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Call Stack/Show Parameter Names",
            "Environment/Call Stack/Show Parameter Types",
            "Environment/Call Stack/Show Parameter Values",
            "Environment/Call Stack/Show Call Location",
            "Environment/Call Stack/Show Call Address" });
    endGrid();
    finish(this);
}

void SourceControlGeneralOptions::initialize()
{
    addHeading(tr("Source control integration"));
    addAll(this,
        { "Environment/Source Code Control/Enabled", "Environment/Source Code Control/Provider" });
    addHeading(tr("Options"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Environment/Source Code Control/CheckoutOnEdit",
            "Environment/Source Code Control/CommentOnCheckout",
            "Environment/Source Code Control/CommentOnAdd",
            "Environment/Source Code Control/CommentOnCheckin" });
    endGrid();
    finish(this);
}

void SourceControlSourceOffSiteOptions::initialize()
{
    addHeading(tr("SourceOffSite"));
    beginGrid(2, false);
    addAll(this,
        { "Environment/Source Code Control/SOSHome", "Environment/Source Code Control/SOSServer",
            "Environment/Source Code Control/SOSPort" });
    endGrid();
    finish(this);
}

void SourceControlCVSOptions::initialize()
{
    addHeading(tr("Files and directories"));
    // A group opened with beginColumns() is closed by endGrid() as well, just like one opened with
    // beginGrid().
    beginColumns(2, false);
    addAll(this,
        { "Environment/Source Code Control/CVSExecutable",
            "Environment/Source Code Control/CVSRoot" });
    endGrid();
    addHeading(tr("Options"));
    addAll(this, { "Environment/Source Code Control/CVSEditSupported" });
    finish(this);
}

void TargetGeneralOptions::initialize()
{
    addHeading(tr("Targets"));
    // This editor needs its own file filter and chooser title, so the label and the path editor
    // are made by hand, and both are left out when the setting is not defined.
    if (PropertyValue* definitionFile
        = optionSetting(QStringLiteral("Target/Definition File Path"))) {
        auto* label = new QLabel(tr("&Target definition file:"), this);
        addRow(label, nullptr);
        auto* path = new PathEditPropertyAcceptor(false, false, QStringLiteral("*.xml"),
            tr("Select target definition file"), this, definitionFile);
        // The path editor is a composite, so the label's shortcut is aimed at the line edit inside
        // it. This has to wait until the editor exists, after the label's row has been added.
        label->setBuddy(path->lineEdit());
        addWidget(path, 0);
    }
    addHeading(tr("Connection settings"));
    beginTightGrid(this, 1);
    addAll(this, { "Target/Auto Connect", "Target/Auto Disconnect" });
    endGrid();
    addHeading(tr("Programming settings"));
    beginTightGrid(this, 1);
    addAll(this,
        { "Target/Confirm Erase All", "Target/Enable Load Avoidance",
            "Target/Enable Load Verification", "Target/Enable Processor Check" });
    endGrid();
    finish(this);
}

// These keys go through the same lookup as the others, including its second step through the
// terminal's own settings. If neither set defines them, the page still shows its headings, with no
// editors below them.
void TerminalEmulatorGeneralOptions::initialize()
{
    addHeading(tr("Communications settings"));
    beginGrid(2, true);
    addAll(this,
        { "Terminal Emulator/Communications/Port", "Terminal Emulator/Communications/Baud Rate",
            "Terminal Emulator/Communications/Data Bits",
            "Terminal Emulator/Communications/Stop Bits",
            "Terminal Emulator/Communications/Parity" });
    endGrid();
    addHeading(tr("Connection settings"));
    addAll(this, { "Terminal Emulator/Local Echo" });
    addHeading(tr("Terminal settings"));
    addAll(this, { "Terminal Emulator/Backscroll Buffer Lines" });
    finish(this);
}
