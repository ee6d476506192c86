#pragma once

#include <QByteArray>
#include <QString>

// The folders the program keeps its own files in (kept copies, caches, settings) lie below
// a folder of the user's (the data, cache or configuration home, the installation). The
// user's folder may be a link; below it, every name is a real folder: one planted as a
// symbolic link would carry the program's writes, and its permission changes, elsewhere.

// Creates the folders of relative ("orvane/kept") below base one name at a time; with
// ownerOnly the last one is made readable and writable by its owner alone. Empty when they
// stand; otherwise why not, naming the path that is in the way.
QString makeOwnFolder(const QString& base, const QString& relative, bool ownerOnly = false);

// Why the program's folders of relative below base may not be used: a name on the way that
// is a symbolic link or not a folder (the words makeOwnFolder gives). Empty when nothing
// stands in the way, also when a folder is still missing.
QString ownFolderRefusal(const QString& base, const QString& relative);

// Reads a file of the program's own without waiting for a FIFO's writer and without
// reading a device without end: only a regular file of at most limit bytes. False with why
// in error (empty when the file is simply not there).
bool readOwnFile(const QString& path, QByteArray* bytes, QString* error = nullptr,
    qint64 limit = 64 * 1024 * 1024);

// readOwnFile for a record the program keeps beside the user's files or in its installation
// (an option record, the installation's record): a symbolic link under the name is refused
// as "it is not a regular file" too, since such a link can arrive with a project a user
// downloads and would make the program read elsewhere.
bool readOwnRecord(const QString& path, QByteArray* bytes, QString* error = nullptr,
    qint64 limit = 64 * 1024 * 1024);
