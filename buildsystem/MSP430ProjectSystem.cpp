/*
 * Appends the debug interface and the CPU6 workaround after the Zelk linker properties, provided
 * that theMSP430BuildSystem is set.
 */
#include "buildsystem/MSP430ProjectSystem.h"

#include "buildsystem/MSP430BuildSystem.h"
#include "core/PropertyClass.h"

void MSP430ProjectSystem::addLinkerProperties(PropertyClassList& list)
{
    ZelkProjectSystem::addLinkerProperties(list);
    if (MSP430BuildSystem* b = theMSP430BuildSystem) {
        list.appendUnique(b->debugInterfaceProperty);
        list.appendUnique(b->linkWorkaroundCpu6BugProperty);
    }
}
