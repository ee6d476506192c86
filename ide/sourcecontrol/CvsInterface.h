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

class QLabel;
class QLineEdit;
class QProcess;

// Asks for the CVSROOT that every command passes with -d.
class CVSLoginDialog : public QDialog {
    Q_OBJECT

public:
    CVSLoginDialog(QWidget* parent, const QString& cvsRoot);
    QString cvsRoot() const;
    QLineEdit* rootEdit() const { return edit; }
    // Says above the fields that the root comes from a solution's session rather than from
    // the user's own settings, what accepting it means and, for an :ext: root, what it runs.
    void explainSessionRoot();
    // The explanation, empty unless the root came from a session.
    QString explanation() const;

private:
    QLineEdit* edit = nullptr;
    QLabel* notice = nullptr;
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
    void restoreLogin() override;
    QString takeFailureReport() override;
    // "cvs log" of the file.
    QStringList history(ProjectElement* file) override;
    bool offersHistory() const override { return true; }

    QString root() const { return cvsRoot; }
    // The client that runs: the "CVSExecutable" setting, or "cvs" from the PATH when it is
    // empty.
    static QString clientProgram();
    // The CVSROOT of the open solution's working copy (its folder's CVS/Root); empty when
    // the solution is not inside one.
    static QString workingCopyRoot();
    // A root is taken without asking when it is the "CVSROOT" setting or one the user
    // accepted in the login dialog before (kept in the user's own settings, never in a
    // session file, which may come from anybody).
    static bool isTrustedRoot(const QString& root);
    // A client that prints nothing for this long is stopped (30 s unless changed).
    void setClientTimeout(int milliseconds) { clientTimeout = milliseconds; }

    // What one run of the client left: its exit status (-1 when it could not be started
    // or crashed), its lines, and its standard output as it came.
    struct Run {
        bool started = false;
        int status = -1;
        QList<QByteArray> output;
        QList<QByteArray> errors;
        QByteArray standardOutput;
    };
    // Runs the client: the client program, "-d" and the root, the global options,
    // the command, its options and the file (when not empty, after "--" when it begins
    // with '-'), in the working directory
    // (when not empty). A client that cannot be started shows "failed to start process "
    // and logs the provider out. The window keeps painting while the client runs and, after
    // a moment, offers a Cancel; a client that stays silent for the time-out is stopped.
    // Both end the run with status -1 and a line saying why among the error lines.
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
    // A root the session held but that is not trusted: asked for once the window is shown.
    QString pendingRoot;
    // The session had a "Login" element: the user connected (or not) this solution before.
    bool sessionHadLogin = false;
    QString failure;
    int clientTimeout = 30000;
    QProcess* cvsProcess = nullptr;
    // By directory; a directory whose "status" failed maps to no map: its files are not
    // under CVS until the next sweep begins.
    QMap<QString, std::optional<CVSDirectoryStatus>> directoryCache;
};

// Registers the CVS provider under its session key "CVS".
void registerCvsProvider();
