#pragma once

#include "script/ESClass.h"

// The String constructor, String.fromCharCode, the methods of String.prototype and the
// class of every String wrapper object, whose `length` is the count of UTF-16 code units
// of its text. There is no access to single characters by index.
class ESNativeString : public ESClass {
public:
    ESNativeString()
        : ESClass("String")
    {
        ordinaryElements = true;
    }

    ESValue get(ESContext* context, ESObject* object, ESAtom* atom) override;
    void put(ESContext* context, ESObject* object, ESAtom* atom, const ESValue& value) override;
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    void defineMethods(ESContext* context);
};
