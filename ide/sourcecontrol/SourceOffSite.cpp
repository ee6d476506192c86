/*
 * Connects the IDE to a SourceOffSite server: dialogs for the server and the project, and a
 * provider that works through the sos* client calls. A file operation runs locate to turn a node
 * into a server path, fills the shared connection with setRequest, makes its client call, compares
 * the result with the expected reply code and leaves the message to showError. login and
 * restoreLogin both reach connectAndLogin, which sets the socket and the cache that the operations
 * need; logout saves the cache and closes the connection. projectMap, filled by the project picker
 * or by the session, ties a solution to its server project and is the base of the paths.
 */
#include "ide/sourcecontrol/SourceOffSite.h"

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/Path.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/sourcecontrol/VisualSourceSafe.h"
#include "ide/sourcecontrol/core/PasswordCipher.h"
#include "ide/sourcecontrol/sos/SosCommands.h"
#include "ide/sourcecontrol/sos/SosLogin.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>
#include <QStandardPaths>
#include <QTimer>

#include <cstdlib>
#include <unistd.h>

namespace {

// CustomizeWindowHint turns off the default title-bar hints, so the hints named here are the ones
// that apply.
constexpr Qt::WindowFlags dialogFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// Returns the button pressed. No is both the default and the Escape button, so a hasty Enter or
// Escape declines; callers go on only after Yes.
int ask(QWidget* parent, const QString& caption, const QString& text)
{
    VindleMessageBox box(caption, text, VindleMessageBox::Information, VindleMessageBox::Yes,
        VindleMessageBox::No | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton, nullptr, parent);
    return runModalDialog(&box);
}

void inform(const QString& caption, const QString& text)
{
    VindleMessageBox box(caption, text, VindleMessageBox::Information,
        VindleMessageBox::Ok | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton, VindleMessageBox::NoButton);
    runModalDialog(&box);
}

QString localFolder(ProjectElement* node)
{
    return node->fileInfo().absolutePath();
}

EnvironmentSettings* settings()
{
    return EnvironmentSettings::current();
}

// The member pointer picks the setting to read. The fallback serves when the settings object or
// the property is missing; a property that exists but is empty returns its empty text.
QString settingText(EnvironmentPropertyValue* EnvironmentSettings::*member, const QString& fallback)
{
    EnvironmentSettings* s = settings();
    return s && s->*member ? (s->*member)->stringValue() : fallback;
}

// Collects runs of printable ASCII (0x20 to 0x7e); a byte outside that range ends a run. The bytes
// "Main", 0, 0, "Test", 0 give "Main" and "Test": the second zero finds an empty run and adds
// nothing. Bytes from 0x80 up fail the test whether char is signed or not.
QStringList databaseNames(const QByteArray& text)
{
    QStringList names;
    QByteArray run;
    for (const char c : text) {
        if (c >= 0x20 && c < 0x7f) {
            run += c;
        } else {
            if (!run.isEmpty())
                names << QString::fromLatin1(run);
            run.clear();
        }
    }
    return names;
}

// The window keeps painting while the client waits for the server; after a moment a box
// with a Cancel shows what it waits for.
bool waitForServer(int waited)
{
    // Static, because one wait is many calls of this function. The QPointer turns null when the
    // box deletes itself, so a later long wait can make a new one.
    static QPointer<QProgressDialog> progress;
    static QElapsedTimer lastWait;
    // Restarted on every call; the box's timer reads it to see how long ago the client last
    // waited.
    lastWait.start();
    if (!progress && waited >= 500) {
        progress = new QProgressDialog(QStringLiteral("Waiting for the SourceOffSite server..."),
            QStringLiteral("Cancel"), 0, 0);
        progress->setWindowTitle(QStringLiteral("Source Control"));
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        // The box goes once the client has stopped waiting for a while.
        auto* watch = new QTimer(progress);
        // Nothing tells this code that a wait is over, so the box polls. With the last call at 0
        // ms, the checks near 100, 200 and 300 ms keep it and the one near 400 ms removes it. As a
        // child of the box, the timer goes with it.
        QObject::connect(watch, &QTimer::timeout, progress, [] {
            if (lastWait.elapsed() > 300)
                progress->deleteLater();
        });
        watch->start(100);
        progress->show();
    }
    if (!progress)
        return true;
    // Gives painting and the Cancel button up to 20 ms. Handlers run here may delete the box,
    // hence the second test of the pointer.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    if (progress && progress->wasCanceled()) {
        // The box is deleted at once, since its canceled state would otherwise end the next wait
        // too. False tells the client to give up.
        delete progress.data();
        return false;
    }
    return true;
}

// A server that asks for a plain login gets the password in the clear: the user says once
// per server whether that may be, and the answer is kept in the user's own settings.
bool allowPlainLogin(const QByteArray& server)
{
    // The server name is percent-encoded because a "/" in a QSettings key starts a new group:
    // "a/b" is stored as "a%2Fb".
    const std::unique_ptr<QSettings> store = openUserSettings();
    const QString key = QStringLiteral("SourceControl/SOSPlainLogin/")
        + QString::fromLatin1(server.toPercentEncoding());
    // A kept No counts as much as a kept Yes. The value is invalid just for a key that was not
    // stored, so a server refused before is refused again without a question.
    const QVariant kept = store->value(key);
    if (kept.isValid())
        return kept.toBool();
    VindleMessageBox box(QStringLiteral("Plain Login"),
        QStringLiteral("The server %1 asks for the password in clear text, which anyone on the "
                       "network between can read.\nSend it to this server in clear text?")
            .arg(QString::fromLatin1(server)),
        VindleMessageBox::Warning, VindleMessageBox::Yes,
        VindleMessageBox::No | VindleMessageBox::Default | VindleMessageBox::Escape,
        VindleMessageBox::NoButton);
    const bool yes = runModalDialog(&box) == VindleMessageBox::Yes;
    // A link, a second hard link or a device in the settings file's place is left alone, as
    // the settings store leaves it (and says so at start-up): the answer is then not kept.
    if (ownFileRefusal(userSettingsPath()).isEmpty())
        store->setValue(key, yes);
    // The answer holds for this login even when it could not be stored.
    return yes;
}

} // namespace

// --- Server dialog

SOSServerDialog::SOSServerDialog(QWidget* parent, const QString& server, const QString& port)
    : QDialog(parent, dialogFlags)
{
    // The dialog merely collects text. After it is accepted the callers read serverEdit and
    // portEdit themselves and convert the port to a number.
    setWindowTitle(tr("Connect to server"));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 7, 7, 7);
    row->setSpacing(4);
    auto* grid = new QGridLayout;
    auto* serverLabel = new QLabel(tr("Server:"), this);
    serverEdit = new QLineEdit(server, this);
    serverLabel->setBuddy(serverEdit);
    auto* portLabel = new QLabel(tr("Port:"), this);
    portEdit = new QLineEdit(port, this);
    portLabel->setBuddy(portEdit);
    grid->addWidget(serverLabel, 0, 0);
    grid->addWidget(serverEdit, 0, 1);
    grid->addWidget(portLabel, 1, 0);
    grid->addWidget(portEdit, 1, 1);
    grid->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding), 2, 0);
    row->addLayout(grid);
    auto* buttons = new QVBoxLayout;
    connectButton = new QPushButton(tr("&Connect"), this);
    // Enter in either field connects.
    connectButton->setDefault(true);
    cancelButton = new QPushButton(tr("Cancel"), this);
    buttons->addWidget(connectButton);
    buttons->addWidget(cancelButton);
    buttons->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(buttons);
    connect(connectButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// --- Explorer

SOSExplorer::SOSExplorer(SourceOffSiteInterface* owner)
    : QDialog(nullptr, dialogFlags)
    , provider(owner)
{
    setWindowTitle(tr("Select VSS project"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(7, 7, 7, 7);
    column->setSpacing(6);
    prompt = new VindleLabel(this);
    column->addWidget(prompt);
    list = new VindleListView(this);
    list->setHeaderLabels({ tr("Options") });
    list->header()->hide();
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(list);
    auto* row = new QHBoxLayout;
    row->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    row->addWidget(ok);
    row->addWidget(cancel);
    column->addLayout(row);
    // OK runs this class's accept, which notes the selected path before closing; Cancel closes
    // without touching the noted path.
    connect(ok, &QPushButton::clicked, this, &SOSExplorer::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // For an item view the signal's point is in viewport coordinates, so itemAt and columnAt take
    // it as it is, while the menu needs it mapped to the screen.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = list->itemAt(at);
        contextMenuRequested(item, list->viewport()->mapToGlobal(at), list->columnAt(at.x()));
    });

    // The tree is fetched while the dialog is being built, so the constructor waits for the
    // server. 201 is the expected reply; after anything else the error is shown and the list stays
    // empty.
    if (provider->fetchProjectTree() != 201) {
        provider->showError(QStringLiteral("GetInfo"));
        return;
    }
    // The root row is made by hand because addProjectItems adds rows for a project's children, not
    // for the project itself.
    auto* top = new QTreeWidgetItem(list, { QStringLiteral("$") });
    if (provider->cache())
        addProjectItems(top, *provider->cache());
    top->setExpanded(true);
}

void SOSExplorer::setPrompt(const QString& text)
{
    prompt->setText(text);
}

// Recurses through the cached tree. The row's text must stay the bare project name, since itemPath
// builds server paths from these texts.
void SOSExplorer::addProjectItems(QTreeWidgetItem* parent, const SOSProject& project)
{
    for (const auto& sub : project.subprojects) {
        auto* row = new QTreeWidgetItem(parent, { QString::fromUtf8(sub->name) });
        addProjectItems(row, *sub);
    }
}

// Climbs from the row to the root and puts each name in front: "src" under "app" under "$" gives
// "$/app/src". A null item gives an empty string.
QString SOSExplorer::itemPath(const QTreeWidgetItem* item)
{
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->text(0));
    return names.join(QLatin1Char('/'));
}

void SOSExplorer::accept()
{
    // Noted before QDialog::accept ends the modal run, so the caller can read it once the dialog
    // returns.
    chosen = itemPath(list->currentItem());
    QDialog::accept();
}

void SOSExplorer::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    // A click below the last row has no project to act on, so no menu opens.
    if (!item)
        return;
    VindlePopupMenu menu(this);
    QAction* newProject = menu.addAction(tr("New Project"));
    QAction* removeProject = menu.addAction(tr("Remove Project"));
    QAction* chosenAction = menu.exec(position);
    // Worked out here because the row may be deleted further down. A menu closed without a choice
    // matches neither branch below.
    const QString path = itemPath(item);
    if (chosenAction == removeProject) {
        if (ask(this, QStringLiteral("Remove From Source Control"),
                QStringLiteral("Are you sure you want to remove\n") + path
                    + QStringLiteral("\nfrom Source Control?\n"))
            != VindleMessageBox::Yes)
            return;
        // The row goes only when the server has removed the project; otherwise its answer
        // is said.
        if (provider->deleteProject(path) != 300) {
            provider->showError(QStringLiteral("Remove Project"));
            return;
        }
        // Deleting a tree item also takes it and its child rows out of the list.
        delete item;
    } else if (chosenAction == newProject) {
        QInputDialog input(this);
        input.setWindowTitle(tr("New Project"));
        input.setLabelText(tr("Name:"));
        input.setTextEchoMode(QLineEdit::Normal);
        if (runModalDialog(&input) != QDialog::Accepted)
            return;
        const QString name = input.textValue();
        // The server path of a new project ends in a slash: "new" under "$/app" is sent as
        // "$/app/new/". 300 is the success code for creating as well as for deleting.
        if (provider->createProject(path + QLatin1Char('/') + name + QLatin1Char('/')) != 300) {
            provider->showError(QStringLiteral("New Project"));
            return;
        }
        auto* row = new QTreeWidgetItem(item, { name });
        // Makes the new project the current row, so pressing OK next chooses it.
        list->setCurrentItem(row);
        item->setExpanded(true);
    }
}

// --- Provider

SourceOffSiteInterface::SourceOffSiteInterface()
{
    connection.project = "$/";
    connection.useCompression = true;
    // Gives the client its two ways back to the user: waitForServer while it waits for a reply,
    // and allowPlainLogin when a server wants a plain login.
    sosSetWaitHook(waitForServer);
    sosSetPlainLoginConsent(allowPlainLogin);
}

SourceOffSiteInterface::~SourceOffSiteInterface()
{
    // The explorer keeps a plain pointer to this provider, so it must not outlive it.
    dropExplorer();
    // The connection is not taken down politely here; the socket is only released.
    if (socket >= 0)
        ::close(socket);
}

QByteArray SourceOffSiteInterface::homeFolder()
{
    // A value is used as it stands if it starts with "/". A Windows path, a relative one, and an
    // empty or missing one end in the SourceOffSite folder below the user's data location.
    const QString home = settingText(&EnvironmentSettings::sosHome, QString());
    // The stored default names a Windows folder; a relative folder is never created.
    if (!home.startsWith(QLatin1Char('/')))
        return QFile::encodeName(
            QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + QStringLiteral("/SourceOffSite"));
    return QFile::encodeName(home);
}

// The explorer holds the tree as it was when the dialog was built; after this call locate makes a
// new one that fetches the tree again. Calling it without an explorer is harmless, as deleting
// null does nothing.
void SourceOffSiteInterface::dropExplorer()
{
    delete explorer;
    explorer = nullptr;
}

void SourceOffSiteInterface::showError(const QString& caption)
{
    // Reads the client's last error, so call this directly after the call that failed.
    inform(caption, QString::fromLocal8Bit(sosLastError()));
    // A reply whose framing was lost leaves nothing to talk to: the connection goes, and
    // the user logs in again.
    if (connection.broken) {
        // Returns to the logged-out state. With loggedIn false, locate refuses every node until
        // the next login, so no operation reaches a socket of -1. The solution map is kept.
        connection.broken = false;
        if (socket >= 0)
            ::close(socket);
        socket = -1;
        connection.secure = false;
        loggedIn = false;
    }
}

void SourceOffSiteInterface::setRequest(
    const QString& project, const QString& file, const QString& folder)
{
    // All three fields are rewritten on every call, so none is left over from the request before;
    // a null argument clears its field. Project and file travel as UTF-8, while the folder is a
    // path on this machine and uses the local file-name encoding. Other fields, such as
    // leaveWritable, are not touched.
    connection.project = project.isNull() ? QByteArray() : project.toUtf8();
    connection.file = file.isNull() ? QByteArray() : file.toUtf8();
    connection.workingFolder = folder.isNull() ? QByteArray() : QFile::encodeName(folder);
}

void SourceOffSiteInterface::closeConnection()
{
    // The connection data is passed along, so this must run before its fields are overwritten for
    // another server. loggedIn is left for the callers to set.
    if (socket >= 0)
        sosDisconnect(socket, &connection);
    socket = -1;
    connection.secure = false;
}

int SourceOffSiteInterface::fetchProjectTree()
{
    // -1 equals none of the reply codes, so a caller's comparison treats a missing connection as a
    // failure.
    if (socket < 0)
        return -1;
    // A separate request, because the picker can run in the middle of locate; the shared
    // connection keeps its project, file and folder. The secure flag and the key must come along,
    // since the request goes over the same logged-in socket.
    SOSConnection copy;
    copy.command = 101;
    copy.project = "$/";
    copy.useCompression = true;
    copy.secure = connection.secure;
    // The key schedule is owned through a unique_ptr, so the temporary request gets a copy of its
    // own.
    if (connection.key)
        copy.key = std::make_unique<SOSKeySchedule>(*connection.key);
    return sosQuery(socket, cacheRoot.get(), &copy, 201);
}

int SourceOffSiteInterface::createProject(const QString& path)
{
    if (socket < 0) {
        // No client call was made, so the message is set by hand for the showError that follows in
        // the explorer.
        sosSetError("Not connected to the server.\n");
        return -1;
    }
    setRequest(path, QString(), QString());
    return sosCreateProject(socket, cacheRoot.get(), &connection);
}

int SourceOffSiteInterface::deleteProject(const QString& path)
{
    if (socket < 0) {
        sosSetError("Not connected to the server.\n");
        return -1;
    }
    // The null file name is what sets this request apart from the one in remove(), which sends a
    // file name through the same client call.
    setRequest(path, QString(), QString());
    return sosDelete(socket, cacheRoot.get(), &connection);
}

// Works on the request as it stands: call setRequest with a project and file first. 205 is the
// reply that means the server knows the file.
int SourceOffSiteInterface::fileInformation()
{
    connection.command = 112;
    return sosQuery(socket, cacheRoot.get(), &connection, 205);
}

bool SourceOffSiteInterface::connectAndLogin()
{
    // The old connection is taken down first, while the fields below still describe it.
    closeConnection();
    connection.homeFolder = homeFolder();
    connection.server = server.toUtf8();
    connection.port = port;
    connection.database = database.toUtf8();
    connection.userName = user.toUtf8();
    connection.password = password.toUtf8();
    connection.secure = false;
    socket = sosConnect(connection.server.constData(), static_cast<std::uint16_t>(port));
    // The login is tried just when the socket is valid; 0 means it was accepted.
    loggedIn = socket >= 0 && sosLogin(socket, &connection) == 0;
    if (!loggedIn)
        return false;
    bool isNew = false;
    // The cache is found by home folder, server and database, so two databases on one server do
    // not share one. isNew tells that no tree has been stored yet and must be fetched.
    cacheRoot = sosOpenCache(
        connection.homeFolder, connection.server, connection.database, &cacheFile, &isNew);
    // Without a stored cache an empty root in memory takes its place, so later calls have a tree
    // to work on.
    if (!cacheRoot)
        cacheRoot = sosNewProject("$/");
    if (isNew && fetchProjectTree() != 201)
        showError(QStringLiteral("GetInfo"));
    // Not simply true: showError just above logs out when the reply's framing was lost.
    return loggedIn;
}

void SourceOffSiteInterface::logout()
{
    if (loggedIn) {
        // The cache is saved before the connection closes, and just for a session that was logged
        // in.
        if (cacheRoot)
            sosSaveCache(*cacheRoot, QByteArray(), &cacheFile);
        closeConnection();
        loggedIn = false;
    }
    // A login still waiting from a restored session is dropped, so restoreLogin will not ask for
    // it afterwards.
    pendingLogin = false;
    dropExplorer();
    // The roots belong to the server being left. After the next login locate asks again for each
    // solution's project.
    projectMap.clear();
}

void SourceOffSiteInterface::login()
{
    // Ends the old session first; it also sets loggedIn to false, which the loop below needs in
    // order to show the login dialog at all.
    logout();
    SOSServerDialog dialog(nullptr, settingText(&EnvironmentSettings::sosServer, QString()),
        settingText(&EnvironmentSettings::sosPort, QStringLiteral("8888")));
    if (runModalDialog(&dialog) == QDialog::Accepted) {
        server = dialog.serverEdit->text();
        port = dialog.portEdit->text().toInt();
        // This socket serves just to read the server's greeting, which lists the databases for the
        // login dialog.
        const int probe = sosConnect(server.toUtf8().constData(), static_cast<std::uint16_t>(port));
        if (probe < 0) {
            inform(QStringLiteral("GetDatabases"),
                QString::asprintf("Could not connect to server %s at port %d. Exiting...\n",
                    server.toUtf8().constData(), port));
            return;
        }
        SOSConnection plain;
        SOSMessage greeting;
        const int received = sosReceiveReply(probe, &greeting, &plain);
        if (received < 0) {
            // No reply at all: what stopped the wait (the time-out, a Cancel, a closed
            // connection) is the message, not a server response that never came.
            const QString reason = QString::fromLocal8Bit(sosLastError());
            sosDisconnect(probe, &plain);
            inform(QStringLiteral("GetDatabases"),
                QString::asprintf("No list of databases from server %s at port %d.\n",
                    server.toUtf8().constData(), port)
                    + reason);
            return;
        }
        const int code = greeting.code;
        // With code 200 the whole body is names. With 250 the body starts with a key of "Key
        // Length" bytes: for a length of 128 and a body of 150 bytes the names are the last 22. A
        // negative length counts as 0.
        QByteArray names;
        if (code == 200)
            names = greeting.body;
        else if (code == 250)
            names = greeting.body.mid(std::max(0, sosHeaderInt(greeting.headers, "Key Length")));
        // The greeting only told the databases; each login attempt starts afresh.
        sosDisconnect(probe, &plain);
        // Tested after the disconnect, so the probe's socket is released whatever the code was.
        if (code != 200 && code != 250) {
            inform(QStringLiteral("GetDatabases"),
                QString::asprintf("Error:  Server response = %d %s\n", code, sosCodeName(code)));
            return;
        }
        const QStringList databases = databaseNames(names);
        // Ends with a successful login or a cancelled dialog. After a failure the dialog opens
        // again with the user and password just typed, because they were stored in the members
        // first.
        while (!loggedIn) {
            VSSLoginDialog login(nullptr, user, password, databases);
            if (runModalDialog(&login) != QDialog::Accepted)
                break;
            database = login.databaseCombo->currentText();
            user = login.userEdit->text();
            password = login.passwordEdit->text();
            if (!connectAndLogin())
                showError(QStringLiteral("Login"));
            else
                tellPasswordNotSaved(password);
        }
    }
    dropExplorer();
    projectMap.clear();
}

void SourceOffSiteInterface::saveSession(QDomDocument& document, QDomElement& element)
{
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("server"), server);
    login.setAttribute(QStringLiteral("port"), QString::number(port));
    login.setAttribute(QStringLiteral("database"), database);
    login.setAttribute(QStringLiteral("user"), user);
    // When the session cannot keep the password the attribute is left out, not written empty.
    if (passwordIsSavable(password))
        login.setAttribute(QStringLiteral("password"), encryptPassword(password));
    const QMap<QString, ProjectElement*> solutions
        = theProjectSystem ? theProjectSystem->solutions() : QMap<QString, ProjectElement*>();
    for (auto entry = projectMap.cbegin(); entry != projectMap.cend(); ++entry) {
        // The table runs from name to solution, so this searches it by value. A solution no longer
        // in it gives a null name and its entry is not saved.
        const QString name = solutions.key(entry.key());
        if (name.isNull())
            continue;
        QDomElement root = document.createElement(QStringLiteral("Root"));
        root.setAttribute(QStringLiteral("solution"), name);
        // An empty root is saved too: it stands for a solution whose project the user declined to
        // choose, and after loading locate will not ask about it again.
        root.setAttribute(QStringLiteral("root"), entry.value());
        login.appendChild(root);
    }
    element.appendChild(login);
}

void SourceOffSiteInterface::loadSession(const QDomDocument&, const QDomElement& element)
{
    loggedIn = false;
    pendingLogin = false;
    const QDomElement login = element.firstChildElement(QStringLiteral("Login"));
    if (login.isNull())
        return;
    // An attribute that is missing leaves the member as it was.
    if (login.hasAttribute(QStringLiteral("server")))
        server = login.attribute(QStringLiteral("server"));
    if (login.hasAttribute(QStringLiteral("port")))
        port = login.attribute(QStringLiteral("port")).toInt();
    if (login.hasAttribute(QStringLiteral("database")))
        database = login.attribute(QStringLiteral("database"));
    if (login.hasAttribute(QStringLiteral("user")))
        user = login.attribute(QStringLiteral("user"));
    if (login.hasAttribute(QStringLiteral("password")))
        password = decryptPassword(login.attribute(QStringLiteral("password")));
    // Without a database and a user there is nothing to log in with, so no login is left pending
    // and the roots are not read.
    if (database.isEmpty() || user.isEmpty())
        return;
    const QMap<QString, ProjectElement*> solutions
        = theProjectSystem ? theProjectSystem->solutions() : QMap<QString, ProjectElement*>();
    for (QDomElement root = login.firstChildElement(); !root.isNull();
         root = root.nextSiblingElement()) {
        // The solutions must be in the project system already: a root whose solution name finds
        // nothing there is dropped.
        if (ProjectElement* solution = solutions.value(root.attribute(QStringLiteral("solution"))))
            projectMap.insert(solution, root.attribute(QStringLiteral("root")));
    }
    // The connection and the login dialog wait until the window is shown (restoreLogin).
    pendingLogin = true;
}

void SourceOffSiteInterface::restoreLogin()
{
    if (!pendingLogin)
        return;
    // Cleared before the dialogs open, so a cancelled login is not asked for a second time.
    pendingLogin = false;
    // A session file names the server; one the user has not set up is confirmed first.
    if (server != settingText(&EnvironmentSettings::sosServer, QString())) {
        SOSServerDialog confirm(nullptr, server, QString::number(port));
        if (runModalDialog(&confirm) != QDialog::Accepted)
            return;
        server = confirm.serverEdit->text();
        port = confirm.portEdit->text().toInt();
    }
    // No greeting is read here, so the one database offered is the session's.
    VSSLoginDialog dialog(nullptr, user, password, { database });
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    database = dialog.databaseCombo->currentText();
    user = dialog.userEdit->text();
    password = dialog.passwordEdit->text();
    connectAndLogin();
}

void SourceOffSiteInterface::beginStatusUpdate()
{
    // A sweep starts from nothing: the picker's tree goes, and with the list of projects emptied,
    // status lists each project afresh when it first meets it.
    dropExplorer();
    listedProjects.clear();
    statusSweep = true;
}

// Adds the file, checks it out to the user, then asks for its information so that the cache knows
// the new state. The request is filled once and serves the three calls; the first unexpected code
// is shown and ends the chain. The caller must be logged in.
bool SourceOffSiteInterface::addFileAt(
    ProjectElement* node, const QString& project, const QString& fileName)
{
    setRequest(project, fileName, localFolder(node));
    if (sosAddFile(socket, cacheRoot.get(), &connection) != 303) {
        showError(QStringLiteral("AddFile"));
        return false;
    }
    if (sosCheckOutFile(socket, cacheRoot.get(), &connection) != 304) {
        showError(QStringLiteral("CheckOutFile"));
        return false;
    }
    if (fileInformation() != 205) {
        showError(QStringLiteral("GetInfo"));
        return false;
    }
    // The file is now checked out, so its user has to be able to edit it.
    setFileWritable(node->fileInfo().absoluteFilePath(), true);
    return true;
}

// Turns a node into its server path and the two halves of it, project and file name. For a
// solution it may open the project picker and even add the solution file. False means not logged
// in, no project known or choice declined.
bool SourceOffSiteInterface::locate(
    ProjectElement* node, QString& fullPath, QString& projectPath, QString& fileName)
{
    // The guard the file operations rely on: none of them tests the socket itself.
    if (!loggedIn)
        return false;
    if (node->kind() == ProjectElement::File) {
        // A file never opens the picker. Until its solution has a project in the map, it counts as
        // not under source control.
        const auto entry = projectMap.constFind(node->solution());
        if (entry == projectMap.cend() || entry->isEmpty())
            return false;
        const QString directory = ProjectSystem::projectDirectoryValue(node->project());
        // Solution root, project directory and relative path are joined: "$/app", "lib" and
        // "src/a.txt" give "$/app/lib/src/a.txt"; with an empty directory it is "$/app/src/a.txt".
        fullPath = *entry + QLatin1Char('/')
            + (directory.isEmpty() ? QString() : directory + QLatin1Char('/'))
            + node->relativeFilePath();
    } else {
        const QString name = node->fileInfo().fileName();
        // The map has three answers for a solution: no entry means not asked yet, an empty root
        // means declined, and any other root is used without asking.
        const auto entry = projectMap.constFind(node);
        if (entry != projectMap.cend()) {
            if (entry->isEmpty())
                return false;
            fullPath = *entry + QLatin1Char('/') + name;
        } else {
            if (!explorer)
                explorer = new SOSExplorer(this);
            explorer->setPrompt(
                QStringLiteral("Select VSS project containing \n") + node->filePath().toString());
            if (runModalDialog(explorer) != QDialog::Accepted) {
                // The refusal is remembered as an empty root; otherwise the next status call would
                // open the picker again.
                projectMap.insert(node, QString());
                return false;
            }
            const QString project = explorer->selectedProject();
            fullPath = project + QLatin1Char('/') + name;
            setRequest(project, name, QString());
            // Any reply but 205 is taken to mean that the project lacks the solution file.
            if (fileInformation() != 205) {
                if (ask(nullptr, QString(),
                        project + QStringLiteral(" does not contain ") + name
                            + QStringLiteral(" do you want to add it?"))
                    != VindleMessageBox::Yes) {
                    projectMap.insert(node, QString());
                    return false;
                }
                addFileAt(node, project, name);
            }
            projectMap.insert(node, project);
        }
    }
    cleanPath(fullPath);
    // Split at the last slash: "$/app/src/a.txt" becomes project "$/app/src" and file "a.txt".
    const qsizetype slash = fullPath.lastIndexOf(QLatin1Char('/'));
    projectPath = fullPath.left(slash);
    fileName = fullPath.mid(slash + 1);
    return true;
}

bool SourceOffSiteInterface::status(
    ProjectElement* file, QString& userText, bool& checkedOut, bool& different, bool& oldVersion)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return false;
    // Set before the file is looked up, so that even when the result is false a non-empty text
    // tells add() that the path is known.
    userText = fullPath;
    // One listing serves all files of a project: fifty files in "$/app" cost one request. The
    // project is marked as listed whatever the server replied, so a failing one is not asked again
    // for each file.
    if (!listedProjects.contains(project)) {
        setRequest(project, QString(), QString());
        connection.command = 102;
        sosQuery(socket, cacheRoot.get(), &connection, 202);
        listedProjects.append(project);
    }
    SOSFile* record = sosLookupFile(cacheRoot.get(), project.toUtf8(), name.toUtf8());
    // The listing put no such file in the cache, so it is not under source control.
    if (!record)
        return false;
    // Outside a sweep the file is asked about by itself. The record is read below, so the query
    // has to update that cache entry in place, not replace it.
    if (!statusSweep) {
        setRequest(project, name, QString());
        fileInformation();
    }
    // A secure login lowers the user name, so the lock's owner is compared without case.
    checkedOut = !record->lockedBy.isEmpty()
        && record->lockedBy.compare(connection.userName, Qt::CaseInsensitive) == 0;
    // Different means modified after the recorded time: with 1000 on record, a file time of 1005
    // differs, while 1000 or 990 does not.
    different = static_cast<std::uint32_t>(record->localTime)
        < fileModificationTime(file->fileInfo().absoluteFilePath());
    // Local version 3 against server version 5 is old; equal versions are not.
    oldVersion = record->localVersion < record->serverVersion;
    return true;
}

void SourceOffSiteInterface::add(ProjectElement* file, const QString&)
{
    QString fullPath, project, name;
    bool checkedOut = false, different = false, old = false;
    const QString exists = QStringLiteral(" already exists");
    if (status(file, fullPath, checkedOut, different, old)) {
        inform(QStringLiteral("Add To Source Control"), fullPath + exists);
        return;
    }
    // An empty path here can mean a solution declined earlier. Removing its empty entry lets
    // status open the picker again, since this time the user asked for the solution to be added.
    if (fullPath.isEmpty() && file->kind() != ProjectElement::File && projectMap.contains(file)) {
        projectMap.remove(file);
        if (status(file, fullPath, checkedOut, different, old)) {
            inform(QStringLiteral("Add To Source Control"), fullPath + exists);
            return;
        }
    }
    // Runs locate again for the separate project and name. If the picker was declined once more,
    // the empty root makes it fail here without another question.
    if (!loggedIn || !locate(file, fullPath, project, name))
        return;
    if (ask(nullptr, QStringLiteral("Add To Source Control"),
            QStringLiteral("Add ") + QDir::toNativeSeparators(file->filePath().toString())
                + QStringLiteral("\nat ") + fullPath + QLatin1Char('?'))
        != VindleMessageBox::Yes)
        return;
    const QStringList parts = fullPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString path;
    // Creates each project on the way, leaving the last part for the file: "$/app/src/a.txt" goes
    // through "$/", "$/app" and "$/app/src". The first part already carries its slash, so the
    // second is joined without one.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        path = i == 0 ? parts[0] + QLatin1Char('/')
            : i == 1  ? path + parts[1]
                      : path + QLatin1Char('/') + parts[i];
        // The results are not looked at here; addFileAt reports it if the file itself cannot be
        // added.
        createProject(path);
    }
    addFileAt(file, path, parts.value(parts.size() - 1));
}

void SourceOffSiteInterface::remove(ProjectElement* file)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return;
    // With a file name in the request sosDelete removes that file; 300 is the same success code as
    // for a project.
    setRequest(project, name, localFolder(file));
    if (sosDelete(socket, cacheRoot.get(), &connection) != 300)
        showError(QStringLiteral("DeleteFile"));
}

void SourceOffSiteInterface::getLatest(ProjectElement* file)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return;
    setRequest(project, name, localFolder(file));
    // setRequest leaves this flag alone, so each operation that needs it off sets it itself.
    connection.leaveWritable = false;
    if (sosGetFile(socket, cacheRoot.get(), &connection) != 203)
        showError(QStringLiteral("GetFile"));
}

QString SourceOffSiteInterface::getTemporary(ProjectElement* file)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return {};
    // A private folder of its own, so that no other user can put a file in its place.
    QByteArray pattern = QFile::encodeName(tempDirectory() + QStringLiteral("/orvane-sos-XXXXXX"));
    // mkdtemp replaces the X characters in this buffer with the name it chose and creates the
    // folder for this user alone. The buffer is therefore the real path afterwards.
    if (!::mkdtemp(pattern.data()))
        return {};
    const QString folder = QFile::decodeName(pattern);
    setRequest(project, name, folder);
    connection.leaveWritable = false;
    // No cache is passed, unlike in getLatest: this copy is not the working file and must not
    // count as the version the user has.
    if (sosGetFile(socket, nullptr, &connection) != 203) {
        showError(QStringLiteral("GetFile"));
        // After a failure the folder goes with whatever was written into it; after success it
        // stays, because the returned path lies in it.
        QDir(folder).removeRecursively();
        return {};
    }
    return folder + QLatin1Char('/') + name;
}

void SourceOffSiteInterface::checkOut(ProjectElement* file, const QString&, bool getCopy)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return;
    setRequest(project, name, localFolder(file));
    // The check-out comes first: if the server refuses it, no copy is fetched and the working file
    // stays as it is.
    if (sosCheckOutFile(socket, cacheRoot.get(), &connection) != 304) {
        showError(QStringLiteral("CheckOutFile"));
        return;
    }
    if (getCopy) {
        // Switched on for this one fetch, because a checked-out file is to be edited. It is reset
        // before showError can open a box, so no later request inherits it.
        connection.leaveWritable = true;
        const int got = sosGetFile(socket, cacheRoot.get(), &connection);
        connection.leaveWritable = false;
        if (got != 203)
            showError(QStringLiteral("GetFile"));
    }
}

void SourceOffSiteInterface::undoCheckOut(ProjectElement* file, bool replaceWorkingFile)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return;
    setRequest(project, name, localFolder(file));
    // The working file is replaced after the server has confirmed the undo with 302; a refusal
    // leaves the local edits in place.
    if (sosUndoCheckOut(socket, cacheRoot.get(), &connection) != 302) {
        showError(QStringLiteral("UndoCheckOut"));
        return;
    }
    if (replaceWorkingFile) {
        connection.leaveWritable = false;
        if (sosGetFile(socket, cacheRoot.get(), &connection) != 203)
            showError(QStringLiteral("GetFile"));
    }
}

void SourceOffSiteInterface::checkIn(ProjectElement* file, const QString&)
{
    QString fullPath, project, name;
    if (!locate(file, fullPath, project, name))
        return;
    // The working folder tells the client where the local file lies.
    setRequest(project, name, localFolder(file));
    connection.leaveWritable = false;
    if (sosCheckInFile(socket, cacheRoot.get(), &connection) != 301)
        showError(QStringLiteral("CheckInFile"));
}

void registerSourceOffSiteProvider()
{
    // The key is what sourceControlSessionKey returns for "SourceOffSite", so this must run before
    // a provider is created from that setting. The new object belongs to the provider code that
    // calls the maker, which later deletes it.
    registerSourceControlProvider(QStringLiteral("SOS"), [] { return new SourceOffSiteInterface; });
}
