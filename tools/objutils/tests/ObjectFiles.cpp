/*
 * Builds object modules in memory, writes them to disk, and runs the tools of the build tree as
 * child processes whose output and exit code the tests inspect. The item methods of ModuleBuilder
 * append to the section chosen last, so section() has to be called before label(), insn(), bytes()
 * or the like; save() then hands the whole module to the writer. Programs are started through
 * run(), which link() uses with the linker's path put before the given words.
 */
#include "tools/objutils/tests/ObjectFiles.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkWriter.h"
#include "platform/PipedProcess.h"

#include <sstream>
#include <unistd.h>

namespace objtest {

ModuleBuilder::ModuleBuilder()
    : module(new ZelkModule)
{
}

ModuleBuilder& ModuleBuilder::section(const std::string& name, uint32_t flags)
{
    const InternedString* interned = internStdString(name, 2);
    current = module->findSection(interned);
    // An existing section keeps its flags: the flags argument counts only on the call that creates
    // the section.
    if (!current) {
        current = module->newSection(interned);
        current->flags = flags;
    }
    return *this;
}

// Places a marker at the current point of the section and gives the symbol an expression that
// refers to that marker, so the symbol stands for a place among the items and not for a fixed
// number.
ZelkSymbol* ModuleBuilder::label(const std::string& name, bool isPublic)
{
    auto* marker = new ZelkMarker;
    marker->objectName = internStdString(name, 2);
    current->addInsn(marker);
    auto* symbol = new ZelkSymbol(internStdString(name, 2));
    marker->definingSymbol = symbol;
    symbol->setValue(new ZelkMarkerExpr(marker));
    symbol->setScope(module);
    module->addSymbol(symbol);
    if (isPublic)
        module->addPublic(symbol);
    return symbol;
}

ModuleBuilder& ModuleBuilder::insn(uint32_t opcode, ZelkExpr* source, ZelkExpr* destination)
{
    current->addInsn(new ZelkMSP430Insn(opcode, source, destination));
    return *this;
}

ModuleBuilder& ModuleBuilder::bytes(const std::vector<uint8_t>& values)
{
    for (uint8_t value : values)
        current->addInsn(new ZelkDefBytesInsn(newConstExpr(value), 1));
    return *this;
}

ModuleBuilder& ModuleBuilder::space(uint32_t count)
{
    current->addInsn(new ZelkSpaceInsn(newConstExpr(count)));
    return *this;
}

ModuleBuilder& ModuleBuilder::origin(uint32_t offset)
{
    current->addInsn(new ZelkOriginInsn(offset));
    return *this;
}

ModuleBuilder& ModuleBuilder::locus(const std::string& file, int line)
{
    // The reference is to the map's own slot, which is null on first use, so storing the new
    // object there lets later calls with the same file name share it.
    ZelkFilename*& filename = files[file];
    if (!filename)
        filename = new ZelkFilename(internStdString(file, 2));
    current->addInsn(new ZelkLocus(line, filename, locusKindItem));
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

// A program that cannot be started leaves status at -1 and the reason in err, so a test that
// prints err on a failed status shows the cause.
Outcome run(const std::vector<std::string>& arguments, const std::function<void()>& eachRound)
{
    platform::PipedProcess process;
    Outcome outcome;
    if (!process.start(arguments)) {
        outcome.err = process.errorText();
        return outcome;
    }
    char buffer[4096];
    auto drain = [&](platform::PipedProcess::Stream stream, std::string& to) {
        std::ptrdiff_t n;
        while ((n = process.readAvailable(stream, buffer, sizeof buffer)) > 0)
            to.append(buffer, static_cast<size_t>(n));
    };
    bool ended = false;
    // The end is noted at the bottom of a round and acted on only after both streams are drained
    // again, so text written just before the exit is kept. Draining in each round also stops a
    // talkative child from blocking on a full pipe.
    for (;;) {
        drain(platform::PipedProcess::Output, outcome.out);
        drain(platform::PipedProcess::Error, outcome.err);
        if (ended)
            break;
        ended = process.waitFor(100);
        if (!ended && eachRound)
            eachRound();
    }
    outcome.status = process.exitCode();
    return outcome;
}

std::string binary(const std::string& name)
{
    return std::string(ORV_BIN_DIR) + "/" + name;
}

Outcome link(const std::vector<std::string>& words)
{
    std::vector<std::string> command { binary("ostrel") };
    command.insert(command.end(), words.begin(), words.end());
    return run(command);
}

} // namespace objtest
