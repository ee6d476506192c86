#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What cvs tells of one file of a working copy.
struct CVSFileStatus {
    // The working file differs from the repository revision.
    bool different = false;
    // The repository holds a newer revision.
    bool old = false;
    // The repository file, as the "Repository revision:" line names it.
    QString repositoryPath;
    // Somebody edits the file from this file's directory.
    bool checkedOut = false;
};

// The files of one directory by name.
using CVSDirectoryStatus = QMap<QString, CVSFileStatus>;

// Reads the lines of "cvs status" into the map: every record whose state is one the IDE
// shows (up to date, modified, conflicts, merge, patch, checkout) gets an entry, created or
// replaced; a file in any other state (added, removed, unknown) gets none. The text comes
// from the client and may be anything: a record that breaks off or names no file is left
// out, and what was wrong is returned, one text per fault (empty for a well-formed text).
QStringList parseCvsStatus(CVSDirectoryStatus& files, const QList<QByteArray>& lines);

// Reads the lines of "cvs editors": a file listed with this directory as the editor's
// working directory (whoever the editor is) is checked out. Lines of other shapes, and
// files without an entry, are passed over.
void parseCvsEditors(
    const QString& directory, CVSDirectoryStatus& files, const QList<QByteArray>& lines);
