#pragma once

#include <QMenu>
#include <QWidget>

// The IDE's menu: a dark one-pixel outline that the grey icon column runs into, a top
// edge left open under the menu-bar entry that opened it, and a text area a shade darker
// than the palette's Base. The entries are drawn by the IDE style.
class VindlePopupMenu : public QMenu {
    Q_OBJECT

public:
    explicit VindlePopupMenu(QWidget* parent = nullptr, const char* name = nullptr);
    ~VindlePopupMenu() override;

    // Appends a separator at the end.
    QAction* insertSeparator();
    // Hides the shortcut column of every entry. The entries' commands keep their keys:
    // they are shared with the menu bar and the tool bars.
    void clearAccels();
    bool accelsCleared() const { return accelsCleared_; }

    // Whether the menu bar opened this menu (its entry is an entry of a menu bar).
    bool openedFromMenuBar() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;

private:
    bool accelsCleared_ = false;
};

// A separator drawn like the menus' own, for where a separator must be a widget.
class VindleMenuSeparator : public QWidget {
    Q_OBJECT

public:
    VindleMenuSeparator(QWidget* parent, Qt::Orientation orientation);

    Qt::Orientation orientation() const { return orientation_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const Qt::Orientation orientation_;
};
