// Two texts of anybody's, split at the first NUL byte, compared line by line: the records
// must replay the left text into the right one.

#include "../DiffTestSupport.h"

#include "ide/sourcecontrol/core/DiffEngine.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* text = reinterpret_cast<const char*>(data);
    const void* nul = std::memchr(text, 0, size);
    const std::size_t split = nul ? std::size_t(static_cast<const char*>(nul) - text) : size / 2;
    const std::size_t rest = nul ? split + 1 : split;
    const QStringList left = QString::fromUtf8(text, qsizetype(split)).split(QLatin1Char('\n'));
    const QStringList right
        = QString::fromUtf8(text + rest, qsizetype(size - rest)).split(QLatin1Char('\n'));

    const QList<DiffChange> changes = DiffEngine().compare(left, right);
    QStringList result;
    int unchanged = 0;
    if (!applyChanges(left, right, changes, result, unchanged) || result != right)
        std::abort();
    return 0;
}
