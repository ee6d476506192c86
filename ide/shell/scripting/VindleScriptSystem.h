#pragma once

#include "script/ESContext.h"
#include "script/ScriptSystem.h"

#include <QString>

#include <functional>

class ScriptWindowHost;
class VindleScriptSystem;

// The context of one run of the IDE's script system. Before every instruction it lets
// the application handle its pending events, when the run serves them, and ends the run
// once a stop was requested.
class MyESContext : public ESContext {
public:
    MyESContext(VindleScriptSystem& system, bool serveEvents);

    bool keepRunning() override;

private:
    VindleScriptSystem& system;
    bool serveEvents;
};

// The IDE's script system: runs one script at a time, each in a fresh context in which
// the main window defines its script objects, reports script errors in message boxes and
// stops a running script on request. Run is disabled and Stop enabled while a script
// runs.
class VindleScriptSystem : public ScriptSystem {
    Q_OBJECT

public:
    VindleScriptSystem();
    ~VindleScriptSystem() override;

    bool run(const QString& text, bool serveEvents) override;
    // The same, with further objects defined in the context after the main window's.
    bool run(const QString& text, bool serveEvents, const std::function<void(ESContext*)>& define);
    bool isRunning() const override { return running; }
    bool stopRequested() const override { return stopRequestedFlag; }

    // Without a host the context holds only the engine's own objects and the boxes have
    // no parent.
    void setHost(ScriptWindowHost* host) { windowHost = host; }
    ScriptWindowHost* host() const { return windowHost; }

public slots:
    void requestStop() override { stopRequestedFlag = true; }

private:
    void showBox(const QString& caption, const QString& text, bool critical);
    void enableCommands(bool scriptRunning);

    bool running = false;
    bool stopRequestedFlag = false;
    ScriptWindowHost* windowHost = nullptr;
};
