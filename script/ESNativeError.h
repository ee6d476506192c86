#pragma once

#include "script/ESClass.h"

// The Error class and its five subclasses. Each keeps its prototype object and its
// constructor, which engine and host code pass to ESContext::throwRuntimeError.
class ESNativeError : public ESClass {
public:
    ESNativeError()
        : ESClass("Error")
    {
        ordinaryElements = true;
    }

    void call(ESContext* context, ESObject* function, ESObject* thisObject, int argc,
        ESValue* args) override;
    ESObject* construct(
        ESContext* context, ESObject* constructor, int argc, ESValue* args) override;
    virtual void classDefined(ESContext* context);

    void defineClass(ESContext* context);

    ESObject* prototypeObject = nullptr;
    ESObject* constructorObject = nullptr;

protected:
    // Defines a subclass whose prototype inherits from Error.prototype.
    void defineSubclass(ESContext* context, const char* name);
};

class ESNativeEvalError : public ESNativeError {
public:
    void defineClass(ESContext* context) { defineSubclass(context, "EvalError"); }
};

class ESNativeTypeError : public ESNativeError {
public:
    void defineClass(ESContext* context) { defineSubclass(context, "TypeError"); }
};

class ESNativeSyntaxError : public ESNativeError {
public:
    void defineClass(ESContext* context) { defineSubclass(context, "SyntaxError"); }
};

class ESNativeReferenceError : public ESNativeError {
public:
    void defineClass(ESContext* context) { defineSubclass(context, "ReferenceError"); }
};

class ESNativeRangeError : public ESNativeError {
public:
    void defineClass(ESContext* context) { defineSubclass(context, "RangeError"); }
};
