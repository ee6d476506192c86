#pragma once

#include "ide/sourcecontrol/core/DiffEngine.h"
#include "ide/widgets/TextLogWidget.h"

#include <QColor>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QWidget>

class DiffDisplayWidget;
class QLabel;
class QMenu;

// One pane of a comparison: numbered rows coloured by what happened to them, facing the
// other pane row for row.
class DiffTextView : public TextLogWidget {
    Q_OBJECT

public:
    static constexpr int numberWidth = 4;

    DiffTextView(DiffDisplayWidget* display, const char* name = nullptr);

    // The line number right-aligned, then the text in the colour (30 black, 31 red,
    // 32 green, 34 blue); the number stays black.
    void appendRow(int number, int colour, const QString& text);
    void appendEmptyRow();
    // Selects rows first..end-1 whole and centres them.
    void selectRows(int first, int end);

    QColor defaultBackgroundColor() const { return Qt::lightGray; }

    // The log's own entries, then those that step through the display's differences.
    void fillContextMenu(QMenu* menu);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    DiffDisplayWidget* display;
};

// Two texts in two panes with their differences marked: deleted lines blue, inserted
// lines green, changed blocks red and padded to equal height, so that unchanged lines
// face each other. A legend and a summary sit below; the current difference is selected
// in both panes. The panes scroll together and only one holds a selection.
class DiffDisplayWidget : public QWidget {
    Q_OBJECT

public:
    explicit DiffDisplayWidget(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

    void compare(const QStringList& left, const QStringList& right);

    DiffTextView* leftView() const { return leftPane; }
    DiffTextView* rightView() const { return rightPane; }
    QLabel* summary() const { return summaryLabel; }
    // Per difference its rows (first, one past the last) and its colour.
    const QList<QPair<int, int>>& rows() const { return differenceRows; }
    const QList<QColor>& colours() const { return differenceColours; }
    unsigned current() const { return currentDifference; }
    bool sideBySide() const { return sideBySide_; }

public slots:
    void locateDifference();
    void nextDifference();
    void prevDifference();
    void viewSideBySide();
    void viewAboveAndBelow();
    void setContentsPos(int x, int y);
    void selectionChanged();

signals:
    void note(const QString& text);
    void message(const QString& text);

private:
    void rebuildLayout(bool sideBySide);

    DiffTextView* leftPane;
    DiffTextView* rightPane;
    QList<QPair<int, int>> differenceRows;
    QList<QColor> differenceColours;
    unsigned currentDifference = 0;
    QLabel* summaryLabel;
    QLabel* deletedLabel;
    QLabel* changedLabel;
    QLabel* insertedLabel;
    bool sideBySide_ = true;
};
