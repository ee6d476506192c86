#include "doctools/Sorvex.h"

#include "core/FileUtils.h"
#include "doctools/HtmlText.h"
#include "doctools/OutputFile.h"
#include "ide/editors/languages/CodeEditCParser.h"

#include <QFile>
#include <QStringDecoder>

#include <vector>

namespace {

constexpr int errorStatus = 10;

const char* openingMarkup(int colourClass)
{
    switch (colourClass) {
    case CodeEditParser::Literal:
        return "<font color=\"#ff0000\">";
    case CodeEditParser::Comment:
        return "<font color=\"#008000\"><i>";
    case CodeEditParser::Keyword:
        return "<font color=\"#000080\"><b>";
    case CodeEditParser::Preprocessor:
        return "<font color=\"#008080\">";
    default:
        return "<font color=\"#000000\">";
    }
}

const char* closingMarkup(int colourClass)
{
    switch (colourClass) {
    case CodeEditParser::Comment:
        return "</i></font>";
    case CodeEditParser::Keyword:
        return "</b></font>";
    default:
        return "</font>";
    }
}

// The lines as a text stream reads them: ended by "\n", "\r\n" or "\r", with no empty line
// after a final terminator.
QStringList splitLines(const QString& source)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        lines.append(source.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < source.size()
            && source.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < source.size())
        lines.append(source.mid(start));
    return lines;
}

// UTF-8, or Latin-1 for a file that is not valid UTF-8.
QString decodeSource(const QByteArray& bytes)
{
    // Stateless, so that a file ending in the middle of a sequence counts as invalid too.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

} // namespace

QString sourceToHtml(const QString& source)
{
    CodeEditCParser parser;
    QString html = QStringLiteral("<html><pre>");
    int current = -1;
    std::vector<QChar> buffer;
    for (const QString& line : splitLines(source)) {
        // The scanner stops at U+0000 and writes U+FFFE as its marker, so it colours a copy
        // without them; the text written comes from the line itself, one character for
        // each character the scanner copied.
        QString scanned = line;
        scanned.replace(QChar(0), QChar(QChar::ReplacementCharacter));
        scanned.replace(QChar(CodeEditParser::classMarker), QChar(QChar::ReplacementCharacter));
        buffer.resize(CodeEditParser::outputCapacity(scanned.size()));
        parser.parseLine(scanned.constData(), buffer.data());
        qsizetype index = 0;
        for (const QChar* p = buffer.data(); p->unicode() != 0 && index < line.size(); ++p) {
            if (p->unicode() == CodeEditParser::classMarker) {
                const int colourClass = (++p)->unicode();
                if (colourClass != current) {
                    if (current >= 0)
                        html += QLatin1String(closingMarkup(current));
                    html += QLatin1String(openingMarkup(colourClass));
                    current = colourClass;
                }
                continue;
            }
            const QChar c = line.at(index++);
            switch (c.unicode()) {
            case '"':
                html += QStringLiteral("&quot;");
                break;
            case '&':
                html += QStringLiteral("&amp;");
                break;
            case '<':
                html += QStringLiteral("&lt;");
                break;
            case '>':
                html += QStringLiteral("&gt;");
                break;
            default:
                html += c;
                break;
            }
        }
        html += QLatin1Char('\n');
    }
    if (current >= 0)
        html += QLatin1String(closingMarkup(current));
    html += QStringLiteral("</pre></html>");
    return html;
}

int sorvexMain(int argc, const char* const* argv, std::ostream& out)
{
    if (argc < 3) {
        out << "Input and output file name required" << std::endl;
        return errorStatus;
    }
    const QString inputName = QString::fromLocal8Bit(argv[1]);
    const QString outputName = QString::fromLocal8Bit(argv[2]);
    QFile input(inputName);
    if (!input.open(QIODevice::ReadOnly)) {
        out << "Can't open " << argv[1] << std::endl;
        return errorStatus;
    }
    const QByteArray source = input.readAll();
    if (input.error() != QFileDevice::NoError) {
        out << "Can't open " << argv[1] << std::endl;
        return errorStatus;
    }
    removeFile(outputName);
    switch (writeOutputFile(outputName, asciiBytes(sourceToHtml(decodeSource(source))))) {
    case WriteResult::Written:
        return 0;
    case WriteResult::CannotOpen:
        out << "Can't open " << argv[2] << std::endl;
        break;
    case WriteResult::CannotWrite:
        out << "Can't write " << argv[2] << std::endl;
        break;
    }
    return errorStatus;
}
