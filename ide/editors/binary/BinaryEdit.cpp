/*
 * Shows a document as rows of sixteen bytes, in hex and as text, with a caret, a selection and
 * file commands. Painting and hit testing take their columns from the same width functions and
 * count rows from top, the address of the first row shown. Caret commands funnel into moveCaret,
 * which limits the target, scrolls and may grow the document; the Extend variants wrap it to
 * preserve anchor, the far end of the selection. The bytes sit behind data_, which load replaces
 * as a whole. The scroll bar mirrors top, with its signals blocked when it merely follows.
 */
#include "ide/editors/binary/BinaryEdit.h"

#include "ide/editors/binary/BinaryEditHooks.h"
#include "ide/editors/binary/FileBinaryEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/images/EmbeddedImages.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QShortcut>
#include <QSignalBlocker>
#include <QStyleHints>
#include <QWheelEvent>
#include <QtDebug>

#include <algorithm>

namespace {

// One flag serves the whole process, so changing it in one editor changes the caret shape in all
// of them at their next paint. It starts in overwrite mode.
bool& sharedInsertMode()
{
    static bool insert = false;
    return insert;
}

// Length of one phase, shown or hidden: a flash time of 1000 ms gives 500. A flash time of zero or
// less falls back to 500 as well, instead of starting the timer without a delay.
int halfFlashTime()
{
    const int flash = QGuiApplication::styleHints()->cursorFlashTime();
    return flash > 0 ? flash / 2 : 500;
}

// Address of the first byte in the same row, for example 0x1234 gives 0x1230.
constexpr std::uint32_t roundDown(std::uint32_t address)
{
    return address & ~std::uint32_t(15);
}

} // namespace

bool BinaryEdit::insertMode()
{
    return sharedInsertMode();
}

void BinaryEdit::setInsertMode(bool insert)
{
    sharedInsertMode() = insert;
}

// The unnamed second argument is ignored, and every instance gets the same object name. The data
// object is created first because the caption and the scroll range below already read from it.
BinaryEdit::BinaryEdit(QWidget* parent, const char*, Qt::WindowFlags flags, const Path& path)
    : QFrame(parent, flags)
    , data_(std::make_unique<FileBinaryEdit>(path))
{
    setObjectName(QStringLiteral("$ide_binary_edit"));
    // Every pixel is painted here: no erase before painting, no flicker.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    updateCaption();

    QFont font(QStringLiteral("Courier New"), 10);
    font.setStyleHint(QFont::TypeWriter);
    font.setWeight(QFont::Normal);
    setFont(font);

    setFocusPolicy(Qt::StrongFocus);
    scrollBar = new QScrollBar(Qt::Vertical, this);
    scrollBar->resize(16, 40);
    // The maximum is the row that holds the address one past the last byte. The rest of the class
    // converts between rows and addresses with a literal 16, so bytesPerLine has to agree with
    // that.
    scrollBar->setRange(0, int(data_->size() / bytesPerLine));
    connect(scrollBar, &QScrollBar::valueChanged, this, &BinaryEdit::setTopLine);
    scrollBar->show();

    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::white);
    setPalette(colours);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWidth(1);

    // The key table below holds Ctrl+PageDown too. Both lead to sectorDown, so a change of that
    // binding has to be made in both places.
    pageDownAccel = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown), this);
    pageDownAccel->setContext(Qt::WidgetShortcut);
    connect(pageDownAccel, &QShortcut::activated, this, &BinaryEdit::sectorDown);

    using namespace EditorKey;
    // Commands are bound by the text of their signature, which the compiler does not check: a
    // renamed method needs its entry changed by hand.
    keyTable_ = EditorKeyMap {
        { Qt::Key_Backspace, "deleteBack()" },
        { Qt::Key_Delete, "del()" },
        { Ctrl + Qt::Key_Down, "scrollUp()" },
        { Ctrl + Qt::Key_Up, "scrollDown()" },
        { Qt::Key_Home, "lineStart()" },
        { Shift + Qt::Key_Home, "lineStartExtend()" },
        { Qt::Key_End, "lineEnd()" },
        { Shift + Qt::Key_End, "lineEndExtend()" },
        { Ctrl + Qt::Key_Home, "documentStart()" },
        { Ctrl + Shift + Qt::Key_Home, "documentStartExtend()" },
        { Ctrl + Qt::Key_End, "documentEnd()" },
        { Ctrl + Shift + Qt::Key_End, "documentEndExtend()" },
        { Ctrl + Qt::Key_Left, "wordLeft()" },
        { Ctrl + Shift + Qt::Key_Left, "wordLeftExtend()" },
        { Ctrl + Qt::Key_Right, "wordRight()" },
        { Ctrl + Shift + Qt::Key_Right, "wordRightExtend()" },
        { Qt::Key_Left, "charLeft()" },
        { Shift + Qt::Key_Left, "charLeftExtend()" },
        { Qt::Key_Right, "charRight()" },
        { Shift + Qt::Key_Right, "charRightExtend()" },
        { Qt::Key_Up, "lineUp()" },
        { Shift + Qt::Key_Up, "lineUpExtend()" },
        { Qt::Key_Down, "lineDown()" },
        { Shift + Qt::Key_Down, "lineDownExtend()" },
        { Qt::Key_PageUp, "pageUp()" },
        { Shift + Qt::Key_PageUp, "pageUpExtend()" },
        { Ctrl + Qt::Key_PageUp, "sectorUp()" },
        { Ctrl + Shift + Qt::Key_PageUp, "sectorUpExtend()" },
        { Qt::Key_PageDown, "pageDown()" },
        { Shift + Qt::Key_PageDown, "pageDownExtend()" },
        { Ctrl + Qt::Key_PageDown, "sectorDown()" },
        { Ctrl + Shift + Qt::Key_PageDown, "sectorDownExtend()" },
        { Qt::Key_Insert, "toggleOverwrite()" },
        { Shift + Qt::Key_Insert, "paste()" },
        { Ctrl + Qt::Key_V, "paste()" },
    };

    // Builds an action owned by this widget. The menuText argument becomes the action's text,
    // while text becomes only the shorter icon text; a null image or empty pixmap leaves the
    // action without an icon.
    auto makeAction = [this](const char* name, const char* text, const char* menuText,
                          QKeyCombination key, const QPixmap* image, bool toggle) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setText(QString::fromLatin1(menuText));
        action->setIconText(QString::fromLatin1(text));
        action->setShortcut(QKeySequence(key));
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        if (image && !image->isNull())
            action->setIcon(QIcon(*image));
        action->setCheckable(toggle);
        action->setEnabled(true);
        // A shortcut is live only while its action belongs to a widget. Without this, the keys
        // would not work until the action had been put in a menu.
        addAction(action);
        return action;
    };
    extendFileAction_ = makeAction("edit-toggle-extend-file", "Toggle Extend File",
        "Toggle Extend File", Qt::CTRL | Qt::Key_E, projectMoveBottomIcon(), true);
    connect(extendFileAction_, &QAction::triggered, this, &BinaryEdit::toggleExtendFile);
    textHexAction_ = makeAction("edit-toggle-text-hex", "Toggle Text Hex", "Toggle Text input mode",
        Qt::CTRL | Qt::Key_T, editUncommentIcon(), true);
    connect(textHexAction_, &QAction::triggered, this, &BinaryEdit::toggleTextHex);
    goToLineAction_ = makeAction("edit-go-to-line", "Go to Line", "&Go to Line",
        Qt::CTRL | Qt::Key_G, editGoToLineIcon(), false);
    connect(goToLineAction_, &QAction::triggered, this, &BinaryEdit::gotoLine);

    // A document that is not of fixed size grows when the caret moves past its end. The Extend
    // File entry of the context menu shows the inverse of this flag.
    data_->setFixedSize(false);

    // Single shot, so that blinkSlot starts it again each time and picks up a changed system flash
    // time.
    blinkTimer.setSingleShot(true);
    connect(&blinkTimer, &QTimer::timeout, this, &BinaryEdit::blinkSlot);
    blinkTimer.start(halfFlashTime());
}

BinaryEdit::~BinaryEdit() = default;

void BinaryEdit::updateCaption()
{
    setWindowTitle(QFileInfo(data_->path().toString()).fileName());
}

void BinaryEdit::setPath(const Path& path)
{
    data_->setPath(path, true);
    updateCaption();
}

// Counts whole rows only; a row cut off at the bottom is left out. The result is 0 when the font
// has no height or the widget is too low, so callers must cope with 0.
int BinaryEdit::visibleLines() const
{
    const int lh = fontMetrics().height();
    return lh > 0 ? contentsRect().height() / lh : 0;
}

// Room for four digits plus 15 pixels. With digits 8 pixels wide that is 47 pixels, so
// drawContents still draws a five-digit address (40 pixels) but leaves out one of six digits (48
// pixels).
int BinaryEdit::addressColumnWidth() const
{
    return 4 * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 15;
}

int BinaryEdit::hexColumnX() const
{
    return addressColumnWidth() + 20;
}

// The hex column takes 48 cells: sixteen bytes of two digits and a space each. lineTexts pads its
// hex string to the same length, so the two must change together.
int BinaryEdit::textColumnX() const
{
    return hexColumnX() + 48 * fontMetrics().horizontalAdvance(QLatin1Char('0')) + 15;
}

// A byte that can't be read comes back as 0, so the caller can't tell it from a real zero.
int BinaryEdit::byteAt(std::uint32_t address) const
{
    int value = 0;
    bool ok = false;
    data_->readByte(address, value, ok);
    return ok ? (value & 0xFF) : 0;
}

void BinaryEdit::updateScrollRange()
{
    // Lowering the maximum can clamp the bar's value, and the resulting valueChanged would reach
    // setTopLine and move the view. With signals blocked, top stays as it is.
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setMaximum(int(data_->size() / bytesPerLine));
}

void BinaryEdit::setScrollValue(int value)
{
    const QSignalBlocker blocker(scrollBar);
    scrollBar->setValue(value);
}

// Moving the caret.

void BinaryEdit::moveCaret(std::uint32_t target)
{
    // The caret rules live here: the selection collapses, the target's row is brought into view,
    // and a target past the end is either clamped to the last byte or grows the document.
    const std::uint32_t lines = std::uint32_t(std::max(visibleLines(), 0));
    const std::uint32_t oldTop = top;
    std::uint32_t oldSize = data_->size();
    if (anchor != caret)
        update();
    // The caret needs a byte to stand on, so an empty document gets one first. Setting oldSize to
    // 1 keeps this step from counting as a size change in the test near the end.
    if (oldSize == 0) {
        top = caret = 0;
        data_->resize(1);
        oldSize = 1;
    }
    // Rejects targets so high that the row arithmetic could wrap; with 20 lines the limit is
    // 0xFFFFFEAF. A rejected target leaves the caret in place, though the selection still
    // collapses. Callers rely on this when a subtraction wraps below zero.
    if (target <= 0xFFFFFFEFu - 16 * lines) {
        caret = target;
        // Scrolls by the least amount. With 20 lines and top 0, target 0x145 gives 0x145 - 0x140 +
        // 0x10 = 0x15, rounded to 0x10, which makes row 0x140 the last visible one.
        if (target < top)
            top = roundDown(target);
        else if (lines > 0 && target >= top + 16 * lines)
            top = roundDown(target - 16 * lines + 16);
        const std::uint32_t size = data_->size();
        // In a fixed size document the caret stops at the last byte and top is computed again,
        // since the lines above aimed at the unclamped target. For 0x200 bytes and 20 lines, top
        // becomes 0x1F0 - 0x130 = 0xC0.
        if (data_->isFixedSize()) {
            if (caret > size - 1) {
                caret = size - 1;
                if (size - 1 < 16 * lines)
                    top = 0;
                else
                    top = roundDown(size - 1) - 16 * (lines - 1);
            }
        } else if (caret >= size) {
            // Recorded before the resize, while size still holds the old length. Growing to caret
            // + 1 makes the target the new last byte.
            recordAction(BinaryEditAction::Resize, caret, int(size), int(caret + 1));
            data_->resize(caret + 1);
            updateScrollRange();
        }
    }
    if (top != oldTop) {
        setScrollValue(int(top / 16));
        update();
    }
    if (data_->size() != oldSize)
        update();
    anchor = caret;
}

void BinaryEdit::moveCaretExtend(std::uint32_t target)
{
    // moveCaret ends by setting anchor to the caret, so the old anchor is saved around the call.
    // Movement, clamping and growth are therefore the same with and without a selection.
    const std::uint32_t keep = anchor;
    moveCaret(target);
    anchor = keep;
    if (anchor != caret)
        update();
}

// Navigation.

void BinaryEdit::charLeft()
{
    // The caret moves by hex digits, and high is true on the upper one. From the upper digit it
    // goes to the lower digit of the previous byte; from the lower digit it stays on its byte, and
    // moveCaret(caret) only drops the selection.
    if (high) {
        if (caret == 0)
            return;
        moveCaret(caret - 1);
    } else {
        moveCaret(caret);
    }
    high = !high;
    emit finished();
}

void BinaryEdit::charLeftExtend()
{
    if (high && caret == 0)
        return;
    moveCaretExtend(caret - 1);
    emit finished();
}

void BinaryEdit::charRight()
{
    if (high) {
        moveCaret(caret);
    } else {
        // Stepping off the last byte is refused here, so this key does not grow the document even
        // when its size is not fixed.
        if (caret >= data_->size() - 1)
            return;
        moveCaret(caret + 1);
    }
    high = !high;
    emit finished();
}

void BinaryEdit::charRightExtend()
{
    moveCaretExtend(caret + 1);
    emit finished();
}

void BinaryEdit::wordLeft()
{
    // From caret 2 the difference wraps to 0xFFFFFFFE, which moveCaret rejects, so the caret stays
    // at 2 instead of going to 0.
    moveCaret(caret - 4);
    emit finished();
}

void BinaryEdit::wordLeftExtend()
{
    moveCaretExtend(caret - 4);
    emit finished();
}

void BinaryEdit::wordRight()
{
    moveCaret(caret + 4);
    emit finished();
}

void BinaryEdit::wordRightExtend()
{
    moveCaretExtend(caret + 4);
    emit finished();
}

void BinaryEdit::lineStart()
{
    moveCaret(roundDown(caret));
    high = true;
    emit finished();
}

void BinaryEdit::lineStartExtend()
{
    moveCaretExtend(roundDown(caret));
    high = true;
    emit finished();
}

void BinaryEdit::lineEnd()
{
    // The last address of the row, whether or not a byte exists there. If the document ends at
    // 0x12, End asks for 0x1F: a fixed size document stops at 0x12, another one grows to 0x20
    // bytes.
    moveCaret(caret | 15);
    high = false;
    emit finished();
}

void BinaryEdit::lineEndExtend()
{
    moveCaretExtend(caret | 15);
    high = false;
    emit finished();
}

void BinaryEdit::lineUp()
{
    if (caret >= 16)
        moveCaret(caret - 16);
    emit finished();
}

void BinaryEdit::lineUpExtend()
{
    if (caret >= 16)
        moveCaretExtend(caret - 16);
    emit finished();
}

void BinaryEdit::lineDown()
{
    // Moves only if the byte one row down exists, so Down does not grow the document. The sum is
    // made in 64 bits because it could wrap in 32.
    if (std::uint64_t(caret) + 16 < data_->size())
        moveCaret(caret + 16);
    emit finished();
}

void BinaryEdit::lineDownExtend()
{
    if (std::uint64_t(caret) + 16 < data_->size())
        moveCaretExtend(caret + 16);
    emit finished();
}

void BinaryEdit::sectorUp()
{
    moveCaret(caret - 256);
}

void BinaryEdit::sectorUpExtend() { }

void BinaryEdit::sectorDown()
{
    moveCaret(caret + 256);
}

void BinaryEdit::sectorDownExtend() { }

void BinaryEdit::pageUp()
{
    // On the first page the difference wraps above moveCaret's limit and the caret stays. With 20
    // lines and caret 0x10 it is 0xFFFFFED0, beyond 0xFFFFFEAF.
    moveCaret(caret - 16 * std::uint32_t(std::max(visibleLines(), 0)));
    emit finished();
}

void BinaryEdit::pageUpExtend() { }

void BinaryEdit::pageDown()
{
    // Remembers how far the caret's row is below the top, so that the caret can keep its place on
    // the screen. With top 0x100, caret 0x125 and 20 lines, the offset is 0x20, the caret goes to
    // 0x265 and top to 0x240.
    const std::uint32_t rowOffset = roundDown(caret) - top;
    std::uint32_t target = caret + 16 * std::uint32_t(std::max(visibleLines(), 0));
    target = std::min(target, data_->size() - 1);
    moveCaret(target);
    // This has to follow moveCaret, which scrolls just enough to show the caret and would
    // otherwise leave it on the last row.
    setTopLine(int((roundDown(caret) - rowOffset) / 16));
    emit finished();
}

void BinaryEdit::pageDownExtend() { }

void BinaryEdit::documentEnd()
{
    // For an empty document this wraps to 0xFFFFFFFF. moveCaret then creates the first byte, puts
    // the caret on it and rejects the target, so the result is still the last byte.
    moveCaret(data_->size() - 1);
    high = false;
    emit finished();
}

void BinaryEdit::documentEndExtend()
{
    moveCaretExtend(data_->size() - 1);
    high = false;
    emit finished();
}

void BinaryEdit::documentStart()
{
    moveCaret(0);
    high = true;
    emit finished();
}

void BinaryEdit::documentStartExtend()
{
    moveCaretExtend(0);
    high = true;
    emit finished();
}

// Scrolling.

void BinaryEdit::setTopLine(int line)
{
    // Reached from the scroll bar's valueChanged as well as from code. The early return ends the
    // work when nothing moves, and the bar is set with its signals blocked, so there is no loop
    // between the two.
    const std::uint32_t address = std::uint32_t(line) * 16;
    if (top == address)
        return;
    top = address;
    setScrollValue(line);
    update();
}

void BinaryEdit::scrollWindow(int lines)
{
    // Scrolling back from row 0 wraps to 0xFFFFFFFF, which is the one value refused below. The
    // caret does not follow the view and may end up outside it.
    const std::uint32_t line = top / 16 + std::uint32_t(lines);
    if (line == 0xFFFFFFFFu)
        return;
    setTopLine(int(line));
    setScrollValue(int(line));
    update();
}

void BinaryEdit::scrollUp()
{
    // Named after the text, not the window: the text moves up, so higher addresses come into view.
    // That is why Ctrl+Down is bound to it.
    scrollWindow(1);
}

void BinaryEdit::scrollDown()
{
    scrollWindow(-1);
}

void BinaryEdit::wheelEvent(QWheelEvent* event)
{
    const int notches = event->angleDelta().y() / 120;
    // Goes through the bar instead of setting top, so that the bar's range limits the move and its
    // valueChanged signal updates the view.
    scrollBar->setValue(scrollBar->value() + (notches > 0 ? -3 : 3));
    event->accept();
}

void BinaryEdit::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    const QRect contents = contentsRect();
    const QSignalBlocker blocker(scrollBar);
    // QRect::right() is the last pixel inside the rectangle, so starting 15 to its left makes the
    // 16 pixel bar end flush with the edge.
    scrollBar->move(contents.right() - 15, contents.top());
    scrollBar->resize(16, contents.height());
}

// Painting.

BinaryEdit::LineTexts BinaryEdit::lineTexts(std::uint32_t a) const
{
    LineTexts texts;
    const std::uint32_t size = data_->size();
    // The row that starts exactly at the end of the document still shows its address: with 0x20
    // bytes, row 0020 appears with blank bytes. Rows beyond it get spaces.
    texts.address = a > size ? QStringLiteral("        ")
                             : QStringLiteral("%1").arg(a, 4, 16, QLatin1Char('0')).toUpper();
    static const char digits[] = "0123456789ABCDEF";
    texts.hex.reserve(48);
    texts.characters.reserve(16);
    for (std::uint32_t c = 0; c < 16; ++c) {
        // Computed in 64 bits, so that a row near the top of the address range does not wrap round
        // and show the first bytes again.
        const std::uint64_t b = std::uint64_t(a) + c;
        if (b < size) {
            int value = 0;
            bool ok = false;
            data_->readByte(std::uint32_t(b), value, ok);
            if (ok) {
                value &= 0xFF;
                texts.hex += QLatin1Char(digits[value >> 4]);
                texts.hex += QLatin1Char(digits[value & 15]);
                texts.hex += QLatin1Char(' ');
                // Control codes below 0x20 become question marks, since a tab or line feed would
                // upset the one cell per byte layout. Other values are taken as Latin-1.
                texts.characters += value < 0x20 ? QChar(u'?') : QChar(char16_t(value));
            } else {
                texts.hex += QLatin1String("?? ");
                texts.characters += QLatin1Char('?');
            }
        } else {
            texts.hex += QLatin1String("   ");
            texts.characters += QLatin1Char(' ');
        }
    }
    return texts;
}

void BinaryEdit::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const QRect contents = contentsRect();
    if (contents.isEmpty())
        return;
    const QSignalBlocker blocker(scrollBar);
    // The toolkit's backing store is already the one off-screen image of the window:
    // painting goes straight into it, without a second buffer to copy.
    QPainter painter(this);
    painter.setClipRect(contents);
    painter.translate(contents.topLeft());
    painter.setFont(font());
    drawContents(painter, contents.size());
    // drawCaret applies the offset of the contents itself; left in place, this translation would
    // count twice.
    painter.resetTransform();
    if (caretShown)
        drawCaret(painter);
}

void BinaryEdit::drawContents(QPainter& painter, const QSize& area)
{
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(QLatin1Char('0'));
    const int lh = metrics.height();
    const int ls = metrics.lineSpacing();
    const int asc = metrics.ascent();
    const int height = area.height();
    const int addressWidth = addressColumnWidth();
    const int hexX = hexColumnX();
    const int charX = textColumnX();
    const QPalette& colours = palette();

    painter.fillRect(QRect(QPoint(0, 0), area), Qt::white);
    painter.fillRect(0, 0, addressWidth, height, colours.color(QPalette::Midlight));
    painter.setPen(Qt::white);
    painter.drawLine(addressWidth, 0, addressWidth, height);
    painter.setPen(Qt::darkGray);
    painter.drawLine(addressWidth + 1, 0, addressWidth + 1, height);

    const bool selection = anchor != caret;
    const std::uint32_t lo = std::min(anchor, caret);
    const std::uint32_t hi = std::max(anchor, caret);
    std::uint32_t a = top;
    // Here y is the text baseline, so the backgrounds start at y - asc. They are painted before
    // the text of the row, because a later fill would cover it.
    for (int y = asc; y < height + lh - 16; y += lh, a += 16) {
        const LineTexts texts = lineTexts(a);
        const int textWidth = texts.address.size() * w;
        // An address wider than its column is not drawn: it would only be cut off.
        if (textWidth <= addressWidth) {
            painter.setPen(Qt::darkGray);
            painter.drawText((addressWidth - textWidth) / 2 + 3, y, texts.address);
        }
        painter.setPen(colours.color(QPalette::Text));
        const std::uint32_t line = roundDown(a);
        if (selection && line >= roundDown(lo) && line <= roundDown(hi)) {
            const int x1 = line == roundDown(lo) ? hexX + 3 * w * int(lo % 16) : hexX;
            // The byte at hi is not part of the highlight. For lo 0x12 and hi 0x15 the fill runs
            // from cell 6 to cell 14, covering bytes 2, 3 and 4, plus half a cell on either side.
            // When hi starts a row, that row gets no highlight.
            const int x2
                = line == roundDown(hi) ? hexX + (3 * int(hi % 16) - 1) * w : hexX + 47 * w;
            painter.fillRect(QRect(x1 - w / 2, y - asc, x2 + w / 2 - (x1 - w / 2), ls),
                colours.color(QPalette::Midlight));
        }
        for (std::uint32_t c = 0; c < 16; ++c) {
            const std::uint32_t b = a + c;
            if (!bookmarks_.empty()
                && std::find(bookmarks_.begin(), bookmarks_.end(), b) != bookmarks_.end())
                painter.fillRect(int(hexX + (3.0 * c - 0.5) * w), y - asc, 3 * w, ls, Qt::cyan);
        }
        painter.drawText(hexX, y, texts.hex);
        painter.drawText(charX, y, texts.characters);
        // At the last row, 0xFFFFFFF0, adding 16 would wrap to 0 and start the dump again from its
        // beginning.
        if (a > 0xFFFFFFFFu - 16)
            break;
    }
}

void BinaryEdit::drawCaret(QPainter& painter)
{
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(QLatin1Char('0'));
    const int lh = metrics.height();
    // The subtraction is unsigned: a caret above top gives a huge row, so the single test below
    // skips carets on both sides of the view. The extra row admits one that is partly visible.
    const std::uint32_t row = (caret - top) / 16;
    if (row > std::uint32_t(contentsRect().height() / std::max(lh, 1)) + 1)
        return;
    painter.save();
    painter.translate(contentsRect().topLeft());
    const int y = int(row) * lh;
    const int hx = hexColumnX() + 3 * w * int(caret % 16) + (high ? 0 : w);
    const int tx = textColumnX() + w * int(caret % 16);
    // Insert mode draws a caret half a cell wide, overwrite mode a full cell. The column that is
    // active gets a filled block and the other one an outline at the same byte.
    const bool insert = insertMode();
    const int narrow = insert ? w / 2 : w;
    const int box = insert ? w : metrics.horizontalAdvance(QStringLiteral("00"));
    // With XOR, a pixel in the text colour turns into the button colour and the reverse. The two
    // opaque alpha values cancel to zero here, but QColor::fromRgb ignores alpha, so the pen is
    // still opaque.
    const QRgb rgb
        = palette().color(QPalette::Button).rgb() ^ palette().color(QPalette::Text).rgb();
    const QColor colour = QColor::fromRgb(rgb);
    // Drawn with XOR, so the dump under the caret stays readable.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(colour);
    if (textColumn_) {
        painter.fillRect(tx, y, narrow, lh, colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(hx, y, box - 1, lh - 1);
    } else {
        painter.fillRect(hx, y, narrow, lh, colour);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(tx - 1, y, narrow + 1, lh - 1);
    }
    painter.restore();
}

void BinaryEdit::eraseCaretIfShown()
{
    if (caretShown) {
        caretShown = false;
        update();
    }
}

void BinaryEdit::restartBlink()
{
    blinkTimer.start(halfFlashTime());
}

void BinaryEdit::blinkSlot()
{
    // Without focus the caret is not toggled, yet the timer keeps running, so blinking resumes by
    // itself once focus returns.
    if (focusCount != 0) {
        caretShown = !caretShown;
        update();
    }
    restartBlink();
}

// Hit test: the columns where painting puts them, so a click lands on the byte drawn
// under the pointer.
bool BinaryEdit::addressAt(const QPoint& point, std::uint32_t& address)
{
    const QRect contents = contentsRect();
    const int x = point.x() - contents.left();
    const int y = point.y() - contents.top();
    const QFontMetrics metrics(font());
    const int w = metrics.horizontalAdvance(QLatin1Char('0'));
    const int lh = metrics.height();
    if (y < 0 || w <= 0 || lh <= 0)
        return false;
    int column = -1;
    bool inText = false;
    const int hexX = hexColumnX();
    const int charX = textColumnX();
    if (x >= hexX && x < hexX + 48 * w) {
        // Each byte owns three cells, including the space after it. With cells 8 pixels wide, a
        // click 50 pixels into the column gives 50 / 24 = byte 2.
        column = (x - hexX) / (3 * w);
    } else if (x >= charX && x < charX + 16 * w) {
        column = (x - charX) / w;
        inText = true;
    } else {
        return false;
    }
    // A hit also selects the active column, so this is more than a query; a miss changes neither
    // the column nor address. setChecked does not emit triggered, so toggleTextHex is not run from
    // here.
    textColumn_ = inText;
    textHexAction_->setChecked(inText);
    address = std::uint32_t(column) + 16 * std::uint32_t(y / lh) + top;
    return true;
}

// Mouse.

void BinaryEdit::mousePressEvent(QMouseEvent* event)
{
    std::uint32_t address = 0;
    if (event->button() != Qt::LeftButton || !addressAt(event->position().toPoint(), address)) {
        QFrame::mousePressEvent(event);
        return;
    }
    caretShown = true;
    if (event->modifiers() & Qt::ShiftModifier)
        moveCaretExtend(address);
    else
        moveCaret(address);
    update();
    emit finished();
}

void BinaryEdit::mouseMoveEvent(QMouseEvent* event)
{
    std::uint32_t address = 0;
    // The comparison with caret avoids repaints while the pointer stays on one byte, and leaves a
    // plain click without a selection.
    if (!addressAt(event->position().toPoint(), address) || address == caret)
        return;
    caretShown = true;
    moveCaretExtend(address);
    update();
    emit finished();
}

void BinaryEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The release counts as a last move, so the selection ends at the byte under the pointer even
    // if no move event came for it.
    if (event->button() == Qt::LeftButton)
        mouseMoveEvent(event);
}

// Keys.

void BinaryEdit::keyPressEvent(QKeyEvent* event)
{
    const std::uint32_t oldTop = top;
    // The key table goes first and typeKey gets only what the table lacks. A key neither takes is
    // ignored, which lets Qt offer it to the parent widget.
    const int code = EditorKeyMap::keyCode(event);
    if (keyTable_.contains(code)) {
        eraseCaretIfShown();
        keyTable_.activate(this, code);
        event->accept();
        caretShown = true;
        update();
        restartBlink();
    } else if (!typeKey(event)) {
        event->ignore();
    }
    if (top != oldTop) {
        setScrollValue(int(top / 16));
        update();
    }
    emit finished();
}

// Focus.

void BinaryEdit::focusInEvent(QFocusEvent* event)
{
    // Loss of focus resets the count to zero, so editorFocused is sent once for each stay in
    // focus, even if several focus events arrive in a row.
    ++focusCount;
    QFrame::focusInEvent(event);
    caretShown = false;
    update();
    if (focusCount == 1)
        emit editorFocused();
}

void BinaryEdit::focusOutEvent(QFocusEvent* event)
{
    QFrame::focusOutEvent(event);
    focusCount = 0;
    // While a popup menu is open the caret keeps its current state, so the user still sees which
    // byte the menu applies to.
    if (!qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
        caretShown = false;
        update();
    }
}

// Context menu.

void BinaryEdit::contextMenuEvent(QContextMenuEvent* event)
{
    VindlePopupMenu menu(this);
    if (QAction* command = binaryEditCommand(QStringLiteral("EditToggleReadOnly")))
        menu.addAction(command);
    // Both check marks are set from the actual state just before the menu opens, as that state can
    // change without the actions being triggered.
    extendFileAction_->setChecked(!data_->isFixedSize());
    menu.addAction(extendFileAction_);
    menu.insertSeparator();
    if (QAction* command = binaryEditCommand(QStringLiteral("EditFind")))
        menu.addAction(command);
    textHexAction_->setChecked(textColumn_);
    menu.addAction(textHexAction_);
    menu.clearAccels();
    runBinaryEditMenu(&menu, event->globalPos());
    event->accept();
}

// Files.

Path BinaryEdit::path() const
{
    return data_->path();
}

void BinaryEdit::setModState(ModState, bool) { }

bool BinaryEdit::isModified() const
{
    return data_->isModified();
}

bool BinaryEdit::isReadOnly() const
{
    return data_->isReadOnly();
}

QString BinaryEdit::positionText() const
{
    // At least four upper case digits: caret 0x1F gives "At 001F", and larger addresses simply
    // grow longer.
    return QStringLiteral("At ")
        + QString::number(caret, 16).toUpper().rightJustified(4, QLatin1Char('0'));
}

void BinaryEdit::setCaption(const QString& text)
{
    setWindowTitle(text);
}

bool BinaryEdit::isCommandEnabled(int id) const
{
    // An id missing from this list is reported as disabled, so a newly supported command has to be
    // added here.
    switch (id) {
    case 2:
    case 3:
    case 6:
    case 7:
    case 16:
    // Find and Find Next: the editor has its own find dialog and repeats its last search,
    // and its context menu offers Find.
    case 22:
    case 23:
    case 29:
    case 38:
    case 39:
    case 44:
    case 46:
    case 48:
    case 50:
    case 56:
    case 58:
    case 67:
    case 69:
    case 71:
    case 74:
        return true;
    default:
        return false;
    }
}

// False has two meanings: the file could not be opened and the old document remains, or the file
// is empty and has already replaced it.
bool BinaryEdit::load(const Path& path)
{
    const QString name = path.toString();
    QFile probe(name);
    // Only a regular file that the 32-bit addresses reach is read; anything else would
    // block the GUI thread or be cut short.
    if (!FileBinaryEdit::isLoadable(name) || !probe.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("Can't open %1 for reading").arg(name);
        return false;
    }
    probe.close();
    setPath(path);
    lastModified = QFileInfo(name).lastModified();
    auto loaded = std::make_unique<FileBinaryEdit>(path);
    const bool empty = loaded->size() == 0;
    // Even an empty file replaces the bytes: keeping the old ones under the new name
    // would write them over that file at the next save.
    data_ = std::move(loaded);
    top = caret = anchor = 0;
    caretShown = false;
    textColumn_ = false;
    // Skipped for an empty file because moveCaret would add a first byte to it. The caret fields
    // are therefore reset directly above.
    if (!empty)
        moveCaret(0);
    high = true;
    emit finished();
    clearHistory();
    updateScrollRange();
    emit finished();
    update();
    return !empty;
}

// The system's cause of a failed write, on a line of its own before the advice.
static QString withCause(const BinaryEditInterface* data, const QString& text)
{
    const auto* file = dynamic_cast<const FileBinaryEdit*>(data);
    if (!file || file->writeError().isEmpty())
        return text;
    // The first line break separates message and advice. "Can not save file!\nTry Save As."
    // becomes message, cause, advice on three lines, as mid() keeps the break in front of the
    // advice.
    const qsizetype advice = text.indexOf(u'\n');
    if (advice < 0)
        return text + u'\n' + file->writeError();
    return text.left(advice) + u'\n' + file->writeError() + text.mid(advice);
}

static void saveWarning(QWidget* parent, const QString& text)
{
    VindleMessageBox box(QApplication::applicationDisplayName(), text, VindleMessageBox::Warning,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0, nullptr,
        parent, "Save Warning");
    runModalDialog(&box);
}

bool BinaryEdit::save()
{
    if (data_->path().isEmpty() || !data_->save()) {
        saveWarning(
            this, withCause(data_.get(), QStringLiteral("Can not save file!\nTry Save As.")));
        return false;
    }
    if (const auto* file = dynamic_cast<const FileBinaryEdit*>(data_.get());
        file && !file->keptCopy().isEmpty()) {
        VindleMessageBox box(QApplication::applicationDisplayName(),
            QStringLiteral("%1 was saved in place; its previous content is kept in %2")
                .arg(data_->path().toString(), file->keptCopy()),
            VindleMessageBox::Information,
            VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape, 0, 0,
            nullptr, this, "Save Information");
        runModalDialog(&box);
    }
    // Read back after the write, so the stored time is that of this save.
    lastModified = QFileInfo(data_->path().toString()).lastModified();
    clearHistory();
    emit finished();
    return true;
}

bool BinaryEdit::saveAs(const Path& path)
{
    if (!data_->saveAs(path)) {
        saveWarning(this, withCause(data_.get(), QStringLiteral("Can not save file!")));
        return false;
    }
    updateCaption();
    lastModified = QFileInfo(path.toString()).lastModified();
    clearHistory();
    emit saved(this);
    emit renamed(this);
    emit finished();
    return true;
}

bool BinaryEdit::saveAs()
{
    CodeEditFileQuestion question;
    question.parent = this;
    const QString name = askCodeEditSaveFileName(question);
    // An empty name ends the command with nothing written and no message.
    if (name.isEmpty())
        return false;
    const QFileInfo info(name);
    if (info.exists() && !FileBinaryEdit::isWritable(Path(name))) {
        CodeEditMessage message;
        message.parent = this;
        message.icon = CodeEditMessage::Warning;
        message.caption = info.fileName() + QStringLiteral(" read-only");
        message.text = name
            + QStringLiteral("\n\nThis file exists and is read-only. Please use a different "
                             "filename.\n");
        message.buttons = { QStringLiteral("OK"), QStringLiteral("Cancel") };
        message.defaultButton = 0;
        message.escapeButton = 1;
        askCodeEditMessage(message);
        return false;
    }
    if (!saveAs(Path(name)))
        return false;
    clearHistory();
    return true;
}

bool BinaryEdit::close(bool alsoDelete)
{
    // The question comes first, and -1 leaves the editor open. The closing flag then tells
    // closeEvent that it has been asked, so the user does not see it twice.
    if (querySave() == -1)
        return false;
    if (alsoDelete)
        setAttribute(Qt::WA_DeleteOnClose);
    closing = true;
    const bool closed = QWidget::close();
    // Still valid with WA_DeleteOnClose, since Qt defers that deletion to the event loop.
    closing = false;
    return closed;
}

void BinaryEdit::closeEvent(QCloseEvent* event)
{
    // A close that does not come through close(bool) (the window's own button) asks too.
    if (!closing && querySave() == -1) {
        event->ignore();
        return;
    }
    QFrame::closeEvent(event);
}

bool BinaryEdit::saveAndClose()
{
    const bool result = save();
    if (result)
        deleteLater();
    return result;
}
