#include "core/PropertyClass.h"

PropertyClass::PropertyClass(const QString& name, Type type, const QString& group,
    const QString& shortName, const QString& description, const QString& defaultValue)
    : name_(name)
    , group_(group)
    , shortName_(shortName)
    , description_(description)
    , defaultValue_(defaultValue)
    , type_(type)
{
    if (type == Boolean && defaultValue.isNull())
        defaultValue_ = QStringLiteral("No");
}

PropertyClass::PropertyClass(const QString& name, Type type, qint32 minimum, qint32 maximum,
    const QString& group, const QString& shortName, const QString& description, qint32 defaultValue)
    : name_(name)
    , group_(group)
    , shortName_(shortName)
    , description_(description)
    , defaultValue_(QString::number(defaultValue))
    , type_(type)
    , minimum_(minimum)
    , maximum_(maximum)
{
}

PropertyClass::PropertyClass(const QString& name, const QString& group, const QString& shortName,
    const QString& description, bool defaultValue, const QStringList& enumerates)
    : name_(name)
    , group_(group)
    , shortName_(shortName)
    , description_(description)
    , type_(Boolean)
    , enumerates_(enumerates)
{
    const qsizetype index = defaultValue ? 1 : 0;
    defaultValue_ = index < enumerates.size() ? enumerates.at(index) : QString();
}

PropertyClass::PropertyClass(const QString& name, Type type, const QStringList& enumerates,
    const QString& group, const QString& shortName, const QString& description,
    const QString& defaultValue)
    : name_(name)
    , group_(group)
    , shortName_(shortName)
    , description_(description)
    , defaultValue_(defaultValue)
    , type_(type)
    , enumerates_(enumerates)
{
}

QStringList PropertyClass::enumerates() const
{
    if (type_ == Boolean && enumerates_.isEmpty())
        return { QStringLiteral("No"), QStringLiteral("Yes") };
    return enumerates_;
}

PropertyClassList::~PropertyClassList()
{
    clear();
}

void PropertyClassList::appendUnique(PropertyClass* definition)
{
    if (!contains(definition))
        append(definition);
}

bool PropertyClassList::removeOne(PropertyClass* definition)
{
    if (!QList<PropertyClass*>::removeOne(definition))
        return false;
    if (autoDelete_)
        delete definition;
    return true;
}

void PropertyClassList::removeAt(qsizetype i)
{
    PropertyClass* definition = at(i);
    QList<PropertyClass*>::removeAt(i);
    if (autoDelete_)
        delete definition;
}

void PropertyClassList::clear()
{
    if (autoDelete_)
        qDeleteAll(*this);
    QList<PropertyClass*>::clear();
}
