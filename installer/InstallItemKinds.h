#pragma once

#include "installer/InstallConfigurationItem.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class Archive;

// The kinds of configuration item: each installs, removes and checks its own content. The
// constructors take the kind's own arguments first, then those of every item.

// The files of a source folder (or one source file) copied into a destination folder.
// files records what was extracted, relative to the destination, so that removal and the
// check need not read the source again.
class InstallArchiveConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
    Q_PROPERTY(QStringList files READ files WRITE setFiles)
public:
    enum ArchiveFlag { ExtractOnInstall = 1, DeleteOnRemove = 2 };

    // The pattern is a case-sensitive regular expression matched anywhere in a relative
    // name; an empty one keeps every file.
    InstallArchiveConfigurationItem(const QString& sourceTemplate, const QString& pattern,
        const QString& destinationTemplate, InstallConfigurationItem* parent,
        const QString& displayName, const QString& description, int level, bool visible,
        quint32 platforms, int archiveFlags);

    const QStringList& files() const { return fileNames; }
    void setFiles(const QStringList& files);
    bool filesKnown() const { return known; }
    QString destinationFolder() const;

    // The entries of files that name a place inside the destination folder; an entry that
    // is absolute, climbs with "..", or lies outside through a link is left out, as it
    // can only come from an edited record.
    QStringList filesInside() const;
    QStringList filesOutside() const;

    void installItem() override;
    void removeItem() override;
    void checkItem() override;

private:
    // Locates and opens the source and takes its file list.
    std::unique_ptr<Archive> openSource();

    QString sourceTemplate;
    QString pattern;
    QString destinationTemplate;
    int archiveFlags;
    QStringList fileNames;
    bool known = false;
};

struct InstallFilesEntry {
    enum Flag { SkipInstall = 1, KeepOnRemove = 2 };
    QString source;
    QString destination;
    int flags = 0;
};

// Single files copied to destinations of their own.
class InstallFilesConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallFilesConfigurationItem(std::vector<InstallFilesEntry> table,
        InstallConfigurationItem* parent, const QString& displayName, const QString& description,
        int level, bool visible, quint32 platforms);

    void installItem() override;
    void removeItem() override;
    void checkItem() override;

private:
    std::vector<InstallFilesEntry> table;
};

// Files that the installation does not extract but that its removal deletes. Its check
// finds nothing: the item keeps the state it has.
class InstallFileRemovalConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallFileRemovalConfigurationItem(InstallConfigurationItem* parent,
        const QString& displayName, const QString& description, int level, bool visible);

    void addFile(const QString& pathTemplate);

    void removeItem() override;

private:
    QStringList paths;
};

// Named settings values below a key path. They live in the user's settings branch, or,
// given a record file, in that INI file, which goes when its last value does.
class InstallSettingKeyConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    InstallSettingKeyConfigurationItem(const QString& keyPath, InstallConfigurationItem* parent,
        const QString& displayName, const QString& description, int level, bool visible,
        const QString& recordFileTemplate = QString());

    void addValueName(const QString& name);
    // Both throw InstallException "Unregistered key: " + name for a name not added.
    void setValue(const QString& name, const QString& valueTemplate);
    QString value(const QString& name, const QString& defaultTemplate) const;
    // The settings entry of a name below the key path, '/' separated, with a leading '/'.
    QString settingsKeyPath(const QString& name) const;

    void removeItem() override;
    void checkItem() override;

private:
    void checkRegistered(const QString& name) const;
    bool hasValue(const QString& name) const;

    QString keyPath;
    QString recordFileTemplate;
    QStringList names;
};

// An application entry in the applications menu.
class InstallShortcutConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    // Folder kinds: 1 the Start menu, 2 the Programs folder; others take the link template
    // as a full path.
    InstallShortcutConfigurationItem(int allUsers, int folderKind, const QString& linkTemplate,
        const QString& targetTemplate, const QString& workingFolderTemplate,
        const QString& argumentsTemplate, InstallConfigurationItem* parent,
        const QString& displayName, const QString& description, int level, bool visible);

    // The entry file: named by the expanded link template (desktopEntryFileName), in the
    // applications folder of the folder kind.
    QString linkPath() const;
    // Further keys of the entry (Icon, Categories, MimeType, StartupWMClass), templates.
    void addEntryKey(const QString& key, const QString& valueTemplate);
    // An entry of a fixed file name ("orvane.desktop"), which the program names as its
    // own whatever folder the user chose; the name shown is still the link's.
    void setEntryFileName(const QString& fileName) { fixedFileName = fileName; }
    // The entry starts the target through a launcher where its path needs quoting
    // (desktopLauncher), so that xdg-open can start it as well.
    void setLaunched(bool launched) { throughLauncher = launched; }

    void installItem() override;
    void removeItem() override;
    void checkItem() override;

private:
    int allUsers;
    int folderKind;
    QString linkTemplate;
    QString targetTemplate;
    QString workingFolderTemplate;
    QString argumentsTemplate;
    std::vector<std::pair<QString, QString>> entryKeys;
    QString fixedFileName;
    bool throughLauncher = false;
};

// The FET drivers' device rule. The rule is written into the installation (the driver
// file) and installed into the system's rules folder; without the rights for that, the
// completion text says how to install it by hand. alreadyInstalled records that an
// identical rule was there before, which the removal then keeps.
class InstallNTDriverConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
    Q_PROPERTY(bool alreadyInstalled READ alreadyInstalled WRITE setAlreadyInstalled)
public:
    InstallNTDriverConfigurationItem(const QString& driverFileTemplate,
        const QString& serviceNameTemplate, const QString& serviceDisplayNameTemplate,
        bool startAfterCreation, InstallConfigurationItem* parent, const QString& displayName,
        const QString& description, int level, bool visible, quint32 platforms);

    bool alreadyInstalled() const { return previouslyInstalled; }
    void setAlreadyInstalled(bool installed) { previouslyInstalled = installed; }

    void installItem() override;
    void removeItem() override;
    void checkItem() override;

private:
    QString driverFileTemplate;
    QString serviceNameTemplate;
    QString serviceDisplayNameTemplate;
    bool startAfterCreation;
    bool previouslyInstalled = false;
};

// One way of opening a file of the type: the menu text and the command, whose "%1" stands
// for the file.
struct InstallFileAssociation {
    QString menuText;
    QString command;
};

// A file type for an extension, with the application entries that open it and the
// user's default for it. lastAssociationName is the default the type had before, given
// back on removal.
class InstallFileAssociationConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
    Q_PROPERTY(QString associationName READ associationName WRITE setAssociationName)
    Q_PROPERTY(QString lastAssociationName READ lastAssociationName WRITE setLastAssociationName)
public:
    InstallFileAssociationConfigurationItem(int allUsers, const QString& extension,
        const QString& typeDescription, const QString& associationNameTemplate,
        InstallConfigurationItem* parent, const QString& displayName, const QString& description,
        int level, bool visible, quint32 platforms);

    void setIcon(const QString& iconTemplate);
    // The type is a kind of this one (application/xml for an XML format).
    void setParentType(const QString& type) { parentType = type; }
    // The verbs' programs are started through their launchers (desktopLauncher), which
    // xdg-open can start where a quoted path fails it.
    void setLaunched(bool launched) { throughLauncher = launched; }
    // The type opens with an entry another item of the installation writes and removes (the
    // program's own, visible one, which lists the type): no entry of the association's own
    // is written, so a file manager's "Open With" lists the program once.
    void setSharedEntry(const QString& entryFileName) { sharedEntry = entryFileName; }
    void addVerb(const QString& menuTextTemplate, const QString& commandTemplate);

    const QString& extension() const { return fileExtension; }
    const QString& typeDescription() const { return fileTypeDescription; }
    // The recorded template; the files the item makes and removes are named from the
    // template it was constructed with, never from a record.
    const QString& associationName() const { return recordedName; }
    void setAssociationName(const QString& name) { recordedName = name; }
    const QString& lastAssociationName() const { return previousDefault; }
    void setLastAssociationName(const QString& name) { previousDefault = name; }

    // The file type's name and the application entry of each verb.
    QString typeName() const;
    QStringList entryIds() const;

    void installItem() override;
    void removeItem() override;
    void checkItem() override;

private:
    int allUsers;
    QString fileExtension;
    QString fileTypeDescription;
    QString nameTemplate;
    QString recordedName;
    QString previousDefault;
    QString iconTemplate;
    QString parentType;
    bool throughLauncher = false;
    QString sharedEntry;
    std::vector<InstallFileAssociation> verbs;
};

// Kinds the object model knows by name and base, with no behaviour of their own.
class InstallEnvironmentConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    // The variable the item would update.
    InstallEnvironmentConfigurationItem(const QString& variable, InstallConfigurationItem* parent,
        const QString& displayName, const QString& description, int level, bool visible);
    const QString& variable() const { return variableName; }

private:
    QString variableName;
};

class InstallSystemEnvironmentConfigurationItem : public InstallEnvironmentConfigurationItem {
    Q_OBJECT
public:
    using InstallEnvironmentConfigurationItem::InstallEnvironmentConfigurationItem;
};

class OrvaneGlobalMacroConfigurationItem : public InstallEnvironmentConfigurationItem {
    Q_OBJECT
public:
    using InstallEnvironmentConfigurationItem::InstallEnvironmentConfigurationItem;
};

class InstallExecutableConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    using InstallConfigurationItem::InstallConfigurationItem;
};

class InstallCOMObjectConfigurationItem : public InstallConfigurationItem {
    Q_OBJECT
public:
    using InstallConfigurationItem::InstallConfigurationItem;
};
