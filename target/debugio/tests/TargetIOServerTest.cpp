#include "target/debugio/TargetIOServer.h"

#include "core/HException.h"
#include "target/debugio/DebugIOTerminal.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// 64 KB of little-endian target memory with 2-byte addresses, as on the MSP430.
class SmallTargetMemory : public TargetMemoryInterface {
public:
    SmallTargetMemory()
        : TargetMemoryInterface(false, 2, false)
        , bytes(0x10000, 0)
    {
    }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override
    {
        check(address, count);
        std::memcpy(bytes.data() + address, data, count);
    }
    // Records how far reading went as well as copying, so that a test can bound the server's
    // read-ahead. Direct use of the bytes vector leaves no trace here.
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override
    {
        check(address, count);
        highestRead = std::max(highestRead, address + count - 1);
        std::memcpy(out, bytes.data() + address, count);
    }

    // Copies the zero byte too and skips the range check, so text and terminator must fit below
    // 0x10000: "end" at 0xFFFC fills exactly the last four bytes.
    void putText(uint32_t address, const std::string& text)
    {
        std::memcpy(bytes.data() + address, text.c_str(), text.size() + 1);
    }
    std::string textAt(uint32_t address) const
    {
        return std::string(reinterpret_cast<const char*>(bytes.data() + address));
    }

    std::vector<uint8_t> bytes;
    uint32_t highestRead = 0;

private:
    static void check(uint32_t address, uint32_t count)
    {
        // The sum is formed in 64 bits so that a large address cannot wrap round and pass. Address
        // 0xFFFF with count 1 is accepted, with count 2 it throws.
        if (uint64_t(address) + count > 0x10000)
            throw HException("address out of range");
    }
};

// The terminal's queue of typed lines, the last one still being typed.
class RecordingTerminal : public DebugIOTerminal {
public:
    void writeOutput(const QString& text) override { output += text.toStdString(); }
    // An empty first line still counts as input when another follows it, because its newline has
    // yet to be read.
    bool hasInput() const override { return lines.size() > 1 || !lines.first().isEmpty(); }
    int completeLineCount() const override { return int(lines.size()) - 1; }
    // The newline between two entries is not stored; it is produced when the first entry is used
    // up and a later one exists, and only then is that entry dropped. With nothing left, the null
    // character is returned.
    void readChar(QChar& c) override
    {
        if (!lines.first().isEmpty()) {
            c = lines.first().at(0);
            lines.first().remove(0, 1);
        } else if (lines.size() > 1) {
            c = QChar('\n');
            lines.removeFirst();
        } else {
            c = QChar();
        }
    }
    // Takes whole lines only: the last entry has not been ended by Return and stays where it is.
    QString readLine() override
    {
        if (lines.size() < 2)
            return QString();
        return lines.takeFirst();
    }
    // The first part continues the line in progress and each newline starts another. After
    // "abcdefgh", typing "\nwhole line\n" leaves "abcdefgh", "whole line" and an empty entry.
    void type(const QString& text)
    {
        const QStringList parts = text.split('\n');
        lines.last() += parts.first();
        for (qsizetype i = 1; i < parts.size(); ++i)
            lines.append(parts[i]);
    }

    std::string output;
    // Never empty: both reading methods remove an entry only when at least two are present, so
    // first() and last() can be used without a check.
    QStringList lines { QString() };
};

constexpr uint32_t commWord = 0x0200;
// Blocks start here and the tests put their texts and results from 0x2000 up, so a block must stay
// shorter than 0x1000 bytes.
constexpr uint32_t blockAddress = 0x1000;

// Builds a parameter block at blockAddress and points the communication word at it.
class Block {
public:
    explicit Block(SmallTargetMemory& memory)
        : memory(memory)
    {
    }
    // Keeps the low 16 bits, so -1 and 0xFFFF give the same two bytes.
    Block& word(int64_t v) { return put(uint64_t(v), 2); }
    Block& longWord(int64_t v) { return put(uint64_t(v), 4); }
    Block& longLong(int64_t v) { return put(uint64_t(v), 8); }
    Block& real(double v)
    {
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        return put(bits, 8);
    }
    Block& real4(float v)
    {
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        return put(bits, 4);
    }
    // May be called repeatedly. It restores both the block and the word pointing at it, which the
    // previous result has replaced.
    void place()
    {
        std::memcpy(memory.bytes.data() + blockAddress, bytes.data(), bytes.size());
        memory.writeUnsigned(commWord, 2, blockAddress);
    }
    // The address just past the last parameter; an 8-byte slot added last starts at end() - 8.
    uint32_t end() const { return blockAddress + uint32_t(bytes.size()); }

private:
    // Appends the low byte first, without alignment or padding: 0x1234 becomes 34 12.
    Block& put(uint64_t v, unsigned size)
    {
        for (unsigned i = 0; i < size; ++i)
            bytes.push_back(uint8_t(v >> (8 * i)));
        return *this;
    }
    SmallTargetMemory& memory;
    std::vector<uint8_t> bytes;
};

// Holds separate data and program memories, so a test can tell which of the two an operation read.
// The counters and lists gather what the server signalled since the test began.
class TargetIOServerTest : public ::testing::Test {
protected:
    TargetIOServerTest()
        : server(nullptr, &terminal)
    {
        QObject::connect(&server, &TargetIOServer::inputRequested, [this] { ++inputRequests; });
        QObject::connect(&server, &TargetIOServer::outputUpdated, [this] { ++outputUpdates; });
        QObject::connect(&server, &TargetIOServer::errorOccurred,
            [this](const char* t) { errors.push_back(t); });
        QObject::connect(&server, &TargetIOServer::debugBreakOccurred, [this] { ++breaks; });
        QObject::connect(
            &server, &TargetIOServer::exitOccurred, [this](int c) { exits.push_back(c); });
    }

    // A request whose parameter is the communication word itself.
    int serveWord(int operation, int64_t parameter)
    {
        // A negative parameter is stored as its low 16 bits: -3 becomes 0xFFFD and reads back as
        // -3 if the operation leaves the word alone.
        memory.writeUnsigned(commWord, 2, uint64_t(parameter));
        return serve(operation);
    }
    // The result is sign-extended from 16 bits, so 0xFFFE is seen as -2. An operation that stores
    // no result returns whatever the word held before.
    int serve(int operation)
    {
        server.serve(&memory, &program, operation, commWord);
        return int16_t(memory.readUint16(commWord));
    }
    // Returns the address it was given, so that a text can be stored in the middle of a chain of
    // block parameters. Without a memory argument the text goes to data memory.
    uint32_t text(uint32_t address, const std::string& s, SmallTargetMemory* in = nullptr)
    {
        (in ? *in : memory).putText(address, s);
        return address;
    }

    SmallTargetMemory memory;
    SmallTargetMemory program;
    RecordingTerminal terminal;
    // Declared after the terminal whose address it is given, and therefore destroyed before it.
    TargetIOServer server;
    int inputRequests = 0;
    int outputUpdates = 0;
    int breaks = 0;
    std::vector<std::string> errors;
    std::vector<int> exits;
};

} // namespace

// The same 0xFFFF is -1 when signed and 65535 or ffff when unsigned. The count is 2 + 1 + 5 + 1 +
// 4 = 13, and the whole call makes one output update.
TEST_F(TargetIOServerTest, PrintfReadsSixteenBitIntegers)
{
    Block(memory).word(text(0x2000, "%d|%u|%x")).word(0xFFFF).word(0xFFFF).word(0xFFFF).place();
    EXPECT_EQ(serve(10), 13);
    EXPECT_EQ(terminal.output, "-1|65535|ffff");
    EXPECT_EQ(outputUpdates, 1);
}

// The long and the string after the double show that the right number of bytes was taken: with the
// wrong size, operation 10 or 12 would read both from shifted positions.
TEST_F(TargetIOServerTest, DoublesAreEightOrFourBytesByOperation)
{
    Block(memory)
        .word(text(0x2000, "%.2f %ld %s"))
        .real(1.25)
        .longWord(-70000)
        .word(text(0x2100, "ok"))
        .place();
    serve(10);
    Block(memory)
        .word(text(0x2000, "|%.2f %ld %s"))
        .real4(1.25f)
        .longWord(-70000)
        .word(0x2100)
        .place();
    serve(12);
    EXPECT_EQ(terminal.output, "1.25 -70000 ok|1.25 -70000 ok");
}

TEST_F(TargetIOServerTest, ProgramMemoryFormats)
{
    // The format lies in program memory; the same address in data memory holds another text.
    text(0x3000, "data %d", &memory);
    text(0x3000, "code %d", &program);
    Block(memory).word(0x3000).word(7).place();
    serve(50);
    // This form takes an output handle before the format address; 1 leads to the terminal.
    Block(memory).word(1).word(0x3000).word(8).place();
    serve(49);
    EXPECT_EQ(terminal.output, "code 7code 8");
}

// The 3 replaces 0x5555 in the block itself, at the second word; 0x5555 is not followed as an
// address.
TEST_F(TargetIOServerTest, CountConversionWritesTheArgumentSlot)
{
    Block block(memory);
    block.word(text(0x2000, "abc%n!")).word(0x5555).place();
    serve(10);
    EXPECT_EQ(memory.readUint16(blockAddress + 2), 3);
}

// The result counts the full field of 1500 characters although the terminal gets the first 1023.
// The digit 5 lies at the end of the field, so only blanks are shown.
TEST_F(TargetIOServerTest, TerminalShowsAtMost1023CharactersAndCountsAll)
{
    Block(memory).word(text(0x2000, "%1500d")).word(5).place();
    EXPECT_EQ(serve(10), 1500);
    EXPECT_EQ(terminal.output.size(), 1023u);
    EXPECT_EQ(terminal.output, std::string(1023, ' '));
}

TEST_F(TargetIOServerTest, LongFormatIsCutAt1023Characters)
{
    std::string format(2000, 'x');
    // The start is deliberately not a multiple of 16. The last character taken is at 0x2003 + 1022
    // = 0x2401, its 16-byte block ends at 0x240F, and the limit checked below is 0x2413.
    text(0x2003, format);
    Block(memory).word(0x2003).place();
    EXPECT_EQ(serve(10), 1023);
    EXPECT_EQ(terminal.output, std::string(1023, 'x'));
    // Nothing beyond the 16-byte block that holds the last character taken was read.
    EXPECT_LT(memory.highestRead, 0x2003u + 1040u);
}

// The zero byte is the last byte of memory. A reader that fetched a fixed amount beyond it would
// run into the exception thrown by the range check.
TEST_F(TargetIOServerTest, TextEndingAtTheTopOfMemory)
{
    memory.putText(0xFFFC, "end");
    Block(memory).word(0xFFFC).word(1).place();
    EXPECT_EQ(serve(20), 1);
    EXPECT_EQ(terminal.output, "end");
}

TEST_F(TargetIOServerTest, ConsoleOutputOperations)
{
    // Only the low byte of 0x141 is shown, 0x41 or 'A'.
    serveWord(23, 0x141);
    // This operation adds a newline after the text, while operation 20 below adds none.
    EXPECT_EQ(serveWord(24, text(0x2000, "line")), 0);
    Block(memory).word('c').word(2).place();
    EXPECT_EQ(serve(19), 'c');
    Block(memory).word(text(0x2100, "put")).word(1).place();
    EXPECT_EQ(serve(20), 1);
    // Two items of two bytes cover 'a', 'b', zero and 'z'. The 'z' must not show up on the
    // terminal.
    memory.putText(0x2200, "ab");
    memory.bytes[0x2203] = 'z';
    Block(memory).word(0x2200).word(2).word(2).word(1).place();
    EXPECT_EQ(serve(34), 2); // the item count, shown up to the zero byte
    EXPECT_EQ(terminal.output, "Aline\ncputab");
    EXPECT_EQ(outputUpdates, 5);
}

// A result of -2 means that nothing was available and input was requested. Operation 43 only tells
// whether something is there: the two requests counted at the end come from operations 21 and 44.
TEST_F(TargetIOServerTest, CharacterInputAsksWhenNothingIsTyped)
{
    memory.writeUnsigned(commWord, 2, 0x7777);
    EXPECT_EQ(serve(21), -2);
    EXPECT_EQ(inputRequests, 1);
    EXPECT_EQ(serve(43), 0);

    terminal.type(QString("h") + QChar(0xE9) + "\n");
    EXPECT_EQ(serve(43), 1);
    EXPECT_EQ(serve(21), 'h');
    EXPECT_EQ(serveWord(17, 0), int8_t(0xE9)); // as a signed byte
    EXPECT_EQ(serve(44), '\n');
    EXPECT_EQ(serve(44), -2);
    terminal.type(QString(QChar(0x263A)));
    EXPECT_EQ(serve(21), 0); // beyond a byte
    EXPECT_EQ(inputRequests, 2);
}

TEST_F(TargetIOServerTest, LineInputOperations)
{
    Block fgets(memory);
    // The parameters are the buffer, its size and the handle, 0 being the terminal. Size 5 leaves
    // room for four characters and the zero byte.
    fgets.word(0x3000).word(5).word(0).place();
    EXPECT_EQ(serve(18), -2);
    EXPECT_EQ(inputRequests, 1);

    // Typing without Return is not yet a line.
    terminal.type("abcdefgh");
    fgets.place(); // the result took the place of the block's address
    EXPECT_EQ(serve(18), -2);
    terminal.type("\nwhole line\n");
    std::memset(memory.bytes.data() + 0x3000, '#', 16);
    fgets.place();
    EXPECT_EQ(serve(18), 0);
    EXPECT_EQ(memory.textAt(0x3000), "abcd");
    // The '#' shows that the store stayed within the buffer. The unread "efgh" is dropped with its
    // line, since the next line operation gets "whole line".
    EXPECT_EQ(memory.bytes[0x3006], '#');

    // No room even for the zero byte: nothing stored, the line stays.
    Block(memory).word(0x3100).word(0).word(0).place();
    memory.bytes[0x3100] = '#';
    EXPECT_EQ(serve(18), -1);
    EXPECT_EQ(memory.bytes[0x3100], '#');

    EXPECT_EQ(serveWord(22, 0x3200), 0);
    EXPECT_EQ(memory.textAt(0x3200), "whole line");
    EXPECT_EQ(serveWord(22, 0x3200), -2);
}

// Without a complete line the request gives -2 and can be repeated once something was typed. Each
// pointer in the block receives its own size: 2 bytes for %d and 8 for %lf.
TEST_F(TargetIOServerTest, ScanfFromTheTerminal)
{
    Block block(memory);
    block.word(text(0x2000, "%d %s %lf")).word(0x3000).word(0x3100).word(0x3200).place();
    EXPECT_EQ(serve(14), -2);
    EXPECT_EQ(inputRequests, 1);
    terminal.type("-42 word 2.5\n");
    block.place();
    EXPECT_EQ(serve(14), 3);
    EXPECT_EQ(int16_t(memory.readUint16(0x3000)), -42);
    EXPECT_EQ(memory.textAt(0x3100), "word");
    double d;
    const uint64_t bits = memory.readUnsigned(0x3200, 8);
    std::memcpy(&d, &bits, 8);
    EXPECT_EQ(d, 2.5);

    // Handle 0 of fscanf is the terminal; %f stores a 4-byte float.
    Block(memory).word(0).word(text(0x2000, "%f")).word(0x3300).place();
    terminal.type("0.75\n");
    EXPECT_EQ(serve(15), 1);
    float f;
    const uint32_t fbits = memory.readUint32(0x3300);
    std::memcpy(&f, &fbits, 4);
    EXPECT_EQ(f, 0.75f);
}

TEST_F(TargetIOServerTest, TypedNumbers)
{
    // Every request below takes one line, in this order. Blanks around a number are accepted, 0x
    // selects hexadecimal, -1 stored as unsigned becomes 0xFFFFFFFF, and the last number needs
    // more than 32 bits. The seventh request finds no line left.
    terminal.type("  -7 \n0x10\n-1\n1.5\n2.25\n123456789012\n");
    EXPECT_EQ(serveWord(25, 0x3000), 0);
    EXPECT_EQ(int16_t(memory.readUint16(0x3000)), -7);
    EXPECT_EQ(serveWord(27, 0x3010), 0);
    EXPECT_EQ(memory.readUint32(0x3010), 16u);
    EXPECT_EQ(serveWord(28, 0x3020), 0);
    EXPECT_EQ(memory.readUint32(0x3020), 0xFFFFFFFFu);
    EXPECT_EQ(serveWord(29, 0x3030), 0);
    uint32_t fbits = memory.readUint32(0x3030);
    float f;
    std::memcpy(&f, &fbits, 4);
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(serveWord(30, 0x3040), 0);
    uint64_t dbits = memory.readUnsigned(0x3040, 8);
    double d;
    std::memcpy(&d, &dbits, 8);
    EXPECT_EQ(d, 2.25);
    EXPECT_EQ(serveWord(31, 0x3050), 0);
    EXPECT_EQ(memory.readUnsigned(0x3050, 8), 123456789012u);
    EXPECT_EQ(serveWord(26, 0x3060), -2);
}

// The parameters are buffer, item size, item count and handle. A size of 0 finishes at once
// without asking for input, even though nothing was typed.
TEST_F(TargetIOServerTest, ReadFromTheTerminal)
{
    Block(memory).word(0x3000).word(0).word(4).word(0).place();
    EXPECT_EQ(serve(33), 0); // size 0
    EXPECT_EQ(inputRequests, 0);
    Block read(memory);
    read.word(0x3000).word(2).word(2).word(0).place();
    EXPECT_EQ(serve(33), -2);
    terminal.type("hello\n");
    read.place();
    EXPECT_EQ(serve(33), 2);
    // Two items of two bytes take "hell"; the fifth byte is still the zero memory started with, so
    // the 'o' was not stored.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory.bytes.data() + 0x3000), 5),
        std::string("hell\0", 5));
}

TEST_F(TargetIOServerTest, ReportsBreaksAndExit)
{
    memory.writeUnsigned(commWord, 2, 0x1234);
    // Operations 1 to 4 carry their own fixed messages, while 5 takes the address of a text in
    // target memory.
    for (int op = 1; op <= 4; ++op)
        serve(op);
    serveWord(5, text(0x2000, "custom failure"));
    EXPECT_EQ(errors,
        (std::vector<std::string> { "divide by zero", "stack overflow", "stack underflow",
            "assert() failed", "custom failure" }));
    EXPECT_EQ(memory.readUint16(commWord), 0x2000); // result word untouched
    EXPECT_EQ(serveWord(42, 0x1111), 0x1111);
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(serveWord(46, -3), -3);
    EXPECT_EQ(exits, std::vector<int> { -3 });
    // For these numbers the word comes back exactly as it went in, so nothing was stored as a
    // result.
    for (int op : { 0, 45, 57, 1000, -1 })
        EXPECT_EQ(serveWord(op, 0x4321), 0x4321) << op;
}

// The stored time is compared with a clock reading on either side, since the second may change
// during the call.
TEST_F(TargetIOServerTest, HostTime)
{
    const uint32_t before = uint32_t(std::time(nullptr));
    EXPECT_EQ(serveWord(47, 0x3000), 0);
    const uint32_t stored = memory.readUint32(0x3000);
    EXPECT_GE(stored, before);
    EXPECT_LE(stored, uint32_t(std::time(nullptr)));
}

// Covers truncation toward zero (100 / -7 is -14) and INT64_MIN / -1, whose true quotient does not
// fit 64 bits and is expected to wrap back to INT64_MIN. The third slot is filled beforehand so
// that an unwanted store after division by zero would show.
TEST_F(TargetIOServerTest, SixtyFourBitDivision)
{
    struct Case {
        int64_t dividend;
        int64_t divisor;
        int result;
        int64_t quotient;
    };
    const Case cases[] = {
        { 100, -7, 0, -14 }, { -9000000000000LL, 3, 0, -3000000000000LL },
        { INT64_MIN, -1, 0, INT64_MIN },
        { 5, 0, -1, 0x1122334455667788LL }, // the quotient slot is left alone
    };
    for (const Case& c : cases) {
        Block block(memory);
        block.longLong(c.dividend).longLong(c.divisor).longLong(0x1122334455667788LL).place();
        EXPECT_EQ(serve(48), c.result);
        EXPECT_EQ(int64_t(memory.readUnsigned(block.end() - 8, 8)), c.quotient) << c.dividend;
    }
}

// ---- Host files

namespace {

// The server resolves names against the process's current folder, so each test works in "work"
// inside a fresh folder. The parent level remains available as a place that lies outside.
class TargetIOServerFileTest : public TargetIOServerTest {
protected:
    void SetUp() override
    {
        previous = fs::current_path();
        // The process number keeps test programs running at the same time apart; remove_all clears
        // what an earlier process with the same number may have left.
        folder = fs::temp_directory_path() / ("orv-targetio-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder / "work" / "sub");
        fs::current_path(folder / "work");
    }
    // Files are closed and the folder is left before it is deleted, because some systems refuse to
    // remove open files or the current folder.
    void TearDown() override
    {
        server.closeAllFiles();
        fs::current_path(previous);
        fs::remove_all(folder);
    }

    // Gives the handle or -1. It overwrites the texts at 0x2000 and 0x2100, so the tests keep
    // their other texts from 0x2200 up.
    int open(const std::string& name, const std::string& mode)
    {
        Block(memory).word(text(0x2000, name)).word(text(0x2100, mode)).place();
        return serve(6);
    }
    // Reads in binary so that zero bytes and line ends survive. A missing file gives an empty
    // string.
    static std::string contents(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path previous;
    fs::path folder;
};

} // namespace

TEST_F(TargetIOServerFileTest, WriteThenReadAHostFile)
{
    const int out = open("sub/data.txt", "w");
    ASSERT_EQ(out, 3);
    Block(memory).word(out).word(text(0x2200, "%d-%s\n")).word(42).word(text(0x2300, "x")).place();
    EXPECT_EQ(serve(9), 5);
    Block(memory).word('Q').word(out).place();
    EXPECT_EQ(serve(19), 'Q');
    Block(memory).word(text(0x2400, "uts\n")).word(out).place();
    EXPECT_GE(serve(20), 0);
    memory.putText(0x2500, "bin");
    // Four items of one byte include the zero, which a file receives, whereas the terminal stops
    // at it. The file then holds 5 + 5 + 4 = 14 bytes.
    Block(memory).word(0x2500).word(1).word(4).word(out).place();
    EXPECT_EQ(serve(34), 4);
    EXPECT_EQ(serveWord(7, out), 0);
    EXPECT_EQ(serveWord(8, out), 0);
    EXPECT_EQ(contents("sub/data.txt"), std::string("42-x\nQuts\nbin\0", 14));

    const int in = open("sub/data.txt", "rb");
    ASSERT_EQ(in, 3); // the emptied slot is used again
    EXPECT_EQ(serveWord(38, in), 14);
    EXPECT_EQ(serveWord(17, in), '4'); // the length left the file at its start
    // The '4' is already consumed, so the remaining "2-x" gives 2 and 'x'. The newline is left for
    // the next request, which keeps it in the buffer, unlike a line from the terminal.
    Block(memory).word(in).word(text(0x2200, "%d-%c")).word(0x3000).word(0x3010).place();
    EXPECT_EQ(serve(13), 2);
    EXPECT_EQ(memory.readUint16(0x3000), 2);
    EXPECT_EQ(memory.bytes[0x3010], 'x');
    std::memset(memory.bytes.data() + 0x3100, '#', 16);
    Block(memory).word(0x3100).word(8).word(in).place();
    EXPECT_EQ(serve(18), 0);
    EXPECT_EQ(memory.textAt(0x3100), "\n");
    Block(memory).word(0x3200).word(1).word(4).word(in).place();
    EXPECT_EQ(serve(33), 4);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(memory.bytes.data() + 0x3200), 4), "Quts");
    Block(memory).word(in).word(0x3300).place();
    EXPECT_EQ(serve(36), 0);
    // "42-x\n" and "Quts" have been read, 5 + 4 = 9 bytes.
    EXPECT_EQ(memory.readUint32(0x3300), 9u);

    // Two bytes before the end lies the 'n' at offset 12; the final zero byte is at 13. The end is
    // reported only after a read has failed, not when the last byte is taken.
    Block(memory).word(in).longWord(-2).word(SEEK_END).place();
    EXPECT_EQ(serve(35), 0);
    EXPECT_EQ(serveWord(17, in), 'n');
    EXPECT_EQ(serveWord(40, in), 0);
    serveWord(17, in);
    EXPECT_EQ(serveWord(17, in), -1);
    EXPECT_EQ(serveWord(40, in), 16);
    EXPECT_EQ(serveWord(41, in), 0);
    EXPECT_EQ(serveWord(39, in), 0);
    EXPECT_EQ(serveWord(40, in), 0);
    EXPECT_EQ(serveWord(37, in), 0);
    EXPECT_EQ(serveWord(17, in), '4');
    // One byte was read after the rewind, so 14 - 1 = 13 of the 100 requested are left.
    Block(memory).word(0x3400).word(1).word(100).word(in).place();
    EXPECT_EQ(serve(33), 13); // a short read counts what there was
    EXPECT_EQ(serveWord(8, in), 0);
}

TEST_F(TargetIOServerFileTest, BadHandles)
{
    // 0 to 2 are reserved rather than file handles, 3 and 199 are not open, and -1 arrives as
    // 0xFFFF.
    for (int handle : { 0, 1, 2, 3, 199, 200, -1 })
        EXPECT_EQ(serveWord(8, handle), -1) << handle;
    for (int op : { 17, 37, 38, 39, 40, 41 })
        EXPECT_EQ(serveWord(op, 5), -1) << op;
    EXPECT_EQ(serveWord(7, 0), -1);
    EXPECT_EQ(serveWord(7, 1), 0); // the terminal needs no flushing
    Block(memory).word(0).word(text(0x2200, "x")).place();
    EXPECT_EQ(serve(9), -1);
    // The format address 0 leads to an empty text, which would convert nothing, so the -1 comes
    // from the handle: 1 cannot be read from.
    Block(memory).word(1).word(0).place();
    EXPECT_EQ(serve(13), -1);
    Block(memory).word('c').word(0).place();
    EXPECT_EQ(serve(19), -1);
    Block transfer(memory);
    transfer.word(0x3000).word(1).word(1).word(9).place();
    EXPECT_EQ(serve(33), -1);
    transfer.place();
    EXPECT_EQ(serve(34), -1);
    EXPECT_TRUE(terminal.output.empty());
}

TEST_F(TargetIOServerFileTest, OpenFileLimit)
{
    const int available = TargetIOServer::fileSlotCount - TargetIOServer::firstFileHandle;
    for (int i = 0; i < available; ++i)
        ASSERT_EQ(open("f" + std::to_string(i), "w"), TargetIOServer::firstFileHandle + i);
    EXPECT_EQ(open("one-too-many", "w"), -1);
    // The refusal must come before the host file is created, otherwise an empty file would be left
    // behind.
    EXPECT_FALSE(fs::exists("one-too-many"));
    EXPECT_EQ(serveWord(8, 150), 0);
    // The freed handle is the only one available and is given out again; after closing everything,
    // numbering restarts at the lowest.
    EXPECT_EQ(open("again", "w"), 150);
    server.closeAllFiles();
    EXPECT_EQ(open("after", "w"), 3);
}

TEST_F(TargetIOServerFileTest, NamesOutsideTheWorkingFolderAreRefused)
{
    std::ofstream(folder / "outside.txt") << "secret";
    // The link's own name looks harmless, but it leads to the parent folder. Comparing the text of
    // the path alone would let "escape/outside.txt" through.
    fs::create_directory_symlink(folder, "escape");
    const char* refused[] = { "../outside.txt", "sub/../../outside.txt", "./../outside.txt",
        "escape/outside.txt", "", "/tmp" };
    for (const char* name : refused) {
        EXPECT_EQ(open(name, "r"), -1) << name;
        // Appending is tried as well because it could create or change a file, which the checks on
        // existence and contents below would reveal.
        EXPECT_EQ(open(name, "a"), -1) << name;
    }
    const std::string absolute = (folder / "made-absolute.txt").string();
    EXPECT_EQ(open(absolute, "w"), -1);
    EXPECT_EQ(open("../made.txt", "w"), -1);
    EXPECT_FALSE(fs::exists(folder / "made-absolute.txt"));
    EXPECT_FALSE(fs::exists(folder / "made.txt"));
    EXPECT_EQ(contents(folder / "outside.txt"), "secret");

    // Going up is allowed as long as the resolved path stays inside the working folder.
    EXPECT_EQ(open("sub/../inside.txt", "w"), 3);
    EXPECT_TRUE(fs::exists("inside.txt"));
    EXPECT_EQ(open("inside.txt", "q"), -1);
    EXPECT_EQ(open("inside.txt", "rz"), -1);
    EXPECT_EQ(open("missing.txt", "r"), -1);
    EXPECT_EQ(open("inside.txt", "wx"), -1);
    // Handle 3 is still open, and the refused modes and the missing file used up no slot, so 4 is
    // next.
    EXPECT_EQ(open("inside.txt", "r+b"), 4);
}

// Closing all files also invalidates their handles: closing one again fails instead of reaching a
// file already closed.
TEST_F(TargetIOServerFileTest, CloseAllFiles)
{
    ASSERT_EQ(open("a", "w"), 3);
    ASSERT_EQ(open("b", "w"), 4);
    server.closeAllFiles();
    EXPECT_EQ(serveWord(8, 3), -1);
    EXPECT_EQ(serveWord(8, 4), -1);
}
