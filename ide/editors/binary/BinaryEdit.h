#pragma once

#include "ide/editors/binary/BinaryEditInterface.h"
#include "ide/editors/code/Edit.h"
#include "ide/editors/code/EditorKeyMap.h"

#include <QFrame>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

class QAction;
class QPixmap;
class QScrollBar;
class QShortcut;

// One undo record of the binary editor: a single byte inserted, overwritten or deleted,
// or the data grown by a caret move past the end.
struct BinaryEditAction {
    enum Type { Insert = 1, Overwrite = 2, Delete = 4, Resize = 8 };
    std::int32_t type = 0;
    std::uint32_t address = 0;
    // Overwrite: the previous byte; delete: the removed byte; resize: the previous size.
    std::int32_t oldValue = 0;
    // Insert and overwrite: the new byte; resize: the new size.
    std::int32_t newValue = 0;
};

// The editor window of a binary document: an address column, sixteen bytes a line in
// hexadecimal and the same bytes as characters, with a caret that moves, selects, types,
// deletes and pastes through the byte store.
class BinaryEdit : public QFrame, public Edit {
    Q_OBJECT

public:
    static constexpr int bytesPerLine = 16;

    BinaryEdit(QWidget* parent, const char* name, Qt::WindowFlags flags, const Path& path);
    ~BinaryEdit() override;

    // Names a new document.
    void setPath(const Path& path);

    // Overwrite (false) or insert (true), shared by every binary editor.
    static bool insertMode();
    static void setInsertMode(bool insert);

    // The view's state, for the main window's status bar and for tests.
    BinaryEditInterface* data() const { return data_.get(); }
    std::uint32_t caretAddress() const { return caret; }
    std::uint32_t anchorAddress() const { return anchor; }
    std::uint32_t topAddress() const { return top; }
    bool highNibble() const { return high; }
    bool textColumn() const { return textColumn_; }
    int visibleLines() const;
    int undoIndex() const { return undoIndex_; }
    const std::vector<BinaryEditAction>& undoActions() const { return undoActions_; }
    const std::vector<std::uint32_t>& bookmarks() const { return bookmarks_; }
    QString lastSearch() const { return lastSearch_; }
    QScrollBar* verticalScrollBar() const { return scrollBar; }
    QAction* textHexAction() const { return textHexAction_; }
    QAction* goToLineAction() const { return goToLineAction_; }
    QAction* extendFileAction() const { return extendFileAction_; }
    const EditorKeyMap& keyTable() const { return keyTable_; }

    // The texts painted for the line starting at the address: the address column, the
    // hex column and the character column.
    struct LineTexts {
        QString address;
        QString hex;
        QString characters;
    };
    LineTexts lineTexts(std::uint32_t lineAddress) const;
    // The byte under a point of the widget; false when the point is on no byte.
    bool addressAt(const QPoint& point, std::uint32_t& address);
    // Where painting puts the columns, in the editor font.
    int addressColumnWidth() const;
    int hexColumnX() const;
    int textColumnX() const;

    // Fills the document from memory: the store shares the array.
    void setData(const std::shared_ptr<QByteArray>& array);

    // Edit.
    Path path() const override;
    void setModState(ModState state, bool force) override;
    bool load(const Path& path) override;
    bool isModified() const override;
    bool isReadOnly() const override;
    bool canModify() const override { return true; }
    QString positionText() const override;
    bool close(bool alsoDelete) override;
    void setCaption(const QString& text) override;
    bool isCommandEnabled(int id) const override;

signals:
    void renamed(Edit* edit);
    void saved(Edit* edit);
    void finished();
    void editorFocused();

public slots:
    // Also File > Save, which the main window finds by this slot's name.
    bool save() override;
    void del();
    void undo();
    void redo();
    void paste();
    void selectAll();
    void bookmarkToggle();
    void bookmarkNext();
    void bookmarkPrev();
    void bookmarkFirst();
    void bookmarkLast();
    void bookmarkClearAll();
    void deleteBack();
    void deleteForward();

    void charLeft();
    void charLeftExtend();
    void charRight();
    void charRightExtend();
    void wordLeft();
    void wordLeftExtend();
    void wordRight();
    void wordRightExtend();
    void lineStart();
    void lineStartExtend();
    void lineEnd();
    void lineEndExtend();
    void lineUp();
    void lineUpExtend();
    void lineDown();
    void lineDownExtend();
    void sectorUp();
    void sectorUpExtend();
    void sectorDown();
    void sectorDownExtend();
    void pageUp();
    void pageUpExtend();
    void pageDown();
    void pageDownExtend();
    void documentEnd();
    void documentEndExtend();
    void documentStart();
    void documentStartExtend();

    void scrollUp();
    void scrollDown();
    void scrollWindow(int lines);
    void setTopLine(int line);

    void toggleTextHex();
    void find();
    void findAddress(unsigned int address);
    void findNextValue(unsigned int value);
    void findNextValue(const QString& text);

    bool saveAs();
    bool saveAs(const Path& path);
    bool saveAndClose();

    void blinkSlot();
    void toggleReadOnly();
    void toggleOverwrite();
    void toggleExtendFile();
    void gotoLine();
    void findNext();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void moveCaret(std::uint32_t target);
    // The caret on the address and the bytes from it selected, as a search shows a match.
    void showFound(std::uint32_t address, std::uint32_t length);
    // A move that keeps the selection's other end.
    void moveCaretExtend(std::uint32_t target);
    int byteAt(std::uint32_t address) const;
    void drawCaret(QPainter& painter);
    void eraseCaretIfShown();
    void restartBlink();
    void recordAction(int type, std::uint32_t address, int oldValue, int newValue);
    void clearHistory();
    void updateScrollRange();
    void setScrollValue(int value);
    void goToBookmark(std::uint32_t address);
    // Typing in the character or the hex column; false when the key is not used.
    bool typeKey(QKeyEvent* event);
    void drawContents(QPainter& painter, const QSize& area);
    void updateCaption();

    QTimer blinkTimer;
    QShortcut* pageDownAccel = nullptr;
    std::unique_ptr<BinaryEditInterface> data_;
    std::uint32_t top = 0;
    std::uint32_t caret = 0;
    std::uint32_t anchor = 0;
    bool caretShown = false;
    bool high = true;
    QScrollBar* scrollBar = nullptr;
    QAction* textHexAction_ = nullptr;
    QAction* goToLineAction_ = nullptr;
    QAction* extendFileAction_ = nullptr;
    EditorKeyMap keyTable_;
    std::vector<BinaryEditAction> undoActions_;
    int undoIndex_ = -1;
    QString lastSearch_;
    bool textColumn_ = false;
    std::vector<std::uint32_t> bookmarks_;
    int focusCount = 0;
    bool closing = false;
};
