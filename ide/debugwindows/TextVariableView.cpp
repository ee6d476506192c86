/*
 * Stores the callbacks of a variable list builder in fields instead of list rows, then formats
 * them as text. A depth counter tells the evaluated item (depth 0) from its direct members (depth
 * 1); values at greater depth are dropped. The two string getters only read what the callbacks
 * stored, so the evaluation has to run before either is called.
 */
#include "ide/debugwindows/TextVariableView.h"

#include "core/EnvironmentSettings.h"
#include "ide/debugwindows/VariableValueText.h"

#include <QtGlobal>

namespace {

int maximumArrayElements()
{
    // The user's setting applies when there is one, otherwise 32. arrayDisplay and
    // getSimpleValueString both call this, so the number requested and the number printed agree as
    // long as the setting does not change in between.
    EnvironmentSettings* s = EnvironmentSettings::current();
    if (s && s->debuggerMaxArrayElements)
        return s->debuggerMaxArrayElements->toInt();
    return 32;
}

} // namespace

int TextVariableView::arrayDisplay(const QString&, const QString&, int* count)
{
    // One more than is printed, so the text can tell that more elements exist.
    if (count)
        *count = maximumArrayElements() + 1;
    return arrayExpanded;
}

void TextVariableView::addValue(const QString& name, const QString&, const DebugValue& value,
    const QString& typeText, std::unique_ptr<DebugMarkerType>)
{
    if (depth == 0) {
        itemKind = plainItem;
        itemName = name;
        itemValue = value;
        itemTypeText = typeText;
    } else if (depth == 1) {
        members.append({ name, value });
    }
}

VariableListBuilder::Parent TextVariableView::beginStruct(const QString& name, const QString&,
    const DebugValue&, const QString& typeText, std::unique_ptr<DebugMarkerType>, int)
{
    if (depth == 0) {
        itemKind = structItem;
        itemName = name;
        itemTypeText = typeText;
    }
    // Each beginStruct needs its endStruct, or later values would be taken for members. There is
    // no row to act as parent, so null is returned and depth alone records the nesting.
    ++depth;
    return nullptr;
}

void TextVariableView::endStruct(Parent)
{
    --depth;
}

VariableListBuilder::Parent TextVariableView::beginArray(const QString& name, const QString&,
    const DebugValue& value, const QString& typeText, std::unique_ptr<DebugMarkerType>, int)
{
    if (depth == 0) {
        itemKind = arrayItem;
        itemName = name;
        itemTypeText = typeText;
    } else if (depth == 1) {
        // An array inside the item is kept as one member with its own value; its elements arrive
        // at depth 2 and are not stored.
        members.append({ name, value });
    }
    ++depth;
    return nullptr;
}

void TextVariableView::endArray(Parent)
{
    --depth;
}

void TextVariableView::clear()
{
    depth = 0;
}

QString TextVariableView::getSimpleValueString() const
{
    switch (itemKind) {
    case plainItem:
        return formatValue(itemValue, defaultRadixCode);
    case structItem: {
        QStringList parts;
        for (const auto& m : members)
            parts << m.first + QStringLiteral(": ") + formatValue(m.second, defaultRadixCode);
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    case arrayItem: {
        const int most = maximumArrayElements();
        QStringList parts;
        for (int i = 0; i < members.size() && i < most; ++i)
            parts << formatValue(members[i].second, defaultRadixCode);
        QString text = QLatin1Char('[') + parts.join(QStringLiteral(", "));
        // With a maximum of 32, arrayDisplay asks for 33 elements. If 33 arrive, 32 are printed
        // and the extra one only causes the dots.
        if (members.size() > most)
            text += QStringLiteral(", ...");
        return text + QLatin1Char(']');
    }
    default:
        qWarning("MyTextVariableView::getSimpleValueString: bad value type.");
        return QString();
    }
}

QString TextVariableView::getFormattedValueString() const
{
    switch (itemKind) {
    case plainItem:
        return extendedTipRows(itemValue);
    case structItem:
        return QStringLiteral("{...}");
    case arrayItem:
        qWarning("can't get formatted value of an array");
        return QString();
    default:
        qWarning("MyTextVariableView::getFormattedValueString: bad value type.");
        return QString();
    }
}
