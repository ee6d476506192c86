// Every opcode in every addressing mode, byte and word, with and without an extension word:
// decoded and written by the instruction set and compared with mspdebug's disassembler, and
// made into words again from the decoded record. The texts of the forms that mspdebug shows
// its own way are checked on their own.

#include "objfmt/isa/MSP430Instruction.h"
#include "target/simulator/tests/MspdebugSim.h"
#include "testsupport/Oracles.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace msp430;

constexpr uint32_t base = 0x4000;

// Programs of one instruction after another, each from its first words; the operand words
// that follow are told apart by their values. A program stays below 32 KB, which mspdebug's
// simulator holds from base on.
struct Program {
    std::vector<uint16_t> words;
    std::vector<uint32_t> starts;

    uint16_t at(uint32_t address) const
    {
        const size_t index = (address - base) / 2;
        return index < words.size() ? words[index] : 0xFFFF;
    }
};

class Programs {
public:
    // extension is 0 for none.
    void add(uint16_t extension, uint16_t word)
    {
        if (list.empty() || list.back().words.size() > 0x3FF0)
            list.emplace_back();
        Program& p = list.back();
        const uint32_t address = base + uint32_t(p.words.size()) * 2;
        const Instruction insn
            = extension ? decode(word, address, extension) : decode(word, address);
        p.starts.push_back(address);
        if (extension)
            p.words.push_back(extension);
        p.words.push_back(word);
        for (uint32_t n = insn.extended ? 4 : 2; n < insn.length; n += 2)
            p.words.push_back(uint16_t(0x0104 + 0x0202 * (p.words.size() % 7)));
    }

    std::vector<Program> list;
};

Programs everyInstruction()
{
    Programs p;
    const unsigned registers[] = { pcRegister, spRegister, srRegister, cgRegister, 4, 15 };
    const unsigned destinations[] = { pcRegister, spRegister, srRegister, cgRegister, 6 };
    for (unsigned op = opMov; op <= opAnd; ++op)
        for (unsigned bw = 0; bw < 2; ++bw)
            for (unsigned as = 0; as < 4; ++as)
                for (unsigned source : registers)
                    for (unsigned ad = 0; ad < 2; ++ad)
                        for (unsigned destination : destinations)
                            p.add(0,
                                uint16_t(doubleOperandWord(op, source, as, ad, destination)
                                    | bw * byteBit));
    for (unsigned form = 0; form < 16; ++form)
        for (unsigned as = 0; as < 4; ++as)
            for (unsigned reg : { 0u, 1u, 2u, 3u, 5u })
                p.add(0, uint16_t(firstSingleOperandWord | form << 6 | as << 4 | reg));
    for (unsigned condition = 0; condition < 8; ++condition)
        for (int offset : { -512, -1, 0, 1, 511 })
            p.add(0, uint16_t(jumpWord(condition) | (uint32_t(offset) & 0x3FF)));
    for (unsigned kind = 0; kind < 4; ++kind)
        for (unsigned count : { 1u, 2u, 16u })
            p.add(0, uint16_t(firstPushPopWord | kind << 8 | (count - 1) << 4 | 15));
    for (unsigned form = 0; form < 16; ++form)
        for (unsigned high : { 0u, 3u, 4u, 12u })
            for (unsigned reg : { 0u, 5u })
                p.add(0, uint16_t(addressWord(form, high, reg)));
    // Extension words: the two sizes of A/L, address bits in both fields, and a repetition.
    for (uint16_t extension : { 0x1840, 0x1800, 0x18C1, 0x1847, 0x18C5 })
        for (unsigned op : { opMov, opAdd, opCmp, opBic, opXor })
            for (unsigned bw = 0; bw < 2; ++bw)
                for (unsigned as = 0; as < 4; ++as)
                    for (unsigned source : { 0u, 2u, 3u, 5u })
                        for (unsigned ad = 0; ad < 2; ++ad)
                            for (unsigned destination : { 0u, 2u, 6u })
                                p.add(extension,
                                    uint16_t(doubleOperandWord(op, source, as, ad, destination)
                                        | bw * byteBit));
    for (uint16_t extension : { 0x1840, 0x1800, 0x1841, 0x1940 })
        for (unsigned form = 0; form < 10; ++form)
            for (unsigned as = 0; as < 4; ++as)
                for (unsigned reg : { 0u, 2u, 3u, 5u })
                    p.add(extension, uint16_t(firstSingleOperandWord | form << 6 | as << 4 | reg));
    return p;
}

struct Disassembled {
    uint32_t bytes;
    std::string text;
};

// mspdebug's disassembly of each instruction by its address, in lower case with single blanks.
std::map<uint32_t, Disassembled> mspdebugDisassembly(const Program& p, std::string& error)
{
    QTemporaryDir dir;
    const QString hexPath = dir.filePath(QStringLiteral("program.hex"));
    std::vector<uint8_t> bytes;
    for (uint16_t w : p.words) {
        bytes.push_back(uint8_t(w));
        bytes.push_back(uint8_t(w >> 8));
    }
    std::string image;
    appendIntelHex(image, base, bytes.data(), bytes.size());
    image += intelHexEnd();
    if (!writeHexFile(hexPath, image, error))
        return {};
    QStringList commands;
    for (size_t i = 0; i < p.starts.size(); ++i) {
        const uint32_t end
            = i + 1 < p.starts.size() ? p.starts[i + 1] : base + uint32_t(bytes.size());
        commands << QStringLiteral("dis 0x%1 %2").arg(p.starts[i], 0, 16).arg(end - p.starts[i]);
    }
    QString output;
    if (!runMspdebugSim(hexPath, commands, output, error))
        return {};
    // "    04000: 06 45                     MOV     R5,     R6"
    static const QRegularExpression row(
        QStringLiteral("^[ \\t]*([0-9a-f]+):[ \\t]+((?:[0-9a-f]{2} )+)[ \\t]*(.*?)[ \\t]*$"),
        QRegularExpression::MultilineOption);
    std::map<uint32_t, Disassembled> result;
    for (auto it = row.globalMatch(output); it.hasNext();) {
        const auto m = it.next();
        QString text = m.captured(3).toLower();
        text.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral(" "));
        text.replace(QStringLiteral(", "), QStringLiteral(","));
        result.emplace(m.captured(1).toUInt(nullptr, 16),
            Disassembled { uint32_t(m.captured(2).size() / 3), text.toStdString() });
    }
    if (result.empty())
        error = "no disassembly in mspdebug's output";
    return result;
}

std::string hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%04x", unsigned(value));
    return text;
}

std::string lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// A mnemonic, its operands and a repetition, in lower case.
struct Text {
    std::string mnemonic;
    std::vector<std::string> operands;
    std::string repeat;
};

Text split(const std::string& line)
{
    Text text;
    std::string rest = line;
    if (const size_t bracket = rest.find(" ["); bracket != std::string::npos) {
        text.repeat = rest.substr(bracket + 1);
        rest.resize(bracket);
    }
    const size_t blank = rest.find_first_of(" \t");
    text.mnemonic = lower(rest.substr(0, blank));
    if (blank == std::string::npos)
        return text;
    std::string operands = rest.substr(blank + 1);
    for (size_t start = 0;;) {
        const size_t comma = operands.find(',', start);
        std::string operand = operands.substr(start, comma - start);
        while (!operand.empty() && operand.front() == ' ')
            operand.erase(0, 1);
        text.operands.push_back(lower(operand));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return text;
}

bool isCalla(const Instruction& insn)
{
    return insn.format == Format::SingleOperand && !insn.extended
        && (insn.operation == formCalla || insn.operation == formCallaAddress);
}

// The bits an immediate or generated constant has at the operation's width; mspdebug reads
// format II words as word operations, or by A/L alone when extended.
uint32_t widthMask(const Instruction& insn)
{
    if (insn.format == Format::SingleOperand)
        return insn.extended && !extensionIsAl(insn.extension) ? 0xFFFFF : 0xFFFF;
    return operandMask(insn.size == OperandSize::Reserved ? OperandSize::Address : insn.size);
}

// Our text with mspdebug's numbers: hexadecimal at the operation's width, and a symbolic
// operand of format I and II as the address it names.
Text ourText(const Instruction& insn)
{
    const bool resolve
        = (insn.format == Format::DoubleOperand || insn.format == Format::SingleOperand)
        && !isCalla(insn);
    auto value = [&](int slot) -> std::optional<std::string> {
        const Operand& o = slot == 0 ? insn.source : insn.destination;
        if (o.mode == Mode::Symbolic && resolve)
            return hex((o.wordAddress + o.value) & (insn.extended ? 0xFFFFF : 0xFFFF));
        if (o.mode == Mode::Immediate && !isCalla(insn) && insn.format != Format::Address)
            return hex(o.value & widthMask(insn));
        return hex(o.value);
    };
    Text text = split(format(insn, value));
    for (std::string& operand : text.operands) {
        if (resolve && operand.size() > 4 && operand.compare(operand.size() - 4, 4, "(pc)") == 0)
            operand.resize(operand.size() - 4);
        // Generated constants and counts.
        if (operand.size() > 1 && operand[0] == '#' && operand.compare(0, 3, "#0x") != 0)
            operand = "#" + hex(uint32_t(std::stoi(operand.substr(1))) & widthMask(insn));
    }
    if (insn.extended
        && (insn.format == Format::SingleOperand
            || (sourceMode(insn.word) == 0 && destinationMode(insn.word) == 0))) {
        if (sourceMode(insn.word) == 0) {
            if (extensionRepeatsByRegister(insn.extension))
                text.repeat = "[repeat "
                    + lower(registerName(extensionDestinationBits(insn.extension))) + "]";
            else if (extensionRepeatCount(insn.extension) > 1)
                text.repeat
                    = "[repeat " + std::to_string(extensionRepeatCount(insn.extension)) + "]";
        }
    }
    return text;
}

// The same instruction as mspdebug writes it, where it writes an emulated mnemonic for it.
struct Alias {
    std::string mnemonic;
    std::vector<std::string> operands;
};

std::vector<Alias> aliases(const Instruction& insn, const Text& ours)
{
    std::vector<Alias> result;
    const std::string size = ours.mnemonic.find('.') == std::string::npos
        ? std::string()
        : ours.mnemonic.substr(ours.mnemonic.find('.'));
    if (ours.mnemonic.compare(0, 3, "pop") == 0
        && ours.operands == std::vector<std::string> { "pc" })
        result.push_back({ "ret" + size, {} });
    if (ours.operands.size() != 2)
        return result;
    const std::string& source = ours.operands[0];
    const std::string& destination = ours.operands[1];
    if (insn.format == Format::DoubleOperand) {
        const std::string x = insn.extended ? "x" : "";
        for (const EmulatedForm& e : emulatedForms) {
            if (e.operation != insn.operation)
                continue;
            const std::string constant = "#" + hex(uint32_t(e.constant) & widthMask(insn));
            const std::string name = lower(e.name) + x + size;
            if (e.shape == EmulatedShape::ConstantSource && source == constant)
                result.push_back({ name, { destination } });
            if (e.shape == EmulatedShape::OperandTwice && source == destination)
                result.push_back({ name, { destination } });
            if (e.shape == EmulatedShape::StatusBits && source == constant && destination == "sr")
                result.push_back({ name, {} });
        }
        if (insn.operation == opMov && source == "@sp+")
            result.push_back(destination == "pc" ? Alias { "ret" + size, {} }
                                                 : Alias { "pop" + size, { destination } });
        if (insn.operation == opMov && destination == "pc")
            result.push_back({ "br" + size, { source } });
        if (insn.operation == opMov && source == "#0x0000" && destination == "r3")
            result.push_back({ "nop" + size, {} });
    }
    // mspdebug's emulated address instructions, which the assembler does not know.
    if (insn.format == Format::Address) {
        if (ours.mnemonic == "mova" && destination == "pc")
            result.push_back({ "bra", { source } });
        if (ours.mnemonic == "cmpa" && source == "#0x0000")
            result.push_back({ "tsta.a", { destination } });
        if (ours.mnemonic == "adda" && source == "#0x0002")
            result.push_back({ "incda.a", { destination } });
        if (ours.mnemonic == "suba" && source == "#0x0002")
            result.push_back({ "decda.a", { destination } });
    }
    return result;
}

// Forms the two tools show each their own way, or only one of them defines.
bool bothDefine(const Instruction& insn, const Text& ours, const Text& theirs)
{
    if (ours.mnemonic.empty() || ours.mnemonic.compare(0, 3, "???") == 0 || theirs.mnemonic.empty())
        return false;
    // mspdebug reads an extension word before anything but a format I or II word on its own.
    if (insn.format == Format::Extension)
        return false;
    // RETI ignores its operand field, which the listing shows as it stands.
    if (insn.format == Format::SingleOperand && insn.operation == formReti && insn.word != retiWord)
        return false;
    // ZC means RRUX in register mode only; elsewhere its bit is not defined.
    if (insn.extended && (insn.extension & extensionZc)
        && (sourceMode(insn.word) != 0 || insn.format != Format::SingleOperand
            || singleOperation(insn.word) != singleRrc))
        return false;
    // mspdebug reads R2 and R3 in the address instructions and in CALLA's register forms as
    // constant generators; the listing names the registers.
    const unsigned reg = insn.format == Format::Address ? sourceRegister(insn.word)
                                                        : destinationRegister(insn.word);
    const bool callaRegisterForm = isCalla(insn) && insn.operation == formCalla;
    if ((insn.format == Format::Address || callaRegisterForm)
        && (reg == srRegister || reg == cgRegister))
        return false;
    // CALLA @PC+, which no assembler writes: mspdebug reads no word after it, the simulator
    // a 20-bit address.
    if (callaRegisterForm && insn.source.mode == Mode::Immediate)
        return false;
    // mspdebug's disassembler, unlike its simulator, counts a symbolic format II operand from
    // the word after it.
    if (insn.format == Format::SingleOperand && insn.source.mode == Mode::Symbolic)
        return false;
    return true;
}

// mspdebug's own spellings: no ".W", no size on format II words (it reads no B/W there), and
// ".A" on every CALLA with an operand word. POPM names the first register it restores.
Text asTheyWrite(const Instruction& insn, Text ours)
{
    auto drop = [](std::string& mnemonic, const std::string& suffix) {
        if (mnemonic.size() > suffix.size()
            && mnemonic.compare(mnemonic.size() - suffix.size(), suffix.size(), suffix) == 0)
            mnemonic.resize(mnemonic.size() - suffix.size());
    };
    drop(ours.mnemonic, ".w");
    if (insn.format == Format::SingleOperand && insn.extended) {
        for (const char* size : { ".b", ".a", ".?" })
            drop(ours.mnemonic, size);
        if (!extensionIsAl(insn.extension))
            ours.mnemonic += ".?";
    } else if (insn.format == Format::SingleOperand) {
        drop(ours.mnemonic, ".b");
    }
    // The extended BR is the MOVX it is.
    if (insn.extended && insn.format == Format::DoubleOperand && isBranch(insn.word)) {
        ours.mnemonic.replace(0, 2, "movx");
        ours.operands.push_back("pc");
    }
    if (isCalla(insn) && insn.source.hasWord)
        ours.mnemonic += ".a";
    if (insn.format == Format::PushPop && isPopMultiple(insn.word))
        ours.operands.back() = lower(registerName(destinationRegister(insn.word)));
    return ours;
}

} // namespace

TEST(MSP430Instruction, AgreesWithMspdebugOnEveryOpcodeAndMode)
{
    ORV_REQUIRE_ORACLE(mspdebugInstalled(), "mspdebug");
    int compared = 0;
    for (const Program& program : everyInstruction().list) {
        std::string error;
        const std::map<uint32_t, Disassembled> theirs = mspdebugDisassembly(program, error);
        ASSERT_FALSE(theirs.empty()) << error;
        for (uint32_t address : program.starts) {
            const Instruction insn = decodeAt(address, [&](uint32_t at) { return program.at(at); });
            const auto found = theirs.find(address);
            ASSERT_NE(found, theirs.end()) << hex(address);
            const Text ours = asTheyWrite(insn, ourText(insn));
            const Text their = split(found->second.text);
            if (!bothDefine(insn, ours, their))
                continue;
            SCOPED_TRACE(hex(insn.extension) + " " + hex(insn.word) + ": " + found->second.text);
            EXPECT_EQ(insn.length, found->second.bytes);
            EXPECT_EQ(ours.repeat, their.repeat);
            bool same = ours.mnemonic == their.mnemonic && ours.operands == their.operands;
            for (const Alias& alias : aliases(insn, ours))
                same = same
                    || (alias.mnemonic == their.mnemonic && alias.operands == their.operands);
            EXPECT_TRUE(same) << ours.mnemonic << " " << testing::PrintToString(ours.operands);
            ++compared;
        }
    }
    // Most forms are compared; the exceptions above are few.
    EXPECT_GT(compared, 10000);
}

// Each decoded instruction, made into words again from its record, gives the words it was
// decoded from: opcode value, operand values and address bits. Jumps are made by the object
// model, not here.
TEST(MSP430Instruction, WordsMadeFromADecodedInstructionAreTheSame)
{
    int checked = 0;
    for (const Program& program : everyInstruction().list) {
        for (uint32_t address : program.starts) {
            const Instruction insn = decodeAt(address, [&](uint32_t at) { return program.at(at); });
            if (insn.format == Format::Jump)
                continue;
            const uint32_t opcode = uint32_t(insn.extended ? insn.extension : 0) << 16 | insn.word;
            auto value = [&](int slot) {
                const Operand& o = slot == 0 ? insn.source : insn.destination;
                // A symbolic operand is given as the address it names, MOVA's and CALLA's
                // too.
                if (o.mode == Mode::Symbolic)
                    return o.value + o.wordAddress;
                return o.value;
            };
            uint16_t words[4] = {};
            const int count = encode(
                opcode, insn.source.hasWord, insn.destination.hasWord, address, value, words);
            SCOPED_TRACE(hex(insn.extension) + " " + hex(insn.word));
            ASSERT_EQ(uint32_t(count) * 2, insn.length);
            for (int i = 0; i < count; ++i)
                EXPECT_EQ(words[i], program.at(address + 2 * uint32_t(i))) << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 10000);
}

// Every constant-generator form stands for its constant, and the constant chooses it again.
TEST(MSP430Instruction, ConstantGeneratorsRoundTrip)
{
    struct Case {
        unsigned reg;
        unsigned as;
        int32_t constant;
    };
    const Case cases[]
        = { { 3, 0, 0 }, { 3, 1, 1 }, { 3, 2, 2 }, { 3, 3, -1 }, { 2, 2, 4 }, { 2, 3, 8 } };
    for (const Case& c : cases) {
        ASSERT_TRUE(isConstantGenerator(c.reg, c.as));
        EXPECT_EQ(generatedConstant(c.reg, c.as), c.constant);
        unsigned reg = 0;
        unsigned as = 0;
        const bool allOnes = c.constant == -1;
        ASSERT_TRUE(constantGeneratorFor(uint32_t(c.constant) & 0xFFFF, allOnes, true, reg, as));
        EXPECT_EQ(reg, c.reg);
        EXPECT_EQ(as, c.as);
    }
    unsigned reg = 0;
    unsigned as = 0;
    EXPECT_FALSE(constantGeneratorFor(3, false, true, reg, as));
    EXPECT_FALSE(constantGeneratorFor(0xFFFF, false, true, reg, as));
    // Without the forms of SR, 4 and 8 need an immediate.
    EXPECT_FALSE(constantGeneratorFor(4, false, false, reg, as));
    EXPECT_FALSE(constantGeneratorFor(8, false, false, reg, as));
    for (unsigned r = 0; r < 16; ++r)
        for (unsigned mode = 0; mode < 4; ++mode)
            EXPECT_EQ(isConstantGenerator(r, mode), r == 3 || (r == 2 && mode >= 2));
}

// The texts of the forms mspdebug shows its own way or not at all, with the lengths.
TEST(MSP430Instruction, TextsOfTheFormsMspdebugShowsOtherwise)
{
    struct Case {
        std::vector<uint16_t> words;
        const char* text;
        uint32_t length;
    };
    const Case cases[] = {
        { { 0x4130 }, "RET", 2 },
        { { 0x4136 }, "POP.W\tR6", 2 },
        { { 0x4176 }, "POP.B\tR6", 2 },
        { { 0x4030, 0x4400 }, "BR\t#0x4400", 4 },
        { { 0x4305 }, "MOV.W\t#0, R5", 2 },
        { { 0x4375 }, "MOV.B\t#-1, R5", 2 },
        { { 0x4580, 0x0010 }, "MOV.W\tR5, 0x0010(PC)", 4 },
        { { 0x4583, 0x0010 }, "MOV.W\tR5, 0x0010(R3)", 4 },
        { { 0x1065 }, "RRC.B\t@R5", 2 },
        { { 0x10C5 }, "???\tR5", 2 },
        { { 0x1300 }, "RETI", 2 },
        { { 0x1311 }, "RETI\t(SP)", 2 },
        { { 0x1381, 0x1111 }, "CALLA\t&0x11111", 4 },
        { { 0x1390, 0x0010 }, "CALLA\t0x0010(PC)", 4 },
        { { 0x13B0, 0x1234 }, "CALLA\t#0x1234", 4 },
        { { 0x13A5 }, "???\t@R5", 2 },
        { { 0x1614 }, "POPM.A\t#2, R5", 2 },
        { { 0x1536 }, "PUSHM.W\t#4, R6", 2 },
        { { 0x0446 }, "RRCM.A\t#2, R6", 2 },
        { { 0x0D57 }, "RRAM.W\t#4, R7", 2 },
        { { 0x0326, 0x4567 }, "MOVA\t&0x34567, R6", 4 },
        { { 0x0560, 0x0010 }, "MOVA\tR5, &0x0010", 4 },
        { { 0x0110 }, "RETA", 2 },
        { { 0x1840, 0x4030, 0x5678 }, "BR.W\t#0x5678", 6 },
        { { 0x1800, 0x4546 }, "MOVX.A\tR5, R6", 4 },
        { { 0x1800, 0x4506 }, "MOVX.?\tR5, R6", 4 },
        { { 0x1940, 0x1005 }, "RRUX.W\tR5", 4 },
        { { 0x1800, 0x1085 }, "SWPBX.A\tR5", 4 },
        { { 0x1800, 0x10C5 }, "SWPBX.A\tR5", 4 },
        { { 0x1840, 0x1185 }, "SXTX.W\tR5", 4 },
        { { 0x1841, 0x1215, 0x0002 }, "PUSHX.W\t0x10002(R5)", 6 },
        // An extension word before a jump reads it as a format I word without a name.
        { { 0x1800, 0x3C00 }, "???.?\tR12, PC", 4 },
        { { 0x3FFF }, "JMP\t0x4000", 2 },
        { { 0x1800 }, "", 2 },
    };
    for (const Case& c : cases) {
        Program program;
        program.words = c.words;
        program.words.resize(program.words.size() + 3, 0xFFFF);
        // A lone extension word is decoded as it stands.
        const Instruction insn = c.words.size() == 1 && isExtensionWord(c.words[0])
            ? decode(c.words[0], base)
            : decodeAt(base, [&](uint32_t at) { return program.at(at); });
        EXPECT_EQ(format(insn), c.text) << hex(c.words[0]);
        EXPECT_EQ(insn.length, c.length) << hex(c.words[0]);
    }
}
