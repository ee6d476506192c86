/*
 * Checks the text listing of an object file, from single item lines up to the finished block with
 * its address lookup. The fixture places fill items and source positions in sections;
 * loadObjectFileListing() turns the written file into a CodeTextBlock, while other tests call
 * dumpItem() directly and collect its lines in RecordingDump. SourceLine supplies the source text
 * for a position, and the last test covers how it splits lines and finds files.
 */
#include "objfmt/tests/ExecutableFixture.h"

#include "core/HException.h"
#include "debugger/CodeTextBlock.h"
#include "debugger/DumpSections.h"
#include "debugger/SourceLine.h"

#include <QFile>
#include <QStringList>

namespace {

// Lines without an address column start with this character. In the std::string lines further down
// the same character is the single byte A0.
const QString nbsp = QString(QChar(0xA0));

// The lines and address records a writer receives.
class RecordingDump : public DumpSections {
public:
    // Each line adds one record, so both lists share their indexes.
    void writeLine(const std::string& text, int64_t address, uint32_t size) override
    {
        lines.push_back(text);
        records.push_back({ address, size });
    }
    std::vector<std::string> lines;
    std::vector<std::pair<int64_t, uint32_t>> records;
};

class ObjectListingTest : public ExecutableFixture {
protected:
    // Opened without text mode, so CR and LF reach the file exactly as given on every platform.
    // The returned path serves as the file name of a source position.
    QString source(const char* name, const QByteArray& text)
    {
        const QString path = dir.path() + '/' + name;
        QFile f(path);
        // An EXPECT, since the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
};

TEST_F(ObjectListingTest, ExecutableListingWithSourceLines)
{
    // Mixes a CR LF line, an LF line and a last line without a line feed.
    const QString mainC = source("main.c", "int x;\r\nvoid main(void)\n{ x = 1; }");
    ZelkSection* code = section("CODE", codeSection);
    // A position applies to the items after it, so it is added before the fill that it describes.
    locus(code, mainC.toLatin1().constData(), 2);
    fill(code, 0xF000, 2, 0x43);
    locus(code, mainC.toLatin1().constData(), 3);
    fill(code, 0xF002, 4, 0x12);
    ZelkSection* data = section("IDATA0", 2);
    fill(data, 0x200, 2, 0);

    std::unique_ptr<CodeTextBlock> block = loadObjectFileListing(write());
    // The bytes column is 18 characters wide: 4 hex digits take 14 blanks and 8 digits take 10.
    // The fill value is shown in decimal, so 0x43 reads 67.
    const QString code2 = nbsp + "\t4343" + QString(14, ' ') + "    .FILL   2, 67";
    const QString code4 = nbsp + "\t12121212" + QString(10, ' ') + "    .FILL   4, 18";
    const QString data2 = nbsp + "\t0000" + QString(14, ' ') + "    .FILL   2, 0";
    EXPECT_EQ(block->lines,
        QStringList({
            "", "CODE SECTION CODE [LOAD=YES]", "", // 1-3
            "", "  void main(void)", // 4-5: one empty line before source
            "", code2, // 6-7: and one before code again
            "", "  { x = 1; }", // 8-9: the last line has no line feed
            "", code4, // 10-11
            "", "DATA SECTION IDATA0 [LOAD=NO]", "", // 12-14
            data2, // 15: data lines have no record
        }));
    int line = 0;
    // Lines of the block count from 1, so the first code line is number 7.
    ASSERT_TRUE(block->lineOfAddress(0xF000, line));
    EXPECT_EQ(line, 7);
    uint32_t start = 0;
    uint32_t size = 0;
    ASSERT_TRUE(block->rangeOfLine(11, start, size));
    EXPECT_EQ(start, 0xF002u);
    EXPECT_EQ(size, 4u);
    // Data addresses and source lines cannot be looked up, as only code lines carry a record.
    EXPECT_FALSE(block->lineOfAddress(0x200, line));
    EXPECT_FALSE(block->rangeOfLine(5, start, size));
}

TEST_F(ObjectListingTest, UnreadableFileRaisesTheCacheError)
{
    EXPECT_THROW(loadObjectFileListing(Path(dir.path() + "/none.hzo")), HException);
}

TEST_F(ObjectListingTest, ItemLineForms)
{
    ZelkSection* code = section("CODE", codeSection);
    // Longer than the eight bytes that fit on one line. The last four appear only when
    // continuation lines are asked for, at f000 + 8 = f008.
    ZelkFillInsn* twelve = fill(code, 0xF000, 12, 0xAB);
    // Shown in front of the line only when counts are requested.
    twelve->instrumentation = 42;
    // Without an address both columns are blank: 4 digits, 2 blanks and the 26 characters before
    // the text make 32.
    ZelkFillInsn* unplaced = fill(code, -1, 1, 1);
    // The file does not exist, so its name and line number stand in for the source text.
    ZelkLocus* where = locus(code, "/no/such/file.c", 7);
    where->address = 0xF000;

    struct Case {
        bool addresses, lineNumbers, continuation, counts;
        ZelkInsn* item;
        std::vector<std::string> expected;
    };
    const std::string fillText = "    .FILL   12, 171";
    const Case cases[] = {
        { false, false, false, false, twelve, { "\xA0\tabababababababab  " + fillText } },
        { true, false, true, false, twelve,
            { "f000  abababababababab" + std::string(10, ' ') + ".FILL   12, 171",
                "f008  abababab" } },
        { false, false, false, true, twelve,
            { "     42 / \xA0\tabababababababab    .FILL   12, 171" } },
        { true, false, false, false, unplaced, { std::string(32, ' ') + ".FILL   1, 1" } },
        { false, false, false, false, where, { "", "  File /no/such/file.c line 7" } },
        { false, true, false, false, where, { "", "     7: File /no/such/file.c line 7" } },
    };
    SourceLine provider;
    for (const Case& c : cases) {
        RecordingDump dump;
        dump.showAddresses = c.addresses;
        dump.showLineNumbers = c.lineNumbers;
        dump.dumpItem(true, c.item, &provider, c.continuation, c.counts);
        EXPECT_EQ(dump.lines, c.expected) << c.item->listingText();
    }

    RecordingDump dump;
    dump.dumpItem(true, twelve, &provider, false, false);
    ASSERT_EQ(dump.records.size(), 1u);
    // The record covers the whole item, 12 bytes, although the line shows only eight of them.
    EXPECT_EQ(dump.records[0], (std::pair<int64_t, uint32_t>(0xF000, 12)));
    dump.dumpItem(false, twelve, &provider, false, false);
    // With the first argument false the line is still written, but its record is -1 and 0.
    EXPECT_EQ(dump.records[1], (std::pair<int64_t, uint32_t>(-1, 0)));
    // Without a source provider a locus is an ordinary item.
    dump.dumpItem(true, where, nullptr, false, false);
    // Two lines came from the calls above, and this one adds a single line; with a provider it
    // would add an empty line and the source text.
    EXPECT_EQ(dump.lines.size(), 3u);
}

TEST_F(ObjectListingTest, LongSourceLinesAreShownWhole)
{
    // Far longer than a usual line, to reveal a fixed-size buffer that would cut the text.
    const std::string longLine(5000, 'x');
    const QString file = source("long.c", QByteArray::fromStdString(longLine + "\n"));
    ZelkSection* code = section("CODE", codeSection);
    ZelkLocus* where = locus(code, file.toLatin1().constData(), 1);
    SourceLine provider;
    RecordingDump dump;
    dump.dumpItem(true, where, &provider, false, false);
    ASSERT_EQ(dump.lines.size(), 2u);
    EXPECT_EQ(dump.lines[1], "  " + longLine);
}

TEST_F(ObjectListingTest, SourceFileLines)
{
    const QString ends = source("ends.c", "a\r\nb\n");
    const QString open = source("open.c", "a\nb");
    SourceLine provider;
    const InternedString* endsName = in(ends.toLatin1().constData());
    const InternedString* openName = in(open.toLatin1().constData());
    // Only the line feed is removed, so the CR of a CR LF ending stays in the text.
    EXPECT_EQ(provider.lineText(endsName, 1), "a\r");
    EXPECT_EQ(provider.lineText(endsName, 2), "b");
    EXPECT_EQ(provider.lineText(endsName, 3), "");
    EXPECT_EQ(provider.lineText(endsName, 4), "File " + ends.toStdString() + " line 4");
    EXPECT_EQ(provider.lineText(openName, 2), "b");
    EXPECT_EQ(provider.lineText(openName, 3), "File " + open.toStdString() + " line 3");
    EXPECT_EQ(provider.lineText(openName, 0), "File " + open.toStdString() + " line 0");

    // A file that is not found under its name is looked for in the search directories,
    // then where locate says; a failure is remembered.
    struct Locating : SourceLine {
        // An empty result means that the file was not located.
        std::string locate(const std::string& name) override
        {
            ++calls;
            return name == "elsewhere.c" ? target : std::string();
        }
        std::string target;
        int calls = 0;
    } located;
    QDir().mkpath(dir.path() + "/src");
    QFile inDir(dir.path() + "/src/found.c");
    ASSERT_TRUE(inDir.open(QIODevice::WriteOnly));
    inDir.write("in src\n");
    // Closing flushes the text to disk before the provider reads it.
    inDir.close();
    // The first directory does not exist, so the search has to go on to the second.
    located.searchDirectories
        = { (dir.path() + "/nothing").toStdString(), (dir.path() + "/src").toStdString() };
    located.target = source("target.c", "located\n").toStdString();
    EXPECT_EQ(located.lineText(in("found.c"), 1), "in src");
    EXPECT_EQ(located.lineText(in("elsewhere.c"), 1), "located");
    EXPECT_EQ(located.lineText(in("gone.c"), 1), "File gone.c line 1");
    EXPECT_EQ(located.lineText(in("gone.c"), 2), "File gone.c line 2");
    // One call for elsewhere.c and one for gone.c: the second request for gone.c uses the
    // remembered failure, and found.c was settled by the directories.
    EXPECT_EQ(located.calls, 2);
}

} // namespace
