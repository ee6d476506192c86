#include "installer/Archive.h"
#include "installer/InstallApplication.h"
#include "installer/InstallExceptions.h"
#include "installer/InstallFileHelpers.h"
#include "installer/InstallItemKinds.h"

#include "core/Path.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <limits>

namespace {

// Progress goes by KiB, so that the bars' int range holds any source.
int kibSteps(qint64 bytes)
{
    return int(qMin<qint64>((bytes + 1023) / 1024, std::numeric_limits<int>::max()));
}

bool lexicallyInside(const QString& entry)
{
    if (QDir::isAbsolutePath(entry))
        return false;
    for (const QString& part : entry.split(QLatin1Char('/')))
        if (part == QLatin1String(".."))
            return false;
    return true;
}

// Whether the entry, below the destination, stays there once links are followed. Only
// what exists can lead elsewhere, so the nearest existing folder of the entry decides.
bool resolvesInside(const QString& destination, const QString& entry)
{
    const QString root = QFileInfo(destination).canonicalFilePath();
    if (root.isEmpty())
        return true;
    QString folder = QFileInfo(destination + QLatin1Char('/') + entry).absolutePath();
    while (!QFileInfo::exists(folder) && folder.size() > destination.size())
        folder = QFileInfo(folder).absolutePath();
    const QString resolved = QFileInfo(folder).canonicalFilePath();
    return resolved == root || resolved.startsWith(root + QLatin1Char('/'));
}

} // namespace

InstallArchiveConfigurationItem::InstallArchiveConfigurationItem(const QString& sourceTemplate,
    const QString& pattern, const QString& destinationTemplate, InstallConfigurationItem* parent,
    const QString& displayName, const QString& description, int level, bool visible,
    quint32 platforms, int archiveFlags)
    : InstallConfigurationItem(parent, displayName, description, level, visible, platforms)
    , sourceTemplate(sourceTemplate)
    , pattern(pattern)
    , destinationTemplate(destinationTemplate)
    , archiveFlags(archiveFlags)
{
}

void InstallArchiveConfigurationItem::setFiles(const QStringList& files)
{
    fileNames = files;
    known = true;
}

QString InstallArchiveConfigurationItem::destinationFolder() const
{
    return InstallApplication::expandFilePath(destinationTemplate);
}

QStringList InstallArchiveConfigurationItem::filesInside() const
{
    const QString destination = destinationFolder();
    QStringList inside;
    for (const QString& entry : fileNames)
        if (!entry.isEmpty() && lexicallyInside(entry) && resolvesInside(destination, entry))
            inside << entry;
    return inside;
}

QStringList InstallArchiveConfigurationItem::filesOutside() const
{
    const QString destination = destinationFolder();
    QStringList outside;
    for (const QString& entry : fileNames)
        if (!entry.isEmpty() && (!lexicallyInside(entry) || !resolvesInside(destination, entry)))
            outside << entry;
    return outside;
}

std::unique_ptr<Archive> InstallArchiveConfigurationItem::openSource()
{
    const QString path = locateSourceFile(sourceTemplate);
    std::unique_ptr<Archive> archive = Archive::open(path);
    if (!archive)
        throw InstallException(QStringLiteral("Cannot open archive ") + path);
    QStringList list = archive->fileList();
    if (!pattern.isEmpty())
        list = list.filter(QRegularExpression(pattern));
    setFiles(list);
    return archive;
}

void InstallArchiveConfigurationItem::installItem()
{
    if (!(archiveFlags & ExtractOnInstall))
        return;
    const QStringList earlier = known ? fileNames : QStringList();
    const InstalledState before = installed();
    std::unique_ptr<Archive> archive = openSource();
    const QStringList list = fileNames;
    emit progress(0);
    emit totalSteps(qMax(2, kibSteps(archive->totalSize(list))));
    connect(archive.get(), &Archive::extractedFile, this,
        [this](qint64 bytes) { emit progress(kibSteps(bytes)); });
    connect(archive.get(), &Archive::extractingFile, this,
        [this](const QString& name) { emit progress(name); });
    try {
        archive->extract(list, QDir(destinationFolder()));
    } catch (...) {
        // Whatever ends the extraction, what it put in place is recorded as this item's, so
        // that the removal, or the roll-back of the installation, takes it away again.
        QStringList files = earlier;
        for (const QString& name : archive->handledFiles())
            if (!files.contains(name))
                files << name;
        setFiles(files);
        if (!archive->handledFiles().isEmpty() || before != notInstalled)
            setInstalled(partiallyInstalled);
        throw;
    }
}

void InstallArchiveConfigurationItem::removeItem()
{
    if (!(archiveFlags & DeleteOnRemove))
        return;
    emit progress(0);
    emit totalSteps(qMax(2, int(fileNames.size())));
    const QString destination = destinationFolder();
    QStringList paths;
    for (const QString& entry : filesInside())
        paths << destination + QLatin1Char('/') + entry;
    removeFileList(paths, [this](int done) { emit progress(done); });
    const QStringList outside = filesOutside();
    if (!outside.isEmpty())
        installNotice(QStringLiteral("The installation record names files outside ")
            + nativePath(destination).toHtmlEscaped() + QStringLiteral("; they were left alone: ")
            + outside.join(QStringLiteral(", ")).toHtmlEscaped() + QLatin1Char('.'));
}

void InstallArchiveConfigurationItem::checkItem()
{
    if (!known)
        openSource();
    const QString destination = destinationFolder();
    const QStringList inside = filesInside();
    int present = 0;
    for (const QString& entry : inside)
        if (QFileInfo::exists(destination + QLatin1Char('/') + entry))
            ++present;
    setInstalled(present == inside.size() ? fullyInstalled
            : present > 0                 ? partiallyInstalled
                                          : notInstalled);
}
