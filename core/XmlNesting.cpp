/*
 * Streams through a document and counts its open elements; both overloads share scan() and differ
 * in the reader's input.
 */
#include "core/XmlNesting.h"

#include <QXmlStreamReader>

namespace {

bool scan(QXmlStreamReader& reader, XmlNestingError* error, int limit)
{
    int depth = 0;
    while (!reader.atEnd()) {
        // Taken before the token is read, while the reader still stands at the end of the previous
        // one, where the next element starts. The reader counts columns from 0, hence the 1.
        const int line = int(reader.lineNumber());
        const int column = int(reader.columnNumber()) + 1;
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root is depth 1, so a limit of 256 accepts 256 levels and refuses the 257th.
            if (++depth > limit) {
                if (error) {
                    error->message = QStringLiteral("elements nested too deeply");
                    error->line = line;
                    error->column = column;
                }
                return false;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Invalid) {
            break;
        }
    }
    return true;
}

} // namespace

bool xmlNestingWithin(const QByteArray& bytes, XmlNestingError* error, int limit)
{
    QXmlStreamReader reader(bytes);
    return scan(reader, error, limit);
}

bool xmlNestingWithin(const QString& text, XmlNestingError* error, int limit)
{
    QXmlStreamReader reader(text);
    return scan(reader, error, limit);
}
