#pragma once

#include "target/interfaces/TargetRegisterInterface.h"

#include <QString>

#include <cstdint>

// The sixteen MSP430 registers, R0 (the program counter) to R15, as 32-bit values with
// a mask of the registers written since the mask was last cleared. The values lie as one
// array of consecutive words, the form the FET library exchanges.
class MSP430Registers : public TargetRegisterInterface {
public:
    static constexpr int registerCount = 16;

    explicit MSP430Registers(bool msp430x)
        : extended(msp430x)
    {
    }
    // A copy for a call-stack frame or a context: the values and the width, with the
    // program counter made even and nothing marked changed.
    explicit MSP430Registers(const MSP430Registers& source)
        : extended(source.extended)
    {
        for (int i = 0; i < registerCount; ++i)
            values[i] = source.value(i);
        values[0] &= ~1u;
    }
    MSP430Registers& operator=(const MSP430Registers&) = default;

    // ---- TargetRegisterInterface
    int count() const override { return registerCount; }
    QString name(int index) const override;
    // Case does not matter; R0, R1 and R2 name PC, SP and SR too.
    int indexOfName(const QString& name) const override;
    int sizeOf(int index) const override { return registerSize(index); }
    uint32_t value(int index) const override { return readRegister(index); }
    void setValue(int index, uint32_t value) override { writeRegister(index, value); }
    uint32_t pc() final { return values[0]; }
    uint32_t sp() override { return values[1]; }
    void setPC(uint32_t address) override { writeRegister(0, address); }

    // Registers outside 0 to 15 read as 0 and are not written.
    uint32_t readRegister(int n) const { return n >= 0 && n < registerCount ? values[n] : 0; }
    // Stores the value unmasked and marks the register changed.
    void writeRegister(int n, uint32_t value)
    {
        if (n < 0 || n >= registerCount)
            return;
        values[n] = value;
        changed |= 1u << n;
    }
    // Bytes a register holds: 2 for R2 (the status register) and on MSP430 devices, 3 on
    // MSP430X devices.
    int registerSize(int n) const { return extended && n != 2 ? 3 : 2; }
    bool isMSP430X() const { return extended; }

    uint32_t changedMask() const { return changed; }
    void clearChanged() { changed = 0; }
    uint32_t* words() { return values; }

private:
    uint32_t values[registerCount] = {};
    uint32_t changed = 0;
    bool extended;
};
