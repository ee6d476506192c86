#pragma once

#include "ide/services/SessionObject.h"
#include "ide/sourcecontrol/SourceControlProvider.h"

#include <QMap>
#include <QStringList>

// A provider that does nothing but write what is asked of it into a shared journal, so a
// test sees the order of calls across providers, the session table and destruction.
class RecordingProvider : public SourceCodeControlSystemInterface {
public:
    RecordingProvider(const QString& name, QStringList& journal);
    ~RecordingProvider() override;

    // The login the next login() takes, as the login dialog would give it.
    QString user = QStringLiteral("tester");
    QString password;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() const override { return loggedIn; }
    bool isCheckOutSupported() const override { return checkOutSupported; }
    void beginStatusUpdate() override;
    void endStatusUpdate() override;
    bool status(ProjectElement* file, QString& userText, bool& checkedOut, bool& different,
        bool& oldVersion) override;
    void add(ProjectElement* file, const QString& comment) override;
    void remove(ProjectElement* file) override;
    void getLatest(ProjectElement* file) override;
    QString getTemporary(ProjectElement* file) override;
    void checkOut(ProjectElement* file, const QString& comment, bool getCopy) override;
    void undoCheckOut(ProjectElement* file, bool replaceWorkingFile) override;
    void checkIn(ProjectElement* file, const QString& comment) override;

    bool loggedIn = false;
    bool checkOutSupported = true;

    // What status answers for a file; a file without an entry is not controlled.
    struct FileState {
        QString userText;
        bool checkedOut = false;
        bool different = false;
        bool oldVersion = false;
    };
    QMap<const ProjectElement*, FileState> states;

private:
    void note(const QString& call);
    QString name;
    QStringList& journal;
};

// The main window's session table, journalling into the same list.
class RecordingSessionRegistry : public SessionRegistry {
public:
    explicit RecordingSessionRegistry(QStringList& journal)
        : journal(journal)
    {
    }
    void registerSessionObject(const QString& key, SessionObject* object) override;
    void unregisterSessionObject(const QString& key) override;
    QMap<QString, SessionObject*> objects;

private:
    QStringList& journal;
};
