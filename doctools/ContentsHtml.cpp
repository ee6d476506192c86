/*
 * Turns the contents document into nested HTML lists, and reports linked files that the contents
 * document does not name. createContentsHtml collects the lines through the recursive
 * writeContentsHtml, writes them, and with a template reads the file back, applies the template
 * and records its links. reportOrphanedFiles compares linkedPages with contentsFiles, so it has to
 * run after the entries are sorted and the pages' links are rewritten.
 */
#include "core/HException.h"
#include "doctools/DocumentationRun.h"
#include "doctools/HtmlText.h"
#include "doctools/OutputFile.h"

#include <QFileInfo>

namespace {

// A text node or XML comment converts to a null element and fails the test, as does a content
// element whose url and title are both empty.
bool startsList(const QDomNode& node)
{
    const QDomElement element = node.toElement();
    return !element.isNull() && element.tagName() == QLatin1String("content")
        && (!element.attribute(QStringLiteral("url")).isEmpty()
            || !element.attribute(QStringLiteral("title")).isEmpty());
}

// Only pages have a title element to look up; a PDF, or a file the contents file copies
// as it is or only lists, is named by its file name.
bool isPageEntry(const QDomElement& entry, const QString& url)
{
    // The first two tests match the branches of processContentsEntries that keep an entry out of
    // the page lists. The suffix is lowercased, so "Guide.PDF" counts as a PDF.
    return entry.attribute(QStringLiteral("copy")).toLower() != QLatin1String("no")
        && entry.attribute(QStringLiteral("pagrell_analyze")) != QLatin1String("false")
        && QFileInfo(url).suffix().toLower() != QLatin1String("pdf");
}

} // namespace

void DocumentationRun::createContentsHtml(const QDomDocument& contents, const QString& path,
    const QString& templateFile, const QString& target)
{
    report(QStringLiteral("Creating contents HTML file %1").arg(path));
    // writeContentsHtml reads the link target from this member at every level, so it is set before
    // the list is built.
    anchorTarget = target;
    QStringList lines { QStringLiteral("<html>"), QStringLiteral("  <body>") };
    writeContentsHtml(1, contents, lines);
    lines << QStringLiteral("  </body>") << QStringLiteral("</html>");
    QString cause;
    if (writeOutputFile(path, asciiBytes(lines.join(QLatin1Char('\n'))), OutputName::Named, &cause)
        != WriteResult::Written)
        throw HException(
            withCause(QStringLiteral("Cannot open ") + path + QStringLiteral(" for writing"), cause)
                .toStdString());

    // Without a template the plain list is the final file, and its links are not recorded.
    if (templateFile.isEmpty())
        return;
    report(QStringLiteral("Apply template to contents HTML file %1").arg(path));
    PageTemplate contentsPage;
    contentsPage.loadTemplate(templateFile);
    contentsPage.loadPage(path);
    contentsPage.apply();
    contentsPage.savePage(path, OutputName::Named);
    // Only to record what the templated file refers to, so that it is copied with the
    // pages; the file is not written again.
    rewriteLinks(contentsPage.document());
}

QString DocumentationRun::entryTitle(const QDomElement& entry, const QString& url)
{
    // A title in the contents document wins, so a page is opened only when its entry has none.
    QString title = entry.attribute(QStringLiteral("title"));
    if (!title.isEmpty())
        return title;
    if (!isPageEntry(entry, url)) {
        const QString name = QFileInfo(url).fileName();
        // A url ending in a slash, such as "docs/", has an empty file name and is shown whole.
        return name.isEmpty() ? url : name;
    }
    report(QStringLiteral("Getting title of ") + url);
    // A separate PageTemplate leaves the member pageTemplate, and the template it may hold,
    // untouched.
    PageTemplate page;
    page.loadPage(inputFile(url), true);
    title = page.title();
    return title.isEmpty() ? url : title;
}

void DocumentationRun::writeContentsHtml(int level, QDomNode node, QStringList& lines)
{
    if (node.isNull())
        return;
    // The document node and wrapper elements produce no list of their own: their children are
    // tried at the same level, so wrapping adds no indentation.
    if (!startsList(node)) {
        for (; !node.isNull(); node = node.nextSibling())
            writeContentsHtml(level, node.firstChild(), lines);
        return;
    }
    // Level 1 puts the list tags at 4 spaces and the items at 6; level 2 uses 8 and 10.
    const QString outer(4 * level, QLatin1Char(' '));
    const QString inner(4 * level + 2, QLatin1Char(' '));
    lines << outer + QStringLiteral("<ul>");
    for (; !node.isNull(); node = node.nextSibling()) {
        const QDomElement element = node.toElement();
        QString item;
        if (!element.isNull() && element.hasAttribute(QStringLiteral("url"))) {
            const QString url = element.attribute(QStringLiteral("url"));
            QString attributes = QStringLiteral("href=\"") + url + QLatin1Char('"');
            if (!anchorTarget.isEmpty())
                attributes += QStringLiteral(" target=\"") + anchorTarget + QLatin1Char('"');
            item = QStringLiteral("<li><a ") + attributes + QStringLiteral("><div id=\"content\">")
                + escapeHtmlEntities(entryTitle(element, url)) + QStringLiteral("</div></a>");
        } else if (!element.isNull() && element.hasAttribute(QStringLiteral("title"))) {
            item = QStringLiteral("<li><div id=\"content\">")
                + escapeHtmlEntities(element.attribute(QStringLiteral("title")))
                + QStringLiteral("</div>");
        } else {
            // A sibling with neither attribute gets no item, and its children are not visited.
            continue;
        }
        // An item with children stays open until the recursive call returns, so that the nested
        // list lies inside it.
        if (node.hasChildNodes()) {
            lines << inner + item;
            writeContentsHtml(level + 1, node.firstChild(), lines);
            lines << inner + QStringLiteral("</li>");
        } else {
            lines << inner + item + QStringLiteral("</li>");
        }
    }
    lines << outer + QStringLiteral("</ul>");
}

// Copies the linked files that exist but are not listed, and only warns about the rest. The copy
// is verbatim, so links inside such a file are not followed. A failed copy throws and ends the
// report.
void DocumentationRun::reportOrphanedFiles()
{
    report(QStringLiteral("\n\nORPHANED FILES REPORT\n\n"));
    for (qsizetype i = 0; i < linkedPages.size(); ++i) {
        const QString entry = linkedPages.at(i);
        if (listed(contentsFiles, seenContentsFiles, entry))
            continue;
        // A link to a folder names nothing to copy.
        if (QFileInfo(inputFile(entry)).isFile()) {
            report(QStringLiteral("%1 referenced by html files but not in contents.xml (copying "
                                  "file anyway)")
                       .arg(entry));
            // This may also place an image that copyImages could not, in which case copyIfNewer
            // takes it off unplacedImages.
            copyIfNewer(entry);
        } else {
            report(QStringLiteral("warning: %1 referenced by html files but not in contents.xml")
                       .arg(entry));
        }
    }
}
