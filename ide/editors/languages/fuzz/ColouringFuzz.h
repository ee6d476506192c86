#pragma once

// Colours lines of arbitrary text with one parser and checks what every caller relies on:
// the output fits the documented bound, stripping the markers gives the line back, every
// marker names a class the parser writes, and the state between lines is one the parser
// documents. The first byte picks the start state among the documented ones; the rest is the
// text as UTF-8, so that ASCII seeds read as source, with lines ending at '\n'.
#include "ide/editors/languages/CodeEditParser.h"

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace colouringfuzz {

inline void check(bool holds)
{
    if (!holds)
        std::abort();
}

inline void colourLines(CodeEditParser& parser, const std::uint8_t* data, std::size_t size,
    std::initializer_list<std::int32_t> states, std::initializer_list<std::uint16_t> classes)
{
    if (size == 0)
        return;
    parser.setState(states.begin()[data[0] % states.size()]);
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
                check(std::find(classes.begin(), classes.end(), colourClass) != classes.end());
                continue;
            }
            stripped.append(*p);
        }
        check(stripped == line);
        check(std::find(states.begin(), states.end(), parser.state()) != states.end());
    }
}

} // namespace colouringfuzz
