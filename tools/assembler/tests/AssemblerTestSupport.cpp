/*
 * Shared helpers that run the assembler, either in-process or as a program, and turn its object
 * file into bytes and item names that tests can compare. The usual path is assembleText: it writes
 * a source, calls assemble, reads the object with readObject, lays it out with sectionImages and
 * releases the module. The resulting images own their data, so they stay valid after that release.
 */
#include "tools/assembler/tests/AssemblerTestSupport.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "platform/Process.h"
#include "tools/assembler/AssemblerDriver.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace astest {

// The argument array borrows the characters of `words`, which outlive the call. The first entry
// stands for the program name, and no null pointer ends the array, so the count is what bounds it.
RunResult assemble(const std::vector<std::string>& words)
{
    std::vector<const char*> argv { "has" };
    for (const std::string& word : words)
        argv.push_back(word.c_str());
    std::ostringstream err;
    RunResult result;
    result.status = runAssembler(static_cast<int>(argv.size()), argv.data(), err);
    result.err = err.str();
    return result;
}

RunResult runProgram(const std::vector<std::string>& arguments)
{
    platform::Process process;
    platform::ProcessOptions options;
    options.captureOutput = true;
    RunResult result;
    // A program that cannot be started keeps the default status of -1, which tells it apart from
    // one that ran and failed.
    if (!process.start(arguments, options)) {
        result.err = process.errorText();
        return result;
    }
    // Output is drained before waiting, because a child blocked on a full pipe would never exit.
    result.err = process.readAllOutput();
    result.status = process.wait();
    return result;
}

RunResult runHas(const std::vector<std::string>& words)
{
    std::vector<std::string> arguments { std::string(ORV_BIN_DIR) + "/has" };
    arguments.insert(arguments.end(), words.begin(), words.end());
    return runProgram(arguments);
}

// A file that cannot be opened gives an empty string, not an exception.
std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::string& path, const std::string& contents)
{
    std::ofstream out(path, std::ios::binary);
    out << contents;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

ScratchDir::ScratchDir()
{
    static std::atomic<int> counter { 0 };
    // The process id keeps parallel test programs apart, and the counter keeps folders within one
    // process apart.
    root = std::filesystem::temp_directory_path()
        / ("has-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++));
    // Process ids are reused, so a folder left by an earlier process could otherwise add its files
    // to this test.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
}

ScratchDir::~ScratchDir()
{
    std::error_code ignored;
    // The error_code overload does not report failure by throwing, which would end the program if
    // it escaped a destructor.
    std::filesystem::remove_all(root, ignored);
}

ZelkModule* readObject(const std::string& path)
{
    const std::string bytes = readFile(path);
    const auto* begin = reinterpret_cast<const unsigned char*>(bytes.data());
    ZelkMSP430Reader reader(begin, begin + bytes.size(), true);
    return reader.read();
}

namespace {

// The first matching cast wins, so a type derived from another one listed here must be tested
// before its base. Kinds with a size carry it in the name: `ds.w 3` gives "space6".
std::string kindOf(ZelkInsn* item)
{
    if (dynamic_cast<ZelkLocus*>(item))
        return "locus";
    if (dynamic_cast<ZelkFilename*>(item))
        return "file";
    if (dynamic_cast<ZelkMarker*>(item))
        return "marker";
    if (dynamic_cast<ZelkMSP430Insn*>(item))
        return "insn";
    if (auto* data = dynamic_cast<ZelkDefBytesInsn*>(item))
        return "data" + std::to_string(data->size);
    if (auto* align = dynamic_cast<ZelkAlignInsn*>(item))
        return "align" + std::to_string(align->alignment);
    if (auto* origin = dynamic_cast<ZelkOriginInsn*>(item))
        return "org" + std::to_string(origin->origin);
    if (auto* fill = dynamic_cast<ZelkFillInsn*>(item))
        return "fill" + std::to_string(fill->count);
    if (dynamic_cast<ZelkSpaceInsn*>(item))
        return "space" + std::to_string(item->byteCount());
    if (dynamic_cast<ZelkInitInsn*>(item))
        return "init";
    if (dynamic_cast<ZelkLinkIf*>(item))
        return "linkif";
    if (dynamic_cast<ZelkEndLinkIf*>(item))
        return "endlinkif";
    return "other";
}

} // namespace

// Works in two passes over each section, because an item's bytes may hold the address of a label
// further on; every address in the section is set before any bytes are computed. Each section
// starts again at `base`, and the module's own items are changed by the addresses they receive.
std::map<std::string, SectionImage> sectionImages(ZelkModule* module, uint32_t base)
{
    std::map<std::string, SectionImage> images;
    for (const auto& [name, section] : module->sections) {
        SectionImage& image = images[name->str()];
        image.flags = section->flags;
        std::vector<ZelkInsn*> items;
        uint32_t address = base;
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                // The address is set before the size is asked for, since padding for an alignment
                // can be sized only when its address is known.
                item->setAddress(static_cast<int32_t>(address));
                address += static_cast<uint32_t>(item->byteCount());
                items.push_back(item);
            }
        }
        for (ZelkInsn* item : items) {
            item->computeBytes();
            for (int32_t i = 0; i < item->byteCount(); ++i)
                image.bytes.push_back(item->byteAt(i));
            image.kinds.push_back(kindOf(item));
        }
    }
    return images;
}

std::map<std::string, SectionImage> assembleText(const ScratchDir& dir, const std::string& text,
    RunResult& result, const std::vector<std::string>& extraWords)
{
    const std::string source = dir.path("source.s");
    const std::string object = dir.path("source.hzo");
    // A failed run leaves an existing object in place, so the one from an earlier call is removed
    // first. It need not exist, hence the ignored result.
    std::remove(object.c_str());
    writeFile(source, text);
    std::vector<std::string> words { source, "-o", object };
    words.insert(words.end(), extraWords.begin(), extraWords.end());
    result = assemble(words);
    if (result.status != 0)
        return {};
    ZelkModule* module = readObject(object);
    // Addresses start at 0x4000, so a label at the start of CODE appears in data as the bytes 00
    // 40.
    auto images = sectionImages(module, 0x4000);
    releaseModulePool(module);
    return images;
}

// Yields two capital digits per byte with blanks between, so n bytes give 3n - 1 characters, and
// no bytes give an empty string. Some tests rely on that length.
std::string hexBytes(const std::vector<unsigned char>& bytes)
{
    std::string text;
    char buffer[4];
    for (unsigned char byte : bytes) {
        std::snprintf(buffer, sizeof buffer, "%02X", byte);
        if (!text.empty())
            text += ' ';
        text += buffer;
    }
    return text;
}

} // namespace astest
