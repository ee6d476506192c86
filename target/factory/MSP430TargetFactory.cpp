#include "target/factory/MSP430TargetFactory.h"

#include "target/jtag/MSP430JorvixTargets.h"
#include "target/jtag/MSP430TargetInterface.h"
#include "target/simulator/MSP430Monitor.h"

#include <cstring>
#include <new>

MSP430TargetInterfaceFactory* MSP430TargetInterfaceFactory::instance()
{
    // Deliberately leaked: targets may still refer to the factory's texts at exit.
    static MSP430TargetInterfaceFactory* factory = new MSP430TargetInterfaceFactory;
    return factory;
}

MSP430TargetInterfaceFactory::MSP430TargetInterfaceFactory()
{
    entries = {
        { "MSP430Monitor", "sim", "MSP430 Core Simulator", 0 },
        { "MSP430ParallelPortFETTargetInterface", "fet", "Flash Emulation Tool (MSP-FET430PIF)",
            0 },
        { "MSP430USBJorvixTargetInterface", "usb", "MSP430 USB Jorvix", 0 },
        { "MSP430TargetInterface", "msp430_dll", "TI MSP430.dll Interface", 0 },
    };
}

TargetInterface* MSP430TargetInterfaceFactory::create(const char* className, QObject* parent)
{
    if (!className)
        return TargetInterfaceFactory::create(className, parent);
    if (std::strcmp(className, "MSP430Monitor") == 0)
        return new (std::nothrow) MSP430Monitor(parent);
    if (std::strcmp(className, "MSP430ParallelPortFETTargetInterface") == 0)
        return new (std::nothrow) MSP430ParallelPortFETTargetInterface(parent);
    if (std::strcmp(className, "MSP430USBJorvixTargetInterface") == 0)
        return new (std::nothrow) MSP430USBJorvixTargetInterface(parent);
    if (std::strcmp(className, "MSP430TargetInterface") == 0)
        return new (std::nothrow) MSP430TargetInterface(parent);
    return TargetInterfaceFactory::create(className, parent);
}
