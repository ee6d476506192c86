#pragma once

#include <QFrame>

class QStackedWidget;
class QToolButton;
class VindleTab;
class VindleTabBar;

// Shows one of several pages under (or over) a VindleTabBar: the document area and every
// tool-window dock. The page stack is laid out by the group itself, the bar shows or hides
// by the hide mode, and an optional small button closes the current page.
class VindleTabGroup : public QFrame {
    Q_OBJECT
    Q_PROPERTY(TabPosition tabPosition READ tabPosition WRITE setTabPosition)
    Q_PROPERTY(int internalMargin READ internalMargin WRITE setInternalMargin)
    Q_PROPERTY(int currentPage READ currentPageIndex WRITE setCurrentPage)
    Q_PROPERTY(int count READ count)
    Q_PROPERTY(bool autoMask READ autoMask WRITE setAutoMask)

public:
    enum TabPosition { Top, Bottom };
    Q_ENUM(TabPosition)
    enum TabHideMode { AlwaysShowTabs, NeverShowTabs, AutoHideTabs };
    Q_ENUM(TabHideMode)

    explicit VindleTabGroup(
        QWidget* parent = nullptr, const char* name = nullptr, Qt::WindowFlags flags = {});
    ~VindleTabGroup() override;

    // The group takes the bar and deletes the one it had.
    void setTabBar(VindleTabBar* bar);
    VindleTabBar* tabBar() const { return bar; }
    QStackedWidget* widgetStack() const { return stack; }

    virtual void addTab(QWidget* page, VindleTab* tab);
    // The page's tab; a page already in the group keeps the tab it has.
    virtual VindleTab* addPage(QWidget* page);
    virtual int insertTab(VindleTab* tab, int index);
    virtual int insertPage(QWidget* page, VindleTab* tab, int index);
    virtual VindleTab* insertPageAt(QWidget* page, int index, bool shown);
    virtual void setCloseButtonShown(bool shown);

    // The visible page while the group is visible, else null.
    QWidget* currentPage() const;
    QWidget* page(int index) const;
    int indexOf(QWidget* page) const;
    int currentPageIndex() const;
    int count() const;
    bool isPageShown(QWidget* page) const;
    VindleTab* tabOf(QWidget* page) const;

    TabPosition tabPosition() const { return position; }
    void setTabPosition(TabPosition position);
    int internalMargin() const;
    void setInternalMargin(int margin);
    TabHideMode tabHideMode() const { return hideMode; }
    // The main window marks the document groups it makes for a new horizontal tab group.
    bool isOwner() const { return owner; }
    void setOwner(bool on) { owner = on; }
    bool autoMask() const { return autoMask_; }
    void setAutoMask(bool on);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // A display index; an index without a tab changes nothing.
    void setCurrentPage(int index);
    virtual void showPage(QWidget* page, bool makeCurrent = true);
    virtual void showPage(const QString& caption, bool makeCurrent = true);
    virtual void hidePage(QWidget* page);
    virtual void removePage(QWidget* page);
    void setTabHideMode(VindleTabGroup::TabHideMode mode);
    // Closes and deletes the visible page.
    void closePage();
    void showTab(int id);

signals:
    void currentChanged(QWidget* page);
    void tabContextMenuRequested(QWidget* page, const QPoint& position);
    void selected(const QString& caption);
    void lastTabHidden();
    void childClosed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    virtual void updateMask();

private:
    void setUpLayout(bool onlyCheck = false);
    bool inStack(QWidget* page) const;
    void bind(QWidget* page, VindleTab* tab);

    VindleTabBar* bar = nullptr;
    QStackedWidget* stack = nullptr;
    bool layoutDirty = true;
    TabPosition position = Top;
    QToolButton* closeButton = nullptr;
    bool owner = false;
    TabHideMode hideMode = AutoHideTabs;
    bool autoMask_ = false;
};
