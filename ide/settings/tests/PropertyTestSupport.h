/*
 * Supplies the doubles that property tests run on: a value that keeps its text in memory, and a
 * fixture that owns definitions and the values built over them. Tests add definitions, fill a
 * PropertyValueList from the fixture, then read back texts and write counts. The fixture must
 * outlive the uses of such a list, because the list receives bare pointers.
 */
#pragma once

#include "core/PropertyClass.h"
#include "core/PropertyValue.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <memory>
#include <vector>

// A value that holds its own text, editable, and counts its writes.
class TestValue : public PropertyValue {
public:
    explicit TestValue(PropertyClass* definition, const QString& text = QString())
        : PropertyValue(definition)
        , text_(text)
    {
    }
    void setStringValue(const QString& text) override
    {
        text_ = text;
        // Counts each call, even one that sets the same text again; the constructor's initial text
        // is not counted.
        ++writes;
    }
    QString stringValue() const override { return text_; }
    bool isInherited() const override { return inherited; }

    int writes = 0;
    bool inherited = true;

private:
    QString text_;
};

// Definitions and values of one test, with a list over them.
struct PropertyFixture {
    std::vector<std::unique_ptr<PropertyClass>> definitions;
    // Declared after the definitions so that it is destroyed first, while the definitions its
    // values were built on still exist.
    std::vector<std::unique_ptr<TestValue>> values;

    TestValue* add(PropertyClass* definition, const QString& text = QString())
    {
        // Takes ownership, so the definition must come from new and may be added only once.
        definitions.emplace_back(definition);
        values.push_back(std::make_unique<TestValue>(definition, text));
        return values.back().get();
    }
    TestValue* addString(
        const QString& shortName, const QString& group = QString(), const QString& text = QString())
    {
        return add(new PropertyClass(QStringLiteral("Test/") + shortName, PropertyClass::String,
                       group, shortName, shortName + QStringLiteral(" description")),
            text);
    }
    void fill(PropertyValueList& list) const
    {
        for (const auto& value : values)
            list.append(value.get());
    }
};

// A shown, active top-level window, so focus can be checked.
inline void showActive(QWidget& window)
{
    window.resize(400, 300);
    window.show();
    window.activateWindow();
    (void)QTest::qWaitForWindowActive(&window);
}
