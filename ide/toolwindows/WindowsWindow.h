#pragma once

#include "ide/widgets/VindleListView.h"

#include <QList>
#include <QWidget>

class DropdownAction;
class Edit;
class QActionGroup;
class QToolBar;
class VindleAction;
class VindlePopupMenu;

// A row of the windows list: one open document, which it shows but does not own.
class WindowListViewItem : public VindleListViewItem {
public:
    WindowListViewItem(QTreeWidget* parent, Edit* edit);
    WindowListViewItem(QTreeWidgetItem* parent, Edit* edit);

    Edit* edit() const { return edit_; }
    // Lines and Size sort by the numbers behind them, the rest by text.
    bool operator<(const QTreeWidgetItem& other) const override;

private:
    Edit* edit_;
};

// A file-type group of the windows list, with an open or closed folder icon.
class SimpleFolderItem : public VindleListViewItem {
public:
    SimpleFolderItem(QTreeWidget* parent, const QString& text);
    QVariant data(int column, int role) const override;
};

// The "Windows" tool window: every open document with its line count and size, listed
// alphabetically or grouped by file type; the selected ones are saved, closed or activated.
class WindowsWindow : public QWidget {
    Q_OBJECT

public:
    explicit WindowsWindow(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    VindleListView* listView() const { return list; }
    QToolBar* toolBar() const { return tools; }
    VindleAction* activateCommand() const { return activateSelected; }
    VindleAction* saveCommand() const { return saveSelected; }
    VindleAction* closeCommand() const { return closeSelected; }
    VindleAction* groupByTypeCommand() const { return groupByType_; }
    VindleAction* sortAlphabeticallyCommand() const { return sortAlphabetically_; }
    VindleAction* sortIndicatorCommand() const { return showSortIndicator; }
    VindleAction* sizesCommand() const { return showSizes; }
    bool isGrouped() const { return grouped; }
    // The documents of the selected rows, in list order.
    QList<Edit*> selectedEditors() const;

public slots:
    void refresh();
    void sortAlphabetically();
    void groupByType();
    void close();
    void save();
    void print();
    void activate();
    void selectionChanged();
    void setSortIndicatorDisplay(bool on);
    void setSizeDisplay(bool on);
    void settingChanged(const QString& key);

private:
    WindowListViewItem* findItem(QTreeWidgetItem* first, Edit* edit) const;

    bool grouped = false;
    QToolBar* tools = nullptr;
    VindleListView* list = nullptr;
    VindleAction* activateSelected = nullptr;
    VindleAction* saveSelected = nullptr;
    VindleAction* closeSelected = nullptr;
    VindleAction* groupByType_ = nullptr;
    VindleAction* sortAlphabetically_ = nullptr;
    VindleAction* showSortIndicator = nullptr;
    VindleAction* showSizes = nullptr;
    DropdownAction* options = nullptr;
    VindlePopupMenu* optionsMenu = nullptr;
};
