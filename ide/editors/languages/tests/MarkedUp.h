/*
 * Runs one parser over one line and renders the output as text, so that expected results can be
 * written as plain strings such as "{3}int{0} x".
 */
#pragma once

#include "ide/editors/languages/CodeEditParser.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <vector>

// A line coloured from a start state, with each marker shown as "{class}".
struct Coloured {
    QString text;
    std::int32_t state;
    // Counts each marker as two QChars and includes the end character, so an empty C line gives 1.
    std::size_t written;
};

inline Coloured colour(CodeEditParser& parser, std::int32_t start, const QString& line)
{
    parser.setState(start);
    std::vector<QChar> out(CodeEditParser::outputCapacity(line.size()));
    const QChar* end = parser.parseLine(line.constData(), out.data());
    Coloured result { QString(), parser.state(), static_cast<std::size_t>(end - out.data()) };
    for (const QChar* p = out.data(); p->unicode() != 0; ++p) {
        if (p->unicode() == CodeEditParser::classMarker)
            result.text += QLatin1Char('{') + QString::number((++p)->unicode()) + QLatin1Char('}');
        else
            result.text += *p;
    }
    return result;
}
