#pragma once

#include "platform/instance/SingleApplication.h"

#include <QStringList>

#include <functional>

// The IDE's application object: one running instance per user and release, which a later
// start hands its solution to; F1 anywhere asks the main window for help; and a failure
// that escapes a command is reported there instead of ending the program.
class VindleApplication : public SingleApplication {
    Q_OBJECT
public:
    VindleApplication(int& argc, char** argv);
    ~VindleApplication() override;

    // Maker, product and release: two IDEs are instances of one program only when all agree.
    static QString instanceIdentifier();

    // Messages from later starts are kept until a receiver is set, then delivered in order.
    void setMessageReceiver(std::function<void(const QString&)> receiver);
    int pendingMessages() const { return int(pending.size()); }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void takeMessage(const QString& message);

    QStringList pending;
    std::function<void(const QString&)> deliver;
    // Set while an F1 press that asked for help is being delivered.
    bool deliveringHelpKey = false;
};
