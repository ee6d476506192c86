/*
 * Lists the explorer's current row and the rows below it with their source-control state, and runs
 * provider operations on them: the toolbar on the ticked rows, the context menu on the clicked
 * one. Rows point at the explorer's own items, and state is read through currentExplorer. After an
 * operation the explorer rereads that item's state, and the list is rebuilt to show it.
 * setSourceControlExplorer() must run first: without an explorer the list stays empty and the
 * operations do nothing. invalidate() rebuilds a visible window at once and a hidden one when next
 * shown. A new window counts as up to date, so it starts empty.
 */
#include "ide/sourcecontrol/SCShowStatusWindow.h"

#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/ProjectElement.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/sourcecontrol/DiffDocument.h"
#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QToolBar>
#include <QToolButton>

namespace {

// Not owned and not watched: whoever destroys the explorer has to set this to null first, since
// the functions below test it only for null.
SourceControlExplorer* currentExplorer = nullptr;
// The window built last. It is not owned here; its destructor clears it.
SCShowStatusWindow* theWindow = nullptr;

// Positions in buttons[]. The constructor fills that array in the order of its entries[] table, so
// the two orders have to change together.
enum ButtonIndex {
    AddButton,
    RemoveButton,
    CheckOutButton,
    UndoButton,
    GetLatestButton,
    CheckInButton
};

// Gives an empty string when there is no explorer or the row has no project element.
QString pathOf(QTreeWidgetItem* item)
{
    ProjectElement* element = currentExplorer ? currentExplorer->element(item) : nullptr;
    return element ? element->filePath().toString() : QString();
}

// Without an explorer this is the default state, which reads as not controlled.
SourceControlItemState stateOf(QTreeWidgetItem* item)
{
    return currentExplorer ? currentExplorer->sourceControlState(item) : SourceControlItemState();
}

// A question: "&Yes" and "&No", "&No" the default and the escape button.
bool confirm(QWidget* parent, const QString& caption, const QString& text)
{
    VindleMessageBox box(caption, text, VindleMessageBox::Information, VindleMessageBox::Yes,
        VindleMessageBox::No | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton, nullptr, parent);
    // Any result other than Yes counts as a refusal.
    return runModalDialog(&box) == VindleMessageBox::Yes;
}

// A comment; false when cancelled.
bool askComment(QWidget* parent, const QString& caption, QString& comment)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(caption);
    dialog.setLabelText(QObject::tr("Comment:"));
    dialog.setTextEchoMode(QLineEdit::Normal);
    dialog.setTextValue(QString());
    // A cancel leaves the caller's comment untouched. Accepting an empty text still counts as an
    // answer and returns true.
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return false;
    comment = dialog.textValue();
    return true;
}

// Missing settings count as off, so a check-out then goes ahead without asking for a comment.
bool commentOnCheckout()
{
    EnvironmentSettings* s = EnvironmentSettings::current();
    return s && s->sourceControlCommentOnCheckout && s->sourceControlCommentOnCheckout->toBool();
}

// The guard at the head of the single-file operations. Once it holds, the explorer, the provider
// and the item's element can be used without further null checks.
bool ready(QTreeWidgetItem* item)
{
    return item && currentExplorer && sourceControlProvider() && currentExplorer->element(item);
}

// Updates the explorer's knowledge of this one item. The texts in this window's list do not follow
// until the next rebuild().
void reread(QTreeWidgetItem* item)
{
    if (currentExplorer)
        currentExplorer->updateSourceControlStatus(item);
}

// A missing pixmap gives an empty icon, so the button or menu entry still appears with its text.
QIcon iconOf(const QPixmap* pixmap)
{
    return pixmap ? QIcon(*pixmap) : QIcon();
}

} // namespace

SourceControlExplorer* sourceControlExplorer()
{
    return currentExplorer;
}

// Stores the pointer and nothing more. A caller that swaps explorers also has to call invalidate()
// and updateSourceControlActions() for the window and the commands to follow.
void setSourceControlExplorer(SourceControlExplorer* explorer)
{
    currentExplorer = explorer;
}

// The base constructor puts the row into the list straight away, so the setters below already emit
// itemChanged. The state is read once, here; a later change shows when rebuild() makes a new row.
SCListItem::SCListItem(SCShowStatusWindow* window, VindleListView* list, QTreeWidgetItem* item)
    : QTreeWidgetItem(list)
    , item(item)
    , window(window)
{
    // Keeps the itemChanged handler from recomputing the buttons for each setter on a half-built
    // row. rebuild() does that once at the end.
    initialising = true;
    const SourceControlItemState state = stateOf(item);
    setText(0, pathOf(item));
    // A controlled file that is not checked out keeps an empty status, even when it is old.
    if (!state.controlled)
        setText(1, QStringLiteral("not controlled"));
    else if (state.checkedOut)
        setText(1,
            state.oldVersion ? QStringLiteral("checked out (old)") : QStringLiteral("checked out"));
    // Red is independent of the status text: a file checked out from an old version and changed
    // reads "checked out (old)" in red.
    if (state.controlled && state.different) {
        setForeground(0, QColor(255, 0, 0));
        setForeground(1, QColor(255, 0, 0));
    }
    setFlags(flags() | Qt::ItemIsUserCheckable);
    // Rows start ticked, so a rebuild also ticks again what the user had unticked.
    setCheckState(0, Qt::Checked);
    initialising = false;
}

SCShowStatusWindow::SCShowStatusWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_sc_status_window"));
    theWindow = this;
    auto* toolBar = new QToolBar(tr("Source Control Status Toolbar"), this);
    // Each button shows its text label beside its icon, greyed while it is disabled.
    toolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toolBar->addSeparator();
    const struct {
        const char* text;
        const QPixmap* icon;
        void (SCShowStatusWindow::*slot)();
    } entries[] = {
        { "Add To Source Control", sourceControlAddToSourceControlIcon(),
            &SCShowStatusWindow::addPressed },
        { "Remove From Source Control", sourceControlRemoveFromSourceControlIcon(),
            &SCShowStatusWindow::removePressed },
        { "Check Out", sourceControlCheckOutIcon(), &SCShowStatusWindow::checkOutPressed },
        { "Undo Check Out", sourceControlUndoCheckOutIcon(),
            &SCShowStatusWindow::undoCheckOutPressed },
        { "Get Latest", sourceControlGetLatestIcon(), &SCShowStatusWindow::getLatestPressed },
        { "Check In", sourceControlCheckInIcon(), &SCShowStatusWindow::checkInPressed },
    };
    // The index serves both entries[] and buttons[], which is why the table has to keep the order
    // of ButtonIndex.
    for (int i = 0; i < 6; ++i) {
        auto* button = new QToolButton(toolBar);
        button->setIcon(iconOf(entries[i].icon));
        button->setText(tr(entries[i].text));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setToolTip(tr(entries[i].text));
        toolBar->addWidget(button);
        connect(button, &QToolButton::clicked, this, entries[i].slot);
        buttons[i] = button;
    }
    toolBar->addSeparator();
    filter = new QComboBox(toolBar);
    // addItems() tests these entries by position, 0 to 3, so a new or moved entry needs the same
    // change there.
    filter->addItems({ tr("Any"), tr("Checked Out"), tr("Different"), tr("Not Controlled") });
    toolBar->addWidget(filter);
    // An empty expanding widget takes the spare width to the right of the filter.
    auto* stretch = new QWidget(toolBar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    toolBar->addWidget(stretch);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    list = new VindleListView(this);
    list->setColumnCount(2);
    list->setHeaderLabels({ tr("File"), tr("Status") });
    list->setRootIsDecorated(false);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(list);

    // This signal comes from a user's choice, not from setCurrentIndex(), so code that sets the
    // filter has to rebuild the rows itself, through activated() for example.
    connect(filter, &QComboBox::activated, this, &SCShowStatusWindow::activated);
    // The point is in viewport coordinates, which is what itemAt() and columnAt() expect and why
    // the viewport maps it to the screen. Over empty space the row is null.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        contextMenuRequested(
            list->itemAt(at), list->viewport()->mapToGlobal(at), list->columnAt(at.x()));
    });
    connect(list, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row, int) {
        // The cast relies on addItems() putting nothing but SCListItem rows into this list.
        auto* scRow = static_cast<SCListItem*>(row);
        if (!scRow->initialising)
            updateButtons();
    });
    // Comes last because it reads both the list and the buttons.
    updateButtons();
}

SCShowStatusWindow::~SCShowStatusWindow()
{
    // If a second window has been built since, theWindow points at that one and has to survive the
    // end of this one.
    if (theWindow == this)
        theWindow = nullptr;
}

SCShowStatusWindow* SCShowStatusWindow::instance()
{
    return theWindow;
}

// --- Single-file operations

bool SCShowStatusWindow::getLatest(QTreeWidgetItem* item, bool checkedOut, bool different)
{
    // False therefore also means that there was nothing to work on, not just that the user
    // declined.
    if (!ready(item))
        return false;
    const QString path = pathOf(item);
    const QString caption = QStringLiteral("Get Latest Version");
    // The flags come from the caller and are not read again here. A file both checked out and
    // different gets the first question alone; a file that is neither is fetched without one.
    if (checkedOut) {
        if (!confirm(this, caption,
                path
                    + QStringLiteral(
                        " is checked out.\nAre you sure you want to get latest version?\n")))
            return false;
    } else if (different) {
        if (!confirm(this, caption,
                path
                    + QStringLiteral(
                        " is different.\nAre you sure you want to get latest version?\n")))
            return false;
    }
    sourceControlProvider()->getLatest(currentExplorer->element(item));
    reread(item);
    return true;
}

bool SCShowStatusWindow::checkOut(QTreeWidgetItem* item, bool checkedOut, const QString& comment)
{
    if (!ready(item))
        return false;
    const QString path = pathOf(item);
    const QString caption = QStringLiteral("Check Out");
    // Tells the provider whether to fetch a copy over the local file. It stays true unless the
    // user refuses the overwrite below.
    bool getCopy = true;
    if (checkedOut) {
        if (!confirm(this, caption,
                path
                    + QStringLiteral(
                        " is checked out.\nAre you sure you want to check it out again?\n")))
            return false;
    } else if (QFileInfo(path).isWritable()) {
        // No does not cancel here, unlike in the branch above: the check-out goes ahead with
        // getCopy false, and the writable local file is meant to stay.
        getCopy = confirm(
            this, caption, path + QStringLiteral(" is writeable.\nDo you want to overwrite it?\n"));
    }
    sourceControlProvider()->checkOut(currentExplorer->element(item), comment, getCopy);
    reread(item);
    return true;
}

bool SCShowStatusWindow::checkIn(
    QTreeWidgetItem* item, bool different, bool oldVersion, const QString& comment)
{
    if (!ready(item))
        return false;
    const QString path = pathOf(item);
    const QString caption = QStringLiteral("Check In");
    // At most one question is asked. With different false and oldVersion true it is the "has not
    // changed" one; the question about merging needs both flags true.
    if (!different) {
        if (!confirm(this, caption,
                path
                    + QStringLiteral(" has not changed.\nAre you sure you want to check it in?\n")))
            return false;
    } else if (oldVersion) {
        if (!confirm(this, caption,
                path
                    + QStringLiteral(
                        " was checked out from an old version.\nHave you merged with the "
                        "latest version?\nProceed with check in?\n")))
            return false;
    }
    sourceControlProvider()->checkIn(currentExplorer->element(item), comment);
    reread(item);
    return true;
}

bool SCShowStatusWindow::undoCheckOut(QTreeWidgetItem* item, bool different)
{
    if (!ready(item))
        return false;
    // The question comes up only for a changed file, where undoing would lose edits.
    if (different
        && !confirm(this, QStringLiteral("Undo Check Out"),
            pathOf(item) + QStringLiteral(" is different.\nAre you sure you want to undo?\n")))
        return false;
    sourceControlProvider()->undoCheckOut(currentExplorer->element(item), true);
    reread(item);
    return true;
}

bool SCShowStatusWindow::addToSourceControl(QTreeWidgetItem* item, const QString& comment)
{
    if (!ready(item))
        return false;
    ProjectElement* element = currentExplorer->element(item);
    // Has to come before add(), so that the file on disk holds the editor's text when the provider
    // takes it.
    currentExplorer->saveBeforeAdd(element);
    sourceControlProvider()->add(element, comment);
    reread(item);
    return true;
}

bool SCShowStatusWindow::removeFromSourceControl(QTreeWidgetItem* item)
{
    if (!ready(item))
        return false;
    sourceControlProvider()->remove(currentExplorer->element(item));
    reread(item);
    return true;
}

// Puts the provider's copy first, under the given title, and the local file second, under its
// path.
void SCShowStatusWindow::showDifferences(QTreeWidgetItem* item, const QString& title)
{
    if (!ready(item))
        return;
    const QString copy = sourceControlProvider()->getTemporary(currentExplorer->element(item));
    // No copy means nothing to compare, so the command ends without a message.
    if (copy.isEmpty())
        return;
    const QString path = pathOf(item);
    showFileDifference(copy, title, path, path, this);
    // The copy can go only once showFileDifference() has returned, because that call reads it.
    removeFile(copy);
}

// --- Rows and buttons

void SCShowStatusWindow::addItems(QTreeWidgetItem* item, int filterIndex)
{
    // An item that fails this test or the filter gets no row, but its children are still visited,
    // so the files inside a folder are found. The caller has checked currentExplorer.
    if (currentExplorer->isFileOrSolution(item)) {
        const SourceControlItemState state = stateOf(item);
        // Filters 1 and 2 also require a controlled file. A file that is checked out and different
        // passes 0, 1 and 2.
        const bool passes = filterIndex == 0
            || (filterIndex == 1 && state.controlled && state.checkedOut)
            || (filterIndex == 2 && state.controlled && state.different)
            || (filterIndex == 3 && !state.controlled);
        if (passes)
            new SCListItem(this, list, item);
    }
    for (int i = 0; i < item->childCount(); ++i)
        addItems(item->child(i), filterIndex);
}

void SCShowStatusWindow::rebuild(int filterIndex)
{
    // Deletes the SCListItem rows, so no pointer to one may be used after a rebuild. The
    // explorer's items they refer to are untouched.
    list->clear();
    if (currentExplorer) {
        if (QTreeWidgetItem* current = currentExplorer->currentSourceControlItem())
            addItems(current, filterIndex);
    }
    // The File column is as wide as the longest path, so that no path is cut.
    if (list->topLevelItemCount() > 0)
        list->resizeColumnToContents(0);
    updateButtons();
}

// Returns bare pointers that last until the next rebuild().
QList<SCListItem*> SCShowStatusWindow::tickedRows() const
{
    QList<SCListItem*> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        auto* row = static_cast<SCListItem*>(list->topLevelItem(i));
        if (row->checkState(0) == Qt::Checked)
            rows.append(row);
    }
    return rows;
}

void SCShowStatusWindow::updateButtons()
{
    // Start from all off, so that the code below only has to switch on what applies.
    for (QToolButton* button : buttons)
        button->setEnabled(false);
    // With no provider logged in, none of the six can run.
    SourceCodeControlSystemInterface* provider = sourceControlProvider();
    if (!provider || !provider->isLoggedIn())
        return;
    bool anyControlled = false;
    bool anyCheckedOut = false;
    bool anyUncontrolled = false;
    for (SCListItem* row : tickedRows()) {
        const SourceControlItemState state = stateOf(row->item);
        if (state.controlled) {
            anyControlled = true;
            anyCheckedOut = anyCheckedOut || state.checkedOut;
        } else {
            anyUncontrolled = true;
        }
    }
    // Controlled rows win in a mixed selection. With one checked-out file and one uncontrolled
    // file ticked, Remove, Get Latest, Undo Check Out and Check In are on, while Add and Check Out
    // are off.
    if (anyControlled) {
        buttons[RemoveButton]->setEnabled(true);
        buttons[GetLatestButton]->setEnabled(true);
        if (provider->isCheckOutSupported()) {
            buttons[UndoButton]->setEnabled(anyCheckedOut);
            buttons[CheckInButton]->setEnabled(anyCheckedOut);
            buttons[CheckOutButton]->setEnabled(!anyCheckedOut);
        } else {
            // Without check-out support there is no checked-out state to wait for, so Check In is
            // on for any controlled row; Check Out and Undo Check Out stay off.
            buttons[CheckInButton]->setEnabled(true);
        }
    } else if (anyUncontrolled) {
        buttons[AddButton]->setEnabled(true);
    }
}

void SCShowStatusWindow::invalidate()
{
    // A call during a run is dropped, not remembered; overTickedRows() makes up for it by calling
    // invalidate() itself afterwards.
    if (busy)
        return;
    upToDate = false;
    if (isVisible())
        refreshIfStale();
}

void SCShowStatusWindow::refreshIfStale()
{
    if (upToDate)
        return;
    // Rebuilds with the filter entry now selected, so a choice made before the window was hidden
    // still applies.
    rebuild(filter->currentIndex());
    upToDate = true;
}

void SCShowStatusWindow::show()
{
    QWidget::show();
    // Does nothing if showEvent() has already refreshed the rows. It matters when no show event
    // arrives, as when the parent is still hidden.
    refreshIfStale();
}

void SCShowStatusWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    refreshIfStale();
}

void SCShowStatusWindow::activated(int index)
{
    rebuild(index);
}

// --- Toolbar commands

template <typename Body> void SCShowStatusWindow::overTickedRows(Body body)
{
    // The list of rows is fixed before the first operation. The body gets the explorer's item, not
    // the row, and stops the run by returning false.
    const QList<SCListItem*> rows = tickedRows();
    // While this is set, an invalidate() set off by an operation cannot rebuild the list and
    // delete the rows still waiting in this loop.
    busy = true;
    for (SCListItem* row : rows) {
        if (!body(row->item))
            break;
    }
    // Has to be cleared before invalidate(), which would otherwise return at once.
    busy = false;
    invalidate();
    // Also renews the rows of a hidden window, which invalidate() merely marks as stale.
    rebuild(filter->currentIndex());
}

void SCShowStatusWindow::addPressed()
{
    QString comment;
    if (!askComment(this, QStringLiteral("Add To Source Control"), comment))
        return;
    // One comment, asked for once, serves the whole run. The result of each add is ignored, so a
    // file that cannot be added does not stop the others.
    overTickedRows([&](QTreeWidgetItem* item) {
        addToSourceControl(item, comment);
        return true;
    });
}

void SCShowStatusWindow::removePressed()
{
    // The body needs no capture because removeFromSourceControl() is static. No question is asked
    // first.
    overTickedRows([](QTreeWidgetItem* item) {
        removeFromSourceControl(item);
        return true;
    });
}

void SCShowStatusWindow::checkOutPressed()
{
    QString comment;
    // With the setting off, the provider gets an empty comment.
    if (commentOnCheckout() && !askComment(this, QStringLiteral("Check Out"), comment))
        return;
    overTickedRows([&](QTreeWidgetItem* item) {
        // The state is read when the row's turn comes, so it reflects the operations before it.
        checkOut(item, stateOf(item).checkedOut, comment);
        return true;
    });
}

void SCShowStatusWindow::undoCheckOutPressed()
{
    // Refusing the question for one changed file skips that file; the run goes on with the next.
    overTickedRows([&](QTreeWidgetItem* item) {
        undoCheckOut(item, stateOf(item).different);
        return true;
    });
}

void SCShowStatusWindow::checkInPressed()
{
    QString comment;
    if (!askComment(this, QStringLiteral("Check In"), comment))
        return;
    overTickedRows([&](QTreeWidgetItem* item) {
        // Each file may still bring up its own question from checkIn(), after the shared comment
        // has been given.
        const SourceControlItemState state = stateOf(item);
        checkIn(item, state.different, state.oldVersion, comment);
        return true;
    });
}

void SCShowStatusWindow::getLatestPressed()
{
    // Kept across the rows of one run. This is why the loop asks its own questions instead of
    // calling getLatest(), which has no "yes to all" answer.
    bool yesToAll = false;
    overTickedRows([&](QTreeWidgetItem* item) {
        // True skips this row and keeps the run going.
        if (!ready(item))
            return true;
        const SourceControlItemState state = stateOf(item);
        QString question;
        if (state.checkedOut && !yesToAll)
            question = QStringLiteral(
                " is checked out.\nAre you sure you want to get latest version?\n");
        else if (state.different && !yesToAll)
            question
                = QStringLiteral(" is different.\nAre you sure you want to get latest version?\n");
        // Say the ticked rows are A (checked out), B (different) and C (unchanged). Yes to All at
        // A fetches the three without another question; Yes at A still asks about B; C never needs
        // a question.
        if (!question.isEmpty()) {
            VindleMessageBox box(QStringLiteral("Get Latest Version"), pathOf(item) + question,
                VindleMessageBox::Information, VindleMessageBox::Yes,
                VindleMessageBox::No | VindleMessageBox::Default | VindleMessageBox::Escape,
                VindleMessageBox::YesAll, nullptr, this);
            const int answer = runModalDialog(&box);
            if (answer == VindleMessageBox::YesAll)
                yesToAll = true;
            else if (answer != VindleMessageBox::Yes)
                return false;
        }
        sourceControlProvider()->getLatest(currentExplorer->element(item));
        reread(item);
        return true;
    });
}

// --- Context menu

void SCShowStatusWindow::contextMenuRequested(QTreeWidgetItem* row, const QPoint& position, int)
{
    SourceCodeControlSystemInterface* provider = sourceControlProvider();
    // The row is null when the click was on empty space.
    if (!row || !provider || !provider->isLoggedIn())
        return;
    // The item and its state are taken before the menu opens, because an operation can lead to a
    // rebuild that deletes the row. The clicked row counts here, ticked or not.
    QTreeWidgetItem* item = static_cast<SCListItem*>(row)->item;
    const SourceControlItemState state = stateOf(item);
    const bool checkOutSupported = provider && provider->isCheckOutSupported();
    VindlePopupMenu menu(this);
    // The id, not the position in the menu, links an entry to its case in the switch below.
    auto entry = [&](const QPixmap* icon, const char* text, int id) {
        QAction* action = menu.addAction(iconOf(icon), tr(text));
        action->setData(id);
    };
    if (!state.controlled) {
        entry(sourceControlAddToSourceControlIcon(), "Add To Source Control", 0);
    } else {
        // A checked-out file is not offered Remove; it has to be checked in or undone first.
        if (checkOutSupported && state.checkedOut) {
            entry(sourceControlCheckInIcon(), "Check In", 3);
            entry(sourceControlUndoCheckOutIcon(), "Undo Check Out", 5);
        } else if (checkOutSupported) {
            entry(sourceControlCheckOutIcon(), "Check Out", 4);
            entry(sourceControlRemoveFromSourceControlIcon(), "Remove From Source Control", 1);
        } else {
            entry(sourceControlCheckInIcon(), "Check In", 3);
            entry(sourceControlRemoveFromSourceControlIcon(), "Remove From Source Control", 1);
        }
        // An unchanged, current file has nothing to compare or fetch. One that is old but
        // unchanged gets both entries.
        if (state.different || state.oldVersion) {
            entry(sourceControlShowDiffsIcon(), "Show Differences...", 2);
            entry(sourceControlGetLatestIcon(), "Get Latest Version", 6);
        }
    }
    // Returns null when the menu is dismissed, and then the list is left as it is.
    QAction* chosen = menu.exec(position);
    if (!chosen)
        return;
    QString comment;
    switch (chosen->data().toInt()) {
    case 0:
        if (askComment(this, QStringLiteral("Add To Source Control"), comment))
            addToSourceControl(item, comment);
        break;
    case 1:
        removeFromSourceControl(item);
        break;
    case 2:
        // The state's userText becomes the title of the provider's copy in the dialog.
        showDifferences(item, state.userText);
        break;
    case 3:
        if (askComment(this, QStringLiteral("Check In"), comment))
            checkIn(item, state.different, state.oldVersion, comment);
        break;
    case 4:
        // The comment is asked for only when the setting is on; cancelling it cancels the
        // check-out.
        if (!commentOnCheckout() || askComment(this, QStringLiteral("Check Out"), comment))
            checkOut(item, state.checkedOut, comment);
        break;
    case 5:
        undoCheckOut(item, state.different);
        break;
    case 6:
        getLatest(item, state.checkedOut, state.different);
        break;
    }
    // Runs after a declined question too, which costs a rebuild but needs no tracking of the
    // result.
    rebuild(filter->currentIndex());
}

// --- The main window's commands

void updateSourceControlActions()
{
    // Object names of the main window's actions, in the order of the enum below; the last loop
    // pairs the two by index.
    const char* const names[]
        = { "SourceControlConnect", "SourceControlRefreshStatus", "SourceControlShowStatus",
              "SourceControlAddToSourceControl", "SourceControlRemoveFromSourceControl",
              "SourceControlGetLatest", "SourceControlCheckOut", "SourceControlCheckIn",
              "SourceControlUndoCheckOut", "SourceControlShowDiffs", "SourceControlShowHistory" };
    enum {
        Connect,
        Refresh,
        ShowStatus,
        Add,
        Remove,
        GetLatest,
        CheckOut,
        CheckIn,
        Undo,
        ShowDiffs,
        ShowHistory,
        Count
    };
    // Starts with each command off, so a missing row or provider disables them all without a
    // branch of its own.
    bool on[Count] = {};
    SourceCodeControlSystemInterface* provider = sourceControlProvider();
    QTreeWidgetItem* item = currentExplorer ? currentExplorer->currentSourceControlItem() : nullptr;
    if (provider && item) {
        on[Connect] = true;
        if (provider->isLoggedIn()) {
            on[Refresh] = on[ShowStatus] = true;
            const SourceControlItemState state = stateOf(item);
            if (state.controlled) {
                if (provider->isCheckOutSupported()) {
                    // Check In and Undo Check Out are always the opposite of Check Out here: a
                    // checked-out file has the first two, any other controlled file the third.
                    on[CheckIn] = on[Undo] = state.checkedOut;
                    on[CheckOut] = !state.checkedOut;
                } else {
                    on[CheckIn] = true;
                }
                on[GetLatest] = on[ShowDiffs] = state.different || state.oldVersion;
                on[Remove] = on[ShowHistory] = true;
            } else {
                // An uncontrolled folder or project row therefore leaves Add disabled.
                on[Add] = currentExplorer->isFileOrSolution(item);
            }
        }
    }
    for (int i = 0; i < Count; ++i) {
        // The cast gives null for a name that is not found or is not an action, and that command
        // is skipped.
        if (auto* action = qobject_cast<QAction*>(findGuiObject(QLatin1String(names[i]))))
            action->setEnabled(on[i]);
    }
}

void sourceControlSolutionClosed()
{
    // The logout comes first because the two calls after it ask the provider whether it is logged
    // in, and the buttons and commands should follow the new answer.
    if (SourceCodeControlSystemInterface* provider = sourceControlProvider())
        provider->logout();
    // A hidden window is only marked stale here and drops its rows when it is next shown.
    if (SCShowStatusWindow* window = SCShowStatusWindow::instance())
        window->invalidate();
    updateSourceControlActions();
}
