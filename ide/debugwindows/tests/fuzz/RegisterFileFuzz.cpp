// Feeds arbitrary bytes to the reader of the register file: it never fails on them, a text
// that is no XML document yields no group, and every group name comes once, with an entry
// in the map, and the map holds no other group but the registers outside any group.
#include "ide/debugwindows/RegisterWindowFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    RegisterFileGroups groups;
    const bool read = readRegisterFile(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), groups);
    if (!read && (!groups.order.isEmpty() || !groups.groups.isEmpty()))
        std::abort();
    if (groups.order.removeDuplicates() != 0)
        std::abort();
    for (const QString& name : groups.order)
        if (!groups.groups.contains(name))
            std::abort();
    for (auto group = groups.groups.cbegin(); group != groups.groups.cend(); ++group)
        if (!groups.order.contains(group.key()) && !group.key().isEmpty())
            std::abort();
    return 0;
}
