#pragma once

#include <QString>
#include <QStringList>

class ProjectElement;

// Receives the steps of a build. The build system never starts a process or writes a log
// itself: it prepares one command at a time (working directory, program and arguments,
// environment, the files it writes) and asks the builder to run it, and it sends titles
// and message lines. The IDE's builder shows them in the build log, the command-line
// build tool's builder prints and runs them, and this base ignores everything.
//
// Every operation has a body here, so that a host that cares only for some of them (the
// solution model's change tests only send explanations) need not spell out the others.
class Builder {
public:
    Builder() = default;
    Builder(const Builder&) = delete;
    Builder& operator=(const Builder&) = delete;
    virtual ~Builder() = default;

    // A message line from the solution model (why a target is out of date); it is an
    // explanation, so it goes where explain goes.
    virtual void message(const QString& text) { explain(text); }

    // A titled group of lines for node starts; groups nest. open is true for the
    // per-project titles and false for the titles of single steps.
    virtual void beginGroup(ProjectElement* node, const QString& title, bool open)
    {
        (void)node;
        (void)title;
        (void)open;
    }
    // The innermost open group ends; node is null where a project group with its
    // dependencies ends.
    virtual void endGroup(ProjectElement* node) { (void)node; }

    // Forgets the working directory, command, environment and both file lists.
    virtual void resetCommand() { }
    virtual void setWorkingDirectory(const QString& directory) { (void)directory; }
    // Program first, then its arguments, each one word.
    virtual void setCommand(const QStringList& command) { (void)command; }
    // A command line the user wrote into the solution (an external build or clean
    // command), handed over exactly as stored. A builder that runs commands gives it to
    // the shell as the user's own command; one that only shows commands sees it as a
    // command of one word.
    virtual void setUserCommand(const QString& commandLine) { setCommand({ commandLine }); }
    // name=value items; an empty list means the command inherits the caller's.
    virtual void setEnvironment(const QStringList& assignments) { (void)assignments; }
    // Files the next command writes, shown as the node's outputs. The builder makes sure
    // their directories exist before the command runs.
    virtual void setOutputFiles(const QStringList& files) { (void)files; }
    // Further files the next command writes, not shown; their directories are made too.
    virtual void setSideOutputFiles(const QStringList& files) { (void)files; }
    // Runs the prepared command and returns when it has ended. A command that cannot be
    // started or fails is reported through error and the build system's buildFailed flag;
    // run never throws.
    virtual void run() { }

    // One line each, without a line end.
    virtual void error(const QString& text) { (void)text; }
    // Progress, such as the removal of an output.
    virtual void note(const QString& text) { (void)text; }
    // Low priority, such as an up-to-date notice.
    virtual void detail(const QString& text) { (void)text; }
    // Why something is (re)built.
    virtual void explain(const QString& text) { (void)text; }
    // Called when the build starts on a node; an interactive host processes pending
    // events here, so a cancel request is seen at the next test.
    virtual void poll() { }
    // Whether run really runs the commands, so that the files they write are this build's.
    // A builder that only shows or collects commands answers false, and the build then
    // leaves the files it finds as they are.
    virtual bool runsCommands() const { return false; }

    // The one-line text of a command for display: the program in native form and every
    // argument as it is, each in double quotes when it holds a blank.
    static QString commandLineText(const QStringList& command);
};
