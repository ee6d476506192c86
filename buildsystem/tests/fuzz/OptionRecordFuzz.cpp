// Reads arbitrary bytes as the record of the options an output was built with: whatever it
// holds, the values written back read as the same values.
#include "buildsystem/StandardBuildSystem.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QMap<QString, QString> values = StandardBuildSystem::parseOptionRecord(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    QList<std::pair<QString, QString>> list;
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        list.append({ it.key(), it.value() });
    if (StandardBuildSystem::parseOptionRecord(StandardBuildSystem::optionRecordText(list))
        != values)
        std::abort();
    return 0;
}
