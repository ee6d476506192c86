/*
 * Tests the load file readers: the sections they build from a file, the messages with which they
 * refuse one, and the factory that picks a reader by format name. Most tests write or pick a file,
 * open it through the factory and compare the resulting sections by address, size and bytes. The
 * first group runs srec_cat as an independent reader and writer and compares flat images with it,
 * so it needs that tool at hand. Damaged files are checked by their exact message, which ends in
 * the line number. The remaining tests cover loading at a chosen address, joining, sorting and
 * searching sections, and reading again after a failure.
 */
#include "objfmt/LoadFiles.h"

#include "LoadFileTestSupport.h"
#include "core/HException.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>

using namespace loadfiletest;

namespace {

struct Expected {
    uint32_t address;
    uint32_t size;
};

// Keeps the order of the list, which is the order of reading until the sections are sorted, so a
// comparison also checks that order. The bytes are not part of it.
std::vector<Expected> layoutOf(const LoadFileSections& sections)
{
    std::vector<Expected> layout;
    for (const LoadFileSectionInterface* s : sections.list())
        layout.push_back({ s->address(), s->size() });
    return layout;
}

// This operator and the one below stand in the namespace of Expected, so that vector comparison
// and GoogleTest's printing find them through their argument type.
bool operator==(const Expected& a, const Expected& b)
{
    return a.address == b.address && a.size == b.size;
}

std::ostream& operator<<(std::ostream& out, const Expected& e)
{
    // Setting std::dec before the size also keeps the hex mode from carrying over to what is
    // printed next.
    return out << std::hex << "{0x" << e.address << ", " << std::dec << e.size << "}";
}

// Yields null for a format name the factory does not know, so callers pass exact names.
std::unique_ptr<LoadFileInterface> open(const std::string& format, const std::string& path)
{
    LoadFileFactory factory;
    return factory.create(path.c_str(), format.c_str());
}

// The message with which reading the text fails, or "" when it reads.
std::string failureOf(const std::string& format, const std::string& text)
{
    // A directory of its own for each call, removed on return, so one input cannot affect the
    // next.
    QTemporaryDir scratch;
    const std::string path = scratch.filePath("input").toStdString();
    writeFile(path, text);
    try {
        // The result is dropped: creating the reader already reads the file, so a damaged file
        // fails here without sections() being called.
        open(format, path);
    } catch (const HException& e) {
        return e.message;
    }
    return "";
}

// Expects text with plain LF ends; a line that already ended in CR LF would get a second CR. A
// last line without an end stays without one.
std::string withCrLf(const std::string& text)
{
    std::string result;
    for (char c : text) {
        if (c == '\n')
            result += '\r';
        result += c;
    }
    return result;
}

// The directory belongs to a single test and holds the files it writes for srec_cat and for the
// readers.
class LoadFileSrecCat : public ::testing::Test {
protected:
    QTemporaryDir scratch;
};

} // namespace

// Every reader sees the same bytes at the same addresses that srec_cat sees, gaps
// included; CR LF line ends change nothing.
TEST_F(LoadFileSrecCat, FixturesReadAsSrecCatReadsThem)
{
    struct Case {
        const char* file;
        const char* format;
        QStringList srecFormat;
    };
    const Case cases[] = {
        { "linear.hex", "ihex", { "-intel" } },
        { "segment.hex", "ihex", { "-intel" } },
        { "gaps.s19", "srec", { "-motorola" } },
        { "wide.srec", "srec", { "-motorola" } },
        { "gaps.txt", "tihex", { "-ti-txt" } },
        // TI's own tools end every byte with a space, the last one too.
        { "trailing.txt", "tihex", { "-ti-txt" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        auto file = open(c.format, dataPath(c.file));
        const Bytes ours = imageOf(file->sections());
        EXPECT_EQ(ours, srecCatImage(dataPath(c.file), c.srecFormat, scratch));

        const std::string crlf = scratch.filePath("crlf").toStdString();
        writeFile(crlf, withCrLf(readFile(dataPath(c.file))));
        auto again = open(c.format, crlf);
        // The image alone would not show whether a run was split differently, so the layout is
        // compared too.
        EXPECT_EQ(layoutOf(again->sections()), layoutOf(file->sections()));
        EXPECT_EQ(imageOf(again->sections()), ours);
        EXPECT_EQ(again->hasStartAddress(), file->hasStartAddress());
        EXPECT_EQ(again->startAddress(), file->startAddress());
    }
}

TEST_F(LoadFileSrecCat, BinaryAtLoadAddressReadsAsSrecCatPlacesIt)
{
    auto file = open("bin", dataPath("image.bin"));
    // A raw binary carries no addresses, so the load address plays the part of srec_cat's offset.
    file->setLoadAddress(0x1100);
    EXPECT_EQ(imageOf(file->sections()),
        srecCatImage(dataPath("image.bin"), { "-binary", "-offset", "0x1100" }, scratch));
}

// Files written by another tool, in each addressing form it offers, read back to the
// bytes that tool reads from them.
TEST_F(LoadFileSrecCat, ReadsWhatSrecCatWrites)
{
    // A fixed seed, so a failure can be repeated with the same bytes.
    std::mt19937 random(430);
    struct Chunk {
        uint32_t address;
        size_t size;
    };
    // The chunks cover an odd start address, a run across 64 KB (0xFFE0 + 64 ends at 0x10020) and
    // a start above it, with gaps in between.
    const Chunk chunks[] = { { 0x1100, 300 }, { 0x2001, 17 }, { 0xFFE0, 64 }, { 0x12345, 70 } };
    QStringList sources;
    for (size_t i = 0; i < std::size(chunks); ++i) {
        std::string bytes;
        for (size_t n = 0; n < chunks[i].size; ++n)
            bytes += char(random() & 0xFF);
        const QString name = scratch.filePath(QString("chunk%1.bin").arg(i));
        writeFile(name.toStdString(), bytes);
        // Each chunk is a raw file without addresses, so its offset has to go along with its name.
        sources << name << "-binary"
                << "-offset" << QString("0x%1").arg(chunks[i].address, 0, 16);
    }
    struct Form {
        const char* format;
        QStringList writeArguments;
        QStringList readArguments;
    };
    // The address length sets how many address bytes a record carries. Reading needs no such
    // option, because the records themselves tell.
    const Form forms[] = {
        { "ihex", { "-intel" }, { "-intel" } },
        { "ihex", { "-intel", "-address-length=3" }, { "-intel" } },
        { "srec", { "-motorola" }, { "-motorola" } },
        { "srec", { "-motorola", "-address-length=3" }, { "-motorola" } },
        { "srec", { "-motorola", "-address-length=4" }, { "-motorola" } },
        { "tihex", { "-ti-txt" }, { "-ti-txt" } },
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.writeArguments.join(' ').toStdString());
        const QString written = scratch.filePath("written");
        // Works on a copy of the sources, since appending to the list itself would carry one
        // form's arguments into the next.
        ASSERT_EQ(runSrecCat(QStringList(sources) << "-o" << written << form.writeArguments), 0);
        auto file = open(form.format, written.toStdString());
        const Bytes expected = srecCatImage(written.toStdString(), form.readArguments, scratch);
        // The last chunk starts at 0x12345, so the reference image must reach beyond it. Without
        // this check, two images that both lack it could pass as equal.
        ASSERT_GT(expected.size(), 0x12345u);
        EXPECT_EQ(imageOf(file->sections()), expected);
    }
}

// Past 65,535 data records the count record is an S6 with a 24-bit count.
TEST_F(LoadFileSrecCat, ReadsTheCountOfAFileWithMoreRecordsThanSixteenBitsHold)
{
    std::mt19937 random(6);
    std::string bytes;
    for (int n = 0; n < 70000; ++n)
        bytes += char(random() & 0xFF);
    const QString name = scratch.filePath("many.bin");
    writeFile(name.toStdString(), bytes);
    const QString written = scratch.filePath("many.srec");
    // One data byte per record turns 70000 bytes into 70000 data records.
    ASSERT_EQ(runSrecCat({ name, "-binary", "-offset", "0x1100", "-o", written, "-motorola",
                  "-output-block-size=1" }),
        0);
    // Makes sure the file really holds the record under test. 70000 is 0x011170, written after the
    // length 04; the final 7 is the first digit of the checksum, as 04 + 01 + 11 + 70 is 0x86 and
    // its complement 0x79.
    ASSERT_NE(readFile(written.toStdString()).find("\nS6040111707"), std::string::npos);
    auto file = open("srec", written.toStdString());
    EXPECT_EQ(
        imageOf(file->sections()), srecCatImage(written.toStdString(), { "-motorola" }, scratch));
}

TEST(LoadFileReaders, ConsecutiveRecordsShareASectionAndGapsStartNewOnes)
{
    auto hex = open("ihex", dataPath("linear.hex"));
    // 0xFFFE..0xFFFF continues at linear base 1, offset 0: one section across 64 KB.
    EXPECT_EQ(layoutOf(hex->sections()),
        (std::vector<Expected> { { 0x1100, 40 }, { 0x1200, 4 }, { 0xFFFE, 18 } }));
    EXPECT_TRUE(hex->hasStartAddress());
    EXPECT_EQ(hex->startAddress(), 0x1100u);

    auto segment = open("ihex", dataPath("segment.hex"));
    EXPECT_EQ(layoutOf(segment->sections()),
        (std::vector<Expected> { { 0x100, 8 }, { 0x10010, 16 }, { 0x2FFF0, 6 } }));
    // Not the address of a section as it stands: taken as segment 0x1000 and offset 0x0010 it
    // means 0x10010, where the second section begins. The two halves are reported unadded.
    EXPECT_EQ(segment->startAddress(), 0x10000010u);

    auto srec = open("srec", dataPath("gaps.s19"));
    EXPECT_EQ(layoutOf(srec->sections()),
        (std::vector<Expected> { { 0x1100, 36 }, { 0xFFE0, 16 }, { 0xFFFE, 2 } }));
    EXPECT_TRUE(srec->hasStartAddress());
    EXPECT_EQ(srec->startAddress(), 0x1100u);

    auto wide = open("srec", dataPath("wide.srec"));
    EXPECT_EQ(
        layoutOf(wide->sections()), (std::vector<Expected> { { 0x12340, 21 }, { 0x20000, 12 } }));
    EXPECT_EQ(wide->startAddress(), 0x12340u);

    auto ti = open("tihex", dataPath("gaps.txt"));
    EXPECT_EQ(layoutOf(ti->sections()),
        (std::vector<Expected> { { 0x1100, 20 }, { 0xFFE0, 32 }, { 0x12000, 7 } }));
    // TI text has addresses and data but no record for a start address.
    EXPECT_FALSE(ti->hasStartAddress());
}

// A hex listing whose lines break off and come back to the end of an older run: each line
// that does not continue the most recent section starts a section of its own.
TEST(LoadFileReaders, HexListingStartsASectionWhereARunBreaks)
{
    auto file = open("hex", dataPath("gaps.lst"));
    LoadFileSections& sections = file->sections();
    // 0x1108 follows directly on the first section, but the most recent one is then at 0x2000, so
    // the byte is not joined to the older run.
    EXPECT_EQ(layoutOf(sections),
        (std::vector<Expected> { { 0x1100, 8 }, { 0x2000, 2 }, { 0x1108, 1 } }));
    const LoadFileSectionInterface* first = sections.list()[0];
    EXPECT_EQ(Bytes(first->data(), first->data() + 8),
        (Bytes { 0x31, 0x40, 0x00, 0x0A, 0xB0, 0x12, 0x00, 0x00 }));
    EXPECT_STREQ(first->name(), "");

    // Replaces the three sections by one from the lowest to the highest address, 0x1100 to 0x2001,
    // which is 0xF02 bytes. The byte from 0x1108 lands at offset 8, and the fill value starts at
    // offset 9.
    file->makeContiguous(0xFF);
    ASSERT_EQ(sections.list().size(), 1u);
    const LoadFileSectionInterface* whole = sections.list()[0];
    EXPECT_STREQ(whole->name(), "Contiguous section");
    EXPECT_EQ(whole->address(), 0x1100u);
    EXPECT_EQ(whole->size(), 0xF02u);
    EXPECT_EQ(Bytes(whole->data(), whole->data() + 10),
        (Bytes { 0x31, 0x40, 0x00, 0x0A, 0xB0, 0x12, 0x00, 0x00, 0x44, 0xFF }));
    // 0x2000 - 0x1100 is 0xF00.
    EXPECT_EQ(whole->data()[0xF00], 0xAA);
    EXPECT_EQ(whole->data()[0xF01], 0xBB);
}

// Two records for one address would leave which of them is loaded to chance: the reader
// refuses them and names the first address they share.
TEST(LoadFileReaders, OverlappingRecordsAreRefusedNamingTheAddress)
{
    EXPECT_EQ(failureOf("hex", readFile(dataPath("overlap.lst"))),
        "overlapping data at address 0x1102 : line 4");
    // The arguments are the record type, the number of address bytes, the address and the data.
    const std::string s1 = sRecord('1', 2, 0x1100, { 1, 2, 3, 4 });
    struct Case {
        const char* format;
        std::string text;
        std::string message;
    };
    // The second record at 0x10FF starts before the first one, so the address named is 0x1100, the
    // first they share, and not its own start. In the TI text the clash is with an older section,
    // not the latest, and the line named is that of the data rather than of its address. The last
    // case has no overlap: its second byte would wrap round to address 0.
    const Case cases[] = {
        { "srec", s1 + "\n" + sRecord('1', 2, 0x1103, { 5 }) + "\n" + sRecord('9', 2, 0, {}),
            "overlapping data at address 0x1103 : line 2" },
        { "srec", s1 + "\n" + sRecord('1', 2, 0x10FF, { 5, 6 }) + "\n" + sRecord('9', 2, 0, {}),
            "overlapping data at address 0x1100 : line 2" },
        { "tihex", "@1100\n01 02 03\n@1000\n04\n@1102\n05\nq\n",
            "overlapping data at address 0x1102 : line 6" },
        { "ihex",
            intelRecord(0, 0x1100, { 1, 2 }) + "\n" + intelRecord(0, 0x1101, { 3 })
                + "\n:00000001FF\n",
            "overlapping data at address 0x1101 : line 2" },
        { "hex", "FFFFFFFF 01 02\n", "data at address 0xFFFFFFFF runs past 0xFFFFFFFF : line 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format + std::string(": ") + c.text);
        EXPECT_EQ(failureOf(c.format, c.text), c.message);
    }
    // Back to the end of an older run is no overlap.
    EXPECT_EQ(failureOf("tihex", "@1100\n01 02\n@1000\n04\n@1102\n05\nq\n"), "");
}

TEST(LoadFileReaders, IntelSegmentAndLinearBasesAdd)
{
    QTemporaryDir scratch;
    const std::string path = scratch.filePath("t.hex").toStdString();
    // Type 4 sets the linear base to 0x10000, so offset 0x10 gives 0x10010. Type 2 then sets a
    // segment base of 0x1000 * 16 without clearing the linear one: 0x10000 + 0x10000 + 0x10 is
    // 0x20010.
    writeFile(path,
        intelRecord(4, 0, { 0x00, 0x01 }) + "\n" + intelRecord(0, 0x10, { 1 }) + "\n"
            + intelRecord(2, 0, { 0x10, 0x00 }) + "\n" + intelRecord(0, 0x10, { 2 })
            + "\n:00000001FF\n");
    auto file = open("ihex", path);
    EXPECT_EQ(
        layoutOf(file->sections()), (std::vector<Expected> { { 0x10010, 1 }, { 0x20010, 1 } }));
    EXPECT_FALSE(file->hasStartAddress());
}

TEST(LoadFileReaders, TiTextAddresses)
{
    QTemporaryDir scratch;
    const std::string path = scratch.filePath("t.txt").toStdString();
    // Bytes before the first address line go to address 0. The line @0000F002 carries on where the
    // two bytes at F000 end, so it extends that section, and a tab separates bytes as well as a
    // space does.
    writeFile(path, "01 02\n@F000\n31 40\n@0000F002\nAA\n@100\n01\t02\n@10000\n03\nq\n");
    auto file = open("tihex", path);
    // Writers drop leading zeros, so an address may have an odd number of digits.
    EXPECT_EQ(layoutOf(file->sections()),
        (std::vector<Expected> { { 0x0, 2 }, { 0xF000, 3 }, { 0x100, 2 }, { 0x10000, 1 } }));
    EXPECT_EQ(file->sections().list()[1]->data()[2], 0xAA);
}

TEST(LoadFileReaders, LinesAfterTheIntelEndRecordAreNotRead)
{
    // What follows the end record is no record at all, so reading on would fail.
    EXPECT_EQ(failureOf("ihex", intelRecord(0, 0x1100, { 1, 2 }) + "\n:00000001FF\nrubbish\n"), "");
}

// A file that ends before its end record may have lost records at its end, and a file
// with no data would load nothing while seeming to succeed.
TEST(LoadFileReaders, SRecordFilesNeedAnEndRecordAndFilesData)
{
    const std::string data = sRecord('1', 2, 0x1100, { 1, 2, 3 }) + "\n";
    // The line named is the one after the last, where the end record was expected.
    EXPECT_EQ(failureOf("srec", data), "no termination record : line 2");
    // A count record that agrees with the data also ends the file. Its address field holds the
    // count, here 1.
    EXPECT_EQ(failureOf("srec", data + sRecord('5', 2, 1, {}) + "\n"), "");
    QTemporaryDir scratch;
    const std::string path = scratch.filePath("t.s19").toStdString();
    writeFile(path, data + sRecord('9', 2, 0x1100, {}) + "\n");
    auto file = open("srec", path);
    EXPECT_TRUE(file->hasStartAddress());
    EXPECT_EQ(layoutOf(file->sections()), (std::vector<Expected> { { 0x1100, 3 } }));

    const std::pair<const char*, std::string> empty[] = {
        { "srec", "" },
        { "srec", sRecord('9', 2, 0x1100, {}) + "\n" },
        { "hex", "" },
        { "tihex", "@1100\nq\n" },
        { "ihex", ":00000001FF" },
    };
    for (const auto& [format, text] : empty) {
        SCOPED_TRACE(format + std::string(": ") + text);
        const std::string message = failureOf(format, text);
        // An empty S-record file lacks its end record too, and that is reported first. The match
        // at position 0 compares just the start of the message, since the line number differs
        // between the inputs.
        EXPECT_EQ(
            message.rfind(std::string(format) == "srec" && text.empty() ? "no termination record"
                                                                        : "no data in load file",
                0),
            0u)
            << message;
    }
}

TEST(LoadFileReaders, MalformedFilesFailWithTheLineThatIsWrong)
{
    const std::string data1 = intelRecord(0, 0x1100, { 0x31, 0x40 });
    const std::string data2 = intelRecord(0, 0x1102, { 0x00, 0x0A });
    const std::string s1 = sRecord('1', 2, 0x1100, { 0x31, 0x40 });
    const std::string s1b = sRecord('1', 2, 0x1102, { 0x31, 0x40 });
    const std::string s1c = sRecord('1', 2, 0x1104, { 0x31, 0x40 });
    std::string badChecksum = data1;
    // Changes the last checksum digit to one that surely differs, whatever it was.
    badChecksum.back() = badChecksum.back() == '0' ? '1' : '0';
    // Eight address digits and twenty groups of three make 68 characters, so the cut after 63
    // leaves five, fewer than the eight an address needs.
    const std::string longListing = "00001100" + [] {
        std::string groups;
        for (int i = 0; i < 20; ++i)
            groups += " 01";
        return groups;
    }() + "\n";

    struct Case {
        const char* format;
        std::string text;
        std::string message;
    };
    // A file that stops too early is reported at the line after its last. The S6 count 0x10001
    // stands against a single record: compared in 16 bits it would be 1 and wrongly agree. The
    // checksum 6D is off by one, as the bytes before it add up to 0x93, whose complement is 6C.
    const Case cases[] = {
        { "ihex", data1 + "\n" + data2 + "\n", "invalid end of file in hex file : line 3" },
        { "ihex", "", "invalid end of file in hex file : line 1" },
        { "ihex", data1 + "\n\n:00000001FF\n", "missing record mark in hex file : line 2" },
        { "ihex", badChecksum + "\n:00000001FF\n", "invalid checksum : line 1" },
        { "ihex", ":04110000314000\n:00000001FF\n", "invalid ASCII encoded byte : line 1" },
        { "ihex", ":0G\n", "invalid ASCII encoded byte : line 1" },
        { "ihex", ":1011000031400\n", "invalid ASCII encoded byte : line 1" },
        { "hex", "00001100 31 40\n\n", "invalid address : line 2" },
        { "hex", "00001100,31\n", "invalid seperator : line 1" },
        { "hex", "0000110X 31\n", "invalid ASCII encoded byte : line 1" },
        // The 64-character line buffer cuts the line after 63 characters; its rest is
        // read as a piece too short for an address, but it is still line 1.
        { "hex", longListing, "invalid address : line 1" },
        { "tihex", "@1100\n31 40\n", "unexpected end of file : line 3" },
        { "tihex", "@1100X\n31 40\nq\n", "invalid address : line 1" },
        { "tihex", "@\n31 40\nq\n", "invalid address : line 1" },
        { "tihex", "@123456789\n31 40\nq\n", "invalid address : line 1" },
        { "tihex", "@1100\n31 4G\nq\n", "invalid ASCII encoded byte : line 2" },
        // Any separator but blanks would be a byte dropped without a word.
        { "tihex", "@1100\n31,40\nq\n", "invalid seperator : line 2" },
        { "tihex", "@1100\n31 40x\nq\n", "invalid seperator : line 2" },
        { "srec", s1 + "\n\n", "no leading 'S' character : line 2" },
        { "srec", s1 + "\n" + s1b + "\n" + s1c + "\n" + sRecord('5', 2, 2, {}) + "\n",
            "incorrect data record count : line 4" },
        { "srec", s1 + "\n" + s1b + "\n" + sRecord('6', 3, 3, {}) + "\n",
            "incorrect data record count : line 3" },
        { "srec", s1 + "\n" + sRecord('6', 3, 0x10001, {}) + "\n",
            "incorrect data record count : line 2" },
        { "srec", s1 + "\nS1071102314000", "invalid ASCII encoded byte : line 2" },
        { "srec", "S10711003140000A6D\n", "invalid checksum : line 1" },
        // A count too small for the address wraps to a long record that the line
        // cannot hold.
        { "srec", "S1011100ED\n", "invalid ASCII encoded byte : line 1" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format + std::string(": ") + c.text);
        // The whole message is compared, spelling and line number included, so rewording one in a
        // reader means changing it here.
        EXPECT_EQ(failureOf(c.format, c.text), c.message);
    }
    // The counterparts of the count failures above: three records with an S5 count of 3, and two
    // with an S6 count of 2, read without complaint.
    EXPECT_EQ(failureOf("srec",
                  s1 + "\n" + s1b + "\n" + s1c + "\n" + sRecord('5', 2, 3, {}) + "\n"
                      + sRecord('9', 2, 0x1100, {}) + "\n"),
        "");
    EXPECT_EQ(failureOf("srec", s1 + "\n" + s1b + "\n" + sRecord('6', 3, 2, {}) + "\n"), "");
}

TEST(LoadFileReaders, MissingFilesCannotBeOpened)
{
    QTemporaryDir scratch;
    const std::string missing = scratch.filePath("missing").toStdString();
    for (const char* format : { "bin", "ihex", "hex", "tihex", "srec" }) {
        SCOPED_TRACE(format);
        // A directory is tried as well as a missing file. Some systems let one be opened for
        // reading and fail only at the first read, yet the message must be the same.
        for (const std::string& path : { missing, scratch.path().toStdString() }) {
            try {
                open(format, path);
                ADD_FAILURE() << "opened " << path;
            } catch (const HException& e) {
                EXPECT_EQ(e.message, "cannot open " + path);
            }
        }
    }
}

// Damaged input of every kind ends in an HException, never in a crash or a runaway.
TEST(LoadFileReaders, HostileInputIsRejectedCleanly)
{
    const std::string huge(100000, 'F');
    // Overlong lines, lone carriage returns and an oversized record. The zero bytes need an
    // explicit length, because a plain string literal would end at the first of them.
    const std::string inputs[] = {
        ":" + huge,
        "S3" + huge,
        "@" + huge + "\n",
        "00001100" + huge,
        std::string("\0\0\0\0", 4),
        ":FF00000" + std::string(600, '0'),
        "\r\r\r\r\n\r",
    };
    for (const std::string& input : inputs) {
        for (const char* format : { "ihex", "hex", "tihex", "srec" }) {
            const std::string failure = failureOf(format, input);
            // failureOf() returns an empty string when a file reads, so this also fails if one of
            // the inputs is accepted.
            EXPECT_NE(failure.find(" : line "), std::string::npos) << format << ": " << failure;
        }
    }
}

TEST(LoadFileBinary, LoadAddressPlacesTheDataSection)
{
    auto file = open("bin", dataPath("image.bin"));
    EXPECT_FALSE(file->hasAddresses());
    EXPECT_FALSE(file->hasStartAddress());
    file->setLoadAddress(0x1100);
    // Fetched after the address is set, and fetched again after it changes below, instead of
    // relying on the earlier pointer.
    LoadFileSections* sections = &file->sections();
    ASSERT_EQ(sections->list().size(), 1u);
    EXPECT_STREQ(sections->list()[0]->name(), "data");
    EXPECT_EQ(sections->list()[0]->address(), 0x1100u);
    EXPECT_EQ(sections->list()[0]->size(), 300u);
    EXPECT_EQ(sections->totalSize(), 300u);

    file->setLoadAddress(0x2000);
    sections = &file->sections();
    // A new load address moves the data; it does not add a second section beside the first.
    ASSERT_EQ(sections->list().size(), 1u);
    EXPECT_EQ(sections->list()[0]->address(), 0x2000u);
    const std::string bytes = readFile(dataPath("image.bin"));
    EXPECT_EQ(Bytes(sections->list()[0]->data(), sections->list()[0]->data() + 300),
        Bytes(bytes.begin(), bytes.end()));
}

TEST(LoadFileModel, ContiguousSectionsAndFind)
{
    QTemporaryDir scratch;
    const std::string path = scratch.filePath("t.lst").toStdString();
    writeFile(path, "00001000 01 02 03 04\n00001008 05 06\n");
    auto file = open("hex", path);
    // find() wants the whole range inside one section: 0x1003 is the last byte of the first, so a
    // length of 1 fits and 2 does not.
    EXPECT_EQ(file->sections().find(0x1003, 1), file->sections().list()[0]);
    EXPECT_EQ(file->sections().find(0x1003, 2), nullptr);
    file->makeContiguous(0xFF);
    const LoadFileSections& sections = file->sections();
    ASSERT_EQ(sections.list().size(), 1u);
    const LoadFileSectionInterface* s = sections.list()[0];
    EXPECT_EQ(s->address(), 0x1000u);
    // The gap from 0x1004 to 0x1007 takes the fill value.
    EXPECT_EQ(Bytes(s->data(), s->data() + s->size()),
        (Bytes { 1, 2, 3, 4, 0xFF, 0xFF, 0xFF, 0xFF, 5, 6 }));
    EXPECT_EQ(sections.find(0x1002, 2), s);
    // The joined section ends at 0x1009, so two bytes from there reach past it.
    EXPECT_EQ(sections.find(0x1009, 2), nullptr);
    EXPECT_EQ(sections.find(0x1000, 10), s);
}

TEST(LoadFileModel, FarApartSectionsAreNotMadeContiguous)
{
    QTemporaryDir scratch;
    const std::string path = scratch.filePath("t.lst").toStdString();
    writeFile(path, "00000000 01\nFFFFFF00 02 03\n");
    auto file = open("hex", path);
    // Joining these would need a block of nearly 4 GiB for three bytes of data. The refusal comes
    // before the list is touched, so both sections remain.
    EXPECT_THROW(file->makeContiguous(0), HException);
    EXPECT_EQ(file->sections().list().size(), 2u);
}

TEST(LoadFileModel, SortOrdersBothListsByAddress)
{
    auto file = open("hex", dataPath("gaps.lst"));
    // Both live on the stack and are destroyed before file, which therefore must neither delete
    // them nor use them in its destructor. They are added in the wrong order on purpose, to give
    // the sort something to do.
    StandardLoadFileSection high("eeprom", 0x1080, 0, nullptr);
    StandardLoadFileSection low("eeprom", 0x1000, 0, nullptr);
    file->sections().addSection2(&high);
    file->sections().addSection2(&low);
    file->sortSections();
    std::vector<uint32_t> addresses;
    for (const LoadFileSectionInterface* s : file->sections().list())
        addresses.push_back(s->address());
    // Sorting moves sections but does not join them: 0x1108 follows directly on 0x1100 and its
    // eight bytes, and still stands alone.
    EXPECT_EQ(addresses, (std::vector<uint32_t> { 0x1100, 0x1108, 0x2000 }));
    EXPECT_EQ(file->sections().list2()[0], &low);
    EXPECT_EQ(file->sections().totalSize2(), 0u);
}

namespace {

// Fails its first read and succeeds from the second on, counting the attempts.
class FlakyLoadFile : public LoadFileInterface {
public:
    int reads = 0;
    bool hasStartAddress() const override { return false; }
    void setStartAddress(uint32_t) override { }
    uint32_t startAddress() const override { return 0; }
    bool hasAddresses() const override { return true; }
    void setLoadAddress(uint32_t) override { }

protected:
    bool readSections() override { return ++reads > 1; }
};

} // namespace

TEST(LoadFileModel, SectionsAreReadOnceAndRetriedAfterAFailure)
{
    FlakyLoadFile file;
    try {
        file.sections();
        ADD_FAILURE();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "cannot read sections from load file");
    }
    file.sections();
    file.sections();
    // Three calls, two reads: the failed one was tried again, and the last call used the sections
    // already read.
    EXPECT_EQ(file.reads, 2);
}

TEST(LoadFileFactory, NamesFormatsByExtension)
{
    LoadFileFactory factory;
    // An extension matches in all lower or all upper case, not in mixed case. What counts is the
    // end of the name, so the dot in a directory name does not matter, and a bare hex without a
    // dot has no extension.
    const std::pair<const char*, const char*> cases[] = {
        { "a.bin", "bin" },
        { "a.ROM", "bin" },
        { "a.hex", "ihex" },
        { "dir.x/a.HEX", "ihex" },
        { "a.lst", "hex" },
        { "a.TXT", "tihex" },
        { "a.srec", "srec" },
        { "a.S19", "srec" },
        { "a.Srec", nullptr },
        { "a.Hex", nullptr },
        { "a.hzx", nullptr },
        { "hex", nullptr },
    };
    for (const auto& [path, format] : cases) {
        const char* found = factory.formatOf(path);
        // A std::string must not be built from a null pointer, so both sides turn null into "none"
        // first.
        EXPECT_EQ(found ? std::string(found) : "none", format ? std::string(format) : "none")
            << path;
    }
    std::vector<std::string> names;
    for (const LoadFileFormat& f : factory.formats())
        names.push_back(std::string(f.name) + " " + f.filter + " " + f.description);
    // The order of the formats is checked along with their texts.
    EXPECT_EQ(names,
        (std::vector<std::string> { "bin *.bin *.rom Binary", "ihex *.hex Intel Hex",
            "hex *.lst Hex", "tihex *.txt TI Hex", "srec *.s19 *.srec Motorola S-Record" }));
}

TEST(LoadFileFactory, CreatesTheReaderOfAnExactFormatName)
{
    LoadFileFactory factory;
    const std::string hex = dataPath("linear.hex");
    // An unknown name gives null instead of an exception, and upper case counts as unknown here,
    // unlike in file extensions.
    EXPECT_EQ(factory.create(hex.c_str(), "HEX"), nullptr);
    EXPECT_EQ(factory.create(hex.c_str(), "intel"), nullptr);
    // The reader is a temporary that lasts until the end of the check, so the raw pointer is just
    // compared with null and not kept.
    EXPECT_NE(dynamic_cast<IntelHexLoadFile*>(factory.create(hex.c_str(), "ihex").get()), nullptr);
    const std::string txt = dataPath("gaps.txt");
    EXPECT_NE(dynamic_cast<TIHexLoadFile*>(factory.create(txt.c_str(), "tihex").get()), nullptr);
    const std::string lst = dataPath("gaps.lst");
    EXPECT_NE(dynamic_cast<HexLoadFile*>(factory.create(lst.c_str(), "hex").get()), nullptr);
}
