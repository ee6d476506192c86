/*
 * Checks the target settings against one table that gives each setting's key, its fields, its
 * default and whether it appears in the list of values. Values live in a store that outlasts the
 * settings object, so the tests first remove what is stored in order to see defaults. The last
 * test depends on that store: it writes through one object, reads through a second and then
 * removes its values again.
 */
#include "ide/debugwindows/targetview/OrvaneEnvironmentSettings.h"
#include "core/PropertyClass.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// member and definition are pointers to data members, so one loop can reach a different field of
// the same settings object for each row.
struct TargetSetting {
    const char* key;
    EnvironmentPropertyValue* OrvaneEnvironmentSettings::*member;
    PropertyClass* OrvaneEnvironmentSettings::*definition;
    const char* freshValue;
    // False for a setting that has a value and a definition but is left out of values().
    bool listed;
};

const TargetSetting targetSettings[] = {
    { "Target/Definition File Path", &OrvaneEnvironmentSettings::targetDefinitionFilePath,
        &OrvaneEnvironmentSettings::targetDefinitionFilePathClass,
        "$(VindleDir)/targets/targets.xml", false },
    { "Target/Auto Connect", &OrvaneEnvironmentSettings::targetAutoConnect,
        &OrvaneEnvironmentSettings::targetAutoConnectClass, "Yes", true },
    { "Target/Auto Disconnect", &OrvaneEnvironmentSettings::targetAutoDisconnect,
        &OrvaneEnvironmentSettings::targetAutoDisconnectClass, "No", true },
    { "Target/Confirm Erase All", &OrvaneEnvironmentSettings::targetConfirmEraseAll,
        &OrvaneEnvironmentSettings::targetConfirmEraseAllClass, "Yes", true },
    { "Target/Enable Load Avoidance", &OrvaneEnvironmentSettings::targetEnableLoadAvoidance,
        &OrvaneEnvironmentSettings::targetEnableLoadAvoidanceClass, "No", true },
    { "Target/Enable Load Verification", &OrvaneEnvironmentSettings::targetEnableLoadVerification,
        &OrvaneEnvironmentSettings::targetEnableLoadVerificationClass, "Yes", true },
    { "Target/Enable Processor Check", &OrvaneEnvironmentSettings::targetEnableProcessorCheck,
        &OrvaneEnvironmentSettings::targetEnableProcessorCheckClass, "Yes", true },
};

// remove() drops what an earlier test or run stored, so that each value reads as its default
// again.
std::unique_ptr<OrvaneEnvironmentSettings> freshSettings()
{
    auto settings = std::make_unique<OrvaneEnvironmentSettings>();
    settings->defineProperties(QStringLiteral("/opt/orvane"));
    for (const TargetSetting& s : targetSettings)
        ((*settings).*s.member)->remove();
    return settings;
}

TEST(OrvaneEnvironmentSettings, FreshStoreGivesTheDefaults)
{
    auto settings = freshSettings();
    for (const TargetSetting& s : targetSettings) {
        SCOPED_TRACE(s.key);
        EnvironmentPropertyValue* value = (*settings).*s.member;
        // The lines below go through this pointer, so a null one must end the test here.
        ASSERT_NE(value, nullptr);
        // The same object is expected, not just an equal one: the value has to refer to the
        // definition that the settings hold.
        EXPECT_EQ(value->propertyClass(), (*settings).*s.definition);
        EXPECT_EQ(value->propertyClass()->name(), QString::fromUtf8(s.key));
        EXPECT_EQ(value->propertyClass()->group(), QStringLiteral("Target Settings"));
        EXPECT_EQ(value->stringValue(), QString::fromUtf8(s.freshValue));
        if (s.listed) {
            EXPECT_EQ(value->propertyClass()->type(), PropertyClass::Boolean);
            EXPECT_EQ(value->propertyClass()->enumerates(),
                (QStringList { QStringLiteral("No"), QStringLiteral("Yes") }));
            // The right side is true only for "Yes", so this ties the Boolean reading to the text
            // checked above.
            EXPECT_EQ(value->toBool(), qstrcmp(s.freshValue, "Yes") == 0);
        } else {
            EXPECT_EQ(value->propertyClass()->type(), PropertyClass::FileName);
        }
    }
}

TEST(OrvaneEnvironmentSettings, SixTargetSettingsAreListedAfterTheOthers)
{
    auto settings = freshSettings();
    const PropertyValueList& list = *settings->values();
    // Names are collected in list order, so one comparison finds a missing, extra or misplaced
    // setting. The definition file path starts with "Target/" too and would show up here if it
    // were listed.
    QStringList target;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i)->propertyClass()->name().startsWith(QLatin1String("Target/")))
            target.append(list.at(i)->propertyClass()->name());
    }
    EXPECT_EQ(target,
        (QStringList { QStringLiteral("Target/Auto Connect"),
            QStringLiteral("Target/Auto Disconnect"), QStringLiteral("Target/Confirm Erase All"),
            QStringLiteral("Target/Enable Load Avoidance"),
            QStringLiteral("Target/Enable Load Verification"),
            QStringLiteral("Target/Enable Processor Check") }));
    // The base's settings are all still there, ahead of the target ones.
    ASSERT_GT(list.size(), 6);
    // The size check above keeps this index at 1 or more. In a list of 10, index 4 is the first of
    // the last six.
    EXPECT_EQ(
        list.at(list.size() - 6)->propertyClass()->name(), QStringLiteral("Target/Auto Connect"));
}

TEST(OrvaneEnvironmentSettings, ChangesAreStoredForTheNextRun)
{
    {
        // The inner block destroys the first object before the second is made, so the values can
        // only come from the store.
        auto settings = freshSettings();
        settings->targetEnableLoadAvoidance->setStringValue(QStringLiteral("Yes"));
        settings->targetDefinitionFilePath->setStringValue(QStringLiteral("/tmp/mine.xml"));
    }
    // Made without freshSettings, which would remove the very values to be read back.
    auto next = std::make_unique<OrvaneEnvironmentSettings>();
    next->defineProperties(QStringLiteral("/opt/orvane"));
    EXPECT_TRUE(next->targetEnableLoadAvoidance->toBool());
    EXPECT_EQ(next->targetDefinitionFilePath->stringValue(), QStringLiteral("/tmp/mine.xml"));
    // A setting that was not changed still gives its default, "No".
    EXPECT_FALSE(next->targetAutoDisconnect->toBool());
    // Without this the two values would stay in the store after the test.
    next->targetEnableLoadAvoidance->remove();
    next->targetDefinitionFilePath->remove();
}

} // namespace
