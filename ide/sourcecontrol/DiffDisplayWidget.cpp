/*
 * Shows two lists of lines facing each other and walks the user through their differences. compare
 * asks DiffEngine for the changes, writes numbered and coloured rows into both panes with blank
 * rows as padding, and records a row range and a colour for each change. The stepping slots work
 * on those records through one shared index, so they have nothing to step to until compare has
 * run. Signals from either pane come back to the display, which passes scrolling on to the
 * opposite pane and clears the selection there.
 */
#include "ide/sourcecontrol/DiffDisplayWidget.h"

#include "ide/widgets/VindlePopupMenu.h"

#include <QBoxLayout>
#include <QContextMenuEvent>
#include <QLabel>
#include <QPointer>
#include <QSignalBlocker>
#include <QTimer>

namespace {

// Codes that appendRow puts into its escape sequences. The legend and differenceColours name Qt
// colours for the same three kinds of change, so a colour changed here has to be changed there
// too.
constexpr int black = 30;
constexpr int red = 31;
constexpr int green = 32;
constexpr int blue = 34;

QLabel* legendLabel(QWidget* parent, const QString& text, const QColor& colour)
{
    // The square and the word share one label, so the palette change colours both.
    auto* label = new QLabel(QString(QChar(0x25A0)) + text, parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return label;
}

} // namespace

// The display is still under construction when it creates its panes, so its other members must not
// be used here. The stored pointer is first needed by the context menu.
DiffTextView::DiffTextView(DiffDisplayWidget* owner, const char* name)
    : TextLogWidget(owner, name)
    , display(owner)
{
    setCursorShape(NoCursor);
    setAlwaysShowHorizontalScrollBar(true);
    setCopyKeepsEscapes(false);
    // The rows' background is the log's colour 7.
    setColor(7, false, defaultBackgroundColor());
    setColor(7, true, defaultBackgroundColor());
}

void DiffTextView::appendRow(int number, int colour, const QString& text)
{
    appendText(QString::asprintf("% *d \x1b[1;%d;m", numberWidth, number, colour) + text
        + QStringLiteral("\x1b[30;m\n"));
}

void DiffTextView::appendEmptyRow()
{
    appendText(QStringLiteral("\n"));
}

void DiffTextView::selectRows(int first, int end)
{
    // The selection ends at column 0 of row end, which leaves that row out. With first 3 and end 5
    // it covers rows 3 and 4, and the view centres on row 4.
    setSelection(TextLogPosition { first, 0 }, TextLogPosition { end, 0 });
    setContentsCenterLine((first + end) / 2);
}

void DiffTextView::fillContextMenu(QMenu* menu)
{
    addContextMenuItems(menu);
    const qsizetype differences = display->rows().size();
    if (differences >= 1)
        menu->addSeparator();
    // Stepping needs at least two differences, while locating makes sense with one. With none, no
    // separator is added either, so the menu does not end in a bare line.
    if (differences >= 2) {
        menu->addAction(tr("&Next Difference"), display, &DiffDisplayWidget::nextDifference);
        menu->addAction(tr("P&revious Difference"), display, &DiffDisplayWidget::prevDifference);
    }
    if (differences >= 1)
        menu->addAction(tr("&Locate Difference"), display, &DiffDisplayWidget::locateDifference);
}

void DiffTextView::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    // exec runs its own event loop, in which this pane and its child menu may be destroyed. The
    // QPointer is then null and the delete below does nothing.
    QPointer<VindlePopupMenu> menu = new VindlePopupMenu(this);
    fillContextMenu(menu);
    menu->clearAccels();
    menu->exec(event->globalPos());
    delete menu;
}

DiffDisplayWidget::DiffDisplayWidget(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , leftPane(new DiffTextView(this, "diff-left-view"))
    , rightPane(new DiffTextView(this, "diff-right-view"))
    , summaryLabel(new QLabel(this))
    , deletedLabel(legendLabel(this, tr(" Deleted"), Qt::blue))
    , changedLabel(legendLabel(this, tr(" Changed"), Qt::red))
    , insertedLabel(legendLabel(this, tr(" Inserted"), Qt::darkGreen))
{
    if (name)
        setObjectName(QString::fromLatin1(name));
    summaryLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Both panes share the same two slots, which tell them apart by sender().
    for (DiffTextView* pane : { leftPane, rightPane }) {
        connect(pane, &TextLogWidget::contentsMoving, this, &DiffDisplayWidget::setContentsPos);
        connect(pane, &TextLogWidget::selectionChanged, this, &DiffDisplayWidget::selectionChanged);
    }
    rebuildLayout(true);
}

void DiffDisplayWidget::compare(const QStringList& left, const QStringList& right)
{
    const QList<DiffChange> changes = DiffEngine().compare(left, right);
    leftPane->clear();
    rightPane->clear();
    if (changes.isEmpty())
        summaryLabel->setText(tr("Files are identical"));
    else if (changes.size() == 1)
        summaryLabel->setText(tr("Files have 1 difference"));
    else
        summaryLabel->setText(tr("Files have %1 differences").arg(changes.size()));

    leftPane->setAutoScroll(false);
    rightPane->setAutoScroll(false);
    // These two lists run in parallel: entry i of each describes the same change.
    differenceRows.clear();
    differenceColours.clear();
    // rows is the zero-based index of the next row to be written, counted along the left pane
    // between changes. nextLeft and nextRight are one-based line numbers, hence the - 1 wherever a
    // line is fetched.
    int rows = 0;
    int nextLeft = 1;
    int nextRight = 1;
    leftPane->beginUpdate();
    rightPane->beginUpdate();
    for (const DiffChange& change : changes) {
        const int a = change.firstLeft;
        const int b = change.lastLeft;
        const int c = change.firstRight;
        const int d = change.lastRight;
        differenceColours.append(change.kind == DiffChange::Inserted ? QColor(Qt::darkGreen)
                : change.kind == DiffChange::Deleted                 ? QColor(Qt::blue)
                                                                     : QColor(Qt::red));
        for (; nextLeft < a; ++nextLeft, ++rows)
            leftPane->appendRow(nextLeft, black, left[nextLeft - 1]);
        for (; nextRight < c; ++nextRight)
            rightPane->appendRow(nextRight, black, right[nextRight - 1]);
        if (change.kind == DiffChange::Inserted && a != 0) {
            leftPane->appendRow(a, black, left[a - 1]);
            ++rows;
            nextLeft = a + 1;
        }
        // The mirror case: c is the unchanged right line before the deletion. rows stays as it is
        // because the left line facing it was already counted in the loop above.
        if (change.kind == DiffChange::Deleted && c != 0) {
            rightPane->appendRow(c, black, right[c - 1]);
            nextRight = c + 1;
        }

        const int start = rows;
        switch (change.kind) {
        case DiffChange::Inserted:
            for (int k = c; k <= d; ++k) {
                rightPane->appendRow(k, green, right[k - 1]);
                leftPane->appendEmptyRow();
            }
            rows += d - c + 1;
            nextRight = d + 1;
            break;
        case DiffChange::Deleted:
            for (int k = a; k <= b; ++k) {
                leftPane->appendRow(k, blue, left[k - 1]);
                rightPane->appendEmptyRow();
            }
            rows += b - a + 1;
            nextLeft = b + 1;
            break;
        case DiffChange::Changed: {
            const int p = b - a + 1;
            const int q = d - c + 1;
            for (int k = a; k <= b; ++k)
                leftPane->appendRow(k, red, left[k - 1]);
            for (int k = c; k <= d; ++k)
                rightPane->appendRow(k, red, right[k - 1]);
            for (int k = p; k < q; ++k)
                leftPane->appendEmptyRow();
            for (int k = q; k < p; ++k)
                rightPane->appendEmptyRow();
            rows += qMax(p, q);
            nextLeft = b + 1;
            nextRight = d + 1;
            break;
        }
        }
        differenceRows.append({ start, rows });
    }
    // The unchanged lines after the last change, or the whole text when there are no changes. rows
    // is no longer needed, so it is not advanced.
    for (; nextLeft <= left.size(); ++nextLeft)
        leftPane->appendRow(nextLeft, black, left[nextLeft - 1]);
    for (; nextRight <= right.size(); ++nextRight)
        rightPane->appendRow(nextRight, black, right[nextRight - 1]);
    leftPane->endUpdate(TextLogWidget::Layout);
    rightPane->endUpdate(TextLogWidget::Layout);

    currentDifference = 0;
    if (differenceRows.isEmpty())
        emit note(tr("Files are identical"));
    else
        QTimer::singleShot(0, this, &DiffDisplayWidget::locateDifference);
}

void DiffDisplayWidget::locateDifference()
{
    if (differenceRows.isEmpty())
        return;
    // The index is valid here because compare resets it to 0 and the stepping slots keep it within
    // the list.
    const QPair<int, int> difference = differenceRows.at(int(currentDifference));
    leftPane->selectRows(difference.first, difference.second);
    rightPane->selectRows(difference.first, difference.second);
    const QColor colour = differenceColours.at(int(currentDifference));
    if (colour == QColor(Qt::blue))
        emit message(tr("Lines deleted"));
    else if (colour == QColor(Qt::darkGreen))
        emit message(tr("Lines inserted"));
    else if (colour == QColor(Qt::red))
        emit message(tr("Lines changed"));
    else
        emit message(QString());
}

void DiffDisplayWidget::nextDifference()
{
    // The empty test is needed: with no differences, 0 + 1 != 0 would hold and the index would
    // move past the list. With three differences the index stops at 2.
    if (!differenceRows.isEmpty() && currentDifference + 1 != unsigned(differenceRows.size())) {
        ++currentDifference;
        locateDifference();
    } else {
        emit note(tr("No more differences"));
    }
}

void DiffDisplayWidget::prevDifference()
{
    // Covers the empty list as well, where the index is 0. Decrementing the unsigned index from
    // there would wrap round.
    if (currentDifference != 0) {
        --currentDifference;
        locateDifference();
    } else {
        emit note(tr("No previous differences"));
    }
}

void DiffDisplayWidget::viewSideBySide()
{
    rebuildLayout(true);
}

void DiffDisplayWidget::viewAboveAndBelow()
{
    rebuildLayout(false);
}

void DiffDisplayWidget::rebuildLayout(bool besideEachOther)
{
    // Deleting the layout leaves the panes and labels, which belong to the display.
    delete layout();
    sideBySide_ = besideEachOther;
    // A widget does not take a second layout while it still has one, so the old layout must be
    // deleted before this line. On the call from the constructor there is none, and deleting null
    // does nothing.
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    if (besideEachOther) {
        auto* panes = new QHBoxLayout;
        panes->addWidget(leftPane);
        panes->addSpacing(15);
        panes->addWidget(rightPane);
        box->addLayout(panes);
    } else {
        box->addWidget(leftPane);
        box->addSpacing(15);
        box->addWidget(rightPane);
    }
    box->addSpacing(5);
    auto* legend = new QHBoxLayout;
    legend->setSpacing(10);
    legend->addWidget(deletedLabel);
    legend->addWidget(changedLabel);
    legend->addWidget(insertedLabel);
    legend->addStretch(10);
    legend->addWidget(summaryLabel);
    box->addLayout(legend);
    leftPane->updateGeometry();
    rightPane->updateGeometry();
}

void DiffDisplayWidget::setContentsPos(int x, int y)
{
    leftPane->beginUpdate();
    rightPane->beginUpdate();
    // Anything but the right pane as sender, including a direct call without one, moves the right
    // pane.
    DiffTextView* other = sender() == rightPane ? leftPane : rightPane;
    {
        // Without the blocker the other pane's own contentsMoving would call this slot again.
        const QSignalBlocker blocker(other);
        other->setContentsPos(x, y);
    }
    leftPane->endUpdate(TextLogWidget::RepaintNow);
    rightPane->endUpdate(TextLogWidget::RepaintNow);
}

void DiffDisplayWidget::selectionChanged()
{
    DiffTextView* other = sender() == rightPane ? leftPane : rightPane;
    // Keeps the clearing from being reported as a new selection, which would in turn clear the
    // pane the user is selecting in.
    const QSignalBlocker blocker(other);
    other->clearSelection();
}
