#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QTreeWidget>
#include <QTreeWidgetItem>

class QFontMetrics;
class QPainter;
class QPalette;

// The base of the IDE's lists and trees: a one-pixel flat frame, no item margin, a
// selection highlight behind the first column's text only, and per-item bold, underlined
// and fixed-pitch text that is shortened with "..." when it does not fit its column.
class VindleListView : public QTreeWidget {
    Q_OBJECT

public:
    explicit VindleListView(QWidget* parent = nullptr, const char* name = nullptr);

    // 1: the style draws dotted connector lines between the branches; anything else: none.
    void setPaintOption(int option);
    int paintOption() const { return paintOption_; }
    // On: the style draws a line in the Button colour under every row in the branch column.
    void setPaintFlag(bool flag);
    bool paintFlag() const { return paintFlag_; }
    void setShowFocus(bool show);
    bool showFocus() const { return showFocus_; }

    // Nestable: bulk insertions go between a pair, and only the outermost resume sorts
    // again by the column and order last given to setSorting.
    void suspendSorting();
    void resumeSorting();
    // A column below 0 switches sorting off.
    virtual void setSorting(int column, bool ascending = true);
    int sortColumn() const { return savedSortColumn; }
    bool sortAscending() const { return savedSortAscending; }
    // Once chosen, the header's sort indicator stays as chosen whenever sorting starts
    // again; until then sorting shows it.
    void setShowSortIndicator(bool show);

    // Sets the open state of the item, each of its following siblings and all their
    // descendants.
    void setOpenRecursive(QTreeWidgetItem* first, bool open);

    QTreeWidgetItem* item(const QModelIndex& index) const { return itemFromIndex(index); }

    // What an in-place rename does when its editor loses the focus: Accept keeps the typed
    // text (the default), Reject drops it; Return always keeps it, Escape always drops it.
    enum RenameAction { Reject, Accept };
    void setDefaultRenameAction(RenameAction action) { renameAction_ = action; }
    RenameAction defaultRenameAction() const { return renameAction_; }

    QSize minimumSizeHint() const override;
    // The width that shows the first column of every row whole, opened or not: the rows'
    // indentation, icons and texts, the frame and a vertical scroll bar.
    int wholeRowsWidth() const;

public slots:
    // On the current item's subtree only; collapsing keeps the first top-level item (a
    // solution or root node) open.
    void expandAll();
    void collapseAll();
    // The current item alone (View > Expand and View > Collapse).
    void expand();
    void collapse();

protected:
    // Tab and Shift+Tab stay keys of the list and never move the focus out of it.
    bool focusNextPrevChild(bool next) override;
    bool event(QEvent* event) override;

private:
    void applySorting(int column, bool ascending);

    int sortSuspendCount = 0;
    int savedSortColumn = -1;
    bool savedSortAscending = true;
    // -1 until setShowSortIndicator, then 0 or 1.
    int sortIndicatorChoice = -1;
    int paintOption_ = 1;
    bool paintFlag_ = false;
    bool showFocus_ = true;
    RenameAction renameAction_ = Accept;
};

// An item of a VindleListView. Items placed in a plain tree draw as the toolkit's.
class VindleListViewItem : public QTreeWidgetItem {
public:
    explicit VindleListViewItem(QTreeWidget* parent, const QStringList& texts = {});
    VindleListViewItem(QTreeWidget* parent, QTreeWidgetItem* after, const QStringList& texts = {});
    explicit VindleListViewItem(QTreeWidgetItem* parent, const QStringList& texts = {});
    VindleListViewItem(
        QTreeWidgetItem* parent, QTreeWidgetItem* after, const QStringList& texts = {});
    ~VindleListViewItem() override;

    virtual void setBold(bool bold);
    virtual void setUnderline(bool underline);
    // Fixed-pitch text is never shortened.
    virtual void setFixedFont(bool fixed);
    bool isBold() const { return bold; }
    bool isUnderline() const { return underline; }
    bool isFixedFont() const { return fixedFont; }

    // An invalid colour follows the list's Text colour.
    void setColor(const QColor& colour);
    QColor color() const { return colour_; }
    QColor textColor() const;

    void setPixmap(int column, const QPixmap& pixmap);
    QPixmap pixmap(int column) const;

    // The row height; -1 until measured: the font's height or the tallest pixmap.
    int height() const;

    static QFont itemFont(
        const QTreeWidget* view, int column, bool bold, bool underline, bool fixed);
    QFont font(int column) const
    {
        return itemFont(treeWidget(), column, bold, underline, fixedFont);
    }

    virtual int width(const QFontMetrics& metrics, const QTreeWidget* view, int column) const;
    virtual void paintCell(
        QPainter* painter, const QPalette& palette, int column, int width, int align);
    virtual void paintFocus(QPainter* painter, const QPalette& palette, const QRect& rect);

    // Called by the list when the item was opened or closed.
    virtual void openChanged() { }

protected:
    void fontChanged();

private:
    bool anyFlag() const { return bold || underline || fixedFont; }
    VindleListView* vindleView() const;
    void repaint();

    bool bold = false;
    bool underline = false;
    bool fixedFont = false;
    QColor colour_;
    int height_ = -1;
};

// An item that shows an open or a closed folder according to its open state.
class FolderListViewItem : public VindleListViewItem {
public:
    FolderListViewItem(QTreeWidget* parent, const QString& text);
    FolderListViewItem(QTreeWidgetItem* parent, const QString& text);

    void setOpen(bool open);
    void openChanged() override;
};
