// The section lister and the source line cache over modules built in memory, with items
// placed by hand.
#include "tools/objutils/SectionListing.h"

#include "objfmt/archive/tests/ArchiveFiles.h"

#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"

#include <gtest/gtest.h>

namespace {

// An item with the bytes and the listing text it is given.
class TestItem : public ZelkInsn {
public:
    // The bytes go into the base class's own store, so the lister reads them there as it would for
    // a real item.
    TestItem(std::vector<uint8_t> values, std::string text)
        : text(std::move(text))
    {
        for (uint8_t value : values)
            appendByte(value);
    }
    std::string listingText() override { return text; }
    // Reports the bytes appended in the constructor; computeBytes() and encode() do nothing, so
    // those bytes stay as the test gave them.
    int32_t byteCount() override { return heldByteCount; }
    void computeBytes() override { }
    void encode(ZelkWriter&) override { }

    std::string text;
};

// One call of emitLine(). An address of -1 with a count of 0 marks a line that stands for no bytes
// of its own, such as a blank line or a header.
struct Line {
    std::string text;
    int32_t address;
    int32_t byteCount;
    bool operator==(const Line&) const = default;
};

// Lets a failed comparison print the lines readably instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const Line& line)
{
    return out << '"' << line.text << "\" " << line.address << ' ' << line.byteCount;
}

// Keeps the lines the lister emits instead of printing them, with line numbers and addresses
// switched on because the expected texts contain both.
class RecordingLister : public DumpSections {
public:
    RecordingLister()
    {
        showLineNumbers = true;
        showAddresses = true;
    }
    std::vector<Line> lines;

protected:
    void emitLine(const std::string& text, int32_t address, int32_t byteCount) override
    {
        lines.push_back({ text, address, byteCount });
    }
};

// Replaces the last step of the file search by a fixed answer and counts how often it is reached.
// An empty answer means that no file was found.
class CountingSourceLine : public SourceLine {
public:
    int asked = 0;
    std::string answer;

protected:
    std::string locateFile(const std::string&) override
    {
        ++asked;
        return answer;
    }
};

// The address is set by hand because no linker runs here to place the item.
TestItem* placed(int32_t address, std::vector<uint8_t> values, std::string text)
{
    auto* item = new TestItem(std::move(values), std::move(text));
    item->address = address;
    return item;
}

class SectionListingTest : public ::testing::Test {
protected:
    // Each call makes a new filename object, but the name inside is interned, so loci of one file
    // share the same string.
    ZelkLocus* locus(const std::string& file, int line, int32_t address)
    {
        auto* locus
            = new ZelkLocus(line, new ZelkFilename(internStdString(file, 2)), locusKindItem);
        locus->address = address;
        return locus;
    }

    ScratchFolder folder;
    RecordingLister lister;
};

TEST_F(SectionListingTest, CodeLinesPutTheirTextAfterAddressAndBytes)
{
    // Column 24: four address digits, two blanks, 16 columns of bytes, two blanks.
    lister.dumpItem(true, placed(0x4002, { 0x31, 0x40, 0x0A }, "X"), nullptr, false, false);
    // A tab after a five-letter mnemonic starting in column 32 moves on to column 40. An
    // address above 64 KiB takes a fifth digit, and the tab still reaches column 32.
    lister.dumpItem(
        true, placed(0x12345, { 0x30, 0x41 }, "\tMOV.W\tR5, R6"), nullptr, false, false);
    // The item has a byte but is listed as not placed, so the address and byte columns stay blank
    // and the line reports -1 and 0. The 22 and 2 blanks reach column 24, and the tab adds 8 to
    // reach column 32.
    lister.dumpItem(false, new TestItem({ 0xAA }, "\tunplaced"), nullptr, false, false);
    // The padding follows from the columns: "4002  31400a" is 12 characters and 12 blanks bring
    // the text to column 24, while "12345  3041" is 11 and needs 21 blanks to reach column 32.
    EXPECT_EQ(lister.lines,
        (std::vector<Line> {
            { "4002  31400a" + std::string(12, ' ') + "X", 0x4002, 3 },
            { "12345  3041" + std::string(21, ' ') + "MOV.W   R5, R6", 0x12345, 2 },
            { std::string(22, ' ') + "  " + std::string(8, ' ') + "unplaced", -1, 0 },
        }));
}

TEST_F(SectionListingTest, AllBytesAddsLinesOfEightAndProfilingShowsCounts)
{
    std::vector<uint8_t> twelve { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 };
    // Twelve bytes take two lines, eight and then four at 0x4008. The first line already reports
    // all 12 bytes, so the second carries -1 and 0 and nothing is counted twice.
    lister.dumpItem(true, placed(0x4000, twelve, "DATA"), nullptr, true, false);
    // Without the all-bytes flag the second line is dropped, yet the first still reports a count
    // of 12.
    lister.dumpItem(true, placed(0x4000, twelve, "DATA"), nullptr, false, false);
    TestItem* counted = placed(0x4010, { 0x03, 0x43 }, "NOP");
    // The count fills seven columns and " / " three more. The item after it has no count and gets
    // ten blanks instead, so the addresses stay aligned.
    counted->instrumentation = 42;
    lister.dumpItem(true, counted, nullptr, false, true);
    lister.dumpItem(true, placed(0x4012, { 0x03, 0x43 }, "NOP"), nullptr, false, true);
    EXPECT_EQ(lister.lines,
        (std::vector<Line> {
            { "4000  0102030405060708  DATA", 0x4000, 12 },
            { "4008  090a0b0c", -1, 0 },
            { "4000  0102030405060708  DATA", 0x4000, 12 },
            { "     42 / 4010  0343              NOP", 0x4010, 2 },
            { "          4012  0343              NOP", 0x4012, 2 },
        }));
}

TEST_F(SectionListingTest, SourceLinesComeFromTheFileWithBlankLinesBetweenKinds)
{
    // The carriage return must not show up in the listed text, and the tab must widen to eight
    // blanks.
    writeFile(folder.path("prog.s43"), "first line\r\n\tsecond\nthird\n");
    SourceLine sources;
    const std::string file = folder.path("prog.s43");
    // A blank line is expected wherever the listing changes between source and code, the first
    // line included, but not between two source lines in a row.
    lister.dumpItem(true, locus(file, 2, 0x4000), &sources, false, false);
    lister.dumpItem(true, placed(0x4000, { 0x03, 0x43 }, "NOP"), &sources, false, false);
    lister.dumpItem(true, locus(file, 1, 0x4002), &sources, false, false);
    // Line numbers start at 1, so 0 has no text and the file name with the number is shown in its
    // place.
    lister.dumpItem(true, locus(file, 0, 0x4002), &sources, false, false);
    // The file ends with a newline: its last line is empty, and one more is beyond it.
    lister.dumpItem(true, locus(file, 4, 0x4002), &sources, false, false);
    lister.dumpItem(true, locus(file, 5, 0x4002), &sources, false, false);
    EXPECT_EQ(lister.lines,
        (std::vector<Line> {
            { "", -1, 0 },
            { "     2:         second", 0x4000, 0 },
            { "", -1, 0 },
            { "4000  0343              NOP", 0x4000, 2 },
            { "", -1, 0 },
            { "     1: first line", 0x4002, 0 },
            { "     0: File " + file + " line 0", 0x4002, 0 },
            { "     4: ", 0x4002, 0 },
            { "     5: File " + file + " line 5", 0x4002, 0 },
        }));
}

TEST_F(SectionListingTest, SourceFilesAreSearchedInOrderAndOnlyOnce)
{
    std::filesystem::create_directories(folder.root / "one");
    std::filesystem::create_directories(folder.root / "two");
    writeFile(folder.path("two/found.c"), "in two\n");
    writeFile(folder.path("three.c"), "from the hook\n");
    CountingSourceLine sources;
    sources.addSearchDirectory(folder.path("one"));
    sources.addSearchDirectory(folder.path("two"));
    // The folder "one" exists but lacks the file, so the search goes on to "two"; as it succeeds
    // there, the hook is not asked.
    EXPECT_EQ(sources.line(internStdString("found.c", 2), 1), "in two");
    EXPECT_EQ(sources.asked, 0);

    const InternedString* nowhere = internStdString("nowhere.c", 2);
    // The failed search is remembered: two line requests and one for the whole file ask the hook
    // once.
    EXPECT_EQ(sources.line(nowhere, 1), "File nowhere.c line 1");
    EXPECT_EQ(sources.line(nowhere, 2), "File nowhere.c line 2");
    EXPECT_EQ(sources.lines(nowhere), nullptr);
    EXPECT_EQ(sources.asked, 1);

    // Only a name not looked up before reaches the hook, so the new answer is tested with a
    // different file name.
    sources.answer = folder.path("three.c");
    EXPECT_EQ(sources.line(internStdString("elsewhere.c", 2), 1), "from the hook");
    EXPECT_EQ(sources.asked, 2);
}

TEST_F(SectionListingTest, DumpListsEverySectionWithItsHeader)
{
    auto* module = new ZelkModule;
    ZelkSection* code = module->newSection(internStdString("CODE", 2));
    // Kind 1 is code and 0x80000 is the load flag, which the header shows as LOAD=YES; the other
    // section has kind 3 alone and shows LOAD=NO.
    code->flags = 1 | 0x80000;
    code->addInsn(placed(0x4000, { 0x30, 0x41 }, "\tRET"));
    // A hidden item leaves no line, so nothing for 0x4002 is expected.
    auto* hidden = placed(0x4002, { 0x03, 0x43 }, "\tNOP");
    hidden->hidden = true;
    code->addInsn(hidden);
    // Items added from here on belong to the new fragment, which the listing sets off with a blank
    // line.
    code->newFragment();
    code->addInsn(placed(0x4004, { 0x03, 0x43 }, "\tNOP"));
    ZelkSection* bss = module->newSection(internStdString("UDATA", 2));
    bss->flags = 3;
    bss->addInsn(placed(0x200, { 0, 0 }, "\t.SPACE\t2"));

    lister.dump(module, nullptr, false, false);
    std::vector<Line> expected;
    // The expected lines are built by walking the same container as the module holds, so the test
    // does not rest on the order in which it keeps its sections.
    for (const auto& [name, section] : module->sections) {
        if (section == code) {
            expected.insert(expected.end(),
                { { "", -1, 0 }, { "CODE SECTION CODE [LOAD=YES]", -1, 0 }, { "", -1, 0 },
                    { "4000  3041" + std::string(22, ' ') + "RET", 0x4000, 2 }, { "", -1, 0 },
                    { "4004  0343" + std::string(22, ' ') + "NOP", 0x4004, 2 } });
        } else {
            // The item has an address and two bytes, but in this section its line reports -1 and
            // 0; only the text shows 0200.
            expected.insert(expected.end(),
                { { "", -1, 0 }, { "BSS SECTION UDATA [LOAD=NO]", -1, 0 }, { "", -1, 0 },
                    { "0200  0000" + std::string(22, ' ') + ".SPACE  2", -1, 0 } });
        }
    }
    EXPECT_EQ(lister.lines, expected);
    releaseModulePool(module);
}

} // namespace
