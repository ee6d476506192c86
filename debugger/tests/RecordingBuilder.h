#pragma once

#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/VariableListBuilder.h"

#include <QMap>
#include <QString>

#include <memory>
#include <vector>

// A builder that keeps every row it is given, in order, with its nesting depth, and
// answers the display questions from tables keyed by the row's expression text.
class RecordingBuilder : public VariableListBuilder {
public:
    enum RowKind { valueRow, structRow, arrayRow };
    struct Row {
        RowKind kind = valueRow;
        int depth = 0;
        QString name;
        QString expression;
        DebugValue value;
        QString typeText;
        std::unique_ptr<DebugMarkerType> location;
        int size = 0;
    };

    void setItemContext(const DebugContext& context) override;
    int pointerDisplay(
        const QString& expression, const QString& typeName, int pointerValue, int* count) override;
    int arrayDisplay(const QString& expression, const QString& typeName, int* count) override;
    int structDisplay(const QString& expression, const QString& typeName) override;
    void addValue(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location) override;
    Parent beginStruct(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endStruct(Parent previous) override;
    Parent beginArray(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endArray(Parent previous) override;
    void clear() override;

    // The first row with that expression text, or null.
    const Row* find(const QString& expression) const;
    // The rows' display names at one depth, in order.
    QStringList namesAt(int depth) const;

    // Answers of the display questions; a missing expression gets the default.
    struct PointerAnswer {
        int mode = pointerValue;
        int count = 0;
    };
    QMap<QString, PointerAnswer> pointerModes;
    QMap<QString, int> arrayModes;
    // A count to hand back from arrayDisplay; a missing expression keeps the count.
    QMap<QString, int> arrayCounts;
    QMap<QString, int> structModes;
    int defaultStructMode = 1;
    int defaultArrayMode = arrayExpanded;

    std::vector<Row> rows;
    int depth = 0;
    int contexts = 0;
    // Every question asked, as "pointer:", "array:" or "struct:" and the expression.
    QStringList questions;
    // Set when an end call got back a handle other than its begin call's.
    bool unbalanced = false;

private:
    Parent add(RowKind kind, const QString& name, const QString& expression,
        const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType> location,
        int size);
    void close(Parent previous);
    std::vector<Parent> open;
    intptr_t nextHandle = 1;
};
