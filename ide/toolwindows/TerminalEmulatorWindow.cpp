/*
 * Runs a serial port behind a terminal widget: setting texts become port parameters, and the port
 * is opened and closed through the terminal's startPolling and stopPolling. A changed setting goes
 * through settingChanged to applySettings, which closes an open port, sets the parameters and
 * calls connectPort again. Each of these paths ends in updateActions, which derives the enabled
 * commands and their texts from the port's state. Control characters from the send menu and whole
 * files are written straight to the port, past the terminal widget. The settings are also handed
 * to the Properties window, which must give them up before this window is destroyed.
 */
#include "ide/toolwindows/TerminalEmulatorWindow.h"

#include "ide/images/EmbeddedImages.h"
#include "ide/services/MainWindowServices.h"
#include "ide/settings/PropertiesWindow.h"
#include "ide/settings/TerminalEmulatorSettings.h"
#include "ide/widgets/TerminalWidget.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindlePopupMenu.h"

#include "core/EnvironmentSettings.h"
#include "core/HException.h"
#include "core/PropertyValue.h"

#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFocusEvent>
#include <QGridLayout>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSerialPort>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

// One handler serves all terminal windows. A function-local static is built on first use, so it
// can be set before any window exists; while empty it tests false and connectPort shows a message
// box.
TerminalEmulatorWindow::WarningHandler& warningHandler()
{
    static TerminalEmulatorWindow::WarningHandler handler;
    return handler;
}

// The row number is the byte sent, so the order must not change: row 13 is "CR", $0D. The first
// text is the button's label, the second goes into its tool tip.
const char* const sendButtons[32][2] = { { "NUL", "Null ($00)" },
    { "SOH", "Start Of Heading ($01)" }, { "STX", "Start Of Text ($02)" },
    { "ETX", "End Of Text ($03)" }, { "EOT", "End Of Transmission ($04)" },
    { "ENQ", "Enquiry ($05)" }, { "ACK", "Acknowledge ($06)" }, { "BEL", "Bell ($07)" },
    { "BS", "Backspace ($08)" }, { "TAB", "Tab ($09)" }, { "LF", "Line Feed ($0A)" },
    { "VT", "Vertical Tab ($0B)" }, { "FF", "Form Feed ($0C)" }, { "CR", "Carriage Return ($0D)" },
    { "SO", "Shift Out ($0E)" }, { "SI", "Shift In ($0F)" }, { "DLE", "Data Link Escape ($10)" },
    { "DC1", "Device Control 1 ($11)" }, { "DC2", "Device Control 2 ($12)" },
    { "DC3", "Device Control 3 ($13)" }, { "DC4", "Device Control 4 ($14)" },
    { "NAK", "Negative Acknowledge ($15)" }, { "SYN", "Synchronous Idle ($16)" },
    { "ETB", "End Of Transmission Block ($17)" }, { "CAN", "Cancel ($18)" },
    { "EM", "End of Medium ($19)" }, { "SUB", "Substitute ($1A)" }, { "ESC", "Escape ($1B)" },
    { "FS", "File Separator ($1C)" }, { "GS", "Group Separator ($1D)" },
    { "RS", "Record Separator ($1E)" }, { "US", "Unit Separator ($1F)" } };

QIcon iconOf(const QPixmap* pixmap)
{
    return pixmap ? QIcon(*pixmap) : QIcon();
}

// Only the listed texts are converted; anything else, even a valid number such as "250000", gives
// 9600.
qint32 baudRateOf(const QString& text)
{
    static const QStringList rates { "110", "300", "600", "1200", "2400", "4800", "9600", "14400",
        "19200", "38400", "57600", "115200" };
    return rates.contains(text) ? text.toInt() : 9600;
}

// Matches the setting's text exactly, case included; "None" and any unknown text give no parity.
QSerialPort::Parity parityOf(const QString& text)
{
    if (text == QLatin1String("Odd"))
        return QSerialPort::OddParity;
    if (text == QLatin1String("Even"))
        return QSerialPort::EvenParity;
    if (text == QLatin1String("Mark"))
        return QSerialPort::MarkParity;
    if (text == QLatin1String("Space"))
        return QSerialPort::SpaceParity;
    return QSerialPort::NoParity;
}

// Any text other than "1.5" and "2" means one stop bit. The 1.5 value is passed on here and
// refused later, in connectPort.
QSerialPort::StopBits stopBitsOf(const QString& text)
{
    if (text == QLatin1String("1.5"))
        return QSerialPort::OneAndHalfStop;
    if (text == QLatin1String("2"))
        return QSerialPort::TwoStop;
    return QSerialPort::OneStop;
}

// Any text other than "5", "6" and "7" falls back to eight data bits.
QSerialPort::DataBits dataBitsOf(const QString& text)
{
    if (text == QLatin1String("5"))
        return QSerialPort::Data5;
    if (text == QLatin1String("6"))
        return QSerialPort::Data6;
    if (text == QLatin1String("7"))
        return QSerialPort::Data7;
    return QSerialPort::Data8;
}

// The one-letter form used in the command texts, as the N in "9600,N,8,1".
QString parityLetter(QSerialPort::Parity parity)
{
    switch (parity) {
    case QSerialPort::OddParity:
        return QStringLiteral("O");
    case QSerialPort::EvenParity:
        return QStringLiteral("E");
    case QSerialPort::MarkParity:
        return QStringLiteral("M");
    case QSerialPort::SpaceParity:
        return QStringLiteral("S");
    default:
        return QStringLiteral("N");
    }
}

QString stopBitsText(QSerialPort::StopBits bits)
{
    switch (bits) {
    case QSerialPort::OneAndHalfStop:
        return QStringLiteral("1.5");
    case QSerialPort::TwoStop:
        return QStringLiteral("2");
    default:
        return QStringLiteral("1");
    }
}

} // namespace

TerminalEmulatorWindow::TerminalEmulatorWindow(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("$ide_terminal_emulator_window"));
    // Without an environment nothing is connected, and later setting changes reach the port only
    // through a direct call of applySettings.
    if (EnvironmentSettings* environment = EnvironmentSettings::current())
        connect(environment, &EnvironmentSettings::settingChanged, this,
            &TerminalEmulatorWindow::settingChanged);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);

    // The text with %1 is a placeholder: updateActions replaces the whole menu text before the
    // constructor ends.
    connectAction
        = new VindleAction(QStringLiteral("Connect Port"), iconOf(terminalEmulatorConnectIcon()),
            QStringLiteral("&Connect%1"), QKeySequence(), this, "TerminalEmulatorConnect");
    connectAction->setStatusTip(
        QStringLiteral("Connects the terminal emulator to the communication port."));
    connectAction->setWhatsThis(QStringLiteral(
        "<b>Connect</b><p>Connects the terminal emulator to the communication port."));
    connect(connectAction, &VindleAction::activated, this, &TerminalEmulatorWindow::connectPort);
    disconnectAction = new VindleAction(QStringLiteral("Disconnect Port"),
        iconOf(terminalEmulatorDisconnectIcon()), QStringLiteral("&Disconnect"), QKeySequence(),
        this, "TerminalEmulatorDisconnect");
    disconnectAction->setStatusTip(
        QStringLiteral("Disconnects the terminal emulator from the communication port."));
    disconnectAction->setWhatsThis(QStringLiteral(
        "<b>Disconnect</b><p>Disconnects the terminal emulator from the communication port."));
    connect(
        disconnectAction, &VindleAction::activated, this, &TerminalEmulatorWindow::disconnectPort);
    propertiesAction = new VindleAction(QStringLiteral("Properties"), iconOf(editPropertiesIcon()),
        QStringLiteral("Pr&operties"), QKeySequence(), this, "TerminalEmulatorProperties");
    propertiesAction->setStatusTip(QStringLiteral("Displays the terminal emulator properties"));
    propertiesAction->setWhatsThis(
        QStringLiteral("<b>Properties</b><p>Displays the terminal emulator properties."));
    connect(propertiesAction, &VindleAction::activated, this, &TerminalEmulatorWindow::properties);
    // Must exist before applySettings, updateActions and sendProperties run below, since all three
    // read it without a null check.
    settings_ = std::make_unique<TerminalEmulatorSettings>(this);

    auto* tools = new QToolBar(QStringLiteral("Terminal Emulator Toolbar"), this);
    tools->setObjectName(QStringLiteral("terminal-emulator-toolbar"));
    tools->setMovable(false);
    tools->layout()->setSpacing(0);
    tools->layout()->setContentsMargins(1, 1, 1, 1);
    tools->addAction(connectAction);
    tools->addAction(disconnectAction);
    tools->addSeparator();
    tools->addAction(propertiesAction);
    auto* stretch = new QWidget(tools);
    stretch->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    tools->addWidget(stretch);
    tools->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(tools);

    terminal_ = new TerminalWidget(this);
    layout->addWidget(terminal_);
    // Focus given to the window or its toolbar goes on to the terminal, so typing reaches it.
    setFocusProxy(terminal_);
    tools->setFocusProxy(terminal_);

    port_ = new QSerialPort(this);
    // Lets eventFilter see the terminal gaining focus and offer the properties at that moment.
    terminal_->installEventFilter(this);
    // makeSendButton numbers buttons by this counter, so it must be 0 when the loop below starts
    // for labels and bytes to agree.
    nextButtonValue = 0;

    sendMenu_ = new VindlePopupMenu(this, "TerminalEmulatorSendMenu");
    registerGuiObject(sendMenu_);
    // The menu paints only its own entries: the grid and its buttons fill their ground in
    // the base colour, or they would show whatever the screen held there.
    auto* grid = new QWidget(sendMenu_);
    grid->setBackgroundRole(QPalette::Base);
    grid->setAutoFillBackground(true);
    auto* gridLayout = new QGridLayout(grid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    for (int value = 0; value < 32; ++value) {
        TerminalSendButton* button = makeSendButton(grid,
            QString::fromLatin1(sendButtons[value][1]), QString::fromLatin1(sendButtons[value][0]));
        // Eight buttons to a column, with column 2 skipped for the separator: values 0 to 15 fill
        // columns 0 and 1, 16 to 31 fill columns 3 and 4. ESC, value 27, gets row 3 and column 27
        // / 8 + 1 = 4.
        const int column = value / 8 + (value >= 16 ? 1 : 0);
        gridLayout->addWidget(button, value % 8, column);
    }
    gridLayout->addWidget(new VindleMenuSeparator(grid, Qt::Vertical), 0, 2, 8, 1);
    // A menu holds actions, not widgets, so the grid goes in through a widget action, which takes
    // ownership of it.
    auto* item = new QWidgetAction(sendMenu_);
    item->setDefaultWidget(grid);
    sendMenu_->addAction(item);

    // Needs the port, the terminal, the settings, the actions and the send menu, as it ends in
    // updateActions; hence its place after all of them.
    applySettings();
    terminal_->setDevice(port_);
    updateActions();
    sendProperties();
}

TerminalEmulatorWindow::~TerminalEmulatorWindow()
{
    // The terminal and the port are child widgets and objects, deleted only after this body, so
    // both are still there to be stopped.
    terminal_->stopPolling();
    // The Properties window must not keep the list that goes with the settings.
    if (auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow"))))
        window->removePropertySet(QStringLiteral("terminal-emulator-properties"));
}

void TerminalEmulatorWindow::setWarningHandler(WarningHandler handler)
{
    // An empty handler brings the message box back.
    warningHandler() = std::move(handler);
}

// The byte is not an argument: each call takes the next counter value, so the order of calls
// decides what a button sends. The constructor uses up 0 to 31, and a later call would get 32.
TerminalSendButton* TerminalEmulatorWindow::makeSendButton(
    QWidget* parent, const QString& description, const QString& text)
{
    auto* button = new TerminalSendButton(parent, nextButtonValue++);
    button->setFixedSize(40, 20);
    button->setToolTip(QStringLiteral("Send ") + description);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setBackgroundRole(QPalette::Base);
    button->setAutoFillBackground(true);
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, &TerminalEmulatorWindow::sendByte);
    return button;
}

// "COM3" gives "/dev/ttyS2". Names that do not match in full, such as "com3" or "/dev/ttyUSB0",
// come back unchanged.
QString TerminalEmulatorWindow::devicePath(const QString& portName)
{
    // The first digit may not be 0, so "COM0" is left as it is and does not become number -1.
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"));
    const QRegularExpressionMatch match = com.match(portName);
    if (match.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(match.captured(1).toInt() - 1);
    return portName;
}

// Brings the port and the terminal in line with the settings. An open connection is closed first
// and opened again with the new values; if that fails, the user gets connectPort's warning and the
// port stays closed.
void TerminalEmulatorWindow::applySettings()
{
    // Taken before polling stops, because it decides below whether to reconnect.
    const bool wasOpen = terminal_->isPolling();
    if (wasOpen) {
        terminal_->stopPolling();
        updateActions();
    }
    // The port is closed at this point, so these calls only store values, and the next open uses
    // them together.
    port_->setBaudRate(baudRateOf(settings_->baudRate->stringValue()));
    port_->setParity(parityOf(settings_->parity->stringValue()));
    port_->setStopBits(stopBitsOf(settings_->stopBits->stringValue()));
    port_->setDataBits(dataBitsOf(settings_->dataBits->stringValue()));
    port_->setFlowControl(QSerialPort::NoFlowControl);
    if (wasOpen)
        connectPort();
    terminal_->setMaximumLines(settings_->backscrollLines->toInt());
    terminal_->setLocalEcho(settings_->localEcho->toBool());
    // Needed also when the port was closed, since the command texts show the port name and
    // parameters just changed.
    updateActions();
}

// Opens the port named in the settings with the parameters applySettings stored. Success or
// failure, it ends by refreshing the actions; a failure is reported and not thrown.
void TerminalEmulatorWindow::connectPort()
{
    const QString name = settings_->port->stringValue();
    const QString device = devicePath(name);
    port_->setPortName(device);
    // A Linux line has no one and a half stop bits, and the port would quietly open with
    // one: the parameter is refused here, as the port refuses others.
    const bool connected = port_->stopBits() != QSerialPort::OneAndHalfStop
        && terminal_->startPolling(QIODevice::ReadWrite);
    if (connected) {
        // Only an open port takes the lines; a device without them (a pty) still talks.
        port_->setDataTerminalReady(true);
        port_->setRequestToSend(true);
        // A device that refuses the two lines leaves an error on the port; clearing it keeps a
        // working connection from looking failed.
        port_->clearError();
        // A Windows port name stands for a device here: the user learns which one.
        if (device != name)
            if (MainWindowServices* services = mainWindowServices())
                services->showNote(QStringLiteral("Connected to %1 as %2").arg(name, device));
    } else {
        // The warning below gives the name as set, so this note is where the user sees which
        // device was tried.
        if (device != name)
            if (MainWindowServices* services = mainWindowServices())
                services->showNote(QStringLiteral("Cannot connect to %1 as %2").arg(name, device));
        const QString caption = QStringLiteral("Connect Failed");
        const QString text = QStringLiteral("Cannot connect to ") + name + QLatin1Char('.');
        if (warningHandler())
            warningHandler()(this, caption, text);
        else
            QMessageBox::warning(this, caption, text);
    }
    updateActions();
}

void TerminalEmulatorWindow::disconnectPort()
{
    terminal_->stopPolling();
    // Must follow stopPolling, because it reads whether the port is open.
    updateActions();
}

// Sets what the user can do and read from the port's present state, so it has to run after each
// open, close or parameter change. Connect is enabled exactly when Disconnect and the send menu
// are not.
void TerminalEmulatorWindow::updateActions()
{
    const bool open = port_->isOpen();
    connectAction->setEnabled(!open);
    disconnectAction->setEnabled(open);
    sendMenu_->setEnabled(open);
    const QString name = settings_->port->stringValue();
    // The name comes from the settings but the parameters from the port, so a setting that fell
    // back to a default shows the value in use: COM1 with an unlisted rate reads "COM1
    // (9600,N,8,1)".
    const QString parameters = name + QStringLiteral(" (") + QString::number(port_->baudRate())
        + QLatin1Char(',') + parityLetter(port_->parity()) + QLatin1Char(',')
        + QString::number(int(port_->dataBits())) + QLatin1Char(',')
        + stopBitsText(port_->stopBits()) + QLatin1Char(')');
    // Only the menu text carries the ampersand that marks its accelerator; the tool tip would show
    // it as a character.
    connectAction->setMenuText(QStringLiteral("&Connect ") + parameters);
    connectAction->setToolTip(QStringLiteral("Connect ") + parameters);
    disconnectAction->setToolTip(QStringLiteral("Disconnect ") + name);
}

void TerminalEmulatorWindow::settingChanged(const QString& key)
{
    // The signal reports other settings too. Whichever key with this prefix changed, all values
    // are applied again, and an open port is reopened.
    if (key.startsWith(QLatin1String("Terminal Emulator")))
        applySettings();
}

// Looks the Properties window up on each call, so it may appear or go at any time; without one
// nothing is sent.
void TerminalEmulatorWindow::sendProperties()
{
    if (auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow"))))
        window->addPropertySet(QStringLiteral("terminal-emulator-properties"), nullptr,
            QStringLiteral("Terminal Emulator Properties"), settings_->values(), true);
}

void TerminalEmulatorWindow::properties()
{
    // The set must have been added before it can be shown by name below.
    sendProperties();
    auto* window
        = qobject_cast<PropertiesWindow*>(findGuiObject(QStringLiteral("PropertiesWindow")));
    if (!window)
        return;
    window->showPropertySet(QStringLiteral("terminal-emulator-properties"));
    if (VindleHost* host = vindleHost())
        host->focusWindow(window);
}

// Works only as a slot: the byte is read from the button that sent the signal, and a direct call
// finds no sender and writes nothing.
void TerminalEmulatorWindow::sendByte()
{
    // TerminalSendButton has no Q_OBJECT macro, so qobject_cast cannot be used on it.
    if (auto* button = dynamic_cast<TerminalSendButton*>(sender()))
        port_->putChar(char(button->value()));
}

void TerminalEmulatorWindow::sendFile()
{
    const QString fileName = QFileDialog::getOpenFileName();
    // A cancelled dialog returns an empty name, and nothing is sent.
    if (!fileName.isEmpty())
        sendFile(fileName);
}

void TerminalEmulatorWindow::sendFile(const QString& fileName)
{
    QFile file(fileName);
    // Checked before the first write, so a file that cannot be opened sends no part of itself.
    if (!file.open(QIODevice::ReadOnly))
        throw HException("cannot open " + fileName.toStdString());
    // The file is held in memory whole and its bytes are queued on the port unchanged, with no
    // line end conversion. An empty file sends nothing.
    const QByteArray bytes = file.readAll();
    for (char c : bytes)
        port_->putChar(c);
}

// Builds a new menu on each call, from actions and a send menu that belong to the window; deleting
// the menu therefore leaves them in place for the toolbar and the next call.
VindlePopupMenu* TerminalEmulatorWindow::createContextMenu()
{
    auto* menu = new VindlePopupMenu(this);
    menu->addAction(connectAction);
    menu->addAction(disconnectAction);
    menu->insertSeparator();
    terminal_->addContextMenuItems(menu);
    menu->insertSeparator();
    QAction* control = menu->addMenu(sendMenu_);
    control->setText(QStringLiteral("Send &Control"));
    // Set from the port afresh for each menu, as the state may have changed since the last one.
    control->setEnabled(port_->isOpen());
    QAction* file = menu->addAction(QStringLiteral("Send &File"));
    // sendFile has two overloads; qOverload<>() picks the one without arguments, which asks for
    // the file.
    connect(file, &QAction::triggered, this, qOverload<>(&TerminalEmulatorWindow::sendFile));
    menu->insertSeparator();
    menu->addAction(propertiesAction);
    menu->clearAccels();
    return menu;
}

void TerminalEmulatorWindow::contextMenuEvent(QContextMenuEvent* event)
{
    // The menu runs inside exec, so it lives until the user has chosen or dismissed it and is
    // deleted on return.
    std::unique_ptr<VindlePopupMenu> menu(createContextMenu());
    menu->exec(event->globalPos());
}

// Offers the terminal's properties when the user moves focus to it by mouse or shortcut; focus by
// Tab or from code does not. The event is not consumed, so the terminal still handles it.
bool TerminalEmulatorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == terminal_ && event->type() == QEvent::FocusIn) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Guards against re-entry: should sending move the focus and bring another such event
        // here, the nested one is passed over. Being static, the flag covers all terminal windows.
        static bool sending = false;
        if ((reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason) && !sending) {
            sending = true;
            sendProperties();
            sending = false;
        }
    }
    return QWidget::eventFilter(watched, event);
}
