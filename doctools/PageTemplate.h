#pragma once

#include "doctools/OutputFile.h"

#include <QDate>
#include <QDateTime>
#include <QDomDocument>
#include <QMap>
#include <QString>

// The page being worked on and, once loaded, the template every page is poured into: an
// XHTML page whose import elements pull parts of the page in and whose macro elements
// insert the build date. Failures throw HException.
class PageTemplate {
public:
    // The date macros keep this date for the instance's whole life.
    explicit PageTemplate(const QDate& today = QDate::currentDate());

    void loadTemplate(const QString& fileName);
    // found: the run came to the page by itself (through the contents file or a link)
    // rather than being named it on the command line, so only a regular file is read.
    void loadPage(const QString& fileName, bool found = false);
    void savePage(const QString& fileName, OutputName name = OutputName::Made) const;

    bool hasTemplate() const { return !templateDocument.isNull(); }
    QDateTime templateTime() const { return templateModified; }
    // Shares the page: changes made through it change the page.
    QDomDocument document() const { return pageDocument; }
    // The text of the page's first title element; null when it has none.
    QString title() const;

    // Makes the page a filled copy of the template.
    void apply();

private:
    void applyNodes(QDomNode node, const QDomDocument& source);
    void applyImport(QDomElement import, const QDomDocument& source);

    QMap<QString, QString> macros;
    QDomDocument templateDocument;
    QDomDocument pageDocument;
    QDateTime templateModified;
};

// The first node at or below start, or after it among its siblings, in document order,
// named name and, when attributeValue is not empty, with attributeName set to exactly it.
QDomNode findElement(const QDomNode& start, const QString& name, const QString& attributeName,
    const QString& attributeValue);

// Reads a page or template through a fresh page preprocessor; a found one (see loadPage)
// only when it is a regular file, so that a FIFO or a device in the tree never holds the run.
QDomDocument loadXmlFile(const QString& fileName, bool found = false);
// The document with two-space indentation, as ASCII: the em dash, the right single quote,
// U+0095 and the no-break space as the help pages always spelt them, every other character
// above U+007F as a numeric reference.
QByteArray htmlFileBytes(const QDomDocument& document);
// Writes htmlFileBytes to the file.
void saveHtmlFile(
    const QString& fileName, const QDomDocument& document, OutputName name = OutputName::Made);
