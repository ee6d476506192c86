#pragma once

#include "target/interfaces/TargetInterface.h"

// The one place where a target class name becomes a live MSP430 target. The entries
// are listed in the order the target window shows them; a caller holding a short type
// name looks up its entry and passes the entry's class name.
class MSP430TargetInterfaceFactory : public TargetInterfaceFactory {
public:
    // The process-wide factory, created on first use and never destroyed.
    static MSP430TargetInterfaceFactory* instance();

    // The class name must equal one of the four class names as a whole, case-sensitively.
    TargetInterface* create(const char* className, QObject* parent) override;

private:
    MSP430TargetInterfaceFactory();
};
