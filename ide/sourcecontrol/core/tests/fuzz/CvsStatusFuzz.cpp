// The output of "cvs status" and "cvs editors", as any client (or any program the setting
// names) may write it.

#include "ide/sourcecontrol/core/CvsStatus.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    const QList<QByteArray> lines = text.split('\n');
    CVSDirectoryStatus files;
    parseCvsStatus(files, lines);
    for (auto entry = files.cbegin(); entry != files.cend(); ++entry) {
        // Every entry has a name and none is checked out before "editors" was read.
        if (entry.key().isEmpty() || entry->checkedOut)
            std::abort();
    }
    parseCvsEditors(QStringLiteral("/work"), files, lines);
    return 0;
}
