#pragma once

#include "buildsystem/ZelkBuildSystem.h"

// The processor layer of the build: the properties only an MSP430 build has (instruction
// set, CPU6 workaround, debug interface), their tool options, and their part in the
// up-to-date checks.
class MSP430BuildSystem : public ZelkBuildSystem {
public:
    // The new object becomes the program's MSP430 build system (theMSP430BuildSystem).
    explicit MSP430BuildSystem(const QStringList& loadFileTypes);
    ~MSP430BuildSystem() override;

    // After the tool chain's own checks: the instruction set for C files, the CPU6
    // workaround for the link.
    bool checkOptionsUpToDate(ProjectElement* node, const QString& configuration,
        const QDateTime& since, int kind, Builder* builder, bool quiet) override;
    QList<const PropertyClass*> optionProperties(int kind) const override;
    // "-mcpux" for C files built for MSP430X, "-D__HALVEX_MSP430" for C and assembler
    // files unless every predefinition is undefined, "-fcpu6" for a link with the
    // workaround on. Never skips the step.
    bool processorOptions(ProjectElement* node, const QString& configuration, int kind,
        QStringList& command, Builder* builder) override;

    PropertyClass* linkWorkaroundCpu6BugProperty = nullptr;
    PropertyClass* debugInterfaceProperty = nullptr;
    PropertyClass* instructionSetProperty = nullptr;

private:
    // The options of this layer alone, tested after the tool chain's.
    QList<const PropertyClass*> processorOptionProperties(int kind) const;
};

// The program's MSP430 build system, recorded by its constructor; null while there is
// none.
extern MSP430BuildSystem* theMSP430BuildSystem;
