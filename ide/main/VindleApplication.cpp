#include "ide/main/VindleApplication.h"

#include "core/FileUtils.h"
#include "core/HException.h"
#include "core/ProductIdentity.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"

#include <QDir>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QScopedValueRollback>

#include <optional>

VindleApplication::VindleApplication(int& argc, char** argv)
    : SingleApplication(argc, argv, instanceIdentifier())
{
    // The installation's own plug-ins first, then the system's, whose platform plug-ins the
    // program needs to run at all.
    setLibraryPaths({ installDirectory() + QStringLiteral("/bin"),
        QLibraryInfo::path(QLibraryInfo::PluginsPath) });
    connect(this, &SingleApplication::messageReceived, this, &VindleApplication::takeMessage);
    // The installed menu entry's file name: the desktop shows the windows under it.
    setDesktopFileName(QString::fromUtf8(desktopEntryId()));
}

VindleApplication::~VindleApplication() = default;

QString VindleApplication::instanceIdentifier()
{
    return QString::fromUtf8(makerName()) + QLatin1Char(' ') + QString::fromUtf8(productName())
        + QLatin1Char(' ') + QString::fromUtf8(releaseNumber());
}

void VindleApplication::setMessageReceiver(std::function<void(const QString&)> receiver)
{
    deliver = std::move(receiver);
    while (deliver && !pending.isEmpty())
        deliver(pending.takeFirst());
}

void VindleApplication::takeMessage(const QString& message)
{
    if (deliver)
        deliver(message);
    else
        pending.append(message);
}

bool VindleApplication::notify(QObject* receiver, QEvent* event)
{
    const QEvent::Type type = event->type();
    // A press reaches notify once for its window and again for the focus widget the window
    // hands it to (and a widget may pass it on further): only the first delivery asks for
    // help, so that one press is one request.
    std::optional<QScopedValueRollback<bool>> delivering;
    if ((type == QEvent::KeyPress || type == QEvent::ShortcutOverride)
        && VindleWindow::instance()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier
            && mouseButtons() == Qt::NoButton) {
            // The key goes to the focus widget as well, so it is kept from the F1 command's
            // shortcut, which would swallow it.
            event->accept();
            if (type == QEvent::KeyPress && event->spontaneous() && !deliveringHelpKey) {
                VindleWindow::instance()->helpHelpClicked();
                delivering.emplace(deliveringHelpKey, true);
            }
        }
    }
    try {
        return SingleApplication::notify(receiver, event);
    } catch (const HException& error) {
        if (VindleWindow* window = VindleWindow::instance())
            window->displayError(QString::fromStdString(error.message));
    } catch (const VindleCancelException&) {
    } catch (...) {
        ShellQuestion question;
        question.icon = QMessageBox::Critical;
        question.caption = QStringLiteral("Unrecoverable failure");
        question.text = QStringLiteral("Internal error detected");
        askUser(question);
        exit(1);
    }
    return false;
}
