#pragma once

#include "script/ESClass.h"

#include <QString>

#include <cstdint>

// The Array constructor, the methods of Array.prototype and the class of every array
// object. Arrays keep their elements as properties named by index texts (in a vector
// while the array is dense); the store rule keeps `length` in step with the indexes
// written.
class ESNativeArray : public ESClass {
public:
    ESNativeArray()
        : ESClass("Array")
    {
        ordinaryElements = true;
    }

    void put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    void defineMethods(ESContext* context);

    // Stores the value at the index through the object's class; an undefined value
    // deletes the element instead.
    static void setElement(
        ESContext* context, ESObject* object, double index, const ESValue& value);
    // The elements from 0 below ToUint32 of `length`, each as its text (null as the empty
    // text, absent elements as undefined), with the separator between them.
    static QString joinElements(ESContext* context, ESObject* object, const QString& separator);
    // The length rule after element index was stored: a length not above it becomes
    // index + 1.
    void raiseLength(ESContext* context, ESObject* object, uint32_t index);
};
