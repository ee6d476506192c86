/*
 * Adds the tool chain's code-generation, checksum, optimizer and linker properties to those of the
 * standard build system, and publishes the instance in a global. The constructor makes each
 * definition with a small factory helper or directly, passes ownership to the base, registers it
 * and keeps a plain pointer in a member. The command-line code reads the values through those
 * members and compares the choice texts literally, so rewording a choice here needs the same
 * change there.
 */
#include "buildsystem/ZelkBuildSystem.h"

ZelkBuildSystem* theZelkBuildSystem = nullptr;

namespace {

const QString codeGeneration = QStringLiteral("Code Generation Options");
const QString linker = QStringLiteral("Linker Options");

// The group is fixed to code generation. Values are the texts "Yes" and "No", not a bool, and the
// default is given in that form.
std::unique_ptr<PropertyClass> boolean(
    const char* key, const char* shortName, const char* description, const char* defaultValue)
{
    return std::make_unique<PropertyClass>(QString::fromLatin1(key), PropertyClass::Boolean,
        codeGeneration, QString::fromLatin1(shortName), QString::fromLatin1(description),
        QString::fromLatin1(defaultValue));
}

// The default has to be spelled exactly like one of the choices; every call below keeps to that.
std::unique_ptr<PropertyClass> choice(const char* key, const QString& group, const char* shortName,
    const char* description, const QStringList& choices, const char* defaultValue)
{
    return std::make_unique<PropertyClass>(QString::fromLatin1(key), PropertyClass::Enumeration,
        choices, group, QString::fromLatin1(shortName), QString::fromLatin1(description),
        QString::fromLatin1(defaultValue));
}

// The default isn't checked against the range here, which lets the stack and heap sizes use 0
// although their minimum is 2.
std::unique_ptr<PropertyClass> ranged(const char* key, const QString& group, const char* shortName,
    const char* description, qint32 minimum, qint32 maximum, qint32 defaultValue)
{
    return std::make_unique<PropertyClass>(QString::fromLatin1(key), PropertyClass::RangedInteger,
        minimum, maximum, group, QString::fromLatin1(shortName), QString::fromLatin1(description),
        defaultValue);
}

} // namespace

// The standard layer is complete before this body runs; the change to its output format property
// below depends on that.
ZelkBuildSystem::ZelkBuildSystem(const QStringList& loadFileTypes)
    : StandardBuildSystem(loadFileTypes)
{
    // Ownership moves into own first, which leaves pc empty, so the pointer that own returns is
    // the one to register and keep.
    auto declare = [this](std::unique_ptr<PropertyClass> pc) {
        PropertyClass* p = own(std::move(pc));
        addProperty(p);
        return p;
    };
    compilerOptimizationStrategyProperty
        = declare(choice("compiler_optimization_strategy", codeGeneration, "Optimization Strategy",
            "Minimize code size or maximize execution speed (positive values).",
            { "Minimize size", "Maximize speed" }, "Minimize size"));
    // The stored default lies below the range: it means the linker's own choice.
    linkerStackSizeProperty = declare(ranged("linker_stack_size", linker, "Stack Size",
        "The number of bytes to allocate for the application's stack.", 2, 32768, 0));
    // With the default 0 the link command carries no heap option; 1024 gives "-Dheap_size=1024".
    linkerHeapSizeProperty = declare(ranged("linker_heap_size", linker, "Heap Size",
        "The number of bytes to allocate for the application's heap.", 2, 32768, 0));

    // The standard property is adjusted, not declared again. A chosen text serves both as the
    // extractor's format and as the file suffix: "hex" gives "-Fhex" and a file ending in ".hex".
    linkerOutputFormatProperty->setEnumerates(
        { "None", "hex", "lst", "srec", "bin", "tek", "txt" });
    linkerOutputFormatProperty->setDefaultValue(QStringLiteral("None"));

    // The empty default means no checksum option at all, whatever algorithm is chosen below.
    linkerChecksumSectionsProperty = declare(std::make_unique<PropertyClass>(
        "linker_checksum_sections", PropertyClass::StringList, linker, "Checksum Sections",
        "The list of sections to checksum using the set checksum algorithm.", ""));
    // The link command lower-cases the choice, so "CRC16" is passed as "crc16".
    linkerChecksumAlgorithmProperty = declare(choice("linker_checksum_algorithm", linker,
        "Checksum Algorithm", "The algorithm used to checksum sections.",
        { "CRC16", "CRC32", "Sum", "Xor" }, "CRC16"));
    // Being on by default, this puts "-msd" on C and Basic compile commands unless it is turned
    // off.
    doubleIsFloatProperty = declare(boolean("double_is_float", "Treat 'double' as 'float'",
        "Forces the compiler to make 'double' equivalent to 'float'.", "Yes"));
    optimizeCrossCallingProperty
        = declare(choice("optimize_cross_calling", codeGeneration, "Code Factoring Optimization",
            "Reduces code size at the expense of execution speed by factoring common code "
            "sequences into subroutines.",
            { "None", "Standard", "Maximum" }, "None"));
    // Takes effect only when code factoring is "Standard" or "Maximum"; with "None" the size isn't
    // passed.
    linkerCrossCallMinimumSubroutineSizeProperty
        = declare(ranged("linker_cross_call_minimum_subroutine_size", codeGeneration,
            "Code Factoring Subroutine Size",
            "The minimum size of subroutine created by code factoring.", 6, 128, 6));
    // Here 0 is a legal value inside the range, and the link command then omits the option.
    linkerCrossCallMaximumPassesProperty = declare(ranged("linker_cross_call_maximum_passes",
        codeGeneration, "Code Factoring Passes",
        "The maximum number of passes to perform when code factoring (0=unlimited).", 0, 255, 0));
    // The yes/no switches from here to copy propagation act at link time, where a table in
    // generateBuildCommands maps each to its flag. A new switch needs a row there to have any
    // effect.
    optimizeCrossJumpingProperty
        = declare(boolean("optimize_cross_jumping", "Cross Jumping Optimization",
            "Always reduces code size at the expense of a single jump instruction.", "No"));
    optimizeTailMergingProperty
        = declare(boolean("optimize_tail_merging", "Tail Merging Optimization",
            "Always reduces code size at the expense of a single jump instruction.", "No"));
    optimizeDeadCodeProperty = declare(boolean("optimize_dead_code", "Dead Code Elimination",
        "Remove code that is not referenced by the application.", "Yes"));
    optimizeFlatteningProperty = declare(boolean("optimize_flattening", "Flattening Optimization",
        "Subroutines that are just a call followed by a return are flattened into a jump.", "Yes"));
    optimizePeepholesProperty = declare(boolean("optimize_peepholes", "Peephole Optimization",
        "Find instruction sequences that can be replaced with faster, smaller code.", "Yes"));
    optimizeJumpThreadingProperty
        = declare(boolean("optimize_jump_threading", "Jump Threading Optimization",
            "Follow jump chains and retarget jumps to jump instructions.", "Yes"));
    optimizeJumpChainingProperty
        = declare(boolean("optimize_jump_chaining", "Jump Chaining Optimization",
            "Reduce spand-dependent jump sizes by chaining jumps together.", "No"));
    optimizeCodeMotionProperty = declare(boolean("optimize_code_motion", "Code Motion Optimization",
        "Rearrange code to reduce the number of jump instructions.", "No"));
    optimizeBlockLocalityProperty
        = declare(boolean("optimize_block_locality", "Block Localization Optimization",
            "Reduce spand-dependent jumps by rearranging basic blocks to improve their locality.",
            "No"));
    optimizeCopyPropagationProperty
        = declare(boolean("optimize_copy_propagation", "Copy Propagation Optimization",
            "Tries to eliminate copy instructions and reduce code size.", "No"));
    // Read when compiling C and Basic, not when linking: the choices become "-Or-", "-Orl" and
    // "-Org" in this order.
    optimizeRegisterAllocationProperty
        = declare(choice("optimize_register_allocation", codeGeneration, "Register Allocation",
            "Whether to allocate registers to locals or locals and global addresses.",
            { "None", "Locals Only", "Locals and Globals" }, "Locals Only"));
    // An enumeration because of its third state. Only C compiles use it: "Yes" gives "-mmpy",
    // "Inline" gives "-mmpyinl" and "No" adds nothing.
    buildUseHardwareMultiplierProperty = declare(choice("build_use_hardware_multiplier",
        codeGeneration, "Use Hardware Multiplier",
        "Enables code generation for the hardware multiplier.", { "No", "Yes", "Inline" }, "No"));

    // Set last, so the global doesn't expose an object whose properties are still undeclared. The
    // constructor of a derived class has yet to run at this point.
    theZelkBuildSystem = this;
}

// Leaves the global alone when a later instance has taken it over.
ZelkBuildSystem::~ZelkBuildSystem()
{
    if (theZelkBuildSystem == this)
        theZelkBuildSystem = nullptr;
}
