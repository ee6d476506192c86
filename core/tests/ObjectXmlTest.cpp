/*
 * Checks that trees of QObjects saved as XML, with one element per object and its stored
 * properties as attributes, come back the same, and that bad input is refused without harm to
 * existing files. The small QObject classes here supply the properties, and makeTestObject is the
 * factory the loader calls with an element's tag. messageOf turns a thrown HException into text,
 * so the failure tests can compare the wording. Tests that need files share a fixture with a
 * temporary directory. As the classes use Q_OBJECT in a source file, the moc file has to be
 * included at the end.
 */
#include "core/ObjectXml.h"

#include "core/HException.h"
#include "core/tests/FileSizeLimit.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

// Has one property for each kind of text conversion: string, number, boolean and string list. The
// class name matters, since it is both the element's tag and the base class named when saving.
class XmlTestBase : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(int count MEMBER count)
    Q_PROPERTY(bool enabled MEMBER enabled)
    Q_PROPERTY(QStringList items MEMBER items)
    Q_PROPERTY(int transient MEMBER transient STORED false)
public:
    using QObject::QObject;
    QString label;
    int count = 0;
    bool enabled = false;
    QStringList items;
    // Declared with STORED false, so it is neither written as an attribute nor set from one.
    int transient = 0;
};

// Adds one property to the base, so a test can tell which levels of the class chain were written.
class XmlTestDerived : public XmlTestBase {
    Q_OBJECT
    Q_PROPERTY(double ratio MEMBER ratio)
public:
    using XmlTestBase::XmlTestBase;
    double ratio = 0;
};

// Deliberately not derived from XmlTestBase: it is the object that a save limited to that class
// skips as a child and refuses at the top.
class XmlTestOther : public QObject {
    Q_OBJECT
    Q_PROPERTY(int other MEMBER other)
public:
    using QObject::QObject;
    int other = 0;
};

namespace {

// The new object belongs to the given parent. A null result tells the loader to pass over the
// element, and everything inside it is then lost as well.
QObject* makeTestObject(const char* className, QObject* parent)
{
    const QByteArray name(className);
    if (name == "XmlTestBase")
        return new XmlTestBase(parent);
    if (name == "XmlTestDerived")
        return new XmlTestDerived(parent);
    // An element whose tag names no class of the object made for it.
    if (name == "Alias")
        return new XmlTestBase(parent);
    return nullptr;
}

QStringList attributeNames(const QDomElement& element)
{
    QStringList names;
    const QDomNamedNodeMap attributes = element.attributes();
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    // A QDomNamedNodeMap has no defined order, so the names are sorted to make them comparable.
    names.sort();
    return names;
}

// Runs the callable and returns the message of its HException. When nothing is thrown a fixed text
// comes back instead, so a missing failure shows up as a plain mismatch. Exceptions of other types
// pass through.
std::string messageOf(auto&& operation)
{
    try {
        operation();
    } catch (const HException& e) {
        return e.message;
    }
    return "<no exception>";
}

TEST(ObjectXmlTest, ValueTexts)
{
    EXPECT_EQ(propertyValueText(QStringList { "a", "b" }), QStringLiteral("a\nb"));
    EXPECT_EQ(propertyValueText(true), QStringLiteral("true"));
    EXPECT_EQ(propertyValueText(false), QStringLiteral("false"));
    EXPECT_EQ(propertyValueText(42), QStringLiteral("42"));

    const QMetaType boolType(QMetaType::Bool);
    // Only the exact text "true" means true; other spellings that might be expected to work give
    // false.
    for (const char* text : { "True", "1", "yes", "" })
        EXPECT_FALSE(propertyValueFromText(QString::fromLatin1(text), boolType).toBool()) << text;
    EXPECT_TRUE(propertyValueFromText(QStringLiteral("true"), boolType).toBool());

    const QMetaType listType(QMetaType::QStringList);
    // Splitting an empty text gives one empty item, so an empty list and a list with one empty
    // string look alike once written.
    EXPECT_EQ(propertyValueFromText(QString(), listType).toStringList(), QStringList { "" });
    EXPECT_EQ(propertyValueFromText(QStringLiteral("a\n\nb"), listType).toStringList(),
        (QStringList { "a", "", "b" }));

    const QVariant number = propertyValueFromText(QStringLiteral("-12"), QMetaType(QMetaType::Int));
    // The type is checked as well as the number, because a QVariant still holding the string "-12"
    // would also convert to -12.
    EXPECT_EQ(number.metaType().id(), QMetaType::Int);
    EXPECT_EQ(number.toInt(), -12);
    // Text that is no number gives an invalid variant, which a caller can tell from a real 0.
    EXPECT_FALSE(
        propertyValueFromText(QStringLiteral("twelve"), QMetaType(QMetaType::Int)).isValid());
}

TEST(ObjectXmlTest, ClassChainAndStopClass)
{
    XmlTestDerived object;
    object.setObjectName(QStringLiteral("n"));
    QDomDocument doc;
    QDomElement element;

    // The named class is the last one written, going up from the object's own class. Here both are
    // the same, so the inherited properties and the object name are left out.
    ASSERT_TRUE(writeObjectProperties(doc, doc, &object, element, "XmlTestDerived"));
    EXPECT_EQ(element.tagName(), QStringLiteral("XmlTestDerived"));
    EXPECT_EQ(attributeNames(element), QStringList { "ratio" });

    QDomDocument whole;
    ASSERT_TRUE(writeObjectProperties(whole, whole, &object, element, nullptr));
    // Without a stop class the chain runs up to QObject, which adds objectName. The property that
    // is not stored is still absent.
    EXPECT_EQ(attributeNames(element),
        (QStringList { "count", "enabled", "items", "label", "objectName", "ratio" }));

    // Properties without an attribute keep their values; unknown attributes are ignored.
    XmlTestDerived target;
    // A value other than the initial 0 shows that a missing attribute leaves the member alone
    // instead of resetting it.
    target.count = 7;
    QDomElement partial = doc.createElement(QStringLiteral("XmlTestDerived"));
    partial.setAttribute(QStringLiteral("ratio"), QStringLiteral("2.5"));
    partial.setAttribute(QStringLiteral("unknown"), QStringLiteral("x"));
    partial.setAttribute(QStringLiteral("transient"), QStringLiteral("9"));
    EXPECT_TRUE(readObjectProperties(partial, &target));
    EXPECT_EQ(target.ratio, 2.5);
    EXPECT_EQ(target.count, 7);
    EXPECT_EQ(target.transient, 0);

    // Another class's element sets nothing.
    XmlTestBase base;
    base.count = 3;
    QDomElement foreign = doc.createElement(QStringLiteral("XmlTestDerived"));
    foreign.setAttribute(QStringLiteral("count"), QStringLiteral("8"));
    // The tag names a subclass that this object is not, so the whole element is rejected, although
    // the object does have a count.
    EXPECT_FALSE(readObjectProperties(foreign, &base));
    EXPECT_EQ(base.count, 3);
}

class ObjectXmlFileTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running without a usable directory.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }
    QString path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    // Each test has its own fixture and so its own directory, which is removed with its contents
    // when the fixture is destroyed.
    QTemporaryDir dir;
};

TEST_F(ObjectXmlFileTest, TreesSurviveSaveAndLoad)
{
    QObject owner;
    auto* first = new XmlTestDerived(&owner);
    // Quotes, angle brackets and the ampersand need escaping inside an attribute; the last two
    // characters take two and three bytes in UTF-8.
    first->label = QStringLiteral("say \"hi\" <to> & \u00e9\u20ac");
    first->count = -5;
    first->enabled = true;
    // The items are joined by line breaks, which an XML parser turns into blanks unless they are
    // written as character references. The empty item and the blank in "b c" would expose such a
    // loss.
    first->items = { QStringLiteral("a"), QStringLiteral(""), QStringLiteral("b c") };
    first->ratio = 0.25;
    auto* child = new XmlTestBase(first);
    child->label = QStringLiteral("child");
    new XmlTestOther(first); // not of the base class: skipped
    auto* second = new XmlTestBase(&owner);
    second->items = {};

    const QString file = path("objects.xml");
    // Naming a base class limits the save to objects that inherit it. An unsuitable child is left
    // out quietly, while an unsuitable object at the top makes the save fail.
    ASSERT_TRUE(saveObjectsFile(file, QStringLiteral("Targets"), { first, second }, "XmlTestBase"));

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The outside check is optional: without the tool its absence is noted and the rest of the
    // test still runs.
    if (xmllint.isEmpty()) {
        testsupport::noteMissingOracle("xmllint");
    } else {
        QProcess check;
        check.start(xmllint, { QStringLiteral("--noout"), file });
        ASSERT_TRUE(check.waitForFinished());
        // xmllint ends with 0 for a well-formed file, so this does not rely on the project's own
        // reader.
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }

    QObject loadedOwner;
    QObjectList loaded;
    ASSERT_TRUE(
        loadObjectsFile(file, QStringLiteral("Targets"), makeTestObject, &loadedOwner, loaded));
    // The list holds just the objects at the top level; nested ones are reached through their
    // parents.
    ASSERT_EQ(loaded.size(), 2);
    auto* back = qobject_cast<XmlTestDerived*>(loaded[0]);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->parent(), &loadedOwner);
    EXPECT_EQ(back->label, first->label);
    EXPECT_EQ(back->count, -5);
    EXPECT_TRUE(back->enabled);
    EXPECT_EQ(back->items, first->items);
    // 0.25 is exact in binary and in a short decimal text, so a plain comparison is enough.
    EXPECT_EQ(back->ratio, 0.25);
    // One child, not two: the XmlTestOther was not written to the file.
    ASSERT_EQ(back->children().size(), 1);
    EXPECT_EQ(qobject_cast<XmlTestBase*>(back->children()[0])->label, QStringLiteral("child"));
    // An empty list comes back as one empty item.
    EXPECT_EQ(qobject_cast<XmlTestBase*>(loaded[1])->items, QStringList { "" });

    // The same objects as text.
    QString text;
    // With no base class given nothing is filtered, so the child missing from the file appears in
    // this text.
    ASSERT_TRUE(saveObjectsToDocument(text, QStringLiteral("Targets"), { first }, nullptr));
    EXPECT_TRUE(text.startsWith(QStringLiteral("<!DOCTYPE Targets>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<XmlTestOther")));
}

TEST_F(ObjectXmlFileTest, RefusedObjectLeavesTheFileAlone)
{
    const QString file = path("kept.xml");
    {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("previous");
    }
    XmlTestOther other;
    XmlTestBase base;
    // The acceptable object comes first, so the save has to check the whole list before it
    // replaces the file. A null object is refused in the same way.
    EXPECT_FALSE(saveObjectsFile(file, QStringLiteral("T"), { &base, &other }, "XmlTestBase"));
    EXPECT_FALSE(saveObjectsFile(file, QStringLiteral("T"), { nullptr }, nullptr));
    QString text = QStringLiteral("unchanged");
    EXPECT_FALSE(saveObjectsToDocument(text, QStringLiteral("T"), { &other }, "XmlTestBase"));
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    // The old content must be intact, not merely present: opening the file for writing too early
    // would have emptied it.
    EXPECT_EQ(existing.readAll(), QByteArray("previous"));
}

TEST_F(ObjectXmlFileTest, Failures)
{
    QObjectList objects;
    const QString missing = path("missing.xml");
    EXPECT_EQ(messageOf([&] {
        loadObjectsFile(missing, QStringLiteral("T"), makeTestObject, nullptr, objects);
    }),
        ("Cannot open " + missing + " for reading").toStdString());

    const QString unwritable = path("no/such/dir/out.xml");
    XmlTestBase base;
    EXPECT_EQ(
        messageOf([&] { saveObjectsFile(unwritable, QStringLiteral("T"), { &base }, nullptr); }),
        ("Cannot open " + unwritable + " for writing").toStdString());

    const QString malformed = path("malformed.xml");
    {
        QFile file(malformed);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE T>\n<objects>\n<XmlTestBase></objects>");
    }
    const std::string parseMessage = messageOf(
        [&] { loadObjectsFile(malformed, QStringLiteral("T"), makeTestObject, nullptr, objects); });
    EXPECT_NE(parseMessage.find(" line: 3 column: "), std::string::npos) << parseMessage;
    // A reverse search limited to position 0 succeeds only when the message starts with this text.
    EXPECT_EQ(parseMessage.rfind(("Cannot load " + malformed + ".<p>").toStdString(), 0), 0u)
        << parseMessage;
    // Bytes that are no XML at all (a file overwritten by something else).
    const QString random = path("random.xml");
    {
        QFile file(random);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (int i = 0; i < 4096; ++i)
            file.putChar(char((i * 7919 + 13) % 251 + 1));
    }
    const std::string randomMessage = messageOf(
        [&] { loadObjectsFile(random, QStringLiteral("T"), makeTestObject, nullptr, objects); });
    EXPECT_EQ(randomMessage.rfind(("Cannot load " + random + ".<p>").toStdString(), 0), 0u)
        << randomMessage;
    EXPECT_NE(randomMessage.find(" line: 1 column: "), std::string::npos) << randomMessage;

    // A file that cannot be completed on the disk is refused and the old one kept.
    {
        // The limit applies only within this block, so the old file can be read and the later
        // saves can succeed.
        FileSizeLimit full(0);
        EXPECT_EQ(
            messageOf([&] { saveObjectsFile(malformed, QStringLiteral("T"), { &base }, nullptr); }),
            ("Cannot write " + malformed).toStdString());
    }
    {
        QFile kept(malformed);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        // The malformed text written earlier is still there, so the failed save did not replace or
        // shorten it.
        EXPECT_TRUE(kept.readAll().endsWith("<XmlTestBase></objects>"));
    }

    // Another document type: refused from a file, accepted as a text.
    const QString other = path("other.xml");
    ASSERT_TRUE(saveObjectsFile(other, QStringLiteral("Folders"), { &base }, nullptr));
    // The root element is fine here; the load is refused because the document type is Folders and
    // the caller asks for Targets. The message names the type that was wanted.
    EXPECT_EQ(messageOf([&] {
        loadObjectsFile(other, QStringLiteral("Targets"), makeTestObject, nullptr, objects);
    }),
        ("Cannot load " + other + ".<p>The document is not of type Targets.").toStdString());
    QFile file(other);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QObject owner;
    EXPECT_TRUE(loadObjectsFromDocument(QString::fromUtf8(file.readAll()),
        QStringLiteral("Targets"), makeTestObject, &owner, objects));
    // The failed loads above were given the same list, yet it holds just the one object read here.
    EXPECT_EQ(objects.size(), 1);
    const std::string textMessage = messageOf([&] {
        loadObjectsFromDocument(
            QStringLiteral("<objects>\n<a>"), QStringLiteral("T"), makeTestObject, &owner, objects);
    });
    // Neither element is closed and the text ends on its second line, where the error is reported.
    EXPECT_NE(textMessage.find(" line: 2 column: "), std::string::npos) << textMessage;
}

TEST(ObjectXmlTest, FactoryDecidesWhatIsRead)
{
    // The three entries show the three outcomes: a tag the factory does not know, a tag it accepts
    // but that does not match the object's class, and an ordinary one.
    const QString text
        = QStringLiteral("<objects>"
                         "<Unknown><XmlTestBase label=\"lost\"/></Unknown>"
                         "<Alias label=\"ignored\"><XmlTestBase label=\"inner\"/></Alias>"
                         "<XmlTestBase label=\"kept\"/>"
                         "</objects>");
    QObject owner;
    QObjectList objects;
    ASSERT_TRUE(
        loadObjectsFromDocument(text, QStringLiteral("T"), makeTestObject, &owner, objects));
    // Two objects, not three: the element inside Unknown is dropped with it and does not move up
    // to the top level.
    ASSERT_EQ(objects.size(), 2);
    // The alias element names no class of its object: its properties stay, its children
    // are still read.
    auto* alias = qobject_cast<XmlTestBase*>(objects[0]);
    EXPECT_TRUE(alias->label.isEmpty());
    ASSERT_EQ(alias->children().size(), 1);
    EXPECT_EQ(qobject_cast<XmlTestBase*>(alias->children()[0])->label, QStringLiteral("inner"));
    EXPECT_EQ(qobject_cast<XmlTestBase*>(objects[1])->label, QStringLiteral("kept"));

    QObjectList none;
    // Having no factory is not an error; the text is read and nothing is made.
    ASSERT_TRUE(loadObjectsFromDocument(text, QStringLiteral("T"), nullptr, &owner, none));
    EXPECT_TRUE(none.isEmpty());
    // A root element with another name also counts as a successful load with no objects, so
    // callers cannot take true to mean that something was found.
    ASSERT_TRUE(loadObjectsFromDocument(
        QStringLiteral("<other/>"), QStringLiteral("T"), makeTestObject, &owner, none));
    EXPECT_TRUE(none.isEmpty());
}

TEST(ObjectXmlTest, DeepTreesAreRefusedBeforeAnyObjectIsMade)
{
    QString text = QStringLiteral("<objects>");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("<XmlTestBase>");
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("</XmlTestBase>");
    text += QStringLiteral("</objects>");
    QObject owner;
    QObjectList objects;
    // For a text the message stands alone; a load from a file puts the file's name in front of it.
    EXPECT_EQ(messageOf([&] {
        loadObjectsFromDocument(text, QStringLiteral("T"), makeTestObject, &owner, objects);
    }),
        "The objects are nested more than 256 levels deep.");
    // No object was made and then thrown away: the depth is checked before the factory is first
    // called.
    EXPECT_TRUE(owner.children().isEmpty());
}

// A file nested far deeper than any list is refused while it is read, before a tree of it
// is built; the deepest list the limit allows still loads. Only a regular file is read.
TEST_F(ObjectXmlFileTest, ADeepFileIsRefusedWhileItIsReadAndAFifoIsNotWaitedFor)
{
    // Builds a chain of the given number of elements, each inside the one before. The enclosing
    // objects element is not counted in the depth.
    const auto nested = [](int depth) {
        QByteArray text = "<!DOCTYPE T><objects>";
        for (int i = 0; i < depth; ++i)
            text += "<XmlTestBase>";
        for (int i = 0; i < depth; ++i)
            text += "</XmlTestBase>";
        return text + "</objects>";
    };
    struct Case {
        int depth;
        bool loads;
    };
    // 257 and 256 lie on either side of the limit, and 100000 is deep enough to cause trouble if a
    // tree were built first.
    for (const Case c : { Case { 100000, false }, Case { 257, false }, Case { 256, true } }) {
        const QString file = path("targets.xml");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(nested(c.depth));
        // Closing writes out what is still buffered, so the loader below sees the whole text.
        out.close();
        QObject owner;
        QObjectList objects;
        const std::string message = messageOf(
            [&] { loadObjectsFile(file, QStringLiteral("T"), makeTestObject, &owner, objects); });
        if (c.loads) {
            EXPECT_EQ(message, "<no exception>") << c.depth;
            // Only the outermost object is listed; the other 255 hang below it.
            EXPECT_EQ(objects.size(), 1);
        } else {
            EXPECT_EQ(message,
                ("Cannot load " + file + ".<p>The objects are nested more than 256 levels deep.")
                    .toStdString())
                << c.depth;
            EXPECT_TRUE(owner.children().isEmpty());
        }
        // The same text is also loaded from memory, to hold both ways in to the same limit.
        QObjectList pasted;
        const std::string pastedMessage = messageOf([&] {
            loadObjectsFromDocument(QString::fromLatin1(nested(c.depth)), QStringLiteral("T"),
                makeTestObject, &owner, pasted);
        });
        EXPECT_EQ(pastedMessage,
            c.loads ? std::string("<no exception>")
                    : std::string("The objects are nested more than 256 levels deep."))
            << c.depth;
        qDeleteAll(owner.children());
    }

    const QString fifo = path("fifo.xml");
    // Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does
    // here, so a loader that did not check the kind of file would hang the test instead of failing
    // it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QObject owner;
    QObjectList objects;
    EXPECT_EQ(messageOf([&] {
        loadObjectsFile(fifo, QStringLiteral("T"), makeTestObject, &owner, objects);
    }),
        ("Cannot open " + fifo + " for reading: it is not a regular file").toStdString());
}

} // namespace

#include "ObjectXmlTest.moc"
