#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

class PropertyValue;
class PropertyValueList;
class QObject;
class QWidget;

// What the kit uses of the Properties tool window, which is built above the kit. Start-up
// installs the program's window; tests install a double. Without one, object property
// views hand their properties to nobody.
class PropertiesWindowInterface {
public:
    virtual ~PropertiesWindowInterface() = default;

    // The tool window: the main window brings it forward, and connections made to it end
    // with it.
    virtual QWidget* widget() = 0;
    // Registers or replaces the named set and lists it under its title; the window takes
    // the transient list and deletes it when the set is replaced or removed.
    virtual void addPropertySet(const QString& name, QObject* owner, const QString& title,
        PropertyValueList* values, bool makeCurrent)
        = 0;
    virtual void removePropertySet(const QString& name) = 0;
    // Makes the named set the one shown.
    virtual void showPropertySet(const QString& name) = 0;
    virtual void redrawProperties() = 0;
    virtual void redrawPropertyListProperties(PropertyValueList* values) = 0;
    // Calls slot with the value of every row the user edits, while receiver lives.
    virtual QMetaObject::Connection connectValueChanged(
        QObject* receiver, std::function<void(PropertyValue* value)> slot)
        = 0;
};

PropertiesWindowInterface* propertiesWindow();
// A null window removes the installed one.
void setPropertiesWindow(PropertiesWindowInterface* window);
