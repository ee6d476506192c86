#pragma once

#include "buildsystem/StandardBuildSystem.h"

#include <QList>

#include <cstdint>

// The build system of the object-format tool chain: the code-generation, linker,
// checksum and optimizer properties on top of the standard schema. The processor's build
// system derives from it and supplies the tool command lines.
class ZelkBuildSystem : public StandardBuildSystem {
public:
    explicit ZelkBuildSystem(const QStringList& loadFileTypes);
    ~ZelkBuildSystem() override;

    // A used range of a memory segment: its start and its length.
    struct UsedRange {
        std::uint32_t start;
        std::uint32_t length;
    };

    // Project nodes get LibExt, the suffix of the run-time library variant.
    MacroMap macros(ProjectElement* node, const QString& configuration) override;
    // Compile, assemble, link (with the extractor after it) and archive command lines.
    void generateBuildCommands(ProjectElement* node, const QString& configuration, int kind,
        const QString& output, const QString& outputPath, const QStringList& inputs,
        Builder* builder, bool quiet, bool removeFirst) override;
    bool checkOptionsUpToDate(ProjectElement* node, const QString& configuration,
        const QDateTime& since, int kind, Builder* builder, bool quiet) override;
    QList<const PropertyClass*> optionProperties(int kind) const override;
    // The "dependencies" attribute of the object file; empty when it has none or cannot
    // be read.
    QStringList objectDependencies(const QString& projectDirectory,
        const QString& sourceRelativePath, const QString& objectFullPath) override;
    // The processor's own arguments at the end of a compile, assemble or link command;
    // false skips the step.
    virtual bool processorOptions(ProjectElement* node, const QString& configuration, int kind,
        QStringList& command, Builder* builder)
        = 0;

    QString printfLibrarySuffix(ProjectElement* node, const QString& configuration);
    QString scanfLibrarySuffix(ProjectElement* node, const QString& configuration);
    // Appends the symbol, placement and section-flag options of the project's memory map
    // and section placement; false, after reporting the error, when the link must not run.
    bool placementOptions(
        ProjectElement* node, const QString& configuration, QStringList& command, Builder* builder);
    // The largest gap of [start, start + size) that the used ranges leave; start and size
    // stay when there are no used ranges, and size becomes 0 when no gap is left.
    static void largestFreeRange(std::uint32_t& start, std::uint32_t& size, QList<UsedRange> used);
    // The tool-chain root directory with its macros expanded.
    static QString toolChainRoot();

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

private:
    // The options of this layer alone, tested after the standard ones.
    QList<const PropertyClass*> toolChainOptionProperties(int kind) const;
};

// The program's tool-chain build system, recorded by its constructor; null while there
// is none.
extern ZelkBuildSystem* theZelkBuildSystem;
