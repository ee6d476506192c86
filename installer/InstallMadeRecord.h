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
MadeRecord readMadeRecord();
// The record's text as read: "file PATH" and "folder PATH" lines of absolute paths; any
// other line names nothing.
MadeRecord parseMadeRecord(const QByteArray& text);
// After a removal: takes the record's files and then its folders that are empty now,
// deepest first, and the record itself. A type cache of the applications folder that the
// installation did not make is made current instead.
void removeWhatTheInstallationMade(const MadeRecord& record, const QString& applicationsFolder);
