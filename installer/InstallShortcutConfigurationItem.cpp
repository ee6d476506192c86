/*
 * Installs, removes and checks one desktop entry. linkPath alone decides where the entry lies, and
 * all three operations ask it afresh, so they agree on the file only while the macros in the link
 * template expand alike. With throughLauncher set, installing may name a launcher in place of the
 * target, and removing gives that launcher up again.
 */
#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

InstallShortcutConfigurationItem::InstallShortcutConfigurationItem(int allUsers, int folderKind,
    const QString& linkTemplate, const QString& targetTemplate,
    const QString& workingFolderTemplate, const QString& argumentsTemplate,
    InstallConfigurationItem* parent, const QString& displayName, const QString& description,
    int level, bool visible)
    : InstallConfigurationItem(parent, displayName, description, level, visible, allPlatforms)
    , allUsers(allUsers)
    , folderKind(folderKind)
    , linkTemplate(linkTemplate)
    , targetTemplate(targetTemplate)
    , workingFolderTemplate(workingFolderTemplate)
    , argumentsTemplate(argumentsTemplate)
{
}

// The value is kept unexpanded; installItem expands its macros when the entry is written.
void InstallShortcutConfigurationItem::addEntryKey(const QString& key, const QString& valueTemplate)
{
    entryKeys.emplace_back(key, valueTemplate);
}

QString InstallShortcutConfigurationItem::linkPath() const
{
    const QString link = InstallApplication::expandMacros(linkTemplate);
    // A fixed name wins over the one derived from the link. In a derived name the menu path is
    // folded into one file name, its slashes and blanks becoming '-'.
    const QString fileName = fixedFileName.isEmpty() ? desktopEntryFileName(link) : fixedFileName;
    switch (folderKind) {
    case 1:
        return startMenuFolder(allUsers == 1) + QLatin1Char('/') + fileName;
    case 2:
        return programsFolder(allUsers == 1) + QLatin1Char('/') + fileName;
    default:
        // Here the expanded template is itself the path, without its suffix, and fixedFileName has
        // no effect.
        return stagedPath(link + QStringLiteral(".desktop"));
    }
}

void InstallShortcutConfigurationItem::installItem()
{
    const QString link = linkPath();
    makeInstallFolder(QFileInfo(link).absolutePath());
    DesktopEntryKeys keys;
    for (const auto& [key, value] : entryKeys)
        keys.emplace_back(key, InstallApplication::expandMacros(value));
    // The menu shows the last part of the link's name.
    const QString name
        = InstallApplication::expandMacros(linkTemplate).section(QLatin1Char('/'), -1);
    QString target = InstallApplication::expandMacros(targetTemplate);
    // The launcher has to come first, because the entry must name whatever path this call returns.
    if (throughLauncher)
        target = installDesktopLauncher(target, allUsers == 1);
    if (!createShellLink(target, InstallApplication::expandMacros(workingFolderTemplate),
            InstallApplication::expandMacros(argumentsTemplate), link, displayName(), name, keys))
        throw InstallException(
            QStringLiteral("Cannot create shortcut to ") + linkTemplate + writeFailureCause(link));
    if (allUsers == 1 && !isSystemInstall())
        installNotice(allUsersNotice());
}

void InstallShortcutConfigurationItem::removeItem()
{
    const QString link = linkPath();
    QFile::remove(link);
    // The entry is deleted before this call, since the launcher stays as long as an entry in the
    // applications folder names it.
    if (throughLauncher)
        removeDesktopLauncher(InstallApplication::expandMacros(targetTemplate), allUsers == 1);
    QDir folder = QFileInfo(link).absoluteDir();
    // Climbs from the entry's folder through its parents and stops at the first that may not go,
    // is not empty or cannot be removed. Hidden and system files count as content.
    while (mayRemoveEmptiedFolder(folder)
        && folder.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)) {
        if (!removeDirectory(folder.absolutePath()))
            break;
        folder = parentDirectory(folder);
    }
}

void InstallShortcutConfigurationItem::checkItem()
{
    // exists follows symbolic links, so a link whose target is gone counts as not installed.
    setInstalled(QFileInfo::exists(linkPath()) ? fullyInstalled : notInstalled);
}
