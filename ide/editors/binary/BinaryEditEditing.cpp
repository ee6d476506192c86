// Typing, deleting, pasting, undo, bookmarks, searching and the mode toggles.

#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/binary/BinaryEditDialogs.h"

#include "ide/widgets/DialogHooks.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalBlocker>

#include <algorithm>

void BinaryEdit::recordAction(int type, std::uint32_t address, int oldValue, int newValue)
{
    if (undoIndex_ < 0)
        undoActions_.clear();
    else
        undoActions_.resize(std::size_t(undoIndex_) + 1);
    undoActions_.push_back(BinaryEditAction { type, address, oldValue, newValue });
    undoIndex_ = int(undoActions_.size()) - 1;
}

void BinaryEdit::clearHistory()
{
    undoActions_.clear();
    undoIndex_ = -1;
}

// Typing.

bool BinaryEdit::typeKey(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || data_->isReadOnly())
        return false;
    const bool inserting = insertMode() && !data_->isFixedSize();
    if (textColumn_) {
        const int ch = text.front().unicode() & 0xFF;
        // A new document has no byte yet to type over: the caret's first move makes one.
        if (data_->size() == 0)
            moveCaret(caret);
        if (inserting) {
            data_->insertByte(caret, ch);
            recordAction(BinaryEditAction::Insert, caret, 0, ch);
        } else {
            const int old = byteAt(caret);
            data_->writeByte(caret, ch);
            recordAction(BinaryEditAction::Overwrite, caret, old, ch);
        }
        event->accept();
        moveCaret(caret + 1);
        update();
        return true;
    }
    const int digit = text.size() == 1 ? QStringView(text).toInt(nullptr, 16) : -1;
    const QChar typed = text.front();
    const bool isDigit = text.size() == 1
        && ((typed >= u'0' && typed <= u'9') || (typed >= u'a' && typed <= u'f')
            || (typed >= u'A' && typed <= u'F'));
    if (!isDigit || digit < 0)
        return false;
    if (data_->size() == 0)
        moveCaret(caret);
    if (high) {
        if (inserting) {
            data_->insertByte(caret, digit * 16);
            recordAction(BinaryEditAction::Insert, caret, 0, digit * 16);
        } else {
            const int old = byteAt(caret);
            const int value = digit * 16 | (old & 0x0F);
            data_->writeByte(caret, value);
            recordAction(BinaryEditAction::Overwrite, caret, old, value);
        }
        moveCaret(caret);
        event->accept();
    } else {
        const int old = byteAt(caret);
        const int value = (old & 0xF0) | digit;
        data_->writeByte(caret, value);
        event->accept();
        recordAction(BinaryEditAction::Overwrite, caret, old, value);
    }
    update();
    charRight();
    return true;
}

// Deleting.

void BinaryEdit::del()
{
    if (data_->isReadOnly()) {
        emit finished();
        return;
    }
    const std::uint32_t a = caret;
    const int old = byteAt(a);
    if (data_->isFixedSize()) {
        data_->writeByte(a, 0);
        moveCaret(a + 1);
        recordAction(BinaryEditAction::Overwrite, a, old, 0);
    } else {
        data_->removeByte(a);
        if (data_->size() == 0) {
            // The last byte went: a caret move would grow a zero byte in its place
            // without a record, and undo would then leave two bytes.
            top = caret = anchor = 0;
        } else if (caret >= data_->size()) {
            moveCaret(data_->size() - 1);
        }
        updateScrollRange();
        recordAction(BinaryEditAction::Delete, a, old, 0);
    }
    update();
    emit finished();
}

void BinaryEdit::deleteBack()
{
    if (data_->isReadOnly() || caret == 0) {
        emit finished();
        return;
    }
    moveCaret(caret - 1);
    const std::uint32_t a = caret;
    const int old = byteAt(a);
    if (data_->isFixedSize()) {
        data_->writeByte(a, 0);
        recordAction(BinaryEditAction::Overwrite, a, old, 0);
    } else {
        data_->removeByte(a);
        if (data_->size() == 0)
            top = caret = anchor = 0;
        updateScrollRange();
        recordAction(BinaryEditAction::Delete, a, old, 0);
    }
    update();
    emit finished();
}

void BinaryEdit::deleteForward()
{
    del();
    emit finished();
}

// Pasting and selecting.

void BinaryEdit::paste()
{
    const QMimeData* mime = QApplication::clipboard()->mimeData();
    const QStringList formats = mime ? mime->formats() : QStringList();
    QString chosen;
    {
        BinaryEditPasteDialog dialog(this, "popup", formats, chosen);
        if (runModalDialog(&dialog) != QDialog::Accepted) {
            emit finished();
            return;
        }
    }
    mime = QApplication::clipboard()->mimeData();
    const QByteArray bytes = mime ? mime->data(chosen) : QByteArray();
    if (bytes.isEmpty())
        return;
    {
        const QSignalBlocker blocker(scrollBar);
        if (!data_->isReadOnly()) {
            if (data_->isFixedSize()) {
                for (const char byte : bytes) {
                    const int old = byteAt(caret);
                    const int value = static_cast<unsigned char>(byte);
                    data_->writeByte(caret, value);
                    recordAction(BinaryEditAction::Overwrite, caret, old, value);
                    caret += 1;
                }
            } else {
                for (const char byte : bytes) {
                    const int value = static_cast<unsigned char>(byte);
                    data_->insertByte(caret, value);
                    recordAction(BinaryEditAction::Insert, caret, 0, value);
                    caret += 1;
                }
                updateScrollRange();
            }
        }
        moveCaret(caret);
    }
    update();
    emit finished();
}

void BinaryEdit::selectAll()
{
    moveCaret(data_->size());
    anchor = 0;
    update();
    emit finished();
}

// Undo and redo.

void BinaryEdit::undo()
{
    if (undoIndex_ < 0)
        return;
    const BinaryEditAction action = undoActions_[std::size_t(undoIndex_)];
    switch (action.type) {
    case BinaryEditAction::Insert:
        data_->removeByte(action.address);
        updateScrollRange();
        caret = action.address;
        break;
    case BinaryEditAction::Overwrite:
        data_->writeByte(action.address, action.oldValue);
        moveCaret(action.address);
        break;
    case BinaryEditAction::Delete:
        data_->insertByte(action.address, action.oldValue);
        updateScrollRange();
        moveCaret(action.address);
        break;
    case BinaryEditAction::Resize:
        data_->resize(std::uint32_t(action.oldValue));
        updateScrollRange();
        moveCaret(std::uint32_t(action.oldValue) - 1);
        break;
    default:
        update();
        return;
    }
    undoIndex_ -= 1;
    if (caret >= data_->size())
        caret = data_->size() > 0 ? data_->size() - 1 : 0;
    update();
}

void BinaryEdit::redo()
{
    if (undoIndex_ + 1 >= int(undoActions_.size()))
        return;
    undoIndex_ += 1;
    const BinaryEditAction action = undoActions_[std::size_t(undoIndex_)];
    switch (action.type) {
    case BinaryEditAction::Insert:
        data_->insertByte(action.address, action.newValue);
        updateScrollRange();
        moveCaret(action.address);
        break;
    case BinaryEditAction::Overwrite:
        data_->writeByte(action.address, action.newValue);
        moveCaret(action.address);
        break;
    case BinaryEditAction::Delete:
        data_->removeByte(action.address);
        updateScrollRange();
        caret = action.address;
        break;
    case BinaryEditAction::Resize:
        data_->resize(std::uint32_t(action.newValue));
        updateScrollRange();
        moveCaret(std::uint32_t(action.newValue) - 1);
        break;
    default:
        undoIndex_ -= 1;
        if (caret >= data_->size())
            caret = data_->size() > 0 ? data_->size() - 1 : 0;
        break;
    }
    update();
}

// Bookmarks.

void BinaryEdit::goToBookmark(std::uint32_t address)
{
    // Going to a bookmark never grows the data.
    const bool fixed = data_->isFixedSize();
    data_->setFixedSize(true);
    moveCaret(address);
    data_->setFixedSize(fixed);
}

void BinaryEdit::bookmarkToggle()
{
    const auto found = std::find(bookmarks_.begin(), bookmarks_.end(), caret);
    if (found != bookmarks_.end())
        bookmarks_.erase(found);
    else
        bookmarks_.push_back(caret);
    update();
}

void BinaryEdit::bookmarkFirst()
{
    if (!bookmarks_.empty())
        goToBookmark(*std::min_element(bookmarks_.begin(), bookmarks_.end()));
}

void BinaryEdit::bookmarkLast()
{
    if (!bookmarks_.empty())
        goToBookmark(*std::max_element(bookmarks_.begin(), bookmarks_.end()));
}

void BinaryEdit::bookmarkNext()
{
    bool found = false;
    std::uint32_t best = 0;
    for (const std::uint32_t mark : bookmarks_) {
        if (mark > caret && (!found || mark < best)) {
            best = mark;
            found = true;
        }
    }
    if (found)
        goToBookmark(best);
    else
        bookmarkFirst();
}

void BinaryEdit::bookmarkPrev()
{
    bool found = false;
    std::uint32_t best = 0;
    for (const std::uint32_t mark : bookmarks_) {
        if (mark < caret && (!found || mark > best)) {
            best = mark;
            found = true;
        }
    }
    if (found)
        goToBookmark(best);
    else
        bookmarkLast();
}

void BinaryEdit::bookmarkClearAll()
{
    bookmarks_.clear();
    update();
}

// Searching.

void BinaryEdit::find()
{
    BinaryEditFindDialog dialog(this, "popup");
    runModalDialog(&dialog);
}

void BinaryEdit::findNextValue(unsigned int value)
{
    const bool fixed = data_->isFixedSize();
    data_->setFixedSize(true);
    moveCaret(caret);
    if (value <= 0xFF) {
        // Once round the data from the byte after the caret, wrapping at the end; the
        // caret's own byte is not looked at.
        const std::uint32_t size = data_->size();
        int hit = std::uint64_t(caret) + 1 < size ? data_->find(int(value), caret + 1) : -1;
        if (hit < 0) {
            hit = data_->find(int(value), 0);
            if (hit >= 0 && std::uint32_t(hit) >= caret)
                hit = -1;
        }
        if (hit >= 0)
            showFound(std::uint32_t(hit), 1);
    }
    data_->setFixedSize(fixed);
    const int low = int(value & 0xFF);
    lastSearch_ = low == 0 ? QString() : QString(QChar(char16_t(low)));
    emit finished();
}

void BinaryEdit::findNextValue(const QString& text)
{
    if (!text.isNull())
        lastSearch_ = text;
    moveCaret(caret);
    const QString search = lastSearch_;
    int first = search.isEmpty() ? 0 : search.front().unicode();
    if (first > 0xFF)
        first = 0;
    const int total = data_->count(first);
    if (total == 0) {
        emit finished();
        return;
    }
    const std::uint32_t size = data_->size();
    std::uint32_t pos = caret + 1;
    int tried = 0;
    for (;;) {
        int found = pos < size ? data_->find(first, pos) : -1;
        if (found < 0) {
            pos = 0;
            found = data_->find(first, 0);
            if (found < 0)
                break;
        }
        const std::uint32_t p = std::uint32_t(found);
        bool match = true;
        for (qsizetype i = 1; i < search.size() && match; ++i) {
            const std::uint64_t at = std::uint64_t(p) + std::uint64_t(i);
            const int byte = at <= 0xFFFFFFFFu ? byteAt(std::uint32_t(at)) : 0;
            match = search.at(i).unicode() == byte;
        }
        if (match) {
            showFound(p, std::uint32_t(std::max<qsizetype>(search.size(), 1)));
            break;
        }
        tried += 1;
        pos = std::uint64_t(p) + 1 < size ? p + 1 : 0;
        if (tried >= total)
            break;
    }
    emit finished();
}

void BinaryEdit::showFound(std::uint32_t address, std::uint32_t length)
{
    // The caret on the first byte found and the bytes selected, drawn at once: the find box
    // that asked is still up and has the keys, so neither a key nor the caret's blink would
    // draw them.
    moveCaret(address);
    const std::uint64_t end = std::uint64_t(address) + length;
    anchor = std::uint32_t(std::min<std::uint64_t>(end, data_->size()));
    update();
}

void BinaryEdit::findNext()
{
    findNextValue(QString());
}

void BinaryEdit::findAddress(unsigned int address)
{
    const bool fixed = data_->isFixedSize();
    data_->setFixedSize(true);
    moveCaret(address);
    data_->setFixedSize(fixed);
}

void BinaryEdit::gotoLine()
{
    const std::uint32_t highest = data_->size() - 1;
    const std::uint32_t lines = highest / 16 + 1;
    BinaryEditGotoDialog dialog(this, "popup", highest, lines);
    runModalDialog(&dialog);
}

// Filling from memory and the modes.

void BinaryEdit::setData(const std::shared_ptr<QByteArray>& array)
{
    data_->setData(array);
    updateScrollRange();
    moveCaret(0);
    high = true;
    emit finished();
}

void BinaryEdit::toggleOverwrite()
{
    setInsertMode(!insertMode());
    update();
}

void BinaryEdit::toggleTextHex()
{
    textColumn_ = !textColumn_;
    textHexAction_->setChecked(textColumn_);
    update();
}

void BinaryEdit::toggleReadOnly()
{
    data_->toggleReadOnly();
    clearHistory();
    extendFileAction_->setChecked(!data_->isFixedSize());
    update();
}

void BinaryEdit::toggleExtendFile()
{
    data_->setFixedSize(!data_->isFixedSize());
    extendFileAction_->setChecked(!data_->isFixedSize());
    clearHistory();
    update();
}
