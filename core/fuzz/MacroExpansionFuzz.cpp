// Macro texts come from solution files and command lines: whatever they hold, expansion
// must end, and escaped lists must survive a join and a split.
#include "core/EscapedList.h"
#include "core/MacroTable.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    // The first line is the text; every further line is a name=value macro.
    QStringList lines = input.split(u'\n');
    const QString text = lines.takeFirst();
    const MacroMap map = parseMacroList(lines);
    (void)MacroTable::expandMacros(map, text);

    const QStringList items = splitEscapedList(input);
    if (splitEscapedList(joinEscapedList(items)) != items)
        std::abort();
    return 0;
}
