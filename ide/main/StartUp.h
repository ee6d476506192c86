#pragma once

#include <QDate>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class BuildSystem;
class EnvironmentSettings;
class IdeScripts;
class GUIBuilder;
class ProjectSystem;
class SplashScreen;
class VindleApplication;
class VindleWindow;

// A tool window of start-up: the facts from which it is made and placed.
struct ToolWindowRecord {
    const char* progress;
    const char* caption;
    const char* viewCommand;
    int dockSite;
    bool editing;
    bool debug;
    bool fullScreen;
    const char* guiName;
    const char* sessionName;
};

// The tool windows in the order start-up makes them.
const QList<ToolWindowRecord>& toolWindowRecords();

// The index of today's tip: 0 on a first start, the next one on the first start of a day,
// the same one again later that day.
int tipOfTheDayIndex(const QString& storedDate, int storedIndex, const QDate& today);

// A solution is opened from the command line only when the complete extension of its
// file name is exactly "hzp".
bool isSolutionArgument(const QString& argument);

// The IDE's start-up from the environment settings to the shown main window, run in an
// application that exists already. The objects it makes live as long as it does.
class StartUp {
public:
    // arguments: the program's own path first, as argv holds them.
    StartUp(const QStringList& arguments, const QString& installDirectory);
    ~StartUp();

    // Defines every environment setting; the single-instance check needs them.
    EnvironmentSettings* createSettings();
    // The rest of start-up; the main window, or null with the exit status set.
    VindleWindow* run(VindleApplication* application);
    int exitStatus() const { return status; }

    // Shown by the splash screen, when there is one.
    void progress(const QString& text);

private:
    QStringList arguments;
    QString installDir;
    int status = 0;
    std::unique_ptr<EnvironmentSettings> settings;
    std::unique_ptr<ProjectSystem> projects;
    // Project properties of the build, the targets' scripts among them.
    std::unique_ptr<BuildSystem> buildSystem;
    std::unique_ptr<GUIBuilder> builder;
    SplashScreen* splash = nullptr;
    QPointer<VindleWindow> window;
    std::unique_ptr<IdeScripts> scripts;
};

// Registers the factories of the tool windows that the libraries the program links offer.
void registerProgramToolWindows();
// Makes the New File and New Project commands run the project explorer's dialogs, and lets
// those dialogs and the Project menu's additions reach the main window and the explorer.
void registerNewItemDialogs();

// The whole program: the single instance, start-up and the event loop.
int orvaneMain(int argc, char** argv);
