#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

// A menu text as an entry's name: its accelerator marks go, a doubled '&' stays one.
QString withoutAccelerators(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&') {
            if (i + 1 < text.size() && text[i + 1] == u'&')
                out += text[++i];
            continue;
        }
        out += text[i];
    }
    return out;
}

} // namespace

InstallFileAssociationConfigurationItem::InstallFileAssociationConfigurationItem(int allUsers,
    const QString& extension, const QString& typeDescription,
    const QString& associationNameTemplate, InstallConfigurationItem* parent,
    const QString& displayName, const QString& description, int level, bool visible,
    quint32 platforms)
    : InstallConfigurationItem(parent, displayName, description, level, visible, platforms)
    , allUsers(allUsers)
    , fileExtension(extension)
    , fileTypeDescription(typeDescription)
    , nameTemplate(associationNameTemplate)
    , recordedName(associationNameTemplate)
{
}

void InstallFileAssociationConfigurationItem::setIcon(const QString& icon)
{
    iconTemplate = icon;
}

void InstallFileAssociationConfigurationItem::addVerb(
    const QString& menuTextTemplate, const QString& commandTemplate)
{
    verbs.push_back({ menuTextTemplate, commandTemplate });
}

QString InstallFileAssociationConfigurationItem::typeName() const
{
    return fileTypeName(InstallApplication::expandMacros(nameTemplate));
}

QStringList InstallFileAssociationConfigurationItem::entryIds() const
{
    if (!sharedEntry.isEmpty())
        return { sharedEntry };
    const QString base = typeName().section(QLatin1Char('/'), 1);
    QStringList ids;
    for (std::size_t i = 0; i < verbs.size(); ++i)
        ids << base + (i == 0 ? QString() : QLatin1Char('-') + QString::number(i + 1))
                + QStringLiteral(".desktop");
    return ids;
}

void InstallFileAssociationConfigurationItem::installItem()
{
    const QString type = typeName();
    const QStringList ids = entryIds();
    // What opened the type before: given back on removal. A staged run has no user whose
    // choice it could change.
    QStringList earlier;
    if (!isStaging()) {
        // What the user chose, not what the desktop would guess: the guess may already be
        // another entry of this installation's. Installed again over an installation of
        // ours, what was chosen before ours is still what comes back.
        for (const QString& entry : configuredDefaultApplications(type))
            if (!ids.contains(entry))
                earlier << entry;
        previousDefault = earlier.isEmpty() ? QString() : earlier.first();
    }
    installFileType(allUsers == 1, type, fileExtension, fileTypeDescription, parentType,
        InstallApplication::expandMacros(iconTemplate));
    for (std::size_t i = 0; sharedEntry.isEmpty() && i < verbs.size(); ++i) {
        // Split before expansion, so a folder's blanks and quotes stay inside their word.
        QStringList command;
        for (const QString& word : QProcess::splitCommand(verbs[i].command))
            command << InstallApplication::expandMacros(word);
        if (throughLauncher && !command.isEmpty())
            command.first() = installDesktopLauncher(command.first(), allUsers == 1);
        writeFileTypeEntry(programsFolder(allUsers == 1) + QLatin1Char('/') + ids[qsizetype(i)],
            withoutAccelerators(InstallApplication::expandMacros(verbs[i].menuText)), command,
            InstallApplication::expandMacros(iconTemplate), type);
    }
    if (!ids.isEmpty() && !isStaging()) {
        setDefaultApplication(ids.first(), type);
        keepEarlierDefaults(type, earlier);
    }
    if (allUsers == 1 && !isSystemInstall())
        installNotice(allUsersNotice());
}

void InstallFileAssociationConfigurationItem::removeItem()
{
    const QString type = typeName();
    const QStringList ids = entryIds();
    if (QFileInfo::exists(fileTypePackage(allUsers == 1, type))) {
        if (sharedEntry.isEmpty())
            for (const QString& id : ids)
                QFile::remove(programsFolder(allUsers == 1) + QLatin1Char('/') + id);
        if (throughLauncher && sharedEntry.isEmpty())
            for (const InstallFileAssociation& verb : verbs) {
                const QStringList words = QProcess::splitCommand(verb.command);
                if (!words.isEmpty())
                    removeDesktopLauncher(
                        InstallApplication::expandMacros(words.first()), allUsers == 1);
            }
        removeFileType(allUsers == 1, type);
    }
    // A default that another program has set since stays as it is.
    if (isStaging() || ids.isEmpty() || configuredDefaultApplication(type) != ids.first())
        return;
    clearDefaultApplication(ids.first(), type);
    // The choices kept behind ours name programs that may have gone since.
    for (const QString& entry : configuredDefaultApplications(type))
        if (!applicationEntryExists(entry))
            clearDefaultApplication(entry, type);
    if (configuredDefaultApplications(type).isEmpty() && !previousDefault.isEmpty()
        && !ids.contains(previousDefault) && applicationEntryExists(previousDefault))
        setDefaultApplication(previousDefault, type);
}

void InstallFileAssociationConfigurationItem::checkItem()
{
    setInstalled(QFileInfo::exists(fileTypePackage(allUsers == 1, typeName())) ? fullyInstalled
                                                                               : notInstalled);
}
