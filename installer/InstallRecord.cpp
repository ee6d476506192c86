/*
 * Turns the tree of installation items into XML text and applies such text to a tree again. Both
 * directions visit an item's properties through the same helper and its children in the order
 * childItems gives, so an element is matched to its item by position and class name; the name
 * attribute plays no part in the match. Reading creates no items: the caller supplies a tree that
 * is already built, and the record only fills in its properties and names. Two thin functions add
 * the file access, expanding the path template first.
 */
#include "installer/InstallRecord.h"

#include "core/AtomicFile.h"
#include "core/OwnFolder.h"
#include "installer/InstallApplication.h"
#include "installer/InstallConfigurationItem.h"

#include "core/FileUtils.h"

#include <QDomDocument>
#include <QFile>
#include <QMetaEnum>
#include <QMetaObject>
#include <QMetaProperty>
#include <QStringList>
#include <QXmlStreamWriter>

#include <functional>

namespace {

const QString nameAttribute = QStringLiteral("name");

// The stored properties of the item's classes, its own class first, up to and including
// InstallConfigurationItem; the object model's base contributes only the name.
void forEachStoredProperty(
    const QObject* item, const std::function<void(const QMetaProperty&)>& visit)
{
    // propertyOffset is the index of the first property a class declares itself, so climbing
    // through the superclasses visits no property twice.
    for (const QMetaObject* meta = item->metaObject(); meta; meta = meta->superClass()) {
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i)
            if (meta->property(i).isStored())
                visit(meta->property(i));
        if (meta == &InstallConfigurationItem::staticMetaObject)
            break;
    }
}

// The inverse of valueOf, so the two must change together. An enumeration goes out as its number,
// and a list of "a" and "b" as the two names with a line feed between them.
QString valueText(const QMetaProperty& property, const QVariant& value)
{
    if (property.isEnumType())
        return QString::number(value.toInt());
    if (value.metaType().id() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    if (value.metaType().id() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char('\n'));
    return value.toString();
}

// The value for the property, or an invalid one when the text is not of its type.
QVariant valueOf(const QMetaProperty& property, const QString& text)
{
    if (property.isEnumType()) {
        bool ok = false;
        const int number = text.toInt(&ok);
        // valueToKey gives null for a number the enumeration does not define. Such a number is
        // refused here, and the property keeps the value it had.
        if (!ok || !property.enumerator().valueToKey(number))
            return QVariant();
        return number;
    }
    switch (property.metaType().id()) {
    case QMetaType::Bool:
        // Only the exact text "true" is true; other text, "1" and "TRUE" included, reads as false
        // and is not refused.
        return text == QLatin1String("true");
    case QMetaType::QStringList:
        // Written lists hold no empty names, so an empty text is an empty list.
        return text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
    case QMetaType::QString:
        return text;
    default: {
        QVariant value(text);
        // convert changes the value in place and reports whether that worked: for an int property
        // "12" becomes 12, while "abc" ends as an invalid variant.
        return value.convert(property.metaType()) ? value : QVariant();
    }
    }
}

void writeItem(QXmlStreamWriter& xml, InstallConfigurationItem* item)
{
    xml.writeStartElement(QString::fromLatin1(item->metaObject()->className()));
    forEachStoredProperty(item, [&](const QMetaProperty& property) {
        xml.writeAttribute(
            QString::fromLatin1(property.name()), valueText(property, property.read(item)));
    });
    xml.writeAttribute(nameAttribute, item->objectName());
    for (InstallConfigurationItem* child : item->childItems())
        writeItem(xml, child);
    xml.writeEndElement();
}

// Surplus elements are tolerated: an item with two children matches an element with three,
// provided the first two match. A missing one is not, and its false passes up through every level
// of the recursion.
bool readItem(const QDomElement& element, InstallConfigurationItem* item)
{
    if (element.tagName() != QString::fromLatin1(item->metaObject()->className()))
        return false;
    forEachStoredProperty(item, [&](const QMetaProperty& property) {
        const QString attribute = QString::fromLatin1(property.name());
        if (!element.hasAttribute(attribute))
            return;
        // An attribute that is absent or does not convert leaves the property alone and does not
        // make the reading fail; only the shape of the tree decides the result.
        const QVariant value = valueOf(property, element.attribute(attribute));
        if (value.isValid())
            property.write(item, value);
    });
    if (element.hasAttribute(nameAttribute))
        item->setObjectName(element.attribute(nameAttribute));
    QDomElement childElement = element.firstChildElement();
    for (InstallConfigurationItem* child : item->childItems()) {
        if (childElement.isNull() || !readItem(childElement, child))
            return false;
        childElement = childElement.nextSiblingElement();
    }
    return true;
}

} // namespace

QByteArray installRecordText(InstallConfigurationItem* root)
{
    // Line feeds inside attribute values are written as character references, so the
    // lists of files come back as they were.
    QByteArray text;
    QXmlStreamWriter xml(&text);
    xml.setAutoFormatting(true);
    xml.writeDTD(QStringLiteral("<!DOCTYPE Install>"));
    xml.writeStartElement(QStringLiteral("configuration"));
    writeItem(xml, root);
    xml.writeEndElement();
    xml.writeEndDocument();
    // The writer sets the declaration off from a prolog that is not there.
    while (text.startsWith('\n'))
        text.remove(0, 1);
    return text;
}

bool writeInstallRecord(InstallConfigurationItem* root, const QString& fileTemplate, QString* error)
{
    const QByteArray text = installRecordText(root);
    AtomicFile file(InstallApplication::expandFilePath(fileTemplate), AtomicFile::Kind::Own);
    // The conditions stop at the first failure, so commit is reached only after the whole text was
    // accepted; a short write returns false without it.
    if (file.open(QIODevice::WriteOnly) && file.write(text) == text.size() && file.commit())
        return true;
    if (error)
        *error = file.errorString();
    return false;
}

bool readInstallRecordText(InstallConfigurationItem* root, const QByteArray& text, QString* error)
{
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(text, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 at line %2, column %3").arg(message).arg(line).arg(column);
        return false;
    }
    const QDomElement top
        = document.firstChildElement(QStringLiteral("configuration")).firstChildElement();
    // Well-formed text without a configuration element, or with an empty one, gives false and
    // leaves error untouched. A mismatch found by readItem sets no message either.
    if (top.isNull())
        return false;
    return readItem(top, root);
}

bool readInstallRecord(InstallConfigurationItem* root, const QString& fileTemplate, QString* error)
{
    QByteArray text;
    QString why;
    if (!readOwnRecord(InstallApplication::expandFilePath(fileTemplate), &text, &why)) {
        // A failure that comes without a reason is reported as a missing file.
        if (error)
            *error = why.isEmpty() ? QStringLiteral("No such file or directory") : why;
        return false;
    }
    return readInstallRecordText(root, text, error);
}
