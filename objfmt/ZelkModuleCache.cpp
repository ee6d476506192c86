/*
 * Keeps modules read from disk and hands the same one back while the file's modification time is
 * unchanged. loadZelkModule looks up the absolute path; when the time differs it drops the old
 * entry, its line-mapping record and its pool before reading again, so pointers from earlier calls
 * for that file stop being valid.
 */
#include "objfmt/ZelkModuleCache.h"

#include "core/HException.h"
#include "core/Path.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QString>

std::map<ZelkModule*, std::unique_ptr<ModuleLineMappingRecord>> moduleLineMappings;

namespace {

struct CachedModule {
    ZelkModule* module = nullptr;
    QDateTime modified;
};

QMap<QString, CachedModule>& moduleCache()
{
    static QMap<QString, CachedModule> cache;
    return cache;
}

// The line-mapping record is destroyed first, while the module's nodes still exist.
void discard(ZelkModule* module)
{
    if (!module)
        return;
    moduleLineMappings.erase(module);
    releaseModulePool(module);
}

} // namespace

ZelkModule* loadZelkModule(const Path& path)
{
    // Taken before the read, so a write during the read is not recorded as already seen.
    const QDateTime modified = path.lastModified();
    const QFileInfo& info = path.fileInfo();
    if (!info.exists())
        throw HException(std::string("Can't access ") + path.ascii());
    const QString key = info.absoluteFilePath();

    QMap<QString, CachedModule>& cache = moduleCache();
    auto cached = cache.find(key);
    if (cached != cache.end()) {
        if (cached->modified == modified)
            return cached->module;
        // The entry goes before the new read, so a failed read leaves nothing that points
        // into the released pool.
        ZelkModule* old = cached->module;
        cache.erase(cached);
        discard(old);
    }

    HFileInputByteStream stream(QFile::encodeName(key).toStdString());
    ZelkMSP430Reader reader(stream, true);
    ZelkModule* module = reader.read(false);
    cache.insert(key, CachedModule { module, modified });
    return module;
}
