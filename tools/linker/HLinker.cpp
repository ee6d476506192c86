/*
 * Carries out one link, from the command line's words to the written output. The run method fixes
 * the order: load objects and libraries, collect publics, mark what the entry symbol reaches, move
 * that into a single output module, resolve addresses, encode and write. The steps share the
 * module lists, the output module and the diagnostics; errors may pile up there until a checkpoint
 * in run ends the link with LinkerExit. A partial link marks everything and skips the standard
 * symbols, the optimizer, LINKIF and encoding.
 */
#include "tools/linker/HLinker.h"

#include "core/HException.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkReader.h"
#include "tools/linker/HOptimizer.h"
#include "tools/support/SameFile.h"

#include <algorithm>
#include <ostream>

const InternedString* internName(const std::string& text)
{
    return internStdString(text, 2);
}

HLinker::HLinker(LinkerDiagnostics& diagnostics, std::ostream& out)
    : diagnostics(diagnostics)
    , out(out)
{
}

HLinker::~HLinker()
{
    // Every input module has a pool of its own; what the link made itself lies in the
    // output module's pool, which also holds the input modules' own records.
    std::set<ZelkModule*> released;
    for (const std::vector<ZelkModule*>* list : { &objectModules, &libraryModules }) {
        for (ZelkModule* module : *list) {
            // The set keeps a module that is listed more than once from having its pool released
            // twice.
            if (released.insert(module).second)
                releaseModulePool(module);
        }
    }
    if (checksumModule && released.insert(checksumModule).second)
        releaseModulePool(checksumModule);
    // Released last, because the loops above still read the module records that lie in this pool.
    if (outputModule)
        releaseModulePool(outputModule);
}

void HLinker::progress(const char* text)
{
    if (verbose)
        out << text << std::endl;
}

void HLinker::optionalWarning(const std::string& text)
{
    // Suppression is tested first, so a suppressed warning is not turned into an error either.
    if (suppressWarnings)
        return;
    if (warningsAsErrors)
        diagnostics.error(text);
    else
        diagnostics.warning(text);
}

ZelkModule* HLinker::readModule(const HByteStream& stream, const std::string& shownName)
{
    try {
        ZelkMSP430Reader reader(stream, false);
        // Data runs are items of their own kind, which the optimizer's passes would see
        // where the lone items stood; the fixed steps of a plain link see no difference.
        reader.setDataRuns(!optimizer || !optimizer->runsPasses());
        if (ZelkModule* module = reader.read())
            return module;
        // Caught just below, so a reader that returns no module is reported with the file's name
        // like any malformed file.
        throw HException("bad object file: no module");
    } catch (const HException& failure) {
        diagnostics.fatal(failure.message + " [" + shownName + "]");
        throw LinkerExit { 10 };
    }
}

void HLinker::readObjectFiles()
{
    for (const std::string& name : objectFiles) {
        ZelkModule* module = readModule(HFileInputByteStream(name), name);
        module->objectName = internName(name);
        objectModules.push_back(module);
    }
}

// Called twice by run, since the library files are known only after collectLibraries; each call
// comes before the files it checks are read. The map file counts only if it will be written.
void HLinker::refuseOverwrittenInputs(const std::vector<std::string>& inputs)
{
    std::vector<std::string> outputs { outputFile };
    if (writeMapFile && !mapFile.empty())
        outputs.push_back(mapFile);
    const std::string refusal = sameFileRefusal(outputs, inputs);
    if (!refusal.empty()) {
        diagnostics.error(refusal);
        throw LinkerExit { 10 };
    }
}

void HLinker::run(const std::vector<std::string>& words)
{
    // The model sees this link's hooks and keeps its walks' state here, whatever other
    // links run in the process.
    ZelkLinkContextScope context(linkContext);
    outputModule = new ZelkModule;
    // The output module has to exist first, because its own pool becomes the current one for the
    // rest of the run.
    CurrentPoolScope pool(outputModule->pool);
    if (words.empty()) {
        writeUsage();
        return;
    }
    beforeOptions();
    scanWords(words);
    if (showVersion) {
        writeVersion();
        // Asking for the version alone is a complete run; with object files present the link goes
        // on.
        if (objectFiles.empty())
            return;
    }
    if (objectFiles.empty()) {
        diagnostics.error("no input files");
        throw LinkerExit { 10 };
    }
    if (!outputFileSet) {
        diagnostics.error("no output file");
        throw LinkerExit { 10 };
    }

    refuseOverwrittenInputs(objectFiles);
    readObjectFiles();
    afterLoading();
    collectLibraries();
    refuseOverwrittenInputs(libraryFiles);
    readLibraries();
    // Modules of equal priority keep their loading order: a, b, c with priorities 1, 0, 1 become
    // b, a, c.
    std::stable_sort(
        objectModules.begin(), objectModules.end(), [](const ZelkModule* a, const ZelkModule* b) {
            return a->linkOrderPriority < b->linkOrderPriority;
        });

    progress("Check for duplicate publics...");
    collectPublics();
    if (!checksums.empty())
        buildChecksumTable();
    if (!partialLink) {
        progress("Create standard symbols...");
        createStandardSymbols();
    }
    if (partialLink) {
        markAllForPartialLink();
    } else {
        progress("Find entry symbol...");
        findEntrySymbol();
        progress("Mark objects reachable from entry symbol...");
        markReachable();
        requireReachedCode();
    }
    reportMissingArchives();
    afterMarking();
    // Loading and marking errors are gathered up to here, so one run can show several of them
    // before any fragment is moved.
    if (diagnostics.errorCount() != 0)
        throw LinkerExit { 10 };

    for (ZelkModule* module : objectModules) {
        if (module->markValue && module->ownerScope != outputModule)
            module->setScope(outputModule);
    }
    progress("Transfer reachable fragments...");
    transferFragments();
    if (!partialLink) {
        progress("Generate section symbols...");
        generateSectionSymbols();
    }
    progress("Transfer public attributes to output module...");
    transferPublics();
    breakInitCycles();

    if (!partialLink) {
        // The optimizer and the LINKIF step both start from resolved addresses, and addresses are
        // resolved again after each, so that later steps do not work with outdated ones.
        resolveAddresses(false);
        if (optimizer) {
            const std::string text
                = "Run optimizer at level " + std::to_string(optimizationLevel) + "...";
            progress(text.c_str());
            optimizer->optimize(outputModule);
        }
    }
    resolveAddresses(true);
    if (!partialLink) {
        progress("Process LINKIF directives...");
        processLinkIf();
        resolveAddresses(true);
    }
    transferAttributes();
    if (!partialLink) {
        progress("Do link...");
        encode();
    }
    checkLayout();
    progress("Write file...");
    // Layout and encoding errors stop the link here, before writeOutput is reached.
    if (diagnostics.errorCount() != 0)
        throw LinkerExit { 10 };

    for (const auto& [name, flags] : sectionFlagOptions) {
        // Flags are added to those the section already has; a name that matches no output section
        // is passed over silently.
        if (ZelkSection* section = outputModule->findSection(internName(name)))
            section->flags |= flags;
    }
    writeOutput();
}

void HLinker::reportMissingArchives()
{
    // A missing archive is passed over in silence; once symbols stay undefined it is
    // the likely cause, so it is named then.
    if (reportedUndefined.empty() || missingArchives.empty())
        return;
    std::string text = "undefined symbols remain; library archives not found:";
    for (const std::string& path : missingArchives)
        text += " " + path;
    diagnostics.note(text);
}

// Returns 0 both without an entry symbol and when its value cannot be evaluated, so a caller
// cannot tell these from an entry at address 0.
uint32_t HLinker::entryAddress()
{
    if (!entrySymbol)
        return 0;
    ZelkValue value;
    entrySymbol->evaluate(value);
    return value.error ? 0 : static_cast<uint32_t>(value.value);
}
