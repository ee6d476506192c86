#pragma once

#include "script/ESClass.h"

// The Date constructor, the methods of Date.prototype and the class of every Date
// object. A Date object holds its time value: milliseconds of local time counted from
// the midnight that starts Julian day 0. Local time and UTC are the same to this class.
class ESNativeDate : public ESClass {
public:
    ESNativeDate()
        : ESClass("Date")
    {
        ordinaryElements = true;
    }

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;

    void defineMethods(ESContext* context);
};
