/*
 * Turns the numeric codes of stored page settings into names and sheet dimensions. A size code is
 * the index into a constant table, so an entry's position is part of the stored format: moving one
 * changes what saved codes mean. Names report a bad code as "Unknown", while both dimension
 * lookups go through one helper that falls back to the first entry.
 */
#include "ide/widgets/PaperSizes.h"

#include <iterator>

namespace {

struct PaperSize {
    const char* name;
    // Listed separately because points cannot be derived exactly from whole millimetres: Letter's
    // 215 mm would give 609 points, not 612.
    QSize points;
    QSize millimetres;
};

// The sizes hold as listed even where they differ from the paper standards: they are what
// stored page setups and printed layouts were measured with.
const PaperSize paperSizes[paperSizeCount] = {
    { "A4", { 595, 842 }, { 210, 297 } },
    { "B5 (JIS)", { 499, 709 }, { 176, 250 } },
    { "Letter", { 612, 792 }, { 215, 279 } },
    { "Legal", { 612, 1008 }, { 215, 355 } },
    { "Executive", { 540, 720 }, { 190, 254 } },
    { "A0", { 2384, 3370 }, { 841, 1189 } },
    { "A1", { 1684, 2384 }, { 594, 841 } },
    { "A2", { 1191, 1684 }, { 420, 594 } },
    { "A3", { 842, 1191 }, { 297, 420 } },
    { "A5", { 420, 595 }, { 148, 210 } },
    { "A6", { 298, 420 }, { 105, 148 } },
    { "A7", { 210, 298 }, { 74, 105 } },
    { "A8", { 147, 210 }, { 52, 74 } },
    { "A9", { 105, 147 }, { 37, 52 } },
    { "B0", { 2835, 4008 }, { 1000, 1414 } },
    { "B1", { 2004, 2835 }, { 707, 1000 } },
    { "B10", { 88, 125 }, { 31, 44 } },
    { "B2", { 1417, 2004 }, { 500, 707 } },
    { "B3", { 1001, 1417 }, { 353, 500 } },
    { "B4", { 709, 1001 }, { 250, 353 } },
    { "B6", { 354, 499 }, { 125, 176 } },
    { "B7", { 249, 354 }, { 88, 125 } },
    { "B8", { 176, 249 }, { 62, 88 } },
    { "B9", { 125, 176 }, { 44, 62 } },
    { "Envelope C5", { 462, 649 }, { 163, 229 } },
    { "Envelope #10", { 298, 683 }, { 105, 241 } },
    { "Envelope DL", { 312, 624 }, { 110, 220 } },
    { "Folio", { 595, 935 }, { 210, 330 } },
    { "Ledger", { 1225, 791 }, { 432, 279 } },
    { "Tabloid", { 791, 1225 }, { 279, 432 } },
};

const char* const paperSources[] = { "Only One", "Lower", "Middle", "Manual", "Envelope",
    "Envelope (Manual)", "Automatically Select", "Tractor", "Small Format", "Large format",
    "Large Capacity", "Cassette", "Form Source" };

const PaperSize& sizeOrA4(int code)
{
    // Custom, 30, equals paperSizeCount and so fails the range test just as -1 does; both give
    // entry 0, 210 by 297 mm.
    return code >= 0 && code < paperSizeCount ? paperSizes[code] : paperSizes[0];
}

} // namespace

QString pageSizeName(int code)
{
    if (code >= 0 && code < paperSizeCount)
        return QString::fromLatin1(paperSizes[code].name);
    if (code == customPaperSize)
        return QStringLiteral("Custom");
    return QStringLiteral("Unknown");
}

QString paperSourceName(int code)
{
    // The limit follows the array's length, so a name appended there becomes valid without another
    // edit; with these 13 names, 13 is the first code past the end.
    if (code >= 0 && code < int(std::size(paperSources)))
        return QString::fromLatin1(paperSources[code]);
    return QStringLiteral("Unknown");
}

QSize paperSizePoints(int code)
{
    return sizeOrA4(code).points;
}

QSize paperSizeMillimetres(int code)
{
    return sizeOrA4(code).millimetres;
}
