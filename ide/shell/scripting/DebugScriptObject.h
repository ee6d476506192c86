#pragma once

#include "debugger/VariableListBuilder.h"
#include "script/ESClass.h"
#include "script/ESContext.h"

#include <functional>
#include <vector>

struct FrameContext;
class SymbolicDebuggerInterface;

// The debugger that Debug.evaluate asks; set when the main window is created. Without one
// every evaluation gives undefined.
void setScriptDebugger(SymbolicDebuggerInterface* debugger);
SymbolicDebuggerInterface* scriptDebugger();
// The register context in which Debug.evaluate reads registers: the frame the user
// selected while the program is stopped, null otherwise. Without it registers read as
// nothing the target holds.
void setScriptFrameContext(std::function<FrameContext*()> frame);

// Turns the debugger's report of one evaluated expression into one script value: plain
// values as numbers, Booleans and strings, structures as objects and arrays as arrays,
// nested as the debugger reports them. A char array or char pointer comes as one string.
class DebugScriptVariableListBuilder : public VariableListBuilder {
public:
    // Starts an evaluation in the context.
    void prepare(ESContext* context);
    // The outermost value reported, undefined when nothing was.
    ESValue result() const;

    int pointerDisplay(
        const QString& expression, const QString& typeName, int pointerValue, int* count) override;
    int arrayDisplay(const QString& expression, const QString& typeName, int* count) override;
    void addValue(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location) override;
    Parent beginStruct(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endStruct(Parent previous) override;
    Parent beginArray(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endArray(Parent previous) override;

private:
    struct Entry {
        ESHeldValue value;
        int count = 0;
        // A structure with a member of that name keeps the member's value as its length.
        bool hasLengthMember = false;
    };

    ESValue scriptValue(const DebugValue& value);
    void store(const QString& name, const ESValue& value);
    void pushContainer(const QString& name, ESObject* container);
    void closeContainer();

    ESContext* context = nullptr;
    std::vector<Entry> stack;
};

// The handler of the Debug object's methods, with the builder its evaluations use.
class DebugScriptObjectClass : public ESClass {
public:
    enum BuiltinId {
        BreakId = 0,
        GoId = 1,
        StepId = 2,
        StepOutId = 3,
        StepOverId = 4,
        StepToId = 5,
        EvaluateId = 6,
    };

    DebugScriptObjectClass();

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    DebugScriptVariableListBuilder builder;
};

// Defines the global object Debug in the context; its handler is freed with the context.
void installDebugScriptObject(ESContext* context);
