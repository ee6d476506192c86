/*
 * Turns the sections of a load file into text lines, a highlighted header and then a hex dump, and
 * registers that function with the text comparison widgets. It has to be registered before they
 * can call it.
 */
#include "ide/editors/memory/SectionLines.h"

#include "ide/widgets/TextDiffViews.h"
#include "objfmt/LoadFiles.h"

#include <algorithm>

namespace {

const QString bold = QStringLiteral("\x1b[1m");
const QString plain = QStringLiteral("\x1b[0m");

QString hex(quint64 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0')).toUpper();
}

} // namespace

QStringList formatSectionLines(const LoadFileSections& sections, int bytesPerLine, int addressWidth)
{
    // A step of 0 would leave the offset loop below running forever.
    bytesPerLine = std::max(bytesPerLine, 1);
    addressWidth = std::clamp(addressWidth, 1, 16);
    QStringList lines;
    for (const LoadFileSectionInterface* section : sections.list()) {
        if (!section)
            continue;
        const char* name = section->name();
        lines << bold + QString::fromUtf8(name ? name : "") + QStringLiteral(" (")
                + hex(section->address(), addressWidth) + QStringLiteral(", ")
                + QString::number(section->size()) + QStringLiteral(" bytes)") + plain;
        const uint8_t* data = section->data();
        if (!data)
            continue;
        for (quint64 offset = 0; offset < section->size(); offset += quint64(bytesPerLine)) {
            // The sum is 64 bits wide, so at 8 digits a section that reaches past FFFFFFFF shows a
            // ninth digit instead of starting again at 0.
            QString line = hex(quint64(section->address()) + offset, addressWidth);
            line += QLatin1Char(' ');
            // The last line may be short: 20 bytes at 16 per line run 0 to 15, then 16 to 19.
            const quint64 end = std::min<quint64>(section->size(), offset + quint64(bytesPerLine));
            for (quint64 i = offset; i < end; ++i) {
                line += QLatin1Char(' ');
                line += hex(data[i], 2);
            }
            lines << line;
        }
    }
    return lines;
}

void installSectionLinesFormatter()
{
    setSectionLinesFormatter(formatSectionLines);
}
