/*
 * Turns a command line into one build of a solution, project or configuration and reports the
 * outcome as an exit code. brunmarMain() creates the settings, parses the words and rejects
 * combinations that make no sense; build() then opens the solution, picks the node to build and
 * hands it to the build system. The settings must exist before parsing, because -D changes them
 * while the words are read. Exceptions from either stage end in brunmarMain(), where they become a
 * message and exit code 1.
 */
#include "cli/Brunmar.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "buildsystem/MSP430ProjectSystem.h"
#include "cli/BrunmarBuilder.h"
#include "core/EnvironmentSettings.h"
#include "core/FileUtils.h"
#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "core/MacroTable.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/SolutionFile.h"

#include <iostream>
#include <memory>

// The handlers keep references to this object's own fields, so it must stay where it is while
// parsing; a copy's handlers would still write to the original. A flag can only be switched on,
// and a text option given twice keeps its last value.
BrunmarArgParse::BrunmarArgParse(Diagnostics& diagnostics)
    : ArgParse(diagnostics)
{
    auto text = [](QString& field) {
        return [&field](const char*, const char* argument) {
            field = QString::fromLocal8Bit(argument ? argument : "");
        };
    };
    auto flag = [](bool& field) { return [&field](const char*, const char*) { field = true; }; };
    addOption("-batch", flag(batch));
    addOption("-clean", flag(clean));
    addOption("-config", SeparateArgument, text(configuration));
    // Runs as soon as the option is met, so several -D options take effect one after another.
    addOption("-D", SeparateArgument,
        [this](const char*, const char* argument) { defineMacro(argument ? argument : ""); });
    addOption("-echo", flag(echo));
    addOption("-help", flag(help));
    addOption("-project", SeparateArgument, text(projectName));
    addOption("-rebuild", flag(rebuild));
    addOption("-show", flag(show));
    addOption("-solution", SeparateArgument, text(solutionName));
    addOption("-verbose", flag(verbose));
}

// Combines the switches into the bits passed to the build system. No switch gives 8, -rebuild
// gives 2 | 8 = 10 and -clean gives 7 | 8 = 15; -verbose takes the 8 away. Since 7 already
// contains 2, adding -rebuild to -clean changes nothing.
int BrunmarArgParse::buildFlags() const
{
    int flags = clean ? 7 : 0;
    if (rebuild)
        flags |= 2;
    if (!verbose)
        flags |= 8;
    return flags;
}

// Receives the words that are not options. If there are several, the last one is used.
void BrunmarArgParse::argument(const char* word)
{
    solutionFile = QString::fromLocal8Bit(word);
}

// The global macros live in the settings store shared with the IDE, so a macro set here
// also holds for later runs and for the IDE.
void BrunmarArgParse::defineMacro(const char* argument)
{
    // Splits at the first '=' only, so "A=b=c" sets A to "b=c". The name is trimmed but the value
    // is kept as typed. Both "A" and "A=" give an empty value, which removes the macro.
    const QString text = QString::fromLocal8Bit(argument);
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    const QString name = (eq < 0 ? text : text.left(eq)).trimmed();
    const QString value = eq < 0 ? QString() : text.mid(eq + 1);
    EnvironmentSettings* settings = EnvironmentSettings::current();
    if (!settings || !settings->globalMacros || name.isEmpty())
        return;
    // The property holds all macros as one list, so it is read, changed and written back as a
    // whole to keep the others.
    MacroMap map = parseMacroList(settings->globalMacros->toStringList());
    if (value.isEmpty())
        map.remove(name);
    else
        map[name] = value;
    settings->globalMacros->setValue(macroMapToList(map));
}

void printBrunmarUsage(std::ostream& out)
{
    out << "Halvex for MSP430 brunmar   Release 1.4\n"
        << "Builds the projects of a solution from the command line\n\n"
        << "\n"
        << "Usage: brunmar [option] project.hzp\n"
        << "\n"
        << "  -batch           batch build\n"
        << "  -config 'name'   build in 'name' configuration\n"
        << "  -clean           remove output files as build occurs\n"
        << "  -D macro=value   set the value of a macro\n"
           "  -echo            show command lines as they are executed\n"
        << "  -project 'name'  build 'name' project\n"
        << "  -rebuild         always do the build step\n"
        << "  -show            show command lines but don't execute them\n"
        << "  -solution 'name' build/batch build 'name' solution\n"
        << "  -verbose         show build information\n"
        << std::flush;
}

namespace {

// Relies on the checks made by brunmarMain(): a solution file and a configuration are given, and
// at most one of the project and solution names. Returns the exit code.
int build(BrunmarArgParse& args, std::ostream& out)
{
    MSP430ProjectSystem projects;
    MSP430BuildSystem system { QStringList() };
    // A default set here serves projects that choose no memory map of their own. The macro in it
    // is left unexpanded and gets its value below, before the solution is opened.
    if (PropertyClass* pc = system.propertyClass(QStringLiteral("linker_memory_map_file")))
        pc->setDefaultValue(QStringLiteral("$(VindleDir)/targets/MSP430F449.xml"));
    if (PropertyClass* pc = system.propertyClass(QStringLiteral("linker_section_placement_file")))
        pc->setDefaultValue(QStringLiteral("$(VindleDir)/targets/section_placement.xml"));
    globalMacroTable.setMacro(QStringLiteral("Platform"), QStringLiteral("msp430"));
    globalMacroTable.setMacro(QStringLiteral("VindleDir"), installDirectory());

    projects.openSolution(args.solutionFile);
    // Showing commands without running them is of use only if they are printed, so -show brings
    // -echo with it.
    if (args.show)
        args.echo = true;
    const int flags = args.buildFlags();

    // Without -project or -solution, the whole opened solution is built.
    ProjectElement* chosen = projects.root();
    if (!args.projectName.isEmpty()) {
        chosen = ProjectSystem::findProject(projects.root(), args.projectName);
        if (!chosen) {
            out << "can't find project '" << args.projectName.toStdString()
                << "' supported projects:\n";
            // An unknown name is answered with the names that would have been accepted, and
            // nothing is built. The solution and configuration checks below do the same.
            const auto& index = projects.projectIndex(nullptr);
            for (auto it = index.cbegin(); it != index.cend(); ++it)
                out << it.key().toStdString() << "\n";
            out << std::flush;
            return 1;
        }
    } else if (!args.solutionName.isEmpty()) {
        const auto& solutions = projects.solutions();
        const auto it = solutions.constFind(args.solutionName);
        if (it == solutions.cend()) {
            out << "can't find solution '" << args.solutionName.toStdString()
                << "' supported solutions:\n";
            for (auto s = solutions.cbegin(); s != solutions.cend(); ++s)
                out << s.key().toStdString() << "\n";
            out << std::flush;
            return 1;
        }
        chosen = it.value();
    }

    // The names are those of the chosen node, so this check has to follow the choice.
    const QStringList configurations = ProjectSystem::configurationNames(chosen, false, false);
    if (!configurations.contains(args.configuration)) {
        out << "can't find configuration '" << args.configuration.toStdString()
            << "' supported configurations:\n";
        for (const QString& c : configurations)
            out << c.toStdString() << "\n";
        out << std::flush;
        return 1;
    }

    BrunmarBuilder builder(args.echo, args.show, system, out);
    const BuildResult result
        = system.build(chosen, args.configuration, &builder, flags, true, args.batch);
    out << std::flush;
    // A failed build must be visible to scripts and make files that run the tool.
    return result == BuildResult::Failed || system.buildFailed ? 1 : 0;
}

} // namespace

int brunmarMain(int argc, char** argv, std::ostream& out, std::ostream& err)
{
    Diagnostics diagnostics(argc > 0 ? argv[0] : "brunmar", err);
    BrunmarArgParse args(diagnostics);
    try {
        EnvironmentSettings settings;
        settings.defineProperties(installDirectory());

        // Calling the tool without arguments counts as a request for help, not as an error, and
        // returns 0.
        if (argc <= 1) {
            printBrunmarUsage(err);
            return 0;
        }
        args.parse(argc - 1, argv + 1);
        // Tested before the error count, so -help next to a bad option still prints the usage and
        // returns 0.
        if (args.help) {
            printBrunmarUsage(err);
            return 0;
        }
        if (diagnostics.errors != 0)
            return 1;
        // Only the first problem found is reported: with -batch and -project but no file, the
        // message is about the two options.
        const char* failure = nullptr;
        if (args.batch && !args.projectName.isEmpty())
            failure = "-batch and -project are exclusive.";
        else if (!args.solutionName.isEmpty() && !args.projectName.isEmpty())
            failure = "-solution and -project are exclusive.";
        else if (args.solutionFile.isEmpty())
            failure = ".hzp file must be specified.";
        else if (args.configuration.isEmpty())
            failure = "-config must be specified.";
        if (failure) {
            diagnostics.error() << failure << std::endl;
            return 1;
        }
        return build(args, out);
    } catch (const HException& e) {
        // Output of the build is flushed before the error is written, so the two appear in the
        // right order when both streams go to one place.
        out << std::flush;
        err << "error: " << e.message << "\n" << std::flush;
    } catch (const SolutionLoadError& e) {
        out << std::flush;
        // Only a syntax error is reported with its line and column; the other kinds name the file
        // instead.
        if (e.kind == SolutionLoadError::SyntaxError)
            err << "load error: bad XML file - " << e.message.toStdString() << " (line " << e.line
                << ", column " << e.column << ")\n";
        else
            err << "load error: " << e.fileName.toStdString() << e.message.toStdString() << "\n";
        err << std::flush;
    } catch (...) {
        out << std::flush;
        err << "Internal error detected\n" << std::flush;
    }
    // Reached only from the handlers above, since each path through the try block returns.
    return 1;
}
