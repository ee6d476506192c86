/*
 * Checks the MSP430 disassembler against a table of instruction words and against mspdebug, an
 * independent disassembler. The fixture puts words into the debugger's code cache and decodes them
 * from there, and helpers split the resulting line into its code column and its text column. One
 * test compares text, length and branch target with the table, others cover words that cannot be
 * shown and words fetched from the target. The last one lays the comparable rows end to end, has
 * mspdebug disassemble the same bytes, and compares both results after bringing them to one
 * spelling.
 */
#include "DebuggerTestSupport.h"
#include "testsupport/Oracles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

// One instruction and what decoding it must give. The length is in bytes, so it is twice the
// number of words.
struct Case {
    std::vector<uint16_t> words;
    uint32_t address;
    const char* text;
    int length;
    bool hasTarget;
    // This is checked even where hasTarget is false. Single-operand instructions such as PUSH.W
    // write it without being branches: 0 for a register, or the index word, as in 0x0004(R5).
    uint32_t target; // 0xDEAD: left as the caller set it
    // False where mspdebug names the same instruction otherwise (R2 as SR, no size on
    // byte-sized single-operand instructions, PC-relative operands as addresses).
    bool mspdebugReadsTheSame;
};

// Preset before decoding, so a row that expects this value proves the decoder did not write the
// target.
constexpr uint32_t untouched = 0xDEAD;

// Jump targets follow from the low ten bits, a signed count of words from the next instruction.
// 0x2003 at 0xF000 gives 0xF000 + 2 + 2 * 3 = 0xF008, and 0x27FE holds -2, giving 0xF000 + 2 - 4 =
// 0xEFFE. Small constants such as #2 or #-1 are encoded in the register field and take no extra
// word, so those rows are two bytes long. In CALLA #0x12345 the 1 comes from the low digit of
// 0x13B1 and the rest from the second word.
const Case cases[] = {
    { { 0x40B2, 0x1234, 0x0200 }, 0xF000, "MOV.W #0x1234, &0x0200", 6, false, untouched, true },
    { { 0x4130 }, 0xF000, "RET", 2, false, untouched, true },
    { { 0x4134 }, 0xF000, "POP.W R4", 2, false, untouched, true },
    { { 0x4174 }, 0xF000, "POP.B R4", 2, false, untouched, true },
    { { 0x4303 }, 0xF000, "NOP", 2, false, untouched, true },
    { { 0xC312 }, 0xF000, "CLRC", 2, false, untouched, true },
    { { 0xD312 }, 0xF000, "SETC", 2, false, untouched, true },
    { { 0xC222 }, 0xF000, "CLRN", 2, false, untouched, true },
    { { 0xD222 }, 0xF000, "SETN", 2, false, untouched, true },
    { { 0xC322 }, 0xF000, "CLRZ", 2, false, untouched, true },
    { { 0xD322 }, 0xF000, "SETZ", 2, false, untouched, true },
    { { 0xC232 }, 0xF000, "DINT", 2, false, untouched, true },
    { { 0xD232 }, 0xF000, "EINT", 2, false, untouched, true },
    { { 0x12B0, 0xE000 }, 0xF000, "CALL #0xe000", 4, true, 0xE000, true },
    { { 0x1285 }, 0xF000, "CALL R5", 2, true, 0, true },
    { { 0x1300 }, 0xF000, "RETI ", 2, false, untouched, true },
    { { 0x1204 }, 0xF000, "PUSH.W R4", 2, false, 0, true },
    { { 0x1264 }, 0xF000, "PUSH.B @R4", 2, false, 0, false },
    { { 0x1086 }, 0xF000, "SWPB R6", 2, false, 0, true },
    { { 0x1065 }, 0xF000, "RRC.B @R5", 2, false, 0, false },
    { { 0x1105 }, 0xF000, "RRA.W R5", 2, false, 0, true },
    { { 0x1185 }, 0xF000, "SXT R5", 2, false, 0, true },
    { { 0x10C5 }, 0xF000, "???????? R5", 2, false, 0, false },
    { { 0x1215, 0x0004 }, 0xF000, "PUSH.W 0x0004(R5)", 4, false, 0x0004, true },
    { { 0x3FFF }, 0x1000, "JMP 0x1000", 2, true, 0x1000, true },
    { { 0x2003 }, 0xF000, "JNZ 0xf008", 2, true, 0xF008, true },
    { { 0x27FE }, 0xF000, "JZ 0xeffe", 2, true, 0xEFFE, true },
    { { 0x2A00 }, 0xF000, "JNC 0xec02", 2, true, 0xEC02, true },
    { { 0x2C01 }, 0xF000, "JC 0xf004", 2, true, 0xF004, true },
    { { 0x3001 }, 0xF000, "JN 0xf004", 2, true, 0xF004, true },
    { { 0x3401 }, 0xF000, "JGE 0xf004", 2, true, 0xF004, true },
    { { 0x3801 }, 0xF000, "JL 0xf004", 2, true, 0xF004, true },
    { { 0x4015, 0x0010 }, 0xF000, "MOV.W 0x0010(R0), R5", 4, false, untouched, false },
    { { 0x4580, 0x0004 }, 0xF000, "MOV.W R5, 0x0004(PC)", 4, false, untouched, false },
    { { 0x4581, 0x0004 }, 0xF000, "MOV.W R5, 0x0004(SP)", 4, false, untouched, true },
    { { 0x4586, 0x0002 }, 0xF000, "MOV.W R5, 0x0002(R6)", 4, false, untouched, true },
    { { 0x4521 }, 0xF000, "MOV.W @R5, SP", 2, false, untouched, true },
    { { 0x4536 }, 0xF000, "MOV.W @R5+, R6", 2, false, untouched, true },
    { { 0x4475 }, 0xF000, "MOV.B @R4+, R5", 2, false, untouched, true },
    { { 0x4325 }, 0xF000, "MOV.W #2, R5", 2, false, untouched, true },
    { { 0x4335 }, 0xF000, "MOV.W #-1, R5", 2, false, untouched, true },
    { { 0x4225 }, 0xF000, "MOV.W #4, R5", 2, false, untouched, true },
    { { 0x4235 }, 0xF000, "MOV.W #8, R5", 2, false, untouched, true },
    { { 0x4305 }, 0xF000, "MOV.W #0, R5", 2, false, untouched, false },
    { { 0x4205 }, 0xF000, "MOV.W R2, R5", 2, false, untouched, false },
    { { 0x4031, 0x0280 }, 0xF000, "MOV.W #0x0280, SP", 4, false, untouched, true },
    { { 0x4592, 0x0010, 0x0200 }, 0xF000, "MOV.W 0x0010(R5), &0x0200", 6, false, untouched, true },
    { { 0x5215, 0x0200 }, 0xF000, "ADD.W &0x0200, R5", 4, false, untouched, true },
    { { 0x6505 }, 0xF000, "ADDC.W R5, R5", 2, false, untouched, false },
    { { 0x7506 }, 0xF000, "SUBC.W R5, R6", 2, false, untouched, true },
    { { 0x8506 }, 0xF000, "SUB.W R5, R6", 2, false, untouched, true },
    { { 0x9506 }, 0xF000, "CMP.W R5, R6", 2, false, untouched, true },
    { { 0xA506 }, 0xF000, "DADD.W R5, R6", 2, false, untouched, true },
    { { 0xB546 }, 0xF000, "BIT.B R5, R6", 2, false, untouched, true },
    { { 0xC506 }, 0xF000, "BIC.W R5, R6", 2, false, untouched, true },
    { { 0xD506 }, 0xF000, "BIS.W R5, R6", 2, false, untouched, true },
    { { 0xE506 }, 0xF000, "XOR.W R5, R6", 2, false, untouched, true },
    { { 0xF506 }, 0xF000, "AND.W R5, R6", 2, false, untouched, true },
    { { 0x4030, 0xF000 }, 0xF000, "MOV.W #0xf000, PC", 4, false, untouched, false },
    // MSP430X instructions, as the instruction set writes them, with all their words.
    { { 0x1340 }, 0xF000, "CALLA PC", 2, true, 0, false },
    { { 0x1380, 0x0200 }, 0xF000, "CALLA &0x0200", 4, true, 0x0200, false },
    { { 0x13B1, 0x2345 }, 0xF000, "CALLA #0x12345", 4, true, 0x12345, false },
    { { 0x0000 }, 0xF000, "MOVA @PC, PC", 2, false, untouched, false },
    { { 0x0FFF }, 0xF000, "SUBA R15, R15", 2, false, untouched, false },
    { { 0x1500 }, 0xF000, "PUSHM.W #1, PC", 2, false, untouched, false },
    { { 0x0110 }, 0xF000, "RETA", 2, false, untouched, false },
    { { 0x1840, 0x4505 }, 0xF000, "MOVX.W R5, R5", 4, false, untouched, false },
};

// Immediates written as numbers of any form, as one 16-bit hexadecimal form.
QString sameImmediates(QString text)
{
    // Matches lower-case hexadecimal only, so the text must be lowered before it gets here. Only
    // numbers behind a # are touched; addresses and indexes keep their form.
    static const QRegularExpression immediate(QStringLiteral("#(-?)(0x[0-9a-f]+|[0-9]+)"));
    QString out;
    qsizetype last = 0;
    for (auto it = immediate.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        bool ok = false;
        // Base 0 lets the 0x prefix choose between hexadecimal and decimal.
        qlonglong value = m.captured(2).toLongLong(&ok, 0);
        if (!m.captured(1).isEmpty())
            value = -value;
        out += text.mid(last, m.capturedStart() - last);
        // The mask makes negative and unsigned spellings meet: #-1 becomes #0xffff, and #10
        // becomes #0x000a.
        out += QString::asprintf("#0x%04llx", value & 0xFFFF);
        last = m.capturedEnd();
    }
    return out + text.mid(last);
}

// The part of a line from the text column on.
std::string textColumn(const char* line)
{
    const std::string text(line);
    // substr throws when the start lies past the end, so a shorter line, such as the bare question
    // marks, gives an empty text instead.
    return text.size() > 27 ? text.substr(27) : std::string();
}

std::string opcodeColumn(const char* line)
{
    std::string text(line);
    // Skips the leading space and stays left of the text column. When no space follows, find
    // returns npos and the whole piece is kept.
    text = text.substr(1, 26);
    return text.substr(0, text.find(' '));
}

std::string wordsInMemoryOrder(const std::vector<uint16_t>& words)
{
    std::string out;
    char text[8];
    for (uint16_t w : words) {
        // The processor is little-endian, so the low byte is written first: 0x40B2 becomes b240.
        std::snprintf(text, sizeof text, "%02x%02x", w & 0xFF, w >> 8);
        out += text;
    }
    return out;
}

// Holds one debugger and a way to decode loose words with it. GoogleTest builds a new fixture
// object for each test, so a code cache set in one does not reach the next.
class Disassembly : public ::testing::Test {
protected:
    const char* disassemble(const std::vector<uint16_t>& words, uint32_t address, int& length,
        bool& hasTarget, uint32_t& target)
    {
        std::vector<uint8_t> bytes;
        for (uint16_t w : words) {
            bytes.push_back(uint8_t(w));
            bytes.push_back(uint8_t(w >> 8));
        }
        // Words past the instruction read as 0xFFFF, so a decoder that reads too far shows.
        for (int i = 0; i < 8; ++i)
            bytes.push_back(0xFF);
        // The cache starts at the instruction's own address and includes the filler bytes, so
        // reads just past the instruction are still answered from the cache.
        debugger.setCodeCache(address, uint32_t(bytes.size()), bytes.data());
        return debugger.disassembleInstruction(address, length, hasTarget, target);
    }

    TestDebugger debugger;
};

} // namespace

TEST_F(Disassembly, TextLengthAndTarget)
{
    for (const Case& c : cases) {
        int length = -1;
        // Starts as the opposite of what is expected, and the length as -1, so a decoder that
        // forgets to set either one fails the row.
        bool hasTarget = !c.hasTarget;
        uint32_t target = untouched;
        const char* line = disassemble(c.words, c.address, length, hasTarget, target);
        const std::string expectedCode = wordsInMemoryOrder(c.words);
        SCOPED_TRACE(c.text);
        EXPECT_EQ(line[0], ' ');
        EXPECT_EQ(opcodeColumn(line), expectedCode);
        // The search starts right behind the code words, so this proves that only spaces lie
        // between them and column 27, even for instructions of three words.
        EXPECT_EQ(std::string(line).find_first_not_of(' ', 1 + expectedCode.size()), 27u);
        EXPECT_EQ(textColumn(line), c.text);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(hasTarget, c.hasTarget);
        EXPECT_EQ(target, c.target);
    }
}

TEST_F(Disassembly, WordsItCannotShow)
{
    int length = 0;
    bool hasTarget = true;
    uint32_t target = untouched;
    // The single-operand words past the CALLA forms give a bare text without the code word.
    for (uint16_t w : { 0x13A0, 0x13AF, 0x13C0, 0x13FF }) {
        // The comparison covers the whole line, so neither a code word nor trailing spaces may
        // appear.
        EXPECT_STREQ(disassemble({ w }, 0xF000, length, hasTarget, target), " ????????") << w;
        EXPECT_EQ(length, 2);
        EXPECT_FALSE(hasTarget);
    }
    // An extension word before a word it cannot extend: the extension word alone.
    for (const std::vector<uint16_t>& words : std::vector<std::vector<uint16_t>> {
             { 0x1800, 0x2000 }, { 0x1FFF, 0x0110 }, { 0x1840, 0x12B0 } }) {
        const char* line = disassemble(words, 0xF000, length, hasTarget, target);
        // Only the first word is shown and counted. With a length of 2, the caller's next step
        // lands on the word that could not be extended and decodes it by itself.
        EXPECT_EQ(opcodeColumn(line), wordsInMemoryOrder({ words[0] })) << words[0];
        EXPECT_EQ(textColumn(line), "") << words[0];
        // Position 5 is just behind the leading space and four digits; from there on the line may
        // hold nothing but spaces.
        EXPECT_EQ(std::string(line).find_first_not_of(' ', 5), std::string::npos) << words[0];
        EXPECT_EQ(length, 2);
        EXPECT_FALSE(hasTarget);
    }
    // Checked once at the end, since the variable is not reset between the calls: a write by any
    // of them would show here.
    EXPECT_EQ(target, untouched);
}

TEST_F(Disassembly, WordsOutsideTheCacheComeFromTheTarget)
{
    TestMonitor monitor;
    // The window registers itself as the main window and offers the monitor as its target. It is
    // declared after the monitor and so is destroyed before it.
    TestMainWindow window(&monitor);
    monitor.connect();
    monitor.memory.putWords(0xE000, { 0x40B2, 0x5678, 0x0210 });
    int length = 0;
    bool hasTarget = false;
    uint32_t target = 0;
    // A cache of size 0 covers no address, so the words at 0xE000 cannot come from it.
    debugger.setCodeCache(0xF000, 0, nullptr);
    EXPECT_EQ(textColumn(debugger.disassembleInstruction(0xE000, length, hasTarget, target)),
        "MOV.W #0x5678, &0x0210");
    // The monitor's memory still holds the three words, so a code column of 0000 below shows that
    // it was no longer read.
    monitor.disconnect();
    // A disconnected target is not read: every word reads as 0.
    EXPECT_EQ(
        opcodeColumn(debugger.disassembleInstruction(0xE000, length, hasTarget, target)), "0000");
}

// Each instruction that both show the same way is read by mspdebug's disassembler to the
// same text and length.
TEST_F(Disassembly, AgreesWithMspdebug)
{
    const QString mspdebug = QStandardPaths::findExecutable(QStringLiteral("mspdebug"));
    ORV_REQUIRE_ORACLE(!mspdebug.isEmpty(), "mspdebug");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    // Keeps the rows in the order in which their words enter the image, so that the final loop can
    // walk both together.
    std::vector<const Case*> checked;
    std::vector<uint8_t> image;
    // The rows are packed one after another from here instead of at their own addresses, so jump
    // targets differ from the table. That is why the final loop compares with mspdebug's text and
    // not with the row's.
    const uint32_t base = 0xC000;
    for (const Case& c : cases) {
        if (!c.mspdebugReadsTheSame)
            continue;
        checked.push_back(&c);
        for (uint16_t w : c.words) {
            image.push_back(uint8_t(w));
            image.push_back(uint8_t(w >> 8));
        }
    }
    QString hex;
    for (size_t i = 0; i < image.size(); i += 16) {
        // The last record carries what is left, which may be fewer than 16 bytes.
        const size_t n = std::min<size_t>(16, image.size() - i);
        const uint32_t address = base + uint32_t(i);
        // An Intel HEX data record: byte count, address high byte, address low byte, type 0, then
        // the data.
        std::vector<uint8_t> record = { uint8_t(n), uint8_t(address >> 8), uint8_t(address), 0 };
        record.insert(record.end(), image.begin() + long(i), image.begin() + long(i + n));
        uint8_t sum = 0;
        QString line = QStringLiteral(":");
        for (uint8_t b : record) {
            line += QString::asprintf("%02X", b);
            sum = uint8_t(sum + b);
        }
        // The checksum is the negated byte sum, so that the whole record adds up to 0 modulo 256.
        // In the end record below, 00 00 00 01 adds up to 1 and the checksum is FF.
        hex += line + QString::asprintf("%02X\n", uint8_t(-sum));
    }
    hex += QStringLiteral(":00000001FF\n");
    const QString file = dir.filePath(QStringLiteral("words.hex"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(hex.toLatin1());
    // Closing writes out what is still buffered; mspdebug must find the complete file when it
    // starts.
    out.close();

    QProcess process;
    // Each argument after the simulator driver is one mspdebug command: load the hex file, then
    // disassemble as many bytes as the image holds.
    process.start(mspdebug,
        { QStringLiteral("-n"), QStringLiteral("sim"), QStringLiteral("prog ") + file,
            QString::asprintf("dis 0x%x %u", base, unsigned(image.size())) });
    ASSERT_TRUE(process.waitForFinished(30000));
    const QString output = QString::fromLatin1(process.readAllStandardOutput());

    // "    0c000: b2 40 34 12 00 02         MOV     #0x1234, &0x0200"
    static const QRegularExpression row(
        QStringLiteral("^\\s*([0-9a-f]+):\\s+((?:[0-9a-f]{2} )+)\\s*(\\S.*?)\\s*$"),
        QRegularExpression::MultilineOption);
    // Keyed by address, with the code bytes and the normalised text as the pair. Output that does
    // not look like a disassembly row fails the pattern and is left out.
    std::map<uint32_t, std::pair<std::string, std::string>> theirs;
    for (auto match = row.globalMatch(output); match.hasNext();) {
        const auto m = match.next();
        // Lowering has to come before sameImmediates. The replacements after it reduce the column
        // padding to one space and drop the space behind commas, as is done to our text later.
        QString text = m.captured(3).toLower();
        text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        text.replace(QStringLiteral(", "), QStringLiteral(","));
        // Without its spaces the byte list has the form of our code column: "b2 40 34 12 00 02"
        // becomes b24034120002.
        theirs[m.captured(1).toUInt(nullptr, 16)]
            = { m.captured(2).remove(QLatin1Char(' ')).toStdString(),
                  sameImmediates(text).toStdString() };
    }
    // With no row at all the comparisons below could say little, so mspdebug's raw output is
    // printed instead.
    ASSERT_FALSE(theirs.empty()) << output.toStdString();

    uint32_t address = base;
    for (const Case* c : checked) {
        int length = 0;
        bool hasTarget = false;
        uint32_t target = 0;
        debugger.setCodeCache(base, uint32_t(image.size()), image.data());
        const char* line = debugger.disassembleInstruction(address, length, hasTarget, target);
        // Trimming is needed for RETI, whose text ends in a space, while the row pattern drops
        // trailing space from mspdebug's text.
        QString ours = QString::fromStdString(textColumn(line)).trimmed().toLower();
        // mspdebug leaves the word size unsaid.
        ours.replace(QStringLiteral(".w "), QStringLiteral(" "));
        // A .b suffix stays, so a byte instruction must still be named as one by both.
        ours.replace(QStringLiteral(", "), QStringLiteral(","));
        ours = sameImmediates(ours);
        auto found = theirs.find(address);
        // An assertion and not an expectation, because the lines below dereference the iterator.
        ASSERT_NE(found, theirs.end()) << c->text;
        EXPECT_EQ(found->second.first, opcodeColumn(line)) << c->text;
        EXPECT_EQ(found->second.second, ours.toStdString()) << c->text;
        // The step uses our own length. A wrong one would lead to an address where mspdebug has no
        // row or a different instruction, so the error also shows in the next row.
        address += uint32_t(length);
    }
}
