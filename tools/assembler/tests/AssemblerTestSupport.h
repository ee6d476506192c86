#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

class ZelkModule;

namespace astest {

struct RunResult {
    int status = -1;
    // Everything the assembler wrote to its error stream (and, for a program run, its
    // standard output too).
    std::string err;
};

// The assembler as a library call: the words after the program name.
RunResult assemble(const std::vector<std::string>& words);
// The real program from the build tree's bin/ folder.
RunResult runHas(const std::vector<std::string>& words);
// Any program on PATH, its output captured.
RunResult runProgram(const std::vector<std::string>& arguments);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& contents);

class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string path(const std::string& name) const { return (root / name).string(); }
    std::filesystem::path root;
};

// An object file read back. The caller releases it with releaseModulePool.
ZelkModule* readObject(const std::string& path);

// A section's items laid out one after the other from `base`, and their bytes.
struct SectionImage {
    uint32_t flags = 0;
    std::vector<unsigned char> bytes;
    // Item kinds in order, for tests of what a directive emitted.
    std::vector<std::string> kinds;
};
std::map<std::string, SectionImage> sectionImages(ZelkModule* module, uint32_t base);

// Assembles one source text into an object file in `dir`; the images of its sections.
// The status and messages are in `result`.
std::map<std::string, SectionImage> assembleText(const ScratchDir& dir, const std::string& text,
    RunResult& result, const std::vector<std::string>& extraWords = {});

std::string hexBytes(const std::vector<unsigned char>& bytes);

} // namespace astest
