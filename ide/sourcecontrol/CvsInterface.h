#pragma once

#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/sourcecontrol/core/CvsStatus.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

class QLineEdit;
class QProcess;

// Asks for the CVSROOT that every command passes with -d.
class CVSLoginDialog : public QDialog {
    Q_OBJECT

public:
    CVSLoginDialog(QWidget* parent, const QString& cvsRoot);
    QString cvsRoot() const;
    QLineEdit* rootEdit() const { return edit; }

private:
    QLineEdit* edit = nullptr;
};

// The CVS provider: every operation runs the command-line client once (or a few times) as
// a child process in the file's folder and reads what it prints. Logging in only fixes the
// CVSROOT; no connection is kept. The client gets its arguments as a list and never a
// shell, so no file name, comment or root can change what runs, and its standard input is
// closed, so a client that prompts reads end of file instead of waiting for the IDE.
class CVSInterface : public SourceCodeControlSystemInterface {
public:
    CVSInterface();
    ~CVSInterface() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() const override { return loggedIn; }
    bool isCheckOutSupported() const override;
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

    QString root() const { return cvsRoot; }

    // What one run of the client left: its exit status (-1 when it could not be started
    // or crashed), its lines, and its standard output as it came.
    struct Run {
        bool started = false;
        int status = -1;
        QList<QByteArray> output;
        QList<QByteArray> errors;
        QByteArray standardOutput;
    };
    // Runs the client: the "CVSExecutable" setting, "-d" and the root, the global options,
    // the command, its options and the file (when not empty, after "--" when it begins
    // with '-'), in the working directory
    // (when not empty). A client that cannot be started shows "failed to start process "
    // and logs the provider out.
    Run runCvs(const QString& command, const QStringList& globalOptions,
        const QStringList& commandOptions, const QString& workingDirectory, const QString& file);
    // The same in the file's folder with the bare file name.
    Run runCvsForFile(const QString& command, const QStringList& globalOptions,
        const QStringList& commandOptions, ProjectElement* file);

    // The file's state, from the cache during a sweep, else asked afresh; none when it is
    // not under CVS.
    const CVSFileStatus* lookupStatus(ProjectElement* file);

private:
    // Shows the failed step's box: the file's path and what the client wrote on error.
    void showError(const QString& caption, ProjectElement* file, const Run& run);
    void readStatus(const QString& directory, CVSDirectoryStatus& files, const Run& run);

    bool statusSweep = false;
    bool loggedIn = false;
    QString cvsRoot;
    QProcess* cvsProcess = nullptr;
    // By directory; a directory whose "status" failed maps to no map: its files are not
    // under CVS until the next sweep begins.
    QMap<QString, std::optional<CVSDirectoryStatus>> directoryCache;
};

// Registers the CVS provider under its session key "CVS".
void registerCvsProvider();
