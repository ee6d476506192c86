#pragma once

#include "installer/RegistryKey.h"

#include <QString>

#include <utility>
#include <vector>

// What the installer needs of the operating system: shortcuts, access to the FET drivers'
// devices, its settings branch and the folders programs and menus live in. Failures are
// thrown as InstallException.

// The text of the last system error (errno), with white space simplified and one final
// "." removed.
QString lastErrorText();

// With $DESTDIR set, this run stages an installation for a package: every path the
// installation knows and writes into files is the final one, and every file is written
// below $DESTDIR instead, nothing outside it (no home files, caches or system commands).
// The staging folder, absolute; empty when not staging.
QString stagingRoot();
bool isStaging();
// Where a file of the final path is written: below the staging folder when staging, else
// the path itself. A path already below the staging folder stays as it is.
QString stagedPath(const QString& finalPath);
// The installation is the system's: run as root, or staged for a package.
bool isSystemInstall();
// The commands a package's post-install step runs for what a staged run did not do,
// collected while the run stages; shown on the last page.
void addPostInstallCommand(const QString& command);
QStringList postInstallCommands();

// Writes an application entry (a .desktop file) at the link file that starts the target
// with the arguments in the working directory. The arguments text is split into words as
// a command line is. Returns true or throws.
// The entry's name is the name given, else the link file's base name; the further keys
// (Icon, Categories, ...) are written as they are given, each value escaped.
using DesktopEntryKeys = std::vector<std::pair<QString, QString>>;
bool createShellLink(const QString& target, const QString& workingDirectory,
    const QString& arguments, const QString& linkFile, const QString& description,
    const QString& name = QString(), const DesktopEntryKeys& keys = {});
// A desktop entry's file name for a path of names ("Company/Product 1.4/Orvane"): the
// menus know no folders, and an entry's name holds no blanks, so every run of other
// characters than letters, digits, '.', '_' and '-' becomes one '-'.
QString desktopEntryFileName(const QString& path);
// A string value of a desktop entry, escaped.
QString desktopEntryValue(const QString& text);
// One word of an Exec line: in double quotes when it holds a blank or a reserved
// character; inside them '"', '`', '$' and '\' take a backslash. '%', which starts a field
// code, is doubled. The line as a whole is then a value. A word that needs no quotes has
// none, so that readers of Exec lines that split at blanks (xdg-open's) read it whole.
bool needsExecQuoting(const QString& word);
QString desktopExecArgument(const QString& word);

// A program whose path needs quoting in an Exec line (the default destination holds
// blanks) is named there through a launcher: a link of the program's file name in the
// programs folder of the user (~/.local/bin, beside the data folder) or, for all users as root and
// when staging, of the local system (/usr/local/bin). xdg-open and xdg-mime take the first
// blank-separated word of an Exec line as the program, quotes and all, so they cannot
// start a quoted path. The folder, as the installation names it (not staged).
QString launcherFolder(bool allUsers);
// The program as an Exec line names it: the launcher when the program needs quoting and
// the launcher does not, and its place holds nothing but a link to the program; else the
// program itself.
QString desktopLauncher(const QString& program, bool allUsers);
// Makes the launcher where one is wanted; returns the program as an Exec line names it.
QString installDesktopLauncher(const QString& program, bool allUsers);
// Removes the launcher of the program, and the folder that leaves empty, once no entry
// in the applications folder names it any longer; a link that now points elsewhere or a
// file of the user's stays.
void removeDesktopLauncher(const QString& program, bool allUsers);

// Runs a program of the system (an argument vector, no shell) and waits for it; false with
// the reason in why when it cannot be started or reports a failure.
bool runSystemCommand(const QStringList& arguments, QString* why);

// The FET drivers' devices (the parallel port's ppdev nodes and the USB adapters) are made
// the user's through a udev rule of the service's name in the folder of the macro
// UdevRulesDir. The rule records the driver file, which serviceBinaryPath answers; the
// service runs while its rule is in place. udev applies a new rule by itself to devices
// that appear afterwards, so starting it needs nothing more.
// The rule's text.
QByteArray kernelServiceRule(
    const QString& driverFile, const QString& serviceName, const QString& displayName);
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

// File types and the applications that open them (shared-mime-info and xdg-utils; the
// programs run as argument vectors). The MIME folder is the user's ($XDG_DATA_HOME/mime)
// or, for all users when running as root, the local system's below /usr/local.
QString mimeFolder(bool allUsers);
// The type an association name stands for: "application/x-" and the name in lower case,
// every run of characters other than letters, digits and '.' one '-'.
QString fileTypeName(const QString& associationName);
// The type's package file in the MIME folder.
QString fileTypePackage(bool allUsers, const QString& typeName);
// Writes the package (a glob for the extension, the comment) and makes the database
// current with update-mime-database.
// The type may be a kind of a parent type (a sub-class) and have an icon of the theme.
void installFileType(bool allUsers, const QString& typeName, const QString& extension,
    const QString& comment, const QString& parentType = QString(), const QString& icon = QString());
void removeFileType(bool allUsers, const QString& typeName);
// An application entry that opens files of the type and appears in no menu. The command
// is a list of words, the word "%1" standing for the file.
void writeFileTypeEntry(const QString& entryFile, const QString& name, const QStringList& command,
    const QString& icon, const QString& typeName);
// The application that opens files of the type now (xdg-mime query default); empty when
// none does or it cannot be asked.
QString defaultApplication(const QString& typeName);
// Makes the entry the user's default for the type (xdg-mime default).
void setDefaultApplication(const QString& entryId, const QString& typeName);
// The first entry of the user's default for the type as the user's mimeapps.list records it.
QString configuredDefaultApplication(const QString& typeName);
// All of them, most preferred first.
QStringList configuredDefaultApplications(const QString& typeName);
// Puts the entries after the first one of the type's default, in order, so that what the
// user chose before stays the next choice.
void keepEarlierDefaults(const QString& typeName, const QStringList& earlier);
// Takes the entry out of the user's default for the type.
void clearDefaultApplication(const QString& entryId, const QString& typeName);
// An application entry of this name exists in the applications folders.
bool applicationEntryExists(const QString& entryId);
