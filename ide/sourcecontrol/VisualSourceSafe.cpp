/*
 * Connects the IDE to a SourceSafe database folder through a login dialog, a project chooser and a
 * provider that carries out the source control commands. A successful login yields one open
 * VssDatabase, which the chooser borrows and the provider uses to look up items. The file commands
 * go through findItem, which turns a local node into a database path and its item; they then act
 * on that item with the node's local path. The path rests on solutionRoots, which holds the
 * database project chosen for a solution and is emptied at login and logout. A session can store
 * the login and these roots, but reconnecting waits for restoreLogin.
 */
#include "ide/sourcecontrol/VisualSourceSafe.h"

#include "core/AtomicFile.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/Path.h"
#include "core/ProductIdentity.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "ide/sourcecontrol/core/PasswordCipher.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleLabel.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"
#include "ide/widgets/VindlePopupMenu.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpacerItem>

#include <cstdlib>
#include <unistd.h>

namespace {

// CustomizeWindowHint switches off Qt's default window decorations, so a dialog gets just the
// title and system menu named here.
constexpr Qt::WindowFlags dialogFlags
    = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;

// Returns the button pressed, which callers compare with Yes. No is both the default and the
// escape button, so a stray Enter or Escape declines.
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

QString localPath(ProjectElement* node)
{
    return node->fileInfo().absoluteFilePath();
}

// A check-out's folder against the working file's folder; Linux file names differ by case.
bool sameFolder(const QString& a, const QString& b)
{
    // Cleaning both sides removes trailing slashes and "." or ".." parts, so "/home/u/app/" equals
    // "/home/u/app". The comparison is of text alone: a symbolic link and its target count as
    // different folders.
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
        == QDir::cleanPath(QDir::fromNativeSeparators(b));
}

// The text comes from the database object even when an item call failed. A null database gives a
// message with a caption and no text.
void showDatabaseError(VssDatabase* database, const QString& caption)
{
    inform(caption, database ? database->errorDescription() : QString());
}

} // namespace

// Returns the registered names and merges name-to-folder pairs into the caller's map. The map is
// not cleared first, so earlier entries stay unless a registered name replaces them.
QStringList sourceSafeDatabases(QMap<QString, QString>& folders)
{
    const std::unique_ptr<QSettings> settings = openUserSettings();
    settings->beginGroup(QStringLiteral("SourceSafe/Databases"));
    QStringList names;
    for (const QString& name : settings->childKeys()) {
        names.append(name);
        folders.insert(name, settings->value(name).toString());
    }
    return names;
}

// Returns an empty string on success and otherwise a text to show the user. An existing entry of
// the same name is overwritten, so the caller must settle name clashes first.
QString registerSourceSafeDatabase(const QString& name, const QString& folder)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(makerName()),
        QString::fromUtf8(productName()));
    // A link, a second hard link or a device in the settings file's place is left alone, as
    // the settings store leaves it (and says so at start-up).
    const QString refusal = ownFileRefusal(settings.fileName());
    if (!refusal.isEmpty())
        return refusal;
    settings.beginGroup(QStringLiteral("SourceSafe/Databases"));
    settings.setValue(name, folder);
    settings.endGroup();
    // setValue only changes the values in memory. sync writes them out, so the status read below
    // can report a failed write.
    settings.sync();
    return settings.status() == QSettings::NoError
        ? QString()
        : QStringLiteral("The settings file %1 cannot be written.").arg(settings.fileName());
}

// --- Login dialog

VSSLoginDialog::VSSLoginDialog(
    QWidget* parent, const QString& user, const QString& password, const QStringList& databases)
    : QDialog(parent, dialogFlags)
{
    setWindowTitle(tr("VSS Login"));
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(7, 7, 7, 7);
    row->setSpacing(4);
    auto* grid = new QGridLayout;
    userEdit = new QLineEdit(user, this);
    passwordEdit = new QLineEdit(password, this);
    passwordEdit->setEchoMode(QLineEdit::Password);
    databaseCombo = new QComboBox(this);
    databaseCombo->setEditable(false);
    databaseCombo->addItems(databases);
    const struct {
        const char* text;
        QWidget* field;
    } rows[] = { { "Username:", userEdit }, { "Password:", passwordEdit },
        { "Databases:", databaseCombo } };
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(tr(rows[i].text), this);
        label->setBuddy(rows[i].field);
        grid->addWidget(label, i, 0);
        grid->addWidget(rows[i].field, i, 1);
    }
    row->addLayout(grid);
    row->addSpacing(10);
    buttonColumn = new QVBoxLayout;
    auto* login = new QPushButton(tr("&Login"), this);
    login->setDefault(true);
    auto* cancel = new QPushButton(tr("Cancel"), this);
    buttonColumn->addWidget(login);
    buttonColumn->addWidget(cancel);
    // The expanding spacer keeps the buttons at the top of the column. It must stay the last
    // entry, since offerNewDatabase inserts by position.
    buttonColumn->addItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding));
    row->addLayout(buttonColumn);
    connect(login, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Kept apart from the constructor because login offers this button and restoreLogin does not. A
// second call does nothing.
void VSSLoginDialog::offerNewDatabase()
{
    if (newDatabaseButton)
        return;
    newDatabaseButton = new QPushButton(tr("&New Database..."), this);
    // Without this, the button could take over Enter when focused, in place of Login.
    newDatabaseButton->setAutoDefault(false);
    newDatabaseButton->setToolTip(
        tr("Make a database in an empty folder, with the user and password typed here as its "
           "first user, or add a folder that holds one"));
    // Position 2 falls after Login (0) and Cancel (1) and before the spacer. A change to the order
    // built in the constructor must be matched here.
    buttonColumn->insertWidget(2, newDatabaseButton);
    connect(newDatabaseButton, &QPushButton::clicked, this, &VSSLoginDialog::newDatabase);
}

// Either adopts a folder that already holds a database or makes one in an empty folder, then
// registers it and selects it in the combo box. The dialog stays open, so the user still has to
// press Login. Each early return leaves the list of databases as it was.
void VSSLoginDialog::newDatabase()
{
    const QString caption = tr("New Database");
    FileChooserRequest request;
    request.kind = FileChooserRequest::ExistingDirectory;
    request.parent = this;
    request.caption = tr("Folder of the SourceSafe database");
    request.start = QDir::homePath();
    const QString chosen = chooseFile(request);
    if (chosen.isEmpty())
        return;
    const QString folder = QDir::cleanPath(QFileInfo(chosen).absoluteFilePath());
    // The presence of srcsafe.ini decides whether the folder counts as a database. If it is there,
    // the store and its users are left alone and only the registration follows. Otherwise the
    // folder must be empty, and hidden entries count as content.
    if (!QFileInfo(folder + QStringLiteral("/srcsafe.ini")).isFile()) {
        // A new database: in an empty folder only, with the typed user as its first user.
        if (!QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            inform(caption,
                tr("%1 holds no database and is not empty.\nChoose an empty folder for a new "
                   "database, or a folder that holds one.")
                    .arg(QDir::toNativeSeparators(folder)));
            return;
        }
        if (userEdit->text().isEmpty()) {
            inform(caption,
                tr("Type the user name and the password of the database's first user, then "
                   "choose New Database... again."));
            return;
        }
        // The store has to exist before a user can be added to it, and the short circuit keeps
        // that order: addVssUser is not tried when createVssStore fails.
        if (!createVssStore(folder)
            || !addVssUser(folder, userEdit->text(), passwordEdit->text())) {
            inform(caption,
                tr("No database could be made in %1.").arg(QDir::toNativeSeparators(folder)));
            return;
        }
    }
    // Registered under the folder's name; a name already taken by another folder gets a number.
    QMap<QString, QString> folders;
    // Names made in this dialog are merged over the registered ones, so a database that could not
    // be saved to the settings still keeps its name from being reused.
    sourceSafeDatabases(folders);
    for (auto entry = made.cbegin(); entry != made.cend(); ++entry)
        folders.insert(entry.key(), entry.value());
    // The root folder "/" has no last component, which is why a fallback name is needed.
    QString name = QFileInfo(folder).fileName();
    if (name.isEmpty())
        name = QStringLiteral("Database");
    const QString base = name;
    // The loop stops at a name that is free or already stands for this folder. With "app"
    // registered for /a/app, choosing /b/app gives "app 2", and choosing /a/app again gives "app"
    // once more.
    for (int n = 2; folders.contains(name) && folders.value(name) != folder; ++n)
        name = base + QStringLiteral(" %1").arg(n);
    const QString refusal = registerSourceSafeDatabase(name, folder);
    if (!refusal.isEmpty())
        inform(caption,
            tr("The database %1 is used for this login but not kept for the next: %2")
                .arg(name, refusal));
    // Recorded even when the registration was refused, because login reads this map to find the
    // folder behind the selected name.
    made.insert(name, folder);
    if (databaseCombo->findText(name) < 0)
        databaseCombo->addItem(name);
    databaseCombo->setCurrentIndex(databaseCombo->findText(name));
}

// --- Project chooser

VSSExplorer::VSSExplorer(VssDatabase* database)
    : QDialog(nullptr, dialogFlags)
    , database(database)
{
    setWindowTitle(tr("Select VSS project"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(7, 7, 7, 7);
    column->setSpacing(6);
    prompt = new VindleLabel(this);
    column->addWidget(prompt);
    list = new VindleListView(this);
    list->setColumnCount(1);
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
    connect(ok, &QPushButton::clicked, this, &VSSExplorer::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The position arrives in viewport coordinates, so it is mapped to the screen for the menu. A
    // click below the last row yields a null item, which the handler ignores.
    connect(list, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QTreeWidgetItem* item = list->itemAt(at);
        contextMenuRequested(item, list->viewport()->mapToGlobal(at), list->columnAt(at.x()));
    });

    // The tree is read once, here. With a null database or an unreadable root the list stays
    // empty, and later changes in the database show only in a newly made chooser.
    VssItem root;
    if (database && database->VSSItem(QStringLiteral("$/"), false, root)) {
        auto* top = new QTreeWidgetItem(list, { QStringLiteral("$") });
        addProjectItems(top, root);
        top->setExpanded(true);
    }
}

void VSSExplorer::setPrompt(const QString& text)
{
    prompt->setText(text);
}

// Walks the whole project tree depth first, adding a row for each subproject and passing over
// files. A project whose items cannot be read simply gets no child rows.
void VSSExplorer::addProjectItems(QTreeWidgetItem* parent, VssItem& project)
{
    VssItems items;
    if (!project.Items(false, items))
        return;
    // The item collection counts from 1, so the last valid index is Count() itself.
    for (int i = 1; i <= items.Count(); ++i) {
        VssItem child;
        if (!items.Item(i, child) || child.Type() != vss::VSSITEM_PROJECT)
            continue;
        auto* row = new QTreeWidgetItem(parent, { child.Name() });
        addProjectItems(row, child);
    }
}

// Climbs from the row to the top, putting each name in front, so row "b" under "a" under "$" gives
// "$/a/b". The result has no trailing slash, and a null item gives an empty string.
QString VSSExplorer::itemPath(const QTreeWidgetItem* item)
{
    QStringList names;
    for (; item; item = item->parent())
        names.prepend(item->text(0));
    return names.join(QLatin1Char('/'));
}

void VSSExplorer::accept()
{
    // The choice is stored before the dialog closes, so selectedProject is ready once the modal
    // run returns.
    chosen = itemPath(list->currentItem());
    QDialog::accept();
}

void VSSExplorer::showError(const QString& caption)
{
    showDatabaseError(database, caption);
}

// Changes the database first and the tree second, so a refused operation leaves the rows matching
// what is stored. Closing the menu without a choice returns a null action, which matches neither
// branch.
void VSSExplorer::contextMenuRequested(QTreeWidgetItem* item, const QPoint& position, int)
{
    if (!item || !database)
        return;
    VindlePopupMenu menu(this);
    QAction* newProject = menu.addAction(tr("New Project"));
    QAction* removeProject = menu.addAction(tr("Remove Project"));
    QAction* chosenAction = menu.exec(position);
    // Project lookups here use a trailing slash, as in "$/a/b/", while itemPath gives none.
    const QString path = itemPath(item) + QLatin1Char('/');
    if (chosenAction == newProject) {
        QInputDialog input(this);
        input.setWindowTitle(tr("New Project"));
        input.setLabelText(tr("Name:"));
        input.setTextEchoMode(QLineEdit::Normal);
        if (runModalDialog(&input) != QDialog::Accepted)
            return;
        const QString name = input.textValue();
        VssItem parent;
        if (!database->VSSItem(path, false, parent)) {
            showError(QStringLiteral("getVSSItem"));
            return;
        }
        if (!parent.NewSubproject(name, QStringLiteral("Created"))) {
            showError(QStringLiteral("NewSubProject"));
            return;
        }
        auto* row = new QTreeWidgetItem(item, { name });
        list->setCurrentItem(row);
        item->setExpanded(true);
    } else if (chosenAction == removeProject) {
        VssItem project;
        if (!database->VSSItem(path, false, project)) {
            showError(QStringLiteral("VSSGetItem"));
            return;
        }
        if (ask(this, QStringLiteral("Remove From Source Control"),
                QStringLiteral("Are you sure you want to remove\n") + path
                    + QStringLiteral("\nfrom Source Control?\n"))
            != VindleMessageBox::Yes)
            return;
        if (!project.setDeleted(true)) {
            showError(QStringLiteral("VSSPutDeleted"));
            return;
        }
        // Deleting the item also takes it out of the tree, together with the rows below it.
        delete item;
    }
}

// --- Provider

VisualSourceSafeInterface::VisualSourceSafeInterface() = default;

VisualSourceSafeInterface::~VisualSourceSafeInterface()
{
    pendingLogin = false;
    pendingRoots.clear();
    dropExplorer();
    solutionRoots.clear();
}

void VisualSourceSafeInterface::dropExplorer()
{
    // The chooser has no parent widget, so nothing else deletes it. It keeps a plain pointer to
    // the open database and must be dropped whenever that database is replaced or closed. Nulling
    // the pointer lets findItem build a new one on demand.
    delete explorer;
    explorer = nullptr;
}

void VisualSourceSafeInterface::showComError(const QString& caption)
{
    showDatabaseError(vssDatabase.get(), caption);
}

// Can be called when not logged in. The roots go too, since their paths have meaning only within
// the database being closed.
void VisualSourceSafeInterface::logout()
{
    if (loggedIn) {
        vssDatabase.reset();
        loggedIn = false;
    }
    dropExplorer();
    solutionRoots.clear();
}

// Ends the current login first, so cancelling the dialog leaves the user logged out. The loop
// shows a new dialog after each failure, refilled with the typed user and password, until a
// database opens or the user cancels. Members are set only after a successful Open.
void VisualSourceSafeInterface::login()
{
    logout();
    QMap<QString, QString> folders;
    const QStringList names = sourceSafeDatabases(folders);
    loggedIn = false;
    QString typedUser;
    QString typedPassword;
    auto candidate = std::make_unique<VssDatabase>();
    QStringList shownNames = names;
    for (;;) {
        VSSLoginDialog dialog(nullptr, typedUser, typedPassword, shownNames);
        dialog.offerNewDatabase();
        if (runModalDialog(&dialog) != QDialog::Accepted)
            break;
        // Databases made in the dialog are copied out before it is destroyed. Should this attempt
        // fail, the next dialog still lists them, even those the settings file refused.
        const QMap<QString, QString> made = dialog.madeDatabases();
        for (auto entry = made.cbegin(); entry != made.cend(); ++entry) {
            folders.insert(entry.key(), entry.value());
            if (!shownNames.contains(entry.key()))
                shownNames.append(entry.key());
        }
        typedUser = dialog.userEdit->text();
        typedPassword = dialog.passwordEdit->text();
        const QString name = dialog.databaseCombo->currentText();
        if (name.isEmpty() || !folders.contains(name)) {
            inform(QStringLiteral("VSS Login"),
                QStringLiteral("No SourceSafe database is set up.\nChoose New Database... to make "
                               "one in an empty folder, or to add a folder that holds one."));
            continue;
        }
        const QString folder = folders.value(name);
        if (candidate->Open(folder + QStringLiteral("/srcsafe.ini"), typedUser, typedPassword)) {
            // The folder is kept rather than the registered name. Sessions therefore store a path,
            // and restoreLogin can open it without consulting the list of databases.
            database = folder;
            user = typedUser;
            password = typedPassword;
            vssDatabase = std::move(candidate);
            loggedIn = true;
            tellPasswordNotSaved(password);
            break;
        }
        inform(QStringLiteral("VSS Login"), candidate->errorDescription());
        // Each attempt starts with a new database object, so nothing carries over from the failed
        // one.
        candidate = std::make_unique<VssDatabase>();
    }
    dropExplorer();
    solutionRoots.clear();
}

// Writes nothing unless logged in. Roots are saved under the solution's name because the node
// pointers used as keys mean nothing in a later run.
void VisualSourceSafeInterface::saveSession(QDomDocument& document, QDomElement& element)
{
    if (!loggedIn)
        return;
    QDomElement login = document.createElement(QStringLiteral("Login"));
    login.setAttribute(QStringLiteral("database"), database);
    login.setAttribute(QStringLiteral("user"), user);
    if (passwordIsSavable(password))
        login.setAttribute(QStringLiteral("password"), encryptPassword(password));
    const QMap<QString, ProjectElement*> solutions
        = theProjectSystem ? theProjectSystem->solutions() : QMap<QString, ProjectElement*>();
    for (auto root = solutionRoots.cbegin(); root != solutionRoots.cend(); ++root) {
        // A reverse lookup from node to name. A root whose solution is no longer open finds no
        // name and is skipped. An empty root, which marks a declined solution, is saved too, so
        // the refusal outlasts the session.
        const QString name = solutions.key(root.key());
        if (name.isNull())
            continue;
        QDomElement child = document.createElement(QStringLiteral("Root"));
        child.setAttribute(QStringLiteral("solution"), name);
        child.setAttribute(QStringLiteral("root"), root.value());
        login.appendChild(child);
    }
    element.appendChild(login);
}

// Only collects values and opens no database. An attribute that is absent leaves the member as it
// was, and without both a database and a user no login is scheduled.
void VisualSourceSafeInterface::loadSession(const QDomDocument&, const QDomElement& element)
{
    loggedIn = false;
    pendingLogin = false;
    pendingRoots.clear();
    const QDomElement login = element.firstChildElement(QStringLiteral("Login"));
    if (login.isNull())
        return;
    if (login.hasAttribute(QStringLiteral("database")))
        database = login.attribute(QStringLiteral("database"));
    if (login.hasAttribute(QStringLiteral("user")))
        user = login.attribute(QStringLiteral("user"));
    if (login.hasAttribute(QStringLiteral("password")))
        password = decryptPassword(login.attribute(QStringLiteral("password")));
    if (database.isEmpty() || user.isEmpty())
        return;
    for (QDomElement root = login.firstChildElement(QStringLiteral("Root")); !root.isNull();
         root = root.nextSiblingElement(QStringLiteral("Root")))
        pendingRoots.append(
            { root.attribute(QStringLiteral("solution")), root.attribute(QStringLiteral("root")) });
    // The login dialog waits until the window is shown (restoreLogin).
    pendingLogin = true;
}

// Needs the solutions to be loaded already, because the saved roots are matched to open solutions
// by name.
void VisualSourceSafeInterface::restoreLogin()
{
    if (!pendingLogin)
        return;
    // Cleared before the dialog runs, so one loaded session prompts at most once, whatever the
    // user answers.
    pendingLogin = false;
    // The combo box holds one entry, the saved folder path itself, so its current text can be used
    // directly as the path to open.
    VSSLoginDialog dialog(nullptr, user, password, { database });
    if (runModalDialog(&dialog) != QDialog::Accepted)
        return;
    database = dialog.databaseCombo->currentText();
    user = dialog.userEdit->text();
    password = dialog.passwordEdit->text();
    if (database.isEmpty())
        return;
    auto candidate = std::make_unique<VssDatabase>();
    if (!candidate->Open(database + QStringLiteral("/srcsafe.ini"), user, password))
        return;
    vssDatabase = std::move(candidate);
    loggedIn = true;
    const QMap<QString, ProjectElement*> solutions
        = theProjectSystem ? theProjectSystem->solutions() : QMap<QString, ProjectElement*>();
    // Names that match no open solution are dropped.
    for (const auto& [name, root] : std::as_const(pendingRoots)) {
        if (ProjectElement* solution = solutions.value(name))
            solutionRoots.insert(solution, root);
    }
    pendingRoots.clear();
}

void VisualSourceSafeInterface::beginStatusUpdate()
{
    // The next prompt then builds a new chooser and reads the project tree again, while prompts
    // within one update share the same one.
    dropExplorer();
}

// Turns a node into its database path and item. For a node other than a file it may run the
// chooser and even add the node to the database, so a mere status query can open dialogs. On
// failure vssPath may still hold the computed path, which add relies on. With report false, only
// the final lookup is silent; errors met while adding are shown regardless.
bool VisualSourceSafeInterface::findItem(
    ProjectElement* node, QString& vssPath, bool report, VssItem& item)
{
    if (!vssDatabase)
        return false;
    if (node->kind() == ProjectElement::File) {
        // A file never opens the chooser: until its solution has a root, it counts as not under
        // source control and vssPath stays untouched.
        const auto root = solutionRoots.constFind(node->solution());
        if (root == solutionRoots.cend())
            return false;
        const QString directory = ProjectSystem::projectDirectoryValue(node->project());
        const QString relative = node->relativeFilePath();
        // With root "$/work", project directory "app" and file "src/main.cpp" the path is
        // "$/work/app/src/main.cpp". An empty project directory is left out to avoid a double
        // slash. Under a declined solution the root is empty, so the path begins with "/" instead
        // of "$".
        vssPath = directory.isEmpty()
            ? *root + QLatin1Char('/') + relative
            : *root + QLatin1Char('/') + directory + QLatin1Char('/') + relative;
    } else {
        const QString name = node->fileInfo().fileName();
        const auto root = solutionRoots.constFind(node);
        if (root != solutionRoots.cend()) {
            if (root->isEmpty())
                return false;
            vssPath = *root + QLatin1Char('/') + name;
        } else {
            if (!explorer)
                explorer = new VSSExplorer(vssDatabase.get());
            explorer->setPrompt(
                QStringLiteral("Select VSS project containing \n") + node->filePath().toString());
            if (runModalDialog(explorer) != QDialog::Accepted) {
                // The empty root records the refusal, so later calls return at once instead of
                // asking again. Only add removes the mark to offer the choice once more.
                solutionRoots.insert(node, QString());
                return false;
            }
            const QString project = explorer->selectedProject();
            vssPath = project + QLatin1Char('/') + name;
            VssItem existing;
            if (!vssDatabase->VSSItem(vssPath, false, existing)) {
                if (ask(nullptr, QString(),
                        project + QStringLiteral(" does not contain ") + name
                            + QStringLiteral(" do you want to add it?"))
                    != VindleMessageBox::Yes) {
                    solutionRoots.insert(node, QString());
                    return false;
                }
                VssItem parent;
                if (!vssDatabase->VSSItem(project + QLatin1Char('/'), false, parent)) {
                    showComError(QStringLiteral("VSSItem"));
                    return false;
                }
                // Add reads the file from disk, so pending changes are saved first.
                if (theProjectSystem)
                    theProjectSystem->saveAll();
                VssItem added;
                if (!parent.Add(localPath(node), QStringLiteral("Created"), 0, &added)) {
                    showComError(QStringLiteral("VSSAdd"));
                    return false;
                }
                // A node just added is checked out straight away to its working path, as add does
                // for files.
                if (!added.CheckOut(
                        QStringLiteral("Created"), localPath(node), vss::VSSFLAG_GETYES)) {
                    showComError(QStringLiteral("VSSCheckout"));
                    return false;
                }
            }
            // Reached only when the node was found or was added and checked out. The error returns
            // above store nothing, so the next call asks again.
            solutionRoots.insert(node, project);
        }
    }
    cleanPath(vssPath);
    if (!vssDatabase->VSSItem(vssPath, false, item)) {
        if (report)
            showComError(QStringLiteral("GetVSSItem"));
        return false;
    }
    return true;
}

// Returns false only when the item cannot be found; later failures still return true with what is
// known by then. If the comparison fails, the caller's value of different is left alone.
bool VisualSourceSafeInterface::status(
    ProjectElement* file, QString& userText, bool& checkedOut, bool& different, bool& oldVersion)
{
    VssItem item;
    if (!findItem(file, userText, false, item))
        return false;
    bool answer = false;
    if (item.IsDifferent(localPath(file), answer))
        different = answer;
    checkedOut = false;
    oldVersion = false;
    int state = vss::VSSFILE_NOTCHECKEDOUT;
    VssCheckouts checkouts;
    // A query that fails midway answers with what was read.
    if (!item.IsCheckedOut(state) || state != vss::VSSFILE_CHECKEDOUT_ME
        || !item.Checkouts(checkouts))
        return true;
    const QString folder = file->fileInfo().absolutePath();
    for (int i = 1; i <= checkouts.Count(); ++i) {
        VssCheckout checkout;
        if (!checkouts.Item(i, checkout))
            break;
        // Only a check-out made into this file's own folder counts. If the same user has the file
        // checked out elsewhere, checkedOut stays false here.
        if (sameFolder(checkout.LocalSpec(), folder)) {
            checkedOut = true;
            int latest = 0;
            // The check-out remembers the version it was made from. With 5 as the latest version
            // and 3 checked out, the working copy is old; equal numbers mean it is current.
            if (item.VersionNumber(latest))
                oldVersion = latest > checkout.VersionNumber();
            break;
        }
    }
    return true;
}

void VisualSourceSafeInterface::getLatest(ProjectElement* file)
{
    QString path;
    VssItem item;
    // With report set, findItem shows its own lookup error and the short circuit skips Get, so one
    // failure does not produce two messages. The commands below follow the same pattern.
    if (findItem(file, path, true, item) && !item.Get(localPath(file), 0))
        showComError(QStringLiteral("Get"));
}

// Fetches the database's copy into a new temporary file and returns its name, or an empty string
// on failure. After success the file is left on disk for the caller.
QString VisualSourceSafeInterface::getTemporary(ProjectElement* file)
{
    QString path;
    VssItem item;
    if (!findItem(file, path, true, item))
        return {};
    // A name of the system's choosing, made by the call that opens it, with the file's
    // suffix.
    const QString suffix = file->fileInfo().suffix();
    const QString tail = suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix;
    QByteArray pattern
        = QFile::encodeName(tempDirectory() + QStringLiteral("/orvane-vss-XXXXXX") + tail);
    // mkstemps needs the length of the fixed tail in bytes, so the encoded form is measured:
    // ".cpp" gives 4. It replaces the XXXXXX in pattern and creates the file in the same step.
    // Only the name is used afterwards, so the descriptor is closed.
    const int fd = ::mkstemps(pattern.data(), int(QFile::encodeName(tail).size()));
    if (fd < 0)
        return {};
    ::close(fd);
    const QString name = QFile::decodeName(pattern);
    if (!item.Get(name, 0)) {
        showComError(QStringLiteral("Get"));
        // The empty file already exists at this point and would be left behind if the fetch
        // failed.
        removeFile(name);
        return {};
    }
    return name;
}

// getCopy decides whether the check-out also fetches the database's version over the working file
// or leaves that file as it is.
void VisualSourceSafeInterface::checkOut(ProjectElement* file, const QString& comment, bool getCopy)
{
    QString path;
    VssItem item;
    if (findItem(file, path, true, item)
        && !item.CheckOut(
            comment, localPath(file), getCopy ? vss::VSSFLAG_GETYES : vss::VSSFLAG_GETNO))
        showComError(QStringLiteral("VSSCheckout"));
}

void VisualSourceSafeInterface::undoCheckOut(ProjectElement* file, bool)
{
    QString path;
    VssItem item;
    if (findItem(file, path, true, item) && !item.UndoCheckOut(localPath(file), 0))
        showComError(QStringLiteral("VSSUndoCheckout"));
}

void VisualSourceSafeInterface::checkIn(ProjectElement* file, const QString& comment)
{
    QString path;
    VssItem item;
    if (findItem(file, path, true, item) && !item.CheckIn(comment, localPath(file), 0))
        showComError(QStringLiteral("VSSCheckin"));
}

// The item is looked up before the question, so the user confirms the exact database path.
void VisualSourceSafeInterface::remove(ProjectElement* file)
{
    QString path;
    VssItem item;
    if (!findItem(file, path, true, item))
        return;
    if (ask(nullptr, QStringLiteral("Remove From Source Control"),
            QStringLiteral("Are you sure you want to remove\n") + path
                + QStringLiteral("\nfrom Source Control?\n"))
        != VindleMessageBox::Yes)
        return;
    if (!item.setDeleted(true))
        showComError(QStringLiteral("VSSPutDeleted"));
}

// Relies on the path findItem leaves behind when the item is not there. After confirmation it
// creates the missing projects along that path, adds the file and checks it out.
void VisualSourceSafeInterface::add(ProjectElement* file, const QString& comment)
{
    QString path;
    VssItem item;
    const QString exists = QStringLiteral(" already exists");
    if (findItem(file, path, false, item)) {
        inform(QStringLiteral("Add To Source Control"), path + exists);
        return;
    }
    // A solution whose project the user declined is offered the chooser again.
    if (path.isEmpty() && file->kind() != ProjectElement::File && solutionRoots.contains(file)) {
        // The mark must go first, because findItem returns at once for a node whose stored root is
        // empty.
        solutionRoots.remove(file);
        if (findItem(file, path, false, item)) {
            inform(QStringLiteral("Add To Source Control"), path + exists);
            return;
        }
    }
    // Without a project of the database there is nothing to add to.
    if (!vssDatabase || !path.startsWith(QLatin1Char('$')))
        return;
    if (ask(nullptr, QStringLiteral("Add To Source Control"),
            QStringLiteral("Add ") + file->filePath().toString() + QStringLiteral("\nat ") + path
                + QLatin1Char('?'))
        != VindleMessageBox::Yes)
        return;
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString projectPath;
    VssItem parent;
    // Stops before the last part, which is the file name. For "$/work/app/main.cpp" it visits
    // "$/", "$/work/" and "$/work/app/", creating those not found inside the one before. "$" has
    // no parent, so if it cannot be read the add ends with an error. Projects created before a
    // later failure remain.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        projectPath += parts[i] + QLatin1Char('/');
        VssItem project;
        if (vssDatabase->VSSItem(projectPath, false, project)) {
            parent = project;
        } else if (parent.isNull() || !parent.NewSubproject(parts[i], comment, &project)) {
            showComError(QStringLiteral("VSSAdd"));
            return;
        } else {
            parent = project;
        }
    }
    VssItem added;
    if (parent.isNull() || !parent.Add(localPath(file), comment, 0, &added)) {
        showComError(QStringLiteral("VSSAdd"));
        return;
    }
    if (!added.CheckOut(QStringLiteral("Created"), localPath(file), vss::VSSFLAG_GETYES))
        showComError(QStringLiteral("VSSCheckout"));
}

void registerVisualSourceSafeProvider()
{
    // The function makes a new, logged-out provider on each call, and "VSS" is the key it is
    // registered under.
    registerSourceControlProvider(
        QStringLiteral("VSS"), [] { return new VisualSourceSafeInterface; });
}
