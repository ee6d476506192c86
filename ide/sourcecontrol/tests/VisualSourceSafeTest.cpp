// The SourceSafe provider over a store of the test's own, in a solution whose project
// keeps its files in "src".

#include "ide/sourcecontrol/VisualSourceSafe.h"

#include "core/ProductIdentity.h"
#include "core/tests/SolutionFixture.h"
#include "ide/services/SessionManager.h"
#include "ide/sourcecontrol/core/PasswordCipher.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleListView.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QDomDocument>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <deque>
#include <functional>

static void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QSettings userSettings()
{
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QString::fromUtf8(makerName()),
        QString::fromUtf8(productName()));
}

// What a dialog showed.
struct Shown {
    QString caption;
    QString text;
};

class VssTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        db = tmp.path() + QStringLiteral("/db");
        ASSERT_TRUE(createVssStore(db));
        ASSERT_TRUE(addVssUser(db, QStringLiteral("ann"), QStringLiteral("s3cret")));
        VssDatabase admin;
        ASSERT_TRUE(admin.Open(db + QStringLiteral("/srcsafe.ini"), "ann", "s3cret"));
        VssItem root;
        ASSERT_TRUE(admin.VSSItem(QStringLiteral("$/"), false, root));
        ASSERT_TRUE(root.NewSubproject(QStringLiteral("proj"), QString()));
        QSettings settings = userSettings();
        settings.setValue(QStringLiteral("SourceSafe/Databases/main"), db);
        settings.sync();

        solution = system.newSolution(QStringLiteral("app"), tmp.path() + QStringLiteral("/w"));
        project = system.newProject(solution, QStringLiteral("fw"),
            tmp.path() + QStringLiteral("/w"), QStringLiteral("Executable"));
        ProjectSystem::setElementProperty(project, QStringLiteral("project_directory"),
            QStringLiteral("Common"), QStringLiteral("src"));
        file = new ProjectElement(QStringLiteral("file"));
        file->loadProperty(QStringLiteral("file_name"), QStringLiteral("a.c"));
        project->appendChild(file);
        working = tmp.path() + QStringLiteral("/w/src/a.c");
        write(working, "int a;\n");

        setModalDialogRunner([this](QDialog* dialog) { return answer(dialog); });
    }
    void TearDown() override
    {
        setModalDialogRunner({});
        QSettings settings = userSettings();
        settings.remove(QStringLiteral("SourceSafe"));
    }

    int answer(QDialog* dialog)
    {
        if (auto* login = qobject_cast<VSSLoginDialog*>(dialog)) {
            QStringList names;
            for (int i = 0; i < login->databaseCombo->count(); ++i)
                names.append(login->databaseCombo->itemText(i));
            shown.append({ login->windowTitle(),
                login->userEdit->text() + QLatin1Char('|') + login->passwordEdit->text()
                    + QLatin1Char('|') + names.join(QLatin1Char(',')) });
            if (logins.empty())
                return QDialog::Rejected;
            const QStringList typed = logins.front();
            logins.pop_front();
            login->userEdit->setText(typed[0]);
            login->passwordEdit->setText(typed[1]);
            return QDialog::Accepted;
        }
        if (auto* box = qobject_cast<VindleMessageBox*>(dialog)) {
            shown.append({ box->windowTitle(), box->text() });
            if (replies.empty())
                return box->buttonCode(0);
            const int reply = replies.front();
            replies.pop_front();
            return reply;
        }
        if (auto* chooser = qobject_cast<VSSExplorer*>(dialog)) {
            shown.append({ chooser->windowTitle(), QString() });
            if (onChooser)
                onChooser(chooser);
            if (chosenProject.isEmpty())
                return QDialog::Rejected;
            VindleListView* list = chooser->listView();
            for (QTreeWidgetItemIterator it(list); *it; ++it) {
                if (VSSExplorer::itemPath(*it) == chosenProject)
                    list->setCurrentItem(*it);
            }
            chooser->accept();
            return chooser->result();
        }
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            shown.append({ input->windowTitle(), input->labelText() });
            input->setTextValue(typedName);
            return QDialog::Accepted;
        }
        return QDialog::Rejected;
    }
    void logIn()
    {
        logins.push_back({ "ann", "s3cret" });
        provider.login();
        ASSERT_TRUE(provider.isLoggedIn());
        shown.clear();
    }
    // Maps the solution to $/proj through the chooser, adding the solution file there.
    void mapSolution()
    {
        chosenProject = QStringLiteral("$/proj");
        replies.push_back(VindleMessageBox::Yes);
        QString userText;
        bool checkedOut = false, different = false, old = false;
        EXPECT_TRUE(provider.status(solution, userText, checkedOut, different, old));
        EXPECT_EQ(userText, QLatin1String("$/proj/app.hzp"));
        chosenProject.clear();
        shown.clear();
    }
    struct State {
        bool controlled = false;
        QString userText;
        bool checkedOut = false;
        bool different = false;
        bool old = false;
    };
    State state(ProjectElement* node)
    {
        State s;
        s.controlled = provider.status(node, s.userText, s.checkedOut, s.different, s.old);
        return s;
    }
    QString history(const QString& relative) const
    {
        return QString::fromLatin1(
            readAll(db + QStringLiteral("/data/") + relative + QStringLiteral("/#history")));
    }

    QTemporaryDir tmp;
    QString db, working;
    RecordingBuildSystem buildSystem;
    TestProjectSystem system;
    ProjectElement* solution = nullptr;
    ProjectElement* project = nullptr;
    ProjectElement* file = nullptr;
    VisualSourceSafeInterface provider;
    QList<Shown> shown;
    std::deque<QStringList> logins;
    std::deque<int> replies;
    QString chosenProject;
    QString typedName;
    std::function<void(VSSExplorer*)> onChooser;
};

TEST_F(VssTest, LoginListsTheDatabasesAndAsksAgainAfterAWrongPassword)
{
    logins.push_back({ "ann", "wrong" });
    logins.push_back({ "ann", "s3cret" });
    provider.login();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].caption, QLatin1String("VSS Login"));
    EXPECT_EQ(shown[0].text, QLatin1String("||main"));
    EXPECT_EQ(shown[1].caption, QLatin1String("VSS Login"));
    EXPECT_EQ(shown[1].text, QLatin1String("Invalid user name or password"));
    EXPECT_EQ(shown[2].text, QLatin1String("ann|wrong|main"));
    EXPECT_TRUE(provider.isLoggedIn());
    EXPECT_EQ(provider.databaseFolder(), db);

    // Without any database set up the dialog still shows; Cancel leaves the provider out.
    userSettings().remove(QStringLiteral("SourceSafe"));
    shown.clear();
    provider.login();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QLatin1String("||"));
    EXPECT_FALSE(provider.isLoggedIn());
}

TEST_F(VssTest, TheSessionKeepsTheLoginEncipheredAndTheSolutionsProject)
{
    logIn();
    mapSolution();
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("VSS"));
    provider.saveSession(document, element);
    const QDomElement login = element.firstChildElement(QStringLiteral("Login"));
    EXPECT_EQ(login.attribute(QStringLiteral("database")), db);
    EXPECT_EQ(login.attribute(QStringLiteral("user")), QLatin1String("ann"));
    const QString stored = login.attribute(QStringLiteral("password"));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{16,}$")).match(stored).hasMatch())
        << stored.toStdString();
    EXPECT_FALSE(document.toString().contains(QLatin1String("s3cret")));
    EXPECT_EQ(decryptPassword(stored), QLatin1String("s3cret"));
    const QDomElement root = login.firstChildElement(QStringLiteral("Root"));
    EXPECT_EQ(root.attribute(QStringLiteral("solution")), QLatin1String("app"));
    EXPECT_EQ(root.attribute(QStringLiteral("root")), QLatin1String("$/proj"));

    // Restored: the dialog shows the saved login and its one database; OK logs in and the
    // solution's project is known without the chooser.
    VisualSourceSafeInterface restored;
    logins.push_back({ "ann", "s3cret" });
    restored.loadSession(document, element);
    // Reading the session (at start-up) asks nothing; the window asks once it is shown.
    EXPECT_TRUE(shown.isEmpty());
    EXPECT_FALSE(restored.isLoggedIn());
    restored.restoreLogin();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, "ann|s3cret|" + db);
    EXPECT_TRUE(restored.isLoggedIn());
    QString userText;
    bool c = false, d = false, o = false;
    EXPECT_TRUE(restored.status(solution, userText, c, d, o));
    EXPECT_EQ(shown.size(), 1);

    // Nothing is saved while logged out; a login without a user asks nothing.
    restored.logout();
    QDomElement empty = document.createElement(QStringLiteral("VSS"));
    restored.saveSession(document, empty);
    EXPECT_FALSE(empty.hasChildNodes());
    login.toElement().removeAttribute(QStringLiteral("user"));
    VisualSourceSafeInterface noUser;
    noUser.loadSession(document, element);
    noUser.restoreLogin();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(noUser.isLoggedIn());
}

TEST_F(VssTest, APasswordOutsideLatin1IsNotSavedAndASessionWithOneIsPrivate)
{
    const QString wide = QStringLiteral("пароль-日本");
    ASSERT_TRUE(addVssUser(db, QStringLiteral("bob"), wide));
    logins.push_back({ "bob", wide });
    provider.login();
    ASSERT_TRUE(provider.isLoggedIn());
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1].caption, QLatin1String("Password Not Saved"));
    EXPECT_TRUE(shown[1].text.contains(QLatin1String("asked for it each time")));

    // Saved wrong it would come back as "??????-??": it is left out instead.
    QDomDocument document;
    QDomElement element = document.createElement(QStringLiteral("VSS"));
    provider.saveSession(document, element);
    const QDomElement login = element.firstChildElement(QStringLiteral("Login"));
    EXPECT_EQ(login.attribute(QStringLiteral("user")), QLatin1String("bob"));
    EXPECT_FALSE(login.hasAttribute(QStringLiteral("password")));
    shown.clear();
    VisualSourceSafeInterface restored;
    logins.push_back({ "bob", wide });
    restored.loadSession(document, element);
    restored.restoreLogin();
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_EQ(shown[0].text, "bob||" + db);

    // A Latin-1 password is kept, in the stored form earlier installations read, and the
    // session file that holds it is for its owner only.
    EXPECT_TRUE(passwordIsSavable(QStringLiteral("s3crét")));
    EXPECT_FALSE(passwordIsSavable(wide));
    EXPECT_FALSE(passwordIsSavable(QString(QChar(0))));
    VisualSourceSafeInterface ann;
    logins.push_back({ "ann", "s3cret" });
    ann.login();
    ASSERT_TRUE(ann.isLoggedIn());
    SessionManager manager;
    manager.registerObject(QStringLiteral("VSS"), &ann);
    const QString path = tmp.path() + QStringLiteral("/w/app.hzs");
    ::umask(022);
    ASSERT_TRUE(manager.save(path));
    struct stat mode { };
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &mode), 0);
    EXPECT_EQ(mode.st_mode & 0777, 0600u);
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    EXPECT_TRUE(
        text.contains("password=\"" + encryptPassword(QStringLiteral("s3cret")).toLatin1() + "\""))
        << text.toStdString();
    EXPECT_EQ(encryptPassword(QStringLiteral("s3cret")).size(), 16);
}

TEST_F(VssTest, TheChooserShowsTheProjectsAndMakesNewOnes)
{
    logIn();
    QStringList rows;
    onChooser = [&](VSSExplorer* chooser) {
        VindleListView* list = chooser->listView();
        for (QTreeWidgetItemIterator it(list); *it; ++it)
            rows.append(VSSExplorer::itemPath(*it));
        QTimer::singleShot(0, [] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        typedName = QStringLiteral("fresh");
        chooser->contextMenuRequested(list->topLevelItem(0), QPoint(0, 0), 0);
    };
    chosenProject = QStringLiteral("$/fresh");
    replies.push_back(VindleMessageBox::No);
    EXPECT_FALSE(state(solution).controlled);
    EXPECT_EQ(rows, (QStringList { "$", "$/proj" }));
    ASSERT_GE(shown.size(), 3);
    EXPECT_EQ(shown[1].caption, QLatin1String("New Project"));
    EXPECT_EQ(shown[1].text, QLatin1String("Name:"));
    EXPECT_EQ(
        shown[2].text, QLatin1String("$/fresh does not contain app.hzp do you want to add it?"));
    EXPECT_TRUE(history(QStringLiteral("fresh")).startsWith(QLatin1String("Created\tann\t1\t")));
    EXPECT_TRUE(history(QStringLiteral("fresh")).endsWith(QLatin1String("\tCreated\n")));

    // Declined: the solution's files stay silent and uncontrolled.
    shown.clear();
    EXPECT_FALSE(state(file).controlled);
    EXPECT_FALSE(state(solution).controlled);
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(VssTest, AddingMakesTheMissingProjectsAndChecksTheFileOut)
{
    logIn();
    mapSolution();
    EXPECT_FALSE(state(file).controlled);
    replies.push_back(VindleMessageBox::Yes);
    provider.add(file, QStringLiteral("for the board"));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("Add To Source Control"));
    EXPECT_EQ(shown[0].text, "Add " + working + "\nat $/proj/src/a.c?");
    EXPECT_TRUE(
        history(QStringLiteral("proj/src")).endsWith(QLatin1String("\tfor%20the%20board\n")));
    const QString fileHistory = history(QStringLiteral("proj/src/a.c"));
    EXPECT_TRUE(fileHistory.startsWith(QLatin1String("Added\tann\t1\t")))
        << fileHistory.toStdString();
    EXPECT_TRUE(fileHistory.contains(QLatin1String("\nChecked out\tann\t1\t")));
    EXPECT_TRUE(fileHistory.endsWith(QLatin1String("\tCreated\n")));
    State s = state(file);
    EXPECT_TRUE(s.controlled && s.checkedOut && !s.different && !s.old);
    EXPECT_EQ(s.userText, QLatin1String("$/proj/src/a.c"));

    // Adding it again only says it exists; "&No" adds nothing.
    shown.clear();
    provider.add(file, QString());
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].text, QLatin1String("$/proj/src/a.c already exists"));
}

TEST_F(VssTest, CheckOutWithoutACopyKeepsTheFileAndRemoveAsksFirst)
{
    logIn();
    mapSolution();
    replies.push_back(VindleMessageBox::Yes);
    provider.add(file, QString());
    write(working, "int a = 2;\n");
    provider.checkIn(file, QStringLiteral("two"));
    write(working, "kept\n");
    shown.clear();
    provider.checkOut(file, QString(), false);
    EXPECT_TRUE(shown.isEmpty()) << shown.value(0).text.toStdString();
    EXPECT_EQ(readAll(working), "kept\n");
    State s = state(file);
    EXPECT_TRUE(s.controlled && s.checkedOut && s.different);

    const QString copy = provider.getTemporary(file);
    ASSERT_FALSE(copy.isEmpty());
    EXPECT_TRUE(copy.endsWith(QLatin1String(".c")));
    EXPECT_EQ(readAll(copy), "int a = 2;\n");
    QFile::remove(copy);

    provider.undoCheckOut(file, true);
    EXPECT_EQ(readAll(working), "int a = 2;\n");
    EXPECT_FALSE(state(file).checkedOut);

    replies.push_back(VindleMessageBox::No);
    provider.remove(file);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QLatin1String("Remove From Source Control"));
    EXPECT_EQ(shown[0].text,
        QLatin1String("Are you sure you want to remove\n$/proj/src/a.c\nfrom Source Control?\n"));
    EXPECT_TRUE(state(file).controlled);
    replies.push_back(VindleMessageBox::Yes);
    provider.remove(file);
    EXPECT_FALSE(state(file).controlled);
    EXPECT_EQ(readAll(working), "int a = 2;\n");
}

} // namespace
