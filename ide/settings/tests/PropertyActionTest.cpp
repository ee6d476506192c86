/*
 * Checks the two-way tie between a checkable menu command and a Yes/No environment setting. Two
 * PropertyAction objects are built over two settings of one store, and signal spies then count the
 * store's writes and the command's toggles. Changes enter from the setting, from a trigger or
 * toggle, and through setOn, and each time both sides must agree. The counts are running totals,
 * so each expectation depends on the steps before it.
 */
#include "ide/settings/PropertyAction.h"

#include "core/EnvironmentSettings.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace {

std::unique_ptr<EnvironmentSettings> makeSettings()
{
    auto settings = std::make_unique<EnvironmentSettings>();
    // The property pointers the test uses are read from the settings object only after this call.
    settings->defineProperties(QStringLiteral("/opt/orvane"));
    return settings;
}

} // namespace

TEST(PropertyAction, MirrorsItsSettingBothWaysAndTheEchoEnds)
{
    const auto settings = makeSettings();
    EnvironmentPropertyValue* names = settings->callStackShowParameterNames;
    EnvironmentPropertyValue* values = settings->callStackShowParameterValues;
    // Declared before the actions that receive its address, so it is destroyed after them; a
    // QObject parent that went first would delete its stack-allocated children.
    QObject window;
    PropertyAction showNames(names, QStringLiteral("Show Parameter Names"), QIcon(),
        QStringLiteral("Parameter &Names"), QKeySequence(), &window, "CallStackShowParameterNames");
    PropertyAction showValues(values, QStringLiteral("Show Parameter Values"), QIcon(),
        QStringLiteral("Parameter &Values"), QKeySequence(), &window,
        "CallStackShowParameterValues");
    EXPECT_TRUE(showNames.isCheckable());
    EXPECT_TRUE(showNames.isChecked()) << "the default is Yes";
    EXPECT_EQ(showNames.statusTip(), "Enables the display of parameter names in the call stack.");
    EXPECT_EQ(showNames.setting(), names);

    // Each change is written once: the commands that read the setting again write back
    // the text it already holds, which writes nothing.
    QSignalSpy changed(settings.get(), &EnvironmentSettings::settingChanged);
    QSignalSpy toggled(&showNames, &QAction::toggled);
    names->setValue(QStringLiteral("No"));
    EXPECT_FALSE(showNames.isChecked()) << "an outside write reaches the command";
    EXPECT_TRUE(showValues.isChecked());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(toggled.count(), 1);

    showNames.trigger();
    EXPECT_TRUE(showNames.isChecked());
    EXPECT_EQ(names->stringValue(), "Yes");
    EXPECT_EQ(changed.count(), 2);
    showNames.toggle();
    EXPECT_EQ(names->stringValue(), "No");
    EXPECT_EQ(settings->readValue(names->propertyClass()), "No") << "stored, not only cached";
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(values->stringValue(), "Yes");

    // A text that only reads as true is rewritten in the setting's own words, once.
    names->setValue(QStringLiteral("true"));
    EXPECT_TRUE(showNames.isChecked());
    EXPECT_EQ(names->stringValue(), "Yes");
    // Three writes came before; storing "true" is the fourth and its replacement by "Yes" the
    // fifth.
    EXPECT_EQ(changed.count(), 5);

    showNames.setOn(false);
    EXPECT_EQ(names->stringValue(), "No");
    EXPECT_EQ(changed.count(), 6);
}
