#include "tools/objutils/CodeExtractor.h"

#include "platform/MappedFile.h"

#include "core/HException.h"
#include "objfmt/CodeBuffer.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "tools/objutils/ToolBanner.h"
#include "tools/support/SameFile.h"

#include <array>
#include <cctype>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace {

constexpr uint32_t sectionKindMask = 0xF;
constexpr uint32_t sectionKindEeprom = 6;
constexpr uint32_t loadableSectionFlag = 0x80000;
constexpr int maxBusWidth = 4;

// Optional white space, an optional sign and decimal digits; reading stops at the first
// other character and no digits give 0. Large values are held at a bound instead of
// overflowing, which keeps them out of every valid range.
long long decimalValue(const char* text)
{
    constexpr long long bound = 1LL << 40;
    while (*text && std::isspace(static_cast<unsigned char>(*text)))
        ++text;
    bool negative = false;
    if (*text == '+' || *text == '-')
        negative = *text++ == '-';
    long long value = 0;
    for (; *text >= '0' && *text <= '9'; ++text)
        if (value < bound)
            value = value * 10 + (*text - '0');
    return negative ? -value : value;
}

void printBanner(std::ostream& err)
{
    toolbanner::writeProductLine(err, "File Extractor");
    toolbanner::writeMakerNotice(err);
    err << '\n';
}

void printUsage(std::ostream& err)
{
    printBanner(err);
    err << "Usage: hex [options]... file\n"
           "\n"
           "-Ffmt       select output format 'fmt' [srec, hex, tek, bin]\n"
           "-bx         Set blank byte to x\n"
           "-o file     write output with 'file' as a prefix\n"
           "-Tsec       include section 'sec' in output\n"
           "-V          display tool version information\n"
           "-W[124]     set bus width to 1, 2, or 4 bytes (default: 1)\n";
    err.flush();
}

struct ModuleRelease {
    void operator()(ZelkModule* module) const { releaseModulePool(module); }
};

using Lanes = std::array<std::unique_ptr<CodeBuffer>, maxBusWidth>;

void writeSection(ZelkSection* section, unsigned blank, int busWidth, Lanes& lanes)
{
    section->computeExtent();
    if (section->lowestAddress == -1 || section->highestAddress == -1)
        return;
    const uint32_t start = static_cast<uint32_t>(section->lowestAddress);
    const uint32_t size = static_cast<uint32_t>(section->highestAddress) - start + 1;
    std::vector<unsigned char> image(size, static_cast<unsigned char>(blank));
    section->fillImage(image.data());

    const auto width = static_cast<uint32_t>(busWidth);
    if (width == 1) {
        lanes[0]->setAddress(start);
        lanes[0]->putBytes(image.data(), image.size());
        return;
    }
    const uint32_t firstLane = start % width;
    for (uint32_t lane = 0; lane < width; ++lane) {
        // A lane below the first one gets its first byte from the next bus word.
        lanes[lane]->setAddress(start / width + (lane < firstLane ? 1 : 0));
    }
    uint32_t lane = firstLane;
    for (unsigned char byte : image) {
        lanes[lane]->putByte(byte);
        lane = (lane + 1) % width;
    }
}

void extract(const HexArgParse& options, const std::string& prefix, int busWidth)
{
    // A large executable is mapped and given back as the reader passes it, so that only the
    // image stays in memory; what cannot be mapped is read whole, with that read's errors.
    // A mapped file that another process changes while it is walked is refused, as a read
    // one is.
    platform::MappedFile mapped;
    std::unique_ptr<HFileInputByteStream> stream;
    if (!mapped.open(*options.input))
        stream = std::make_unique<HFileInputByteStream>(*options.input);
    ZelkMSP430Reader reader(
        stream ? stream->begin() : mapped.begin(), stream ? stream->end() : mapped.end(), false);
    reader.setImageOnly(true);
    if (!stream)
        reader.setPassedHook(
            [&mapped](const unsigned char* position) { mapped.releaseBefore(position); });
    const auto changed
        = [&] { return HException(*options.input + ": the file changed while it was read"); };
    std::unique_ptr<ZelkModule, ModuleRelease> module;
    try {
        module.reset(reader.read(false));
    } catch (const HException&) {
        if (mapped.changed())
            throw changed();
        throw;
    }
    if (mapped.changed())
        throw changed();
    if (!module)
        throw HException("bad object file: no module in " + *options.input);

    Lanes code;
    Lanes eeprom;
    for (int lane = 0; lane < busWidth; ++lane) {
        code[lane] = createCodeBuffer(
            options.format, extractorFileName(prefix, options.format, busWidth, lane, false));
        if (!code[lane])
            throw HException("output format " + options.format + " not recognised");
        eeprom[lane] = createCodeBuffer(
            options.format, extractorFileName(prefix, options.format, busWidth, lane, true));
    }

    bool placed = false;
    ZelkSection* unplaced = nullptr;
    for (const auto& [name, section] : module->sections) {
        section->computeExtent();
        placed = placed || section->lowestAddress != -1;
        if (section->lowestAddress == -1 && section->size() != 0 && !unplaced)
            unplaced = section;
        const bool selected = options.sectionNames.empty()
            ? (section->flags & loadableSectionFlag) != 0
            : options.sectionNames.count(name) != 0;
        if (!selected)
            continue;
        const bool isEeprom = (section->flags & sectionKindMask) == sectionKindEeprom;
        writeSection(section, options.blank, busWidth, isEeprom ? eeprom : code);
    }
    // Code without any address: an object file that was never linked, whose load files
    // would hold none of it.
    if (!placed && unplaced)
        throw HException(*options.input + " is not linked: section " + unplaced->name()->str()
            + " has no address");

    for (int lane = 0; lane < busWidth; ++lane) {
        code[lane]->end(0);
        code[lane].reset();
        eeprom[lane]->end(0);
        eeprom[lane].reset();
    }
}

} // namespace

HexArgParse::HexArgParse(Diagnostics& diagnostics, std::ostream& err)
    : ArgParse(diagnostics)
    , err(err)
{
    addOption("-F", JoinedArgument, [this](const char*, const char* value) {
        format = value;
        ++formatCount;
    });
    addOption("-b", JoinedArgument, [this](const char*, const char* value) {
        // A value in another base (-bff) would silently become another byte.
        const char* digits = value;
        if (*digits == '+' || *digits == '-')
            ++digits;
        if (*digits == '\0' || std::strspn(digits, "0123456789") != std::strlen(digits)) {
            this->diagnostics.error() << "bad blank byte -b" << value << std::endl;
            return;
        }
        blank = static_cast<unsigned>(decimalValue(value)) & 0xFF;
    });
    addOption("-o", SeparateArgument, [this](const char*, const char* value) {
        prefix = value;
        ++outputCount;
    });
    addOption("-T", JoinedArgument,
        [this](const char*, const char* value) { sectionNames.insert(internCString(value, 2)); });
    addOption("-W", JoinedArgument, [this](const char*, const char* value) {
        busWidth = decimalValue(value);
        ++busWidthCount;
    });
    addOption("-V", [this](const char*, const char*) {
        printBanner(this->err);
        toolbanner::writeBuildStamp(this->err);
        this->err.flush();
    });
}

void HexArgParse::argument(const char* word)
{
    ++inputCount;
    input = word;
}

std::string extractorFileName(
    const std::string& prefix, const std::string& format, int busWidth, int lane, bool eeprom)
{
    if (busWidth == 1) {
        if (!eeprom)
            return prefix + "." + format;
        return format == "hex" ? prefix + ".eep" : prefix + "_eep." + format;
    }
    return prefix + (eeprom ? "_eep." : ".") + std::to_string(lane) + "." + format;
}

int runHex(int argc, const char* const* argv, std::ostream& err)
{
    Diagnostics diagnostics(argc > 0 ? argv[0] : "hex", err);
    if (argc <= 1) {
        printUsage(err);
        return 0;
    }
    HexArgParse options(diagnostics, err);
    options.parse(argc - 1, argv + 1);

    if (options.formatCount > 1)
        diagnostics.error() << "more than one file format requested" << std::endl;
    if (options.inputCount > 1)
        diagnostics.error() << "more than one input file supplied" << std::endl;
    if (options.outputCount > 1)
        diagnostics.error() << "more than one output file supplied" << std::endl;
    if (options.busWidthCount > 1)
        diagnostics.error() << "more than one buswidth supplied" << std::endl;
    if (options.busWidth != 1 && options.busWidth != 2 && options.busWidth != 4)
        diagnostics.error() << "bad bus width -W" << options.busWidth << std::endl;
    if (!options.input)
        return diagnostics.errors != 0 ? 1 : 0;
    if (diagnostics.errors != 0)
        return 1;
    const std::string prefix = options.prefix ? *options.prefix : *options.input;
    const int busWidth = static_cast<int>(options.busWidth);
    // Every load file of every lane, each against the executable, the indirect files and
    // the names before it (through a link, two of them can be one file).
    std::vector<std::string> outputs;
    for (int lane = 0; lane < busWidth; ++lane) {
        for (bool eeprom : { false, true })
            outputs.push_back(extractorFileName(prefix, options.format, busWidth, lane, eeprom));
    }
    std::vector<std::string> inputs { *options.input };
    inputs.insert(inputs.end(), options.indirectFiles().begin(), options.indirectFiles().end());
    const std::string refusal = sameFileRefusal(outputs, inputs);
    if (!refusal.empty()) {
        diagnostics.error() << refusal << std::endl;
        return 1;
    }

    try {
        extract(options, prefix, busWidth);
    } catch (const HException& e) {
        diagnostics.stream << diagnostics.programName << ": fatal: " << e.message << std::endl;
        return 1;
    } catch (const std::bad_alloc&) {
        // An input larger than the memory there is to hold its image.
        diagnostics.stream << diagnostics.programName << ": fatal: out of memory reading "
                           << *options.input << std::endl;
        return 1;
    } catch (const std::exception& e) {
        diagnostics.stream << diagnostics.programName << ": fatal: " << e.what() << std::endl;
        return 1;
    } catch (...) {
        diagnostics.stream << diagnostics.programName << ": fatal: unknown exception" << std::endl;
        return 1;
    }
    return 0;
}
