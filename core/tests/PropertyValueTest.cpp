/*
 * Checks property definitions, the values bound to them and the lists that hold either, by
 * comparing stored text, converted results and captured warnings. Definitions are built before the
 * values that point at them, so they outlive those values. Typed setters end up storing text,
 * which the readers then convert according to the type of the definition. Empty text reads as the
 * definition's default for Booleans, numbers, enumerations and lists, but not for rectangles.
 * Where warnings matter, a MessageCapture is opened before the calls and read before its scope
 * ends.
 */
#include "MessageCapture.h"

#include "core/PropertyValue.h"

#include <gtest/gtest.h>

namespace {

// The tests compare whole message lists with these texts, so the wording, number and order of the
// warnings are all fixed by them.
const QString nonInteger = "PropertyValue::setValue(int): Setting a non-integer property";
const QString notInEnumerates = "PropertyValue::setValue(int): Setting an enumeration to a "
                                "value which isn't in its enumerates";
const QString nonBoolean = "PropertyValue::setValue(int): Setting a non-Boolean property";

// A value that remembers every text stored through the virtual setter.
class RecordingValue : public PropertyValue {
public:
    explicit RecordingValue(PropertyClass* pc)
        : PropertyValue(pc)
    {
    }
    void setStringValue(const QString& text) override
    {
        text_ = text;
        // Counts calls rather than changes, so a setter that refused its input (0 stores) can be
        // told from one that stored a null text.
        ++stores;
    }
    QString stringValue() const override { return text_; }
    int stores = 0;

private:
    QString text_;
};

TEST(PropertyClass, BooleanDefaults)
{
    PropertyClass plain("p", PropertyClass::Boolean, "g", "P", "d");
    EXPECT_EQ(plain.defaultValue(), QString("No"));
    EXPECT_EQ(plain.enumerates(), QStringList({ "No", "Yes" }));
    // An explicit empty default stays empty but not null, while leaving the argument out gives a
    // Boolean the default "No".
    PropertyClass empty("p", PropertyClass::Boolean, "g", "P", "d", "");
    EXPECT_TRUE(empty.defaultValue().isEmpty());
    EXPECT_FALSE(empty.defaultValue().isNull());
    // This constructor takes the default as a bool and the texts in the order false, true, so true
    // selects the second one, "Show".
    PropertyClass own("p", "g", "P", "d", true, { "Hide", "Show" });
    EXPECT_EQ(own.type(), PropertyClass::Boolean);
    EXPECT_EQ(own.defaultValue(), QString("Show"));
    PropertyClass ranged("r", PropertyClass::RangedInteger, -5, 5, "g", "R", "d", -3);
    EXPECT_EQ(ranged.defaultValue(), QString("-3"));
    EXPECT_EQ(ranged.minimum(), -5);
    EXPECT_EQ(ranged.maximum(), 5);
    EXPECT_TRUE(ranged.isConfigurable());
    EXPECT_FALSE(ranged.isReadOnly());
    // Only a Boolean gets the No/Yes texts by default.
    PropertyClass text("s", PropertyClass::String, "g", "S", "d");
    EXPECT_TRUE(text.enumerates().isEmpty());
    // Without a default argument other types keep a null text, which differs from the empty one
    // above.
    EXPECT_TRUE(text.defaultValue().isNull());
}

TEST(PropertyValue, BindingCopiesReadOnlyAndSetPropertyClassStoresDefault)
{
    PropertyClass pc("s", PropertyClass::String, "g", "S", "d", "dflt");
    // Set before the value is built, so that binding in the constructor already sees a read-only
    // definition.
    pc.setReadOnly(true);
    RecordingValue bound(&pc);
    EXPECT_TRUE(bound.isReadOnly());
    EXPECT_TRUE(bound.isBound());
    EXPECT_FALSE(bound.autoDelete());
    EXPECT_EQ(bound.stores, 0);

    PropertyClass editable("e", PropertyClass::String, "g", "E", "d", "dflt");
    SimplePropertyValue unbound(nullptr, "x");
    unbound.setPropertyClass(&editable);
    EXPECT_EQ(unbound.propertyClass(), &editable);
    EXPECT_FALSE(unbound.isReadOnly());
    // Binding later overwrites the text: the "x" given at construction gives way to the default.
    EXPECT_EQ(unbound.value(), QString("dflt"));
    unbound.setPropertyClass(nullptr);
    // A null definition is ignored, so a value can't be unbound this way.
    EXPECT_EQ(unbound.propertyClass(), &editable);
}

TEST(SimplePropertyValue, IsReadOnlyAutoDeleteAndInherited)
{
    PropertyClass pc("s", PropertyClass::String, "g", "S", "d");
    SimplePropertyValue v(&pc, "text");
    // The definition was not made read-only here, so the flag comes from the value type itself.
    EXPECT_TRUE(v.isReadOnly());
    // RecordingValue, derived from PropertyValue directly, reports false. A SimplePropertyValue on
    // the stack therefore needs the flag turned off before it goes into a list that deletes.
    EXPECT_TRUE(v.autoDelete());
    EXPECT_TRUE(v.isInherited());
    EXPECT_EQ(v.value(), QString("text"));
}

TEST(PropertyValue, BooleanWithOwnTexts)
{
    PropertyClass pc("b", "g", "B", "d", false, { "Hide", "Show" });
    SimplePropertyValue v(&pc, "Show");
    // "Show" is the second text, hence index 1 and true; setting false below writes the first
    // text, "Hide".
    EXPECT_TRUE(v.toBool());
    EXPECT_EQ(v.toInt(), 1);
    v.setValue(false);
    EXPECT_EQ(v.value(), QString("Hide"));
}

struct BoolCase {
    const char* text;
    bool expected;
};

class BooleanReading : public ::testing::TestWithParam<BoolCase> { };

// "YES", "True" and "1" equal neither "No" nor "Yes" exactly and are still true, by the lower-case
// words. "2" matches no text and no word, so it is false.
TEST_P(BooleanReading, FollowsEnumeratesThenLowerCaseWords)
{
    PropertyClass pc("b", PropertyClass::Boolean, "g", "B", "d");
    SimplePropertyValue v(&pc, GetParam().text);
    EXPECT_EQ(v.toBool(), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Cases, BooleanReading,
    ::testing::Values(BoolCase { "Yes", true }, BoolCase { "No", false }, BoolCase { "YES", true },
        BoolCase { "True", true }, BoolCase { "1", true }, BoolCase { "2", false },
        BoolCase { "no", false },
        // Empty reads the default, "No".
        BoolCase { "", false }));

TEST(PropertyValue, IntegerReadings)
{
    PropertyClass e("e", PropertyClass::Enumeration, { "a", "b", "c" }, "g", "E", "d", "b");
    EXPECT_EQ(SimplePropertyValue(&e, "c").toInt(), 2);
    // An unknown text gives 0, the same as "a", so toInt() alone can't tell the two apart.
    EXPECT_EQ(SimplePropertyValue(&e, "zz").toInt(), 0);
    // Empty text reads the default "b", which is index 1.
    EXPECT_EQ(SimplePropertyValue(&e, "").toInt(), 1);
    PropertyClass i("i", PropertyClass::Integer, "g", "I", "d", "7");
    EXPECT_EQ(SimplePropertyValue(&i, "-12").toInt(), -12);
    EXPECT_EQ(SimplePropertyValue(&i, "").toInt(), 7);
    // Only decimal digits are read: "0x10" gives 0, not 16. The address type below follows the
    // same rule, so 0x1100 gives 0 while its decimal form 4352 is read.
    EXPECT_EQ(SimplePropertyValue(&i, "0x10").toInt(), 0);
    PropertyClass a("a", PropertyClass::Address, "g", "A", "d");
    EXPECT_EQ(SimplePropertyValue(&a, "0x1100").toInt(), 0);
    EXPECT_EQ(SimplePropertyValue(&a, "4352").toInt(), 4352);
}

TEST(PropertyValue, IntegerSettersAndTheirWarnings)
{
    PropertyClass e("e", PropertyClass::Enumeration, { "a", "b", "c" }, "g", "E", "d", "b");
    PropertyClass r("r", PropertyClass::RangedInteger, 0, 5, "g", "R", "d", 0);
    PropertyClass a("a", PropertyClass::Address, "g", "A", "d");
    PropertyClass s("s", PropertyClass::String, "g", "S", "d");
    {
        MessageCapture capture;
        RecordingValue v(&e);
        v.setValue(2);
        EXPECT_EQ(v.value(), QString("c"));
        // Valid indexes are 0 to 2. An index of 5 warns and stores a null text instead of keeping
        // the earlier "c".
        v.setValue(5);
        EXPECT_TRUE(v.value().isNull());
        EXPECT_EQ(v.toInt(), 1); // reads the default again
        // The Boolean setter warns and then carries on as the integer 1, which selects "b". That
        // index is valid, so no second warning follows.
        v.setValue(true);
        EXPECT_EQ(v.value(), QString("b"));
        EXPECT_EQ(capture.messages(), QStringList({ notInEnumerates, nonBoolean }));
    }
    {
        MessageCapture capture;
        SimplePropertyValue v(&r, "1");
        // The range 0 to 5 is not enforced by the setter: 7 is stored as it is and without a
        // warning.
        v.setValue(7);
        EXPECT_EQ(v.value(), QString("7"));
        EXPECT_TRUE(capture.messages().isEmpty());
    }
    // For these two types an integer is refused before anything is stored, unlike the bad
    // enumeration index above, which replaces the text.
    for (PropertyClass* pc : { &a, &s }) {
        MessageCapture capture;
        RecordingValue v(pc);
        v.setValue(3);
        EXPECT_EQ(v.stores, 0);
        EXPECT_EQ(capture.messages(), QStringList({ nonInteger }));
    }
    {
        // The Boolean warning comes before the integer one of the same call.
        MessageCapture capture;
        RecordingValue v(&s);
        v.setValue(true);
        EXPECT_EQ(capture.messages(), QStringList({ nonBoolean, nonInteger }));
    }
}

TEST(PropertyValue, Rectangles)
{
    PropertyClass pc("r", PropertyClass::String, "g", "R", "d", "1,2,3,4");
    SimplePropertyValue v(&pc, "10,20,30,40");
    // The text holds left, top, width and height. QRect's right() is left + width - 1, so 10 + 30
    // - 1 = 39, and bottom() is 20 + 40 - 1 = 59.
    const QRect r = v.toRect();
    EXPECT_EQ(r.left(), 10);
    EXPECT_EQ(r.top(), 20);
    EXPECT_EQ(r.right(), 39);
    EXPECT_EQ(r.bottom(), 59);
    v.setValue(r);
    EXPECT_EQ(v.value(), QString("10,20,30,40"));
    // Too few fields, non-numbers, too many fields and a blank field each give a null rectangle,
    // never a partly filled one.
    for (const char* bad : { "10,20,30", "a,b,c,d", "1,2,3,4,5", "1,,3,4" }) {
        v.setValue(bad);
        EXPECT_TRUE(v.toRect().isNull()) << bad;
    }
    // The default is not consulted for rectangles.
    v.setValue(QString());
    EXPECT_EQ(v.toRect(), QRect());
    // A default QRect has left 0 and width 0, so right() is 0 + 0 - 1.
    EXPECT_EQ(QRect().right(), -1);
}

TEST(PropertyValue, Lists)
{
    PropertyClass list("l", PropertyClass::StringList, "g", "L", "d", "x;y");
    SimplePropertyValue l(&list, "");
    EXPECT_EQ(l.toStringList(), QStringList({ "x", "y" }));
    // The semicolon separates items, so one inside an item is stored with a backslash before it
    // and comes back as part of the item when read.
    l.setValue(QStringList({ "a;b", "c" }));
    EXPECT_EQ(l.value(), QString("a\\;b;c"));
    EXPECT_EQ(l.toStringList(), QStringList({ "a;b", "c" }));
}

// Counts its own destruction so tests can see which values a list deletes.
class CountedValue : public SimplePropertyValue {
public:
    CountedValue(PropertyClass* pc, int& deaths)
        : SimplePropertyValue(pc, "")
        , deaths(deaths)
    {
    }
    ~CountedValue() override { ++deaths; }
    int& deaths;
};

TEST(PropertyValueList, AppendUniqueFindAndOwnership)
{
    PropertyClass p1("a", PropertyClass::String, "g", "A", "d");
    PropertyClass p1Twin("a", PropertyClass::String, "g", "A", "d");
    PropertyClass p2("b", PropertyClass::String, "g", "B", "d");
    // Declared before the values because their destructors write to it through a reference, for
    // the stack ones as late as the end of the test.
    int deaths = 0;
    auto* owned = new CountedValue(&p1, deaths);
    CountedValue kept(&p2, deaths);
    // The list deletes members that have auto-delete on, which must not happen to an object on the
    // stack.
    kept.setAutoDelete(false);
    CountedValue duplicate(&p1, deaths);
    duplicate.setAutoDelete(false);
    {
        MessageCapture capture;
        PropertyValueList list(true);
        EXPECT_TRUE(list.isTransient());
        list.appendUnique(owned);
        list.appendUnique(&kept);
        // Shares its definition with the first entry, so it is left out silently; the capture
        // below holds no message for it.
        list.appendUnique(&duplicate);
        EXPECT_EQ(list.size(), 2);
        EXPECT_EQ(list.find(&p1), owned);
        EXPECT_EQ(list.find(&p1Twin), nullptr); // identity, not name
        // A null pointer and a value without a definition are each refused with a warning, and the
        // size stays 2.
        list.appendUnique(nullptr);
        SimplePropertyValue unbound(nullptr, "");
        list.appendUnique(&unbound);
        EXPECT_EQ(list.size(), 2);
        EXPECT_EQ(capture.messages(),
            QStringList({ "Bad property value in PropertyValueList::appendUnique",
                "Bad property value in PropertyValueList::appendUnique" }));
    }
    // Read while the two stack values are still alive, so the single death is the heap value
    // deleted by the list's destructor.
    EXPECT_EQ(deaths, 1);
}

TEST(PropertyClassList, AutoDeleteOwnsDefinitions)
{
    PropertyClass stays("s", PropertyClass::String, "g", "S", "d");
    {
        // Auto-delete is off unless asked for, which is why the address of a stack object may go
        // in here.
        PropertyClassList list;
        list.appendUnique(&stays);
        list.appendUnique(&stays);
        EXPECT_EQ(list.size(), 1);
    }
    EXPECT_EQ(stays.name(), QString("s"));
    // With auto-delete on, removal and destruction delete; the leak checkers of a
    // sanitiser build would catch the opposite.
    PropertyClassList owning;
    owning.setAutoDelete(true);
    auto* first = new PropertyClass("a", PropertyClass::String, "g", "A", "d");
    owning.append(first);
    owning.append(new PropertyClass("b", PropertyClass::String, "g", "B", "d"));
    // The removed definition is deleted as well, so the pointer must not be used after this call.
    // The second one goes with the list.
    EXPECT_TRUE(owning.removeOne(first));
    EXPECT_EQ(owning.size(), 1);
}

} // namespace
