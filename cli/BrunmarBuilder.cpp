/*
 * Collects one build step through the setters and carries it out in run(): shown only, handed to
 * the standard build system's built-ins, or started as a child process. The setters only store
 * state, apart from making output directories, so resetCommand() has to come before the next step
 * or its environment and output files add to the old ones. run() returns nothing; a failure is
 * recorded in buildFailed of the shared build system.
 */
#include "cli/BrunmarBuilder.h"

#include "buildsystem/StandardBuildSystem.h"
#include "core/BuildSystem.h"
#include "core/ProcessUtils.h"

#include <QFile>
#include <QtGlobal>

#include <cctype>

BrunmarBuilder::BrunmarBuilder(bool echo, bool show, BuildSystem& system, std::ostream& out)
    : echo(echo)
    , show(show)
    , system(system)
    , out(out)
{
}

// Line breaks and tabs inside the text are dropped too, so one call gives one line: with indent 2,
// "a\nb" prints as "  ab". The test for 256 also keeps the argument of isprint in its valid range.
void BrunmarBuilder::print(const QString& text)
{
    std::string line(size_t(indent > 0 ? indent : 0), ' ');
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        if (code < 256 && std::isprint(int(code)))
            line += char(code);
    }
    line += '\n';
    out << line << std::flush;
}

void BrunmarBuilder::beginGroup(ProjectElement*, const QString& title, bool)
{
    indent += 2;
    print(title);
}

void BrunmarBuilder::endGroup(ProjectElement*)
{
    indent -= 2;
}

void BrunmarBuilder::resetCommand()
{
    directory = QString();
    commandLine.clear();
    userCommand = false;
    environment.clear();
    outputFiles.clear();
}

void BrunmarBuilder::setWorkingDirectory(const QString& text)
{
    directory = text;
}

void BrunmarBuilder::setCommand(const QStringList& list)
{
    commandLine = list;
    userCommand = false;
}

void BrunmarBuilder::setUserCommand(const QString& text)
{
    commandLine = QStringList { text };
    userCommand = true;
}

void BrunmarBuilder::setEnvironment(const QStringList& assignments)
{
    environment = assignments;
}

// Appends instead of replacing, so main and side outputs gather in one list and are removed
// together when the command fails.
void BrunmarBuilder::setOutputFiles(const QStringList& files)
{
    for (const QString& f : files) {
        system.makeFileDirectory(f);
        outputFiles.append(f);
    }
}

void BrunmarBuilder::setSideOutputFiles(const QStringList& files)
{
    setOutputFiles(files);
}

void BrunmarBuilder::run()
{
    if (commandLine.isEmpty())
        return;
    if (echo)
        print(commandLine.join(QLatin1Char(' ')));
    if (show)
        return;

    // Built-ins are tried only for generated commands. Text from a built-in counts as its failure
    // message, and empty text means success.
    if (!userCommand) {
        if (auto* standard = dynamic_cast<StandardBuildSystem*>(&system)) {
            QString text;
            if (standard->executeBuiltinCommand(directory, commandLine, text)) {
                if (!text.isEmpty()) {
                    print(text);
                    system.buildFailed = true;
                }
                return;
            }
        }
    }

    // The user's own command line is the user's to interpret, so the shell gets it whole;
    // every generated command goes to the program as an argument vector.
    const QStringList args = userCommand
        ? QStringList { QStringLiteral("/bin/sh"), QStringLiteral("-c"), commandLine.first() }
        : commandLine;

    // The child inherits the environment; assignments of the step are added for it alone.
    struct Saved {
        QByteArray name;
        bool wasSet;
        QByteArray value;
    };
    QList<Saved> saved;
    for (const QString& a : environment) {
        // Splits at the first "=": "A=b=c" sets A to "b=c". Entries without "=" or with nothing
        // before it are skipped.
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        const QByteArray name = a.left(eq).toLocal8Bit();
        saved.append(
            { name, qEnvironmentVariableIsSet(name.constData()), qgetenv(name.constData()) });
        qputenv(name.constData(), a.mid(eq + 1).toLocal8Bit());
    }
    const int code = runProcess(args, true, directory);
    // Undone backwards because a name may be assigned twice. With X unset, "X=1" and "X=2" save
    // "unset" and then "1"; going back restores 1 first and ends with X unset again.
    for (auto it = saved.crbegin(); it != saved.crend(); ++it) {
        if (it->wasSet)
            qputenv(it->name.constData(), it->value);
        else
            qunsetenv(it->name.constData());
    }

    if (code != 0) {
        // A tool that fails after writing would leave an output that looks up to date.
        for (const QString& f : std::as_const(outputFiles))
            QFile::remove(f);
        if (code == -1)
            print(QStringLiteral("can't execute command \"") + commandLine.first()
                + QStringLiteral("\""));
        system.buildFailed = true;
    }
}
