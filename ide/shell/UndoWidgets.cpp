/*
 * Provides a drop-down list for undoing or redoing several actions at once, with a label that
 * counts them. Moving the mouse selects every row from the top down to the pointer and updates the
 * label through the parent QUndoWidget. Releasing the left button emits the row and closes the
 * menu around the widget. The list therefore has to be a direct child of the QUndoWidget, and that
 * a direct child of the QMenu.
 */
#include "ide/shell/UndoWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QVBoxLayout>

QMyListBox::QMyListBox(QWidget* parent)
    : QListWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setUniformItemSizes(true);
    setFixedWidth(170);
    // Lets several rows be selected at once, which the hover handler relies on.
    setSelectionMode(QAbstractItemView::MultiSelection);
    // Without tracking, move events would arrive only while a button is held down.
    setMouseTracking(true);
}

void QMyListBox::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    if (!under.isValid())
        return;
    const int index = under.row();
    // Rows below the pointer are deselected too, so the selection shrinks when the mouse moves
    // back up.
    for (int i = 0; i < count(); ++i)
        item(i)->setSelected(i <= index);
    // The label counts no further than the last row the user can see.
    int shown = index;
    const QModelIndex top = indexAt(QPoint(1, 1));
    // sizeHintForRow() is -1 for an empty list; the lower bound keeps the division below valid.
    const int rowHeight = std::max(1, sizeHintForRow(0));
    if (top.isValid()) {
        // With row 3 on top, a viewport of 110 and rows of 20, this is 3 + 5 - 1 = 7. Over the
        // partly visible row 8 the label stays at 8 actions.
        const int lastVisible = top.row() + viewport()->height() / rowHeight - 1;
        if (index >= lastVisible)
            shown = std::min(index, lastVisible);
    }
    if (auto* owner = qobject_cast<QUndoWidget*>(parentWidget()))
        owner->updateLabel(shown);
}

void QMyListBox::mouseReleaseEvent(QMouseEvent* event)
{
    const QModelIndex under = indexAt(event->position().toPoint());
    if (under.isValid() && event->button() == Qt::LeftButton) {
        // Emitted before the menu closes; visibility is tested afterwards because a slot may
        // already have hidden the list.
        emit selected(under.row());
        if (isVisible() && parentWidget())
            if (auto* menu = qobject_cast<QMenu*>(parentWidget()->parentWidget()))
                menu->close();
    }
}

QUndoWidget::QUndoWidget(QWidget* parent, const QString& word)
    : QWidget(parent)
    , action(word)
{
    // A menu paints no ground under the widgets it holds: the label's text would stand on
    // whatever was there before.
    setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    listBox = new QMyListBox(this);
    layout->addWidget(listBox);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(3, 3, 3, 3);
    label = new QLabel(this);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setMidLineWidth(3);
    label->setMargin(3);
    label->setAlignment(Qt::AlignCenter);
    label->setText(QStringLiteral("%1 1 Action").arg(action));
    row->addWidget(label);
    layout->addLayout(row);
}

void QUndoWidget::updateLabel(int index)
{
    // The index starts at 0, so row 2 reads as 3 actions; row 0 takes the singular.
    label->setText(index > 0 ? QStringLiteral("%1 %2 Actions").arg(action).arg(index + 1)
                             : QStringLiteral("%1 1 Action").arg(action));
}
