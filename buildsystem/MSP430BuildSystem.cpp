/*
 * Adds the MSP430 options to those of the Zelk tool chain and turns their values into command-line
 * switches. The constructor declares the properties and records the object in a global pointer,
 * through which the project system reaches them. processorOptionProperties maps a kind of build
 * step to the properties that affect it, and both the option list and the up-to-date check draw on
 * it. processorOptions tests the values on its own, so a new property that adds a switch there
 * belongs in that mapping too; otherwise this layer's check would not notice a change to it.
 */
#include "buildsystem/MSP430BuildSystem.h"

#include "core/ProjectSystem.h"
#include "core/PropertyClass.h"

MSP430BuildSystem* theMSP430BuildSystem = nullptr;

MSP430BuildSystem::MSP430BuildSystem(const QStringList& loadFileTypes)
    : ZelkBuildSystem(loadFileTypes)
{
    // own receives the unique_ptr, so the pointers kept in the members are borrowed and must not
    // be deleted here.
    auto declare = [this](std::unique_ptr<PropertyClass> pc) {
        PropertyClass* p = own(std::move(pc));
        addProperty(p);
        return p;
    };
    linkWorkaroundCpu6BugProperty = declare(std::make_unique<PropertyClass>(
        QStringLiteral("link_msp430_workaround_CPU_6_bug"), PropertyClass::Boolean,
        QStringLiteral("Linker Options"), QStringLiteral("Work Around CPU6 Bug"),
        QStringLiteral("Work around the CPU6 bug on MSP430F21x1 devices."), QStringLiteral("No")));
    debugInterfaceProperty = declare(std::make_unique<PropertyClass>(
        QStringLiteral("msp430_debug_interface"), PropertyClass::Enumeration,
        QStringList { QStringLiteral("JTAG"), QStringLiteral("SPY_BI_WIRE"),
            QStringLiteral("SPY_BI_WIRE_JTAG") },
        QStringLiteral("Target Options"), QStringLiteral("Debug Interface"),
        QStringLiteral("The debug interface for the target."), QStringLiteral("JTAG")));
    instructionSetProperty = declare(std::make_unique<PropertyClass>(
        QStringLiteral("msp430_insn_set"), PropertyClass::Enumeration,
        QStringList { QStringLiteral("MSP430"), QStringLiteral("MSP430X") },
        QStringLiteral("Code Generation Options"), QStringLiteral("Instruction Set"),
        QStringLiteral("The architecture instruction set to use for code generation."),
        QStringLiteral("MSP430")));
    // Set last, so that code coming through the pointer finds the properties declared.
    theMSP430BuildSystem = this;
}

MSP430BuildSystem::~MSP430BuildSystem()
{
    // A later object may have taken the pointer over; it must survive the end of an earlier one.
    if (theMSP430BuildSystem == this)
        theMSP430BuildSystem = nullptr;
}

// The debug interface is in no list, so changing it makes no step out of date in this layer.
QList<const PropertyClass*> MSP430BuildSystem::processorOptionProperties(int kind) const
{
    if (kind == CFile)
        return { instructionSetProperty };
    if (kind == ExecutableProject)
        return { linkWorkaroundCpu6BugProperty };
    return {};
}

QList<const PropertyClass*> MSP430BuildSystem::optionProperties(int kind) const
{
    return ZelkBuildSystem::optionProperties(kind) + processorOptionProperties(kind);
}

bool MSP430BuildSystem::checkOptionsUpToDate(ProjectElement* node, const QString& configuration,
    const QDateTime& since, int kind, Builder* builder, bool quiet)
{
    if (!ZelkBuildSystem::checkOptionsUpToDate(node, configuration, since, kind, builder, quiet))
        return false;
    for (const PropertyClass* pc : processorOptionProperties(kind)) {
        if (!ProjectSystem::propertyUpToDate(node, pc, configuration, since, builder, quiet))
            return false;
    }
    return true;
}

bool MSP430BuildSystem::processorOptions(
    ProjectElement* node, const QString& configuration, int kind, QStringList& command, Builder*)
{
    auto value = [&](const PropertyClass* pc) {
        return ProjectSystem::lookupProperty(node, pc, configuration);
    };
    // The default, MSP430, adds no switch.
    if (kind == CFile && value(instructionSetProperty) == QLatin1String("MSP430X"))
        command.append(QStringLiteral("-mcpux"));
    if ((kind == CFile || kind == AssemblyFile)
        && value(cUndefineAllPreprocessorDefinitionsProperty) == QLatin1String("No"))
        command.append(QStringLiteral("-D__HALVEX_MSP430"));
    if (kind == ExecutableProject && value(linkWorkaroundCpu6BugProperty) == QLatin1String("Yes"))
        command.append(QStringLiteral("-fcpu6"));
    return true;
}
