/*
 * Shows the symbols of the active project as a tree and keeps it in step with the scanned model.
 * refresh() takes changed files out of the model, rescans headers before sources and then updates
 * the list. updateRows() walks the model from its root: a Level for each parent claims rows that
 * can stay and makes the missing ones, and finish() deletes, orders and places them. Rows point
 * into the model, so nodes must not be removed without updating or clearing the list afterwards.
 * The grouping actions set the display mode, and go() sends the current row's place to the host.
 */
#include "ide/debugwindows/navigatorwindow/SourceBrowserWindow.h"

#include "buildsystem/DiagnosticParser.h"
#include "core/EnvironmentSettings.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"
#include "ide/commands/Actions.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/toolwindows/BuildLog.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QActionGroup>
#include <QFileInfo>
#include <QHash>
#include <QHeaderView>
#include <QPainter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVarLengthArray>

#include <algorithm>
#include <optional>
#include <typeinfo>
#include <vector>

namespace {

// Protected and private members wear a small mark over the icon of their kind.
QPixmap accessIcon(const QPixmap* base, int access)
{
    // Marked icons are made once and found again by the address of the plain icon and the access,
    // so a plain icon has to stay at one address for as long as the program uses it.
    static QHash<QPair<const QPixmap*, int>, QPixmap> cache;
    if (!base)
        return QPixmap();
    if (access != SourceBrowserObject::Protected && access != SourceBrowserObject::Private)
        return *base;
    const auto key = qMakePair(base, access);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    // Painting on the copy detaches it from the plain icon, which therefore stays unmarked for
    // public members.
    QPixmap marked = *base;
    QPainter painter(&marked);
    painter.setPen(Qt::black);
    painter.setBrush(
        access == SourceBrowserObject::Protected ? QColor(Qt::yellow) : QColor(Qt::darkRed));
    // The mark sits in the lower right corner. On a 16 by 16 icon the rectangle starts at 9, 9
    // and, with its one-pixel outline, reaches the last row and column.
    painter.drawRect(marked.width() - 7, marked.height() - 7, 6, 6);
    // Painting must be finished before the pixmap is copied into the cache.
    painter.end();
    return *cache.insert(key, marked);
}

// Only functions and variables show their access; the other kinds have one icon whatever their
// access is.
QPixmap nodeIcon(const SourceBrowserObject* node)
{
    switch (node->kind) {
    case SourceBrowserObject::Class:
        return *sourceNavigatorIcon1();
    case SourceBrowserObject::Method:
        return accessIcon(sourceNavigatorIcon2(), node->access);
    case SourceBrowserObject::Variable:
        return accessIcon(sourceNavigatorIcon3(), node->access);
    case SourceBrowserObject::Structure:
        return *sourceNavigatorIcon7();
    case SourceBrowserObject::Namespace:
        return *sourceNavigatorIcon9();
    default:
        return *helpAboutIcon();
    }
}

// Group rows sort before the navigator's own rows.
class GroupItem : public FolderListViewItem {
public:
    explicit GroupItem(const QString& title)
        : FolderListViewItem(static_cast<QTreeWidgetItem*>(nullptr), title)
        , title(title)
    {
    }
    bool operator<(const QTreeWidgetItem& other) const override
    {
        if (dynamic_cast<const SourceBrowserListViewItem*>(&other))
            return true;
        return FolderListViewItem::operator<(other);
    }

    // Kept apart from the displayed text because claimGroup() finds a group row again by it.
    const QString title;
    // The row's place among its siblings in the model's order, written by finish() and read by the
    // next update. It is not the position in the view, which follows the display mode.
    int order = 0;
};

// A base class the scan did not find.
class PlainItem : public VindleListViewItem {
public:
    PlainItem(const QString& name, int access)
        : VindleListViewItem(static_cast<QTreeWidgetItem*>(nullptr), { name })
        , name(name)
        , access(access)
    {
        setPixmap(0, accessIcon(sourceNavigatorIcon1(), access));
    }
    // Plain rows, like group rows, come before the rows of nodes; the other side of this rule is
    // in SourceBrowserListViewItem, which returns false for any row that is not its own kind.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        if (dynamic_cast<const SourceBrowserListViewItem*>(&other))
            return true;
        return VindleListViewItem::operator<(other);
    }

    const QString name;
    // Part of what identifies the row: the icon is set once from it, so a base whose access has
    // changed needs a new row.
    const int access;
    int order = 0;
};

// Above this many rows under one parent, the rows kept are found through a hash.
constexpr int linearRows = 8;

} // namespace

// ---- rows

SourceBrowserListViewItem::SourceBrowserListViewItem(QTreeWidget* parent, SourceBrowserObject* node)
    : VindleListViewItem(parent)
    , node_(node)
{
    setUp();
}

SourceBrowserListViewItem::SourceBrowserListViewItem(
    QTreeWidgetItem* parent, SourceBrowserObject* node)
    : VindleListViewItem(parent)
    , node_(node)
{
    setUp();
}

void SourceBrowserListViewItem::setUp()
{
    // The serial and the label are copied so that a row can still be matched after its node has
    // been deleted. The node's address would not do, since a new node may be given the address of
    // a freed one.
    serial = node_->serial;
    label = node_->displayName();
    setText(0, label);
    setPixmap(0, nodeIcon(node_));
}

bool SourceBrowserListViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto* o = dynamic_cast<const SourceBrowserListViewItem*>(&other);
    // Groups and plain base rows stay ahead of the nodes.
    if (!o)
        return false;
    const auto* view = dynamic_cast<const SourceBrowserListView*>(treeWidget());
    // A row that is not in a list yet has no display mode to ask for and compares by label alone,
    // as in the grouped mode.
    return lessThan(*o, view ? view->displayMode() : SourceBrowserListView::Grouped);
}

bool SourceBrowserListViewItem::lessThan(const SourceBrowserListViewItem& o, int mode) const
{
    // Kind or access decides first, and rows that are equal in it fall through to the label. This
    // reads the nodes of both rows, so it must not be called for a row whose node is gone.
    if (mode == SourceBrowserListView::ByType && node_->kind != o.node_->kind)
        return node_->kind < o.node_->kind;
    if (mode == SourceBrowserListView::ByAccess && node_->access != o.node_->access)
        return node_->access < o.node_->access;
    return QString::localeAwareCompare(label, o.label) < 0;
}

// ---- tree

// The rows under one parent while the tree is brought up to date: those it had, and those
// it gets, in the order the model gives them. A row kept stays in the view; a new one is
// made away from it, with its own rows, and placed when its parent is finished.
class SourceBrowserListView::Level {
public:
    struct Row {
        QTreeWidgetItem* item = nullptr;
        SourceBrowserListViewItem* node = nullptr;
        GroupItem* group = nullptr;
        PlainItem* plain = nullptr;
        int* order = nullptr;
    };
    struct New {
        // An empty row here is a group that has been opened but not made; closeGroup() fills it in
        // or removes it before finish() looks at the list.
        Row row;
        // Its place among the old rows; -1 for a row made in this pass.
        qsizetype old = -1;
    };

    // The rows the parent has; none for a parent made in this pass. No row the list had
    // when the pass began stands for a node of a serial above seen; newest grows with
    // the rows made.
    Level(QTreeWidgetItem* parentRow, bool inView, quint64 seen, quint64& newest);

    static Row rowOf(QTreeWidgetItem* item);
    // The order of the rows in the display mode, as the rows' own comparison gives it.
    static bool less(const Row& a, const Row& b, int mode);
    SourceBrowserListViewItem* claimNode(SourceBrowserObject* node);
    void claimPlain(const QString& name, int access);
    // The parent's group row of that title, kept; else a place for one, made only once
    // something goes in it.
    GroupItem* claimGroup(const QString& title);
    bool lastKept() const { return now.back().old >= 0; }
    // Old indices are the positions the rows had under the parent when the Level was built, and
    // they stay valid until finish() starts to delete.
    bool isKept(qsizetype oldIndex) const { return old[(oldIndex)].kept; }
    void drop(qsizetype oldIndex) { old[(oldIndex)].kept = false; }
    qsizetype oldCount() const { return old.size(); }

    QTreeWidgetItem* parent;
    // The title of a group row not made yet.
    QString title;
    // Most parents have a few rows: those stay off the heap.
    QVarLengthArray<New, 8> now;

private:
    struct Old {
        Row row;
        bool kept = false;
        // The next row of the same node or base name, once hashed.
        qsizetype next = -1;
    };

    void add(const Row& row, qsizetype oldIndex);
    template <typename Fits, typename Lookup> qsizetype find(Fits fits, Lookup lookup);
    void hash();

    QVarLengthArray<Old, 8> old;
    QVarLengthArray<qsizetype, 8> groups;
    const quint64 seen;
    quint64& newest;
    // Many rows: the old ones by their place in the model at the last pass, looked at from
    // where the last one kept was, and hashed once that fails.
    std::vector<qsizetype> byOrder;
    size_t cursor = 0;
    qsizetype budget = 0;
    bool hashed = false;
    QHash<quint64, qsizetype> bySerial;
    QHash<QString, qsizetype> byName;
};

SourceBrowserListView::Level::Level(
    QTreeWidgetItem* parentRow, bool inView, quint64 seen, quint64& newest)
    : parent(parentRow)
    , seen(seen)
    , newest(newest)
{
    // A parent made in this pass has no earlier rows, and for a group not made yet the parent is
    // even null, so it must not be touched.
    if (!inView)
        return;
    const int count = parent->childCount();
    old.resize(count);
    const bool many = count > linearRows;
    if (many)
        byOrder.assign(size_t(count), -1);
    bool ordered = true;
    for (int i = 0; i < count; ++i) {
        Old& o = old[(i)];
        o.row = rowOf(parent->child(i));
        if (o.row.group)
            groups.push_back(i);
        if (!many || !o.row.order)
            continue;
        const int at = *o.row.order;
        // With count rows, distinct places from 0 to count - 1 fill byOrder completely. A place
        // out of range or taken twice would leave holes, so the table is then given up and the
        // rows are hashed at once.
        if (at < 0 || at >= count || byOrder[size_t(at)] >= 0)
            ordered = false;
        else
            byOrder[size_t(at)] = i;
    }
    budget = 2 * qsizetype(count);
    if (many && !ordered)
        hash();
}

SourceBrowserListView::Level::Row SourceBrowserListView::Level::rowOf(QTreeWidgetItem* item)
{
    // Every row of the list is one of three kinds, none derived further: the exact type
    // tells them apart at less cost than a cast that walks the hierarchy.
    Row r;
    r.item = item;
    const std::type_info& type = typeid(*item);
    if (type == typeid(SourceBrowserListViewItem)) {
        r.node = static_cast<SourceBrowserListViewItem*>(item);
        r.order = &r.node->order;
    } else if (type == typeid(GroupItem)) {
        r.group = static_cast<GroupItem*>(item);
        r.order = &r.group->order;
    } else if (type == typeid(PlainItem)) {
        r.plain = static_cast<PlainItem*>(item);
        r.order = &r.plain->order;
    }
    return r;
}

void SourceBrowserListView::Level::add(const Row& row, qsizetype oldIndex)
{
    // Marking the row as kept also stops it from being claimed a second time, which matters when a
    // class names the same base twice.
    if (oldIndex >= 0)
        old[(oldIndex)].kept = true;
    now.push_back({ row, oldIndex });
}

void SourceBrowserListView::Level::hash()
{
    hashed = true;
    // Returns the index already stored for the key, or stores this one and returns it, so the hash
    // holds the first row of each key.
    const auto first = [](auto& hash, const auto& key, qsizetype i) {
        const auto it = hash.constFind(key);
        if (it != hash.constEnd())
            return *it;
        hash.insert(key, i);
        return i;
    };
    for (qsizetype i = 0; i < old.size(); ++i) {
        const Row& r = old[(i)].row;
        qsizetype at = i;
        if (r.node)
            at = first(bySerial, r.node->serial, i);
        else if (r.plain)
            at = first(byName, r.plain->name, i);
        if (at == i)
            continue;
        // Later rows of the same key are appended to the chain of the first. Three plain rows
        // named B at 0, 3 and 5 give byName B = 0, with next leading from 0 to 3 and from 3 to 5.
        while (old[(at)].next >= 0)
            at = old[(at)].next;
        old[(at)].next = i;
    }
}

// Looks for an old row that is not yet claimed and that fits, and returns its index or -1. Few
// rows are simply tried in turn. With many, the search goes forward from the last hit, and after
// the first miss it uses the hash, where lookup gives the start of the chain for the wanted key.
template <typename Fits, typename Lookup>
qsizetype SourceBrowserListView::Level::find(Fits fits, Lookup lookup)
{
    const auto free = [&](qsizetype i) { return !old[(i)].kept && fits(old[(i)].row); };
    if (old.size() <= linearRows) {
        for (qsizetype i = 0; i < old.size(); ++i) {
            if (free(i))
                return i;
        }
        return -1;
    }
    if (!hashed) {
        // The rows kept come in the model's order as before; those passed over are
        // most likely gone.
        for (size_t k = cursor; k < byOrder.size() && budget > 0; ++k, --budget) {
            // After a hit the next search starts behind it. If the second of ten rows is gone from
            // the model, the claim for the third passes over one row and moves the cursor from 1
            // to 3.
            if (free(byOrder[k])) {
                cursor = k + 1;
                return byOrder[k];
            }
        }
        hash();
    }
    // The chain may contain rows that are claimed already, or plain rows of the same name with
    // another access, so each is tested again.
    for (qsizetype i = lookup(); i >= 0; i = old[(i)].next) {
        if (free(i))
            return i;
    }
    return -1;
}

SourceBrowserListViewItem* SourceBrowserListView::Level::claimNode(SourceBrowserObject* node)
{
    // A node newer than every row has none.
    const qsizetype found = node->serial > seen
        ? -1
        : find([&](const Row& r) { return r.node && r.node->serial == node->serial; },
            [&] { return bySerial.value(node->serial, -1); });
    Row row;
    if (found >= 0) {
        // The kept row already shows this node: the serials are equal, and its label and icon stay
        // as they were set when it was made.
        row = old[(found)].row;
    } else {
        row = rowOf(new SourceBrowserListViewItem(static_cast<QTreeWidgetItem*>(nullptr), node));
        // Taken up here so that the next pass knows up to which serial a row may exist; anything
        // above it is made without a search.
        newest = std::max(newest, node->serial);
    }
    add(row, found);
    return row.node;
}

void SourceBrowserListView::Level::claimPlain(const QString& name, int access)
{
    const qsizetype found = old.empty()
        ? -1
        : find(
            [&](const Row& r) {
                return r.plain && r.plain->name == name && r.plain->access == access;
            },
            [&] { return byName.value(name, -1); });
    add(found >= 0 ? old[(found)].row : rowOf(new PlainItem(name, access)), found);
}

GroupItem* SourceBrowserListView::Level::claimGroup(const QString& title)
{
    // A container has only a handful of group rows, so their indices are kept in a list of their
    // own and they never enter the hashes.
    for (qsizetype i : groups) {
        const Old& o = old[(i)];
        if (!o.kept && o.row.group->title == title) {
            add(o.row, i);
            return o.row.group;
        }
    }
    // Holds the place in the model's order. Null tells openGroup() that there is no row yet.
    add(Row(), -1);
    return nullptr;
}

SourceBrowserListView::SourceBrowserListView(QWidget* parent)
    : VindleListView(parent, "class-view")
{
    setHeaderLabels({ QStringLiteral("Data") });
    header()->hide();
    header()->setStretchLastSection(true);
    setRootIsDecorated(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSorting(0, true);
    // The list puts its rows in order itself, so that a refresh places only the rows that
    // changed: the tree's own sorting would sort every row again after any insertion.
    setSortingEnabled(false);
    // Notes whether anything but a top-level group has been opened, so that updateRows() collapses
    // the tree only when there is something to close.
    connect(this, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
        if (item->parent() || !dynamic_cast<GroupItem*>(item))
            openedBelowTop = true;
    });
}

SourceBrowserListView::~SourceBrowserListView() = default;

void SourceBrowserListView::setDisplayMode(int newMode)
{
    if (newMode == mode)
        return;
    // The modes without groups have the same rows and differ only in their order, so a sort is
    // enough between them. Entering or leaving the grouped mode changes which rows exist and what
    // their parents are.
    const bool regroup = newMode == Grouped || mode == Grouped;
    mode = newMode;
    if (regroup)
        rebuild();
    else
        sortItems(0, Qt::AscendingOrder);
}

void SourceBrowserListView::rebuild()
{
    // With no old rows left, every claim in the update that follows makes a new row.
    clear();
    updateRows();
}

// Brings the whole tree in line with the model while reusing rows. It has to run after nodes were
// removed and before anything reads a row, since rows of removed nodes stay in the tree until
// finish() deletes them.
void SourceBrowserListView::updateRows()
{
    // A tree built afresh has no current row, its top-level groups open and every other
    // row closed.
    selectionModel()->clear();
    if (!root_) {
        clear();
        return;
    }
    // The name shows in the qualified names of global symbols, as in Globals.y.
    root_->name = QStringLiteral("Globals");
    expanding.clear();
    // Fixed for the whole pass, while newestSerial goes on growing with the rows made. Nodes above
    // the fixed value cannot have a row from an earlier pass.
    seenSerial = newestSerial;
    Level top(invisibleRootItem(), true, seenSerial, newestSerial);
    addContainer(root_, top);
    finish(top);
    if (openedBelowTop)
        QTreeView::collapseAll();
    for (int i = 0; i < topLevelItemCount(); ++i) {
        if (auto* g = dynamic_cast<GroupItem*>(topLevelItem(i)))
            g->setOpen(true);
    }
    // Reset last, once the groups have been opened again, so that the next pass starts from a tree
    // that counts as closed.
    openedBelowTop = false;
}

bool SourceBrowserListView::Level::less(const Row& a, const Row& b, int mode)
{
    // Node rows are compared in the given mode directly, because a row just made is not in the
    // list and could not ask it for its mode.
    if (a.node && b.node)
        return a.node->lessThan(*b.node, mode);
    if (a.node)
        return false;
    if (b.node)
        return true;
    return *a.item < *b.item;
}

// Turns the claims of one level into the parent's children. The order of the steps matters: places
// are compared with the last pass and renewed, then dropped rows are deleted, and only then are
// rows compared, when none is left whose node is gone.
void SourceBrowserListView::finish(Level& level)
{
    QTreeWidgetItem* parent = level.parent;
    const auto sorted = [&] {
        std::vector<Level::New> rows(level.now.begin(), level.now.end());
        std::stable_sort(rows.begin(), rows.end(), [&](const Level::New& a, const Level::New& b) {
            return Level::less(a.row, b.row, mode);
        });
        QList<QTreeWidgetItem*> items;
        items.reserve(qsizetype(rows.size()));
        for (const Level::New& r : rows)
            items.append(r.row.item);
        return items;
    };

    // The rows kept are in order already while the model keeps their order; the rows made
    // in this pass go between them.
    bool keptInOrder = true;
    int lastKept = -1;
    std::vector<Level::Row> made;
    for (qsizetype i = 0; i < level.now.size(); ++i) {
        const Level::New& r = level.now[i];
        if (r.old >= 0) {
            // Old places 0, 2, 3 still rise, so the kept rows are in order as they stand; 2
            // followed by 0 means that the model has reordered them and that rows equal in the
            // mode's order may be the wrong way round.
            keptInOrder = keptInOrder && *r.row.order > lastKept;
            lastKept = *r.row.order;
        } else {
            made.push_back(r.row);
        }
        *r.row.order = int(i);
    }
    // From the end, so that a removal does not shift the indices still to be visited. Deleting a
    // row also deletes the rows below it.
    for (qsizetype i = level.oldCount() - 1; i >= 0; --i) {
        if (!level.isKept(i))
            delete parent->takeChild(int(i));
    }
    // Nothing was kept, so the parent is empty by now and all rows go in with one call.
    if (qsizetype(made.size()) == level.now.size()) {
        if (!made.empty())
            parent->addChildren(sorted());
        return;
    }
    if (!keptInOrder) {
        parent->takeChildren();
        parent->addChildren(sorted());
        return;
    }
    // Sorted first, so that the insertions move through the parent from top to bottom. The sort is
    // stable, which leaves equal rows in the model's order.
    std::stable_sort(made.begin(), made.end(),
        [&](const Level::Row& a, const Level::Row& b) { return Level::less(a, b, mode); });
    int from = 0;
    for (const Level::Row& r : made) {
        // Before the first row that is after it in the mode's order, or equal to it and
        // later in the model's.
        int low = from;
        // Take A and C in the view and a new B: the search runs from 0 to 2, finds C at 1 and
        // lowers high to 1, finds A at 0 and raises low to 1, so B is inserted at 1.
        int high = parent->childCount();
        while (low < high) {
            const int middle = low + (high - low) / 2;
            const Level::Row there = Level::rowOf(parent->child(middle));
            if (Level::less(r, there, mode)
                || (!Level::less(there, r, mode) && *r.order < *there.order))
                high = middle;
            else
                low = middle + 1;
        }
        parent->insertChild(low, r.item);
        // The next row made does not belong before this one, so its search can start right after
        // it.
        from = low + 1;
    }
}

void SourceBrowserListView::addLeaf(SourceBrowserObject* node, Level& parent)
{
    parent.claimNode(node);
}

void SourceBrowserListView::addBase(const QString& name, int access, Level& parent)
{
    parent.claimPlain(name, access);
}

// Starts a level for a group below parent. If the group has no row yet, the level has a null
// parent and remembers the title. Nothing else may be claimed in parent until closeGroup(), which
// relies on the group being the last claim there.
SourceBrowserListView::Level SourceBrowserListView::openGroup(Level& parent, const QString& title)
{
    GroupItem* g = parent.claimGroup(title);
    Level group(g, g != nullptr, seenSerial, newestSerial);
    if (!g)
        group.title = title;
    return group;
}

void SourceBrowserListView::closeGroup(Level& group, Level& parent)
{
    if (!group.now.empty()) {
        if (!group.parent) {
            // Now that the group has content its row is made and put into the place that
            // claimGroup() reserved.
            group.parent = new GroupItem(group.title);
            parent.now.back().row = Level::rowOf(group.parent);
        }
        finish(group);
        return;
    }
    // An empty group is no row: a kept one goes with its parent's other dropped rows.
    const Level::New g = parent.now.back();
    // Taken out of the claims, so the places of the following rows have no gap. A group kept from
    // before must be marked as dropped too, or finish() would leave its empty row in the view.
    parent.now.pop_back();
    if (g.old >= 0)
        parent.drop(g.old);
}

// Adds a container with its bases and members. The root has no row: its members go straight into
// the level it is given, which updateRows() finishes. Any other container gets a row and a level
// of its own, finished here.
void SourceBrowserListView::addContainer(SourceBrowserContainer* c, Level& parent)
{
    std::optional<Level> own;
    Level* e = &parent;
    if (c != root_) {
        SourceBrowserListViewItem* row = parent.claimNode(c);
        // lastKept() speaks of the row claimed just above, so nothing may come between the two
        // calls. Only a kept row has children worth looking at.
        own.emplace(row, parent.lastKept(), seenSerial, newestSerial);
        e = &*own;
    }
    // The containers on the path from the root to here. Without them, classes that name each other
    // as bases would recurse without end: below A, its base B is expanded, and A as the base of B
    // becomes a plain row.
    expanding.insert(c);

    if (!c->baseClasses().empty()) {
        Level bases = openGroup(*e, QStringLiteral("Bases and Interfaces"));
        for (const auto& base : c->baseClasses()) {
            // Bases are known by name only, so the class is looked up from the root. One that was
            // found is shown with all its contents, so the same class can have rows in several
            // places of the tree.
            SourceBrowserContainer* known = root_->findClass(base->name);
            if (known && !expanding.contains(known)) {
                addContainer(known, bases);
                continue;
            }
            addBase(base->name,
                base->isProtected()     ? SourceBrowserObject::Protected
                    : base->isPrivate() ? SourceBrowserObject::Private
                                        : SourceBrowserObject::Public,
                bases);
        }
        closeGroup(bases, *e);
    }

    const bool grouped = mode == Grouped;
    // Holds one open group at a time: the next open() replaces it, so close() must come first.
    // Outside the grouped mode both do nothing, and all members become direct children of the
    // container's level.
    std::optional<Level> section;
    const auto open = [&](const char* title) -> Level& {
        if (!grouped)
            return *e;
        section.emplace(openGroup(*e, QString::fromLatin1(title)));
        return *section;
    };
    const auto close = [&] {
        if (grouped)
            closeGroup(*section, *e);
    };

    Level* g = &open("Namespaces");
    for (SourceBrowserContainer* n : c->namespaces())
        addContainer(n, *g);
    close();
    g = &open("Classes");
    for (SourceBrowserContainer* k : c->classes()) {
        if (!expanding.contains(k))
            addContainer(k, *g);
    }
    close();
    g = &open("Structures");
    for (SourceBrowserContainer* s : c->structures())
        addStructure(s, *g);
    close();
    g = &open("Functions");
    for (SourceBrowserMethod* m : c->methods())
        addLeaf(m, *g);
    close();
    g = &open("Variables");
    for (SourceBrowserVariable* v : c->variables())
        addLeaf(v, *g);
    close();
    // Leaves the path again, so that the class can be expanded once more elsewhere, for instance
    // as the base of another class.
    expanding.remove(c);
    if (own)
        finish(*own);
}

// Structures are shown without group rows in every display mode: nested structures first, then
// variables, directly below their own row. The check for structures already on the path guards the
// recursion here as it does for classes.
void SourceBrowserListView::addStructure(SourceBrowserContainer* s, Level& parent)
{
    if (expanding.contains(s))
        return;
    expanding.insert(s);
    SourceBrowserListViewItem* row = parent.claimNode(s);
    Level own(row, parent.lastKept(), seenSerial, newestSerial);
    for (SourceBrowserContainer* nested : s->structures())
        addStructure(nested, own);
    for (SourceBrowserVariable* v : s->variables())
        addLeaf(v, own);
    finish(own);
    expanding.remove(s);
}

void SourceBrowserListView::goToDefinition()
{
    go(true);
}

void SourceBrowserListView::goToDeclaration()
{
    go(false);
}

void SourceBrowserListView::go(bool definitionFirst)
{
    auto* item = dynamic_cast<SourceBrowserListViewItem*>(currentItem());
    if (!item || !host_)
        return;
    const SourceBrowserObject* n = item->node();
    // Lines count from 0 and -1 means none, so 0 is a valid place.
    const bool definition = !n->definitionFile.isEmpty() && n->definitionLine >= 0;
    const bool declaration = !n->declarationFile.isEmpty() && n->declarationLine >= 0;
    // The other place serves when the preferred one is missing: a function that is only declared
    // opens its declaration from either command, and a symbol with neither place does nothing.
    if (definition && (definitionFirst || !declaration))
        host_->navigateToSource(n->definitionFile, n->definitionLine);
    else if (declaration)
        host_->navigateToSource(n->declarationFile, n->declarationLine);
}

// ---- window

class SourceBrowserWindow::LogAdapter : public SourceBrowserLog {
public:
    explicit LogAdapter(BuildLog* log)
        : log(log)
    {
    }
    void beginGroup(const QString& text, int flags) override { log->beginGroup(text, flags); }
    void endGroup(const QString& text) override
    {
        // A null text is not the same as an empty one: null closes the group without a text, while
        // an empty string is passed on.
        if (text.isNull())
            log->endGroup();
        else
            log->endGroup(text);
    }
    void addResult(const DiagnosticData& d, int flags) override { log->addResult(d, flags); }

private:
    BuildLog* log;
};

SourceBrowserWindow::SourceBrowserWindow(QWidget* parent)
    : QWidget(parent)
    , list(new SourceBrowserListView(this))
    , log(new BuildLog(this, "SourceBrowserBuildLog"))
    , logAdapter(std::make_unique<LogAdapter>(log))
    , root_(std::make_unique<SourceBrowserContainer>())
    , scanner(std::make_unique<SourceBrowserParser>(root_.get(), logAdapter.get()))
{
    setObjectName(QStringLiteral("$ide_class_browser"));
    // The main window shows the pane as a page of its output window.
    log->hide();
    // The list only borrows the model, which the window owns.
    list->setRoot(root_.get());
    setWindowTitle(QStringLiteral("Source Navigator"));
    Actions* commands = Actions::instance();
    setWindowIcon(commands && commands->showSourceNavigator ? commands->showSourceNavigator->icon()
                                                            : QIcon(*showSourceNavigatorIcon()));

    // The order of these names is the numbering of the modes: setUpGrouping() uses the index of
    // the stored name for its table of actions and as the list's display mode, and setGrouping()
    // turns a mode back into a name.
    groupingDefinition = std::make_unique<PropertyClass>(
        QStringLiteral("Environment/Source Browser/Group By"), PropertyClass::Enumeration,
        QStringList { QStringLiteral("SortAlphabetically"), QStringLiteral("SortType"),
            QStringLiteral("SortAccess"), QStringLiteral("GroupType") },
        QStringLiteral("(Internal Settings)"), QStringLiteral("(Internal Source Browser State)"),
        QStringLiteral("(Internal State)"), QStringLiteral("GroupType"));
    grouping = std::make_unique<EnvironmentPropertyValue>(groupingDefinition.get());

    // The window is the parent of the actions made here, which is what lets action() find them
    // among its direct children.
    const auto make = [this](const char* menuText, const char* text, const char* name, bool toggle,
                          const QPixmap* icon, const char* tip, const char* whatsThis) {
        auto* a = new VindleAction(QString::fromUtf8(text), icon ? QIcon(*icon) : QIcon(),
            QString::fromUtf8(menuText), QKeySequence(), this, name, toggle);
        a->setStatusTip(QString::fromUtf8(tip));
        a->setWhatsThis(QString::fromUtf8(whatsThis));
        return a;
    };
    goToDefinitionAction
        = make("Go To &Definition", "Go To Definition", "SymbolBrowserGoToDefinition", false,
            editGoToDefinitionIcon(), "Displays a symbol definition.",
            "<b>Go To Definition</b><p>Opens the source file and positions the cursor where the "
            "symbol is defined.");
    goToDeclarationAction
        = make("Go To De&claration", "Go To Declaraction", "SymbolBrowserGoToDeclaraction", false,
            editGoToDeclarationIcon(), "Displays a symbol declaration.",
            "<b>Go To Declaration</b><p>Opens the source file and positions the cursor where the "
            "symbol is declared.");
    refreshAction = make("&Refresh", "Refresh", "SourceBrowserRefresh", false, viewRefreshIcon(),
        "Re-parses the project and synchronizes the symbol navigator display.",
        "<b>Refresh Symbol Browser</b><p>Re-parses the project and synchronizes the symbol "
        "navigator display.");
    sortByTypeAction = make("Sort By &Type", "Sort By Type", "SourceBrowserSortByType", true,
        sourceBrowserSortByTypeIcon(), "Displays symbols sorted by their type.",
        "<b>Sort By Type</b><p>Displays symbols sorted by their type.");
    sortByAccessAction = make("Sort By Acc&ess", "Sort By Access", "SourceBrowserSortByAccess",
        true, sourceBrowserSortByAccessIcon(), "Displays symbols sorted by their accessibility.",
        "<b>Sort By Access</b><p>Displays symbols sorted by their accessibility.");
    sortAlphabeticallyAction
        = make("Sort &Alphabetically", "Sort Alphabetically", "SourceBrowserSortAlphabetically",
            true, sourceBrowserSortAlphabeticallyIcon(), "Displays symbols sorted on their name.",
            "<b>Sort Alphabetically</b><p>Displays symbols sorted on their name.");
    groupByTypeAction = make("&Group By Type", "Group By Type", "SourceBrowserGroupByType", true,
        sourceBrowserGroupByTypeIcon(), "Displays symbols grouped by their type.",
        "<b>Group By Type</b><p>Displays symbols grouped by their type.");
    sortGroup = new QActionGroup(this);
    // Checking one of the four unchecks the others, so setUpGrouping() only has to check the
    // current one and cycleGrouping() can read the mode from the checks.
    sortGroup->setExclusive(true);
    for (QAction* a :
        { sortByTypeAction, sortByAccessAction, sortAlphabeticallyAction, groupByTypeAction })
        sortGroup->addAction(a);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QToolBar(QStringLiteral("Source Navigator Toolbar"), this);
    bar->setObjectName(QStringLiteral("source-navigator-tool-bar"));
    cycleButton = new QToolButton(bar);
    cycleButton->setAutoRaise(true);
    cycleButton->setToolTip(QStringLiteral("Cycle Grouping"));
    cycleButton->setStatusTip(QStringLiteral("Cycle through the ways the symbols can be grouped."));
    auto* menu = new VindlePopupMenu(cycleButton);
    menu->addAction(sortAlphabeticallyAction);
    menu->addAction(sortByTypeAction);
    menu->addAction(sortByAccessAction);
    menu->insertSeparator();
    menu->addAction(groupByTypeAction);
    cycleButton->setMenu(menu);
    cycleButton->setPopupMode(QToolButton::MenuButtonPopup);
    bar->addWidget(cycleButton);
    bar->addSeparator();
    bar->addAction(goToDefinitionAction);
    bar->addAction(goToDeclarationAction);
    bar->addSeparator();
    // Back and forward belong to the main window's commands and are added only as a pair.
    if (commands && commands->sourceBrowserBack && commands->sourceBrowserForward) {
        bar->addAction(commands->sourceBrowserBack);
        bar->addAction(commands->sourceBrowserForward);
        bar->addSeparator();
    }
    bar->addAction(refreshAction);
    // An empty widget that takes up the remaining width of the bar, which keeps the buttons at the
    // left.
    auto* stretch = new QWidget(bar);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(stretch);
    layout->addWidget(bar);
    layout->addWidget(list, 100);

    connect(goToDefinitionAction, &VindleAction::activated, list,
        &SourceBrowserListView::goToDefinition);
    connect(list, &QTreeWidget::itemDoubleClicked, list, &SourceBrowserListView::goToDefinition);
    connect(list, &QTreeWidget::itemActivated, list, &SourceBrowserListView::goToDefinition);
    connect(goToDeclarationAction, &VindleAction::activated, list,
        &SourceBrowserListView::goToDeclaration);
    connect(refreshAction, &VindleAction::activated, this, &SourceBrowserWindow::refresh);
    connect(sortAlphabeticallyAction, &VindleAction::activated, this,
        &SourceBrowserWindow::sortAlphabetically);
    connect(sortByTypeAction, &VindleAction::activated, this, &SourceBrowserWindow::sortByType);
    connect(sortByAccessAction, &VindleAction::activated, this, &SourceBrowserWindow::sortByAccess);
    connect(groupByTypeAction, &VindleAction::activated, this, &SourceBrowserWindow::groupByType);
    connect(cycleButton, &QToolButton::clicked, this, &SourceBrowserWindow::cycleGrouping);
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        connect(settings, &EnvironmentSettings::settingChanged, this,
            &SourceBrowserWindow::settingChanged);

    // Comes last because it needs the actions, the button and the list.
    setUpGrouping();
    setFocusProxy(list);
}

SourceBrowserWindow::~SourceBrowserWindow()
{
    // The rows point into the model: they go first.
    list->clear();
}

void SourceBrowserWindow::setHost(SourceBrowserHost* newHost)
{
    host = newHost;
    list->setHost(newHost);
}

VindleAction* SourceBrowserWindow::action(const char* name) const
{
    return findChild<VindleAction*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}

void SourceBrowserWindow::show()
{
    QWidget::show();
    // QWidget::show() normally delivers the show event before it returns, and showEvent() has then
    // scanned already. This covers a window that gets no such event because its parent is still
    // hidden.
    if (!parsed) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Show events also come when the window merely returns to view, and the flag keeps those from
    // scanning the project again.
    if (!parsed) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::invalidate()
{
    // A hidden window only remembers that it is out of date and scans when it is next shown.
    parsed = false;
    if (isVisible()) {
        refresh();
        parsed = true;
    }
}

void SourceBrowserWindow::settingChanged(const QString&)
{
    // The list's font follows the IDE's; the navigator has no font setting of its own.
}

void SourceBrowserWindow::setUpGrouping()
{
    // A stored name that is not in the list has index -1, which the clamp turns into 0, the
    // alphabetical order.
    const int mode
        = std::clamp(int(groupingDefinition->enumerates().indexOf(grouping->stringValue())), 0, 3);
    VindleAction* const actions[]
        = { sortAlphabeticallyAction, sortByTypeAction, sortByAccessAction, groupByTypeAction };
    cycleButton->setIcon(actions[mode]->icon());
    actions[mode]->setChecked(true);
    list->setDisplayMode(mode);
}

// Stores the choice first and lets setUpGrouping() read it back, so the setting, the checked
// action, the button's icon and the list cannot differ.
void SourceBrowserWindow::setGrouping(int mode)
{
    grouping->setStringValue(groupingDefinition->enumerates().value(mode));
    setUpGrouping();
}

void SourceBrowserWindow::sortAlphabetically()
{
    setGrouping(0);
}

void SourceBrowserWindow::sortByType()
{
    setGrouping(1);
}

void SourceBrowserWindow::sortByAccess()
{
    setGrouping(2);
}

void SourceBrowserWindow::groupByType()
{
    setGrouping(3);
}

void SourceBrowserWindow::cycleGrouping()
{
    // Stays 0 when grouping by type is checked, which closes the circle: alphabetical, type,
    // access, grouped and back to alphabetical.
    int mode = 0;
    if (sortAlphabeticallyAction->isChecked())
        mode = 1;
    else if (sortByTypeAction->isChecked())
        mode = 2;
    else if (sortByAccessAction->isChecked())
        mode = 3;
    setGrouping(mode);
}

// Brings the model up to date with the files of the active project and all it depends on, scanning
// only what is new or has changed since its last scan, and then updates the rows.
void SourceBrowserWindow::refresh()
{
    log->clear();
    scanned.clear();
    ProjectSystem* system = host ? host->projectSystem() : nullptr;
    ProjectElement* project = host ? host->activeProject() : nullptr;
    if (!system || !project) {
        // Without a project only the rows go; the model and the scan times stay for the next
        // refresh.
        list->clear();
        return;
    }

    QStringList headers;
    QStringList sources;
    QSet<QString> present;
    for (ProjectElement* p : system->dependencyList(project, host->buildConfiguration())) {
        for (ProjectElement* file : ProjectSystem::files(p)) {
            const QString path = file->filePath().toString();
            if (path.isEmpty())
                continue;
            // Noted before any file is skipped, so that an unchanged file is not taken for one
            // that has left the project further down.
            present.insert(path);
            const QString lower = path.toLower();
            const bool header = lower.endsWith(QLatin1String(".h"));
            const bool source = lower.endsWith(QLatin1String(".cpp"))
                || lower.endsWith(QLatin1String(".cxx")) || lower.endsWith(QLatin1String(".cc"))
                || lower.endsWith(QLatin1String(".c"));
            if (!header && !source)
                continue;
            const auto known = scanTimes.constFind(path);
            // Skipped only if the file is strictly older than its last scan. With equal times the
            // change may have come after the scan, so the file is read again.
            if (known != scanTimes.constEnd() && QFileInfo(path).lastModified() < *known)
                continue;
            (header ? headers : sources).append(path);
            root_->removeFile(path);
        }
    }
    for (QStringList* files : { &headers, &sources }) {
        // Sorting makes the scan independent of the order of the projects, and a file shared by
        // two of them is scanned once.
        files->sort();
        files->removeDuplicates();
    }
    // Files that have left the project give up their symbols and their scan time, so they would be
    // read afresh if they came back. erase() returns the next entry, hence no step in the loop
    // header.
    for (auto it = scanTimes.begin(); it != scanTimes.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        root_->removeFile(it.key());
        it = scanTimes.erase(it);
    }

    const auto scanAll = [&](const QStringList& files, const QString& title) {
        log->beginGroup(title, 0x5100);
        for (const QString& path : files) {
            scanner->parseFile(path);
            scanTimes.insert(path, QDateTime::currentDateTime());
            scanned.append(path);
        }
        log->endGroup();
    };
    // Headers come first because a definition such as A::f in a source is attached to a class that
    // must already be in the model; otherwise the scanner reports the class as not found.
    scanAll(headers, QStringLiteral("Parsing header files"));
    scanAll(sources, QStringLiteral("Parsing source files"));
    log->addMessage(QStringLiteral("Parse complete"), 0x100);
    // The rows of nodes the scan removed point at nothing until here; nothing reads them
    // before the list is brought up to date.
    list->updateRows();
}

// Scans an editor's text, saved or not, into a model that lasts only for this call, so neither the
// project's model nor the log is touched. A function that is merely declared in the text is listed
// with line -1.
QList<EditorFunction> SourceBrowserWindow::functions(const QString& text, const QString& fileName)
{
    SourceBrowserContainer own;
    SourceBrowserParser parser(&own, nullptr);
    parser.beginFile(text, fileName);
    QList<EditorFunction> found;
    for (const SourceBrowserMethod* m : own.methods())
        found.append({ m->displayName(), m->definitionLine });
    return found;
}

bool SourceBrowserWindow::findSymbol(const QString& word, EditorSymbol& symbol)
{
    // Functions take precedence over variables of the same name, and of several overloads the
    // first is used. value(0) gives null for an empty list, which leads on to the variables.
    const SourceBrowserObject* node = root_->methodsNamed(word).value(0);
    if (!node)
        node = root_->findVariable(word);
    if (!node)
        return false;
    // The symbol is written only on success. Either place may still be empty, with a line of -1,
    // so the caller has to check the one it wants.
    symbol.definitionFile = node->definitionFile;
    symbol.definitionLine = node->definitionLine;
    symbol.declarationFile = node->declarationFile;
    symbol.declarationLine = node->declarationLine;
    return true;
}
