// Loads arbitrary text as an "objects" document; every element named QObject becomes
// an object, so deep and wide trees of made objects are reached.
#include "core/HException.h"
#include "core/ObjectXml.h"

#include <QObject>

#include <cstddef>
#include <cstdint>

namespace {

QObject* makeObject(const char* className, QObject* parent)
{
    return qstrcmp(className, "QObject") == 0 ? new QObject(parent) : nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text
        = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QObject owner;
    QObjectList objects;
    try {
        loadObjectsFromDocument(text, QStringLiteral("T"), makeObject, &owner, objects);
        QString saved;
        saveObjectsToDocument(saved, QStringLiteral("T"), objects, nullptr);
    } catch (const HException&) {
    }
    return 0;
}
