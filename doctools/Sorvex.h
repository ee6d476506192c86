#pragma once

#include <QChar>
#include <QString>

#include <memory>
#include <ostream>
#include <vector>

class CodeEditCParser;

// Colours a source one line at a time: the scanner's classes become font colours, and a
// colour span stays open across line ends while the class goes on.
class SourceHtml {
public:
    SourceHtml();
    ~SourceHtml();
    static QString start() { return QStringLiteral("<html><pre>"); }
    // The line (without its terminator) as HTML, ended by "\n".
    QString line(const QString& line);
    // Closes the open span and the document.
    QString finish();

private:
    std::unique_ptr<CodeEditCParser> parser;
    std::vector<QChar> buffer;
    int current = -1;
};

// The source as coloured HTML: each line coloured by the C/C++ scanner, whose classes
// become font colours, in one <pre> block.
QString sourceToHtml(const QString& source);

// Runs sorvex: "sorvex input output". Errors go to out; returns 0, or 10 after an error.
int sorvexMain(int argc, const char* const* argv, std::ostream& out);
