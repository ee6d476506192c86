#pragma once

#include <QWidget>

class QToolButton;

// The caption bar of a dock site and of a floating window: the caption of the tool window
// in front, a close button, a collapse or expand button where the owner asks for one, and an
// active look while the site has the focus. It is also
// the handle by which a tool window is dragged out of its site, floated, and docked again
// in another site or against an edge of the main window; one drag runs at a time in the
// whole program.
class VindleDockHeader : public QWidget {
    Q_OBJECT

public:
    // A vertical header stands beside the pages of a horizontal dock site; its caption
    // reads from bottom to top.
    VindleDockHeader(bool vertical, QWidget* parent = nullptr, const char* name = nullptr);

    // The caption is the header's own window title.
    void setCaption(const QString& caption) { setWindowTitle(caption); }
    QString caption() const { return windowTitle(); }

    void setActive(bool active);
    bool isActive() const { return active; }
    // A floating window's header: no outline, two pixels thinner. Repaints nothing.
    void setFloating(bool floating) { floating_ = floating; }
    bool isFloating() const { return floating_; }
    // 0 no expand or collapse, 1 collapsed (expands), 2 expanded (collapses).
    void setButtonMode(int mode);
    int buttonMode() const { return mode; }
    bool isVertical() const { return vertical; }
    QToolButton* closeButtonWidget() const { return closeButton; }
    QToolButton* toggleButtonWidget() const { return toggleButton; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // True from the press on a header until its release.
    static bool isDragging();

signals:
    void closeClicked();
    void expandClicked();
    void collapseClicked();
    // In screen coordinates.
    void contextMenuRequested(const QPoint& position);

protected:
    bool event(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void updateAppearance();

    bool active = false;
    bool floating_ = false;
    int mode = 0;
    const bool vertical;
    QToolButton* closeButton;
    // Collapses in mode 2, expands in mode 1; hidden in mode 0.
    QToolButton* toggleButton;
};
