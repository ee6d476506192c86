#pragma once

#include <QMap>
#include <QString>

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

private:
    QMap<QString, SessionObject*> registry;
};
