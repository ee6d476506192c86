#pragma once

#include "buildsystem/MemoryMap.h"
#include "core/PropertyValue.h"
#include "ide/editors/code/Edit.h"
#include "ide/widgets/VindleListView.h"

#include <QList>
#include <QSet>

#include <cstdint>
#include <functional>

class MemoryMapEdit;
class QMenu;
class VindleAction;

// One row of the memory-map editor: a node of the document, ordered by its placement
// number or, without one, by its start address (highest first).
class MemoryMapViewItem : public VindleListViewItem {
public:
    MemoryMapViewItem(QTreeWidget* view, MemoryMapElement* element);
    MemoryMapViewItem(QTreeWidgetItem* parent, MemoryMapElement* element);

    bool operator<(const QTreeWidgetItem& other) const override;
    // The texts and the image from the node.
    void refresh();

    std::uint32_t order = 0;
    MemoryMapElement* element;
};

// One property of the selected node in the Properties window; edits go straight into the
// node.
class MemoryMapPropertyValue : public PropertyValue {
public:
    MemoryMapPropertyValue(PropertyClass* definition, MemoryMapEdit* editor,
        MemoryMapViewItem* item, const QString& text);

    QString stringValue() const override { return text; }
    void setStringValue(const QString& value) override;
    // The read-only end address of the same sheet, which follows the start and the size.
    void setEndAddress(MemoryMapPropertyValue* value) { endAddress = value; }

private:
    MemoryMapEdit* editor;
    MemoryMapViewItem* item;
    QString text;
    MemoryMapPropertyValue* endAddress = nullptr;
};

// The document window of memory definition and section placement files: the document's
// nodes as a tree, with the selected node's attributes in the Properties window.
class MemoryMapEdit : public VindleListView, public Edit, public MemoryMap {
    Q_OBJECT

public:
    struct UndoRecord {
        enum Kind { Swap = 0, Delete = 1, New = 2 };
        MemoryMapViewItem* a;
        MemoryMapViewItem* b;
        int kind;
    };

    MemoryMapEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, bool memoryDefinition);
    ~MemoryMapEdit() override;

    // The program-wide tree last copied or cut.
    static MemoryMapElement* clipboard();
    static void clearClipboard();
    // Runs the context menu; tests install their own.
    static void setMenuRunner(std::function<void(QMenu*, const QPoint&)> runner);

    bool memoryDefinition() const { return memoryDefinition_; }
    const QList<UndoRecord>& undoList() const { return undoList_; }
    const QList<UndoRecord>& redoList() const { return redoList_; }
    int detachedCount() const { return int(detachedItems.size()); }
    MemoryMapViewItem* contextItem() const { return contextItem_; }
    void setContextItem(MemoryMapViewItem* item) { contextItem_ = item; }
    MemoryMapViewItem* currentRow() const;
    VindleAction* command(const QString& name) const;

    // Keeps the document's links in step with the rows.
    void syncDocument();
    bool saveTo(const QString& path);
    void discardHistory();

    // Edit.
    Path path() const override { return path_; }
    void setModState(ModState, bool) override { }
    bool load(const Path& path) override;
    bool isModified() const override { return modified; }
    bool isReadOnly() const override { return MemoryMap::isReadOnly(); }
    QString positionText() const override;
    bool close(bool alsoDelete) override;
    void setCaption(const QString& text) override { setWindowTitle(text); }
    bool isCommandEnabled(int id) const override;

protected:
    // The view's own selection handler stays reachable beside the slot of the same name.
    using VindleListView::selectionChanged;

signals:
    void saved();
    void renamed();
    void finished();
    void saved(Edit* edit);
    void renamed(Edit* edit);
    void editorFocused();

public slots:
    bool saveAndClose();
    // Also File > Save, which the main window finds by this slot's name.
    bool save() override;
    bool close() { return close(true); }
    void undo();
    void redo();
    // Asks for a file and opens it, with every row open.
    bool load();
    bool saveAs();
    // Marks the document changed.
    void changed();
    void selectionChanged();
    void cut();
    void copy();
    void paste();
    void del();
    void moveup();
    void movedown();
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& point, int column);
    void itemRenamed(QTreeWidgetItem* item, int column, const QString& text);
    void newProcessor();
    void newSegment();
    void newSection();
    void newRegister();
    void newRegisterGroup();
    void newBitField();
    void addToWatch();
    void locateMemory();
    void setAllOpen();
    void setAllClosed();
    void properties();

protected:
    void focusInEvent(QFocusEvent* event) override;
    // Of the header's sections only "Address" answers a click.
    bool eventFilter(QObject* watched, QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    // A close that does not come through close(bool) (a tab group's close button) asks too.
    void closeEvent(QCloseEvent* event) override;

private:
    friend class MemoryMapPropertyValue;
    void buildItems(MemoryMapElement* first, MemoryMapViewItem* parent);
    void createNode(MemoryMapViewItem* parent, int kind);
    void detach(MemoryMapViewItem* parent, MemoryMapViewItem* item);
    void attach(MemoryMapViewItem* parent, MemoryMapViewItem* item);
    void swapWithSibling(int step);
    void resortParent(QTreeWidgetItem* item);
    void setOpenBelow(QTreeWidgetItem* item, bool open);
    void clearRows();

    bool modified = false;
    // Set while close(bool) closes the widget, having asked already.
    bool closingAsked = false;
    QList<UndoRecord> undoList_;
    QList<UndoRecord> redoList_;
    QSet<MemoryMapViewItem*> detachedItems;
    Path path_;
    std::int32_t nextOrder = 1;
    MemoryMapViewItem* contextItem_ = nullptr;
    QList<VindleAction*> commands;
    std::int32_t focusDepth = 0;
    bool memoryDefinition_;
    bool building = false;
};
