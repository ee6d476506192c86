/*
 * Keeps the rows of one tree list as the store of all source bookmarks and matches them to the
 * bookmark bits of open editors. Rows are made in addBookmark and loadSession and deleted through
 * removeItem, which also clears the editor's bit unless updateEditors is off. Navigation picks a
 * row, from the whole list or from the active document's rows sorted by line, and passes it to
 * goToBookmark, which records it as current and emits locateResult. Editor changes enter through
 * editorLinesChanged and shift or drop rows. Rows count lines from 0; the Line column and
 * locateResult count from 1.
 */
#include "ide/editors/ide/BookmarksWindow.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/ObjectXml.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/MainWindowServices.h"
#include "ide/widgets/VindleAction.h"

#include <QAction>
#include <QDomDocument>
#include <QDomElement>
#include <QHeaderView>
#include <QKeyEvent>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Set by the constructor, so the window made last is the one instance() returns.
BookmarksWindow* theWindow = nullptr;
// Goes up with each unnamed bookmark addBookmark makes and is not lowered on removal, so deleting
// "Unnamed 2" does not give the next one that name.
int unnamedCount = 0;

// Numbers -1 to -9 pick entries 0 to 8, so -3 gives icons[2]; 0 and every other number get the
// plain toggle icon.
const QPixmap* numberedIcon(int number)
{
    using Icon = const QPixmap* (*)();
    static const Icon icons[] = { bookmarkSet1Icon, bookmarkSet2Icon, bookmarkSet3Icon,
        bookmarkSet4Icon, bookmarkSet5Icon, bookmarkSet6Icon, bookmarkSet7Icon, bookmarkSet8Icon,
        bookmarkSet9Icon };
    return number <= -1 && number >= -9 ? icons[-number - 1]() : bookmarkToggleIcon();
}

// A command the program's table lacks (or a program without one) leaves out its button.
void addCommand(QToolBar* bar, QAction* command)
{
    if (command)
        bar->addAction(command);
}

} // namespace

// BookmarkItem

BookmarkItem::BookmarkItem(QTreeWidget* list, QTreeWidgetItem* after)
    : VindleListViewItem(list, after)
{
    setText(2, QString::number(line_ + 1));
    setPixmap(0, *numberedIcon(number_));
}

void BookmarkItem::setName(const QString& name)
{
    name_ = name;
    setText(0, name);
}

// Keeps the full path, which lookups compare, but shows only the file name. Either slash counts:
// in C:\src\a.cpp the last one is at 6, so the text from 7 on is a.cpp. With no separator the
// index is -1 and the whole path is shown.
void BookmarkItem::setPath(const QString& path)
{
    path_ = path;
    const qsizetype separator
        = std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    setText(1, path.mid(separator + 1));
}

void BookmarkItem::setLine(int line)
{
    line_ = line;
    setText(2, QString::number(line + 1));
}

void BookmarkItem::setNumber(int number)
{
    number_ = number;
    setPixmap(0, *numberedIcon(number));
    // The order depends on the number, so a view that is being sorted has to be sorted again once
    // it changes.
    if (QTreeWidget* view = treeWidget(); view && view->isSortingEnabled())
        view->sortItems(view->sortColumn(), view->header()->sortIndicatorOrder());
}

// Compares by sortKey whatever column the view sorts on. Bookmark 1 (-1) has key -9 and bookmark 9
// (-9) has key -1, so both come before unnamed ones, whose keys are their own numbers from 1 up.
bool BookmarkItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* bookmark = dynamic_cast<const BookmarkItem*>(&other);
    if (!bookmark)
        return false;
    return sortKey() < bookmark->sortKey();
}

// BookmarksWindow

BookmarksWindow::BookmarksWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_bookmarks_window"));
    theWindow = this;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tools = new QToolBar(QStringLiteral("Bookmarks Toolbar"), this);
    tools->setObjectName(QStringLiteral("bookmark-toolbar"));
    tools->setMovable(false);
    Actions* actions = Actions::instance();
    addCommand(tools, actions ? actions->bookmarkToggle : nullptr);
    tools->addSeparator();
    addCommand(tools, actions ? actions->bookmarkPrev : nullptr);
    addCommand(tools, actions ? actions->bookmarkNext : nullptr);
    tools->addSeparator();
    addCommand(tools, actions ? actions->bookmarkClearAll : nullptr);
    // An empty widget that takes up the remaining width of the toolbar.
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);
    layout->addWidget(tools);

    list = new VindleListView(this);
    list->setColumnCount(3);
    list->setHeaderLabels(
        { QStringLiteral("Bookmark"), QStringLiteral("File Location"), QStringLiteral("Line") });
    list->header()->setStretchLastSection(true);
    list->setRootIsDecorated(false);
    list->setSorting(0, true);
    layout->addWidget(list, 100);
    // Focus given to the window goes to the list, where eventFilter sees the key presses.
    setFocusProxy(list);
    connect(list, &QTreeWidget::itemDoubleClicked, this,
        [this](QTreeWidgetItem* item) { goToBookmark(item); });
    list->installEventFilter(this);
}

BookmarksWindow::~BookmarksWindow()
{
    // A window made later may have taken the place; its registration must stay.
    if (theWindow == this)
        theWindow = nullptr;
    current = nullptr;
}

BookmarksWindow* BookmarksWindow::instance()
{
    return theWindow;
}

int BookmarksWindow::unnamedBookmarkCount()
{
    return unnamedCount;
}

// Return and Enter go to the selected row and are consumed, so the list does not handle them too.
// With no row selected the key is still consumed, and goToBookmark ignores the null item.
bool BookmarksWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            goToBookmark(list->currentItem());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Builds a new list in display order. Callers may delete rows while looping over it, as the copy
// itself does not change, but must not use a deleted row again.
QList<BookmarkItem*> BookmarksWindow::bookmarks() const
{
    QList<BookmarkItem*> rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (auto* row = dynamic_cast<BookmarkItem*>(list->topLevelItem(i)))
            rows.append(row);
    return rows;
}

BookmarkItem* BookmarksWindow::lastItem() const
{
    const QList<BookmarkItem*> rows = bookmarks();
    return rows.isEmpty() ? nullptr : rows.last();
}

// Null when there are no main window services or when what they find is not a CodeEdit; callers
// then change only the rows.
CodeEdit* BookmarksWindow::openEditor(const QString& pathText)
{
    MainWindowServices* services = mainWindowServices();
    return services ? qobject_cast<CodeEdit*>(services->findEditor(Path(pathText))) : nullptr;
}

CodeEdit* BookmarksWindow::activeEditor()
{
    MainWindowServices* services = mainWindowServices();
    return services ? qobject_cast<CodeEdit*>(services->activeCodeEdit(true)) : nullptr;
}

// The editor's bit is cleared first because that needs the row's path and line. Deleting a tree
// item also takes it out of its tree, so the bookmarks() call below no longer returns it and
// current can fall back to the first remaining row, or null.
void BookmarksWindow::removeItem(BookmarkItem* item)
{
    if (updateEditors)
        if (CodeEdit* editor = openEditor(item->path()))
            editor->clearBookmark(item->line());
    const bool wasCurrent = item == current;
    delete item;
    if (wasCurrent) {
        const QList<BookmarkItem*> rows = bookmarks();
        current = rows.isEmpty() ? nullptr : rows.first();
    }
}

// Keeps at most one row for a path and line by removing the old one first. It does not look for
// another row with the same number; dropBookmark does that. The new row is selected in the list,
// but current, from which next and previous start, is left to goToBookmark.
BookmarkItem* BookmarksWindow::addBookmark(const Path& path, int line, int column, int number)
{
    const QString text = path.toString();
    for (BookmarkItem* row : bookmarks()) {
        if (row->path() == text && row->line() == line) {
            removeItem(row);
            break;
        }
    }
    auto* row = new BookmarkItem(list, lastItem());
    row->setPath(text);
    row->setLine(line);
    row->setColumn(column);
    // For example, -3 becomes "Bookmark 3". With the counter at 4, a number of 0 or above becomes
    // number 5, "Unnamed 5"; the value passed in is not kept.
    if (number < 0) {
        row->setNumber(number);
        row->setName(QStringLiteral("Bookmark %1").arg(-number));
    } else {
        ++unnamedCount;
        row->setNumber(unnamedCount);
        row->setName(QStringLiteral("Unnamed %1").arg(unnamedCount));
    }
    list->setCurrentItem(row);
    list->scrollToItem(row);
    // Must come after the removal above, which clears the bit on this same line when a row is
    // replaced.
    if (CodeEdit* editor = openEditor(text))
        editor->setBookmark(line);
    return row;
}

void BookmarksWindow::removeBookmark(const Path& path, int line)
{
    const QString text = path.toString();
    for (BookmarkItem* row : bookmarks()) {
        if (row->path() == text && row->line() == line) {
            removeItem(row);
            // Selects the first remaining row without going to it; current changes only if the
            // removed row was current.
            if (QTreeWidgetItem* first = list->topLevelItem(0)) {
                list->setCurrentItem(first);
                list->scrollToItem(first);
            }
            return;
        }
    }
}

// Lines come in list order, not sorted by line; empty when the file has no bookmarks.
QList<int> BookmarksWindow::bookmarkedLines(const Path& path) const
{
    const QString text = path.toString();
    QList<int> lines;
    for (BookmarkItem* row : bookmarks())
        if (row->path() == text)
            lines.append(row->line());
    return lines;
}

QList<BookmarkItem*> BookmarksWindow::documentBookmarks(const QString& pathText) const
{
    QList<BookmarkItem*> rows;
    for (BookmarkItem* row : bookmarks())
        if (row->path() == pathText)
            rows.append(row);
    // The list is ordered by number, so walking through a document needs its own order by line.
    std::stable_sort(rows.begin(), rows.end(),
        [](const BookmarkItem* a, const BookmarkItem* b) { return a->line() < b->line(); });
    return rows;
}

// Moves numbered bookmark number to the caret: its old row, in whichever file, is removed before
// the new one is added, so each number dropped this way stays on one row. Does nothing without an
// active code editor.
void BookmarksWindow::dropBookmark(int number)
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    for (BookmarkItem* row : bookmarks()) {
        if (row->number() == -number) {
            removeItem(row);
            break;
        }
    }
    const QCodeBufferPosition caret = editor->caret();
    editor->setBookmark(caret.line);
    addBookmark(editor->path(), caret.line, caret.column, -number);
}

// Does nothing, and shows no message, when that number is not in use.
void BookmarksWindow::goToNumbered(int number)
{
    for (BookmarkItem* row : bookmarks()) {
        if (row->number() == -number) {
            goToBookmark(row);
            return;
        }
    }
}

void BookmarksWindow::goToBookmark(QTreeWidgetItem* item)
{
    goToBookmark(item, QString());
}

// Ignores null and items that are not bookmarks. The row becomes current, so next and previous
// carry on from it. A null text gives the usual "At" message with severity None; any other text,
// even an empty one, is sent as a Note.
void BookmarksWindow::goToBookmark(QTreeWidgetItem* item, const QString& text)
{
    auto* row = dynamic_cast<BookmarkItem*>(item);
    if (!row)
        return;
    list->setCurrentItem(row);
    list->scrollToItem(row);
    current = row;
    DiagnosticData result;
    result.path = Path(row->path());
    result.line = row->line() + 1;
    result.column = -1;
    if (!text.isNull()) {
        result.message = text;
        result.severity = DiagnosticData::Note;
    } else {
        result.message = QStringLiteral("At '%1'").arg(row->name());
        result.severity = DiagnosticData::None;
    }
    emit locateResult(result);
}

static QString wrapped(const BookmarkItem* row)
{
    return QStringLiteral("Search wrapped, at '%1'").arg(row->name());
}

void BookmarksWindow::nextBookmark()
{
    const QList<BookmarkItem*> rows = bookmarks();
    if (rows.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // With no current row this starts at the first one, without the wrap message. With three rows,
    // index 1 goes to 2, and index 2 wraps to 0.
    const qsizetype index = rows.indexOf(current);
    if (!current || index < 0)
        goToBookmark(rows.first());
    else if (index + 1 < rows.size())
        goToBookmark(rows.at(index + 1));
    else
        goToBookmark(rows.first(), wrapped(rows.first()));
}

void BookmarksWindow::prevBookmark()
{
    const QList<BookmarkItem*> rows = bookmarks();
    if (rows.isEmpty()) {
        emit message(QStringLiteral("No bookmarks"));
        return;
    }
    // Index 0 wraps to the last row. Having no current row takes the same branch, so here too the
    // wrap message is sent, unlike in nextBookmark.
    const qsizetype index = rows.indexOf(current);
    if (current && index > 0)
        goToBookmark(rows.at(index - 1));
    else
        goToBookmark(rows.last(), wrapped(rows.last()));
}

void BookmarksWindow::firstBookmark()
{
    const QList<BookmarkItem*> rows = bookmarks();
    if (rows.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(rows.first());
}

void BookmarksWindow::lastBookmark()
{
    const QList<BookmarkItem*> rows = bookmarks();
    if (rows.isEmpty())
        emit message(QStringLiteral("No bookmarks"));
    else
        goToBookmark(rows.last());
}

// Each removeItem takes row 0 out of the list, which is what ends the loop; current ends up null.
void BookmarksWindow::clearAllBookmarks()
{
    while (BookmarkItem* row = dynamic_cast<BookmarkItem*>(list->topLevelItem(0)))
        removeItem(row);
}

void BookmarksWindow::clearBookmark()
{
    if (CodeEdit* editor = activeEditor())
        removeBookmark(editor->path(), editor->caret().line);
}

void BookmarksWindow::nextBookmarkInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    const QList<BookmarkItem*> rows = documentBookmarks(editor->path().toString());
    if (rows.isEmpty()) {
        emit message(QStringLiteral("No bookmarks in document"));
        return;
    }
    const int caretLine = editor->caret().line;
    for (BookmarkItem* row : rows) {
        if (row->line() > caretLine) {
            goToBookmark(row);
            return;
        }
    }
    goToBookmark(rows.first(), wrapped(rows.first()));
}

void BookmarksWindow::prevBookmarkInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    const QList<BookmarkItem*> rows = documentBookmarks(editor->path().toString());
    if (rows.isEmpty()) {
        emit message(QStringLiteral("No bookmarks in document"));
        return;
    }
    const int caretLine = editor->caret().line;
    // Walks backwards through the sorted rows, so the first match is the nearest bookmark above
    // the caret.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if ((*it)->line() < caretLine) {
            goToBookmark(*it);
            return;
        }
    }
    goToBookmark(rows.last(), wrapped(rows.last()));
}

// First means the lowest line here, whereas firstBookmark takes the first row in list order.
void BookmarksWindow::firstBookmarkInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    const QList<BookmarkItem*> rows = documentBookmarks(editor->path().toString());
    if (rows.isEmpty())
        emit message(QStringLiteral("No bookmarks in document"));
    else
        goToBookmark(rows.first());
}

void BookmarksWindow::lastBookmarkInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    const QList<BookmarkItem*> rows = documentBookmarks(editor->path().toString());
    if (rows.isEmpty())
        emit message(QStringLiteral("No bookmarks in document"));
    else
        goToBookmark(rows.last());
}

void BookmarksWindow::clearAllBookmarksInDocument()
{
    CodeEdit* editor = activeEditor();
    if (!editor)
        return;
    for (BookmarkItem* row : documentBookmarks(editor->path().toString()))
        removeItem(row);
}

void BookmarksWindow::editorLinesChanged(const Path& path, int first, int change)
{
    // A change of 0 also goes to linesDeleted, which returns at once for it.
    const int line = first - 1;
    if (change > 0)
        linesInserted(path, line, change);
    else
        linesDeleted(path, line, -change);
}

void BookmarksWindow::linesInserted(const Path& path, int line, int count)
{
    const QString text = path.toString();
    for (BookmarkItem* row : bookmarks())
        if (row->path() == text && row->line() > line)
            row->setLine(row->line() + count);
}

void BookmarksWindow::linesDeleted(const Path& path, int line, int count)
{
    // The editor reports a deletion that starts inside line l - 1 and one that starts at
    // the beginning of line l alike. Either way the lines after l + count move up by count
    // and those between l and l + count go; of lines l and l + count one goes and the other
    // lands on l, and the editor's bookmark bit on l tells whether a bookmark is there.
    if (count <= 0)
        return;
    const QString text = path.toString();
    CodeEdit* editor = openEditor(text);
    // The range is checked before the flags are read, since line can be -1 or lie past the end of
    // the shortened buffer.
    const bool marked = editor && line >= 0 && line < editor->buffer().lineCount()
        && (editor->buffer().lineFlags(line) & QCodeLine::Bookmark);
    // The rows on the two edge lines are only noted in the loop, because what happens to one
    // depends on whether the other exists.
    BookmarkItem* atLine = nullptr;
    BookmarkItem* atEnd = nullptr;
    QList<BookmarkItem*> gone;
    for (BookmarkItem* row : bookmarks()) {
        if (row->path() != text)
            continue;
        if (row->line() == line)
            atLine = row;
        else if (row->line() == line + count)
            atEnd = row;
        else if (row->line() > line && row->line() < line + count)
            gone.append(row);
        else if (row->line() > line + count)
            row->setLine(row->line() - count);
    }
    if (!editor) {
        // Without the editor's bits, the line kept is line l.
        if (atEnd)
            gone.append(atEnd);
    } else if (!marked) {
        if (atLine)
            gone.append(atLine);
        if (atEnd)
            gone.append(atEnd);
    } else if (atLine) {
        // Both rows would land on the same line, so the one already there is kept.
        if (atEnd)
            gone.append(atEnd);
    } else if (atEnd) {
        atEnd->setLine(line);
    }
    for (BookmarkItem* row : std::as_const(gone)) {
        updateEditors = false;
        removeItem(row);
        updateEditors = true;
    }
}

// Writes one child per row in list order, under the tag name loadSession looks for.
void BookmarksWindow::saveSession(QDomDocument& document, QDomElement& element)
{
    for (BookmarkItem* row : bookmarks()) {
        QDomElement child;
        writeObjectProperties(document, element, row, child, "BookmarkItem");
    }
}

void BookmarksWindow::loadSession(const QDomDocument&, const QDomElement& element)
{
    // Loading replaces the list; this also clears the bits of the old rows in open editors.
    clearAllBookmarks();
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement()) {
        // Elements of other kinds are not bookmarks and make no rows.
        if (child.tagName() != QLatin1String("BookmarkItem"))
            continue;
        auto* row = new BookmarkItem(list, lastItem());
        readObjectProperties(child, row);
    }
}
