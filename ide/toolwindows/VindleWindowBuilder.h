#pragma once

#include "buildsystem/ProcessBuilder.h"

class BuildLog;
class BuildMarkServices;
class ProjectElement;

class QProcess;

// The IDE's builder: every step of a build goes to the IDE build log as it happens. A tool
// runs as a child process whose output is read line by line while the event loop keeps
// running, so the log fills as the tool writes and the user can cancel; the main window's
// busy state keeps a second build out meanwhile.
class VindleWindowBuilder : public ProcessBuilder {
public:
    // Without a log the build runs unseen: a main window that has no Output window.
    VindleWindowBuilder(BuildSystem& system, BuildLog* log);

    // Stops the build that runs: its tool, with any program the tool started, is killed,
    // and the build system stops at its next check. With no tool running only the
    // build system is told.
    static void cancel(BuildSystem& system);
    // The tool of the build now running, or null; one build runs at a time.
    static QProcess* currentProcess();

    void beginGroup(ProjectElement* node, const QString& title, bool open) override;
    void endGroup(ProjectElement* node) override;
    // The log resolves the file names that the command's tools print against it.
    void setWorkingDirectory(const QString& directory) override;
    void message(const QString& text) override;
    void error(const QString& text) override;
    void note(const QString& text) override;
    void detail(const QString& text) override;
    void poll() override;
    // The files each command writes go to the explorer with the element being built.
    void setOutputFiles(const QStringList& files) override;
    void setSideOutputFiles(const QStringList& files) override;

    // The explorer that shows what each step built; none at first.
    void setBuildMarks(BuildMarkServices* services) { marks = services; }

    // Feeds one line of tool output into the log, as a running command does.
    void outputLine(const QString& line) override;
    // The error line for a tool that failed without writing an error of its own: the
    // tool, how it ended and the last line it wrote.
    QString silentFailureText(int status) const;

protected:
    void commandStarting(const QString& commandLine) override;
    bool runProcess(const QStringList& arguments, int& status) override;

private:
    BuildLog* log;
    BuildMarkServices* marks = nullptr;
    // The elements whose steps are open, innermost last.
    QList<ProjectElement*> steps;
    // What the running tool wrote: whether a line of it counted as an error, and its last
    // line that was not blank.
    bool toolErrorShown = false;
    QString lastToolLine;
};
