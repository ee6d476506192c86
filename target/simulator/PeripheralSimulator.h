#pragma once

#include "script/BuiltinScript.h"
#include "script/ESContext.h"
#include "script/ESValue.h"
#include "target/simulator/SimulatedHMonitor.h"

#include <QString>

#include <cstdint>
#include <memory>

class ESContext;

// The simulator's peripherals as a script: the script file is evaluated once in a private
// context that knows the simulated target as "TargetInterface", and every peripheral event
// afterwards becomes a call of one of its four functions, reset, pollForInterrupts,
// loadPeripheral and storePeripheral. An uncaught script exception is thrown as HException.
class PeripheralSimulator : public BuiltinScript, public SimulatedPeripherals {
public:
    PeripheralSimulator(const QString& source, SimulatedHMonitor& monitor);
    ~PeripheralSimulator() override;

    // Runs source in the context; undefined gives 0xCD, a number its integer part, a
    // boolean 1 or 0.
    int evaluate(const QString& source);

    void reset() override;
    int pollForInterrupts(uint32_t cycles);
    int loadPeripheral(uint32_t address);
    void storePeripheral(uint32_t address, uint32_t value);

private:
    std::unique_ptr<ESContext> context;
    // Held, so that the collector keeps it even when the script drops its name.
    ESHeldValue targetScriptObject;
    SimulatedHMonitor& monitor;
    int nesting = 0;
};
