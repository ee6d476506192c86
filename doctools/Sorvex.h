#pragma once

#include <QString>

#include <ostream>

// The source as coloured HTML: each line coloured by the C/C++ scanner, whose classes
// become font colours, in one <pre> block.
QString sourceToHtml(const QString& source);

// Runs sorvex: "sorvex input output". Errors go to out; returns 0, or 10 after an error.
int sorvexMain(int argc, const char* const* argv, std::ostream& out);
