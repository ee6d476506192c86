#pragma once

#include "core/Builder.h"

#include <QString>
#include <QStringList>

#include <ostream>

class BuildSystem;

// The build tool's receiver of build steps: prints group titles indented by nesting
// depth and the build's messages, optionally echoes each command, and runs it through the
// build system's built-in commands or as a child process whose output goes straight to
// the console.
class BrunmarBuilder : public Builder {
public:
    BrunmarBuilder(bool echo, bool show, BuildSystem& system, std::ostream& out);

    void beginGroup(ProjectElement* node, const QString& title, bool open) override;
    void endGroup(ProjectElement* node) override;
    void resetCommand() override;
    void setWorkingDirectory(const QString& text) override;
    void setCommand(const QStringList& list) override;
    void setUserCommand(const QString& commandLine) override;
    void setEnvironment(const QStringList& assignments) override;
    void setOutputFiles(const QStringList& files) override;
    void setSideOutputFiles(const QStringList& files) override;
    void run() override;
    // Not while the commands are only shown.
    bool runsCommands() const override { return !show; }
    void error(const QString& text) override { print(text); }
    void note(const QString& text) override { print(text); }
    void detail(const QString& text) override { print(text); }
    void explain(const QString& text) override { print(text); }

    // indent blanks, the text's printable 8-bit characters (others are dropped), "\n".
    void print(const QString& text);

    int indent = 0;

private:
    bool echo;
    bool show;
    BuildSystem& system;
    std::ostream& out;
    QString directory;
    QStringList commandLine;
    // A command the user wrote into the solution, run by the shell as written.
    bool userCommand = false;
    QStringList environment;
    // The files the coming command writes, removed when it fails.
    QStringList outputFiles;
};
