#pragma once

#include <QObject>
#include <QString>

// What a program offers for running scripts: one script at a time, with a way to stop it
// from outside. The IDE's script system implements it; code that only needs to hand a
// script text over (the GUI builder's script menu entries) reaches it through instance().
class ScriptSystem : public QObject {
    Q_OBJECT

public:
    ScriptSystem() = default;
    ~ScriptSystem() override;

    // Runs the text; serveEvents lets the program go on handling its events while the
    // script runs. True when the script ran to its end without an error report.
    virtual bool run(const QString& text, bool serveEvents) = 0;
    virtual bool isRunning() const = 0;
    virtual bool stopRequested() const = 0;

    // The program's one script system, or null when it has none.
    static ScriptSystem* instance();
    static void setInstance(ScriptSystem* system);

public slots:
    virtual void requestStop() = 0;
};
