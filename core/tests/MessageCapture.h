#pragma once

#include "testsupport/DeadWire.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

// Collects the warnings sent through Qt's message channel while it lives, so tests can
// check the exact texts that misuse reports.
class MessageCapture {
public:
    MessageCapture()
    {
        previous = qInstallMessageHandler(&MessageCapture::handler);
        captured().clear();
    }
    ~MessageCapture() { qInstallMessageHandler(previous); }
    MessageCapture(const MessageCapture&) = delete;
    MessageCapture& operator=(const MessageCapture&) = delete;

    QStringList messages() const { return captured(); }

private:
    static QStringList& captured()
    {
        static QStringList list;
        return list;
    }
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        testsupport::reportToDeadWireGuard(type, context, text);
        captured().append(text);
    }
    QtMessageHandler previous;
};
