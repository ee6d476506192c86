#pragma once

#include <QString>

#include <cstdint>

class ESAtom;
class ESObject;

// Type codes of a script value. The numbering is shared with the hints of toPrimitive
// and defaultValue (3 number, 4 string, 6 none).
enum ESType : uint32_t {
    ESTypeUndefined = 0,
    ESTypeNull = 1,
    ESTypeBoolean = 2,
    ESTypeNumber = 3,
    ESTypeString = 4,
    ESTypeObject = 5,
    ESTypeNone = 6,
    ESTypeAtom = 7,
};

// One script value: a plain record copied by value that owns nothing. Booleans carry a
// double (1.0 or 0.0) so that converting one to a number only changes the type code.
struct ESValue {
    uint32_t type = ESTypeUndefined;
    union {
        double number;
        QString* string;
        ESObject* object;
        ESAtom* atom;
    };

    ESValue()
        : number(0.0)
    {
    }
    ESValue(uint32_t t, double n)
        : type(t)
        , number(n)
    {
    }

    static ESValue fromNumber(double n) { return ESValue(ESTypeNumber, n); }
    static ESValue fromBoolean(bool b) { return ESValue(ESTypeBoolean, b ? 1.0 : 0.0); }
    static ESValue null() { return ESValue(ESTypeNull, 0.0); }
    static ESValue fromObject(ESObject* o)
    {
        ESValue v;
        v.type = ESTypeObject;
        v.object = o;
        return v;
    }
    static ESValue fromAtom(ESAtom* a)
    {
        ESValue v;
        v.type = ESTypeAtom;
        v.atom = a;
        return v;
    }
    static ESValue fromText(QString* s)
    {
        ESValue v;
        v.type = ESTypeString;
        v.string = s;
        return v;
    }

    bool isUndefined() const { return type == ESTypeUndefined; }
    bool isNumber() const { return type == ESTypeNumber; }
    bool isObject() const { return type == ESTypeObject; }
    bool isString() const { return type == ESTypeString || type == ESTypeAtom; }
};

// Process-wide constants, made during static initialisation and only read afterwards.
extern const ESValue esUndefinedValue;
extern const ESValue esTrueValue;
extern const ESValue esFalseValue;
extern const double esNaN;
extern const double esInfinity;

inline bool esIsNull(const ESValue& v)
{
    return v.type == ESTypeNull;
}
inline bool esIsString(const ESValue& v)
{
    return v.type == ESTypeString || v.type == ESTypeAtom;
}
inline bool esIsObject(const ESValue& v)
{
    return v.type == ESTypeObject;
}
bool esIsNaN(double x);
bool esIsFinite(double x);
