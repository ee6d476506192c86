// Colours lines of arbitrary text and checks what every caller relies on: the output fits
// the documented bound, stripping the markers gives the line back, every marker names a
// class this scanner writes, and the state between lines is one of the documented ones.
#include "ide/editors/languages/CodeEditCParser.h"

#include <QString>

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

bool isDocumentedState(std::int32_t state)
{
    return state == 0 || state == 1 || state == '"' || state == '\'';
}

void check(bool holds)
{
    if (!holds)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    static const std::int32_t startStates[] = { 0, 1, '"', '\'' };
    CodeEditCParser parser;
    parser.setState(startStates[data[0] % 4]);
    // The rest is the text as UTF-8, so that ASCII seeds read as C; lines end at '\n'.
    const QString text = QString::fromUtf8(
        reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    constexpr int canary = 16;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // A line never holds the end character, and the marker character itself could not be
        // told apart from a marker.
        line.replace(QChar(0), QLatin1Char(' '));
        line.replace(QChar(CodeEditParser::classMarker), QChar(0xFFFD));
        const std::size_t capacity = CodeEditParser::outputCapacity(line.size());
        std::vector<QChar> out(capacity + canary, QChar(0x5A5A));
        const QChar* end = parser.parseLine(line.constData(), out.data());
        check(end > out.data() && static_cast<std::size_t>(end - out.data()) <= capacity);
        check(end[-1].unicode() == 0);
        for (int i = 0; i < canary; ++i)
            check(out[capacity + i].unicode() == 0x5A5A);
        QString stripped;
        for (const QChar* p = out.data(); p->unicode() != 0; ++p) {
            if (p->unicode() == CodeEditParser::classMarker) {
                const char16_t colourClass = (++p)->unicode();
                check(colourClass <= 3 || colourClass == 6 || colourClass == 7);
                continue;
            }
            stripped.append(*p);
        }
        check(stripped == line);
        check(isDocumentedState(parser.state()));
    }
    return 0;
}
