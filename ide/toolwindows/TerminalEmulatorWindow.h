#pragma once

#include "ide/widgets/VindleStatusBar.h"

#include <QWidget>

#include <functional>
#include <memory>

class QSerialPort;
class TerminalEmulatorSettings;
class TerminalWidget;
class VindleAction;
class VindlePopupMenu;

// A send-menu button: the kit's text-only tool button, with the one byte it sends.
class TerminalSendButton : public TextToolButton {
public:
    TerminalSendButton(QWidget* parent, int value)
        : TextToolButton(parent)
        , value_(value)
    {
    }
    int value() const { return value_; }

private:
    int value_;
};

// The serial terminal: opens the port its settings name with their parameters, shows
// what arrives, and sends typed keys, single control characters and whole files.
class TerminalEmulatorWindow : public QWidget {
    Q_OBJECT

public:
    explicit TerminalEmulatorWindow(QWidget* parent = nullptr);
    ~TerminalEmulatorWindow() override;

    void applySettings();
    void updateActions();
    TerminalSendButton* makeSendButton(
        QWidget* parent, const QString& description, const QString& text);

    // "COMn" is the n-th serial port, /dev/ttyS(n-1); any other name is a device as given.
    static QString devicePath(const QString& portName);
    // Sends the whole file's bytes, unechoed; an HException when it cannot be read.
    void sendFile(const QString& fileName);

    // Where "Connect Failed" goes; a message box without one.
    using WarningHandler
        = std::function<void(QWidget* parent, const QString& caption, const QString& text)>;
    static void setWarningHandler(WarningHandler handler);

    TerminalWidget* terminal() const { return terminal_; }
    QSerialPort* port() const { return port_; }
    TerminalEmulatorSettings* settings() const { return settings_.get(); }
    VindlePopupMenu* sendMenu() const { return sendMenu_; }
    VindleAction* connectCommand() const { return connectAction; }
    VindleAction* disconnectCommand() const { return disconnectAction; }
    VindleAction* propertiesCommand() const { return propertiesAction; }
    // The menu the context menu event would run; the caller deletes it.
    VindlePopupMenu* createContextMenu();

public slots:
    void connectPort();
    void disconnectPort();
    void settingChanged(const QString& key);
    void sendProperties();
    void properties();
    void sendByte();
    void sendFile();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TerminalWidget* terminal_ = nullptr;
    QSerialPort* port_ = nullptr;
    std::unique_ptr<TerminalEmulatorSettings> settings_;
    VindlePopupMenu* sendMenu_ = nullptr;
    int nextButtonValue = 0;
    VindleAction* connectAction = nullptr;
    VindleAction* disconnectAction = nullptr;
    VindleAction* propertiesAction = nullptr;
};
