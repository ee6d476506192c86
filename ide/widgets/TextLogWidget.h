#pragma once

#include "ide/widgets/FindInterface.h"
#include "ide/widgets/TextLogEscapes.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QRawFont>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>

class QMenu;
class QScrollBar;
class QTimer;

// One line of a text log: its text with the escape sequences kept, and the attribute in
// force where it starts.
struct TextLogLine {
    QString text;
    quint8 attribute = TextLogAttribute::initial;
    // The text's display width, kept with it: a line limit asks for the widest line often.
    int width = 0;
};

// A position in the text: a line and a character index in it.
struct TextLogPosition {
    int line = 0;
    int column = 0;
    friend bool operator==(const TextLogPosition&, const TextLogPosition&) = default;
    friend bool operator<(const TextLogPosition& a, const TextLogPosition& b)
    {
        return a.line < b.line || (a.line == b.line && a.column < b.column);
    }
};

// The view for growing, mostly read-only text: build and tool output, the consoles and
// terminals. It shows ANSI colour sequences in a fixed-pitch font, scrolls with its own
// two bars, selects with the mouse (scrolling while the pointer is held outside), copies
// and pastes, finds, keeps at most a given number of lines, and batches its changes so
// that many appends lay out and paint once.
class TextLogWidget : public QFrame, public FindInterface {
    Q_OBJECT
    Q_PROPERTY(int maximumLines READ maximumLines WRITE setMaximumLines)
    Q_PROPERTY(bool canPaste READ canPaste WRITE setCanPaste)

public:
    // What the end of the outermost batch does.
    enum ChangeFlag {
        Layout = 1,
        ShowCursor = 2,
        ClearSelection = 4,
        RecomputeWidth = 8,
        Trim = 16,
        CursorToEnd = 32,
        RepaintNow = 64,
    };

    enum CursorShape { NoCursor = 0, BlockCursor = 1, BarCursor = 2, UnderlineCursor = 3 };

    explicit TextLogWidget(QWidget* parent = nullptr, const char* name = nullptr);
    ~TextLogWidget() override;

    virtual void appendText(const QString& text);
    void appendLines(const QStringList& pieces);
    void appendLine(const QString& text);
    void removeLastLines(int count);
    void removeTrailingCharacters(int count, bool countLineBreaks);

    int lineCount() const { return int(lines_.size()); }
    QString text(int line) const;
    // The attribute in force at the start of the line.
    quint8 lineAttribute(int line) const;
    QString selectedText() const;
    bool hasSelection() const { return !(anchor_ == selectionEnd_); }
    TextLogPosition selectionStart() const { return qMin(anchor_, selectionEnd_); }
    TextLogPosition selectionEndPosition() const { return qMax(anchor_, selectionEnd_); }
    void setSelection(TextLogPosition from, TextLogPosition to);
    void clearSelection();

    void setCursorPosition(int line, int column);
    TextLogPosition cursorPosition() const { return cursor_; }
    bool atBottom() const { return atBottom_; }
    void setCursorShape(int shape);
    int cursorShape() const { return cursorShape_; }
    bool cursorShown() const { return cursorShown_; }

    // Colour index 0-7, the bright half for bold text.
    void setColor(int index, bool bright, const QColor& colour);
    QColor color(int entry) const { return colours_[entry & 15]; }
    static void setSelectionColors(const QColor& text, const QColor& background);
    // The text and background colour of every text log where no escape sequence chose
    // other ones; an invalid colour keeps the log's own (black on white).
    static void setDefaultColors(const QColor& text, const QColor& background);
    static QColor defaultTextColor();
    static QColor defaultBackgroundColor();
    virtual QColor selectionTextColor() const;
    virtual QColor selectionBackgroundColor() const;

    void setMaximumLines(int count);
    int maximumLines() const { return maximumLines_; }
    void setCanPaste(bool on) { canPaste_ = on; }
    bool canPaste() const { return canPaste_; }
    void setAlwaysShowHorizontalScrollBar(bool on) { alwaysShowHorizontalBar_ = on; }
    void setCopyKeepsEscapes(bool on) { copyKeepsEscapes_ = on; }
    void setAutoScroll(bool on) { autoScroll_ = on; }

    int topLine() const { return topLine_; }
    int leftColumn() const { return leftColumn_; }
    int visibleLines() const { return visibleLines_; }
    int visibleColumns() const { return visibleColumns_; }
    int maximumLineWidth() const { return maximumLineWidth_; }
    int lineSpacing() const { return lineSpacing_; }
    int characterWidth() const { return characterWidth_; }
    QScrollBar* verticalScrollBar() const { return verticalBar_; }
    QScrollBar* horizontalScrollBar() const { return horizontalBar_; }
    // Where the text starts, in widget coordinates.
    QPoint textOrigin() const;

    // A batch of changes; only the outermost end acts on the flags collected.
    void beginUpdate();
    void endUpdate(int flags);

    virtual QSize contentsSizeHint() const;
    // The command table's Copy and Paste, "Clea&r", a separator and Select All: the
    // owners' context menus start with them.
    virtual void addContextMenuItems(QMenu* menu);
    virtual void userInput(const QString& text);
    virtual bool hasFocusWithin() const;

    bool findText(const QRegularExpression& pattern, bool backwards, bool wholeWords) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    virtual void copy();
    virtual void selectAll();
    virtual void paste();
    virtual void clear();
    virtual void find();
    void setContentsPos(int column, int line);
    void setContentsCenterLine(int line);
    void setTopLine(int line);
    void setLeftColumn(int column);
    void blinkCursor();
    void mouseTick();
    void vScrollBarValueChanged(int value);
    void hScrollBarValueChanged(int value);
    void pageUp();
    void pageDown();

signals:
    void contentsMoving(int leftColumn, int topLine);
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    virtual void drawContents(QPainter* painter);
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

    // The editable line of a console: the last line's text replaced in place.
    void replaceLastLine(const QString& text);
    // Widens the maximum line width to fit the line; true when it grew.
    bool widenTo(int line);
    void scrollIntoView(int line, int column);

private:
    void takeFontMetrics();
    void layoutContents();
    void eraseCursor();
    QRect cursorRect() const;
    QRect textArea() const;
    TextLogPosition positionAt(const QPoint& point) const;
    TextLogPosition clamped(TextLogPosition position) const;
    void trimLines(int& flags);
    void renderPixmap();
    void drawLine(QPainter& painter, int line, int y);
    QColor foregroundColour(int entry) const;
    QColor backgroundColour(int index) const;
    bool drawGlyphs(
        QPainter& painter, QPointF baseline, const QString& text, bool bold, bool underline);

    // A deque: a line limit drops lines at the front as fast as output adds them.
    std::deque<TextLogLine> lines_;
    QTimer* blinkTimer_;
    QTimer* mouseTimer_;
    TextLogPosition cursor_;
    int topLine_ = 0;
    int leftColumn_ = 0;
    int maximumLines_ = 0;
    int maximumLineWidth_ = 0;
    TextLogPosition anchor_;
    TextLogPosition selectionEnd_;
    QScrollBar* horizontalBar_;
    QScrollBar* verticalBar_;
    QWidget* corner_;
    QPixmap pixmap_;
    bool pixmapStale_ = true;
    QPoint mousePosition_;
    bool mouseMoved_ = false;
    bool selecting_ = false;
    bool cursorShown_ = false;
    bool hasFocus_ = false;
    int visibleLines_ = 0;
    int visibleColumns_ = 0;
    bool laidOut_ = false;
    int lineSpacing_ = 1;
    int characterWidth_ = 1;
    int ascent_ = 0;
    int updateDepth_ = 0;
    int pendingFlags_ = 0;
    bool canPaste_ = false;
    int cursorShape_ = UnderlineCursor;
    bool alwaysShowHorizontalBar_ = false;
    bool copyKeepsEscapes_ = true;
    bool autoScroll_ = true;
    bool atBottom_ = true;
    QColor colours_[16];
    // The face's glyphs, normal and bold, with the printable ASCII ones looked up once:
    // the cells are placed on the grid directly instead of laying the text out anew.
    std::array<QRawFont, 2> rawFonts_;
    std::array<std::array<quint32, 128>, 2> asciiGlyphs_ {};
};
