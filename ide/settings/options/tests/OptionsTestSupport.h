#pragma once

#include "core/EnvironmentSettings.h"
#include "core/PropertyClass.h"

#include <QObject>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <ostream>
#include <vector>

inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const QStringList& list, std::ostream* out)
{
    *out << '{' << list.join(QStringLiteral("\", \"")).prepend('"').append('"').toStdString()
         << '}';
}

// The keys the settings object announces while the recorder lives.
struct WriteRecorder {
    QStringList keys;
    QMetaObject::Connection connection;

    WriteRecorder()
    {
        connection = QObject::connect(EnvironmentSettings::current(),
            &EnvironmentSettings::settingChanged, [this](const QString& key) { keys << key; });
    }
    ~WriteRecorder() { QObject::disconnect(connection); }
};

// The editor of a setting among the widget's descendants, by the setting's key.
template <class Editor> Editor* editorOf(QWidget* root, const QString& key)
{
    for (Editor* editor : root->findChildren<Editor*>())
        if (editor->propertyValue() && editor->propertyValue()->propertyClass()
            && editor->propertyValue()->propertyClass()->name() == key)
            return editor;
    return nullptr;
}

// Settings that windows outside this library define for themselves, entered into the
// settings object as those windows enter them.
struct WindowSettings {
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    std::vector<std::unique_ptr<EnvironmentPropertyValue>> values;

    ~WindowSettings()
    {
        for (const auto& value : values) {
            EnvironmentSettings::current()->values()->removeAll(value.get());
            value->remove();
        }
    }

    EnvironmentPropertyValue* add(PropertyClass* definition)
    {
        definitions.emplace_back(definition);
        values.push_back(std::make_unique<EnvironmentPropertyValue>(definition));
        EnvironmentSettings::current()->addValue(values.back().get());
        return values.back().get();
    }
};
