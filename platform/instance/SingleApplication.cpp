/*
 * Forwards its calls to a SingleInstance and re-emits that object's messages as the application's
 * own signal, which can in turn raise a window.
 */
#include "platform/instance/SingleApplication.h"

#include "platform/instance/SingleInstance.h"

#include <QWidget>

SingleApplication::SingleApplication(int& argc, char** argv, const QString& identifier)
    : QApplication(argc, argv)
    , instance(new SingleInstance(identifier, this))
{
    // The instance is a child of this object, which therefore deletes it.
    connect(instance, &SingleInstance::messageReceived, this, &SingleApplication::messageReceived);
}

SingleApplication::~SingleApplication() = default;

void SingleApplication::release()
{
    instance->release();
}

bool SingleApplication::isRunning() const
{
    return instance->isRunning();
}

bool SingleApplication::sendMessage(const QString& message, int timeoutMilliseconds)
{
    return instance->sendMessage(message, timeoutMilliseconds);
}

bool SingleApplication::initialize()
{
    return instance->listen();
}

void SingleApplication::setActivationWindow(QWidget* activationWindow, bool activateOnMessage)
{
    window = activationWindow;
    // Without this, a repeated call would leave two connections and activate twice per message.
    disconnect(activation);
    if (activateOnMessage)
        activation = connect(
            this, &SingleApplication::messageReceived, this, &SingleApplication::activateWindow);
}

void SingleApplication::activateWindow()
{
    // The QPointer turns null once the window is destroyed.
    if (!window)
        return;
    // Clears just the minimised bit, so a maximised window comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}
