#pragma once

#include "build/StandardBuildSystem.h"

// The build system of the object-format tool chain: the code-generation, linker,
// checksum and optimizer properties on top of the standard schema. The processor's build
// system derives from it and supplies the tool command lines.
class ZelkBuildSystem : public StandardBuildSystem {
public:
    explicit ZelkBuildSystem(const QStringList& loadFileTypes);
    ~ZelkBuildSystem() override;

    PropertyClass* compilerOptimizationStrategyProperty = nullptr;
    PropertyClass* linkerStackSizeProperty = nullptr;
    PropertyClass* linkerHeapSizeProperty = nullptr;
    PropertyClass* linkerChecksumSectionsProperty = nullptr;
    PropertyClass* linkerChecksumAlgorithmProperty = nullptr;
    PropertyClass* doubleIsFloatProperty = nullptr;
    PropertyClass* optimizeCrossCallingProperty = nullptr;
    PropertyClass* linkerCrossCallMinimumSubroutineSizeProperty = nullptr;
    PropertyClass* linkerCrossCallMaximumPassesProperty = nullptr;
    PropertyClass* optimizeCrossJumpingProperty = nullptr;
    PropertyClass* optimizeTailMergingProperty = nullptr;
    PropertyClass* optimizeDeadCodeProperty = nullptr;
    PropertyClass* optimizeFlatteningProperty = nullptr;
    PropertyClass* optimizePeepholesProperty = nullptr;
    PropertyClass* optimizeJumpThreadingProperty = nullptr;
    PropertyClass* optimizeJumpChainingProperty = nullptr;
    PropertyClass* optimizeCodeMotionProperty = nullptr;
    PropertyClass* optimizeBlockLocalityProperty = nullptr;
    PropertyClass* optimizeCopyPropagationProperty = nullptr;
    PropertyClass* optimizeRegisterAllocationProperty = nullptr;
    PropertyClass* buildUseHardwareMultiplierProperty = nullptr;
};

// The program's tool-chain build system, recorded by its constructor; null while there
// is none.
extern ZelkBuildSystem* theZelkBuildSystem;
