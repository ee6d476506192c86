#pragma once

#include "script/ESClass.h"

// The Number constructor with its constants, the methods of Number.prototype and the
// class of every Number wrapper object.
class ESNativeNumber : public ESClass {
public:
    ESNativeNumber()
        : ESClass("Number")
    {
        ordinaryElements = true;
    }

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    void defineMethods(ESContext* context);
};

// The class of the Math functions. The Math object itself is a plain object.
class ESNativeMath : public ESClass {
public:
    ESNativeMath()
        : ESClass("Math")
    {
        ordinaryElements = true;
    }

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    void defineMethods(ESContext* context);
};
