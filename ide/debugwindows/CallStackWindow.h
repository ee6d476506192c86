#pragma once

#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/VariableListBuilder.h"
#include "ide/widgets/VindleListView.h"

#include <QPixmap>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QPoint;
class QToolBar;
class QToolButton;
class VindleAction;
class VindlePopupMenu;

// Turns the parameters of one frame into one line of text: the parameters themselves, not
// the members and elements of structures and arrays, by the three parameter settings.
class CallStackVariableView : public VariableListBuilder {
public:
    void addValue(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location) override;
    Parent beginStruct(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endStruct(Parent previous) override;
    Parent beginArray(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endArray(Parent previous) override;
    int pointerDisplay(
        const QString& expression, const QString& typeName, int pointerValue, int* count) override;
    int arrayDisplay(const QString& expression, const QString& typeName, int* count) override;
    int structDisplay(const QString& expression, const QString& typeName) override;

    QString text;
    int depth = 0;

private:
    void append(const QString& name, const QString& typeText, const QString& valueText);
};

// One frame of the call stack: its position is found when the row is made, its parameter
// text and its mark whenever it is painted.
class CallStackItem : public VindleListViewItem {
public:
    CallStackItem(QTreeWidget* list, QTreeWidgetItem* after, int frameIndex);

    QVariant data(int column, int role) const override;
    // The text of a column, worked out from the debugger and the settings.
    QString columnText(int column) const;
    // The mark of the first column: execution point, selected frame and breakpoint.
    QPixmap mark(int column) const;
    int rtti() const { return frameIndex; }

    int frameIndex;
    FrameContext* frameContext = nullptr;
    QString fileName;
    QString functionName;
    uint32_t address = 0;
    int line = 0;
    bool located = false;
    bool isCurrent = false;
    SymbolicDebuggerInterface::debugMode mode = SymbolicDebuggerInterface::sourceMode;
};

// The call stack window: the frames of the stopped program, the outermost at the top and
// frame 0, where the program stopped, at the bottom. Selecting a row makes its frame the
// one the other debug windows evaluate in.
class CallWindow : public QWidget {
    Q_OBJECT

public:
    explicit CallWindow(QWidget* parent = nullptr);
    ~CallWindow() override;

    VindleListView* frameList() const { return list; }
    QToolBar* toolBar() const { return toolbar; }
    VindleAction* goToSourceCommand() const { return goToSourceAction; }
    VindleAction* switchToFrameCommand() const { return switchToFrameAction; }
    VindlePopupMenu* fieldsPopup() const { return fieldsMenu; }

    // Who makes a frame the selected one; by default the main window's selectFrame(int).
    using FrameSelector = std::function<void(int)>;
    void setFrameSelector(FrameSelector selector) { frameSelector = std::move(selector); }

public slots:
    // Empties the list and makes one row per frame of the debugger's call stack.
    void fill();
    // Marks the row of the frame as the selected one and makes it current.
    void markCurrentFrame(int index);
    // Repaints every row, so that texts and marks are worked out again.
    void repaintFrames();
    // Drops every row, and with it every frame context the rows hold.
    void clear();

    void switchToFrame();
    void goToSource();
    void toggleBreakpoint();
    void callContextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);
    void setUpColumns();
    void settingChanged(const QString& key);
    void popUpFieldsMenu();

private:
    void applyFont();
    CallStackItem* currentFrameItem() const;
    void watchDebugger();

    VindleAction* goToSourceAction = nullptr;
    VindleAction* switchToFrameAction = nullptr;
    QToolBar* toolbar = nullptr;
    QToolButton* fieldsButton = nullptr;
    VindlePopupMenu* fieldsMenu = nullptr;
    VindleListView* list = nullptr;
    FrameSelector frameSelector;
    QObject* watchedDebugger = nullptr;
};
