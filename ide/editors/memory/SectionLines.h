#pragma once

#include <QStringList>

class LoadFileSections;

// The display lines of the sections of a load file's memory, in section order: a header
// line for each section, highlighted, then its bytes in lines of bytesPerLine that begin
// with the address in addressWidth hexadecimal digits.
QStringList formatSectionLines(
    const LoadFileSections& sections, int bytesPerLine, int addressWidth);

// Makes formatSectionLines the formatter of the widget kit's verify comparison. Start-up
// calls it once.
void installSectionLinesFormatter();
