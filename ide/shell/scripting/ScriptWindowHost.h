#pragma once

#include <QString>

class ESContext;
class QWidget;

// What the IDE's script system needs of the main window: its message boxes and the main
// window's script objects, defined anew in the context of every run.
class ScriptWindowHost {
public:
    virtual ~ScriptWindowHost() = default;

    virtual QWidget* scriptMessageParent() = 0;
    virtual void registerScriptClasses(ESContext* context) = 0;
    // A box with one OK button, critical or a warning; the kit's message box, parented
    // to scriptMessageParent, unless the main window asks its own way.
    virtual void showScriptMessage(const QString& caption, const QString& text, bool critical);
};

// The kit's message box with one OK button, run through the kit's modal dialog hook.
void showScriptMessageBox(
    QWidget* parent, const QString& caption, const QString& text, bool critical);
