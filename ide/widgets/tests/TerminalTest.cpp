#include "ide/widgets/OutputLog.h"
#include "ide/widgets/TerminalWidget.h"
#include "ide/widgets/tests/WidgetTestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QSerialPort>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <unistd.h>

namespace {

// A pseudo-terminal whose slave the terminal opens as a serial port; the test talks
// through the master as the device at the other end of the line would.
class PseudoTerminal {
public:
    PseudoTerminal()
    {
        char name[256] = {};
        if (openpty(&master, &slave, name, nullptr, nullptr) != 0)
            return;
        slaveName = QString::fromLocal8Bit(name);
        fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    }
    ~PseudoTerminal()
    {
        if (master >= 0)
            close(master);
        if (slave >= 0)
            close(slave);
    }

    void send(const QByteArray& bytes) const
    {
        ASSERT_EQ(write(master, bytes.constData(), size_t(bytes.size())), bytes.size());
    }

    // What the terminal sent, waiting until it holds at least the expected bytes.
    QByteArray receive(qsizetype expected)
    {
        QElapsedTimer timer;
        timer.start();
        while (received.size() < expected && timer.elapsed() < 5000) {
            QTest::qWait(10);
            char buffer[256];
            const ssize_t n = read(master, buffer, sizeof buffer);
            if (n > 0)
                received.append(buffer, qsizetype(n));
        }
        return received;
    }

    int master = -1;
    int slave = -1;
    QString slaveName;
    QByteArray received;
};

const QString esc = QStringLiteral("\x1b");

QStringList linesOf(const TextLogWidget& log)
{
    QStringList lines;
    for (int i = 0; i < log.lineCount(); ++i)
        lines << log.text(i);
    return lines;
}

// The terminal's lines once they match or five seconds have passed. (Qt Test's QTRY
// macros would return from a failing test silently here.)
QStringList linesOnceReceived(const TextLogWidget& log, const QStringList& expected)
{
    QElapsedTimer timer;
    timer.start();
    while (linesOf(log) != expected && timer.elapsed() < 5000)
        QTest::qWait(10);
    return linesOf(log);
}

struct Terminal : ::testing::Test {
    void SetUp() override
    {
        ASSERT_FALSE(pty.slaveName.isEmpty());
        port.setPortName(pty.slaveName);
        terminal.setDevice(&port);
        ASSERT_TRUE(terminal.startPolling(QIODevice::ReadWrite))
            << port.errorString().toStdString();
    }

    PseudoTerminal pty;
    QSerialPort port;
    TerminalWidget terminal;
};

} // namespace

TEST_F(Terminal, ShowsReceivedBytesAsPlainText)
{
    EXPECT_TRUE(terminal.isPolling());
    EXPECT_FALSE(terminal.startPolling(QIODevice::ReadWrite));

    pty.send("a\r\nb\n"
             "\x1b[31mred\n"
             "x\x80\xff\x07y\x7f");
    const QStringList expected = { "a", "b", "[31mred", QStringLiteral("xy\x7f") };
    EXPECT_EQ(linesOnceReceived(terminal, expected), expected);
    // The escape byte was dropped, so nothing coloured the text.
    EXPECT_EQ(terminal.lineAttribute(3), TextLogAttribute::initial);

    // A backspace takes the last character, and on an empty line the line break.
    pty.send("\b\b\b\b");
    const QStringList backspaced = { "a", "b", "[31mred" };
    EXPECT_EQ(linesOnceReceived(terminal, backspaced), backspaced);
    EXPECT_EQ(terminal.cursorPosition(), TextLogPosition({ 2, 7 }));

    EXPECT_TRUE(terminal.stopPolling());
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(terminal.stopPolling());
}

TEST_F(Terminal, SendsKeysAndPastedText)
{
    showAndActivate(&terminal);
    QTest::keyClicks(&terminal, QStringLiteral("hi"));
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Backspace, Qt::Key_Delete,
             Qt::Key_Left, Qt::Key_Escape, Qt::Key_F1, Qt::Key_Shift })
        QTest::keyClick(&terminal, key);
    QApplication::clipboard()->setText(QStringLiteral("two\nlines"));
    terminal.paste();
    const QByteArray expected("hi\r\r\b\x7f"
                              "two\nlines");
    EXPECT_EQ(pty.receive(expected.size()), expected);
    // Without local echo only what the other end sends back shows.
    EXPECT_EQ(linesOf(terminal), QStringList { QString() });

    terminal.setLocalEcho(true);
    QTest::keyClick(&terminal, Qt::Key_X);
    EXPECT_EQ(pty.receive(expected.size() + 1), expected + "x");
    QTest::qWait(150);
    EXPECT_EQ(linesOf(terminal), QStringList { "x" });

    // Nothing goes out once the port is closed.
    terminal.stopPolling();
    terminal.sendString("lost");
    EXPECT_EQ(linesOf(terminal), QStringList { "x" });
    terminal.sendString(nullptr);
}

TEST(TerminalWithoutPort, StartsNotPollingWhenTheOpenFails)
{
    QSerialPort port(QStringLiteral("/nonexistent/tty"));
    TerminalWidget terminal;
    EXPECT_FALSE(terminal.startPolling(QIODevice::ReadWrite));
    terminal.setDevice(&port);
    EXPECT_FALSE(terminal.startPolling(QIODevice::ReadWrite));
    EXPECT_FALSE(terminal.isPolling());
    terminal.sendChar('a');
    terminal.poll();
    EXPECT_EQ(terminal.lineCount(), 1);
}

TEST(OutputLog, AppendsAsTheBuildWritesIt)
{
    OutputLog log;
    log.append(QStringLiteral("compiling main.c"));
    log.append(QStringLiteral(" ... done\n") + esc + "[31merror", Qt::black);
    log.append(QStringLiteral("\n"));
    EXPECT_EQ(
        linesOf(log), QStringList({ "compiling main.c ... done", esc + "[31merror", QString() }));
    EXPECT_EQ(log.lineAttribute(2), 0x39);
    // Columns line up: whichever face the machine resolves, its glyphs are all one width
    // (fontconfig does not flag every monospace face as fixed pitch).
    const QFontMetrics metrics(log.font());
    EXPECT_EQ(
        metrics.horizontalAdvance(QLatin1Char('i')), metrics.horizontalAdvance(QLatin1Char('M')));
}
