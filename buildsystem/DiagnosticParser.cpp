#include "buildsystem/DiagnosticParser.h"

#include <QRegularExpression>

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
    const QString word = QString::fromLatin1(found->word);

    // The locus is the first "name(digits): " that the severity word follows, so the
    // text keeps every colon of its own.
    const QRegularExpression withLocus(
        QStringLiteral("^(.*?)\\((\\d+)\\): ") + word + codeAndSeparator);
    const QRegularExpressionMatch m = withLocus.match(line);
    if (m.hasMatch()) {
        data.path = Path(m.captured(1).replace(u'\\', u'/'));
        bool ok = false;
        const int number = m.captured(2).toInt(&ok);
        data.line = ok ? number : 0;
        data.message = m.captured(3);
        return true;
    }
    const QRegularExpression withoutLocus(QStringLiteral(": ") + word + codeAndSeparator);
    const QRegularExpressionMatch p = withoutLocus.match(line);
    if (p.hasMatch() && p.capturedStart() > 0) {
        data.message = p.captured(1);
        return true;
    }
    return false;
}
