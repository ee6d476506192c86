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

VindleWindow* theWindow = nullptr;

// Marks the document area's tab groups apart from those of the dock sites.
const char* const documentGroupFlag = "vindleDocumentGroup";

bool isDocumentGroup(const QObject* group)
{
    return group && group->property(documentGroupFlag).toBool();
}

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

template <typename T> T* ancestorOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* found = qobject_cast<T*>(o))
            return found;
    return nullptr;
}

// The first object from the focus widget up that declares the slot.
QObject* slotOwner(QObject* start, const char* signature)
{
    for (QObject* o = start; o; o = o->parent())
        if (o->metaObject()->indexOfSlot(signature) >= 0)
            return o;
    return nullptr;
}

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
    theWindow = this;
    setVindleHost(this);
    setMainWindowServices(this);
    setMemoryMapEditHost(this);
    setWindowTitle(QString::fromUtf8(productName()));
    setWindowIcon(QIcon(*mainWindowIcon()));

    actions = new Actions(this);
    Actions::setInstance(actions);

    // History and window-list entries that the menu fillers show and name later.
    for (int i = 1; i <= 20; ++i) {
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
        entry->setIndex(i);
        connect(entry, &VindleAction::activated, this, &VindleWindow::selectEditorByIndex);
        registerGuiObject(entry);
    }
    auto* noEditors = new VindleAction(QStringLiteral("(No Open Editors)"),
        QStringLiteral("(No Open Editors)"), QKeySequence(), this, "WindowNoOpenEditors");
    noEditors->setEnabled(false);
    noEditors->setVisible(false);
    registerGuiObject(noEditors);

    buildSkeleton();

    const int style = settings()->interfaceStyle->toInt();
    if (style == 1)
        tabbedDocumentInterface();
    else if (style == 2)
        singleDocumentInterface();
    else
        multipleDocumentInterface();

    buildMenusAndBoxes();
    buildStatusPanes();
    registerFileKinds();
    makeMacroCommands();

    const bool statusShown = settings()->statusBar->toBool();
    if (QAction* toggle = command("ToggleStatusBar"))
        toggle->setChecked(statusShown);
    windowStatusBar->setVisible(statusShown);

    connect(this, &VindleWindow::message, this, &VindleWindow::showMessage);
    connect(settings(), &EnvironmentSettings::settingChanged, this, &VindleWindow::settingChanged);

    for (int position = 0; position < 7; ++position) {
        tabGroups.append(dockSites[position]->tabGroup());
        if (position == BottomLeft)
            tabGroups.append(documentTabGroup);
        connect(dockSites[position], &VindleDockSite::tabHidden, this, &VindleWindow::hideWindow);
    }

    for (const char* name : { "MacroPauseRecording", "MacroStopRecording", "MacroCancelRecording",
             "SourceBrowserForward", "SourceBrowserBack" })
        if (QAction* a = command(name))
            a->setEnabled(false);
    displayEnabled = true;
    statusTimer = startTimer(333);
    setUpLayout();
}

VindleWindow::~VindleWindow()
{
    // The teardown moves the focus about: none of that is the user's.
    filterSuspended = true;
    qApp->removeEventFilter(this);
    // The documents go with the widget after this window's own members: what they signal on
    // their way out must not reach it.
    for (QWidget* document : documents())
        document->disconnect(this);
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

QAction* VindleWindow::command(const char* name) const
{
    return findChild<QAction*>(QString::fromLatin1(name));
}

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
        bar->hide();
    }
    leftBarLayout = new QVBoxLayout(leftBar);
    rightBarLayout = new QVBoxLayout(rightBar);
    for (QVBoxLayout* layout : { leftBarLayout, rightBarLayout }) {
        layout->setContentsMargins(1, 1, 1, 1);
        layout->setSpacing(2);
    }

    mainSplitter = new QSplitter(Qt::Horizontal, central);
    leftSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    centreSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    rightSplitter = new QSplitter(Qt::Vertical, mainSplitter);
    for (QSplitter* s : { mainSplitter, leftSplitter, centreSplitter, rightSplitter })
        s->setChildrenCollapsible(false);
    mainSplitter->setStretchFactor(1, 1);
    horizontal->addWidget(leftBar, 0);
    horizontal->addWidget(mainSplitter, 1);
    horizontal->addWidget(rightBar, 0);

    static const char* const names[7] = { "TopLeft", "MiddleLeft", "BottomLeft", "Bottom",
        "TopRight", "MiddleRight", "BottomRight" };
    for (int position = 0; position < 7; ++position) {
        QSplitter* column = position < Bottom ? leftSplitter
            : position == Bottom              ? centreSplitter
                                              : rightSplitter;
        auto* site = new VindleDockSite(
            position == Bottom ? Qt::Horizontal : Qt::Vertical, column, names[position]);
        site->hide();
        dockSites[position] = site;
    }
    followSideColumns();
    setCentralWidget(central);
}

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
    box->setView(new VindleListBox(box));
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
    connect(toolbarMenu, &QMenu::aboutToShow, this, &VindleWindow::toolbarMenuAboutToShow);
    connect(recentFilesMenu, &QMenu::aboutToShow, this, &VindleWindow::recentFilesMenuAboutToShow);
    connect(recentProjectsMenu, &QMenu::aboutToShow, this,
        &VindleWindow::recentProjectsMenuAboutToShow);

    struct Dropdown {
        const char* name;
        const char* text;
        const char* menuText;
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
        b.button->setText(QString::fromUtf8(b.text));
        b.button->setIcon(QIcon(*b.icon()));
        b.button->setEnabled(false);
        b.button->hide();
        registerGuiObject(b.button);
    }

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
    undoMenu = new VindlePopupMenu(this, "UndoMenu");
    undoMenu->setTitle(QStringLiteral("&Undo"));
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
        box->setFocusPolicy(Qt::NoFocus);
        box->setInsertPolicy(QComboBox::NoInsert);
    }
    webBrowserHistoryCombo->show();
    // A choice in the tool bar goes to the solution's active project and configuration.
    connect(activeProjectCombo, &QComboBox::textActivated, this, &VindleWindow::setActiveProject);
    connect(buildConfigurationCombo, &QComboBox::textActivated, this,
        &VindleWindow::setBuildConfiguration);
    connect(callFrameCombo, &QComboBox::activated, this, &VindleWindow::callFrameSelected);
    connect(locateDisassemblyCombo, &QComboBox::textActivated, this,
        qOverload<const QString&>(&VindleWindow::locateDisassembly));

    if (QAction* sourceMode = command("DebugSourceMode"))
        sourceMode->setChecked(true);
    for (const char* name :
        { "JavaScriptStopScript", "EditUndo", "EditRedo", "EditUndoAll", "EditRedoAll" })
        if (QAction* a = command(name))
            a->setEnabled(false);
}

void VindleWindow::buildStatusPanes()
{
    const QColor dimmed = palette().color(QPalette::Mid);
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
    for (QLabel* pane : { insertModePane, readOnlyPane }) {
        QPalette p = pane->palette();
        p.setColor(QPalette::WindowText, dimmed);
        pane->setPalette(p);
    }
    caretPositionPane = new TextIconLabel(windowStatusBar);
    caretPositionPane->setFixedWidth(100);
    capsLockPane = label(QStringLiteral("CAP"), 30);
    numLockPane = label(QStringLiteral("NUM"), 30);
    scrollLockPane = label(QStringLiteral("SCR"), 30);
    clockPane = label(QStringLiteral("00:00"), 40);
    for (QWidget* pane : std::initializer_list<QWidget*> { ideStatePane, targetStatePane,
             buildStatusPane, insertModePane, readOnlyPane, caretPositionPane, capsLockPane,
             numLockPane, scrollLockPane, clockPane })
        windowStatusBar->addPermanentWidget(pane, 0);
    if (!targetStatePane->isHidden())
        targetStatePane->hide();
    updateLockKeyPanes();
}

void VindleWindow::updateLockKeyPanes()
{
    const platform::LockKeyStates states = platform::lockKeyStates();
    const std::pair<QLabel*, bool> panes[] = { { capsLockPane, states.capsLock },
        { numLockPane, states.numLock }, { scrollLockPane, states.scrollLock } };
    for (const auto& [pane, on] : panes) {
        // Most keys change no lock: a pane that already shows its state is left alone.
        const QColor wanted = palette().color(on ? QPalette::WindowText : QPalette::Mid);
        QPalette p = pane->palette();
        if (p.color(QPalette::WindowText) == wanted && pane->testAttribute(Qt::WA_SetPalette))
            continue;
        p.setColor(QPalette::WindowText, wanted);
        pane->setPalette(p);
    }
}

bool VindleWindow::firstSightOfKey(QObject* object, QEvent* event)
{
    const QObject* previous = lastKeyReceiver.data();
    const bool same = event == lastKeyEvent && previous;
    lastKeyEvent = event;
    lastKeyReceiver = object;
    if (!same)
        return true;
    const auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return true;
    if (const auto* from = qobject_cast<const QWidget*>(previous))
        return from->parentWidget() != widget;
    return !previous->isWindowType() || widget->window()->windowHandle() != previous;
}

// What the kit and the editors ask of the window.

QList<QWidget*> VindleWindow::activeToolWindows() const
{
    // The switcher's list is the focus order, brought up to date on the way.
    return const_cast<VindleWindow*>(this)->visibleToolWindows();
}

QWidget* VindleWindow::activeCodeEdit(bool fallback) const
{
    auto isCode = [](QWidget* w) { return documentKindOf(w) == VindleDocument::CodeEdit; };
    if (QWidget* active = activeDocumentWindow(false); active && isCode(active))
        return active;
    if (fallback)
        for (auto it = editors.crbegin(); it != editors.crend(); ++it)
            if (*it && isCode(*it))
                return *it;
    return nullptr;
}

// Dock sites and tool windows.

VindleDockSite* VindleWindow::dockSiteAt(int position) const
{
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
    settings()->defineDockSites(window, position, showEditing, showDebug, showFullScreen);
    if (!dockedWindows.contains(window))
        dockedWindows.append(window);
    const PropertyValue* shown = settings()->dockVisibilities(workspace).value(window);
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
    site->insertPageAt(window, index, true);
    site->currentTabChanged(site->tabGroup()->widgetStack()->currentWidget());
    settings()->setDockSite(window, position);
    site->show();
}

bool VindleWindow::hasDockVisibility(QWidget* window) const
{
    return settings()->dockVisibilities(workspace).contains(window);
}

void VindleWindow::showWindow(QWidget* window, bool raise)
{
    if (!window)
        return;
    if (PropertyValue* shown = settings()->dockVisibilities(workspace).value(window)) {
        const QSignalBlocker blocker(settings());
        shown->setValue(QStringLiteral("Show"));
    }
    QWidget* w = window;
    while (QWidget* parent = w->parentWidget()) {
        w->show();
        if (auto* site = qobject_cast<VindleDockSite*>(parent)) {
            site->expandDock();
            // Showing a window of a collapsed side column brings the columns back, unless
            // a workspace is being applied.
            if (collapsed && !workspaceSwitching && site != dockSites[Bottom]
                && std::find(dockSites.begin(), dockSites.end(), site) != dockSites.end())
                toggleCollapse();
        }
        if (auto* group = qobject_cast<VindleTabGroup*>(parent))
            group->showPage(window, raise);
        if (parent->isWindow())
            break;
        w = parent;
    }
}

void VindleWindow::hideWindow(QWidget* window)
{
    if (!window)
        return;
    if (PropertyValue* shown = settings()->dockVisibilities(workspace).value(window)) {
        // The window is hidden already: no reaction to the setting is wanted.
        const QSignalBlocker blocker(settings());
        shown->setValue(QStringLiteral("Hide"));
    }
    if (auto* group = ancestorOf<VindleTabGroup>(window->parent()))
        group->hidePage(window);
    else
        window->hide();
}

// The document area.

QList<VindleTabGroup*> VindleWindow::tabGroupList() const
{
    QList<VindleTabGroup*> list;
    for (const QPointer<VindleTabGroup>& group : tabGroups)
        list.append(group.data());
    return list;
}

QList<QWidget*> VindleWindow::documents() const
{
    QList<std::pair<int, QWidget*>> found;
    for (QWidget* w : findChildren<QWidget*>())
        if (const int kind = documentKindOf(w); kind >= 0)
            found.append({ kind, w });
    std::stable_sort(
        found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<QWidget*> list;
    for (const auto& entry : found)
        list.append(entry.second);
    return list;
}

VindleTabGroup* VindleWindow::currentDocumentTabGroup(bool fallback) const
{
    if (mdi)
        return nullptr;
    for (QObject* o = QApplication::focusWidget(); o; o = o->parent())
        if (auto* group = qobject_cast<VindleTabGroup*>(o); group && isDocumentGroup(group))
            return group;
    if (!fallback)
        return nullptr;
    return lastDocumentTabGroup ? lastDocumentTabGroup.data() : documentTabGroup.data();
}

QWidget* VindleWindow::activeDocumentWindow(bool fallback) const
{
    if (mdi) {
        QMdiSubWindow* sub = mdi->activeSubWindow();
        return sub ? sub->widget() : nullptr;
    }
    VindleTabGroup* group = currentDocumentTabGroup(fallback);
    return group ? group->currentPage() : nullptr;
}

void VindleWindow::tabbedDocumentInterface()
{
    switchToTabs(false);
}

void VindleWindow::singleDocumentInterface()
{
    switchToTabs(true);
}

void VindleWindow::switchToTabs(bool single)
{
    QPointer<QWidget> active = activeDocumentWindow(true);
    {
        const QSignalBlocker blocker(settings());
        settings()->interfaceStyle->setValue(single ? 2 : 1);
    }
    if (QAction* on = command(single ? "ViewSingleWorkspace" : "ViewTabbedWorkspace"))
        on->setChecked(true);
    const QList<int> sizes = centreSplitter->sizes();
    if (!documentTabGroup)
        newHorizontalTabGroup();
    centreSplitter->insertWidget(0, documentTabGroup);
    documentTabGroup->setTabHideMode(
        single ? VindleTabGroup::NeverShowTabs : VindleTabGroup::AlwaysShowTabs);
    // Each subwindow gives up its document before the workspace goes.
    if (mdi)
        for (QMdiSubWindow* sub : mdi->subWindowList())
            if (QWidget* document = sub->widget()) {
                sub->setWidget(nullptr);
                document->setParent(this);
            }
    // Every document moves, an uncaptioned one too: a style switch destroys none.
    for (QWidget* document : documents())
        if (documentTabGroup->indexOf(document) < 0
            && !(document->parentWidget() && ancestorOf<VindleTabGroup>(document->parent())
                && isDocumentGroup(ancestorOf<VindleTabGroup>(document->parent()))))
            documentTabGroup->addPage(document);
    if (mdi) {
        delete mdi;
        mdi = nullptr;
    }
    if (!sizes.isEmpty())
        centreSplitter->setSizes(sizes);
    if (active)
        focusWindow(active);
}

void VindleWindow::multipleDocumentInterface()
{
    QPointer<QWidget> active = activeDocumentWindow(true);
    {
        const QSignalBlocker blocker(settings());
        settings()->interfaceStyle->setValue(0);
    }
    const QList<int> sizes = centreSplitter->sizes();
    if (!mdi) {
        mdi = new QMdiArea(centreSplitter);
        mdi->setObjectName(QStringLiteral("vindle-workspace"));
        mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    }
    for (QWidget* document : documents()) {
        if (ancestorOf<QMdiSubWindow>(document->parent()))
            continue;
        if (auto* group = ancestorOf<VindleTabGroup>(document->parent()))
            group->removePage(document);
        QMdiSubWindow* sub = mdi->addSubWindow(document);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(0, 0);
        sub->show();
    }
    for (VindleTabGroup* group : findChildren<VindleTabGroup*>())
        if (isDocumentGroup(group))
            delete group;
    centreSplitter->insertWidget(0, mdi);
    if (!sizes.isEmpty())
        centreSplitter->setSizes(sizes);
    mdi->show();
    QCoreApplication::sendPostedEvents();
    mdi->cascadeSubWindows();
    if (QAction* on = command("ViewMDIWorkspace"))
        on->setChecked(true);
    if (active)
        focusWindow(active);
}

void VindleWindow::interfaceChanged()
{
    const int style = settings()->interfaceStyle->toInt();
    QAction* tabbed = command("ViewTabbedWorkspace");
    QAction* single = command("ViewSingleWorkspace");
    QAction* multiple = command("ViewMDIWorkspace");
    if (tabbed && tabbed->isChecked() && style != 1)
        tabbedDocumentInterface();
    else if (single && single->isChecked() && style != 2)
        singleDocumentInterface();
    else if (multiple && multiple->isChecked() && style != 0)
        multipleDocumentInterface();
    updateGUI();
}

VindleTabGroup* VindleWindow::newHorizontalTabGroup()
{
    const bool further = !documentTabGroup.isNull();
    auto* group = new VindleTabGroup(centreSplitter);
    if (further) {
        group->setAttribute(Qt::WA_DeleteOnClose);
        connect(group, &VindleTabGroup::lastTabHidden, group, &QWidget::close);
    }
    connect(group, &VindleTabGroup::childClosed, this, &VindleWindow::refreshWindowActions);
    connect(group, &VindleTabGroup::tabContextMenuRequested, this,
        &VindleWindow::editTabContextMenuRequested);
    group->setTabHideMode(settings()->interfaceStyle->toInt() == 2
            ? VindleTabGroup::NeverShowTabs
            : VindleTabGroup::AlwaysShowTabs);
    group->setFrameStyle(QFrame::Box | QFrame::Plain);
    group->setInternalMargin(2);
    group->setProperty(documentGroupFlag, true);
    if (group->tabBar())
        group->tabBar()->setBoldCurrent(true);
    group->setCloseButtonShown(true);
    if (VindleTabGroup* current = currentDocumentTabGroup(true); current && current != group) {
        const int from = current->currentPageIndex();
        if (from >= 0) {
            QList<QWidget*> moving;
            for (int i = from; i < current->count(); ++i)
                moving.append(current->page(i));
            for (QWidget* page : moving) {
                current->removePage(page);
                group->addPage(page);
            }
        }
    }
    if (!further)
        documentTabGroup = group;
    if (VindleDockSite* bottom = dockSites[Bottom]) {
        const QList<int> sizes = centreSplitter->sizes();
        centreSplitter->addWidget(bottom);
        centreSplitter->setSizes(sizes);
    }
    group->show();
    return group;
}

void VindleWindow::addWindow(QWidget* window)
{
    if (!window)
        return;
    if (mdi) {
        QMdiSubWindow* sub = mdi->addSubWindow(window);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(0, 0);
        sub->show();
    } else if (VindleTabGroup* group = currentDocumentTabGroup(true)) {
        group->addPage(window);
    }
    focusWindow(window);
    refreshWindowActions();
}

void VindleWindow::focusWindow(QWidget* window)
{
    if (!window)
        return;
    showWindow(window, true);
    if (mdi)
        if (auto* sub = ancestorOf<QMdiSubWindow>(window->parent()))
            mdi->setActiveSubWindow(sub);
    window->setFocus(Qt::OtherFocusReason);
}

void VindleWindow::windowNextClicked()
{
    if (controlHeld) {
        WindowSelector selector(this, nullptr, +1);
        selector.exec();
        return;
    }
    if (mdi) {
        const QList<QMdiSubWindow*> list = mdi->subWindowList();
        if (list.isEmpty())
            return;
        const int n = int(list.size());
        const int i = (int(list.indexOf(mdi->activeSubWindow())) + 1 + n) % n;
        mdi->setActiveSubWindow(list.at(i));
        return;
    }
    if (VindleTabGroup* group = currentDocumentTabGroup(true); group && group->count() > 0)
        group->setCurrentPage((group->currentPageIndex() + group->count() + 1) % group->count());
}

void VindleWindow::windowPrevClicked()
{
    if (controlHeld) {
        WindowSelector selector(this, nullptr, -1);
        selector.exec();
        return;
    }
    if (mdi) {
        const QList<QMdiSubWindow*> list = mdi->subWindowList();
        if (list.isEmpty())
            return;
        const int n = int(list.size());
        const int i = (int(list.indexOf(mdi->activeSubWindow())) - 1 + n) % n;
        mdi->setActiveSubWindow(list.at(i));
        return;
    }
    if (VindleTabGroup* group = currentDocumentTabGroup(true); group && group->count() > 0)
        group->setCurrentPage((group->currentPageIndex() + group->count() - 1) % group->count());
}

void VindleWindow::windowNextTabGroupClicked()
{
    cycleTabGroup(+1);
}

void VindleWindow::windowPrevTabGroupClicked()
{
    cycleTabGroup(-1);
}

void VindleWindow::cycleTabGroup(int offset)
{
    auto* focused = ancestorOf<VindleTabGroup>(QApplication::focusWidget());
    const int n = int(tabGroups.size());
    const int i = int(tabGroups.indexOf(focused));
    if (!focused || i < 0 || n == 0)
        return;
    int j = i;
    while (true) {
        j = ((n + j + offset) % n + n) % n;
        if (j == i)
            return;
        VindleTabGroup* group = tabGroups.at(j);
        if (group && group->isVisible()) {
            focusWindow(group->currentPage());
            return;
        }
    }
}

QList<QWidget*> VindleWindow::collectEditors() const
{
    QList<QWidget*> list;
    for (QWidget* w : documents()) {
        const int kind = documentKindOf(w);
        // An editor without a caption is not one the user has been shown yet.
        if ((kind == VindleDocument::CodeEdit || kind == VindleDocument::BinaryEdit
                || kind == VindleDocument::MemoryMapEdit)
            && !w->windowTitle().isEmpty())
            list.append(w);
    }
    return list;
}

QList<QWidget*> VindleWindow::windowsInRecentOrder()
{
    for (QWidget* editor : collectEditors())
        if (!editors.contains(editor))
            editors.append(editor);
    QList<QWidget*> list;
    for (const QPointer<QWidget>& editor : editors)
        if (editor)
            list.append(editor);
    return list;
}

void VindleWindow::refreshWindowActions()
{
    const QList<QWidget*> open = collectEditors();
    QWidget* active = activeDocumentWindow(false);
    const int most = settings()->maxWindowMenuItems->toInt();
    int filled = 0;
    for (int k = 0; k < 20; ++k) {
        auto* entry = qobject_cast<VindleAction*>(
            command(QStringLiteral("ShowWindow%1").arg(k + 1).toLatin1().constData()));
        if (!entry)
            continue;
        if (k <= most && k < open.size()) {
            QWidget* editor = open.at(k);
            QString path = documentPath(editor);
            if (path.isEmpty())
                path = editor->windowTitle();
            const QString shortPath = abbreviatePath(path, 40);
            entry->setMenuText(k < 9 ? QStringLiteral("&%1 %2").arg(k + 1).arg(shortPath) : path);
            entry->setToolTip(
                QStringLiteral("Activates the window containing ") + shortPath + QLatin1Char('.'));
            entry->setVisible(true);
            entry->setChecked(editor == active);
            ++filled;
        } else {
            entry->setVisible(false);
        }
    }
    if (QAction* none = command("WindowNoOpenEditors"))
        none->setVisible(filled == 0);
    // The windows list shows the same documents.
    if (QObject* list = findGuiObject(QStringLiteral("windowsWindow")))
        QMetaObject::invokeMethod(list, "refresh");
}

void VindleWindow::selectEditorByIndex()
{
    auto* entry = qobject_cast<VindleAction*>(sender());
    if (!entry)
        return;
    const QList<QWidget*> open = collectEditors();
    if (entry->index() >= 0 && entry->index() < open.size())
        focusWindow(open.at(entry->index()));
}

void VindleWindow::windowWindowsClicked()
{
    showWindow(qobject_cast<QWidget*>(findGuiObject(QStringLiteral("windowsWindow"))), true);
}

void VindleWindow::windowCloseAllClicked()
{
    QList<QPointer<QWidget>> open;
    for (QWidget* editor : collectEditors())
        open.append(editor);
    for (const QPointer<QWidget>& editor : open) {
        if (editor && !closeDocument(editor))
            break;
        QApplication::processEvents();
    }
}

void VindleWindow::closeAllUneditedWindows()
{
    const QList<QWidget*> open = collectEditors();
    QList<QPointer<QWidget>> unedited;
    for (QWidget* editor : open)
        if (!isModifiedDocument(editor))
            unedited.append(editor);
    for (const QPointer<QWidget>& editor : unedited) {
        if (editor && !closeDocument(editor))
            break;
        QApplication::processEvents();
    }
}

void VindleWindow::closeOtherWindows()
{
    QWidget* active = activeDocumentWindow(true);
    QList<QPointer<QWidget>> others;
    for (QWidget* editor : collectEditors())
        if (editor != active)
            others.append(editor);
    for (const QPointer<QWidget>& editor : others) {
        if (editor && !closeDocument(editor))
            break;
        QApplication::processEvents();
    }
}

void VindleWindow::tileVertically()
{
    if (mdi)
        mdi->tileSubWindows();
}

void VindleWindow::tileHorizontally()
{
    if (mdi)
        mdi->tileSubWindows();
}

void VindleWindow::cascade()
{
    if (mdi)
        mdi->cascadeSubWindows();
}

// Focus tracking.

bool VindleWindow::eventFilter(QObject* object, QEvent* event)
{
    if (filterSuspended)
        return QMainWindow::eventFilter(object, event);
    const QEvent::Type type = event->type();
    // A slid-out window stays while the pointer is over it.
    if (collapsed && slid) {
        if (type == QEvent::Enter) {
            for (QObject* o = object; o; o = o->parent())
                if (o == slid) {
                    unslideTimer_->stop();
                    break;
                }
        } else if (type == QEvent::Leave && object == slid) {
            unslide();
        }
    }
    if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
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

bool VindleWindow::keypadCommand(QKeyEvent* event)
{
    if (!settings()->editorNumericKeypadEnabled->toBool())
        return false;
    const Qt::KeyboardModifiers modifiers = event->modifiers();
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
    if (QApplication::activePopupWidget() || !object->isWidgetType()
        || qobject_cast<QMenuBar*>(object))
        return;
    auto* widget = static_cast<QWidget*>(object);
    if (qobject_cast<QDialog*>(widget->window()))
        return;

    if (documentKindOf(widget) >= 0)
        moveToEnd(editors, widget);
    VindleDockSite* site = nullptr;
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if ((site = qobject_cast<VindleDockSite*>(w)))
            break;
        if (hasDockVisibility(w))
            moveToEnd(toolWindows, w);
    }
    if (site != activeSite) {
        if (activeSite)
            activeSite->setHeaderShown(false);
        if (site)
            site->setHeaderShown(true);
        activeSite = site;
    }
    auto* group = ancestorOf<VindleTabGroup>(widget);
    dockContext = nullptr;
    if (group && isDocumentGroup(group))
        lastDocumentTabGroup = group;
    else if (group && activeSite)
        dockContext = activeSite->tabGroup()->currentPage();
    if (auto* hide = qobject_cast<VindleAction*>(command("WindowDockHide"))) {
        hide->setEnabled(!dockContext.isNull());
        hide->setMenuTextArgument(dockContext ? dockContext->windowTitle() : QString());
    }
    updateGUI(widget);
}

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

bool VindleWindow::focusNextPrevChild(bool)
{
    return false;
}

// Menus, tool bars and help.

void VindleWindow::buildQuickLinksAndToolbars()
{
    quickLinksMenu = new VindlePopupMenu(this, "QuickLinksMenu");
    registerGuiObject(quickLinksMenu);
    if (HelpService* help = ShellServices::help()) {
        for (const QuickLink& link : help->quickLinks()) {
            QString plain = link.title;
            plain.remove(QLatin1Char('&'));
            auto* action = new QuickLinkAction(
                link.url, link.title, QIcon(), link.title, QKeySequence(), this, nullptr);
            action->setStatusTip(
                QStringLiteral("Display the ") + plain + QStringLiteral(" in the browser."));
            action->setWhatsThis(QStringLiteral("<b>") + plain
                + QStringLiteral("</b><p>Display the ") + plain
                + QStringLiteral(" in the browser."));
            connect(action, &QuickLinkAction::urlSelected, this,
                qOverload<const QString&>(&VindleWindow::showURL));
            quickLinksMenu->addAction(action);
        }
    }
    GUIBuilder* builder = GUIBuilder::instance();
    if (!builder)
        return;
    builder->setDockHost(this);
    // A tool window may name a command of its own like one of the table (the symbol
    // browser's Locate Disassembly); the menus and tool bars place the table's.
    for (QAction* command : findChildren<QAction*>(Qt::FindDirectChildrenOnly))
        if (!command->objectName().isEmpty())
            registerGuiObject(command);
    builder->populate(menuBar(), QStringLiteral("MainMenuBar"));
    // The first two bars (the standard and the build commands, with their boxes) get a row
    // of their own, so that their boxes are not pushed out of sight by the rest.
    int placed = 0;
    for (const QString& name : builder->toolbarNames()) {
        auto* bar = new VindleToolBar(this, name.toUtf8().constData());
        builder->populate(bar, name);
        if (placed++ == 2)
            addToolBarBreak(Qt::TopToolBarArea);
        addToolBar(Qt::TopToolBarArea, bar);
    }
}

void VindleWindow::helpHelpClicked()
{
    QWidget* focus = QApplication::focusWidget();
    if (QObject* owner = slotOwner(focus, "help()")) {
        QMetaObject::invokeMethod(owner, "help");
        return;
    }
    QString folder;
    if (HelpService* help = ShellServices::help())
        folder = QFileInfo(QUrl(help->firstTopicUrl()).isLocalFile()
                ? QUrl(help->firstTopicUrl()).toLocalFile()
                : help->firstTopicUrl())
                     .absolutePath();
    QString anchor;
    QString page = folder;
    for (QObject* o = focus; o; o = o->parent()) {
        const QString name = o->objectName();
        if (anchor.isEmpty() && name.startsWith(QLatin1Char('#')))
            anchor = name;
        if (name.startsWith(QLatin1Char('$'))) {
            page = folder + QLatin1Char('/') + name.mid(1) + QStringLiteral(".htm") + anchor;
            break;
        }
    }
    showHelpURL(page, QStringList());
}

void VindleWindow::helpSyncContents()
{
    HelpService* help = ShellServices::help();
    BrowserService* browser = ShellServices::browser();
    if (help)
        help->syncToURL(browser ? browser->currentURL() : currentURL);
}

void VindleWindow::helpReload()
{
    if (HelpService* help = ShellServices::help())
        help->reload();
    helpSyncContents();
}

void VindleWindow::whatsThis()
{
    QWhatsThis::enterWhatsThisMode();
}

void VindleWindow::showURL(const QString& url)
{
    if (BrowserService* browser = ShellServices::browser())
        browser->showURL(url);
    else
        showURL(url, true, true);
}

void VindleWindow::showHelpURL(const QString& url, const QStringList& words)
{
    if (BrowserService* browser = ShellServices::browser()) {
        browser->showHelpURL(url, words);
        return;
    }
    showWindow(webBrowserWindow(), true);
    showURL(url, true, false);
    if (!words.isEmpty() && webBrowser)
        webBrowserView->findWords(words);
}

void VindleWindow::toolDiffClicked()
{
    const ShellServices::WindowFactory factory
        = ShellServices::documentFactory(VindleDocument::DiffDocument);
    if (!factory)
        return;
    QWidget* window = factory(this);
    if (!window)
        return;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowIcon(QIcon(*fileComparisonIcon()));
    window->setWindowTitle(QStringLiteral("File Comparison"));
    addWindow(window);
    if (window->metaObject()->indexOfSignal("message(QString)") >= 0)
        connect(window, SIGNAL(message(QString)), windowStatusBar, SLOT(showMessage(QString)));
    if (window->metaObject()->indexOfSignal("note(QString)") >= 0)
        connect(window, SIGNAL(note(QString)), windowStatusBar, SLOT(note(QString)));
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

void VindleWindow::displayError(const QString& text)
{
    // A hidden status bar would swallow the error, so it goes to a box then.
    if (!windowStatusBar->isHidden() && settings()->errorDisplayMode->toInt() != 0) {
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

// Solutions, sessions and exit.

QString VindleWindow::sessionFileName(const QString& solutionPath)
{
    const QFileInfo info(solutionPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".hzs");
}

void VindleWindow::enableDisplay(bool on)
{
    displayEnabled = on;
    setUpdatesEnabled(on);
    if (on)
        updateGUI();
}

void VindleWindow::showIdeState(int newState)
{
    state = newState;
    showBuildState(newState);
    updateDebugActions();
    showDebugSide(newState);
    updateGUI();
}

namespace {

// The project explorer, when the program has one: it opens and closes the solutions.
SolutionExplorerServices* solutionExplorer()
{
    return dynamic_cast<SolutionExplorerServices*>(findGuiObject(QStringLiteral("ProjectWindow")));
}

void closeOpenSolution(ProjectSystem* projects)
{
    if (SolutionExplorerServices* explorer = solutionExplorer())
        explorer->closeSolution();
    else if (projects)
        projects->closeSolution();
}

} // namespace

void VindleWindow::openSolution(const QString& path)
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects)
        return;
    if (projects->hasSolution() && !canExit(QStringLiteral("Close")))
        return;
    enableDisplay(false);
    showIdeState(Building);
    settings()->openProject->setValue(QString());
    try {
        if (SolutionExplorerServices* explorer = solutionExplorer()) {
            // The explorer has said why it could not.
            if (!explorer->openSolution(path)) {
                showIdeState(Idle);
                enableDisplay(true);
                return;
            }
        } else {
            projects->openSolution(path);
        }
        setCurrentProject(path);
        showIdeState(state);
        loadSession(path);
        showSolutionExplorer();
        connectSourceControl();
        if (SolutionExplorerServices* explorer = solutionExplorer()) {
            if (!explorer->activeProject())
                explorer->setActiveProject();
        } else {
            const QStringList names = projects->projectNames();
            activeProjectChanged(names.isEmpty() ? QString() : names.first());
        }
    } catch (const SolutionLoadError& error) {
        closeOpenSolution(projects);
        displayError(error.kind == SolutionLoadError::SyntaxError
                ? QStringLiteral("%1: %2 (line %3, column %4)")
                      .arg(error.fileName, error.message)
                      .arg(error.line)
                      .arg(error.column)
                : error.fileName + error.message);
    } catch (const HException& error) {
        closeOpenSolution(projects);
        displayError(QString::fromStdString(error.message));
    }
    showIdeState(Idle);
    enableDisplay(true);
}

void VindleWindow::openLastProject()
{
    const QString last = settings()->openProject->value();
    if (last.isEmpty()) {
        enableDisplay(true);
        return;
    }
    openSolution(last);
}

void VindleWindow::setCurrentProject(const QString& path)
{
    const QFileInfo info(path);
    settings()->openProject->setValue(info.absoluteFilePath());
    QStringList recent = settings()->recentProjects->toStringList();
    recent.removeAll(info.absoluteFilePath());
    recent.prepend(info.absoluteFilePath());
    const int maximum = std::clamp(settings()->maxRecentProjects->toInt(), 1, 20);
    while (recent.size() > maximum)
        recent.removeLast();
    settings()->recentProjects->setValue(recent);
    settings()->solutionDirectory->setValue(info.absolutePath());
}

void VindleWindow::fileOpenSolutionClicked()
{
    const QString chosen = QFileDialog::getOpenFileName(this, QStringLiteral("Open Solution"),
        settings()->solutionDirectory->value(), QStringLiteral("Solution Files (*.hzp)"));
    if (!chosen.isEmpty())
        openSolution(chosen);
}

bool VindleWindow::saveSolution()
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects || !projects->hasSolution())
        return true;
    try {
        projects->saveAll();
    } catch (const SolutionSaveError& error) {
        const QString path = error.solution ? error.solution->fileInfo().absoluteFilePath()
                                            : projects->solutionFilePath();
        const QString text = error.cause.isEmpty()
            ? QStringLiteral("Can't open %1 for writing").arg(path)
            : QStringLiteral("Can't save %1: %2").arg(path, error.cause);
        emit message(text);
        // Unsaved work must not be lost unnoticed: the status bar alone is easily missed.
        ShellQuestion notice;
        notice.parent = this;
        notice.caption = QStringLiteral("Save Solution");
        notice.text = text;
        askUser(notice);
        return false;
    }
    emit message(
        QStringLiteral("%1 saved").arg(QFileInfo(projects->solutionFilePath()).fileName()));
    return true;
}

void VindleWindow::registerSessionObject(const QString& name, SessionObject* object)
{
    session.insert(name, object);
}

bool VindleWindow::querySaveSolution()
{
    ProjectSystem* projects = theProjectSystem;
    if (!projects || !projects->isSolutionModified())
        return true;
    ShellQuestion question;
    question.parent = this;
    question.caption = QStringLiteral("Save Solution");
    question.text = QStringLiteral("Do you want to save the changes made to the current solution?");
    question.buttons = { QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel };
    switch (askUser(question)) {
    case QMessageBox::Yes:
        return saveSolution();
    case QMessageBox::No:
        return true;
    default:
        return false;
    }
}

bool VindleWindow::canExit(const QString& reason)
{
    enableDisplay(false);
    auto refuse = [this](const QString& caption, const QString& text) {
        if (!text.isEmpty()) {
            ShellQuestion question;
            question.parent = this;
            question.caption = caption;
            question.text = text;
            askUser(question);
        }
        enableDisplay(true);
        return false;
    };
    if (state == Building)
        return refuse(
            reason, QStringLiteral("You cannot exit/close while build is still in progress"));
    if (state == Running || state == Stopped)
        return refuse(reason, QStringLiteral("You cannot exit/close while debugging"));
    if (ScriptService* scripts = ShellServices::scripts(); scripts && scripts->isRunning())
        return refuse(reason, QStringLiteral("You cannot exit/close while a script is running"));
    if (!querySaveSolution())
        return refuse(reason, QString());
    saveSession();
    for (QWidget* document : documents())
        if (!closeDocument(document))
            return refuse(reason, QString());
    closeOpenSolution(theProjectSystem);
    // The next solution's session is read into empty debug views.
    clearDebugViews();
    ShellServices::solutionClosed();
    buildConfigurationCombo->clear();
    activeProjectCombo->clear();
    enableDisplay(true);
    return true;
}

bool VindleWindow::closeSolution()
{
    return canExit(QStringLiteral("Close"));
}

void VindleWindow::closeEvent(QCloseEvent* event)
{
    const QList<std::pair<EnvironmentPropertyValue*, QSplitter*>> splitters = {
        { settings()->mainWindowLeftSplitter, leftSplitter },
        { settings()->mainWindowRightSplitter, rightSplitter },
        { settings()->mainWindowCentralSplitter, centreSplitter },
        { settings()->mainWindowMainSplitter, mainSplitter },
    };
    for (const auto& [setting, splitter] : splitters) {
        QStringList sizes;
        for (int size : splitter->sizes())
            sizes.append(QString::number(size));
        setting->setValue(sizes.join(QLatin1Char(',')));
    }
    saveSettings();
    try {
        if (canExit(QStringLiteral("Exit"))) {
            QMainWindow::closeEvent(event);
            event->accept();
        } else {
            event->ignore();
        }
    } catch (const VindleCancelException&) {
        event->ignore();
    } catch (const HException& error) {
        // A failure in the check is the user's to see; closing now would lose their work.
        displayError(QString::fromStdString(error.message));
        enableDisplay(true);
        event->ignore();
    }
}

void VindleWindow::keyPressEvent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    VindleDockSite* bottom = dockSites[Bottom];
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        if (documentKindOf(QApplication::focusWidget()) < 0)
            focusWindow(activeDocumentWindow(true));
        else
            bottom->hide();
        event->accept();
    } else if (event->key() == Qt::Key_Escape && modifiers == Qt::ShiftModifier) {
        bottom->hide();
        event->accept();
    } else if (event->key() == Qt::Key_0 && modifiers == Qt::ControlModifier) {
        bottom->setVisible(bottom->isHidden());
        event->accept();
    }
}

// Active project and configuration.

QString VindleWindow::buildConfiguration() const
{
    return buildConfigurationCombo->currentText();
}

QString VindleWindow::activeProject() const
{
    return activeProjectCombo->currentText();
}

void VindleWindow::setBuildConfigurationValue(const QString& name)
{
    pendingBuildConfiguration = name;
}

void VindleWindow::setActiveProjectValue(const QString& name)
{
    buildConfigurationCombo->addItem(pendingBuildConfiguration);
    buildConfigurationCombo->setCurrentIndex(0);
    setActiveProject(name);
}

void VindleWindow::activeProjectChanged(const QString& project)
{
    ProjectSystem* projects = theProjectSystem;
    activeProjectCombo->clear();
    if (projects)
        activeProjectCombo->addItems(projects->projectNames());
    activeProjectCombo->setCurrentIndex(std::max(0, activeProjectCombo->findText(project)));
    setBuildConfiguration(buildConfiguration());
    for (const char* name :
        { "BuildBuildProject", "BuildRebuildProject", "BuildCleanProject", "BuildBatchBuildProject",
            "BuildBatchRebuildProject", "BuildBatchCleanProject", "ExportBatchBuildProject" })
        if (auto* action = qobject_cast<VindleAction*>(command(name)))
            action->setMenuTextArgument(project);
}

void VindleWindow::activeProjectChanged(ProjectElement* project)
{
    activeProjectChanged(project ? project->name() : QString());
}

void VindleWindow::setActiveProject(const QString& name)
{
    activeProjectChanged(name);
}

void VindleWindow::setBuildConfiguration(const QString& name)
{
    ProjectSystem* projects = theProjectSystem;
    QStringList names;
    if (projects && projects->hasSolution()) {
        ProjectElement* project = ProjectSystem::findProject(projects->root(), activeProject());
        names
            = ProjectSystem::configurationNames(project ? project : projects->root(), false, false);
        names.sort();
    }
    if (names.isEmpty())
        names.append(ProjectSystem::commonName());
    buildConfigurationCombo->clear();
    buildConfigurationCombo->addItems(names);
    buildConfigurationCombo->setCurrentIndex(std::max(0, int(names.indexOf(name))));
}

void VindleWindow::handleMessage(const QString& text)
{
    if (QFileInfo(text).completeSuffix() == QLatin1String("hzp"))
        openSolution(text);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}
