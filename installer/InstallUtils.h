#pragma once

#include <QDir>
#include <QString>

// The directory one level up: the absolute path cut before its last '/'.
QDir parentDirectory(const QDir& directory);
// Removes an empty directory; false when it still holds entries or cannot be removed.
bool removeDirectory(const QString& path);
// Both files exist and hold the same bytes.
bool filesEqual(const QString& first, const QString& second);
// The folder that holds the operating system: "/" here.
QString windowsDirectory();
// The root that holds windowsDirectory(), without a trailing separator: the empty text
// for "/".
QString systemRootDirectory();
// The effective user is root.
bool isAdministrator();
