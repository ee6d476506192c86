/*
 * Fills a copy of a loaded XHTML template with parts taken out of the current page, and reads and
 * writes the files around that step. loadTemplate has to come before apply, which throws without a
 * template; loadPage supplies the page that apply draws from and replaces with the result, and
 * savePage writes whichever page is current. applyNodes walks the copy and passes import elements
 * to applyImport, which looks their parts up with findElement. Parts are moved, not copied, so a
 * document handle taken before apply still points at the old tree, now lacking them.
 */
#include "doctools/PageTemplate.h"

#include "core/HException.h"
#include "core/OwnFolder.h"
#include "doctools/HtmlText.h"
#include "doctools/OutputFile.h"
#include "doctools/PageXml.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace {

[[noreturn]] void fail(const QString& message)
{
    throw HException(message.toStdString());
}

bool isSelfOrAncestor(const QDomNode& candidate, QDomNode node)
{
    // Climbs towards the root starting with node itself, so an import whose own description
    // matches itself is caught too.
    for (; !node.isNull(); node = node.parentNode()) {
        if (node == candidate)
            return true;
    }
    return false;
}

// The node itself when it already belongs to the document, otherwise a deep copy made for
// it with the original taken out of its own tree: either way the node moves.
QDomNode moveInto(QDomDocument& document, QDomNode node)
{
    if (node.ownerDocument() == document)
        return node;
    const QDomNode copy = document.importNode(node, true);
    // importNode leaves its argument where it was. Without this removal a later import asking for
    // the same part would find it in the page again.
    node.parentNode().removeChild(node);
    return copy;
}

} // namespace

PageTemplate::PageTemplate(const QDate& today)
{
    // Not zero-padded: the fifth of a month gives "5".
    macros.insert(QStringLiteral("Day"), QString::number(today.day()));
    // English month names, whatever the locale of the machine that builds the help.
    macros.insert(
        QStringLiteral("Month"), QLocale::c().monthName(today.month(), QLocale::LongFormat));
    macros.insert(QStringLiteral("Year"), QString::number(today.year()));
}

void PageTemplate::loadTemplate(const QString& fileName)
{
    // loadXmlFile throws before the assignment, so a failed load leaves the former template and
    // its time in place together.
    templateDocument = loadXmlFile(fileName);
    templateModified = QFileInfo(fileName).lastModified();
}

void PageTemplate::loadPage(const QString& fileName, bool found)
{
    pageDocument = loadXmlFile(fileName, found);
}

void PageTemplate::savePage(const QString& fileName, OutputName name) const
{
    saveHtmlFile(fileName, pageDocument, name);
}

QString PageTemplate::title() const
{
    // The empty attribute value makes findElement match on the name alone.
    const QDomNode found = findElement(pageDocument, QStringLiteral("title"), QString(), QString());
    return found.isNull() ? QString() : found.toElement().text();
}

void PageTemplate::apply()
{
    if (!hasTemplate())
        fail(QStringLiteral("no template file loaded"));
    // Keeps the old page's tree alive once pageDocument is reassigned; the imports draw from it.
    const QDomDocument source = pageDocument;
    // Filling consumes the import and macro elements, so it works on a deep clone and leaves the
    // template intact for the next page.
    pageDocument = templateDocument.cloneNode(true).toDocument();
    applyNodes(pageDocument, source);
}

void PageTemplate::applyNodes(QDomNode node, const QDomDocument& source)
{
    while (!node.isNull()) {
        // Read before node is handled: a replaced or removed node has no siblings left, and the
        // walk would end early.
        const QDomNode next = node.nextSibling();
        QDomElement element = node.toElement();
        if (!element.isNull() && element.tagName() == QLatin1String("import")) {
            applyImport(element, source);
        } else if (!element.isNull() && element.tagName() == QLatin1String("macro")) {
            // A macro whose name is not in the map is removed and leaves no text behind.
            const auto macro = macros.constFind(element.attribute(QStringLiteral("name")));
            QDomNode parent = element.parentNode();
            if (macro != macros.constEnd())
                parent.replaceChild(pageDocument.createTextNode(macro.value()), element);
            else
                parent.removeChild(element);
        }
        // What an import or a macro brought in is not searched again; a replaced element
        // still holds its own children.
        applyNodes(node.firstChild(), source);
        node = next;
    }
}

void PageTemplate::applyImport(QDomElement import, const QDomDocument& source)
{
    const QString type = import.attribute(QStringLiteral("element_type"));
    const QString attributeName = import.attribute(QStringLiteral("attribute_name"));
    const QString attributeValue = import.attribute(QStringLiteral("attribute_value"));
    // The page is searched first and the template copy second, so a part the page lacks can still
    // be moved in from elsewhere in the template.
    QDomNode found = findElement(source, type, attributeName, attributeValue);
    if (found.isNull())
        found = findElement(pageDocument, type, attributeName, attributeValue);
    // An element of the template around the import cannot move into it: that would make
    // the tree a cycle.
    if (!found.isNull() && isSelfOrAncestor(found, import))
        found = QDomNode();
    QDomNode parent = import.parentNode();
    if (found.isNull()) {
        parent.removeChild(import);
    } else if (!import.attribute(QStringLiteral("import_root")).isEmpty()) {
        // Any non-empty import_root value selects this branch, which puts in the found element
        // itself instead of its children.
        parent.replaceChild(moveInto(pageDocument, found), import);
    } else {
        // Replacing a node with a fragment inserts the fragment's children in order: for a found
        // <div>a<b/>c</div>, the import gives way to a, <b/> and c.
        QDomDocumentFragment fragment = pageDocument.createDocumentFragment();
        for (QDomNode child = found.firstChild(); !child.isNull();) {
            // Fetched first because moving child unlinks it from its siblings.
            const QDomNode following = child.nextSibling();
            fragment.appendChild(moveInto(pageDocument, child));
            child = following;
        }
        parent.replaceChild(fragment, import);
        // The children are gone by now, so the emptied element goes as well; otherwise it would
        // stay in the page when it came from the template copy, or be matched by a later import.
        found.parentNode().removeChild(found);
    }
}

QDomNode findElement(const QDomNode& start, const QString& name, const QString& attributeName,
    const QString& attributeValue)
{
    for (QDomNode node = start; !node.isNull(); node = node.nextSibling()) {
        // A node is tested before its descendants, so of two nested matches the outer one is
        // returned.
        if (node.nodeName() == name) {
            const QDomElement element = node.toElement();
            if (attributeValue.isEmpty()
                || (!element.isNull() && element.hasAttribute(attributeName)
                    && element.attribute(attributeName) == attributeValue))
                return node;
        }
        const QDomNode found = findElement(node.firstChild(), name, attributeName, attributeValue);
        if (!found.isNull())
            return found;
    }
    return QDomNode();
}

QDomDocument loadXmlFile(const QString& fileName, bool found)
{
    PageXmlPP preprocessor;
    QByteArray source;
    if (found) {
        QString why;
        // The limit is the largest qint64, so in practice size is no reason to refuse a page.
        if (!readOwnFile(fileName, &source, &why, std::numeric_limits<qint64>::max()))
            fail(QStringLiteral("cannot open xml file ") + fileName
                + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    } else {
        QFile file(fileName);
        if (!file.open(QIODevice::ReadOnly))
            fail(QStringLiteral("cannot open xml file ") + fileName);
        source = file.readAll();
    }
    QString message;
    int line = 0;
    int column = 0;
    // Line and column stay 0 in the message when the parser sets no position.
    if (!preprocessor.parseSource(source, fileName, &message, &line, &column))
        fail(QStringLiteral("Cannot load xml file: ") + fileName + QStringLiteral(" - ")
            + (message.isEmpty() ? QStringLiteral("No error") : message) + QStringLiteral(", line ")
            + QString::number(line) + QStringLiteral(", col ") + QString::number(column));
    return preprocessor.document();
}

QByteArray htmlFileBytes(const QDomDocument& document)
{
    QString text = document.toString(2);
    // These replacements follow toString, which would have escaped their ampersands, and precede
    // asciiBytes, which would write the no-break space as a number instead of &nbsp;.
    text.replace(QChar(0x2014), QStringLiteral("&#8212;"));
    text.replace(QChar(0x2019), QStringLiteral("&#8217;"));
    text.replace(QChar(0x0095), QStringLiteral("&#149;"));
    text.replace(QChar(0x00A0), QStringLiteral("&nbsp;"));
    return asciiBytes(text);
}

void saveHtmlFile(const QString& fileName, const QDomDocument& document, OutputName name)
{
    QString cause;
    // fail does not return, so the error cases cannot run into one another.
    switch (writeOutputFile(fileName, htmlFileBytes(document), name, &cause)) {
    case WriteResult::Written:
        break;
    case WriteResult::CannotOpen:
        fail(withCause(QStringLiteral("cannot open ") + fileName, cause));
    case WriteResult::CannotWrite:
        fail(withCause(QStringLiteral("cannot write ") + fileName, cause));
    }
}
