// libpartlyn.so: the device table behind the DeviceTable interface.
//
// The library stays free of the C++ run time (no operator new, no exceptions),
// so that any program can load it; its only exports are the two functions below.

#include "devices/DeviceData.h"
#include "devices/DeviceTable.h"

#include <cstdlib>
#include <new>

namespace partlyn {
namespace {

// The values of the selected parameter set as the interface answers them.
struct ParameterBlock {
    uint32_t mainStart;
    uint32_t mainEnd;
    uint32_t infoStart;
    uint32_t infoEnd;
    uint32_t infoSegmentSize;
    uint32_t ramStart;
    uint32_t ramEnd;
    uint32_t ram2Start;
    uint32_t ram2End;
    uint32_t breakpoints;
    uint32_t emulationLevel;
    uint32_t clockControlLevel;
    uint32_t option1;
    uint32_t option2;
    uint32_t option4;
    uint32_t option8;
    uint32_t msp430x;
};

// One selection per loaded library, shared by every interface object: the targets
// that select a device and the windows that read it hold different objects.
int selectedRow = 0;
int selectedParameterIndex = 0;
ParameterBlock parameters {};

bool validRow(int row)
{
    return row >= 0 && row < deviceRowCount;
}

class PartlynDeviceTable final : public DeviceTable {
public:
    int deviceCount() override { return deviceRowCount; }

    int deviceIdPattern(int row, int out[9]) override
    {
        if (!validRow(row) || out == nullptr)
            return 0;
        for (int i = 0; i < matchWordCount; ++i)
            out[i] = deviceRows[row].match[i];
        return 1;
    }

    const char* deviceName(int row) override
    {
        return validRow(row) ? deviceRows[row].name : nullptr;
    }

    int selectDevice(int row) override
    {
        if (!validRow(row))
            return 0;
        selectedRow = row;
        selectedParameterIndex = deviceRows[row].parameterIndex;
        const ParameterSet& set = parameterSets[selectedParameterIndex];
        const MemoryRecord& memory = memoryRecords[set.memoryRecord];
        parameters.mainStart = memory.mainStart;
        parameters.mainEnd = memory.mainEnd;
        parameters.infoStart = memory.infoStart;
        parameters.infoEnd = memory.infoEnd;
        parameters.infoSegmentSize = memory.infoSegmentSize;
        parameters.ramStart = memory.ramStart;
        parameters.ramEnd = memory.ramEnd;
        parameters.ram2Start = memory.ram2Start;
        parameters.ram2End = memory.ram2End;
        parameters.breakpoints = set.breakpoints;
        parameters.emulationLevel = set.emulationLevel;
        parameters.clockControlLevel = set.clockControlLevel;
        parameters.option1 = set.option1;
        parameters.option2 = set.option2;
        parameters.option4 = set.option4;
        parameters.option8 = set.option8;
        parameters.msp430x = set.msp430x;
        return 1;
    }

    // Callers fall back to the unknown device without losing the ranges they read.
    int selectUnknown() override
    {
        selectedRow = 0;
        selectedParameterIndex = deviceRows[0].parameterIndex;
        return 1;
    }

    const char* selectedDeviceName() override { return deviceRows[selectedRow].name; }

    int deviceOption1() override { return parameters.option1 == 1; }
    int deviceOption2() override { return parameters.option2 == 1; }
    int deviceOption4() override { return parameters.option4 == 1; }
    int deviceOption8() override { return parameters.option8 == 1; }
    int emulationLevel() override { return static_cast<int>(parameters.emulationLevel); }
    int clockControlLevel() override { return static_cast<int>(parameters.clockControlLevel); }
    int breakpointCount() override { return static_cast<int>(parameters.breakpoints); }
    unsigned ramStart() override { return parameters.ramStart; }
    unsigned ramEnd() override { return parameters.ramEnd; }
    unsigned ram2Start() override { return parameters.ram2Start; }
    unsigned ram2End() override { return parameters.ram2End; }
    unsigned infoStart() override { return parameters.infoStart; }
    unsigned infoEnd() override { return parameters.infoEnd; }
    unsigned infoSegmentSize() override { return parameters.infoSegmentSize; }
    unsigned mainStart() override { return parameters.mainStart; }
    unsigned mainEnd() override { return parameters.mainEnd; }
    int clockModuleCount() override { return clockModuleSlots; }

    const char* clockModuleName(unsigned module) override
    {
        int position = clockModulePosition(module);
        if (position < 0)
            return nullptr;
        return clockModuleNames[selectedParameterIndex][static_cast<unsigned>(position)];
    }

    int isMSP430X() override { return parameters.msp430x == 1; }
};

} // namespace
} // namespace partlyn

extern "C" {

__attribute__((visibility("default"))) DeviceTable* AllocatePartlyn()
{
    void* memory = std::malloc(sizeof(partlyn::PartlynDeviceTable));
    if (memory == nullptr)
        return nullptr;
    return new (memory) partlyn::PartlynDeviceTable;
}

__attribute__((visibility("default"))) void ReleasePartlyn(DeviceTable* table)
{
    if (table == nullptr)
        return;
    auto* object = static_cast<partlyn::PartlynDeviceTable*>(table);
    object->~PartlynDeviceTable();
    std::free(object);
}
}
