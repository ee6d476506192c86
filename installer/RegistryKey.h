#pragma once

#include <QString>

#include <memory>

class QSettings;

// One key of the settings branch the installer writes (the "Software" branch), kept in an
// INI file in the user's configuration folder. A key is a group of that file; a key that
// was created but holds nothing yet still exists. The value without a name (a key's
// default value) is stored under "@".
//
// A key opened from a key that is not valid is not valid either, and every operation on a
// key that is not valid does nothing and answers empty or false.
class RegistryKey {
public:
    // Not valid.
    RegistryKey();
    // Opens (create false) or creates the sub-key below the parent; '\' and '/' both
    // separate the sub-key's parts.
    RegistryKey(const RegistryKey& parent, const QString& subKey, bool create);
    RegistryKey(const RegistryKey&) = default;
    RegistryKey& operator=(const RegistryKey&) = default;
    ~RegistryKey();

    // The top of the branch; always valid.
    static RegistryKey softwareKey();
    // The file that holds the branch.
    static QString storeFileName();

    bool open(const RegistryKey& parent, const QString& subKey, bool create);
    bool isValid() const { return valid; }

    void setString(const QString& name, const QString& value);
    // The value when it exists and is a text; the null text otherwise.
    QString string(const QString& name) const;
    void deleteValue(const QString& name);
    // Deletes the key itself, and closes it, when it has no sub-keys and no values.
    void deleteIfEmpty();
    void deleteSubKeyIfEmpty(const QString& subKey);
    void close();

private:
    QString valueKey(const QString& name) const;
    bool exists() const;

    std::shared_ptr<QSettings> store;
    // The group of the key, "" for the top of the branch.
    QString path;
    bool valid = false;
};

// The classes, current-version and shell-folder keys; never created. This system keeps one
// branch for everyone, so all users opens the same key as the current user.
RegistryKey classesKey(bool allUsers);
RegistryKey currentVersionKey(bool allUsers);
RegistryKey shellFoldersKey(bool allUsers);
