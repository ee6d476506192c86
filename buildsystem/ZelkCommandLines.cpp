// The tool command lines of the object-format tool chain: compiler, assembler, linker with
// the extractor after it, and librarian. Every argument is one word of the command; no
// shell ever sees them.
#include "buildsystem/ZelkBuildSystem.h"

#include "core/Builder.h"
#include "core/EnvironmentSettings.h"
#include "core/EscapedList.h"
#include "core/GlobalMacros.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "core/PropertyGroup.h"
#include "core/PropertyGroupRegistry.h"
#include "core/TextUtils.h"

#include <QFileInfo>

#include <memory>

namespace {

// Comparisons with these are exact, so an empty value is neither. That matters below: a test for
// "not yes" passes on an empty value, while a test for "no" fails.
const QString yes = QStringLiteral("Yes");
const QString no = QStringLiteral("No");

// The file name of output without its last extension.
QString baseName(const QString& output)
{
    // Earlier dots stay: "out/app.v2.hzx" gives "app.v2".
    return QFileInfo(output).completeBaseName();
}

// The directory part of output as written, "." for a bare file name.
QString directoryPart(const QString& output)
{
    // "out/app.hzx" gives "out". A slash in first place is kept as "/", because cutting there
    // would leave an empty directory.
    const qsizetype slash = output.lastIndexOf(u'/');
    if (slash < 0)
        return QStringLiteral(".");
    return slash == 0 ? QStringLiteral("/") : output.left(slash);
}

// A blank name or the standard one adds no option. For code sections, " FAST " becomes "-Rc,FAST",
// while "CODE" adds nothing. The comparison is case-sensitive.
void appendSectionName(
    QStringList& command, const QString& option, const QString& value, const char* standardName)
{
    const QString name = value.trimmed();
    if (!name.isEmpty() && name != QLatin1String(standardName))
        command.append(option + name);
}

} // namespace

// The root from the environment settings replaces the default macro when there is one. No node or
// configuration is at hand in this static function, so only global macros are expanded.
QString ZelkBuildSystem::toolChainRoot()
{
    QString root = QStringLiteral("$(VindleDir)");
    if (EnvironmentSettings* settings = EnvironmentSettings::current()) {
        if (settings->toolChainRootDirectory)
            root = settings->toolChainRootDirectory->stringValue();
    }
    return MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), root);
}

// Makes and runs the command for one step; kind selects link, archive or compile. The argument
// list is completed before a group is opened, so a step given up halfway has no group to close.
// Values are looked up for the node and configuration, and failure is reported through the
// buildFailed member, not through a return value. The removeFirst argument is not used at this
// level.
void ZelkBuildSystem::generateBuildCommands(ProjectElement* node, const QString& configuration,
    int kind, const QString& output, const QString& outputPath, const QStringList& inputs,
    Builder* builder, bool quiet, bool)
{
    const QString root = toolChainRoot();
    // A step that cannot be made has failed: the build says so, and an output of an earlier
    // build must not look like this one's.
    auto abandon = [&] {
        buildFailed = true;
        // A builder that doesn't run commands must leave the files on disk as they are.
        if (builder->runsCommands())
            removeOutputFile(outputPath, quiet, builder);
    };
    // Reset comes before the choice of kind, so nothing of an earlier step's command carries over,
    // even when this call ends up making none.
    builder->resetCommand();
    ProjectElement* project = node->project();
    builder->setWorkingDirectory(project ? ProjectSystem::projectDirectory(project) : QString());
    auto value = [&](const PropertyClass* pc) {
        return ProjectSystem::lookupProperty(node, pc, configuration);
    };
    QStringList command;
    // The linker, the compilers and the assembler take these three the same way.
    auto appendDebugAndWarningOptions = [&] {
        if (value(debugInformationProperty) == yes)
            command.append(QStringLiteral("-g"));
        if (value(treatWarningsAsErrorsProperty) == yes)
            command.append(QStringLiteral("-we"));
        if (value(suppressWarningsProperty) == yes)
            command.append(QStringLiteral("-w"));
    };

    if (kind == ExecutableProject) {
        command.append(root + QStringLiteral("/bin/ostrel"));
        command += inputs;
        // The suffix chosen for the node is joined to the name before expansion, and $(LibExt)
        // then selects the run-time library variant. This archive and the scanf one below are
        // linked even when the standard libraries are turned off, since that test comes later.
        command.append(
            expandMacros(node, configuration,
                QStringLiteral("$(VindleDir)/lib/lib_vfprintf_")
                    + printfLibrarySuffix(node, configuration) + QStringLiteral("$(LibExt)"))
            + QStringLiteral(".hza"));
        command.append(
            expandMacros(node, configuration,
                QStringLiteral("$(VindleDir)/lib/lib_vfscanf_")
                    + scanfLibrarySuffix(node, configuration) + QStringLiteral("$(LibExt)"))
            + QStringLiteral(".hza"));
        if (value(buildQuietlyProperty) != yes)
            command.append(QStringLiteral("-V"));
        appendDebugAndWarningOptions();
        if (value(linkIncludeStandardLibrariesProperty) == yes) {
            command.append(expandMacros(
                node, configuration, QStringLiteral("$(VindleDir)/lib/libc$(LibExt).hza")));
            command.append(expandMacros(
                node, configuration, QStringLiteral("$(VindleDir)/lib/libm$(LibExt).hza")));
        }
        // With the default size, "Standard" gives "-Oxc=6" and "Maximum" gives "-Oxcx=6"; "None"
        // adds nothing.
        const QString crossCalling = value(optimizeCrossCallingProperty);
        const QString subroutineSize = value(linkerCrossCallMinimumSubroutineSizeProperty);
        if (crossCalling == QLatin1String("Standard"))
            command.append(QStringLiteral("-Oxc=") + subroutineSize);
        else if (crossCalling == QLatin1String("Maximum"))
            command.append(QStringLiteral("-Oxcx=") + subroutineSize);
        // Compared as text, and 0 stands for unlimited, so the option is left out then. It doesn't
        // depend on the factoring choice above.
        const QString passes = value(linkerCrossCallMaximumPassesProperty);
        if (passes != QLatin1String("0"))
            command.append(QStringLiteral("-Oxcp=") + passes);
        // The order of the rows is the order of the flags on the command line.
        const std::pair<const PropertyClass*, const char*> optimizations[] = {
            { optimizeCrossJumpingProperty, "-Oxj" },
            { optimizePeepholesProperty, "-Oph" },
            { optimizeFlatteningProperty, "-Ofl" },
            { optimizeDeadCodeProperty, "-Odc" },
            { optimizeTailMergingProperty, "-Otm" },
            { optimizeJumpThreadingProperty, "-Ojt" },
            { optimizeJumpChainingProperty, "-Ojc" },
            { optimizeCodeMotionProperty, "-Ocm" },
            { optimizeBlockLocalityProperty, "-Obl" },
            { optimizeCopyPropagationProperty, "-Ocp" },
        };
        for (const auto& [pc, option] : optimizations) {
            if (value(pc) == yes)
                command.append(QString::fromLatin1(option));
        }
        // The property separates sections with semicolons and the linker option with commas:
        // "CODE;CONST" with CRC16 gives "-HCODE,CONST=crc16".
        QString sections = value(linkerChecksumSectionsProperty);
        if (!sections.isEmpty()) {
            sections.replace(u';', u',');
            command.append(QStringLiteral("-H") + sections + u'='
                + value(linkerChecksumAlgorithmProperty).toLower());
        }
        prefixEach(command, QStringLiteral("-D"), value(linkSymbolDefinitionsProperty));
        // Text that isn't a decimal number is dropped, as are an empty value and 0. The text
        // itself is passed on, not the parsed number.
        const QString heap = value(linkerHeapSizeProperty);
        bool decimal = false;
        const qlonglong heapSize = heap.toLongLong(&decimal, 10);
        if (!heap.isEmpty() && decimal && heapSize != 0)
            command.append(QStringLiteral("-Dheap_size=") + heap);
        command += splitEscapedList(value(linkerAdditionalOptionsProperty));
        // On false the error has already been reported, and the half-built command is discarded
        // without reaching the builder.
        if (!placementOptions(node, configuration, command, builder)) {
            abandon();
            return;
        }
        prefixEach(command, QStringLiteral("-K"), value(linkerKeepSymbolsProperty));
        // The stem follows output as it was passed in, since the tools run in the working
        // directory set above. For "out/app.hzx" it is "out/app", and the map option becomes
        // "-Mout/app.map".
        const QString stem = directoryPart(output) + u'/' + baseName(output);
        const bool mapFile = value(linkerMapFileProperty) == yes;
        if (mapFile)
            command.append(QStringLiteral("-M") + stem + QStringLiteral(".map"));
        command.append(QStringLiteral("-o"));
        command.append(output);
        // Comes after the output name because the processor's own arguments belong at the end of
        // the command.
        if (!processorOptions(node, configuration, kind, command, builder)) {
            abandon();
            return;
        }

        builder->beginGroup(node, QStringLiteral("Linking ") + QFileInfo(output).fileName(), false);
        builder->setOutputFiles({ outputPath });
        builder->setCommand(command);
        builder->run();
        const QString format = value(linkerOutputFormatProperty);
        // Files reported to the builder are named from the absolute directory of outputPath,
        // unlike stem, which goes into the commands.
        const QString reportedStem = QFileInfo(outputPath).absolutePath() + u'/' + baseName(output);
        // The link itself has written the map, so no command is needed, only its name as an
        // output. Whether the link succeeded is judged by the two flags.
        if (!cancelRequested && !buildFailed && mapFile)
            builder->setOutputFiles({ reportedStem + QStringLiteral(".map") });
        // An empty format, "None" and "hzx" need no extraction. With "srec" the extractor gets "-o
        // out/app -Fsrec", and the reported file is app.srec: the stem goes in without a suffix.
        if (!cancelRequested && !buildFailed && format != QLatin1String("None")
            && format != QLatin1String("hzx") && !format.isEmpty()) {
            const QStringList extract { root + QStringLiteral("/bin/hex"), output,
                QStringLiteral("-o"), stem, QStringLiteral("-F") + format };
            builder->setCommand(extract);
            builder->setOutputFiles({ reportedStem + u'.' + format });
            builder->run();
        }
        // Reached after a failed or cancelled link too, so the group opened above is closed in
        // each case.
        builder->endGroup(node);
        return;
    }

    // Archiving uses no option properties and doesn't ask processorOptions. The output must stand
    // directly after "-c", before the inputs.
    if (kind == LibraryProject) {
        command << root + QStringLiteral("/bin/bundra") << QStringLiteral("-c") << output;
        command += inputs;
        builder->beginGroup(
            node, QStringLiteral("Archiving ") + QFileInfo(output).fileName(), false);
        builder->setOutputFiles({ outputPath });
        builder->setCommand(command);
        builder->run();
        builder->endGroup(node);
        return;
    }

    // Any other kind ends here with the builder reset and nothing run; this doesn't count as a
    // failure.
    if (kind != CFile && kind != BasicFile && kind != AssemblyFile)
        return;

    const bool compiled = kind == CFile || kind == BasicFile;
    if (kind == CFile)
        command.append(root + QStringLiteral("/bin/cavrel"));
    else if (kind == BasicFile)
        command.append(root + QStringLiteral("/bin/bemsto"));
    else
        command.append(root + QStringLiteral("/bin/has"));
    prefixEach(command, QStringLiteral("-D"), value(cPreprocessorDefinitionsProperty));
    prefixEach(command, QStringLiteral("-U"), value(cPreprocessorUndefinitionsProperty));
    // Basic shares the additional options of C; only assembly has its own.
    command += splitEscapedList(
        value(kind == AssemblyFile ? asmAdditionalOptionsProperty : cAdditionalOptionsProperty));
    if (value(buildQuietlyProperty) != yes)
        command.append(QStringLiteral("-V"));
    // The built-in definitions are added only when the property reads exactly "No".
    if (value(cUndefineAllPreprocessorDefinitionsProperty) == no) {
        command.append(QStringLiteral("-D__HALVEX"));
        if (thePropertyGroupRegistry) {
            // The value made here is owned by this scope, unlike in addGroupValues, where it goes
            // into the list. Without a registry or a "Target" group the processor definition is
            // left out.
            const std::unique_ptr<PropertyValueGroupValue> target(
                thePropertyGroupRegistry->createGroupValue(
                    node, configuration, QStringLiteral("Target")));
            if (target)
                command.append(QStringLiteral("-D__TARGET_PROCESSOR=") + target->stringValue());
        }
    }
    appendDebugAndWarningOptions();
    if (compiled) {
        // Every value other than "Minimize size", an empty one included, selects speed.
        command.append(value(compilerOptimizationStrategyProperty) == QLatin1String("Minimize size")
                ? QStringLiteral("-O-9")
                : QStringLiteral("-O+9"));
        const QString registers = value(optimizeRegisterAllocationProperty);
        if (registers == QLatin1String("None"))
            command.append(QStringLiteral("-Or-"));
        else if (registers == QLatin1String("Locals Only"))
            command.append(QStringLiteral("-Orl"));
        else if (registers == QLatin1String("Locals and Globals"))
            command.append(QStringLiteral("-Org"));
    }
    // The last argument of each call is the section's standard name, for which no option is
    // passed.
    appendSectionName(command, QStringLiteral("-Rc,"), value(defaultCodeSectionProperty), "CODE");
    appendSectionName(command, QStringLiteral("-Rd,"), value(defaultDataSectionProperty), "IDATA0");
    appendSectionName(
        command, QStringLiteral("-Rz,"), value(defaultZeroedSectionProperty), "UDATA0");
    appendSectionName(command, QStringLiteral("-Rk,"), value(defaultConstSectionProperty), "CONST");
    appendSectionName(
        command, QStringLiteral("-Rv,"), value(defaultVectorSectionProperty), "INTVEC");
    // Directories are read through expandedPropertyValue so that macros in them are resolved
    // before each becomes an argument; "-I" marks user directories and "-J" system ones.
    if (value(cIgnoreIncludesProperty) == no) {
        prefixEach(command, QStringLiteral("-I"),
            expandedPropertyValue(node, cUserIncludeDirectoriesProperty, configuration));
        prefixEach(command, QStringLiteral("-J"),
            expandedPropertyValue(node, cSystemIncludeDirectoriesProperty, configuration));
    }
    if (kind == CFile && value(cEnforceAnsiCheckingProperty) == yes)
        command.append(QStringLiteral("-ansi"));
    if (compiled && value(doubleIsFloatProperty) == yes)
        command.append(QStringLiteral("-msd"));
    if (kind == CFile) {
        const QString multiplier = value(buildUseHardwareMultiplierProperty);
        if (multiplier == yes)
            command.append(QStringLiteral("-mmpy"));
        else if (multiplier == QLatin1String("Inline"))
            command.append(QStringLiteral("-mmpyinl"));
    }
    // A compile step handles one source, the first input. value(0) yields an empty string when the
    // list is empty, where indexing would be out of bounds.
    command.append(inputs.value(0));
    command.append(QStringLiteral("-o"));
    command.append(output);
    // As with the link, a refusal here comes before the group is opened, so abandon and return are
    // enough.
    if (!processorOptions(node, configuration, kind, command, builder)) {
        abandon();
        return;
    }
    // The message names the node, that is the source being built, where link and archive messages
    // name the output file.
    builder->beginGroup(node,
        (kind == AssemblyFile ? QStringLiteral("Assembling ") : QStringLiteral("Compiling "))
            + node->name(),
        false);
    builder->setOutputFiles({ outputPath });
    builder->setCommand(command);
    builder->run();
    builder->endGroup(node);
}
