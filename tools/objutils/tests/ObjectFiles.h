#pragma once

// Object files made with the object model and the object writer, executables linked from
// them by the real linker, and the programs of the build tree run as a user runs them.

#include "objfmt/archive/tests/ArchiveFiles.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class ZelkExpr;
class ZelkFilename;
class ZelkModule;
class ZelkSection;
class ZelkSymbol;

namespace objtest {

// Section kinds and flags as the object format numbers them.
enum : uint32_t {
    kindCode = 1,
    kindData = 2,
    kindBss = 3,
    kindConst = 4,
    kindEeprom = 6,
    flagR = 0x10000,
    flagW = 0x20000,
    flagX = 0x40000,
    flagL = 0x80000,
};

// Builds one module the way an assembler would.
class ModuleBuilder {
public:
    ModuleBuilder();

    // The section of that name, made with the flags on first use; later items go to it.
    ModuleBuilder& section(const std::string& name, uint32_t flags);
    ZelkSymbol* label(const std::string& name, bool isPublic = true);
    ModuleBuilder& insn(
        uint32_t opcode, ZelkExpr* source = nullptr, ZelkExpr* destination = nullptr);
    ModuleBuilder& bytes(const std::vector<uint8_t>& values);
    ModuleBuilder& space(uint32_t count);
    // Later items continue at this offset from the section's start.
    ModuleBuilder& origin(uint32_t offset);
    ModuleBuilder& locus(const std::string& file, int line);
    ModuleBuilder& attribute(const std::string& name, const std::string& value);
    void save(const std::string& path);

    ZelkModule* module;
    ZelkSection* current = nullptr;

private:
    std::map<std::string, ZelkFilename*> files;
};

ZelkExpr* constant(int64_t value);

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with separate standard output and error. eachRound, when given, is
// called about every 100 ms while the program runs.
Outcome run(const std::vector<std::string>& arguments, const std::function<void()>& eachRound = {});
// A program of the build tree's bin/.
std::string binary(const std::string& name);

// Links the objects with ostrel into the output; the words go before the objects.
Outcome link(const std::vector<std::string>& words);

// The tests run a tool in their scratch folder, so that a bare name and ./name are names a
// user would type; the folder the test started in comes back with the object's end.
class WorkingFolder {
public:
    explicit WorkingFolder(const std::filesystem::path& folder)
        : previous(std::filesystem::current_path())
    {
        std::filesystem::current_path(folder);
    }
    ~WorkingFolder() { std::filesystem::current_path(previous); }

private:
    std::filesystem::path previous;
};

} // namespace objtest
