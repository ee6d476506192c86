#pragma once

#include "script/ESClass.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class ESContext;

// A QObject that scripts see as a global object of its Qt class name, with the builtins
// SetProperty and GetProperty over its Qt properties.
class ESQObject : public QObject, public ESClass {
public:
    enum BuiltinId { SetPropertyId = 0, GetPropertyId = 1 };

    explicit ESQObject(const char* scriptClassName, QObject* parent = nullptr);

    // Puts a plain object named after the Qt class on the global object, read-only, with
    // SetProperty and GetProperty bound to this object, and answers it.
    virtual ESObject* defineScriptClass(ESContext* context);

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;

    // Property access on any QObject, as the two builtins do it; failures are HException.
    static void setObjectProperty(
        ESContext* context, QObject* object, const QString& name, const ESValue& value);
    static ESValue getObjectProperty(ESContext* context, QObject* object, const QString& name);

protected:
    void defineMethod(
        ESContext* context, ESObject* holder, const char* name, int argumentCount, int id);
};

// The script object that writes lines to the console.
class Console : public ESQObject {
    Q_OBJECT
public:
    enum { WriteLineId = 2 };

    Console();

    ESObject* defineScriptClass(ESContext* context) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
};

// The loader's script system: one script context for the whole run, in which Loader,
// Console and the selected target live; script failures come out as HException.
class ConsoleScriptSystem : public QObject {
    Q_OBJECT
public:
    ConsoleScriptSystem();
    ~ConsoleScriptSystem() override;

    // Evaluates text; true on completion. A fatal engine error gives its own text, a
    // thrown Error object its message, any other thrown value "uncaught exception - "
    // and the value.
    bool evaluate(const QString& text, bool flag);
    bool isRunning() const { return running; }
    bool stopRequested() const { return stopRequestedFlag; }

    // The context is made at its first use: most runs of the loader evaluate no script,
    // and building the engine's global objects is a good part of the program's start.
    // The definer adds the host objects to a context just made.
    ESContext* context();
    void setContextDefiner(std::function<void(ESContext*)> definer)
    {
        contextDefiner = std::move(definer);
    }

public slots:
    void requestStop() { stopRequestedFlag = true; }

private:
    bool running = false;
    bool stopRequestedFlag = false;
    std::unique_ptr<ESContext> scriptContext;
    std::function<void(ESContext*)> contextDefiner;
};
