#pragma once

#include "ide/widgets/TextLogWidget.h"

#include <QIODevice>

class QTimer;

// The serial terminal's screen: polls a device (the serial port) every 100 ms and shows
// the bytes it receives as plain text; typed keys and pasted text go to the device, shown
// only when the device echoes them or local echo is on. The device is the caller's.
class TerminalWidget : public TextLogWidget {
    Q_OBJECT

public:
    explicit TerminalWidget(QWidget* parent = nullptr);

    void setDevice(QIODevice* device) { device_ = device; }
    QIODevice* device() const { return device_; }
    // Opens the device and starts polling; false when already polling or the open fails.
    bool startPolling(QIODevice::OpenMode mode);
    bool stopPolling();
    bool isPolling() const { return polling_; }
    void setLocalEcho(bool on) { localEcho_ = on; }
    bool localEcho() const { return localEcho_; }

    // Each character up to the terminating zero.
    virtual void sendString(const char* text);
    virtual void sendChar(char c);
    // Line feed starts a line, backspace takes the last character back; other control
    // characters and bytes above 127 are dropped, so nothing received is interpreted.
    virtual void receiveChar(char c);

    void userInput(const QString& text) override;

public slots:
    void poll();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTimer* pollTimer_;
    QIODevice* device_ = nullptr;
    bool localEcho_ = false;
    bool polling_ = false;
};
