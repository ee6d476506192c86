#pragma once

#include <QString>
#include <QTreeWidgetItem>
#include <QWidget>

class ProjectElement;
class QComboBox;
class QToolButton;
class SCShowStatusWindow;
class VindleListView;

// What the project explorer knows of one row's file under source control.
struct SourceControlItemState {
    bool controlled = false;
    QString userText;
    bool checkedOut = false;
    bool different = false;
    bool oldVersion = false;
};

// What the status window needs of the project explorer, which the explorer (or the main
// window for it) implements: the window sits below both in the build. Items are the
// explorer's own rows.
class SourceControlExplorer {
public:
    virtual ~SourceControlExplorer() = default;
    // The explorer's current row; null when there is none.
    virtual QTreeWidgetItem* currentSourceControlItem() const = 0;
    // File rows and the solution row get rows of their own; folders and projects do not.
    virtual bool isFileOrSolution(QTreeWidgetItem* item) const = 0;
    virtual ProjectElement* element(QTreeWidgetItem* item) const = 0;
    // The row of a node; null when the explorer shows none.
    virtual QTreeWidgetItem* sourceControlItem(ProjectElement* element) const
    {
        (void)element;
        return nullptr;
    }
    virtual SourceControlItemState sourceControlState(QTreeWidgetItem* item) const = 0;
    // Asks the provider for the row's state again (this row only).
    virtual void updateSourceControlStatus(QTreeWidgetItem* item) = 0;
    // Before an add: saves the editor that has the file open, or the solution for the
    // solution's own row.
    virtual void saveBeforeAdd(ProjectElement* element) = 0;
    // Asks the provider for the state of every row of the tree again.
    virtual void refreshSourceControlStatus() { }
    // Redraws the explorer's rows.
    virtual void refreshExplorer() { }
};

SourceControlExplorer* sourceControlExplorer();
void setSourceControlExplorer(SourceControlExplorer* explorer);

// One row: a ticked or unticked file with its state.
class SCListItem : public QTreeWidgetItem {
public:
    SCListItem(SCShowStatusWindow* window, VindleListView* list, QTreeWidgetItem* item);
    QTreeWidgetItem* item = nullptr;
    SCShowStatusWindow* window = nullptr;
    bool initialising = false;
};

// Lists the files below the explorer's current row with their source-control state and
// runs the operations on the ticked ones. It also holds the single-file operations, with
// their questions, that the main window's source-control commands use.
class SCShowStatusWindow : public QWidget {
    Q_OBJECT

public:
    explicit SCShowStatusWindow(QWidget* parent = nullptr);
    ~SCShowStatusWindow() override;

    static SCShowStatusWindow* instance();

    // Each returns false when the user declined, true otherwise.
    bool getLatest(QTreeWidgetItem* item, bool checkedOut, bool different);
    bool checkOut(QTreeWidgetItem* item, bool checkedOut, const QString& comment);
    bool checkIn(QTreeWidgetItem* item, bool different, bool oldVersion, const QString& comment);
    bool undoCheckOut(QTreeWidgetItem* item, bool different);
    static bool addToSourceControl(QTreeWidgetItem* item, const QString& comment);
    static bool removeFromSourceControl(QTreeWidgetItem* item);
    void showDifferences(QTreeWidgetItem* item, const QString& title);

    VindleListView* listView() const { return list; }
    QComboBox* filterBox() const { return filter; }
    // Add, Remove, Check Out, Undo Check Out, Get Latest, Check In.
    QToolButton* button(int index) const { return buttons[index]; }
    bool isUpToDate() const { return upToDate; }

    void updateButtons();

public slots:
    void invalidate();
    void show();
    void activated(int index);
    void contextMenuRequested(QTreeWidgetItem* row, const QPoint& position, int column);
    void addPressed();
    void removePressed();
    void checkOutPressed();
    void undoCheckOutPressed();
    void getLatestPressed();
    void checkInPressed();

protected:
    // The dock shows the window without the slot: stale rows are rebuilt either way.
    void showEvent(QShowEvent* event) override;

private:
    void rebuild(int filterIndex);
    void addItems(QTreeWidgetItem* item, int filterIndex);
    void refreshIfStale();
    QList<SCListItem*> tickedRows() const;
    // Runs the body over the ticked rows, then rebuilds.
    template <typename Body> void overTickedRows(Body body);

    VindleListView* list = nullptr;
    QComboBox* filter = nullptr;
    QToolButton* buttons[6] = {};
    bool upToDate = true;
    bool busy = false;
};

// Enables the source-control commands for the explorer's current row: none without a row
// or a provider; Connect with both; the rest only while the provider is logged in: Refresh
// Status and Show Status; Add for an uncontrolled file or solution; for a controlled one
// Remove and Show History, Check In and Undo Check Out (checked out) or Check Out when the
// provider has check-out, else Check In; Get Latest and Show Differences when the file
// differs or is old.
void updateSourceControlActions();

// Once the solution is closed: the provider logs out and the status window's rows go.
void sourceControlSolutionClosed();
