/*
 * Checks how a memory map is parsed, queried, edited, saved and cached. Most tests feed a short
 * XML string to setContent and then look elements up by name and kind, so expected addresses can
 * be worked out from the text beside them. The import test loads a real map from the test data,
 * saves it elsewhere, and loads the result again. The shared-document test writes its own files
 * and moves a modification time to make a cached map stale. The global macro table and the shared
 * documents outlive a single MemoryMap, so tests that use them set or clear them first.
 */
#include "buildsystem/MemoryMap.h"
#include "buildsystem/MemoryMapProperties.h"
#include "core/GlobalMacros.h"
#include "core/PropertyClass.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// ORV_TEST_DATA has to be defined by the build as a string literal, since it is joined to "/maps"
// at compile time.
const QString maps = QStringLiteral(ORV_TEST_DATA "/maps");

// A file that cannot be opened gives a null string, which compares equal to empty text.
QString readText(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Moves the file's modification time to the given number of seconds from now. ReadWrite opens the
// file without truncating it, so only the time changes, and setFileTime needs an open file.
void touchLater(const QString& path, int seconds)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(
        QDateTime::currentDateTime().addSecs(seconds), QFileDevice::FileModificationTime));
}

} // namespace

TEST(MemoryMap, AddressesSizesAndKinds)
{
    MemoryMap map;
    // A start with a leading plus is an offset from the enclosing element. G is at 0x10, so R with
    // "+0x2" is at 0x12. V has the same "+0x2" but sits outside G and ends up at 2.
    ASSERT_TRUE(map.setContent(
        "<Root><Processor><RegisterGroup name=\"G\" start=\"+0x10\">"
        "<Register name=\"R\" start=\"+0x2\" register_type=\"int\">"
        "<BitField name=\"F\" start=\"+0x20\" size=\"3\"/></Register>"
        "<Register name=\"S\" start=\"0x100+0x20\" register_type=\"double\"/>"
        "<Register name=\"T\" register_type=\"unsigned char\"/>"
        "<Register name=\"U\" start=\"010\" size=\"0b100\"/>"
        "</RegisterGroup></Processor>"
        "<Register name=\"V\" start=\"+0x2\" register_type=\"unsigned int\"/></Root>"));
    MemoryMapElement* root = map.root();
    // Uses EXPECT_NE because the ASSERT macros return without a value and cannot stand in a lambda
    // that returns a pointer.
    auto find = [&](const char* name, MemoryMapElement::Kind kind) {
        MemoryMapElement* e = MemoryMap::findElement(root, name, kind);
        EXPECT_NE(e, nullptr) << name;
        return e;
    };
    EXPECT_EQ(find("G", MemoryMapElement::RegisterGroup)->address(), 0x10u);
    EXPECT_EQ(find("R", MemoryMapElement::Register)->address(), 0x12u);
    // R and T carry no size attribute, so theirs comes from register_type: 2 for int, 1 for
    // unsigned char. S gets 8 from double.
    EXPECT_EQ(find("R", MemoryMapElement::Register)->sizeValue(), 2u);
    // A bit field's start is a bit position and is not added to its register's address: 0x20 stays
    // 32 rather than becoming 0x12 + 0x20.
    EXPECT_EQ(find("F", MemoryMapElement::BitField)->address(), 32u);
    // "0x100+0x20" has no leading plus, so the sum is absolute and G's 0x10 is not added.
    EXPECT_EQ(find("S", MemoryMapElement::Register)->address(), 0x120u);
    EXPECT_EQ(find("S", MemoryMapElement::Register)->sizeValue(), 8u);
    EXPECT_EQ(find("T", MemoryMapElement::Register)->sizeValue(), 1u);
    // Numbers follow C prefixes: "010" is octal 8, and the size "0b100" is binary 4.
    EXPECT_EQ(find("U", MemoryMapElement::Register)->address(), 8u);
    EXPECT_EQ(find("U", MemoryMapElement::Register)->sizeValue(), 4u);
    EXPECT_EQ(find("V", MemoryMapElement::Register)->address(), 2u);
    EXPECT_EQ(find("V", MemoryMapElement::Register)->sizeValue(), 2u);
    // Name and kind must both match; R exists, but as a Register.
    EXPECT_EQ(MemoryMap::findElement(root, "R", MemoryMapElement::BitField), nullptr);
    // The expression lists the register size, then name, first bit and bit count for a field, and
    // ends with a dereference of the register's address.
    EXPECT_EQ(
        find("R", MemoryMapElement::Register)->registerExpression(), "*(register 2 F 32 3;*)0x12");
}

TEST(MemoryMap, SettersWriteLowerCaseHexadecimal)
{
    MemoryMapElement e(MemoryMapElement::ProgramSection);
    EXPECT_STREQ(e.tagName(), "ProgramSection");
    // Numeric text is normalised to hexadecimal, a symbol such as SEG_SIZE is kept as written, and
    // empty text removes the attribute instead of storing an empty one.
    e.setSize("12");
    EXPECT_EQ(e.size(), "0xc");
    e.setSize("SEG_SIZE");
    EXPECT_EQ(e.size(), "SEG_SIZE");
    e.setSize("");
    EXPECT_FALSE(e.hasSize());
    e.setAlignment("4");
    EXPECT_EQ(e.alignment(), "0x4");
    e.setAlignment("");
    EXPECT_FALSE(e.hasAttribute("alignment"));
    e.setStart(0x2Au);
    EXPECT_EQ(e.start(), "0x2a");
    EXPECT_EQ(e.address(), 0x2Au);
    e.setLoad("Yes");
    EXPECT_TRUE(e.isLoaded());

    MemoryMapElement cpu("Register");
    // A start beginning with @ names a place that is not memory, so the expression has no
    // dereference and ends in @SR. C has no start and is reported at bit 0.
    cpu.setStart(QStringLiteral("@SR"));
    cpu.setSize(2u);
    auto* c = new MemoryMapElement("BitField");
    c->setName("C");
    c->setSize(1u);
    cpu.appendChild(c);
    auto* z = new MemoryMapElement("BitField");
    z->setName("Z");
    z->setStart(1u);
    z->setSize(1u);
    cpu.appendChild(z);
    EXPECT_EQ(cpu.registerExpression(), "(register 2 C 0 1 Z 1 1;)@SR");
}

TEST(MemoryMap, SegmentsAndSectionsInOrder)
{
    MemoryMap map;
    // The second A tests duplicate names, Unknown must be passed over, and a2 lies inside another
    // element to show that sections are found below the direct children.
    ASSERT_TRUE(map.setContent("<Root><Processor><MemorySegment name=\"A\">"
                               "<ProgramSection name=\"a1\"/><Other><ProgramSection name=\"a2\"/>"
                               "</Other></MemorySegment></Processor>"
                               "<Unknown/><MemorySegment name=\"B\"/><MemorySegment name=\"A\"/>"
                               "</Root>"));
    const MemoryMapElementList reversed = map.memorySegments(true);
    ASSERT_EQ(reversed.size(), 3);
    EXPECT_EQ(reversed[0]->name(), "A");
    EXPECT_EQ(reversed[1]->name(), "B");
    // The names read A, B, A from either end, so only this pointer comparison tells the two A
    // segments apart: the unreversed list starts with the one findSegment returns.
    EXPECT_EQ(map.memorySegments(false)[0], map.findSegment("A"));
    // For sections, true gives document order, a1 then a2, and false puts a2 first.
    const MemoryMapElementList sections = MemoryMap::programSections(map.findSegment("A"), true);
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[1]->name(), "a2");
    EXPECT_EQ(MemoryMap::programSections(map.findSegment("A"), false)[0]->name(), "a2");
}

TEST(MemoryMap, ImportIsResolvedAndSavedBack)
{
    // Needed before load, because the import's file name is written with $(MapDir).
    globalMacroTable.setMacro("MapDir", maps);
    MemoryMap map;
    ASSERT_TRUE(map.load(maps + "/main.xml"));
    EXPECT_EQ(map.documentType, "Board_Memory_Definition_File");
    ASSERT_EQ(map.memorySegments(false).size(), 2);
    EXPECT_EQ(map.findSegment("FLASH")->address(), 0x1100u);
    EXPECT_EQ(
        MemoryMap::findElement(map.root(), "P1OUT", MemoryMapElement::Register)->address(), 0x21u);

    QTemporaryDir temp;
    const QString saved = temp.path() + "/saved.xml";
    // Saving puts the Import element back in place of the segments it brought in, with its macro
    // unexpanded, and drops XML comments. It also makes the saved path the map's filePath.
    ASSERT_TRUE(map.save(saved));
    const QString text = readText(saved);
    EXPECT_TRUE(text.startsWith("<!DOCTYPE Board_Memory_Definition_File>\n<Root name=\"Board\">\n"
                                "  <Import filename=\"$(MapDir)/segments.xml\"/>\n"))
        << text.toStdString();
    EXPECT_FALSE(text.contains("MemorySegment"));
    EXPECT_FALSE(text.contains("<!--"));
    // In memory the imported segments are still there.
    EXPECT_EQ(map.memorySegments(false).size(), 2);
    EXPECT_EQ(map.filePath, saved);

    QProcess lint;
    // An independent parser confirms that the output is well formed. xmllint has to be on the
    // path, or waitForFinished fails the test.
    lint.start("xmllint", { "--noout", saved });
    ASSERT_TRUE(lint.waitForFinished());
    EXPECT_EQ(lint.exitCode(), 0) << lint.readAllStandardError().toStdString();

    // The copy lies in another folder, yet its import still resolves because the path goes through
    // the macro.
    MemoryMap again;
    ASSERT_TRUE(again.load(saved));
    EXPECT_EQ(again.memorySegments(false).size(), 2);
}

TEST(MemoryMap, FailuresLeaveNoTree)
{
    // One map is used throughout, so a failed load or parse must not keep it from accepting the
    // next content.
    MemoryMap map;
    EXPECT_FALSE(map.load(maps + "/none.xml"));
    EXPECT_EQ(map.errorMessage(), "couldn't read " + maps + "/none.xml");
    EXPECT_EQ(map.root(), nullptr);
    EXPECT_FALSE(map.setContent("<Root><A></B></Root>"));
    EXPECT_EQ(map.errorMessage(), "tagName mismatch");
    EXPECT_EQ(map.root(), nullptr);
    // An import that cannot be read stays an Import element.
    ASSERT_TRUE(map.setContent("<Root><Import filename=\"/nonexistent/x.xml\"/></Root>"));
    EXPECT_STREQ(map.root()->firstChildElement()->tagName(), "Import");
    EXPECT_EQ(map.root()->firstChildElement()->kind(), MemoryMapElement::NoKind);
}

TEST(MemoryMap, SharedDocumentsFollowTheirFiles)
{
    QTemporaryDir temp;
    const QString main = temp.path() + "/main.xml";
    const QString part = temp.path() + "/part.xml";
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(part, "<Root><MemorySegment name=\"RAM\"/></Root>");
    write(main, "<Root><Import filename=\"" + part.toUtf8() + "\"/></Root>");
    // Starts from an empty cache; the call at the end drops the maps whose temporary files are
    // about to vanish.
    MemoryMap::clearShared();
    MemoryMap* first = MemoryMap::shared(main);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isUpToDate());
    EXPECT_EQ(MemoryMap::shared(main), first);
    // A time 30 seconds ahead differs from the recorded one even where file times are coarse,
    // without a wait. Only the imported part is touched, so an import's time counts towards its
    // parent's freshness.
    touchLater(part, 30);
    EXPECT_FALSE(first->isUpToDate());
    MemoryMap* second = MemoryMap::shared(main);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->findSegment("RAM"));
    EXPECT_EQ(MemoryMap::shared(temp.path() + "/missing.xml"), nullptr);
    MemoryMap::clearShared();
}

TEST(MemoryMapProperties, DefinitionsAndChoices)
{
    using namespace MemoryMapProperties;
    // Two distinct property objects share one name, each with its own default.
    EXPECT_NE(registerTypeProperty, nodeTypeProperty);
    EXPECT_EQ(registerTypeProperty->name(), nodeTypeProperty->name());
    EXPECT_EQ(registerTypeProperty->defaultValue(), "unsigned int");
    EXPECT_EQ(nodeTypeProperty->defaultValue(), "MemorySegment");
    EXPECT_EQ(registerTypeProperty->enumerates().first(), "unsigned char");
    EXPECT_EQ(accessTypeProperty->enumerates().first(), "ReadOnly");
    EXPECT_EQ(loadProperty->enumerates(), QStringList({ "No", "Yes" }));
    EXPECT_EQ(loadProperty->defaultValue(), "No");
    EXPECT_EQ(startAddressProperty->type(), PropertyClass::Address);
    EXPECT_EQ(alignmentProperty->group(), "Memory Map Node");
}
