/*
 * Holds a tool bar, a link action, a segmented label and a list box that do not call one another.
 * The tool bar hands the defaults from its definition to the environment settings and later writes
 * visibility changes back for the workspace in force. The label measures its segments in sizeHint
 * and draws them in paintEvent by the same steps, so the two have to change together. The list box
 * fits its minimum width to its items before it appears.
 */
#include "ide/widgets/VindleToolBar.h"

#include "core/EnvironmentSettings.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/PlainFrame.h"
#include "ide/widgets/VindleHost.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

VindleToolBar::VindleToolBar(QMainWindow* window, const char* name)
    : QToolBar(window)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    connect(this, &QToolBar::visibilityChanged, this, &VindleToolBar::toolbarVisibilityChanged);
    if (QLayout* box = layout()) {
        box->setContentsMargins(1, 1, 1, 1);
        box->setSpacing(0);
    }
}

// Turns the list into three flags: "edit,debug" sets the first two and leaves full screen off.
// Names are compared exactly and not trimmed, so a blank after the comma makes a name unknown; it
// is warned about and skipped, and the rest still count.
void VindleToolBar::setWorkspaceVisibility(const QString& workspaces)
{
    bool editing = false;
    bool debug = false;
    bool fullScreen = false;
    const QStringList names = workspaces.split(QLatin1Char(','));
    for (const QString& name : names) {
        if (name == QLatin1String("edit"))
            editing = true;
        else if (name == QLatin1String("debug"))
            debug = true;
        else if (name == QLatin1String("fullscreen"))
            fullScreen = true;
        else
            qWarning(
                "VindleToolBar::setWorkspaceVisibility: bad workspace name %s", qPrintable(name));
    }
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        settings->defineToolBarVisibilities(this, editing, debug, fullScreen);
}

void VindleToolBar::toolbarVisibilityChanged(bool visible)
{
    // A workspace switch shows and hides bars by program; recording that would overwrite the
    // user's choice.
    VindleHost* host = vindleHost();
    if (host && host->isSwitchingWorkspace())
        return;
    // A bar that goes with its window is not one the user hid: the program closes a
    // floating bar, a window of its own, after the main window as it quits.
    if (QWidget* main = parentWidget(); main && !main->isVisible())
        return;
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings)
        return;
    // Without a host the change is filed under workspace 1.
    const int workspace = host ? host->currentWorkspace() : 1;
    // A bar with no entry for this workspace is left unrecorded.
    if (PropertyValue* value = settings->dockVisibilities(workspace).value(this))
        value->setValue(visible);
}

// The menu text becomes the action's own text, while text serves as icon text and tool tip. When
// text is empty both are left to Qt, which derives them from the menu text.
QuickLinkAction::QuickLinkAction(const QString& url, const QString& text, const QIcon& icon,
    const QString& menuText, const QKeySequence& key, QObject* parent, const char* name,
    bool toggle)
    : QAction(icon.isNull() ? QIcon(defaultLinkImage()) : icon, menuText, parent)
    , url_(url)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    if (!text.isEmpty()) {
        setIconText(text);
        setToolTip(text);
    }
    setShortcut(key);
    setCheckable(toggle);
    connect(this, &QAction::triggered, this, &QuickLinkAction::emitURL);
    registerGuiObject(this);
}

void QuickLinkAction::emitURL()
{
    emit urlSelected(url_);
}

TextIconLabel::TextIconLabel(QWidget* parent, const char* name, Qt::WindowFlags flags)
    : VindleLabel(parent, name, flags)
{
}

void TextIconLabel::setIcon(int segment, const QIcon& icon)
{
    if (segment < 0 || segment >= segmentCount)
        return;
    icons[segment] = icon;
    updateGeometry();
    update();
}

void TextIconLabel::setText(int segment, const QString& text)
{
    if (segment < 0 || segment >= segmentCount || texts[segment] == text)
        return;
    // Taken before the new text is stored, so the two hints can be compared.
    const QSize before = sizeHint();
    texts[segment] = text;
    // A text of the same extent leaves the layout as it was: laying the status bar out again
    // for every caret position shown would cost more than the key that moved the caret.
    if (sizeHint() != before)
        updateGeometry();
    update();
}

QString TextIconLabel::text(int segment) const
{
    return segment >= 0 && segment < segmentCount ? texts[segment] : QString();
}

QIcon TextIconLabel::icon(int segment) const
{
    return segment >= 0 && segment < segmentCount ? icons[segment] : QIcon();
}

// Does not check the index; the callers loop within segmentCount. A null pixmap tells them that
// the segment has no icon and takes no room for one.
QPixmap TextIconLabel::segmentPixmap(int segment) const
{
    if (icons[segment].isNull())
        return QPixmap();
    const int extent = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    return icons[segment].pixmap(QSize(extent, extent), QIcon::Normal, QIcon::On);
}

// An icon 16 wide with a text 30 wide, then a text 20 wide, gives 16 + 32 + 22 = 70. paintEvent
// starts at 2, so the texts cover 18 to 48 and 50 to 70, and the gap added after the last text
// makes up for the start.
QSize TextIconLabel::sizeHint() const
{
    int width = 0;
    int height = 0;
    bool anyText = false;
    for (int i = 0; i < segmentCount; ++i) {
        const QPixmap image = segmentPixmap(i);
        if (!image.isNull()) {
            width += image.width();
            height = std::max(height, image.height());
        }
        if (!texts[i].isEmpty()) {
            width += fontMetrics().horizontalAdvance(texts[i]) + 2;
            anyText = true;
        }
    }
    // Without any text the icons alone set the height, and a label with neither asks for 0 by 0.
    if (anyText)
        height = std::max(height, fontMetrics().lineSpacing());
    return QSize(width, height);
}

void TextIconLabel::paintEvent(QPaintEvent* event)
{
    // The base class paints first, so the segments lie on top of what it draws.
    VindleLabel::paintEvent(event);
    QPainter painter(this);
    painter.setPen(groupColor(this, QPalette::WindowText));
    int x = 2;
    for (int i = 0; i < segmentCount; ++i) {
        const QPixmap image = segmentPixmap(i);
        if (!image.isNull()) {
            painter.drawPixmap(x, 0, image);
            x += image.width();
        }
        if (!texts[i].isEmpty()) {
            const int advance = fontMetrics().horizontalAdvance(texts[i]);
            painter.drawText(QRect(x, 0, advance, height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, texts[i]);
            x += advance + 2;
        }
    }
}

VindleListBox::VindleListBox(QWidget* parent, const char* name)
    : QListView(parent)
{
    if (name)
        setObjectName(QString::fromUtf8(name));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
}

// Measures the display text of each row under the view's root, in the column the view shows, so
// the cost of showing grows with the list.
void VindleListBox::showEvent(QShowEvent* event)
{
    int widest = 0;
    if (const QAbstractItemModel* items = model())
        for (int row = 0; row < items->rowCount(rootIndex()); ++row)
            widest = std::max(widest,
                fontMetrics().horizontalAdvance(
                    items->index(row, modelColumn(), rootIndex()).data().toString()));
    int wanted = widest + 20;
    if (verticalScrollBar()->isVisible())
        wanted += verticalScrollBar()->width();
    // A widest item of 120 gives 140, or 157 with a scroll bar 17 wide. The minimum only grows:
    // shown again with shorter items, the box keeps its width.
    setMinimumWidth(std::max(minimumWidth(), wanted));
    QListView::showEvent(event);
}

bool VindleListBox::event(QEvent* event)
{
    const bool result = QListView::event(event);
    // The list has drawn its own frame by now and the plain one goes over it, still within the
    // paint event, where painting on the widget is allowed.
    if (event->type() == QEvent::Paint)
        overpaintPlainFrame(this);
    return result;
}
