/*
 * Test doubles that append a line of text to a journal list held by the caller where a real
 * provider would talk to a server. The provider's methods write through note(), which puts the
 * provider's name in front; the registry writes to its list directly, without a name. When both
 * are given the same list, its order is the order of events across them. Apart from the journal,
 * the provider keeps just a login flag, the login itself and the answers a test has put into
 * states.
 */
#include "RecordingProvider.h"

#include "core/ProjectElement.h"
#include "ide/sourcecontrol/core/PasswordCipher.h"

#include <QDomDocument>
#include <QDomElement>

RecordingProvider::RecordingProvider(const QString& name, QStringList& journal)
    : name(name)
    , journal(journal)
{
    note(QStringLiteral("made"));
}

RecordingProvider::~RecordingProvider()
{
    // The journal is written to even here, so the list has to outlive the provider.
    note(QStringLiteral("destroyed"));
}

void RecordingProvider::note(const QString& call)
{
    journal.append(name + QLatin1Char(' ') + call);
}

// The login goes into the session as the real providers keep it: the password only in its
// enciphered form.
void RecordingProvider::saveSession(QDomDocument& document, QDomElement& element)
{
    note(QStringLiteral("saveSession"));
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("User"), user);
    login.setAttribute(QStringLiteral("Password"), encryptPassword(password));
    element.appendChild(login);
}

void RecordingProvider::loadSession(const QDomDocument&, const QDomElement& element)
{
    note(QStringLiteral("loadSession"));
    const QDomElement login = element.firstChildElement(QStringLiteral("Login"));
    // Without a Login element the user, password and loggedIn keep their former values; nothing is
    // logged out.
    if (login.isNull())
        return;
    user = login.attribute(QStringLiteral("User"));
    password = decryptPassword(login.attribute(QStringLiteral("Password")));
    // A restored password counts as being logged in, so no "login" entry appears in the journal.
    loggedIn = !password.isEmpty();
}

void RecordingProvider::login()
{
    note(QStringLiteral("login"));
    loggedIn = true;
}

void RecordingProvider::logout()
{
    note(QStringLiteral("logout"));
    loggedIn = false;
}

void RecordingProvider::beginStatusUpdate()
{
    note(QStringLiteral("beginStatusUpdate"));
}

void RecordingProvider::endStatusUpdate()
{
    note(QStringLiteral("endStatusUpdate"));
}

bool RecordingProvider::status(
    ProjectElement* file, QString& userText, bool& checkedOut, bool& different, bool& oldVersion)
{
    note(QStringLiteral("status"));
    const auto found = states.constFind(file);
    // The four output arguments stay untouched here, so the caller sees its own initial values.
    if (found == states.constEnd())
        return false;
    userText = found->userText;
    checkedOut = found->checkedOut;
    different = found->different;
    oldVersion = found->oldVersion;
    return true;
}

void RecordingProvider::add(ProjectElement*, const QString& comment)
{
    note(QStringLiteral("add ") + comment);
}

void RecordingProvider::remove(ProjectElement*)
{
    note(QStringLiteral("remove"));
}

void RecordingProvider::getLatest(ProjectElement*)
{
    note(QStringLiteral("getLatest"));
}

QString RecordingProvider::getTemporary(ProjectElement*)
{
    note(QStringLiteral("getTemporary"));
    return {};
}

void RecordingProvider::checkOut(ProjectElement*, const QString& comment, bool getCopy)
{
    // An empty comment leaves two spaces in the entry, as in "VSS checkOut  copy".
    note(QStringLiteral("checkOut %1 %2").arg(comment, getCopy ? "copy" : "keep"));
}

void RecordingProvider::undoCheckOut(ProjectElement*, bool replaceWorkingFile)
{
    note(QStringLiteral("undoCheckOut %1").arg(replaceWorkingFile ? "replace" : "keep"));
}

void RecordingProvider::checkIn(ProjectElement*, const QString& comment)
{
    note(QStringLiteral("checkIn ") + comment);
}

void RecordingSessionRegistry::registerSessionObject(const QString& key, SessionObject* object)
{
    journal.append(QStringLiteral("register ") + key);
    // Stores the bare pointer without owning it; a second object under the same key replaces the
    // first.
    objects.insert(key, object);
}

void RecordingSessionRegistry::unregisterSessionObject(const QString& key)
{
    journal.append(QStringLiteral("unregister ") + key);
    objects.remove(key);
}
