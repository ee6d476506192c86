#pragma once

#include <QApplication>
#include <QPointer>
#include <QString>
#include <QWidget>

class SingleInstance;

// A GUI application that runs once per user and identifier. A second start finds the
// first running (isRunning) and hands it a message (sendMessage) instead of running
// itself; the first, once initialised, receives the message and can bring its window to
// the front.
class SingleApplication : public QApplication {
    Q_OBJECT
public:
    SingleApplication(int& argc, char** argv, const QString& identifier);
    ~SingleApplication() override;

    bool isRunning() const;
    bool sendMessage(const QString& message, int timeoutMilliseconds);

    // Starts taking messages from later instances.
    bool initialize();
    // Gives up being the first instance before the process becomes another program.
    void release();
    // The window that a message brings to the front (when activateOnMessage is set).
    void setActivationWindow(QWidget* window, bool activateOnMessage = true);
    QWidget* activationWindow() const { return window; }

public slots:
    // Shows the activation window unminimised, raised and active.
    void activateWindow();

signals:
    void messageReceived(const QString& message);

private:
    SingleInstance* instance;
    QPointer<QWidget> window;
    QMetaObject::Connection activation;
};
