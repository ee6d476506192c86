#pragma once

#include "debugger/ZelkDebugger.h"

#include <cstdint>

// The debugger for MSP430 programs: instruction text, register sets and the MSP430's own
// answers to the object-format debugger's questions.
class MSP430Debugger : public ZelkDebugger {
    Q_OBJECT

public:
    explicit MSP430Debugger(QObject* parent = nullptr);
    ~MSP430Debugger() override;

    // Decodes the 16-bit instruction set; MSP430X address and extension words show as
    // their opcode word only.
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
    bool debugIOOnlyWhenStopped() override { return false; }
    int reservedValue() override { return 3; }

private:
    char lineBuffer[1024] = {};
};
