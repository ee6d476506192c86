#pragma once

#include "ide/services/SessionObject.h"

#include <QString>
#include <QStringList>

#include <functional>

class ProjectElement;

// A source-control system as the IDE uses it. Every file operation takes the file's node
// (or the solution node for the solution file); each provider reports its own failures
// to the user, so no caller looks at a result of login or of an operation: callers read
// the file's state again with status. Providers keep their login in their session
// element, with any password enciphered.
class SourceCodeControlSystemInterface : public SessionObject {
public:
    // Asks for the connection data with the provider's own dialog and connects.
    virtual void login() = 0;
    // Disconnects and forgets what was cached.
    virtual void logout() = 0;
    virtual bool isLoggedIn() const = 0;
    // Whether check-out, undo check-out and check-in are separate steps.
    virtual bool isCheckOutSupported() const = 0;
    // Bracket a sweep of status calls over the whole solution; outside a sweep every
    // status call asks afresh.
    virtual void beginStatusUpdate() = 0;
    virtual void endStatusUpdate() = 0;
    // False when the file is not under source control (the outputs are then unused).
    virtual bool status(ProjectElement* file, QString& userText, bool& checkedOut, bool& different,
        bool& oldVersion)
        = 0;
    virtual void add(ProjectElement* file, const QString& comment) = 0;
    // The working file stays.
    virtual void remove(ProjectElement* file) = 0;
    virtual void getLatest(ProjectElement* file) = 0;
    // The latest version written into a new temporary file, whose path is returned; empty
    // when there was nothing to fetch. The caller deletes the file.
    virtual QString getTemporary(ProjectElement* file) = 0;
    // With getCopy false the working file is kept as it is.
    virtual void checkOut(ProjectElement* file, const QString& comment, bool getCopy) = 0;
    virtual void undoCheckOut(ProjectElement* file, bool replaceWorkingFile) = 0;
    virtual void checkIn(ProjectElement* file, const QString& comment) = 0;

    // Finishes the login that the session restored, once the main window is shown: what
    // could not be taken on trust while the session was read is asked here, so no dialog
    // holds start-up.
    virtual void restoreLogin() { }
    // What went wrong with the connection since the last call (a repository that cannot be
    // reached during a sweep); empty when nothing did. Said once, in the Output window.
    virtual QString takeFailureReport() { return {}; }
    // The file's history as the system tells it, one text line per entry line; empty when
    // the provider keeps none or reported its own failure.
    virtual QStringList history(ProjectElement* file)
    {
        (void)file;
        return {};
    }
    // Whether history() can tell anything: a provider without it leaves Show History to
    // say so.
    virtual bool offersHistory() const { return false; }
};

// Said when the user logs in with a password that the session cannot keep (a character
// outside Latin-1): it is not saved, and the login asks for it each time.
void tellPasswordNotSaved(const QString& password);

// The provider in use; null while source control is off.
SourceCodeControlSystemInterface* sourceControlProvider();

// Makes a provider of one kind, keyed by its session key ("VSS", "CVS" or "SOS").
// Each provider library registers its maker at start-up; an empty maker unregisters.
using SourceControlProviderMaker = std::function<SourceCodeControlSystemInterface*()>;
void registerSourceControlProvider(const QString& sessionKey, SourceControlProviderMaker maker);

// The session key of the "Provider" setting's value, compared exactly: "SOS" for
// "SourceOffSite" or "SOS", "CVS", "VSS" for "Visual SourceSafe" or "VSS"; empty for any
// other value.
QString sourceControlSessionKey(const QString& providerSetting);

// Makes the provider the "Provider" setting names, logged out, and registers it in the
// session table under its key. A value that names no provider changes nothing. A current
// provider is logged out, unregistered and destroyed before the new one is made, so two
// never hold a connection or a session entry at once.
void createSourceControlProvider();
// Unregisters and destroys the current provider, if there is one.
void destroySourceControlProvider();

// Start-up: with source control enabled, the provider is made but not logged in; it logs
// in when a session restores its login or on the command that opens source control.
void startSourceControl();
// The reaction to a change of a setting: for "Enabled" and "Provider", enabled makes a
// fresh provider and asks it to log in, then asks for the state of every file; disabled
// destroys the provider. The options dialog stores its settings one by one: the reaction
// runs once, from the event loop, on the settings as they then stand, so switching
// "Enabled" and "Provider" together opens only the chosen provider's login. True when the
// key was one of the two.
bool sourceControlSettingChanged(const QString& key);
// Runs the reaction to a change of "Enabled" or "Provider" now.
void applySourceControlSettings();

// Where the provider's failure reports go: the main window's Output window, as errors.
// Without one they are shown in an information box.
using SourceControlReporter = std::function<void(const QString& title, const QStringList& lines)>;
void setSourceControlReporter(SourceControlReporter reporter);
void reportSourceControl(const QString& title, const QStringList& lines);
// Asks the project explorer for the state of every file again, redraws it, updates the
// commands and says what the provider found wrong.
void refreshSourceControlEverywhere();
