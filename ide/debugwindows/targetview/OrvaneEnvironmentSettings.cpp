/*
 * Registers the target settings on top of the base environment settings. The yes/no ones come from
 * a table that pairs each key and its texts with the two members that receive the results, so one
 * loop defines them all. The definition file path has a different type and is handled on its own.
 */
#include "ide/debugwindows/targetview/OrvaneEnvironmentSettings.h"

#include "core/PropertyClass.h"

#include <memory>

namespace {

using S = OrvaneEnvironmentSettings;

struct YesNoSetting {
    const char* key;
    const char* shortName;
    const char* description;
    bool defaultValue;
    // Pointers to members, not to values: the table is shared and constant, and the object is
    // supplied when the loop runs.
    PropertyClass* S::*definition;
    EnvironmentPropertyValue* S::*value;
};

// A new yes/no setting needs its two members in the class and one row here. The first row, for
// instance, defaults to true and fills targetAutoConnectClass and targetAutoConnect.
const YesNoSetting yesNoSettings[] = {
    { "Target/Auto Connect", "Enable auto connect on debug start",
        "Enable automatic connection to last connected target when debug start pressed.", true,
        &S::targetAutoConnectClass, &S::targetAutoConnect },
    { "Target/Auto Disconnect", "Enable auto disconnect on debug stop",
        "Enable automatic disconnection on debug stop.", false, &S::targetAutoDisconnectClass,
        &S::targetAutoDisconnect },
    { "Target/Confirm Erase All", "Confirm Erase All",
        "Display a confirmation prompt before erasing all non-volatile memory.", true,
        &S::targetConfirmEraseAllClass, &S::targetConfirmEraseAll },
    { "Target/Enable Load Avoidance", "Enable Load Avoidance",
        "Enable date check to avoid download if program hasn't changed.", false,
        &S::targetEnableLoadAvoidanceClass, &S::targetEnableLoadAvoidance },
    { "Target/Enable Load Verification", "Enable Load Verification",
        "Verify that a program has been successfully downloaded after download.", true,
        &S::targetEnableLoadVerificationClass, &S::targetEnableLoadVerification },
    { "Target/Enable Processor Check", "Enable Processor Check",
        "Verify that the project-defined processor is compatible with the connected target "
        "processor.",
        true, &S::targetEnableProcessorCheckClass, &S::targetEnableProcessorCheck },
};

} // namespace

OrvaneEnvironmentSettings::OrvaneEnvironmentSettings() = default;

OrvaneEnvironmentSettings::~OrvaneEnvironmentSettings() = default;

void OrvaneEnvironmentSettings::defineProperties(const QString& installDirectory)
{
    EnvironmentSettings::defineProperties(installDirectory);

    const QString group = QStringLiteral("Target Settings");
    auto path = std::make_unique<PropertyClass>(QStringLiteral("Target/Definition File Path"),
        PropertyClass::FileName, group, QStringLiteral("Target Definition File"),
        QStringLiteral("The target definition file name."),
        QStringLiteral("$(VindleDir)/targets/targets.xml"));
    // The plain pointer is taken before the move below, because the unique_ptr is empty
    // afterwards.
    targetDefinitionFilePathClass = path.get();
    // Stored like the others, but not a setting users edit among them.
    targetDefinitionFilePath = define(std::move(path), false);

    for (const YesNoSetting& s : yesNoSettings) {
        auto definition = std::make_unique<PropertyClass>(QString::fromUtf8(s.key), group,
            QString::fromUtf8(s.shortName), QString::fromUtf8(s.description), s.defaultValue,
            QStringList { QStringLiteral("No"), QStringLiteral("Yes") });
        // Same order as above: store the pointer first, then give up ownership. The member pointer
        // in the row selects which field of this object is written.
        this->*s.definition = definition.get();
        this->*s.value = define(std::move(definition), true);
    }
}
