// The clipboard commands: copy and cut of the selection, of lines and of the marked lines,
// each replacing or appending to the clipboard; the pastes, plain and converted to a C
// string, a C comment or HTML; the clipboard ring; and inserting a file. Every cut and
// copied text is also announced, so the IDE's clipboard ring collects it.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditClipboardRing.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/code/CodeEditShared.h"

#include "core/TextUtils.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

enum MacroId {
    Cut = 10,
    CutAppend = 11,
    CutLines = 12,
    CutLinesAppend = 13,
    CutMarked = 14,
    CutMarkedAppend = 15,
    Copy = 16,
    CopyAppend = 17,
    CopyLines = 18,
    CopyLinesAppend = 19,
    CopyMarked = 20,
    CopyMarkedAppend = 21,
    Paste = 29,
    PasteAsString = 30,
    PasteAsComment = 31,
    PasteAsHTML = 32,
    PasteAll = 33,
};

enum Kind { CutKind = 1, PasteKind = 2 };

CodeEditClipboardRing* installedRing = nullptr;

QString clipboardText()
{
    return QApplication::clipboard()->text();
}

} // namespace

void CodeEdit::setClipboardRing(CodeEditClipboardRing* ring)
{
    installedRing = ring;
}

CodeEditClipboardRing* CodeEdit::clipboardRing()
{
    return installedRing;
}

void CodeEdit::showStatus(const QString& text)
{
    if (commandDepth_ == 0)
        emit message(text);
}

void CodeEdit::setClipboardText(const QString& text, bool append)
{
    QClipboard* clipboard = QApplication::clipboard();
    clipboard->setText(append ? clipboard->text() + text : text);
}

void CodeEdit::extendSelectionToLines()
{
    selectionAnchor_.column = 0;
    if (selectionEnd_.column != 0)
        selectionEnd_ = { selectionEnd_.line + 1, 0 };
    repaintAll();
}

int CodeEdit::nextMarkedLine(int line, int step) const
{
    const int count = buffer_.lineCount();
    for (int n = line; n >= 0 && n <= count; n += step)
        if (n < count && (buffer_.lineFlags(n) & QCodeLine::Bookmark))
            return n;
    return -1;
}

void CodeEdit::insertTextAsPaste(const QString& text)
{
    if (!requestWriteAccess())
        return;
    beginTransaction(0, PasteKind);
    insertAtCaret(text);
    endTransaction(0);
}

// Copy.

void CodeEdit::copySelection(bool append)
{
    if (!hasSelection()) {
        if (autoSelect())
            copyLine(append);
        return;
    }
    const QString text = selectedText();
    setClipboardText(text, append);
    emit textCopied(text);
    showStatus(append ? QStringLiteral("Selection appended to clipboard")
                      : QStringLiteral("Selection copied to clipboard"));
}

void CodeEdit::copyLine(bool append)
{
    if (hasSelection()) {
        extendSelectionToLines();
        copySelection(append);
        return;
    }
    const QString text = buffer_.lineText(caret_.line) + QLatin1Char('\n');
    setClipboardText(text, append);
    emit textCopied(text);
    showStatus(append ? QStringLiteral("Line appended to clipboard")
                      : QStringLiteral("Line copied to clipboard"));
}

void CodeEdit::copyMarkedLines(bool append)
{
    QString text;
    for (int n = nextMarkedLine(0, 1); n >= 0; n = nextMarkedLine(n + 1, 1))
        text += buffer_.lineText(n) + QLatin1Char('\n');
    setClipboardText(text, append);
    emit textCopied(text);
    showStatus(append ? QStringLiteral("Marked lines appended to clipboard")
                      : QStringLiteral("Marked lines copied to clipboard"));
}

// Cut.

void CodeEdit::cutSelection(bool append)
{
    if (!requestWriteAccess())
        return;
    if (!hasSelection()) {
        if (autoSelect())
            cutLine(append);
        return;
    }
    beginTransaction(0, CutKind);
    padToPosition(caret_);
    const QString text = selectedText();
    setClipboardText(text, append);
    emit textCut(text);
    deleteSelection();
    endTransaction(RepaintAll | DropSelection);
    showStatus(QStringLiteral("Selection cut to clipboard"));
}

void CodeEdit::cutLine(bool append)
{
    if (!requestWriteAccess())
        return;
    if (hasSelection()) {
        extendSelectionToLines();
        cutSelection(append);
        return;
    }
    beginTransaction(DropSelection, CutKind);
    const int line = caret_.line;
    const QString text = buffer_.lineText(line) + QLatin1Char('\n');
    setClipboardText(text, append);
    emit textCut(text);
    // The last line has no line break to take with it: it is emptied, and undo then
    // gives back its text without adding a line.
    if (line + 1 < buffer_.lineCount())
        deleteText({ line, 0 }, { line + 1, 0 }, true);
    else
        deleteText({ line, 0 }, { line, static_cast<int>(buffer_.lineText(line).size()) }, true);
    setCaretPosition({ line, 0 });
    endTransaction(RepaintAll);
    showStatus(append ? QStringLiteral("Line cut and appended to clipboard")
                      : QStringLiteral("Line cut to clipboard"));
}

void CodeEdit::cutMarkedLines(bool append)
{
    if (!requestWriteAccess())
        return;
    beginTransaction(0, CutKind);
    clearSelection();
    setCaretPosition({ 0, 0 });
    QList<int> lines;
    for (int n = nextMarkedLine(0, 1); n >= 0; n = nextMarkedLine(n + 1, 1)) {
        lines.append(n);
        buffer_.setLineFlags(n, buffer_.lineFlags(n) & ~std::uint32_t(QCodeLine::Bookmark));
    }
    QString text;
    for (int n : lines)
        text += buffer_.lineText(n) + QLatin1Char('\n');
    for (int k = 0; k < lines.size(); ++k) {
        const int line = lines[k] - k;
        if (line + 1 < buffer_.lineCount())
            deleteText({ line, 0 }, { line + 1, 0 }, true);
        else
            deleteText(
                { line, 0 }, { line, static_cast<int>(buffer_.lineText(line).size()) }, true);
    }
    setCaretPosition({ 0, 0 });
    endTransaction(RepaintAll);
    emit textCut(text);
    setClipboardText(text, append);
    showStatus(QStringLiteral("Marked lines cut to clipboard"));
}

// Paste.

void CodeEdit::pasteText(int macroId, const QString& text)
{
    recordMacro(macroId);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, PasteKind);
    if (hasSelection())
        deleteSelection();
    if (!text.isEmpty())
        insertAtCaret(text);
    endTransaction(RepaintAll);
    if (!text.isEmpty())
        showStatus(QStringLiteral("Inserted from the clipboard"));
}

QString CodeEdit::makeString(const QString& text)
{
    QString result = text;
    result.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    result.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    result.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + result + QLatin1Char('"');
}

QString CodeEdit::makeComment(const QString& text)
{
    QString result = text;
    result.replace(QLatin1String("*/"), QLatin1String("**"));
    return QStringLiteral("/*") + result + QStringLiteral("*/");
}

QString CodeEdit::makeHTML(const QString& text)
{
    return htmlEscape(text);
}

void CodeEdit::pasteAll()
{
    recordMacro(PasteAll);
    if (!requestWriteAccess())
        return;
    beginTransaction(0, PasteKind);
    if (hasSelection())
        deleteSelection();
    const QString text = installedRing ? installedRing->allFragments() : QString();
    if (!text.isEmpty())
        insertAtCaret(text);
    endTransaction(RepaintAll);
    if (!text.isEmpty())
        showStatus(QStringLiteral("Inserted from the clipboard ring"));
}

void CodeEdit::cycleClipboardRing()
{
    if (!requestWriteAccess())
        return;
    beginTransaction(0, PasteKind);
    QString fragment = installedRing ? installedRing->currentFragment() : QString();
    if (hasSelection() && selectedText() == fragment && installedRing) {
        deleteSelection();
        installedRing->step();
        fragment = installedRing->currentFragment();
    }
    const QCodeBufferPosition start = caret_;
    if (!fragment.isEmpty())
        insertAtCaret(fragment);
    setClipboardText(fragment, false);
    const QCodeBufferPosition end = caret_;
    beginTransaction();
    selectionAnchor_ = start;
    selectionEnd_ = end;
    endTransaction(RepaintAll);
    endTransaction(0);
}

void CodeEdit::insertFile()
{
    if (!requestWriteAccess())
        return;
    CodeEditFileQuestion question;
    question.parent = this;
    const QString name = askCodeEditOpenFileName(question);
    if (name.isEmpty())
        return;
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        warning(QStringLiteral("Can't open %1 for reading").arg(name));
        return;
    }
    QTextStream stream(&file);
    QStringList lines;
    while (!stream.atEnd())
        lines.append(stream.readLine());
    file.close();
    const QString text = lines.join(QLatin1Char('\n'));
    beginTransaction(0, PasteKind);
    if (hasSelection())
        deleteSelection();
    if (!text.isEmpty())
        insertAtCaret(text);
    endTransaction(RepaintAll);
    if (!text.isEmpty())
        showStatus(QStringLiteral("Inserted from file '") + name + QLatin1Char('\''));
}

// The command slots.

void CodeEdit::copy()
{
    recordMacro(Copy);
    copySelection(false);
}

void CodeEdit::copyAppend()
{
    recordMacro(CopyAppend);
    copySelection(true);
}

void CodeEdit::copyLines()
{
    recordMacro(CopyLines);
    copyLine(false);
}

void CodeEdit::copyLinesAppend()
{
    recordMacro(CopyLinesAppend);
    copyLine(true);
}

void CodeEdit::copyMarked()
{
    recordMacro(CopyMarked);
    copyMarkedLines(false);
}

void CodeEdit::copyMarkedAppend()
{
    recordMacro(CopyMarkedAppend);
    copyMarkedLines(true);
}

void CodeEdit::cut()
{
    recordMacro(Cut);
    cutSelection(false);
}

void CodeEdit::cutAppend()
{
    recordMacro(CutAppend);
    cutSelection(true);
}

void CodeEdit::cutLines()
{
    recordMacro(CutLines);
    cutLine(false);
}

void CodeEdit::cutLinesAppend()
{
    recordMacro(CutLinesAppend);
    cutLine(true);
}

void CodeEdit::cutMarked()
{
    recordMacro(CutMarked);
    cutMarkedLines(false);
}

void CodeEdit::cutMarkedAppend()
{
    recordMacro(CutMarkedAppend);
    cutMarkedLines(true);
}

void CodeEdit::paste()
{
    pasteText(Paste, clipboardText());
}

void CodeEdit::pasteAsString()
{
    pasteText(PasteAsString, makeString(clipboardText()));
}

void CodeEdit::pasteAsComment()
{
    pasteText(PasteAsComment, makeComment(clipboardText()));
}

void CodeEdit::pasteAsHTML()
{
    pasteText(PasteAsHTML, makeHTML(clipboardText()));
}
