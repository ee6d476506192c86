/*
 * Maps a tree of keys onto the groups of one INI file. Each key holds a shared pointer to the
 * settings object and its own group path, so copies and sub-keys work on the same store and keep
 * it open. Keys start from softwareKey() and go down through open(); changes are synced to the
 * file at once.
 */
#include "installer/RegistryKey.h"

#include "installer/InstallUtils.h"

#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Marks a key that exists: an INI file has no empty groups.
const QString existsMarker = QStringLiteral(".exists");
const QString defaultValueName = QStringLiteral("@");

QStringList subKeyParts(const QString& subKey)
{
    // Empty parts are dropped: "\Classes\\x/" gives "Classes" and "x", and an empty sub-key means
    // the parent itself.
    QString text = subKey;
    text.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

QString joinKey(const QString& path, const QString& part)
{
    return path.isEmpty() ? part : path + QLatin1Char('/') + part;
}

} // namespace

RegistryKey::RegistryKey() = default;

RegistryKey::RegistryKey(const RegistryKey& parent, const QString& subKey, bool create)
{
    open(parent, subKey, create);
}

RegistryKey::~RegistryKey() = default;

RegistryKey RegistryKey::softwareKey()
{
    // The store is read as a whole when it is opened; a FIFO there would hold the installer.
    refuseIrregularFile(storeFileName(), true);
    RegistryKey key;
    key.store = std::make_shared<QSettings>(storeFileName(), QSettings::IniFormat);
    key.valid = true;
    return key;
}

QString RegistryKey::storeFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/Software.ini");
}

bool RegistryKey::open(const RegistryKey& parent, const QString& subKey, bool create)
{
    // The parent may be this object itself.
    const RegistryKey from = parent;
    close();
    if (!from.valid)
        return false;
    QString target = from.path;
    const QStringList parts = subKeyParts(subKey);
    for (const QString& part : parts) {
        target = joinKey(target, part);
        // Creating a key creates the keys above it, as each of them then exists.
        if (create && !from.store->contains(joinKey(target, existsMarker)))
            from.store->setValue(joinKey(target, existsMarker), QString());
    }
    if (create) {
        from.store->sync();
        // The key was closed above, so a store that reports an error leaves it not valid.
        if (from.store->status() != QSettings::NoError)
            return false;
    }
    // Set before the check, because exists() reads store and path; a missing key is undone again
    // below.
    store = from.store;
    path = target;
    valid = true;
    if (!create && !exists()) {
        store.reset();
        path.clear();
        valid = false;
        return false;
    }
    return true;
}

bool RegistryKey::exists() const
{
    if (path.isEmpty())
        return true;
    // The group position belongs to the shared store, so each beginGroup() needs its endGroup(),
    // or every other key on it would read and write in the wrong place.
    store->beginGroup(path);
    const bool any = !store->childKeys().isEmpty() || !store->childGroups().isEmpty();
    store->endGroup();
    return any;
}

QString RegistryKey::valueKey(const QString& name) const
{
    return joinKey(path, name.isEmpty() ? defaultValueName : name);
}

void RegistryKey::setString(const QString& name, const QString& value)
{
    if (!valid)
        return;
    store->setValue(valueKey(name), value);
    store->sync();
}

QString RegistryKey::string(const QString& name) const
{
    if (!valid)
        return QString();
    const QVariant value = store->value(valueKey(name));
    // A missing value has no type and gives the null text, and so does an entry QSettings reads as
    // a list, such as one with an unquoted comma.
    if (value.typeId() != QMetaType::QString)
        return QString();
    return value.toString();
}

void RegistryKey::deleteValue(const QString& name)
{
    if (!valid)
        return;
    // A key made by open() keeps its marker, so it still exists after its last value is gone.
    store->remove(valueKey(name));
    store->sync();
}

void RegistryKey::deleteIfEmpty()
{
    if (!valid || path.isEmpty())
        return;
    store->beginGroup(path);
    QStringList values = store->childKeys();
    // The marker alone does not count as content; otherwise a created key could never be found
    // empty.
    values.removeAll(existsMarker);
    const bool empty = values.isEmpty() && store->childGroups().isEmpty();
    store->endGroup();
    if (!empty)
        return;
    // Runs after endGroup(), since path is counted from the top of the store. The marker goes with
    // the group.
    store->remove(path);
    store->sync();
    close();
}

void RegistryKey::deleteSubKeyIfEmpty(const QString& subKey)
{
    // Opened without creating, so a missing sub-key does nothing. For "A\B" only B is deleted,
    // even if A is then empty.
    RegistryKey key(*this, subKey, false);
    key.deleteIfEmpty();
}

void RegistryKey::close()
{
    store.reset();
    path.clear();
    valid = false;
}

RegistryKey classesKey(bool)
{
    // The parent is a temporary, but the returned key shares its store and so keeps it open.
    return RegistryKey(RegistryKey::softwareKey(), QStringLiteral("Classes"), false);
}

RegistryKey currentVersionKey(bool)
{
    return RegistryKey(
        RegistryKey::softwareKey(), QStringLiteral("Microsoft/Windows/CurrentVersion"), false);
}

RegistryKey shellFoldersKey(bool allUsers)
{
    // If the current-version key is missing, the parent is not valid and neither is this key.
    return RegistryKey(
        currentVersionKey(allUsers), QStringLiteral("Explorer/Shell Folders"), false);
}
