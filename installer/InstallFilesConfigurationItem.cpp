/*
 * Installs, removes and checks a table of files, and in a second kind of item removes files named
 * by path templates. Installing takes the entries in order through locating, asking, making the
 * folder and copying, and the first failure ends it with an exception. Destinations are expanded
 * anew in each operation, so the macros must have the same values at removal as at installation
 * for the same files to be found.
 */
#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"

#include "core/FileUtils.h"

#include <QDir>
#include <QFileInfo>

InstallFilesConfigurationItem::InstallFilesConfigurationItem(std::vector<InstallFilesEntry> table,
    InstallConfigurationItem* parent, const QString& displayName, const QString& description,
    int level, bool visible, quint32 platforms)
    : InstallConfigurationItem(parent, displayName, description, level, visible, platforms)
    , table(std::move(table))
{
}

void InstallFilesConfigurationItem::installItem()
{
    emit totalSteps(qMax(2, int(table.size())));
    bool copied = false;
    try {
        for (std::size_t i = 0; i < table.size(); ++i) {
            const InstallFilesEntry& entry = table[i];
            emit progress(int(i));
            // Skipped here alone: removal and checking still take the entry into account.
            if (entry.flags & InstallFilesEntry::SkipInstall)
                continue;
            const QString source = locateSourceFile(entry.source);
            const QString destination = InstallApplication::expandFilePath(entry.destination);
            const QFileInfo info(source);
            // A file that is kept, by the user's choice or because it is the same, is no error and
            // does not count as copied.
            if (!shouldCopyFile(info.lastModified().toSecsSinceEpoch(), info.size(), destination))
                continue;
            const QString folder = QFileInfo(destination).absolutePath();
            if (!makeInstallFolder(folder))
                throw InstallException(
                    QStringLiteral("Cannot create folder ") + folder + folderFailureCause(folder));
            const QString why = installCopyFile(source, destination);
            if (!why.isEmpty())
                throw InstallException(QStringLiteral("Cannot copy file ") + source
                    + QStringLiteral(" to ") + destination + QStringLiteral(" (") + why
                    + QLatin1Char(')'));
            // Set only once a file is in place, so a failure before the first copy leaves the
            // item's state as it was.
            copied = true;
        }
    } catch (...) {
        // What was copied before the end stays this item's, for the removal to take.
        if (copied)
            setInstalled(partiallyInstalled);
        // Passed on unchanged, so that cancelling and shutdown still reach the caller as what they
        // are.
        throw;
    }
}

void InstallFilesConfigurationItem::removeItem()
{
    emit totalSteps(qMax(2, int(table.size())));
    QStringList paths;
    for (std::size_t i = 0; i < table.size(); ++i) {
        emit progress(int(i));
        // Kept for the uninstaller that a removal hands over to; a roll-back has none.
        const InstallApplication* application = InstallApplication::instance();
        if (!(table[i].flags & InstallFilesEntry::KeepOnRemove)
            || (application && application->rollingBack()))
            paths << InstallApplication::expandFilePath(table[i].destination);
    }
    removeFileList(paths);
}

void InstallFilesConfigurationItem::checkItem()
{
    int present = 0;
    for (const InstallFilesEntry& entry : table)
        if (QFileInfo::exists(InstallApplication::expandFilePath(entry.destination)))
            ++present;
    const int count = int(table.size());
    // With three entries, 3 present is full, 1 or 2 partial and 0 none. The full test comes first,
    // so an empty table counts as fully installed.
    setInstalled(present == count ? fullyInstalled
            : present > 0         ? partiallyInstalled
                                  : notInstalled);
}

InstallFileRemovalConfigurationItem::InstallFileRemovalConfigurationItem(
    InstallConfigurationItem* parent, const QString& displayName, const QString& description,
    int level, bool visible)
    : InstallConfigurationItem(parent, displayName, description, level, visible, allPlatforms)
{
}

void InstallFileRemovalConfigurationItem::addFile(const QString& pathTemplate)
{
    // Stored with its macros, which are expanded only at removal, with the values they have then.
    paths << pathTemplate;
}

void InstallFileRemovalConfigurationItem::removeItem()
{
    emit progress(0);
    emit totalSteps(qMax(2, int(paths.size())));
    QStringList expanded;
    for (const QString& path : paths)
        expanded << InstallApplication::expandFilePath(path);
    // The last argument starts the clean-up at the nearest folder that still exists, since the
    // listed files may have gone together with their folders.
    removeFileList(
        expanded, [this](int done) { emit progress(done); }, true);
}
