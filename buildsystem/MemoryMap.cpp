/*
 * Reads an XML memory map into a tree of MemoryMapElement nodes, puts imported files in place of
 * the Import elements under the root, and computes the addresses. Loading always runs in that
 * order, because imported elements need addresses too. An imported root keeps the Import element
 * it displaced, which lets save write the Import back and isUpToDate find the imported file. The
 * shared cache holds one document for each path and reads it again once isUpToDate fails.
 */
#include "buildsystem/MemoryMap.h"

#include "core/GlobalMacros.h"
#include "core/NumberFormat.h"
#include "core/Path.h"

#include <QDebug>
#include <QFileInfo>
#include <QMap>

#include <cstring>
#include <memory>

namespace {

// Indexed by MemoryMapElement::Kind, so the order must match the enum from MemorySegment to
// Processor. Names are turned into kinds by their position here as well.
const char* const kindNames[] = { "MemorySegment", "Register", "ProgramSection", "Root",
    "RegisterGroup", "BitField", "Processor" };

// The copy outlives the temporary byte array. Characters outside Latin-1 do not survive the
// conversion.
char* latin1Copy(const QString& text)
{
    const QByteArray bytes = text.toLatin1();
    return copyText(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

std::uint32_t parseNumber(const QString& text)
{
    return static_cast<std::uint32_t>(parseInteger(text.toLatin1().constData()));
}

// 256 becomes "0x100".
QString hexText(std::uint32_t value)
{
    return QStringLiteral("0x") + QString::number(value, 16);
}

QString expandGlobal(const QString& text)
{
    return MacroTable::expandMacros(globalMacroTable.macroMapWithGlobals(true), text);
}

// An element of the wanted kind is taken without looking inside it, so one of the same kind nested
// in it is not listed; elements of other kinds are searched through. Since the recursion fills the
// same list, atFront reverses the whole document order: A, B, C come out as C, B, A.
void collect(MemoryMapElement* element, MemoryMapElement::Kind kind, bool atFront,
    MemoryMapElementList& list)
{
    for (; element; element = element->nextElement()) {
        if (element->kind() == kind) {
            if (atFront)
                list.prepend(element);
            else
                list.append(element);
        } else {
            collect(element->firstChildElement(), kind, atFront, list);
        }
    }
}

MemoryMapElement* asElement(XMLNode* node)
{
    return dynamic_cast<MemoryMapElement*>(node);
}

// The first node from node on (itself, then its siblings) that is a memory map element.
MemoryMapElement* firstElementFrom(XMLNode* node)
{
    for (; node; node = node->next) {
        if (MemoryMapElement* e = asElement(node))
            return e;
    }
    return nullptr;
}

} // namespace

// A null tag counts as an empty one. A tag outside kindNames, such as Import, gives NoKind but
// keeps its text, by which resolveImports finds it.
MemoryMapElement::MemoryMapElement(const char* tagName)
    : XMLElement(copyText(tagName ? tagName : "", tagName ? std::strlen(tagName) : 0))
    , elementKind(kindFromName(QString::fromLatin1(tagName ? tagName : "")))
{
}

MemoryMapElement::MemoryMapElement(Kind kind)
    : MemoryMapElement(kind >= MemorySegment && kind <= Processor ? kindNames[kind] : "")
{
    elementKind = kind;
}

// Copies the tag, kind, address and attributes, but neither the children nor the links into the
// tree; cloneElement adds the children.
MemoryMapElement::MemoryMapElement(const MemoryMapElement& other)
    : MemoryMapElement(other.tagName())
{
    // setKindFromName can change the kind without changing the tag, so the kind derived from the
    // tag may differ from the other element's.
    elementKind = other.elementKind;
    elementAddress = other.elementAddress;
    for (const XMLAttribute& a : other.attributes()) {
        const char* n = a.first.get();
        const char* v = a.second.get() ? a.second.get() : "";
        XMLElement::setAttribute(copyText(n, std::strlen(n)), copyText(v, std::strlen(v)));
    }
}

MemoryMapElement::~MemoryMapElement()
{
    // The displaced Import element is outside the tree while it is held here, so deleting the tree
    // would not reach it otherwise.
    delete importElement;
}

// Clears only this element's own links. A parent or sibling that points here still does, and the
// children are not freed.
void MemoryMapElement::unlink()
{
    parent = nullptr;
    next = nullptr;
    firstChild = nullptr;
}

QString MemoryMapElement::kindName(int kind)
{
    return kind >= MemorySegment && kind <= Processor ? QString::fromLatin1(kindNames[kind])
                                                      : QString();
}

QString MemoryMapElement::kindName() const
{
    return kindName(elementKind);
}

MemoryMapElement::Kind MemoryMapElement::kindFromName(const QString& tag)
{
    for (int k = MemorySegment; k <= Processor; ++k) {
        if (tag == QLatin1String(kindNames[k]))
            return static_cast<Kind>(k);
    }
    return NoKind;
}

// An unknown name leaves the kind as it was.
void MemoryMapElement::setKindFromName(const QString& text)
{
    const Kind k = kindFromName(text);
    if (k != NoKind)
        elementKind = k;
}

// A missing attribute gives a null string, so isEmpty is true for a missing and for an empty one.
QString MemoryMapElement::attributeText(const char* name) const
{
    const char* value = attribute(name);
    return value ? QString::fromLatin1(value) : QString();
}

void MemoryMapElement::setAttribute(const QString& name, const QString& value)
{
    XMLElement::setAttribute(latin1Copy(name), latin1Copy(value));
}

void MemoryMapElement::setOrRemove(const char* name, const QString& value)
{
    if (value.isEmpty())
        removeAttribute(name);
    else
        setAttribute(QString::fromLatin1(name), value);
}

// The attribute is stored first because computeAddress reads it back. Only this element's address
// is renewed: children placed relative to it keep their old addresses until computeAddresses runs
// again.
void MemoryMapElement::setStart(const QString& text)
{
    setOrRemove("start", text);
    MemoryMapElement* up = parentElement();
    computeAddress(up ? up->address() : 0);
}

void MemoryMapElement::setStart(std::uint32_t value)
{
    setStart(hexText(value));
}

// An explicit size wins over the register type, and an element with neither has size 0.
std::uint32_t MemoryMapElement::sizeValue() const
{
    if (hasSize())
        return parseNumber(size());
    const char* type = attribute("register_type");
    if (!type)
        return 0;
    const QString t = QString::fromLatin1(type);
    if (t == QLatin1String("unsigned char") || t == QLatin1String("signed char"))
        return 1;
    // int is 16 bits wide on this processor, like short.
    if (t == QLatin1String("unsigned short") || t == QLatin1String("short")
        || t == QLatin1String("unsigned int") || t == QLatin1String("int"))
        return 2;
    if (t == QLatin1String("unsigned long") || t == QLatin1String("long")
        || t == QLatin1String("float"))
        return 4;
    // Any other type name counts as 8 bytes, "double" and "long long" as well as an unknown one.
    return 8;
}

// Text that begins with a digit is parsed and stored again in hexadecimal. Other text is stored as
// written, so it does not have to be a number yet.
void MemoryMapElement::setSize(const QString& text)
{
    if (text.isEmpty())
        removeAttribute("size");
    else if (text.at(0).isDigit())
        setSize(parseNumber(text));
    else
        setAttribute(QStringLiteral("size"), text);
}

void MemoryMapElement::setSize(std::uint32_t value)
{
    setAttribute(QStringLiteral("size"), hexText(value));
}

// Unlike a size, an alignment is always stored as a number.
void MemoryMapElement::setAlignment(const QString& text)
{
    if (text.isEmpty())
        removeAttribute("alignment");
    else
        setAlignment(parseNumber(text));
}

void MemoryMapElement::setAlignment(std::uint32_t value)
{
    setAttribute(QStringLiteral("alignment"), hexText(value));
}

// The comparison is exact: "yes" or a missing attribute means not loaded.
bool MemoryMapElement::isLoaded() const
{
    const char* value = attribute("load");
    return value && std::strcmp(value, "Yes") == 0;
}

// The start takes three forms. With base 0x200, "0x10" gives 0x10, "+0x10" gives 0x210, and
// "0x1000+0x10" gives 0x1010 without using the base. No start gives 0, and sums wrap at 32 bits.
void MemoryMapElement::computeAddress(std::uint32_t base)
{
    elementAddress = 0;
    const QString text = start();
    if (text.isEmpty())
        return;
    const qsizetype plus = text.indexOf(u'+');
    if (plus < 0)
        elementAddress = parseNumber(text);
    else if (plus == 0)
        elementAddress = base + parseNumber(text.mid(1));
    else
        elementAddress = parseNumber(text.left(plus)) + parseNumber(text.mid(plus + 1));
}

// Builds a cast to a register type that lists the total size and then each child's name, address
// and size in decimal. A 2-byte register at 0x120 with a child EN at 3 of size 1 gives "*(register
// 2 EN 3 1;*)0x120". A start such as "@R4" names a CPU register, which has no memory address to
// dereference, and gives "(register 2;)@R4".
QString MemoryMapElement::registerExpression() const
{
    const QString text = start();
    const bool cpuRegister = text.startsWith(u'@');
    QString result = cpuRegister ? QStringLiteral("(register ") : QStringLiteral("*(register ");
    result += QString::number(sizeValue());
    for (MemoryMapElement* c = firstChildElement(); c; c = c->nextElement()) {
        result += u' ' + c->name() + u' ' + QString::number(c->address()) + u' '
            + QString::number(c->sizeValue());
    }
    if (cpuRegister)
        result += QStringLiteral(";)") + text;
    else
        result += QStringLiteral(";*)0x") + QString::number(elementAddress, 16);
    return result;
}

// Null at the top of the tree, and also when the parent is not a memory map element.
MemoryMapElement* MemoryMapElement::parentElement() const
{
    return asElement(parent);
}

MemoryMapElement* MemoryMapElement::firstChildElement() const
{
    return firstElementFrom(firstChild);
}

MemoryMapElement* MemoryMapElement::nextElement() const
{
    return firstElementFrom(next);
}

// --- The document

MemoryMap::MemoryMap()
    : XMLPP2(false)
{
}

MemoryMap::~MemoryMap() = default;

XMLElement* MemoryMap::createElement(char* name)
{
    // The element copies the tag; the parser's text is ours to free.
    const XMLText owned(name);
    return new MemoryMapElement(name);
}

void MemoryMap::warning(const QString& text)
{
    qDebug().noquote() << text;
}

MemoryMapElement* MemoryMap::root() const
{
    return asElement(XMLDocument::root);
}

// Reads the bare tree only, leaving imports and addresses to the caller. The definitions must be
// set beforehand. On failure a partly built tree is deleted, so the root is null.
bool MemoryMap::readFile(const QString& expandedPath)
{
    delete XMLDocument::root;
    XMLDocument::root = nullptr;
    errorText[0] = '\0';
    const QByteArray path = QFile::encodeName(expandedPath);
    const QByteArray defs = definitions.toLatin1();
    if (!XMLPP2::load(path.constData(), defs.constData())) {
        delete XMLDocument::root;
        XMLDocument::root = nullptr;
        return false;
    }
    return true;
}

bool MemoryMap::load(const QString& path, const QString& newDefinitions)
{
    definitions = newDefinitions;
    failure.clear();
    const QString expanded = expandGlobal(path);
    if (!readFile(expanded)) {
        const QFileInfo file(expanded);
        if (!readRefusal.empty())
            failure
                = QStringLiteral("the file cannot be read: ") + QString::fromStdString(readRefusal);
        else if (!file.isFile() || !file.isReadable())
            failure = QStringLiteral("the file cannot be read");
        else
            failure = QString::fromLatin1(errorText) + QStringLiteral(" on line ")
                + QString::number(errorLine + 1);
        return false;
    }
    if (!root()) {
        // A file that holds no element at all: nothing to work with.
        delete XMLDocument::root;
        XMLDocument::root = nullptr;
        std::snprintf(
            errorText, sizeof errorText, "couldn't read %s", expanded.toLatin1().constData());
        failure = QStringLiteral("the file holds no element");
        return false;
    }
    documentType = doctype ? QString::fromLatin1(doctype.get()) : QString();
    // Kept with its macros unexpanded; isUpToDate expands it anew at each check.
    filePath = path;
    const QFileInfo info(expanded);
    fileTime = info.lastModified();
    readOnly = !info.isWritable();
    // Imports come first, so that the addresses are computed for the imported elements too.
    resolveImports();
    computeAddresses(root(), 0);
    return true;
}

bool MemoryMap::setContent(const QString& text)
{
    delete XMLDocument::root;
    XMLDocument::root = nullptr;
    const QByteArray bytes = text.toLatin1();
    if (!parse(bytes.constData()) || !root()) {
        delete XMLDocument::root;
        XMLDocument::root = nullptr;
        return false;
    }
    // The text belongs to no file, so a path from an earlier load must not remain.
    filePath.clear();
    documentType = doctype ? QString::fromLatin1(doctype.get()) : QString();
    resolveImports();
    computeAddresses(root(), 0);
    return true;
}

// Only Import elements directly under the root are resolved, and those inside an imported file
// stay as they are. An Import whose file can't be read or parsed remains in the tree, so a later
// save still writes it.
void MemoryMap::resolveImports()
{
    MemoryMapElement* top = root();
    if (!top)
        return;
    XMLNode* node = top->firstChild;
    while (node) {
        // Fetched before the replacement, which clears the link of the element that is taken out.
        XMLNode* following = node->next;
        auto* element = asElement(node);
        if (element && std::strcmp(element->tagName(), "Import") == 0) {
            MemoryMap imported;
            imported.definitions = definitions;
            const QString path = expandGlobal(element->attributeText("filename"));
            // Only a plain file: a device or a pipe could keep the reader waiting for ever.
            if (QFileInfo(path).isFile() && imported.readFile(path) && imported.root()) {
                MemoryMapElement* importedTop = imported.root();
                // The local document would delete its tree at the end of the scope; letting go of
                // the root hands the elements over to this tree.
                imported.XMLDocument::root = nullptr;
                top->replaceChild(element, importedTop);
                element->parent = nullptr;
                element->next = nullptr;
                // From here on the imported root owns the Import element and deletes it with
                // itself.
                importedTop->importElement = element;
            }
        }
        node = following;
    }
}

// Called in pairs around writing: true puts the Import elements back and notes each pair in
// swapped, false undoes exactly those pairs.
void MemoryMap::swapImports(bool restore)
{
    MemoryMapElement* top = root();
    if (!top)
        return;
    if (restore) {
        swapped.clear();
        // The pairs are collected before anything is replaced, because a replacement changes the
        // sibling links this walk follows.
        for (MemoryMapElement* c = top->firstChildElement(); c; c = c->nextElement()) {
            if (c->importElement)
                swapped.emplace_back(c, c->importElement);
        }
        for (auto& [imported, element] : swapped) {
            top->replaceChild(imported, element);
            imported->parent = nullptr;
            imported->next = nullptr;
            // The tree owns the Import element again until the swap back.
            imported->importElement = nullptr;
        }
        return;
    }
    for (auto& [imported, element] : swapped) {
        top->replaceChild(element, imported);
        element->parent = nullptr;
        element->next = nullptr;
        imported->importElement = element;
    }
    swapped.clear();
}

// The file receives the Import elements, not what they brought in, so changes made to imported
// elements are not written here.
bool MemoryMap::save(const QString& path)
{
    filePath = path;
    const QString expanded = expandGlobal(path);
    swapImports(true);
    const QByteArray name = QFile::encodeName(expanded);
    const bool written = XMLDocument::save(name.constData(), 2);
    // Runs whether or not the write succeeded, so the tree in memory has its imported elements
    // again either way.
    swapImports(false);
    if (written)
        fileTime = QFileInfo(expanded).lastModified();
    return written;
}

bool MemoryMap::isUpToDate() const
{
    // Any difference counts, so an older copy put back in place is noticed too.
    if (QFileInfo(expandGlobal(filePath)).lastModified() != fileTime)
        return false;
    MemoryMapElement* top = root();
    for (MemoryMapElement* c = top ? top->firstChildElement() : nullptr; c; c = c->nextElement()) {
        if (!c->importElement)
            continue;
        const char* file = c->importElement->attribute("filename");
        const QString path = expandGlobal(QString::fromLatin1(file ? file : ""));
        // No separate time is kept for an import: it is compared with the time of the main file,
        // and one newer than that makes the document out of date.
        if (QFileInfo(path).lastModified() > fileTime)
            return false;
    }
    return true;
}

// Searches depth first in document order, so the first of several equal names wins. Elements of
// the wanted kind with another name are searched as well, which finds nested segments.
MemoryMapElement* MemoryMap::findElement(
    MemoryMapElement* element, const QString& name, MemoryMapElement::Kind kind)
{
    if (!element)
        return nullptr;
    if (element->kind() == kind && element->name() == name)
        return element;
    for (MemoryMapElement* c = element->firstChildElement(); c; c = c->nextElement()) {
        if (MemoryMapElement* found = findElement(c, name, kind))
            return found;
    }
    return nullptr;
}

MemoryMapElement* MemoryMap::findSegment(const QString& name) const
{
    return findElement(root(), name, MemoryMapElement::MemorySegment);
}

MemoryMapElementList MemoryMap::memorySegments(bool reversed) const
{
    MemoryMapElementList list;
    MemoryMapElement* top = root();
    if (!top)
        return list;
    // A root that is itself a segment is the whole result, and segments inside it are not listed.
    if (top->kind() == MemoryMapElement::MemorySegment) {
        list.append(top);
        return list;
    }
    collect(top->firstChildElement(), MemoryMapElement::MemorySegment, reversed, list);
    return list;
}

MemoryMapElementList MemoryMap::programSections(MemoryMapElement* element, bool inDocumentOrder)
{
    MemoryMapElementList list;
    if (!element)
        return list;
    if (element->kind() == MemoryMapElement::ProgramSection) {
        list.append(element);
        return list;
    }
    // collect's flag means the opposite of inDocumentOrder: without document order, the last
    // section comes first.
    collect(element->firstChildElement(), MemoryMapElement::ProgramSection, !inDocumentOrder, list);
    return list;
}

// The caller owns the copy, and element must not be null. Child nodes that are not memory map
// elements are left out, and addresses are copied rather than computed again.
MemoryMapElement* MemoryMap::cloneElement(const MemoryMapElement* element)
{
    auto* copy = new MemoryMapElement(*element);
    for (MemoryMapElement* c = element->firstChildElement(); c; c = c->nextElement())
        copy->appendChild(cloneElement(c));
    return copy;
}

// Segments, sections and groups pass their own address down as the base, and an element without a
// start passes on the one it received. A segment at 0x100 holding a group at "+0x20" with a
// register at "+0x4" puts the group at 0x120 and the register at 0x124.
void MemoryMap::computeAddresses(MemoryMapElement* element, std::uint32_t base)
{
    if (!element)
        return;
    std::uint32_t childBase = base;
    if (element->hasStart()) {
        switch (element->kind()) {
        case MemoryMapElement::MemorySegment:
        case MemoryMapElement::ProgramSection:
        case MemoryMapElement::RegisterGroup:
            element->computeAddress(base);
            childBase = element->address();
            break;
        case MemoryMapElement::Register:
            element->computeAddress(base);
            break;
        case MemoryMapElement::BitField:
            // A bit field's start counts within its register, so the base is left out: "+3" gives
            // 3.
            element->computeAddress(0);
            break;
        default:
            break;
        }
    }
    for (MemoryMapElement* c = element->firstChildElement(); c; c = c->nextElement())
        computeAddresses(c, childBase);
}

// --- The shared cache

namespace {

QMap<QString, std::shared_ptr<MemoryMap>>& sharedDocuments()
{
    static QMap<QString, std::shared_ptr<MemoryMap>> documents;
    return documents;
}

} // namespace

MemoryMap* MemoryMap::shared(const QString& path)
{
    QString reason;
    return shared(path, reason);
}

// The cache owns the document. The pointer holds until the same path is found out of date by a
// later call or clearShared runs, so it should not be kept for long. The reason is written only
// when null is returned.
MemoryMap* MemoryMap::shared(const QString& path, QString& reason)
{
    const QString key = nativePath(path);
    auto& documents = sharedDocuments();
    auto it = documents.find(key);
    if (it != documents.end()) {
        if (it.value()->isUpToDate())
            return it.value().get();
        documents.erase(it);
    }
    auto document = std::make_shared<MemoryMap>();
    // A failed load is not cached, so the next call tries the file again.
    if (!document->load(key)) {
        reason = document->failureReason();
        return nullptr;
    }
    documents.insert(key, document);
    return document.get();
}

// Every pointer that shared has handed out is invalid after this.
void MemoryMap::clearShared()
{
    sharedDocuments().clear();
}
