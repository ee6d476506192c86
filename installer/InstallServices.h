#pragma once

#include "installer/RegistryKey.h"

#include <QString>

// What the installer needs of the operating system: shortcuts, access to the FET drivers'
// devices, its settings branch and the folders programs and menus live in. Failures are
// thrown as InstallException.

// The text of the last system error (errno), with white space simplified and one final
// "." removed.
QString lastErrorText();

// A system folder as this run writes it: below $DESTDIR when that is set, as packagers
// stage an installation, else the folder itself.
QString stagedPath(const QString& systemPath);

// Writes an application entry (a .desktop file) at the link file that starts the target
// with the arguments in the working directory. The arguments text is split into words as
// a command line is. Returns true or throws.
bool createShellLink(const QString& target, const QString& workingDirectory,
    const QString& arguments, const QString& linkFile, const QString& description);

// The FET drivers' devices (the parallel port's ppdev nodes and the USB adapters) are made
// the user's through a udev rule of the service's name in the folder of the macro
// UdevRulesDir. The rule records the driver file, which serviceBinaryPath answers; the
// service runs while its rule is in place. udev applies a new rule by itself to devices
// that appear afterwards, so starting it needs nothing more.
void installKernelService(const QString& driverFile, const QString& serviceName,
    const QString& displayName, bool startNow);
// Deletes the rule; a service without one is removed already.
void removeKernelService(const QString& serviceName);
bool isServiceRunning(const QString& serviceName);
QString serviceBinaryPath(const QString& serviceName);
// The rule file of the service.
QString kernelServiceRuleFile(const QString& serviceName);
// "/etc/udev/rules.d", staged.
QString defaultUdevRulesDirectory();

// The applications folder that holds the menu's entries: the user's ($XDG_DATA_HOME), or
// for all users, when running as root, the local system's below /usr/local. Without root
// there are no all-users entries to write, and the user's folder is the answer.
QString programsFolder(bool allUsers);
QString startMenuFolder(bool allUsers);
// Where programs are installed: the user's data folder, or "/opt" for root.
QString programFilesDirectory();
