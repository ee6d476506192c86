#include "tools/objutils/ObjectDumper.h"

#include "core/HException.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "objfmt/ZelkType.h"
#include "objfmt/archive/LibraryArchive.h"
#include "tools/objutils/ToolBanner.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <vector>

namespace {

// An archive's members are object files, but the archive itself is none: its header
// would only give an unhelpful "unknown tag".
bool isLibraryArchive(const HByteStream& stream)
{
    if (stream.size() < 4)
        return false;
    const unsigned char* head = stream.begin();
    const uint32_t magic = uint32_t(head[0]) | uint32_t(head[1]) << 8 | uint32_t(head[2]) << 16
        | uint32_t(head[3]) << 24;
    return magic == LibraryArchive::archiveMagic;
}

constexpr uint32_t scopeKindStructure = 77;
constexpr uint32_t sectionKindMask = 0xF;

void printBanner(std::ostream& err)
{
    toolbanner::writeProductLine(err, "Object File Decoder");
    toolbanner::writeMakerNotice(err);
}

void printUsage(std::ostream& err)
{
    printBanner(err);
    err << "\n"
           "Usage: dumrik [-options] file\n"
           "\n"
           "-A          show object file attributes\n"
           "-e          show entry points\n"
           "-L          show link order priority\n"
           "-P          show publics\n"
           "-p          show profiling data\n"
           "-s          show symbols\n"
           "-Sdir       add 'dir' to source file search path\n"
           "-t          show size and range of sections\n"
           "-v          show all bytes generated\n"
           "-x          show externals\n"
           "-V          show version\n";
    err.flush();
}

std::string text(const InternedString* name)
{
    return name ? name->str() : std::string();
}

std::string valueText(ZelkExpr* expression)
{
    ZelkValue value;
    expression->evaluate(value);
    if (value.error)
        return expression->text();
    return std::to_string(value.value);
}

std::string scopeRange(ZelkScope* scope)
{
    std::string range;
    const bool both = scope->startLabel && scope->endLabel;
    if (both)
        range = " " + valueText(scope->startLabel) + " to " + valueText(scope->endLabel);
    if (scope->functionSymbol) {
        if (both)
            range += "; ";
        range += "function symbol=" + text(scope->functionSymbol->name());
    }
    return range;
}

const char* scopeKindWord(uint32_t kind)
{
    switch (kind) {
    case scopeKindModule:
        return "MODULE";
    case scopeKindFunction:
        return "FUNCTION";
    case scopeKindBlock:
        return "BLOCK";
    case scopeKindStructure:
        return "STRUCTURE";
    default:
        return "*UNKNOWN*";
    }
}

const char* sectionKindColumn(uint32_t kind)
{
    switch (kind) {
    case 1:
        return "CODE  ";
    case 2:
        return "DATA  ";
    case 3:
        return "BSS   ";
    case 4:
        return "CONST ";
    case 5:
        return "ABS   ";
    default:
        return "(unk)  ";
    }
}

struct ModuleRelease {
    void operator()(ZelkModule* module) const { releaseModulePool(module); }
};

} // namespace

DumrikArgParse::DumrikArgParse(Diagnostics& diagnostics, SourceLine& sourceLines)
    : ArgParse(diagnostics)
{
    const std::pair<const char*, bool*> switches[] = {
        { "-A", &attributes },
        { "-e", &entryPoints },
        { "-L", &linkPriority },
        { "-P", &publics },
        { "-p", &profiling },
        { "-s", &symbols },
        { "-t", &sectionTable },
        { "-v", &allBytes },
        { "-x", &externals },
        { "-V", &version },
        { "-b", &scopes },
        { "-d", &listing },
        { "-g", &this->sourceLines },
        { "-z", &trace },
    };
    for (const auto& [word, flag] : switches)
        addOption(word, NoArgument, nullptr, flag);
    addOption("-S", JoinedArgument,
        [&sourceLines](const char*, const char* value) { sourceLines.addSearchDirectory(value); });
    addOption("-o", SeparateArgument, [this](const char*, const char* value) {
        output = value;
        ++outputCount;
    });
}

void DumrikArgParse::argument(const char* word)
{
    ++inputCount;
    input = word;
}

MyDumpSections::MyDumpSections(std::ostream& out)
    : out(out)
{
    showLineNumbers = true;
    showAddresses = true;
}

void MyDumpSections::emitLine(const std::string& text, int32_t, int32_t)
{
    out << text << '\n';
}

void dumpSymbolLine(std::ostream& out, ZelkSymbol* symbol)
{
    out << text(symbol->name());
    if (symbol->objectType) {
        if (const InternedString* typeName = symbol->objectType->name())
            out << " :: " << typeName->str();
    }
    if (!symbol->value)
        return;
    out << " = " << valueText(symbol->value);
    if (symbol->locus) {
        const InternedString* file = symbol->locus->file ? symbol->locus->file->fileName : nullptr;
        out << " declared at " << text(file) << ':' << symbol->locus->line;
    }
    if (symbol->patchable)
        out << " (patchable)";
    if (symbol->patched)
        out << " (patched)";
    if (ZelkScope* scope = symbol->ownerScope) {
        out << "   ";
        switch (scope->scopeKind) {
        case scopeKindModule:
            out << "(MODULE)";
            break;
        case scopeKindFunction:
            out << "(FUNCTION" << scopeRange(scope) << ')';
            break;
        case scopeKindBlock:
            out << "(BLOCK" << scopeRange(scope) << ')';
            break;
        default:
            out << "(defined in unknown scope)";
            break;
        }
    }
}

void dumpAttributes(std::ostream& out, ZelkModule* module)
{
    for (const auto& [name, value] : module->attributes)
        out << text(name) << " = " << text(value) << '\n';
}

void dumpPublics(std::ostream& out, ZelkModule* module)
{
    for (const auto& [name, symbol] : module->publics) {
        dumpSymbolLine(out, symbol);
        out << '\n';
    }
}

void dumpSymbols(std::ostream& out, ZelkModule* module)
{
    for (ZelkSymbol* symbol : module->allSymbols) {
        dumpSymbolLine(out, symbol);
        out << '\n';
    }
}

void dumpScopes(std::ostream& out, ZelkScope* outermost)
{
    // Depth first with a stack of its own: a file may nest scopes far deeper than the
    // machine stack would allow.
    std::vector<std::pair<ZelkScope*, size_t>> pending { { outermost, 0 } };
    while (!pending.empty()) {
        const auto [scope, depth] = pending.back();
        pending.pop_back();
        const std::string indentation(2 * depth, ' ');
        out << indentation << scopeKindWord(scope->scopeKind) << scopeRange(scope) << '\n';
        for (const auto& [name, object] : scope->symbols) {
            // Scopes also hold types and other named objects; only symbols are listed.
            if (auto* symbol = dynamic_cast<ZelkSymbol*>(object)) {
                out << indentation << "  ";
                dumpSymbolLine(out, symbol);
                out << '\n';
            }
        }
        for (auto child = scope->children.rbegin(); child != scope->children.rend(); ++child)
            pending.emplace_back(*child, depth + 1);
    }
}

void dumpSectionTable(std::ostream& out, ZelkModule* module)
{
    static const std::pair<uint32_t, char> flagLetters[] = {
        { 0x10000, 'R' },
        { 0x20000, 'W' },
        { 0x40000, 'X' },
        { 0x80000, 'L' },
    };
    bool headerDone = false;
    for (const auto& [name, section] : module->sections) {
        section->computeExtent();
        const uint32_t start
            = section->lowestAddress == -1 ? 0 : static_cast<uint32_t>(section->lowestAddress);
        const uint32_t stop
            = section->highestAddress == -1 ? 0 : static_cast<uint32_t>(section->highestAddress);
        // A section that places no byte has no extent; one byte is a range of its own.
        if (section->lowestAddress == -1 && section->highestAddress == -1)
            continue;
        if (!headerDone) {
            out << "   start     stop    size  decimal  type         name\n";
            headerDone = true;
        }
        const uint32_t size = stop + 1 - start;
        char row[96];
        std::snprintf(row, sizeof row, "%08x %08x%8x %8u  ", start, stop, size, size);
        out << row << sectionKindColumn(section->flags & sectionKindMask) << '[';
        int missing = 0;
        for (const auto& [bit, letter] : flagLetters) {
            if (section->flags & bit)
                out << letter;
            else
                ++missing;
        }
        out << "] " << std::string(static_cast<size_t>(missing), ' ') << text(name) << '\n';
    }
}

void dumpEntryPoints(std::ostream& out, ZelkModule*)
{
    // Entry points are named by the linker's entry option and not recorded in the object
    // file's records, so a module read from a file has none to list.
    out << "\n\nENTRY POINTS\n";
}

void dumpLinkPriority(std::ostream& out, ZelkModule* module)
{
    out << "Link order priority: " << module->linkOrderPriority << '\n';
}

int runDumrik(int argc, const char* const* argv, std::ostream& out, std::ostream& err)
{
    Diagnostics diagnostics(argc > 0 ? argv[0] : "dumrik", err);
    if (argc <= 1) {
        printUsage(err);
        return 0;
    }
    SourceLine sourceLines;
    DumrikArgParse options(diagnostics, sourceLines);
    options.parse(argc - 1, argv + 1);

    if (options.outputCount > 1)
        diagnostics.error() << "more than one output file supplied" << std::endl;
    if (options.inputCount > 1)
        diagnostics.error() << "more than one input file supplied" << std::endl;
    if (diagnostics.errors != 0)
        return 1;

    if (!options.externals && !options.symbols && !options.sectionTable && !options.scopes
        && !options.attributes && !options.publics && !options.linkPriority)
        options.listing = true;
    if (options.profiling)
        options.listing = true;

    if (options.version) {
        printBanner(err);
        err << '\n';
        if (options.inputCount == 0) {
            toolbanner::writeBuildStamp(err);
            err.flush();
            return 0;
        }
        err.flush();
    }
    if (options.inputCount == 0) {
        diagnostics.error() << "no input file" << std::endl;
        return 1;
    }

    try {
        // Read once, without waiting: a FIFO or a device is refused before anything is read.
        HFileInputByteStream stream(options.input);
        if (isLibraryArchive(stream))
            throw HException("bad object file: a library archive, not an object file");
        ZelkMSP430Reader reader(stream, false);
        std::unique_ptr<ZelkModule, ModuleRelease> module(reader.read(options.trace));
        if (!module)
            throw HException("bad object file: no module in file");
        if (options.attributes)
            dumpAttributes(out, module.get());
        if (options.publics)
            dumpPublics(out, module.get());
        if (options.symbols)
            dumpSymbols(out, module.get());
        if (options.scopes)
            dumpScopes(out, module.get());
        if (options.listing) {
            MyDumpSections lister(out);
            lister.dump(module.get(), options.sourceLines ? &sourceLines : nullptr,
                options.allBytes, options.profiling);
        }
        if (options.sectionTable)
            dumpSectionTable(out, module.get());
        if (options.entryPoints)
            dumpEntryPoints(out, module.get());
        if (options.linkPriority)
            dumpLinkPriority(out, module.get());
        out.flush();
    } catch (const HException& e) {
        out.flush();
        diagnostics.stream << diagnostics.programName << ": fatal: " << e.message << " ["
                           << options.input << "]" << std::endl;
        return 1;
    } catch (const std::bad_alloc&) {
        out.flush();
        diagnostics.stream << diagnostics.programName << ": fatal: out of memory reading "
                           << options.input << std::endl;
        return 1;
    } catch (const std::exception& e) {
        out.flush();
        diagnostics.stream << diagnostics.programName << ": fatal: " << e.what() << " ["
                           << options.input << "]" << std::endl;
        return 1;
    } catch (...) {
        out.flush();
        diagnostics.stream << diagnostics.programName << ": fatal: unknown exception" << std::endl;
        return 1;
    }
    return 0;
}
