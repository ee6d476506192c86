/*
 * Fills and empties the map of session objects; an object entered under two names takes two
 * unregister calls to remove.
 */
#include "ide/shell/services/SessionManager.h"

void SessionManager::registerObject(const QString& name, SessionObject* object)
{
    registry.insert(name, object);
}

void SessionManager::unregisterObject(SessionObject* object)
{
    for (auto it = registry.begin(); it != registry.end(); ++it) {
        if (it.value() == object) {
            registry.erase(it);
            return;
        }
    }
}
