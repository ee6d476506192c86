#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// What an installation made outside its own folder, in the desktop's shared folders of the
// home or the system (~/.local, ~/.local/bin, the applications folder, the icon theme, the
// applications' type cache): recorded in a file of its own beside the installation record,
// so that the removal takes away exactly those again once they are empty, and never a
// folder that was there before.

// The record's path, as the installation names it.
QString madeRecordPath();

// Makes the applications folder's type cache current, so that the desktop's Open With
// lists the entries of the folder for their types; said on the last page where the tool
// that makes it is missing or fails. A staged run leaves it to the package.
void updateDesktopDatabase(const QString& applicationsFolder);

// After a complete installation: records the folders this run made outside the
// installation's folder (and the type cache, when this run made it), adding them to what
// an earlier installation into the same folder recorded. Returns an empty text, or why the
// record could not be written.
QString recordWhatTheInstallationMade();

// What the record names, read before a removal takes the record away.
struct MadeRecord {
    QStringList folders;
    QStringList files;
};
// Empty when there is no record. Only a regular file under the record's own name is read: a
// FIFO or a link there, or a text that is no such record, leaves the record empty, with why
// in error.
MadeRecord readMadeRecord(QString* error = nullptr);
// The record's text as read: "file PATH" and "folder PATH" lines of absolute paths, empty
// lines and "#" comments. Any other line names nothing, and error then says which line
// makes the text no record.
MadeRecord parseMadeRecord(const QByteArray& text, QString* error = nullptr);
// After a removal: takes what the record names and the installation makes, and the record
// itself. A folder goes when it is empty, lies on the way to or within a folder the
// installation writes, and is reached without a link; the applications folder's type cache
// goes when the record names it and, made current without the product's entries, it lists
// nothing (one that was there before is made current instead). Returns what the record
// names that is none of these, left as it was.
QStringList removeWhatTheInstallationMade(
    const MadeRecord& record, const QString& applicationsFolder);
// After an installation that did not complete was taken back: what this run made outside the
// installation's folder goes as a removal takes what a record names (the type cache once it
// lists nothing, the folders once empty), and the record too when this run wrote it first.
void takeBackWhatThisRunMade(const QString& applicationsFolder);
// The folders of the record that the installer's own files lie in, its folder and those
// above it, which the uninstaller takes once those files are gone and they are empty:
// those the removal may take, deepest first.
QStringList foldersForTheUninstaller(
    const MadeRecord& record, const QString& applicationsFolder, const QString& installerFolder);
