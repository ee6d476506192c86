#pragma once

#include "ide/shell/scripting/ScriptWindowHost.h"
#include "script/ESClass.h"

#include <functional>

class ESContext;
class ESObject;
class TargetInterface;

// Where Script.Echo of the IDE's script contexts writes (the JavaScript console); without
// an output each text goes to standard output as a line.
void setScriptEchoOutput(std::function<void(const QString&)> output);

// The main window's part in every script context of the IDE: the read-only global object
// Vindle with Delay and SetError, the Script (WScript) object, the breakpoint window's
// object, Debug, and the connected target's TargetInterface object. The main window owns
// one and hands it to the script system as its host.
class VindleScriptObject : public ESClass, public ScriptWindowHost {
public:
    enum BuiltinId { DelayId = 0, SetErrorId = 1 };

    // window parents the script system's boxes; connectedTarget answers the target whose
    // script class scripts see, or null.
    explicit VindleScriptObject(
        QWidget* window = nullptr, std::function<TargetInterface*()> connectedTarget = {});
    ~VindleScriptObject() override;

    QWidget* scriptMessageParent() override { return window; }
    void registerScriptClasses(ESContext* context) override;
    // Makes Vindle in the context and answers it.
    virtual ESObject* defineScriptPrototype(ESContext* context);

    // The breakpoint window defines its script object through this, once it has one.
    void setBreakpointObjectDefiner(std::function<void(ESContext*)> definer)
    {
        breakpointObject = std::move(definer);
    }

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;

private:
    QWidget* window;
    std::function<TargetInterface*()> connectedTarget;
    std::function<void(ESContext*)> breakpointObject;
};
