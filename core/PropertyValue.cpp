#include "core/PropertyValue.h"

#include "core/EscapedList.h"

#include <QtGlobal>

PropertyValue::PropertyValue(PropertyClass* definition)
    : readOnly_(definition ? definition->isReadOnly() : true)
    , bound_(true)
    , definition_(definition)
{
}

void PropertyValue::setPropertyClass(PropertyClass* definition)
{
    if (!definition)
        return;
    definition_ = definition;
    readOnly_ = definition->isReadOnly();
    setStringValue(definition->defaultValue());
    bound_ = true;
}

QString PropertyValue::effectiveText() const
{
    QString text = stringValue();
    if (text.isEmpty() && definition_)
        return definition_->defaultValue();
    return text;
}

namespace {

bool isIndexed(const PropertyClass* definition)
{
    return definition
        && (definition->type() == PropertyClass::Enumeration
            || definition->type() == PropertyClass::Boolean);
}

} // namespace

void PropertyValue::setValue(int i)
{
    if (isIndexed(definition_)) {
        const QStringList texts = definition_->enumerates();
        if (i >= 0 && i < texts.size()) {
            setStringValue(texts.at(i));
        } else {
            qWarning("PropertyValue::setValue(int): Setting an enumeration to a value which "
                     "isn't in its enumerates");
            setStringValue(QString());
        }
        return;
    }
    if (definition_
        && (definition_->type() == PropertyClass::Integer
            || definition_->type() == PropertyClass::RangedInteger)) {
        setStringValue(QString::number(i));
        return;
    }
    qWarning("PropertyValue::setValue(int): Setting a non-integer property");
}

void PropertyValue::setValue(bool b)
{
    if (!definition_ || definition_->type() != PropertyClass::Boolean)
        qWarning("PropertyValue::setValue(int): Setting a non-Boolean property");
    setValue(b ? 1 : 0);
}

void PropertyValue::setValue(const QStringList& list)
{
    setStringValue(joinEscapedList(list));
}

void PropertyValue::setValue(const QRect& r)
{
    setStringValue(
        QStringLiteral("%1,%2,%3,%4").arg(r.left()).arg(r.top()).arg(r.width()).arg(r.height()));
}

int PropertyValue::toInt() const
{
    const QString text = effectiveText();
    if (isIndexed(definition_)) {
        const qsizetype index = definition_->enumerates().indexOf(text);
        return index < 0 ? 0 : int(index);
    }
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok ? number : 0;
}

bool PropertyValue::toBool() const
{
    const QString text = effectiveText();
    if (definition_) {
        const qsizetype index = definition_->enumerates().indexOf(text);
        if (index == 0)
            return false;
        if (index == 1)
            return true;
    }
    const QString lower = text.toLower();
    return lower == QLatin1String("true") || lower == QLatin1String("yes")
        || lower == QLatin1String("1");
}

QStringList PropertyValue::toStringList() const
{
    return splitEscapedList(effectiveText());
}

QRect PropertyValue::toRect() const
{
    const QString text = stringValue();
    if (text.isNull())
        return QRect();
    const QStringList parts = text.split(u',', Qt::KeepEmptyParts);
    if (parts.size() != 4)
        return QRect();
    int numbers[4];
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        numbers[i] = parts.at(i).toInt(&ok, 10);
        if (!ok)
            return QRect();
    }
    return QRect(numbers[0], numbers[1], numbers[2], numbers[3]);
}

SimplePropertyValue::SimplePropertyValue(PropertyClass* definition, const QString& text)
    : PropertyValue(definition)
{
    setReadOnly(true);
    setAutoDelete(true);
    text_ = text;
}

PropertyValueList::~PropertyValueList()
{
    for (PropertyValue* value : std::as_const(*this)) {
        if (value->autoDelete())
            delete value;
    }
    clear();
}

PropertyValue* PropertyValueList::find(const PropertyClass* definition) const
{
    for (PropertyValue* value : *this) {
        if (value->propertyClass() == definition)
            return value;
    }
    return nullptr;
}

void PropertyValueList::appendUnique(PropertyValue* value)
{
    if (!value || !value->propertyClass()) {
        qWarning("Bad property value in PropertyValueList::appendUnique");
        return;
    }
    if (find(value->propertyClass()))
        return;
    append(value);
}
