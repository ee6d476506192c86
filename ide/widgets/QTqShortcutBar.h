#pragma once

#include <QFrame>
#include <QList>

class QBoxLayout;
class QShortcut;
class QToolButton;
class QTqShortcutPane;

// A vertical bar of captioned panes: a pane's caption (or its mnemonic) opens its column
// of widgets and closes the one open before. Exactly one pane is open, the first at first.
class QTqShortcutBar : public QFrame {
    Q_OBJECT

public:
    explicit QTqShortcutBar(QWidget* parent = nullptr, const char* name = nullptr);

    QTqShortcutPane* currentPane() const { return current; }
    void setCurrentPane(QTqShortcutPane* pane);

private:
    friend class QTqShortcutPane;
    // Captions and columns stack in the order they are made.
    void append(QWidget* widget);

    QTqShortcutPane* current = nullptr;
    QBoxLayout* layout;
};

// The column of a pane: its widgets stacked with a margin and a spacing, scrolled a widget
// at a time by two arrow buttons or the wheel.
class QTqShortcutActionContainer : public QFrame {
    Q_OBJECT

public:
    explicit QTqShortcutActionContainer(QWidget* parent = nullptr);

    void addWidget(QWidget* widget);
    const QList<QWidget*>& widgets() const { return list; }
    int margin() const { return border; }
    virtual void setMargin(int margin);
    int spacing() const { return space; }
    QToolButton* scrollUpButton() const { return upButton; }
    QToolButton* scrollDownButton() const { return downButton; }

public slots:
    // Hides the first shown widget, while the down arrow shows.
    void scrollDown();
    // Shows the hidden widget just above the shown ones.
    void scrollUp();

protected:
    void childEvent(QChildEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void layoutColumn();

    QList<QWidget*> list;
    int space = 3;
    int border = 2;
    QToolButton* upButton;
    QToolButton* downButton;
};

// The caption of a pane; clicking it opens the pane's column.
class QTqShortcutPane : public QFrame {
    Q_OBJECT

public:
    explicit QTqShortcutPane(QTqShortcutBar* bar);

    QTqShortcutActionContainer* column() const { return container; }
    QString caption() const { return title; }
    // A mnemonic in the caption ("&Web Links") opens the pane with Alt and its letter.
    void setCaption(const QString& caption);
    QShortcut* shortcut() const { return accel; }

public slots:
    void accelerator();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QTqShortcutBar* bar;
    QTqShortcutActionContainer* container;
    QShortcut* accel = nullptr;
    QString title;
};
