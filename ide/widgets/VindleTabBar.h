#pragma once

#include <QFontMetrics>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QWidget>

class VindleTabBar;

// One tab of a VindleTabBar, bound to the page it stands for: it shows the page's caption
// and icon.
class VindleTab {
public:
    explicit VindleTab(QWidget* page = nullptr);
    virtual ~VindleTab();
    VindleTab(const VindleTab&) = delete;
    VindleTab& operator=(const VindleTab&) = delete;

    QRect rect() const { return rect_; }
    void setRect(const QRect& rect) { rect_ = rect; }
    bool isEnabled() const { return enabled; }
    void setEnabled(bool on) { enabled = on; }
    bool isShown() const { return shown; }
    void setShown(bool on) { shown = on; }
    int id() const { return id_; }
    VindleTabBar* tabBar() const { return bar; }
    QWidget* page() const { return page_; }
    void setPage(QWidget* page) { page_ = page; }

    // Null without a page.
    QString caption() const;
    // Null when the page has no icon of its own.
    QPixmap icon() const;

private:
    friend class VindleTabBar;
    QRect rect_;
    bool enabled = true;
    bool shown = true;
    int id_ = -1;
    VindleTabBar* bar = nullptr;
    QWidget* page_ = nullptr;
};

// The painted strip of tabs above or below the pages of a tab group. Tabs are selected by
// click, dragged to a new place or onto another group's bar, and the widest shrink first
// when space runs out. The current tab is the last of the selection stack.
class VindleTabBar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool boldCurrentTab READ boldCurrent WRITE setBoldCurrent)
    Q_PROPERTY(int currentTab READ currentTab WRITE setCurrentTab)
    Q_PROPERTY(int count READ count)

public:
    explicit VindleTabBar(QWidget* parent = nullptr, const char* name = nullptr);
    ~VindleTabBar() override;

    // 0 top, 1 bottom.
    virtual void setTabPosition(int position);
    int tabPosition() const { return position; }
    virtual void setIconsShown(bool shown);
    bool iconsShown() const { return iconsShown_; }
    virtual void setBoldCurrent(bool bold);
    bool boldCurrent() const { return boldCurrent_; }

    // The bar owns the tab from here; returns its id. An index outside 0..count appends.
    virtual int addTab(VindleTab* tab);
    virtual int insertTab(VindleTab* tab, int index);
    // Deletes the tab.
    virtual void removeTab(VindleTab* tab);
    virtual void setTabEnabled(int id, bool enabled);
    virtual void layoutTabs();
    // The one shown tab at the point; none where tabs overlap.
    virtual VindleTab* tabAt(const QPoint& point) const;

    int currentTab() const;
    VindleTab* tab(int id) const;
    VindleTab* tabAtIndex(int index) const;
    int indexOf(int id) const;
    bool isTabShown(int id) const;
    int shownTabCount() const;
    int count() const { return int(display.size()); }
    QSize tabSizeHint(const VindleTab* tab) const;
    // The width of the page's tab with its caption whole, shown or not; 0 without a tab.
    int wholeTabWidth(const QWidget* page) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    virtual void setCurrentTab(VindleTab* tab);
    virtual void setCurrentTab(int id);
    virtual void hideTab(VindleTab* tab);
    virtual void hideTab(int id);

signals:
    void contextMenuRequested(int id, const QPoint& position);
    void contextMenuRequested(QWidget* page, const QPoint& position);
    void selected(int id);
    void lastTabHidden();

protected:
    virtual void paintTab(QPainter* painter, VindleTab* tab, bool selected) const;
    virtual void paintLabel(
        QPainter* painter, const QRect& rect, VindleTab* tab, bool selected) const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    const QFontMetrics& metricsFor(const VindleTab* tab) const;
    QSize wholeTabSize(const VindleTab* tab, const QFontMetrics& metrics) const;
    VindleTab* current() const { return stack.isEmpty() ? nullptr : stack.last(); }
    void forgetPress();

    // The selection stack; the current tab is the last.
    QList<VindleTab*> stack;
    // Left to right; owns the tabs.
    QList<VindleTab*> display;
    bool iconsShown_ = true;
    bool captionsShown = true;
    bool boldCurrent_ = false;
    QFontMetrics boldMetrics;
    QFontMetrics normalMetrics;
    int nextId = 0;
    int dropMarker = -1;
    VindleTab* pressedTab = nullptr;
    QWidget* pressedPage = nullptr;
    int position = 0;
};
