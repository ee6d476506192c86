/*
 * Gives the installer tests their surroundings: private folders reached through environment
 * variables, one shared Qt application, the installer's macros, and objects that answer its modal
 * dialogs. The folders and a listener that renews them are set up during static initialisation,
 * before a test runs. Answers go through a single dialog hook for the whole process, which a
 * helper object sets when it is built and clears when it is destroyed.
 */
#include "InstallerTestSupport.h"

#include "installer/InstallDialogs.h"
#include "installer/InstallMacros.h"
#include "installer/InstallWizard.h"

#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <utime.h>

namespace {

struct TestFolders {
    // Deletes the folder with its contents when the static object is destroyed at normal exit.
    QTemporaryDir root;
    TestFolders()
    {
        qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toLocal8Bit());
        // A platform chosen by whoever runs the tests is kept; otherwise no display is needed.
        // This must be set before the QApplication is created.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }
};

TestFolders& folders()
{
    // Built on the first call, so it is ready even when another static initialiser asks for it
    // first.
    static TestFolders instance;
    return instance;
}

// Every test starts from folders of its own and without remembered answers, so that what
// one test leaves behind (a default application, a settings value, a staged file) cannot
// decide another, in whatever order they run.
class FreshFoldersPerTest : public testing::EmptyTestEventListener {
    // The framework calls this before it constructs the test object, so members of a fixture
    // already see the new folders.
    void OnTestStart(const testing::TestInfo&) override
    {
        // Numbers the folders test1, test2 and so on, so a repeated test gets a new one as well.
        static int count = 0;
        const QString base
            = folders().root.path() + QStringLiteral("/test") + QString::number(++count);
        for (const char* name : { "config", "data" })
            QDir().mkpath(base + QLatin1Char('/') + QLatin1String(name));
        qputenv("XDG_CONFIG_HOME", (base + QStringLiteral("/config")).toLocal8Bit());
        qputenv("XDG_DATA_HOME", (base + QStringLiteral("/data")).toLocal8Bit());
        // Only a test that stages sets DESTDIR, and unsets it again.
        qunsetenv("DESTDIR");
        forgetRememberedAnswers();
    }
};

// Before any test, so nothing reads the real folders first.
[[maybe_unused]] const bool foldersReady = (folders(),
    testing::UnitTest::GetInstance()->listeners().Append(new FreshFoldersPerTest), true);

} // namespace

QString testRoot()
{
    // This stays the same for the whole run; only the environment variables move to a new
    // subfolder for each test.
    return folders().root.path();
}

QApplication& testApplication()
{
    // QApplication keeps references to these for as long as it lives, so they are static.
    static int argc = 1;
    static char name[] = "installer_tests";
    static char* argv[] = { name, nullptr };
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void defineTestMacros()
{
    defineMacros(QStringLiteral("Tavolen Associates Limited"), QStringLiteral("Halvex for MSP430"),
        QStringLiteral("1.4"), testRoot() + QStringLiteral("/source"),
        testRoot() + QStringLiteral("/data/$(Company)/$(Product) $(Version)"),
        QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
        QStringLiteral("$(Company)/$(Product)"));
    // Not the system's rules, even for a test that forgets to name its own.
    InstallMacroTable::instance().define(
        QStringLiteral("UdevRulesDir"), testRoot() + QStringLiteral("/rules.d"), true);
}

DialogAnswers::DialogAnswers(std::function<void(QDialog&)> action)
{
    testApplication();
    setInstallDialogHook([this, action](QDialog& dialog) {
        ++count;
        // Queued before exec() starts, the action runs as soon as the dialog's own event loop
        // does. With the dialog as context, the timer lapses if the dialog is destroyed first.
        QTimer::singleShot(0, &dialog, [&dialog, action] { action(dialog); });
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(-1); });
        return dialog.exec();
    });
}

DialogAnswers::~DialogAnswers()
{
    // Clears the hook instead of restoring an earlier one, so where two helpers overlap, the first
    // to be destroyed ends the answering for both.
    setInstallDialogHook(nullptr);
}

std::function<void(QDialog&)> pressButton(const QString& text)
{
    return [text](QDialog& dialog) {
        // The label must match exactly, with its mnemonic, as in "&Yes". If no button matches,
        // nothing is pressed and the time limit ends the dialog.
        for (QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
            if (button->text() == text)
                button->click();
    };
}

TestApplication::TestApplication(
    InstallConfigurationList* tree, InstallApplication::Mode mode, const QString& license)
{
    // The order matters: the wizard is a widget and needs the QApplication, and the macros are
    // defined before the application is built.
    testApplication();
    defineTestMacros();
    static char name[] = "setup";
    static char* argv[] = { name, nullptr };
    application = std::make_unique<InstallStandardInstallerApplication>(
        1, argv, new ClassicInstallWizard, tree, license);
    // The bare name "setup" alone selects the typical mode, so the wanted mode is set afterwards.
    application->setMode(mode);
}

QString makeTestFolder(const QString& name)
{
    static int count = 0;
    const QString path = testRoot() + QStringLiteral("/") + name + QString::number(++count);
    QDir().mkpath(path);
    return path;
}

void writeFile(const QString& path, const QByteArray& content, qint64 time)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // Failure is not reported here; a test notices it only through its later checks.
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(content);
    // Closed before the time is set, since data flushed later would change the modification time
    // again.
    file.close();
    // Zero is a real time, the epoch; only a negative value leaves the time of writing.
    if (time >= 0) {
        const utimbuf times { time_t(time), time_t(time) };
        ::utime(QFile::encodeName(path).constData(), &times);
    }
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    // A missing file and an empty one both give an empty array, so a test that must tell them
    // apart checks for existence too.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string thrownMessage(const std::function<void()>& action)
{
    try {
        action();
    } catch (const InstallException& e) {
        return e.message().toStdString();
    }
    return "(nothing thrown)";
}

Questions::Questions(std::vector<QString> answerList)
    : answers(std::move(answerList))
{
    testApplication();
    setInstallDialogHook([this](QDialog& dialog) {
        const auto* heading = dialog.findChild<QLabel*>(QStringLiteral("heading"));
        const auto* message = dialog.findChild<QLabel*>(QStringLiteral("message"));
        headings.push_back(heading ? heading->text() : dialog.windowTitle());
        texts.push_back(message ? message->text() : QString());
        // The heading is already stored, so its count is the number of this question. With two
        // answers, the third question takes index min(3, 2) - 1 = 1, the last answer.
        const QString answer
            = answers.empty() ? QString() : answers[std::min(headings.size(), answers.size()) - 1];
        QTimer::singleShot(0, &dialog, [&dialog, answer] {
            for (QPushButton* button : dialog.findChildren<QPushButton*>())
                if (answer.isEmpty() ? button->isDefault() : button->text() == answer) {
                    button->click();
                    return;
                }
            // Reached only when no button matched; the dialog then ends as rejected instead of
            // waiting for the time limit.
            dialog.done(0);
        });
        QTimer::singleShot(5000, &dialog, [&dialog] { dialog.done(-1); });
        return dialog.exec();
    });
}

Questions::~Questions()
{
    setInstallDialogHook(nullptr);
}
