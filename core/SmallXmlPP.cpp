/*
 * Parses an XML file into a small tree, then walks that tree once in document order, expanding
 * macros in attribute values and carrying out the directive elements in place. The walk recurses
 * into an element's content before that element is unwrapped, and each handler returns the node to
 * go on with, because the current one may have been destroyed. Values come from two places: the
 * macro map handed down through the calls, and the variables member, which define elements fill
 * and which stays visible after an included file ends. The stack of open files and the nesting
 * counter are shared by the including and included walks, so they must be pushed and popped in
 * pairs.
 */
#include "core/SmallXmlPP.h"

#include "core/EscapedList.h"
#include "core/MacroTable.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <utility>

namespace {

// Deeper content is left unprocessed: every level costs a stack frame, and includes
// add the levels of the included file to those of the including one.
constexpr int maxNesting = 512;

const QString warningPrefix = QStringLiteral("XmlPP::processConditionals(): ");

QString attributeText(const XMLElement* element, const char* name)
{
    return QString::fromLatin1(element->attribute(name));
}

QString tagText(const XMLElement* element)
{
    return QString::fromLatin1(element->tagName());
}

// Empty parts vanish but spaces are kept: "a,,b" gives "a" and "b", while "a, b" gives "a" and "
// b", which does not match "b".
QStringList commaList(const QString& text)
{
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Only '/' separates: "conf/main.xml" gives "conf", "main.xml" gives ".", and "/main.xml" gives an
// empty string, to which the caller's added '/' restores the top directory.
QString directoryOf(const QString& fileName)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QStringLiteral(".") : fileName.left(slash);
}

// The canonical path of a file named with 8-bit text (as the small model names them).
QString canonicalPath(const QString& latin1Path)
{
    return QFileInfo(QFile::decodeName(latin1Path.toLatin1())).canonicalFilePath();
}

} // namespace

XMLPP2::XMLPP2(bool keepText)
    : XMLDocument(keepText)
{
}

XMLPP2::~XMLPP2() = default;

// Only the parse decides the result: a tree whose directives removed everything, root included,
// still returns true. Null definitions count as an empty list.
bool XMLPP2::load(const char* fileName, const char* definitions)
{
    if (!XMLDocument::load(fileName))
        return false;
    QMap<QString, QString> macros
        = parseMacroList(QString::fromLatin1(definitions ? definitions : "")
                             .split(QLatin1Char(';'), Qt::SkipEmptyParts));
    const QString name = QString::fromLatin1(fileName);
    // The top file goes on the stack before the walk, so that a file including it again, directly
    // or through others, is recognised as recursive.
    openFiles.append(canonicalPath(name));
    processConditionals(root, name, macros, true);
    openFiles.removeLast();
    return true;
}

// Expands each attribute value in place, for example "$(dir)/x" to "src/x" when dir is src. A null
// value is treated as empty.
void XMLPP2::expandAttributeMacros(XMLElement* element, const QMap<QString, QString>& macros)
{
    const XMLAttributeList& attributes = element->attributes();
    for (std::size_t i = 0; i < attributes.size(); ++i) {
        const char* value = attributes[i].second.get();
        const QByteArray expanded
            = MacroTable::expandMacros(macros, QString::fromLatin1(value)).toLatin1();
        // Unchanged values are left alone, so new text is copied only where a macro really altered
        // something.
        if (expanded != QByteArray(value ? value : "")) {
            const char* name = attributes[i].first.get();
            // expanded is a local that dies at the end of this pass, so the element is given a
            // copy of its bytes.
            element->setAttribute(copyText(name, std::strlen(name)),
                copyText(expanded.constData(), static_cast<std::size_t>(expanded.size())));
        }
    }
}

// A variable set by define hides a macro of the same name. A name known to neither gives an empty
// string, which matches no entry of a comma list, since those lists hold no empty parts.
QString XMLPP2::nameValue(const QString& name, const QMap<QString, QString>& macros) const
{
    const auto found = variables.constFind(name);
    if (found != variables.constEnd())
        return found.value();
    return macros.value(name);
}

// Goes one level down. Null content returns before the depth test, so an empty element at the
// limit causes no warning; content beyond the limit stays in the tree with its directives not
// carried out.
void XMLPP2::processContent(
    XMLNode* node, const QString& fileName, QMap<QString, QString>& macros, bool expand)
{
    if (!node)
        return;
    if (nesting >= maxNesting) {
        warning(warningPrefix + QStringLiteral("elements nested too deeply in ") + fileName);
        return;
    }
    ++nesting;
    processConditionals(node, fileName, macros, expand);
    --nesting;
}

// Removes node from the tree, destroys it and returns the node that followed it.
XMLNode* XMLPP2::drop(XMLNode* node)
{
    // Read first, since node no longer exists when the walk needs its successor.
    XMLNode* next = node->next;
    if (node->parent)
        node->parent->removeChild(node);
    else if (root == node)
        root = nullptr;
    delete node;
    return next;
}

// Puts source's children in node's place, destroys node and returns the node that
// followed it. At the top, where only one node fits, the first element of the children
// becomes the root and the rest are destroyed.
XMLNode* XMLPP2::keep(XMLNode* node, XMLNode* source)
{
    // The moved children are not returned to the walk, so callers must have processed them before
    // calling this. source may be node itself or, for a switch, the chosen child inside it.
    XMLNode* next = node->next;
    XMLNode* children = source->firstChild;
    // The children now belong to their new place, not to the node being destroyed.
    source->firstChild = nullptr;
    if (node->parent) {
        // The children go in behind node while it still marks the position; only then is node
        // unlinked.
        node->parent->insertAfter(node, children);
        node->parent->removeChild(node);
    } else {
        XMLNode* newRoot = nullptr;
        while (children) {
            XMLNode* child = children;
            children = child->next;
            child->next = nullptr;
            child->parent = nullptr;
            if (!newRoot && dynamic_cast<XMLElement*>(child))
                newRoot = child;
            else
                delete child;
        }
        if (root == node)
            root = newRoot;
        else
            delete newRoot;
    }
    delete node;
    return next;
}

// Walks a sibling list, classifying each element as ordinary content, something to drop, or a
// wrapper to replace by its children. Nodes that are not elements are passed over.
void XMLPP2::processConditionals(
    XMLNode* node, const QString& fileName, QMap<QString, QString>& macros, bool expand)
{
    XMLNode* current = node;
    while (current) {
        auto* element = dynamic_cast<XMLElement*>(current);
        if (!element) {
            current = current->next;
            continue;
        }
        // Done before the tag is examined, so that a directive's own attributes, such as an
        // include's filename, may use macros.
        if (expand)
            expandAttributeMacros(element, macros);
        const QString tag = tagText(element);

        enum class Outcome { Content, Drop, Keep };
        Outcome outcome = Outcome::Content;
        XMLNode* source = current;

        if (tag == QLatin1String("if") || tag == QLatin1String("ifnot")) {
            // The attribute's name is the variable and its value the accepted list: with os set to
            // mac, os="linux,mac" holds. With no attribute or several, the element stays as
            // ordinary content after the warning.
            if (element->attributes().size() == 1) {
                const XMLAttribute& attribute = element->attributes().front();
                const bool holds
                    = commaList(QString::fromLatin1(attribute.second.get()))
                          .contains(nameValue(QString::fromLatin1(attribute.first.get()), macros));
                const bool keepIt = tag == QLatin1String("if") ? holds : !holds;
                outcome = keepIt ? Outcome::Keep : Outcome::Drop;
            } else {
                warning(warningPrefix + QStringLiteral("one condition required for <if[not]>"));
            }
        } else if (tag == QLatin1String("ifdef") || tag == QLatin1String("ifndef")) {
            const QString name = attributeText(element, "name");
            const bool defined = variables.contains(name) || macros.contains(name);
            const bool keepIt = tag == QLatin1String("ifdef") ? defined : !defined;
            outcome = keepIt ? Outcome::Keep : Outcome::Drop;
        } else if (tag == QLatin1String("switch")) {
            const QString value = nameValue(attributeText(element, "name"), macros);
            XMLNode* chosen = nullptr;
            XMLNode* fallback = nullptr;
            // The first matching case wins, even when a default stands before it. Among several
            // defaults the last one seen is the fallback, and with neither the whole switch is
            // dropped.
            for (XMLNode* child = element->firstChild; child; child = child->next) {
                const auto* candidate = dynamic_cast<const XMLElement*>(child);
                if (!candidate)
                    continue;
                const QString childTag = tagText(candidate);
                if (childTag == QLatin1String("case")) {
                    if (commaList(attributeText(candidate, "value")).contains(value)) {
                        chosen = child;
                        break;
                    }
                } else if (childTag == QLatin1String("default")) {
                    fallback = child;
                }
            }
            if (!chosen)
                chosen = fallback;
            if (chosen) {
                outcome = Outcome::Keep;
                // Keeping the chosen child's children in place of the switch removes both wrappers
                // at once. The pointer survives the content pass below, because case and default
                // elements are handled there as ordinary content and not destroyed.
                source = chosen;
            } else {
                outcome = Outcome::Drop;
            }
        } else if (tag == QLatin1String("include")) {
            current = include(element, fileName, macros, expand);
            continue;
        } else if (tag == QLatin1String("define")) {
            if (element->hasAttribute("name") && element->hasAttribute("value"))
                variables.insert(attributeText(element, "name"), attributeText(element, "value"));
            else
                warning(warningPrefix + QStringLiteral("missing name and/or value in <define>"));
            // The element goes away even when it was incomplete. A stored value applies from here
            // on in document order, replacing an earlier one of the same name.
            outcome = Outcome::Drop;
        }

        switch (outcome) {
        case Outcome::Drop:
            current = drop(current);
            break;
        case Outcome::Content:
            processContent(current->firstChild, fileName, macros, expand);
            current = current->next;
            break;
        case Outcome::Keep:
            processContent(current->firstChild, fileName, macros, expand);
            current = keep(current, source);
            break;
        }
    }
}

// Handles an include element and returns the node to continue with.
XMLNode* XMLPP2::include(
    XMLElement* element, const QString& fileName, QMap<QString, QString>& macros, bool expand)
{
    if (!element->hasAttribute("filename")) {
        warning(warningPrefix + QStringLiteral("missing filename in <include>"));
        processContent(element->firstChild, fileName, macros, expand);
        return element->next;
    }
    // Names are relative to the including file, not the current directory: "parts/a.xml" in
    // "conf/main.xml" becomes "conf/parts/a.xml".
    const QString path
        = directoryOf(fileName) + QLatin1Char('/') + attributeText(element, "filename");
    const bool noRoot = element->hasAttribute("no_root");

    const QString canonical = canonicalPath(path);
    bool loaded = false;
    bool recursive = false;
    // Loading puts its result in root, so the including tree's root is set aside here and put back
    // afterwards.
    XMLNode* previousRoot = root;
    // Only files still open count, so one file may be included twice in a row, but not from within
    // itself. A missing file has an empty canonical path; it skips this test and is reported as a
    // failed load.
    if (!canonical.isEmpty() && openFiles.contains(canonical)) {
        recursive = true;
    } else {
        // The included file's own doctype must not replace this document's.
        XMLText ownDoctype = std::move(doctype);
        // The base class load only parses. This class's own load would start a separate walk with
        // a fresh macro map.
        loaded = XMLDocument::load(path.toLatin1().constData());
        doctype = std::move(ownDoctype);
    }
    XMLNode* included = loaded ? root : nullptr;
    root = previousRoot;

    if (recursive)
        warning(warningPrefix + QStringLiteral("recursive include of ") + path);
    else if (!loaded)
        warning(warningPrefix
            + QStringLiteral("error \"%1\" in include file %2 line:%3")
                  .arg(QString::fromLatin1(errorText)
                          + (readRefusal.empty()
                                  ? QString()
                                  : QStringLiteral(": ") + QString::fromStdString(readRefusal)),
                      path, QString::number(errorLine)));
    // The include's own content serves as the fallback. With no_root it replaces the element;
    // otherwise the include element stays around it.
    if (!loaded) {
        processContent(element->firstChild, fileName, macros, expand);
        return noRoot ? keep(element, element) : element->next;
    }
    // An empty file: nothing takes the include element's place.
    if (!included)
        return drop(element);

    // The included root takes the include element's place.
    if (element->parent)
        element->parent->replaceChild(element, included);
    else if (root == element)
        root = included;
    // The walk continues from this link, and keep() reads it too, so it must lead to whatever
    // followed the include element before that element is deleted.
    included->next = element->next;

    openFiles.append(canonical);
    auto* includedElement = dynamic_cast<XMLElement*>(included);
    // The merged map is local: it reaches the included file and whatever that includes, while the
    // siblings after the include still see the caller's macros.
    if ((expand || element->hasAttribute("expand_macros")) && element->hasAttribute("macros")) {
        QString list = attributeText(element, "macros");
        list.remove(QLatin1Char('\n'));
        QMap<QString, QString> merged
            = mergeMacroMaps(macros, parseMacroList(splitEscapedList(list)));
        // The content pass starts at the root's children, so the root's own attributes have to be
        // expanded separately.
        if (includedElement)
            expandAttributeMacros(includedElement, merged);
        processContent(included->firstChild, path, merged, true);
    } else {
        if (expand && includedElement)
            expandAttributeMacros(includedElement, macros);
        processContent(included->firstChild, path, macros, expand);
    }
    openFiles.removeLast();

    // The include element is out of the tree; its own content goes with it.
    delete element;
    // The content has been processed by now, so unwrapping the included root can hand the walk
    // straight to the node after it.
    if (noRoot)
        return keep(included, included);
    return included->next;
}
