#pragma once

#include "TestMemory.h"

#include "debugger/Expression.h"
#include "debugger/ZelkExpressionEvaluator.h"
#include "objfmt/ObjectPool.h"

#include <QString>

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ZelkSection;
class ZelkSymbol;
class ZelkType;

// An evaluator over in-memory data, program and EEPROM memories, sixteen 16-bit registers
// (R0 to R15, with PC, SP and SR as the names of the first three) and a small program of
// symbols and types:
//   int i @0x200; signed char c @0x202; char pc @0x203; long l @0x204; long long ll @0x208;
//   unsigned char uc @0x260; float fl @0x210; double d @0x218; int arr[4] @0x220;
//   int* p @0x230; int* (word-addressed) wp @0x232; struct S { int a; unsigned flag:1 at
//   bit 19; unsigned mode:3 at bit 20 } s @0x240, sarr[2] @0x244; struct S* sp @0x250;
//   int K = 42 (absolute); long r in R12/R13; int local at SP+4; a function func;
//   int ep @0x10 in EEPROM; typedef unsigned short word.
class ExpressionTestTarget : public ZelkExpressionEvaluator {
public:
    explicit ExpressionTestTarget(bool bigEndian = false);
    ~ExpressionTestTarget() override;

    void readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeDataMemory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    void readProgramMemory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeProgramMemory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    void readEepromMemory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeEepromMemory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    uint64_t registerValue(int number) override;
    void setRegisterValue(int number, uint64_t value) override;
    int registerIndex(const QString& name) override;
    QString registerName(int number) override;
    ZelkSymbol* findSymbol(const char* name) override;
    ZelkType* findType(const char* name) override;
    uint32_t currentFrameSize() override { return frameSize; }

    // Parses and evaluates as the debugger does: register mode off, the whole text used.
    DebugValue evaluate(const char* text);
    std::shared_ptr<Expression> parseWhole(const char* text);

    uint16_t word(uint32_t address) const;
    void setWord(uint32_t address, uint16_t value);

    TestMemory data;
    TestMemory program;
    TestMemory eeprom;
    std::array<uint64_t, 16> registers {};
    uint32_t frameSize = 0;

private:
    void buildProgram();
    ZelkSymbol* addSymbol(const char* name, ZelkType* type, uint32_t address);

    ObjectPool pool;
    ZelkSection* dataSection = nullptr;
    std::map<std::string, ZelkSymbol*> symbols;
    std::map<std::string, ZelkType*> types;
};

// The message of the ParserException that the action throws, or "(nothing thrown)".
template <class Action> std::string parserError(Action action)
{
    try {
        action();
    } catch (const ParserException& e) {
        return e.message.toStdString();
    }
    return "(nothing thrown)";
}
