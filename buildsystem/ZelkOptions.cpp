// The library suffix, the tool-chain option checks and the dependencies recorded in
// object files.
#include "buildsystem/ZelkBuildSystem.h"

#include "core/HException.h"
#include "core/ProjectElement.h"
#include "core/ProjectSystem.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"

#include <QFile>

#include <exception>

namespace {

// Property values are compared as text. Where the code tests against this string, an unset or
// unexpected value counts the same as "No".
const QString yes = QStringLiteral("Yes");

} // namespace

// Adds LibExt to the standard macros, for project nodes only; with a null node or another kind the
// base table comes back unchanged.
MacroMap ZelkBuildSystem::macros(ProjectElement* node, const QString& configuration)
{
    MacroMap table = StandardBuildSystem::macros(node, configuration);
    if (node && node->kind() == ProjectElement::Project) {
        auto value = [&](const PropertyClass* pc) {
            return ProjectSystem::lookupProperty(node, pc, configuration);
        };
        // Only an explicit "No" selects _s, so an unset multiplier property gives _h. The parts
        // are joined in a fixed order: multiplier "No", double-is-float "Yes" and multi-threaded
        // "Yes" make "_sf_mt", while three unset properties make "_hd".
        QString suffix = value(buildUseHardwareMultiplierProperty) == QLatin1String("No")
            ? QStringLiteral("_s")
            : QStringLiteral("_h");
        suffix += value(doubleIsFloatProperty) == yes ? u'f' : u'd';
        if (value(linkUseMultiThreadedLibrariesProperty) == yes)
            suffix += QStringLiteral("_mt");
        table.insert(QStringLiteral("LibExt"), suffix);
    }
    return table;
}

namespace {

// Shared by the printf and scanf suffixes, so a change here alters both library choices.
QString formatSuffix(bool floatingPoint, bool doubleIsFloat, const QString& level)
{
    const bool longLong = level == QLatin1String("long long");
    if (floatingPoint) {
        // With full doubles the level is ignored, because floating point has a single variant
        // there. With float-sized doubles any level but "long long", even "int", falls to
        // float_long.
        if (!doubleIsFloat)
            return QStringLiteral("double_long_long");
        return longLong ? QStringLiteral("float_long_long") : QStringLiteral("float_long");
    }
    if (level == QLatin1String("int"))
        return QStringLiteral("int");
    if (level == QLatin1String("long"))
        return QStringLiteral("long");
    if (longLong)
        return QStringLiteral("long_long");
    // An unknown or unset integer level yields no base suffix, and the callers may still append
    // their own endings to it.
    return QString();
}

} // namespace

// The _nwp ending exists only for the integer variants: level "long" with width and precision set
// to "No" gives "long_nwp", but with floating point on that setting has no effect.
QString ZelkBuildSystem::printfLibrarySuffix(ProjectElement* node, const QString& configuration)
{
    auto value = [&](const PropertyClass* pc) {
        return ProjectSystem::lookupProperty(node, pc, configuration);
    };
    const bool floatingPoint = value(linkerPrintfFpEnabledProperty) == yes;
    QString suffix = formatSuffix(
        floatingPoint, value(doubleIsFloatProperty) == yes, value(linkerPrintfFmtLevelProperty));
    if (!floatingPoint && value(linkerPrintfWidthPrecisionSupportedProperty) == QLatin1String("No"))
        suffix += QStringLiteral("_nwp");
    return suffix;
}

// Unlike _nwp in the printf suffix, _cc is appended with or without floating point, as in
// "double_long_long_cc" or "int_cc".
QString ZelkBuildSystem::scanfLibrarySuffix(ProjectElement* node, const QString& configuration)
{
    auto value = [&](const PropertyClass* pc) {
        return ProjectSystem::lookupProperty(node, pc, configuration);
    };
    QString suffix = formatSuffix(value(linkerScanfFpEnabledProperty) == yes,
        value(doubleIsFloatProperty) == yes, value(linkerScanfFmtLevelProperty));
    if (value(linkerScanfCharacterGroupMatchingEnabledProperty) == yes)
        suffix += QStringLiteral("_cc");
    return suffix;
}

// The one list behind both optionProperties() and checkOptionsUpToDate(). A property added here is
// therefore reported as an option of that kind and also checked for changes; kinds not named here
// get an empty list.
QList<const PropertyClass*> ZelkBuildSystem::toolChainOptionProperties(int kind) const
{
    QList<const PropertyClass*> options;
    if (kind == CFile || kind == BasicFile) {
        options = { doubleIsFloatProperty, compilerOptimizationStrategyProperty,
            optimizeRegisterAllocationProperty, buildUseHardwareMultiplierProperty };
    } else if (kind == ExecutableProject) {
        options = { linkerStackSizeProperty, linkerHeapSizeProperty, linkerOutputFormatProperty,
            linkerChecksumSectionsProperty, linkerChecksumAlgorithmProperty,
            optimizeCrossCallingProperty, linkerCrossCallMinimumSubroutineSizeProperty,
            linkerCrossCallMaximumPassesProperty, optimizeCrossJumpingProperty,
            optimizeTailMergingProperty, optimizePeepholesProperty, optimizeJumpThreadingProperty,
            optimizeJumpChainingProperty, optimizeFlatteningProperty, optimizeCodeMotionProperty,
            optimizeDeadCodeProperty, optimizeBlockLocalityProperty,
            optimizeCopyPropagationProperty, optimizeRegisterAllocationProperty,
            buildUseHardwareMultiplierProperty,
            // The run-time libraries the link takes follow it ($(LibExt), the printf and
            // scanf variants), also where no source is compiled again.
            doubleIsFloatProperty };
    }
    return options;
}

QList<const PropertyClass*> ZelkBuildSystem::optionProperties(int kind) const
{
    return StandardBuildSystem::optionProperties(kind) + toolChainOptionProperties(kind);
}

// The standard options are checked first, then the tool chain's own. The first one out of date
// decides the result, and those after it are not looked at.
bool ZelkBuildSystem::checkOptionsUpToDate(ProjectElement* node, const QString& configuration,
    const QDateTime& since, int kind, Builder* builder, bool quiet)
{
    if (!StandardBuildSystem::checkOptionsUpToDate(
            node, configuration, since, kind, builder, quiet))
        return false;
    for (const PropertyClass* pc : toolChainOptionProperties(kind)) {
        if (!ProjectSystem::propertyUpToDate(node, pc, configuration, since, builder, quiet))
            return false;
    }
    return true;
}

// Reads the list from the "dependencies" attribute of the object file itself, so the first two
// arguments are not needed. The list is empty when there is no module, no such attribute or a read
// error, and callers cannot tell these apart.
QStringList ZelkBuildSystem::objectDependencies(
    const QString&, const QString&, const QString& objectFullPath)
{
    QStringList result;
    try {
        HFileInputByteStream stream(QFile::encodeName(objectFullPath).toStdString());
        ZelkMSP430Reader reader(stream, false);
        ZelkModule* module = reader.readInfo();
        if (!module)
            return result;
        if (const InternedString* value = module->attribute(internCString("dependencies", 2))) {
            // Empty entries are dropped: "a.h;;b.h;" gives a.h and b.h. The text is copied into
            // QStrings here, so the result does not depend on the module once its pool is
            // released.
            result = QString::fromLatin1(value->text, static_cast<qsizetype>(value->length))
                         .split(u';', Qt::SkipEmptyParts);
        }
        releaseModulePool(module);
    } catch (const HException&) {
        // A missing or damaged object file is simply out of date.
        result.clear();
    } catch (const std::exception&) {
        result.clear();
    }
    return result;
}
