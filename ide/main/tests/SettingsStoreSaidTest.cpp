// A settings store the session cannot write, met as the program starts on a solution named on
// its command line: the refusal that comes while the solution opens, before the window shows,
// is said once, in the status bar and on the Output window's page that opens with it, and the
// store keeps its bytes.

#include "core/GlobalMacros.h"
#include "core/ProjectSystem.h"
#include "ide/main/StartUp.h"
#include "ide/main/VindleApplication.h"
#include "ide/main/tests/ProgramInstallation.h"
#include "ide/main/tests/ProgramStart.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/toolwindows/OutputWindow.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleHost.h"
#include "ide/widgets/VindleStatusBar.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

QString settingsStore()
{
    return QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME"))
        + QStringLiteral("/Tavolen Associates Limited/Orvane for MSP430.ini");
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// The calling thread's file accesses as the plain user while it lives (the program's start
// runs on this thread): the superuser may write any file, which is not the case a user meets.
struct AsPlainUser {
    AsPlainUser()
    {
        // The saved user stays the superuser, so that the thread can be given back.
        active = ::geteuid() == 0
            && ::syscall(SYS_setresuid, uid_t(65534), uid_t(65534), uid_t(0)) == 0;
    }
    ~AsPlainUser()
    {
        if (active)
            ::syscall(SYS_setresuid, uid_t(0), uid_t(0), uid_t(0));
    }
    bool active = false;
};

// Every message the main window's status bar shows, from its start on: a hint that the
// mouse brings up over a tool button takes a message's place at once, so what was said is
// heard here rather than read from the bar afterwards.
class StatusBarMessages : public QObject {
public:
    StatusBarMessages() { qApp->installEventFilter(this); }
    ~StatusBarMessages() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() == QEvent::Polish)
            if (auto* bar = qobject_cast<VindleStatusBar*>(object); bar && !bars.contains(bar)) {
                bars.append(bar);
                connect(bar, &QStatusBar::messageChanged, this, [this](const QString& text) {
                    if (!text.isEmpty())
                        shown.append(text);
                });
            }
        return false;
    }
    QStringList shown;
    QList<QPointer<QStatusBar>> bars;
};

using SettingsStoreSaid = programinstallation::ProgramStartTest;

} // namespace

// Left by a run with sudo (another user's file in another user's folder), or edited by hand
// into lines that are no settings: the program starts on the solution, says once why the
// settings are not saved, keeps every change for the session and leaves the file alone.
TEST_F(SettingsStoreSaid, AStoreTheSessionCannotWriteIsSaidOnceFromTheStartOnASolution)
{
    const QString store = settingsStore();
    const QString folder = QFileInfo(store).path();
    const QString home = QFileInfo(folder).path();
    const QByteArray settings = "[Environment]\nPermit%20Multiple%20Vindle%20Instances=No\n";
    struct Case {
        const char* what;
        QByteArray bytes;
        bool anotherUsers;
        const char* cause;
    } cases[] = {
        { "another user's store", settings, true, "Permission denied" },
        { "a store with a line that is no setting", settings + "this line is no setting\n", false,
            "it does not read as a settings file, which is left alone" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        programinstallation::emptySettingsHome();
        writeBytes(store, c.bytes);
        const QString said = QStringLiteral("The settings are not saved in %1: %2")
                                 .arg(store, QLatin1String(c.cause));
        const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
            | QFileDevice::ExeOther;
        const auto everyone = readOnly | QFileDevice::WriteOwner | QFileDevice::WriteGroup
            | QFileDevice::WriteOther;
        // The superuser starts the program as the plain user, who may read the superuser's
        // store and folders and write neither; a plain user's own are made read-only.
        std::optional<AsPlainUser> plain;
        if (c.anotherUsers) {
            if (::geteuid() == 0) {
                for (const QString& shared : { home, folder, install.path(), work.path() })
                    ASSERT_TRUE(QFile::setPermissions(shared, readOnly)) << shared.toStdString();
                ASSERT_TRUE(QFile::setPermissions(work.path(), everyone));
                ASSERT_TRUE(QFile::setPermissions(store,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                        | QFileDevice::ReadOther));
                plain.emplace();
                ASSERT_TRUE(plain->active);
            } else {
                ASSERT_TRUE(QFile::setPermissions(store, QFileDevice::ReadOwner));
                ASSERT_TRUE(QFile::setPermissions(folder, readOnly));
            }
        }
        const auto writable = qScopeGuard([&] {
            plain.reset();
            QFile::setPermissions(
                home, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
            QFile::setPermissions(folder, everyone);
            QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            // The process keeps the refused changes for a later write of the same file;
            // they are written now, so that the next start in this process meets none.
            QSettings(store, QSettings::IniFormat).sync();
        });

        StatusBarMessages messages;
        ASSERT_NE(
            start({ QStringLiteral("orvane"), work.filePath(QStringLiteral("Sum.hzp")) }), nullptr);
        ASSERT_TRUE(theProjectSystem && theProjectSystem->hasSolution());
        VindleStatusBar* statusBar = main->vindleStatusBar();
        ASSERT_NE(statusBar, nullptr);
        EXPECT_EQ(messages.shown.count(said), 1) << messages.shown.join(u'\n').toStdString();
        auto* output = qobject_cast<OutputWindow*>(findGuiObject(QStringLiteral("OutputWindow")));
        ASSERT_NE(output, nullptr);
        EXPECT_TRUE(output->isVisible());
        EXPECT_TRUE(output->isPaneShown(QStringLiteral("&Build Log")));

        // Changes of the session hold for it, and are not said again.
        QAction* toggle = main->findChild<QAction*>(QStringLiteral("ToggleStatusBar"));
        ASSERT_NE(toggle, nullptr);
        ASSERT_TRUE(toggle->isEnabled());
        toggle->trigger();
        EXPECT_FALSE(statusBar->isVisible());
        toggle->trigger();
        EXPECT_TRUE(statusBar->isVisible());
        // The Output window's key opens it on the page that holds the line.
        QTest::keyClick(main, Qt::Key_O, Qt::ControlModifier | Qt::AltModifier);
        EXPECT_TRUE(output->isVisible());
        EXPECT_TRUE(output->isPaneShown(QStringLiteral("&Build Log")));
        EXPECT_EQ(messages.shown.count(said), 1) << messages.shown.join(u'\n').toStdString();
        const QStringList lines = programinstallation::outputLines();
        EXPECT_EQ(lines.count(said), 1) << lines.join(u'\n').toStdString();
        EXPECT_EQ(lines.filter(QStringLiteral("The settings are not saved")).size(), 1)
            << lines.join(u'\n').toStdString();

        // The exit leaves the store as it was.
        startUp.reset();
        main = nullptr;
        EXPECT_EQ(fileBytes(store), c.bytes);
        EXPECT_TRUE(questions.isEmpty()) << questions.join(u'\n').toStdString();
    }
}
