#pragma once

#include "core/XmlPP.h"

#include <QDomDocument>
#include <QString>

class QXmlStreamReader;

// Builds a page document from the reader's tokens. Unlike the DOM's own parser it keeps
// whitespace-only text ("<b>a</b> <i>b</i>" keeps its blank), and it keeps comments,
// processing instructions, CDATA sections and entity references the reader cannot resolve
// (&nbsp; in an XHTML page). Namespaces are not processed: prefixes stay part of the names
// and xmlns declarations stay attributes. False with the reader's report on a parse error.
bool buildPageDocument(QXmlStreamReader& reader, QDomDocument& doc, QString* errorMessage,
    int* errorLine, int* errorColumn);

// The preprocessor through which pages and templates are read: every file it parses, the
// page and its includes, is built with buildPageDocument.
class PageXmlPP : public XmlPP {
public:
    bool setContent(QDomDocument& doc, const QString& text, QString* errorMessage, int* errorLine,
        int* errorColumn) override;
    bool setSourceContent(QDomDocument& doc, const QByteArray& source, QString* errorMessage,
        int* errorLine, int* errorColumn) override;
};
