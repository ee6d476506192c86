#include "installer/InstallConfigurationLists.h"

#include "installer/InstallItemKinds.h"

#include "core/ProductIdentity.h"

namespace {

constexpr quint32 all = InstallConfigurationItem::allPlatforms;
// The driver applies to the NT-based systems and to this one.
constexpr quint32 driverPlatforms = 0x78 | 0x80000000u;
constexpr int bothArchiveFlags = InstallArchiveConfigurationItem::ExtractOnInstall
    | InstallArchiveConfigurationItem::DeleteOnRemove;

} // namespace

InstallStandardInstallerConfigurationList::InstallStandardInstallerConfigurationList()
{
    // Copied on installation and left to the uninstaller, which the removal hands them to.
    new InstallFilesConfigurationItem(
        {
            { QStringLiteral("$(SrcDir)/bin/setup"), QStringLiteral("$(InstallerDir)/Uninstall"),
                InstallFilesEntry::KeepOnRemove },
            { QStringLiteral("$(SrcDir)/libexec/KVxUnInstall"),
                QStringLiteral("$(InstallerDir)/KVxUnInstall"), InstallFilesEntry::KeepOnRemove },
        },
        this, QStringLiteral("Installer"), QString(), 0, false, all);

    auto* remover = new InstallFileRemovalConfigurationItem(
        this, QStringLiteral("System File Remover"), QString(), 0, false);
    remover->addFile(QStringLiteral("$(InstallerDir)/IConf.xml"));

    installer = new InstallSettingKeyConfigurationItem(
        QStringLiteral("$(ProductRegKey)/Installer/$(Version)"), this,
        QStringLiteral("Installer Settings"), QString(), 0, false);
    for (const char* name : { "DestDir", "SrcDir", "ProgramFolderDir" })
        installer->addValueName(QString::fromLatin1(name));

    uninstall = new InstallSettingKeyConfigurationItem(
        QStringLiteral(
            "Microsoft/Windows/CurrentVersion/Uninstall/$(Company) $(Product) $(Version)"),
        this, QStringLiteral("Uninstall Settings"), QString(), 0, false,
        QStringLiteral("$(DestDir)/Uninstall.ini"));
    for (const char* name : { "DisplayName", "UninstallString" })
        uninstall->addValueName(QString::fromLatin1(name));

    auto* uninstaller = new InstallShortcutConfigurationItem(1, 2,
        QStringLiteral("$(ProgramFolderDir)/Uninstall $(Product)"),
        QStringLiteral("$(InstallerDir)/Uninstall"), QStringLiteral("$(InstallerDir)"),
        QStringLiteral("-remove"), this, QStringLiteral("Uninstall shortcut"), QString(), 0, false);
    // Shown in the menu beside the IDE's entry, with the program's icon.
    uninstaller->addEntryKey(QStringLiteral("Icon"), QStringLiteral("orvane"));
    uninstaller->addEntryKey(QStringLiteral("Categories"), QStringLiteral("Development;"));
}

OrvaneInstallerConfigurationList::OrvaneInstallerConfigurationList()
{
    auto* product = new InstallConfigurationItem(this, QStringLiteral("$(Product) $(Version)"),
        QStringLiteral("$(Product) $(Version) Installation"), 0, true, all);
    const auto archive = [product](const char* folder, const char* name, const char* description) {
        const QString sub = QString::fromLatin1(folder);
        return new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/") + sub, QString(),
            QStringLiteral("$(DestDir)/") + sub, product, QString::fromLatin1(name),
            QString::fromLatin1(description), 0, true, all, bothArchiveFlags);
    };

    InstallConfigurationItem* binaries
        = archive("bin", "Binary Files", "Executable files required to run $(Product)");
    new InstallNTDriverConfigurationItem(QStringLiteral("$(DestDir)/bin/KV_MSPFETP430IF_1_1.rules"),
        QStringLiteral("KV MSP430 FET 1.1"), QStringLiteral("MSP430 FET Debug Interface 1.1"), true,
        binaries, QStringLiteral("MS430 FET Device Driver"),
        QStringLiteral("Install the Tavolen Associates MSP430 FET device driver."), 0, true,
        driverPlatforms);
    archive("include", "Include Files", "$(Product) include files");
    archive("lib", "Library Files", "$(Product) library files");
    archive("html", "Help Files", "$(Product) help files");
    archive("targets", "Target Definition Files", "$(Product) target definition files");
    archive("samples", "Sample Files", "$(Product) sample project and source files");
    archive("tutorial", "Tutorial Files", "$(Product) tutorial files");
    archive("qzr", "Halvex Tasking Library Files",
        "$(Product) Halvex Tasking Library include and library files");

    auto* ide = new InstallShortcutConfigurationItem(1, 2,
        QStringLiteral("$(ProgramFolderDir)/Orvane"), QStringLiteral("$(DestDir)/bin/orvane"),
        QStringLiteral("$(DestDir)/bin"), QString(), product, QStringLiteral("Orvane Shortcut"),
        QStringLiteral("Install shortcut for Orvane"), 0, false);
    // The entry's file name is the one the IDE gives as its desktop file, whatever program
    // folder was chosen. The icon is the one the "Icon Files" put in the theme; the window
    // class is what the IDE's windows carry (the program's name, which the IDE does not
    // change, and which its launcher keeps), so the desktop puts them under this entry.
    ide->setEntryFileName(QString::fromUtf8(desktopEntryId()) + QStringLiteral(".desktop"));
    ide->setLaunched(true);
    ide->addEntryKey(QStringLiteral("Icon"), QStringLiteral("orvane"));
    ide->addEntryKey(QStringLiteral("Categories"), QStringLiteral("Development;IDE;Electronics;"));
    ide->addEntryKey(QStringLiteral("MimeType"),
        QStringLiteral("application/x-halvex-for-msp430-project-file;"));
    ide->addEntryKey(QStringLiteral("StartupWMClass"), QStringLiteral("orvane"));

    // A solution is an XML file, shown with the program's icon.
    auto* association = new InstallFileAssociationConfigurationItem(1, QStringLiteral(".hzp"),
        QStringLiteral("Halvex Project File"), QStringLiteral("$(Product) Project File"), product,
        QStringLiteral(".hzp File Association"),
        QStringLiteral("Associate files with extension .hzp with $(Product)"), 0, true, all);
    association->setIcon(QStringLiteral("orvane"));
    association->setParentType(QStringLiteral("application/xml"));
    association->setLaunched(true);
    // Opened with the IDE's own entry, which lists the type and takes the files.
    association->setSharedEntry(QString::fromUtf8(desktopEntryId()) + QStringLiteral(".desktop"));
    association->addVerb(QStringLiteral("&Open with $(Product) $(Version)"),
        QStringLiteral("\"$(DestDir)/bin/orvane\" \"%1\""));

    auto* helpIndex = new InstallFileRemovalConfigurationItem(
        product, QStringLiteral("File Remover"), QString(), 0, false);
    helpIndex->addFile(QStringLiteral("$(DestDir)/html/contents.bin"));

    archive("templates", "Template Files", "$(Product) template files");
    archive("src", "Source Files", "$(Product) source files");
    // The program's icon, in the desktop's icon theme; last, so that a record of an
    // earlier installation still matches every item before it.
    new InstallArchiveConfigurationItem(QStringLiteral("$(SrcDir)/icons/hicolor"), QString(),
        QStringLiteral("$(IconThemeDir)"), product, QStringLiteral("Icon Files"),
        QStringLiteral("$(Product) icon for the desktop's menus and files"), 0, false, all,
        bothArchiveFlags);
}
