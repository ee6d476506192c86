/*
 * Shows disassembled code in three read-only editors and turns breakpoint commands on their lines
 * into calls on the breakpoint access. Text goes from the debugger, or a cache entry, into the
 * editor, whose parser then classes each line by its leading code mark. Editors count lines from
 * 0, while the debugger, the cache and the breakpoint access count from 1, so conversions happen
 * at each call. Each editor owns its parser and must install it after the path is set, because
 * setting a path can install a language parser.
 */
#include "ide/debugwindows/DisassemblyCodeEdit.h"

#include "debugger/CodeTextBlock.h"
#include "debugger/SymbolicDebuggerInterface.h"
#include "ide/debugwindows/DisassemblyBreakpoints.h"
#include "ide/debugwindows/OrvaneWindow.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QScrollBar>

#include <algorithm>

namespace {

constexpr uint32_t extensionBytes = 256;
// The address lookup's answer for a line without code; no breakpoint is made from it.
constexpr uint32_t noAddress = 0xFFFFFFFFu;

// Copies the terminating null too and returns the position after it, so out needs room for the
// text plus one character.
QChar* copyLine(const QChar* text, QChar* out)
{
    while (!text->isNull())
        *out++ = *text++;
    *out++ = QChar(0);
    return out;
}

// A null text pointer counts as no code line.
bool isCodeLine(const QChar* text)
{
    return text && text->unicode() == codeLineMark;
}

// Puts a class marker and class number before the text, so the output needs two characters more
// than copyLine does.
QChar* markCodeLine(const QChar* text, QChar* out, bool plain)
{
    *out++ = QChar(CodeEditParser::classMarker);
    *out++ = QChar(plain ? CodeEditParser::Text : CodeEditParser::Disassembly);
    return copyLine(text, out);
}

// The editor's own scroll bar: its arrows extend the range as the keys do.
QScrollBar* verticalScrollBar(QWidget* editor)
{
    for (QScrollBar* bar : editor->findChildren<QScrollBar*>())
        if (bar->orientation() == Qt::Vertical)
            return bar;
    return nullptr;
}

// The view is the connection's context object, so the lambda is disconnected when the view goes. A
// view without a vertical bar gets no connection.
template <typename View> void connectScrollArrows(View* view)
{
    if (QScrollBar* bar = verticalScrollBar(view))
        QObject::connect(bar, &QAbstractSlider::actionTriggered, view, [view](int action) {
            if (action == QAbstractSlider::SliderSingleStepSub)
                view->prevLine();
            else if (action == QAbstractSlider::SliderSingleStepAdd)
                view->nextLine();
        });
}

// State 2 sets a breakpoint by the line's address; other states reach the source
// breakpoint the view's document has at the line.
void setViewBreakpoint(const Path& source, const QString& context, int mode, int line, int kind)
{
    BreakpointAccess* breakpoints = breakpointAccess();
    if (!breakpoints)
        return;
    if (kind != 2) {
        breakpoints->setBreakpoint(source, line + 1, mode, kind);
        return;
    }
    if (!theDebugger)
        return;
    const uint32_t address = theDebugger->addressOfLine(
        static_cast<SymbolicDebuggerInterface::debugMode>(mode),
        context.isEmpty() ? nullptr : const_cast<QString*>(&context), source.toString(), line + 1);
    if (address != noAddress)
        breakpoints->addExpressionBreakpoint(addressBreakpointText(address));
}

} // namespace

// The digits are neither padded nor upper case: 0xF800 gives "0xf800". Breakpoints are found again
// by comparing this text, so setting and looking up must both use this function.
QString addressBreakpointText(uint32_t address)
{
    return QStringLiteral("0x") + QString::number(address, 16);
}

// ---- Parsers

QChar* DisassemblyCodeEditParser::parseLine(const QChar* text, QChar* out)
{
    // A missing line still yields a terminated empty one.
    if (!text) {
        *out++ = QChar(0);
        return out;
    }
    if (isCodeLine(text))
        return markCodeLine(text, out, plain);
    return copyLine(text, out);
}

QChar* IntermixedCodeEditParser::parseLine(const QChar* text, QChar* out)
{
    if (!text) {
        *out++ = QChar(0);
        return out;
    }
    // Code lines return before the language parser is touched, so state_ still describes the last
    // source line. A block comment opened above the instructions goes on below them.
    if (isCodeLine(text))
        return markCodeLine(text, out, plain);
    if (!languageParser)
        return copyLine(text, out);
    // The language parser carries the state of the source lines across the code lines.
    languageParser->setState(state_);
    QChar* end = languageParser->parseLine(text, out);
    state_ = languageParser->state();
    return end;
}

// ---- DisassemblyCodeEdit

DisassemblyCodeEdit::DisassemblyCodeEdit(QWidget* parent, const QString& contextText)
    : VindleCodeEdit(parent, {}, SymbolicDebuggerInterface::disassemblyMode)
    , context(contextText)
{
    setModState(Locked, true);
    setLineNumbering(4);
    connectScrollArrows(this);
}

DisassemblyCodeEdit::~DisassemblyCodeEdit()
{
    // The editor lets go of the parser before it is deleted, so it is never left pointing at freed
    // memory.
    setParser(nullptr);
    delete ownParser;
}

// The path is set between dropping the old parser and installing the new one; the other way round,
// setting the path could replace ownParser. The execution address matters only while showExecution
// is true.
void DisassemblyCodeEdit::locate(
    const Path& range, uint32_t address, bool showExecution, uint32_t execution)
{
    setParser(nullptr);
    delete ownParser;
    ownParser = nullptr;
    VindleCodeEdit::setPath(Path(QStringLiteral("disassembly")), false);
    setSyntaxChecker(nullptr);
    ownParser = new DisassemblyCodeEditParser;
    setParser(ownParser);

    // Fills low and high from the range text and returns the mode name. From here on these three
    // members define the range, not the path.
    if (theDebugger)
        disassemblyMode = theDebugger->stringToRange(range.toString(), low, high);
    locatedAddress = address;
    executionAddress = execution;
    showExecutionPoint = showExecution;
    refresh(true);
}

// Reads the whole range again. Callers that only extend it pass false, which leaves the caret and
// execution mark alone instead of sending them back to the located address.
void DisassemblyCodeEdit::refresh(bool moveCaret)
{
    if (!theDebugger)
        return;
    // Building the text from low, high and the mode is what makes an extension or a mode change
    // take effect. It also becomes the source path, by which setBreakpointAtLine later looks up
    // addresses.
    const QString rangeText = theDebugger->rangeToString(low, high, disassemblyMode);
    setSourcePath(Path(rangeText));
    QStringList lines;
    void* reserved = context.isEmpty() ? nullptr : &context;
    theDebugger->displayLines(
        SymbolicDebuggerInterface::disassemblyMode, reserved, rangeText, lines);
    setLines(lines);
    if (!moveCaret)
        return;
    QString file = rangeText;
    const int line = theDebugger->lineOfAddress(
        SymbolicDebuggerInterface::disassemblyMode, locatedAddress, reserved, file);
    setCaretPosition(QCodeBufferPosition { std::max(line - 1, 0), 0 });
    if (showExecutionPoint) {
        // A fresh copy of the range text keeps the first lookup from influencing this one.
        QString executionFile = rangeText;
        const int executionLine = theDebugger->lineOfAddress(
            SymbolicDebuggerInterface::disassemblyMode, executionAddress, reserved, executionFile);
        // Unlike the caret, a mark whose address is not in the range is removed with -1 and not
        // moved to the first line.
        setExecutionPointLine(executionLine > 0 ? executionLine - 1 : -1);
    } else {
        setExecutionPointLine(-1);
    }
    ensureCaretVisible(false);
}

// The cache must go first, or the refresh could show text made under the old settings.
void DisassemblyCodeEdit::refreshSettings()
{
    if (theDebugger)
        theDebugger->clearDisassemblyCache();
    refresh(true);
}

bool DisassemblyCodeEdit::isAtBottom() const
{
    return topLine() + visibleLines() >= buffer().lineCount();
}

// Does nothing unless the first line is in view. Otherwise it lowers the start of the range and
// keeps its end, so the text only grows.
void DisassemblyCodeEdit::extendUpwards()
{
    if (!isAtTop() || !theDebugger)
        return;
    low = theDebugger->decrementAddress(low, extensionBytes);
    refresh(false);
}

void DisassemblyCodeEdit::prevLine()
{
    extendUpwards();
}

// Extends before moving, so that the base class already finds the new lines above.
void DisassemblyCodeEdit::lineUp()
{
    extendUpwards();
    VindleCodeEdit::lineUp();
}

void DisassemblyCodeEdit::pageUp()
{
    extendUpwards();
    VindleCodeEdit::pageUp();
}

// Serves the scroll arrow and the base class's request for more lines. It moves only the end of
// the range, and only when the last line is in view.
void DisassemblyCodeEdit::nextLine()
{
    if (!isAtBottom() || !theDebugger)
        return;
    const uint32_t extended = theDebugger->incrementAddress(high, extensionBytes);
    // At the end of its memory range the range stays; reading it again would only paint
    // the same lines once more.
    if (extended == high)
        return;
    high = extended;
    refresh(false);
}

// The index is a position in the debugger's current list of mode names; one outside it is ignored.
// The address range stays the same.
void DisassemblyCodeEdit::changeMode(int index)
{
    if (!theDebugger)
        return;
    const QStringList names = theDebugger->disassemblyModeNames();
    if (index < 0 || index >= names.size())
        return;
    disassemblyMode = names.at(index);
    refresh(true);
}

void DisassemblyCodeEdit::addContextMenuItems(VindlePopupMenu* menu)
{
    const QStringList names = theDebugger ? theDebugger->disassemblyModeNames() : QStringList();
    if (names.isEmpty() || !menu)
        return;
    // The submenu is a child of the menu and is deleted with it. Each item carries its position in
    // the name list, which is the index changeMode expects.
    auto* modes = new VindlePopupMenu(menu);
    modes->setTitle(QStringLiteral("Disassembl&y Mode"));
    for (int i = 0; i < names.size(); ++i) {
        QAction* item = modes->addAction(names.at(i));
        item->setCheckable(true);
        item->setChecked(names.at(i) == disassemblyMode);
        connect(item, &QAction::triggered, this, [this, i] { changeMode(i); });
    }
    menu->addMenu(modes);
}

void DisassemblyCodeEdit::setBreakpointAtLine(int line, int kind)
{
    setViewBreakpoint(
        sourcePath(), context, SymbolicDebuggerInterface::disassemblyMode, line, kind);
}

// ---- IntermixedCodeEdit

IntermixedCodeEdit::IntermixedCodeEdit(QWidget* parent)
    : VindleCodeEdit(parent, {}, SymbolicDebuggerInterface::interlistingMode)
{
    setModState(Locked, true);
    setLineNumbering(4);
}

IntermixedCodeEdit::~IntermixedCodeEdit()
{
    setParser(nullptr);
    delete ownParser;
}

// The base call runs first so that parser() then returns the parser chosen for the source
// language. That parser is wrapped, not owned, and may be null, in which case source lines stay
// plain.
void IntermixedCodeEdit::setPath(const Path& path, bool hasFile)
{
    setParser(nullptr);
    delete ownParser;
    ownParser = nullptr;
    VindleCodeEdit::setPath(path, hasFile);
    CodeEditParser* language = parser();
    setSyntaxChecker(nullptr);
    ownParser = new IntermixedCodeEditParser(language);
    setParser(ownParser);
}

void IntermixedCodeEdit::setBreakpointAtLine(int line, int kind)
{
    // The empty context reaches the debugger as a null pointer.
    setViewBreakpoint(
        sourcePath(), QString(), SymbolicDebuggerInterface::interlistingMode, line, kind);
}

// ---- DisassemblyCodeEdit2

DisassemblyCodeEdit2::DisassemblyCodeEdit2(QWidget* parent, const Path& path)
    : VindleCodeEdit(parent, {}, 3)
{
    setModState(Locked, true);
    setLineNumbering(4);
    CodeEdit::setPath(path, true);
    setSourcePath(path);
    setSyntaxChecker(nullptr);
    ownParser = new DisassemblyCodeEditParser;
    setParser(ownParser);
}

DisassemblyCodeEdit2::~DisassemblyCodeEdit2()
{
    setParser(nullptr);
    delete ownParser;
}

// False without a cache entry or when the entry records no address for the line; address is
// meaningful only when this returns true.
bool DisassemblyCodeEdit2::lineAddress(int line, uint32_t& address) const
{
    uint32_t size = 0;
    return cacheEntry && cacheEntry->rangeOfLine(line + 1, address, size);
}

int DisassemblyCodeEdit2::addressOfLine(int line) const
{
    uint32_t address = 0;
    return lineAddress(line, address) ? static_cast<int>(address) : -1;
}

// Gives -1 for a line without an address, and state 1, no breakpoint, when no breakpoint access is
// installed.
int DisassemblyCodeEdit2::lineMarkerKind(int line, const QCodeLine*) const
{
    uint32_t address = 0;
    if (!lineAddress(line, address))
        return -1;
    BreakpointAccess* breakpoints = breakpointAccess();
    return breakpoints ? breakpoints->breakpointStateByText(addressBreakpointText(address)) : 1;
}

// All states act on the breakpoint found by its address text, so enabling a line twice does not
// add a second one, unlike in the other two views.
void DisassemblyCodeEdit2::setBreakpointAtLine(int line, int kind)
{
    uint32_t address = 0;
    if (!lineAddress(line, address))
        return;
    if (BreakpointAccess* breakpoints = breakpointAccess())
        breakpoints->setBreakpointByText(addressBreakpointText(address), kind);
}

void DisassemblyCodeEdit2::showAddress(uint32_t address)
{
    if (!cacheEntry)
        return;
    // The line whose code holds the address, not only one that starts there.
    for (int line = 1; line <= int(cacheEntry->lines.size()); ++line) {
        uint32_t start = 0;
        uint32_t size = 0;
        // A line at 0x4400 with 4 bytes holds 0x4402 but not 0x4404. Testing address >= start
        // first keeps the unsigned difference from wrapping. A line of size 0 still matches its
        // own start. If no line matches, the caret stays put.
        if (cacheEntry->rangeOfLine(line, start, size) && address >= start
            && address - start < std::max<uint32_t>(size, 1)) {
            setCaretPosition(QCodeBufferPosition { line - 1, 0 });
            ensureCaretVisible(false);
            return;
        }
    }
}
