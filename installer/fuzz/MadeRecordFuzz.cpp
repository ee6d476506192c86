// Reads arbitrary text as the record of the folders an installation made, as a removal
// reads IMade.txt.
#include "installer/InstallMadeRecord.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const MadeRecord record = parseMadeRecord(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    for (const QString& path : record.folders + record.files)
        if (!path.startsWith(QLatin1Char('/')))
            __builtin_trap();
    return 0;
}
