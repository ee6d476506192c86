// The document area: its tab groups and interfaces, and the Window menu's commands.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/Edit.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/DocumentKind.h"
#include "ide/shell/ShellLookups.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/WindowSelector.h"
#include <QSplitter>

#include <QApplication>
#include <QFrame>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>

namespace {

using shellDetail::ancestorOf;
using shellDetail::isDocumentGroup;
using shellDetail::markDocumentGroup;

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

} // namespace

// An entry may be null: tabGroups holds guarded pointers, and a destroyed group leaves its place
// empty. Callers have to test each one.
QList<VindleTabGroup*> VindleWindow::tabGroupList() const
{
    QList<VindleTabGroup*> list;
    for (const QPointer<VindleTabGroup>& group : tabGroups)
        list.append(group.data());
    return list;
}

// Searches all child widgets, so a document is found in a tab group, in a subwindow or directly
// under the main window. The result is ordered by kind, and the stable sort keeps the order found
// within a kind: kinds 2, 0, 2 come out as 0, 2, 2 with the two 2s in their first order.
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

// Climbs from the focused widget to the nearest document group, passing over other tab groups.
// When the focus is elsewhere, say in a tool window, the answer is null unless fallback is set,
// which gives the last used group or else the first one. In the MDI style it is null in either
// case.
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

// With tabs and no fallback, this is null whenever the focus is outside the document groups. The
// MDI branch ignores fallback and asks the workspace for its active subwindow.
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
    // Noted before anything moves, since the moves change both the focus and the current page. The
    // guarded pointer turns null if the document goes away meanwhile.
    QPointer<QWidget> active = activeDocumentWindow(true);
    {
        // The settings' signals are held back, so that no listener starts another switch while
        // this one is under way. The stored style is 0 for MDI, 1 for tabs and 2 for a single
        // document.
        const QSignalBlocker blocker(settings());
        settings()->interfaceStyle->setValue(single ? 2 : 1);
    }
    if (QAction* on = command(single ? "ViewSingleWorkspace" : "ViewTabbedWorkspace"))
        on->setChecked(true);
    // Read before the splitter's widgets change and put back at the end, because inserting and
    // removing widgets shifts the sizes.
    const QList<int> sizes = centreSplitter->sizes();
    // A switch from MDI finds no group, because multipleDocumentInterface deletes them all.
    // newHorizontalTabGroup sets documentTabGroup itself when it makes the first one.
    if (!documentTabGroup)
        newHorizontalTabGroup();
    centreSplitter->insertWidget(0, documentTabGroup);
    documentTabGroup->setTabHideMode(
        single ? VindleTabGroup::NeverShowTabs : VindleTabGroup::AlwaysShowTabs);
    // Each subwindow gives up its document before the workspace goes.
    if (mdi)
        for (QMdiSubWindow* sub : mdi->subWindowList())
            if (QWidget* document = sub->widget()) {
                // A subwindow owns its widget and would destroy the document along with itself.
                // The new parent also matters: documents() searches only the main window's
                // children and would miss a document without one.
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
        // The documents have left by now, so only empty subwindows go with the workspace. The null
        // pointer then tells currentDocumentTabGroup and focusWindow that tabs are in use.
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
    // An existing workspace is kept, and the loop below passes over documents that already have a
    // subwindow, so a second call adds nothing twice.
    if (!mdi) {
        mdi = new QMdiArea(centreSplitter);
        mdi->setObjectName(QStringLiteral("vindle-workspace"));
        mdi->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    }
    for (QWidget* document : documents()) {
        if (ancestorOf<QMdiSubWindow>(document->parent()))
            continue;
        // The group gives up the page first, so that it holds no tab for a document that now
        // belongs to a subwindow.
        if (auto* group = ancestorOf<VindleTabGroup>(document->parent()))
            group->removePage(document);
        QMdiSubWindow* sub = mdi->addSubWindow(document);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->move(0, 0);
        sub->show();
    }
    // Must follow the loop above: a group destroyed with pages still in it would take the
    // documents along. The guarded pointers to the groups become null here.
    for (VindleTabGroup* group : findChildren<VindleTabGroup*>())
        if (isDocumentGroup(group))
            delete group;
    centreSplitter->insertWidget(0, mdi);
    if (!sizes.isEmpty())
        centreSplitter->setSizes(sizes);
    mdi->show();
    // Delivers waiting layout and resize events first, so that the cascade is worked out from the
    // workspace's real size.
    QCoreApplication::sendPostedEvents();
    mdi->cascadeSubWindows();
    if (QAction* on = command("ViewMDIWorkspace"))
        on->setChecked(true);
    if (active)
        focusWindow(active);
}

// The checked command decides, not the stored value: with tabs checked and style 2 stored, it
// switches to tabs. Each switch stores its own style, so a further call finds the two equal and
// only updates the GUI.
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

// Makes a document group and moves into it the pages of the current group from its current page
// on. With pages A, B and C and B current, A stays while B and C move. When called from
// switchToTabs with the MDI workspace still there, no current group is found and nothing moves.
VindleTabGroup* VindleWindow::newHorizontalTabGroup()
{
    // The first group stays even when it is empty. Each further one closes, and so destroys
    // itself, when its last tab goes.
    const bool further = !documentTabGroup.isNull();
    auto* group = new VindleTabGroup(centreSplitter);
    if (further) {
        group->setAttribute(Qt::WA_DeleteOnClose);
        connect(group, &VindleTabGroup::lastTabHidden, group, &QWidget::close);
    }
    connect(group, &VindleTabGroup::childClosed, this, &VindleWindow::refreshWindowActions);
    // A document closed by its tab's button need not move the focus (the last one, or a help
    // page, which no editor signal reports): the caption and the commands drop it all the
    // same.
    connect(group, &VindleTabGroup::childClosed, this, [this] { scheduleGUIUpdate(); });
    connect(group, &VindleTabGroup::tabContextMenuRequested, this,
        &VindleWindow::editTabContextMenuRequested);
    group->setTabHideMode(settings()->interfaceStyle->toInt() == 2
            ? VindleTabGroup::NeverShowTabs
            : VindleTabGroup::AlwaysShowTabs);
    group->setFrameStyle(QFrame::Box | QFrame::Plain);
    group->setInternalMargin(2);
    // currentDocumentTabGroup and the style switches tell a document group from other tab groups
    // by this mark.
    markDocumentGroup(group);
    if (group->tabBar())
        group->tabBar()->setBoldCurrent(true);
    group->setCloseButtonShown(true);
    if (VindleTabGroup* current = currentDocumentTabGroup(true); current && current != group) {
        const int from = current->currentPageIndex();
        if (from >= 0) {
            // Collected before any is moved, because removing a page shifts the index of those
            // after it.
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
        // Adding a widget the splitter already holds moves it to the end, so the bottom dock site
        // stays last, after the new group. The sizes are put back because the move disturbs them.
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
        // A document closed here sends no childClosed signal from a tab group, so the end of its
        // subwindow prompts the update.
        connect(sub, &QObject::destroyed, this, [this] { scheduleGUIUpdate(); });
        sub->move(0, 0);
        sub->show();
    } else if (VindleTabGroup* group = currentDocumentTabGroup(true)) {
        group->addPage(window);
    }
    // Comes before the refresh: with tabs the active document is found through the focus, and the
    // new one would otherwise not be checked in the Window menu.
    focusWindow(window);
    refreshWindowActions();
}

void VindleWindow::focusWindow(QWidget* window)
{
    if (!window)
        return;
    // Shown before it is focused, since a hidden widget cannot take the focus at once.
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
        // Wraps at the end: from index 2 of 3 it goes to 0. With no active subwindow indexOf gives
        // -1, which leads to the first one.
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
        // Adding n keeps the value from going negative: from index 0 of 3, (0 - 1 + 3) % 3 gives
        // 2, the last one.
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
    // Works only from a group that holds the focus and is listed in tabGroups; otherwise there is
    // no place to start from and nothing happens.
    auto* focused = ancestorOf<VindleTabGroup>(QApplication::focusWidget());
    const int n = int(tabGroups.size());
    const int i = int(tabGroups.indexOf(focused));
    if (!focused || i < 0 || n == 0)
        return;
    int j = i;
    while (true) {
        // The second modulo keeps j within 0 to n - 1 for either direction: with 3 groups, going
        // back from 0 gives 2.
        j = ((n + j + offset) % n + n) % n;
        // Back at the start, so no other group is visible. This also ends the loop when there is
        // only one group.
        if (j == i)
            return;
        VindleTabGroup* group = tabGroups.at(j);
        // Destroyed groups, which are null here, and hidden ones are passed over.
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

QString VindleWindow::documentPath(QWidget* window) const
{
    // An untitled document has a name but no file of its own yet.
    if (auto* code = qobject_cast<CodeEdit*>(window); code && !code->hasFile())
        return {};
    const Edit* edit = dynamic_cast<const Edit*>(window);
    // An empty path stands for a window that is not an Edit, as for an untitled document;
    // refreshWindowActions then shows the window title in its place.
    return edit ? edit->path().toString() : QString();
}

QStringList VindleWindow::fileTypeFilters() const
{
    return FileFilterTable::allFilters();
}

QList<QWidget*> VindleWindow::windowsInRecentOrder()
{
    // Editors already listed keep their place, and new ones go to the end. Closed ones remain as
    // null entries, which the second loop leaves out.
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
    // No fallback: with tabs and the focus in a tool window, no entry gets the check mark.
    QWidget* active = activeDocumentWindow(false);
    const int most = settings()->maxWindowMenuItems->toInt();
    int filled = 0;
    for (int k = 0; k < 20; ++k) {
        // The commands are numbered from 1, so k = 0 stands for ShowWindow1 and the last, k = 19,
        // for ShowWindow20.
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
            // Only the first nine entries have a one-digit number to use as a mnemonic, from &1 to
            // &9.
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
    // The same list in the same order as refreshWindowActions used to fill the menu, so an index
    // leads to the editor shown there. The range test covers a list that has become shorter since.
    const QList<QWidget*> open = collectEditors();
    if (entry->index() >= 0 && entry->index() < open.size())
        focusWindow(open.at(entry->index()));
}

void VindleWindow::windowWindowsClicked()
{
    showWindow(qobject_cast<QWidget*>(findGuiObject(QStringLiteral("windowsWindow"))), true);
}

// Closes the documents in turn until the user refuses one. A document may take others
// with it while it closes (a frame with its views), so each is looked at only if it is
// still there.
void VindleWindow::closeDocumentsInTurn(const QList<QWidget*>& editors)
{
    const QList<QPointer<QWidget>> guarded(editors.cbegin(), editors.cend());
    for (const QPointer<QWidget>& editor : guarded) {
        if (editor && !closeDocument(editor))
            break;
        // Handles waiting events between two documents. One of the remaining documents may go away
        // here too, which its guarded pointer then shows.
        QApplication::processEvents();
    }
}

void VindleWindow::windowCloseAllClicked()
{
    closeDocumentsInTurn(collectEditors());
}

void VindleWindow::closeAllUneditedWindows()
{
    QList<QWidget*> unedited = collectEditors();
    // Taken out beforehand, so documents with changes stay open and do not end the run.
    unedited.removeIf(isModifiedDocument);
    closeDocumentsInTurn(unedited);
}

void VindleWindow::closeOtherWindows()
{
    QList<QWidget*> others = collectEditors();
    // Uses the fallback so that, with the focus in a tool window, the document of the last used
    // group still counts as active. Without it the active document would be null and would be
    // closed with the others.
    others.removeAll(activeDocumentWindow(true));
    closeDocumentsInTurn(others);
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
    // Only the MDI style has subwindows to arrange; with tabs the command does nothing.
    if (mdi)
        mdi->cascadeSubWindows();
}
