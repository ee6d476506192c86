/*
 * Shows the registers of the current frame under group titles and lets the user pick the groups
 * from a drop-down menu. The first updateDisplay() with a connected target and a frame gathers the
 * groups from the debugger, the register file and the memory map, fills the menu and restores the
 * radices; later calls refresh the check marks and values. The view reads the window's group lists
 * directly and raises viewUpdating while it works. When the target or frame goes away, reset()
 * copies open groups and radices from the view into the session properties, then empties it, and
 * the next successful update builds everything again.
 */
#include "ide/debugwindows/RegisterWindow.h"

#include "buildsystem/MemoryMap.h"
#include "buildsystem/StandardBuildSystem.h"
#include "core/BuildSystem.h"
#include "core/GlobalMacros.h"
#include "core/ObjectXml.h"
#include "core/OwnFolder.h"
#include "core/ProjectSystem.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/debugwindows/RegisterWindowFile.h"
#include "ide/debugwindows/VariableViewItem.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/ActiveProjectServices.h"
#include "ide/services/ShellServices.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QFile>
#include <QScopedValueRollback>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

RegisterVariableView::RegisterVariableView(RegisterWindow* window)
    : VariableView(window, 16)
    , registerWindow(window)
{
}

void RegisterVariableView::update(FrameContext* frame)
{
    RegisterWindow& w = *registerWindow;
    if (!theDebugger)
        return;
    // Titles opened and closed here are not the user's choice.
    const QScopedValueRollback<bool> quiet(w.viewUpdating, true);
    // Runs after beginGroup(), because the title is found by its text and a group without a row is
    // passed over. It only closes titles and never opens one.
    const auto closeUnlessOpen = [&w](const QString& name) {
        if (w.openGroups.contains(name))
            return;
        if (QTreeWidgetItem* title = w.titleRow(name))
            title->setExpanded(false);
    };
    // The debugger is given the group's position in the full list, so hidden groups are skipped in
    // place rather than filtered out first. With three groups and only the last visible,
    // listRegisters() gets index 2.
    for (int index = 0; index < w.cpuGroups.size(); ++index) {
        const QString& name = w.cpuGroups.at(index);
        if (!w.visibleGroups.contains(name))
            continue;
        beginGroup(name, true);
        closeUnlessOpen(name);
        theDebugger->listRegisters(frame, index, this);
    }
    // A QMap iterates by key, so these groups are visited in name order, whatever their order in
    // the menu.
    for (auto group = w.groups.cbegin(); group != w.groups.cend(); ++group) {
        if (!w.visibleGroups.contains(group.key()))
            continue;
        // Marked stale like the processor's groups, so a register that no longer
        // evaluates leaves the list instead of keeping its old value.
        beginGroup(group.key(), true);
        closeUnlessOpen(group.key());
        for (const RegisterWindow::Register& r : group.value()) {
            try {
                theDebugger->evaluate(
                    DebugContext { frame, QString(), 0 }, r.first, r.second, this);
            } catch (const ParserException&) {
                // That register shows no row; the others follow.
            }
        }
    }
    endUpdate();
    viewport()->update();
}

RegisterWindow::RegisterWindow(QWidget* parent)
    : DisplayWindow(parent, "$ide_register_window")
{
    // Made before the tool bar, which takes its radix and sort actions from the view.
    view = new RegisterVariableView(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    auto* bar = new QToolBar(QStringLiteral("Registers Toolbar"), this);
    bar->setObjectName(QStringLiteral("registers-tool-bar"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setStyleSheet(QStringLiteral("QToolBar { border: 0px }"));
    groupsMenu = new VindlePopupMenu(this, "register-groups-popup");
    groupsButton = new QToolButton(bar);
    groupsButton->setAutoRaise(true);
    groupsButton->setIcon(QIcon(*optionsDropdownIcon()));
    groupsButton->setMenu(groupsMenu);
    groupsButton->setPopupMode(QToolButton::InstantPopup);
    // Stays disabled until updateDisplay() has filled the menu; reset() disables it again.
    groupsButton->setEnabled(false);
    groupsButton->setToolTip(QStringLiteral("Groups"));
    groupsButton->setStatusTip(QStringLiteral("Select the register groups to display"));
    // The button pops its menu up by itself as it is pressed; a slot on pressed() as well
    // would open the menu a second time once the first one closes.
    bar->addWidget(groupsButton);

    // The view's own radix, locate and sort commands.
    bar->addSeparator();
    for (QAction* action :
        { view->binaryAction, view->octalAction, view->unsignedAction, view->hexadecimalAction })
        bar->addAction(action);
    bar->addSeparator();
    for (QAction* action : { view->decimalAction, view->characterAction })
        bar->addAction(action);
    bar->addSeparator();
    // The locate command belongs to the main window's GUI objects, not to the view. If it is not
    // found the bar does without it, and displayActions leaves it out in either case.
    if (auto* locate = qobject_cast<QAction*>(findGuiObject(QStringLiteral("DebugLocateMemory"))))
        bar->addAction(locate);
    bar->addSeparator();
    bar->addAction(view->sortByNameAction);
    bar->addAction(view->sortByAddressAction);
    displayActions = { view->binaryAction, view->octalAction, view->unsignedAction,
        view->hexadecimalAction, view->decimalAction, view->characterAction, view->sortByNameAction,
        view->sortByAddressAction };

    layout->addWidget(bar, 0);
    layout->addWidget(view, 100);
    setFocusProxy(view);
    connect(view, &QTreeWidget::itemCollapsed, this, &RegisterWindow::collapsed);
    connect(view, &QTreeWidget::itemExpanded, this, &RegisterWindow::expanded);
}

void RegisterWindow::setVisibleGroups(const QStringList& list)
{
    visibleGroups.clear();
    // Blank names are dropped, but the others are kept exactly as given, since groups are matched
    // by exact text.
    for (const QString& name : list)
        if (!name.simplified().isEmpty())
            visibleGroups.append(name);
}

QStringList RegisterWindow::groupEntries() const
{
    QStringList texts;
    for (QAction* entry : menuEntries)
        texts << entry->data().toString();
    return texts;
}

void RegisterWindow::addMenuEntry(const QString& name)
{
    // Identifiers count up from 1, so the ordered menuEntries map also lists the entries in menu
    // order.
    const int id = nextMenuId++;
    // Qt reads a single ampersand as a mnemonic mark, so "A&B" is shown through "A&&B". The plain
    // name goes into the action's data, and comparisons must use that, not the action's text.
    auto* entry = groupsMenu->addAction(QString(name).replace(u'&', QStringLiteral("&&")));
    entry->setCheckable(true);
    entry->setData(name);
    connect(entry, &QAction::triggered, this, [this, id] { activated(id); });
    menuEntries.insert(id, entry);
}

ProjectElement* RegisterWindow::activeProject()
{
    if (auto* explorer
        = dynamic_cast<ActiveProjectServices*>(findGuiObject(QStringLiteral("ProjectWindow"))))
        return explorer->activeProject();
    VindleWindow* window = VindleWindow::instance();
    if (!window || !theProjectSystem || !theProjectSystem->root())
        return nullptr;
    return ProjectSystem::findProject(theProjectSystem->root(), window->activeProject());
}

void RegisterWindow::updateDisplay()
{
    FrameContext* context = currentFrameContext();
    OrvaneWindow* window = OrvaneWindow::instance();
    // Lacking any one of these, the window saves its state and goes blank; the next call that has
    // them all rebuilds the groups.
    if (!theDebugger || !window || !window->isTargetConnected() || !context) {
        reset();
        return;
    }
    if (!initialised) {
        groupsMenu->clear();
        // The map holds plain pointers to the menu's actions, so it has to be emptied together
        // with the menu.
        menuEntries.clear();
        groups.clear();
        nextMenuId = 1;
        cpuGroups = theDebugger->registerGroupNames();
        for (const QString& name : cpuGroups)
            addMenuEntry(name);
        // With no choice from the session or the user, the first processor group is shown.
        if (visibleGroups.isEmpty() && !cpuGroups.isEmpty())
            visibleGroups.append(cpuGroups.first());
        groupsMenu->insertSeparator();

        const QString file = MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true),
            QStringLiteral("$(VindleDir)/targets/cpu_registers.xml"));
        QByteArray bytes;
        RegisterFileGroups fileGroups;
        // A file that cannot be read or parsed adds no groups, and the rest of the set-up goes on.
        if (readOwnFile(file, &bytes) && readRegisterFile(bytes, fileGroups)) {
            // Follows the separate order list because the groups map itself is sorted by name.
            for (const QString& name : fileGroups.order) {
                groups.insert(name, fileGroups.groups.value(name));
                addMenuEntry(name);
            }
            groupsMenu->insertSeparator();
        }

        auto* builds = dynamic_cast<StandardBuildSystem*>(theBuildSystem);
        QString path;
        if (ProjectElement* project = activeProject();
            project && builds && builds->memoryMapFile(project, window->buildConfiguration(), path))
            if (MemoryMap* map = MemoryMap::shared(path); map && map->root()) {
                QStringList newGroups;
                // A name left from an earlier read would otherwise collect registers met before
                // the first group.
                currentGroup.clear();
                // newGroups receives just the names not yet in groups. A map group that shares its
                // name with one from the register file adds its registers there and gets no second
                // menu entry.
                readMemoryMap(map->root(), newGroups);
                newGroups.sort();
                for (const QString& name : newGroups)
                    addMenuEntry(name);
            }

        // Here 1 and 11 are codes for character and unsigned display, not number bases.
        // keepDisplayState() must use the same pairs. Radix 16, which the view is constructed
        // with, has no list.
        const struct {
            const QStringList* list;
            int radix;
        } saved[] = { { &asciiDisplays, 1 }, { &binaryDisplays, 2 }, { &octalDisplays, 8 },
            { &decimalDisplays, 10 }, { &unsignedDisplays, 11 } };
        for (const auto& s : saved)
            for (const QString& expression : *s.list)
                if (!expression.isEmpty())
                    view->setExpressionRadix(expression, s.radix);
        initialised = true;
    }
    // Redone on every call, because choosing one processor group can hide another whose entry must
    // lose its check mark.
    for (auto entry = menuEntries.cbegin(); entry != menuEntries.cend(); ++entry)
        entry.value()->setChecked(visibleGroups.contains(entry.value()->data().toString()));
    groupsButton->setEnabled(true);
    view->update(context);
}

void RegisterWindow::readMemoryMap(MemoryMapElement* element, QStringList& newGroups)
{
    // Walks the tree depth first. Containers pass straight through to their children, and kinds
    // not named here are skipped along with everything below them.
    switch (element->kind()) {
    case MemoryMapElement::Root:
    case MemoryMapElement::MemorySegment:
    case MemoryMapElement::Processor:
        for (MemoryMapElement* child = element->firstChildElement(); child;
             child = child->nextElement())
            readMemoryMap(child, newGroups);
        break;
    case MemoryMapElement::RegisterGroup:
        // Set before descending, since the Register case files each register under this name.
        currentGroup = element->name();
        if (!groups.contains(currentGroup)) {
            groups.insert(currentGroup, {});
            newGroups.append(currentGroup);
        }
        for (MemoryMapElement* child = element->firstChildElement(); child;
             child = child->nextElement())
            readMemoryMap(child, newGroups);
        break;
    case MemoryMapElement::Register:
        // Registers with access "None" are not recorded, so the view never evaluates them.
        if (element->access() != QLatin1String("None"))
            groups[currentGroup].append({ element->name(), element->registerExpression() });
        break;
    default:
        break;
    }
}

QTreeWidgetItem* RegisterWindow::titleRow(const QString& name) const
{
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = view->topLevelItem(i); item->text(0) == name)
            return item;
    return nullptr;
}

void RegisterWindow::rebuildOpenGroups()
{
    // Needs the view's rows still in place: once the view is cleared no title is found and the
    // result is empty. Names of groups that are no longer visible drop out here.
    QStringList open;
    for (const QString& name : visibleGroups)
        if (QTreeWidgetItem* title = titleRow(name); title && title->isExpanded())
            open.append(name);
    openGroups = open;
}

void RegisterWindow::activated(int id)
{
    QAction* entry = menuEntries.value(id);
    if (!entry)
        return;
    // Comes before the lists change and the view is cleared, while the titles still show what is
    // open.
    rebuildOpenGroups();
    const QString t = entry->data().toString();
    if (visibleGroups.contains(t)) {
        visibleGroups.removeAll(t);
        openGroups.removeAll(t);
    } else {
        // The processor's groups are alternatives: one of them shows at a time.
        if (cpuGroups.size() > 1 && cpuGroups.contains(t))
            for (const QString& name : cpuGroups)
                visibleGroups.removeAll(name);
        // With processor groups P and Q and a file group T, choosing Q while P and T are visible
        // leaves T and Q. The new group also joins openGroups, or the update would close its
        // title.
        visibleGroups.append(t);
        openGroups.append(t);
    }
    // Removes the rows of groups just hidden; updateDisplay() then fills the list anew.
    view->clear();
    updateDisplay();
}

void RegisterWindow::popUpRegisterGroupsMenu()
{
    groupsButton->showMenu();
}

void RegisterWindow::expanded(QTreeWidgetItem* item)
{
    // Titles have no parent. Registers that unfold into members do, and their state is not tracked
    // here.
    if (!viewUpdating && !item->parent())
        openGroups.append(item->text(0));
}

void RegisterWindow::collapsed(QTreeWidgetItem* item)
{
    // The same name may have been appended more than once, so all copies go.
    if (!viewUpdating && !item->parent())
        openGroups.removeAll(item->text(0));
}

void RegisterWindow::reset()
{
    // A second reset would read an already empty view and wipe the saved groups and radices. The
    // test also protects lists loaded from a session before the first update.
    if (!initialised)
        return;
    // Must precede clear(), as the open titles and radices are read from the view.
    keepDisplayState();
    view->clear();
    groupsButton->setEnabled(false);
    groups.clear();
    initialised = false;
}

void RegisterWindow::keepDisplayState()
{
    rebuildOpenGroups();
    asciiDisplays.clear();
    binaryDisplays.clear();
    octalDisplays.clear();
    decimalDisplays.clear();
    unsignedDisplays.clear();
    view->expressionsWithRadix(1, asciiDisplays);
    view->expressionsWithRadix(2, binaryDisplays);
    view->expressionsWithRadix(8, octalDisplays);
    view->expressionsWithRadix(10, decimalDisplays);
    view->expressionsWithRadix(11, unsignedDisplays);
}

void RegisterWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    // A session written while debugging keeps what the window shows now.
    if (initialised)
        keepDisplayState();
    // If the window is not initialised, the properties still hold what the last reset or load
    // left, and that is written.
    QDomElement written;
    writeObjectProperties(document, element, this, written, "RegisterWindow");
}

void RegisterWindow::loadSession(const QDomDocument&, const QDomElement& element)
{
    // Looks at the first child element alone; with another tag there, the current properties stay.
    // Loaded radices reach the view when updateDisplay() next initialises the window.
    const QDomElement saved = element.firstChildElement();
    if (saved.tagName() == QLatin1String("RegisterWindow"))
        readObjectProperties(saved, this);
}

void registerRegisterWindows()
{
    // The number appears only in the factory's name; the lambda captures nothing, so all four
    // windows are built alike.
    for (int n = 1; n <= 4; ++n)
        ShellServices::registerToolWindowFactory(QStringLiteral("Register%1Window").arg(n),
            [](QWidget* parent) -> QWidget* { return new RegisterWindow(parent); });
}
