#include "ide/debugwindows/targetview/TargetIOServerWindow.h"

#include "ide/widgets/VindlePopupMenu.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QVBoxLayout>

#include <memory>

TargetIOServerTerminal::TargetIOServerTerminal(QWidget* parent)
    : TextLogWidget(parent)
{
    // The window's own name is fixed; F1 in the terminal, the window's focus, shows the
    // page of the debug windows.
    setObjectName(QStringLiteral("$debug_windows"));
    setCanPaste(true);
    resetInput();
}

TargetIOServerTerminal::~TargetIOServerTerminal() = default;

void TargetIOServerTerminal::resetInput()
{
    inputLines = QStringList { QString() };
}

void TargetIOServerTerminal::clear()
{
    resetInput();
    TextLogWidget::clear();
}

void TargetIOServerTerminal::userInput(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char('\n'));
    inputLines.last() += parts.first();
    for (qsizetype i = 1; i < parts.size(); ++i)
        inputLines.append(parts[i]);
    appendText(text);
}

void TargetIOServerTerminal::typeCharacter(QChar c)
{
    userInput(QString(c));
}

void TargetIOServerTerminal::keyPressEvent(QKeyEvent* event)
{
    TextLogWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Backspace:
        backspace();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        userInput(QStringLiteral("\n"));
        break;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        break;
    default: {
        const QString text = event->text();
        // Printable ASCII only: Tab, Delete, arrows and control characters type nothing.
        const char16_t code = text.size() == 1 ? text.at(0).unicode() : 0;
        if (code >= 32 && code <= 126)
            typeCharacter(QChar(code));
        break;
    }
    }
}

void TargetIOServerTerminal::backspace()
{
    // The echo ends the log, so its last character is the one being erased; an empty
    // line being typed means the last character is a Return, which is never taken back.
    if (inputLines.last().isEmpty())
        return;
    beginUpdate();
    inputLines.last().chop(1);
    removeTrailingCharacters(1, false);
    endUpdate(0);
}

void TargetIOServerTerminal::writeOutput(const QString& text)
{
    beginUpdate();
    qsizetype echoed = inputLines.size() - 1;
    for (const QString& line : std::as_const(inputLines))
        echoed += line.size();
    removeTrailingCharacters(int(echoed), true);
    // Appending keeps the end in view when the log follows its end and is there; the
    // batch passes that on.
    appendText(text);
    appendText(inputLines.join(QLatin1Char('\n')));
    endUpdate(0);
}

bool TargetIOServerTerminal::hasInput() const
{
    return inputLines.size() > 1 || !inputLines.first().isEmpty();
}

int TargetIOServerTerminal::completeLineCount() const
{
    return int(inputLines.size()) - 1;
}

void TargetIOServerTerminal::readChar(QChar& c)
{
    QString& first = inputLines.first();
    if (!first.isEmpty()) {
        c = first.at(0);
        first.remove(0, 1);
    } else if (inputLines.size() > 1) {
        c = QLatin1Char('\n');
        inputLines.removeFirst();
    } else {
        c = QChar();
    }
}

QString TargetIOServerTerminal::readLine()
{
    if (inputLines.size() <= 1)
        return QString();
    QString line = inputLines.takeFirst();
    // An empty line read is an empty text, never the null one that means no line.
    if (line.isNull())
        line = QStringLiteral("");
    return line;
}

TargetIOServerWindow::TargetIOServerWindow(QWidget* parent)
    : QWidget(parent)
    , terminal_(new TargetIOServerTerminal(this))
{
    setObjectName(QStringLiteral("target-io-server-window"));
    setWindowTitle(QStringLiteral("Debug I/O Terminal"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(terminal_, 0);
    setFocusProxy(terminal_);
}

TargetIOServerWindow::~TargetIOServerWindow() = default;

void TargetIOServerWindow::contextMenuEvent(QContextMenuEvent* event)
{
    auto menu = std::make_unique<VindlePopupMenu>(this);
    terminal_->addContextMenuItems(menu.get());
    menu->clearAccels();
    menu->exec(event->globalPos());
}
