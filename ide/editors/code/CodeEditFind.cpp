// Search within one document: the search engine, find next and previous, replace, replace
// all and mark all. The commands read the search text, the replacement and the options
// from the settings each time they run, so the dialog and the keys always agree.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditBookmarkSink.h"
#include "ide/editors/code/CodeEditFindDialog.h"
#include "ide/editors/code/CodeEditPrompts.h"

#include "core/EnvironmentSettings.h"
#include "core/TextUtils.h"

#include <QApplication>

namespace {

// One pointer for the whole program, shared by every editor. While it is null, markAll() sets
// bookmarks in the editor itself. It is not owned here and is never deleted, so whoever installs a
// sink must set this back to null before destroying it.
CodeEditBookmarkSink* installedSink = nullptr;

struct FindOptions {
    QString findText;
    QString replaceText;
    bool wholeWord = false;
    bool matchCase = false;
    bool regExp = false;
    bool searchUp = false;
};

// Without settings the defaults come back: empty texts and every flag off. The callers then run a
// plain forward search for an empty string, and replace all and mark all stop early on the empty
// pattern.
FindOptions readFindOptions()
{
    FindOptions o;
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        settings->findOptions(
            o.findText, o.replaceText, o.wholeWord, o.matchCase, o.regExp, o.searchUp);
    return o;
}

// The underscore counts as part of a word, so max_len2 is taken as one word. CodeEditInput.cpp has
// its own copy of this rule for mouse and word selection; change both together or the two will
// disagree on what a word is.
bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

} // namespace

void CodeEdit::setBookmarkSink(CodeEditBookmarkSink* sink)
{
    installedSink = sink;
}

CodeEditBookmarkSink* CodeEdit::bookmarkSink()
{
    return installedSink;
}

// The character to the right of the caret decides. In "foo(bar)" column 1 gives "foo", column 3
// gives "(" and column 5 gives "bar". Column 8 is the end of the line and gives an empty string,
// as does a caret in front of white space.
QString CodeEdit::wordAtCaret() const
{
    const QString text = buffer_.lineText(caret_.line);
    const int c = caret_.column;
    if (c < 0 || c >= text.size())
        return QString();
    if (isWordChar(text[c])) {
        int start = c;
        while (start > 0 && isWordChar(text[start - 1]))
            --start;
        int end = c;
        while (end < text.size() && isWordChar(text[end]))
            ++end;
        return text.mid(start, end - start);
    }
    if (text[c].isSpace())
        return QString();
    return QString(text[c]);
}

// A selection within one line wins over the word at the caret. A selection over several lines is
// passed over, because find() looks at one line at a time and could not match it. The dialog fills
// its find box from here.
QString CodeEdit::searchTextAtCaret() const
{
    if (hasSelection() && selectionAnchor_.line == selectionEnd_.line) {
        const QString text = selectedText();
        if (!text.isEmpty())
            return text;
    }
    return wordAtCaret();
}

// The position argument is unnamed and unused: the search starts from the caret or the selection.
// On success the match is selected, the caret stands at its end and the result is true. With wrap
// off the search gives up at the document's edge and returns false without the warning box.
bool CodeEdit::find(QCodeBufferPosition, const QString& findString, bool useRegExp,
    bool matchWholeWord, bool matchCase, bool searchUp, bool interactive, bool wrap)
{
    int line = caret_.line;
    int column = caret_.column;
    // Starting one column beside the selection's start keeps the search from finding the same
    // match again but still allows overlaps. For "aa" in "aaa" the match at 0 is selected, the
    // next search starts at 1 and finds the second one. Searching up from a selection at column 0
    // gives -1, which skips the line.
    if (hasSelection()) {
        const QCodeBufferPosition earlier = std::min(selectionAnchor_, selectionEnd_);
        column = searchUp ? earlier.column - 1 : earlier.column + 1;
    }
    const int count = buffer_.lineCount();
    // The caret may stand below the last line. The value count stands for that place: it holds no
    // text, so the lookup is skipped there and the search moves on to a real line.
    line = std::min(line, count);
    const int origin = line;
    bool wrapped = false;
    if (interactive)
        emit message(QStringLiteral("Ready"));
    searchExpression_ = makeFindRegExp(findString, useRegExp, matchCase);
    for (;;) {
        if (column > -1 && line < count) {
            QString matched;
            QRegularExpressionMatch match;
            const int at = findRegExp(searchExpression_, buffer_.lineText(line), column, !searchUp,
                matchWholeWord, matched, &match);
            if (at >= 0) {
                // Kept for replaceNextWith(), which fills the captures of a regular expression
                // replacement from it.
                searchMatch_ = match;
                const QCodeBufferPosition end { line, at + static_cast<int>(matched.size()) };
                setSelection({ line, at }, end);
                setCaretPosition(end);
                return true;
            }
        }
        // The starting line is searched twice: first from the start column, then whole after
        // wrapping, so a match on the other side of the caret is found too. Only after that second
        // look does the search end.
        if (wrapped && line == origin)
            break;
        if (!searchUp) {
            if (line == count) {
                if (!wrap)
                    return false;
                line = 0;
                wrapped = true;
                if (interactive)
                    emit note(QStringLiteral("Passed the end of file"));
            } else {
                ++line;
            }
            column = 0;
        } else {
            if (line == 0) {
                if (!wrap)
                    return false;
                line = count - 1;
                wrapped = true;
                if (interactive)
                    emit note(QStringLiteral("Passed the start of file"));
            } else {
                --line;
            }
            // A backward search enters each further line at its end, as a forward one enters at
            // column 0.
            column = static_cast<int>(buffer_.lineText(line).size());
        }
    }
    // Reached only after a full pass around the document without a match.
    if (interactive) {
        CodeEditMessage box;
        box.parent = QApplication::activeWindow();
        box.icon = CodeEditMessage::Warning;
        box.caption = QStringLiteral("Find");
        box.text = QStringLiteral("Cannot find the string '%1'").arg(findString);
        askCodeEditMessage(box);
    }
    return false;
}

// All four signals are connected although the dialog opens in find mode, because its expand button
// can turn it into the replace dialog while it is open. The commands run while exec() is still
// waiting.
void CodeEdit::find()
{
    findDialog_ = new CodeEditFindDialog(this, false, this);
    connect(findDialog_, &CodeEditFindDialog::find, this, qOverload<>(&CodeEdit::findAgain));
    connect(findDialog_, &CodeEditFindDialog::replace, this, &CodeEdit::replaceNext);
    connect(findDialog_, &CodeEditFindDialog::markAll, this, &CodeEdit::markAll);
    connect(findDialog_, &CodeEditFindDialog::replaceAll, this, &CodeEdit::replaceAll);
    findDialog_->activateWindow();
    findDialog_->setFocus();
    findDialog_->focusFindText();
    findDialog_->exec();
    delete findDialog_;
    // The pointer doubles as the sign that a dialog is open. findAgain(), replaceAllWith(),
    // markAll() and focusOutEvent() test it, so it must not outlive the dialog.
    findDialog_ = nullptr;
}

// Differs from find() only in the mode the dialog opens in.
void CodeEdit::replace()
{
    findDialog_ = new CodeEditFindDialog(this, true, this);
    connect(findDialog_, &CodeEditFindDialog::find, this, qOverload<>(&CodeEdit::findAgain));
    connect(findDialog_, &CodeEditFindDialog::replace, this, &CodeEdit::replaceNext);
    connect(findDialog_, &CodeEditFindDialog::markAll, this, &CodeEdit::markAll);
    connect(findDialog_, &CodeEditFindDialog::replaceAll, this, &CodeEdit::replaceAll);
    findDialog_->activateWindow();
    findDialog_->setFocus();
    findDialog_->focusFindText();
    findDialog_->exec();
    delete findDialog_;
    findDialog_ = nullptr;
}

void CodeEdit::findAgain()
{
    const FindOptions o = readFindOptions();
    beginTransaction(0, 0);
    const bool found
        = find(caret_, o.findText, o.regExp, o.wholeWord, o.matchCase, o.searchUp, true, true);
    endTransaction(RepaintAll);
    // Only a successful search in find mode may close the dialog. In replace mode it stays, so
    // that the user can go on to replace the match just selected.
    if (found && findDialog_ && !findDialog_->isReplaceMode()) {
        EnvironmentSettings* settings = EnvironmentSettings::current();
        // A missing settings object or property counts as "do not keep open". Hiding the dialog
        // makes exec() return in find(), which then deletes it.
        if (!settings || !settings->findKeepDialogOpen || !settings->findKeepDialogOpen->toBool())
            findDialog_->hide();
    }
}

// The direction is fixed here, so the stored "search up" option has no effect; findPrev() does the
// same the other way round.
void CodeEdit::findNext()
{
    const FindOptions o = readFindOptions();
    beginTransaction(0, 0);
    find(caret_, o.findText, o.regExp, o.wholeWord, o.matchCase, false, true, true);
    endTransaction(RepaintAll);
}

void CodeEdit::findPrev()
{
    const FindOptions o = readFindOptions();
    beginTransaction(0, 0);
    find(caret_, o.findText, o.regExp, o.wholeWord, o.matchCase, true, true, true);
    endTransaction(RepaintAll);
}

// Searches for the selected text literally and with matching case, whatever the stored options
// say. Without a selection the word at the caret is selected first; at the end of a line there is
// none and nothing happens. The text enters the find history whether or not another match exists.
void CodeEdit::findNextSelected()
{
    if (!hasSelection())
        selectWord();
    if (!hasSelection())
        return;
    const QString text = selectedText();
    find(caret_, text, false, false, true, false, true, true);
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        EnvironmentSettings::addToHistory(settings->findHistory, text);
}

void CodeEdit::findPrevSelected()
{
    if (!hasSelection())
        selectWord();
    if (!hasSelection())
        return;
    const QString text = selectedText();
    find(caret_, text, false, false, true, true, true, true);
    if (EnvironmentSettings* settings = EnvironmentSettings::current())
        EnvironmentSettings::addToHistory(settings->findHistory, text);
}

void CodeEdit::replaceNext()
{
    const FindOptions o = readFindOptions();
    replaceNextWith(o.findText, o.replaceText);
}

// A selection is taken to be the match left by the last find: it is replaced, then the next match
// is selected. Without a selection this only finds, so the first call selects a match and the
// second replaces it. The flags still come from the settings; just the two texts are overridden.
void CodeEdit::replaceNextWith(const QString& findString, const QString& replacement)
{
    FindOptions o = readFindOptions();
    o.findText = findString;
    o.replaceText = replacement;
    if (hasSelection()) {
        QString copy = o.replaceText;
        if (o.regExp)
            expandCaptures(searchMatch_, copy);
        const auto [begin, end] = orderedSelection();
        replaceText(begin, end, copy, true);
        // With no selection left, find() starts at the caret itself and not one column beside the
        // old selection's start.
        clearSelection();
    }
    beginTransaction();
    find(caret_, o.findText, o.regExp, o.wholeWord, o.matchCase, o.searchUp, true, true);
    endTransaction(RepaintAll);
}

void CodeEdit::replaceAll()
{
    const FindOptions o = readFindOptions();
    replaceAllWith(o.findText, o.replaceText);
}

// Works through the range line by line and counts the replacements. The range is the whole
// document unless an open dialog has "Selection" chosen and text is selected.
void CodeEdit::replaceAllWith(const QString& findString, const QString& replacement)
{
    FindOptions o = readFindOptions();
    o.findText = findString;
    o.replaceText = replacement;
    const QRegularExpression expression = makeFindRegExp(o.findText, o.regExp, o.matchCase);
    // An empty pattern would match at every position, so nothing is done and no message is sent.
    if (expression.pattern().isEmpty())
        return;
    const bool inSelection = findDialog_ && findDialog_->searchInSelection() && hasSelection();
    QCodeBufferPosition first { 0, 0 };
    const int lastLine = buffer_.lineCount() - 1;
    QCodeBufferPosition last { lastLine, static_cast<int>(buffer_.lineText(lastLine).size()) };
    if (inSelection)
        std::tie(first, last) = orderedSelection();
    beginTransaction(0, 0);
    int count = 0;
    for (int line = first.line; line <= last.line && line < buffer_.lineCount(); ++line) {
        int column = line == first.line ? first.column : 0;
        for (;;) {
            // The line is read again on each turn because the previous replacement changed it.
            const QString text = buffer_.lineText(line);
            QString matched;
            QRegularExpressionMatch match;
            const int at = findRegExp(expression, text, column, true, o.wholeWord, matched, &match);
            if (at < 0)
                break;
            // On the last line a match has to end inside the range; one that reaches beyond it
            // ends the work.
            if (line == last.line
                && (at > last.column || at + static_cast<int>(matched.size()) > last.column))
                break;
            QString copy = o.replaceText;
            if (o.regExp)
                expandCaptures(match, copy);
            replaceText({ line, at }, { line, at + static_cast<int>(matched.size()) }, copy, true);
            ++count;
            // Searching goes on behind the inserted text, so a replacement that contains the
            // search text is not replaced again. Replacing "a" by "aa" in "aba" gives "aaba" and
            // column 2, then "aabaa" and column 5, with a count of 2.
            column = at + static_cast<int>(copy.size());
            // The range's end moves with the text before it. In the example above it goes from 3
            // to 4 to 5; left at 3, it would shut out the second match.
            if (line == last.line)
                last.column += static_cast<int>(copy.size()) - static_cast<int>(matched.size());
        }
    }
    if (inSelection) {
        // The selection keeps covering the same text.
        selectionAnchor_ = first;
        selectionEnd_ = last;
    }
    endTransaction(inSelection ? RepaintAll : RepaintAll | DropSelection);
    emit message(count == 1
            ? QStringLiteral("1 occurrence has been replaced.")
            : QString::number(count) + QStringLiteral(" occurrences have been replaced."));
}

// Looks for the first match on each line only, so the count is of lines: three matches on one line
// add 1. The range is chosen as in replaceAllWith().
void CodeEdit::markAll()
{
    const FindOptions o = readFindOptions();
    const QRegularExpression expression = makeFindRegExp(o.findText, o.regExp, o.matchCase);
    if (expression.pattern().isEmpty())
        return;
    const bool inSelection = findDialog_ && findDialog_->searchInSelection() && hasSelection();
    QCodeBufferPosition first { 0, 0 };
    const int lastLine = buffer_.lineCount() - 1;
    QCodeBufferPosition last { lastLine, static_cast<int>(buffer_.lineText(lastLine).size()) };
    if (inSelection)
        std::tie(first, last) = orderedSelection();
    beginTransaction(0, 0);
    int count = 0;
    for (int line = first.line; line <= last.line && line < buffer_.lineCount(); ++line) {
        QString matched;
        const int at = findRegExp(expression, buffer_.lineText(line),
            line == first.line ? first.column : 0, true, o.wholeWord, matched);
        if (at < 0)
            continue;
        if (line == last.line
            && (at > last.column || at + static_cast<int>(matched.size()) > last.column))
            continue;
        // An installed sink takes the bookmark in place of the editor, and gets the path because
        // it serves all documents.
        if (installedSink)
            installedSink->addBookmark(path_, line, -1, 0);
        else
            setBookmark(line);
        ++count;
    }
    endTransaction(RepaintAll);
    emit message(count == 1
            ? QStringLiteral("1 occurrence has been marked.")
            : QString::number(count) + QStringLiteral(" occurrences have been marked."));
}
