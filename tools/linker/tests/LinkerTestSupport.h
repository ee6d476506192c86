#pragma once

// Object files made with the object model and written with the object writer, the
// linker run in-process or as the program, and a scratch folder per test.

#include "objfmt/ObjectPool.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ZelkExpr;
class ZelkMarker;
class ZelkModule;
class ZelkSection;
class ZelkSymbol;

namespace linkertest {

// Builds one module the way an assembler would.
class ModuleBuilder {
public:
    ModuleBuilder();

    // The section of that name, created with the flags on first use; later items go to it.
    ModuleBuilder& section(const std::string& name, uint32_t flags = 0);
    // A label here; public ones enter the module's public table.
    ZelkSymbol* label(const std::string& name, bool isPublic = true);
    // A reference to a symbol that this module does not define.
    ZelkSymbol* external(const std::string& name);
    ModuleBuilder& insn(uint32_t opcode, ZelkExpr* source = nullptr,
        ZelkExpr* destination = nullptr, uint32_t flags = 0);
    ModuleBuilder& data(ZelkExpr* value, uint32_t size);
    ModuleBuilder& newFragment();
    ModuleBuilder& origin(uint32_t offset);
    ModuleBuilder& library(const std::string& name);
    ModuleBuilder& attribute(const std::string& name, const std::string& value);
    void save(const std::string& path);

    ZelkModule* module;
    ZelkSection* current = nullptr;
};

ZelkExpr* constant(int64_t value);
ZelkExpr* symbolRef(ZelkSymbol* symbol);

// Writes an archive with one member per file, named by the file's name.
void writeArchive(const std::string& path, const std::vector<std::string>& memberFiles);

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
};

// The linker in this process, words after the program name "ostrel".
RunResult link(const std::vector<std::string>& words);
// A program of the build or of the system, standard output and error together.
RunResult runProgram(const std::vector<std::string>& arguments);
std::string ostrelPath();

// Whether part occurs anywhere in text.
inline bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::string readFile(const std::string& path);
std::vector<unsigned char> readBytes(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

// A fresh folder for one test, removed afterwards.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string& name) const { return (root / name).string(); }
    std::filesystem::path root;
};

// The sample program: start in one module (stack set-up, a call, an endless loop),
// the called function in another. Both in "CODE"; a constant table in "CONST".
void writeSampleProgram(
    const ScratchDir& dir, const std::string& mainFile, const std::string& functionFile);
// The bytes of the sample's CODE section when it starts at 0x4000.
std::vector<unsigned char> sampleCodeBytes();

} // namespace linkertest
