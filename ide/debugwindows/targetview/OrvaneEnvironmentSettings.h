#pragma once

#include "core/EnvironmentSettings.h"

class PropertyClass;

// The IDE's environment settings: every setting of the base, and the target settings
// (group "Target Settings") that the target window and the debug start read.
class OrvaneEnvironmentSettings : public EnvironmentSettings {
    Q_OBJECT

public:
    OrvaneEnvironmentSettings();
    ~OrvaneEnvironmentSettings() override;

    void defineProperties(const QString& installDirectory) override;

    // Each setting's definition and value; both live as long as the settings object.
    // "Target/Definition File Path": stored like the others, but not listed for editing.
    PropertyClass* targetDefinitionFilePathClass = nullptr;
    EnvironmentPropertyValue* targetDefinitionFilePath = nullptr;
    // "Target/Auto Connect"
    PropertyClass* targetAutoConnectClass = nullptr;
    EnvironmentPropertyValue* targetAutoConnect = nullptr;
    // "Target/Auto Disconnect"
    PropertyClass* targetAutoDisconnectClass = nullptr;
    EnvironmentPropertyValue* targetAutoDisconnect = nullptr;
    // "Target/Confirm Erase All"
    PropertyClass* targetConfirmEraseAllClass = nullptr;
    EnvironmentPropertyValue* targetConfirmEraseAll = nullptr;
    // "Target/Enable Load Avoidance"
    PropertyClass* targetEnableLoadAvoidanceClass = nullptr;
    EnvironmentPropertyValue* targetEnableLoadAvoidance = nullptr;
    // "Target/Enable Load Verification"
    PropertyClass* targetEnableLoadVerificationClass = nullptr;
    EnvironmentPropertyValue* targetEnableLoadVerification = nullptr;
    // "Target/Enable Processor Check"
    PropertyClass* targetEnableProcessorCheckClass = nullptr;
    EnvironmentPropertyValue* targetEnableProcessorCheck = nullptr;
};
