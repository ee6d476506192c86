// Runs the text log's escape reader over lines as tools and serial ports could send them:
// any bytes, any start attribute. The runs must cover exactly the displayed characters, in
// order, and the column conversions must agree with each other.
#include "ide/widgets/TextLogEscapes.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const quint8 start = data[0];
    const QString text
        = QString::fromLatin1(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));

    const TextLogEscapeReading reading = readTextLogEscapes(text, start);
    int previousEnd = 0;
    int shown = 0;
    for (const TextLogRun& run : reading.runs) {
        if (run.length <= 0 || run.start < previousEnd || run.start + run.length > text.size())
            std::abort();
        previousEnd = run.start + run.length;
        shown += run.length;
    }
    const QString stripped = stripTextLogEscapes(text);
    if (stripped.size() != shown || stripped.size() > text.size())
        std::abort();
    // Without sequences the reading ends where it began.
    if (reading.runs.size() <= 1 && stripped == text && reading.endAttribute != start)
        std::abort();

    const int width = textLogDisplayWidth(text);
    if (width < 0 || width > int(text.size()) * textLogTabWidth)
        std::abort();
    int previousColumn = 0;
    for (int index = 0; index <= text.size(); ++index) {
        const int column = textLogDisplayColumn(text, index);
        if (column < previousColumn || column > width)
            std::abort();
        previousColumn = column;
        const int back = textLogCharacterIndex(text, column);
        if (back < 0 || back > text.size() || textLogDisplayColumn(text, back) != column)
            std::abort();
    }
    return 0;
}
