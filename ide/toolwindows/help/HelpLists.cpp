/*
 * Keeps the tree of help contents, the keyword index over it and the ranked result list, and moves
 * the first two to and from a binary stream. Index records name contents entries by topic number
 * in the stream and by pointer in memory; the contents list's number table turns one into the
 * other on demand. The contents must therefore be read before the index, whose load resolves its
 * records at once. For a query, a keyword's fillTopics hands its entries to the result list, which
 * gathers them by URL until showResults creates the visible items.
 */
#include "ide/toolwindows/help/HelpLists.h"

#include "ide/images/EmbeddedImages.h"

#include <QDataStream>
#include <QDir>
#include <QDomElement>
#include <QHeaderView>
#include <QIODevice>
#include <QPixmap>
#include <QRegularExpression>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>

namespace {

// Grows by one for every entry read from a contents element and is never reset, so the
// entries of a reload get new numbers.
qint32 topicCounter = 0;

// Smallest records: an entry is a count, two strings and a number; a keyword a string and
// a count; a page two numbers. A stored count is believed only when the data left can hold
// that many records, so a damaged count never makes the reader allocate or loop for it.
constexpr qint64 entryRecordSize = 16;
// A string takes at least the four bytes of its length in the stream and a qint32 takes four: 4 +
// 4 = 8 here, and 4 + 4 + 4 + 4 = 16 for an entry.
constexpr qint64 keywordRecordSize = 8;
constexpr qint64 pageRecordSize = 8;
// Far deeper than any contents file nests; deeper data is damaged.
constexpr int maximumDepth = 256;

} // namespace

// The stream reader does not recurse, so it can measure a file of any depth. The root element has
// depth 1; depth 256 passes and 257 is refused. A syntax error makes atEnd true, which ends the
// loop with the empty result.
QString helpNestingError(const QString& fileName, const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement && ++depth > maximumDepth)
            return QStringLiteral("%1: elements nested too deeply (line %2, column %3)")
                .arg(fileName)
                .arg(reader.lineNumber())
                .arg(reader.columnNumber());
        if (token == QXmlStreamReader::EndElement)
            --depth;
    }
    return QString();
}

namespace {

// Call it right after reading the count, while the device stands at the first record. Dividing the
// bytes left avoids the overflow a product could have: with 40 bytes left and 16 per entry, a
// count of 2 passes and 3 fails.
bool countFits(QDataStream& stream, qint32 count, qint64 recordSize)
{
    return stream.status() == QDataStream::Ok && count >= 0
        && count <= stream.device()->bytesAvailable() / recordSize;
}

bool isHttp(const QString& url)
{
    return QUrl(url).scheme() == QLatin1String("http");
}

} // namespace

// A scheme of one letter is taken for a drive, as in "C:/help/a.htm", and handled as a path. With
// the folder "/help/html", "../a/b.htm#s" becomes "/help/a/b.htm#s". An empty URL stays empty
// instead of turning into the folder itself.
QString resolveHelpUrl(const QString& url, const QString& htmlDirectory)
{
    const QUrl parsed(url);
    if (!parsed.scheme().isEmpty() && parsed.scheme().size() > 1 && !parsed.isLocalFile())
        return url;
    QString path = url;
    if (parsed.isLocalFile())
        path = parsed.toLocalFile();
    if (!path.isEmpty() && QDir::isRelativePath(path))
        path = htmlDirectory + QLatin1Char('/') + path;
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

HelpContentsListItem::HelpContentsListItem(
    HelpContentsList* list, const QString& title, const QString& url, const QString& name)
    : VindleListViewItem(list, QStringList { title, QString(), name })
{
    setText(1, url);
    setExpanded(true);
}

HelpContentsListItem::HelpContentsListItem(
    HelpContentsListItem* parent, const QString& title, const QString& url, const QString& name)
    : VindleListViewItem(parent, QStringList { title, QString(), name })
{
    setText(1, url);
}

// Null while the entry is in no tree, so callers check it.
HelpContentsList* HelpContentsListItem::contentsList() const
{
    return qobject_cast<HelpContentsList*>(treeWidget());
}

QString HelpContentsListItem::url(bool resolved) const
{
    if (!resolved)
        return text(1);
    const HelpContentsList* list = contentsList();
    return resolveHelpUrl(text(1), list ? list->htmlDirectory() : QString());
}

// Also stops at an entry with no parent or with a parent whose kind is not 0, and then returns the
// last entry reached although its URL has an anchor. The result is never null.
HelpContentsListItem* HelpContentsListItem::pageItem()
{
    HelpContentsListItem* item = this;
    while (item->hasAnchor()) {
        auto* up = static_cast<HelpContentsListItem*>(item->parent());
        if (!up || up->kind != 0)
            break;
        item = up;
    }
    return item;
}

// The icon is worked out on each request, so it follows expansion and added children without being
// stored. The first top-level entry gets a book even when it has no children. An open or closed
// book with a page means that the entry itself leads somewhere, which for kind 1 is decided by
// columns 4 and 5 instead of the URL.
QVariant HelpContentsListItem::data(int column, int role) const
{
    if (role != Qt::DecorationRole)
        return VindleListViewItem::data(column, role);
    if (column != 0)
        return QVariant();
    const HelpContentsList* list = contentsList();
    const bool first = list && list->firstChild() == this;
    const QPixmap* image = nullptr;
    if (childCount() == 0 && !first) {
        image = isExternal ? helpTopicWebIcon() : helpTopicIcon();
    } else {
        const bool target
            = kind == 1 ? !text(4).isEmpty() || !text(5).isEmpty() : !url(true).isEmpty();
        if (target)
            image = isExpanded() ? helpOpenBookPageIcon() : helpClosedBookPageIcon();
        else
            image = isExpanded() ? helpOpenBookIcon() : helpClosedBookIcon();
    }
    return image ? QVariant(*image) : QVariant();
}

HelpContentsListItem* HelpContentsListItem::firstChild() const
{
    return childCount() > 0 ? static_cast<HelpContentsListItem*>(child(0)) : nullptr;
}

// The constructor puts the item after the existing children; the links then record the order of
// creation. The number table is marked stale here because the caller fills in the topic number
// afterwards.
HelpContentsListItem* HelpContentsListItem::appendChild()
{
    auto* item = new HelpContentsListItem(this, QString(), QString());
    item->previousSibling = lastChild;
    lastChild = item;
    if (HelpContentsList* list = contentsList())
        list->byNumberValid = false;
    return item;
}

// A before that is not a child of this entry counts as none, and the new entry goes to the end.
// Its topicNumber stays -1 in both cases.
HelpContentsListItem* HelpContentsListItem::addChild(
    const QString& title, const QString& url, const QString& name, HelpContentsListItem* before)
{
    if (!before || before->parent() != this) {
        HelpContentsListItem* item = appendChild();
        item->setText(0, title);
        item->setText(1, url);
        item->setText(2, name);
        return item;
    }
    // Made without a parent, since the parent constructor would append it at the end instead of in
    // front of before.
    auto* item
        = new HelpContentsListItem(static_cast<HelpContentsListItem*>(nullptr), title, url, name);
    insertChild(indexOfChild(before), item);
    if (HelpContentsList* list = contentsList())
        list->byNumberValid = false;
    // Splices the item into the backward chain: X put before B in A, B gets A as its previous
    // sibling, and B gets X. lastChild stays right because something still follows the new item.
    item->previousSibling = before->previousSibling;
    before->previousSibling = item;
    return item;
}

// The number is taken before the children are read, so numbers run in preorder: with the counter
// at 0, the entry gets 0, its first child 1 and that child's own first child 2.
void HelpContentsListItem::loadElement(const QDomElement& element)
{
    setText(0, element.attribute(QStringLiteral("title")));
    setText(1, element.attribute(QStringLiteral("url")));
    isExternal = isHttp(text(1));
    topicNumber = topicCounter++;
    setText(3, element.attribute(QStringLiteral("ctags")));
    loadChildren(element);
}

// A nested "contents" element or one without attributes makes no entry; its children are added to
// this one, at the same level as their uncles. Text and comment nodes have no attributes and no
// children, so they add nothing.
void HelpContentsListItem::loadChildren(const QDomElement& element)
{
    for (QDomNode node = element.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement child = node.toElement();
        if (child.tagName() == QLatin1String("contents") || !node.hasAttributes())
            loadChildren(child);
        else
            appendChild()->loadElement(child);
    }
}

// readFrom must read the same fields in the same order, and entryRecordSize must match the
// smallest record. isExternal is not written, as readFrom derives it from the URL.
void HelpContentsListItem::writeTo(QDataStream& stream) const
{
    stream << qint32(childCount()) << text(0) << text(1) << topicNumber;
    for (int i = 0; i < childCount(); ++i)
        static_cast<const HelpContentsListItem*>(child(i))->writeTo(stream);
}

// Topic numbers are taken as stored, not counted anew, because the index saved with them refers to
// them. On failure the children made so far stay in the tree, so the caller has to discard it.
bool HelpContentsListItem::readFrom(QDataStream& stream, int depth)
{
    qint32 children = 0;
    QString title;
    QString address;
    stream >> children >> title >> address >> topicNumber;
    // Checked before any child is made, which bounds both the loop and the recursion.
    if (depth > maximumDepth || !countFits(stream, children, entryRecordSize))
        return false;
    setText(0, title);
    isExternal = isHttp(address);
    setText(1, address);
    for (qint32 i = 0; i < children; ++i) {
        if (!appendChild()->readFrom(stream, depth + 1))
            return false;
    }
    return stream.status() == QDataStream::Ok;
}

HelpContentsList::HelpContentsList(QWidget* parent)
    : VindleListView(parent)
{
    // Only the title is shown; the URL, name and tags sit in higher columns of the items as data
    // without a visible column.
    setColumnCount(1);
    setHeaderLabels({ QStringLiteral("Title") });
    setSorting(-1);
    setPaintOption(0);
    header()->hide();
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setRootIsDecorated(true);
}

HelpContentsListItem* HelpContentsList::firstChild() const
{
    return topLevelItemCount() > 0 ? static_cast<HelpContentsListItem*>(topLevelItem(0)) : nullptr;
}

// The first node is loaded with its own children before the later nodes are hung below it. For A
// with a child A1, followed by B and C, the children of A are A1, B, C.
void HelpContentsList::loadContents(const QDomElement& contents)
{
    byNumberValid = false;
    HelpContentsListItem* first = nullptr;
    for (QDomNode node = contents.firstChild(); !node.isNull(); node = node.nextSibling()) {
        if (!first) {
            first = new HelpContentsListItem(this, QString(), QString());
            first->loadElement(node.toElement());
        } else {
            first->appendChild()->loadElement(node.toElement());
        }
    }
}

namespace {

int countSubtree(const QTreeWidgetItem* item)
{
    int count = 1;
    for (int i = 0; i < item->childCount(); ++i)
        count += countSubtree(item->child(i));
    return count;
}

// Goes through the whole tree, parents before children, so of several matches the topmost one
// shown wins. The cast is there because the iterator takes a non-const tree.
template <typename Match>
HelpContentsListItem* findPreorder(const HelpContentsList* list, Match match)
{
    for (QTreeWidgetItemIterator it(const_cast<HelpContentsList*>(list)); *it; ++it) {
        auto* item = static_cast<HelpContentsListItem*>(*it);
        if (match(item))
            return item;
    }
    return nullptr;
}

} // namespace

int HelpContentsList::countItems() const
{
    const HelpContentsListItem* first = firstChild();
    return first ? countSubtree(first) : 0;
}

HelpContentsListItem* HelpContentsList::insertTopic(HelpContentsListItem* parent,
    const QString& title, const QString& url, const QString& name, HelpContentsListItem* before)
{
    return parent->addChild(title, url, name, before);
}

// Expects a resolved URL: with the folder "/h", the entry "a.htm" is found by "/h/a.htm" and not
// by "a.htm".
HelpContentsListItem* HelpContentsList::findItemByUrl(const QString& url) const
{
    return findPreorder(this, [&](HelpContentsListItem* item) { return item->url(true) == url; });
}

// Code that adds, deletes or renumbers entries must clear byNumberValid, or a lookup may return a
// stale pointer.
HelpContentsListItem* HelpContentsList::findItemByTopicNumber(int number) const
{
    if (!byNumberValid) {
        byNumber.clear();
        for (QTreeWidgetItemIterator it(const_cast<HelpContentsList*>(this)); *it; ++it) {
            auto* item = static_cast<HelpContentsListItem*>(*it);
            // Several entries can share a number, such as -1 for those added by hand; the first in
            // tree order is kept.
            if (!byNumber.contains(item->topicNumber))
                byNumber.insert(item->topicNumber, item);
        }
        byNumberValid = true;
    }
    return byNumber.value(number, nullptr);
}

void HelpContentsList::writeContents(QDataStream& stream) const
{
    if (const HelpContentsListItem* first = firstChild())
        first->writeTo(stream);
    else
        stream << qint32(0) << QString() << QString() << qint32(-1);
}

// The root is placed in the tree before it is read, so after a false result a partial tree remains
// for the caller to clear.
bool HelpContentsList::readContents(QDataStream& stream)
{
    byNumberValid = false;
    auto* first = new HelpContentsListItem(this, QString(), QString());
    if (!first->readFrom(stream))
        return false;
    // The empty root record of a cache written for an empty contents file.
    if (first->childCount() == 0 && first->text(0).isNull() && first->text(1).isNull())
        delete first;
    return true;
}

// The number table points to the deleted entries and must go with them. Index records may point to
// them too, so the index has to be cleared along with the contents.
void HelpContentsList::clear()
{
    clearSelection();
    VindleListView::clear();
    byNumber.clear();
    byNumberValid = false;
}

HelpIndexListItem::HelpIndexListItem(HelpIndexList* list, const QString& keyword)
    : QTreeWidgetItem(list, QStringList { keyword })
{
}

HelpIndexList* HelpIndexListItem::indexList() const
{
    return qobject_cast<HelpIndexList*>(treeWidget());
}

// Looks the entry up once and keeps the pointer. A failed lookup leaves null and is tried again at
// the next call. It needs the item to be in its index list, since the contents are reached through
// that.
HelpContentsListItem* HelpIndexListItem::entryOf(HelpIndexPage& page)
{
    if (!page.entry) {
        HelpIndexList* list = indexList();
        if (list && list->contentsList())
            page.entry = list->contentsList()->findItemByTopicNumber(page.topicNumber);
    }
    return page.entry;
}

void HelpIndexListItem::addTopic(HelpContentsListItem* entry)
{
    // An entry has at most one record and words come page by page, so the last record is
    // the likely one; looking at it first finds the same record as the walk.
    if (!pages.empty() && pages.back().entry == entry) {
        ++pages.back().hits;
        return;
    }
    for (HelpIndexPage& page : pages) {
        // Records from a stream hold only a number at first; without resolving them here, the same
        // entry would get a second record.
        if (entryOf(page) == entry) {
            ++page.hits;
            return;
        }
    }
    pages.push_back({ entry ? entry->topicNumber : -1, entry, 1 });
}

// Besides the answer, this fills in the entry pointers, up to the first number that names nothing.
bool HelpIndexListItem::resolveTopics()
{
    for (HelpIndexPage& page : pages) {
        if (!entryOf(page))
            return false;
    }
    return true;
}

void HelpIndexListItem::fillTopics(HelpSearchList* list)
{
    for (HelpIndexPage& page : pages) {
        // A record naming no entry of the contents comes from a cache that disagrees with
        // itself: it shows nothing.
        if (HelpContentsListItem* entry = entryOf(page))
            list->addTopic(entry->title(), entry->url(true), page.hits);
    }
}

// The number is read from the entry at saving time, since the record's own copy dates from when
// the word was added. The stored copy serves only for a record without an entry.
void HelpIndexListItem::save(QDataStream& stream)
{
    stream << text(0) << qint32(pages.size());
    for (HelpIndexPage& page : pages) {
        const HelpContentsListItem* entry = entryOf(page);
        stream << (entry ? entry->topicNumber : page.topicNumber) << page.hits;
    }
}

bool HelpIndexListItem::load(QDataStream& stream)
{
    QString keyword;
    qint32 count = 0;
    stream >> keyword >> count;
    if (!countFits(stream, count, pageRecordSize))
        return false;
    setText(0, keyword);
    // The count was checked against the bytes left, so a damaged one cannot make this reserve a
    // huge block.
    pages.reserve(count);
    for (qint32 i = 0; i < count; ++i) {
        HelpIndexPage page;
        stream >> page.topicNumber >> page.hits;
        pages.push_back(page);
    }
    return stream.status() == QDataStream::Ok;
}

HelpIndexList::HelpIndexList(QWidget* parent)
    : VindleListView(parent)
{
    setColumnCount(1);
    setHeaderLabels({ QStringLiteral("Word") });
    setRootIsDecorated(false);
    header()->hide();
    header()->setStretchLastSection(true);
}

// A missing word gives a null slot, which is filled through the reference. The key is compared
// exactly, so "File" and "file" are two keywords. load does not fill wordMap, so words belong into
// an index built here, not into a loaded one.
void HelpIndexList::addWord(const QString& word, HelpContentsListItem* entry)
{
    HelpIndexListItem*& item = wordMap[word];
    if (!item)
        item = new HelpIndexListItem(this, word);
    item->addTopic(entry);
}

void HelpIndexList::readStopPatterns(const QDomElement& index)
{
    // An empty pattern would match every keyword and empty the index.
    for (QDomNode node = index.firstChild(); !node.isNull(); node = node.nextSibling()) {
        const QDomElement pattern = node.toElement();
        if (pattern.hasAttribute(QStringLiteral("regex")))
            stopPatterns.append(pattern.attribute(QStringLiteral("regex")));
    }
}

void HelpIndexList::applyExclusions()
{
    for (const QString& text : std::as_const(stopPatterns)) {
        // An exclusion without a pattern (an entry lacking its "regex") would match every
        // word and empty the index; it excludes nothing.
        if (text.isEmpty())
            continue;
        const QRegularExpression pattern(text);
        if (!pattern.isValid())
            continue;
        // Runs backwards because deleting an item shifts the indexes of those after it.
        for (int i = topLevelItemCount() - 1; i >= 0; --i) {
            QTreeWidgetItem* item = topLevelItem(i);
            // The pattern may match anywhere: "an" also removes "banana", while "^an$" removes
            // only "an".
            if (pattern.match(item->text(0)).hasMatch()) {
                // The map entry goes first, while the item's text can still be read; otherwise a
                // dangling pointer would be left behind.
                wordMap.remove(item->text(0));
                delete item;
            }
        }
    }
    sortItems(0, Qt::AscendingOrder);
}

// The stop patterns are kept, so exclusions read earlier also apply to the next index.
void HelpIndexList::clear()
{
    wordMap.clear();
    VindleListView::clear();
}

// Null when the index is out of range.
HelpIndexListItem* HelpIndexList::keyword(int index) const
{
    return static_cast<HelpIndexListItem*>(topLevelItem(index));
}

void HelpIndexList::save(QDataStream& stream)
{
    stream << qint32(topLevelItemCount());
    for (int i = 0; i < topLevelItemCount(); ++i)
        keyword(i)->save(stream);
}

bool HelpIndexList::load(QDataStream& stream, HelpContentsList* contentsList)
{
    // Set before anything else, as resolving the records below goes through it.
    contents = contentsList;
    qint32 count = 0;
    stream >> count;
    if (!countFits(stream, count, keywordRecordSize))
        return false;
    QList<QTreeWidgetItem*> items;
    bool good = true;
    for (qint32 i = 0; i < count && good; ++i) {
        auto* item = new HelpIndexListItem(nullptr, QString());
        items.append(item);
        good = item->load(stream);
    }
    // The items are added even after a failed read, so that the tree owns and later deletes them.
    // They must also be in the tree before resolveTopics, which finds the contents through it.
    addTopLevelItems(items);
    if (!good || stream.status() != QDataStream::Ok)
        return false;
    // A page record naming no entry comes from a cache that disagrees with itself: the
    // whole cache is unusable and is made again.
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (!keyword(i)->resolveTopics())
            return false;
    }
    return true;
}

HelpSearchList::HelpSearchList(QWidget* parent)
    : VindleListView(parent)
{
    setColumnCount(1);
    setHeaderLabels({ QStringLiteral("Topic") });
    // A flat list: no indent for a tree's branches.
    setRootIsDecorated(false);
    header()->hide();
    header()->setStretchLastSection(true);
    setSorting(-1);
}

// pending stays sorted by URL, so the binary search finds an earlier hit on the same page. Each
// call counts as one more word: calls with 3 and 4 hits for one URL give 2 words and 7 hits.
void HelpSearchList::addTopic(const QString& title, const QString& url, int hits)
{
    auto at = std::lower_bound(pending.begin(), pending.end(), url,
        [](const Hit& hit, const QString& key) { return hit.url < key; });
    if (at == pending.end() || at->url != url)
        at = pending.insert(at, Hit { title, url, 0, 0 });
    at->hits += static_cast<quint32>(hits);
    at->words += 1;
}

// Sorts worst first, because each new item goes to the top of the list and the best must come
// last. Two words with 3 hits rank 2 * 1048576 + 3, or 200003 in hex, above one word with 900
// hits, 100384. This order holds while hits stay below 1048576.
void HelpSearchList::showResults()
{
    std::sort(pending.begin(), pending.end(),
        [](const Hit& a, const Hit& b) { return a.rank() < b.rank(); });
    for (const Hit& hit : pending)
        new HelpSearchListItem(this, hit.title, hit.url, QString::number(hit.rank(), 16));
    // Now sorted by rank, the vector no longer suits the URL search in addTopic, which has to
    // start again from an empty one.
    pending.clear();
}

// Built outside the list, then inserted at row 0; the order made by showResults depends on this.
HelpSearchListItem::HelpSearchListItem(
    HelpSearchList* list, const QString& title, const QString& url, const QString& rank)
    : VindleListViewItem(static_cast<QTreeWidget*>(nullptr), QStringList { title, url, rank })
{
    if (const QPixmap* icon = helpTopicIcon())
        setPixmap(0, *icon);
    list->insertTopLevelItem(0, this);
}
