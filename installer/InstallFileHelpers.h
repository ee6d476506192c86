#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

#include <functional>

// What the kinds of item share when they copy and remove files: finding a missing source,
// asking before an existing file is replaced, and removing files with the folders they
// leave empty.

// The expansion of the template once it names something that exists. While it does not,
// the user is asked to point to it (the locate dialog, which may change the template's
// folder macros); Cancel throws InstallException "Cannot find file '…'".
QString locateSourceFile(const QString& pathTemplate);

// Whether a file of the source's time (seconds since the epoch) and size may be copied
// over the destination: always when there is none, otherwise when the user agrees to
// replace it (and to replace it while it is read-only). Cancel in a question throws
// InstallUserCancelException.
bool shouldCopyFile(qint64 sourceTime, qint64 sourceSize, const QString& destination);
bool confirmOverwrite(qint64 sourceTime, qint64 sourceSize, const QString& destination);
bool confirmReadOnly(const QString& destination);
// The answers "Yes to All" and "No to All" last until the installer ends; a new run (a
// test's) starts without them.
void forgetRememberedAnswers();

// Makes the folder with its missing parents, remembering which this run made, so that a
// roll-back can take them away again. False when it cannot be made; throws, naming the
// link, where a folder link leads out of the installation's folder or the staging root.
bool makeInstallFolder(const QString& folder);
// Removes the folders this run made that are empty now, deepest first, and forgets them.
void removeFoldersMadeByThisRun();
// The folders this run made, in the order it made them.
QStringList foldersMadeByThisRun();
// A folder a tool the installation runs made for it (update-mime-database's folder of a media
// type): the installation's, as if it had made it itself.
void noteFolderMadeByThisRun(const QString& folder);

// Why the folder could not be made, or the file not written (also as a new file beside it,
// renamed over it), as the system says it: ": " and the cause, when the place refuses this
// user, is no folder or lies on a full or read-only disk; empty when none of these holds.
QString folderFailureCause(const QString& folder);
QString writeFailureCause(const QString& file);

// Copies the source file to the target: into a temporary file beside the target, synced,
// then renamed over it, so that the target's name always holds a whole file. The copy
// keeps the source's modification time and its permission bits less the umask, but never
// the set-user-ID, set-group-ID or sticky bits: a file installed by root is not made a
// privileged program by whoever owns the source. An existing target must be writable.
// Returns an empty text when the copy is in place, else the reason it is not. A termination
// signal caught meanwhile stops the copy at the next block: the temporary file goes, the
// target stays as it was, and InstallShutdownException is thrown.
QString installCopyFile(const QString& source, const QString& target);

// Whether an emptied folder may go when the files in it are removed: not the home, the
// user's data and settings folders or any folder above them, the staging folder, nor a
// folder of the system's tree itself (/opt, /usr/local/share, /etc/udev/rules.d, ...),
// which were there before any installation and are others' as well.
bool mayRemoveEmptiedFolder(const QDir& folder);

// Removes the files, asking to retry, ignore or cancel for a file that will not go, and
// then the folders this left empty, deepest first and upwards while they are empty. A
// link is removed as a link; what it points to is never touched. handled is told the
// count of files done after each. With nearestExisting, a folder that is already gone is
// replaced by its nearest existing ancestor before the empty folders are removed.
void removeFileList(const QStringList& paths, const std::function<void(int)>& handled = {},
    bool nearestExisting = false);
