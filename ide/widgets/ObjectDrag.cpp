#include "ide/widgets/ObjectDrag.h"

#include "core/ObjectXml.h"

#include <QPointer>

const char objectDragMimeType[] = "tavolen.object.xml";
const char objectDragDocType[] = "Object_Drag_Store";

namespace {

// Which drag last named its object: only that drag clears the name again, so that
// replacing one clipboard drag by another keeps the newer object's name.
const ObjectDrag* latestDrag = nullptr;
QPointer<QObject> latestObject;

} // namespace

QByteArray objectDragPayload(const QString& text)
{
    QByteArray bytes = text.toUtf8();
    bytes.append('\0');
    return bytes;
}

void readObjectDragPayload(const QByteArray& bytes, ObjectFactory factory, QObjectList& objects)
{
    const qsizetype end = bytes.indexOf('\0');
    const QString text = QString::fromUtf8(bytes.constData(), end < 0 ? bytes.size() : end);
    loadObjectsFromDocument(
        text, QString::fromLatin1(objectDragDocType), factory, nullptr, objects);
}

ObjectDrag::ObjectDrag(QObject* object, const char* classFilter)
{
    const QObjectList objects { object };
    saveObjectsToDocument(text, QString::fromLatin1(objectDragDocType), objects, classFilter);
    latestDrag = this;
    latestObject = object;
}

ObjectDrag::~ObjectDrag()
{
    if (latestDrag == this) {
        latestDrag = nullptr;
        latestObject = nullptr;
    }
}

QObject* ObjectDrag::draggedObject()
{
    return latestObject.data();
}

QStringList ObjectDrag::formats() const
{
    return { QString::fromLatin1(objectDragMimeType) };
}

bool ObjectDrag::hasFormat(const QString& type) const
{
    return type == QLatin1String(objectDragMimeType) || type == QLatin1String("text/plain");
}

QVariant ObjectDrag::retrieveData(const QString&, QMetaType) const
{
    // Nothing written carries nothing, so that nothing is offered for pasting.
    return text.isEmpty() ? QByteArray() : objectDragPayload(text);
}
