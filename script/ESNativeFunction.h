/*
 * Script calls to both functions arrive at one object of this class, and the builtinId on the
 * function object that comes with them decides which one runs.
 */
#pragma once

#include "script/ESClass.h"

// The Function constructor, which compiles functions from texts, and
// Function.prototype.toString.
class ESNativeFunction : public ESClass {
public:
    ESNativeFunction()
        : ESClass("Function")
    {
        ordinaryElements = true;
    }

    void defineMethods(ESContext* context);
    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;
};
