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
    // The same for a line that the program (as the command named it) wrote, for a tool
    // chain whose tools begin some diagnostics with their own name alone; without such a
    // form, parseLine decides.
    virtual bool parseToolLine(const QString& line, const QString& program, DiagnosticData& data)
    {
        (void)program;
        return parseLine(line, data);
    }
    virtual ~DiagnosticParser() = default;
};

// The parser of the object-format tool chain's output: a locus (a file name with the line
// number in parentheses, or the program's name), ": note", ": warning", ": error" or
// ": fatal", an optional four-digit code such as E1023, ": " and the text. It keeps no
// state.
class ZelkDiagnosticParser : public DiagnosticParser {
public:
    bool parseLine(const QString& line, DiagnosticData& data) override;
    // The tools write their errors without a location as the program's name, ": " and the
    // text, with no severity word: such a line of the program is an error.
    bool parseToolLine(const QString& line, const QString& program, DiagnosticData& data) override;
};
