#pragma once

#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/sourcecontrol/sos/SosCache.h"
#include "ide/sourcecontrol/sos/SosClient.h"

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class QFile;
class QLineEdit;
class QPushButton;
class QTreeWidgetItem;
class SourceOffSiteInterface;
class VindleLabel;
class VindleListView;

// Asks for the server and the port to connect to.
class SOSServerDialog : public QDialog {
    Q_OBJECT

public:
    SOSServerDialog(QWidget* parent, const QString& server, const QString& port);

    QPushButton* connectButton = nullptr;
    QPushButton* cancelButton = nullptr;
    QLineEdit* serverEdit = nullptr;
    QLineEdit* portEdit = nullptr;
};

// Lets the user choose the database project that holds a solution, and make or remove
// projects on the way.
class SOSExplorer : public QDialog {
    Q_OBJECT

public:
    explicit SOSExplorer(SourceOffSiteInterface* provider);

    void setPrompt(const QString& text);
    QString selectedProject() const { return chosen; }
    VindleListView* listView() const { return list; }
    // The path of a row: "$", "$/a", "$/a/b".
    static QString itemPath(const QTreeWidgetItem* item);

public slots:
    void accept() override;
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);

private:
    void addProjectItems(QTreeWidgetItem* parent, const SOSProject& project);

    QString chosen;
    VindleListView* list = nullptr;
    VindleLabel* prompt = nullptr;
    SourceOffSiteInterface* provider = nullptr;
};

// The SourceOffSite provider: one connection to the server while logged in, with the local
// cache of the database. Each solution is kept in one database project, chosen once by the
// user and remembered in the session with the login; the password is saved only
// enciphered.
class SourceOffSiteInterface : public SourceCodeControlSystemInterface {
public:
    SourceOffSiteInterface();
    ~SourceOffSiteInterface() override;
    bool holdsSecret() const override { return true; }
    void restoreLogin() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() const override { return loggedIn; }
    bool isCheckOutSupported() const override { return true; }
    void beginStatusUpdate() override;
    void endStatusUpdate() override { statusSweep = false; }
    bool status(ProjectElement* file, QString& userText, bool& checkedOut, bool& different,
        bool& oldVersion) override;
    void add(ProjectElement* file, const QString& comment) override;
    void remove(ProjectElement* file) override;
    void getLatest(ProjectElement* file) override;
    QString getTemporary(ProjectElement* file) override;
    void checkOut(ProjectElement* file, const QString& comment, bool getCopy) override;
    void undoCheckOut(ProjectElement* file, bool replaceWorkingFile) override;
    void checkIn(ProjectElement* file, const QString& comment) override;

    // The database place of a node; false when it is not under source control.
    bool locate(ProjectElement* node, QString& fullPath, QString& projectPath, QString& fileName);
    // Opens a fresh connection (its greeting unread) and logs in with the provider's values.
    bool connectAndLogin();
    void showError(const QString& caption);

    // The project tree fetched into the cache: the reply code (201 on success).
    int fetchProjectTree();
    // A command on a project alone, as the explorer sends them.
    int createProject(const QString& path);
    int deleteProject(const QString& path);
    const SOSProject* cache() const { return cacheRoot.get(); }
    // The home folder of key files and cache: the setting, or the user's data folder when
    // the setting names no folder of this system.
    static QByteArray homeFolder();

private:
    void setRequest(const QString& project, const QString& file, const QString& folder);
    void dropExplorer();
    void closeConnection();
    int fileInformation();
    bool addFileAt(ProjectElement* node, const QString& project, const QString& fileName);

    bool loggedIn = false;
    // A session's login, made once the window is shown.
    bool pendingLogin = false;
    int socket = -1;
    QString server;
    int port = 8888;
    QString user;
    QString password;
    QString database;
    QMap<ProjectElement*, QString> projectMap;
    QStringList listedProjects;
    SOSExplorer* explorer = nullptr;
    SOSConnection connection;
    std::unique_ptr<QFile> cacheFile;
    std::unique_ptr<SOSProject> cacheRoot;
    bool statusSweep = false;
};

// Registers the SourceOffSite provider under its session key "SOS".
void registerSourceOffSiteProvider();
