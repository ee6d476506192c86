// An independent look at the memory ranges: Debian's msp430mcu package describes
// each single device in a linker script (ldscripts/<device>/memory.x). Family rows
// ("MSP430F41x") and rows named after silicon revisions have no script of their own.

#include "PartlynLibrary.h"
#include "testsupport/Oracles.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path scriptRoot = "/usr/msp430/lib/ldscripts";

struct Region {
    unsigned origin = 0;
    unsigned length = 0;
};

struct Script {
    std::map<std::string, Region> regions;
    unsigned infoSegmentSize = 0;
};

Script readScript(const std::filesystem::path& file)
{
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::string all = text.str();
    Script script;
    static const std::regex region(
        R"(^\s*(\w+)\s*(?:\([a-z]+\))?\s*:\s*ORIGIN\s*=\s*(0x[0-9a-fA-F]+)\s*,\s*LENGTH\s*=\s*(0x[0-9a-fA-F]+))",
        std::regex::multiline);
    for (auto it = std::sregex_iterator(all.begin(), all.end(), region);
         it != std::sregex_iterator(); ++it)
        script.regions[(*it)[1]] = { static_cast<unsigned>(std::stoul((*it)[2], nullptr, 16)),
            static_cast<unsigned>(std::stoul((*it)[3], nullptr, 16)) };
    std::smatch segment;
    static const std::regex segmentSize(R"(__info_segment_size\s*=\s*(0x[0-9a-fA-F]+))");
    if (std::regex_search(all, segment, segmentSize))
        script.infoSegmentSize = static_cast<unsigned>(std::stoul(segment[1], nullptr, 16));
    return script;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

unsigned last(const Region& r)
{
    return r.origin + r.length - 1;
}

TEST(LinkerScripts, SingleDeviceRowsAgreeWithTheDevicesLinkerScripts)
{
    ORV_REQUIRE_ORACLE(std::filesystem::is_directory(scriptRoot), "msp430mcu");
    PartlynLibrary library;
    ASSERT_NE(library.table, nullptr) << library.error;
    DeviceTable& t = *library.table;

    int compared = 0;
    for (int row = 0; row < t.deviceCount(); ++row) {
        std::filesystem::path file = scriptRoot / lower(t.deviceName(row)) / "memory.x";
        if (!std::filesystem::exists(file))
            continue;
        SCOPED_TRACE(t.deviceName(row));
        Script s = readScript(file);
        ASSERT_TRUE(s.regions.count("rom") && s.regions.count("vectors") && s.regions.count("ram"));
        const Region& rom = s.regions["rom"];
        const Region& vectors = s.regions["vectors"];
        const Region& farRom = s.regions["far_rom"];
        const Region& ram = s.regions["ram"];
        const Region& mirror = s.regions["ram_mirror"];
        const Region& info = s.regions["infomem"];

        t.selectDevice(row);
        // Main flash is the code region and the vectors above it, plus flash above 64 KB.
        // Scripts of the later devices keep the word below the vectors out of the code
        // region; it is flash all the same.
        EXPECT_EQ(t.mainStart(), rom.origin);
        EXPECT_LE(vectors.origin - (last(rom) + 1), 2u);
        EXPECT_EQ(t.mainEnd(), farRom.length ? last(farRom) : last(vectors));
        EXPECT_EQ(t.infoStart(), info.origin);
        EXPECT_EQ(t.infoEnd(), last(info));
        EXPECT_EQ(t.infoSegmentSize(), s.infoSegmentSize);
        // Where RAM extends above the information memory, its low window comes first.
        if (mirror.length != 0) {
            EXPECT_EQ(t.ramStart(), mirror.origin);
            EXPECT_EQ(t.ramEnd(), last(mirror));
            EXPECT_EQ(t.ram2Start(), ram.origin);
            EXPECT_EQ(t.ram2End(), last(ram));
        } else {
            EXPECT_EQ(t.ramStart(), ram.origin);
            EXPECT_EQ(t.ramEnd(), last(ram));
            EXPECT_EQ(t.ram2Start(), 0u);
        }
        ++compared;
    }
    // Every single-device row of the table that the package knows: guards against a
    // silently empty comparison.
    EXPECT_GE(compared, 59);
}

} // namespace
