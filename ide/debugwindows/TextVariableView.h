#pragma once

#include "debugger/VariableListBuilder.h"

#include <QList>
#include <QPair>

// Turns one evaluation into a line of text, as a data tip shows it: a plain value, or the
// direct members of a structure, or the elements of an array up to the user's maximum.
class TextVariableView : public VariableListBuilder {
public:
    enum ItemKind { plainItem = 0, structItem = 1, arrayItem = 2 };

    int arrayDisplay(const QString& expression, const QString& typeName, int* count) override;
    void addValue(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location) override;
    Parent beginStruct(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endStruct(Parent previous) override;
    Parent beginArray(const QString& name, const QString& expression, const DebugValue& value,
        const QString& typeText, std::unique_ptr<DebugMarkerType> location, int size) override;
    void endArray(Parent previous) override;
    void clear() override;

    DebugValue value() const { return itemValue; }
    int kind() const { return itemKind; }
    QString name() const { return itemName; }
    QString typeText() const { return itemTypeText; }
    QString getSimpleValueString() const;
    QString getFormattedValueString() const;

private:
    int itemKind = plainItem;
    DebugValue itemValue;
    QString itemTypeText;
    QString itemName;
    int depth = 0;
    QList<QPair<QString, DebugValue>> members;
};
