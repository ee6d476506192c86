#pragma once

#include "core/Builder.h"

#include <QString>
#include <QStringList>

class BuildSystem;

// A builder that runs each prepared command as a child process, from its argument
// vector: the program and every argument reach the child as they are, and no shell sees
// them. Only a command line the user wrote into the solution (an external build or clean
// command) is given to the shell, as the user's own command. The console and IDE hosts
// derive their builders from it and decide how titles, messages and output are shown.
class ProcessBuilder : public Builder {
public:
    explicit ProcessBuilder(BuildSystem& system);

    void resetCommand() override;
    void setWorkingDirectory(const QString& directory) override;
    void setCommand(const QStringList& command) override;
    void setUserCommand(const QString& commandLine) override;
    void setEnvironment(const QStringList& assignments) override;
    // The directories of the files are made at once.
    void setOutputFiles(const QStringList& files) override;
    void setSideOutputFiles(const QStringList& files) override;
    // A command that cannot be started is reported as "Can't start process " and the
    // program; one that fails has its output files deleted. Both fail the build. The
    // build system's built-in commands run inside this program instead.
    void run() override;
    bool runsCommands() const override { return true; }

    // The argument vector that run starts.
    QStringList processArguments() const;

protected:
    // Called before the process starts, with the command's text for display.
    virtual void commandStarting(const QString& commandLine) { (void)commandLine; }
    // Each line the command writes to its standard output or error, without its line end.
    virtual void outputLine(const QString& line) { (void)line; }
    // Starts the program of the argument vector in the working directory, hands each line
    // it writes to outputLine and returns once it has ended, with its exit status; false
    // when it cannot be started. An interactive host waits in its event loop instead.
    virtual bool runProcess(const QStringList& arguments, int& status);

    BuildSystem& system;
    QString workingDirectory;
    QStringList command;
    bool userCommand = false;
    QStringList environment;
    QStringList outputFiles;
    QStringList sideOutputFiles;
};
