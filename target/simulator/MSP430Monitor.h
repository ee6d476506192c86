#pragma once

#include "target/interfaces/MSP430MonitorInterface.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/simulator/SimulatedHMonitor.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

class DeviceTable;
class MSP430Memory;
class MSP430Registers;
class PeripheralSimulator;

// The MSP430 instruction-set simulator: the CPU with its register file, the operand
// access, the instruction interpreter with its cycle counts, the sixteen interrupt levels
// and the deferred reset. Breakpoints, trace, execution counts and the run loop come from
// SimulatedHMonitor; memory and the multiplier from MSP430Memory; peripherals from a
// PeripheralSimulator script.
class MSP430Monitor : public SimulatedHMonitor, public MSP430MonitorInterface {
    Q_OBJECT
    Q_PROPERTY(int interruptPollInterval READ interruptPollInterval WRITE setInterruptPollInterval)

public:
    static constexpr int interruptLevels = 16;

    explicit MSP430Monitor(QObject* parent = nullptr);
    ~MSP430Monitor() override;

    int interruptPollInterval() const { return int(pollInterval); }
    void setInterruptPollInterval(int cycles) { pollInterval = uint32_t(cycles); }

    // ---- TargetInterface
    void connect() override;
    void disconnect() override;
    TargetMemoryInterface* programMemoryInterface() override;
    TargetMemoryInterface* dataMemoryInterface() override;
    TargetRegisterInterface* registerInterface() override;
    bool isCompatibleProcessor(const QString& processorName) const override;
    int interruptCount() const override { return interruptLevels; }
    void interruptNames(int level, int& number, QString& name, QString& menuText) const override;

    // ---- SimulatedHMonitor
    void resetCore() override;
    // Between polls there is nothing to do; this runs before every instruction.
    void serviceInterrupts() final
    {
        if (resetPending || cycles - lastPollCycle >= pollInterval)
            serviceDueInterrupts();
    }
    void executeInstruction() final;
    bool refusesInstruction(uint32_t pc) final;

    // ---- MSP430MonitorInterface
    uint32_t ramStart() override { return inUse.ramStart; }
    uint32_t ramEnd() override { return inUse.ramEnd; }
    uint32_t mainStart() override { return inUse.mainStart; }
    uint32_t mainEnd() override { return inUse.mainEnd; }
    uint32_t infoStart() override { return inUse.infoStart; }
    uint32_t infoEnd() override { return inUse.infoEnd; }
    uint32_t infoSegmentSize() override { return inUse.infoSegmentSize; }
    bool isMSP430X() override;

    // The memory ranges a connection uses when no device is selected from the project.
    void setMemoryRanges(uint32_t ramLow, uint32_t ramHigh, uint32_t mainLow, uint32_t mainHigh,
        uint32_t infoLow, uint32_t infoHigh);
    bool hasMultiplier() const { return multiplierWanted; }
    void setHasMultiplier(bool on) { multiplierWanted = on; }

    MSP430Memory* memory() const { return memory_.get(); }
    MSP430Registers* registers() const { return registers_.get(); }
    // The peripheral script while one is loaded, else null.
    PeripheralSimulator* peripheralScript() const { return peripheralScript_; }
    bool isInterruptPending(int level) const
    {
        return level >= 0 && level < interruptLevels && pendingInterrupt[level];
    }
    uint32_t lastPollCycleCount() const { return lastPollCycle; }
    // The stop reason the last instruction or access recorded.
    uint32_t stopReason() const { return stopReasonKind; }
    uint32_t stopReasonValue() const { return stopReasonDatum; }
    void clearStopReason() { setStopReason(NoStopReason, 0); }

    // Used by the memory: a fault of the current access. An instruction keeps its first
    // fault: later ones are mostly its consequences, and an enabled built-in breakpoint
    // must not be hidden by a disabled one that follows.
    void recordFault(uint32_t kind, uint32_t address)
    {
        if (stopReasonKind == NoStopReason)
            setStopReason(kind, address);
    }

    // Returns a level from 0 to 15, or -1 for none.
    int pollInterrupts();

public slots:
    void raiseInterrupt(int level) override;

protected:
    std::unique_ptr<SimulatedPeripherals> createPeripherals(const QString& scriptText) override;
    void runLoop(TargetRegisterInterface& registers) override;

private:
    void selectProjectDevice();
    // A reset or a poll of the peripherals, and the interrupt it starts.
    void serviceDueInterrupts();

    // ---- Interpreter (MSP430Execute.cpp)
    [[gnu::always_inline]] uint32_t readReg(uint32_t n)
    {
        const uint32_t value = registers_->readRegister(int(n));
        if (watching)
            checkRegisterAccess(n, 2, value, true);
        return value;
    }
    [[gnu::always_inline]] void writeReg(uint32_t n, uint32_t value)
    {
        registers_->writeRegister(int(n), value);
        if (watching)
            checkRegisterAccess(n, 2, value, false);
    }
    static constexpr uint32_t addressMask = 0xFFFFF;
    // An index or a stack step from base as a 16-bit instruction takes it: from a base in
    // the low 64 KiB it wraps there, from a base above it reaches the whole address space.
    static uint32_t wordFormAddress(uint32_t base, uint32_t offset)
    {
        return (base + offset) & (base > 0xFFFF ? addressMask : 0xFFFFu);
    }
    uint32_t fetchWord();
    // The address of an indexed, symbolic or absolute operand through register n, its
    // offset word fetched.
    uint32_t indexedAddress(uint32_t n);
    // The extended instruction at pc, when it would not leave the result of the word after
    // its extension word, which is what the interpreter runs: refused.
    bool refusesExtended(uint32_t pc);
    uint32_t sourceOperand(uint32_t n, uint32_t as, bool byte);
    uint32_t destinationOperand(uint32_t n, uint32_t ad, bool byte, bool read);
    void writeBack(uint32_t n, uint32_t mode, bool byte, uint32_t value);
    void setFlags(bool byte, uint32_t src, uint32_t dst, uint32_t result, int kind);
    void setSR(uint32_t sr) { writeReg(2, sr & 0xFFFF); }
    uint32_t add20(uint32_t s, uint32_t d, bool subtract);
    void executeDoubleOperand(uint32_t opcode);
    void executeSingleOperand(uint32_t opcode);
    void executeAddressWord(uint32_t opcode);
    void executePushPop(uint32_t opcode);
    void executeJump(uint32_t opcode);
    void rotateMultiple(uint32_t opcode);
    void callAddress(uint32_t target);
    void unsupported(uint32_t opcode);

    // The memory map of a connection without a device of the project's, and the map in use:
    // each connection starts from the first, so nothing of a device another project chose
    // stays.
    struct DeviceRanges {
        uint32_t ramStart = 0x200, ramEnd = 0x9FF;
        uint32_t mainStart = 0x1100, mainEnd = 0xFFFF;
        uint32_t infoStart = 0x1000, infoEnd = 0x10FF;
        uint32_t infoSegmentSize = 0x80;
    };
    DeviceRanges defaultRanges;
    DeviceRanges inUse;
    bool multiplierWanted = true;
    uint32_t pollInterval = 100;
    uint32_t lastPollCycle = 0;
    // How often a run lets the application process its events, and when it next does.
    static constexpr std::chrono::milliseconds yieldInterval { 4 };
    std::chrono::steady_clock::time_point nextYield {};
    uint32_t sourceRegister = 0, sourceMode = 0;
    uint32_t destinationRegister = 0, destinationMode = 0;
    uint32_t destinationAddress = 0;
    // The memory address of the last source operand read from memory.
    uint32_t sourceAddress = 0;
    std::unique_ptr<MSP430Registers> registers_;
    std::unique_ptr<MSP430Memory> memory_;
    bool pendingInterrupt[interruptLevels] = {};
    DeviceTable* deviceTable = nullptr;
    int selectedRow = -1;
    // Read as the device is chosen: the table's selection is shared with every other user
    // of the library.
    bool selectedMSP430X = false;
    PeripheralSimulator* peripheralScript_ = nullptr;
    // Set for the length of one instruction: whether register accesses are reported.
    bool watching = false;
};
