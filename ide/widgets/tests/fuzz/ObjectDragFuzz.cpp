// Reads any bytes as dropped or pasted objects, with a factory that knows the object
// tree's two classes, and writes what it made back as a drag would carry it.
#include "core/HException.h"
#include "core/ObjectTreeObject.h"
#include "core/ObjectXml.h"
#include "ide/widgets/ObjectDrag.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace {

QObject* makeObject(const char* className, QObject* parent)
{
    if (qstrcmp(className, "ObjectTreeFolder") == 0)
        return new ObjectTreeFolder(parent);
    if (qstrcmp(className, "ObjectTreeObject") == 0)
        return new ObjectTreeObject(parent, "Object");
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QObjectList objects;
    try {
        readObjectDragPayload(bytes, makeObject, objects);
    } catch (const HException&) {
    }
    for (QObject* object : objects) {
        QString text;
        if (saveObjectsToDocument(
                text, QString::fromLatin1(objectDragDocType), { object }, "ObjectTreeObject"))
            (void)objectDragPayload(text);
        delete object;
    }
    return 0;
}
