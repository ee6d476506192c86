/*
 * Pops up a modal chooser of tool windows and documents and moves the focus to the one picked. The
 * constructor fills two grids of buttons from the host and marks the document to start from; exec
 * then runs a nested event loop until the selector is hidden. Tab and Backtab move currentIndex
 * through documentButtons, and letting go of Ctrl takes the marked document, while a click takes
 * any button's window. Either way the selector hides first and then asks the host to focus the
 * window found in the windows map.
 */
#include "ide/widgets/WindowSelector.h"

#include "core/TextUtils.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/VindleHost.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QColor frameColour(QStringLiteral("#0a246a"));
// The grids fill downwards and then to the right: the button with index 17 lands in row 17 % 15 =
// 2 of column 17 / 15 = 1.
constexpr int buttonsPerColumn = 15;

void useMidlight(QWidget* widget)
{
    // The role only names the colour; without auto-fill the widget would not paint it.
    widget->setBackgroundRole(QPalette::Midlight);
    widget->setAutoFillBackground(true);
}

QFont boldFont(const QWidget* widget)
{
    QFont font = widget->font();
    font.setWeight(QFont::Bold);
    return font;
}

QLabel* makeHeading(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    useMidlight(label);
    label->setFont(boldFont(parent));
    return label;
}

} // namespace

// Each filter reads as a name, a bar and extensions separated by semicolons. Of the entries that
// list the extension, the one with the fewest extensions wins as the most specific. For h, "Header
// Files|h" beats "C Files|c;cpp;h" and yields "Header File".
QString fileTypeName(const QString& extension, const QStringList& filters)
{
    QString best;
    qsizetype fewest = -1;
    for (const QString& entry : filters) {
        const qsizetype bar = entry.indexOf(QLatin1Char('|'));
        if (bar < 0)
            continue;
        const QStringList extensions = entry.mid(bar + 1).split(QLatin1Char(';'));
        if (!extensions.contains(extension))
            continue;
        // The strict comparison keeps the earlier entry on a tie.
        if (fewest < 0 || extensions.size() < fewest) {
            fewest = extensions.size();
            best = entry.left(bar);
        }
    }
    if (fewest < 0)
        return QStringLiteral(".%1 File").arg(extension);
    return best.replace(QStringLiteral(" Files"), QStringLiteral(" File"));
}

WindowSelector::WindowSelector(QWidget* parent, const char* name, int direction)
    : VindleFrame(parent, name, Qt::Popup | Qt::CustomizeWindowHint | Qt::FramelessWindowHint)
{
    setWindowModality(Qt::ApplicationModal);
    setMinimumSize(400, 200);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    useMidlight(this);
    setFrameColor(frameColour);
    setFocusPolicy(Qt::StrongFocus);

    auto* info = new VindleFrame(this, "info");
    info->setFrameStyle(QFrame::Box | QFrame::Plain);
    info->setFrameColor(frameColour);
    auto* infoLayout = new QVBoxLayout(info);
    infoLayout->setContentsMargins(15, 15, 15, 15);
    infoLayout->setSpacing(8);
    nameLabel = new QLabel(info);
    nameLabel->setObjectName(QStringLiteral("name"));
    nameLabel->setFont(boldFont(this));
    typeLabel = new QLabel(info);
    typeLabel->setObjectName(QStringLiteral("type"));
    pathLabel = new QLabel(info);
    pathLabel->setObjectName(QStringLiteral("path"));
    infoLayout->addWidget(nameLabel);
    infoLayout->addWidget(typeLabel);
    infoLayout->addWidget(pathLabel);

    // Hands the grid back through the reference for the loops below to fill. The stretch under it
    // keeps short columns at the top.
    auto makeColumn = [this](const QString& heading, QGridLayout*& grid) {
        auto* column = new QVBoxLayout;
        column->addWidget(makeHeading(heading, this));
        column->addSpacing(8);
        grid = new QGridLayout;
        column->addLayout(grid);
        column->addStretch(100);
        return column;
    };
    QGridLayout* toolGrid = nullptr;
    QGridLayout* documentGrid = nullptr;
    auto* columns = new QHBoxLayout;
    columns->setSpacing(10);
    columns->addLayout(makeColumn(tr("Active Tool Windows"), toolGrid));
    columns->addLayout(makeColumn(tr("Active Documents"), documentGrid));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->addSpacing(3);
    layout->addLayout(columns);
    layout->addSpacing(10);
    layout->addWidget(info);
    layout->addStretch(100);

    VindleHost* host = vindleHost();
    if (!host) {
        updateInfoFrame();
        return;
    }
    int index = 0;
    // These buttons are neither checkable nor put in documentButtons, so Tab passes them by and
    // they are reached by a click only.
    for (QWidget* window : host->activeToolWindows()) {
        QToolButton* button = makeButton(window);
        toolGrid->addWidget(
            button, index % buttonsPerColumn, index / buttonsPerColumn, Qt::AlignLeft);
        ++index;
    }
    QWidget* active = host->activeEdit();
    for (QWidget* window : host->documentWindows()) {
        QToolButton* button = makeButton(window);
        button->setCheckable(true);
        if (button->icon().isNull())
            button->setIcon(QIcon(*defaultFileIcon()));
        const int i = int(documentButtons.size());
        documentGrid->addWidget(button, i % buttonsPerColumn, i / buttonsPerColumn, Qt::AlignLeft);
        documentButtons.append(button);
        if (window == active)
            currentIndex = i;
    }
    if (!documentButtons.isEmpty()) {
        // With 3 documents, document 0 active and direction -1, this gives (3 + 0 - 1) % 3 = 2,
        // the last one; with none active and direction 1 it gives 0, the first.
        const int count = int(documentButtons.size());
        // Kept non-negative for -1 with no active document and for a backward start.
        currentIndex = ((count + currentIndex + direction) % count + count) % count;
        documentButtons[currentIndex]->setChecked(true);
    }
    updateInfoFrame();
}

WindowSelector::~WindowSelector()
{
    if (loop)
        loop->exit();
}

QToolButton* WindowSelector::makeButton(QWidget* window)
{
    auto* button = new QToolButton(this);
    button->setText(window->windowTitle());
    if (!window->windowIcon().isNull())
        button->setIcon(window->windowIcon());
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The keys belong to the selector: a focused button would take Tab for itself.
    button->setFocusPolicy(Qt::NoFocus);
    useMidlight(button);
    connect(button, &QToolButton::clicked, this, &WindowSelector::switchFocus);
    // switchFocus, updateInfoFrame and keyReleaseEvent find the window through this map, so a
    // button made without an entry would lead nowhere.
    windows.insert(button, window);
    return button;
}

void WindowSelector::exec()
{
    // Deletion on close is suspended so that closing cannot delete the selector while the loop
    // below still runs on it; the wish is met by deleteLater at the end.
    const bool destructive = testAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const bool wasModal = testAttribute(Qt::WA_ShowModal);
    setAttribute(Qt::WA_ShowModal, true);
    show();
    setFocus(Qt::PopupFocusReason);
    QEventLoop eventLoop;
    loop = &eventLoop;
    looping = true;
    eventLoop.exec();
    // The loop is a local object, so the pointer must not outlive this call.
    loop = nullptr;
    looping = false;
    setAttribute(Qt::WA_ShowModal, wasModal);
    if (destructive)
        deleteLater();
}

// hide() and close() both arrive here, so any way of hiding the selector ends exec. looping is
// cleared first, which keeps a second hide from ending the loop again; exit() only marks the loop,
// so the hiding is completed before exec goes on.
void WindowSelector::setVisible(bool visible)
{
    if (!visible && looping && loop) {
        looping = false;
        loop->exit();
    }
    VindleFrame::setVisible(visible);
}

// Both the old and the new index have to be valid, so it may be called only when there are
// documents; keyPressEvent sees to that.
void WindowSelector::select(int index)
{
    documentButtons[currentIndex]->setChecked(false);
    currentIndex = index;
    documentButtons[currentIndex]->setChecked(true);
    updateInfoFrame();
}

void WindowSelector::updateInfoFrame()
{
    if (currentIndex < 0)
        return;
    QWidget* window = windows.value(documentButtons[currentIndex]);
    nameLabel->setText(window->windowTitle());
    const QString path = vindleHost() ? vindleHost()->documentPath(window) : QString();
    // A window without a path, such as one that shows no file, gets its title alone.
    if (path.isEmpty()) {
        pathLabel->clear();
        typeLabel->clear();
        return;
    }
    const QFileInfo file(path);
    // Shows the directory, not the file. The suffix used for the type is the part after the last
    // dot, so a.tar.gz counts as gz.
    pathLabel->setText(abbreviatePath(QDir::toNativeSeparators(file.absolutePath()), 40));
    typeLabel->setText(fileTypeName(file.suffix(), vindleHost()->fileTypeFilters()));
}

void WindowSelector::switchFocus()
{
    auto* button = qobject_cast<QToolButton*>(sender());
    QWidget* window = windows.value(button);
    if (!window)
        return;
    // The selector is application-modal and has to be gone before another window can take the
    // focus. Hiding ends the loop in exec, but exec returns only after this slot has finished.
    hide();
    if (VindleHost* host = vindleHost())
        host->focusWindow(window);
}

bool WindowSelector::event(QEvent* event)
{
    // Tab and Backtab would become focus moves before keyPressEvent sees them.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
    }
    return VindleFrame::event(event);
}

void WindowSelector::showEvent(QShowEvent* event)
{
    // Centred on the main window, once the layout has given the selector its size.
    if (QWidget* owner = parentWidget())
        move(owner->geometry().center() - rect().center());
    VindleFrame::showEvent(event);
}

void WindowSelector::keyPressEvent(QKeyEvent* event)
{
    const int count = int(documentButtons.size());
    if (currentIndex < 0 || (event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab)) {
        event->ignore();
        return;
    }
    // Both ways wrap round: with 3 documents Tab goes from 2 to 0, and Backtab from 0 to (0 + 3 -
    // 1) % 3 = 2. Adding count keeps the backward step from going negative. Shift+Tab arrives as
    // Backtab.
    if (event->key() == Qt::Key_Tab)
        select((currentIndex + 1) % count);
    else
        select((currentIndex + count - 1) % count);
}

void WindowSelector::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing Tab with Ctrl still down changes nothing. The second test catches a Ctrl whose own
    // release was not delivered here: the next key released without it closes the selector too.
    const bool ctrlReleased
        = event->key() == Qt::Key_Control || !(event->modifiers() & Qt::ControlModifier);
    if (!ctrlReleased)
        return;
    hide();
    // Without documents there is nothing to focus, and letting go of Ctrl just closes the
    // selector.
    if (currentIndex < 0)
        return;
    if (VindleHost* host = vindleHost())
        host->focusWindow(windows.value(documentButtons[currentIndex]));
}
