#pragma once

#include "installer/InstallConfigurationItem.h"

class InstallSettingKeyConfigurationItem;

// The items every installer of this kind carries for itself: its own programs, its
// record, its settings, the uninstall record and the uninstall entry in the menu. It
// keeps the class name of the list in the record, so it declares no class of its own.
class InstallStandardInstallerConfigurationList : public InstallConfigurationList {
public:
    InstallStandardInstallerConfigurationList();

    // DestDir, SrcDir and ProgramFolderDir of the installation, in the user's settings.
    InstallSettingKeyConfigurationItem* installerSettings() const { return installer; }
    // DisplayName and UninstallString, in the uninstall record of the installation.
    InstallSettingKeyConfigurationItem* uninstallSettings() const { return uninstall; }

private:
    InstallSettingKeyConfigurationItem* installer;
    InstallSettingKeyConfigurationItem* uninstall;
};

// The product: the folders of the toolchain and the IDE, the IDE's menu entry, the .hzp
// file type, the help index the IDE makes later, and the FET drivers' device rule.
class OrvaneInstallerConfigurationList : public InstallStandardInstallerConfigurationList {
public:
    OrvaneInstallerConfigurationList();
};
