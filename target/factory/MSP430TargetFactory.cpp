/*
 * Turns a class name into a newly allocated MSP430 target and hands a name it does not know to the
 * base factory. The constructor fills the inherited entries from the shared table, while create
 * compares the names itself, so a new target needs both a table row and a branch here.
 */
#include "target/factory/MSP430TargetFactory.h"

#include "target/entries/MSP430TargetEntries.h"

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
    for (const MSP430TargetEntry& entry : msp430TargetEntries)
        entries.push_back({ entry.className, entry.typeName, entry.description, entry.reserved });
}

TargetInterface* MSP430TargetInterfaceFactory::create(const char* className, QObject* parent)
{
    // strcmp must not be given null, so a null name goes to the base class before the first
    // comparison.
    if (!className)
        return TargetInterfaceFactory::create(className, parent);
    // With nothrow, a failed allocation of the target gives a null result instead of an exception.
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
