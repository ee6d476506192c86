/*
 * Loads an XML document and carries out the preprocessing elements in it, leaving the result in
 * processed. load() and parseSource() parse, then start processConditionals() on the document
 * node; that walks a row of siblings, descends through processContent() and calls include() to
 * graft in other files. Names are looked up in variables, which outlasts a run, and in the macros
 * map passed down the calls. openFiles holds the chain of files being processed, and nesting the
 * recursion depth.
 */
#include "core/XmlPP.h"

#include "core/EscapedList.h"
#include "core/MacroTable.h"
#include "core/OwnFolder.h"
#include "core/ProductIdentity.h"
#include "core/XmlNesting.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTextStream>
#include <QtDebug>

namespace {

// Deeper content than this is left unprocessed: every level costs a stack frame, and
// includes add the levels of the included file to those of the including one.
constexpr int maxNesting = 512;

const QString warningPrefix = QStringLiteral("XmlPP::processConditionals(): ");

void warn(const QString& text)
{
    qWarning().noquote() << warningPrefix + text;
}

// The file's text in the local 8-bit encoding; a byte-order mark selects UTF-16.
QString readText(QByteArray bytes)
{
    // The buffer needs an array it may modify, hence the parameter by value. The result is already
    // decoded, so an encoding named in the XML declaration plays no part when it is parsed.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    QTextStream stream(&file);
    stream.setEncoding(QStringConverter::System);
    stream.setAutoDetectUnicode(true);
    return stream.readAll();
}

// Empty entries are skipped, so no list contains an empty value. Entries are not trimmed: "a, b"
// holds " b" with its space.
QStringList commaList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString directoryOf(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : fileName.left(slash);
}

// Moves source's children, in order, to directly after node, removes node and returns
// the node that followed it, so the moved children are not visited again.
QDomNode replaceByChildren(QDomNode node, QDomNode source)
{
    const QDomNode next = node.nextSibling();
    QDomNode parent = node.parentNode();
    // node is the first insertion point, so it is removed last, and any of its children outside
    // source go with it. For an if element holding a and b and followed by c, the row becomes a,
    // b, c, and c is returned.
    QDomNode after = node;
    for (QDomNode child = source.firstChild(); !child.isNull();) {
        // Read before the move, after which the child has a different next sibling.
        const QDomNode following = child.nextSibling();
        parent.insertAfter(child, after);
        after = child;
        child = following;
    }
    parent.removeChild(node);
    return next;
}

} // namespace

XmlPP::XmlPP()
{
    // nameValue() looks here before the macros, so a macro cannot override these names;
    // setVariable() and a define element can.
    variables.insert(QStringLiteral("ide"), QString::fromLatin1(productShortName()));
    variables.insert(QStringLiteral("platform"), QString::fromLatin1(platformName()));
    variables.insert(QStringLiteral("release"), QString::fromLatin1(releaseNumber()));
    variables.insert(QStringLiteral("build"), QStringLiteral("RELEASE"));
    variables.insert(QStringLiteral("host"), QStringLiteral("WIN32"));
}

XmlPP::~XmlPP() = default;

namespace {

// A document nested deeper than any of the system's files is refused before the DOM parser
// builds it, as the parser refuses a syntax error.
bool refuseDeepNesting(
    const XmlNestingError& error, QString* errorMessage, int* errorLine, int* errorColumn)
{
    if (errorMessage)
        *errorMessage = error.message;
    if (errorLine)
        *errorLine = error.line;
    if (errorColumn)
        *errorColumn = error.column;
    return false;
}

} // namespace

bool XmlPP::setContent(
    QDomDocument& doc, const QString& text, QString* errorMessage, int* errorLine, int* errorColumn)
{
    XmlNestingError nesting;
    if (!xmlNestingWithin(text, &nesting))
        return refuseDeepNesting(nesting, errorMessage, errorLine, errorColumn);
    return doc.setContent(text, errorMessage, errorLine, errorColumn);
}

bool XmlPP::setSourceContent(QDomDocument& doc, const QByteArray& source, QString* errorMessage,
    int* errorLine, int* errorColumn)
{
    XmlNestingError nesting;
    if (!xmlNestingWithin(source, &nesting))
        return refuseDeepNesting(nesting, errorMessage, errorLine, errorColumn);
    // The bytes reach the parser undecoded, so the document's own encoding declaration counts
    // here, unlike in setContent().
    return doc.setContent(source, errorMessage, errorLine, errorColumn);
}

bool XmlPP::parseSource(const QByteArray& source, const QString& fileName, QString* errorMessage,
    int* errorLine, int* errorColumn)
{
    if (!setSourceContent(processed, source, errorMessage, errorLine, errorColumn))
        return false;
    QMap<QString, QString> macros;
    // Lists the document itself as open, so that a file it includes cannot include it in turn.
    openFiles.append(QFileInfo(fileName).canonicalFilePath());
    processConditionals(processed, fileName, macros, false);
    openFiles.removeLast();
    return true;
}

bool XmlPP::load(const QString& fileName, const QString& definitions, bool expand,
    QString* errorMessage, int* errorLine, int* errorColumn)
{
    // The program's own files and the files they include are found by name: a FIFO or a
    // device under the name is refused rather than waited on or read without end.
    QByteArray file;
    // The reason for a file that cannot be read is asked for in refusal; errorMessage, errorLine
    // and errorColumn stay as the caller set them.
    if (!readOwnFile(fileName, &file, &refusal))
        return false;
    QMap<QString, QString> macros;
    if (!definitions.isEmpty())
        macros = mergeMacroMaps(macros, parseMacroList(splitEscapedList(definitions)));
    const QString text = readText(file);
    if (!setContent(processed, text, errorMessage, errorLine, errorColumn))
        return false;
    openFiles.append(QFileInfo(fileName).canonicalFilePath());
    processConditionals(processed, fileName, macros, expand);
    openFiles.removeLast();
    return true;
}

void XmlPP::setVariable(const QString& name, const QString& value)
{
    variables.insert(name, value);
}

void XmlPP::expandAttributeMacros(QDomNode node, const QMap<QString, QString>& macros)
{
    if (!node.isElement())
        return;
    QDomNamedNodeMap attributes = node.attributes();
    for (int i = 0; i < attributes.count(); ++i) {
        QDomAttr attribute = attributes.item(i).toAttr();
        // The attribute is a handle to the node in the tree, so setting it changes the document.
        // Text nodes are not expanded.
        attribute.setValue(MacroTable::expandMacros(macros, attribute.value()));
    }
}

QString XmlPP::nameValue(const QString& name, const QMap<QString, QString>& macros) const
{
    // A variable hides a macro of the same name even when its value is empty. An unknown name
    // gives an empty text, which matches no comma list, so if fails and ifnot holds.
    const auto found = variables.constFind(name);
    if (found != variables.constEnd())
        return found.value();
    return macros.value(name);
}

void XmlPP::processContent(
    QDomNode node, const QString& fileName, QMap<QString, QString>& macros, bool expand)
{
    if (node.isNull())
        return;
    // The subtree stays in the document with its directives not carried out, and the walk goes on
    // with the rest.
    if (nesting >= maxNesting) {
        warn(QStringLiteral("elements nested too deeply in ") + fileName);
        return;
    }
    ++nesting;
    processConditionals(node, fileName, macros, expand);
    --nesting;
}

// Handles node and the siblings after it. Each round picks an outcome, applies it and moves
// current on; the next sibling is fetched before a node is taken out, since a removed node has
// none.
void XmlPP::processConditionals(
    QDomNode node, const QString& fileName, QMap<QString, QString>& macros, bool expand)
{
    QDomNode current = node;
    while (!current.isNull()) {
        // Done before the tests, so a directive's own attributes may contain macros.
        if (expand)
            expandAttributeMacros(current, macros);
        const QDomElement element = current.toElement();
        const QString tag = element.isNull() ? QString() : element.tagName();
        Outcome outcome = Outcome::Content;
        QDomNode source = current;

        if (tag == QLatin1String("if") || tag == QLatin1String("ifnot")) {
            const QDomNamedNodeMap attributes = element.attributes();
            if (attributes.count() == 1) {
                const QDomAttr attribute = attributes.item(0).toAttr();
                // The attribute's name is the name looked up, and its value lists the accepted
                // values: build="DEBUG,RELEASE" holds while build is RELEASE, as the constructor
                // sets it.
                const bool holds
                    = commaList(attribute.value()).contains(nameValue(attribute.name(), macros));
                const bool keep = tag == QLatin1String("if") ? holds : !holds;
                outcome = keep ? Outcome::Keep : Outcome::Drop;
            } else {
                // The outcome stays Content: the element remains and its children are still
                // processed.
                warn(QStringLiteral("one condition required for <if[not]>"));
            }
        } else if (tag == QLatin1String("ifdef") || tag == QLatin1String("ifndef")) {
            const QString name = element.attribute(QStringLiteral("name"));
            // Presence counts, not the value: a name defined as empty passes here, though an if on
            // it fails.
            const bool defined = variables.contains(name) || macros.contains(name);
            const bool keep = tag == QLatin1String("ifdef") ? defined : !defined;
            outcome = keep ? Outcome::Keep : Outcome::Drop;
        } else if (tag == QLatin1String("switch")) {
            const QString value = nameValue(element.attribute(QStringLiteral("name")), macros);
            QDomElement chosen;
            QDomElement fallback;
            for (QDomNode child = element.firstChild(); !child.isNull();
                 child = child.nextSibling()) {
                const QDomElement candidate = child.toElement();
                if (candidate.isNull())
                    continue;
                if (candidate.tagName() == QLatin1String("case")) {
                    // The first matching case wins. A default is noted where it stands but used
                    // after the loop, so it may come before the cases.
                    if (commaList(candidate.attribute(QStringLiteral("value"))).contains(value)) {
                        chosen = candidate;
                        break;
                    }
                } else if (candidate.tagName() == QLatin1String("default")) {
                    fallback = candidate;
                }
            }
            if (chosen.isNull())
                chosen = fallback;
            if (chosen.isNull()) {
                outcome = Outcome::Drop;
            } else {
                outcome = Outcome::Keep;
                source = chosen;
            }
        } else if (tag == QLatin1String("include")) {
            outcome = include(current, source, fileName, macros, expand);
        } else if (tag == QLatin1String("define")) {
            // Takes effect for what is processed from here on, in other files too, and stays in
            // variables after the run.
            if (element.hasAttribute(QStringLiteral("name"))
                && element.hasAttribute(QStringLiteral("value")))
                setVariable(element.attribute(QStringLiteral("name")),
                    element.attribute(QStringLiteral("value")));
            else
                warn(QStringLiteral("missing name and/or value in <define>"));
            outcome = Outcome::Drop;
        } else if (tag == QLatin1String("expand_definition")) {
            const QString name = element.attribute(QStringLiteral("name"));
            QString value = variables.value(name);
            // Unlike in nameValue(), an empty variable lets the macro through; with both empty the
            // element is removed.
            if (value.isEmpty())
                value = macros.value(name);
            const QDomNode next = current.nextSibling();
            QDomNode parent = current.parentNode();
            if (value.isEmpty())
                parent.removeChild(current);
            else
                parent.replaceChild(processed.createTextNode(value), current);
            current = next;
            continue;
        }

        switch (outcome) {
        case Outcome::Done:
            break;
        case Outcome::Drop: {
            const QDomNode next = current.nextSibling();
            current.parentNode().removeChild(current);
            current = next;
            break;
        }
        case Outcome::Content:
            processContent(current.firstChild(), fileName, macros, expand);
            current = current.nextSibling();
            break;
        case Outcome::Keep: {
            processContent(current.firstChild(), fileName, macros, expand);
            current = replaceByChildren(current, source);
            break;
        }
        }
    }
}

// Handles the include element in current. On success current becomes the included
// root. Returns Done when current has been dealt with and replaced by its successor.
XmlPP::Outcome XmlPP::include(QDomNode& current, QDomNode& source, const QString& fileName,
    QMap<QString, QString>& macros, bool expand)
{
    const QDomElement element = current.toElement();
    if (!element.hasAttribute(QStringLiteral("filename"))) {
        warn(QStringLiteral("missing filename in <include>"));
        return Outcome::Content;
    }
    // Relative to the including file. Nested includes get path as their fileName, so they resolve
    // against the folder of the file they stand in.
    const QString path
        = directoryOf(fileName) + QLatin1Char('/') + element.attribute(QStringLiteral("filename"));
    QByteArray file;
    QString why;
    if (!readOwnFile(path, &file, &why)) {
        warn(QStringLiteral("couldn't open include file ") + path
            + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
        return Outcome::Content;
    }
    const QString canonicalPath = QFileInfo(path).canonicalFilePath();
    // openFiles is a chain, not a history: A may include B twice in a row, but A including B
    // including A is refused. Canonical paths make different spellings of one file compare equal.
    if (openFiles.contains(canonicalPath)) {
        warn(QStringLiteral("recursive include of ") + path);
        return Outcome::Content;
    }
    const bool noRoot = element.hasAttribute(QStringLiteral("no_root"));
    includedDocuments.append(QDomDocument());
    QDomDocument& included = includedDocuments.last();
    QString message;
    int line = 0;
    int column = 0;
    if (!setContent(included, readText(file), &message, &line, &column)) {
        warn(QStringLiteral("error \"%1\" in include file %2 line:%3 column:%4")
                 .arg(message, path, QString::number(line), QString::number(column)));
        // With no_root the include element gives way to its own children, as fallback content;
        // otherwise it stays in place around them.
        return noRoot ? Outcome::Keep : Outcome::Content;
    }

    QDomElement root = included.documentElement();
    if (root.isNull()) {
        // A parsed document without an element (only a declaration or comments) has
        // nothing to put in the include's place.
        const QDomNode next = current.nextSibling();
        current.parentNode().removeChild(current);
        current = next;
        return Outcome::Done;
    }
    // Grafted in before processing, so that the root already has the parent and siblings that
    // replaceByChildren() and the step to the next node need.
    current.parentNode().replaceChild(root, current);
    current = root;
    source = root;

    openFiles.append(canonicalPath);
    if ((expand || element.hasAttribute(QStringLiteral("expand_macros")))
        && element.hasAttribute(QStringLiteral("macros"))) {
        QString list = element.attribute(QStringLiteral("macros"));
        list.remove(QLatin1Char('\n'));
        // A map of its own, so the list applies to the included file and those below it. Without a
        // macros attribute, expand_macros has no effect.
        QMap<QString, QString> merged
            = mergeMacroMaps(macros, parseMacroList(splitEscapedList(list)));
        // The root is not itself passed to processConditionals(), so its attributes are expanded
        // here, and a root named like a directive is not carried out.
        expandAttributeMacros(root, merged);
        processContent(root.firstChild(), path, merged, true);
    } else {
        if (expand)
            expandAttributeMacros(root, macros);
        processContent(root.firstChild(), path, macros, expand);
    }
    openFiles.removeLast();

    if (noRoot) {
        current = replaceByChildren(root, root);
    } else {
        current = root.nextSibling();
    }
    return Outcome::Done;
}
