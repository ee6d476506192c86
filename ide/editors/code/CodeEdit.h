#pragma once

#include "core/Path.h"
#include "ide/editors/code/Edit.h"
#include "ide/editors/code/EditorKeyMap.h"
#include "ide/editors/code/QCodeBuffer.h"
#include "ide/editors/languages/schemes/CodeEditColorScheme.h"
#include "ide/widgets/PrintInterface.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QFrame>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <array>
#include <deque>
#include <memory>
#include <utility>
#include <vector>

class CodeEditParser;
class CodeEditClipboardRing;
class CodeEditBookmarkSink;
class CodeEditFindDialog;
class CodeEditTip;
class CodeEditTransaction;
class CodeSyntaxChecker;
class QPainter;
class QPixmap;
class QScrollBar;

// The source text editor: one document in a QCodeBuffer, painted with syntax colouring,
// edited through commands that each form one undo step, loaded from and saved to its file.
// Every change of the text goes through the three edit primitives (insertText, deleteText,
// replaceText) inside a command bracket (beginTransaction / endTransaction); the outermost
// bracket records the undo transaction, keeps the caret in view, repaints and emits
// finished().
class CodeEdit : public QFrame, public Edit, public PrintInterface {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ isReadOnly)
    Q_PROPERTY(bool modified READ isModified)
    Q_PROPERTY(bool canUndo READ isUndoAvailable)
    Q_PROPERTY(bool canRedo READ isRedoAvailable)
    Q_PROPERTY(bool canEdit READ canModify)
    Q_PROPERTY(bool canCheckSyntax READ canCheckSyntax)
    Q_PROPERTY(bool isSaved READ isSaved)
    Q_PROPERTY(bool canToggleBreakpointEnable READ canToggleBreakpointEnable)
    Q_PROPERTY(int topLine READ topLine WRITE setTopLine)
    Q_PROPERTY(int leftColumn READ leftColumn WRITE setLeftColumn)
    Q_PROPERTY(bool selecting READ hasSelection)

public:
    // Flags of the command bracket; the flags of nested calls accumulate.
    enum BracketFlag {
        RepaintAll = 0x2,
        ExtendSelection = 0x8,
        DropSelection = 0x10,
        NoScroll = 0x20,
        NoFinished = 0x40,
        Scrolled = 0x80,
    };

    // The editing options; the IDE code editor fills them from the text editor settings
    // and the settings of the document's language.
    struct EditingOptions {
        int mateMatchingMode = 2;
        int overwriteCaretStyle = 5;
        int insertCaretStyle = 6;
        int undoMode = 1;
        int lineNumberMode = 0;
        int errorHighlightMode = 3;
        bool useTabs = true;
        int tabSize = 2;
        int indentMode = 1;
        int indentSize = 2;
        bool openBrace = true;
        bool closeBrace = true;
        int contextLines = 40;
        bool ibeamCursor = true;
        bool hideCursorWhenTyping = false;
        bool showHScrollBar = true;
        bool showVScrollBar = true;
        bool autoExpandTemplates = true;
        bool virtualSpace = false;
        bool editReadOnly = false;
        QStringList keywords;
        QList<int> columnGuides;
    };

    // Mouse modes.
    enum MouseMode {
        MouseIdle = 0,
        SelectChars = 1,
        SelectWords = 2,
        SelectLines = 3,
        DragText = 4
    };

    // The keyboard macro recorder, one for all editors.
    enum MacroRecorderState { RecorderOff = 0, Recording = 1, RecorderPaused = 2 };
    struct MacroEntry {
        int id = 0;
        QString text;
        bool operator==(const MacroEntry&) const = default;
    };

    using TransactionList = std::deque<std::unique_ptr<CodeEditTransaction>>;

    explicit CodeEdit(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~CodeEdit() override;

    using QWidget::close;

    // Edit
    int savedFileSize() const override { return savedFileSize_; }
    int savedLineCount() const override { return savedLineCount_; }
    Path path() const override { return path_; }
    void setModState(ModState state, bool force) override;
    bool load(const Path& path) override;
    bool isModified() const override;
    bool isReadOnly() const override { return modState_ != Modifiable; }
    bool canModify() const override;
    QString positionText() const override;
    void setCaption(const QString& text) override;
    bool isCommandEnabled(int id) const override;

    // PrintInterface: the text in the print font, coloured, without margin or selection.
    void beginPrinting(const PrintPageLayout& layout) override;
    void setPageLayout(const PrintPageLayout& layout) override;
    int pageCount() const override;
    void printPage(int page) override;
    int linesPerPage() const { return linesPerPage_; }

    ModState modState() const { return modState_; }
    EditingOptions& editingOptions() { return options_; }
    const EditingOptions& editingOptions() const { return options_; }
    QCodeBuffer& buffer() { return buffer_; }
    const QCodeBuffer& buffer() const { return buffer_; }
    CodeEditParser* parser() const { return parser_; }
    CodeSyntaxChecker* syntaxChecker() const { return syntaxChecker_; }
    bool hasFile() const { return hasFile_; }

    // Operations other windows call.
    void goToPosition(int line, int column);
    void setExecutionPointLine(int line);
    int executionPointLine() const { return executionPointLine_; }
    void setLines(const QStringList& lines);
    void setParser(CodeEditParser* parser);
    void setSyntaxChecker(CodeSyntaxChecker* checker);
    // Mode 4, the disassembly views' address numbering, is never left once set.
    void setLineNumbering(int mode);
    int lineNumbering() const { return lineNumbering_; }
    bool isAtTop() const { return topLine_ == 0; }
    void appendTipText(const QString& text);
    QString tipText() const { return tipText_; }
    virtual void setPath(const Path& path, bool hasFile);
    void setCaretPosition(QCodeBufferPosition position, bool keepBeyondEnd = false);
    QCodeBufferPosition caret() const { return caret_; }
    QCodeBufferPosition desiredCaret() const { return desiredCaret_; }
    void clearSelection();
    bool hasSelection() const;
    QCodeBufferPosition selectionAnchor() const { return selectionAnchor_; }
    QCodeBufferPosition selectionEnd() const { return selectionEnd_; }
    // Every line followed by "\n", the last "\n" removed.
    QString text() const;
    void setBookmark(int line);
    void clearBookmark(int line);
    void setGutterWidth(int pixels);
    int gutterWidth() const { return gutterWidth_; }
    void setHighlightLines(bool on) { highlightLines_ = on; }
    void setErrorMarkers(int mode);
    static void setDragDropEditing(bool on);
    static bool dragDropEditing();
    static void setAutoSelect(bool on);
    static bool autoSelect();
    static void setUndoMode(int mode);
    static int undoMode();

    // Visual columns expand tabs to the next multiple of the tab size.
    QCodeBufferPosition visualColumn(QCodeBufferPosition position) const;
    QCodeBufferPosition positionOfVisualColumn(int line, int visualColumn) const;

    // The command bracket and the edit primitives.
    void beginTransaction(int flags, int kind);
    void beginTransaction(int kind);
    void beginTransaction();
    void endTransaction(int flags);
    void endTransaction();
    void insertText(QCodeBufferPosition position, const QString& text, bool record);
    void deleteText(QCodeBufferPosition begin, QCodeBufferPosition end, bool record);
    void replaceText(
        QCodeBufferPosition begin, QCodeBufferPosition end, const QString& text, bool record);
    // Typing merges: whether the transaction remembered before a keystroke may take the
    // keystroke's actions (it heads the undo list, is typing, and ended at the caret, and
    // nothing was undone since), and the merge itself once the keystroke's transaction
    // heads the undo list.
    bool canMergeTyping(const CodeEditTransaction* previous) const;
    void mergeTyping(CodeEditTransaction* previous);
    const TransactionList& undoList() const { return undoList_; }
    const TransactionList& redoList() const { return redoList_; }
    CodeEditTransaction* undoHead() const;
    bool isUndoAvailable() const { return !undoList_.empty(); }
    bool isRedoAvailable() const { return !redoList_.empty(); }
    int commandDepth() const { return commandDepth_; }
    CodeEditTransaction* currentTransaction() const { return currentTransaction_.get(); }

    // Shared editing operations.
    void insertAtCaret(const QString& text);
    void deleteRange(QCodeBufferPosition a, QCodeBufferPosition b);
    void deleteSelection();
    void padToPosition(QCodeBufferPosition position);
    QString makeWhitespace(bool useTabs, int tabSize, int width, int startColumn) const;
    void insertWhitespace(bool useTabs, QCodeBufferPosition position, int width, bool record);
    void insertWhitespace(QCodeBufferPosition position, int width, bool record);
    int lineIndentWidth(int line) const;
    QChar charAt(QCodeBufferPosition position) const;
    void smartIndent(bool force);
    void highlightMatchingDelimiter(QChar ch);
    bool isDelimiterHighlightShown() const { return matchShown_; }
    std::pair<QCodeBufferPosition, QCodeBufferPosition> delimiterHighlight() const
    {
        return { matchPositions_[0], matchPositions_[1] };
    }
    void findMatchingDelimiter(QCodeBufferPosition& nearPosition, QCodeBufferPosition& farPosition,
        QChar& opening, QChar& closing, bool limited, bool& found) const;
    bool searchLines(const QRegularExpression& expression, bool forwards, int& column, int& line,
        int lineLimit) const;
    // The template name at the caret; a null word when there is none.
    void wordBeforeCaret(QString& word, int& startColumn, int& endColumn) const;
    virtual bool requestWriteAccess();
    virtual bool expandTemplateAt(const QString& name, int startColumn, int endColumn);
    void selectWordAtCaret(bool skipBlanks);

    // Sets the two selection anchors inside one command bracket; closing it repaints and
    // shows the caret.
    void setSelection(QCodeBufferPosition anchor, QCodeBufferPosition end);
    // The selected text, earlier anchor first; empty without a selection.
    QString selectedText() const;

    // Clipboard helpers.
    virtual void cutSelection(bool append);
    virtual void cutLine(bool append);
    virtual void copySelection(bool append);
    virtual void copyLine(bool append);
    void copyMarkedLines(bool append);
    void cutMarkedLines(bool append);
    void pasteText(int macroId, const QString& text);
    void insertTextAsPaste(const QString& text);
    // Reports through message(), but only outside a command.
    void showStatus(const QString& text);
    void setClipboardText(const QString& text, bool append);
    void extendSelectionToLines();
    // Line n when it is marked, else the first marked line stepping from it; -1 for none.
    int nextMarkedLine(int line, int step) const;
    // The clipboard ring the ring commands read; the IDE installs its window's ring.
    static void setClipboardRing(CodeEditClipboardRing* ring);
    static CodeEditClipboardRing* clipboardRing();

    // Find helpers.
    // The word at the caret, the one character there when it is no word character, or a
    // null text at a blank or the line end.
    QString wordAtCaret() const;
    // A one-line selection, else the word at the caret.
    QString searchTextAtCaret() const;
    CodeEditFindDialog* findDialog() const { return findDialog_; }
    const QRegularExpression& searchExpression() const { return searchExpression_; }
    // Where mark-all adds its bookmarks; without one it sets the lines' bookmark bits.
    static void setBookmarkSink(CodeEditBookmarkSink* sink);
    static CodeEditBookmarkSink* bookmarkSink();

    // Templates: the word typed is the name; the expansion's first '|' marks the caret.
    struct CodeTemplate {
        QString name;
        QString description;
        QString expansion;
    };
    // Shared by every editor; the IDE code editor refills it from the settings.
    static QMap<QString, CodeTemplate> codeTemplates;
    // The stored form: name, description and expansion, three items per template.
    static QMap<QString, CodeTemplate> codeTemplatesFromStringList(const QStringList& items);
    static QStringList builtInCodeTemplates();
    // Shows a tip for the margin line or the word or one-line selection under the point.
    virtual void requestTip(QPoint point);
    virtual void playMacro();

    // Text transformation helpers.
    // The whole lines the selection touches: (first, 0) to (end, 0), the end line exclusive.
    std::pair<QCodeBufferPosition, QCodeBufferPosition> selectedLineRange() const;
    int leadingWhitespaceWidth(const QString& text, int startColumn) const;
    void removeLeadingWhitespace(int line);
    QChar charBeforeCaret() const;
    void replaceCharAtCaret(QChar ch);
    // Rebuilds every run of white space of the line with tabs or with blanks only, keeping
    // each run's visual start and width.
    void retabLine(int line, bool useTabs);
    virtual void uppercaseSelection();
    virtual void lowercaseSelection();
    virtual void switchCaseSelection();
    virtual void uppercaseChar();
    virtual void lowercaseChar();
    virtual void switchCaseChar();

    // Breakpoint and address hooks of the IDE code editor and the disassembly views.
    // Marker kinds: 0 a line with code, 1 nothing, 2 breakpoint, 3 disabled, 4 invalid.
    virtual int lineMarkerKind(int line, const QCodeLine* record) const;
    virtual int lineNumberDigits() const { return 4; }
    virtual void needMoreLines() { }
    virtual int addressOfLine(int line) const;
    virtual void setBreakpointAtLine(int line, int kind);
    virtual void controlClickEvent(QMouseEvent* event);
    virtual void mouseHover(QMouseEvent* event);
    virtual void loadHook(const QString& text, double value);

    // Files.
    virtual bool saveTo(const Path& path);
    // Reports through message() and a "Warning" box.
    void warning(const QString& text);
    static void setBackupDepth(int depth);
    static int backupDepth();
    // The largest file the editor loads as text (256 MB); a larger one is refused, and the
    // main window offers the binary editor for it instead. Tests set a small one.
    static qint64 largeFileLimit();
    static void setLargeFileLimit(qint64 bytes);

    // Geometry, for callers that place things over the text.
    int marginWidth() const;
    int charWidth() const { return charWidth_; }
    int marginCharWidth() const { return marginCharWidth_; }
    int lineHeight() const { return lineHeight_; }
    int baseline() const { return baseline_; }
    int topLine() const { return topLine_; }
    int leftColumn() const { return leftColumn_; }
    int visibleLines() const { return visibleLines_; }
    int visibleColumns() const { return visibleColumns_; }
    QFont textFont() const { return textFont_; }
    // The text font; rebuilds the variants and the layout.
    virtual void setFont(const QFont& font);
    bool isWhitespaceView() const { return whitespaceView_; }
    // The text position under a point of the widget, as a click takes it.
    QCodeBufferPosition positionAt(QPoint point) const;

    bool canCheckSyntax() const { return syntaxChecker_ != nullptr; }
    bool isSaved() const;
    bool canToggleBreakpointEnable() const;

    // Class-wide state.
    static CodeEditColorScheme currentColorScheme;
    // Copies everything of the scheme but its name; the caller repaints.
    static void setColorScheme(const CodeEditColorScheme& scheme);
    static bool overwriteMode();
    // The cursor fence: while enabled, commands scroll before the caret comes nearer
    // than these lines to the top or bottom of the window (characters to its sides).
    static bool fenceEnabled();
    static int fenceTop();
    static int fenceBottom();
    static int fenceLeft();
    static int fenceRight();
    // "Text Editor/Mate Matching Mode" as stored now: 0 never, 1 when typing, 2 always.
    static int mateMatchingSetting();

    static MacroRecorderState macroRecorderState();
    static void startMacroRecording();
    static void pauseMacroRecording();
    static void resumeMacroRecording();
    static void stopMacroRecording();
    static void cancelMacroRecording();
    static const QList<MacroEntry>& macroRecording();
    // Appends the entry while recording.
    static void recordMacro(int id, const QString& text = QString());

    const EditorKeyMap& keyMap() const { return keyMap_; }
    EditorKeyMap& keyMap() { return keyMap_; }
    // The bindings every code editor starts with.
    static const EditorKeyMap& defaultKeyMap();

public slots:
    // Also File > Save, which the main window finds by this slot's name.
    bool save() override;
    virtual void setText(const QString& text);
    virtual bool saveAs();
    virtual void increaseTextSize();
    virtual void decreaseTextSize();
    virtual void ensureCaretVisible();
    virtual void ensureCaretVisible(bool centre);
    virtual void setTopLine(int line);
    virtual void setLeftColumn(int column);
    virtual void gotoLine();
    virtual void gotoLine(int line);
    virtual void deleteForward();
    virtual void del();
    virtual void print() { }
    virtual bool saveAndClose();
    virtual void topOfWindow();
    virtual void topOfWindowExtend();
    virtual void bottomOfWindow();
    virtual void bottomOfWindowExtend();
    virtual void undo();
    virtual void redo();
    virtual void undoAll();
    virtual void redoAll();
    virtual void scrollWindow(int lines);
    virtual void downLine();
    virtual void scrollUp();
    virtual void scrollDown();
    virtual void scrollTop();
    virtual void scrollMiddle();
    virtual void scrollBottom();
    virtual void charLeft();
    virtual void charLeftExtend();
    virtual void charRight();
    virtual void charRightExtend();
    virtual void wordLeft();
    virtual void wordLeftExtend();
    virtual void wordRight();
    virtual void wordRightExtend();
    virtual void lineUp();
    virtual void lineUpExtend();
    virtual void lineDown();
    virtual void lineDownExtend();
    virtual void lineStart();
    virtual void lineStartExtend();
    virtual void lineEnd();
    virtual void lineEndExtend();
    virtual void lineNextEnd();
    virtual void pageUp();
    virtual void pageUpExtend();
    virtual void pageDown();
    virtual void pageDownExtend();
    virtual void documentStart();
    virtual void documentStartExtend();
    virtual void documentEnd();
    virtual void documentEndExtend();
    virtual void selectAll();
    virtual void selectLine();
    virtual void selectWord();
    virtual void viewWhitespace();
    virtual void limitCursor();
    virtual void textStart();
    virtual void findNextFunction() { }
    virtual void findPrevFunction() { }
    virtual void gotoFunction() { }
    virtual void setMarginsEnabled(bool on);
    virtual void setTopMargin(int lines);
    virtual void setBottomMargin(int lines);
    virtual void setLeftMargin(int columns);
    virtual void setRightMargin(int columns);
    virtual void clear();
    virtual void toggleReadOnly();
    virtual void linesChanged();
    bool close(bool alsoDelete) override;
    virtual void commentSelection();
    virtual void uncommentSelection();
    virtual void uppercase();
    virtual void lowercase();
    virtual void switchcase();
    virtual void lineIndent();
    virtual void lineOutdent();
    virtual void tab();
    virtual void backtab();
    virtual void enter();
    virtual void tabify();
    virtual void untabify();
    virtual void sortAscending();
    virtual void sortDescending();
    virtual void columnize();
    virtual void alignLeft();
    virtual void alignRight();
    virtual void center();
    virtual void transposeLines();
    virtual void transposeWords();
    virtual void joinLine();
    virtual void deleteBack();
    virtual void deleteWordLeft();
    virtual void deleteWordRight();
    virtual void deleteLine();
    virtual void deleteWord();
    virtual void deleteStartOfLine();
    virtual void deleteEndOfLine();
    virtual void deleteSentence();
    virtual void cast(const QString& type);
    virtual void expandTemplate();
    virtual void matchDelimiter();
    virtual void matchDelimiterExtend();
    virtual void bookmarkToggle();
    virtual void bookmarkNext();
    virtual void bookmarkPrev();
    virtual void bookmarkFirst();
    virtual void bookmarkLast();
    virtual void bookmarkClearAll();
    virtual void deleteBreakpoint();
    virtual void toggleBreakpoint();
    virtual void toggleBreakpointEnable();
    virtual void checkSyntax();
    virtual void help();
    virtual void find();
    virtual void replace();
    virtual void findAgain();
    virtual void findNext();
    virtual void findPrev();
    virtual void findNextSelected();
    virtual void findPrevSelected();
    virtual void replaceNext();
    virtual void replaceAll();
    virtual void markAll();
    // Replace next and replace all with the texts given rather than the histories' heads,
    // so an empty replacement replaces with nothing; the options still come from the
    // settings.
    void replaceNextWith(const QString& findString, const QString& replacement);
    void replaceAllWith(const QString& findString, const QString& replacement);
    // The search engine: from the caret (or next to the selection), one match within a
    // line, selected; interactive searches report through the status and a message box.
    bool find(QCodeBufferPosition start, const QString& findString, bool useRegExp,
        bool matchWholeWord, bool matchCase, bool searchUp, bool interactive, bool wrap);
    virtual void copy();
    virtual void copyAppend();
    virtual void copyLines();
    virtual void copyLinesAppend();
    virtual void copyMarked();
    virtual void copyMarkedAppend();
    virtual void cut();
    virtual void cutAppend();
    virtual void cutLines();
    virtual void cutLinesAppend();
    virtual void cutMarked();
    virtual void cutMarkedAppend();
    virtual void paste();
    virtual void pasteAsString();
    virtual void pasteAsComment();
    virtual void pasteAsHTML();
    virtual void pasteAll();
    virtual void cycleClipboardRing();
    virtual void insertFile();
    // The text as one C string literal, one C block comment, or HTML text.
    QString makeString(const QString& text);
    QString makeComment(const QString& text);
    QString makeHTML(const QString& text);
    virtual void overwriteToggle();
    virtual void setOverwrite(bool on);
    void blinkSlot();
    void mouseTick();

signals:
    void finished();
    void editorFocused();
    void message(const QString& text);
    void note(const QString& text);
    void dataTipRequested(CodeEdit* editor, int line, const QString& word);
    void marginTipRequested(CodeEdit* editor, int line);
    void renamed(Edit* editor);
    void saved(Edit* editor);
    void numberOfLinesChanged(int firstLine, int change);
    void readOnlyFileEdit();
    void help(const QString& text);
    void textCut(const QString& text);
    void textCopied(const QString& text);

protected:
    // A close that does not come through close(bool) (a tab group's close button) asks too.
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool focusNextPrevChild(bool next) override;

    // Marks the whole view for painting again.
    void repaintAll();
    // Notes lines whose text an edit changed, last = INT_MAX for every line after first;
    // the closing bracket repaints only their rows unless the whole view must be painted.
    void noteChangedLines(int first, int last);
    // Asks for the rows of the noted lines, with the lines after them whose colouring the
    // change reached, to be painted again.
    void repaintChangedLines();
    // Erases the caret where it was last drawn and draws it at the caret, restarting its
    // blinking; the text itself is not painted again.
    void updateCaretDisplay();

    // Painting.
    void drawContents(QPainter* painter);
    // Paints the rows of the changed lines into the back buffer, with their part of the
    // margin and the column guides.
    void drawChangedRows(QPainter* painter);
    void paintMarginStrip(QPainter& painter, int top, int height);
    void paintColumnGuides(QPainter& painter, int top, int height);
    void paintRow(QPainter& painter, int line, QCodeLine* record);
    void paintDelimiterHighlight(QPainter& painter);
    QRect caretRect(QCodeBufferPosition position, bool dropCaret) const;
    void drawCaret(bool dropCaret, QPainter& painter);
    void updateCaretRegion();
    int caretStyle() const;
    void showCaret();
    void hideCaret();
    void updateFontMetrics();
    void layoutScrollBars();
    void updateVisibleCounts();
    // The first column shown that keeps the caret in view, as far left as the view allows.
    int leftColumnForCaret() const;
    // Typing: the key's text inserted at the caret with overwrite, template expansion on
    // a space and undo merging.
    void typeText(const QString& text, bool plainSpace);
    // The selected range, earlier position first.
    std::pair<QCodeBufferPosition, QCodeBufferPosition> orderedSelection() const;
    // True while the keyboard focus is in this editor or in a window it owns.
    bool holdsFocus() const;
    bool isInsideSelection(QCodeBufferPosition position) const;
    // Moves the caret for the plain and extending forms of a movement command.
    void moveCaret(QCodeBufferPosition position, bool extend, int macroId);
    void lineMove(int lines, bool extend, int macroId);
    // Selects from the anchor to the caret position, which becomes the selection end.
    void selectRange(QCodeBufferPosition anchor, QCodeBufferPosition caret);
    void outdentLine(int line);
    void sortLines(bool descending);
    void changeCase(int mode, bool selection);
    void pageMove(int direction, bool extend, int macroId);
    QCodeBufferPosition wordLeftOf(QCodeBufferPosition position) const;
    QCodeBufferPosition wordRightOf(QCodeBufferPosition position) const;
    int firstNonBlank(int line) const;
    void deleteTransactions();
    // Writes the document to the file with its backups; reports a failure through warning().
    // savedElsewhere: the user chose Save As instead, and that saved the document.
    bool writeDocument(const QString& name, bool* savedElsewhere = nullptr);

    // 1. Syntax support and state.
    CodeEditParser* parser_ = nullptr;
    CodeSyntaxChecker* syntaxChecker_ = nullptr;
    ModState modState_ = Modifiable;
    // 2. Editing options.
    EditingOptions options_;
    // 3. Command bracket state.
    int commandFlags_ = 0;
    int commandDepth_ = 0;
    QCodeBufferPosition startCaret_;
    std::unique_ptr<CodeEditTransaction> currentTransaction_;
    bool caretInTopFence_ = false;
    bool caretInBottomFence_ = false;
    // 4. Saved state and the matched-delimiter highlight.
    int savedFileSize_ = -1;
    int savedLineCount_ = -1;
    bool matchShown_ = false;
    std::array<QCodeBufferPosition, 2> matchPositions_ {};
    std::array<QChar, 2> matchCharacters_ {};
    // 5.
    QCodeBuffer buffer_;
    // 6. Widgets.
    QScrollBar* hScrollBar_ = nullptr;
    QScrollBar* vScrollBar_ = nullptr;
    EditorKeyMap keyMap_;
    // 7. View geometry.
    int baseline_ = 0;
    int topLine_ = 0;
    int lineHeight_ = 1;
    int leftColumn_ = 0;
    // The horizontal scroll is the one that followed the caret, not one the user made: a
    // change of the view's width places it for the caret again.
    bool leftFollowsCaret_ = false;
    int charWidth_ = 1;
    QFrame* cornerBox_ = nullptr;
    // 8.
    Path path_;
    // 10. Undo; savedMark_ is the head of the undo list when the document was last loaded
    // or saved, and is only compared, never followed.
    TransactionList undoList_;
    TransactionList redoList_;
    const CodeEditTransaction* savedMark_ = nullptr;
    // 11. Mouse and drag state.
    bool mouseInside_ = false;
    QTimer mouseTimer_;
    int mouseMode_ = MouseIdle;
    QPoint mousePosition_;
    bool mouseMoved_ = false;
    QPoint pressPosition_;
    std::array<QCodeBufferPosition, 2> wordRange_ {};
    QCodeBufferPosition dragStart_;
    QCodeBufferPosition dropPosition_;
    bool dragOver_ = false;
    QElapsedTimer dragScrollClock_;
    // 12. View, caret and selection.
    bool whitespaceView_ = false;
    int visibleLines_ = 1;
    int visibleColumns_ = 1;
    QCodeBufferPosition caret_;
    QCodeBufferPosition selectionAnchor_ { -1, -1 };
    QCodeBufferPosition selectionEnd_ { -1, -1 };
    QCodeBufferPosition desiredCaret_;
    // 13. Fonts.
    QFont textFont_;
    std::array<QFont, 8> textFontVariants_;
    // Whether every printable ASCII character of the variant takes exactly one cell, so that
    // a run of them needs no measuring before it is drawn.
    std::array<bool, 8> asciiFillsCells_ {};
    std::array<QFont, 8> printFontVariants_;
    QFont marginFont_;
    int marginCharWidth_ = 1;
    // 14.
    bool hasFile_ = false;
    QTimer blinkTimer_;
    bool caretShown_ = false;
    bool caretActive_ = false;
    // Where the caret was last drawn, so that it can be erased there.
    QCodeBufferPosition caretDrawnAt_;
    bool caretDrawnAsDrop_ = false;
    // 15.
    int executionPointLine_ = -1;
    int gutterWidth_ = 30;
    bool highlightLines_ = false;
    int lineNumbering_ = 0;
    int errorMarkers_ = 3;
    std::unique_ptr<QPixmap> backBuffer_;
    bool fullRepaint_ = true;
    // The lines whose rows the back buffer shows out of date (-1 for none), and the view the
    // back buffer was painted for: a row alone can be painted again only in that view.
    int changedFirst_ = -1;
    int changedLast_ = -1;
    int paintedTopLine_ = -1;
    int paintedLeftColumn_ = -1;
    int paintedMargin_ = -1;
    // The selection when the outermost bracket opened: a command that changed it paints
    // the whole view.
    QCodeBufferPosition openSelectionAnchor_ { -1, -1 };
    QCodeBufferPosition openSelectionEnd_ { -1, -1 };
    QString tipText_;
    // Owned as a child: it asks for a tip when the mouse rests over the editor.
    CodeEditTip* tip_ = nullptr;
    bool doubleBuffered_ = true;
    PrintPageLayout printContext_;
    QFont printFont_;
    int printLineHeight_ = 0;
    int printAscent_ = 0;
    int linesPerPage_ = 0;
    // The document's text encoding as found when loading: valid UTF-8 is kept as UTF-8,
    // anything else is read and written as Latin-1, so an unchanged save gives the same
    // bytes.
    bool latin1_ = false;
    // The expression of the last search and its last match, whose captures replace-next
    // expands.
    QRegularExpression searchExpression_;
    QRegularExpressionMatch searchMatch_;
    CodeEditFindDialog* findDialog_ = nullptr;
    // Set while close(bool) closes the widget, having asked already.
    bool closingAsked = false;
};
