#pragma once

#include <QDir>
#include <QString>

// The directory one level up: the absolute path cut before its last '/'.
QDir parentDirectory(const QDir& directory);
// Removes an empty directory; false when it still holds entries or cannot be removed.
bool removeDirectory(const QString& path);
// Both files exist, are regular files and hold the same bytes.
bool filesEqual(const QString& first, const QString& second);
// Throws InstallException naming the file when something other than a regular file stands
// under its name: a FIFO would hold the installer for good, a device feed it without end.
// Nothing there, or a regular file, passes; without followLinks a link is refused too.
void refuseIrregularFile(const QString& path, bool followLinks);
// The folder that holds the operating system: "/" here.
QString windowsDirectory();
// The root that holds windowsDirectory(), without a trailing separator: the empty text
// for "/".
QString systemRootDirectory();
// The effective user is root.
bool isAdministrator();
