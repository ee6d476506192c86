#pragma once

#include "core/Path.h"
#include "ide/widgets/VindleListView.h"

#include <QObject>
#include <QString>

#include <cstdint>

class DebuggerBreakpoint;

// The state of a breakpoint row, as the window's slots and the editors' margins pass it.
enum BreakpointState {
    // Giving a row this state deletes it.
    NoBreakpoint = 1,
    // While debugging also set in the debugger.
    BreakpointEnabled = 2,
    // Never set in the debugger.
    BreakpointDisabled = 3,
    // Enabled, but the debugger could not set it.
    BreakpointInvalid = 4,
};

// The row numbers that tell the breakpoint window's rows apart.
enum BreakpointRowKind {
    BreakpointRow = 0x4000,
    BreakpointGroupRow = 0x4001,
    BreakpointChainedFromRow = 0x4002,
};
// The kind of a row of the breakpoint window's tree; 0 for any other row.
int breakpointRowKind(const QTreeWidgetItem* row);

// One breakpoint as the user defined it, and while a program is debugged the debugger's
// breakpoint made for it. Setting the state is the one way breakpoints reach the debugger
// and leave it. The stored properties are what the session keeps of a row, read back in
// this order.
class BreakpointListItem : public QObject, public VindleListViewItem {
    Q_OBJECT
    Q_PROPERTY(int state READ state WRITE setState)
    Q_PROPERTY(QString group READ group WRITE setGroup)
    Q_PROPERTY(int triggertype MEMBER triggertype)
    Q_PROPERTY(int counter MEMBER counter)
    Q_PROPERTY(QString chainFrom READ chainFrom WRITE setChainFrom)
    Q_PROPERTY(int actiontype MEMBER actiontype)
    Q_PROPERTY(QString filename READ filenameText WRITE setFilenameText)
    Q_PROPERTY(int line MEMBER line)
    Q_PROPERTY(bool useHWbreakpoint MEMBER useHWbreakpoint)
    Q_PROPERTY(QString expression MEMBER expression)
    Q_PROPERTY(uint length MEMBER length)
    Q_PROPERTY(uint value READ valueLow WRITE setValueLow)
    Q_PROPERTY(uint mask READ maskLow WRITE setMaskLow)
    Q_PROPERTY(int breakdatatype MEMBER breakdatatype)
    Q_PROPERTY(int comparison MEMBER comparison)

public:
    enum Kind {
        Source = 0,
        Expression = 1,
        Ranged = 2,
        InverseRanged = 3,
        DataValued = 4,
        Exception = 5
    };

    explicit BreakpointListItem(QTreeWidgetItem* parent);
    ~BreakpointListItem() override;

    int rtti() const { return BreakpointRow; }
    // The row's parent in the tree; the rows have no QObject parent.
    QTreeWidgetItem* parent() const { return QTreeWidgetItem::parent(); }

    int state() const { return stateValue; }
    // The state change with its debugger side; 1 deletes the row.
    virtual void setState(int newState);
    DebuggerBreakpoint* applyBreakpoint();
    void applyChain();
    void updateText();
    QString displayText() const;
    QString locationText() const;
    QString typeText() const;
    QString triggerText() const;
    QString actionText() const;
    QString comparisonText() const;
    void setStatePixmap(int state);
    void setHit(bool on);

    QString group() const;
    void setGroup(const QString& name);
    QString chainFrom() const { return chainFromText; }
    void setChainFrom(const QString& text);
    QString filenameText() const { return QString::fromLocal8Bit(filename.ascii()); }
    void setFilenameText(const QString& text) { filename = text.isEmpty() ? Path() : Path(text); }
    uint valueLow() const { return uint(value & 0xFFFFFFFFu); }
    void setValueLow(uint low) { value = low; }
    uint maskLow() const { return uint(mask & 0xFFFFFFFFu); }
    void setMaskLow(uint low) { mask = low; }

    int stateValue = BreakpointEnabled;
    int counter = 0;
    int triggertype = 0;
    int actiontype = 0;
    // Owned by the debugger; held only while the breakpoint is set.
    DebuggerBreakpoint* debuggerBreakpoint = nullptr;
    bool hit = false;
    QString chainFromText;
    QString failureText;
    Path filename;
    int line = -1;
    int mode = 0;
    bool useHWbreakpoint = false;
    uint64_t mask = 0;
    uint64_t value = 0;
    int comparison = 0;
    QString expression;
    uint32_t length = 0;
    int breakdatatype = Source;
};

// A group of breakpoint rows; its column-0 text is its name everywhere. Built-in groups
// hold the target's own breakpoints and sort after the user's groups.
class BreakpointGroupItem : public QObject, public VindleListViewItem {
    Q_OBJECT

public:
    BreakpointGroupItem(QTreeWidget* list, const QString& name);

    int rtti() const { return BreakpointGroupRow; }
    // The row's parent in the tree; the rows have no QObject parent.
    QTreeWidgetItem* parent() const { return QTreeWidgetItem::parent(); }
    QString name() const { return text(0); }
    // The folder follows the open state unless the group was given an icon of its own.
    void openChanged() override;
    void setOwnPixmap(const QPixmap& pixmap);
    bool operator<(const QTreeWidgetItem& other) const override;

    bool builtin = false;
    int builtinIndex = -1;

private:
    bool ownPixmap = false;
};

// The child of a breakpoint row that names the breakpoint it is chained from.
class BreakpointChainedFromItem : public QObject, public VindleListViewItem {
    Q_OBJECT

public:
    BreakpointChainedFromItem(QTreeWidgetItem* parent, const QString& text);

    int rtti() const { return BreakpointChainedFromRow; }
    // The row's parent in the tree; the rows have no QObject parent.
    QTreeWidgetItem* parent() const { return QTreeWidgetItem::parent(); }
};
