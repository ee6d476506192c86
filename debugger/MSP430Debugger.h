#pragma once

#include "debugger/ZelkDebugger.h"

#include <QStringList>

#include <cstdint>
#include <vector>

// The debugger for MSP430 programs: the call stack rebuilt from stack memory, where a
// step leaves its line, instruction text, register sets and their listing, and the
// MSP430's own answers to the object-format debugger's questions.
class MSP430Debugger : public ZelkDebugger {
    Q_OBJECT

public:
    explicit MSP430Debugger(QObject* parent = nullptr);
    ~MSP430Debugger() override;

    // The 16-bit instructions in their own layout; the MSP430X ones as the instruction set
    // writes them, all their words shown. A word that is no instruction shows alone.
    const char* disassembleInstruction(
        uint32_t address, int& length, bool& hasTarget, uint32_t& target) override;

    void setContext(FrameContext* frame) override;
    uint32_t nextInstructionAddress(TargetRegisterInterface* registers, bool over,
        uint32_t rangeStart, uint32_t rangeLength) override;
    void setInterruptsEnabled(bool enabled) override;
    bool interruptsEnabled() override;
    QStringList registerGroupNames() override;
    void listRegisters(FrameContext* frame, int group, VariableListBuilder* builder) override;
    QStringList memorySpaceNames() override;
    QStringList builtinBreakpointGroups() override;
    QList<BuiltinBreakpointState> builtinBreakpoints(int group) override;
    bool builtinBreakpointGroupEnabled(int group) override;
    TargetRegisterInterface* registersAtAddress(uint32_t address) override;
    TargetRegisterInterface* createRegisters(int wide) override;
    TargetMemoryInterface* memoryInterface(int space) override;
    uint32_t debugIORequestPending(uint32_t controlWordAddress) override;
    bool debugIOOnlyWhenStopped() override { return false; }
    int reservedValue() override { return 3; }

    // ---- Evaluator hooks
    int registerIndex(const QString& name) override;
    QString registerName(int number) override;
    uint64_t locationRegisterValue(int number) override;

private:
    // A stack word for the call-stack walk, read through a 256-byte block cache;
    // peripheral space is read a word at a time and never cached.
    uint16_t stackWord(uint32_t address);
    void clearStackCache();

    QStringList memorySpaces;
    char lineBuffer[1024] = {};
    std::vector<uint8_t> stackCache;
    uint32_t stackCacheStart = 0;
};
