#include "installer/InstallApplication.h"
#include "installer/InstallConfigurationLists.h"
#include "installer/InstallImages.h"
#include "installer/InstallMacros.h"
#include "installer/InstallServices.h"
#include "installer/InstallWizard.h"

#include "platform/BreakSignals.h"
#include "platform/instance/SingleApplication.h"

#include <QFont>
#include <QSocketNotifier>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The toolkit's chatter has no reader in an installer; its failures still reach the
// default handler.
void quietMessages(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg || type == QtInfoMsg || type == QtWarningMsg)
        return;
    qt_message_output(type, context, message);
}

// Until the toolkit has a display, its one failure is that it found none: said in one line,
// and the installer ends with status 1 rather than the toolkit's abort.
void startUpMessages(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtFatalMsg)
        return;
    const QByteArray why = message.contains(QLatin1String("platform plugin"))
        ? QByteArray("no display to show its pages on (set DISPLAY, or run it in a desktop "
                     "session)")
        : message.section(QLatin1Char('\n'), 0, 0).toLocal8Bit();
    std::fprintf(stderr, "setup: cannot start: %s\n", why.constData());
    std::fflush(stderr);
    std::_Exit(1);
}

// The installer as a program, up to the end of its toolkit.
int runInstaller(int argc, char** argv)
{
    qInstallMessageHandler(startUpMessages);
    SingleApplication app(
        argc, argv, QStringLiteral("Tavolen Associates Limited Orvane for MSP430 1.4 Setup"));
    if (app.isRunning()) {
        app.sendMessage(QString(), 5000);
        return 0;
    }
    app.initialize();
    qInstallMessageHandler(quietMessages);
    // SIGTERM and SIGINT do not end the installer where it stands: the handler only notes
    // them, and the event loop hears of them here. What runs stops at its next event point
    // (a copy at its next block), takes back what the run made, and the program then ends
    // by the signal.
    const int breaks = platform::installBreakPipe();
    std::unique_ptr<QSocketNotifier> breakNotifier;
    if (breaks >= 0) {
        breakNotifier = std::make_unique<QSocketNotifier>(breaks, QSocketNotifier::Read);
        QObject::connect(breakNotifier.get(), &QSocketNotifier::activated, [breaks] {
            platform::drainBreakPipe(breaks);
            if (InstallApplication* running = InstallApplication::instance())
                running->stopBySignal();
        });
    }
    QApplication::setFont(QFont(QStringLiteral("Tahoma"), 8));

    defineMacros(QStringLiteral("Tavolen Associates Limited"), QStringLiteral("Halvex for MSP430"),
        QStringLiteral("1.4"), QStringLiteral("$(CurrentDir)"),
        programFilesDirectory() + QStringLiteral("/$(Company)/$(Product) $(Version)"),
        QStringLiteral("$(Company)/$(Product) $(Version)"), QStringLiteral("$(DestDir)/bin"),
        QStringLiteral("$(Company)/$(Product)"));

    auto* wizard = new ClassicInstallWizard(QPixmap());
    app.setActivationWindow(wizard);
    const QString license = QString::fromLatin1(findEmbeddedData(QStringLiteral("License.htm")));

    // The tree lives until the process ends: the hand-over may replace the process before
    // anything after the application is reached.
    auto* configuration = new OrvaneInstallerConfigurationList;
    auto* application = new OrvaneInstallerApplication(argc, argv, wizard, configuration, license);
    application->run();
    const int status = application->exitStatus();
    delete application;
    delete configuration;
    return status;
}

} // namespace

int installerMain(int argc, char** argv)
{
    const int status = runInstaller(argc, argv);
    // Ended by a termination signal: by the same signal, now that it has cleaned up, so that
    // whoever started it sees how it ended.
    if (const int signalNumber = platform::caughtBreakSignal())
        platform::endBySignal(signalNumber);
    return status;
}
