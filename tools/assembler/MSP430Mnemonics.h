#pragma once

#include "tools/assembler/AsciiCase.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// The instruction parser that handles a mnemonic; each kind is one statement form.
enum class MSP430ParserKind {
    FormatI, // op src, dst
    FormatII, // op operand
    FormatIII, // op target (jumps)
    EmulatedI, // op dst, built as op #constant, dst
    EmulatedII, // op dst, built as op dst, dst
    EmulatedIII, // op, built as op #constant, SR
    Pop, // op dst, built as MOV @SP+, dst
    Br, // BR src, built as MOV src, PC
    Inherent, // op
    X, // MSP430X op src, dst
    XEmulatedI, // MSP430X op dst, built as opX #constant, dst
    XInherent, // MSP430X op
    AddressA, // MOVA, CMPA, ADDA, SUBA
    Calla,
    Callx,
    Retx,
};

// MSP430X operation sizes: the A/L bit of the extension word and the B/W bit of the
// instruction word together.
enum MSP430SizeCode { SizeNone = 0, SizeAddress = 1, SizeWord = 2, SizeByte = 3 };

struct MSP430Mnemonic {
    const char* spelling;
    MSP430ParserKind kind;
    uint32_t opcode;
    int64_t constant;
    int sizeCode;
};

struct MSP430RegisterName {
    const char* name;
    int number;
};

// Every mnemonic in its upper-case spelling, in table order. Each is also recognised
// in all small letters; mixed case is not.
const std::vector<MSP430Mnemonic>& msp430Mnemonics();

// The register names in upper case; each also stands in all small letters.
const std::vector<MSP430RegisterName>& msp430RegisterNames();

// Calls `enter` for every spelling of every mnemonic: the upper-case form, then the
// small-letter form. A later spelling replaces an earlier one in the caller's table.
void forEachMSP430Spelling(
    const std::function<void(const std::string&, const MSP430Mnemonic&)>& enter);
