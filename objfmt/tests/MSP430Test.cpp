/*
 * Checks how MSP430 instructions are sized, lengthened, encoded and listed, with mspdebug's
 * simulator as the independent reader of the machine code. A table of cases is laid out back to
 * back in one image, and the disassembly of that image is then matched to the cases by address.
 * Tests that check bytes set the item's address, relax it where its size may change, compute the
 * bytes and only then read them, because jump distances and PC-relative words depend on the
 * address. The other tests compare encodings, sizes, texts and error messages with fixed
 * expectations.
 */
#include "ModelFixture.h"
#include "core/HException.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "testsupport/Oracles.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <vector>

namespace {

// Lies far outside the 20-bit address range, so 0 and the negative jump distances of the table
// stay distinct from a missing operand.
constexpr int64_t none = INT64_MIN;

// One instruction: its opcode and operand values (none: no operand), where its target is
// relative to its own address for the jumps, the text we list and the text mspdebug's
// disassembler gives for the machine code we make (whitespace dropped; several instructions
// separated by ';').
struct InsnCase {
    uint32_t opcode;
    int64_t source;
    int64_t destination;
    bool relativeTarget;
    // The answer expected from the first relax() call: true where the target is out of a short
    // jump's reach and the item has to grow.
    bool relax;
    // Compared as a prefix of the listing, so "\tJNZ" accepts whatever target text follows it.
    const char* listing;
    const char* mspdebug;
    // The size after relax() has run. LJZ takes 6: an inverted jump of 2 bytes that skips a BR of
    // 4. JN has no inverse, so LJN needs JN, JMP and BR, 8 bytes.
    int32_t bytes;
};

// In this table an opcode above 0xFFFF holds the extension word in its upper half: 0x18004546 is
// 0x1800 followed by 0x4546, 4 bytes, and each operand word adds 2. Jump distances count from the
// address after the jump, hence the "2 +": 2 + 1022 is 511 words ahead and 2 - 1024 is 512 words
// back, the two ends of a signed 10-bit word count. PC-relative rows give an absolute target such
// as 0x4500, which mspdebug prints back only if the displacement was taken from the right address.
const InsnCase insnCases[] = {
    // Two-operand forms over every addressing mode and the constant generator.
    { 0x4506, none, none, false, false, "\tMOV.W\tR5, R6", "MOVR5,R6", 2 },
    { 0x4325, none, none, false, false, "\tMOV.W\t#2, R5", "MOV#0x0002,R5", 2 },
    { 0x4225, none, none, false, false, "\tMOV.W\t#4, R5", "MOV#0x0004,R5", 2 },
    { 0x4335, none, none, false, false, "\tMOV.W\t#-1, R5", "MOV#0xffff,R5", 2 },
    { 0x4235, none, none, false, false, "\tMOV.W\t#8, R5", "MOV#0x0008,R5", 2 },
    { 0x4315, none, none, false, false, "\tMOV.W\t#1, R5", "MOV#0x0001,R5", 2 },
    { 0x4305, none, none, false, false, "\tMOV.W\t#0, R5", "CLRR5", 2 },
    { 0x4035, 0x1234, none, false, false, "\tMOV.W\t#0x1234, R5", "MOV#0x1234,R5", 4 },
    { 0x4215, 0x200, none, false, false, "\tMOV.W\t&0x200, R5", "MOV&0x0200,R5", 4 },
    { 0x4015, 0x4500, none, false, false, "\tMOV.W\t0x4500(PC), R5", "MOV0x4500,R5", 4 },
    { 0x4516, 4, none, false, false, "\tMOV.W\t4(R5), R6", "MOV0x0004(R5),R6", 4 },
    { 0x4526, none, none, false, false, "\tMOV.W\t@R5, R6", "MOV@R5,R6", 2 },
    { 0x4536, none, none, false, false, "\tMOV.W\t@R5+, R6", "MOV@R5+,R6", 2 },
    { 0x45C6, none, 6, false, false, "\tMOV.B\tR5, 6(R6)", "MOV.BR5,0x0006(R6)", 4 },
    { 0x4582, none, 0x200, false, false, "\tMOV.W\tR5, &0x200", "MOVR5,&0x0200", 4 },
    { 0x4580, none, 0x4600, false, false, "\tMOV.W\tR5, 0x4600(PC)", "MOVR5,0x4600", 4 },
    { 0x5506, none, none, false, false, "\tADD.W\tR5, R6", "ADDR5,R6", 2 },
    { 0x8036, 0x20, none, false, false, "\tSUB.W\t#0x20, R6", "SUB#0x0020,R6", 4 },
    { 0xF0F5, 0xFF, 2, false, false, "\tAND.B\t#0xff, 2(R5)", "AND.B#0x00ff,0x0002(R5)", 6 },
    { 0x9596, 0x10, 0x20, false, false, "\tCMP.W\t0x10(R5), 0x20(R6)", "CMP0x0010(R5),0x0020(R6)",
        6 },
    { 0x4030, 0x4800, none, false, false, "\tBR\t#0x4800", "BR#0x4800", 4 },
    { 0x4130, none, none, false, false, "\tRET", "RET", 2 },
    { 0x4303, none, none, false, false, "\tNOP", "NOP", 2 },
    { 0xD232, none, none, false, false, "\tEINT", "EINT", 2 },
    { 0xC312, none, none, false, false, "\tCLRC", "CLRC", 2 },
    { 0x4136, none, none, false, false, "\tPOP.W\tR6", "POPR6", 2 },
    { 0x4176, none, none, false, false, "\tPOP.B\tR6", "POP.BR6", 2 },
    // Single-operand forms.
    { 0x1005, none, none, false, false, "\tRRC.W\tR5", "RRCR5", 2 },
    { 0x1085, none, none, false, false, "\tSWPB\tR5", "SWPBR5", 2 },
    { 0x1115, 8, none, false, false, "\tRRA.W\t8(R5)", "RRA0x0008(R5)", 4 },
    { 0x1185, none, none, false, false, "\tSXT\tR5", "SXTR5", 2 },
    { 0x1225, none, none, false, false, "\tPUSH.W\t@R5", "PUSH@R5", 2 },
    { 0x1285, none, none, false, false, "\tCALL\tR5", "CALLR5", 2 },
    { 0x12B0, 0x4400, none, false, false, "\tCALL\t#0x4400", "CALL#0x4400", 4 },
    { 0x1292, 0x1C00, none, false, false, "\tCALL\t&0x1c00", "CALL&0x1c00", 4 },
    { 0x1300, none, none, false, false, "\tRETI", "RETI", 2 },
    // Jumps at the limits of their reach, and beyond them after relaxing.
    { 0x2000, 2 + 1022, none, true, false, "\tJNZ", "JNZ", 2 },
    { 0x3C00, 2 - 1024, none, true, false, "\tJMP", "JMP", 2 },
    { 0x2400, 2 + 1024, none, true, true, "\tLJZ", "JNZ;BR", 6 },
    { 0x3800, 2 - 1026, none, true, true, "\tLJL", "JGE;BR", 6 },
    { 0x3C00, 2 + 1024, none, true, true, "\tBR", "BR", 4 },
    { 0x3000, 2 - 2000, none, true, true, "\tLJN", "JN;JMP;BR", 8 },
    // 20-bit calls and address instructions.
    { 0x13B0, 0x12345, none, false, false, "\tCALLA\t#0x12345", "CALLA.A#0x12345", 4 },
    { 0x1380, 0x1111, none, false, false, "\tCALLA\t&0x1111", "CALLA.A&0x1111", 4 },
    { 0x1345, none, none, false, false, "\tCALLA\tR5", "CALLAR5", 2 },
    { 0x0110, none, none, false, false, "\tRETA", "RETA", 2 },
    { 0x0506, none, none, false, false, "\tMOVA\t@R5, R6", "MOVA@R5,R6", 2 },
    { 0x0516, none, none, false, false, "\tMOVA\t@R5+, R6", "MOVA@R5+,R6", 2 },
    { 0x0026, 0x12345, none, false, false, "\tMOVA\t&0x12345, R6", "MOVA&0x12345,R6", 4 },
    { 0x0536, 4, none, false, false, "\tMOVA\t4(R5), R6", "MOVA0x0004(R5),R6", 4 },
    { 0x0560, none, 0x60010, false, false, "\tMOVA\tR5, &0x60010", "MOVAR5,&0x60010", 4 },
    { 0x0576, none, 4, false, false, "\tMOVA\tR5, 4(R6)", "MOVAR5,0x0004(R6)", 4 },
    { 0x0085, 0x12345, none, false, false, "\tMOVA\t#0x12345, R5", "MOVA#0x12345,R5", 4 },
    { 0x0095, 0x100, none, false, false, "\tCMPA\t#0x100, R5", "CMPA#0x0100,R5", 4 },
    { 0x00A5, 0xF0000, none, false, false, "\tADDA\t#0xf0000, R5", "ADDA#0xf0000,R5", 4 },
    { 0x00B5, 2, none, false, false, "\tSUBA\t#2, R5", "DECDA.AR5", 4 },
    { 0x00B5, 0x10003, none, false, false, "\tSUBA\t#0x10003, R5", "SUBA#0x10003,R5", 4 },
    { 0x05C6, none, none, false, false, "\tMOVA\tR5, R6", "MOVAR5,R6", 2 },
    { 0x05D6, none, none, false, false, "\tCMPA\tR5, R6", "CMPAR5,R6", 2 },
    { 0x05E6, none, none, false, false, "\tADDA\tR5, R6", "ADDAR5,R6", 2 },
    { 0x05F6, none, none, false, false, "\tSUBA\tR5, R6", "SUBAR5,R6", 2 },
    // Rotations by a count.
    { 0x0446, none, none, false, false, "\tRRCM.A\t#2, R6", "RRCM.A#0x0002,R6", 2 },
    { 0x0955, none, none, false, false, "\tRRAM.W\t#3, R5", "RRAM#0x0003,R5", 2 },
    { 0x0E47, none, none, false, false, "\tRLAM.A\t#4, R7", "RLAM.A#0x0004,R7", 2 },
    { 0x0358, none, none, false, false, "\tRRUM.W\t#1, R8", "RRUM#0x0001,R8", 2 },
    { 0x1415, none, none, false, false, "\tPUSHM.A\t#2, R5", "PUSHM.A#0x0002,R5", 2 },
    { 0x1536, none, none, false, false, "\tPUSHM.W\t#4, R6", "PUSHM#0x0004,R6", 2 },
    // mspdebug names the lowest register that POPM restores; the listing names the highest.
    { 0x1614, none, none, false, false, "\tPOPM.A\t#2, R5", "POPM.A#0x0002,R4", 2 },
    // Extension words.
    { 0x18004546, none, none, false, false, "\tMOVX.A\tR5, R6", "MOVX.AR5,R6", 4 },
    { 0x18004256, 0x10045, none, false, false, "\tMOVX.A\t&0x10045, R6", "MOVX.A&0x10045,R6", 6 },
    { 0x18405036, 0x1234, none, false, false, "\tADDX.W\t#0x1234, R6", "ADDX#0x1234,R6", 6 },
    { 0x184045D2, 0x10004, 0x20200, false, false, "\tMOVX.B\t0x10004(R5), &0x20200",
        "MOVX.B0x10004(R5),&0x20200", 8 },
    { 0x18409516, 0x10, none, false, false, "\tCMPX.W\t0x10(R5), R6", "CMPX0x0010(R5),R6", 6 },
    { 0x18404030, 0x5678, none, false, false, "\tBR.W\t#0x5678", "MOVX#0x5678,PC", 6 },
    { 0x18404580, none, 0x9000, false, false, "\tMOVX.W\tR5, 0x9000(PC)", "MOVXR5,0x9000", 6 },
    { 0x18401005, none, none, false, false, "\tRRCX.W\tR5", "RRCXR5", 4 },
    { 0x18401045, none, none, false, false, "\tRRCX.B\tR5", "RRCXR5", 4 },
    // mspdebug reads no size bit of single-operand words (it shows RRC.B as RRC).
    { 0x18001165, none, none, false, false, "\tRRAX.A\t@R5", "RRAX.?@R5", 4 },
    { 0x18001125, none, none, false, false, "\tRRAX.?\t@R5", "RRAX.?@R5", 4 },
    { 0x18401215, 0x10002, none, false, false, "\tPUSHX.W\t0x10002(R5)", "PUSHX0x10002(R5)", 6 },
};

// Removes blanks and tabs alone, so the column spacing of the disassembler does not matter: "MOV
// R5, R6" becomes "MOVR5,R6".
std::string withoutSpaces(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != ' ' && c != '\t')
            out += c;
    }
    return out;
}

// Writes data records of up to 16 bytes each and then the end record; empty input gives the end
// record alone. A record holds only the low 16 bits of its address and no extended-address record
// is written, so the bytes have to lie below 0x10000. The image built here starts at 0x8000 and is
// far shorter than the 32 KiB that leaves.
std::string intelHex(uint32_t address, const std::vector<unsigned char>& bytes)
{
    std::ostringstream out;
    char buffer[64];
    for (size_t i = 0; i < bytes.size(); i += 16) {
        const size_t n = std::min<size_t>(16, bytes.size() - i);
        const uint32_t at = address + static_cast<uint32_t>(i);
        // The byte count and both address bytes count towards the checksum; the record type is 0
        // and adds nothing. Higher bits may pile up in the sum, since only its low byte is used at
        // the end.
        unsigned sum = static_cast<unsigned>(n + (at >> 8) + (at & 0xFF));
        std::snprintf(buffer, sizeof buffer, ":%02X%04X00", static_cast<unsigned>(n), at & 0xFFFF);
        out << buffer;
        for (size_t j = 0; j < n; ++j) {
            std::snprintf(buffer, sizeof buffer, "%02X", bytes[i + j]);
            out << buffer;
            sum += bytes[i + j];
        }
        // The checksum brings the record's bytes to 0 modulo 256. Bytes 06 45 at 0x8000 sum to 02
        // + 80 + 00 + 06 + 45 = CD, so 33 follows. The outer mask matters when the low byte of the
        // sum is 0: 0x100 would otherwise print as three digits.
        std::snprintf(buffer, sizeof buffer, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        out << buffer;
    }
    out << ":00000001FF\n";
    return out.str();
}

// Disassembles the bytes at the address with mspdebug's simulator: instruction texts by
// address, whitespace dropped.
std::map<uint32_t, std::string> mspdebugDisassembly(
    const QString& program, uint32_t address, const std::vector<unsigned char>& bytes)
{
    QTemporaryDir directory;
    const QString file = directory.filePath("code.hex");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before mspdebug is started to read it.
    std::ofstream(file.toStdString()) << intelHex(address, bytes);
    QProcess process;
    // With an empty standard input mspdebug cannot sit waiting for commands; it has just the two
    // given as arguments, loading the file and disassembling the range.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program,
        { "-n", "sim", "prog " + file,
            QString("dis 0x%1 %2").arg(address, 0, 16).arg(bytes.size()) });
    // False both when the program could not be started and when it ran over 30 seconds. The empty
    // map then makes the caller's check fail, instead of leaving cases with nothing to compare.
    if (!process.waitForFinished(30000))
        return {};
    const std::string output = process.readAllStandardOutput().toStdString();
    std::map<uint32_t, std::string> result;
    // Matches an indented line of address, colon, byte pairs each followed by a blank, and the
    // instruction text. Anything else mspdebug prints fails to match and is passed over. The byte
    // pairs are lower-case hex, so an upper-case mnemonic such as ADD is not swallowed as another
    // byte.
    const std::regex line(R"(^\s+([0-9a-f]+):\s+((?:[0-9a-f]{2} )+)\s*(.*)$)");
    std::istringstream in(output);
    std::string text;
    while (std::getline(in, text)) {
        std::smatch match;
        if (std::regex_match(text, match, line))
            result[static_cast<uint32_t>(std::stoul(match[1], nullptr, 16))]
                = withoutSpaces(match[3]);
    }
    return result;
}

} // namespace

class MSP430Test : public ModelTest {
protected:
    // Makes an item whose operands are plain constants; an operand left at none becomes a null
    // pointer, which is how the tests build a jump without a target. The address is not set here,
    // so tests that depend on distance must set it themselves.
    ZelkMSP430Insn* insn(uint32_t opcode, int64_t source = none, int64_t destination = none)
    {
        return new ZelkMSP430Insn(opcode, source == none ? nullptr : constant(source),
            destination == none ? nullptr : constant(destination));
    }
    // The held bytes in memory order, so words appear low byte first: 0x21FF reads "FF21". It
    // covers heldByteCount bytes, so computeBytes() has to come first.
    static std::string bytesOf(ZelkInsn* item)
    {
        std::string text;
        char buffer[4];
        for (int32_t i = 0; i < item->heldByteCount; ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", item->byteAt(i));
            text += buffer;
        }
        return text;
    }
};

// Works in two passes: the first places, encodes and collects every case, the second compares with
// one disassembly of the whole image. That needs a single mspdebug run, and a wrong size in one
// case would shift all that follow, which is why the held size is asserted before the bytes are
// collected.
TEST_F(MSP430Test, MachineCodeAgreesWithMspdebug)
{
    const QString program = QStandardPaths::findExecutable("mspdebug");
    ORV_REQUIRE_ORACLE(!program.isEmpty(), "mspdebug");

    constexpr uint32_t base = 0x8000;
    std::vector<unsigned char> image;
    std::vector<std::pair<uint32_t, const InsnCase*>> placed;
    for (const InsnCase& c : insnCases) {
        // The next free address, taken from the bytes already collected: after a first case of 2
        // bytes the second lies at 0x8002.
        const auto address = static_cast<int32_t>(base + image.size());
        // The table gives jump targets as distances, because a case's address is known only now;
        // for the others the source is used unchanged, and none stays none.
        const int64_t source = c.relativeTarget ? address + c.source : c.source;
        ZelkMSP430Insn* item = insn(c.opcode, source, c.destination);
        item->setAddress(address);
        SCOPED_TRACE(testing::Message() << std::hex << "opcode 0x" << c.opcode);
        // Relaxing comes before the size, the bytes and the listing are checked, as it may replace
        // the opcode and with it all three.
        EXPECT_EQ(item->relax(), c.relax);
        EXPECT_EQ(item->byteCount(), c.bytes);
        item->computeBytes();
        ASSERT_EQ(item->heldByteCount, c.bytes);
        const std::string listing = item->listingText();
        EXPECT_EQ(listing.substr(0, std::strlen(c.listing)), c.listing);
        for (int32_t i = 0; i < item->heldByteCount; ++i)
            image.push_back(item->byteAt(i));
        placed.emplace_back(static_cast<uint32_t>(address), &c);
    }
    const std::map<uint32_t, std::string> disassembly = mspdebugDisassembly(program, base, image);
    ASSERT_FALSE(disassembly.empty()) << "mspdebug gave no disassembly";

    for (const auto& [address, c] : placed) {
        SCOPED_TRACE(
            testing::Message() << std::hex << "opcode 0x" << c->opcode << " at 0x" << address);
        std::vector<std::string> expected;
        std::stringstream parts(c->mspdebug);
        for (std::string part; std::getline(parts, part, ';');)
            expected.push_back(part);
        // The instructions mspdebug finds from this address to the next case's.
        std::vector<std::string> found;
        // Takes the entries from this address up to, but not including, the address after the
        // case. A lengthened JN of 8 bytes thus yields three entries, JN, JMP and BR.
        for (auto it = disassembly.lower_bound(address);
             it != disassembly.end() && it->first < address + static_cast<uint32_t>(c->bytes); ++it)
            found.push_back(it->second);
        // Has to stop the test on a mismatch: the code below indexes both lists together and takes
        // the last entry found.
        ASSERT_EQ(found.size(), expected.size());
        if (c->relativeTarget) {
            // A jump is checked by its mnemonic and its target address.
            const uint32_t target
                = static_cast<uint32_t>(static_cast<int64_t>(address) + c->source);
            // Only the start is compared, since the table holds no operands for jumps: the
            // distance over the BR or the target depends on the layout.
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(found[i].substr(0, expected[i].size()), expected[i]);
            char targetText[16];
            std::snprintf(targetText, sizeof targetText, "0x%04x", target & 0xFFFF);
            // The last instruction is the one that goes to the real target. In a lengthened jump
            // those before it merely lead to or around the BR.
            EXPECT_NE(found.back().find(targetText), std::string::npos) << found.back();
        } else {
            EXPECT_EQ(found, expected);
        }
    }
}

// Size queries have to follow the symbol through setValue(), through direct assignment to its
// value and through a change of the marker's address. From 0x1000, the targets 0x1100 and 0x1080
// are in reach and give 2 bytes; 0x9000 and 0xA000 are not and give 6.
TEST_F(MSP430Test, AJumpThroughASymbolFollowsTheSymbolsNewValue)
{
    // The jump's size is asked once before each change of the symbol, so that a size kept
    // from the label the symbol named before would show.
    auto* nearLabel = new ZelkMarker;
    nearLabel->setAddress(0x1100);
    auto* farLabel = new ZelkMarker;
    farLabel->setAddress(0x9000);
    auto* otherFar = new ZelkMarker;
    otherFar->setAddress(0xA000);
    ZelkSymbol* target = symbol("target");
    target->setValue(new ZelkMarkerExpr(nearLabel));
    auto* jump = new ZelkMSP430Insn(0x2000, ref(target), nullptr);
    jump->setAddress(0x1000);
    EXPECT_EQ(jump->neededByteCount(), 2);
    target->setValue(new ZelkMarkerExpr(farLabel));
    EXPECT_EQ(jump->neededByteCount(), 6);
    target->value = new ZelkMarkerExpr(nearLabel);
    EXPECT_EQ(jump->neededByteCount(), 2);
    // A value that is no label is evaluated as it stands.
    target->value = constant(0x9000);
    EXPECT_EQ(jump->neededByteCount(), 6);
    target->value = constant(0x1100);
    EXPECT_EQ(jump->neededByteCount(), 2);
    // A symbol copied from another takes its value, and the jump follows that too.
    ZelkSymbol* other = symbol("other");
    other->setValue(new ZelkMarkerExpr(otherFar));
    target->value = other->value;
    EXPECT_EQ(jump->neededByteCount(), 6);
    // The label moving is no change of the symbol: the jump reads the marker's address.
    otherFar->setAddress(0x1080);
    EXPECT_EQ(jump->neededByteCount(), 2);
}

// The free functions itemSize() and neededItemSize() must give the same answers as the items' own
// methods for each class listed. The far jump tells the two apart: it has not been relaxed, so it
// still occupies 2 bytes while it needs 4.
TEST_F(MSP430Test, SizesToldByKindAgreeWithTheItems)
{
    // A far jump, a two-word instruction, labels of each kind and items of other classes.
    auto* far = insn(0x3C00, 0x9000);
    far->setAddress(0x1000);
    std::vector<ZelkInsn*> items { far, insn(0x4030, 0x1234), new ZelkMarker,
        new ZelkFilename(name("main.s43")), new ZelkDefBytesInsn(constant(0xBEEF), 2),
        new ZelkAlignInsn(4) };
    // The alignment depends on its address: from 0x1001 it takes 3 bytes to reach 0x1004, the next
    // multiple of 4.
    items.back()->setAddress(0x1001);
    for (ZelkInsn* item : items) {
        SCOPED_TRACE(item->listingText());
        EXPECT_EQ(itemSize(item), item->byteCount());
        EXPECT_EQ(neededItemSize(item), item->neededByteCount());
    }
    EXPECT_EQ(neededItemSize(far), 4);
    EXPECT_EQ(itemSize(items.back()), 3);
}

TEST_F(MSP430Test, WhatTheWalksReadOfAnItemLiesOnOneLine)
{
    // Items made between expressions and other nodes of assorted sizes.
    std::vector<ZelkInsn*> items;
    for (int n = 0; n < 12; ++n) {
        items.push_back(insn(0x4030 + static_cast<uint32_t>(n), 0x1234));
        // One to three constants per round, so the distance between successive items varies and
        // their alignment cannot come from a regular pattern of allocations.
        for (int k = 0; k <= n % 3; ++k)
            constant(n);
        items.push_back(new ZelkMarker);
        items.push_back(new ZelkDefBytesInsn(constant(n), 1));
        new ZelkString("padding");
    }
    for (ZelkInsn* item : items) {
        const auto start = reinterpret_cast<uintptr_t>(item);
        // It is the walked stretch, not the object itself, that has to start on a cache-line
        // boundary. A field moved out of the stretch, or an allocation with another alignment,
        // fails here.
        EXPECT_EQ((start + walkedStretchBegins) % cacheLineSize, 0u);
        auto within = [start](const void* field, size_t size) {
            const auto at = reinterpret_cast<uintptr_t>(field);
            return at >= start + walkedStretchBegins && at + size <= start + walkedStretchEnds;
        };
        EXPECT_TRUE(within(&item->objectKind, sizeof item->objectKind));
        EXPECT_TRUE(within(&item->markValue, sizeof item->markValue));
        EXPECT_TRUE(within(&item->callWord, sizeof item->callWord));
        EXPECT_TRUE(within(&item->address, sizeof item->address));
        EXPECT_TRUE(within(&item->opcode, sizeof item->opcode));
        EXPECT_TRUE(within(item->operands, sizeof item->operands));
        EXPECT_TRUE(within(&item->fragment, sizeof item->fragment));
    }
}

// Follows jumps on both sides of the limit. From 0x1000 the target 0x1400 is (0x1400 - 0x1002) / 2
// = 511 words ahead and stays short, 0x21FF; 0x1402 would be 512 and has to be lengthened.
TEST_F(MSP430Test, JumpReachAndRelaxation)
{
    ZelkMSP430Insn* reach = insn(0x2000, 0x1400);
    reach->setAddress(0x1000);
    EXPECT_FALSE(reach->relax());
    reach->computeBytes();
    EXPECT_EQ(bytesOf(reach), "FF21");

    ZelkMSP430Insn* far = insn(0x2000, 0x1402);
    far->setAddress(0x1000);
    EXPECT_EQ(far->neededByteCount(), 6);
    EXPECT_TRUE(far->relax());
    EXPECT_EQ(far->opcode, 0x12000u);
    EXPECT_EQ(far->byteCount(), 6);
    far->computeBytes();
    // 0x2402 is the inverse jump, JZ, skipping the two words of the BR; then 0x4030 and the target
    // 0x1402 as an immediate.
    EXPECT_EQ(bytesOf(far), "022430400214");
    EXPECT_FALSE(far->relax());
    // With the target now near, the needed size drops to 2 while the actual size stays 6: relax()
    // alone changes the opcode, and a size query leaves the item as it is.
    static_cast<ZelkConstExpr*>(far->sourceOperand())->value = 0x1100;
    EXPECT_EQ(far->neededByteCount(), 2);
    EXPECT_EQ(far->byteCount(), 6);

    ZelkMSP430Insn* backward = insn(0x3C00, 0x1000 + 2 - 1024);
    backward->setAddress(0x1000);
    EXPECT_FALSE(backward->relax());
    ZelkMSP430Insn* tooFar = insn(0x3C00, 0x1000 + 2 - 1026);
    tooFar->setAddress(0x1000);
    EXPECT_EQ(tooFar->neededByteCount(), 4);
    EXPECT_TRUE(tooFar->relax());
    // An unconditional jump needs no skip, so it turns into an ordinary BR with an immediate and
    // loses its jump opcode altogether.
    EXPECT_EQ(tooFar->opcode, 0x4030u);
    EXPECT_EQ(tooFar->listingText().substr(0, 6), "\tBR\t#0");

    ZelkMSP430Insn* jn = insn(0x3000, 0x9000);
    jn->setAddress(0x1000);
    EXPECT_EQ(jn->neededByteCount(), 8);
    EXPECT_TRUE(jn->relax());
    EXPECT_EQ(jn->opcode, 0x23000u);
    jn->computeBytes();
    // 0x3001 steps over the JMP when N is set, 0x3C02 steps over the BR when it is not, and 0x4030
    // with 0x9000 makes the far branch.
    EXPECT_EQ(bytesOf(jn), "0130023C30400090");

    EXPECT_FALSE(insn(0x4506)->relax());
    EXPECT_FALSE(insn(0x18004546)->relax());
    EXPECT_FALSE(insn(0x2000)->relax()); // no target
    ZelkMSP430Insn* noTarget = insn(0x2000);
    noTarget->setAddress(0);
    noTarget->computeBytes();
    EXPECT_EQ(bytesOf(noTarget), "0020");
}

// A jump's reach is taken in the processor's 20-bit address arithmetic: 128 KiB away is out
// of reach, and a lengthened jump, which branches with a 16-bit immediate, cannot reach a
// target above 64 KiB either; encoding it names the jump and its target.
TEST_F(MSP430Test, AJumpBeyondItsReachIsAnErrorNamingItsTarget)
{
    ZelkSymbol* farlab = symbol("farlab");
    // From 0x5002, the address after the jump, this is exactly 0x20000 bytes or 0x10000 words
    // away. Cut to 16 bits that word count would be 0 and look like a target in reach.
    farlab->setValue(constant(0x25002));
    struct Case {
        uint32_t opcode;
        const char* message;
    };
    for (const Case& c :
        { Case { 0x3C00, "JMP at 0x05000 cannot reach its target farlab (0x25002)" },
            Case { 0x2000, "JNZ at 0x05000 cannot reach its target farlab (0x25002)" },
            Case { 0x3000, "JN at 0x05000 cannot reach its target farlab (0x25002)" } }) {
        auto* jump = new ZelkMSP430Insn(c.opcode, ref(farlab), nullptr);
        jump->setAddress(0x5000);
        EXPECT_GT(jump->neededByteCount(), 2) << c.message;
        EXPECT_TRUE(jump->relax()) << c.message;
        try {
            jump->computeBytes();
            // Does not leave the test, so the remaining opcodes are still tried when one of them
            // raises no error.
            ADD_FAILURE() << "no error: " << c.message;
        } catch (const HException& e) {
            EXPECT_EQ(e.message, c.message);
        }
    }
    // Above 64 KiB a short jump still reaches its neighbours, and a lengthened one a target
    // in the first 64 KiB.
    ZelkMSP430Insn* near = insn(0x3C00, 0x25010);
    near->setAddress(0x25002);
    EXPECT_FALSE(near->relax());
    near->computeBytes();
    // (0x25010 - 0x25004) / 2 = 6 words, giving 0x3C06. The distance alone matters to a short
    // jump, not that both addresses exceed 16 bits.
    EXPECT_EQ(bytesOf(near), "063C");
    ZelkMSP430Insn* home = insn(0x3C00, 0x4000);
    home->setAddress(0x25002);
    EXPECT_TRUE(home->relax());
    home->computeBytes();
    EXPECT_EQ(bytesOf(home), "30400040");
    // A short jump at the top of the 20-bit space reaches across its wrap to the bottom.
    ZelkMSP430Insn* wrap = insn(0x3C00, 0x10);
    wrap->setAddress(0xFFFF0);
    EXPECT_FALSE(wrap->relax());
    wrap->computeBytes();
    // The next address is 0xFFFF2; across the wrap 0x100010 - 0xFFFF2 = 0x1E bytes, 15 words,
    // giving 0x3C0F.
    EXPECT_EQ(bytesOf(wrap), "0F3C");
}

// The layout passes over a jump whose distance to its target stays within the range this
// answers, keeping the size it had: every distance in the range must give that size.
TEST_F(MSP430Test, SameSizeDistancesKeepTheJumpsSize)
{
    constexpr int32_t at = 0x4000;
    for (const uint32_t opcode : { 0x3C00u, 0x2000u, 0x3000u, 0x12000u }) {
        ZelkMSP430Insn* jump = insn(opcode, 0);
        jump->setAddress(at);
        // Runs past 128 KiB and 256 KiB on both sides, odd distances included. For each distance
        // the range must contain it, and both ends must give its size. The assertions end the test
        // at the first bad distance, as one fault could otherwise repeat hundreds of thousands of
        // times.
        for (int64_t distance = -270000; distance <= 270000; ++distance) {
            int64_t low = 0;
            int64_t high = 0;
            jump->sameSizeDistances(distance, low, high);
            ASSERT_LE(low, distance) << opcode << " " << distance;
            ASSERT_GE(high, distance) << opcode << " " << distance;
            const int32_t size = jump->neededByteCountFor(at + distance);
            ASSERT_EQ(jump->neededByteCountFor(at + low), size) << opcode << " " << distance;
            ASSERT_EQ(jump->neededByteCountFor(at + high), size) << opcode << " " << distance;
        }
    }
    // The ranges reach to where the size changes, across the wrap of the 20-bit address
    // arithmetic too; 128 KiB is no wrap.
    struct Case {
        int64_t distance, low, high;
    };
    // The expected limits come from (distance - 2) / 2, rounded towards zero, having to lie in
    // -512 to 511: 1025 gives 511 and is short, 1026 gives 512 and is long. Shifted by the 2^20
    // wrap, short begins again at 1048576 - 1023 = 1047553 and ends at 1048576 + 1025 = 1049601.
    ZelkMSP430Insn* jump = insn(0x2000, 0);
    jump->setAddress(at);
    for (const Case& c :
        { Case { 0, -1023, 1025 }, Case { 1026, 1026, 1047552 }, Case { 100000, 1026, 1047552 },
            Case { 131072, 1026, 1047552 }, Case { 1048576, 1047553, 1049601 },
            Case { -1024, -1047550, -1024 }, Case { -100000, -1047550, -1024 },
            Case { -131072, -1047550, -1024 }, Case { -1048576, -1049599, -1047551 } }) {
        int64_t low = 0;
        int64_t high = 0;
        jump->sameSizeDistances(c.distance, low, high);
        EXPECT_EQ(low, c.low) << c.distance;
        EXPECT_EQ(high, c.high) << c.distance;
        // One step outside either end has to change the size, so a range that is correct but too
        // narrow fails as well.
        EXPECT_NE(jump->neededByteCountFor(at + low - 1), jump->neededByteCountFor(at + low))
            << c.distance;
        EXPECT_NE(jump->neededByteCountFor(at + high + 1), jump->neededByteCountFor(at + high))
            << c.distance;
    }
    int64_t low = 0;
    int64_t high = 0;
    ZelkMSP430Insn* noTarget = insn(0x2000);
    noTarget->setAddress(at);
    // Without a target no distance can change the size, so the range is unbounded and the jump
    // stays at 2 bytes.
    noTarget->sameSizeDistances(5000, low, high);
    EXPECT_EQ(low, INT64_MIN);
    EXPECT_EQ(high, INT64_MAX);
    EXPECT_EQ(noTarget->neededByteCountFor(at + 5000), 2);
}

TEST_F(MSP430Test, Texts)
{
    ZelkSymbol* loop = symbol("loop");
    loop->setValue(constant(0xF00A));
    auto* jump = new ZelkMSP430Insn(0x2000, ref(loop), nullptr);
    EXPECT_EQ(jump->listingText(), "\tJNZ\tloop\t ; = F00A");
    auto* unresolved = new ZelkMSP430Insn(0x2400, ref(symbol("later")), nullptr);
    EXPECT_EQ(unresolved->listingText(), "\tJZ\tlater");
    EXPECT_EQ(insn(0x4586)->listingText(), "\tMOV.W\tR5, ?\?\?(R6)");
    EXPECT_EQ(insn(0x1880)->listingText(), "\t");

    auto* placed = insn(0x4130);
    placed->setAddress(0x1F00A);
    EXPECT_EQ(placed->addressText(), "01F00A");
    placed->computeBytes();
    // The columns are address, encoded bytes and listing text. The text starts with a tab of its
    // own, hence two tabs before RET.
    EXPECT_EQ(placed->listingLine(), "01F00A\t3041\t\tRET");

    // Number 17 has to give the same name as number 1.
    const std::pair<int32_t, const char*> registers[] = { { 0, "PC" }, { 1, "SP" }, { 2, "SR" },
        { 3, "R3" }, { 4, "R4" }, { 15, "R15" }, { 17, "SP" } };
    for (const auto& [number, text] : registers)
        EXPECT_EQ(msp430RegisterName(number), text);
    EXPECT_TRUE(insn(0x1234)->opcodeBelowExtensionRange());
    EXPECT_FALSE(insn(0x4506)->opcodeBelowExtensionRange());
}

// These opcodes are not what relax() makes of such jumps: a long JN is 0x23000 and a long JMP is
// 0x4030. Given directly, they must raise an error both when encoded and when listed. FAIL()
// returns from the test and throws no HException, so the handler cannot mistake it for the
// expected error.
TEST_F(MSP430Test, FilesCarryingImpossibleLongJumps)
{
    const std::pair<uint32_t, const char*> cases[] = { { 0x13000, "JN branch out of range" },
        { 0x13C00, "JMP branch out of range (should never happen)" } };
    for (const auto& [opcode, message] : cases) {
        try {
            insn(opcode, 0)->computeBytes();
            FAIL();
        } catch (const HException& e) {
            EXPECT_EQ(e.message, message);
        }
    }
    const std::pair<uint32_t, const char*> texts[] = { { 0x13000, "JN has no long equivalent" },
        { 0x13C00, "JMP should not be cross-jumping" }, { 0x10000, "problem in insn" } };
    for (const auto& [opcode, message] : texts) {
        try {
            insn(opcode, 0)->listingText();
            FAIL();
        } catch (const HException& e) {
            EXPECT_EQ(e.message, message);
        }
    }
}

// byteCount() goes by the opcode and its operand words, not by distance: 2 for the instruction, 2
// for each indexed operand and 2 for an extension word, so 0x18004596 with two operands takes 8.
TEST_F(MSP430Test, SizesFollowTheOperands)
{
    EXPECT_EQ(insn(0x4506)->byteCount(), 2);
    EXPECT_EQ(insn(0x4596, 1, 2)->byteCount(), 6);
    EXPECT_EQ(insn(0x18004546)->byteCount(), 4);
    EXPECT_EQ(insn(0x18004596, 1, 2)->byteCount(), 8);
    EXPECT_EQ(insn(0x23000, 0)->byteCount(), 8);
    EXPECT_EQ(insn(0x12000, 0)->byteCount(), 6);
    EXPECT_EQ(insn(0x2000, 0)->byteCount(), 2);
    EXPECT_EQ(insn(0x4506)->neededByteCount(), 2);
}

// A second encoding has to start afresh, since words added behind the held bytes would change both
// the length and the PC-relative values. For 0x4090 at 0x1000 the source word lies at 0x1002 and
// holds 0x1234 - 0x1002 = 0x0232; the destination word lies at 0x1004 and holds 0x2000 - 0x1004 =
// 0x0FFC.
TEST_F(MSP430Test, EncodingAgainGivesTheSameBytes)
{
    // Plain, PC-relative, 20-bit call and extension-word forms, whose words depend on the
    // bytes already made.
    const std::pair<ZelkMSP430Insn*, const char*> cases[] = {
        { insn(0x4506), "0645" },
        { insn(0x4090, 0x1234, 0x2000), "90403202FC0F" },
        { insn(0x1390, 0x12345), "91134313" },
        { insn(0x18004256, 0x10045), "801856424500" },
        { insn(0x2000, 0x1400), "FF21" },
    };
    for (const auto& [item, expected] : cases) {
        item->setAddress(0x1000);
        item->computeBytes();
        const std::string once = bytesOf(item);
        item->computeBytes();
        EXPECT_EQ(bytesOf(item), once);
        EXPECT_EQ(once, expected);
        EXPECT_EQ(item->heldByteCount, item->byteCount());
    }
}

TEST_F(MSP430Test, LengtheningAJumpChangesItsSectionsExtent)
{
    ZelkSection section(internCString("CODE", 2));
    ZelkMSP430Insn* jump = insn(0x3C00, 0x8000);
    section.addInsn(jump);
    jump->setAddress(0x1000);
    // Asked before relaxing on purpose of the check: a section that kept this first answer would
    // still say 2 after the jump has grown to a 4-byte BR.
    EXPECT_EQ(section.size(), 2u);
    EXPECT_TRUE(jump->relax());
    EXPECT_EQ(section.size(), 4u);
}
