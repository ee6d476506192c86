#pragma once

class ESContext;
class QWidget;

// What the IDE's script system needs of the main window: the parent of its message boxes
// and the main window's script objects, defined anew in the context of every run.
class ScriptWindowHost {
public:
    virtual ~ScriptWindowHost() = default;

    virtual QWidget* scriptMessageParent() = 0;
    virtual void registerScriptClasses(ESContext* context) = 0;
};
