/*
 * Keeps the variable's name as given and takes no platform mask: the base always receives
 * allPlatforms.
 */
#include "installer/InstallItemKinds.h"

InstallEnvironmentConfigurationItem::InstallEnvironmentConfigurationItem(const QString& variable,
    InstallConfigurationItem* parent, const QString& displayName, const QString& description,
    int level, bool visible)
    : InstallConfigurationItem(parent, displayName, description, level, visible, allPlatforms)
    , variableName(variable)
{
}
