/*
 * Checks the terminal emulator's settings against a real EnvironmentSettings: first the keys,
 * groups and default texts, then the commands that pick one choice of a setting. The fixture
 * defines the properties before a test body builds its set, and the commands are looked up by
 * object name below the shared owner. Because a triggered command writes to the environment, the
 * fixture's destructor goes through the values once more and removes them.
 */
#include "ide/settings/TerminalEmulatorSettings.h"

#include "ide/widgets/PropertyControls.h"

#include "core/EnvironmentSettings.h"
#include "core/PropertyValue.h"

#include <gtest/gtest.h>

namespace {

struct TerminalSettings : public ::testing::Test {
    EnvironmentSettings environment;
    QObject owner;
    TerminalSettings() { environment.defineProperties(QStringLiteral("/opt/orvane")); }
    ~TerminalSettings() override
    {
        // The test's own set is already gone here, so a new one is built to reach the values. The
        // destructor body runs before the members are destroyed, so environment and owner can
        // still be used.
        TerminalEmulatorSettings set(&owner);
        // The cast is unchecked: every value in the set has to be an EnvironmentPropertyValue.
        for (PropertyValue* value : *set.values())
            static_cast<EnvironmentPropertyValue*>(value)->remove();
    }
};

} // namespace

TEST_F(TerminalSettings, DefineSevenSettingsWithTheirDefaultsAndGroups)
{
    TerminalEmulatorSettings set(&owner);
    EXPECT_EQ(TerminalEmulatorSettings::current(), &set);
    const struct {
        const char* key;
        const char* group;
        const char* value;
    } expected[] = {
        { "Terminal Emulator/Local Echo", "Connection Settings", "No" },
        { "Terminal Emulator/Backscroll Buffer Lines", "Terminal Settings", "500" },
        { "Terminal Emulator/Communications/Port", "Communications Settings", "COM1" },
        { "Terminal Emulator/Communications/Baud Rate", "Communications Settings", "9600" },
        { "Terminal Emulator/Communications/Stop Bits", "Communications Settings", "1" },
        { "Terminal Emulator/Communications/Data Bits", "Communications Settings", "8" },
        { "Terminal Emulator/Communications/Parity", "Communications Settings", "None" },
    };
    // Stops the test on a wrong count, since the loop below reads seven positions by index. The
    // order of the set is checked too, as row i is compared with value i.
    ASSERT_EQ(set.values()->size(), 7);
    for (int i = 0; i < 7; ++i) {
        const PropertyValue* value = set.values()->at(i);
        EXPECT_EQ(value->propertyClass()->name(), expected[i].key);
        EXPECT_EQ(value->propertyClass()->group(), expected[i].group) << expected[i].key;
        EXPECT_EQ(value->stringValue(), expected[i].value) << expected[i].key;
    }
    EXPECT_EQ(set.backscrollLines->propertyClass()->maximum(), 1000);
    EXPECT_EQ(set.baudRate->propertyClass()->enumerates().first(), "115200");
}

TEST_F(TerminalSettings, ChoiceCommandsSetTheirSettingAndFollowIt)
{
    TerminalEmulatorSettings set(&owner);
    // 24 commands in all, one for each choice that can be picked.
    EXPECT_EQ(set.choiceCommands().size(), 12 + 5 + 4 + 3);
    auto* none = owner.findChild<PropertyValueAction*>(QStringLiteral("TerminalEmulatorNoParity"));
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->statusTip(), "Sets the terminal emulator to none parity");
    EXPECT_EQ(none->text(), "None");
    EXPECT_TRUE(none->isChecked()) << "the default's command is on";
    ASSERT_NE(owner.findChild<QAction*>(QStringLiteral("TerminalEmulator1.5StopBits")), nullptr);
    EXPECT_EQ(owner.findChild<QAction*>(QStringLiteral("TerminalEmulator7DataBits"))->statusTip(),
        "Sets the terminal emulator to 7 data bits");

    auto* fast = owner.findChild<PropertyValueAction*>(QStringLiteral("TerminalEmulator19200Baud"));
    auto* normal
        = owner.findChild<PropertyValueAction*>(QStringLiteral("TerminalEmulator9600Baud"));
    // Both pointers are dereferenced below, so a missing command has to end the test here.
    ASSERT_TRUE(fast && normal);
    EXPECT_EQ(fast->statusTip(), "Sets the terminal emulator to 19200 baud");
    EXPECT_TRUE(normal->isChecked());
    // Starts from the default 9600. The trigger has to store "19200" in the environment and also
    // move the check mark from the old command to the new one.
    fast->trigger();
    EXPECT_EQ(environment.readValue(set.baudRate->propertyClass()), "19200");
    EXPECT_TRUE(fast->isChecked());
    EXPECT_FALSE(normal->isChecked());
}
