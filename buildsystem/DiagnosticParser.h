#pragma once

#include "core/Path.h"

#include <QString>

// One tool diagnostic as the build log keeps it. The caller makes the record; a parser
// fills in what the line tells.
struct DiagnosticData {
    enum Severity : int { None = 0, Occurrence = 1, Note = 2, Warning = 3, Error = 4, Fatal = 5 };

    Path path;
    int line = -1;
    int column = -1;
    QString message;
    int severity = None;
};

// Recognises the diagnostics in a tool's output lines.
class DiagnosticParser {
public:
    // True when the line is a diagnostic; data receives what it tells.
    virtual bool parseLine(const QString& line, DiagnosticData& data) = 0;
    virtual ~DiagnosticParser() = default;
};

// The parser of the object-format tool chain's output: a locus (a file name with the line
// number in parentheses, or the program's name), ": note", ": warning", ": error" or
// ": fatal", an optional four-digit code such as E1023, ": " and the text. It keeps no
// state.
class ZelkDiagnosticParser : public DiagnosticParser {
public:
    bool parseLine(const QString& line, DiagnosticData& data) override;
};
