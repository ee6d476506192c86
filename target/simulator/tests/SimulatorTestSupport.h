/*
 * Encodes MSP430 instruction words and runs them on a simulated CPU for tests. The functions in
 * msp pack instruction fields into 16-bit words. Simulator owns one monitor and goes through it
 * for memory and registers at each access, so it holds no copy of either. A test connects first,
 * then loads words, steps, and reads registers or memory back.
 */
#pragma once

#include "core/GlobalMacros.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/simulator/MSP430Memory.h"
#include "target/simulator/MSP430Monitor.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

// Instruction words by field, so tables read like the instruction formats.
namespace msp {

// The fields are not masked, so a value too wide for its field spills into its neighbour:
// registers go up to 15, as up to 3, ad up to 1. MOV from R5 to R6 is fmt1(MOV, 5, 0, false, 0, 6)
// = 0x4506.
inline uint16_t fmt1(uint32_t op, uint32_t src, uint32_t as, bool byte, uint32_t ad, uint32_t dst)
{
    return uint16_t(op << 12 | src << 8 | ad << 7 | uint32_t(byte) << 6 | as << 4 | dst);
}
// kind is bits 9-6 of the single-operand group (RRC.W 0, RRC.B 1, SWPB 2, RRA 4, ...).
inline uint16_t fmt2(uint32_t kind, uint32_t as, uint32_t reg)
{
    return uint16_t(0x1000 | kind << 6 | as << 4 | reg);
}
inline uint16_t jump(uint32_t condition, int offset)
{
    // The mask keeps a negative offset in ten-bit two's complement, away from the condition bits:
    // jump(7, -1) gives 0x3FFF.
    return uint16_t(0x2000 | condition << 10 | (uint32_t(offset) & 0x3FF));
}

enum Op : uint32_t { MOV = 4, ADD, ADDC, SUBC, SUB, CMP, DADD, BIT, BIC, BIS, XOR, AND };
enum Single : uint32_t {
    RRC = 0,
    RRCB = 1,
    SWPB = 2,
    RRA = 4,
    RRAB = 5,
    SXT = 6,
    PUSH = 8,
    PUSHB = 9,
    CALL = 10,
    RETI = 12
};
constexpr uint32_t C = 1, Z = 2, N = 4, GIE = 8, V = 0x100;

} // namespace msp

// A connected simulator with the default memory map (RAM 0x200-0x9FF, main 0x1100-0xFFFF)
// and no project.
class Simulator {
public:
    static constexpr uint32_t codeStart = 0xC000;

    Simulator()
    {
        // Set before the monitor is made, so the macro is already in place while the monitor is
        // constructed.
        globalMacroTable.setMacro(QStringLiteral("VindleDir"), QStringLiteral(ORV_BUILD_DIR));
        monitor = std::make_unique<MSP430Monitor>();
    }
    explicit Simulator(bool connectNow)
        : Simulator()
    {
        if (connectNow)
            connect();
    }

    void connect() { monitor->connect(); }
    MSP430Monitor& sim() { return *monitor; }
    MSP430Memory& memory() { return *monitor->memory(); }
    MSP430Registers& registers() { return *monitor->registers(); }
    uint32_t reg(int n) { return registers().readRegister(n); }
    void setReg(int n, uint32_t value) { registers().writeRegister(n, value); }
    uint32_t sr() { return reg(2); }

    void writeWords(uint32_t address, const std::vector<uint16_t>& words)
    {
        std::vector<uint8_t> bytes;
        // Low byte first, as the MSP430 stores words: 0x4506 goes out as 06 45.
        for (uint16_t w : words) {
            bytes.push_back(uint8_t(w));
            bytes.push_back(uint8_t(w >> 8));
        }
        memory().writeBytes(address, uint32_t(bytes.size()), bytes.data());
    }
    uint32_t word(uint32_t address)
    {
        uint8_t b[2];
        memory().readBytes(address, 2, b);
        return uint32_t(b[0] | b[1] << 8);
    }
    uint32_t byte(uint32_t address)
    {
        uint8_t b;
        memory().readBytes(address, 1, &b);
        return b;
    }
    // Places the program at codeStart, points PC at it and the reset vector too.
    void load(const std::vector<uint16_t>& words)
    {
        writeWords(codeStart, words);
        writeWords(0xFFFE, { uint16_t(codeStart) });
        setReg(0, codeStart);
    }
    void step(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            monitor->step();
    }

private:
    std::unique_ptr<MSP430Monitor> monitor;
};
