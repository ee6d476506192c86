/*
 * Helpers that let the linker tests build object files in memory, save them, run the linker and
 * inspect the results. ModuleBuilder fills one module step by step: section() selects where the
 * following items go, so it has to be called before label, insn, data, origin or newFragment, and
 * save() writes the module out. link() runs the linker inside the test process, while runProgram()
 * starts a separate one. The sample program and its expected code bytes are a pair and must be
 * changed together.
 */
#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkWriter.h"
#include "objfmt/archive/LibraryArchive.h"
#include "platform/Process.h"
#include "tools/linker/HMSP430Linker.h"

#include <atomic>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace linkertest {

ModuleBuilder::ModuleBuilder()
    : module(new ZelkModule)
{
}

// Selects the section and creates it on first use. The flags count only then: section("CODE", 1)
// followed by section("CODE", 2) goes on in the same section with flags 1.
ModuleBuilder& ModuleBuilder::section(const std::string& name, uint32_t flags)
{
    const InternedString* interned = internStdString(name, 2);
    current = module->findSection(interned);
    if (!current) {
        current = module->newSection(interned);
        current->flags = flags;
    }
    return *this;
}

// Puts a marker at the current position and makes it the value of the symbol, so the label's
// address follows the marker when code moves.
ZelkSymbol* ModuleBuilder::label(const std::string& name, bool isPublic)
{
    auto* marker = new ZelkMarker;
    marker->objectName = internStdString(name, 2);
    current->addInsn(marker);
    // A name used before its definition is the same symbol.
    auto found = module->symbols.find(internStdString(name, 2));
    auto* symbol = found != module->symbols.end() ? static_cast<ZelkSymbol*>(found->second)
                                                  : new ZelkSymbol(internStdString(name, 2));
    marker->definingSymbol = symbol;
    symbol->setValue(new ZelkMarkerExpr(marker));
    // A symbol that external() created already has its scope and its place in the module, so only
    // a new one is registered.
    if (found == module->symbols.end()) {
        symbol->setScope(module);
        module->addSymbol(symbol);
    }
    if (isPublic)
        module->addPublic(symbol);
    return symbol;
}

// Returns the symbol of that name or adds one without a value. It stays undefined in this module
// unless label() is later called with the same name, as the sample does with table.
ZelkSymbol* ModuleBuilder::external(const std::string& name)
{
    auto found = module->symbols.find(internStdString(name, 2));
    if (found != module->symbols.end())
        return static_cast<ZelkSymbol*>(found->second);
    auto* symbol = new ZelkSymbol(internStdString(name, 2));
    symbol->setScope(module);
    module->addSymbol(symbol);
    return symbol;
}

// The operands may be null for instructions that need none, such as RET. The flags are stored in
// callWord; the sample passes 0x1 for its CALL.
ModuleBuilder& ModuleBuilder::insn(
    uint32_t opcode, ZelkExpr* source, ZelkExpr* destination, uint32_t flags)
{
    auto* item = new ZelkMSP430Insn(opcode, source, destination);
    item->callWord = flags;
    current->addInsn(item);
    return *this;
}

ModuleBuilder& ModuleBuilder::data(ZelkExpr* value, uint32_t size)
{
    current->addInsn(new ZelkDefBytesInsn(value, size));
    return *this;
}

ModuleBuilder& ModuleBuilder::newFragment()
{
    current->newFragment();
    return *this;
}

ModuleBuilder& ModuleBuilder::origin(uint32_t offset)
{
    current->addInsn(new ZelkOriginInsn(offset));
    return *this;
}

ModuleBuilder& ModuleBuilder::library(const std::string& name)
{
    module->addLibrary(internStdString(name, 2));
    return *this;
}

ModuleBuilder& ModuleBuilder::attribute(const std::string& name, const std::string& value)
{
    module->setAttribute(internStdString(name, 2), internStdString(value, 2));
    return *this;
}

void ModuleBuilder::save(const std::string& path)
{
    ZelkWriter writer;
    writer.writeModule(module);
    writer.saveToFile(path);
}

ZelkExpr* constant(int64_t value)
{
    return newConstExpr(value);
}

ZelkExpr* symbolRef(ZelkSymbol* symbol)
{
    return new ZelkSymbolExpr(symbol);
}

// Members are stored under their bare file names, so the directory part does not reach the
// archive. A failed write throws, which ends the test at its setup and not later with a puzzling
// link error.
void writeArchive(const std::string& path, const std::vector<std::string>& memberFiles)
{
    LibraryArchive archive;
    for (const std::string& file : memberFiles) {
        const auto size = static_cast<uint32_t>(std::filesystem::file_size(file));
        archive.addMember(file, std::filesystem::path(file).filename().string(), 0, size);
    }
    if (archive.write(path) != LibraryArchive::Ok)
        throw std::runtime_error("can't write archive " + path);
    archive.close();
}

RunResult link(const std::vector<std::string>& words)
{
    // argv[0] is the program name, as in a real command line. The other pointers refer to the
    // strings in words, which outlive the call, so nothing is copied.
    std::vector<const char*> argv { "ostrel" };
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    std::ostringstream out;
    std::ostringstream err;
    RunResult result;
    result.status = ostrelMain(static_cast<int>(argv.size()), argv.data(), out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

RunResult runProgram(const std::vector<std::string>& arguments)
{
    platform::Process process;
    platform::ProcessOptions options;
    options.captureOutput = true;
    RunResult result;
    // A program that cannot be started gives back the default result with no output.
    if (!process.start(arguments, options))
        return result;
    // Output is read to its end before waiting. In the other order, a child that fills a pipe
    // would block and never finish.
    result.out = process.readAllOutput();
    result.status = process.wait();
    return result;
}

std::string ostrelPath()
{
    return std::string(ORV_BIN_DIR) + "/ostrel";
}

// A file that cannot be opened reads as an empty string and raises no error, so callers see it as
// a content mismatch. Binary mode keeps the bytes as they are.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<unsigned char> readBytes(const std::string& path)
{
    const std::string text = readFile(path);
    return std::vector<unsigned char>(text.begin(), text.end());
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
}

// The process id keeps test programs running side by side apart, and the counter does so for
// several directories within one process.
ScratchDir::ScratchDir()
{
    static std::atomic<int> counter { 0 };
    root = std::filesystem::temp_directory_path()
        / ("ostrel-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a directory of the same name may remain from an earlier run; its
    // files must not be taken for new output.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
}

ScratchDir::~ScratchDir()
{
    // With an error code remove_all reports failure without throwing, which matters because an
    // exception leaving a destructor ends the program.
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

void writeSampleProgram(
    const ScratchDir& dir, const std::string& mainFile, const std::string& functionFile)
{
    ModuleBuilder main;
    main.section("CODE", 1);
    main.label("start");
    main.insn(0x4031, constant(0x0A00)); // MOV #0x0A00, SP
    // table is used here before the module defines it; label("table") further down finds this same
    // symbol and gives it its value.
    ZelkSymbol* table = main.external("table");
    main.insn(0x4215, symbolRef(table)); // MOV &table, R5
    // func is defined only in the other object, so the call and the second CONST word both need
    // the linker to resolve them across files.
    ZelkSymbol* func = main.external("func");
    main.insn(0x12B0, symbolRef(func), nullptr, 0x1); // CALL #func
    ZelkSymbol* loop = main.label("loop", false);
    main.insn(0x3C00, symbolRef(loop)); // JMP loop
    main.section("CONST", 4);
    main.label("table");
    main.data(constant(0x1234), 2);
    main.data(symbolRef(func), 2);
    main.save(dir.path(mainFile));

    ModuleBuilder function;
    function.section("CODE", 1);
    function.label("func");
    function.insn(0x5506); // ADD R5, R6
    function.insn(0x4130); // RET
    function.save(dir.path(functionFile));
}

std::vector<unsigned char> sampleCodeBytes()
{
    // These bytes hold for CODE at 0x4000 with CONST right behind it: 12 40 is the address of
    // table, 0x4012, and 0E 40 that of func, 0x400e. FF 3F is the jump to itself, with an offset
    // of -1 word.
    return { 0x31, 0x40, 0x00, 0x0A, 0x15, 0x42, 0x12, 0x40, 0xB0, 0x12, 0x0E, 0x40, 0xFF, 0x3F,
        0x06, 0x55, 0x30, 0x41 };
}

} // namespace linkertest
