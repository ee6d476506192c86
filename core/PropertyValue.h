#pragma once

#include "core/PropertyClass.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QStringList>

class QColor;
class QFont;

// One value of one property, bound to its definition. The value is always held as text
// (where is up to the subclass); typed forms are computed from the effective text: the
// stored text, or the definition's default when that is empty.
//
// Misuse (an integer set on a String property, say) is not an error: it warns through
// qWarning and stores nothing or a null text.
class PropertyValue {
public:
    // Unbound and read-only: must be bound with setPropertyClass before use.
    PropertyValue() = default;
    // Binds the definition and copies its read-only flag; stores no text.
    explicit PropertyValue(PropertyClass* definition);
    PropertyValue(const PropertyValue&) = delete;
    PropertyValue& operator=(const PropertyValue&) = delete;
    virtual ~PropertyValue() = default;

    virtual bool isReadOnly() const { return readOnly_; }
    // Whether the value comes from somewhere other than its owner; the base always says so.
    virtual bool isInherited() const { return true; }
    virtual void setStringValue(const QString& text) = 0;
    virtual QString stringValue() const = 0;

    // Binds a non-null definition, copies its read-only flag and stores its default.
    void setPropertyClass(PropertyClass* definition);
    PropertyClass* propertyClass() const { return definition_; }
    bool isBound() const { return bound_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }
    bool autoDelete() const { return autoDelete_; }
    void setAutoDelete(bool on) { autoDelete_ = on; }

    QString value() const { return stringValue(); }
    void setValue(const QString& text) { setStringValue(text); }
    void setValue(const char* text) { setStringValue(QString::fromUtf8(text)); }
    void setValue(int i);
    void setValue(bool b);
    void setValue(const QStringList& list);
    void setValue(const QRect& r);
    // The colour and font conversions need Qt Gui and are defined in core/gui
    // (orv_core_gui), which only GUI code links.
    void setValue(const QColor& c);
    void setValue(const QFont& f);

    int toInt() const;
    bool toBool() const;
    QStringList toStringList() const;
    // Defined in core/gui, as the colour and font setters are.
    QColor toColor() const;
    QFont toFont(const QFont& fallback) const;
    // Reads the stored text as "x,y,w,h" (the default is not consulted).
    QRect toRect() const;

protected:
    // The stored text when not empty, else the definition's default.
    QString effectiveText() const;

private:
    bool readOnly_ = true;
    bool autoDelete_ = false;
    bool bound_ = false;
    PropertyClass* definition_ = nullptr;
};

// A value that holds its own text: read-only information shown beside editable
// properties, owned by the list it is put in.
class SimplePropertyValue : public PropertyValue {
public:
    SimplePropertyValue(PropertyClass* definition, const QString& text);

    void setStringValue(const QString& text) override { text_ = text; }
    QString stringValue() const override { return text_; }

private:
    QString text_;
};

// An ordered set of values, one per definition, as a Properties window shows them.
// Destroying the list deletes exactly the values marked auto-delete. A transient list
// is handed over to the window that shows it, which deletes it when replacing it.
class PropertyValueList : public QList<PropertyValue*> {
public:
    explicit PropertyValueList(bool transient)
        : transient_(transient)
    {
    }
    PropertyValueList(const PropertyValueList&) = delete;
    PropertyValueList& operator=(const PropertyValueList&) = delete;
    // Virtual: windows delete the lists they are handed through this base.
    virtual ~PropertyValueList();

    bool isTransient() const { return transient_; }
    // The first value bound to this very definition (pointer identity), or null.
    PropertyValue* find(const PropertyClass* definition) const;
    // Appends unless a value for the same definition is held. A value not appended
    // stays its caller's, whatever its auto-delete flag says.
    void appendUnique(PropertyValue* value);

private:
    bool transient_;
};
