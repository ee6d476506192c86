#pragma once

#include <QString>

#include <cstdint>

// A processor's register set as targets, debugger and debug windows exchange it. The
// monitors' run loops need only the program counter; the debugger and its windows also
// name, size, read and write the registers by index. The defaults describe a set
// without named registers.
class TargetRegisterInterface {
public:
    virtual ~TargetRegisterInterface() = default;

    virtual int count() const { return 0; }
    // The null string for an index the set does not have.
    virtual QString name(int index) const
    {
        (void)index;
        return QString();
    }
    // The index of a register name, or -1.
    virtual int indexOfName(const QString& name) const
    {
        (void)name;
        return -1;
    }
    // Bytes the register holds.
    virtual int sizeOf(int index) const
    {
        (void)index;
        return 0;
    }
    virtual uint32_t value(int index) const
    {
        (void)index;
        return 0;
    }
    // Stores the value and marks the register changed.
    virtual void setValue(int index, uint32_t value)
    {
        (void)index;
        (void)value;
    }
    virtual bool isReadOnly() const { return false; }
    virtual uint32_t pc() = 0;
    virtual uint32_t sp() { return 0; }
    virtual void setPC(uint32_t address) = 0;
};
