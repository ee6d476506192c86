/*
 * Lists the open documents in a tree, flat or under file-type folders, and saves, closes or
 * activates the selected ones. The environment settings are the one source of the view's state: a
 * toolbar choice only writes a setting, and settingChanged() then updates the actions, the columns
 * and the grouping. refresh() matches the rows to the host's open editors, reusing rows that
 * exist, and leaves the active document as the selection. The commands read the selection afresh
 * through selectedEditors(), and selectionChanged() enables them by how many documents it finds.
 */
#include "ide/toolwindows/WindowsWindow.h"

#include "ide/commands/Actions.h"
#include "ide/editors/code/Edit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PropertyControls.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHeaderView>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

// Edit and QWidget are separate bases of an editor, so this casts across from one to the other. It
// gives null for a null edit or an editor that is not a widget, and callers check for that.
QWidget* widgetOf(Edit* edit)
{
    return dynamic_cast<QWidget*>(edit);
}

// Document windows that are not editors are left out, and without a host the list is empty. In
// refresh() an empty list removes every row.
QList<Edit*> openEditors()
{
    QList<Edit*> editors;
    if (VindleHost* host = vindleHost())
        for (QWidget* window : host->documentWindows())
            if (auto* edit = dynamic_cast<Edit*>(window))
                editors << edit;
    return editors;
}

Edit* activeEditor()
{
    VindleHost* host = vindleHost();
    return host ? dynamic_cast<Edit*>(host->activeEdit()) : nullptr;
}

EnvironmentSettings* environment()
{
    return EnvironmentSettings::current();
}

} // namespace

WindowListViewItem::WindowListViewItem(QTreeWidget* parent, Edit* edit)
    : VindleListViewItem(parent)
    , edit_(edit)
{
}

WindowListViewItem::WindowListViewItem(QTreeWidgetItem* parent, Edit* edit)
    : VindleListViewItem(parent)
    , edit_(edit)
{
}

// The displayed numbers are text, where "10" would sort before "9", so the two number columns
// compare the editors' values instead. A count below zero, shown as a blank cell, therefore sorts
// ahead of 0 in ascending order. This reads through both rows' editors, so neither document may be
// gone when the list sorts.
bool WindowListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* row = dynamic_cast<const WindowListViewItem*>(&other);
    // A row that is in no tree has no sort column and compares as if by name.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    if (row && column == 1)
        return edit_->savedLineCount() < row->edit_->savedLineCount();
    if (row && column == 2)
        return edit_->savedFileSize() < row->edit_->savedFileSize();
    return VindleListViewItem::operator<(other);
}

SimpleFolderItem::SimpleFolderItem(QTreeWidget* parent, const QString& text)
    : VindleListViewItem(parent, QStringList { text })
{
}

// The icon is worked out at each request from the expanded state, so opening or closing the folder
// needs no code to swap it. The other columns get no decoration, or the folder would appear again
// under Lines and Size.
QVariant SimpleFolderItem::data(int column, int role) const
{
    if (role == Qt::DecorationRole) {
        if (column > 0)
            return QVariant();
        return isExpanded() ? openFolderImage() : closedFolderImage();
    }
    return VindleListViewItem::data(column, role);
}

// Builds the toolbar and the list, connects them, and only then applies the stored settings. The
// last of those steps fills the list.
WindowsWindow::WindowsWindow(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setObjectName(name ? QString::fromLatin1(name) : QStringLiteral("windows-dialog"));
    setWindowTitle(QStringLiteral("Windows"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    tools = new QToolBar(QStringLiteral("Windows Toolbar"), this);
    tools->setObjectName(QStringLiteral("windows-tool-bar"));
    tools->setMovable(false);
    tools->layout()->setSpacing(0);
    tools->layout()->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(tools);

    list = new VindleListView(this);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setHeaderLabels({ QStringLiteral("Name") });
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->setSorting(0, true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setAllColumnsShowFocus(true);
    layout->addWidget(list);

    // An image that is not available gives an action with an empty icon instead of a null
    // dereference.
    auto icon = [](const QPixmap* pixmap) { return pixmap ? QIcon(*pixmap) : QIcon(); };
    saveSelected = new VindleAction(QStringLiteral("Save Selected"), icon(fileSaveIcon()),
        QStringLiteral("&Save Selected"), QKeySequence(), this, "WindowsListSaveSelected");
    saveSelected->setStatusTip(QStringLiteral("Saves the selected windows"));
    closeSelected = new VindleAction(QStringLiteral("Close Selected"), icon(editDeleteIcon()),
        QStringLiteral("&Close Selected"), QKeySequence(), this, "WindowsListCloseSelected");
    closeSelected->setStatusTip(QStringLiteral("Closes the selected windows"));
    activateSelected = new VindleAction(QStringLiteral("Activate Selected"),
        icon(activateWindowIcon()), QStringLiteral("&Activate Selected"), QKeySequence(), this,
        "WindowsListActivateSelected");
    activateSelected->setStatusTip(QStringLiteral("Activates the selected window"));
    // The two view modes exclude each other, so checking one in settingChanged() is enough to
    // uncheck the other.
    auto* grouping = new QActionGroup(this);
    grouping->setExclusive(true);
    groupByType_ = new VindleAction(QStringLiteral("Group By Type"),
        icon(symbolBrowserGroupByFileIcon()), QStringLiteral("Group By &Type"), QKeySequence(),
        grouping, "WindowsListGroupByType", true);
    groupByType_->setStatusTip(
        QStringLiteral("Groups the windows by the type of file they are editing"));
    sortAlphabetically_ = new VindleAction(QStringLiteral("View Alphabetically"),
        icon(sourceBrowserSortAlphabeticallyIcon()), QStringLiteral("Sort &Alphabetically"),
        QKeySequence(), grouping, "WindowsListSortAlphabetically", true);
    sortAlphabetically_->setStatusTip(QStringLiteral("Displays the windows alphabetically"));
    showSortIndicator = new VindleAction(QStringLiteral("Show Sort Indicator"),
        QStringLiteral("Show Sort &Indicator"), QKeySequence(), this,
        "WindowsListShowSortIndicator", true);
    showSortIndicator->setStatusTip(
        QStringLiteral("Displays the sort indicator in the windows list"));
    showSizes = new VindleAction(QStringLiteral("Show Line Count/File Size"),
        QStringLiteral("Show &Line Count/File Size"), QKeySequence(), this, "WindowsListShowSizes",
        true);
    showSizes->setStatusTip(
        QStringLiteral("Displays the line count and file size in the windows list"));

    optionsMenu = new VindlePopupMenu(this);
    optionsMenu->addAction(showSizes);
    optionsMenu->insertSeparator();
    optionsMenu->addAction(showSortIndicator);
    options = new DropdownAction(QStringLiteral("Options"), icon(optionsDropdownIcon()),
        QStringLiteral("Options"), QKeySequence(), this, optionsMenu, "project-option-dropdown");
    options->setStatusTip(QStringLiteral("Options for the project explorer window"));

    tools->addAction(saveSelected);
    if (Actions* actions = Actions::instance(); actions && actions->fileSaveAll)
        tools->addAction(actions->fileSaveAll);
    tools->addAction(closeSelected);
    tools->addSeparator();
    tools->addAction(groupByType_);
    tools->addAction(sortAlphabetically_);
    tools->addSeparator();
    tools->addAction(activateSelected);
    tools->addSeparator();
    options->addTo(tools);
    // An empty widget that expands takes the rest of the toolbar's width, which keeps the buttons
    // together at its start.
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);

    // These two follow toggled, which also fires when settingChanged() checks the action from
    // code. That writes back the value just read, and the exchange ends there because setChecked()
    // with an unchanged state emits nothing.
    connect(showSortIndicator, &QAction::toggled, this, &WindowsWindow::setSortIndicatorDisplay);
    connect(showSizes, &QAction::toggled, this, &WindowsWindow::setSizeDisplay);
    connect(closeSelected, &VindleAction::activated, this, &WindowsWindow::close);
    connect(saveSelected, &VindleAction::activated, this, &WindowsWindow::save);
    connect(activateSelected, &VindleAction::activated, this, &WindowsWindow::activate);
    connect(
        sortAlphabetically_, &VindleAction::activated, this, &WindowsWindow::sortAlphabetically);
    connect(groupByType_, &VindleAction::activated, this, &WindowsWindow::groupByType);
    // The slot takes neither the item nor the column and goes by the selection. A double click on
    // a folder row thus activates no document, since a folder adds nothing to selectedEditors().
    connect(list, &QTreeWidget::itemDoubleClicked, this, &WindowsWindow::activate);
    connect(list, &QTreeWidget::itemActivated, this, &WindowsWindow::activate);
    connect(list, &QTreeWidget::itemSelectionChanged, this, &WindowsWindow::selectionChanged);
    if (EnvironmentSettings* settings = environment())
        connect(
            settings, &EnvironmentSettings::settingChanged, this, &WindowsWindow::settingChanged);
    setFocusProxy(list);
    tools->setFocusProxy(list);
    // The list is still empty, so this starts with the three selection commands disabled. The
    // calls after it load each stored setting as if it had just changed. Grouping comes last
    // because it calls refresh(), which makes the first rows. Without a settings object they
    // return at once and the list stays empty until refresh() is called.
    selectionChanged();
    settingChanged(QStringLiteral("Windows List/Show Sort Indicator"));
    settingChanged(QStringLiteral("Windows List/Show Sizes"));
    settingChanged(QStringLiteral("Windows List/Grouping"));
}

// Applies one setting to the window; keys other than the three tested here change nothing. It runs
// for the settings object's signal and directly from the constructor.
void WindowsWindow::settingChanged(const QString& key)
{
    EnvironmentSettings* settings = environment();
    if (!settings)
        return;
    if (key == QLatin1String("Windows List/Show Sort Indicator")) {
        const bool on = settings->windowsListShowSortIndicator->toBool();
        list->header()->setSortIndicatorShown(on);
        showSortIndicator->setChecked(on);
    }
    if (key == QLatin1String("Windows List/Show Sizes")) {
        showSizes->setChecked(settings->windowsListShowSizes->toBool());
        if (showSizes->isChecked()) {
            // Setting three labels also widens the tree to three columns. No refresh is needed,
            // because refresh() writes the line and size texts into the rows even while only the
            // name column is shown.
            list->setHeaderLabels(
                { QStringLiteral("Name"), QStringLiteral("Lines"), QStringLiteral("Size") });
            list->headerItem()->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
            list->headerItem()->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        } else {
            list->setColumnCount(1);
        }
        list->header()->resizeSections(QHeaderView::ResizeToContents);
        list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    }
    if (key == QLatin1String("Windows List/Grouping")) {
        // 0 means grouped by type and any other value means alphabetical; groupByType() writes 0
        // and sortAlphabetically() writes 1.
        grouped = settings->windowsListGrouping->toInt() == 0;
        (grouped ? groupByType_ : sortAlphabetically_)->setChecked(true);
        // refresh() leaves a document alone once it has a row anywhere in the tree. Rows of the
        // former layout would stay where they are, for example inside folders in the flat view, so
        // all of them must go first.
        list->clear();
        list->setRootIsDecorated(grouped);
        refresh();
    }
}

// Searches from the top-level row first, or from the start when first is null, looking at each
// top-level row and its direct children. Should first not be a top-level row, its index is -1 and
// the result is null.
WindowListViewItem* WindowsWindow::findItem(QTreeWidgetItem* first, Edit* edit) const
{
    const int count = list->topLevelItemCount();
    for (int i = first ? list->indexOfTopLevelItem(first) : 0; i >= 0 && i < count; ++i) {
        QTreeWidgetItem* top = list->topLevelItem(i);
        if (auto* row = dynamic_cast<WindowListViewItem*>(top); row && row->edit() == edit)
            return row;
        for (int c = 0; c < top->childCount(); ++c)
            if (auto* row = dynamic_cast<WindowListViewItem*>(top->child(c));
                row && row->edit() == edit)
                return row;
    }
    return nullptr;
}

// Works in passes whose order matters: rows without a document go, missing rows are added, then
// all rows get their text and the list is sorted. Sorting reads line counts and sizes through the
// rows' editors, so the rows of closed documents have to be gone by then.
void WindowsWindow::refresh()
{
    // While the application object is being destroyed the list is left as it is.
    if (QCoreApplication::closingDown())
        return;
    const QList<Edit*> editors = openEditors();
    // Rows of documents that closed go, and with them groups left empty.
    for (int i = list->topLevelItemCount() - 1; i >= 0; --i) {
        // Both loops run from the end because a deletion shifts the indexes after it. The test
        // only looks for the editor's address in the list and does not read from the editor, which
        // may have closed.
        QTreeWidgetItem* top = list->topLevelItem(i);
        if (auto* row = dynamic_cast<WindowListViewItem*>(top)) {
            if (!editors.contains(row->edit()))
                delete row;
            continue;
        }
        for (int c = top->childCount() - 1; c >= 0; --c)
            if (auto* row = dynamic_cast<WindowListViewItem*>(top->child(c));
                row && !editors.contains(row->edit()))
                delete row;
        if (top->childCount() == 0)
            delete top;
    }
    for (Edit* edit : editors) {
        if (findItem(nullptr, edit))
            continue;
        if (!grouped) {
            new WindowListViewItem(list, edit);
            continue;
        }
        // The group comes from the lower-cased last suffix, so "Main.CPP" and "util.cpp" both look
        // up "cpp" and share a folder. Folders are matched by their visible text, so suffixes with
        // the same filter name share one too.
        const QString group
            = FileFilterTable::filterName(QFileInfo(edit->path().toString()).suffix().toLower());
        QTreeWidgetItem* folder = nullptr;
        for (int i = 0; i < list->topLevelItemCount() && !folder; ++i)
            if (list->topLevelItem(i)->text(0) == group)
                folder = list->topLevelItem(i);
        if (!folder) {
            folder = new SimpleFolderItem(list, group);
            folder->setExpanded(true);
        }
        new WindowListViewItem(folder, edit);
    }
    Edit* active = activeEditor();
    // Setting the current row and the selection would otherwise call selectionChanged() over and
    // over in the loop. The blocker lasts to the end of the method, which is why
    // selectionChanged() is called by hand there.
    const QSignalBlocker blocker(list);
    for (Edit* edit : editors) {
        // The pass above gave each editor a row, so the result is used without a null check.
        WindowListViewItem* row = findItem(nullptr, edit);
        QWidget* widget = widgetOf(edit);
        const QIcon icon = widget ? widget->windowIcon() : QIcon();
        row->setIcon(0, icon.isNull() ? QIcon(*defaultFileIcon()) : icon);
        row->setText(0,
            QFileInfo(edit->path().toString()).fileName()
                + (edit->isModified() ? QStringLiteral(" *") : QString()));
        const int lines = edit->savedLineCount();
        const int size = edit->savedFileSize();
        // A negative count leaves the cell blank. The trailing space keeps the right-aligned
        // number off the column's edge.
        row->setText(
            1, lines < 0 ? QString() : formatNumber(std::uint32_t(lines)) + QLatin1Char(' '));
        row->setText(
            2, size < 0 ? QString() : formatSizeKB(std::uint32_t(size)) + QLatin1Char(' '));
        row->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
        row->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
        if (edit == active)
            list->setCurrentItem(row);
        // A selection of several rows does not survive a refresh: just the active document's row
        // ends up selected, or none when no editor is active.
        row->setSelected(edit == active);
    }
    // New rows were inserted before they had any text, so their place is settled only now. A
    // negative sort column means none is set, and the name column is used.
    list->sortItems(list->sortColumn() < 0 ? 0 : list->sortColumn(),
        list->sortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    selectionChanged();
}

// A selected folder adds nothing by itself, so its documents count only if their own rows are
// selected.
QList<Edit*> WindowsWindow::selectedEditors() const
{
    QList<Edit*> editors;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* top = list->topLevelItem(i);
        for (int c = 0; c < top->childCount(); ++c)
            if (auto* row = dynamic_cast<WindowListViewItem*>(top->child(c));
                row && row->isSelected())
                editors << row->edit();
        if (auto* row = dynamic_cast<WindowListViewItem*>(top); row && row->isSelected())
            editors << row->edit();
    }
    return editors;
}

// Writes the setting only; the list is rebuilt when the settings object reports the change to
// settingChanged().
void WindowsWindow::sortAlphabetically()
{
    environment()->windowsListGrouping->setValue(1);
}

void WindowsWindow::groupByType()
{
    environment()->windowsListGrouping->setValue(0);
}

// Hides QWidget::close(), which is not virtual: through a WindowsWindow pointer this closes the
// selected documents, through a QWidget pointer the call closes the tool window. The first
// document that does not close ends the run and those after it stay open.
void WindowsWindow::close()
{
    // The list of editors is complete before the first one closes, so rows that disappear
    // meanwhile do not disturb the loop.
    for (Edit* edit : selectedEditors())
        if (!edit->close(true))
            return;
}

// Stops at the first document that fails to save; those saved before it stay saved and the rest
// are not tried.
void WindowsWindow::save()
{
    for (Edit* edit : selectedEditors())
        if (!edit->save())
            return;
}

void WindowsWindow::print() { }

void WindowsWindow::activate()
{
    // The action is disabled unless one document is selected, but the list's double click and
    // activation signals arrive here directly, so the count is checked again.
    const QList<Edit*> editors = selectedEditors();
    if (editors.size() != 1)
        return;
    if (VindleHost* host = vindleHost())
        if (QWidget* widget = widgetOf(editors.first()))
            host->focusWindow(widget);
}

void WindowsWindow::selectionChanged()
{
    const qsizetype selected = selectedEditors().size();
    activateSelected->setEnabled(selected == 1);
    saveSelected->setEnabled(selected >= 1);
    closeSelected->setEnabled(selected >= 1);
}

void WindowsWindow::setSortIndicatorDisplay(bool on)
{
    environment()->windowsListShowSortIndicator->setValue(on);
}

void WindowsWindow::setSizeDisplay(bool on)
{
    environment()->windowsListShowSizes->setValue(on);
}
