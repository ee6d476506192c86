#pragma once

#include <QListWidget>
#include <QString>
#include <QWidget>

class QLabel;

// The list of the undo and redo drop-downs: pointing at an entry selects it and every
// entry above it, releasing the left button there chooses that many.
class QMyListBox : public QListWidget {
    Q_OBJECT

public:
    explicit QMyListBox(QWidget* parent);

signals:
    void selected(int index);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// The drop-down of the undo or redo button: the editor's history and a label counting the
// entries chosen ("Undo 3 Actions").
class QUndoWidget : public QWidget {
    Q_OBJECT

public:
    // action is the word the label starts with, "Undo" or "Redo".
    QUndoWidget(QWidget* parent, const QString& action);

    QMyListBox* list() const { return listBox; }
    QLabel* countLabel() const { return label; }
    // The label for a selection that ends at index (from 0).
    void updateLabel(int index);

private:
    QMyListBox* listBox;
    QLabel* label;
    QString action;
};
