/*
 * Builds the property lists that project nodes offer for each tool, by extending the standard
 * lists with properties owned by the build systems. The property objects are reached through two
 * global pointers. Without the Zelk build system its properties are left out, whereas the section
 * names need the standard one to exist.
 */
#include "buildsystem/ZelkProjectSystem.h"

#include "buildsystem/ZelkBuildSystem.h"
#include "core/ProductIdentity.h"
#include "core/PropertyClass.h"

namespace {

// Dereferences theStandardBuildSystem unchecked, so it must be set before C or assembler lists are
// requested.
void addSectionNames(PropertyClassList& list)
{
    StandardBuildSystem* b = theStandardBuildSystem;
    for (PropertyClass* pc : { b->defaultCodeSectionProperty, b->defaultDataSectionProperty,
             b->defaultZeroedSectionProperty, b->defaultConstSectionProperty,
             b->defaultVectorSectionProperty })
        list.appendUnique(pc);
}

} // namespace

// Adds the leading dot, matching the form of the other extensions.
QString ZelkProjectSystem::assemblerFileExtension() const
{
    return u'.' + QString::fromLatin1(assemblerSourceExtension());
}

void ZelkProjectSystem::addCProperties(PropertyClassList& list)
{
    StandardProjectSystem::addCProperties(list);
    addSectionNames(list);
    if (ZelkBuildSystem* z = theZelkBuildSystem) {
        list.appendUnique(z->compilerOptimizationStrategyProperty);
        list.appendUnique(z->optimizeRegisterAllocationProperty);
    }
}

// Goes through the virtual addCProperties(), so whatever is added for C appears for Basic too.
void ZelkProjectSystem::addBasicProperties(PropertyClassList& list)
{
    addCProperties(list);
}

void ZelkProjectSystem::addAssemblerProperties(PropertyClassList& list)
{
    StandardProjectSystem::addAssemblerProperties(list);
    addSectionNames(list);
}

// The standard list is filled first and stands alone if the Zelk build system is absent.
void ZelkProjectSystem::addLinkerProperties(PropertyClassList& list)
{
    StandardProjectSystem::addLinkerProperties(list);
    ZelkBuildSystem* z = theZelkBuildSystem;
    if (!z)
        return;
    for (PropertyClass* pc :
        { z->linkerHeapSizeProperty, z->doubleIsFloatProperty, z->linkerChecksumSectionsProperty,
            z->linkerChecksumAlgorithmProperty, z->optimizeCrossCallingProperty,
            z->optimizeCrossJumpingProperty, z->optimizeFlatteningProperty,
            z->optimizeTailMergingProperty, z->optimizePeepholesProperty,
            z->optimizeJumpThreadingProperty, z->optimizeJumpChainingProperty,
            z->optimizeCodeMotionProperty, z->optimizeBlockLocalityProperty,
            z->optimizeDeadCodeProperty, z->linkerCrossCallMinimumSubroutineSizeProperty,
            z->linkerCrossCallMaximumPassesProperty, z->optimizeCopyPropagationProperty,
            z->buildUseHardwareMultiplierProperty })
        list.appendUnique(pc);
}

// Does not call the base class; the two properties are those that choose the first letters of
// $(LibExt).
void ZelkProjectSystem::addLibrarianProperties(PropertyClassList& list)
{
    if (ZelkBuildSystem* z = theZelkBuildSystem) {
        list.appendUnique(z->doubleIsFloatProperty);
        list.appendUnique(z->buildUseHardwareMultiplierProperty);
    }
}
