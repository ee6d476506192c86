#pragma once

#include <QMap>
#include <QString>

// The installer's $(Name) values, one table per process. Templates are kept unexpanded
// everywhere and expanded at the moment of use, so a folder the user picks later reaches
// every item that names it.
class InstallMacroTable {
public:
    struct Entry {
        QString value;
        // A path value is substituted in native form.
        bool isPath = false;
    };

    // Created on first use and never freed.
    static InstallMacroTable& instance();

    // The value of the name, for reading or assignment; a missing name gets an empty
    // entry without the path flag. Assigning leaves the flag as it was.
    QString& value(const QString& name);
    void define(const QString& name, const QString& value, bool isPath);

    // Every "$(Name)" of an entry replaced by the entry's value, pass after pass until a
    // pass changes nothing. A value that refers to itself would never settle: 32 passes,
    // or a text past a megacharacter, end the loop with the text of the last pass.
    QString expand(const QString& text) const;

private:
    InstallMacroTable() = default;

    // Ordered by name, compared character by character with case.
    QMap<QString, Entry> entries;
};

// Defines every macro of the table at start-up. The system folders (OSDir, OSRootDir,
// TmpDir, HomeDir, CurrentDir, UdevRulesDir) come from the running system.
void defineMacros(const QString& company, const QString& product, const QString& version,
    const QString& sourceDir, const QString& destinationDir, const QString& programFolderDir,
    const QString& installerDir, const QString& productRegKey);
