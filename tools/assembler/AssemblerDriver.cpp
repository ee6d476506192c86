/*
 * Turns a command line into one object file: the handler tables are filled, the options read, each
 * source preprocessed to text and run through the assembler, and the module written out. The
 * sources share one Assembler, one SourceReader and one Preprocessor, so the state these keep
 * spans the whole run. Errors are counted in the shared Diagnostics, and a count other than zero
 * ends the run before the output file is touched.
 */
#include "tools/assembler/AssemblerDriver.h"

#include "core/HException.h"
#include "objfmt/ZelkWriter.h"
#include "tools/assembler/AssemblerCore.h"
#include "tools/assembler/HasArgParse.h"
#include "tools/assembler/Preprocessor.h"
#include "tools/support/SameFile.h"

#include <string>
#include <vector>

namespace {

// The sources' own paths with the files their #include lines named, as the preprocessor
// met them, then every file INCLUDE opened.
std::string dependencyText(const Preprocessor& preprocessor, const SourceReader& reader)
{
    std::string text;
    // The separator goes in only between paths: two paths give "a;b", and no path gives an empty
    // string.
    auto add = [&text](const std::string& path) {
        if (!text.empty())
            text += ';';
        text += path;
    };
    for (const std::string& path : preprocessor.dependencies())
        add(path);
    for (const std::string& path : reader.includeSet)
        add(path);
    return text;
}

} // namespace

int runAssembler(int argc, const char* const* argv, std::ostream& err)
{
    Diagnostics diagnostics(argc > 0 && argv[0] ? argv[0] : "has", err);
    SourceReader reader(diagnostics);
    Assembler assembler(diagnostics, reader);
    assembler.registerDirectives();
    assembler.registerMSP430Mnemonics();
    preprocessorInit();
    Preprocessor preprocessor(diagnostics);

    AssemblerSettings settings;
    HasArgParse options(diagnostics, settings, preprocessor, reader);
    const int status = readAssemblerCommandLine(
        options, diagnostics, argc > 0 ? argc - 1 : 0, argc > 0 ? argv + 1 : argv);
    // Zero or more is a finished run's exit status; a negative value means that there is something
    // to assemble.
    if (status >= 0)
        return status;

    assembler.registerOperatorWords(settings);
    for (const auto& [name, value] : settings.predefinedSymbols)
        assembler.predefineSymbol(name, value);

    try {
        for (const char* source : options.sourceFiles) {
            // Once endFlag is set, the remaining sources are neither preprocessed nor assembled.
            if (assembler.endFlag)
                break;
            const std::string text = preprocessor.preprocessFile(source);
            reader.pushText(text, source, 0);
            assembler.assembleSource();
        }
    } catch (const PreprocessorFatal& fatal) {
        return fatal.status;
    }
    // Both checks can still report errors, so they come before the error count is tested.
    assembler.checkOpenConditionals();
    assembler.expressions.checkDeferredFields();
    if (diagnostics.errors != 0)
        return 1;

    // A file the sources included is as much an input as they are.
    std::vector<std::string> included = preprocessor.dependencies();
    included.insert(included.end(), reader.includeSet.begin(), reader.includeSet.end());
    if (const std::string* input = inputOverwrittenBy(settings.outputFile, included)) {
        diagnostics.error() << overwriteRefusal(settings.outputFile, *input) << std::endl;
        return 1;
    }

    ZelkModule* module = assembler.module();
    // Set before the module is written, so that the list becomes part of the object file.
    module->setAttribute(
        internCString("dependencies", 2), internStdString(dependencyText(preprocessor, reader), 2));
    try {
        ZelkWriter writer;
        writer.writeModule(module);
        // Written beside the target and renamed over it: a failed write never leaves a
        // partial object file, nor spoils an earlier one.
        writer.saveToFile(settings.outputFile);
    } catch (const HException& problem) {
        diagnostics.error() << problem.message << std::endl;
        return 1;
    }
    // Errors counted since the earlier test still make the run fail.
    return diagnostics.errors != 0 ? 1 : 0;
}
