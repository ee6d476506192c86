/*
 * Checks what tree objects tell a property view about themselves and how their Qt properties
 * become texts that can be edited. Most tests make a SampleTarget and look up a property by name.
 * They then either let the object amend a prefilled ObjectPropertyInfo, or wrap the property in a
 * VindleObjectPropertyValue that reads and writes the object itself. A value does not own its
 * object and has to survive the object's destruction. The last test covers lists of values, which
 * delete some of their members and clear the view's pointer to them.
 */
#include "core/ObjectTreeObject.h"
#include "core/VindleObjectPropertyValue.h"
#include "core/tests/ObjectTreeTestObjects.h"

#include <QMetaProperty>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Inherited properties are found too. An unknown name has index -1, for which Qt returns an
// invalid property, so a misspelt name shows up as a failed check.
QMetaProperty metaProperty(const QObject& object, const char* name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

// The record a property view starts from before asking the object.
ObjectPropertyInfo defaultInfo(const QObject& object, const char* property)
{
    ObjectPropertyInfo info;
    // The default group is built from the object's current name; tests that leave the group alone
    // expect "Sample Target Properties".
    info.group = object.objectName() + " Properties";
    info.shortName = QString::fromLatin1(property);
    return info;
}

// Each call makes a new value on the same target, owned by the caller. The fixed texts "Group",
// "Short" and "Help" are compared later, so change them in both places.
std::unique_ptr<VindleObjectPropertyValue> describe(
    SampleTarget& target, const char* property, bool readOnly = false, int flags = 0)
{
    return std::make_unique<VindleObjectPropertyValue>(
        &target, metaProperty(target, property), "Group", "Short", "Help", readOnly, flags);
}

} // namespace

TEST(ObjectTreeObject, NameIsTypeAndObjectName)
{
    SampleTarget target;
    EXPECT_STREQ(target.typeName(), "Sample Target");
    EXPECT_EQ(target.objectName(), "Sample Target");
    target.setObjectName("Renamed");
    // Renaming changes the object name only; the type name keeps the text given at construction.
    EXPECT_STREQ(target.typeName(), "Sample Target");
    EXPECT_EQ(target.pixmap(false), nullptr);
    EXPECT_FALSE(target.isBold());
    EXPECT_TRUE(target.showsProperty(metaProperty(target, "port")));
    // SampleTarget overrides none of these queries, so the answers are those of the base class,
    // which supplies no value object of its own.
    EXPECT_EQ(target.propertyValue(metaProperty(target, "port")), nullptr);
}

TEST(ObjectTreeObject, PropertyWithoutRecordKeepsTheViewDefaults)
{
    SampleTarget target;
    ObjectPropertyInfo info = defaultInfo(target, "port");
    // The record is passed in already filled, and an object that knows nothing about the property
    // must leave it as it is.
    target.propertyInfo(metaProperty(target, "port"), info);
    EXPECT_EQ(info.group, "Sample Target Properties");
    EXPECT_EQ(info.shortName, "port");
    EXPECT_TRUE(info.description.isEmpty());
}

TEST(ObjectTreeObject, RecordFillsTheViewRecord)
{
    SampleTarget target;
    target.setPropertyInfo("port",
        { "Connection", "Port Name", "Provide a target-specific parameter, e.g. LPT1, USB.",
            QVariant(), 0 });
    // A group left empty keeps the view's default group; a later record replaces an earlier.
    target.setPropertyInfo("pollInterval", { "Old", "Old", "Old", QVariant(), 0 });
    // The value 7 belongs to the record, not to the object, whose pollInterval is still 250; the
    // view record must receive the 7.
    target.setPropertyInfo("pollInterval", { "", "Poll Interval", "ms", QVariant(7), 1 });
    target.setPropertyInfo("voltage", { "Power", "", "hidden", QVariant(), 0 });

    ObjectPropertyInfo port = defaultInfo(target, "port");
    target.propertyInfo(metaProperty(target, "port"), port);
    EXPECT_EQ(port.group, "Connection");
    EXPECT_EQ(port.shortName, "Port Name");
    EXPECT_EQ(port.description, "Provide a target-specific parameter, e.g. LPT1, USB.");

    ObjectPropertyInfo poll = defaultInfo(target, "pollInterval");
    target.propertyInfo(metaProperty(target, "pollInterval"), poll);
    EXPECT_EQ(poll.group, "Sample Target Properties");
    EXPECT_EQ(poll.shortName, "Poll Interval");
    EXPECT_EQ(poll.value, QVariant(7));
    EXPECT_EQ(poll.flags, 1);

    // An empty short name is what hides a property from the view.
    ObjectPropertyInfo voltage = defaultInfo(target, "voltage");
    target.propertyInfo(metaProperty(target, "voltage"), voltage);
    EXPECT_TRUE(voltage.shortName.isEmpty());
    // Four records were set for three properties, as the second one for pollInterval took the
    // place of the first.
    EXPECT_EQ(target.propertyInfos().size(), 3);
}

TEST(ObjectTreeObject, SubclassesSignalPropertyChanges)
{
    SampleTarget target;
    int emitted = 0;
    QObject::connect(&target, &ObjectTreeObject::propertiesChanged, [&] { ++emitted; });
    // Qt signals are public functions, so the test can emit this one itself. The connection is
    // direct within one thread, so the counter is already raised when emit returns.
    emit target.propertiesChanged();
    EXPECT_EQ(emitted, 1);
}

TEST(ObjectTreeFolder, DefaultNameAndNoIconWithoutImages)
{
    ObjectTreeFolder folder;
    EXPECT_EQ(folder.objectName(), "Folder");
    EXPECT_STREQ(folder.typeName(), "Folder");

    // This child lives on the stack and must be declared after its parent. It is then destroyed
    // first and leaves the parent's list; in the reverse order the parent would delete it.
    ObjectTreeFolder targets(&folder, "Targets");
    EXPECT_EQ(targets.parent(), &folder);
    EXPECT_STREQ(targets.typeName(), "Targets");
    // The images are the GUI's; a program without one has none.
    EXPECT_EQ(folder.pixmap(false), nullptr);
    EXPECT_EQ(targets.pixmap(true), nullptr);
}

TEST(VindleObjectPropertyValue, DescribingConstructorTypesAfterTheValue)
{
    struct Case {
        const char* property;
        int flags;
        PropertyClass::Type type;
    };
    // Flag 1 turns a property edited as plain text into a file name, even the double voltage,
    // which is edited as a string. A string list stays a string list with either flag.
    const Case cases[] = {
        { "port", 0, PropertyClass::String },
        { "port", 1, PropertyClass::FileName },
        { "pollInterval", 0, PropertyClass::Integer },
        { "baudRate", 0, PropertyClass::Integer },
        { "connected", 0, PropertyClass::Boolean },
        { "searchPath", 0, PropertyClass::StringList },
        { "searchPath", 1, PropertyClass::StringList },
        { "speed", 0, PropertyClass::Enumeration },
        { "voltage", 0, PropertyClass::String },
        { "voltage", 1, PropertyClass::FileName },
    };
    SampleTarget target;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.property);
        auto value = describe(target, c.property, false, c.flags);
        PropertyClass* definition = value->propertyClass();
        ASSERT_NE(definition, nullptr);
        EXPECT_EQ(definition->type(), c.type);
        EXPECT_EQ(definition->name(), c.property);
        EXPECT_EQ(definition->group(), "Group");
        EXPECT_EQ(definition->shortName(), "Short");
        EXPECT_EQ(definition->description(), "Help");
        // The default has to be empty but not null, which is why both are checked.
        EXPECT_TRUE(definition->defaultValue().isEmpty());
        EXPECT_FALSE(definition->defaultValue().isNull());
        EXPECT_FALSE(value->isReadOnly());
        EXPECT_TRUE(value->isInherited());
    }
    auto speed = describe(target, "speed");
    // Enumeration names come in the order of their declaration, with each underscore shown as a
    // blank.
    EXPECT_EQ(speed->propertyClass()->enumerates(),
        QStringList({ "Very Slow Clock", "Medium", "Fast Clock" }));
}

TEST(VindleObjectPropertyValue, ConstructionLeavesTheObjectUnchanged)
{
    SampleTarget target;
    auto port = describe(target, "port");
    auto connected = describe(target, "connected");
    auto speed = describe(target, "speed");
    // Building a value may read the object but must not write to it, so the members still hold
    // their initial values.
    EXPECT_EQ(target.port, "LPT1");
    EXPECT_TRUE(target.connected);
    EXPECT_EQ(target.speed, SampleTarget::Very_Slow_Clock);
    EXPECT_EQ(port->stringValue(), "LPT1");
}

TEST(VindleObjectPropertyValue, TextsConvertBothWays)
{
    struct Case {
        const char* property;
        const char* stored;
        const char* shown;
    };
    // Numbers are read as decimal only: "ten" and "0x10" both store 0. For a boolean just the
    // exact text "Yes" means true, so "yes" is stored as false and shown as "No".
    const Case cases[] = {
        { "port", "USB", "USB" },
        { "pollInterval", "100", "100" },
        { "pollInterval", "ten", "0" },
        { "pollInterval", "0x10", "0" },
        { "baudRate", "115200", "115200" },
        { "connected", "No", "No" },
        { "connected", "Yes", "Yes" },
        { "connected", "yes", "No" },
        { "searchPath", "x\\;y;z", "x\\;y;z" },
        { "speed", "Fast Clock", "Fast Clock" },
        { "speed", "Medium", "Medium" },
        { "voltage", "5", "5" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " = " + c.stored);
        // A new target for each case keeps one case's write from hiding a failure in the next.
        SampleTarget target;
        auto value = describe(target, c.property);
        value->setStringValue(c.stored);
        EXPECT_EQ(value->stringValue(), c.shown);
    }

    SampleTarget target;
    // A semicolon separates the items, and one inside an item is preceded by a backslash. The
    // items "a;b" and "c" thus become a\;b;c.
    EXPECT_EQ(describe(target, "searchPath")->stringValue(), "a\\;b;c");
    EXPECT_EQ(describe(target, "speed")->stringValue(), "Very Slow Clock");
    // The value is gone at the end of this statement; the change remains because it was written to
    // the object.
    describe(target, "searchPath")->setStringValue("p\\;q;r");
    EXPECT_EQ(target.searchPath, QStringList({ "p;q", "r" }));
    describe(target, "speed")->setStringValue("Fast Clock");
    EXPECT_EQ(target.speed, SampleTarget::Fast_Clock);
    // A negative text does not fit the unsigned property and stores 0, not the wrapped 4294967295.
    describe(target, "baudRate")->setStringValue("-1");
    EXPECT_EQ(target.baudRate, 0u);
}

TEST(VindleObjectPropertyValue, ReadOnlyFromFlagOrProperty)
{
    SampleTarget target;
    EXPECT_TRUE(describe(target, "port", true)->isReadOnly());
    // This property has a READ function but no way to write it, so it is read-only without the
    // flag and a write is ignored.
    auto serial = describe(target, "serialNumber");
    EXPECT_TRUE(serial->isReadOnly());
    EXPECT_EQ(serial->stringValue(), "SN-42");
    serial->setStringValue("changed");
    EXPECT_EQ(serial->stringValue(), "SN-42");
}

TEST(VindleObjectPropertyValue, BindingConstructorFindsInheritedProperties)
{
    DerivedTarget target;
    // The value refers to this definition instead of copying it, so the definition has to outlive
    // the value. It is declared first for that reason.
    PropertyClass port("port", PropertyClass::String, "Connection", "Port", "", "");
    port.setReadOnly(true);
    VindleObjectPropertyValue value(&target, &port);
    EXPECT_EQ(value.propertyClass(), &port);
    // The flag comes from the property, not from the definition.
    EXPECT_FALSE(value.isReadOnly());
    EXPECT_EQ(value.stringValue(), "LPT1");
    value.setStringValue("COM2");
    EXPECT_EQ(target.port, "COM2");

    PropertyClass file("peripheralFile", PropertyClass::FileName, "Target", "File", "", "x.js");
    VindleObjectPropertyValue own(&target, &file);
    // The definition's last text, "x.js", is not put into the object when the value is built.
    EXPECT_TRUE(target.peripheralFile.isEmpty());
    own.setStringValue("periph.js");
    EXPECT_EQ(target.peripheralFile, "periph.js");

    PropertyClass serial("serialNumber", PropertyClass::String, "Target", "Serial", "", "");
    EXPECT_TRUE(VindleObjectPropertyValue(&target, &serial).isReadOnly());
}

TEST(VindleObjectPropertyValue, UnknownPropertyAddsNothingToTheObject)
{
    SampleTarget target;
    PropertyClass missing("noSuchProperty", PropertyClass::String, "G", "S", "", "");
    VindleObjectPropertyValue value(&target, &missing);
    EXPECT_TRUE(value.isReadOnly());
    // QObject::setProperty would add a dynamic property under an unknown name. The write has to be
    // dropped before that, which the last check of this test confirms.
    value.setStringValue("x");
    EXPECT_TRUE(value.stringValue().isEmpty());
    EXPECT_TRUE(target.dynamicPropertyNames().isEmpty());
}

TEST(VindleObjectPropertyValue, ValueOfADestroyedObjectIsInert)
{
    auto target = std::make_unique<SampleTarget>();
    auto value = describe(*target, "port");
    target.reset();
    EXPECT_TRUE(value->stringValue().isEmpty());
    // Nothing is checked after this write: the test passes if it returns without touching the
    // destroyed object.
    value->setStringValue("USB");
}

TEST(VindleObjectPropertyValueList, DestructionClearsTheViewAndDeletesOwnedValues)
{
    struct View : ObjectPropertyListHolder { };
    View view;
    SampleTarget target;
    auto kept = describe(target, "port");
    auto* list = new VindleObjectPropertyValueList(&view);
    EXPECT_TRUE(list->isTransient());
    view.currentList = list;
    // The list's destructor will delete this value because of its auto delete mark, so the
    // unique_ptr has to give it up first, or it would be deleted twice.
    auto* owned = describe(target, "pollInterval").release();
    owned->setAutoDelete(true);
    list->appendUnique(owned);
    list->appendUnique(kept.get());
    EXPECT_EQ(list->size(), 2);
    delete list;
    EXPECT_EQ(view.currentList, nullptr);
    // This value was not marked, so the list left it alone and it can still be read.
    EXPECT_EQ(kept->stringValue(), "LPT1");

    // A list that is no longer the view's current one leaves the view's pointer alone.
    auto older = std::make_unique<VindleObjectPropertyValueList>(&view);
    // Declared after the view, this list is destroyed before it, so its destructor still finds a
    // live view to look at.
    VindleObjectPropertyValueList newer(&view);
    view.currentList = &newer;
    older.reset();
    EXPECT_EQ(view.currentList, &newer);
}
