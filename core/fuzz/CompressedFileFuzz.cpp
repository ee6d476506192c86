// Feeds arbitrary bytes to the compressed-file reader as a package file would reach it.
#include "core/FileUtils.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QString source = dir.filePath("input.hzq");
    const QString destination = dir.filePath("output.bin");
    {
        QFile file(source);
        if (!file.open(QIODevice::WriteOnly))
            return 0;
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QFile::remove(destination);
    isCompressedFile(source);
    decompressFile(source, destination);
    return 0;
}
