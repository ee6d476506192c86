/*
 * Builds the small IDE that the script tests run in and answers its modal dialogs without a user.
 * The constructor makes the settings, window and command table, then installs the script system
 * and connects the stop command to it. The destructor takes the installed pointers out before the
 * members they point to are destroyed.
 */
#include "ScriptTestSupport.h"

#include "core/EnvironmentSettings.h"
#include "ide/commands/Actions.h"
#include "ide/widgets/DialogHooks.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleMessageBox.h"

#include <QDialog>

void PrintTo(const Box& box, std::ostream* out)
{
    *out << '"' << box.caption.toStdString() << "\" / \"" << box.text.toStdString() << '"';
}

// The test library finds a printer by the namespace of its argument, so this one must stand in
// Qt's.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

BoxRecorder::BoxRecorder()
{
    setModalDialogRunner([this](QDialog* dialog) {
        auto* box = qobject_cast<VindleMessageBox*>(dialog);
        // Stored before whileShown runs, so the callback already sees it. A dialog of another type
        // gets a null text.
        boxes.push_back({ dialog->windowTitle(), box ? box->text() : QString() });
        if (whileShown)
            whileShown();
        return int(QDialog::Accepted);
    });
}

BoxRecorder::~BoxRecorder()
{
    setModalDialogRunner({});
}

ScriptIde::ScriptIde()
    : settings(std::make_unique<EnvironmentSettings>())
{
    settings->defineProperties(QStringLiteral("/opt/orvane"));
    window = std::make_unique<QMainWindow>();
    actions = new Actions(window.get());
    Actions::setInstance(actions);
    objects = std::make_unique<VindleScriptObject>(window.get());
    scripts.setHost(objects.get());
    ScriptSystem::setInstance(&scripts);
    QObject::connect(actions->javaScriptStopScript, &VindleAction::activated, &scripts,
        &VindleScriptSystem::requestStop);
}

ScriptIde::~ScriptIde()
{
    ScriptSystem::setInstance(nullptr);
    Actions::setInstance(nullptr);
}

bool ScriptIde::runEnabled() const
{
    return actions->javaScriptRunScript->isEnabled();
}

bool ScriptIde::stopEnabled() const
{
    return actions->javaScriptStopScript->isEnabled();
}
