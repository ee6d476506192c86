#pragma once

#include "ide/sourcecontrol/SourceControlProvider.h"
#include "ide/sourcecontrol/core/VssStore.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

class QComboBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QTreeWidgetItem;
class VindleLabel;
class VindleListView;

// Asks for the user, the password and the database.
class VSSLoginDialog : public QDialog {
    Q_OBJECT

public:
    VSSLoginDialog(QWidget* parent, const QString& user, const QString& password,
        const QStringList& databases);

    // Adds "&New Database..." under Cancel: it makes a database in a folder the user chooses
    // (the typed user its first user), or takes a folder that holds one, and registers it.
    void offerNewDatabase();
    // The folders of the databases registered from this dialog, by name.
    QMap<QString, QString> madeDatabases() const { return made; }

    QLineEdit* userEdit = nullptr;
    QLineEdit* passwordEdit = nullptr;
    QComboBox* databaseCombo = nullptr;
    QPushButton* newDatabaseButton = nullptr;

public slots:
    void newDatabase();

private:
    QVBoxLayout* buttonColumn = nullptr;
    QMap<QString, QString> made;
};

// Lets the user choose the database project that holds a solution, and make or remove
// projects on the way.
class VSSExplorer : public QDialog {
    Q_OBJECT

public:
    explicit VSSExplorer(VssDatabase* database);

    void setPrompt(const QString& text);
    QString selectedProject() const { return chosen; }
    VindleListView* listView() const { return list; }
    // The path of a row: "$", "$/a", "$/a/b".
    static QString itemPath(const QTreeWidgetItem* item);

public slots:
    void accept() override;
    void contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int column);

private:
    void addProjectItems(QTreeWidgetItem* parent, VssItem& project);
    void showError(const QString& caption);

    QString chosen;
    VindleListView* list = nullptr;
    VindleLabel* prompt = nullptr;
    VssDatabase* database = nullptr;
};

// The SourceSafe provider. Each solution is kept in one project of the database, chosen
// once by the user and remembered in the session with the login; the password is saved
// only enciphered.
class VisualSourceSafeInterface : public SourceCodeControlSystemInterface {
public:
    VisualSourceSafeInterface();
    ~VisualSourceSafeInterface() override;
    bool holdsSecret() const override { return loggedIn; }
    void restoreLogin() override;

    void saveSession(QDomDocument& document, QDomElement& element) override;
    void loadSession(const QDomDocument& document, const QDomElement& element) override;
    void login() override;
    void logout() override;
    bool isLoggedIn() const override { return loggedIn; }
    bool isCheckOutSupported() const override { return true; }
    void beginStatusUpdate() override;
    void endStatusUpdate() override { }
    bool status(ProjectElement* file, QString& userText, bool& checkedOut, bool& different,
        bool& oldVersion) override;
    void add(ProjectElement* file, const QString& comment) override;
    void remove(ProjectElement* file) override;
    void getLatest(ProjectElement* file) override;
    QString getTemporary(ProjectElement* file) override;
    void checkOut(ProjectElement* file, const QString& comment, bool getCopy) override;
    void undoCheckOut(ProjectElement* file, bool replaceWorkingFile) override;
    void checkIn(ProjectElement* file, const QString& comment) override;

    // The database item of a node, with its path; false when there is none (with a box
    // when report is set).
    bool findItem(ProjectElement* node, QString& vssPath, bool report, VssItem& item);
    void showComError(const QString& caption);

    QString databaseFolder() const { return database; }
    QString userName() const { return user; }

private:
    void dropExplorer();

    std::unique_ptr<VssDatabase> vssDatabase;
    bool loggedIn = false;
    // A session's login, asked for once the window is shown.
    bool pendingLogin = false;
    QList<QPair<QString, QString>> pendingRoots;
    QMap<ProjectElement*, QString> solutionRoots;
    QString database;
    QString password;
    QString user;
    VSSExplorer* explorer = nullptr;
};

// The databases the user has set up: their names in order, and each one's folder (the
// settings group "SourceSafe/Databases", name = folder).
QStringList sourceSafeDatabases(QMap<QString, QString>& folders);
// Enters the database under the name in that group; the words why not, or empty.
QString registerSourceSafeDatabase(const QString& name, const QString& folder);

// Registers the SourceSafe provider under its session key "VSS".
void registerVisualSourceSafeProvider();
