#pragma once

#include "ide/shell/scripting/VindleScriptObject.h"
#include "ide/shell/scripting/VindleScriptSystem.h"

#include <QMainWindow>
#include <QString>

#include <memory>
#include <ostream>
#include <vector>

class Actions;
class EnvironmentSettings;

// A message box as the user saw it.
struct Box {
    QString caption;
    QString text;
    bool operator==(const Box&) const = default;
};
void PrintTo(const Box& box, std::ostream* out);

// Answers every modal box with OK while it lives, and keeps what each one said.
class BoxRecorder {
public:
    BoxRecorder();
    ~BoxRecorder();
    std::vector<Box> boxes;
    // Runs while a box is up, before it is answered.
    std::function<void()> whileShown;
};

// The IDE as far as scripts see it: a main window with its command table, the script
// system installed as the program's one, with the main window's script objects as host.
struct ScriptIde {
    ScriptIde();
    ~ScriptIde();

    bool runEnabled() const;
    bool stopEnabled() const;

    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<QMainWindow> window;
    Actions* actions = nullptr;
    std::unique_ptr<VindleScriptObject> objects;
    VindleScriptSystem scripts;
    BoxRecorder recorder;
};

// Readable texts in the tests' failure reports.
QT_BEGIN_NAMESPACE
void PrintTo(const QString& text, std::ostream* out);
QT_END_NAMESPACE
