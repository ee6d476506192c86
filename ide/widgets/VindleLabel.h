#pragma once

#include <QLabel>
#include <QLineEdit>

// The label of the IDE's windows and dialogs: it reports a right click and a double click
// instead of handling them, and draws a Box|Plain frame in the kit's flat manner.
class VindleLabel : public QLabel {
    Q_OBJECT

public:
    explicit VindleLabel(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});

signals:
    // In screen coordinates; the receiver builds its menu there.
    void contextMenuRequested(const QPoint& position);
    void doubleClicked();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// A single-line text field with the kit's one-pixel flat frame.
class VindleLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit VindleLineEdit(QWidget* parent = nullptr, const char* name = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
