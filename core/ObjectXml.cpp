#include "core/ObjectXml.h"

#include "core/AtomicFile.h"
#include "core/FileUtils.h"
#include "core/HException.h"
#include "core/OwnFolder.h"
#include "core/XmlNesting.h"

#include <QDomImplementation>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMetaProperty>
#include <QStringList>

#include <vector>

namespace {

// Deeper object trees are refused: reading them recurses once per level.
constexpr int maxObjectDepth = 256;

[[noreturn]] void fail(const QString& message)
{
    throw HException(message.toStdString());
}

QDomDocument objectsDocument(const QString& docType)
{
    return QDomDocument(QDomImplementation().createDocumentType(docType, QString(), QString()));
}

// Builds the whole document before anything is written, so that a refused object
// leaves no output behind.
bool buildDocument(QDomDocument& doc, const QObjectList& objects, const char* baseClass)
{
    QDomElement root = doc.createElement(QStringLiteral("objects"));
    doc.appendChild(root);
    for (QObject* object : objects)
        if (!writeObjectTree(doc, root, object, baseClass))
            return false;
    return true;
}

// Whether the element's subtree is deeper than the limit, walked without recursion.
bool nestedTooDeeply(const QDomElement& top)
{
    std::vector<std::pair<QDomElement, int>> work { { top, 0 } };
    while (!work.empty()) {
        auto [element, depth] = work.back();
        work.pop_back();
        if (depth > maxObjectDepth)
            return true;
        for (QDomElement child = element.firstChildElement(); !child.isNull();
             child = child.nextSiblingElement())
            work.emplace_back(child, depth + 1);
    }
    return false;
}

QString depthFailure()
{
    return QStringLiteral("The objects are nested more than %1 levels deep.").arg(maxObjectDepth);
}

// The depth is looked at before the parser builds a tree: a file nested many thousands of
// levels deep is refused at once, not after its whole tree was built. The root element
// holds the objects, one level above the deepest object the limit allows.
template <typename Text> void refuseDeepNesting(const Text& text, const QString& prefix)
{
    if (!xmlNestingWithin(text, nullptr, maxObjectDepth + 1))
        fail(prefix + depthFailure());
}

// prefix begins the message of a refused document.
void readObjects(const QDomDocument& doc, const QString& prefix, ObjectFactory factory,
    QObject* parent, QObjectList& objects)
{
    const QDomElement root = doc.firstChildElement(QStringLiteral("objects"));
    if (root.isNull())
        return;
    if (nestedTooDeeply(root))
        fail(prefix + depthFailure());
    for (QDomElement child = root.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        if (QObject* object = readObjectTree(child, parent, factory))
            objects.append(object);
}

QString parseFailure(const QString& message, int line, int column)
{
    return message + QStringLiteral(" line: ") + QString::number(line) + QStringLiteral(" column: ")
        + QString::number(column);
}

// Stored properties of the object's class chain, own class first, each level's in
// declaration order; the walk ends after the level named stopClass.
template <typename Visit>
void forEachStoredProperty(QObject* object, const char* stopClass, Visit visit)
{
    for (const QMetaObject* meta = object->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.isStored())
                visit(property);
        }
        if (stopClass && qstrcmp(meta->className(), stopClass) == 0)
            break;
    }
}

} // namespace

QString propertyValueText(const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char('\n'));
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    return value.toString();
}

QVariant propertyValueFromText(const QString& text, QMetaType type)
{
    if (type.id() == QMetaType::QStringList)
        return text.split(QLatin1Char('\n'));
    if (type.id() == QMetaType::Bool)
        return text == QLatin1String("true");
    QVariant value(text);
    if (!value.convert(type))
        return QVariant();
    return value;
}

bool writeObjectProperties(QDomDocument& doc, QDomNode& parent, QObject* object,
    QDomElement& element, const char* stopClass)
{
    element = doc.createElement(QString::fromLatin1(object->metaObject()->className()));
    parent.appendChild(element);
    forEachStoredProperty(object, stopClass, [&](const QMetaProperty& property) {
        element.setAttribute(
            QString::fromLatin1(property.name()), propertyValueText(property.read(object)));
    });
    return true;
}

bool readObjectProperties(const QDomElement& element, QObject* object)
{
    if (element.tagName() != QString::fromLatin1(object->metaObject()->className()))
        return false;
    forEachStoredProperty(object, nullptr, [&](const QMetaProperty& property) {
        const QString name = QString::fromLatin1(property.name());
        if (!element.hasAttribute(name))
            return;
        const QVariant value
            = propertyValueFromText(element.attribute(name), property.read(object).metaType());
        // A text that does not convert leaves the property as it was.
        if (value.isValid())
            property.write(object, value);
    });
    return true;
}

bool writeObjectTree(QDomDocument& doc, QDomNode& parent, QObject* object, const char* baseClass)
{
    if (!object || (baseClass && !object->inherits(baseClass)))
        return false;
    QDomElement element;
    writeObjectProperties(doc, parent, object, element, nullptr);
    for (QObject* child : object->children())
        writeObjectTree(doc, element, child, baseClass);
    return true;
}

QObject* readObjectTree(const QDomElement& element, QObject* parent, ObjectFactory factory)
{
    if (!factory)
        return nullptr;
    QObject* object = factory(element.tagName().toLatin1().constData(), parent);
    if (!object)
        return nullptr;
    readObjectProperties(element, object);
    for (QDomElement child = element.firstChildElement(); !child.isNull();
         child = child.nextSiblingElement())
        readObjectTree(child, object, factory);
    return object;
}

bool saveObjectsFile(const QString& fileName, const QString& docType, const QObjectList& objects,
    const char* baseClass)
{
    QDomDocument doc = objectsDocument(docType);
    if (!buildDocument(doc, objects, baseClass))
        return false;
    // UTF-8, the encoding the parser assumes for a file without a declaration, so that
    // every character comes back as it was written. The file is replaced only when the
    // whole text was written.
    const QByteArray bytes = doc.toString().toUtf8();
    AtomicFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (file.failure() == AtomicFile::Failure::Refused)
            fail(QStringLiteral("Cannot save ") + fileName + QStringLiteral(": ")
                + file.errorString());
        fail(QStringLiteral("Cannot open ") + fileName + QStringLiteral(" for writing"));
    }
    if (file.write(bytes) != bytes.size() || !file.commit())
        fail(QStringLiteral("Cannot write ") + fileName);
    return true;
}

bool saveObjectsToDocument(
    QString& text, const QString& docType, const QObjectList& objects, const char* baseClass)
{
    QDomDocument doc = objectsDocument(docType);
    if (!buildDocument(doc, objects, baseClass))
        return false;
    text = doc.toString();
    return true;
}

bool loadObjectsFile(const QString& fileName, const QString& docType, ObjectFactory factory,
    QObject* parent, QObjectList& objects)
{
    QDomDocument doc = objectsDocument(docType);
    // Only a regular file is read: a FIFO would never end, a device never answer.
    QByteArray bytes;
    QString why;
    if (!readOwnFile(fileName, &bytes, &why))
        fail(QStringLiteral("Cannot open ") + fileName + QStringLiteral(" for reading")
            + (why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    refuseDeepNesting(bytes, QStringLiteral("Cannot load ") + fileName + QStringLiteral(".<p>"));
    QString message;
    int line = 0;
    int column = 0;
    // The message names the file: the parser's own words say only what it met and where.
    if (!doc.setContent(bytes, &message, &line, &column))
        fail(QStringLiteral("Cannot load ") + fileName + QStringLiteral(".<p>")
            + parseFailure(message, line, column));
    if (doc.doctype().name() != docType)
        fail(QStringLiteral("Cannot load ") + fileName
            + QStringLiteral(".<p>The document is not of type ") + docType + QLatin1Char('.'));
    readObjects(doc, QStringLiteral("Cannot load ") + fileName + QStringLiteral(".<p>"), factory,
        parent, objects);
    return true;
}

bool loadObjectsFromDocument(const QString& text, const QString& docType, ObjectFactory factory,
    QObject* parent, QObjectList& objects)
{
    QDomDocument doc = objectsDocument(docType);
    refuseDeepNesting(text, QString());
    QString message;
    int line = 0;
    int column = 0;
    if (!doc.setContent(text, &message, &line, &column))
        fail(parseFailure(message, line, column));
    readObjects(doc, QString(), factory, parent, objects);
    return true;
}
