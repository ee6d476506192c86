#include "ide/widgets/TerminalWidget.h"

#include <QKeyEvent>
#include <QTimer>

namespace {

constexpr int pollInterval = 100;

} // namespace

TerminalWidget::TerminalWidget(QWidget* parent)
    : TextLogWidget(parent)
    , pollTimer_(new QTimer(this))
{
    setCanPaste(true);
    connect(pollTimer_, &QTimer::timeout, this, &TerminalWidget::poll);
}

bool TerminalWidget::startPolling(QIODevice::OpenMode mode)
{
    if (polling_ || !device_)
        return false;
    if (device_->open(mode)) {
        polling_ = true;
        pollTimer_->start(pollInterval);
    }
    return polling_;
}

bool TerminalWidget::stopPolling()
{
    if (!polling_)
        return false;
    pollTimer_->stop();
    if (device_)
        device_->close();
    polling_ = false;
    return true;
}

void TerminalWidget::poll()
{
    if (!device_ || !device_->isOpen())
        return;
    // One batch for the whole drain: a burst of bytes lays out and paints once.
    beginUpdate();
    char c;
    while (device_->getChar(&c))
        receiveChar(c);
    endUpdate(0);
}

void TerminalWidget::sendChar(char c)
{
    if (!device_ || !polling_)
        return;
    if (device_->putChar(c) && localEcho_)
        receiveChar(c);
}

void TerminalWidget::sendString(const char* text)
{
    if (!text)
        return;
    for (; *text; ++text)
        sendChar(*text);
}

void TerminalWidget::receiveChar(char c)
{
    const signed char value = static_cast<signed char>(c);
    if (value == '\n')
        appendText(QStringLiteral("\n"));
    else if (value == '\b')
        removeTrailingCharacters(1, true);
    else if (value >= 32)
        appendText(QString(QLatin1Char(c)));
}

void TerminalWidget::userInput(const QString& text)
{
    sendString(text.toLatin1().constData());
}

void TerminalWidget::keyPressEvent(QKeyEvent* event)
{
    TextLogWidget::keyPressEvent(event);
    switch (event->key()) {
    case Qt::Key_Backspace:
        sendChar('\b');
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        sendChar('\r');
        break;
    case Qt::Key_Delete:
        sendChar(char(127));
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
        if (typed.size() != 1 || typed[0].unicode() < 32 || typed[0].unicode() > 126)
            return;
        sendChar(char(typed[0].unicode()));
        break;
    }
    }
    event->accept();
}
