/*
 * Sorts the entries of the contents document into the run's lists and writes XML documents to
 * disk. An entry with a url goes into contentsFiles, which reportOrphanedFiles checks links
 * against; analysed pages also join htmlPages or doxygenPages, while files marked as not analysed
 * are copied during the walk itself.
 */
#include "doctools/DocumentationRun.h"
#include "doctools/HtmlText.h"
#include "doctools/OutputFile.h"

void DocumentationRun::processContentsEntries(QDomNode node)
{
    // Entries are taken in document order, which is the order the pages are processed in;
    // grouping elements without a url only contribute what they hold.
    const QDomNode stop = node.parentNode();
    for (QDomNode current = node; !current.isNull();) {
        const QDomElement entry = current.toElement();
        if (!entry.isNull() && entry.hasAttribute(QStringLiteral("url"))) {
            // The leading slash gives the root-relative form that rewriteLinks records, so url
            // "a/b.html" becomes "/a/b.html" and matches a link to that page.
            const QString path = QLatin1Char('/') + entry.attribute(QStringLiteral("url"));
            if (entry.attribute(QStringLiteral("copy")).toLower() == QLatin1String("no")) {
                appendIfAbsent(contentsFiles, seenContentsFiles, path);
            } else if (entry.attribute(QStringLiteral("pagrell_analyze"))
                == QLatin1String("false")) {
                copyIfNewer(path);
                appendIfAbsent(contentsFiles, seenContentsFiles, path);
            } else {
                appendIfAbsent(contentsFiles, seenContentsFiles, path);
                const bool doxygen
                    = entry.attribute(QStringLiteral("pagrell_filter")) == QLatin1String("doxygen");
                if (doxygen)
                    appendIfAbsent(doxygenPages, seenDoxygenPages, path);
                else
                    appendIfAbsent(htmlPages, seenHtmlPages, path);
            }
        }
        QDomNode next = current.firstChild();
        // Without a child, the walk climbs until an ancestor has a next sibling; ending at stop
        // keeps it from running on past the parent of the starting node.
        for (QDomNode up = current; next.isNull() && !up.isNull() && up != stop;
             up = up.parentNode())
            next = up.nextSibling();
        current = next;
    }
}

bool writeXmlFile(const QString& path, const QDomDocument& document, QString* cause)
{
    // Characters are converted after serialising, because toString would escape the '&' of a
    // reference placed in the document beforehand.
    return writeOutputFile(path, asciiBytes(document.toString(1)), OutputName::Made, cause)
        == WriteResult::Written;
}
