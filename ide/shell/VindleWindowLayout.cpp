// Where the tool windows sit and when they show: the dock commands, the three workspaces
// with their visibilities and front tabs, the collapsed side bars whose windows slide out,
// full screen, the default and mirrored layouts, and the window state kept in the settings.

#include "ide/shell/VindleWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/ProjectSystem.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/editors/ide/VindleCodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/builder/GUIBuilder.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleDockHeader.h"
#include "ide/widgets/VindleDockSite.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "ide/widgets/VindleStatusBar.h"
#include "ide/widgets/VindleTabBar.h"
#include "ide/widgets/VindleTabGroup.h"
#include "ide/widgets/VindleToolBar.h"

#include <QApplication>
#include <QChildEvent>
#include <QFrame>
#include <QMenuBar>
#include <QScopedValueRollback>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

EnvironmentPropertyValue* frontTabs(int workspace)
{
    if (workspace == 2)
        return settings()->debugWorkspaceFrontTabs;
    if (workspace == 4)
        return settings()->fullScreenWorkspaceFrontTabs;
    return settings()->editingWorkspaceFrontTabs;
}

QList<int> splitterSizes(const QString& text)
{
    QList<int> sizes;
    for (const QString& piece : text.split(QLatin1Char(',')))
        sizes.append(piece.trimmed().toInt());
    return sizes;
}

// The side sites, which collapse into the bars; the bottom site never does.
constexpr int sideSites[] = { 0, 1, 2, 4, 5, 6 };

} // namespace

void VindleWindow::setUpLayout()
{
    slideTimer_ = new QTimer(this);
    unslideTimer_ = new QTimer(this);
    for (QTimer* timer : { slideTimer_, unslideTimer_ }) {
        timer->setSingleShot(true);
        timer->setInterval(500);
    }
    connect(slideTimer_, &QTimer::timeout, this, &VindleWindow::slideWindowNow);
    connect(unslideTimer_, &QTimer::timeout, this, &VindleWindow::unslideNow);
    for (VindleDockSite* site : dockSites) {
        connect(site, &VindleDockSite::tabContextMenuRequested, this,
            &VindleWindow::dockTabContextMenuRequested);
        connect(site, &VindleDockSite::dockedWidget, this, &VindleWindow::dockedWidget);
        connect(site, &VindleDockSite::undockedWidget, this, &VindleWindow::undockedWidget);
        // Expanded by its header, a site gets the room that showing a window in it gives.
        connect(site->header(), &VindleDockHeader::expandClicked, this, [this, site] {
            if (site->isVisible())
                makeRoomFor(site);
        });
    }
    connect(windowStatusBar, &VindleStatusBar::contextMenuRequested, this,
        &VindleWindow::showStatusBarMenu);
    connect(logMenu, &QMenu::aboutToShow, this, &VindleWindow::logMenuAboutToShow);
    connect(
        activeProjectMenu, &QMenu::aboutToShow, this, &VindleWindow::activeProjectMenuAboutToShow);
    connect(buildConfigurationMenu, &QMenu::aboutToShow, this,
        &VindleWindow::activeConfigurationMenuAboutToShow);
}

QList<QWidget*> VindleWindow::workspaceWindows() const
{
    // The visibility tables outlive windows of an earlier main window in the same
    // settings, so only this window's own are looked up.
    QSet<QObject*> live;
    for (const QPointer<QWidget>& window : dockedWindows)
        if (window)
            live.insert(window);
    for (VindleToolBar* bar : findChildren<VindleToolBar*>())
        live.insert(bar);
    QList<QWidget*> list;
    const EnvironmentSettings::DockMap& table = settings()->dockVisibilities(workspace);
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        if (live.contains(it.key()))
            list.append(static_cast<QWidget*>(it.key()));
    return list;
}

// Dock commands.

void VindleWindow::dockTopLeft()
{
    if (dockContext) {
        moveToDockSite(dockContext, TopLeft, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockMiddleLeft()
{
    if (dockContext) {
        moveToDockSite(dockContext, MiddleLeft, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockBottomLeft()
{
    if (dockContext) {
        moveToDockSite(dockContext, BottomLeft, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockBottom()
{
    if (dockContext) {
        moveToDockSite(dockContext, Bottom, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockTopRight()
{
    if (dockContext) {
        moveToDockSite(dockContext, TopRight, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockMiddleRight()
{
    if (dockContext) {
        moveToDockSite(dockContext, MiddleRight, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockBottomRight()
{
    if (dockContext) {
        moveToDockSite(dockContext, BottomRight, -1);
        showWindow(dockContext, true);
    }
}

void VindleWindow::dockHide()
{
    if (dockContext)
        hideWindow(dockContext);
}

void VindleWindow::dockTabContextMenuRequested(QWidget* window, const QPoint& position)
{
    dockContext = window;
    if (auto* hide = qobject_cast<VindleAction*>(command("WindowDockHide")))
        hide->setMenuTextArgument(window ? window->windowTitle() : QString());
    VindlePopupMenu menu(this);
    if (GUIBuilder* builder = GUIBuilder::instance())
        builder->populate(&menu, QStringLiteral("DockTabContextMenu"));
    {
        const QScopedValueRollback<bool> open(dockMenuOpen, true);
        menu.exec(position);
    }
    // Back to the window the keyboard is in, for the commands of the menu bar.
    if (QWidget* focus = QApplication::focusWidget(); focus && focus->window() == this)
        trackFocus(focus);
}

void VindleWindow::dockedWidget(VindleDockSite* site, QWidget* window)
{
    const auto found = std::find(dockSites.begin(), dockSites.end(), site);
    if (window && found != dockSites.end())
        settings()->setDockSite(window, int(found - dockSites.begin()));
}

void VindleWindow::undockedWidget(VindleDockSite* site, QWidget* window)
{
    if (!window)
        return;
    floatedFrom.insert(window, site);
    settings()->setDockSite(window, Floating);
}

void VindleWindow::floatClosed(VindleFloatingWindow* window)
{
    QWidget* carried = window ? window->content() : nullptr;
    if (!carried)
        return;
    if (PropertyValue* shown = settings()->dockVisibilities(workspace).value(carried)) {
        const QSignalBlocker blocker(settings());
        shown->setValue(QStringLiteral("Hide"));
    }
    // Left in the closed frame the window could not be shown again: it goes back, hidden,
    // to the site it was dragged out of (or the one it is recorded in), where its command
    // shows it.
    VindleDockSite* from = floatedFrom.take(carried);
    const auto found = std::find(dockSites.begin(), dockSites.end(), from);
    int position = settings()->dockSite(carried);
    if (found != dockSites.end())
        position = int(found - dockSites.begin());
    else if (position < TopLeft || position >= Floating)
        position = Bottom;
    moveToDockSite(carried, position, -1);
    hideWindow(carried);
    window->deleteLater();
}

void VindleWindow::setVisible(QWidget* window, bool visible)
{
    if (visible)
        showWindow(window, true);
    else
        hideWindow(window);
}

// Workspaces.

void VindleWindow::updateWindowVisibilities()
{
    for (QWidget* window : workspaceWindows()) {
        try {
            const PropertyValue* shown = settings()->dockVisibilities(workspace).value(window);
            if (shown && shown->toBool())
                showWindow(window, true);
            else
                hideWindow(window);
        } catch (const HException&) {
            // One window that cannot follow does not keep the others from it.
        }
    }
    if (collapsed)
        for (int position : sideSites)
            dockSites[position]->hide();
}

void VindleWindow::saveFrontTabs()
{
    QStringList captions;
    for (VindleDockSite* site : dockSites) {
        QWidget* page = site->tabGroup()->currentPage();
        captions.append(page ? page->windowTitle() : QStringLiteral("<unset>"));
    }
    frontTabs(workspace)->setValue(captions);
}

void VindleWindow::restoreFrontTabs()
{
    const QStringList captions = frontTabs(workspace)->toStringList();
    for (int i = 0; i < 7 && i < captions.size(); ++i)
        dockSites[i]->tabGroup()->showPage(captions.at(i), true);
}

void VindleWindow::setWorkspace(int id)
{
    if (id == workspace)
        return;
    workspaceSwitching = true;
    saveFrontTabs();
    workspace = id;
    updateWindowVisibilities();
    restoreFrontTabs();
    buildSideBars();
    workspaceSwitching = false;
}

void VindleWindow::restoreDockSites()
{
    for (QWidget* window : workspaceWindows()) {
        if (qobject_cast<QToolBar*>(window))
            continue;
        const int position = settings()->dockSite(window);
        if (position != Floating)
            moveToDockSite(window, position, -1);
    }
}

QList<QWidget*> VindleWindow::visibleToolWindows()
{
    for (QWidget* window : workspaceWindows()) {
        const PropertyValue* shown = settings()->dockVisibilities(workspace).value(window);
        if (shown && shown->toBool() && !qobject_cast<QToolBar*>(window)) {
            if (!toolWindows.contains(window))
                toolWindows.append(window);
        } else {
            toolWindows.removeAll(window);
        }
    }
    QList<QWidget*> list;
    for (const QPointer<QWidget>& window : toolWindows)
        if (window)
            list.append(window);
    return list;
}

// The collapsed layout and sliding.

void VindleWindow::toggleCollapse()
{
    collapsed = !collapsed;
    if (collapsed) {
        saveFrontTabs();
        buildSideBars();
        for (int position : sideSites)
            dockSites[position]->hide();
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    if (slid)
        slid->hide();
    slid = nullptr;
    slideRequest = nullptr;
    restoreDockSites();
    updateWindowVisibilities();
    restoreFrontTabs();
    leftBar->hide();
    rightBar->hide();
    QApplication::processEvents();
    if (focus)
        focus->setFocus();
}

void VindleWindow::buildSideBars()
{
    for (QFrame* bar : { leftBar, rightBar })
        qDeleteAll(bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly));
    if (!collapsed)
        return;
    const std::pair<QFrame*, std::array<int, 3>> bars[] = {
        { leftBar, { TopLeft, MiddleLeft, BottomLeft } },
        { rightBar, { TopRight, MiddleRight, BottomRight } },
    };
    for (const auto& [bar, positions] : bars) {
        separatorPending = false;
        barEmpty = true;
        for (int position : positions)
            addSideBarButtons(bar, position);
        if (barEmpty)
            hideWindow(bar);
        else
            showWindow(bar, true);
        auto* rest = new QFrame(bar);
        static_cast<QVBoxLayout*>(bar->layout())->addWidget(rest, 100);
    }
}

void VindleWindow::addSideBarButtons(QFrame* bar, int position)
{
    auto* layout = static_cast<QVBoxLayout*>(bar->layout());
    VindleTabGroup* group = dockSites[position]->tabGroup();
    bool added = false;
    for (int i = 0; i < group->count(); ++i) {
        QWidget* page = group->page(i);
        // A window without an icon of its own would show the program's.
        if (!page || !page->testAttribute(Qt::WA_SetWindowIcon) || page->windowIcon().isNull()
            || !group->isPageShown(page))
            continue;
        if (separatorPending) {
            auto* line = new QFrame(bar);
            line->setFrameStyle(QFrame::HLine | QFrame::Sunken);
            layout->addWidget(line);
            separatorPending = false;
        }
        auto* button = new VindleToolButton(bar);
        button->setAutoRaise(true);
        button->setIcon(page->windowIcon());
        button->setToolTip(page->windowTitle());
        layout->addWidget(button);
        QPointer<QWidget> target = page;
        connect(button, &VindleToolButton::entered, this, [this, target] {
            if (target)
                slideWindow(target);
        });
        connect(button, &VindleToolButton::left, this, &VindleWindow::unslide);
        connect(button, &QToolButton::pressed, this, &VindleWindow::slideWindowNow);
        barEmpty = false;
        added = true;
    }
    if (added)
        separatorPending = true;
}

void VindleWindow::slideWindow(QWidget* window)
{
    slideRequest = window;
    slideTimer_->start(500);
    unslideTimer_->stop();
}

void VindleWindow::unslide()
{
    slideRequest = nullptr;
    slideTimer_->stop();
    unslideTimer_->start(500);
}

void VindleWindow::slideWindowNow()
{
    slideTimer_->stop();
    if (!slideRequest || slideRequest == slid)
        return;
    if (!collapsed) {
        QWidget* window = slideRequest;
        slideRequest = nullptr;
        focusWindow(window);
        return;
    }
    QPointer<QWidget> focus = QApplication::focusWidget();
    const int position = settings()->dockSite(slideRequest);
    QSplitter* column
        = position >= TopRight && position <= BottomRight ? rightSplitter : leftSplitter;
    column->addWidget(slideRequest);
    slideRequest->move(0, 0);
    slideRequest->show();
    if (slid)
        slid->hide();
    slid = slideRequest;
    slideRequest = nullptr;
    QApplication::processEvents();
    if (focus)
        focus->setFocus();
}

void VindleWindow::unslideNow()
{
    if (slideRequest)
        return;
    if (slid) {
        QPointer<QWidget> focus = QApplication::focusWidget();
        slid->hide();
        if (focus)
            focus->setFocus();
    }
    slid = nullptr;
}

// Side columns.

namespace {

// Shows a column while one of its sites shows, hides it when the last one hides.
class SideColumnFollower : public QObject {
public:
    SideColumnFollower(QSplitter* column, QObject* parent)
        : QObject(parent)
        , column(column)
    {
    }
    void follow()
    {
        bool any = false;
        for (int i = 0; i < column->count(); ++i)
            any = any || !column->widget(i)->isHidden();
        column->setVisible(any);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // A window slid out of a collapsed side joins the column for a while.
        case QEvent::ChildAdded:
            if (watched == column)
                if (auto* child
                    = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) {
                    child->removeEventFilter(this);
                    child->installEventFilter(this);
                }
            break;
        case QEvent::ChildRemoved:
            if (watched == column)
                QTimer::singleShot(0, this, [this] { follow(); });
            break;
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            if (watched != column)
                follow();
            break;
        default:
            break;
        }
        return false;
    }

private:
    QSplitter* column;
};

} // namespace

void VindleWindow::followSideColumns()
{
    for (QSplitter* column : { leftSplitter, rightSplitter }) {
        auto* follower = new SideColumnFollower(column, column);
        column->installEventFilter(follower);
        for (int i = 0; i < column->count(); ++i)
            column->widget(i)->installEventFilter(follower);
        follower->follow();
    }
}

void VindleWindow::showSolutionExplorer()
{
    auto* explorer = qobject_cast<QWidget*>(findGuiObject(QStringLiteral("ProjectWindow")));
    if (!explorer || !theProjectSystem || !theProjectSystem->hasSolution())
        return;
    // An explorer the user chose to hide stays hidden.
    PropertyValue* shown = settings()->dockVisibilities(workspace).value(explorer);
    if (shown && settings()->hasStoredValue(shown->propertyClass()) && !shown->toBool())
        return;
    showWindow(explorer, true);
}

// Layouts.

std::array<QList<int>, 4> VindleWindow::defaultSplitterSizes(const QSize& screen)
{
    const int w = screen.width();
    const int h = screen.height();
    const int third = int(h * 0.33);
    return { QList<int> { third, third, third }, QList<int> { third, third, third },
        QList<int> { int(h * 0.8), int(h * 0.2) },
        QList<int> { int(w * 0.2), int(w * 0.6), int(w * 0.2) } };
}

void VindleWindow::restoreSplitterSizes()
{
    if (settings()->mainWindowLeftSplitter->value().isEmpty()) {
        QScreen* screen = QGuiApplication::primaryScreen();
        const std::array<QList<int>, 4> sizes
            = defaultSplitterSizes(screen ? screen->geometry().size() : QSize(1024, 768));
        leftSplitter->setSizes(sizes[0]);
        rightSplitter->setSizes(sizes[1]);
        centreSplitter->setSizes(sizes[2]);
        mainSplitter->setSizes(sizes[3]);
        return;
    }
    leftSplitter->setSizes(splitterSizes(settings()->mainWindowLeftSplitter->value()));
    rightSplitter->setSizes(splitterSizes(settings()->mainWindowRightSplitter->value()));
    mainSplitter->setSizes(splitterSizes(settings()->mainWindowMainSplitter->value()));
    centreSplitter->setSizes(splitterSizes(settings()->mainWindowCentralSplitter->value()));
}

namespace {

// Gives the splitter's entry at index at least `needed` pixels, `wanted` where the others
// can spare it. Every other entry on screen gives in the measure of what it has beyond its
// own least size (its minimum, and never less than `needed`), so that no neighbour is left
// a strip while another keeps all it had.
void growEntry(QSplitter* splitter, int index, int needed, int wanted, int donor = -1)
{
    if (!splitter || index < 0)
        return;
    QList<int> sizes = splitter->sizes();
    if (index >= sizes.size() || sizes[index] >= needed)
        return;
    const bool vertical = splitter->orientation() == Qt::Vertical;
    QList<int> spare(sizes.size(), 0);
    int spareTotal = 0;
    for (int i = 0; i < sizes.size(); ++i) {
        QWidget* entry = splitter->widget(i);
        if (i == index || !entry || entry->isHidden() || (donor >= 0 && i != donor))
            continue;
        const QSize least = entry->minimumSizeHint().expandedTo(entry->minimumSize());
        const int floor = std::max(needed, vertical ? least.height() : least.width());
        spare[i] = std::max(0, sizes[i] - floor);
        spareTotal += spare[i];
    }
    const int missing = std::min(std::max(needed, wanted) - sizes[index], spareTotal);
    if (missing <= 0)
        return;
    int given = 0;
    int largest = -1;
    for (int i = 0; i < sizes.size(); ++i) {
        if (spare[i] <= 0)
            continue;
        const int share = int(qint64(missing) * spare[i] / spareTotal);
        sizes[i] -= share;
        given += share;
        if (largest < 0 || spare[i] > spare[largest])
            largest = i;
    }
    // What the rounding left over comes from the one with the most to spare.
    if (largest >= 0) {
        sizes[largest] -= missing - given;
        given = missing;
    }
    sizes[index] += given;
    splitter->setSizes(sizes);
}

} // namespace

void VindleWindow::makeRoomFor(VindleDockSite* site)
{
    // A layout that left a column or a site without room (a session closed with nothing
    // there) would show the window as a strip no one can widen: it gets its column's stored
    // share or a fifth of the window, and a third of its column, where the others can spare
    // them.
    auto* column = qobject_cast<QSplitter*>(site->parentWidget());
    if (!column)
        return;
    const QSize least = site->minimumSizeHint().expandedTo(QSize(100, 60));
    const bool vertical = column->orientation() == Qt::Vertical;
    int total = 0;
    for (int size : column->sizes())
        total += size;
    growEntry(column, column->indexOf(site), vertical ? least.height() : least.width(),
        column == centreSplitter ? total / 5 : total / 3);
    if (column != leftSplitter && column != rightSplitter)
        return;
    const int index = mainSplitter->indexOf(column);
    int wanted = 0;
    for (int size : mainSplitter->sizes())
        wanted += size;
    wanted /= 5;
    const QList<int> stored = splitterSizes(settings()->mainWindowMainSplitter->value());
    if (index >= 0 && index < stored.size() && stored[index] >= least.width())
        wanted = stored[index];
    // A side column takes its width from the documents between the columns: the column on
    // the other side keeps the width the user gave it.
    int documents = -1;
    for (int i = 0; i < mainSplitter->count(); ++i)
        if (mainSplitter->widget(i) != leftSplitter && mainSplitter->widget(i) != rightSplitter)
            documents = i;
    growEntry(mainSplitter, index, least.width(), wanted, documents);
}

void VindleWindow::fitSideColumnsToContents()
{
    // Only sizes made up for a first start; sizes the user left stay as they are.
    if (!settings()->mainWindowLeftSplitter->value().isEmpty())
        return;
    // The screen's share, as a first start sets it, whatever the window's size is yet.
    QScreen* screen = QGuiApplication::primaryScreen();
    QList<int> sizes
        = defaultSplitterSizes(screen ? screen->geometry().size() : QSize(1024, 768))[3];
    if (sizes.size() != 3 || mainSplitter->count() != 3)
        return;
    const int total = sizes[0] + sizes[1] + sizes[2];
    bool changed = false;
    for (QSplitter* column : { leftSplitter, rightSplitter }) {
        const int side = mainSplitter->indexOf(column);
        if (side < 0 || side == 1 || column->isHidden())
            continue;
        // The column's windows and the tabs of each site, as each workspace shows them.
        int needed = 0;
        for (int i = 0; i < column->count(); ++i) {
            auto* site = qobject_cast<VindleDockSite*>(column->widget(i));
            if (!site)
                continue;
            VindleTabGroup* group = site->tabGroup();
            for (int workspace : { 1, 2 }) {
                int tabs = 8;
                for (int index = 0; index < group->count(); ++index) {
                    QWidget* page = group->page(index);
                    const PropertyValue* shown
                        = page ? settings()->dockVisibilities(workspace).value(page) : nullptr;
                    if (shown && shown->toBool())
                        tabs += group->tabBar()->wholeTabWidth(page);
                }
                needed = std::max(needed, tabs);
            }
            for (int index = 0; index < group->count(); ++index)
                if (QWidget* page = group->page(index); page && group->isPageShown(page))
                    needed = std::max(needed, page->sizeHint().width() + 8);
        }
        // The column takes what its windows need from the documents, which keep at least
        // a third.
        const int width = std::min(needed, sizes[side] + sizes[1] - total / 3);
        if (width > sizes[side]) {
            sizes[1] -= width - sizes[side];
            sizes[side] = width;
            changed = true;
        }
    }
    if (changed)
        mainSplitter->setSizes(sizes);
}

void VindleWindow::giveRoom(QWidget* window, int width)
{
    const int documents = mainSplitter->indexOf(centreSplitter);
    for (QSplitter* column : { leftSplitter, rightSplitter }) {
        const int side = mainSplitter->indexOf(column);
        if (!window || side < 0 || documents < 0 || column->isHidden()
            || !column->isAncestorOf(window))
            continue;
        QList<int> sizes = mainSplitter->sizes();
        int total = 0;
        for (int size : sizes)
            total += size;
        // The column's own frames and margins around the window come on top.
        const int wanted = sizes[side] + width - window->width();
        const int given = std::min(wanted, sizes[side] + sizes[documents] - total / 3);
        if (given <= sizes[side])
            return;
        sizes[documents] -= given - sizes[side];
        sizes[side] = given;
        mainSplitter->setSizes(sizes);
        return;
    }
}

void VindleWindow::defaultLayout()
{
    for (EnvironmentPropertyValue* stored :
        { settings()->mainWindowLeftSplitter, settings()->mainWindowRightSplitter,
            settings()->mainWindowMainSplitter, settings()->mainWindowCentralSplitter })
        stored->remove();
    restoreSplitterSizes();
    if (GUIBuilder* builder = GUIBuilder::instance())
        builder->layoutWindows(0);
}

void VindleWindow::reverseLayout()
{
    QList<int> sizes = mainSplitter->sizes();
    std::reverse(sizes.begin(), sizes.end());
    mainSplitter->insertWidget(0, rightSplitter);
    mainSplitter->insertWidget(2, leftSplitter);
    mainSplitter->setSizes(sizes);
    mainSplitter->refresh();
    std::swap(leftSplitter, rightSplitter);
    for (int position : { TopLeft, MiddleLeft, BottomLeft })
        std::swap(dockSites[position], dockSites[position + TopRight]);

    const QSignalBlocker blocker(settings());
    for (QObject* window : settings()->dockSiteWindows()) {
        const int position = settings()->dockSite(window);
        if (position >= TopLeft && position <= BottomLeft)
            settings()->setDockSite(window, position + TopRight);
        else if (position >= TopRight && position <= BottomRight)
            settings()->setDockSite(window, position - TopRight);
    }
}

// Full screen.

void VindleWindow::viewFullScreenToggled(bool on)
{
    // The window's place and size from before full screen: the system need not give them
    // back when the window becomes normal again, and the columns are measured against it.
    const QRect before = normal;
    if (QAction* full = command("ViewFullScreen")) {
        const QSignalBlocker blocker(full);
        full->setChecked(on);
    }
    delete fullScreenItem.data();
    if (on) {
        fullScreenItem = new QAction(QIcon(*viewFullScreenIcon()), QString(), menuBar());
        fullScreenItem->setToolTip(QStringLiteral("Exit Full Screen"));
        connect(fullScreenItem, &QAction::triggered, this, &VindleWindow::exitFullScreenMode);
        menuBar()->addAction(fullScreenItem);
        windowStatusBar->hide();
        if (!isFullScreen())
            stateBeforeFullScreen = windowState() & Qt::WindowMaximized;
        if (workspace != 4) {
            workspaceBeforeFullScreen = workspace;
            sizesBeforeFullScreen = { leftSplitter->sizes(), rightSplitter->sizes(),
                centreSplitter->sizes(), mainSplitter->sizes() };
        }
        setWorkspace(4);
        showFullScreen();
        return;
    }
    if (settings()->statusBar->toBool())
        windowStatusBar->show();
    if (stateBeforeFullScreen & Qt::WindowMaximized) {
        showMaximized();
    } else {
        showNormal();
        if (!before.isNull())
            setGeometry(before);
    }
    const int back = state == Stopped || state == Running ? 2 : 1;
    setWorkspace(back);
    // The windows came back one site at a time, each making room for itself: the columns
    // and sites get the sizes they had before, where the same workspace is back.
    if (back == workspaceBeforeFullScreen) {
        leftSplitter->setSizes(sizesBeforeFullScreen[0]);
        rightSplitter->setSizes(sizesBeforeFullScreen[1]);
        centreSplitter->setSizes(sizesBeforeFullScreen[2]);
        mainSplitter->setSizes(sizesBeforeFullScreen[3]);
    }
    workspaceBeforeFullScreen = 0;
}

void VindleWindow::exitFullScreenMode()
{
    viewFullScreenToggled(false);
}

void VindleWindow::saveSettings()
{
    settings()->mainWindowToolbarState->setValue(QString::fromLatin1(saveState().toBase64()));
    settings()->mainWindowGeometry->setValue(normal);
    const QAction* full = command("ViewFullScreen");
    settings()->mainWindowState->setValue(full && full->isChecked() ? QStringLiteral("Fulled")
            : isMaximized()                                         ? QStringLiteral("Maximized")
                                                                    : QStringLiteral("Normal"));
}

// The end of a debug session.

void VindleWindow::stopDebugging()
{
    emit stoppingDebugger();
    showIdeState(Idle);
    setWorkspace(1);
    // The debugger's disassembly views go; source editors lose their breakpoint marks.
    // The code editors are no VindleDocument, so they are found among the documents
    // first; other code documents answer through the document interface.
    for (VindleCodeEdit* code : collectCodeEditors()) {
        if (code->isDebugMode(1) || code->isDebugMode(2))
            delete code;
        else
            code->clearBreakpointMarks();
    }
    for (QWidget* editor : collectEditors()) {
        if (qobject_cast<VindleCodeEdit*>(editor))
            continue;
        auto* document = dynamic_cast<VindleDocument*>(editor);
        if (!document || document->documentKind() != VindleDocument::CodeEdit)
            continue;
        if (document->debugMode() == 1 || document->debugMode() == 2)
            delete editor;
        else
            document->clearBreakpointMarks();
    }
    if (QAction* source = command("DebugSourceMode"))
        source->setChecked(true);
    for (const char* name : { "DebugInterleavedMode", "DebugAssemblyMode" })
        if (QAction* mode = command(name))
            mode->setChecked(false);
    if (QObject* breakpoints = findGuiObject(QStringLiteral("BreakpointsWindow"));
        breakpoints && breakpoints->metaObject()->indexOfMethod("endSession()") >= 0)
        QMetaObject::invokeMethod(breakpoints, "endSession");
    if (SymbolicDebuggerInterface* session = debugger())
        session->clearProgram();
}
