#pragma once

#include "ide/widgets/VindleListView.h"
#include "script/ESClass.h"

#include <QWidget>

#include <cstdint>
#include <memory>

class ESContext;
class ThreadsWindow;
class VindlePopupMenu;

// One thread as the project's script reports it, with the thread's saved registers in the
// processor's register order, or none.
class ThreadsWindowListViewItem : public VindleListViewItem {
public:
    ThreadsWindowListViewItem(QTreeWidget* parent, QTreeWidgetItem* after, const QString& id,
        const QString& priority, const QString& state, uint32_t registerCount,
        std::unique_ptr<uint32_t[]> registers);
    ThreadsWindowListViewItem(QTreeWidgetItem* parent, QTreeWidgetItem* after, const QString& id,
        const QString& priority, const QString& state, uint32_t registerCount,
        std::unique_ptr<uint32_t[]> registers);

    uint32_t registerCount;
    std::unique_ptr<uint32_t[]> registers;
};

// The Threads object of the threads window's script context: clear, newqueue and add fill
// the window's list with queue rows and the thread rows under them.
class ThreadsWindowScriptObjectClass : public ESClass {
public:
    enum BuiltinId { ClearId = 0, NewQueueId = 1, AddId = 2 };

    explicit ThreadsWindowScriptObjectClass(ThreadsWindow* window);

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;

    ThreadsWindow* window;
    QTreeWidgetItem* lastThread = nullptr;
    QTreeWidgetItem* currentQueue = nullptr;
};

// The threads of the debugged program, grouped in queues, as the project's script
// "threads.js" reports them at each stop. The script runs in a context of its own that
// holds only the engine's objects, Debug and Threads. Double-clicking a thread with saved
// registers makes them the debugger's register context.
class ThreadsWindow : public QWidget {
    Q_OBJECT

public:
    explicit ThreadsWindow(QWidget* parent = nullptr);
    ~ThreadsWindow() override;

    VindleListView* threadList() const { return list; }
    bool isUpToDate() const { return upToDate; }
    bool hasContext() const { return context != nullptr; }
    // The right-button menu: "&Refresh" repaints, "Reload &Script" reads the script again.
    void buildContextMenu(VindlePopupMenu* menu);

public slots:
    // Drops the script's context and empties the list: the program runs or debugging ended.
    void reset();
    // The program stopped: a visible window refreshes now, a hidden one when next shown.
    void invalidate();
    void reload();
    void locate(QTreeWidgetItem* item);
    void clearSelection();

protected:
    void showEvent(QShowEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void refresh();
    void installThreadsObject(ESContext* scriptContext);
    void runScript(const QString& text);

    VindleListView* list;
    ThreadsWindowScriptObjectClass* scriptObject = nullptr;
    std::unique_ptr<ESContext> context;
    bool upToDate = true;
};

// Registers the window with start-up, under the GUI name "ThreadsWindow".
void registerThreadsWindow();
