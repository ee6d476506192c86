/*
 * Runs script text in a context built for that run and turns script errors into message boxes. An
 * accepted run clears the stop flag, lets the window host and then the caller define objects,
 * switches the commands and evaluates the text. A guard undoes this on every way out. The stop
 * flag ties the two classes together: requestStop sets it and the context's keepRunning reads it
 * through the system.
 */
#include "ide/shell/scripting/VindleScriptSystem.h"

#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "ide/commands/Actions.h"
#include "ide/shell/scripting/ScriptWindowHost.h"
#include "ide/widgets/VindleAction.h"
#include "script/ESNativeError.h"
#include "script/ESNativeGlobal.h"

#include <QCoreApplication>

#include <memory>

MyESContext::MyESContext(VindleScriptSystem& system, bool serveEvents)
    : system(system)
    , serveEvents(serveEvents)
{
}

bool MyESContext::keepRunning()
{
    // Serving events lets a Stop command reach requestStop while the script occupies this thread.
    // The flag is read afterwards, so a stop handled in these events counts at once.
    if (serveEvents)
        QCoreApplication::processEvents();
    return !system.stopRequested();
}

VindleScriptSystem::VindleScriptSystem() = default;

VindleScriptSystem::~VindleScriptSystem() = default;

bool VindleScriptSystem::run(const QString& text, bool serveEvents)
{
    return run(text, serveEvents, {});
}

bool VindleScriptSystem::run(
    const QString& text, bool serveEvents, const std::function<void(ESContext*)>& define)
{
    // Events served by a running script can lead back here. This return must stay ahead of the
    // guard below, whose destructor would otherwise mark the first run as idle.
    if (running) {
        showBox(QStringLiteral("Error"), QStringLiteral("Script already running."), true);
        return false;
    }
    running = true;
    stopRequestedFlag = false;
    // Declared before the guard that refers to it: locals are destroyed in reverse order, so the
    // guard still finds it alive.
    std::unique_ptr<MyESContext> context;
    // Every way out of the run, an exception that a host object lets out included, leaves
    // the system idle with the commands restored.
    struct Cleanup {
        VindleScriptSystem& system;
        std::unique_ptr<MyESContext>& context;
        ~Cleanup()
        {
            system.running = false;
            context.reset();
            system.enableCommands(false);
        }
    } cleanup { *this, context };

    context = std::make_unique<MyESContext>(*this, serveEvents);
    ESContext::create(nullptr, context.get());
    QString installation = globalMacroTable.macroValue(QStringLiteral("VindleDir"));
    if (installation.isEmpty())
        installation = installDirectory();
    context->globalClass->addLoadPath(installation + QStringLiteral("/bin"));
    if (windowHost)
        windowHost->registerScriptClasses(context.get());
    if (define)
        define(context.get());
    enableCommands(true);

    // Only ESFatalError is caught here. The HException thrown by Vindle.SetError passes on to the
    // caller, after the guard has cleaned up.
    try {
        const ESCompletion completion = context->evaluate(text);
        if (completion.type != ESCompletionThrow)
            return true;
        const ESValue thrown = completion.value;
        QString message;
        // A thrown object that inherits from the error prototype shows just its message property;
        // any other thrown value shows its text behind the prefix.
        if (thrown.type == ESTypeObject && context->errorClass
            && context->hasPrototype(context->errorClass->prototypeObject, thrown))
            message = context->textOrThrownText(
                context->get(thrown.object, ESContext::intern("message")));
        else
            message = QStringLiteral("Uncaught exception: ") + context->textOrThrownText(thrown);
        showBox(QStringLiteral("Script Runtime Error"), message, true);
    } catch (const ESFatalError& e) {
        showBox(QStringLiteral("Script Fatal Error"), QString::fromStdString(e.message), true);
    }
    return false;
}

void VindleScriptSystem::showBox(const QString& caption, const QString& text, bool critical)
{
    if (windowHost)
        windowHost->showScriptMessage(caption, text, critical);
    else
        showScriptMessageBox(nullptr, caption, text, critical);
}

void VindleScriptSystem::enableCommands(bool scriptRunning)
{
    Actions* actions = Actions::instance();
    if (!actions)
        return;
    if (actions->javaScriptStopScript)
        actions->javaScriptStopScript->setEnabled(scriptRunning);
    if (actions->javaScriptRunScript)
        actions->javaScriptRunScript->setEnabled(!scriptRunning);
}
