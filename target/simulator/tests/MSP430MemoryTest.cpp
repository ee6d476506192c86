/*
 * Checks the simulated MSP430 address space: the default map, the pattern that unwritten bytes
 * show, fault recording, the peripheral page below 0x200 and the multiplier registers inside it.
 * The memory object belongs to a connected simulator, so the map and the multiplier switch are set
 * before connect(). Data goes in through block, value, word and script calls or through executed
 * instructions, and is often read back by another path to show that they share one image. Faults
 * arrive as a stop reason on the simulator.
 */
#include "SimulatorTestSupport.h"

#include "target/interfaces/TargetScriptHost.h"

#include <gtest/gtest.h>

#include <vector>

using namespace msp;

namespace {

TEST(MSP430Memory, FreshImageAndRanges)
{
    Simulator s(true);
    // Unwritten bytes read as 0xCD each, so a fresh word is 0xCDCD. The value alone cannot tell
    // unwritten memory from a stored 0xCD; isWritten() can.
    EXPECT_EQ(s.memory().readWord(0x200), 0xCDCDu);
    EXPECT_FALSE(s.memory().isWritten(0x200));
    const RangeList& ranges = s.memory().ranges();
    ASSERT_EQ(ranges.count(), 4);
    EXPECT_EQ(ranges.at(0).low, 0x000u);
    EXPECT_EQ(ranges.at(0).high, 0x1FFu);
    EXPECT_EQ(ranges.at(1).low, 0x200u);
    EXPECT_EQ(ranges.at(1).high, 0x9FFu);
    EXPECT_EQ(ranges.at(3).high, 0xFFFFu);
    EXPECT_EQ(s.memory().addressDigits(), 4u);
    s.writeWords(0x200, { 0x1234 });
    EXPECT_TRUE(s.memory().isWritten(0x200));
    EXPECT_TRUE(s.memory().isWritten(0x201));
    EXPECT_FALSE(s.memory().isWritten(0x202));
}

// Bytes written by the download, by the interpreter and by the debugger read back as
// written, through every path; the bytes around them still read as unwritten memory.
TEST(MSP430Memory, WrittenAndUnwrittenBytesReadBackThroughEveryPath)
{
    Simulator s(true);
    MSP430Memory& m = s.memory();
    const uint8_t data[] = { 0x00, 0xCD, 0xFF, 0x32 };
    m.writeBytes(0xC000, 4, data);
    m.writeValue(0x300, 1, 0xCD);
    m.writeValue(0x302, 2, 0x00CD);
    m.writeValue(0xFFFFF, 1, 0);
    uint8_t back[6] = {};
    // The block starts one byte early and ends one byte late, so a write that spilled over either
    // edge would replace a 0xCD at the ends of the result.
    m.readBytes(0xBFFF, 6, back);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 6),
        (std::vector<uint8_t> { 0xCD, 0x00, 0xCD, 0xFF, 0x32, 0xCD }));
    EXPECT_EQ(m.readValue(0xC000, 2), 0xCD00u);
    // Values are little-endian: the bytes 00 CD FF 32 from 0xC000 up make 0x32FFCD00, and the
    // first two make 0xCD00.
    EXPECT_EQ(m.readValue(0xC000, 4), 0x32FFCD00u);
    EXPECT_EQ(m.readValue(0xBFFE, 1), 0xCDu);
    EXPECT_EQ(m.readValue(0x300, 2), 0xCDCDu);
    EXPECT_EQ(m.readValue(0x302, 2), 0x00CDu);
    EXPECT_EQ(m.readValue(0xFFFFF, 2), 0u);
    EXPECT_TRUE(m.isWritten(0xC001));
    EXPECT_FALSE(m.isWritten(0x301));
    // The plain peripheral page keeps its bytes the same way.
    m.writeBytes(0x20, 2, data + 1);
    m.readBytes(0x1F, 4, back);
    EXPECT_EQ(
        std::vector<uint8_t>(back, back + 4), (std::vector<uint8_t> { 0xCD, 0xCD, 0xFF, 0xCD }));
}

// A faulting access still goes on; the fault is noted as a stop reason with a value such as the
// address. The reason is cleared between accesses, or a later check could pass on an old fault.
TEST(MSP430Memory, GuardedAccessesRecordFaultsAndCarryOn)
{
    struct FaultCase {
        const char* name;
        uint32_t kind;
        uint32_t datum;
    };
    Simulator s(true);
    MSP430Memory& m = s.memory();
    s.sim().clearStopReason();
    m.writeWord(0xA00, 0x5555);
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::WriteOutsideMemory));
    EXPECT_EQ(s.sim().stopReasonValue(), 0xA00u);
    EXPECT_EQ(s.word(0xA00), 0x5555u) << "the access goes on";
    s.sim().clearStopReason();
    // This word is both odd and across the end of RAM, and readWord() reports the alignment.
    // readValue() below has no alignment rule, so it reports the same two bytes as outside memory.
    m.readWord(0x9FF);
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::UnalignedWordRead));
    s.sim().clearStopReason();
    m.readValue(0x9FF, 2);
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::ReadOutsideMemory))
        << "a word across the end of RAM lies in no range";
    s.sim().clearStopReason();
    m.writeWord(0x301, 1);
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::UnalignedWordWrite));
    s.sim().clearStopReason();
    EXPECT_EQ(m.readValue(0xFFFFF, 2), 0xCDu) << "beyond the image reads 0";
    m.writeValue(0xFFFFF, 2, 0x1111);
    EXPECT_EQ(s.byte(0xFFFFF), 0x11u);
    s.sim().clearStopReason();
    m.readByte(0x1FF);
    EXPECT_EQ(s.sim().stopReason(), uint32_t(SimulatedHMonitor::NoStopReason));
}

TEST(MSP430Memory, RangesThatEndInsideAPageEndThere)
{
    // A small device: RAM 0x200-0x27F, main 0xF800-0xFFFF, information memory 0x1000-0x10FF,
    // with gaps that begin and end inside pages of the image.
    struct Access {
        uint32_t address;
        uint32_t size;
        // True when the whole access, address to address + size - 1, lies in a single range. At
        // 0x27F one byte fits, but two would reach 0x280, past the end of RAM.
        bool inside;
    };
    const Access accesses[] = {
        { 0x27E, 2, true },
        { 0x27F, 1, true },
        { 0x27F, 2, false },
        { 0x280, 1, false },
        { 0x2FF, 1, false },
        { 0x1FF, 2, false }, // from the peripheral page into RAM: two ranges, not one
        { 0x10FE, 2, true },
        { 0x10FF, 2, false },
        { 0x1100, 1, false },
        { 0xF7FF, 1, false },
        { 0xF7FF, 2, false },
        { 0xF800, 2, true },
        { 0xFFFE, 2, true },
        { 0xFFFF, 2, false },
        { 0x10000, 1, false },
    };
    Simulator s;
    // The ranges have to be in place before connect(), which creates the memory object from them.
    s.sim().setMemoryRanges(0x200, 0x27F, 0xF800, 0xFFFF, 0x1000, 0x10FF);
    s.connect();
    MSP430Memory& m = s.memory();
    for (const Access& a : accesses) {
        s.sim().clearStopReason();
        m.readValue(a.address, a.size);
        EXPECT_EQ(s.sim().stopReason(),
            a.inside ? uint32_t(SimulatedHMonitor::NoStopReason)
                     : uint32_t(SimulatedHMonitor::ReadOutsideMemory))
            << std::hex << "read of " << a.size << " at 0x" << a.address;
        s.sim().clearStopReason();
        m.writeValue(a.address, a.size, 0);
        EXPECT_EQ(s.sim().stopReason(),
            a.inside ? uint32_t(SimulatedHMonitor::NoStopReason)
                     : uint32_t(SimulatedHMonitor::WriteOutsideMemory))
            << std::hex << "write of " << a.size << " at 0x" << a.address;
    }
}

TEST(MSP430Memory, PeripheralPageWithoutScriptOrMultiplier)
{
    Simulator s;
    s.sim().setHasMultiplier(false);
    s.connect();
    MSP430Memory& m = s.memory();
    s.writeWords(0x120, { 0x3412 });
    s.writeWords(0x122, { 0x7856 });
    // The bytes from 0x120 up are 12 34 56 78, so the word at 0x121 takes 34 as its low byte and
    // 56 as its high byte.
    EXPECT_EQ(m.peripheralRead(0x121), 0x5634u) << "a word from the odd address on";
    EXPECT_EQ(m.readByte(0x121), 0x34u);
    // Bytes below 0x100 are single bytes.
    const uint8_t low[] = { 0xAA };
    m.writeBytes(0x21, 1, low);
    EXPECT_EQ(s.byte(0x21), 0xAAu);
    EXPECT_EQ(s.byte(0x22), 0xCDu);
    EXPECT_FALSE(m.isWritten(0x21)) << "the peripheral page keeps no written flags";
}

TEST(MSP430Memory, ByteWritesInTheWordPeripheralRange)
{
    // Each path: through the debugger's writeBytes, and through MOV.B #value,&address.
    for (bool interpreter : { false, true }) {
        SCOPED_TRACE(interpreter ? "interpreter" : "writeBytes");
        Simulator s;
        s.sim().setHasMultiplier(false);
        s.connect();
        s.writeWords(0x120, { 0x2211, 0x4433 });
        auto writeByte = [&](uint32_t address, uint8_t value) {
            if (interpreter) {
                // Source R0 with mode 3 is an immediate and destination R2 with mode 1 an absolute
                // address; each takes one further word after the opcode.
                s.load({ fmt1(MOV, 0, 3, 1, 1, 2), value, uint16_t(address) });
                s.step();
            } else {
                s.memory().writeBytes(address, 1, &value);
            }
        };
        writeByte(0x121, 0xAB);
        EXPECT_EQ(s.byte(0x121), 0xABu);
        EXPECT_EQ(s.byte(0x122), 0x33u) << "the odd byte's neighbour stays";
        EXPECT_EQ(s.byte(0x120), 0x11u);
        // 0x122 is even, so the 0x44 above it is replaced by zero, while the odd write before
        // touched a single byte.
        writeByte(0x122, 0xCD);
        EXPECT_EQ(s.byte(0x122), 0xCDu);
        EXPECT_EQ(s.byte(0x123), 0x00u) << "an even byte is a word with a zero high byte";
    }
}

TEST(MSP430Memory, ReadAndWriteBytesAcrossThePeripheralPage)
{
    Simulator s;
    s.sim().setHasMultiplier(false);
    s.connect();
    std::vector<uint8_t> data(0x30);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = uint8_t(i + 1);
    // The block runs from 0x1F0 to 0x21F: 16 bytes in the peripheral page, 32 in RAM. A lone even
    // byte written to the page clears the odd byte after it, so the block comes back intact only
    // if each odd byte is stored together with its even neighbour or after it.
    s.memory().writeBytes(0x1F0, uint32_t(data.size()), data.data());
    std::vector<uint8_t> back(data.size());
    s.memory().readBytes(0x1F0, uint32_t(back.size()), back.data());
    EXPECT_EQ(back, data);
    EXPECT_TRUE(s.memory().isWritten(0x200));
    EXPECT_FALSE(s.memory().isWritten(0x1FF));
    // The image ends at 0xFFFFF: a block that runs over it stops there.
    const uint8_t tail[4] = { 1, 2, 3, 4 };
    s.memory().writeBytes(0xFFFFE, 4, tail);
    uint8_t out[4] = { 9, 9, 9, 9 };
    // Two bytes fit before the end of the image. readBytes() leaves the rest of the buffer alone,
    // so the 9 stays, whereas readValue() counts bytes past the end as 0.
    s.memory().readBytes(0xFFFFE, 4, out);
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 2);
    EXPECT_EQ(out[2], 9);
}

TEST(MSP430Memory, MultiplierThroughATargetScript)
{
    struct Case {
        const char* name;
        const char* script;
    };
    // A write to 0x130, 0x132, 0x134 or 0x136 sets the first operand and picks unsigned, signed,
    // accumulate or signed accumulate; a write to 0x138 sets the second and runs it. The result is
    // the low word at 0x13A, the high word at 0x13C and the carry or sign at 0x13E. 0xFFFF *
    // 0xFFFF is 0xFFFE0001; adding it twice gives 0x1FFFC0002, hence 2, 0xFFFC and 1. Signed, 5 +
    // -1 * 7 is -2, hence 0xFFFE, 0xFFFF and 0xFFFF.
    const Case cases[] = {
        { "signed -1 * -1",
            "T.pokeUint16(0x132, 0xFFFF); T.pokeUint16(0x138, 0xFFFF);"
            "expect(0x13A, 1); expect(0x13C, 0); expect(0x13E, 0); expect(0x132, 0xFFFF);"
            "expect(0x138, 0xFFFF);" },
        { "signed -32768 * 1",
            "T.pokeUint16(0x132, 0x8000); T.pokeUint16(0x138, 1);"
            "expect(0x13A, 0x8000); expect(0x13C, 0xFFFF); expect(0x13E, 0xFFFF);" },
        { "unsigned",
            "T.pokeUint16(0x130, 0xFFFF); T.pokeUint16(0x138, 0xFFFF);"
            "expect(0x13A, 0x0001); expect(0x13C, 0xFFFE); expect(0x13E, 0);" },
        { "multiply-accumulate passes 32 bits",
            "T.pokeUint16(0x13A, 0); T.pokeUint16(0x13C, 0);"
            "T.pokeUint16(0x134, 0xFFFF); T.pokeUint16(0x138, 0xFFFF);"
            "expect(0x13A, 1); expect(0x13C, 0xFFFE); expect(0x13E, 0);"
            "T.pokeUint16(0x134, 0xFFFF); T.pokeUint16(0x138, 0xFFFF);"
            "expect(0x13A, 2); expect(0x13C, 0xFFFC); expect(0x13E, 1);" },
        { "signed multiply-accumulate",
            "T.pokeUint16(0x13A, 5); T.pokeUint16(0x13C, 0);"
            "T.pokeUint16(0x136, 0xFFFF); T.pokeUint16(0x138, 7);"
            "expect(0x13A, 0xFFFE); expect(0x13C, 0xFFFF); expect(0x13E, 0xFFFF);" },
        { "odd addresses and SUMEXT writes",
            "T.pokeUint16(0x13E, 0x1234); expect(0x13E, 0x1234); expect(0x131, 0);"
            "T.pokeByte(0x131, 0x55); expect(0x130, 0xFFFF);" },
        { "byte access",
            "T.pokeByte(0x130, 7); expect(0x130, 7); T.pokeByte(0x138, 6);"
            "if (T.peekByte(0x13A) != 42) throw new Error('byte read');" },
    };
    // One simulator serves all the cases, so they depend on their order: the odd-address case
    // expects the operand 0xFFFF left at 0x130 by the cases before it.
    Simulator s(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString text = QStringLiteral("var T = TargetInterface;"
                                            "function expect(a, v) { var r = T.peekUint16(a);"
                                            "  if (r != v) throw new Error('at ' + a.toString(16) "
                                            "+ ': ' + r.toString(16)); }")
            + QString::fromLatin1(c.script);
        const TargetScriptResult result = runTargetScript(s.sim(), text);
        EXPECT_TRUE(result.completed) << result.errorText.toStdString();
    }
    HardwareMultiplier* multiplier = s.memory().multiplier();
    ASSERT_NE(multiplier, nullptr);
    EXPECT_EQ(multiplier->result >> 32, 0u);
}

TEST(MSP430Memory, MultiplierFromTheInterpreter)
{
    Simulator s(true);
    // MOV #1234,&MPY; MOV #100,&OP2; MOV &RESLO,R5; MOV &RESHI,R6
    s.load({ fmt1(MOV, 0, 3, 0, 1, 2), 1234, 0x130, fmt1(MOV, 0, 3, 0, 1, 2), 100, 0x138,
        fmt1(MOV, 2, 1, 0, 0, 5), 0x13A, fmt1(MOV, 2, 1, 0, 0, 6), 0x13C });
    s.step(4);
    // 1234 * 100 is 123400 or 0x1E208, so R5 gets 0xE208 and R6 gets 1.
    EXPECT_EQ(s.reg(5), (1234u * 100u) & 0xFFFF);
    EXPECT_EQ(s.reg(6), (1234u * 100u) >> 16);
}

} // namespace
