#pragma once

#include "script/ESClass.h"

// The Boolean constructor and the methods of Boolean.prototype; also the class of
// every Boolean wrapper object.
class ESNativeBoolean : public ESClass {
public:
    ESNativeBoolean()
        : ESClass("Boolean")
    {
        ordinaryElements = true;
    }

    void defineMethods(ESContext* context);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;
};
