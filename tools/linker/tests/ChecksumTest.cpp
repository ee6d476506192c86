#include "testsupport/Oracles.h"
#include "tools/linker/Checksums.h"
#include "tools/linker/tests/LinkerTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace linkertest;

namespace {

const unsigned char* digits()
{
    return reinterpret_cast<const unsigned char*>("123456789");
}

TEST(Checksums, KnownCheckValues)
{
    EXPECT_EQ(checksumCrc16Of(digits(), 9), 0x31C3u);
    EXPECT_EQ(checksumCrc32Of(digits(), 9), 0xCBF43926u);
    EXPECT_EQ(checksumSumOf(digits(), 9), 477u);
    EXPECT_EQ(checksumXorOf(digits(), 9), 0x31u);
    EXPECT_EQ(checksumCrc16Of(digits(), 0), 0u);
    EXPECT_EQ(checksumCrc32Of(digits(), 0), 0u);
}

// The program with a checksum table: CODE and CONST placed from 0x4000, the table in
// its own group at 0x5000. The table is a kept section, and a link with a kept section
// looks for no entry symbol of its own, so the entry is named.
class ChecksumLink : public ::testing::Test {
protected:
    void SetUp() override
    {
        ORV_REQUIRE_PROGRAM("srec_cat");
        ORV_REQUIRE_PROGRAM("python3");
        writeSampleProgram(dir, "main.hzo", "func.hzo");
    }

    RunResult linkWith(std::vector<std::string> options, const std::string& out)
    {
        std::vector<std::string> words { dir.path("main.hzo"), dir.path("func.hzo"),
            "-TCODE,CONST=4000", "-TCHECKSUM=5000", "-estart", "-Fhex", "-o", out };
        words.insert(words.end(), options.begin(), options.end());
        return link(words);
    }

    // The bytes from address to address + count, read back from the Intel hex file by
    // srec_cat, so the checksum is taken over what the output file holds.
    std::vector<unsigned char> bytesOf(const std::string& hex, uint32_t address, uint32_t count)
    {
        const std::string bin = dir.path("slice.bin");
        RunResult r = runProgram({ "srec_cat", hex, "-Intel", "-crop", std::to_string(address),
            std::to_string(address + count), "-offset", "-" + std::to_string(address), "-o", bin,
            "-Binary" });
        EXPECT_EQ(r.status, 0) << r.out;
        return readBytes(bin);
    }

    // A checksum computed by python's own modules.
    uint32_t pythonChecksum(const std::string& method, const std::string& file)
    {
        const std::string script = method == "crc32"
            ? "import binascii,sys; print(binascii.crc32(open(sys.argv[1],'rb').read()) & "
              "0xffffffff)"
            : "import binascii,sys; print(binascii.crc_hqx(open(sys.argv[1],'rb').read(), 0))";
        RunResult r = runProgram({ "python3", "-c", script, file });
        EXPECT_EQ(r.status, 0) << r.out;
        return static_cast<uint32_t>(std::stoul(r.out));
    }

    ScratchDir dir;
};

TEST_F(ChecksumLink, TableEntriesMatchIndependentCrcs)
{
    const std::string hex = dir.path("prog.hex");
    // Names in reverse order on the command line: the table is in ascending name order.
    RunResult r = linkWith({ "-HCONST=crc32", "-HCODE" }, hex);
    ASSERT_EQ(r.status, 0) << r.err;

    // CODE 0x4000-0x4011, CONST 0x4012-0x4015; two entries and the terminator.
    const std::vector<unsigned char> table = bytesOf(hex, 0x5000, 16);
    ASSERT_EQ(table.size(), 16u);
    auto word = [&table](size_t at) { return uint32_t(table[at] | table[at + 1] << 8); };
    EXPECT_EQ(word(0), 0x4000u);
    EXPECT_EQ(word(2), 0x4012u);
    EXPECT_EQ(word(6), 0x4012u);
    EXPECT_EQ(word(8), 0x4016u);
    EXPECT_EQ(word(12), 0u);
    EXPECT_EQ(word(14), 0u);

    const std::vector<unsigned char> code = bytesOf(hex, 0x4000, 0x12);
    writeFile(dir.path("code.bin"), std::string(code.begin(), code.end()));
    EXPECT_EQ(word(4), pythonChecksum("crc16", dir.path("code.bin")));
    const std::vector<unsigned char> constants = bytesOf(hex, 0x4012, 4);
    writeFile(dir.path("const.bin"), std::string(constants.begin(), constants.end()));
    EXPECT_EQ(word(10), pythonChecksum("crc32", dir.path("const.bin")) & 0xFFFF);
}

TEST_F(ChecksumLink, SumAndExclusiveOrOverTheSection)
{
    const std::string hex = dir.path("prog.hex");
    ASSERT_EQ(linkWith({ "-HCONST=lrc" }, hex).status, 0);
    const std::vector<unsigned char> table = bytesOf(hex, 0x5000, 10);
    ASSERT_EQ(table.size(), 10u);
    EXPECT_EQ(table[4] | table[5] << 8, 0x34 ^ 0x12 ^ 0x0E ^ 0x40);

    ASSERT_EQ(linkWith({ "-HCONST=sum" }, hex).status, 0);
    const std::vector<unsigned char> sum = bytesOf(hex, 0x5000, 10);
    EXPECT_EQ(sum[4] | sum[5] << 8, 0x34 + 0x12 + 0x0E + 0x40);
}

TEST_F(ChecksumLink, RequestWarningsAndMissingSection)
{
    const std::string hex = dir.path("prog.hex");
    RunResult r = linkWith({ "-HCODE=md5", "-HCODE,CODE=crc32", "-w" }, hex);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err,
        "ostrel: warning: unrecognised CRC method md5, defaulting to crc16\n"
        "ostrel: warning: section CODE has already been set for checksumming\n"
        "ostrel: warning: section CODE has already been set for checksumming\n");

    // A section that exists but that nothing reaches has no output section.
    ModuleBuilder spare;
    spare.section("SPARE", 2).data(constant(1), 2);
    spare.save(dir.path("spare.hzo"));
    RunResult unreached = linkWith({ dir.path("spare.hzo"), "-HSPARE" }, hex);
    EXPECT_EQ(unreached.status, 10);
    EXPECT_EQ(unreached.err, "ostrel: can't find section SPARE for checksum calculations\n");

    RunResult missing = linkWith({ "-HNOSUCH" }, hex);
    EXPECT_EQ(missing.status, 10);
    EXPECT_NE(missing.err.find("undefined symbol '___begin_NOSUCH'"), std::string::npos)
        << missing.err;
}

} // namespace
