/*
 * Shows the messages of a build as a tree of nested groups and, on a second page of the same
 * stacked widget, as plain text. Callers open a group, add messages, tool output or results to it,
 * then end or cancel it; new rows go under `currentGroup` after `lastItem`, and their counts climb
 * the parent chain. A row also enters `sequence` when it is constructed, and the navigation and
 * result iteration walk that vector by index, so it has to lose its rows whenever the tree does.
 * Reported line numbers pass through `tracker`, which turns them into current ones before a
 * location is emitted.
 */
#include "ide/toolwindows/BuildLog.h"

#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/services/BuildServices.h"
#include "ide/settings/PropertyAction.h"
#include "ide/widgets/LineTracker.h"
#include "ide/widgets/OutputLog.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QPainter>
#include <QTimer>

namespace {

// An invalid colour gives a fully transparent pixmap of the same 16 by 10 size as the drawn ones,
// which is how the blank icon is made.
QPixmap drawnIcon(const QColor& fill, bool cross, bool triangle)
{
    QPixmap pixmap(16, 10);
    pixmap.fill(Qt::transparent);
    if (!fill.isValid())
        return pixmap;
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawEllipse(QRectF(3.5, 0.5, 9, 9));
    p.setPen(QPen(Qt::white, 1.5));
    p.setBrush(Qt::white);
    if (cross) {
        p.drawLine(QPointF(6, 3), QPointF(10, 7));
        p.drawLine(QPointF(10, 3), QPointF(6, 7));
    }
    if (triangle) {
        // The white pen set above would draw an outline around the triangle and make it larger
        // than its three points.
        p.setPen(Qt::NoPen);
        const QPointF points[] = { { 6.5, 2.5 }, { 10.5, 5 }, { 6.5, 7.5 } };
        p.drawPolygon(points, 3);
    }
    return pixmap;
}

// Turns a missing image into the blank icon, so callers can dereference the result without a test
// of their own.
const QPixmap& pixmapOrBlank(const QPixmap* pixmap)
{
    return pixmap ? *pixmap : buildLogBlankIcon();
}

// Takes a pointer to member so one helper can read different settings. Missing settings or a null
// property both read as off.
bool settingOn(EnvironmentPropertyValue* EnvironmentSettings::*member)
{
    EnvironmentSettings* settings = EnvironmentSettings::current();
    return settings && settings->*member && (settings->*member)->toBool();
}

// The singular text carries its "1" literally and gets no argument; only the plural text has a %1
// to fill in.
QString plural(int count, const char* one, const char* many)
{
    return count == 1 ? QString::fromLatin1(one) : QString::fromLatin1(many).arg(count);
}

// Rows of a log come by the hundred thousand, and the tree's layout reads every one of
// them after each batch that arrives. Kept side by side in blocks, the rows it reads
// follow each other in memory instead of lying scattered among their texts and icons.
// The log lives on the GUI thread only, so the pool needs no lock.
class ItemPool {
public:
    void* allocate()
    {
        // The free list is last in, first out: the slot released most recently is the next one
        // handed out. A new block is made only when the list is empty, and blocks are kept for
        // reuse.
        if (!free)
            refill();
        Slot* slot = free;
        free = slot->next;
        return slot;
    }

    // The caller must have run the row's destructor already, because the link to the next free
    // slot overwrites the row's first bytes.
    void release(void* pointer)
    {
        auto* slot = static_cast<Slot*>(pointer);
        slot->next = free;
        free = slot;
    }

private:
    // A slot is either a link in the free list or the raw storage of one row, never both, so the
    // list costs no extra memory. The alignment is needed because a row is constructed directly in
    // these bytes.
    union Slot {
        Slot* next;
        alignas(BuildLogItem) unsigned char bytes[sizeof(BuildLogItem)];
    };
    static constexpr std::size_t blockSize = 1024;

    void refill()
    {
        blocks.push_back(std::make_unique<Slot[]>(blockSize));
        Slot* block = blocks.back().get();
        // Pushed from the back, so the block is handed out from its front.
        for (std::size_t i = blockSize; i-- > 0;)
            release(&block[i]);
    }

    std::vector<std::unique_ptr<Slot[]>> blocks;
    Slot* free = nullptr;
};

// Never destroyed: a log deleted late in the program's exit still gives its rows back.
ItemPool& itemPool()
{
    // Allocated with new and held by pointer so that no static destructor runs for it at exit.
    static ItemPool* pool = new ItemPool;
    return *pool;
}

} // namespace

const QPixmap& buildLogRunningIcon()
{
    // The icon is built on the first call rather than at program start, because a QPixmap needs
    // the application object to exist.
    static const QPixmap icon = drawnIcon(QColor(0, 0, 192), false, true);
    return icon;
}

const QPixmap& buildLogFatalIcon()
{
    static const QPixmap icon = drawnIcon(Qt::black, true, false);
    return icon;
}

const QPixmap& buildLogBlankIcon()
{
    static const QPixmap icon = drawnIcon(QColor(), false, false);
    return icon;
}

// ---- BuildLogItem

void* BuildLogItem::operator new(std::size_t size)
{
    // Pool slots fit exactly one BuildLogItem. A derived class with more members inherits this
    // operator but asks for a larger size, and is served by the global heap.
    return size == sizeof(BuildLogItem) ? itemPool().allocate() : ::operator new(size);
}

// The destructor is virtual through QTreeWidgetItem, so the size passed here is that of the real
// object even when Qt deletes the row through a base pointer. The test must mirror the one in
// operator new, or a heap block would end up in the pool's free list.
void BuildLogItem::operator delete(void* pointer, std::size_t size)
{
    if (size == sizeof(BuildLogItem))
        itemPool().release(pointer);
    else
        ::operator delete(pointer);
}

BuildLogItem::BuildLogItem(BuildLog* log, QTreeWidget* parent)
    : VindleListViewItem(parent)
{
    init(log);
}

BuildLogItem::BuildLogItem(BuildLog* log, QTreeWidgetItem* parent)
    : VindleListViewItem(parent)
{
    init(log);
}

BuildLogItem::BuildLogItem(BuildLog* log, QTreeWidget* parent, QTreeWidgetItem* after)
    : VindleListViewItem(parent, after)
{
    init(log);
}

// Makes a row that belongs to no tree until placeItem inserts it. The cast picks the view
// overload, as a bare nullptr would fit the item overload too.
BuildLogItem::BuildLogItem(BuildLog* log)
    : VindleListViewItem(static_cast<QTreeWidget*>(nullptr))
{
    init(log);
    // A line never gets rows of its own unless it becomes a group: telling the view so lets
    // its layout pass over the row without looking it up among the expanded ones.
    QTreeWidgetItem::setFlags(QTreeWidgetItem::flags() | Qt::ItemNeverHasChildren);
}

BuildLogItem::BuildLogItem(BuildLog* log, QTreeWidgetItem* parent, QTreeWidgetItem* after)
    : VindleListViewItem(parent, after)
{
    init(log);
}

void BuildLogItem::init(BuildLog* log)
{
    log_ = log;
    // The number is the index the row is about to get: with 7 rows in `sequence` the new one
    // becomes number 7. This holds only as long as rows are removed from the tail alone.
    sequenceNumber = static_cast<int>(log->sequence.size());
    log->sequence.push_back(this);
    // A line of -1 means no location; the locate functions that step through the rows skip any
    // line of 0 or less.
    diagnostic.line = -1;
    diagnostic.column = -1;
    VindleListViewItem::setPixmap(0, buildLogBlankIcon());
}

// Hides QTreeWidgetItem::setFlags, which is why calls for the Qt item flags are qualified with the
// base class. A timed row starts its clock here, so the flags must be set when the work begins.
void BuildLogItem::setFlags(int flags)
{
    flags_ = flags;
    setBold(flags & BuildLog::Bold);
    setUnderline(flags & BuildLog::Underline);
    setFixedFont(flags & BuildLog::FixedFont);
    if (flags & BuildLog::Timed)
        startTime = log_->now();
}

void BuildLogItem::countKind(int kind)
{
    // On a group this keeps the kind counted last, not the worst one. The group still does not
    // become a stop for navigation, as its line stays at -1.
    diagnostic.severity = kind;
    switch (kind) {
    case BuildLog::Occurrence:
        ++occurrences;
        break;
    case BuildLog::Note:
        ++notes;
        break;
    case BuildLog::Warning:
        ++warnings;
        break;
    case BuildLog::Error:
        ++errors;
        break;
    case BuildLog::Fatal:
        // A fatal error is also counted as an error, so one fatal and one plain error show as "2
        // errors", while `fatalErrors` alone decides on the fatal icon.
        ++fatalErrors;
        ++errors;
        break;
    default:
        break;
    }
    updateText();
}

// Rebuilds the visible text from `text_` and the counters, so it can run after every change
// without adding the counts twice. Counts appear only on rows that have children.
void BuildLogItem::updateText()
{
    QString shown = text_;
    if (childCount() > 0) {
        QString counts;
        if (errors)
            counts += plural(errors, ", 1 error", ", %1 errors");
        if (warnings)
            counts += plural(warnings, ", 1 warning", ", %1 warnings");
        if (notes)
            counts += plural(notes, ", 1 note", ", %1 notes");
        if (occurrences)
            counts += plural(occurrences, ", 1 occurrence", ", %1 occurrences");
        // Each part starts with a comma and a space, and mid(2) drops the first pair: ", 1 error,
        // 3 warnings" becomes "1 error, 3 warnings".
        if (!counts.isEmpty())
            shown += QStringLiteral(" \u2014 ") + counts.mid(2);
    }
    setText(0, shown);
    if (explicitIcon.isNull()) {
        // A leaf shows the kind it counted; groups keep theirs until they end.
        if (childCount() == 0) {
            // The tests run from worst to mildest, and fatal must come before error because a
            // fatal error raises both counters.
            if (fatalErrors)
                VindleListViewItem::setPixmap(0, buildLogFatalIcon());
            else if (errors)
                VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogErrorIcon()));
            else if (warnings)
                VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogWarningIcon()));
            else if (notes)
                VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogNoteIcon()));
        }
    }
    if (childCount() == 0) {
        if (errors)
            setColor(QColor(128, 0, 0));
        else if (warnings)
            setColor(QColor(204, 102, 0));
    }
}

void BuildLogItem::setMessageText(const QString& text)
{
    text_ = text;
    updateText();
}

// ---- BuildLog

BuildLog::BuildLog(QWidget* parent, const char* name)
    : QStackedWidget(parent)
    , clock_([] { return QDateTime::currentDateTime(); })
{
    (void)name;
    setObjectName(QStringLiteral("$ide_build_log_window"));
    tree = new VindleListView(this);
    tree->setColumnCount(1);
    tree->setHeaderLabels({ QStringLiteral("Message") });
    tree->header()->hide();
    tree->setSorting(-1);
    tree->setRootIsDecorated(true);
    tree->setPaintOption(0);
    // A long build gives a hundred thousand rows: with rows of one height the tree finds
    // a row's place without measuring every row above it.
    tree->setUniformRowHeights(true);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    flat = new OutputLog(this);
    flat->setLineWidth(1);
    flat->setFrameStyle(QFrame::Box | QFrame::Plain);
    tracker = new FileLineTracker(false, this, "output-log-file-line-tracker");
    addWidget(tree);
    addWidget(flat);
    connect(tree, &QTreeWidget::itemActivated, this,
        [this](QTreeWidgetItem* item, int) { listViewDoubleClicked(item); });
    // The position is relative to the viewport, not to the tree widget, hence the mapping through
    // the viewport. Over empty space itemAt gives null and the menu is built without the entries
    // that need a row.
    connect(tree, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        contextMenuRequested(tree->itemAt(position), tree->viewport()->mapToGlobal(position), 0);
    });
    setCurrentWidget(tree);
}

BuildLog::~BuildLog() = default;

void BuildLog::setStatusServices(BuildStatusServices* services)
{
    statusServices = services;
}

void BuildLog::setDiagnosticParser(DiagnosticParser* newParser)
{
    // The log owns its parser. Without this test, passing the current one again would make reset
    // delete it and keep a dangling pointer.
    if (newParser == parser.get())
        return;
    parser.reset(newParser);
}

void BuildLog::setClock(std::function<QDateTime()> clock)
{
    clock_ = std::move(clock);
}

BuildLogItem* BuildLog::newItem()
{
    return placeItem(new BuildLogItem(this));
}

// Puts a detached row behind `lastItem` in the open group, or at the top level when none is open,
// and makes it the new `lastItem`. The tree owns the row from here on.
BuildLogItem* BuildLog::placeItem(BuildLogItem* item)
{
    // Inserting after an item looks its place up from the front; nearly every item goes
    // at the end, where appending finds it at once.
    QTreeWidgetItem* after = lastItem;
    const int count = currentGroup ? currentGroup->childCount() : tree->topLevelItemCount();
    QTreeWidgetItem* end = count == 0 ? nullptr
        : currentGroup                ? currentGroup->child(count - 1)
                                      : tree->topLevelItem(count - 1);
    // With four rows, no `lastItem` gives index 0, the last row gives 4 without a search, and the
    // row at index 1 gives 2.
    int index = count;
    if (!after)
        index = 0;
    else if (after != end)
        index = 1
            + (currentGroup ? currentGroup->indexOfChild(after) : tree->indexOfTopLevelItem(after));
    if (currentGroup)
        currentGroup->insertChild(index, item);
    else
        tree->insertTopLevelItem(index, item);
    lastItem = item;
    return item;
}

BuildLogItem* BuildLog::beginGroup(const QString& text, int flags)
{
    flat->append(text + u'\n', Qt::black);
    BuildLogItem* group = newItem();
    // Rows are created as childless, so the flag has to go before the first child is inserted
    // below this one.
    group->QTreeWidgetItem::setFlags(group->QTreeWidgetItem::flags() & ~Qt::ItemNeverHasChildren);
    // From here new rows become children of this group. Clearing `lastItem` further down is part
    // of the same step: it still names the group itself, which is not among its own children.
    currentGroup = group;
    group->setMessageText(text);
    group->setFlags(flags);
    group->VindleListViewItem::setPixmap(0, buildLogRunningIcon());
    group->setExpanded(true);
    lastItem = nullptr;
    scrollLater(group);
    return group;
}

void BuildLog::endGroup()
{
    endGroup(QString());
}

// Closes the innermost open group and makes its parent current again; without an open group it
// does nothing. A non-empty text replaces the group's title.
void BuildLog::endGroup(const QString& text)
{
    BuildLogItem* g = currentGroup;
    if (!g)
        return;
    if (!text.isEmpty()) {
        g->setMessageText(text);
        flat->append(text + u'\n', Qt::black);
    }
    // While the group is open it keeps the running icon, and only here does its result show, worst
    // kind first. An icon given through BuildLog::setPixmap stays.
    if (g->explicitIcon.isNull()) {
        if (g->fatalErrors)
            g->VindleListViewItem::setPixmap(0, buildLogFatalIcon());
        else if (g->errors)
            g->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogErrorIcon()));
        else if (g->warnings)
            g->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogWarningIcon()));
        else if (g->notes)
            g->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogNoteIcon()));
        else
            g->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogSuccessIcon()));
    }
    if (g->flags() & CollapseAtEnd)
        g->setExpanded(false);
    // The time becomes part of the message itself and the counts are appended after it: "Build"
    // with two errors after 12.3 seconds reads "Build — 12 seconds — 2 errors".
    if ((g->flags() & Timed) && g->startTime.isValid())
        g->setMessageText(g->messageText() + elapsedText(elapsedMilliseconds(g->startTime, now())));
    auto* parent = static_cast<BuildLogItem*>(g->parent());
    currentGroup = parent;
    // The next row must follow the last sibling, which is the closed group itself unless other
    // rows stand behind it.
    QTreeWidgetItem* last = g;
    const int index = parent ? parent->indexOfChild(g) : tree->indexOfTopLevelItem(g);
    const int count = parent ? parent->childCount() : tree->topLevelItemCount();
    if (index + 1 < count)
        last = parent ? parent->child(count - 1) : tree->topLevelItem(count - 1);
    lastItem = static_cast<BuildLogItem*>(last);
}

// Removes the innermost group with everything in it, as if it had not been begun in the tree, and
// continues in its parent.
void BuildLog::cancelGroup()
{
    BuildLogItem* g = currentGroup;
    if (!g)
        return;
    // The row waiting to be scrolled to may lie inside the group. The queued timer finds null and
    // does nothing.
    pendingScroll = nullptr;
    // The parent has to be read before the group is deleted. `lastItem` may point into the group
    // as well, so it is worked out again from the rows that remain.
    currentGroup = static_cast<BuildLogItem*>(g->parent());
    removeFromSequence(g);
    delete g;
    if (currentGroup) {
        lastItem = currentGroup->childCount()
            ? static_cast<BuildLogItem*>(currentGroup->child(currentGroup->childCount() - 1))
            : nullptr;
    } else {
        const int count = tree->topLevelItemCount();
        lastItem = count ? static_cast<BuildLogItem*>(tree->topLevelItem(count - 1)) : nullptr;
    }
}

void BuildLog::removeFromSequence(BuildLogItem* item)
{
    // The group's descendants were made after it and it is the innermost open group, so
    // they are the tail that follows it: all of them go with it.
    for (std::size_t i = 0; i < sequence.size(); ++i) {
        if (sequence[i] == item) {
            sequence.resize(i);
            break;
        }
    }
    // With 10 rows cut back to 6, a cursor at 8 moves to 6, so rows added later under the reused
    // numbers are not skipped by nextResult.
    resultCursor = std::min(resultCursor, sequence.size());
}

BuildLogItem* BuildLog::addError(const QString& text, int flags)
{
    // The kind is merged in with OR, so `flags` should bring only option bits and no kind of its
    // own.
    return addMessage(text, flags | Error);
}
BuildLogItem* BuildLog::addError(const QString& text)
{
    return addMessage(text, Error);
}
BuildLogItem* BuildLog::addWarning(const QString& text, int flags)
{
    return addMessage(text, flags | Warning);
}
BuildLogItem* BuildLog::addWarning(const QString& text)
{
    return addMessage(text, Warning);
}
BuildLogItem* BuildLog::addNote(const QString& text, int flags)
{
    return addMessage(text, flags | Note);
}
BuildLogItem* BuildLog::addNote(const QString& text)
{
    return addMessage(text, Note);
}
BuildLogItem* BuildLog::addSuccess(const QString& text, int flags)
{
    return addMessage(text, flags);
}
BuildLogItem* BuildLog::addSuccess(const QString& text)
{
    return addMessage(text, 0);
}
BuildLogItem* BuildLog::addMessage(const QString& text)
{
    return addMessage(text, 0);
}

// Adds a row whose icon comes from the kind in `flags`. The row's own counters stay at zero, so
// updateText gives it neither colour nor icon; only the enclosing groups count it, unless
// Uncounted is set.
BuildLogItem* BuildLog::addMessage(const QString& text, int flags)
{
    flat->append(text + u'\n', Qt::black);
    BuildLogItem* item = newItem();
    item->setMessageText(text);
    item->setFlags(flags);
    const int kind = flags & KindMask;
    switch (kind) {
    case Success:
        item->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogSuccessIcon()));
        break;
    case Note:
        item->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogNoteIcon()));
        break;
    case Warning:
        item->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogWarningIcon()));
        break;
    case Error:
        item->VindleListViewItem::setPixmap(0, pixmapOrBlank(buildLogErrorIcon()));
        break;
    case Fatal:
        item->VindleListViewItem::setPixmap(0, buildLogFatalIcon());
        break;
    default:
        break;
    }
    // The range test relies on the kinds from Warning to Fatal having consecutive, rising values.
    if ((kind >= Warning && kind <= Fatal) || (flags & EnsureVisible))
        scrollLater(item);
    if (!(flags & Uncounted))
        countInGroups(kind);
    return item;
}

// Adds one line of tool output. The flat page gets the line as it came, while the row may show
// only the parsed message. Without a parser, or when the line is not recognised, the row stays
// plain and counts nowhere.
BuildLogItem* BuildLog::processOutput(const QString& line)
{
    flat->append(line + u'\n', Qt::black);
    // The row gets its text, icon and colour before the tree has it, so the view hears of
    // it once instead of once for every change.
    auto* item = new BuildLogItem(this);
    item->setMessageText(line);
    DiagnosticData d;
    const bool parsed = parser && parser->parseToolLine(line, toolProgram, d);
    if (parsed) {
        d.message = d.message.trimmed();
        // The whole line stays when the parser found no message text or when the setting asks for
        // unparsed output.
        if (!d.message.isEmpty() && !settingOn(&EnvironmentSettings::showUnparsedErrorOutput))
            item->setMessageText(d.message);
        // Tools name files as they were given on their command line, relative to the
        // directory the command ran in: the log keeps them absolute so they can be opened.
        if (!d.path.isEmpty() && !directory.isEmpty() && QFileInfo(d.path.toString()).isRelative())
            d.path = Path(QDir::cleanPath(QDir(directory).filePath(d.path.toString())));
        item->diagnostic = d;
        // Counting on the row itself gives it its icon and colour. The groups are counted
        // separately after it has been placed, since a detached row has no parents to climb.
        item->countKind(d.severity);
    }
    placeItem(item);
    scrollLater(item);
    if (parsed) {
        if (!d.path.isEmpty() && d.line > 0)
            tracker->track(d.path, d.line);
        countInGroups(d.severity);
    }
    return item;
}

BuildLogItem* BuildLog::addResult(const DiagnosticData& d, int flags)
{
    BuildLogItem* item = newItem();
    item->diagnostic = d;
    item->setMessageText(d.message);
    // Clears the icon first; the counting below sets one again for notes, warnings and errors, so
    // only other kinds remain without.
    item->VindleListViewItem::setPixmap(0, QPixmap());
    item->setFlags(flags);
    tracker->track(d.path, d.line);
    // Starts at the row itself and climbs to the outermost group, so the row gets its own colour
    // and each group above it the count.
    for (BuildLogItem* i = item; i; i = static_cast<BuildLogItem*>(i->parent()))
        i->countKind(d.severity);
    return item;
}

// An error in group B inside group A raises both counts, and the status services receive A's
// totals, as only a group without a parent reports. Outside any group the loop does not run.
void BuildLog::countInGroups(int kind)
{
    for (BuildLogItem* g = currentGroup; g; g = static_cast<BuildLogItem*>(g->parent())) {
        g->countKind(kind);
        if (!g->parent() && statusServices)
            statusServices->setBuildErrorCounts(g->errors, g->warnings, g->notes);
    }
}

void BuildLog::setPixmap(BuildLogItem* item, const QPixmap& pixmap)
{
    if (!item)
        return;
    // A null pixmap hands the icon back to the automatic choice, but the one on display stays
    // until updateText or endGroup next sets it.
    item->explicitIcon = pixmap;
    if (!pixmap.isNull())
        item->VindleListViewItem::setPixmap(0, pixmap);
}

void BuildLog::scrollLater(BuildLogItem* item)
{
    // Bringing a row into view lays out the whole tree first; with thousands of lines
    // arriving between two repaints only the last one matters.
    const bool queued = pendingScroll != nullptr;
    pendingScroll = item;
    // Passing `this` as context drops the timer if the log is deleted first. If `pendingScroll`
    // was reset meanwhile, a second timer may be queued; whichever runs later finds null.
    if (!queued)
        QTimer::singleShot(0, this, [this] {
            if (pendingScroll)
                tree->scrollToItem(pendingScroll);
            pendingScroll = nullptr;
        });
}

void BuildLog::setWorkingDirectory(const QString& newDirectory)
{
    directory = newDirectory;
}

void BuildLog::setToolProgram(const QString& program)
{
    toolProgram = program;
}

qint64 BuildLog::elapsedMilliseconds(const QDateTime& from, const QDateTime& to)
{
    // Adding the day difference makes spans over midnight come out right: from 23:59:59.500 to
    // 00:00:00.250 is 86400000 - 86399250 = 750 ms.
    return qint64(from.date().daysTo(to.date())) * 86400000 + from.time().msecsTo(to.time());
}

// Values are cut, not rounded: 850 gives "850 ms", 9876 gives "9.8 seconds", 59999 gives "59
// seconds" and 125000 gives "2:05 minutes". Negative spans, possible when the clock is set back,
// count as 0.
QString BuildLog::elapsedText(qint64 ms)
{
    const QString dash = QStringLiteral(" \u2014 ");
    auto number = [](qint64 n) { return formatNumber(static_cast<std::uint32_t>(n)); };
    if (ms < 0)
        ms = 0;
    if (ms < 1000)
        return dash + number(ms) + QStringLiteral(" ms");
    if (ms < 10000)
        return dash + number(ms / 1000) + u'.' + number((ms / 100) % 10)
            + QStringLiteral(" seconds");
    if (ms < 60000)
        return dash + number(ms / 1000) + QStringLiteral(" seconds");
    const qint64 s = ms / 1000;
    return dash
        + QString::asprintf("%d:%02d minutes", static_cast<int>(s / 60), static_cast<int>(s % 60));
}

// ---- Navigation and upkeep

void BuildLog::clear()
{
    // The pointers to rows are dropped because tree->clear() deletes what they point to. If a
    // group was open, later rows go to the top level and its endGroup does nothing. Parser, tool
    // program and working directory are kept for the next run.
    currentGroup = nullptr;
    lastItem = nullptr;
    tracker->clear();
    pendingScroll = nullptr;
    tree->clear();
    flat->clear();
    sequence.clear();
    resultCursor = 0;
    if (statusServices)
        statusServices->setBuildErrorCounts(0, 0, 0);
}

void BuildLog::fileLinesChanged(const Path& path, int line, int delta)
{
    // Stored diagnostics keep the line the tool reported; edits are recorded in the tracker alone
    // and applied when a location is asked for.
    tracker->changed(path, line, delta);
}

void BuildLog::emitLocation(BuildLogItem* item, int line)
{
    DiagnosticData d;
    d.path = item->diagnostic.path;
    d.line = line;
    d.column = -1;
    d.message = item->diagnostic.message;
    d.severity = item->diagnostic.severity;
    emit locateResult(d);
}

// Returns false, without touching the selection, when the tracker has no positive line for the
// diagnostic any more; callers then try another row.
bool BuildLog::selectLocated(BuildLogItem* item)
{
    const DiagnosticData& d = item->diagnostic;
    const int line = tracker->mapLine(d.path, d.line);
    if (line <= 0)
        return false;
    tree->setCurrentItem(item);
    tree->scrollToItem(item);
    emitLocation(item, line);
    return true;
}

bool BuildLog::locateFrom(std::size_t start)
{
    for (std::size_t i = start; i < sequence.size(); ++i) {
        BuildLogItem* item = sequence[i];
        const DiagnosticData& d = item->diagnostic;
        if (d.severity == 0 || d.message.isEmpty() || d.line <= 0)
            continue;
        if (selectLocated(item))
            return true;
    }
    return false;
}

void BuildLog::locateNext()
{
    auto* selected = static_cast<BuildLogItem*>(tree->currentItem());
    // A current row that is not selected counts as no selection, so the search starts from the
    // top.
    if (selected && !selected->isSelected())
        selected = nullptr;
    // Since rtti() serves as the index in `sequence`, a selected row 2 makes the search begin at
    // 3.
    if (locateFrom(selected ? std::size_t(selected->rtti()) + 1 : 0))
        return;
    emit note(isIdeBuildLog() ? QStringLiteral("No more errors") : QStringLiteral("No more tags"));
    // With the selection gone, the next call starts again at the first row, so repeated use goes
    // round the log.
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
}

void BuildLog::locateFirstError()
{
    for (BuildLogItem* item : sequence) {
        const DiagnosticData& d = item->diagnostic;
        // Relies on Error and Fatal being the highest severities; warnings and notes are left to
        // the fallback below.
        if (d.severity < Error || d.message.isEmpty() || d.line <= 0)
            continue;
        if (selectLocated(item))
            return;
    }
    // A failure that names no line of its own: the first diagnostic there is. With none,
    // the status bar keeps the build's result: there was no error to have moved past.
    if (!locateFrom(0)) {
        tree->clearSelection();
        tree->setCurrentItem(nullptr);
    }
}

void BuildLog::locatePrevious()
{
    auto* selected = static_cast<BuildLogItem*>(tree->currentItem());
    if (selected && !selected->isSelected())
        selected = nullptr;
    // The index is signed so that it can pass below zero: with row 0 selected the start is -1 and
    // the loop is skipped. Without a selection the search begins at the last row.
    const long start = selected ? long(selected->rtti()) - 1 : long(sequence.size()) - 1;
    for (long i = start; i >= 0; --i) {
        BuildLogItem* item = sequence[std::size_t(i)];
        const DiagnosticData& d = item->diagnostic;
        if (d.severity == 0 || d.line <= 0)
            continue;
        if (selectLocated(item))
            return;
    }
    emit note(isIdeBuildLog() ? QStringLiteral("No previous errors")
                              : QStringLiteral("No previous tags"));
    tree->clearSelection();
    tree->setCurrentItem(nullptr);
}

void BuildLog::locateItem(BuildLogItem* item)
{
    if (!item || item->diagnostic.path.isEmpty())
        return;
    int line = item->diagnostic.line;
    // A diagnostic that names only a file is still emitted, with its line unchanged, so the file
    // can be opened without a position.
    if (line > 0)
        line = tracker->mapLine(item->diagnostic.path, line);
    emitLocation(item, line);
}

bool BuildLog::firstResult(DiagnosticData& out)
{
    resultCursor = 0;
    return nextResult(out);
}

// Hands out the diagnostic of each row in creation order, including groups and plain messages, so
// callers must sort out those without a location. At the end `out` is left untouched, and rows
// added later are returned by further calls.
bool BuildLog::nextResult(DiagnosticData& out)
{
    if (resultCursor >= sequence.size())
        return false;
    out = sequence[resultCursor++]->diagnostic;
    return true;
}

void BuildLog::copy()
{
    QTreeWidgetItem* item = tree->currentItem();
    if (item && item->isSelected())
        QApplication::clipboard()->setText(item->text(0));
}

void BuildLog::copyAll()
{
    QStringList lines;
    // A std::function is used because the lambda has to call itself. Children of collapsed groups
    // are copied too, indented by two spaces per level.
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
        lines.append(QString(depth * 2, u' ') + item->text(0));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i), 0);
    QApplication::clipboard()->setText(lines.join(u'\n'));
}

void BuildLog::showFlat()
{
    setCurrentWidget(flat);
}
void BuildLog::showHierarchical()
{
    setCurrentWidget(tree);
}
bool BuildLog::isHierarchical() const
{
    return currentWidget() == tree;
}

void BuildLog::scrollToTop()
{
    if (tree->topLevelItemCount())
        tree->scrollToItem(tree->topLevelItem(0));
    flat->setContentsPos(0, 0);
}

void BuildLog::listViewDoubleClicked(QTreeWidgetItem* item)
{
    // The cast holds because the rows of this tree are all BuildLogItem objects. The signal behind
    // it is itemActivated, so the keyboard can lead here as well as the mouse.
    locateItem(static_cast<BuildLogItem*>(item));
}

// The caller takes over the menu and deletes it. `item` may be null, which leaves the entries for
// the whole log.
VindlePopupMenu* BuildLog::createContextMenu(QTreeWidgetItem* item)
{
    auto* menu = new VindlePopupMenu(this);
    if (item) {
        menu->addAction(QIcon(pixmapOrBlank(editCopyIcon())), QStringLiteral("&Copy Line"), this,
            &BuildLog::copy);
    }
    menu->addAction(QStringLiteral("Copy &All"), this, &BuildLog::copyAll);
    menu->addAction(QStringLiteral("Clea&r"), this, &BuildLog::clear);
    menu->insertSeparator();
    menu->addAction(QStringLiteral("&Hierarchical View"), this, &BuildLog::showHierarchical);
    menu->addAction(QStringLiteral("&Flat View"), this, &BuildLog::showFlat);
    auto* logItem = static_cast<BuildLogItem*>(item);
    if (logItem && !logItem->diagnostic.path.isEmpty()) {
        menu->insertSeparator();
        QString text = QStringLiteral("&Locate \"")
            + QFileInfo(logItem->diagnostic.path.toString()).fileName() + u'"';
        if (logItem->diagnostic.line > 0)
            text += QStringLiteral(", line ") + QString::number(logItem->diagnostic.line);
        // This entry has no slot; its data value 1 is what contextMenuRequested recognises. The
        // label shows the reported line, while locateItem maps it to the current one.
        menu->addAction(text)->setData(1);
    }
    if (isIdeBuildLog() && Actions::instance() && Actions::instance()->buildShowCommandLinesOn) {
        menu->insertSeparator();
        menu->addAction(Actions::instance()->buildShowCommandLinesOn);
    }
    return menu;
}

void BuildLog::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column)
{
    (void)column;
    std::unique_ptr<VindlePopupMenu> menu(createContextMenu(item));
    QAction* chosen = menu->exec(position);
    // The other entries have already run through their own slots by now. Clear may have deleted
    // `item`, so it must not be touched unless the locate entry was chosen.
    if (chosen && chosen->data().toInt() == 1)
        locateItem(static_cast<BuildLogItem*>(item));
}
