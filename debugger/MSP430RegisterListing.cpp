/*
 * Fills a variable list with a row for each named register of a frame and opens the status
 * register into a structure with one row per flag. A row carries the value read from the frame's
 * own register set, an expression text that names the register, and a marker for its location. The
 * group number is ignored, so every group lists the same rows.
 */
#include "debugger/DebugMarkerType.h"
#include "debugger/DebugValue.h"
#include "debugger/MSP430Debugger.h"
#include "debugger/VariableListBuilder.h"
#include "target/interfaces/TargetRegisterInterface.h"

#include <memory>

namespace {

constexpr int statusRegister = 2;

// The status register seen through a register type with one field per flag; a flag's
// row appends ".name" to it, so the view evaluates and edits each flag on its own.
const char* const statusDescription
    = "((register 2 C 0 1 Z 1 1 N 2 1 GIE 3 1 CPUoff 4 1 OSCoff 5 1 SCG0 6 1 SCG1 7 1 V 8 1;)@SR)";

struct StatusFlag {
    const char* name;
    int bit;
};

// Names and bits must agree with the fields in statusDescription: the name becomes the member
// looked up there, the bit selects the value shown here.
const StatusFlag statusFlags[] = {
    { "C", 0 },
    { "Z", 1 },
    { "N", 2 },
    { "GIE", 3 },
    { "CPUoff", 4 },
    { "OSCoff", 5 },
    { "SCG0", 6 },
    { "SCG1", 7 },
    { "V", 8 },
};

// Group kind that tells the view the structure is a register with flag rows.
constexpr int registerGroupKind = 2;

} // namespace

void MSP430Debugger::listRegisters(FrameContext* frame, int, VariableListBuilder* builder)
{
    if (!frame || !frame->registers || !builder)
        return;
    TargetRegisterInterface* registers = frame->registers;

    // In register space the address is the register's number, not a memory address; bit is 0 for a
    // whole register.
    auto marker = [this](int number, int bit) {
        auto location = std::make_unique<MyMarker>(defaultType(), this);
        location->space = DebugMarkerType::registerSpace;
        location->littleEndian = true;
        location->addressSize = 2;
        location->address = uint64_t(number);
        location->offset = 0;
        location->size = 0;
        location->bitPosition = uint32_t(bit);
        location->bitSize = 0;
        return location;
    };

    const int count = registers->count();
    for (int i = 0; i < count; ++i) {
        const QString name = registers->name(i);
        // A nameless register gets no row, but i still advances, so it stays the true register
        // number.
        if (name.isEmpty())
            continue;
        const uint32_t value = registers->value(i);
        if (i != statusRegister) {
            builder->addValue(name, QStringLiteral("@") + name,
                DebugValue::makeUnsigned(value, uint32_t(registers->sizeOf(i))), QString(),
                marker(i, 0));
            continue;
        }
        const QString description = QString::fromLatin1(statusDescription);
        // The parent returned here must go back to endStruct after the flag rows.
        VariableListBuilder::Parent previous = builder->beginStruct(name, description,
            DebugValue::makeUnsigned(value, 2), QString(), marker(i, 0), registerGroupKind);
        for (const StatusFlag& flag : statusFlags) {
            const QString flagName = QString::fromLatin1(flag.name);
            // With SR at 0x0009, C (bit 0) and GIE (9 >> 3 = 1) show 1, the other flags 0.
            builder->addValue(flagName, description + QLatin1Char('.') + flagName,
                DebugValue::makeUnsigned((value >> flag.bit) & 1u, 2, 1), QString(),
                marker(i, flag.bit));
        }
        builder->endStruct(previous);
    }
}
