// Links a fixed program against an archive made of the fuzz input: the archive's table
// of contents and every member's bytes come from outside and must never crash the
// linker, whatever it reports.
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkWriter.h"
#include "tools/linker/HMSP430Linker.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

std::string scratch(const char* name)
{
    return (std::filesystem::temp_directory_path()
        / ("ostrel-fuzz-" + std::to_string(::getpid()) + "-" + name))
        .string();
}

// start: CALL #func; RET, with func left to the archive.
const std::string& mainObject()
{
    static const std::string path = [] {
        const std::string file = scratch("main.hzo");
        auto* module = new ZelkModule;
        ZelkSection* code = module->newSection(internStdString("CODE", 2));
        code->flags = 1;
        auto* marker = new ZelkMarker;
        code->addInsn(marker);
        auto* start = new ZelkSymbol(internStdString("start", 2));
        start->setValue(new ZelkMarkerExpr(marker));
        start->setScope(module);
        module->addPublic(start);
        auto* func = new ZelkSymbol(internStdString("func", 2));
        func->setScope(module);
        code->addInsn(new ZelkMSP430Insn(0x12B0, new ZelkSymbolExpr(func), nullptr));
        code->addInsn(new ZelkMSP430Insn(0x4130, nullptr, nullptr));
        ZelkWriter writer;
        writer.writeModule(module);
        writer.saveToFile(file);
        std::atexit([] { std::remove(mainObject().c_str()); });
        return file;
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string archive = scratch("input.hza");
    const std::string output = scratch("out.hex");
    if (std::FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    const char* argv[] = { "ostrel", mainObject().c_str(), archive.c_str(), "-TCODE=4000",
        "-Fhex", "-o", output.c_str() };
    std::ostringstream out;
    std::ostringstream err;
    ostrelMain(7, argv, out, err);
    std::remove(archive.c_str());
    std::remove(output.c_str());
    return 0;
}
