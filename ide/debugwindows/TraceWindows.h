#pragma once

#include "ide/debugwindows/DisplayWindow.h"
#include "ide/services/SessionObject.h"
#include "ide/widgets/VindleListView.h"

#include <cstdint>

class QAction;

// One executed code address of the execution counts and how often it ran.
class EListViewItem : public VindleListViewItem {
public:
    EListViewItem(QTreeWidget* list, int32_t count, uint32_t address, const QString& file, int line,
        const QString& function);

    // Count and address compare as numbers, the other columns as their texts: -1, 0 or 1.
    int compare(const QTreeWidgetItem* other, int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;

    int32_t count;
    uint32_t address;
};

// One entry of the recorded trace; rows keep the order of the trace.
class TListViewItem : public VindleListViewItem {
public:
    TListViewItem(QTreeWidget* list, QTreeWidgetItem* after, uint32_t entry, uint32_t ticks,
        const QString& description, const QString& function, uint32_t address);

    // Entry and ticks compare as unsigned numbers, the other columns as their texts.
    int compare(const QTreeWidgetItem* other, int column) const;
    bool operator<(const QTreeWidgetItem& other) const override;

    uint32_t entry;
    uint32_t ticks;
    uint32_t address;
};

// For each executed code address of the connected target: how often it ran, and where
// in the source it is. A double click makes the address the debugger's context.
class ExecutionCountWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT

public:
    explicit ExecutionCountWindow(QWidget* parent = nullptr);

    VindleListView* list() const { return listView; }

    void updateDisplay() override;
    bool canSaveText() override { return true; }
    QStringList textLines() override;
    // The window keeps nothing between sessions.
    void saveSession(QDomDocument&, QDomElement&) override { }
    void loadSession(const QDomDocument&, const QDomElement&) override { }

public slots:
    void gotoSource(QTreeWidgetItem* item);
    void reset() override;

private:
    VindleListView* listView;
};

// The trace the connected target recorded, one row per event of the chosen kind with the
// ticks since the one before. Its menu switches tracing on and off, chooses wrapping and
// the kind, and empties the trace; the settings reach the target at each debug start.
class TraceWindow : public DisplayWindow, public SessionObject {
    Q_OBJECT

public:
    // The kinds of events a target can trace, one bit each.
    enum TraceKind { Instructions = 1, Jumps = 2, Breakpoints = 4, Cycles = 8 };
    // The menu entries, as activated(int) tells them apart.
    enum MenuId { EnabledId, WrapId, InstructionsId, JumpsId, BreakpointsId, CyclesId, ResetId };

    explicit TraceWindow(QWidget* parent = nullptr);

    VindleListView* list() const { return listView; }
    bool tracingEnabled() const { return enabled; }
    bool wrapsOnFull() const { return wrap; }
    int kind() const { return traceKind; }

    void updateDisplay() override;
    bool canSaveText() override { return true; }
    QStringList textLines() override;
    void addMenuItems(QMenu* menu) override;
    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

public slots:
    void gotoSource(QTreeWidgetItem* item);
    void reset() override;
    void start() override;
    void activated(int id);

private:
    VindleListView* listView;
    bool enabled = true;
    bool wrap = true;
    int traceKind = Instructions;
};

// Registers both windows with start-up: "ExecutionTraceWindow" and "ExecutionCountsWindow".
void registerTraceWindows();
