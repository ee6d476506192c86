/*
 * Keeps a group of named strings in one of two stores: an INI file when a record template is
 * given, otherwise the settings branch reached through RegistryKey. Names are registered with
 * addValueName first; setValue and value throw for others, while removeItem and checkItem work
 * through the registered list. The methods that touch a store each choose it by
 * recordFileTemplate, so a change to how one writes has to be matched where the others read and
 * remove. A staged run still writes the record file but leaves the settings branch alone.
 */
#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"
#include "installer/InstallServices.h"
#include "installer/InstallUtils.h"
#include "installer/RegistryKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

InstallSettingKeyConfigurationItem::InstallSettingKeyConfigurationItem(const QString& keyPath,
    InstallConfigurationItem* parent, const QString& displayName, const QString& description,
    int level, bool visible, const QString& recordFileTemplate)
    : InstallConfigurationItem(parent, displayName, description, level, visible, allPlatforms)
    , keyPath(keyPath)
    , recordFileTemplate(recordFileTemplate)
{
}

void InstallSettingKeyConfigurationItem::addValueName(const QString& name)
{
    names << name;
}

void InstallSettingKeyConfigurationItem::checkRegistered(const QString& name) const
{
    if (!names.contains(name))
        throw InstallException(QStringLiteral("Unregistered key: ") + name);
}

QString InstallSettingKeyConfigurationItem::settingsKeyPath(const QString& name) const
{
    // Macros are expanded over key path and name together, before the separators are unified, so
    // backslashes that come out of a macro are converted too. A key path Software\Acme with the
    // name Folder gives "/Software/Acme/Folder".
    QString path = InstallApplication::expandMacros(keyPath + QLatin1Char('/') + name);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!path.startsWith(QLatin1Char('/')))
        path.prepend(QLatin1Char('/'));
    return path;
}

namespace {

// The key and the value name of a settings entry.
std::pair<QString, QString> splitEntry(const QString& entry)
{
    // settingsKeyPath puts a slash in front, so one is always found. "/A/B/Name" splits into
    // "/A/B" and "Name"; a registered name that holds a slash itself moves its first part into the
    // key.
    const qsizetype slash = entry.lastIndexOf(QLatin1Char('/'));
    return { entry.left(slash), entry.mid(slash + 1) };
}

} // namespace

void InstallSettingKeyConfigurationItem::setValue(const QString& name, const QString& valueTemplate)
{
    checkRegistered(name);
    const QString value = InstallApplication::expandMacros(valueTemplate);
    if (!recordFileTemplate.isEmpty()) {
        const QString file = InstallApplication::expandFilePath(recordFileTemplate);
        makeInstallFolder(QFileInfo(file).absolutePath());
        // The path is checked before QSettings opens it and without following links, so a symbolic
        // link in the record's place throws. A file that does not exist yet passes, and the sync
        // below creates it.
        refuseIrregularFile(file, false);
        QSettings record(file, QSettings::IniFormat);
        record.setValue(name, value);
        // QSettings otherwise writes later, at the latest on destruction. Without the sync, status
        // could not yet show a failed write and the exception would be missed.
        record.sync();
        if (record.status() != QSettings::NoError)
            throw InstallException(
                QStringLiteral("Cannot write ") + file + writeFailureCause(file));
        return;
    }
    // The settings branch is the user's, outside what a staged run may write.
    if (isStaging())
        return;
    // A fresh home has no settings folder: made here, it is the installation's, so that its
    // removal takes it away again.
    makeInstallFolder(QFileInfo(RegistryKey::storeFileName()).absolutePath());
    const auto [key, valueName] = splitEntry(settingsKeyPath(name));
    RegistryKey entry(RegistryKey::softwareKey(), key, true);
    if (!entry.isValid())
        throw InstallException(QStringLiteral("Cannot write ") + key + QStringLiteral(" in ")
            + RegistryKey::storeFileName() + writeFailureCause(RegistryKey::storeFileName()));
    entry.setString(valueName, value);
}

QString InstallSettingKeyConfigurationItem::value(
    const QString& name, const QString& defaultTemplate) const
{
    checkRegistered(name);
    QString value;
    if (!recordFileTemplate.isEmpty()) {
        const QString file = InstallApplication::expandFilePath(recordFileTemplate);
        refuseIrregularFile(file, false);
        const QSettings record(file, QSettings::IniFormat);
        const QVariant stored = record.value(name);
        // QSettings parses an INI entry with unquoted commas as a list. Such an entry is not taken
        // as a string, so value stays null and the default applies.
        if (stored.typeId() == QMetaType::QString)
            value = stored.toString();
    } else {
        const auto [key, valueName] = splitEntry(settingsKeyPath(name));
        value = RegistryKey(RegistryKey::softwareKey(), key, false).string(valueName);
    }
    // The test is for null and not for empty, so a stored string that is empty but not null is
    // returned as it is. The default's macros are expanded only when it is needed.
    return value.isNull() ? InstallApplication::expandMacros(defaultTemplate) : value;
}

// Unlike value, this accepts names that were not registered and simply answers for the store.
bool InstallSettingKeyConfigurationItem::hasValue(const QString& name) const
{
    if (!recordFileTemplate.isEmpty()) {
        const QString file = InstallApplication::expandFilePath(recordFileTemplate);
        refuseIrregularFile(file, false);
        return QFileInfo::exists(file) && QSettings(file, QSettings::IniFormat).contains(name);
    }
    const auto [key, valueName] = splitEntry(settingsKeyPath(name));
    return !RegistryKey(RegistryKey::softwareKey(), key, false).string(valueName).isNull();
}

void InstallSettingKeyConfigurationItem::removeItem()
{
    if (!recordFileTemplate.isEmpty()) {
        const QString file = InstallApplication::expandFilePath(recordFileTemplate);
        if (!QFileInfo::exists(file))
            return;
        refuseIrregularFile(file, false);
        // The block ends the QSettings object before the file is deleted, so that it cannot write
        // the file again afterwards. allKeys also lists entries this item never registered, and
        // one of those is enough to keep the file.
        bool empty = false;
        {
            QSettings record(file, QSettings::IniFormat);
            for (const QString& name : names)
                record.remove(name);
            record.sync();
            empty = record.allKeys().isEmpty();
        }
        // A record holding nothing more would keep its folder from being removed.
        if (empty)
            QFile::remove(file);
        return;
    }
    if (isStaging())
        return;
    QStringList keys;
    for (const QString& name : names) {
        const auto [key, valueName] = splitEntry(settingsKeyPath(name));
        RegistryKey(RegistryKey::softwareKey(), key, false).deleteValue(valueName);
        // Several names can share a key, so each key is noted once. The values are all deleted
        // before the first key is tested for being empty.
        if (!keys.contains(key))
            keys << key;
    }
    // The keys the values made go with them, up to the first that holds something else,
    // and a settings file left holding nothing goes too.
    for (QString key : keys) {
        // For "/A/B" this tries "/A/B", then "/A"; cutting that at its slash leaves an empty key,
        // which ends the loop. An entry still valid after deleteIfEmpty is taken to hold
        // something, so its parents are left alone.
        while (!key.isEmpty() && key != QLatin1String("/")) {
            RegistryKey entry(RegistryKey::softwareKey(), key, false);
            if (!entry.isValid())
                break;
            entry.deleteIfEmpty();
            if (entry.isValid())
                break;
            key = key.left(qMax<qsizetype>(0, key.lastIndexOf(QLatin1Char('/'))));
        }
    }
    if (QSettings(RegistryKey::storeFileName(), QSettings::IniFormat).allKeys().isEmpty())
        QFile::remove(RegistryKey::storeFileName());
}

// With three names registered, three found give fullyInstalled, one or two partiallyInstalled and
// none notInstalled. With no names at all, 0 equals 0 and the item counts as fully installed.
void InstallSettingKeyConfigurationItem::checkItem()
{
    int present = 0;
    for (const QString& name : names)
        if (hasValue(name))
            ++present;
    setInstalled(present == names.size() ? fullyInstalled
            : present > 0                ? partiallyInstalled
                                         : notInstalled);
}
