#pragma once

#include "buildsystem/ZelkProjectSystem.h"

// The processor layer of the project system: the link of an MSP430 project also shows
// the debug interface and the CPU6 workaround of the program's MSP430 build system.
class MSP430ProjectSystem : public ZelkProjectSystem {
public:
    void addLinkerProperties(PropertyClassList& list) override;
};
