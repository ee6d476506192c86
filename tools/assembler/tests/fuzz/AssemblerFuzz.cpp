// Feeds arbitrary bytes as one source to the assembler core, with every directive and
// instruction registered, and writes the module it builds to memory.
#include "core/HException.h"
#include "objfmt/ZelkWriter.h"
#include "tools/assembler/AssemblerCore.h"
#include "tools/assembler/HasArgParse.h"

#include <cstdint>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::ostringstream sink;
    Diagnostics diagnostics("fuzz", sink);
    SourceReader reader(diagnostics);
    {
        Assembler assembler(diagnostics, reader);
        assembler.registerDirectives();
        assembler.registerMSP430Mnemonics();
        AssemblerSettings settings;
        settings.debugInfo = size % 2 == 1;
        reader.debugInfo = settings.debugInfo;
        assembler.registerOperatorWords(settings);
        assembler.statementLimit = 20000;
        reader.expansionLineLimit = 100000;
        reader.expansionByteLimit = 1 << 20;
        reader.pushText(text, "fuzz.s43", 0);
        assembler.assembleSource();
        assembler.checkOpenConditionals();
        assembler.expressions.checkDeferredFields();
        try {
            ZelkWriter writer;
            writer.writeModule(assembler.module());
            writer.finish();
        } catch (const HException&) {
            // A model the writer refuses is reported, never written.
        }
    }
    return 0;
}
