/*
 * Sets up the code editor widget and holds its basic state: modification rights, caret, selection,
 * bookmarks, visual columns, command states and the default key bindings. Text is stored in a line
 * buffer; caret and selection are zero-based line and column pairs in it, and visual columns,
 * which expand tabs, are derived when needed. A scroll bar movement goes to the top line or left
 * column, while a change in the number of lines comes back as a new scroll range. Colours and
 * options such as overwrite mode, undo mode and margins are shared by all editors, so changing
 * them through one editor affects the others.
 */
#include "ide/editors/code/CodeEdit.h"

#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "ide/editors/code/CodeEditShared.h"
#include "ide/editors/code/CodeEditTip.h"
#include "ide/editors/code/CodeEditUndo.h"
#include "ide/editors/languages/CodeEditParser.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

CodeEditColorScheme CodeEdit::currentColorScheme;

// The object is created on first use, so it does not depend on the order in which static objects
// of different source files are initialised.
CodeEditShared& codeEditShared()
{
    static CodeEditShared shared;
    return shared;
}

namespace {

// "Courier New" is rarely installed here; any fixed-pitch font keeps the columns aligned,
// which is all the editor's geometry relies on.
QFont editorFont(int pointSize)
{
    QFont font;
    font.setFamilies({ QStringLiteral("Courier New"), QStringLiteral("courier") });
    font.setStyleHint(QFont::TypeWriter);
    font.setFixedPitch(true);
    font.setPointSize(pointSize);
    // QFontInfo describes the font that was really matched, not the one asked for. The system font
    // brings its own size, so the point size has to be set again.
    if (!QFontInfo(font).fixedPitch()) {
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        font.setPointSize(pointSize);
    }
    return font;
}

} // namespace

// The index is a set of bits: 1 is bold, 2 italic and 4 underlined. Index 5 is therefore bold and
// underlined.
std::array<QFont, 8> codeEditFontVariants(const QFont& base)
{
    std::array<QFont, 8> variants;
    for (int style = 0; style < 8; ++style) {
        QFont font = base;
        font.setWeight((style & 1) ? QFont::Bold : QFont::Normal);
        font.setItalic((style & 2) != 0);
        font.setUnderline((style & 4) != 0);
        variants[style] = font;
    }
    return variants;
}

CodeEdit::CodeEdit(QWidget* parent, Qt::WindowFlags flags)
    : QFrame(parent, flags)
{
    setObjectName(QStringLiteral("$code-edit"));
    // The editor paints every pixel itself from its back buffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);

    // The first editor fills the shared scheme; later ones find a name there and keep what has
    // been set since.
    if (currentColorScheme.name.isEmpty())
        currentColorScheme = buildColorSchemes().constFirst();

    textFont_ = editorFont(10);
    // The qualified call goes straight to the base class, past any setFont of this class.
    QFrame::setFont(textFont_);
    printFont_ = editorFont(8);
    updateFontMetrics();

    setMouseTracking(true);
    setCursor(Qt::IBeamCursor);
    setAcceptDrops(true);

    marginFont_ = editorFont(8);
    marginCharWidth_ = std::max(1, QFontMetrics(marginFont_).horizontalAdvance(QLatin1Char('0')));

    codeEditShared().makeMarkers();

    vScrollBar_ = new QScrollBar(Qt::Vertical, this);
    // A child without a cursor of its own takes that of its parent, so without this the text
    // cursor would also show over the scroll bars and the corner.
    vScrollBar_->setCursor(Qt::ArrowCursor);
    vScrollBar_->setFixedWidth(16);
    vScrollBar_->setMinimum(0);
    vScrollBar_->setFocusPolicy(Qt::NoFocus);
    hScrollBar_ = new QScrollBar(Qt::Horizontal, this);
    hScrollBar_->setCursor(Qt::ArrowCursor);
    hScrollBar_->setFixedHeight(16);
    // The horizontal range is a constant and does not follow the longest line.
    hScrollBar_->setRange(0, 1000);
    hScrollBar_->setPageStep(50);
    hScrollBar_->setFocusPolicy(Qt::NoFocus);
    cornerBox_ = new QFrame(this);
    cornerBox_->setFixedSize(16, 16);
    cornerBox_->setCursor(Qt::ArrowCursor);
    cornerBox_->setAutoFillBackground(true);

    connect(vScrollBar_, &QScrollBar::valueChanged, this, [this](int line) { setTopLine(line); });
    connect(hScrollBar_, &QScrollBar::valueChanged, this,
        [this](int column) { setLeftColumn(column); });
    // The timer fires once per start, so blinking goes on only while something starts it again.
    // The mouse timer below repeats until it is stopped.
    blinkTimer_.setSingleShot(true);
    connect(&blinkTimer_, &QTimer::timeout, this, &CodeEdit::blinkSlot);
    mouseTimer_.setInterval(50);
    connect(&mouseTimer_, &QTimer::timeout, this, &CodeEdit::mouseTick);
    connect(this, &CodeEdit::numberOfLinesChanged, this, [this] { linesChanged(); });

    keyMap_ = defaultKeyMap();
    tip_ = new CodeEditTip(this);

    // An empty document still has the one line the caret stands on.
    buffer_.appendLine(QString());
    updateVisibleCounts();
    layoutScrollBars();
    // -1 in every part means that there is no selection; hasSelection and clearSelection rely on
    // it.
    selectionAnchor_ = selectionEnd_ = { -1, -1 };
}

CodeEdit::~CodeEdit()
{
    deleteTransactions();
}

// Locked is sticky: an ordinary state change is ignored until a caller passes force.
void CodeEdit::setModState(ModState state, bool force)
{
    if (modState_ == Locked && !force)
        return;
    modState_ = state;
}

// Locked wins over everything, including the editReadOnly option; that option only lifts the
// ReadOnly state.
bool CodeEdit::canModify() const
{
    if (modState_ == Locked)
        return false;
    if (options_.editReadOnly)
        return true;
    return modState_ != ReadOnly;
}

// Shows the position counted from 1, with the column as seen on the screen. With a tab size of 4,
// a caret behind one leading tab has visual column 4 and is shown as Col 5.
QString CodeEdit::positionText() const
{
    // Both numbers go in one call: filling "%1" twice with arg() would put the line in both.
    return QStringLiteral("Ln %1 Col %2")
        .arg(QString::number(caret_.line + 1), QString::number(visualColumn(caret_).column + 1));
}

void CodeEdit::setCaption(const QString& text)
{
    setWindowTitle(text);
}

// Ids outside 1 to 112 are not judged here and count as enabled. Within the range, the switch
// settles the single ids first and the ranges after it cover those that need a modifiable
// document: 10 follows canModify, while 70 matches nothing and is enabled.
bool CodeEdit::isCommandEnabled(int id) const
{
    if (id < 1 || id > 112)
        return true;
    switch (id) {
    case 1:
    case 27:
    case 28:
    case 107:
    case 108:
    case 109:
    case 110:
        return false;
    case 38:
    case 40:
        return !undoList_.empty();
    case 39:
    case 41:
        return !redoList_.empty();
    case 111:
        return isSaved();
    case 112:
        return syntaxChecker_ != nullptr;
    case 29:
    case 42:
    case 60:
    case 61:
    case 97:
        return canModify();
    default:
        break;
    }
    if ((id >= 6 && id <= 15) || (id >= 63 && id <= 66) || (id >= 78 && id <= 87)
        || (id >= 100 && id <= 105))
        return canModify();
    return true;
}

// Asks the disk on each call, so the answer becomes false once the file is deleted. Unsaved
// changes play no part in it.
bool CodeEdit::isSaved() const
{
    return hasFile_ && path_.exists();
}

// Kinds 0 and 1 have nothing to switch. The lineMarkerKind defined below answers 1 for each line,
// so with it the result is false.
bool CodeEdit::canToggleBreakpointEnable() const
{
    const int kind = lineMarkerKind(caret_.line, nullptr);
    return kind != 0 && kind != 1;
}

// Takes zero-based numbers and leaves limiting them to setCaretPosition. The transaction brackets
// dropping the selection and moving the caret as one step.
void CodeEdit::goToPosition(int line, int column)
{
    beginTransaction();
    if (hasSelection()) {
        clearSelection();
        repaintAll();
    }
    setCaretPosition({ line, column });
    endTransaction();
}

void CodeEdit::setExecutionPointLine(int line)
{
    if (line == executionPointLine_)
        return;
    beginTransaction();
    executionPointLine_ = line;
    endTransaction(RepaintAll);
}

// Replaces the buffer's text only; caret, selection and undo lists stay as they are. The
// remembered parser is handed to the buffer again once the lines are in.
void CodeEdit::setLines(const QStringList& lines)
{
    buffer_.clear();
    for (const QString& line : lines)
        buffer_.appendLine(line);
    buffer_.setParser(parser_);
    linesChanged();
    repaintAll();
}

// Splitting keeps empty parts, so an empty text gives one empty line and "a\n" gives two lines.
// text() joins them with the same separator and returns the original string.
void CodeEdit::setText(const QString& text)
{
    setLines(text.split(QLatin1Char('\n')));
}

void CodeEdit::setParser(CodeEditParser* parser)
{
    parser_ = parser;
    buffer_.setParser(parser);
    repaintAll();
}

void CodeEdit::setSyntaxChecker(CodeSyntaxChecker* checker)
{
    syntaxChecker_ = checker;
    repaintAll();
}

void CodeEdit::setLineNumbering(int mode)
{
    // Once the mode is 4, later calls no longer change it.
    if (mode == lineNumbering_ || lineNumbering_ == 4)
        return;
    lineNumbering_ = mode;
    // The mode can change the room left for text, so the visible counts are worked out before
    // painting.
    updateVisibleCounts();
    repaintAll();
}

void CodeEdit::appendTipText(const QString& text)
{
    if (tipText_.isEmpty())
        tipText_ = text;
    else
        tipText_ += QLatin1Char('\n') + text;
}

// Only names the document and loads nothing. Parser and syntax checker belong to the former path
// and are dropped, so a caller has to set them after this call.
void CodeEdit::setPath(const Path& path, bool hasFile)
{
    path_ = path;
    hasFile_ = hasFile;
    parser_ = nullptr;
    buffer_.setParser(nullptr);
    syntaxChecker_ = nullptr;
    setCaption(path.fileInfo().fileName());
}

void CodeEdit::setCaretPosition(QCodeBufferPosition position, bool keepBeyondEnd)
{
    const int count = buffer_.lineCount();
    int line = std::min(std::max(position.line, 0), count + visibleLines_ - 2);
    // With very few lines and visible rows the upper limit itself can be negative, so zero is
    // enforced once more.
    line = std::max(line, 0);
    int column = std::max(position.column, 0);
    // The wish is stored before it is cut to the text. Asking for column 40 on a line of 10
    // characters gives caret column 10, but 40 is still known for a later move to a longer line.
    desiredCaret_ = { line, column };
    if (!options_.virtualSpace && !keepBeyondEnd) {
        line = std::min(line, std::max(count - 1, 0));
        column = std::min(column, static_cast<int>(buffer_.lineText(line).size()));
    }
    const QCodeBufferPosition target { line, column };
    // Without a real move the view is not scrolled, so a caret that was scrolled out of sight
    // stays there.
    if (target == caret_)
        return;
    caret_ = target;
    ensureCaretVisible(false);
}

// Anchor and end may be equal: an empty selection still counts as one here, although
// isInsideSelection then finds nothing in it.
bool CodeEdit::hasSelection() const
{
    return selectionAnchor_.line >= 0 && selectionAnchor_.column >= 0 && selectionEnd_.line >= 0
        && selectionEnd_.column >= 0;
}

void CodeEdit::clearSelection()
{
    // Nothing to clear means no repaint, so callers may use this freely.
    if (selectionAnchor_.line == -1 && selectionAnchor_.column == -1 && selectionEnd_.line == -1
        && selectionEnd_.column == -1)
        return;
    selectionAnchor_ = selectionEnd_ = { -1, -1 };
    repaintAll();
}

std::pair<QCodeBufferPosition, QCodeBufferPosition> CodeEdit::orderedSelection() const
{
    // minmax returns references to the two members, which are copied into the returned pair. The
    // anchor may lie behind the end when the user selected backwards.
    return std::minmax(selectionAnchor_, selectionEnd_);
}

bool CodeEdit::isInsideSelection(QCodeBufferPosition position) const
{
    if (!hasSelection())
        return false;
    const auto [begin, end] = orderedSelection();
    // The end is excluded: a selection from column 2 to 5 on one line contains 2, 3 and 4.
    return begin <= position && position < end;
}

// Empties the document together with its undo history. The saved mark is reset along with the
// deletion, so none from the deleted history stays behind. Unlike the constructor, this appends no
// empty line.
void CodeEdit::clear()
{
    clearSelection();
    buffer_.clear();
    deleteTransactions();
    savedMark_ = nullptr;
    linesChanged();
}

QString CodeEdit::text() const
{
    QString whole;
    const int count = buffer_.lineCount();
    for (int n = 0; n < count; ++n) {
        if (n > 0)
            whole += QLatin1Char('\n');
        whole += buffer_.lineText(n);
    }
    return whole;
}

void CodeEdit::setBookmark(int line)
{
    if (line < 0 || line >= buffer_.lineCount())
        return;
    buffer_.setLineFlags(line, buffer_.lineFlags(line) | QCodeLine::Bookmark);
    repaintAll();
}

void CodeEdit::clearBookmark(int line)
{
    if (line < 0 || line >= buffer_.lineCount())
        return;
    // The cast makes the complement a 32-bit unsigned mask, which removes the bookmark bit and
    // keeps all other flags of the line.
    buffer_.setLineFlags(line, buffer_.lineFlags(line) & ~std::uint32_t(QCodeLine::Bookmark));
    repaintAll();
}

void CodeEdit::setGutterWidth(int pixels)
{
    if (pixels == gutterWidth_)
        return;
    gutterWidth_ = pixels;
    // A wider gutter takes space from the text, so the visible counts have to follow.
    updateVisibleCounts();
    repaintAll();
}

void CodeEdit::setErrorMarkers(int mode)
{
    if (mode == errorMarkers_)
        return;
    errorMarkers_ = mode;
    repaintAll();
}

void CodeEdit::setDragDropEditing(bool on)
{
    codeEditShared().dragDropEditing = on;
}

bool CodeEdit::dragDropEditing()
{
    return codeEditShared().dragDropEditing;
}

void CodeEdit::setAutoSelect(bool on)
{
    codeEditShared().autoSelect = on;
}

bool CodeEdit::autoSelect()
{
    return codeEditShared().autoSelect;
}

void CodeEdit::setUndoMode(int mode)
{
    codeEditShared().undoMode = mode;
}

int CodeEdit::undoMode()
{
    return codeEditShared().undoMode;
}

bool CodeEdit::overwriteMode()
{
    return codeEditShared().overwriteMode;
}

bool CodeEdit::fenceEnabled()
{
    return codeEditShared().fenceEnabled;
}

int CodeEdit::fenceTop()
{
    return codeEditShared().fenceTop;
}

int CodeEdit::fenceBottom()
{
    return codeEditShared().fenceBottom;
}

int CodeEdit::fenceLeft()
{
    return codeEditShared().fenceLeft;
}

int CodeEdit::fenceRight()
{
    return codeEditShared().fenceRight;
}

void CodeEdit::setMarginsEnabled(bool on)
{
    codeEditShared().fenceEnabled = on;
}

void CodeEdit::setTopMargin(int lines)
{
    codeEditShared().fenceTop = lines;
}

void CodeEdit::setBottomMargin(int lines)
{
    codeEditShared().fenceBottom = lines;
}

void CodeEdit::setLeftMargin(int columns)
{
    codeEditShared().fenceLeft = columns;
}

void CodeEdit::setRightMargin(int columns)
{
    codeEditShared().fenceRight = columns;
}

// Falls back to 2 both when there are no current settings and when they lack this entry.
int CodeEdit::mateMatchingSetting()
{
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        if (settings->editorMateMatchingMode)
            return settings->editorMateMatchingMode->toInt();
    return 2;
}

// Copies the colours but not the name, so the shared scheme goes on using the name it has.
void CodeEdit::setColorScheme(const CodeEditColorScheme& scheme)
{
    currentColorScheme.defaultBackground = scheme.defaultBackground;
    currentColorScheme.selectionColor = scheme.selectionColor;
    currentColorScheme.elements = scheme.elements;
}

// Turns a column in the stored text into a column on the screen. A tab jumps to the next multiple
// of the tab size: with size 4, column 2 of "a\tb" gives 1 after the a and 4 after the tab.
// Positions behind the end of the line count one each.
QCodeBufferPosition CodeEdit::visualColumn(QCodeBufferPosition position) const
{
    const QString line = buffer_.lineText(position.line);
    // A tab size of 0 would divide by zero below.
    const int tab = std::max(options_.tabSize, 1);
    int visual = 0;
    for (int k = 0; k < position.column; ++k) {
        if (k < line.size() && line[k] == QLatin1Char('\t'))
            visual = (visual / tab + 1) * tab;
        else
            ++visual;
    }
    return { position.line, visual };
}

// The reverse of visualColumn. A screen column inside a tab moves to the character after it: with
// size 4, visual 2 in "a\tb" gives column 2, the same as visual 4. Without tabs both columns are
// equal, even past the end of the line.
QCodeBufferPosition CodeEdit::positionOfVisualColumn(int line, int visual) const
{
    const QString text = buffer_.lineText(line);
    if (!text.contains(QLatin1Char('\t')))
        return { line, visual };
    if (visual <= 0)
        return { line, 0 };
    const int tab = std::max(options_.tabSize, 1);
    int v = 0;
    int k = 0;
    while (v < visual) {
        if (k < text.size() && text[k] == QLatin1Char('\t'))
            v = (v / tab + 1) * tab;
        else
            ++v;
        ++k;
    }
    return { line, k };
}

int CodeEdit::lineMarkerKind(int, const QCodeLine*) const
{
    return 1;
}

int CodeEdit::addressOfLine(int) const
{
    return -1;
}

void CodeEdit::setBreakpointAtLine(int, int) { }

// Ctrl+click acts like a double click unless a derived editor gives it another meaning.
void CodeEdit::controlClickEvent(QMouseEvent* event)
{
    mouseDoubleClickEvent(event);
}

void CodeEdit::mouseHover(QMouseEvent*) { }

void CodeEdit::linesChanged()
{
    // Lowering the maximum can change the bar's value, and its signal would call setTopLine in the
    // middle of this update. With 100 lines and 30 visible the maximum is 70; a text that fits
    // gives 0.
    const QSignalBlocker blocker(vScrollBar_);
    vScrollBar_->setMaximum(std::max(buffer_.lineCount() - visibleLines_, 0));
}

// Unlike canModify, this may ask for help: for a read-only document it emits a signal and then
// looks at the state again. The signal goes out even if editReadOnly already permits the change. A
// locked document is refused without any signal.
bool CodeEdit::requestWriteAccess()
{
    switch (modState_) {
    case Modifiable:
        return true;
    case Locked:
        return false;
    case ReadOnly:
        break;
    }
    emit readOnlyFileEdit();
    // A receiver may have made the document writable meanwhile.
    return options_.editReadOnly || modState_ == Modifiable;
}

bool CodeEdit::expandTemplateAt(const QString&, int, int)
{
    return false;
}

void CodeEdit::toggleReadOnly()
{
    if (!hasFile_ || !path_.exists())
        return;
    const QFile::Permissions permissions = QFile::permissions(path_.toString());
    // An empty set of permissions, as when they cannot be read, leaves the file untouched.
    // Otherwise the owner's write bit decides the direction.
    if (permissions != QFile::Permissions())
        setFileWritable(path_.toString(), !(permissions & QFile::WriteOwner));
    // Reads the state again instead of assuming the change worked, since the file system may
    // refuse it.
    updateReadOnly();
    emit finished();
}

// Builds the table once, on the first call, and returns the same one afterwards. Entries are slot
// names in text form, so a misspelt one is not caught by the compiler. Return and the keypad's
// Enter are different keys in Qt and need an entry each. Ctrl+Up maps to scrollDown because the
// name describes how the text moves, not the view.
const EditorKeyMap& CodeEdit::defaultKeyMap()
{
    using namespace EditorKey;
    static const EditorKeyMap map {
        { Qt::Key_Left, "charLeft()" },
        { Shift + Qt::Key_Left, "charLeftExtend()" },
        { Ctrl + Qt::Key_Left, "wordLeft()" },
        { Ctrl + Shift + Qt::Key_Left, "wordLeftExtend()" },
        { Qt::Key_Right, "charRight()" },
        { Shift + Qt::Key_Right, "charRightExtend()" },
        { Ctrl + Qt::Key_Right, "wordRight()" },
        { Ctrl + Shift + Qt::Key_Right, "wordRightExtend()" },
        { Qt::Key_Up, "lineUp()" },
        { Shift + Qt::Key_Up, "lineUpExtend()" },
        { Ctrl + Qt::Key_Up, "scrollDown()" },
        { Qt::Key_Down, "lineDown()" },
        { Shift + Qt::Key_Down, "lineDownExtend()" },
        { Ctrl + Qt::Key_Down, "scrollUp()" },
        { Qt::Key_Home, "lineStart()" },
        { Shift + Qt::Key_Home, "lineStartExtend()" },
        { Ctrl + Qt::Key_Home, "documentStart()" },
        { Ctrl + Shift + Qt::Key_Home, "documentStartExtend()" },
        { Qt::Key_End, "lineEnd()" },
        { Shift + Qt::Key_End, "lineEndExtend()" },
        { Ctrl + Qt::Key_End, "documentEnd()" },
        { Ctrl + Shift + Qt::Key_End, "documentEndExtend()" },
        { Qt::Key_PageUp, "pageUp()" },
        { Shift + Qt::Key_PageUp, "pageUpExtend()" },
        { Alt + Qt::Key_PageUp, "topOfWindow()" },
        { Alt + Shift + Qt::Key_PageUp, "topOfWindowExtend()" },
        { Qt::Key_PageDown, "pageDown()" },
        { Shift + Qt::Key_PageDown, "pageDownExtend()" },
        { Alt + Qt::Key_PageDown, "bottomOfWindow()" },
        { Alt + Shift + Qt::Key_PageDown, "bottomOfWindowExtend()" },
        { Qt::Key_Return, "enter()" },
        { Qt::Key_Enter, "enter()" },
        { Shift + Qt::Key_Return, "lineNextEnd()" },
        { Shift + Qt::Key_Enter, "lineNextEnd()" },
        { Ctrl + Qt::Key_A, "selectAll()" },
        { Ctrl + Qt::Key_F8, "selectLine()" },
        { Qt::Key_Insert, "overwriteToggle()" },
        { Qt::Key_Backspace, "deleteBack()" },
        { Shift + Qt::Key_Backspace, "deleteBack()" },
        { Qt::Key_Delete, "deleteForward()" },
        { Ctrl + Qt::Key_Backspace, "deleteWordLeft()" },
        { Ctrl + Qt::Key_Delete, "deleteWordRight()" },
        { Ctrl + Alt + Qt::Key_Right, "lineIndent()" },
        { Ctrl + Alt + Qt::Key_Left, "lineOutdent()" },
        { Qt::Key_Tab, "tab()" },
        { Qt::Key_Backtab, "backtab()" },
        // Qt reports Shift+Tab as Backtab with Shift held.
        { Shift + Qt::Key_Backtab, "backtab()" },
        { Shift + Qt::Key_Tab, "backtab()" },
        { Qt::Key_F3, "findNext()" },
        { Shift + Qt::Key_F3, "findPrev()" },
        { Ctrl + Qt::Key_F3, "findNextSelected()" },
        { Ctrl + Shift + Qt::Key_F3, "findPrevSelected()" },
        { Ctrl + Qt::Key_G, "gotoLine()" },
        { Ctrl + Qt::Key_PageDown, "findNextFunction()" },
        { Ctrl + Qt::Key_PageUp, "findPrevFunction()" },
        { Ctrl + Qt::Key_BracketRight, "matchDelimiter()" },
        { Ctrl + 0x1D, "matchDelimiter()" },
        { Ctrl + Shift + Qt::Key_BracketRight, "matchDelimiterExtend()" },
        // Shifted, the keys report the characters they then type.
        { Ctrl + Shift + Qt::Key_BraceRight, "matchDelimiterExtend()" },
        { Ctrl + Qt::Key_Insert, "copy()" },
        { Ctrl + Qt::Key_C, "copy()" },
        { Shift + Qt::Key_Delete, "cut()" },
        { Ctrl + Qt::Key_X, "cut()" },
        { Shift + Qt::Key_Insert, "paste()" },
        { Ctrl + Qt::Key_V, "paste()" },
        { Ctrl + Shift + Qt::Key_X, "cutAppend()" },
        { Ctrl + Qt::Key_Z, "undo()" },
        { Ctrl + Qt::Key_Y, "redo()" },
        { Ctrl + Shift + Qt::Key_Delete, "cutMarked()" },
        { Ctrl + Shift + Qt::Key_Semicolon, "columnize()" },
        { Ctrl + Shift + Qt::Key_Colon, "columnize()" },
    };
    return map;
}
