#pragma once

#include "target/interfaces/BreakpointDescription.h"
#include "target/interfaces/HMonitor.h"
#include "target/interfaces/MSP430DeviceTable.h"
#include "target/interfaces/MSP430MonitorInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class DeviceTable;
class MSP430Registers;
class PropertyClass;
class VindleObjectPropertyValue;

// The common base of the hardware MSP430 targets: connection properties, the set-up
// after a device was identified, hardware breakpoints in the triggers of the embedded
// emulation module (EEM), the trace in its state storage, clock control, flash erase by
// segment, the processor compatibility check and polling while the processor runs. The
// EEM is reached only through readEemRegister and writeEemRegister, which each subclass
// implements, as it implements the memory primitives and the JTAG connection.
class MSP430JTAGMonitorInterface : public HMonitor,
                                   public MSP430MonitorInterface,
                                   public TargetMemoryInterface {
    Q_OBJECT
    Q_PROPERTY(bool identify READ identify WRITE setIdentify)
    Q_PROPERTY(bool releaseJTAG READ releaseJTAG WRITE setReleaseJTAG)
    Q_PROPERTY(QString emulation READ emulationText)
    Q_PROPERTY(QString clockControl READ clockControlText)
    Q_PROPERTY(bool unlockSegmentA READ unlockSegmentA WRITE setUnlockSegmentA)

public:
    // Run states; the subclasses set Running and Halted.
    enum RunState : uint32_t { SetUp = 0, CleanedUp = 1, Created = 2, Running = 3, Halted = 4 };

    ~MSP430JTAGMonitorInterface() override;

    bool identify() const { return identifyOnConnect; }
    void setIdentify(bool on) { identifyOnConnect = on; }
    bool releaseJTAG() const { return releaseJtag; }
    void setReleaseJTAG(bool on) { releaseJtag = on; }
    bool unlockSegmentA() const { return unlockA; }
    void setUnlockSegmentA(bool on) { unlockA = on; }
    // "Low", "Medium" or "High" by emulation level, empty otherwise.
    QString emulationText();
    // "None", "Standard" or "Extended" by clock-control level, empty otherwise.
    QString clockControlText();

    // Clock control kept for the debugger's holds of the CPU.
    uint32_t generalClockControl() const { return generalClock; }
    void setGeneralClockControl(uint32_t word) { generalClock = word; }
    uint32_t moduleClockControl() const { return moduleClock; }
    void setModuleClockControl(uint32_t word) { moduleClock = word; }
    // Software clock control: 0 Basic Timer, 1 Timer A, 2 Timer B.
    bool softwareClockControl(int timer) const;
    void setSoftwareClockControl(int timer, bool on);

    // ---- TargetInterface
    PropertyValue* propertyValue(const QMetaProperty& property) override;
    bool isConnected() const override { return connected; }
    TargetMemoryInterface* programMemoryInterface() override { return this; }
    TargetMemoryInterface* dataMemoryInterface() override { return this; }
    TargetRegisterInterface* registerInterface() override;
    bool isCompatibleProcessor(const QString& processorName) const override;

    // ---- HMonitor
    bool isStopped() override;
    int builtinBreakpointCount() const override { return 0; }
    const char* builtinBreakpointName(int index) const override;
    bool isBuiltinBreakpointEnabled(const char* name) const override;
    void setBuiltinBreakpointEnabled(const char* name, bool enable) override;
    int breakpointCount() const override;
    // Throws HException when the EEM cannot take the breakpoint.
    bool addBreakpoint(BreakpointDescription* breakpoint) override;
    bool removeBreakpoint(const BreakpointDescription* handle) override;
    const BreakpointDescription* hitBreakpoint() const override { return hit; }
    void setTraceEnabled(bool on) override;
    bool traceEnabled() const override;
    void resetTrace() override;
    void setTraceWrapOnFull(bool wrap) override;
    bool traceWrapOnFull() const override;
    uint32_t traceSupported() const override;
    void setTraceKinds(uint32_t kind) override;
    uint32_t traceKinds() const override;
    void firstTraceEntry() override;
    bool nextTraceEntry(uint32_t* address, uint32_t* data, uint32_t* extra) override;

    // ---- TargetMemoryInterface: flash erase by segment
    void beginErase() override;
    // Marks the flash segments the range touches; they are erased by endErase.
    void eraseBytes(
        uint32_t address, uint32_t count, uint32_t* erasedStart, uint32_t* erasedCount) override;
    void endErase() override;

    // ---- What the subclasses supply
    // Arms trigger t with its value register and the reaction for the action.
    virtual void setHardwareBreakpoint(int trigger, uint32_t value, uint32_t action);
    virtual void clearHardwareBreakpoint(int trigger, uint32_t action);
    virtual int clockControlLevel() = 0;
    virtual int clockModuleCount() = 0;
    virtual QString clockModuleName(int module) = 0;
    virtual void eraseFlash(uint32_t address, uint32_t count) = 0;
    virtual bool isFlashAddress(uint32_t address);
    virtual bool pollStopped(int argument) = 0;
    // After pollStopped found a stop: true when the stop is final.
    virtual bool acceptStop() = 0;

    // ---- The device table library, shared with the simulator (MSP430DeviceTable.h).
    static DeviceTable* loadDeviceTable() { return loadMSP430DeviceTable(); }
    static void releaseDeviceTable() { releaseMSP430DeviceTable(); }

    static const char* const pcInRamBreakpointName;

protected:
    MSP430JTAGMonitorInterface(QObject* parent, const char* name);

    void setUpDevice(const QString& deviceName);
    void clearConnection();
    void forgetBreakpoints();
    // Makes the first trigger whose breakpoint lies at address the hit breakpoint.
    const BreakpointDescription* findBreakpointAt(uint32_t address);
    bool inStepRange(uint32_t address) const;
    void restoreTimers();
    void applyClockControl();
    QString projectDeviceName();
    // The active project's debug interface ("JTAG", "SPY_BI_WIRE", ...); "JTAG" when no
    // project or no such property is there.
    QString interfaceType();
    // Polls every half second until pollStopped finds the processor stopped (the run
    // state becomes Halted, true) or timeoutMs has passed (false).
    bool pollUntilStopped(int argument, int timeoutMs);

    MSP430Registers* registers() const { return registerSet.get(); }
    uint32_t runState = Created;

private:
    struct ErasePlan;

    // The first free trigger at or after from; -1 when none is.
    int freeTrigger(int from = 0) const;
    int freeTriggerCount() const;
    void programSingle(BreakpointDescription* b, uint32_t bits);
    void programInside(BreakpointDescription* b, uint32_t bits);
    void programOutside(BreakpointDescription* b, uint32_t bits);
    void programDataValue(BreakpointDescription* b, uint32_t bits);
    void programRegister(BreakpointDescription* b, int registerTrigger);
    void writeTrigger(int trigger, int offset, uint32_t value);

    bool identifyOnConnect = true;
    bool releaseJtag = false;
    bool unlockA = false;
    uint32_t moduleClock = 0x60D7;
    uint32_t generalClock = 0x2E;
    bool softwareClock[3] = {};
    uint32_t savedTimerControl[3] = {};
    bool timerStopped[3] = {};
    std::unique_ptr<PropertyClass> definitions[5];
    std::unique_ptr<VindleObjectPropertyValue> values[5];
    bool connected = false;
    std::unique_ptr<MSP430Registers> registerSet;
    std::vector<const BreakpointDescription*> triggers;
    std::vector<const BreakpointDescription*> registerTriggers;
    const BreakpointDescription* stepRange = nullptr;
    const BreakpointDescription* hit = nullptr;
    uint32_t tracePosition = 0;
    uint32_t traceLeft = 0;
    std::unique_ptr<BreakpointDescription> pcInRam;
    std::unique_ptr<ErasePlan> erasePlan;
};
