#pragma once

#include "core/Path.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/BreakpointItems.h"
#include "ide/debugwindows/DisassemblyBreakpoints.h"
#include "ide/editors/ide/EditorNeighbours.h"
#include "ide/services/SessionObject.h"

#include <QPointer>
#include <QWidget>

#include <vector>

class ESContext;
class PropertyClass;
class QToolBar;
class VindleAction;
class VindleListView;
class VindlePopupMenu;

// The IDE's breakpoints: a tree of groups and their breakpoint rows, and the one owner of
// every breakpoint. Editors' margins, the call stack, the disassembly views, the symbol
// browser, the session and scripts set, toggle and ask for breakpoints only here. While a
// program is debugged the enabled rows are kept set in the debugger.
class BreakpointWindow : public QWidget,
                         public SessionObject,
                         public EditorBreakpoints,
                         public BreakpointAccess {
    Q_OBJECT

public:
    explicit BreakpointWindow(QWidget* parent);
    ~BreakpointWindow() override;

    // The program's one breakpoints window, or null.
    static BreakpointWindow* instance();
    // True while the IDE is running or stopped in a debugged program.
    static bool isDebugging();

    VindleListView* listView() const { return list; }
    QToolBar* toolBar() const { return tools; }

    // The source breakpoint row at (path, line, mode), line -1 matching any; while
    // debugging, failing that, the row holding the debugger's breakpoint at that code.
    BreakpointListItem* findBreakpoint(const Path& path, int line, int mode);
    BreakpointListItem* findBreakpointByText(const QString& text);
    BreakpointGroupItem* findGroup(const QString& name);
    int breakpointState(const Path& path, int line, int mode) override;
    int breakpointStateByText(const QString& text) override;
    // Tells the editors, then gives the row the state (1 deletes it).
    void setItemState(BreakpointListItem* row, int state);
    void setStateOfRows(QTreeWidgetItem* first, int state);
    void setAllStates(int state);
    // Empties every group but the target's built-in ones: the solution they belonged to
    // was closed.
    void clearSourceBreakpoints();
    void deleteGroupByName(const QString& name);
    void enableGroupByName(const QString& name);
    void disableGroupByName(const QString& name);
    void editItem(BreakpointListItem* row);
    // Every breakpoint row in display order.
    const std::vector<BreakpointListItem*>& breakpointRows();

    // For the disassembly and intermixed views: the Expression row "0x<address>" that a
    // state-2 toggle of an address line makes, deletes or answers.
    void toggleAddressBreakpoint(uint32_t address);
    int addressBreakpointState(uint32_t address);

    // The call stack's and the disassembly views' side (BreakpointAccess).
    void setBreakpointByText(const QString& text, int state) override;
    void addExpressionBreakpoint(const QString& text) override;
    void toggleBreakpoint(const Path& path, int line, int mode) override;

    // The code editors' side (EditorBreakpoints).
    void setBreakpoint(const Path& path, int line, int mode, int kind) override;
    void setExpressionBreakpoint(const QString& path, int line, const QString& expression) override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;

    // Defines the global script object Breakpoint in the context.
    static void createScriptObject(ESContext* context);

public slots:
    // Selects and shows the row of the breakpoint at (path, line from 1, mode), if any; the
    // main window follows the code editor's caret with it.
    void selectBreakpoint(const Path& path, int line, int mode);
    void setBreakpoint(const Path& path, int line, SymbolicDebuggerInterface::debugMode mode,
        BreakpointState state);
    void setBreakpoint(
        const Path& path, int line, const QString& expression, BreakpointState state);
    void newBreakpoint();
    void setBreakpoint(const Path& path, int line, const QString& expression);
    void toggleBreakpoint(const Path& path, int line, SymbolicDebuggerInterface::debugMode mode);
    void contextMenuRequested(QTreeWidgetItem* row, const QPoint& point, int column);
    void goToSource();
    void doubleClicked();
    void toggleBreakpointEnable();
    void deleteBreakpoint();
    void disableAllBreakpoints();
    void enableAllBreakpoints();
    void deleteAllBreakpoints();
    void disableBreakpointGroup();
    void enableBreakpointGroup();
    void nextBreakpoint();
    void previousBreakpoint();
    void newBreakpointGroup();
    void deleteBreakpointGroup();
    void setActiveGroup();
    void setActiveGroup(BreakpointGroupItem* group);
    BreakpointGroupItem* createGroup(const QString& name);
    void editorLinesChanged(const Path& path, int start, int delta);
    void del();
    BreakpointGroupItem* activeGroup();
    BreakpointGroupItem* defaultGroup();
    void editBreakpoint();
    void chainFrom();
    void removeChain();
    void showProperties(QTreeWidgetItem* row);
    void properties();

    // The main window's debug life cycle.
    int refreshStates();
    // While debugging: the number of enabled breakpoints the debugger could not place, with
    // the first one's reason; 0 when one of them was placed or none is enabled.
    int unplacedBreakpoints(QString& reason);
    void showHitBreakpoint();
    void forgetDebuggerBreakpoints();
    void loadBuiltinGroups();
    // The end of a debug session, as the shell announces it.
    void endSession() { forgetDebuggerBreakpoints(); }

signals:
    void sourceBreakpointStateChanged(
        const Path& path, SymbolicDebuggerInterface::debugMode mode, int line);

private:
    BreakpointListItem* selectedBreakpoint() const;
    BreakpointGroupItem* selectedGroup() const;
    BreakpointListItem* newRow(BreakpointGroupItem* group);
    void selectAndShow(QTreeWidgetItem* row);
    void repaintStep();
    void defineProperties();
    void addCommand(VindlePopupMenu* menu, const char* name);

    VindleListView* list = nullptr;
    QToolBar* tools = nullptr;
    QPointer<BreakpointGroupItem> active;
    QPointer<BreakpointGroupItem> defaultGroupRow;
    VindleAction* goToSourceAction = nullptr;
    std::vector<PropertyClass*> definitions;
    std::vector<BreakpointListItem*> rowCache;
    bool rowCacheValid = false;
};
