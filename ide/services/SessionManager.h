#pragma once

#include "core/AtomicFile.h"

#include <QMap>
#include <QString>

class SessionHost;
class SessionObject;

// The windows that keep part of their state in the session file, by session name. Every
// pass over them goes in name order, by character code (upper-case initials first). The
// registry does not own the objects.
class SessionManager {
public:
    // Enters the object, replacing one registered under that name before.
    void registerObject(const QString& name, SessionObject* object);
    // Removes the first entry of the object in name order; nothing when it has none.
    void unregisterObject(SessionObject* object);

    const QMap<QString, SessionObject*>& objects() const { return registry; }

    // The main window the session's documents and properties come from; without one
    // only the participants are saved and loaded.
    void setHost(SessionHost* host) { sessionHost = host; }
    SessionHost* host() const { return sessionHost; }

    // Writes the session file. False when it cannot be written; the file that was there
    // then stays as it was, and lastError() says why.
    bool save(const QString& path);
    QString lastError() const { return lastError_; }
    AtomicFile::Failure lastFailure() const { return lastFailure_; }
    // Reads the session file and restores what it holds. False when the file is not a
    // regular file, cannot be read, is nested deeper than any session file or is not
    // well-formed XML; nothing is restored then. A recorded document that is gone or is not
    // a regular file is not opened, and the host is told with a line for the Output window.
    bool load(const QString& path);
    // Empties the debug views that show the closed solution's state.
    void clearDebugViews();

    // "Orvane_for_MSP430_Session_File": the document type every session file begins with.
    static QString documentTypeName();

private:
    QMap<QString, SessionObject*> registry;
    SessionHost* sessionHost = nullptr;
    QString lastError_;
    AtomicFile::Failure lastFailure_ = AtomicFile::Failure::None;
};
