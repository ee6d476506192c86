#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The definition of one property: its key, where and how it is shown, its type and its
// default. Values (PropertyValue) bind to a definition and never own it.
class PropertyClass {
public:
    // Codes 6, 7, 10 and 11 are unused; the numbers are part of stored and shared data.
    enum Type : qint32 {
        Boolean = 0,
        Integer = 1,
        Address = 2,
        RangedInteger = 3,
        String = 4,
        FileName = 5,
        StringList = 8,
        DirectoryName = 9,
        Enumeration = 12,
        Colour = 13,
        Font = 14,
        FixedPitchFont = 15,
    };

    // A Boolean given no default (a null text, not an empty one) defaults to "No".
    PropertyClass(const QString& name, Type type, const QString& group, const QString& shortName,
        const QString& description, const QString& defaultValue = QString());
    // For RangedInteger: the default is the decimal text of defaultValue.
    PropertyClass(const QString& name, Type type, qint32 minimum, qint32 maximum,
        const QString& group, const QString& shortName, const QString& description,
        qint32 defaultValue);
    // A Boolean shown with its own two texts (false first, true second).
    PropertyClass(const QString& name, const QString& group, const QString& shortName,
        const QString& description, bool defaultValue, const QStringList& enumerates);
    // An Enumeration (or a Boolean with its own texts) with the given default text.
    PropertyClass(const QString& name, Type type, const QStringList& enumerates,
        const QString& group, const QString& shortName, const QString& description,
        const QString& defaultValue);

    const QString& name() const { return name_; }
    const QString& group() const { return group_; }
    const QString& shortName() const { return shortName_; }
    const QString& description() const { return description_; }
    Type type() const { return type_; }
    qint32 minimum() const { return minimum_; }
    qint32 maximum() const { return maximum_; }

    const QString& defaultValue() const { return defaultValue_; }
    void setDefaultValue(const QString& text) { defaultValue_ = text; }
    const QString& specialValueText() const { return specialValueText_; }
    void setSpecialValueText(const QString& text) { specialValueText_ = text; }
    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool isConfigurable() const { return configurable_; }
    void setConfigurable(bool configurable) { configurable_ = configurable; }

    // For a Boolean without texts of its own: "No", "Yes".
    QStringList enumerates() const;
    void setEnumerates(const QStringList& list) { enumerates_ = list; }

private:
    QString name_;
    QString group_;
    QString shortName_;
    QString description_;
    QString defaultValue_;
    QString specialValueText_;
    bool readOnly_ = false;
    bool configurable_ = true;
    Type type_;
    QStringList enumerates_;
    qint32 minimum_ = 0;
    qint32 maximum_ = 0;
};

// An ordered list of definitions. With auto-delete on, removing a definition or
// destroying the list deletes it.
class PropertyClassList : public QList<PropertyClass*> {
public:
    PropertyClassList() = default;
    PropertyClassList(const PropertyClassList&) = delete;
    PropertyClassList& operator=(const PropertyClassList&) = delete;
    ~PropertyClassList();

    bool autoDelete() const { return autoDelete_; }
    void setAutoDelete(bool on) { autoDelete_ = on; }

    // Appends the pointer unless that same pointer is already held.
    void appendUnique(PropertyClass* definition);

    bool removeOne(PropertyClass* definition);
    void removeAt(qsizetype i);
    void clear();

private:
    bool autoDelete_ = false;
};
