// Assembled instructions read back by an independent disassembler.

#include "testsupport/Oracles.h"
#include "tools/assembler/tests/AssemblerTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <sstream>

using namespace astest;

namespace {

// Splits the bytes into Intel HEX data records of up to 16 bytes and closes with the end-of-file
// record; empty input gives that last record alone. The bytes 31 40 00 0a at 0x4000 become
// ":044000003140000A41". The address field has four digits and no extended-address record is
// written, so the image has to end below 0x10000.
std::string intelHex(const std::vector<unsigned char>& bytes, uint32_t base)
{
    std::string text;
    char buffer[16];
    for (size_t offset = 0; offset < bytes.size(); offset += 16) {
        const size_t count = std::min<size_t>(16, bytes.size() - offset);
        const uint32_t address = base + static_cast<uint32_t>(offset);
        // The sum starts with the length and both address bytes. The record type is 00 and adds
        // nothing, and address bits above the low 16 vanish when the sum is masked to a byte.
        unsigned sum = static_cast<unsigned>(count) + (address >> 8) + (address & 0xFF);
        std::snprintf(buffer, sizeof buffer, ":%02X%04X00", static_cast<unsigned>(count),
            static_cast<unsigned>(address & 0xFFFF));
        text += buffer;
        for (size_t i = 0; i < count; ++i) {
            std::snprintf(buffer, sizeof buffer, "%02X", bytes[offset + i]);
            text += buffer;
            sum += bytes[offset + i];
        }
        // The checksum makes the whole record add up to zero modulo 256: a sum of 0xBF gives 0x41.
        // The outer mask matters when the low byte of the sum is 0, since 0x100 would print as
        // three digits.
        std::snprintf(buffer, sizeof buffer, "%02X\n", (0x100 - (sum & 0xFF)) & 0xFF);
        text += buffer;
    }
    return text + ":00000001FF\n";
}

// "    04000: 31 40 00 0a    MOV     #0x0a00, SP" becomes "MOV #0x0a00, SP".
std::vector<std::string> disassemble(const std::string& hexFile, uint32_t base, size_t length)
{
    char range[64];
    std::snprintf(range, sizeof range, "dis 0x%x %zu", base, length);
    // Each debugger command is one argument, so "prog" and its path, and "dis" with its range,
    // must stay joined as single strings. The simulator driver needs no hardware, and -n keeps a
    // user's startup file from changing the output.
    RunResult r = runProgram({ "mspdebug", "-n", "sim", "prog " + hexFile, range });
    // ASSERT macros need a void function, so a failed run is recorded here and parsing still goes
    // on.
    EXPECT_EQ(r.status, 0) << r.err;
    // Group 2 is the instruction text; the address and the lower-case hex bytes before it only
    // serve to recognise a listing line. The lazy match leaves trailing blanks out of the group.
    const std::regex line(R"(^\s+0*([0-9a-f]+): (?:[0-9a-f]{2} )+\s+(\S.*?)\s*$)");
    std::vector<std::string> listing;
    std::istringstream lines(r.err);
    for (std::string text; std::getline(lines, text);) {
        std::smatch match;
        // Anything else the debugger prints fails the match and is dropped, so the listing holds
        // one entry per instruction.
        if (std::regex_match(text, match, line))
            listing.push_back(std::regex_replace(match[2].str(), std::regex(R"(\s+)"), " "));
    }
    return listing;
}

// Assembles the text, puts its CODE bytes at 0x4000 and reads back `length` bytes of them
// (all of them when zero).
void assembleAndRead(const std::string& text, std::vector<std::string>& listing, size_t length = 0)
{
    ScratchDir dir;
    RunResult result;
    auto images = assembleText(dir, text, result);
    // A fatal failure returns from this function alone, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE and why the listing is an out parameter.
    ASSERT_EQ(result.status, 0) << result.err;
    const std::vector<unsigned char>& code = images["CODE"].bytes;
    // Placing the bytes at 0x4000 relocates nothing, so this address must agree with the one the
    // text was assembled for. Absolute operands such as CALL #start would otherwise read back
    // wrongly.
    writeFile(dir.path("code.hex"), intelHex(code, 0x4000));
    listing = disassemble(dir.path("code.hex"), 0x4000, length ? length : code.size());
}

// Each source line of the table, after the prefix, reads back as the text beside it.
template <size_t N>
void expectReadBack(const char* prefix, const std::pair<const char*, const char*> (&table)[N])
{
    std::string text = prefix;
    for (const auto& [source, expected] : table)
        text += std::string(" ") + source + "\n";
    std::vector<std::string> listing;
    ASSERT_NO_FATAL_FAILURE(assembleAndRead(text, listing));
    // The sizes must agree before the loop, which indexes the table by listing position. One
    // instruction too many or too few would also shift the later comparisons.
    ASSERT_EQ(listing.size(), N);
    for (size_t i = 0; i < listing.size(); ++i)
        EXPECT_EQ(listing[i], table[i].second) << table[i].first;
}

// The six ADD immediates 0, 1, 2, 4, 8 and -1 are the values the constant generator supplies.
// Emulated instructions have no encoding of their own: RET is MOV @SP+, PC and still has to come
// back as RET, so a wrong register or mode in the expansion shows up as another name.
TEST(MSP430Disassembly, EveryAddressingModeReadsBackAsWritten)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    // Each source line and what the disassembler reads back from its bytes. Constant
    // generator forms read back as the disassembler names them (ADD #1 is INC), and it
    // shows no ".B" on single-operand instructions, so those are checked by their words
    // elsewhere.
    const std::pair<const char*, const char*> table[] = {
        { "mov r4, r5", "MOV R4, R5" },
        { "mov 4(r6), r7", "MOV 0x0004(R6), R7" },
        { "mov &0x0200, r8", "MOV &0x0200, R8" },
        { "mov @r9, r10", "MOV @R9, R10" },
        { "mov @r11+, r12", "MOV @R11+, R12" },
        { "mov #0x1234, r13", "MOV #0x1234, R13" },
        { "mov r4, 6(r5)", "MOV R4, 0x0006(R5)" },
        { "mov r4, &0x0202", "MOV R4, &0x0202" },
        { "mov.b @r5, 0(r6)", "MOV.B @R5, 0x0000(R6)" },
        { "add #0, r5", "ADD #0x0000, R5" },
        { "add #1, r5", "INC R5" },
        { "add #2, r5", "INCD R5" },
        { "add #4, r5", "ADD #0x0004, R5" },
        { "add #8, r5", "ADD #0x0008, R5" },
        { "add #-1, r5", "ADD #0xffff, R5" },
        { "add.b #0xff, r5", "ADD.B #0x00ff, R5" },
        { "addc r4, r5", "ADDC R4, R5" },
        { "subc r4, r5", "SUBC R4, R5" },
        { "sub.b r4, r5", "SUB.B R4, R5" },
        { "cmp #3, r5", "CMP #0x0003, R5" },
        { "dadd r4, r5", "DADD R4, R5" },
        { "bit #0x10, &0x0021", "BIT #0x0010, &0x0021" },
        { "bic.b #0x20, &0x0021", "BIC.B #0x0020, &0x0021" },
        { "bis r4, 2(r5)", "BIS R4, 0x0002(R5)" },
        { "xor @r4, r5", "XOR @R4, R5" },
        { "and #0x0f, r5", "AND #0x000f, R5" },
        { "rrc r5", "RRC R5" },
        { "rrc @r5", "RRC @R5" },
        { "swpb r6", "SWPB R6" },
        { "rra 2(r7)", "RRA 0x0002(R7)" },
        { "sxt r8", "SXT R8" },
        { "push #0x1234", "PUSH #0x1234" },
        { "push #4", "PUSH #0x0004" },
        { "push #2", "PUSH #0x0002" },
        { "push r9", "PUSH R9" },
        { "call r10", "CALL R10" },
        { "call #0x4400", "CALL #0x4400" },
        { "call &0x4402", "CALL &0x4402" },
        { "reti", "RETI" },
        { "inc r5", "INC R5" },
        { "incd r5", "INCD R5" },
        { "dec r5", "DEC R5" },
        { "decd.b r5", "DECD.B R5" },
        { "tst r5", "TST R5" },
        { "inv r5", "INV R5" },
        { "clr &0x0200", "CLR &0x0200" },
        { "adc r5", "ADC R5" },
        { "sbc r5", "SBC R5" },
        { "dadc r5", "DADC R5" },
        { "rla r5", "RLA R5" },
        { "rlc.b r5", "RLC.B R5" },
        { "clrc", "CLRC" },
        { "setc", "SETC" },
        { "clrz", "CLRZ" },
        { "setz", "SETZ" },
        { "clrn", "CLRN" },
        { "setn", "SETN" },
        { "dint", "DINT" },
        { "eint", "EINT" },
        { "pop r5", "POP R5" },
        { "br #0x4400", "BR #0x4400" },
        { "br r6", "BR R6" },
        { "nop", "NOP" },
        { "ret", "RET" },
    };
    expectReadBack(" .code\n", table);
}

// An immediate that fits its operation keeps its bytes: the disassembler reads back the
// byte or word the operation takes, from the constant generator where it supplies it.
TEST(MSP430Disassembly, ImmediatesThatFitTheirOperationReadBackAsTheirValue)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    // Negative values read back as their two's complement in the operation's width: -128 is 0x80
    // in a byte, -32768 is 0x8000 in a word, and -524288 is 0x80000 in the 20 bits of MOVX.A.
    const std::pair<const char*, const char*> table[] = {
        { "mov.b #0xFF, r5", "MOV.B #0x00ff, R5" },
        { "mov.b #-128, r5", "MOV.B #0x0080, R5" },
        { "mov.b #-1, r5", "MOV.B #0x00ff, R5" },
        { "mov.b #255, r5", "MOV.B #0x00ff, R5" },
        { "bis.b #0x80, &0x21", "BIS.B #0x0080, &0x0021" },
        { "bis.b #0xFF, &0x21", "BIS.B #0x00ff, &0x0021" },
        { "mov #-32768, r5", "MOV #0x8000, R5" },
        { "movx.b #-128, r5", "MOVX.B #0x0080, R5" },
        { "movx.w #65535, r5", "MOVX #0xffff, R5" },
        { "movx.a #-524288, r5", "MOVX.A #0x80000, R5" },
    };
    expectReadBack(" msp430x\n .code\n", table);
}

// The eight jumps take two bytes each, so next is 0x4010. The two moves and the call take four
// each, which puts JMP $ at 0x401c and value at 0x401e. Symbolic operands are stored relative to
// their extension word: the first move holds 0x401e - 0x4012 = 0x000c, and the disassembler adds
// it back.
TEST(MSP430Disassembly, JumpsAndSymbolicOperandsReachTheirLabels)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    const char* text = " .code\n"
                       "start: jmp next\n"
                       " jne start\n"
                       " jeq start\n"
                       " jnc next\n"
                       " jc next\n"
                       " jn next\n"
                       " jge next\n"
                       " jl next\n"
                       "next: mov value, r5\n"
                       " mov r5, value\n"
                       " call #start\n"
                       " jmp $\n"
                       "value: nop\n";
    std::vector<std::string> listing;
    // The listing covers 0x20 bytes: 16 of jumps, 12 for the moves and the call, and two each for
    // JMP $ and NOP.
    ASSERT_NO_FATAL_FAILURE(assembleAndRead(text, listing, 0x20));
    EXPECT_EQ(listing,
        (std::vector<std::string> { "JMP 0x4010", "JNZ 0x4000", "JZ 0x4000", "JNC 0x4010",
            "JC 0x4010", "JN 0x4010", "JGE 0x4010", "JL 0x4010", "MOV 0x401e, R5", "MOV R5, 0x401e",
            "CALL #0x4000", "JMP 0x401c", "NOP" }));
}

TEST(MSP430Disassembly, ExtendedInstructionsReadBack)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    const std::pair<const char*, const char*> table[] = {
        { "movx.a #0x12345, r5", "MOVX.A #0x12345, R5" },
        { "movx.a #-1, r5", "MOVX.A #0xfffff, R5" },
        { "addx.w r4, r5", "ADDX R4, R5" },
        { "movx.b @r4, r5", "MOVX.B @R4, R5" },
        { "mova r4, r5", "MOVA R4, R5" },
        { "mova @r4+, r5", "MOVA @R4+, R5" },
        { "mova @r4, r5", "MOVA @R4, R5" },
        { "mova 0(r6), r5", "MOVA @R6, R5" },
        { "mova #0x12345, r5", "MOVA #0x12345, R5" },
        { "mova &0x12345, r5", "MOVA &0x12345, R5" },
        { "mova 4(r6), r5", "MOVA 0x0004(R6), R5" },
        { "mova r5, &0x12345", "MOVA R5, &0x12345" },
        { "mova r5, 4(r6)", "MOVA R5, 0x0004(R6)" },
        { "cmpa #0x10, r5", "CMPA #0x0010, R5" },
        { "adda r4, r5", "ADDA R4, R5" },
        { "suba r4, r5", "SUBA R4, R5" },
        { "calla r5", "CALLA R5" },
        { "calla #0x12345", "CALLA.A #0x12345" },
        { "reta", "RETA" },
    };
    expectReadBack(" .msp430x\n .code\n", table);
}

TEST(MSP430Disassembly, ProgramWithMacrosAndDataReadsBack)
{
    ORV_REQUIRE_PROGRAM("mspdebug");
    const char* text = "#define LED 0x01\n"
                       "WDTCTL  equ 0x0120\n"
                       "const sfrb P1DIR = 0x22\n"
                       "const sfrb P1OUT = 0x21\n"
                       "delay   macro count\n"
                       "        mov #count, r15\n"
                       "        dec r15\n"
                       "        jnz $-2\n"
                       "        endm\n"
                       "        .code\n"
                       "start:  mov #0x5a80, &WDTCTL\n"
                       "        bis.b #LED, &P1DIR\n"
                       "again:  xor.b #LED, &P1OUT\n"
                       "        delay 1000\n"
                       "        rept 2\n"
                       "        nop\n"
                       "        endr\n"
                       "        jmp again\n";
    std::vector<std::string> listing;
    ASSERT_NO_FATAL_FAILURE(assembleAndRead(text, listing));
    EXPECT_EQ(listing,
        (std::vector<std::string> { "MOV #0x5a80, &0x0120", "BIS.B #0x0001, &0x0022",
            "XOR.B #0x0001, &0x0021", "MOV #0x03e8, R15", "DEC R15", "JNZ 0x4012", "NOP", "NOP",
            "JMP 0x400a" }));
}

} // namespace
