#pragma once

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
};
