/*
 * Puts one script system into the program's shared places when constructed and takes it out again
 * when destroyed. The window's script objects, the running query and the target script host are
 * built around that system, so it is made first and, as the first member, destroyed last. Calls
 * for the connected target or the active project look at the main window at the moment of the
 * call, through pointers that turn null when the window goes.
 */
#include "ide/main/IdeScripts.h"

#include "core/ProjectSystem.h"
#include "debugger/DebuggerMainWindow.h"
#include "ide/commands/Actions.h"
#include "ide/services/ShellServices.h"
#include "ide/shell/ShellQuestions.h"
#include "ide/shell/VindleWindow.h"
#include "ide/shell/scripting/IdeTargetScriptHost.h"
#include "ide/shell/scripting/VindleScriptObject.h"
#include "ide/shell/scripting/VindleScriptSystem.h"
#include "ide/widgets/VindleAction.h"
#include "ide/widgets/VindleHost.h"
#include "target/interfaces/TargetInterface.h"

#include <QPointer>

// The main window's script objects, whose boxes go through the shell's questions like
// every other box of the main window.
class IdeScripts::WindowObjects : public VindleScriptObject {
public:
    // A main window that debugs also offers the script class of its connected target.
    explicit WindowObjects(VindleWindow* window)
        : VindleScriptObject(
            window, [shown = QPointer<VindleWindow>(window)]() -> TargetInterface* {
                // The cast gives null for a window that is gone and for one that does not debug,
                // so both end as "no target". A target that exists but is not connected is held
                // back as well, and the answer can change from call to call.
                auto* debugging = dynamic_cast<DebuggerMainWindow*>(shown.data());
                TargetInterface* target = debugging ? debugging->targetInterface() : nullptr;
                return target && target->isConnected() ? target : nullptr;
            })
    {
    }

    void showScriptMessage(const QString& caption, const QString& text, bool critical) override
    {
        ShellQuestion question;
        question.icon = critical ? QMessageBox::Critical : QMessageBox::Warning;
        question.parent = scriptMessageParent();
        question.caption = caption;
        question.text = text;
        askUser(question);
    }
};

// Keeps a reference and asks the script system on each call, so it must not outlive that system;
// the member order in IdeScripts sees to this.
class IdeScripts::RunningQuery : public ScriptService {
public:
    explicit RunningQuery(const VindleScriptSystem& scripts)
        : scripts(scripts)
    {
    }
    bool isRunning() const override { return scripts.isRunning(); }

private:
    const VindleScriptSystem& scripts;
};

IdeScripts::IdeScripts(VindleWindow* window)
    : scripts(std::make_unique<VindleScriptSystem>())
    , objects(std::make_unique<WindowObjects>(window))
    , running(std::make_unique<RunningQuery>(*scripts))
{
    scripts->setHost(objects.get());
    ScriptSystem::setInstance(scripts.get());
    ShellServices::setScripts(running.get());
    // Stop Script and the end of a debug session reach it by this name (the main window's
    // wiring).
    registerGuiObject(scripts.get(), QStringLiteral("ScriptSystem"));
    QPointer<VindleWindow> shown = window;
    targetHost = std::make_unique<IdeTargetScriptHost>(
        *scripts,
        [shown]() -> ProjectElement* {
            // The project is looked up anew on each call, so a change of the active project is
            // followed. Null stands for no window, no project system or no open solution.
            if (!shown || !theProjectSystem || !theProjectSystem->root())
                return nullptr;
            return ProjectSystem::findProject(theProjectSystem->root(), shown->activeProject());
        },
        [shown] { return shown ? shown->buildConfiguration() : QString(); });
    setTargetScriptHost(targetHost.get());
}

// Each place is cleared only while it still holds this object's own piece, so one that somebody
// else has installed since stays in force. The body runs before the members are destroyed, so
// these three places do not keep pointers to dead objects.
IdeScripts::~IdeScripts()
{
    if (targetScriptHost() == targetHost.get())
        setTargetScriptHost(nullptr);
    if (ShellServices::scripts() == running.get())
        ShellServices::setScripts(nullptr);
    if (ScriptSystem::instance() == scripts.get())
        ScriptSystem::setInstance(nullptr);
}
