#pragma once

#include "debugger/DebugMarkerType.h"
#include "debugger/DebugValue.h"

#include <QString>

#include <memory>

struct DebugContext;

// How the debugger hands values to whoever shows them: the watch, locals and register
// views, data tips and the script debug object implement it. The debugger asks how each
// pointer, array and structure is to be shown and then delivers plain values, and
// structures and arrays as bracketed groups. Every location passes to the builder with
// the call that carries it.
class VariableListBuilder {
public:
    // An opaque insertion point: what a begin call returns and its end call restores.
    using Parent = void*;

    // Answers of the display questions.
    enum PointerMode { pointerValue = 0, pointerExpand = 1, pointerArray = 2, pointerText = 3 };
    enum ArrayMode { arrayCollapsed = 0, arrayExpanded = 2, arrayText = 3 };

    virtual ~VariableListBuilder() = default;

    virtual void setItemContext(const DebugContext& context);
    // How to show a pointer; count receives the element count for pointerArray.
    virtual int pointerDisplay(
        const QString& expression, const QString& typeName, int pointerValue, int* count);
    // How to show an array; count holds its length and receives the count to show.
    virtual int arrayDisplay(const QString& expression, const QString& typeName, int* count);
    // 0 shows a structure as one row; any other answer lists its members.
    virtual int structDisplay(const QString& expression, const QString& typeName);
    virtual void addValue(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location)
        = 0;
    virtual Parent beginStruct(const QString& name, const QString& expression,
        const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
        int size)
        = 0;
    virtual void endStruct(Parent previous) = 0;
    virtual Parent beginArray(const QString& name, const QString& expression,
        const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
        int size)
        = 0;
    virtual void endArray(Parent previous) = 0;
    virtual void clear();
};
