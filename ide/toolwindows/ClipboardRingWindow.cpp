#include "ide/toolwindows/ClipboardRingWindow.h"

#include "ide/commands/Actions.h"
#include "ide/editors/code/CodeEdit.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindlePopupMenu.h"

#include "core/EnvironmentSettings.h"
#include "core/gui/GuiTextUtils.h"

#include <QButtonGroup>
#include <QPainter>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

QStringList shownLines(const QString& text)
{
    return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

EnvironmentSettings* environment()
{
    return EnvironmentSettings::current();
}

bool saving()
{
    EnvironmentSettings* settings = environment();
    return settings && settings->clipboardRingSave->toBool();
}

const QPixmap& fragmentIcon()
{
    // The ring's own command icon stands for a fragment.
    static const QPixmap icon = clipboardRingButtonIcon() ? *clipboardRingButtonIcon() : QPixmap();
    return icon;
}

} // namespace

ClipboardScrollView::ClipboardScrollView(QWidget* parent)
    : QScrollArea(parent)
{
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

ClipboardToolButton::ClipboardToolButton(QWidget* parent, const QString& text)
    : QToolButton(parent)
    , text_(text)
{
}

void ClipboardToolButton::paintEvent(QPaintEvent* event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.drawPixmap(3, 2, fragmentIcon());
    const QFontMetrics metrics(font());
    int width = this->width() - 45;
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(w)) {
            width = scroll->viewport()->width() - 45;
            break;
        }
    const QStringList lines = shownLines(text_);
    for (int k = 0; k < std::min<qsizetype>(3, lines.size()); ++k)
        painter.drawText(24, metrics.lineSpacing() * k + metrics.ascent() + 1,
            elideText(lines.at(k).simplified(), metrics, width));
}

ClipboardRingWindow::ClipboardRingWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_clipboard_ring"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(2);
    layout->setContentsMargins(0, 0, 0, 0);

    scroll = new ClipboardScrollView(this);
    scroll->setBackgroundRole(QPalette::Light);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->viewport()->setBackgroundRole(QPalette::Light);

    group = new QWidget;
    group->setBackgroundRole(QPalette::Light);
    group->setAutoFillBackground(true);
    groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(4);
    groupLayout->setContentsMargins(2, 2, 2, 2);
    groupLayout->addStretch(1);
    buttons = new QButtonGroup(group);
    buttons->setExclusive(true);
    scroll->setWidget(group);

    tools = new QToolBar(QStringLiteral("Clipboard Ring Toolbar"), this);
    tools->setObjectName(QStringLiteral("clipboard-ring-tool-bar"));
    tools->setMovable(false);
    tools->layout()->setSpacing(0);
    tools->layout()->setContentsMargins(1, 1, 1, 1);
    if (Actions* actions = Actions::instance()) {
        if (actions->editPasteAll)
            tools->addAction(actions->editPasteAll);
        if (actions->editClearClipboardRing)
            tools->addAction(actions->editClearClipboardRing);
    }
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);

    layout->addWidget(tools, 0);
    layout->addWidget(scroll, 100);
    group->show();

    if (EnvironmentSettings* settings = environment()) {
        connect(settings, &EnvironmentSettings::settingChanged, this,
            &ClipboardRingWindow::saveSettingChanged);
        if (saving()) {
            const QStringList stored = settings->clipboardRingContents->toStringList();
            settings->clipboardRingContents->setValue(QStringList());
            for (const QString& text : stored)
                addClipboardItem(text);
        } else {
            // Whatever an earlier run stored goes once saving is off.
            settings->clipboardRingContents->remove();
        }
    }
    setFocusProxy(group);
    // The editors' Paste All and Cycle Clipboard Ring read this ring.
    CodeEdit::setClipboardRing(this);
}

ClipboardRingWindow::~ClipboardRingWindow()
{
    if (CodeEdit::clipboardRing() == this)
        CodeEdit::setClipboardRing(nullptr);
    qDeleteAll(fragmentList);
}

void ClipboardRingWindow::storeContents()
{
    EnvironmentSettings* settings = environment();
    if (!settings)
        return;
    if (saving())
        settings->clipboardRingContents->setValue(contents);
    else
        settings->clipboardRingContents->remove();
}

void ClipboardRingWindow::saveSettingChanged(const QString& key)
{
    if (key == QLatin1String("Environment/Clipboard Ring/Save"))
        storeContents();
}

void ClipboardRingWindow::addClipboardItem(const QString& text)
{
    if (text.isEmpty() || text == QLatin1String("\n") || text == QLatin1String("\r")
        || text == selectedText())
        return;
    EnvironmentSettings* settings = environment();
    const int maxEntries = settings ? settings->clipboardRingMaxEntries->toInt() : 12;
    // Checked before the text goes in, so the ring holds one fragment more than the bound.
    while (contents.size() > maxEntries) {
        contents.removeFirst();
        if (!fragmentList.isEmpty())
            delete fragmentList.takeFirst();
    }
    contents.append(text);
    storeContents();

    auto* button = new ClipboardToolButton(group, text);
    button->setObjectName(QStringLiteral("clipboard-ring"));
    button->setAutoRaise(true);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    button->setBackgroundRole(QPalette::Light);
    QFont font(QStringLiteral("Courier New"));
    font.setPointSize(10);
    button->setFont(font);
    const int lines = std::max<qsizetype>(1, std::min<qsizetype>(shownLines(text).size(), 3));
    button->setFixedHeight(QFontMetrics(font).lineSpacing() * lines + 4);
    button->setCheckable(true);
    buttons->addButton(button);
    button->setChecked(true);

    auto* menu = new VindlePopupMenu(button);
    auto icon = [](const QPixmap* pixmap) { return pixmap ? QIcon(*pixmap) : QIcon(); };
    auto* paste = new VindleAction(QStringLiteral("Paste"), icon(editPasteIcon()),
        QStringLiteral("&Paste"), QKeySequence(), button, "clipboard-ring-paste");
    paste->setStatusTip(QStringLiteral("Pastes the item into the active document."));
    paste->setWhatsThis(QStringLiteral("<b>Paste&nbsp</b><p>Copies the contents of the clipboard "
                                       "ring item to the insertion point and removes any "
                                       "selection."));
    connect(paste, &VindleAction::activated, this, &ClipboardRingWindow::fragmentPaste);
    auto* remove = new VindleAction(QStringLiteral("Delete"), icon(editDeleteIcon()),
        QStringLiteral("&Delete"), QKeySequence(), button, "clipboard-ring-delete");
    remove->setStatusTip(QStringLiteral("Removes the item from the clipboard ring."));
    remove->setWhatsThis(
        QStringLiteral("<b>Delete</b><p>Removes the item from the clipboard ring."));
    connect(remove, &VindleAction::activated, this, &ClipboardRingWindow::fragmentDelete);
    menu->addAction(paste);
    menu->addAction(remove);
    button->setMenu(menu);
    button->setPopupMode(QToolButton::InstantPopup);

    groupLayout->insertWidget(0, button);
    fragmentList.append(button);
    button->show();
}

void ClipboardRingWindow::forget(ClipboardToolButton* button)
{
    // Out of the list at once: trimming must never reach a button that is going.
    fragmentList.removeOne(button);
    buttons->removeButton(button);
    button->hide();
    button->deleteLater();
}

void ClipboardRingWindow::clearRing()
{
    for (ClipboardToolButton* button : QList<ClipboardToolButton*>(fragmentList))
        forget(button);
    contents.clear();
    if (EnvironmentSettings* settings = environment()) {
        if (saving())
            settings->clipboardRingContents->setValue(QStringList());
        else
            settings->clipboardRingContents->remove();
    }
}

ClipboardToolButton* ClipboardRingWindow::owningFragment(QObject* command) const
{
    for (QObject* o = command; o; o = o->parent())
        if (auto* button = dynamic_cast<ClipboardToolButton*>(o))
            return fragmentList.contains(button) ? button : nullptr;
    return nullptr;
}

void ClipboardRingWindow::fragmentPaste()
{
    if (ClipboardToolButton* button = owningFragment(sender()))
        emit pasteText(button->fragment());
}

void ClipboardRingWindow::fragmentDelete()
{
    // The stored contents follow: a fragment the user deleted (perhaps a password) must not
    // come back at the next start-up. Texts and buttons go in and out together, so the
    // button's place in the list is its text's place in the contents.
    if (ClipboardToolButton* button = owningFragment(sender())) {
        const qsizetype index = fragmentList.indexOf(button);
        if (index >= 0 && index < contents.size())
            contents.removeAt(index);
        forget(button);
        storeContents();
    }
}

void ClipboardRingWindow::fragmentClicked()
{
    if (auto* button = dynamic_cast<ClipboardToolButton*>(sender()))
        emit pasteText(button->fragment());
}

QString ClipboardRingWindow::allText() const
{
    QString text;
    for (const ClipboardToolButton* button : fragmentList)
        text += button->fragment();
    return text;
}

QString ClipboardRingWindow::selectedText() const
{
    QString text;
    for (const ClipboardToolButton* button : fragmentList)
        if (button->isChecked())
            text = button->fragment();
    return text;
}

void ClipboardRingWindow::cycle()
{
    const qsizetype n = fragmentList.size();
    if (n == 0)
        return;
    qsizetype on = 0;
    for (qsizetype i = 0; i < n; ++i)
        if (fragmentList.at(i)->isChecked())
            on = i;
    fragmentList.at((n + on - 1) % n)->setChecked(true);
}
