/*
 * Runs the terminal window against a pseudo-terminal, so that bytes and line settings pass through
 * a real device without serial hardware. The window opens the slave end by its path, while the
 * test writes and reads at the master end and queries the line through its own slave descriptor.
 * The fixture supplies the settings and the properties window that the terminal window relies on,
 * and collects warnings as "caption/text" strings. Tests must let the event loop run between
 * writing and checking, because the window picks up input on a timer.
 */
#include "ide/toolwindows/TerminalEmulatorWindow.h"

#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/TerminalEmulatorSettings.h"
#include "ide/widgets/TerminalWidget.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A pseudo-terminal pair: the window opens the slave by name as its serial port, the
// test plays the board on the master.
struct PseudoTerminal {
    int master = -1;
    int slave = -1;
    QString name;
    PseudoTerminal()
    {
        // If openpty fails the name stays empty, which a test can assert on before connecting.
        char path[128] = {};
        if (openpty(&master, &slave, path, nullptr, nullptr) == 0) {
            name = QString::fromLatin1(path);
            // Without O_NONBLOCK, read() would hang in the system call as soon as no bytes were
            // waiting, and the event loop would stop with it.
            fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~PseudoTerminal()
    {
        ::close(master);
        ::close(slave);
    }
    void write(const QByteArray& bytes) const { ::write(master, bytes.constData(), bytes.size()); }
    // What the window sent, collected for a short while.
    QByteArray read(int milliseconds = 200) const
    {
        QByteArray bytes;
        QDeadlineTimer deadline(milliseconds);
        // The loop runs for the full time even after bytes have arrived, so surplus output is
        // caught as well. When nothing is waiting, qWait runs the event loop, which lets the
        // window's port flush what it has queued.
        while (!deadline.hasExpired()) {
            char buffer[256];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n > 0)
                bytes.append(buffer, n);
            else
                QTest::qWait(10);
        }
        return bytes;
    }
    termios attributes() const
    {
        termios t {};
        // Line settings belong to the terminal device and not to one descriptor, so this sees what
        // the window set through its own handle.
        tcgetattr(slave, &t);
        return t;
    }
};

class TerminalWindowTest : public ::testing::Test {
protected:
    TerminalWindowTest()
    {
        // The properties are defined, and the properties window registered, before a test
        // constructs its terminal window.
        settings.defineProperties(QStringLiteral("/opt/orvane"));
        properties.setObjectName(QStringLiteral("PropertiesWindow"));
        registerGuiObject(&properties);
        // The handler is static and captures this fixture, so the destructor has to clear it
        // before the fixture goes away.
        TerminalEmulatorWindow::setWarningHandler(
            [this](QWidget*, const QString& caption, const QString& text) {
                warnings << caption + QLatin1Char('/') + text;
            });
    }
    ~TerminalWindowTest() override
    {
        TerminalEmulatorWindow::setWarningHandler({});
        // Removes each stored terminal value, so that a port or rate set by one test does not
        // reach the next; the connection test expects to start from COM1 at 9600,N,8,1. The
        // destructor body runs before the members are destroyed, so the settings still exist here.
        QObject owner;
        TerminalEmulatorSettings set(&owner);
        for (PropertyValue* value : *set.values())
            static_cast<EnvironmentPropertyValue*>(value)->remove();
    }
    QStringList shown(const TerminalWidget* terminal) const
    {
        QStringList lines;
        for (int i = 0; i < terminal->lineCount(); ++i)
            lines << terminal->text(i);
        return lines;
    }
    // Lets the window's 100 ms poll take what the master wrote.
    static void receive() { QTest::qWait(250); }

    EnvironmentSettings settings;
    PropertiesWindow properties;
    QStringList warnings;
};

} // namespace

TEST_F(TerminalWindowTest, ConnectsWithTheStoredParametersAndTalksOverThePort)
{
    PseudoTerminal pty;
    ASSERT_FALSE(pty.name.isEmpty());
    TerminalEmulatorWindow window;
    TerminalEmulatorSettings* set = window.settings();
    EXPECT_EQ(window.connectCommand()->menuText(), "&Connect COM1 (9600,N,8,1)");
    EXPECT_EQ(window.connectCommand()->toolTip(), "Connect COM1 (9600,N,8,1)");
    EXPECT_NE(properties.propertySet(QStringLiteral("terminal-emulator-properties")), nullptr);
    // COM numbers count from 1 and ttyS numbers from 0, so COM12 becomes ttyS11. A name that is
    // already a device path passes through unchanged.
    EXPECT_EQ(TerminalEmulatorWindow::devicePath(QStringLiteral("COM1")), "/dev/ttyS0");
    EXPECT_EQ(TerminalEmulatorWindow::devicePath(QStringLiteral("COM12")), "/dev/ttyS11");
    EXPECT_EQ(TerminalEmulatorWindow::devicePath(QStringLiteral("/dev/ttyUSB0")), "/dev/ttyUSB0");

    set->port->setValue(pty.name);
    window.connectCommand()->trigger();
    ASSERT_TRUE(window.port()->isOpen()) << warnings.join(QLatin1Char(';')).toStdString();
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_FALSE(window.connectCommand()->isEnabled());
    EXPECT_TRUE(window.disconnectCommand()->isEnabled());
    EXPECT_TRUE(window.sendMenu()->isEnabled());
    EXPECT_EQ(window.disconnectCommand()->toolTip(), "Disconnect " + pty.name);
    // Read back from the line itself, which proves that the parameters reached the device and not
    // just the port object.
    termios t = pty.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B9600));
    EXPECT_EQ(t.c_cflag & CSIZE, tcflag_t(CS8));
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);

    // CR LF ends the first line. After "cd" the backspace moves back onto the d, and X overwrites
    // it, leaving "cX".
    pty.write("ab\r\ncd\bX");
    receive();
    EXPECT_EQ(shown(window.terminal()), QStringList({ "ab", "cX" }));

    QTest::keyClick(window.terminal(), Qt::Key_A);
    QTest::keyClick(window.terminal(), Qt::Key_Return);
    // Return sends a lone carriage return, with no line feed after it.
    EXPECT_EQ(pty.read(), "a\r");

    // Echo is switched on so that the unchanged screen below shows that an escape character is not
    // echoed, and not merely that echo was off.
    set->localEcho->setValue(true);
    // Starts from some send button so that the pointer is set, then the loop picks the one
    // labelled ESC. The check for 0x1b, which is 27, stops the test if that label was not found on
    // the right button.
    auto* escape = window.sendMenu()->findChild<TerminalSendButton*>();
    for (auto* b : window.sendMenu()->findChildren<TerminalSendButton*>())
        if (b->text() == QLatin1String("ESC"))
            escape = b;
    ASSERT_EQ(escape->value(), 0x1b);
    EXPECT_EQ(escape->toolTip(), "Send Escape ($1B)");
    const QStringList before = shown(window.terminal());
    QTest::mouseClick(escape, Qt::LeftButton);
    EXPECT_EQ(pty.read(), "\x1b");
    EXPECT_EQ(shown(window.terminal()), before) << "nothing echoed";

    // A parameter change while connected reconnects with it. The kernel keeps a pty at
    // eight bits without parity whatever it is asked, so parity is read from the port;
    // the rate and the stop bits reach the line.
    auto* even = window.findChild<QAction*>(QStringLiteral("TerminalEmulatorEvenParity"));
    ASSERT_NE(even, nullptr);
    even->trigger();
    ASSERT_TRUE(window.port()->isOpen());
    EXPECT_EQ(window.port()->parity(), QSerialPort::EvenParity);
    EXPECT_EQ(window.connectCommand()->menuText(), "&Connect " + pty.name + " (9600,E,8,1)");
    window.findChild<QAction*>(QStringLiteral("TerminalEmulator19200Baud"))->trigger();
    window.findChild<QAction*>(QStringLiteral("TerminalEmulator2StopBits"))->trigger();
    ASSERT_TRUE(window.port()->isOpen());
    // The termios structure is a snapshot, so it has to be fetched again after the reconnects.
    t = pty.attributes();
    EXPECT_EQ(cfgetospeed(&t), speed_t(B19200));
    EXPECT_NE(t.c_cflag & CSTOPB, 0u);
    EXPECT_EQ(window.connectCommand()->menuText(), "&Connect " + pty.name + " (19200,E,8,2)");

    window.disconnectCommand()->trigger();
    EXPECT_FALSE(window.port()->isOpen());
    EXPECT_TRUE(window.connectCommand()->isEnabled());
    EXPECT_FALSE(window.sendMenu()->isEnabled());
}

TEST_F(TerminalWindowTest, APortThatCannotBeOpenedOrSetUpFailsToConnect)
{
    TerminalEmulatorWindow window;
    window.settings()->port->setValue(QStringLiteral("/dev/no-such-port"));
    window.connectPort();
    EXPECT_EQ(warnings, QStringList { "Connect Failed/Cannot connect to /dev/no-such-port." });
    EXPECT_FALSE(window.port()->isOpen());
    EXPECT_TRUE(window.connectCommand()->isEnabled());

    // Linux has no one and a half stop bits.
    PseudoTerminal pty;
    window.settings()->port->setValue(pty.name);
    window.settings()->stopBits->setValue(QStringLiteral("1.5"));
    // The first failure's message is still in the list and would spoil the exact comparison below.
    warnings.clear();
    window.connectPort();
    EXPECT_EQ(warnings, QStringList { "Connect Failed/Cannot connect to " + pty.name + "." });
    // The device itself can be opened here; it is the setup that fails, and the port must not be
    // left open afterwards.
    EXPECT_FALSE(window.port()->isOpen());
}

TEST_F(TerminalWindowTest, SendsFilesWholeAndReportsOnesItCannotRead)
{
    PseudoTerminal pty;
    TerminalEmulatorWindow window;
    window.settings()->port->setValue(pty.name);
    window.connectPort();
    ASSERT_TRUE(window.port()->isOpen());
    QTemporaryDir temp;
    const QString empty = temp.path() + QStringLiteral("/empty.txt");
    const QString data = temp.path() + QStringLiteral("/data.txt");
    // Opening for writing creates the file, and the temporary closes it at the end of the
    // statement.
    QFile(empty).open(QIODevice::WriteOnly);
    {
        // The inner scope closes the file, which flushes its bytes to disk before sendFile reads
        // them.
        QFile file(data);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("one\ntwo\x01");
    }
    window.sendFile(empty);
    EXPECT_EQ(pty.read(), "");
    window.sendFile(data);
    // The line feed and the control byte arrive as they are in the file, with no newline
    // conversion.
    EXPECT_EQ(pty.read(), "one\ntwo\x01");
    try {
        window.sendFile(temp.path() + QStringLiteral("/missing"));
        ADD_FAILURE() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot open " + (temp.path() + "/missing").toStdString());
    }

    // The caller owns the returned menu.
    std::unique_ptr<VindlePopupMenu> menu(window.createContextMenu());
    QStringList entries;
    // Collects the entries that open a submenu. A disabled one gets a suffix, so finding the plain
    // "Send &Control" also proves that it is enabled while connected.
    for (QAction* a : menu->actions())
        if (!a->isSeparator() && a->menu())
            entries << a->text() + (a->isEnabled() ? "" : " (disabled)");
    EXPECT_TRUE(entries.contains("Send &Control")) << entries.join(';').toStdString();
}

TEST_F(TerminalWindowTest, ClickingIntoTheTerminalShowsItsProperties)
{
    TerminalEmulatorWindow window;
    // This list is local to the test while the properties window belongs to the fixture, so the
    // set is removed at the end, before the list is destroyed.
    PropertyValueList other(false);
    properties.addPropertySet(
        QStringLiteral("other"), nullptr, QStringLiteral("Other"), &other, true);
    ASSERT_EQ(properties.currentPropertySet()->name, "Other");
    // Focus gained by tabbing leaves the current property set alone; only the mouse event below
    // switches it. Both are sent directly, so the handler has finished when sendEvent returns.
    QFocusEvent byTab(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(window.terminal(), &byTab);
    EXPECT_EQ(properties.currentPropertySet()->name, "Other");
    QFocusEvent byMouse(QEvent::FocusIn, Qt::MouseFocusReason);
    QApplication::sendEvent(window.terminal(), &byMouse);
    EXPECT_EQ(properties.currentPropertySet()->name, "Terminal Emulator Properties");
    EXPECT_EQ(properties.currentPropertySet()->list->size(), 7);
    properties.removePropertySet(QStringLiteral("other"));
}
