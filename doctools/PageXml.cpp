/*
 * Turns the token stream of a QXmlStreamReader into a DOM tree, for text already decoded and for
 * raw bytes alike. Both PageXmlPP overrides only choose the reader's input and leave the work to
 * buildPageDocument. That function keeps a stack of open nodes whose top is the parent of whatever
 * comes next, and creates the document late, on the first token that needs it. Errors go out
 * through optional pointers together with the reader's current position.
 */
#include "doctools/PageXml.h"

#include <QDomImplementation>
#include <QXmlStreamReader>

#include <vector>

namespace {

// Deeper pages are refused: the DOM frees and writes its trees recursively.
constexpr std::size_t maxNesting = 1024;

// Each output pointer may be null, in which case that detail is dropped.
void setError(const QXmlStreamReader& reader, const QString& message, QString* errorMessage,
    int* errorLine, int* errorColumn)
{
    if (errorMessage)
        *errorMessage = message;
    if (errorLine)
        *errorLine = static_cast<int>(reader.lineNumber());
    if (errorColumn)
        *errorColumn = static_cast<int>(reader.columnNumber());
}

// The XML declaration as the DOM's own parser keeps it: a processing instruction "xml".
QString declarationData(const QXmlStreamReader& reader)
{
    // Rebuilt from the parsed values, so the quotes come out single whatever the source used:
    // version='1.0' encoding='UTF-8'. Only a standalone value of yes is written back.
    QString data
        = QStringLiteral("version='") + reader.documentVersion().toString() + QLatin1Char('\'');
    if (!reader.documentEncoding().isEmpty())
        data += QStringLiteral(" encoding='") + reader.documentEncoding().toString()
            + QLatin1Char('\'');
    if (reader.isStandaloneDocument())
        data += QStringLiteral(" standalone='yes'");
    return data;
}

} // namespace

bool buildPageDocument(QXmlStreamReader& reader, QDomDocument& doc, QString* errorMessage,
    int* errorLine, int* errorColumn)
{
    // Has to be set before the first token is read. With it on, an undeclared prefix would be an
    // error.
    reader.setNamespaceProcessing(false);
    // The document is made once the prolog shows whether it has a document type, which
    // can only be given when the document is constructed.
    QString declaration;
    // Tells whether doc has been constructed; until then open is empty and has no parent to offer.
    bool made = false;
    std::vector<QDomNode> open;
    auto make = [&](const QDomDocumentType& type) {
        // Constructed from a type, even a null one: a default-constructed document stays a
        // null handle until its first node is created.
        doc = QDomDocument(type);
        // A null declaration means the source had none. Otherwise it is appended first, ahead of
        // everything else in the document.
        if (!declaration.isNull())
            doc.appendChild(doc.createProcessingInstruction(QStringLiteral("xml"), declaration));
        // The document is the bottom entry of the stack, so open.size() is one more than the
        // number of open elements.
        open.assign(1, doc);
        made = true;
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartDocument) {
            // The reader also reports StartDocument for a source without an XML declaration; the
            // version is empty then and none is recorded.
            if (!reader.documentVersion().isEmpty())
                declaration = declarationData(reader);
            continue;
        }
        if (token == QXmlStreamReader::DTD && !made) {
            make(QDomImplementation().createDocumentType(reader.dtdName().toString(),
                reader.dtdPublicId().toString(), reader.dtdSystemId().toString()));
            continue;
        }
        // Both tokens end the loop; hasError below tells a failed parse from a completed one.
        if (token == QXmlStreamReader::Invalid || token == QXmlStreamReader::EndDocument)
            break;
        if (!made)
            make(QDomDocumentType());
        QDomNode parent = open.back();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            // With 1023 elements open the stack holds 1024 entries and one more element is
            // accepted; with 1024 open it holds 1025 and the next is refused.
            if (open.size() > maxNesting) {
                setError(reader, QStringLiteral("elements nested too deeply"), errorMessage,
                    errorLine, errorColumn);
                // Stopping here, or on a parse error, can leave doc partly built, so its content
                // counts only when the result is true.
                return false;
            }
            QDomElement element = doc.createElement(reader.qualifiedName().toString());
            for (const QXmlStreamAttribute& attribute : reader.attributes())
                element.setAttribute(
                    attribute.qualifiedName().toString(), attribute.value().toString());
            parent.appendChild(element);
            // The stack holds a handle to the same node that was just appended, so children added
            // through it land in the document.
            open.push_back(element);
            break;
        }
        case QXmlStreamReader::EndElement:
            // The reader reports an end for every start, empty tags included, and rejects
            // unbalanced ones, so the document entry is never popped.
            open.pop_back();
            break;
        case QXmlStreamReader::Characters:
            // Text between the prolog's items has no place in a document.
            if (open.size() == 1)
                break;
            // CDATA gets a node of its own, so that it is written out as CDATA again and not as
            // escaped text.
            if (reader.isCDATA()) {
                parent.appendChild(doc.createCDATASection(reader.text().toString()));
            } else if (parent.lastChild().isText() && !parent.lastChild().isCDATASection()) {
                // The reader may deliver one run of text in several tokens; joining them keeps it
                // a single node. CDATA sections also count as text for isText, hence the separate
                // test that keeps plain text from being added to one.
                QDomText text = parent.lastChild().toText();
                text.appendData(reader.text().toString());
            } else {
                parent.appendChild(doc.createTextNode(reader.text().toString()));
            }
            break;
        case QXmlStreamReader::Comment:
            parent.appendChild(doc.createComment(reader.text().toString()));
            break;
        case QXmlStreamReader::ProcessingInstruction:
            parent.appendChild(
                doc.createProcessingInstruction(reader.processingInstructionTarget().toString(),
                    reader.processingInstructionData().toString()));
            break;
        case QXmlStreamReader::EntityReference:
            // Only the name is kept, so a&nbsp;b becomes text, a reference named nbsp, and text
            // again.
            parent.appendChild(doc.createEntityReference(reader.name().toString()));
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        // The reader's position is where parsing stopped, which can lie after the markup that
        // caused the error.
        setError(reader, reader.errorString(), errorMessage, errorLine, errorColumn);
        return false;
    }
    if (!made)
        make(QDomDocumentType());
    return true;
}

bool PageXmlPP::setContent(
    QDomDocument& doc, const QString& text, QString* errorMessage, int* errorLine, int* errorColumn)
{
    // The text is already decoded, so an encoding named in its declaration does not affect how it
    // is read.
    QXmlStreamReader reader(text);
    return buildPageDocument(reader, doc, errorMessage, errorLine, errorColumn);
}

bool PageXmlPP::setSourceContent(QDomDocument& doc, const QByteArray& source, QString* errorMessage,
    int* errorLine, int* errorColumn)
{
    // Given bytes, the reader works out the encoding itself from a byte order mark or the XML
    // declaration, and falls back to UTF-8. Decoding them beforehand would bypass that.
    QXmlStreamReader reader(source);
    return buildPageDocument(reader, doc, errorMessage, errorLine, errorColumn);
}
