/*
 * The methods act on the receiver passed as thisObject, while the builtinId of the function object
 * selects the operation, so a single instance can serve them all.
 */
#pragma once

#include "script/ESClass.h"

// The Object constructor and the methods of Object.prototype.
class ESNativeObject : public ESClass {
public:
    ESNativeObject()
        : ESClass("Object")
    {
        ordinaryElements = true;
    }

    void defineMethods(ESContext* context);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;
};
