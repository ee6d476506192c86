/*
 * Shows an XML memory map as a tree whose rows point at the document's nodes without owning them,
 * and lets the user edit it through a context menu, in-place editing and a property sheet. Adding,
 * removing and moving touch the rows first; syncDocument() later relinks the nodes to match the
 * rows, before a copy, a save or the freeing of nodes. Removed rows wait in detachedItems so that
 * undo and redo records can hold plain pointers to them, and discardHistory() ends the records and
 * those rows together. The building flag is on while code writes row texts, so that itemChanged is
 * not taken for an edit by the user.
 */
#include "ide/editors/memorymap/MemoryMapEdit.h"

#include "core/GlobalMacros.h"
#include "core/MacroTable.h"

#include "buildsystem/MemoryMapProperties.h"
#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/DocumentFile.h"
#include "ide/editors/memorymap/MemoryMapEditHost.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/PropertiesWindowInterface.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPixmap>
#include <QStyle>

#include <functional>

namespace {

// A file in the installation's targets folder (through links too).
bool isInstallationDeviceFile(const QString& name)
{
    // canonicalFilePath() resolves links and returns an empty string for a path that does not
    // exist, so a missing folder or file gives false rather than a match on an empty prefix.
    const QString targets = QFileInfo(MacroTable::expandMacros(globalMacroTable.macroMapCopy(),
                                          QStringLiteral("$(VindleDir)/targets")))
                                .canonicalFilePath();
    const QString file = QFileInfo(name).canonicalFilePath();
    // The added slash makes the match end at a folder boundary: with targets at /opt/v/targets,
    // /opt/v/targets/a.xml matches but /opt/v/targets2/a.xml does not.
    return !targets.isEmpty() && !file.isEmpty() && file.startsWith(targets + QLatin1Char('/'));
}

} // namespace

namespace {

// selectionChanged() adds the property set under this key, properties() shows it and the
// destructor removes it, so the three must keep using the same one.
const QString propertiesKey = QStringLiteral("focused-editor-properties");

// One clipboard tree serves all editors of the process, so a node cut in one can be pasted in
// another. It is null until the first cut or copy. The tree is owned here, and the returned
// reference lets callers delete it and put a new one in its place.
MemoryMapElement*& sharedClipboard()
{
    static MemoryMapElement* tree = nullptr;
    return tree;
}

// While this is empty, contextMenuRequested() runs the menu itself; once set, the function is
// handed the filled menu and the screen position instead.
std::function<void(QMenu*, const QPoint&)>& menuRunner()
{
    static std::function<void(QMenu*, const QPoint&)> runner;
    return runner;
}

// The pointer is borrowed: nothing here deletes the host, and it may be null, so users of it test
// it first.
MemoryMapEditHost*& installedHost()
{
    static MemoryMapEditHost* host = nullptr;
    return host;
}

// Which kinds of node may stand under which: a node of another kind gets no row.
bool kindAllowed(int kind, int parentKind)
{
    using K = MemoryMapElement;
    // Top-level nodes have no parent row, and buildItems() passes Root as their parent kind, which
    // is why Root is accepted under Root. As an example of a refusal, a BitField directly under a
    // MemorySegment gives false, because it may stand only under a Register.
    switch (kind) {
    case K::MemorySegment:
        return parentKind == K::Root || parentKind == K::MemorySegment
            || parentKind == K::Processor;
    case K::Register:
        return parentKind == K::MemorySegment || parentKind == K::RegisterGroup
            || parentKind == K::Processor;
    case K::ProgramSection:
        return parentKind == K::MemorySegment;
    case K::Root:
    case K::Processor:
        return parentKind == K::Root;
    case K::RegisterGroup:
        return parentKind == K::Root || parentKind == K::MemorySegment
            || parentKind == K::Processor;
    case K::BitField:
        return parentKind == K::Register;
    default:
        return false;
    }
}

// Returns null for a kind without a picture, which refresh() turns into an empty pixmap. A program
// section is the one kind whose picture depends on its state, so it must be asked for again after
// the load property changes.
const QPixmap* kindImage(const MemoryMapElement* element)
{
    switch (element->kind()) {
    case MemoryMapElement::MemorySegment:
    case MemoryMapElement::Processor:
        return viewMemoryMapIcon();
    case MemoryMapElement::Register:
        return newRegisterIcon();
    case MemoryMapElement::ProgramSection:
        return element->isLoaded() ? viewSectionPlacementIcon()
                                   : embeddedImage(QStringLiteral("unloadedSectionIcon"));
    case MemoryMapElement::RegisterGroup:
        return newRegisterGroupIcon();
    case MemoryMapElement::BitField:
        return newBitFieldIcon();
    default:
        return nullptr;
    }
}

// Looks up a command by object name below the parent of the shared Actions object. The result is
// null when there is no such object, no parent or no command of that name, and the context menu
// then leaves the entry out.
QAction* tableCommand(const QString& name)
{
    Actions* actions = Actions::instance();
    if (!actions || !actions->parent())
        return nullptr;
    return actions->parent()->findChild<QAction*>(name);
}

// Visits a row before its children. The cast relies on the tree being filled with
// MemoryMapViewItem rows and nothing else.
void forEachRow(QTreeWidgetItem* item, const std::function<void(MemoryMapViewItem*)>& visit)
{
    visit(static_cast<MemoryMapViewItem*>(item));
    for (int i = 0; i < item->childCount(); ++i)
        forEachRow(item->child(i), visit);
}

// Climbs from the item towards the root; the top itself counts as part of its subtree, and a null
// item gives false.
bool inSubtree(const QTreeWidgetItem* item, const QTreeWidgetItem* top)
{
    for (; item; item = item->parent()) {
        if (item == top)
            return true;
    }
    return false;
}

} // namespace

MemoryMapEditHost::~MemoryMapEditHost() = default;

MemoryMapEditHost* memoryMapEditHost()
{
    return installedHost();
}

void setMemoryMapEditHost(MemoryMapEditHost* host)
{
    installedHost() = host;
}

// Rows.

MemoryMapViewItem::MemoryMapViewItem(QTreeWidget* view, MemoryMapElement* element)
    : VindleListViewItem(view)
    , element(element)
{
    refresh();
}

MemoryMapViewItem::MemoryMapViewItem(QTreeWidgetItem* parent, MemoryMapElement* element)
    : VindleListViewItem(parent)
    , element(element)
{
    refresh();
}

// The number of columns comes from the header labels: three in a memory definition, one otherwise.
// A row that is outside a tree has no widget to ask, so only its name is updated. setText() raises
// itemChanged for a row in the tree, so callers set building first.
void MemoryMapViewItem::refresh()
{
    setText(0, element->name());
    const int columns = treeWidget() ? treeWidget()->columnCount() : 1;
    if (columns > 1)
        setText(1, element->start());
    if (columns > 2)
        setText(2, element->size());
    const QPixmap* image = kindImage(element);
    setPixmap(0, image ? *image : QPixmap());
}

// The column is not consulted: rows are placed by their order number when this row has one, and by
// address otherwise. A row without a start address takes the highest key, 0xFFFFFFFF, and so
// stands above those with lower addresses.
bool MemoryMapViewItem::operator<(const QTreeWidgetItem& other) const
{
    const auto& row = static_cast<const MemoryMapViewItem&>(other);
    std::uint32_t mine = 0;
    std::uint32_t theirs = 0;
    if (order != 0) {
        mine = order;
        theirs = row.order;
    } else {
        mine = element->hasStart() ? element->address() : 0xFFFFFFFFu;
        theirs = row.element->hasStart() ? row.element->address() : 0xFFFFFFFFu;
    }
    // Larger keys first: the highest address, or the last placed section, at the top.
    return theirs < mine;
}

// Property values.

namespace {

// The end address is that of the last byte, hence the minus one: start 0x1000 with size 0x100
// gives 0x10ff. The sum is cut to 32 bits, so address 0 with size 0 wraps round to 0xffffffff.
QString endAddressText(const MemoryMapElement* node)
{
    return QStringLiteral("0x")
        + QString::number(std::uint32_t(node->address() + node->sizeValue() - 1), 16);
}

} // namespace

MemoryMapPropertyValue::MemoryMapPropertyValue(
    PropertyClass* definition, MemoryMapEdit* editor, MemoryMapViewItem* item, const QString& text)
    : PropertyValue(definition)
    , editor(editor)
    , item(item)
    , text(text)
{
}

// Carries an edit from the property sheet into the node and, where the tree shows the value, into
// the row. Which setter runs depends on the definition pointer, so start address and bit offset
// share one path, as do size and bit length.
void MemoryMapPropertyValue::setStringValue(const QString& value)
{
    using namespace MemoryMapProperties;
    text = value;
    // The row's new texts are no rename: a rename rebuilds the property sheet, which would
    // delete this value while it is being set.
    const bool wasBuilding = editor->building;
    // The old value is kept and put back at the end rather than cleared, so that a call made while
    // the flag was already on does not switch it off early.
    editor->building = true;
    MemoryMapElement* node = item->element;
    PropertyClass* definition = propertyClass();
    if (definition == nameProperty) {
        node->setName(value);
        item->setText(0, value);
    } else if (definition == startAddressProperty || definition == bitOffsetProperty) {
        node->setStart(value);
        // A changed start moves the node, so addresses are worked out again from the parent's
        // address, or from 0 for a node without a parent, before the row is redrawn and sorted.
        // Sorting first would place the row by its old address.
        MemoryMap::computeAddresses(
            node, node->parentElement() ? node->parentElement()->address() : 0);
        item->refresh();
        editor->resortParent(item);
    } else if (definition == startAddressSymbolProperty) {
        node->setAddressSymbol(value);
    } else if (definition == sizeSymbolProperty) {
        node->setSizeSymbol(value);
    } else if (definition == accessTypeProperty) {
        node->setAccess(value);
    } else if (definition == runInProperty) {
        node->setRunIn(value);
    } else if (definition == alignmentProperty) {
        node->setAlignment(value);
    } else if (definition == inputSectionsProperty) {
        node->setInputSections(value);
    } else if (definition == sizeProperty || definition == bitLengthProperty) {
        node->setSize(value);
        item->refresh();
    } else if (definition == loadProperty) {
        node->setLoad(value);
        item->refresh();
    }
    // endAddress is set only on the start and size values of nodes that show an end address. Its
    // text is computed from the node, so this has to come after the setters above; the window is
    // then asked to redraw, since the text is changed directly.
    if (endAddress) {
        endAddress->text = endAddressText(node);
        if (PropertiesWindowInterface* window = propertiesWindow())
            window->redrawProperties();
    }
    editor->building = wasBuilding;
    editor->changed();
}

// The editor.

MemoryMapEdit::MemoryMapEdit(
    QWidget* parent, const char*, Qt::WindowFlags flags, bool memoryDefinition)
    : VindleListView(parent)
    , memoryDefinition_(memoryDefinition)
{
    setWindowFlags(flags);
    setObjectName(QStringLiteral("$ide_memory_map_edit"));
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // The labels also fix the number of columns, which refresh() reads to decide whether to write
    // address and size. Rows must therefore be built after this point.
    if (memoryDefinition) {
        setHeaderLabels({ QString(), QStringLiteral("Address"), QStringLiteral("Size") });
        header()->show();
        // Names and addresses are read whole: their columns grow with what they show.
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
        // Mouse presses reach the header's viewport, not the header itself, so eventFilter() has
        // to be installed there.
        header()->viewport()->installEventFilter(this);
    } else {
        setHeaderLabels({ QString() });
        header()->hide();
        // A stretched single column would cut long names; a wide one scrolls instead.
        header()->setStretchLastSection(false);
        header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    }
    setSorting(0, true);
    // The name is overloaded, as QAbstractItemView has a selectionChanged() of its own that takes
    // two selections; qOverload<> picks the one without arguments.
    connect(this, &QTreeWidget::itemSelectionChanged, this,
        qOverload<>(&MemoryMapEdit::selectionChanged));
    // itemChanged is raised by setText() and setFlags() as well as by in-place editing. Without
    // the test on building, filling the tree would write the texts back into the nodes and mark
    // the document as modified.
    connect(this, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
        if (!building)
            itemRenamed(item, column, item->text(column));
    });

    // One line of the command table: the object name by which command() finds the action, its
    // plain text, its menu text with & before the shortcut letter, an image that may be null, and
    // the method to run.
    struct Row {
        const char* name;
        const char* text;
        const char* menuText;
        const QPixmap* image;
        void (MemoryMapEdit::*slot)();
    };
    const Row rows[] = {
        { "NewProcessor", "New Processor", "New &Processor", viewMemoryMapIcon(),
            &MemoryMapEdit::newProcessor },
        { "NewMemorySegment", "New Memory Segment", "New &Memory Segment", viewMemoryMapIcon(),
            &MemoryMapEdit::newSegment },
        { "NewRegisterGroup", "New Register Group", "New Register &Group", newRegisterGroupIcon(),
            &MemoryMapEdit::newRegisterGroup },
        { "NewProgramSection", "New Program Section", "New Program &Section",
            viewSectionPlacementIcon(), &MemoryMapEdit::newSection },
        { "NewRegister", "New Register", "New &Register", newRegisterIcon(),
            &MemoryMapEdit::newRegister },
        { "NewBitField", "New Bit Field", "New &Bit Field", newBitFieldIcon(),
            &MemoryMapEdit::newBitField },
        { "MemoryMapMoveUp", "Move Up", "Move &Up", projectMoveUpIcon(), &MemoryMapEdit::moveup },
        { "MemoryMapMoveDown", "Move Down", "Move &Down", projectMoveDownIcon(),
            &MemoryMapEdit::movedown },
    };
    for (const Row& row : rows) {
        // The editor is the parent of the action and so frees it; the commands list only keeps
        // pointers for the lookup by name.
        auto* action = new VindleAction(QString::fromLatin1(row.text),
            row.image ? QIcon(*row.image) : QIcon(), QString::fromLatin1(row.menuText),
            QKeySequence(), this, row.name);
        connect(action, &VindleAction::activated, this, row.slot);
        commands.append(action);
    }
}

MemoryMapEdit::~MemoryMapEdit()
{
    // The values in the sheet point at this editor and its rows, so the sheet has to go before
    // they do.
    if (PropertiesWindowInterface* window = propertiesWindow())
        window->removePropertySet(propertiesKey);
    // Rows do not own the nodes of the document, detached rows own theirs, and new rows'
    // nodes join the document only when it is put in step: after that the document frees
    // every shown node and the detached rows the rest.
    syncDocument();
    discardHistory();
    clear();
}

MemoryMapElement* MemoryMapEdit::clipboard()
{
    return sharedClipboard();
}

void MemoryMapEdit::clearClipboard()
{
    delete sharedClipboard();
    sharedClipboard() = nullptr;
}

void MemoryMapEdit::setMenuRunner(std::function<void(QMenu*, const QPoint&)> runner)
{
    menuRunner() = std::move(runner);
}

MemoryMapViewItem* MemoryMapEdit::currentRow() const
{
    return static_cast<MemoryMapViewItem*>(currentItem());
}

VindleAction* MemoryMapEdit::command(const QString& name) const
{
    for (VindleAction* action : commands) {
        if (action->objectName() == name)
            return action;
    }
    return nullptr;
}

// Marks the document as changed and tells listeners. Each path that alters a node or the row
// structure is expected to end here, after the change is complete, because listeners run at once.
void MemoryMapEdit::changed()
{
    modified = true;
    emit finished();
}

// Swallows presses in the header except on the address column and on the edges used for resizing,
// so clicks on the other titles have no effect.
bool MemoryMapEdit::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched == header()->viewport()
        && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick)) {
        const int x = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        const int section = header()->logicalIndexAt(x);
        // A press on the edge between two sections resizes them, whichever they are.
        const int grip
            = header()->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, header());
        const int left = header()->sectionViewportPosition(section);
        const int right = left + header()->sectionSize(section);
        // With a grip of 4 and a section from 100 to 200, x from 100 to 103 and from 196 to 199
        // count as the edge. Outside any section logicalIndexAt() gives -1, which is no edge, so
        // that press is swallowed too.
        const bool onEdge = section >= 0 && (x - left < grip || right - x <= grip);
        if (section != 1 && !onEdge)
            return true;
    }
    return VindleListView::eventFilter(watched, event);
}

// Top-level rows have no parent item, so for them the tree itself is sorted. Ascending order is
// what lets the row comparison put the largest key on top.
void MemoryMapEdit::resortParent(QTreeWidgetItem* item)
{
    if (QTreeWidgetItem* parent = item->parent())
        parent->sortChildren(0, Qt::AscendingOrder);
    else
        sortItems(0, Qt::AscendingOrder);
}

// Building rows.

void MemoryMapEdit::buildItems(MemoryMapElement* first, MemoryMapViewItem* parent)
{
    // The function calls itself for child nodes. The saved value tells the outermost call from the
    // nested ones, and restoring it keeps building on until the whole tree is made.
    const bool wasBuilding = building;
    building = true;
    for (MemoryMapElement* node = first; node; node = node->nextElement()) {
        auto* row
            = parent ? new MemoryMapViewItem(parent, node) : new MemoryMapViewItem(this, node);
        if (!MemoryMap::isReadOnly())
            row->setFlags(row->flags() | Qt::ItemIsEditable);
        const int parentKind = parent ? parent->element->kind() : MemoryMapElement::Root;
        const int kind = node->kind();
        // Without a memory definition, segments stand in document order rather than by address, so
        // each gets the next number. A later node has a larger number and therefore appears above
        // earlier ones; syncDocument() undoes this reversal when it writes the nodes back.
        if (kind == MemoryMapElement::MemorySegment && !memoryDefinition_
            && (parentKind == MemoryMapElement::Root
                || parentKind == MemoryMapElement::MemorySegment
                || parentKind == MemoryMapElement::Processor))
            row->order = std::uint32_t(nextOrder++);
        if (kind == MemoryMapElement::ProgramSection
            && parentKind == MemoryMapElement::MemorySegment)
            row->order = std::uint32_t(nextOrder++);
        // Deleting a refused row takes it out of the tree again but leaves its node alone. Its
        // children are not visited, so the whole branch stays hidden, and syncDocument() frees it
        // later.
        if (kindAllowed(kind, parentKind))
            buildItems(node->firstChildElement(), row);
        else
            delete row;
    }
    building = wasBuilding;
    // Sorting waits for the outermost call, when the order numbers and child rows are all in
    // place.
    if (!wasBuilding) {
        if (parent)
            parent->sortChildren(0, Qt::AscendingOrder);
        sortItems(0, Qt::AscendingOrder);
    }
}

// Keeping the document in step with the rows.

void MemoryMapEdit::syncDocument()
{
    // Takes the rows as the truth and rebuilds the parent and child links of the nodes from them.
    // The row list is gathered first, in full, because the passes below break up the node tree.
    QList<MemoryMapViewItem*> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        forEachRow(topLevelItem(i), [&](MemoryMapViewItem* row) { rows.append(row); });
    // Detached rows take part too, so that each node has exactly one owner when they are
    // freed: the row tree says which node is whose child.
    for (MemoryMapViewItem* top : std::as_const(detachedItems))
        forEachRow(top, [&](MemoryMapViewItem* row) { rows.append(row); });
    QSet<XMLNode*> shown;
    for (MemoryMapViewItem* row : std::as_const(rows))
        shown.insert(row->element);
    for (MemoryMapViewItem* row : std::as_const(rows)) {
        // Children without a row are left out of the file: free them now, or nothing would.
        XMLNode* child = row->element->firstChild;
        // The next pointer is read before the child may be deleted. Clearing next and parent cuts
        // the child off from its siblings and parent before it is freed.
        while (child) {
            XMLNode* following = child->next;
            if (!shown.contains(child)) {
                child->next = nullptr;
                child->parent = nullptr;
                delete child;
            }
            child = following;
        }
        // Every node on the list is cut loose before any is joined again, so a node that still
        // hangs under a former parent cannot end up in two places.
        row->element->unlink();
    }
    for (MemoryMapViewItem* row : std::as_const(rows)) {
        // Rows run from the largest key down, so prepending turns them back into document order.
        // Rows A, B, C become nodes C, B, A; on the next load C gets the lowest number and A the
        // highest, and A is on top again.
        for (int i = 0; i < row->childCount(); ++i)
            row->element->prependChild(static_cast<MemoryMapViewItem*>(row->child(i))->element);
    }
}

void MemoryMapEdit::discardHistory()
{
    // The row of the last context menu may lie inside a branch that is about to be freed.
    // Forgetting it keeps the menu commands from using a dead pointer.
    for (MemoryMapViewItem* item : std::as_const(detachedItems)) {
        if (contextItem_ && inSubtree(contextItem_, item))
            contextItem_ = nullptr;
    }
    // Each detached node's subtree follows its rows (see syncDocument) before it goes.
    if (!detachedItems.isEmpty()) {
        syncDocument();
        for (MemoryMapViewItem* item : std::as_const(detachedItems)) {
            // Deleting the node frees its child nodes, and deleting the row frees its child rows;
            // neither does the other's work, so both are needed.
            delete item->element;
            delete item;
        }
    }
    detachedItems.clear();
    undoList_.clear();
    redoList_.clear();
}

void MemoryMapEdit::clearRows()
{
    // This must come before clear(), because syncDocument() and the detached rows still need the
    // rows of the tree. The nodes of shown rows are left for the document to free.
    discardHistory();
    contextItem_ = nullptr;
    building = true;
    clear();
    building = false;
}

// Creating, deleting and moving.

void MemoryMapEdit::createNode(MemoryMapViewItem* parent, int kind)
{
    // The parent is the row of the last context menu, which is null before the first menu and
    // after the rows were cleared.
    if (!parent)
        return;
    auto* node = new MemoryMapElement(MemoryMapElement::Kind(kind));
    node->setName(QStringLiteral("New"));
    // The constructor and setFlags() below both raise itemChanged, which would otherwise be
    // handled as a rename of a row that is still being set up. The new node has no link to its
    // parent node until syncDocument() runs.
    building = true;
    auto* row = new MemoryMapViewItem(parent, node);
    if (!MemoryMap::isReadOnly())
        row->setFlags(row->flags() | Qt::ItemIsEditable);
    // A new section takes the highest number so far and so appears above its sibling sections. The
    // value 0 means no number, which sorts the row by address.
    row->order = kind == MemoryMapElement::ProgramSection ? std::uint32_t(nextOrder++) : 0;
    building = false;
    parent->sortChildren(0, Qt::AscendingOrder);
    parent->setExpanded(true);
    undoList_.append({ parent, row, UndoRecord::New });
    changed();
}

void MemoryMapEdit::detach(MemoryMapViewItem* parent, MemoryMapViewItem* item)
{
    // Selecting the parent first moves the property sheet off the row that is leaving. The row
    // keeps its children and its order number, so attach() can bring the branch back to its place.
    setCurrentItem(parent);
    parent->removeChild(item);
    detachedItems.insert(item);
}

void MemoryMapEdit::attach(MemoryMapViewItem* parent, MemoryMapViewItem* item)
{
    // A row must be in the tree or in detachedItems, not in both, since discardHistory() deletes
    // whatever is in the set.
    detachedItems.remove(item);
    parent->addChild(item);
    parent->sortChildren(0, Qt::AscendingOrder);
    setCurrentItem(item);
}

void MemoryMapEdit::del()
{
    MemoryMapViewItem* row = currentRow();
    // Top-level rows cannot be deleted: detach() and the undo record both need a parent row.
    if (MemoryMap::isReadOnly() || !row || !row->parent())
        return;
    auto* parent = static_cast<MemoryMapViewItem*>(row->parent());
    undoList_.append({ parent, row, UndoRecord::Delete });
    detach(parent, row);
    changed();
}

void MemoryMapEdit::cut()
{
    MemoryMapViewItem* row = currentRow();
    if (MemoryMap::isReadOnly() || !row || !row->parent())
        return;
    // The clone is taken from nodes, not rows. Without this step it would lack newly created
    // children and still hold those already deleted.
    syncDocument();
    delete sharedClipboard();
    // The clipboard gets a clone because the cut row and its node stay alive for undo; the two
    // copies then live and die independently.
    sharedClipboard() = MemoryMap::cloneElement(row->element);
    auto* parent = static_cast<MemoryMapViewItem*>(row->parent());
    undoList_.append({ parent, row, UndoRecord::Delete });
    detach(parent, row);
    changed();
}

void MemoryMapEdit::copy()
{
    MemoryMapViewItem* row = currentRow();
    if (!row)
        return;
    // As in cut(), the nodes must match the rows before they are cloned. Copying changes no
    // content, so it leaves no undo record and works on read-only documents.
    syncDocument();
    delete sharedClipboard();
    sharedClipboard() = MemoryMap::cloneElement(row->element);
}

void MemoryMapEdit::paste()
{
    MemoryMapViewItem* row = currentRow();
    if (!row || !sharedClipboard())
        return;
    // Cloning once more keeps the clipboard full, so the same content can be pasted repeatedly
    // with separate nodes each time.
    MemoryMapElement* copy = MemoryMap::cloneElement(sharedClipboard());
    buildItems(copy, row);
    // A kind that may not stand here got no row: nothing else owns the copy then.
    bool shown = false;
    // buildItems() returns nothing, so the row's children are searched for one that shows the
    // copy. A BitField pasted onto a MemorySegment, for instance, is not found.
    for (int i = 0; i < row->childCount() && !shown; ++i)
        shown = static_cast<MemoryMapViewItem*>(row->child(i))->element == copy;
    if (!shown)
        delete copy;
    else
        MemoryMap::computeAddresses(copy, row->element->address());
    changed();
}

void MemoryMapEdit::swapWithSibling(int step)
{
    // Moves the current row by exchanging order numbers with its neighbour and sorting again; a
    // step of -1 is up, 1 is down. With orders 7, 6, 5, moving the second row up gives it 7 and
    // its neighbour 6, so it sorts first. At either end of the list nothing happens.
    MemoryMapViewItem* row = currentRow();
    if (!row)
        return;
    QTreeWidgetItem* parent = row->parent();
    const int index = parent ? parent->indexOfChild(row) : indexOfTopLevelItem(row);
    const int count = parent ? parent->childCount() : topLevelItemCount();
    const int other = index + step;
    if (other < 0 || other >= count)
        return;
    auto* sibling
        = static_cast<MemoryMapViewItem*>(parent ? parent->child(other) : topLevelItem(other));
    std::swap(row->order, sibling->order);
    undoList_.append({ row, sibling, UndoRecord::Swap });
    resortParent(row);
    setCurrentItem(row);
    changed();
}

void MemoryMapEdit::moveup()
{
    swapWithSibling(-1);
}

void MemoryMapEdit::movedown()
{
    swapWithSibling(1);
}

void MemoryMapEdit::undo()
{
    if (undoList_.isEmpty())
        return;
    // For New and Delete records, a is the parent and b the row; for Swap both are siblings.
    // Undoing a deletion attaches the row again, undoing a creation detaches it, and a swap is its
    // own inverse.
    const UndoRecord record = undoList_.takeLast();
    switch (record.kind) {
    case UndoRecord::Swap:
        std::swap(record.a->order, record.b->order);
        // Either row would do here, as both stand under the same parent.
        resortParent(record.b);
        break;
    case UndoRecord::Delete:
        attach(record.a, record.b);
        break;
    case UndoRecord::New:
        detach(record.a, record.b);
        break;
    }
    redoList_.append(record);
    changed();
}

void MemoryMapEdit::redo()
{
    if (redoList_.isEmpty())
        return;
    // Mirrors undo(): a deletion detaches again and a creation attaches again, after which the
    // record goes back to the undo list.
    const UndoRecord record = redoList_.takeLast();
    switch (record.kind) {
    case UndoRecord::Swap:
        std::swap(record.a->order, record.b->order);
        resortParent(record.a);
        break;
    case UndoRecord::Delete:
        detach(record.a, record.b);
        break;
    case UndoRecord::New:
        attach(record.a, record.b);
        break;
    }
    undoList_.append(record);
    changed();
}

void MemoryMapEdit::newProcessor()
{
    createNode(contextItem_, MemoryMapElement::Processor);
}

void MemoryMapEdit::newSegment()
{
    createNode(contextItem_, MemoryMapElement::MemorySegment);
}

void MemoryMapEdit::newSection()
{
    createNode(contextItem_, MemoryMapElement::ProgramSection);
}

void MemoryMapEdit::newRegister()
{
    createNode(contextItem_, MemoryMapElement::Register);
}

void MemoryMapEdit::newRegisterGroup()
{
    createNode(contextItem_, MemoryMapElement::RegisterGroup);
}

void MemoryMapEdit::newBitField()
{
    createNode(contextItem_, MemoryMapElement::BitField);
}

// Renaming and properties.

void MemoryMapEdit::itemRenamed(QTreeWidgetItem* item, int column, const QString& text)
{
    auto* row = static_cast<MemoryMapViewItem*>(item);
    if (!row || MemoryMap::isReadOnly())
        return;
    // refresh() writes row texts, and each write would call this method again through itemChanged
    // if the flag were off.
    building = true;
    if (column == 0) {
        row->element->setName(text);
    } else if (column == 1) {
        row->element->setStart(text);
        // Shows the text as the element now returns it, which need not be the text that was typed.
        row->refresh();
        resortParent(row);
    } else if (column == 2) {
        row->element->setSize(text);
        row->refresh();
    }
    building = false;
    changed();
    // Builds the property sheet again so that it shows the new value. The sheet's own edits avoid
    // this path by keeping building on, since the value being set would be deleted.
    selectionChanged();
}

void MemoryMapEdit::selectionChanged()
{
    // Builds the property sheet for the current row: name and type first, then the properties that
    // belong to its kind. Root and Processor have only those two. With no current row the previous
    // sheet is left as it is.
    MemoryMapViewItem* row = currentRow();
    if (!row)
        return;
    using namespace MemoryMapProperties;
    MemoryMapElement* node = row->element;
    const bool documentReadOnly = MemoryMap::isReadOnly();
    auto* list = new PropertyValueList(true);
    // Creates a value bound to this editor and row. A read-only document locks all of them;
    // alwaysReadOnly locks those that are derived, such as the node type and the end address, even
    // in a writable one.
    auto add = [&](PropertyClass* definition, const QString& text, bool alwaysReadOnly = false) {
        auto* value = new MemoryMapPropertyValue(definition, this, row, text);
        value->setReadOnly(documentReadOnly || alwaysReadOnly);
        value->setAutoDelete(true);
        list->append(value);
    };
    const QString endAddress = endAddressText(node);
    // The start and size rows keep the end address row in step.
    auto addEndAddress = [&] {
        add(endAddressProperty, endAddress, true);
        auto* end = static_cast<MemoryMapPropertyValue*>(list->last());
        for (PropertyValue* value : *list)
            if (value->propertyClass() == startAddressProperty
                || value->propertyClass() == sizeProperty)
                static_cast<MemoryMapPropertyValue*>(value)->setEndAddress(end);
    };
    add(nameProperty, row->text(0));
    add(nodeTypeProperty, node->kindName(), true);
    switch (node->kind()) {
    case MemoryMapElement::MemorySegment:
        // Without a memory definition a segment is shown with name and type alone, in line with
        // the tree, which then has no address and size columns.
        if (memoryDefinition_) {
            add(startAddressProperty, node->start());
            add(startAddressSymbolProperty, node->addressSymbol());
            add(sizeProperty, node->size());
            add(sizeSymbolProperty, node->sizeSymbol());
            addEndAddress();
            add(accessTypeProperty, node->access());
        }
        break;
    case MemoryMapElement::Register:
        add(startAddressProperty, node->start());
        add(startAddressSymbolProperty, node->addressSymbol());
        add(sizeProperty, node->size());
        add(accessTypeProperty, node->access());
        break;
    case MemoryMapElement::ProgramSection:
        add(alignmentProperty, node->alignment());
        add(startAddressProperty, node->start());
        add(sizeProperty, node->size());
        add(runInProperty, node->runIn());
        add(loadProperty, node->load());
        add(inputSectionsProperty, node->inputSections());
        break;
    case MemoryMapElement::RegisterGroup:
        add(startAddressProperty, node->start());
        add(startAddressSymbolProperty, node->addressSymbol());
        add(sizeProperty, node->size());
        add(sizeSymbolProperty, node->sizeSymbol());
        addEndAddress();
        break;
    case MemoryMapElement::BitField:
        // Bit fields show the parsed numbers in decimal rather than the texts kept in the node, so
        // a size written as 0x10 and read as 16 would appear as 16.
        add(bitLengthProperty, QString::number(node->sizeValue()));
        add(bitOffsetProperty, QString::number(node->address()));
        break;
    default:
        break;
    }
    // The window receives the list together with the set; when there is no window nobody takes it,
    // so it is deleted here.
    if (PropertiesWindowInterface* window = propertiesWindow())
        window->addPropertySet(
            propertiesKey, nullptr, row->text(0) + QStringLiteral(" Properties"), list, true);
    else
        delete list;
}

void MemoryMapEdit::properties()
{
    PropertiesWindowInterface* window = propertiesWindow();
    if (!window)
        return;
    // The set itself was filled by selectionChanged(); this only brings it to the front and moves
    // the focus there.
    window->showPropertySet(propertiesKey);
    if (VindleHost* host = vindleHost())
        host->focusWindow(window->widget());
}

void MemoryMapEdit::addToWatch()
{
    // Acts on the row of the last context menu, not on the current row, and does nothing when
    // there is no such row or no host.
    if (!contextItem_)
        return;
    if (MemoryMapEditHost* host = memoryMapEditHost())
        host->addWatch(contextItem_->text(0), contextItem_->element->registerExpression());
}

void MemoryMapEdit::locateMemory()
{
    if (!contextItem_)
        return;
    if (MemoryMapEditHost* host = memoryMapEditHost())
        host->showMemory(contextItem_->element->address(), contextItem_->element->sizeValue());
}

void MemoryMapEdit::setOpenBelow(QTreeWidgetItem* item, bool open)
{
    item->setExpanded(open);
    for (int i = 0; i < item->childCount(); ++i)
        setOpenBelow(item->child(i), open);
}

void MemoryMapEdit::setAllOpen()
{
    // When a context menu was opened on a row, only its branch is affected; without one, all
    // top-level rows are.
    if (contextItem_) {
        setOpenBelow(contextItem_, true);
        return;
    }
    for (int i = 0; i < topLevelItemCount(); ++i)
        setOpenBelow(topLevelItem(i), true);
}

void MemoryMapEdit::setAllClosed()
{
    if (contextItem_) {
        setOpenBelow(contextItem_, false);
        return;
    }
    for (int i = 0; i < topLevelItemCount(); ++i)
        setOpenBelow(topLevelItem(i), false);
}

// Context menu.

void MemoryMapEdit::contextMenuEvent(QContextMenuEvent* event)
{
    // itemAt() wants viewport coordinates, so the global position is mapped. Over empty space the
    // item is null, and contextMenuRequested() then shows no menu.
    QTreeWidgetItem* item = itemAt(viewport()->mapFromGlobal(event->globalPos()));
    contextMenuRequested(item, event->globalPos(), item ? columnAt(event->pos().x()) : -1);
    event->accept();
}

void MemoryMapEdit::contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int)
{
    auto* row = static_cast<MemoryMapViewItem*>(item);
    if (!row)
        return;
    // Remembered beyond the menu, because the commands started from it read their target from
    // here.
    contextItem_ = row;
    VindlePopupMenu menu(this);
    // Adds one of the editor's own commands, while the next helper adds one from the application's
    // table. Both skip a name that is not found, so the menu simply comes out shorter.
    auto own = [&](const char* name) {
        if (VindleAction* action = command(QString::fromLatin1(name)))
            menu.addAction(action);
    };
    auto shared = [&](const char* name) {
        if (QAction* action = tableCommand(QString::fromLatin1(name)))
            menu.addAction(action);
    };
    const int kind = row->element->kind();
    const bool readOnly = MemoryMap::isReadOnly();
    // A read-only document offers only commands that look at memory or copy; everything that would
    // change the rows is in the other branch.
    if (readOnly) {
        if (kind == MemoryMapElement::MemorySegment) {
            if (memoryDefinition_)
                shared("DebugLocateMemory");
            menu.insertSeparator();
        } else if (kind == MemoryMapElement::Register) {
            shared("DebugLocateMemory");
            shared("DebugAddToWatch");
            menu.insertSeparator();
        } else if (kind == MemoryMapElement::RegisterGroup) {
            shared("DebugLocateMemory");
            menu.insertSeparator();
        }
    } else {
        // Order 0 marks rows sorted by address, where exchanging numbers would move nothing, so
        // the move commands are limited to numbered rows.
        if (kind != MemoryMapElement::Root && row->order != 0) {
            QTreeWidgetItem* parent = row->parent();
            const int index = parent ? parent->indexOfChild(row) : indexOfTopLevelItem(row);
            const int count = parent ? parent->childCount() : topLevelItemCount();
            // The first row gets no Move Up and the last no Move Down: with two siblings, index 0
            // offers only down (0 + 1 < 2) and index 1 only up.
            if (index > 0)
                own("MemoryMapMoveUp");
            if (index + 1 < count)
                own("MemoryMapMoveDown");
            menu.insertSeparator();
        }
        switch (kind) {
        case MemoryMapElement::MemorySegment:
            own("NewProgramSection");
            if (memoryDefinition_) {
                own("NewRegister");
                own("NewRegisterGroup");
                menu.insertSeparator();
                shared("DebugLocateMemory");
                menu.insertSeparator();
            }
            break;
        case MemoryMapElement::Register:
            own("NewBitField");
            menu.insertSeparator();
            shared("DebugLocateMemory");
            menu.addAction(
                QStringLiteral("Add To &Watch Window"), this, &MemoryMapEdit::addToWatch);
            menu.insertSeparator();
            break;
        case MemoryMapElement::RegisterGroup:
            own("NewRegister");
            menu.insertSeparator();
            shared("DebugLocateMemory");
            menu.insertSeparator();
            break;
        case MemoryMapElement::Root:
        case MemoryMapElement::Processor:
            own("NewMemorySegment");
            if (memoryDefinition_)
                own("NewRegisterGroup");
            menu.insertSeparator();
            break;
        default:
            break;
        }
    }
    if (row->childCount() > 0) {
        menu.addAction(QStringLiteral("E&xpand all"), this, &MemoryMapEdit::setAllOpen);
        menu.addAction(QStringLiteral("Co&llapse all"), this, &MemoryMapEdit::setAllClosed);
        menu.insertSeparator();
    }
    if (!readOnly)
        shared("EditCut");
    shared("EditCopy");
    if (!readOnly) {
        shared("EditPaste");
        shared("EditDelete");
    }
    menu.insertSeparator();
    menu.addAction(QStringLiteral("Pr&operties"), this, &MemoryMapEdit::properties);
    // The menu is a local object, so a runner must be done with the pointer by the time it
    // returns.
    if (menuRunner())
        menuRunner()(&menu, point);
    else
        menu.exec(point);
}

void MemoryMapEdit::focusInEvent(QFocusEvent* event)
{
    // Counts nested focus events: if handling one gives the focus to this editor again, the inner
    // call runs at depth 2 and stays silent. The count is still raised during the signal, so
    // listeners that set the focus do not start a loop.
    ++focusDepth;
    VindleListView::focusInEvent(event);
    if (focusDepth == 1)
        emit editorFocused();
    --focusDepth;
}

// Files.

bool MemoryMapEdit::load(const Path& newPath)
{
    if (modified) {
        CodeEditMessage question;
        question.parent = this;
        question.icon = CodeEditMessage::Warning;
        question.caption = QStringLiteral("Save");
        question.text = QStringLiteral("Do you want to save the changes made to %1?")
                            .arg(QDir::toNativeSeparators(path_.toString()));
        question.buttons = { QStringLiteral("&Yes"), QStringLiteral("&No") };
        question.defaultButton = 0;
        question.escapeButton = 1;
        // The answer is the index of the button, so 0 is Yes. A document without a path has
        // nowhere to be written yet and goes through Save As.
        if (askCodeEditMessage(question) == 0) {
            if (!path_.isEmpty())
                save();
            else
                saveAs();
        }
    }
    const QString name = newPath.toString();
    // Read into a document of its own first: a file that cannot be read leaves this one,
    // its rows and its history as they were.
    bool loaded = false;
    {
        MemoryMap probe;
        loaded = probe.load(name);
    }
    if (loaded) {
        // The rows and the detached branches point at nodes of the old document, so they have to
        // go before MemoryMap::load() replaces it.
        clearRows();
        loaded = MemoryMap::load(name);
        path_ = newPath;
        if (loaded) {
            modified = false;
            // The device files of the installation are shown, not changed: Save asks
            // where a changed copy goes.
            if (isInstallationDeviceFile(name))
                readOnly = true;
            buildItems(root(), nullptr);
            // Only the first top-level row is opened here; load() with the file chooser opens all
            // levels afterwards.
            if (topLevelItemCount() > 0)
                topLevelItem(0)->setExpanded(true);
        }
    }
    setWindowTitle(QFileInfo(name).fileName());
    lastModified = QFileInfo(name).lastModified();
    return loaded;
}

bool MemoryMapEdit::load()
{
    FileChooserRequest request;
    request.kind = FileChooserRequest::OpenFile;
    request.parent = this;
    request.caption = QStringLiteral("Open");
    request.filter = QStringLiteral("*.xml");
    const QString name = chooseFile(request);
    // An empty name means the chooser was left without a choice, and the present document stays
    // untouched.
    if (name.isEmpty())
        return false;
    const bool loaded = load(Path(name));
    for (int i = 0; i < topLevelItemCount(); ++i)
        setOpenBelow(topLevelItem(i), true);
    return loaded;
}

bool MemoryMapEdit::saveTo(const QString& name)
{
    // The file is written from the nodes, so created, deleted and moved rows reach it only through
    // this step. Detached branches are unlinked from their parents here and are therefore not
    // written.
    syncDocument();
    if (!MemoryMap::save(name)) {
        // Nothing is lost: the history and the detached rows stay until a write succeeds.
        CodeEditMessage warning;
        warning.parent = this;
        warning.icon = CodeEditMessage::Warning;
        warning.caption = QStringLiteral("Save");
        warning.text = documentWriteWarning(
            QDir::toNativeSeparators(name), QString::fromStdString(writeCause), writeFailure);
        askCodeEditMessage(warning);
        return false;
    }
    // Once written, earlier steps can no longer be undone: the detached rows are freed and both
    // history lists emptied.
    discardHistory();
    path_ = Path(name);
    modified = false;
    // Decided again from the new place, so a copy saved outside the installation becomes editable
    // while one saved into its targets folder is locked.
    readOnly = isInstallationDeviceFile(name) || !QFileInfo(name).isWritable();
    lastModified = QFileInfo(name).lastModified();
    emit saved(static_cast<Edit*>(this));
    emit finished();
    return true;
}

bool MemoryMapEdit::save()
{
    // A read-only document is not written over its own file; the user is asked for another name
    // instead.
    if (MemoryMap::isReadOnly())
        return saveAs();
    return saveTo(path_.toString());
}

bool MemoryMapEdit::saveAs()
{
    // Asks until a usable name is given. A read-only target or a No to overwriting asks again,
    // Cancel or an empty name gives up with false, and a failed write returns false without
    // another question.
    for (;;) {
        CodeEditFileQuestion question;
        question.parent = this;
        question.caption = QStringLiteral("Save As");
        question.filter = QStringLiteral("*.xml");
        question.objectName = QStringLiteral("saver");
        if (!path_.isEmpty())
            question.start = QFileInfo(path_.toString()).absolutePath();
        QString name = askCodeEditSaveFileName(question);
        if (name.isEmpty())
            return false;
        if (!name.contains(QLatin1Char('.')))
            name += QStringLiteral(".xml");
        const QFileInfo info(name);
        if (info.exists()) {
            CodeEditMessage warning;
            warning.parent = this;
            warning.icon = CodeEditMessage::Warning;
            warning.caption = QStringLiteral("WARNING");
            if (!info.isWritable()) {
                warning.text = QStringLiteral("File Exists \nand is read only");
                askCodeEditMessage(warning);
                continue;
            }
            warning.text = QStringLiteral("File Exists Overwrite?");
            warning.buttons
                = { QStringLiteral("&Yes"), QStringLiteral("&No"), QStringLiteral("Cancel") };
            warning.escapeButton = 2;
            const int answer = askCodeEditMessage(warning);
            if (answer == 1)
                continue;
            // Yes is 0 and falls through to the write, No is 1 and was handled above, so what is
            // left is Cancel, which is also what the escape key gives.
            if (answer != 0)
                return false;
        }
        const bool written = saveTo(name);
        if (written) {
            setWindowTitle(QFileInfo(name).fileName());
            emit renamed(static_cast<Edit*>(this));
        }
        return written;
    }
}

bool MemoryMapEdit::saveAndClose()
{
    save();
    close(true);
    return true;
}

bool MemoryMapEdit::close(bool alsoDelete)
{
    // A result of -1 means that the window should stay open. The delete attribute is set only
    // after this test, so a refused close leaves no deletion pending for the next one.
    if (querySave() == -1)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    // QWidget::close() calls closeEvent(), which would ask the same question again; the flag tells
    // it that the answer is already known.
    closingAsked = true;
    const bool closed = QWidget::close();
    // The editor still exists here even with WA_DeleteOnClose, because Qt deletes such a widget
    // later, from the event loop.
    closingAsked = false;
    return closed;
}

void MemoryMapEdit::closeEvent(QCloseEvent* event)
{
    // A close that did not come through close(bool), such as one from the window frame, has not
    // been asked about yet. Ignoring the event keeps the window open.
    if (!closingAsked && querySave() == -1) {
        event->ignore();
        return;
    }
    VindleListView::closeEvent(event);
}

QString MemoryMapEdit::positionText() const
{
    // Read-only wins over modified, so a locked document reads "Displaying" whatever its state. A
    // changed, writable document at /tmp/a.xml gives "Editing ( /tmp/a.xml )" on a system with
    // forward slashes.
    QString text = MemoryMap::isReadOnly() ? QStringLiteral("Displaying ( ")
        : modified                         ? QStringLiteral("Editing ( ")
                                           : QStringLiteral("Ready to edit ( ");
    if (!path_.isEmpty())
        text += QDir::toNativeSeparators(path_.toString());
    return text + QStringLiteral(" )");
}

bool MemoryMapEdit::isCommandEnabled(int id) const
{
    const bool writable = !MemoryMap::isReadOnly();
    // Ids that are not listed are disabled. 7 and 10 need a current row and a writable document,
    // 29 needs a filled clipboard as well, and 38 and 39 follow the undo and redo lists.
    switch (id) {
    case 2:
        return writable;
    case 3:
    case 16:
    case 107:
    case 108:
    case 109:
    case 110:
        return true;
    case 7:
    case 10:
        return currentItem() && writable;
    case 29:
        return currentItem() && writable && sharedClipboard();
    case 38:
        return !undoList_.isEmpty();
    case 39:
        return !redoList_.isEmpty();
    default:
        return false;
    }
}
