#include "buildsystem/ProcessBuilder.h"

#include "buildsystem/StandardBuildSystem.h"

#include "core/BuildSystem.h"
#include "core/FileUtils.h"
#include "platform/Process.h"

#include <QDir>

#include <string>
#include <vector>

namespace {

// The shell that runs the user's own command lines.
const QString userShell = QStringLiteral("/bin/sh");

} // namespace

ProcessBuilder::ProcessBuilder(BuildSystem& system)
    : system(system)
{
}

void ProcessBuilder::resetCommand()
{
    workingDirectory.clear();
    command.clear();
    userCommand = false;
    environment.clear();
    outputFiles.clear();
    sideOutputFiles.clear();
}

void ProcessBuilder::setWorkingDirectory(const QString& directory)
{
    workingDirectory = directory;
}

void ProcessBuilder::setCommand(const QStringList& c)
{
    command = c;
    userCommand = false;
}

void ProcessBuilder::setUserCommand(const QString& commandLine)
{
    command = { commandLine };
    userCommand = true;
}

void ProcessBuilder::setEnvironment(const QStringList& assignments)
{
    environment = assignments;
}

void ProcessBuilder::setOutputFiles(const QStringList& files)
{
    outputFiles = files;
    for (const QString& f : files)
        system.makeFileDirectory(f);
}

void ProcessBuilder::setSideOutputFiles(const QStringList& files)
{
    sideOutputFiles = files;
    for (const QString& f : files)
        system.makeFileDirectory(f);
}

QStringList ProcessBuilder::processArguments() const
{
    QStringList arguments;
    if (!environment.isEmpty()) {
        // The child gets exactly the listed environment. env(1) starts the program
        // directly; an item that is no assignment would be taken for the program, so only
        // assignments are passed.
        arguments << QStringLiteral("/usr/bin/env") << QStringLiteral("-i");
        for (const QString& a : environment) {
            if (a.indexOf(u'=') > 0)
                arguments.append(a);
        }
    }
    if (userCommand)
        arguments << userShell << QStringLiteral("-c") << command.value(0);
    else
        arguments += command;
    return arguments;
}

void ProcessBuilder::run()
{
    if (command.isEmpty() || command.first().isEmpty()) {
        error(QStringLiteral("Can't start process ") + command.value(0));
        system.buildFailed = true;
        return;
    }
    // With an environment the program is started by env(1), which would take a name that
    // looks like an assignment for one; such a program cannot be started that way.
    if (!environment.isEmpty() && !userCommand && command.first().contains(u'=')) {
        error(QStringLiteral("Can't start process ") + command.first());
        system.buildFailed = true;
        return;
    }
    commandStarting(commandLineText(
        userCommand ? QStringList { userShell, QStringLiteral("-c"), command.value(0) } : command));
    // The build's own commands (cp, chmod, rm, xmlcp, mkhdr) run here, without a process.
    if (!userCommand) {
        if (auto* standard = dynamic_cast<StandardBuildSystem*>(&system)) {
            QString failure;
            const QString directory
                = workingDirectory.isEmpty() ? QDir::currentPath() : workingDirectory;
            if (standard->executeBuiltinCommand(directory, command, failure)) {
                if (!failure.isEmpty()) {
                    error(failure);
                    system.buildFailed = true;
                }
                return;
            }
        }
    }
    int status = 0;
    if (!runProcess(processArguments(), status)) {
        error(QStringLiteral("Can't start process ") + command.first());
        system.buildFailed = true;
        return;
    }
    if (status != 0) {
        // A failed tool may leave a partial output that would look up to date next time.
        for (const QString& f : sideOutputFiles + outputFiles)
            removeFile(f);
        system.buildFailed = true;
    }
}

bool ProcessBuilder::runProcess(const QStringList& arguments, int& status)
{
    std::vector<std::string> argv;
    argv.reserve(static_cast<std::size_t>(arguments.size()));
    for (const QString& a : std::as_const(arguments))
        argv.push_back(a.toStdString());
    platform::ProcessOptions options;
    options.workingDirectory = workingDirectory.toStdString();
    options.captureOutput = true;

    platform::Process process;
    if (!process.start(argv, options))
        return false;
    std::string pending;
    char buffer[4096];
    std::ptrdiff_t n;
    while ((n = process.readOutput(buffer, sizeof buffer)) > 0) {
        pending.append(buffer, static_cast<std::size_t>(n));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            std::string line = pending.substr(0, end);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            outputLine(QString::fromLocal8Bit(line));
            pending.erase(0, end + 1);
        }
    }
    if (!pending.empty())
        outputLine(QString::fromLocal8Bit(pending));
    status = process.wait();
    return true;
}
