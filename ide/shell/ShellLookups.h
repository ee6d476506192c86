#pragma once

// What the main window's files share: objects found up the parent chain, and the mark that
// tells the document area's tab groups from the dock sites'.

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace shellDetail {

inline void markDocumentGroup(QObject* group)
{
    group->setProperty("vindleDocumentGroup", true);
}

inline bool isDocumentGroup(const QObject* group)
{
    return group && group->property("vindleDocumentGroup").toBool();
}

template <typename T> T* ancestorOf(QObject* object)
{
    for (QObject* o = object; o; o = o->parent())
        if (auto* found = qobject_cast<T*>(o))
            return found;
    return nullptr;
}

// The first object from the start up that declares the slot.
inline QObject* slotOwner(QObject* start, const char* signature)
{
    for (QObject* o = start; o; o = o->parent())
        if (o->metaObject()->indexOfSlot(signature) >= 0)
            return o;
    return nullptr;
}

} // namespace shellDetail
