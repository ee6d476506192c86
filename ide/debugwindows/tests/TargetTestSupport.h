#pragma once

#include "ide/debugwindows/MSP430OrvaneWindow.h"
#include "target/simulator/MSP430Monitor.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

class EnvironmentPropertyValue;
class EnvironmentSettings;
class PropertyClass;

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
class TargetScriptHost;

// The simulator with a record of its downloads and connections; it can lose one byte of
// each download, as a target whose programming fails would, and can ask to be polled.
class CountingSimulator : public MSP430Monitor {
    Q_OBJECT

public:
    explicit CountingSimulator(const char* name = "Sim");

    void download(LoadFileInterface* file, const char* fileName, bool checkFits) override;
    bool pollsForDisconnection() override { return polled; }
    bool connectionLost() override { return lost; }

    int downloads = 0;
    bool dropByte = false;
    // Whether the program runs (between the simulator's Running and Stopped states).
    bool running = false;
    bool polled = false;
    bool lost = false;
};

// Stops the program `milliseconds` after it starts to run on sim, however long the build,
// download and verify before the run take; nothing once sim has gone.
void stopWhenRunning(CountingSimulator& sim, int milliseconds = 200);
// Starts debugging the active project and breaks it `milliseconds` later.
void startAndBreakSoon(MSP430OrvaneWindow& w, int milliseconds = 300);
// Waits up to 3 s for the window to show the debugger stopped; whether it did.
bool waitStopped(MSP430OrvaneWindow& w);
// Connects the simulator, starts the active project on it and stops it in its final loop.
bool startStopped(MSP430OrvaneWindow& w, CountingSimulator& sim);

// A real MSP430 main window with its settings in the test's own folder, questions answered
// from a list (the default button when the list is empty) and every question recorded.
class TargetWindowFixture : public ::testing::Test {
protected:
    TargetWindowFixture();
    ~TargetWindowFixture() override;

    // The window, its connections made; the simulator targets of the device table work
    // from the build tree.
    MSP430OrvaneWindow& window();
    // Builds the example solution into the scratch folder with the build tool of this tree
    // and opens it; the executable's path, or empty with the reason in failure.
    QString buildExample(std::string& failure);
    // Copies the files (the solution first) from the folder into the scratch folder, builds
    // the solution there in Debug with the build tool of this tree and opens it; false with
    // the reason in failure.
    bool buildSolution(const QString& folder, const QStringList& files, std::string& failure);
    QString scratchPath(const QString& name) const { return scratch.filePath(name); }
    void setSetting(const QString& key, const QString& value);
    // Defines a target setting ("Target/...") in the store where it is not there yet, as the
    // IDE's settings object does, with its default.
    void defineTargetSetting(const QString& key, const QString& defaultValue);

    QStringList questions;
    QList<int> answers;
    // Whether the user ticks "Don't show this dialog again" in a box that offers it.
    bool tickDontAsk = false;
    QStringList textAnswers;
    QStringList textQuestions;
    // The class names of the dialogs run modally; each is cancelled.
    QStringList dialogs;
    QTemporaryDir scratch;

private:
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<TargetScriptHost> host;
    std::vector<std::unique_ptr<PropertyClass>> targetDefinitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> targetValues;
    std::unique_ptr<MSP430OrvaneWindow> main;
};
