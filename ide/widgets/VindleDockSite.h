#pragma once

#include <QFrame>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QBoxLayout;
class VindleDockHeader;
class VindleTab;
class VindleTabGroup;

// Where tool windows dock: a caption header beside a tab group whose pages are the tool
// windows. A site starts hidden; it hides itself when its last tab is hidden, and
// collapses to its header.
class VindleDockSite : public QWidget {
    Q_OBJECT

public:
    // A vertical site has its header above the pages, a horizontal one at their side.
    explicit VindleDockSite(
        Qt::Orientation orientation, QWidget* parent = nullptr, const char* name = nullptr);

    VindleTabGroup* tabGroup() const { return group; }
    VindleDockHeader* header() const { return header_; }
    VindleTab* insertPageAt(QWidget* page, int index, bool shown);

    // The header's active look.
    virtual void setHeaderShown(bool shown);

    // Called by the code that floats a page out of the site and docks it back.
    void notifyUndocked(QWidget* page);
    void notifyDocked(QWidget* page);

    QSize minimumSizeHint() const override;

public slots:
    // Hides the current page and tells so.
    virtual void hideTab();
    virtual void hideTab(QWidget* page);
    virtual void hideAllTabs();
    // Only the header stays.
    virtual void collapseDock();
    virtual void expandDock();
    void currentTabChanged(QWidget* page);
    void headerContextMenuRequested(const QPoint& position);

signals:
    void tabHidden(QWidget* page);
    void tabContextMenuRequested(QWidget* page, const QPoint& position);
    void undockedWidget(VindleDockSite* site, QWidget* page);
    void dockedWidget(VindleDockSite* site, QWidget* page);

private:
    int collapsedHeight() const;

    QBoxLayout* layout_;
    VindleDockHeader* header_;
    VindleTabGroup* group;
};

// A borderless, resizable tool window with its own header that carries a dock site (or
// another widget) while it floats. Every close hands the content back first: the main
// window takes it on floatClosed.
class VindleFloatingWindow : public QFrame {
    Q_OBJECT

public:
    // Resize zones, by where the pointer is.
    enum Zone { TopLeft, Top, TopRight, Left, Interior, Right, BottomLeft, Bottom, BottomRight };

    explicit VindleFloatingWindow(
        QWidget* content, QWidget* parent = nullptr, const char* name = nullptr);
    ~VindleFloatingWindow() override;

    QWidget* content() const { return content_; }
    void setContent(QWidget* content);
    VindleDockHeader* header() const { return header_; }

    // The zone of a point in window coordinates: the left and top borders are 3 pixels
    // wide, the right and bottom ones 2; corners reach 20 pixels along each edge.
    Zone zoneAt(const QPoint& point) const;

signals:
    void floatClosed(VindleFloatingWindow* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void resizeStep(const QPoint& global);

    VindleDockHeader* header_;
    QPointer<QWidget> content_;
    Zone zone = Interior;
    QPoint pressPosition;
    QRect pressGeometry;
};
