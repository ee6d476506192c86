/*
 * Writes small programs through the buffers that createCodeBuffer returns for the format names
 * hex, lst, srec, bin, tek and txt, and compares the files with literal records, with what
 * srec_cmp and srec_cat make of them, and with the program's own load file readers. Most tests
 * pass their runs to writeProgram, which sets an address, puts the bytes and calls end() before it
 * reads the file back. linesOf and the two bytesOf functions then bring file and input into
 * comparable shape. The tests near the end cover unknown names, paths that can't be created,
 * buffers dropped before end(), and putBytes against putByte. The comparison with srecord needs
 * srec_cat and srec_cmp on the search path and fails without them.
 */
#include "objfmt/CodeBuffer.h"

#include "core/HException.h"
#include "objfmt/LoadFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <fstream>
#include <iterator>
#include <map>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A run of bytes at consecutive addresses, the first one at address. Runs may touch, overlap or go
// back to lower addresses; several tests depend on that.
struct Block {
    uint32_t address;
    Bytes bytes;
};

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

// Wraps modulo 256: pattern(10, 1) starts 1, 38, 75. As 37 is odd, 256 bytes in a row all differ,
// so a byte lost or moved within a run shows up in a comparison.
Bytes pattern(size_t n, uint8_t seed)
{
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = uint8_t(seed + i * 37);
    return bytes;
}

// Writes the runs through a buffer of the format the way the linker does: an address
// for every run, then its bytes.
std::string writeProgram(const std::string& format, const std::string& path,
    const std::vector<Block>& runs, uint32_t entry)
{
    std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(format, path);
    EXPECT_NE(buffer, nullptr) << format;
    for (const Block& block : runs) {
        buffer->setAddress(block.address);
        for (uint8_t b : block.bytes)
            buffer->putByte(b);
    }
    // The file is read while the buffer still exists, so end() itself has to bring the whole
    // output to the path; nothing may be left for the destructor.
    buffer->end(entry);
    return readFile(path);
}

// Splits at CR LF and drops the pair. A bare CR or LF stays inside its line, where a test can find
// it, and an empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            // The mark makes a last line without its CR LF differ from any expected record.
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Gives the tool's exit code, or -1 if it does not start, crashes or runs for more than 30
// seconds. Without a normal finish in that time, output keeps its old value.
int runTool(const QString& program, const QStringList& arguments, QString* output = nullptr)
{
    QProcess process;
    // Puts standard error into the same stream, so that readAll() also returns the tool's
    // warnings.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(30000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(process.readAll());
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// Maps each address to its byte, so the comparison does not depend on how a reader divides the
// program into sections.
std::map<uint32_t, uint8_t> bytesOf(const LoadFileSections& sections)
{
    std::map<uint32_t, uint8_t> bytes;
    for (const LoadFileSectionInterface* s : sections.list()) {
        for (uint32_t i = 0; i < s->size(); ++i)
            bytes[s->address() + i] = s->data()[i];
    }
    return bytes;
}

// The same map for the input runs. Where runs overlap, the later one wins.
std::map<uint32_t, uint8_t> bytesOf(const std::vector<Block>& runs)
{
    std::map<uint32_t, uint8_t> bytes;
    for (const Block& r : runs) {
        for (size_t i = 0; i < r.bytes.size(); ++i)
            bytes[uint32_t(r.address + i)] = r.bytes[i];
    }
    return bytes;
}

// Each test gets its own scratch directory, which is deleted with the fixture, so equal file names
// in different tests don't meet.
class CodeBufferTest : public ::testing::Test {
protected:
    std::string path(const char* name) const { return scratch.filePath(name).toStdString(); }
    QTemporaryDir scratch;
};

// The S0 record for a path: its count, the address 0000, the path's characters and
// the ones' complement checksum.
std::string headerRecord(const std::string& text)
{
    char digits[3];
    // The count covers the text, two address bytes and the checksum byte, and is itself part of
    // the sum; the zero address adds nothing. For "ab" the sum is 5 + 0x61 + 0x62 = 0xC8, which
    // makes the checksum 37 and the record S0050000616237.
    unsigned sum = unsigned(text.size() + 3);
    std::snprintf(digits, sizeof digits, "%02X", sum & 0xFF);
    std::string record = std::string("S0") + digits + "0000";
    for (unsigned char c : text) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        record += digits;
        sum += c;
    }
    std::snprintf(digits, sizeof digits, "%02X", ~sum & 0xFF);
    return record + digits;
}

const char* const allFormats[] = { "hex", "lst", "srec", "bin", "tek", "txt" };

} // namespace

TEST_F(CodeBufferTest, RecordsOfOneShortRun)
{
    const std::vector<Block> program { { 0x1100, { 0x31, 0x40, 0x00, 0x0A } } };
    // The checksums can be followed by hand. Intel hex: 04+11+31+40+0A = 90, negated 70. Tektronix
    // adds the values of the single digits, leaving out the checksum's own: 1+2+6+4+1+1+3+1+4+A =
    // 21. S-record: 07+11+31+40+0A = 93, complemented 6C.
    EXPECT_EQ(writeProgram("lst", path("a.lst"), program, 0x1100), "00001100 31 40 00 0A\r\n");
    EXPECT_EQ(writeProgram("hex", path("a.hex"), program, 0x1100),
        ":041100003140000A70\r\n:00000001FF\r\n");
    EXPECT_EQ(writeProgram("txt", path("a.txt"), program, 0x1100), "@1100\r\n31 40 00 0A\r\nq\r\n");
    EXPECT_EQ(writeProgram("tek", path("a.tek"), program, 0x1100),
        "%12621411003140000A\r\n%0A81841100\r\n");
    // The length is given because the data has a zero byte, at which a plain C string would end.
    EXPECT_EQ(
        writeProgram("bin", path("a.bin"), program, 0x1100), std::string("\x31\x40\x00\x0A", 4));

    const std::string srecPath = path("ab");
    EXPECT_EQ(linesOf(writeProgram("srec", srecPath, program, 0x1100)),
        (std::vector<std::string> { headerRecord(srecPath), "S10711003140000A6C", "S9031100EB" }));
}

// Without data, lst and bin files are empty, while the other formats still write their closing
// record and srec its header as well.
TEST_F(CodeBufferTest, EmptyProgram)
{
    EXPECT_EQ(writeProgram("lst", path("e.lst"), {}, 0), "");
    EXPECT_EQ(writeProgram("hex", path("e.hex"), {}, 0), ":00000001FF\r\n");
    EXPECT_EQ(writeProgram("txt", path("e.txt"), {}, 0), "q\r\n");
    EXPECT_EQ(writeProgram("tek", path("e.tek"), {}, 0), "%0781010\r\n");
    EXPECT_EQ(writeProgram("bin", path("e.bin"), {}, 0), "");
    const std::vector<std::string> srec = linesOf(writeProgram("srec", path("e.srec"), {}, 0));
    ASSERT_EQ(srec.size(), 2u);
    EXPECT_EQ(srec[0], headerRecord(path("e.srec")));
    EXPECT_EQ(srec[1], "S9030000FC");
}

TEST_F(CodeBufferTest, SeventeenBytesMakeTwoRecords)
{
    // Two runs at consecutive addresses share records.
    const std::vector<Block> program { { 0x1100, pattern(10, 1) }, { 0x110A, pattern(7, 2) } };
    // 0x1100 + 10 is 0x110A, so the second run continues the first and gets no address line of its
    // own. The 17 bytes divide into 16 and 1; a full line is 16 pairs of digits with 15 blanks
    // between them, 47 characters.
    const std::vector<std::string> ti = linesOf(writeProgram("txt", path("s.txt"), program, 0));
    ASSERT_EQ(ti.size(), 4u);
    EXPECT_EQ(ti[0], "@1100");
    EXPECT_EQ(ti[1].size(), 16u * 3 - 1);
    EXPECT_EQ(ti[2].size(), 2u);
    EXPECT_EQ(ti[3], "q");
    const std::vector<std::string> hex = linesOf(writeProgram("hex", path("s.hex"), program, 0));
    ASSERT_EQ(hex.size(), 3u);
    EXPECT_EQ(hex[0].substr(0, 9), ":10110000");
    EXPECT_EQ(hex[1].substr(0, 9), ":01111000");
}

TEST_F(CodeBufferTest, IntelHexRecordsStayInside64K)
{
    // A data record has only 16 address bits, so the first run is cut after two bytes at 0x10000
    // and a type 04 record supplies the upper half, 0001. Going back to 0x2000 needs another one
    // with 0000, or the byte would land at 0x12000.
    const std::vector<Block> program { { 0xFFFE, { 1, 2, 3, 4 } }, { 0x2000, { 5 } } };
    EXPECT_EQ(linesOf(writeProgram("hex", path("b.hex"), program, 0)),
        (std::vector<std::string> { ":02FFFE000102FE", ":020000040001F9", ":020000000304F7",
            ":020000040000FA", ":0120000005DA", ":00000001FF" }));
}

TEST_F(CodeBufferTest, SRecordAddressWidths)
{
    const std::vector<Block> program { { 0xFFFF, { 1 } }, { 0x10001, { 2 } }, { 0xFFFFFF, { 3 } } };
    const std::vector<std::string> lines
        = linesOf(writeProgram("srec", path("w.srec"), program, 0x1100));
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1].substr(0, 4), "S104");
    EXPECT_EQ(lines[2].substr(0, 4), "S205");
    EXPECT_EQ(lines[3].substr(0, 4), "S306");
    // The termination record matches the widest data record.
    EXPECT_EQ(lines[4], "S70500001100E9");

    struct Case {
        uint32_t dataAt;
        uint32_t entry;
        const char* end;
    };
    const Case cases[] = {
        { 0x1100, 0x1100, "S9031100EB" },
        { 0x12340, 0x12340, "S80401234097" },
        // Entry addresses keep every digit even after narrow data records.
        { 0x1100, 0x12340, "S80401234097" },
        { 0x1100, 0x01234567, "S705012345672A" },
    };
    for (const Case& c : cases) {
        const std::vector<std::string> out
            = linesOf(writeProgram("srec", path("e.srec"), { { c.dataAt, { 0xAA } } }, c.entry));
        EXPECT_EQ(out.back(), c.end);
    }
}

TEST_F(CodeBufferTest, TiTextAddressesKeepAllTheirDigits)
{
    // Addresses are written in whole bytes, at least two of them: 0x12345 becomes six digits with
    // a leading zero and 0x1234567 eight. The last run shows that the width goes back to four for
    // a lower address.
    const std::vector<Block> program { { 0x12345, { 1 } }, { 0x1234567, { 2 } },
        { 0xFFFF, { 3 } } };
    EXPECT_EQ(linesOf(writeProgram("txt", path("t.txt"), program, 0)),
        (std::vector<std::string> { "@012345", "01", "@01234567", "02", "@FFFF", "03", "q" }));
}

TEST_F(CodeBufferTest, BinaryImageFillsEveryGap)
{
    const std::string image
        = writeProgram("bin", path("g.bin"), { { 0x1000, { 0xAA } }, { 0x3001, { 0xBB } } }, 0);
    // From 0x1000 to 0x3001 inclusive is 0x2002 bytes. The image starts at the lowest address
    // used, not at 0, and the 0x2000 bytes between the two runs read FF.
    ASSERT_EQ(image.size(), 0x2002u);
    EXPECT_EQ(uint8_t(image.front()), 0xAA);
    EXPECT_EQ(uint8_t(image.back()), 0xBB);
    EXPECT_EQ(image.substr(1, 0x2000), std::string(0x2000, '\xFF'));

    // A byte written twice keeps the later value.
    const std::string twice
        = writeProgram("bin", path("t.bin"), { { 0x10, { 1, 2 } }, { 0x10, { 3 } } }, 0);
    EXPECT_EQ(twice, std::string("\x03\x02", 2));
}

// The same program in every format reads back to the same bytes with srec_cmp and
// srec_cat, and with this system's own readers.
TEST_F(CodeBufferTest, EveryFormatReadsBackWithSrecord)
{
    // The runs are chosen for their edges: the second continues the first at 0x1128, the third
    // crosses 0x10000, the fifth goes back to a lower address, and the last needs more than 24
    // address bits.
    const std::vector<Block> program {
        { 0x1100, pattern(40, 3) },
        { 0x1128, pattern(9, 4) },
        { 0xFFF0, pattern(0x20, 5) },
        { 0x12345, pattern(20, 6) },
        { 0x2000, pattern(5, 7) },
        { 0x1000000, pattern(8, 8) },
    };
    // The reference, written by srec_cat itself from raw chunks of the same bytes.
    QStringList sources;
    for (size_t i = 0; i < program.size(); ++i) {
        const QString chunk = scratch.filePath(QString("chunk%1").arg(i));
        writeFile(
            chunk.toStdString(), std::string(program[i].bytes.begin(), program[i].bytes.end()));
        sources << chunk << "-binary"
                << "-offset" << QString("0x%1").arg(program[i].address, 0, 16);
    }
    const QString reference = scratch.filePath("reference.srec");
    ASSERT_EQ(runTool("srec_cat", QStringList(sources) << "-o" << reference << "-motorola"), 0);

    struct Form {
        const char* format;
        QStringList srecord;
    };
    const Form forms[] = {
        { "hex", { "-intel" } },
        { "srec", { "-motorola" } },
        { "txt", { "-ti-txt" } },
        { "tek", { "-tektronix-extended" } },
        { "bin", { "-binary", "-offset", "0x1100" } },
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.format);
        const std::string out = path((std::string("out.") + form.format).c_str());
        writeProgram(form.format, out, program, 0x1100);
        QStringList left { reference, "-motorola" };
        // A binary image has FF in its gaps, so the reference is filled in the same way before the
        // comparison. The end is exclusive: 0x1000000 + 8.
        if (std::string(form.format) == "bin")
            left << "-fill"
                 << "0xFF"
                 << "0x1100"
                 << "0x1000008";
        QString messages;
        EXPECT_EQ(
            runTool("srec_cmp", left << QString::fromStdString(out) << form.srecord, &messages), 0)
            << messages.toStdString();
        // srec_cat reads it; it only remarks on the jump back to a lower address (and on
        // TI text beyond 20 bits).
        const QString again = scratch.filePath("again.srec");
        EXPECT_EQ(runTool("srec_cat",
                      QStringList { QString::fromStdString(out) } << form.srecord << "-o" << again
                                                                  << "-motorola",
                      &messages),
            0)
            << messages.toStdString();
        // The exit code alone does not show warnings, so the messages are searched for words that
        // would point to a malformed file.
        for (const char* complaint : { "header", "checksum", "error", "format" })
            EXPECT_FALSE(messages.contains(complaint)) << messages.toStdString();
    }

    // This system's readers.
    LoadFileFactory factory;
    // Format names and reader names differ: the reader called "hex" takes the lst file, and Intel
    // hex is read as "ihex". The binary image is read separately below, as it has no addresses.
    const std::pair<const char*, const char*> readers[]
        = { { "hex", "ihex" }, { "lst", "hex" }, { "srec", "srec" }, { "txt", "tihex" } };
    for (const auto& [format, reader] : readers) {
        SCOPED_TRACE(format);
        const std::string out = path((std::string("own.") + format).c_str());
        writeProgram(format, out, program, 0x1100);
        std::unique_ptr<LoadFileInterface> load = factory.create(out.c_str(), reader);
        EXPECT_EQ(bytesOf(load->sections()), bytesOf(program));
    }
    // Leaves out the run at 0x1000000; with it the image would have nearly 16 MB of filling and
    // the map an entry for each byte.
    const std::vector<Block> low(program.begin(), program.end() - 1);
    const std::string bin = path("own.bin");
    writeProgram("bin", bin, low, 0);
    std::unique_ptr<LoadFileInterface> load = factory.create(bin.c_str(), "bin");
    load->setLoadAddress(0x1100);
    std::map<uint32_t, uint8_t> expected;
    // The range ends with the run at 0x12345. Filling comes first, so that the program's bytes
    // then replace it where they exist.
    for (uint32_t a = 0x1100; a < 0x12345 + 20; ++a)
        expected[a] = 0xFF;
    for (const auto& [address, byte] : bytesOf(low))
        expected[address] = byte;
    EXPECT_EQ(bytesOf(load->sections()), expected);
}

TEST_F(CodeBufferTest, EveryTextLineEndsWithCrLf)
{
    const std::vector<Block> program { { 0x1100, pattern(50, 9) }, { 0x20000, pattern(3, 1) } };
    for (const char* format : { "hex", "lst", "srec", "tek", "txt" }) {
        SCOPED_TRACE(format);
        const std::string text = writeProgram(format, path("l.out"), program, 0x1100);
        ASSERT_GE(text.size(), 2u);
        EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
        for (const std::string& line : linesOf(text)) {
            EXPECT_FALSE(line.empty());
            EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
            // Hexadecimal digits have to be upper case.
            EXPECT_EQ(line.find_first_of("abcdef"), std::string::npos) << line;
        }
    }
}

TEST_F(CodeBufferTest, UnknownFormatsGiveNoBuffer)
{
    // Names are case-sensitive, and the reader names "ihex" and "tihex" are not output formats.
    for (const char* name : { "HEX", "hzx", "ihex", "", "tihex" }) {
        EXPECT_EQ(createCodeBuffer(name, path("u.out")), nullptr) << name;
    }
    EXPECT_FALSE(QFile::exists(scratch.filePath("u.out")));
}

TEST_F(CodeBufferTest, AnOutputThatCannotBeCreatedIsAnError)
{
    const std::string missing = path("no/such/folder/out.hex");
    for (const char* format : allFormats) {
        // The error has to come from createCodeBuffer itself, before any byte is put; a return
        // without an exception reaches ADD_FAILURE.
        try {
            createCodeBuffer(format, missing);
            ADD_FAILURE() << format;
        } catch (const HException& e) {
            EXPECT_EQ(
                e.message, "can't open " + missing + " for writing: No such file or directory.");
        }
    }
}

// The output appears only when it is complete: an earlier file stays until end()
// replaces it, and a buffer abandoned before end() leaves nothing behind.
TEST_F(CodeBufferTest, OutputReplacesTheTargetOnlyWhenComplete)
{
    for (const char* format : allFormats) {
        SCOPED_TRACE(format);
        const std::string out = path("target");
        writeFile(out, "earlier");
        {
            std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(format, out);
            buffer->setAddress(0x1100);
            // 40 bytes are more than two records of 16, so the target is checked after whole
            // records have been handed over, not just a partly filled one.
            for (int i = 0; i < 40; ++i)
                buffer->putByte(uint8_t(i));
            EXPECT_EQ(readFile(out), "earlier");
        }
        EXPECT_EQ(readFile(out), "earlier");
        // Hidden files are listed too, so a temporary file with a leading dot would be noticed.
        EXPECT_EQ(
            QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "target" });
        writeProgram(format, out, { { 0x1100, { 1 } } }, 0);
        EXPECT_NE(readFile(out), "earlier");
        EXPECT_EQ(
            QDir(scratch.path()).entryList(QDir::Files | QDir::Hidden), QStringList { "target" });
        QFile::remove(scratch.filePath("target"));
    }
}

// Bytes handed over as blocks make the same file as byte by byte, where a block starts
// inside a record, fills several, crosses a 64 KB line and makes more than one chunk of
// output.
TEST_F(CodeBufferTest, BlocksOfBytesWriteAsSingleBytesDo)
{
    // The first run reaches 0x10000 after 11 bytes, the second crosses 0x20000, and the last is a
    // single byte at a lower address.
    const std::vector<Block> program {
        { 0xFFF5, pattern(40, 3) },
        { 0x10030, pattern(70000, 9) },
        { 0x4400, pattern(1, 200) },
    };
    for (const char* format : allFormats) {
        SCOPED_TRACE(format);
        const std::string out = path("out"); // the S-record header holds the name
        // Both passes write to the same path, so this result is read into memory before the second
        // pass replaces the file.
        const std::string bytewise = writeProgram(format, out, program, 0x4400);
        std::unique_ptr<CodeBuffer> buffer = createCodeBuffer(format, out);
        for (const Block& block : program) {
            buffer->setAddress(block.address);
            buffer->putBytes(block.bytes.data(), block.bytes.size());
        }
        buffer->end(0x4400);
        const std::string blockwise = readFile(out);
        // Keeps the comparison below from passing on two empty or cut-off files.
        EXPECT_GT(bytewise.size(), 70000u);
        EXPECT_TRUE(blockwise == bytewise); // files too long to show
    }
}
