// The aids that leave the text alone or only hand work on: templates, tips, delimiter
// matching, bookmarks, the breakpoint commands, the syntax check, help and macro playback.

#include "ide/editors/code/CodeEdit.h"
#include "ide/editors/code/CodeEditPrompts.h"
#include "ide/editors/languages/CodeSyntaxChecker.h"

#include <QApplication>
#include <QHash>
#include <QToolTip>

namespace {

enum MacroId { MatchDelimiter = 95, MatchDelimiterExtend = 96, ExpandTemplate = 105 };

bool isWordChar(QChar ch)
{
    return ch.isLetterOrNumber() || ch == QLatin1Char('_');
}

} // namespace

QMap<QString, CodeEdit::CodeTemplate> CodeEdit::codeTemplates;

QMap<QString, CodeEdit::CodeTemplate> CodeEdit::codeTemplatesFromStringList(
    const QStringList& items)
{
    QMap<QString, CodeTemplate> templates;
    for (qsizetype i = 0; i < items.size(); i += 3) {
        CodeTemplate entry { items.value(i), items.value(i + 1), items.value(i + 2) };
        templates.insert(entry.name, entry);
    }
    return templates;
}

QStringList CodeEdit::builtInCodeTemplates()
{
    const QString rule = QStringLiteral("//") + QString(77, QLatin1Char('-'));
    const QString ifBraces = QStringLiteral("if (|)\n  {\n  }");
    const QString whileBraces = QStringLiteral("while (|)\n  {\n  }");
    const QString whileBare = QStringLiteral("while (|)\n  ;");
    const QString forBraces = QStringLiteral("for (|)\n  {\n  }");
    const QString forBare = QStringLiteral("for (|)\n  ;");
    const QString structBody = QStringLiteral("struct {\n  |\n};");
    const QString switchBody
        = QStringLiteral("switch (|)\n  {\n  case :\n    break;\n  case :\n    break;\n  }");
    return {
        QStringLiteral("co"),
        QStringLiteral("comment"),
        QStringLiteral("/* | */"),
        QStringLiteral("cb"),
        QStringLiteral("comment block"),
        rule + "\n// |\n" + rule,
        QStringLiteral("dh"),
        QStringLiteral("doxygen header"),
        QStringLiteral("/*! \\brief |\n*/"),
        QStringLiteral("if"),
        QStringLiteral("if"),
        ifBraces,
        QStringLiteral("If"),
        QStringLiteral("if without braces"),
        QStringLiteral("if (|)\n  ;"),
        QStringLiteral("ife"),
        QStringLiteral("if-else"),
        QStringLiteral("if (|)\n  {\n  }\nelse\n  {\n  }"),
        QStringLiteral("Ife"),
        QStringLiteral("if-else without braces"),
        QStringLiteral("if (|)\n  ;\nelse\n  ;"),
        QStringLiteral("ifd"),
        QStringLiteral("#ifdef-#endif"),
        QStringLiteral("#ifdef |\n#endif"),
        QStringLiteral("ifde"),
        QStringLiteral("#ifdef-#else-#endif"),
        QStringLiteral("#ifdef |\n#else\n#endif"),
        QStringLiteral("wh"),
        QStringLiteral("while"),
        whileBraces,
        QStringLiteral("while"),
        QStringLiteral("while"),
        whileBraces,
        QStringLiteral("Wh"),
        QStringLiteral("while without braces"),
        whileBare,
        QStringLiteral("While"),
        QStringLiteral("while without braces"),
        whileBare,
        QStringLiteral("fo"),
        QStringLiteral("for"),
        forBraces,
        QStringLiteral("for"),
        QStringLiteral("for"),
        forBraces,
        QStringLiteral("Fo"),
        QStringLiteral("for without braces"),
        forBare,
        QStringLiteral("For"),
        QStringLiteral("for without braces"),
        forBare,
        QStringLiteral("do"),
        QStringLiteral("do"),
        QStringLiteral("do (|)\n  {\n  } while ();"),
        QStringLiteral("st"),
        QStringLiteral("struct"),
        structBody,
        QStringLiteral("struct"),
        QStringLiteral("struct"),
        structBody,
        QStringLiteral("sw"),
        QStringLiteral("switch"),
        switchBody,
        QStringLiteral("switch"),
        QStringLiteral("switch"),
        switchBody,
        QStringLiteral("Inc"),
        QStringLiteral("#include"),
        QStringLiteral("#include <|>"),
        QStringLiteral("inc"),
        QStringLiteral("#include"),
        QStringLiteral("#include \"|\""),
    };
}

void CodeEdit::expandTemplate()
{
    recordMacro(ExpandTemplate);
    QString word;
    int start = 0;
    int end = 0;
    wordBeforeCaret(word, start, end);
    if (word.isEmpty())
        return;
    if (!expandTemplateAt(word, start, end))
        showStatus(QStringLiteral("No template found for '%1'.").arg(word));
}

// Tips.

void CodeEdit::requestTip(QPoint point)
{
    // The text is painted inside the frame: lines and columns count from its contents.
    const QPoint origin = contentsRect().topLeft();
    point -= origin;
    const int margin = marginWidth();
    const int line = topLine_ + point.y() / lineHeight_;
    const int top = (line - topLine_) * lineHeight_;
    tipText_.clear();
    if (point.x() < margin) {
        emit marginTipRequested(this, line);
        if (!tipText_.isEmpty()) {
            const QRect cells = QRect(0, top, margin, lineHeight_).translated(origin);
            QToolTip::showText(mapToGlobal(cells.topLeft()), tipText_, this, cells);
        }
        return;
    }
    const int visual = (point.x() - margin - 1) / charWidth_ + leftColumn_;
    const QCodeBufferPosition position = positionOfVisualColumn(line, visual);
    QString word;
    int start = 0;
    int width = 0;
    const auto [selectionStart, selectionStop] = orderedSelection();
    if (hasSelection() && selectionStart.line == selectionStop.line && position >= selectionStart
        && position < selectionStop) {
        word = selectedText();
        start = visualColumn(selectionStart).column;
        width = visualColumn(selectionStop).column - start;
    } else {
        const QString text = buffer_.lineText(line);
        const int c = position.column;
        if (c < text.size() && isWordChar(text[c])) {
            int begin = c;
            while (begin > 0 && isWordChar(text[begin - 1]))
                --begin;
            int stop = c;
            while (stop < text.size() && isWordChar(text[stop]))
                ++stop;
            word = text.mid(begin, stop - begin);
            start = visualColumn({ line, begin }).column;
            width = stop - begin;
        }
    }
    if (word.isEmpty())
        return;
    emit dataTipRequested(this, line, word);
    if (!tipText_.isEmpty()) {
        // Bound to the word's cells, so the tip stays while the mouse is over them.
        const QRect cells = QRect(
            margin + (start - leftColumn_) * charWidth_, top, width * charWidth_, lineHeight_)
                                .translated(origin);
        QToolTip::showText(mapToGlobal(cells.topLeft()), tipText_, this, cells);
    }
}

// Delimiters.

void CodeEdit::matchDelimiter()
{
    recordMacro(MatchDelimiter);
    QCodeBufferPosition nearPosition;
    QCodeBufferPosition farPosition;
    QChar opening;
    QChar closing;
    bool found = false;
    findMatchingDelimiter(nearPosition, farPosition, opening, closing, false, found);
    if (!found) {
        QApplication::beep();
        return;
    }
    beginTransaction(0, 0);
    setCaretPosition(farPosition);
    endTransaction(DropSelection);
}

void CodeEdit::matchDelimiterExtend()
{
    recordMacro(MatchDelimiterExtend);
    QCodeBufferPosition nearPosition;
    QCodeBufferPosition farPosition;
    QChar opening;
    QChar closing;
    bool found = false;
    findMatchingDelimiter(nearPosition, farPosition, opening, closing, false, found);
    if (!found) {
        QApplication::beep();
        return;
    }
    beginTransaction();
    setSelection(nearPosition, farPosition);
    setCaretPosition(farPosition);
    endTransaction();
}

// Bookmarks.

void CodeEdit::bookmarkToggle()
{
    beginTransaction(0, 0);
    const int line = caret_.line;
    if (line < buffer_.lineCount())
        buffer_.setLineFlags(line, buffer_.lineFlags(line) ^ QCodeLine::Bookmark);
    endTransaction(RepaintAll);
}

void CodeEdit::bookmarkClearAll()
{
    beginTransaction(0, 0);
    for (int n = 0; n < buffer_.lineCount(); ++n)
        buffer_.setLineFlags(n, buffer_.lineFlags(n) & ~std::uint32_t(QCodeLine::Bookmark));
    endTransaction(RepaintAll);
}

void CodeEdit::bookmarkNext()
{
    int n = nextMarkedLine(caret_.line + 1, 1);
    if (n < 0)
        n = nextMarkedLine(0, 1);
    if (n >= 0)
        goToPosition(n, 0);
}

void CodeEdit::bookmarkPrev()
{
    int n = caret_.line > 0 ? nextMarkedLine(caret_.line - 1, -1) : -1;
    if (n < 0)
        n = nextMarkedLine(buffer_.lineCount() - 1, -1);
    if (n >= 0)
        goToPosition(n, 0);
}

void CodeEdit::bookmarkFirst()
{
    const int n = nextMarkedLine(0, 1);
    if (n < 0)
        return;
    beginTransaction();
    setCaretPosition({ n, 0 });
    endTransaction();
}

void CodeEdit::bookmarkLast()
{
    const int n = nextMarkedLine(buffer_.lineCount() - 1, -1);
    if (n < 0)
        return;
    beginTransaction();
    setCaretPosition({ n, 0 });
    endTransaction();
}

// Breakpoints, handed to whoever keeps them.

void CodeEdit::deleteBreakpoint()
{
    setBreakpointAtLine(caret_.line, 1);
    repaintAll();
}

void CodeEdit::toggleBreakpoint()
{
    const int kind = lineMarkerKind(caret_.line, nullptr);
    setBreakpointAtLine(caret_.line, kind == 0 || kind == 1 ? 2 : 1);
    repaintAll();
}

void CodeEdit::toggleBreakpointEnable()
{
    const int kind = lineMarkerKind(caret_.line, nullptr);
    setBreakpointAtLine(caret_.line, kind == 2 ? 3 : 2);
    repaintAll();
}

// Syntax check and help.

void CodeEdit::checkSyntax()
{
    if (!syntaxChecker_)
        return;
    const int last = buffer_.lineCount() - 1;
    const QString text
        = buffer_.text({ 0, 0 }, { last, static_cast<int>(buffer_.lineText(last).size()) });
    QString message;
    int line = 0;
    int column = 0;
    const bool ok = syntaxChecker_->check(text, message, line, column, 0);
    CodeEditMessage box;
    box.parent = this;
    box.caption = QStringLiteral("Syntax Check");
    if (ok) {
        box.objectName = QStringLiteral("SyntaxCheck");
        box.icon = CodeEditMessage::Information;
        box.text = QStringLiteral(" No errors were detected.");
        askCodeEditMessage(box);
        return;
    }
    box.objectName = QStringLiteral("syntaxPopup");
    box.icon = CodeEditMessage::Warning;
    box.buttons = { QStringLiteral("&Yes"), QStringLiteral("&Cancel") };
    box.escapeButton = 1;
    box.text = QLatin1Char(' ') + message + QStringLiteral("\n error on line: ")
        + QString::number(line) + QStringLiteral(" column: ") + QString::number(column)
        + QStringLiteral("\n go to line?");
    if (askCodeEditMessage(box) == 0) {
        beginTransaction();
        setCaretPosition({ line - 1, column - 1 });
        endTransaction();
    }
}

void CodeEdit::help()
{
    emit help(searchTextAtCaret());
}

// Macro playback: every entry runs its command as given by hand, each its own undo step.

void CodeEdit::playMacro()
{
    if (macroRecorderState() != RecorderOff)
        return;
    static const QHash<int, const char*> commands {
        { 6, "deleteBack" },
        { 7, "deleteForward" },
        { 8, "deleteWordLeft" },
        { 9, "deleteWordRight" },
        { 10, "cut" },
        { 11, "cutAppend" },
        { 12, "cutLines" },
        { 13, "cutLinesAppend" },
        { 14, "cutMarked" },
        { 15, "cutMarkedAppend" },
        { 16, "copy" },
        { 17, "copyAppend" },
        { 18, "copyLines" },
        { 19, "copyLinesAppend" },
        { 20, "copyMarked" },
        { 21, "copyMarkedAppend" },
        { 29, "paste" },
        { 30, "pasteAsString" },
        { 31, "pasteAsComment" },
        { 32, "pasteAsHTML" },
        { 33, "pasteAll" },
        { 34, "topOfWindow" },
        { 35, "topOfWindowExtend" },
        { 36, "bottomOfWindow" },
        { 37, "bottomOfWindowExtend" },
        { 38, "undo" },
        { 39, "redo" },
        { 40, "undoAll" },
        { 41, "redoAll" },
        { 42, "enter" },
        { 43, "downLine" },
        { 44, "charLeft" },
        { 45, "charLeftExtend" },
        { 46, "charRight" },
        { 47, "charRightExtend" },
        { 48, "wordLeft" },
        { 49, "wordLeftExtend" },
        { 50, "wordRight" },
        { 51, "wordRightExtend" },
        { 52, "lineUp" },
        { 53, "lineUpExtend" },
        { 54, "lineDown" },
        { 55, "lineDownExtend" },
        { 56, "lineStart" },
        { 57, "lineStartExtend" },
        { 58, "lineEnd" },
        { 59, "lineEndExtend" },
        { 60, "lineIndent" },
        { 61, "lineOutdent" },
        { 62, "lineNextEnd" },
        { 63, "commentSelection" },
        { 64, "uncommentSelection" },
        { 65, "sortAscending" },
        { 66, "sortDescending" },
        { 67, "pageUp" },
        { 68, "pageUpExtend" },
        { 69, "pageDown" },
        { 70, "pageDownExtend" },
        { 71, "documentStart" },
        { 72, "documentStartExtend" },
        { 73, "documentEndExtend" },
        { 74, "documentEnd" },
        { 75, "selectAll" },
        { 76, "selectLine" },
        { 77, "selectWord" },
        { 78, "tab" },
        { 79, "backtab" },
        { 80, "tabify" },
        { 81, "untabify" },
        { 82, "uppercase" },
        { 83, "lowercase" },
        { 84, "switchcase" },
        { 85, "alignLeft" },
        { 86, "alignRight" },
        { 87, "center" },
        { 88, "bookmarkToggle" },
        { 89, "bookmarkNext" },
        { 90, "bookmarkPrev" },
        { 91, "bookmarkFirst" },
        { 92, "bookmarkLast" },
        { 93, "bookmarkClearAll" },
        { 94, "overwriteToggle" },
        { 95, "matchDelimiter" },
        { 96, "matchDelimiterExtend" },
        { 97, "deleteLine" },
        { 98, "deleteWord" },
        { 99, "deleteStartOfLine" },
        { 100, "deleteEndOfLine" },
        { 101, "deleteSentence" },
        { 102, "joinLine" },
        { 103, "transposeLines" },
        { 104, "transposeWords" },
        { 105, "expandTemplate" },
    };
    const QList<MacroEntry> entries = macroRecording();
    for (const MacroEntry& entry : entries) {
        if (entry.id == 113) {
            insertAtCaret(entry.text);
            continue;
        }
        if (const char* slot = commands.value(entry.id, nullptr))
            QMetaObject::invokeMethod(this, slot);
    }
}
