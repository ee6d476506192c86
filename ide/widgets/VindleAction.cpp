#include "ide/widgets/VindleAction.h"

#include "ide/widgets/VindleHost.h"

#include <QCoreApplication>
#include <QMenu>
#include <QShortcut>
#include <QThread>
#include <QToolBar>
#include <QToolButton>

bool isKeyboardOwnKey(const QKeySequence& key)
{
    for (int i = 0; i < key.count(); ++i) {
        const int code = key[i].key();
        if (code >= Qt::Key_Back && code <= Qt::Key_MediaLast)
            return true;
    }
    return false;
}

VindleAction::VindleAction(QObject* parent, const char* name, bool toggle)
    : QAction(parent)
{
    init(QString(), QString(), name, toggle);
}

VindleAction::VindleAction(const QString& text, const QIcon& icon, const QString& menuText,
    const QKeySequence& key, QObject* parent, const char* name, bool toggle)
    : QAction(parent)
{
    setIcon(icon);
    setShortcut(key);
    init(text, menuText, name, toggle);
}

VindleAction::VindleAction(const QString& text, const QIcon& icon, const QString& menuText,
    const QKeySequence& key, const QKeySequence& alternateKey, QObject* parent, const char* name,
    bool toggle)
    : QAction(parent)
{
    setIcon(icon);
    setShortcut(key);
    setAlternateAccel(alternateKey);
    init(text, menuText, name, toggle);
}

VindleAction::VindleAction(const QString& text, const QString& menuText, const QKeySequence& key,
    QObject* parent, const char* name, bool toggle)
    : QAction(parent)
{
    setShortcut(key);
    init(text, menuText, name, toggle);
}

VindleAction::VindleAction(const QString& text, const QString& menuText, const QKeySequence& key,
    const QKeySequence& alternateKey, QObject* parent, const char* name, bool toggle)
    : QAction(parent)
{
    setShortcut(key);
    setAlternateAccel(alternateKey);
    init(text, menuText, name, toggle);
}

VindleAction::~VindleAction()
{
    // Left behind, the shortcut would keep taking its key from every other command.
    delete alternateShortcut;
}

void VindleAction::init(const QString& text, const QString& menuText, const char* name, bool toggle)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setCheckable(toggle);
    if (!text.isEmpty()) {
        setIconText(text);
        setToolTip(text);
    }
    menuTemplate = menuText;
    QAction::setText(expandMenuText(menuTemplate, argument));
    connect(this, &QAction::triggered, this, &VindleAction::activated);
    registerGuiObject(this);
}

QString VindleAction::expandMenuText(const QString& menuTemplate, const QString& argument)
{
    const qsizetype at = menuTemplate.indexOf(QLatin1String("%1"));
    if (at < 0)
        return menuTemplate;
    const QString fill = argument.isEmpty() ? QString() : QLatin1Char(' ') + argument;
    // Only the first placeholder is filled, as the templates are written.
    return menuTemplate.left(at) + fill + menuTemplate.mid(at + 2);
}

void VindleAction::setMenuText(const QString& text)
{
    menuTemplate = text;
    if (!text.contains(QLatin1String("%1"))) {
        QAction::setText(text);
        return;
    }
    const QString expanded = expandMenuText(text, argument);
    if (expanded != QAction::text())
        QAction::setText(expanded);
}

void VindleAction::setMenuTextArgument(const QString& value)
{
    argument = value;
    QAction::setText(expandMenuText(menuTemplate, argument));
}

void VindleAction::setAccel(const QKeySequence& key)
{
    const bool enabled = isEnabled();
    setShortcut(key);
    setEnabled(enabled);
}

void VindleAction::setAlternateAccel(const QKeySequence& key)
{
    delete alternateShortcut;
    alternateKey = key;
    QWidget* holder = nullptr;
    if (VindleHost* host = vindleHost())
        holder = host->mainWindow();
    if (!holder)
        holder = qobject_cast<QWidget*>(parent());
    if (!holder || key.isEmpty())
        return;
    alternateShortcut = new QShortcut(key, holder);
    connect(alternateShortcut, &QShortcut::activated, this, &VindleAction::activate);
}

void VindleAction::keepAlternateAccel(const QKeySequence& key)
{
    delete alternateShortcut;
    alternateKey = key;
}

void VindleAction::activate()
{
    if (isEnabled() && !isCheckable())
        emit activated();
}

bool VindleAction::addTo(QWidget* widget)
{
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        menu->addAction(this);
        return true;
    }
    if (auto* bar = qobject_cast<QToolBar*>(widget)) {
        bar->addAction(this);
        addedTo(bar->widgetForAction(this), bar);
        return true;
    }
    return false;
}

void VindleAction::addedTo(QWidget*, QWidget*)
{
    // The toolkit's tool buttons are transparent already: they blend into a painted bar.
}

DeferredVindleAction::DeferredVindleAction(const QString& text, const QIcon& icon,
    const QString& menuText, const QKeySequence& key, QObject* parent, const char* name,
    bool toggle)
    : VindleAction(text, icon, menuText, key, parent, name, toggle)
{
    connect(this, &VindleAction::activated, this, &DeferredVindleAction::onActivated);
}

DeferredVindleAction::DeferredVindleAction(const QString& text, const QString& menuText,
    const QKeySequence& key, QObject* parent, const char* name, bool toggle)
    : VindleAction(text, menuText, key, parent, name, toggle)
{
    connect(this, &VindleAction::activated, this, &DeferredVindleAction::onActivated);
}

void DeferredVindleAction::onActivated()
{
    // Level 1 is the program's main loop; anything deeper is a menu or a dialog.
    if (QThread::currentThread()->loopLevel() < 2)
        emit deferredActivated();
    else
        QCoreApplication::postEvent(this, new DeferredActivateEvent);
}

void DeferredVindleAction::customEvent(QEvent* event)
{
    if (event->type() == DeferredActivateEvent::type)
        emit deferredActivated();
}

DropdownAction::DropdownAction(
    QObject* parent, QMenu* popup, const char* name, bool toggle, bool clickOpensMenu)
    : QAction(parent)
    , clickOpensMenu_(clickOpensMenu)
    , popup_(popup)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setCheckable(toggle);
    registerGuiObject(this);
}

DropdownAction::DropdownAction(const QString& text, const QIcon& icon, const QString& menuText,
    const QKeySequence& key, QObject* parent, QMenu* popup, const char* name, bool toggle)
    : QAction(icon, menuText, parent)
    , popup_(popup)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (!text.isEmpty()) {
        setIconText(text);
        setToolTip(text);
    }
    setShortcut(key);
    setCheckable(toggle);
    registerGuiObject(this);
}

QList<QToolButton*> DropdownAction::toolButtons() const
{
    QList<QToolButton*> live;
    for (const QPointer<QToolButton>& button : buttons) {
        if (button)
            live.append(button);
    }
    return live;
}

void DropdownAction::setPopup(QMenu* popup)
{
    popup_ = popup;
    for (QToolButton* button : toolButtons())
        button->setMenu(popup);
}

bool DropdownAction::addTo(QWidget* widget)
{
    if (auto* menu = qobject_cast<QMenu*>(widget)) {
        QAction* entry = menu->addAction(text());
        entry->setMenu(popup_.data());
        return true;
    }
    if (auto* bar = qobject_cast<QToolBar*>(widget)) {
        bar->addAction(this);
        addedTo(bar->widgetForAction(this), bar);
        return true;
    }
    return false;
}

void DropdownAction::addedTo(QWidget* actionWidget, QWidget*)
{
    auto* button = qobject_cast<QToolButton*>(actionWidget);
    if (!button)
        return;
    // A separate arrow opens the menu at once; the button itself runs the command.
    button->setPopupMode(QToolButton::MenuButtonPopup);
    button->setMenu(popup_.data());
    buttons.append(button);
    if (clickOpensMenu_)
        connect(button, &QToolButton::clicked, this, &DropdownAction::popupMenu);
}

void DropdownAction::popupMenu()
{
    if (auto* button = qobject_cast<QToolButton*>(sender()))
        button->showMenu();
}
