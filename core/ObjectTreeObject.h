#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVariant>

class PropertyValue;
class QMetaProperty;
class QPixmap;

// How the property view shows one Qt property of an object.
struct ObjectPropertyInfo {
    // The category under which the property is listed.
    QString group;
    // The display name; an empty one hides the property from the property view.
    QString shortName;
    QString description;
    // Carried along and copied, but read by nobody.
    QVariant value;
    // 1: a text property holds a file name.
    qint32 flags = 0;
};

// A QObject shown in an object tree and edited in a property view: it keeps a type text
// and a description of each of its Qt properties, and answers how its row is drawn.
class ObjectTreeObject : public QObject {
    Q_OBJECT
public:
    // The name is both the object's (renamable) name and its fixed type text; the text
    // must outlive the object, as a string literal does.
    ObjectTreeObject(QObject* parent, const char* name);
    ~ObjectTreeObject() override;

    const char* typeName() const { return typeName_; }

    // The icon of the object's row; null for none.
    virtual const QPixmap* pixmap(bool open) const;
    virtual bool isBold() const;
    // Fills the caller's record from the one stored under the property's name; the
    // caller's group stays when the stored one is empty. No stored record: no change.
    virtual void propertyInfo(const QMetaProperty& property, ObjectPropertyInfo& info) const;
    virtual bool showsProperty(const QMetaProperty& property) const;
    // A value the object supplies itself for the property and keeps owning; null for none.
    virtual PropertyValue* propertyValue(const QMetaProperty& property);

    void setPropertyInfo(const QString& propertyName, const ObjectPropertyInfo& info);
    const QMap<QString, ObjectPropertyInfo>& propertyInfos() const { return propertyInfos_; }

signals:
    // The set of properties or their descriptions changed.
    void propertiesChanged();

private:
    const char* typeName_;
    QMap<QString, ObjectPropertyInfo> propertyInfos_;
};

// A grouping node of the object tree; only folders take children there.
class ObjectTreeFolder : public ObjectTreeObject {
    Q_OBJECT
public:
    explicit ObjectTreeFolder(QObject* parent = nullptr, const char* name = "Folder");

    const QPixmap* pixmap(bool open) const override;
};
