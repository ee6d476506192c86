/*
 * Turns the assembler's command line into settings and checks that a run can start. The
 * constructor registers one handler per option, and parsing runs the handlers, which write
 * straight into the shared settings, preprocessor and source reader. Words passed to argument()
 * collect as source files. readAssemblerCommandLine drives the parse, then tests its results in
 * order and yields either an exit status or -1 to go on.
 */
#include "tools/assembler/HasArgParse.h"

#include "core/ProductIdentity.h"
#include "tools/support/SameFile.h"

#include <cstdlib>

// The handlers capture this and write through the three references, so those objects must outlive
// the parser.
HasArgParse::HasArgParse(Diagnostics& diagnostics, AssemblerSettings& settings,
    Preprocessor& preprocessor, SourceReader& reader)
    : ArgParse(diagnostics)
    , settings(settings)
    , preprocessor(preprocessor)
    , reader(reader)
{
    // The constructor's parameters hide the members of the same name, and only this is captured,
    // hence the explicit this-> in the handlers.
    addOption("-D", JoinedArgument, [this](const char*, const char* text) {
        this->preprocessor.defineFromCommandLine(text, true);
    });
    addOption("-U", JoinedArgument, [this](const char*, const char* text) {
        this->preprocessor.defineFromCommandLine(text, false);
    });
    // The reader and the preprocessor keep separate search lists; adding to both here keeps their
    // directories in the same order.
    addOption("-I", JoinedArgument, [this](const char*, const char* directory) {
        this->reader.userSearch.add(directory);
        this->preprocessor.addUserInclude(directory);
    });
    addOption("-J", JoinedArgument, [this](const char*, const char* directory) {
        this->reader.systemSearch.add(directory);
        this->preprocessor.addSystemInclude(directory);
    });
    addOption("-S", JoinedArgument, [this](const char*, const char* text) {
        this->settings.predefinedSymbols.push_back(parseSymbolDefinition(text));
    });
    // A repeated option overwrites the name, so the count is what later reveals that more than one
    // was given.
    addOption("-o", SeparateArgument, [this](const char*, const char* name) {
        ++outputCount;
        this->settings.outputFile = name;
    });
    static const std::pair<const char*, std::string AssemblerSettings::*> sectionNames[] = {
        { "-Rc,", &AssemblerSettings::codeSection },
        { "-Rd,", &AssemblerSettings::dataSection },
        { "-Rk,", &AssemblerSettings::constSection },
        { "-Rv,", &AssemblerSettings::vectorSection },
        { "-Rz,", &AssemblerSettings::zeroedSection },
    };
    for (const auto& option : sectionNames) {
        // A pointer to member, captured by value, lets one handler body serve the five section
        // options.
        std::string AssemblerSettings::*section = option.second;
        addOption(option.first, JoinedArgument,
            [this, section](const char*, const char* name) { this->settings.*section = name; });
    }
    addOption("-g", [this](const char*, const char*) {
        this->settings.debugInfo = true;
        this->reader.debugInfo = true;
    });
    // Accepted with its joined text and ignored.
    addOption("-m", JoinedArgument, [](const char*, const char*) {});
    // Prints at once but does not end the run; versionShown later decides whether a missing source
    // file is an error.
    addOption("-V", [this](const char*, const char*) {
        writeAssemblerBanner(this->diagnostics.stream);
        this->diagnostics.stream << "Release build on " << __DATE__ << " at " << __TIME__
                                 << std::endl;
        versionShown = true;
    });
    // Both read "warnings shown" first, so "-w" wins over "-we".
    addOption("-w", [this](const char*, const char*) {
        // The reader and the preprocessor hold their own copies of the flag, so the three must
        // change together.
        this->settings.warningsShown = false;
        this->reader.warningsShown = false;
        this->preprocessor.warningsShown = false;
    });
    addOption("-we", [this](const char*, const char*) {
        this->settings.warningsAreErrors = true;
        this->reader.warningsAreErrors = true;
        this->preprocessor.warningsAreErrors = true;
    });
}

void HasArgParse::argument(const char* word)
{
    // An empty word is dropped and so does not count as an input. The pointer is stored, not the
    // text.
    if (word && *word)
        sourceFiles.push_back(word);
}

std::pair<std::string, int32_t> parseSymbolDefinition(const std::string& text)
{
    const std::string::size_type equals = text.find('=');
    // A bare name gives -1, while "A=" reaches the conversion with empty text and gives 0.
    if (equals == std::string::npos)
        return { text, -1 };
    const std::string value = text.substr(equals + 1);
    // strtol picks the base from the prefix as the option wants and stops at the first
    // character that does not fit; the value is then taken to 32 bits.
    const long long number = std::strtoll(value.c_str(), nullptr, 0);
    // Going through uint32_t keeps the low 32 bits: "A=0xFFFFFFFF" gives 4294967295, stored as -1.
    return { text.substr(0, equals), static_cast<int32_t>(static_cast<uint32_t>(number)) };
}

void writeAssemblerBanner(std::ostream& out)
{
    out << "Halvex for MSP430 Assembler   Release " << releaseNumber() << '\n';
    out << "Copyright (c) " << makerName() << ". All rights reserved." << '\n';
    out << '\n';
}

void writeAssemblerUsage(std::ostream& out)
{
    writeAssemblerBanner(out);
    out << "Usage: has [option | file]...\n\n";
    static const char* const lines[] = {
        "-Dname      define the preprocessor symbol 'name'",
        "-Dname=val  define the preprocessor symbol 'name' to be 'val'",
        "-g          enable source-level debug",
        "-Idir       add 'dir' to end of user search path",
        "-Jdir       add 'dir' to end of system search path",
        "-o file     write output to 'file'",
        "-R[cdkvz],x set code, data, constant, vector, or zeroed section name to 'x'",
        "-Sname      define the symbol 'name' to be -1",
        "-Sname=val  define the symbol 'name' to be 'val'",
        "-Uname      undefine the preprocessor symbol 'name'",
        "-V          show version",
        "-w          suppress warnings",
        "-we         treat warnings as errors",
    };
    for (const char* line : lines)
        out << line << '\n';
    out.flush();
}

int readAssemblerCommandLine(
    HasArgParse& options, Diagnostics& diagnostics, int count, const char* const* words)
{
    if (count <= 0) {
        writeAssemblerUsage(diagnostics.stream);
        return 0;
    }
    // Option handlers call into the preprocessor while parsing; a fatal error raised there becomes
    // the exit status.
    try {
        options.parse(count, words);
    } catch (const PreprocessorFatal& fatal) {
        return fatal.status;
    }
    if (diagnostics.errors != 0)
        return 1;
    // Warnings counted during parsing must not carry over into the assembly's totals.
    diagnostics.errors = 0;
    diagnostics.warnings = 0;
    // The version option alone is a successful run; with sources present, the checks go on.
    if (options.versionShown && options.sourceFiles.empty())
        return 0;
    if (options.sourceFiles.empty()) {
        diagnostics.error() << "no input file." << std::endl;
        return 1;
    }
    // An empty name given to "-o" also ends here.
    if (options.assemblerSettings().outputFile.empty()) {
        diagnostics.error() << "no output file." << std::endl;
        return 1;
    }
    // Counts occurrences, so even the same name given twice is refused.
    if (options.outputCount > 1) {
        diagnostics.error() << "more than one output file supplied." << std::endl;
        return 1;
    }
    const std::string& output = options.assemblerSettings().outputFile;
    // The indirect files that named the sources are as much the run's inputs.
    std::vector<std::string> inputs(options.sourceFiles.begin(), options.sourceFiles.end());
    inputs.insert(inputs.end(), options.indirectFiles().begin(), options.indirectFiles().end());
    // Checked before assembly starts, while the inputs are still intact.
    if (const std::string* input = inputOverwrittenBy(output, inputs)) {
        diagnostics.error() << overwriteRefusal(output, *input) << std::endl;
        return 1;
    }
    return -1;
}
