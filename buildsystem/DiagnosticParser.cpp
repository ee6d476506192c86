#include "buildsystem/DiagnosticParser.h"

#include <QRegularExpression>

#include <array>
#include <iterator>

namespace {

struct SeverityWord {
    const char* marker;
    const char* word;
    int severity;
};

// In the order they are tested: a line that holds two of them is the first one's.
const SeverityWord severityWords[] = {
    { ": note", "note", DiagnosticData::Note },
    { ": warning", "warning", DiagnosticData::Warning },
    { ": error", "error", DiagnosticData::Error },
    { ": fatal", "fatal", DiagnosticData::Fatal },
};

// The preprocessor writes its numbered messages as "error E1023: text"; the code is not
// part of the text.
const QString codeAndSeparator = QStringLiteral("(?: [EWN]\\d{4})?:\\s(.+)$");

// The two forms of a severity's diagnostic, compiled once: a build feeds every tool line
// through the parser, and compiling them per line cost more than matching.
struct SeverityPatterns {
    // The locus is the first "name(digits): " that the severity word follows, so the
    // text keeps every colon of its own.
    QRegularExpression withLocus;
    QRegularExpression withoutLocus;
};

const SeverityPatterns& patternsOf(std::size_t index)
{
    static const auto patterns = [] {
        std::array<SeverityPatterns, std::size(severityWords)> result;
        for (std::size_t i = 0; i < result.size(); ++i) {
            const QString word = QString::fromLatin1(severityWords[i].word);
            result[i].withLocus.setPattern(
                QStringLiteral("^(.*?)\\((\\d+)\\): ") + word + codeAndSeparator);
            result[i].withoutLocus.setPattern(QStringLiteral(": ") + word + codeAndSeparator);
            result[i].withLocus.optimize();
            result[i].withoutLocus.optimize();
        }
        return result;
    }();
    return patterns[index];
}

} // namespace

bool ZelkDiagnosticParser::parseLine(const QString& line, DiagnosticData& data)
{
    const SeverityWord* found = nullptr;
    for (const SeverityWord& s : severityWords) {
        if (line.contains(QLatin1String(s.marker))) {
            found = &s;
            break;
        }
    }
    if (!found)
        return false;
    data.severity = found->severity;
    const SeverityPatterns& patterns = patternsOf(std::size_t(found - severityWords));

    const QRegularExpressionMatch m = patterns.withLocus.match(line);
    if (m.hasMatch()) {
        data.path = Path(m.captured(1).replace(u'\\', u'/'));
        bool ok = false;
        const int number = m.captured(2).toInt(&ok);
        data.line = ok ? number : 0;
        data.message = m.captured(3);
        return true;
    }
    const QRegularExpressionMatch p = patterns.withoutLocus.match(line);
    if (p.hasMatch() && p.capturedStart() > 0) {
        data.message = p.captured(1);
        return true;
    }
    return false;
}

bool ZelkDiagnosticParser::parseToolLine(
    const QString& line, const QString& program, DiagnosticData& data)
{
    if (parseLine(line, data))
        return true;
    if (program.isEmpty())
        return false;
    const QString prefix = program + QStringLiteral(": ");
    if (!line.startsWith(prefix))
        return false;
    const QString text = line.mid(prefix.size()).trimmed();
    if (text.isEmpty())
        return false;
    data.severity = DiagnosticData::Error;
    data.message = text;
    return true;
}
