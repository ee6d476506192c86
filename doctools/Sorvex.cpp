#include "doctools/Sorvex.h"

#include "core/AtomicFile.h"
#include "doctools/HtmlText.h"
#include "ide/editors/languages/CodeEditCParser.h"
#include "platform/RegularFile.h"
#include "tools/support/SameFile.h"

#include <QFile>
#include <QStringDecoder>

#include <cerrno>
#include <vector>

#include <unistd.h>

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

// Reads a file line by line, the lines ended by "\n", "\r\n" or "\r" as a text stream
// ends them, with no empty line after a final terminator. Only the current line is held.
class LineReader {
public:
    explicit LineReader(QFile& file)
        : file(file)
    {
    }
    bool next(QByteArray& line)
    {
        line.clear();
        for (;;) {
            if (position == buffer.size() && !fill())
                return !line.isEmpty();
            const char* data = buffer.constData() + position;
            const qsizetype available = buffer.size() - position;
            qsizetype length = 0;
            while (length < available && data[length] != '\n' && data[length] != '\r')
                ++length;
            line.append(data, length);
            position += length;
            if (position == buffer.size())
                continue;
            const char terminator = buffer.at(position++);
            // A "\r\n" split between two reads is still one terminator.
            if (terminator == '\r' && (position < buffer.size() || fill())
                && buffer.at(position) == '\n')
                ++position;
            return true;
        }
    }
    bool failed() const { return file.error() != QFileDevice::NoError; }

private:
    bool fill()
    {
        buffer = file.read(1 << 16);
        position = 0;
        return !buffer.isEmpty();
    }
    QFile& file;
    QByteArray buffer;
    qsizetype position = 0;
};

// Whether every line is valid UTF-8; a line end cannot fall inside a UTF-8 sequence, so
// this is the same as asking it of the whole file.
bool isUtf8(QFile& file)
{
    LineReader reader(file);
    QByteArray line;
    while (reader.next(line)) {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        (void)QString(utf8(line));
        if (utf8.hasError())
            return false;
    }
    return true;
}

} // namespace

SourceHtml::SourceHtml()
    : parser(std::make_unique<CodeEditCParser>())
{
}

SourceHtml::~SourceHtml() = default;

QString SourceHtml::line(const QString& line)
{
    // The scanner stops at U+0000 and writes U+FFFE as its marker, so it colours a copy
    // without them; the text written comes from the line itself, one character for each
    // character the scanner copied.
    QString scanned = line;
    scanned.replace(QChar(0), QChar(QChar::ReplacementCharacter));
    scanned.replace(QChar(CodeEditParser::classMarker), QChar(QChar::ReplacementCharacter));
    buffer.resize(CodeEditParser::outputCapacity(scanned.size()));
    parser->parseLine(scanned.constData(), buffer.data());
    QString html;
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
    return html;
}

QString SourceHtml::finish()
{
    QString html;
    if (current >= 0)
        html += QLatin1String(closingMarkup(current));
    current = -1;
    return html + QStringLiteral("</pre></html>");
}

QString sourceToHtml(const QString& source)
{
    SourceHtml html;
    QString result = SourceHtml::start();
    qsizetype start = 0;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source.at(i);
        if (c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            continue;
        result += html.line(source.mid(start, i - start));
        if (c == QLatin1Char('\r') && i + 1 < source.size()
            && source.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < source.size())
        result += html.line(source.mid(start));
    return result + html.finish();
}

int sorvexMain(int argc, const char* const* argv, std::ostream& out)
{
    if (argc < 3) {
        out << "Input and output file name required" << std::endl;
        return errorStatus;
    }
    const QString inputName = QString::fromLocal8Bit(argv[1]);
    const QString outputName = QString::fromLocal8Bit(argv[2]);
    // The source is read twice, so only a regular file will do; a FIFO or a device is
    // refused at once instead of after a writer came.
    std::string why;
    const int descriptor = platform::openRegularFileDescriptor(argv[1], &why);
    const bool notRegular = descriptor < 0 && errno == EINVAL;
    QFile input(inputName);
    if (descriptor < 0
        || !input.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        if (descriptor >= 0)
            ::close(descriptor);
        out << "Can't open " << argv[1];
        if (notRegular)
            out << ": " << why;
        out << std::endl;
        return errorStatus;
    }
    // Writing the HTML over its own source would lose the source.
    if (namesSameFile(argv[1], argv[2])) {
        out << "Input and output are the same file: " << argv[2] << std::endl;
        return errorStatus;
    }
    // The lines are read twice, once to choose the encoding (UTF-8, or Latin-1 for a file
    // that is not valid UTF-8) and once to convert them: only one line is held at a time.
    const bool utf8 = isUtf8(input);
    if (input.error() != QFileDevice::NoError || !input.seek(0)) {
        out << "Can't open " << argv[1] << std::endl;
        return errorStatus;
    }
    // The old output stays until the new one is whole; a device or FIFO takes the text
    // directly.
    AtomicFile output(outputName, AtomicFile::Kind::Output);
    if (!output.open(QIODevice::WriteOnly)) {
        out << "Can't open " << argv[2] << ": " << output.errorString().toLocal8Bit().constData()
            << std::endl;
        return errorStatus;
    }
    SourceHtml html;
    bool written = output.write(asciiBytes(SourceHtml::start())) >= 0;
    LineReader reader(input);
    QByteArray line;
    while (written && reader.next(line))
        written = output.write(asciiBytes(
                      html.line(utf8 ? QString::fromUtf8(line) : QString::fromLatin1(line))))
            >= 0;
    if (reader.failed()) {
        output.cancel();
        out << "Can't open " << argv[1] << std::endl;
        return errorStatus;
    }
    written = written && output.write(asciiBytes(html.finish())) >= 0;
    // The cause (a full disk, a size limit, a folder that cannot be written) is said too.
    if (!written || !output.commit()) {
        out << "Can't write " << argv[2] << ": " << output.errorString().toLocal8Bit().constData()
            << std::endl;
        return errorStatus;
    }
    return 0;
}
