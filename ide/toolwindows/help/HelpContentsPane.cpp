// The contents pane's choices: clicks and keys on the tree, topic stepping, the context
// menu and dropped PDF files.
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/toolwindows/help/HelpLists.h"
#include "ide/toolwindows/help/HelpWindows.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>

namespace {

// Null for a null item as well as for a row of another class, so callers can pass on the result of
// a tree lookup and test once.
HelpContentsListItem* entryOf(QTreeWidgetItem* item)
{
    return dynamic_cast<HelpContentsListItem*>(item);
}

// Pages the external browser can open: http ones and local files.
bool browsable(const QString& resolved)
{
    if (resolved.isEmpty())
        return false;
    // The scheme has to be exactly "http", a local file or absent. A plain path such as
    // "guide/intro.htm" has no scheme and passes, while "ftp" or "mailto" does not.
    const QUrl url(resolved);
    return url.scheme() == QLatin1String("http") || url.scheme().isEmpty() || url.isLocalFile();
}

// Gives an empty list for null data or data without URLs, and drops links that do not point to
// local files.
QStringList localFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

// A click leaves external entries alone; the Return key and the double click have no such check.
void HelpContentsWidget::clicked(QTreeWidgetItem* item)
{
    HelpContentsListItem* entry = entryOf(item);
    if (entry && !entry->isExternal)
        selectContentsItem(entry);
}

void HelpContentsWidget::returnPressed(QTreeWidgetItem* item)
{
    selectContentsItem(entryOf(item));
}

// Only entries of kind 0 with a page that browsable() accepts go to the external browser, the same
// test that decides whether the context menu offers it.
void HelpContentsWidget::doubleClicked(QTreeWidgetItem* item)
{
    HelpContentsListItem* entry = entryOf(item);
    if (entry && entry->kind == 0 && browsable(entry->url(true)))
        emit externalBrowserRequested(entry->url(true));
}

// Unlike setTopic(), this also passes external entries on to selectContentsItem().
void HelpContentsWidget::select(HelpContentsListItem* entry)
{
    if (!entry)
        return;
    list->scrollToItem(entry);
    list->setCurrentItem(entry);
    selectContentsItem(entry);
}

// A null item is ignored, so stepping past either end of the contents, or syncing to a page that
// is not listed, leaves the current row as it was. An external entry becomes current but is not
// handed to selectContentsItem().
void HelpContentsWidget::setTopic(QTreeWidgetItem* item)
{
    if (!item)
        return;
    list->scrollToItem(item);
    list->setCurrentItem(item);
    HelpContentsListItem* entry = entryOf(item);
    if (entry && !entry->isExternal)
        selectContentsItem(entry);
}

void HelpContentsWidget::nextTopic()
{
    setTopic(nextTopicItem());
}

void HelpContentsWidget::previousTopic()
{
    setTopic(previousTopicItem());
}

namespace {

// The first selected row comes before the current one, as the two can differ. The result is null
// when there is neither, and the stepping loops then end at once.
HelpContentsListItem* startEntry(const HelpContentsList* list)
{
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    return entryOf(selected.isEmpty() ? list->currentItem() : selected.first());
}

} // namespace

// Walks the tree in reading order, whether branches are expanded or not: first child, else next
// sibling, else the next sibling of the nearest ancestor that has one. With A holding A1 and A2,
// followed by B, the steps from A are A1, A2, B and then null. Entries without a page are passed
// over.
HelpContentsListItem* HelpContentsWidget::nextTopicItem() const
{
    HelpContentsListItem* entry = startEntry(list);
    while (entry) {
        QTreeWidgetItem* next = nullptr;
        if (entry->childCount() > 0) {
            next = entry->child(0);
        } else {
            for (QTreeWidgetItem* at = entry; at && !next; at = at->parent()) {
                QTreeWidgetItem* up = at->parent();
                const int index = up ? up->indexOfChild(at) : list->indexOfTopLevelItem(at);
                const int count = up ? up->childCount() : list->topLevelItemCount();
                // At A2 the index is 1 and the count 2, so there is no sibling and the loop climbs
                // to A; there 0 + 1 < 2 holds and B is taken.
                if (index + 1 < count)
                    next = up ? up->child(index + 1) : list->topLevelItem(index + 1);
            }
        }
        entry = entryOf(next);
        if (entry && !entry->url(true).isEmpty())
            return entry;
    }
    return nullptr;
}

// The reverse of nextTopicItem(): the deepest last descendant of the previous sibling, else the
// parent. With A holding A1 and A2, followed by B, it goes from B to A2, A1 and A. It follows the
// entries' own previousSibling and lastChild links, while the forward walk uses the tree's
// indexes, so the two must agree on the order.
HelpContentsListItem* HelpContentsWidget::previousTopicItem() const
{
    HelpContentsListItem* entry = startEntry(list);
    while (entry) {
        if (entry->previousSibling) {
            entry = entry->previousSibling;
            while (entry->lastChild)
                entry = entry->lastChild;
        } else {
            entry = entryOf(entry->parent());
        }
        if (entry && !entry->url(true).isEmpty())
            return entry;
    }
    return nullptr;
}

// Goes straight down through first children until an entry has a page. Later siblings are not
// tried, so the result is empty if none on that line has one.
QString HelpContentsWidget::firstTopicUrl() const
{
    for (HelpContentsListItem* entry = list->firstChild(); entry; entry = entry->firstChild()) {
        if (!entry->url(true).isEmpty())
            return entry->url(true);
    }
    return QString();
}

HelpContentsListItem* HelpContentsWidget::findItemByUrl(const QString& url) const
{
    return list->findItemByUrl(url);
}

// Returns title and address pairs in one flat list, outermost entry first: for Setup inside Guide
// it is Guide, its address, Setup, its address. The address is prepended before the title so that
// the title ends up in front of it.
QStringList HelpContentsWidget::topicPath(QTreeWidgetItem* item)
{
    QStringList path;
    for (; item; item = item->parent()) {
        const HelpContentsListItem* entry = entryOf(item);
        path.prepend(entry ? entry->url(true) : item->text(1));
        path.prepend(item->text(0));
    }
    return path;
}

HelpContentsListItem* HelpContentsWidget::syncContents(const QString& url)
{
    HelpContentsListItem* entry = list->findItemByUrl(resolveHelpUrl(url, list->htmlDirectory()));
    // The flag is down only while setTopic() makes the selection. It is raised to true afterwards,
    // not put back to its former value, so a caller that had lowered it finds it raised.
    selectionSignalsEnabled = false;
    setTopic(entry);
    selectionSignalsEnabled = true;
    return entry;
}

// Every drag is accepted, whatever it carries. Only the status text depends on finding a ".pdf"
// file, in any letter case, and the empty text clears an earlier message.
void HelpContentsWidget::dragEnterEvent(QDragEnterEvent* event)
{
    event->acceptProposedAction();
    const QStringList files = localFiles(event->mimeData());
    const bool pdf = std::any_of(files.begin(), files.end(),
        [](const QString& file) { return file.toLower().endsWith(QLatin1String(".pdf")); });
    emit statusMessage(pdf ? QStringLiteral("Integrate PDF file into help system.") : QString());
}

void HelpContentsWidget::dragLeaveEvent(QDragLeaveEvent*)
{
    emit statusMessage(QString());
}

// All local files of the drop go to the import together, without a look at their endings; a drop
// without local files does nothing.
void HelpContentsWidget::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    if (!files.isEmpty())
        importPDFFiles(files);
}

// With a current row the key stops here and the base class does not see it. Without one it goes on
// to the base class like other keys.
void HelpContentsList::keyPressEvent(QKeyEvent* event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit returnPressed(currentItem());
        return;
    }
    VindleListView::keyPressEvent(event);
}

void HelpContentsList::openWithExternalBrowser()
{
    if (HelpContentsListItem* entry = startEntry(this))
        emit externalBrowserRequested(entry->url(true));
}

// The list must be a direct child of the contents pane, or nothing happens. The entry is selected
// first because the shared print command is not told which topic to print.
void HelpContentsList::print()
{
    HelpContentsListItem* entry = startEntry(this);
    auto* pane = qobject_cast<HelpContentsWidget*>(parentWidget());
    if (!entry || !pane)
        return;
    pane->selectContentsItem(entry);
    if (Actions* actions = Actions::instance())
        actions->filePrint->activate();
}

// The menu belongs to the list as its child, but the caller should delete it after use, or one
// more would stay with each call. A null entry stands for the empty area and gets only the import
// command.
QMenu* HelpContentsList::contextMenu(HelpContentsListItem* entry)
{
    auto* menu = new VindlePopupMenu(this);
    Actions* actions = Actions::instance();
    if (!entry) {
        QAction* import
            = menu->addAction(QStringLiteral("&Import PDFs"), this, &HelpContentsList::importPDFs);
        if (const QPixmap* icon = importPDFsIcon())
            import->setIcon(*icon);
        return menu;
    }
    if (actions) {
        menu->addAction(actions->viewExpandAll);
        menu->addAction(actions->viewCollapseAll);
    }
    if (entry->kind == 0 && browsable(entry->url(true))) {
        menu->addSeparator();
        menu->addAction(QStringLiteral("&Open With External Browser"), this,
            &HelpContentsList::openWithExternalBrowser);
    }
    if (actions) {
        // The one favorites command acts on the window whose menu showed it last.
        menu->addSeparator();
        // Null for receiver and slot drops every connection to this signal, whoever made it.
        // Otherwise each menu shown would add another one, and a single choice would be reported
        // several times.
        QObject::disconnect(actions->addToFavorites, &QAction::triggered, nullptr, nullptr);
        connect(actions->addToFavorites, &QAction::triggered, this, [this] {
            // The entry is looked up when the command runs, not when the menu is built, since the
            // connection outlasts the menu.
            HelpContentsListItem* chosen = startEntry(this);
            if (chosen && !chosen->url(true).isEmpty())
                emit addToFavoritesRequested(chosen->title(), chosen->url(true));
        });
        menu->addAction(actions->addToFavorites);
    }
    menu->addSeparator();
    menu->addAction(QStringLiteral("&Print Topic"), this, &HelpContentsList::print);
    // Only entries of kind 1 at the top level can be removed, not the ones inside them.
    if (entry->kind == 1 && !entry->parent()) {
        menu->addSeparator();
        QAction* remove
            = menu->addAction(QStringLiteral("&Remove"), this, &HelpContentsList::remove);
        if (const QPixmap* icon = editDeleteIcon())
            remove->setIcon(*icon);
    }
    return menu;
}

void HelpContentsList::contextMenuEvent(QContextMenuEvent* event)
{
    HelpContentsListItem* entry = entryOf(itemAt(viewport()->mapFromGlobal(event->globalPos())));
    // The menu's commands find their entry through startEntry(), not through the menu, so the row
    // under the pointer has to become current before the menu opens.
    if (entry)
        setCurrentItem(entry);
    QMenu* menu = contextMenu(entry);
    // exec() returns once the menu has closed, so the menu can be deleted right after it.
    menu->exec(event->globalPos());
    delete menu;
}
