/*
 * Builds the IDE's main window and keeps it in step with focus, keys and settings. The constructor
 * makes the commands, then the splitters with seven dock sites, the document interface, the menus
 * and the status panes, and connects the setting signals last. From then on eventFilter is the
 * main entrance: it sends keys through the sequence, lock key and keypad checks, and focus changes
 * to trackFocus. trackFocus keeps the editor and tool window lists in order of use, which
 * activeCodeEdit and the window switcher read. Showing and hiding a tool window writes the current
 * workspace's setting with signals blocked, so that the window does not react to its own change.
 */
#include "ide/shell/VindleWindow.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"
#include "core/TextUtils.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/BrowserView.h"
#include "ide/services/ShellServices.h"
#include "ide/services/SolutionExplorerServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellLookups.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/VindleToolBar.h"
#include "ide/widgets/WindowSelector.h"
#include "platform/lockkeys/LockKeys.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMetaMethod>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWhatsThis>
#include <QWindow>

#include <algorithm>

namespace {

// Set at the start of the constructor and cleared by the destructor only while it still points at
// the window being destroyed, so instance() can return null.
VindleWindow* theWindow = nullptr;

using shellDetail::ancestorOf;
using shellDetail::isDocumentGroup;

// Fetched anew on each call, so nothing here holds on to a settings object that has been replaced.
EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

using shellDetail::slotOwner;

// Keeps a list in order of use with the latest item last and no item twice. Entries whose object
// has been deleted are dropped on the way: A, null, B with A used again becomes B, A.
template <typename T> void moveToEnd(QList<QPointer<T>>& list, T* item)
{
    list.removeIf([item](const QPointer<T>& p) { return p.isNull() || p == item; });
    list.append(item);
}

} // namespace

VindleWindow* VindleWindow::instance()
{
    return theWindow;
}

VindleWindow::VindleWindow()
    : QMainWindow(nullptr)
{
    // The window registers itself before it builds anything, so that code run by the steps below
    // can already reach it through these hosts.
    theWindow = this;
    setVindleHost(this);
    setMainWindowServices(this);
    setMemoryMapEditHost(this);
    setWindowTitle(QString::fromUtf8(productName()));
    // The product's icon at each size the installation puts into the desktop's icon theme,
    // so that a task bar or a window switcher draws it sharp instead of a scaled 16 x 16.
    QIcon productIcon;
    for (const QPixmap* size :
        { productIcon16(), productIcon32(), productIcon48(), productIcon128(), productIcon256() })
        productIcon.addPixmap(*size);
    setWindowIcon(productIcon);

    // The commands must exist before the later steps, which look them up by name with command()
    // and skip those that are not found.
    actions = new Actions(this);
    Actions::setInstance(actions);

    // History and window-list entries that the menu fillers show and name later.
    for (int i = 1; i <= 20; ++i) {
        // The names count from 1, WebBrowserLink1 to WebBrowserLink20. The entries exist from the
        // start, hidden, so a filler only has to name and show them.
        auto* link = new VindleAction(this, QStringLiteral("WebBrowserLink%1").arg(i).toUtf8());
        link->setVisible(false);
        registerGuiObject(link);
    }
    auto* noLinks = new VindleAction(QStringLiteral("(No History)"), QStringLiteral("(No History)"),
        QKeySequence(), this, "WebBrowserNoLinks");
    noLinks->setEnabled(false);
    noLinks->setVisible(false);
    registerGuiObject(noLinks);
    for (int i = 0; i < 20; ++i) {
        auto* entry
            = new VindleAction(this, QStringLiteral("ShowWindow%1").arg(i + 1).toUtf8(), true);
        entry->setVisible(false);
        // The name counts from 1 but the index from 0: ShowWindow1 carries index 0 and
        // ShowWindow20 index 19. An index is what tells the entries apart, as they share one slot.
        entry->setIndex(i);
        connect(entry, &VindleAction::activated, this, &VindleWindow::selectEditorByIndex);
        registerGuiObject(entry);
    }
    auto* noEditors = new VindleAction(QStringLiteral("(No Open Editors)"),
        QStringLiteral("(No Open Editors)"), QKeySequence(), this, "WindowNoOpenEditors");
    noEditors->setEnabled(false);
    noEditors->setVisible(false);
    registerGuiObject(noEditors);

    // Creates the splitters and dock sites. The loop over dockSites further down dereferences each
    // of them, so this has to run first.
    buildSkeleton();

    // 1 is the tabbed interface and 2 the single document one; any other value, 0 included, falls
    // through to multiple documents.
    const int style = settings()->interfaceStyle->toInt();
    if (style == 1)
        tabbedDocumentInterface();
    else if (style == 2)
        singleDocumentInterface();
    else
        multipleDocumentInterface();

    // The order matters: this creates windowStatusBar, which buildStatusPanes fills and the lines
    // below show or hide.
    buildMenusAndBoxes();
    buildStatusPanes();
    registerFileKinds();
    makeMacroCommands();

    // The bar and its check mark are set by hand here because settingChanged is not connected yet.
    // Later changes go through the setting and its signal.
    const bool statusShown = settings()->statusBar->toBool();
    if (QAction* toggle = command("ToggleStatusBar"))
        toggle->setChecked(statusShown);
    windowStatusBar->setVisible(statusShown);

    connect(this, &VindleWindow::message, this, &VindleWindow::showMessage);
    connect(settings(), &EnvironmentSettings::settingChanged, this, &VindleWindow::settingChanged);

    for (int position = 0; position < 7; ++position) {
        // The groups are listed from left to right: the three of the left column, the document
        // group straight after BottomLeft, then the bottom and the right column. That makes eight
        // entries for seven sites, so an index into tabGroups is not a dock position.
        tabGroups.append(dockSites[position]->tabGroup());
        if (position == BottomLeft)
            tabGroups.append(documentTabGroup);
        connect(dockSites[position], &VindleDockSite::tabHidden, this, &VindleWindow::hideWindow);
    }

    // Nothing is being recorded and there is no browsing history yet, so these start disabled.
    for (const char* name : { "MacroPauseRecording", "MacroStopRecording", "MacroCancelRecording",
             "SourceBrowserForward", "SourceBrowserBack" })
        if (QAction* a = command(name))
            a->setEnabled(false);
    displayEnabled = true;
    // A timer event about three times a second.
    statusTimer = startTimer(333);
    setUpLayout();
}

VindleWindow::~VindleWindow()
{
    // The teardown moves the focus about: none of that is the user's.
    filterSuspended = true;
    // The filter sits on the application and would otherwise go on receiving events while the
    // window is being taken apart.
    qApp->removeEventFilter(this);
    // The documents go with the widget after this window's own members: what they signal on
    // their way out must not reach it.
    for (QWidget* document : documents())
        document->disconnect(this);
    // Each global is cleared only if it still refers to this window. A window that has registered
    // itself in the meantime keeps its place.
    if (vindleHost() == this)
        setVindleHost(nullptr);
    if (mainWindowServices() == this)
        setMainWindowServices(nullptr);
    if (memoryMapEditHost() == this)
        setMemoryMapEditHost(nullptr);
    if (GUIBuilder::instance())
        GUIBuilder::instance()->setDockHost(nullptr);
    if (Actions::instance() == actions)
        Actions::setInstance(nullptr);
    if (theWindow == this)
        theWindow = nullptr;
}

// Searches all descendants by object name for a QAction, so a tool button or combo box of that
// name is not found. The result is null for an unknown name, and callers have to check it.
QAction* VindleWindow::command(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

// The central widget is a row of left bar, main splitter and right bar. The main splitter holds
// three columns, and the columns hold the dock sites.
void VindleWindow::buildSkeleton()
{
    central = new QWidget(this);
    auto* vertical = new QVBoxLayout(central);
    vertical->setContentsMargins(0, 2, 0, 0);
    auto* horizontal = new QHBoxLayout;
    vertical->addLayout(horizontal, 1);

    leftBar = new QFrame(central);
    rightBar = new QFrame(central);
    for (QFrame* bar : { leftBar, rightBar }) {
        bar->setFixedWidth(24);
        // The bars take up no room in the layout while they are hidden.
        bar->hide();
    }
    leftBarLayout = new QVBoxLayout(leftBar);
    rightBarLayout = new QVBoxLayout(rightBar);
    for (QVBoxLayout* layout : { leftBarLayout, rightBarLayout }) {
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(2);
    }

    // A splitter adds its child widgets in the order they are created, so these lines fix the
    // columns as left 0, centre 1 and right 2.
    mainSplitter = new QSplitter(Qt::Horizontal, central);
    leftSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    centreSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    rightSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    for (QSplitter* s : { mainSplitter, leftSplitter, centreSplitter, rightSplitter })
        s->setChildrenCollapsible(false);
    // Only the centre column stretches: when the window grows, the side columns keep their widths
    // and the centre takes the rest.
    mainSplitter->setStretchFactor(1, 1);
    horizontal->addWidget(leftBar, 0);
    horizontal->addWidget(mainSplitter, 1);
    horizontal->addWidget(rightBar, 0);

    // Indexed by dock position, so the order has to match the position constants.
    static const char* const names[7] = { "TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
        "TopRight", "MiddleRight", "BottomRight" };
    for (int position = 0; position < 7; ++position) {
        // Positions below Bottom go to the left column, Bottom itself to the centre and those
        // above it to the right. Reordering the constants would move sites to other columns.
        QSplitter* column = position < Bottom ? leftSplitter
            : position == Bottom              ? centreSplitter
                                              : rightSplitter;
        auto* site = new VindleDockSite(
            position == Bottom ? Qt::Horizontal : Qt::Vertical, column, names[position]);
        // A site stays hidden until a visible window is put in it; an empty one would show as a
        // blank strip.
        site->hide();
        dockSites[position] = site;
    }
    followSideColumns();
    setCentralWidget(central);
}

// The object name is what the menu is registered and found under. The caption is set before
// registering, so whoever looks the menu up finds it complete.
VindlePopupMenu* VindleWindow::popupMenu(const char* name, const QString& caption)
{
    auto* menu = new VindlePopupMenu(this, name);
    menu->setTitle(caption);
    // The UI definition takes a placed menu's caption from here.
    menu->setWindowTitle(caption);
    registerGuiObject(menu);
    return menu;
}

QComboBox* VindleWindow::comboBox(const char* name, bool editable)
{
    auto* box = new QComboBox(this);
    box->setObjectName(QString::fromLatin1(name));
    box->setEditable(editable);
    // The combo box takes ownership of the view.
    box->setView(new VindleListBox(box));
    // A child widget without a layout would appear in the window's top left corner as soon as the
    // window is shown, so the box stays hidden until it is placed.
    box->hide();
    registerGuiObject(box);
    return box;
}

void VindleWindow::buildMenusAndBoxes()
{
    logMenu = popupMenu("LogMenu", QStringLiteral("&Logs"));
    toolbarMenu = popupMenu("ToolbarMenu", QStringLiteral("Tool&bars"));
    windowStatusBar = new VindleStatusBar(this, "vindle-window-status-bar");
    setStatusBar(windowStatusBar);
    recentFilesMenu = popupMenu("RecentFilesMenu", QStringLiteral("Recent F&iles"));
    recentProjectsMenu = popupMenu("RecentProjectsMenu", QStringLiteral("Recent Pro&jects"));
    // These slots run each time just before their menu opens, so the entries can be brought up to
    // date then instead of at every change.
    connect(toolbarMenu, &QMenu::aboutToShow, this, &VindleWindow::toolbarMenuAboutToShow);
    connect(recentFilesMenu, &QMenu::aboutToShow, this, &VindleWindow::recentFilesMenuAboutToShow);
    connect(recentProjectsMenu, &QMenu::aboutToShow, this,
        &VindleWindow::recentProjectsMenuAboutToShow);

    struct Dropdown {
        const char* name;
        const char* text;
        const char* menuText;
        // A function, not a pixmap: the image is fetched only when the action is made in the loop
        // below.
        const QPixmap* (*icon)();
        const char* statusTip;
        const char* whatsThis;
    };
    const Dropdown dropdowns[] = {
        { "FileNewFileDropdown", "New", "New...", fileNewFileDropdownIcon,
            "Creates a new file from a template.", nullptr },
        { "EditPasteDropdown", "Paste", "Paste", editPasteIcon,
            "Pastes the clipboard into the document.", nullptr },
        { "DebugDropdown", "Breakpoints", "Breakpoints", showBreakpointsWindowIcon,
            "Displays the Breakpoints window.",
            "<b>Breakpoints</b><p>Displays the <b>Breakpoints</b> window." },
        { "FileOpenFileDropdown", "Open", "Open...", fileOpenFileIcon, "Opens an existing file.",
            nullptr },
        { "WebBrowserTextSizeDropdown", "Increase Text Size", "Increase Text Size",
            webBrowserIncreaseTextSizeIcon, "Increases the size of the text in the browser.",
            "<b>Increase&nbsp;Text&nbsp;Size</b><p>Increases the size of the text in the "
            "browser." },
    };
    for (const Dropdown& d : dropdowns) {
        auto* action = new DropdownAction(QString::fromUtf8(d.text), QIcon(*d.icon()),
            QString::fromUtf8(d.menuText), QKeySequence(), this, nullptr, d.name);
        action->setStatusTip(QString::fromUtf8(d.statusTip));
        // The text is optional. Where the table has null, the action gets no help text.
        if (d.whatsThis)
            action->setWhatsThis(QString::fromUtf8(d.whatsThis));
        registerGuiObject(action);
    }

    undoButton = new QToolButton(this);
    redoButton = new QToolButton(this);
    const struct {
        QToolButton* button;
        const char* name;
        const char* text;
        const QPixmap* (*icon)();
    } buttons[] = { { undoButton, "EditUndoMultiple", "Undo", editUndoIcon },
        { redoButton, "EditRedoMultiple", "Redo", editRedoIcon } };
    for (const auto& b : buttons) {
        b.button->setObjectName(QString::fromLatin1(b.name));
        b.button->setAutoRaise(true);
        // The body undoes or redoes one step; the arrow beside it opens the history.
        b.button->setPopupMode(QToolButton::MenuButtonPopup);
        b.button->setText(QString::fromUtf8(b.text));
        b.button->setIcon(QIcon(*b.icon()));
        // There is no history to undo or redo at the start.
        b.button->setEnabled(false);
        b.button->hide();
        registerGuiObject(b.button);
    }

    // Without a GUIBuilder the popup is still created and handed to the action, but nothing is
    // added to it here.
    auto* windowsPopup = new VindlePopupMenu(this);
    if (GUIBuilder* builder = GUIBuilder::instance())
        builder->populate(windowsPopup, QStringLiteral("WindowsMenu"));
    auto* windowList = new DropdownAction(QStringLiteral("Windows"), QIcon(*windowWindowsIcon()),
        QStringLiteral("&Windows"), QKeySequence(), this, windowsPopup, "WindowListDropdown");
    registerGuiObject(windowList);
    auto* windowsDropdown = new DropdownAction(QStringLiteral("Vindle Windows"),
        QIcon(*showProjectExplorerIcon()), QStringLiteral("Vindle Windows"), QKeySequence(), this,
        nullptr, "VindleWindowDropdown");
    registerGuiObject(windowsDropdown);

    activeProjectMenu = popupMenu("ActiveProjectMenu", QString());
    buildConfigurationMenu = popupMenu("BuildConfigurationMenu", QString());
    // Made directly and not through popupMenu, so it is not registered by name; the arrow of the
    // undo button opens it.
    undoMenu = new VindlePopupMenu(this, "UndoMenu");
    undoMenu->setTitle(QStringLiteral("&Undo"));
    // A tool button does not take ownership of its menu.
    undoButton->setMenu(undoMenu);
    redoMenu = new VindlePopupMenu(this, "RedoMenu");
    redoMenu->setTitle(QStringLiteral("&Redo"));
    redoButton->setMenu(redoMenu);

    activeProjectCombo = comboBox("BuildActiveProjectComboBox", false);
    activeProjectCombo->setFixedWidth(100);
    activeProjectCombo->setMaxVisibleItems(25);
    activeProjectCombo->setToolTip(QStringLiteral("Select Active Project"));
    activeProjectCombo->setStatusTip(QStringLiteral("Selects the active project."));
    buildConfigurationCombo = comboBox("BuildConfigurationComboBox", false);
    buildConfigurationCombo->setFixedWidth(100);
    buildConfigurationCombo->setToolTip(QStringLiteral("Select Active Configuration"));
    buildConfigurationCombo->setStatusTip(
        QStringLiteral("Selects the configuration used to build projects."));
    buildConfigurationCombo->setWhatsThis(
        QStringLiteral("<b>Configuration</b><p>Selects the configuration used to build projects."));
    callFrameCombo = comboBox("DebugCallFrameComboBox", false);
    callFrameCombo->setMinimumWidth(220);
    // The one editable box: an address is typed here, and entering it puts it at the top of the
    // list. For that it needs the focus and an insert policy, so the loop below leaves it out.
    locateDisassemblyCombo = comboBox("DebugDisassemblyLocateComboBox", true);
    locateDisassemblyCombo->setFixedWidth(100);
    locateDisassemblyCombo->setInsertPolicy(QComboBox::InsertAtTop);
    locateDisassemblyCombo->setToolTip(QStringLiteral("Locate Disassembly"));
    locateDisassemblyCombo->setStatusTip(
        QStringLiteral("Locates the disassembly tab to the given address."));
    locateDisassemblyCombo->setWhatsThis(QStringLiteral(
        "<b>Locate Disassembly</b><p>Locates the disassembly tab to the given address."));
    webBrowserHistoryCombo = comboBox("WebBrowserHistoryComboBox", false);
    webBrowserHistoryCombo->setFixedWidth(220);
    webBrowserHistoryCombo->setToolTip(QStringLiteral("Browser History"));
    webBrowserHistoryCombo->setStatusTip(
        QStringLiteral("Shows the last URL visited and the browser history."));
    webBrowserHistoryCombo->setWhatsThis(QStringLiteral(
        "<b>Browser History</b><p>Shows the last URL visited and the browser history."));
    for (QComboBox* box :
        { activeProjectCombo, buildConfigurationCombo, callFrameCombo, webBrowserHistoryCombo }) {
        // Without a focus policy, a choice in these boxes leaves the focus in the editor, so
        // trackFocus sees no change and the active document and dock site stay as they were.
        box->setFocusPolicy(Qt::NoFocus);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    webBrowserHistoryCombo->show();
    // A choice in the tool bar goes to the solution's active project and configuration;
    // setting the configuration tells the explorer.
    connect(activeProjectCombo, &QComboBox::textActivated, this, &VindleWindow::setActiveProject);
    connect(buildConfigurationCombo, &QComboBox::textActivated, this,
        &VindleWindow::setBuildConfiguration);
    // Passes the row, where the other boxes pass the text. Both signals are sent only for a choice
    // by the user, so code that refills a box or changes its current item does not call these
    // slots.
    connect(callFrameCombo, &QComboBox::activated, this, &VindleWindow::callFrameSelected);
    // locateDisassembly is overloaded, so the version taking the text has to be named.
    connect(locateDisassemblyCombo, &QComboBox::textActivated, this,
        qOverload<const QString&>(&VindleWindow::locateDisassembly));

    if (QAction* sourceMode = command("DebugSourceMode"))
        sourceMode->setChecked(true);
    for (const char* name :
        { "JavaScriptStopScript", "EditUndo", "EditRedo", "EditUndoAll", "EditRedoAll" })
        if (QAction* a = command(name))
            a->setEnabled(false);
}

// Needs the status bar from buildMenusAndBoxes. Widgets added as permanent sit at the right end of
// the bar and are not covered by temporary messages.
void VindleWindow::buildStatusPanes()
{
    const QColor dimmed = palette().color(QPalette::Mid);
    // A width of 0 or less leaves the pane to size itself by its text.
    auto label = [this](const QString& text, int width) {
        auto* pane = new QLabel(text, windowStatusBar);
        pane->setAlignment(Qt::AlignCenter);
        if (width > 0)
            pane->setFixedWidth(width);
        return pane;
    };
    ideStatePane = new TextIconLabel(windowStatusBar);
    ideStatePane->setIcon(0, QIcon(*statusIdleIcon()));
    targetStatePane = new TextIconLabel(windowStatusBar);
    targetStatePane->setIcon(0, QIcon(*mainWindowIcon()));
    targetStatePane->hide();
    buildStatusPane = new TextIconLabel(windowStatusBar);
    insertModePane = label(QStringLiteral("OVR"), 30);
    readOnlyPane = label(QStringLiteral("READ"), 35);
    // Dimmed text means off. Only the text colour is changed, in a copy of the pane's own palette,
    // so its other colours stay.
    for (QLabel* pane : { insertModePane, readOnlyPane }) {
        QPalette p = pane->palette();
        p.setColor(QPalette::WindowText, dimmed);
        pane->setPalette(p);
    }
    caretPositionPane = new TextIconLabel(windowStatusBar);
    // At least 100 pixels, and wider for a position that needs more: a fixed width would
    // cut "Ln 49992 Col 43" to "Col 4".
    caretPositionPane->setMinimumWidth(100);
    capsLockPane = label(QStringLiteral("CAP"), 30);
    numLockPane = label(QStringLiteral("NUM"), 30);
    scrollLockPane = label(QStringLiteral("SCR"), 30);
    clockPane = label(QStringLiteral("00:00"), 40);
    // The order of this list is the order of the panes from left to right.
    for (QWidget* pane : std::initializer_list<QWidget*> { ideStatePane, targetStatePane,
             buildStatusPane, insertModePane, readOnlyPane, caretPositionPane, capsLockPane,
             numLockPane, scrollLockPane, clockPane })
        windowStatusBar->addPermanentWidget(pane, 0);
    // The target pane has to end up hidden, whatever adding it to the bar did.
    if (!targetStatePane->isHidden())
        targetStatePane->hide();
    // The lock panes get their first colours here; without this call they would look switched on
    // until the first key.
    updateLockKeyPanes();
}

// Asks the platform for the real lock states instead of counting key presses, so a lock changed
// while another program had the focus is right again at the next key.
void VindleWindow::updateLockKeyPanes()
{
    const platform::LockKeyStates states = platform::lockKeyStates();
    const std::pair<QLabel*, bool> panes[] = { { capsLockPane, states.capsLock },
        { numLockPane, states.numLock }, { scrollLockPane, states.scrollLock } };
    for (const auto& [pane, on] : panes) {
        // Most keys change no lock: a pane that already shows its state is left alone.
        const QColor wanted = palette().color(on ? QPalette::WindowText : QPalette::Mid);
        QPalette p = pane->palette();
        // The colour alone is not enough: a pane that has never been set may match it merely by
        // inheriting the window's palette. Such a pane still gets a palette of its own.
        if (p.color(QPalette::WindowText) == wanted && pane->testAttribute(Qt::WA_SetPalette))
            continue;
        p.setColor(QPalette::WindowText, wanted);
        pane->setPalette(p);
    }
}

// Tells whether a key event is new or the same one on its way from the window to its focus widget
// and up through the parents. A key typed in a line edit inside a panel gives true for the window
// handle, then false for the line edit and for the panel.
bool VindleWindow::firstSightOfKey(QObject* object, QEvent* event)
{
    const QObject* previous = lastKeyReceiver.data();
    // The address of an event can be used again for a later one, so equal pointers alone prove
    // nothing. The way from the previous receiver to this one is checked as well.
    const bool same = event == lastKeyEvent && previous;
    lastKeyEvent = event;
    lastKeyReceiver = object;
    if (!same)
        return true;
    // An object that is not a widget, such as the window handle where a key arrives, counts as a
    // first sight.
    const auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return true;
    // An event that a widget ignores goes on to its parent; any other step between widgets means a
    // new key.
    if (const auto* from = qobject_cast<const QWidget*>(previous))
        return from->parentWidget() != widget;
    // The remaining way to pass a key on is from a window handle to a widget in that same window.
    return !previous->isWindowType() || widget->window()->windowHandle() != previous;
}

// What the kit and the editors ask of the window.

QList<QWidget*> VindleWindow::activeToolWindows() const
{
    // The switcher's list is the focus order, brought up to date on the way.
    return const_cast<VindleWindow*>(this)->visibleToolWindows();
}

// Looks first at the active document, and without fallback stops there. With fallback it takes the
// front document of the last used group or, in the multiple document interface, the code editor
// used last.
QWidget* VindleWindow::activeCodeEdit(bool fallback) const
{
    auto isCode = [](QWidget* w) { return documentKindOf(w) == VindleDocument::CodeEdit; };
    if (QWidget* active = activeDocumentWindow(false); active && isCode(active))
        return active;
    if (!fallback)
        return nullptr;
    // Outside the document area the document in front of the last used tab group counts:
    // a memory map or a help page there hides the code editors behind it.
    if (!mdi) {
        QWidget* front = activeDocumentWindow(true);
        return front && isCode(front) ? front : nullptr;
    }
    // trackFocus moves the focused document to the end, so walking backwards meets the latest
    // first. Deleted editors leave null entries until the next move, hence the check.
    for (auto it = editors.crbegin(); it != editors.crend(); ++it)
        if (*it && isCode(*it))
            return *it;
    return nullptr;
}

// Dock sites and tool windows.

VindleDockSite* VindleWindow::dockSiteAt(int position) const
{
    // Valid positions are 0 to 6; callers rely on null for anything else.
    return position >= 0 && position < 7 ? dockSites[position] : nullptr;
}

void VindleWindow::dock(QWidget* window, int position, int index)
{
    moveToDockSite(window, position, index);
}

void VindleWindow::addToolWindow(
    QWidget* window, int dockSite, bool editing, bool debug, bool fullScreen)
{
    addDockWindow(window, dockSite, editing, debug, fullScreen);
}

void VindleWindow::addDockWindow(
    QWidget* window, int position, bool showEditing, bool showDebug, bool showFullScreen)
{
    VindleDockSite* site = dockSiteAt(position);
    if (!window || !site)
        return;
    // Has to come before the lookup below, which reads the visibility for this window in the
    // current workspace.
    settings()->defineDockSites(window, position, showEditing, showDebug, showFullScreen);
    if (!dockedWindows.contains(window))
        dockedWindows.append(window);
    const PropertyValue* shown = settings()->dockVisibilities(workspace).value(window);
    // A window without a setting for this workspace starts hidden here, whereas moveToDockSite
    // treats a missing setting as visible.
    const bool visible = shown && shown->toBool();
    site->insertPageAt(window, -1, visible);
    // A site's first page is current without a change of tab: the header still needs its
    // caption.
    site->currentTabChanged(site->tabGroup()->widgetStack()->currentWidget());
    if (visible)
        showWindow(window, false);
}

void VindleWindow::moveToDockSite(QWidget* window, int position, int index)
{
    VindleDockSite* site = dockSiteAt(position);
    if (!window || !site)
        return;
    // A window the current workspace hides moves as a hidden page: a layout places
    // windows, it does not show them, so no site comes up with nothing in it.
    const PropertyValue* shown = settings()->dockVisibilities(workspace).value(window);
    // A missing setting counts as visible: only an explicit one keeps the window hidden.
    const bool visible = !shown || shown->toBool();
    site->insertPageAt(window, index, visible);
    site->currentTabChanged(site->tabGroup()->widgetStack()->currentWidget());
    settings()->setDockSite(window, position);
    if (visible) {
        site->show();
        makeRoomFor(site);
    }
}

// Asks whether the workspace has a setting for the window, not whether the window is shown.
// trackFocus uses this to recognise tool windows among a widget's ancestors.
bool VindleWindow::hasDockVisibility(QWidget* window) const
{
    return settings()->dockVisibilities(workspace).contains(window);
}

void VindleWindow::showWindow(QWidget* window, bool raise)
{
    if (!window)
        return;
    if (PropertyValue* shown = settings()->dockVisibilities(workspace).value(window)) {
        // Without the blocker, the change would come back through settingChanged while the window
        // is still being shown.
        const QSignalBlocker blocker(settings());
        shown->setValue(QStringLiteral("Show"));
    }
    // Climbs from the window to its top level and shows each widget on the way, since a window
    // inside a hidden site or group would stay out of sight. Sites are expanded and tab groups
    // switched to the page as they are passed.
    QWidget* w = window;
    while (QWidget* parent = w->parentWidget()) {
        w->show();
        if (auto* site = qobject_cast<VindleDockSite*>(parent)) {
            site->expandDock();
            // Only the main window's own seven sites are given room; a site in a floating window
            // is just expanded.
            if (std::find(dockSites.begin(), dockSites.end(), site) != dockSites.end())
                makeRoomFor(site);
            // Showing a window of a collapsed side column brings the columns back, unless
            // a workspace is being applied.
            if (collapsed && !workspaceSwitching && site != dockSites[Bottom]
                && std::find(dockSites.begin(), dockSites.end(), site) != dockSites.end())
                toggleCollapse();
        }
        // The group is given the tool window itself, not w, which by now may be some container
        // around it.
        if (auto* group = qobject_cast<VindleTabGroup*>(parent))
            group->showPage(window, raise);
        if (parent->isWindow()) {
            // A window of its own that carries the tool window (a floating one) shows too,
            // in front of the main window.
            if (parent != this) {
                parent->show();
                if (raise)
                    parent->raise();
            }
            break;
        }
        w = parent;
    }
}

// Also the slot for a dock site's tabHidden, so the page may be gone already and only the setting
// left to write.
void VindleWindow::hideWindow(QWidget* window)
{
    if (!window)
        return;
    if (PropertyValue* shown = settings()->dockVisibilities(workspace).value(window)) {
        // The window is hidden already: no reaction to the setting is wanted.
        const QSignalBlocker blocker(settings());
        shown->setValue(QStringLiteral("Hide"));
    }
    // In a tab group, the group has to take the page out so that its tab goes too; hiding the
    // widget alone would not tell the group.
    if (auto* group = ancestorOf<VindleTabGroup>(window->parent()))
        group->hidePage(window);
    else
        window->hide();
}

// Focus tracking.

bool VindleWindow::eventFilter(QObject* object, QEvent* event)
{
    // Set during the destructor, when focus events must no longer reach trackFocus.
    if (filterSuspended)
        return QMainWindow::eventFilter(object, event);
    const QEvent::Type type = event->type();
    // A slid-out window stays while the pointer is over it.
    if (collapsed && slid) {
        if (type == QEvent::Enter) {
            // The pointer may enter a child first, so the slid-out window is looked for among the
            // object's ancestors.
            for (QObject* o = object; o; o = o->parent())
                if (o == slid) {
                    unslideTimer_->stop();
                    break;
                }
        } else if (type == QEvent::Leave && object == slid) {
            unslide();
        }
    }
    // Runs before the other key handling and needs both event types: the override records how a
    // sequence starts, and the key press shows how it ends. A key swallowed here reaches neither
    // the lock panes nor the keypad commands.
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress)
        && disabledSequenceKey(object, static_cast<QKeyEvent*>(event)))
        return true;
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
        // An application filter sees one key several times as it travels; the platform is asked
        // for the lock states only the first time.
        if (firstSightOfKey(object, event))
            updateLockKeyPanes();
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Control)
            controlHeld = type == QEvent::KeyPress ? 1 : 0;
        if (type == QEvent::KeyPress && keypadCommand(key))
            return true;
    } else if (type == QEvent::FocusIn) {
        trackFocus(object);
    }
    return QMainWindow::eventFilter(object, event);
}

// Swallows the last key of a sequence that belongs to a disabled command, so it is not typed into
// the editor. With Ctrl+K, Ctrl+C disabled, the override for Ctrl+K is recorded and the shortcut
// map keeps that key. Ctrl+C then arrives as a key press that differs from the recorded key, the
// disabled command matches, and the result is true.
bool VindleWindow::disabledSequenceKey(QObject* object, QKeyEvent* event)
{
    // Each key is looked at once, however far it travels from the window to its widgets:
    // the same event passing from the window to its focus widget, or from a widget that
    // left it to its parent.
    const QObject* previous = sequenceReceiver.data();
    const bool passing
        = event == sequenceEvent && event->type() == sequenceEventType && previous && [&] {
              const auto* widget = qobject_cast<const QWidget*>(object);
              if (!widget)
                  return false;
              if (const auto* from = qobject_cast<const QWidget*>(previous))
                  return from->parentWidget() == widget;
              return previous->isWindowType() && widget->window()->windowHandle() == previous;
          }();
    sequenceEvent = event;
    sequenceEventType = event->type();
    sequenceReceiver = object;
    if (passing)
        return false;
    const int key = event->key();
    // Modifiers alone neither start nor end a sequence, as for the shortcut map.
    if (key == Qt::Key_unknown || (key >= Qt::Key_Shift && key <= Qt::Key_ScrollLock))
        return false;
    const QKeyCombination pressed = event->keyCombination();
    if (event->type() == QEvent::ShortcutOverride) {
        // Only a key typed while no sequence is under way is offered as an override.
        sequenceKeys = { pressed };
        sequenceOverridePending = true;
        return false;
    }
    // A press equal to the override just recorded is an ordinary key the shortcut map did not
    // want. It goes on to the widget: a plain A is recorded, matched here and typed.
    if (sequenceOverridePending && sequenceKeys.size() == 1 && sequenceKeys.first() == pressed) {
        sequenceOverridePending = false;
        return false;
    }
    // A key of a sequence under way that reaches a widget: the shortcut map found only
    // disabled commands for it. The keys of the sequence between its first and this one went
    // to the map unseen.
    sequenceOverridePending = false;
    if (sequenceKeys.isEmpty())
        return false;
    const QKeyCombination first = sequenceKeys.first();
    // Cleared whatever the outcome, so that a later key is not matched against an old beginning.
    sequenceKeys.clear();
    auto* widget = qobject_cast<QWidget*>(object);
    const QWindow* handle = windowHandle();
    // Only keys for this window count, whether they arrive at one of its widgets or at its own
    // handle. Keys in dialogs and floating windows pass.
    if (widget ? widget->window() != this : !handle || object != handle)
        return false;
    const QList<QAction*> commands = findChildren<QAction*>();
    for (const QAction* command : commands) {
        // An enabled command would have been run by the shortcut map, so only disabled ones can
        // explain the key.
        if (command->isEnabled())
            continue;
        // Single keys are left out. The first and last keys are compared, as the ones between were
        // not seen here.
        for (const QKeySequence& keys : command->shortcuts())
            if (keys.count() > 1 && keys[0] == first && keys[keys.count() - 1] == pressed)
                return true;
    }
    return false;
}

// Turns minus and plus on the numeric keypad into cutting and copying lines; with Shift the lines
// are appended. True means the key is used up and the editor must not get it.
bool VindleWindow::keypadCommand(QKeyEvent* event)
{
    if (!settings()->editorNumericKeypadEnabled->toBool())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // The modifiers are compared as a whole, so Ctrl or Alt held as well leaves the key alone, as
    // does the same sign on the main keyboard.
    const bool shift = modifiers == (Qt::KeypadModifier | Qt::ShiftModifier);
    if (!shift && modifiers != Qt::KeypadModifier)
        return false;
    const char* name = nullptr;
    if (event->key() == Qt::Key_Minus)
        name = shift ? "EditCutLinesAppend" : "EditCutLines";
    else if (event->key() == Qt::Key_Plus)
        name = shift ? "EditCopyLinesAppend" : "EditCopyLines";
    if (!name)
        return false;
    if (auto* target = qobject_cast<VindleAction*>(command(name)))
        emit target->activated();
    event->accept();
    return true;
}

void VindleWindow::trackFocus(QObject* object)
{
    // An open popup or the menu bar takes the focus only for a moment. Ignoring them, and dialogs
    // below, keeps the editor and dock window the user came from as the target of commands.
    if (QApplication::activePopupWidget() || !object->isWidgetType()
        || qobject_cast<QMenuBar*>(object))
        return;
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<QDialog*>(widget->window()))
        return;

    if (documentKindOf(widget) >= 0)
        moveToEnd(editors, widget);
    VindleDockSite* site = nullptr;
    // Goes up to the nearest dock site, or to the top if there is none. Tool windows met on the
    // way move to the end of toolWindows, which puts that list in order of focus.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if ((site = qobject_cast<VindleDockSite*>(w)))
            break;
        if (hasDockVisibility(w))
            moveToEnd(toolWindows, w);
    }
    // At most one site shows its header as active. Focus outside the sites leaves site null, which
    // turns the old header off and clears activeSite.
    if (site != activeSite) {
        if (activeSite)
            activeSite->setHeaderShown(false);
        if (site)
            site->setHeaderShown(true);
        activeSite = site;
    }
    auto* group = ancestorOf<VindleTabGroup>(widget);
    // Left unchanged when the focus goes to a tool window, so the last used document group stays
    // known.
    if (group && isDocumentGroup(group))
        lastDocumentTabGroup = group;
    // The open menu acts on dockContext, which therefore must not change under it.
    if (dockMenuOpen) {
        updateGUI(widget);
        return;
    }
    dockContext = nullptr;
    // Only a focus inside a tool window's group gives a context; in a document, dockContext stays
    // null and the hide command below is disabled.
    if (group && !isDocumentGroup(group) && activeSite)
        dockContext = activeSite->tabGroup()->currentPage();
    if (auto* hide = qobject_cast<VindleAction*>(command("WindowDockHide"))) {
        hide->setEnabled(!dockContext.isNull());
        hide->setMenuTextArgument(dockContext ? dockContext->windowTitle() : QString());
    }
    updateGUI(widget);
}

// Keeps in normal the last geometry from when the window was not minimised, maximised or full
// screen, so there is an ordinary size to go back to.
void VindleWindow::rememberGeometry()
{
    if (isMinimized() || isMaximized() || !actions)
        return;
    if (QAction* full = command("ViewFullScreen"); full && full->isChecked())
        return;
    normal = geometry();
}

void VindleWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    rememberGeometry();
}

void VindleWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    rememberGeometry();
}

// Widgets that do not handle Tab themselves pass this request up to their window. Returning false
// here keeps Tab and Shift+Tab from moving the focus between editors and docks.
bool VindleWindow::focusNextPrevChild(bool)
{
    return false;
}

// The status bar and messages.

void VindleWindow::toggleStatusBar()
{
    // The command only writes the setting; the reaction to it shows or hides the bar.
    settings()->statusBar->setValue(!settings()->statusBar->toBool());
}

void VindleWindow::showMessage(const QString& text)
{
    windowStatusBar->showMessage(text);
}

void VindleWindow::showNote(const QString& text)
{
    windowStatusBar->note(text);
}

// Uses the status bar if it is not hidden and the display mode is not 0, otherwise a message box.
// isHidden is true only if the bar itself was hidden, so a main window not yet on screen does not
// by itself force a box.
void VindleWindow::displayError(const QString& text)
{
    // A hidden status bar would swallow the error, so it goes to a box then.
    if (!windowStatusBar->isHidden() && settings()->errorDisplayMode->toInt() != 0) {
        // The bar has a single line, so paragraph marks become spaces, "A<p>B" turning into "A B".
        // The replacement works on a copy; the box below gets the text unchanged.
        windowStatusBar->error(QString(text).replace(QStringLiteral("<p>"), QStringLiteral(" ")));
    } else {
        ShellQuestion question;
        question.icon = QMessageBox::Critical;
        question.parent = this;
        question.caption = QString::fromUtf8(productShortName());
        question.text = text;
        askUser(question);
    }
}
