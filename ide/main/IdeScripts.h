#pragma once

#include <memory>

class IdeTargetScriptHost;
class VindleScriptSystem;
class VindleWindow;

// The IDE's script system as start-up installs it: the one script system, with the main
// window's script objects, its boxes asked through the shell's questions, the stop
// command connected, the exit check's running query, and the IDE as the targets' script
// host. Everything is uninstalled again when it goes.
class IdeScripts {
public:
    explicit IdeScripts(VindleWindow* window);
    ~IdeScripts();
    IdeScripts(const IdeScripts&) = delete;
    IdeScripts& operator=(const IdeScripts&) = delete;

    VindleScriptSystem& system() { return *scripts; }

private:
    class WindowObjects;
    class RunningQuery;

    std::unique_ptr<VindleScriptSystem> scripts;
    std::unique_ptr<WindowObjects> objects;
    std::unique_ptr<RunningQuery> running;
    std::unique_ptr<IdeTargetScriptHost> targetHost;
};
