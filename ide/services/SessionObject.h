#pragma once

#include <QString>
#include <QStringList>

class QDomDocument;
class QDomElement;

// An object that keeps its state in the session file. The session writer gives each
// registered object an element named by its registration key below the root "session".
class SessionObject {
public:
    virtual ~SessionObject() = default;
    // Writes the state into the element, which the writer created.
    virtual void saveSession(QDomDocument& document, QDomElement& element) = 0;
    // Reads the state back from the element the object wrote.
    virtual void loadSession(const QDomDocument& document, const QDomElement& element) = 0;
    // True when what saveSession wrote holds a secret (an enciphered password): the
    // session file is then readable by its owner only.
    virtual bool holdsSecret() const { return false; }
};

// The main window's table of session objects, by key. Entering a key that is present
// replaces its object; removing forgets the key, so the session file no longer has it.
class SessionRegistry {
public:
    virtual ~SessionRegistry() = default;
    virtual void registerSessionObject(const QString& key, SessionObject* object) = 0;
    virtual void unregisterSessionObject(const QString& key) = 0;
};

// The installed table, null while there is none (then nothing is registered).
SessionRegistry* sessionRegistry();
// A null pointer removes the installed table.
void setSessionRegistry(SessionRegistry* registry);

// The order in which the session file writes the attributes of the elements with a tag, for
// participants whose elements have a fixed form; the attributes not named follow in name
// order, as do those of elements without an order.
void setSessionAttributeOrder(const QString& tag, const QStringList& names);
QStringList sessionAttributeOrder(const QString& tag);
