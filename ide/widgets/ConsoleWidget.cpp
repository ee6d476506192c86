/*
 * Runs a one-line editor on the last line of a text log. Keys, typed or pasted text and recalled
 * history all end in setInput, which stores the input and its cursor and redraws the last line as
 * prompt plus input. The input is either open or closed: startInput opens it, submit closes it,
 * and while it is closed setInput, insertCharacter and submit do nothing. submit announces the
 * text through inputReady, and nothing more can be edited until startInput or clear opens the
 * input again.
 */
#include "ide/widgets/ConsoleWidget.h"

#include "ide/widgets/VindlePopupMenu.h"

#include <QAction>
#include <QKeyEvent>

ConsoleWidget::ConsoleWidget(QWidget* parent)
    : TextLogWidget(parent)
{
    setCursor(Qt::IBeamCursor);
    setCanPaste(true);
}

void ConsoleWidget::startInput()
{
    startInput(QString());
}

void ConsoleWidget::startInput(const QString& prompt)
{
    prompt_ = prompt;
    inputActive_ = true;
    inputCursor_ = 0;
    // Output may have left text on the last line. setInput replaces that whole line, so a fresh
    // one is begun first to keep the output.
    if (!text(lineCount() - 1).isEmpty())
        appendText(QStringLiteral("\n"));
    setInput(QString(), 0);
}

// Every edit passes through here. cursor counts characters within the input, not the line, and is
// not checked: callers keep it between 0 and the input's length.
void ConsoleWidget::setInput(const QString& input, int cursor)
{
    if (!inputActive_)
        return;
    input_ = input;
    inputCursor_ = cursor;
    const int last = lineCount() - 1;
    replaceLastLine(prompt_ + input_);
    beginUpdate();
    // The log counts columns from the start of the line, so the prompt is added: with the prompt
    // "> " and cursor 3 the column is 5.
    setCursorPosition(last, int(prompt_.size()) + cursor);
    const bool wider = widenTo(last);
    scrollIntoView(last, textLogDisplayColumn(text(last), int(prompt_.size()) + cursor));
    endUpdate(wider ? Layout | ShowCursor : ShowCursor);
}

void ConsoleWidget::setInputString(const QString& input)
{
    setInput(input, int(input.size()));
}

void ConsoleWidget::lineStart()
{
    setInput(input_, 0);
}

void ConsoleWidget::lineEnd()
{
    setInput(input_, int(input_.size()));
}

void ConsoleWidget::deleteBack()
{
    if (inputCursor_ <= 0)
        return;
    QString input = input_;
    input.remove(inputCursor_ - 1, 1);
    setInput(input, inputCursor_ - 1);
}

void ConsoleWidget::del()
{
    if (inputCursor_ >= input_.size())
        return;
    QString input = input_;
    input.remove(inputCursor_, 1);
    setInput(input, inputCursor_);
}

void ConsoleWidget::overwriteToggle()
{
    overwrite_ = !overwrite_;
    setCursorShape(overwrite_ ? BlockCursor : UnderlineCursor);
}

void ConsoleWidget::historySelected(int index)
{
    // Both the History menu and the arrow keys come here. Moving historyIndex_ makes a later Up or
    // Down continue from the entry picked in the menu.
    if (index < 0 || index >= history_.size())
        return;
    historyIndex_ = index;
    setInputString(history_[index]);
}

void ConsoleWidget::addHistoryMenu(QMenu* menu)
{
    if (history_.isEmpty())
        return;
    auto* historyMenu = new VindlePopupMenu(menu);
    // Newest first. Each action keeps the entry's index, which stays right because history_ is
    // only ever appended to.
    for (int i = int(history_.size()) - 1; i >= 0; --i) {
        QAction* item = historyMenu->addAction(history_[i]);
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { historySelected(i); });
    }
    historyMenu->setTitle(tr("History"));
    menu->addMenu(historyMenu);
}

void ConsoleWidget::clear()
{
    TextLogWidget::clear();
    startInput(prompt_);
}

void ConsoleWidget::userInput(const QString& text)
{
    beginUpdate();
    // A carriage return in the middle closes the input. With "a\rb" the b is kept only if a slot
    // on inputReady has called startInput before submit returns.
    for (const char c : text.toLatin1())
        insertCharacter(c);
    endUpdate(0);
}

void ConsoleWidget::insertCharacter(char c)
{
    if (c == '\r') {
        submit();
        return;
    }
    // Where char is signed, Latin-1 letters above 127 are negative and fail the first test; where
    // it is unsigned they fail the second.
    if (c < 32 || c > 126 || !inputActive_)
        return;
    QString input = input_;
    // With "abc" and the cursor at 1, typing x gives "axc" when overwriting and "axbc" otherwise.
    // At the end of the input there is nothing to replace, so both modes insert.
    if (overwrite_ && inputCursor_ < input.size())
        input[inputCursor_] = QLatin1Char(c);
    else
        input.insert(inputCursor_, QLatin1Char(c));
    setInput(input, inputCursor_ + 1);
}

void ConsoleWidget::submit()
{
    if (!inputActive_)
        return;
    inputActive_ = false;
    appendText(QStringLiteral("\n"));
    inputCursor_ = 0;
    // Only an immediate repeat is left out: a, b, a makes three entries, a, a makes one. An empty
    // input is not recorded but is still sent to the owner.
    if (!input_.isEmpty() && (history_.isEmpty() || history_.last() != input_))
        history_.append(input_);
    // One past the newest entry, so the next Up recalls the input just submitted.
    historyIndex_ = int(history_.size());
    // Comes last, when the input is closed and the history updated, so a slot may call startInput
    // at once.
    emit inputReady(input_);
}

void ConsoleWidget::keyPressEvent(QKeyEvent* event)
{
    TextLogWidget::keyPressEvent(event);
    if (!inputActive_)
        return;
    const int count = int(history_.size());
    switch (event->key()) {
    case Qt::Key_Escape:
        setInputString(QString());
        break;
    case Qt::Key_Backspace:
        deleteBack();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        submit();
        break;
    case Qt::Key_Insert:
        overwriteToggle();
        break;
    case Qt::Key_Delete:
        del();
        break;
    case Qt::Key_Home:
        lineStart();
        break;
    case Qt::Key_End:
        lineEnd();
        break;
    case Qt::Key_Left:
        setInput(input_, qMax(0, inputCursor_ - 1));
        break;
    case Qt::Key_Right:
        setInput(input_, qMin(int(input_.size()), inputCursor_ + 1));
        break;
    case Qt::Key_Up:
        if (historyIndex_ >= 1)
            historySelected(historyIndex_ - 1);
        break;
    case Qt::Key_Down:
        // With three entries, Down goes from index 1 to 2, then to an empty input at index 3.
        // There neither branch applies and a further Down changes nothing.
        if (historyIndex_ < count - 1) {
            historySelected(historyIndex_ + 1);
        } else if (historyIndex_ == count - 1) {
            setInputString(QString());
            historyIndex_ = count;
        }
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return;
    default: {
        const QString typed = event->text();
        if (typed.size() == 1 && typed[0].unicode() >= 32 && typed[0].unicode() <= 126)
            userInput(typed);
        else
            return;
        break;
    }
    }
    event->accept();
    update();
}
