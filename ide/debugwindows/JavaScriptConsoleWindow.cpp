#include "ide/debugwindows/JavaScriptConsoleWindow.h"

#include "core/HException.h"
#include "core/ProductIdentity.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/scripting/ScriptWindowHost.h"
#include "ide/shell/scripting/VindleScriptObject.h"
#include "ide/shell/scripting/VindleScriptSystem.h"
#include "ide/widgets/ConsoleWidget.h"
#include "ide/widgets/VindlePopupMenu.h"
#include "script/ESContext.h"
#include "script/ESNativeError.h"

#include <QContextMenuEvent>
#include <QVBoxLayout>

namespace {

JavaScriptConsoleWindow* theConsole = nullptr;

const QString prompt = QStringLiteral(">");

} // namespace

bool scriptOutcomeText(ESContext& context, const ESCompletion& completion, QString& text)
{
    const ESValue value = completion.value;
    if (completion.type == ESCompletionThrow) {
        if (value.type == ESTypeObject && context.errorClass
            && context.hasPrototype(context.errorClass->prototypeObject, value))
            text
                = context.textOrThrownText(context.get(value.object, ESContext::intern("message")));
        else
            text = QStringLiteral("Uncaught exception: ") + context.textOrThrownText(value);
        return true;
    }
    if (value.isUndefined())
        return false;
    text = context.textOrThrownText(value);
    return true;
}

JavaScriptConsoleWindow* JavaScriptConsoleWindow::instance()
{
    return theConsole;
}

JavaScriptConsoleWindow::JavaScriptConsoleWindow(QWidget* parent)
    : QWidget(parent)
    , console(new ConsoleWidget(this))
{
    setObjectName(QStringLiteral("$ide_javascript_console_window"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(console);
    setFocusProxy(console);
    connect(console, &ConsoleWidget::inputReady, this, &JavaScriptConsoleWindow::inputReady);
    console->appendText(QStringLiteral("Tavolen JavaScript Interpreter v1.0.0\n"));
    console->appendText(QStringLiteral("Copyright %1. All rights reserved.\n\n")
                            .arg(QString::fromUtf8(makerName())));
    console->startInput(prompt);

    theConsole = this;
    // What the scripts' Script.Echo writes appears here, without a line end of its own.
    setScriptEchoOutput([](const QString& text) {
        if (theConsole)
            theConsole->appendOutput(text);
    });
}

JavaScriptConsoleWindow::~JavaScriptConsoleWindow()
{
    if (theConsole == this) {
        theConsole = nullptr;
        setScriptEchoOutput({});
    }
}

void JavaScriptConsoleWindow::appendOutput(const QString& text)
{
    console->appendText(text);
}

void JavaScriptConsoleWindow::deleteContext()
{
    context.reset();
}

void JavaScriptConsoleWindow::inputReady(const QString& text)
{
    try {
        if (!context) {
            auto fresh = std::make_unique<ESContext>();
            ESContext::create(nullptr, fresh.get());
            // The main window's script objects, the connected target's among them.
            if (auto* scripts = dynamic_cast<VindleScriptSystem*>(ScriptSystem::instance()))
                if (ScriptWindowHost* host = scripts->host())
                    host->registerScriptClasses(fresh.get());
            context = std::move(fresh);
        }
        const ESCompletion completion = context->evaluate(text);
        QString outcome;
        if (scriptOutcomeText(*context, completion, outcome))
            console->appendText(outcome + QLatin1Char('\n'));
    } catch (const HException& error) {
        console->appendText(QString::fromStdString(error.message) + QLatin1Char('\n'));
    } catch (const ESFatalError& error) {
        console->appendText(QString::fromStdString(error.message) + QLatin1Char('\n'));
    }
    console->startInput(prompt);
}

void JavaScriptConsoleWindow::contextMenuEvent(QContextMenuEvent* event)
{
    auto* menu = new VindlePopupMenu(this, nullptr);
    buildContextMenu(menu);
    menu->exec(event->globalPos());
    delete menu;
}

void JavaScriptConsoleWindow::buildContextMenu(VindlePopupMenu* menu)
{
    console->addContextMenuItems(menu);
    if (!console->historyIsEmpty()) {
        menu->insertSeparator();
        console->addHistoryMenu(menu);
    }
    menu->clearAccels();
}

void registerJavaScriptConsoleWindow()
{
    ShellServices::registerToolWindowFactory(QStringLiteral("JavaScriptConsoleWindow"),
        [](QWidget* parent) { return new JavaScriptConsoleWindow(parent); });
}
