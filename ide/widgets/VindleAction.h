#pragma once

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QKeySequence>
#include <QList>
#include <QMenu>
#include <QPointer>

class QShortcut;
class QToolButton;

// Whether the key uses one of the keyboard's own keys (Favorites, Search, the browser and
// media keys), which most keyboards lack: such a key works, but no menu entry or list
// spells it out as one to press.
bool isKeyboardOwnKey(const QKeySequence& key);

// An IDE command. Its menu text is a template whose "%1" takes an argument (a project
// name, say) with a blank before it; a second, alternate key may fire it too. Every
// command registers itself among the program's named GUI objects.
class VindleAction : public QAction {
    Q_OBJECT

public:
    VindleAction(QObject* parent, const char* name, bool toggle = false);
    VindleAction(const QString& text, const QIcon& icon, const QString& menuText,
        const QKeySequence& key, QObject* parent, const char* name, bool toggle = false);
    VindleAction(const QString& text, const QIcon& icon, const QString& menuText,
        const QKeySequence& key, const QKeySequence& alternateKey, QObject* parent,
        const char* name, bool toggle = false);
    VindleAction(const QString& text, const QString& menuText, const QKeySequence& key,
        QObject* parent, const char* name, bool toggle = false);
    VindleAction(const QString& text, const QString& menuText, const QKeySequence& key,
        const QKeySequence& alternateKey, QObject* parent, const char* name, bool toggle = false);
    ~VindleAction() override;

    // The template becomes the new menu text; the menu is touched only when the expanded
    // text differs from the one shown.
    virtual void setMenuText(const QString& text);
    QString menuText() const { return text(); }
    QString menuTextTemplate() const { return menuTemplate; }
    void setMenuTextArgument(const QString& argument);
    QString menuTextArgument() const { return argument; }
    // "&Build%1" gives "&Build" with no argument and "&Build MyProj" with "MyProj".
    static QString expandMenuText(const QString& menuTemplate, const QString& argument);

    // The shortcut changes; the enabled state stays as it was.
    virtual void setAccel(const QKeySequence& key);
    QKeySequence accel() const { return shortcut(); }

    // A second key, not shown in menus, that fires activate(). Its shortcut lives on the
    // main window, so it serves while this command exists, whichever window made it.
    void setAlternateAccel(const QKeySequence& key);
    QKeySequence alternateAccel() const { return alternateKey; }
    // Keeps a second key for the keyboard map without binding it: for a chord that another
    // command's own key holds, where binding both would leave the chord firing neither.
    void keepAlternateAccel(const QKeySequence& key);

    // A place in the UI definition's order, -1 until given.
    int index() const { return index_; }
    void setIndex(int index) { index_ = index; }

    // Adds the command to a menu or a tool bar, then lets addedTo see the widget made for
    // it. False for other widgets.
    virtual bool addTo(QWidget* widget);

public slots:
    // Emits activated() for an enabled command that is not a toggle; otherwise nothing.
    void activate();

signals:
    void activated();

protected:
    // The widget made for the command in a container; tool buttons need nothing more.
    virtual void addedTo(QWidget* actionWidget, QWidget* container);

private:
    void init(const QString& text, const QString& menuText, const char* name, bool toggle);

    QString menuTemplate;
    QString argument;
    QPointer<QShortcut> alternateShortcut;
    int index_ = -1;
    QKeySequence alternateKey;
};

// The event by which a deferred command re-delivers its activation to the outermost loop.
class DeferredActivateEvent : public QEvent {
public:
    static constexpr QEvent::Type type = QEvent::Type(1001);
    DeferredActivateEvent()
        : QEvent(type)
    {
    }
};

// A command whose activation inside a nested event loop (an open menu, a modal dialog) is
// delivered only after that loop has ended: builds start from the outermost loop.
class DeferredVindleAction : public VindleAction {
    Q_OBJECT

public:
    DeferredVindleAction(const QString& text, const QIcon& icon, const QString& menuText,
        const QKeySequence& key, QObject* parent, const char* name, bool toggle = false);
    DeferredVindleAction(const QString& text, const QString& menuText, const QKeySequence& key,
        QObject* parent, const char* name, bool toggle = false);

public slots:
    void onActivated();

signals:
    void deferredActivated();

protected:
    void customEvent(QEvent* event) override;
};

// A command that owns a drop-down menu: a submenu entry in menus, a tool button with a
// separate arrow that opens the menu at once in tool bars.
class DropdownAction : public QAction {
    Q_OBJECT

public:
    DropdownAction(QObject* parent, QMenu* popup, const char* name, bool toggle = false,
        bool clickOpensMenu = false);
    DropdownAction(const QString& text, const QIcon& icon, const QString& menuText,
        const QKeySequence& key, QObject* parent, QMenu* popup, const char* name,
        bool toggle = false);

    void setPopup(QMenu* popup);
    QMenu* popup() const { return popup_; }
    bool clickOpensMenu() const { return clickOpensMenu_; }
    QList<QToolButton*> toolButtons() const;

    virtual bool addTo(QWidget* widget);

public slots:
    // Opens the menu of the tool button that sent the signal.
    void popupMenu();

protected:
    virtual void addedTo(QWidget* actionWidget, QWidget* container);

private:
    bool clickOpensMenu_ = false;
    QPointer<QMenu> popup_;
    QList<QPointer<QToolButton>> buttons;
};
