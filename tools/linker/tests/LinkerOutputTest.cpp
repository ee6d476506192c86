/*
 * Links the sample program into each output format and checks that the result holds the same bytes
 * at the same addresses. Expected bytes come from a hand-written table, and the files are read
 * back by other means than the code that wrote them: plain file reads, srec_cmp, mspdebug or the
 * object file reader. The tests share linkAs, which places CODE and CONST together from 0x4000,
 * the only address for which the expected bytes hold.
 */
#include "tools/linker/tests/LinkerTestSupport.h"

#include "objfmt/HByteStream.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkReader.h"
#include "testsupport/Oracles.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

using namespace linkertest;

namespace {

class LinkerOutput : public ::testing::Test {
protected:
    void SetUp() override { writeSampleProgram(dir, "main.hzo", "func.hzo"); }

    // Only the format and the output path vary, so that differences between results come from the
    // format writer and not from the layout.
    RunResult linkAs(const std::string& format, const std::string& out)
    {
        return link({ dir.path("main.hzo"), dir.path("func.hzo"), "-TCODE,CONST=4000",
            "-F" + format, "-o", out });
    }

    ScratchDir dir;
};

std::vector<unsigned char> sampleImage()
{
    // The code bytes already contain addresses resolved for a start of 0x4000, so this image is
    // right only when CONST directly follows CODE there.
    std::vector<unsigned char> bytes = sampleCodeBytes();
    // CONST: 0x1234 and the address of func.
    bytes.insert(bytes.end(), { 0x34, 0x12, 0x0E, 0x40 });
    return bytes;
}

TEST_F(LinkerOutput, BinaryHoldsTheLinkedBytes)
{
    const std::string out = dir.path("prog.bin");
    RunResult r = linkAs("bin", out);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(readBytes(out), sampleImage());
}

TEST_F(LinkerOutput, EveryFormatReadsBackToTheSameBytes)
{
    ORV_REQUIRE_PROGRAM("srec_cmp");
    // Each format is paired with the srec_cmp options that read it. A binary file carries no
    // addresses, so it needs an offset to place its first byte at 0x4000; the others state their
    // own.
    const std::vector<std::pair<std::string, std::vector<std::string>>> formats {
        { "hex", { "-Intel" } },
        { "srec", { "-Motorola" } },
        { "txt", { "-TI_TXT" } },
        { "tek", { "-Tektronix_Extended" } },
        { "bin", { "-Binary", "-offset", "0x4000" } },
    };
    // The reference holds the expected bytes at their address, written independently of
    // the linker's buffers.
    const std::string reference = dir.path("reference.bin");
    const std::vector<unsigned char> image = sampleImage();
    writeFile(reference, std::string(image.begin(), image.end()));
    for (const auto& [format, reading] : formats) {
        const std::string out = dir.path("prog." + format);
        RunResult r = linkAs(format, out);
        ASSERT_EQ(r.status, 0) << format << ": " << r.err;
        std::vector<std::string> compare { "srec_cmp", out };
        compare.insert(compare.end(), reading.begin(), reading.end());
        // The reference is also a bare binary and gets the same offset. Without it a correct hex
        // file would differ in its addresses although the bytes agree.
        compare.insert(compare.end(), { reference, "-Binary", "-offset", "0x4000" });
        // srec_cmp ends with status 0 only when both data and addresses match.
        RunResult c = runProgram(compare);
        EXPECT_EQ(c.status, 0) << format << ": " << c.out;
    }
}

TEST_F(LinkerOutput, ExecutableReadsBackWithPlacedBytesAndPublics)
{
    const std::string out = dir.path("prog.hzx");
    RunResult r = linkAs("hzx", out);
    ASSERT_EQ(r.status, 0) << r.err;
    HFileInputByteStream stream(out);
    ZelkMSP430Reader reader(stream, false);
    ZelkModule* module = reader.read();
    ASSERT_NE(module, nullptr);
    // The map sorts the bytes by address, so the order in which sections and fragments are visited
    // does not matter.
    std::map<uint32_t, unsigned char> bytes;
    for (const auto& [name, section] : module->sections) {
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                // Items that hold no bytes, such as labels, pass through this loop without adding
                // anything.
                for (int32_t i = 0; i < item->heldByteCount; ++i)
                    bytes[static_cast<uint32_t>(item->address + i)] = item->heldBytes()[i];
            }
        }
    }
    std::vector<unsigned char> flat;
    for (const auto& [address, byte] : bytes) {
        // Each address must be the next after the bytes gathered so far, which rules out gaps: the
        // first is 0x4000, the nineteenth 0x4012.
        EXPECT_EQ(address, 0x4000 + flat.size());
        flat.push_back(byte);
    }
    EXPECT_EQ(flat, sampleImage());
    for (const char* name : { "start", "func", "table" }) {
        auto found = module->publics.find(internStdString(name, 2));
        ASSERT_NE(found, module->publics.end()) << name;
    }
    // The pool is released last, since the sections and publics used above belong to the module.
    releaseModulePool(module);
}

TEST_F(LinkerOutput, DisassemblesToTheInstructionsItWasBuiltFrom)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    const std::string out = dir.path("prog.hex");
    ASSERT_EQ(linkAs("hex", out).status, 0);
    // The length of 18 covers just the code, so the words of CONST are not decoded as
    // instructions.
    RunResult r = runProgram({ "mspdebug", "-n", "sim", "prog " + out, "dis 0x4000 18" });
    ASSERT_EQ(r.status, 0) << r.out;
    // Lines such as "    04000: 31 40 00 0a    MOV     #0x0a00, SP": the address and the
    // instruction with its blanks squeezed.
    const std::regex line(R"(^\s+0*([0-9a-f]+): (?:[0-9a-f]{2} )+\s+(\S.*?)\s*$)");
    std::vector<std::string> listing;
    std::istringstream lines(r.out);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        // Lines that do not have the shape of an instruction, such as messages from the simulator,
        // are passed over. The sample line above is stored as "4000 MOV #0x0a00, SP", without
        // leading zeros or column padding.
        if (std::regex_match(text, match, line))
            listing.push_back(match[1].str() + " "
                + std::regex_replace(match[2].str(), std::regex(R"(\s+)"), " "));
    }
    EXPECT_EQ(listing,
        (std::vector<std::string> { "4000 MOV #0x0a00, SP", "4004 MOV &0x4012, R5",
            "4008 CALL #0x400e", "400c JMP 0x400c", "400e ADD R5, R6", "4010 RET" }))
        << r.out;
}

TEST_F(LinkerOutput, SectionFlagsReachTheExecutable)
{
    const std::string out = dir.path("prog.hzx");
    // Two -G options for one section add up and do not replace each other, and one that names an
    // unknown section does not fail the link.
    ASSERT_EQ(link({ dir.path("main.hzo"), dir.path("func.hzo"), "-TCODE,CONST=4000", "-GCODE=RX",
                       "-GCODE=L", "-GNOSUCH=W", "-o", out })
                  .status,
        0);
    HFileInputByteStream stream(out);
    ZelkMSP430Reader reader(stream, false);
    ZelkModule* module = reader.read();
    ASSERT_NE(module, nullptr);
    ZelkSection* code = module->findSection(internStdString("CODE", 2));
    ASSERT_NE(code, nullptr);
    // The type 0x1 given when the section was built must survive beside the three bits added on
    // the command line.
    EXPECT_EQ(code->flags, 0x1u | 0x10000 | 0x40000 | 0x80000);
    releaseModulePool(module);
}

} // namespace
