// Load files opened as disassembly documents: the seven file types, a two-section Intel
// hex file made by srec_cat checked against mspdebug's disassembler, breakpoints by
// address, and a file that cannot be read.
#include "TargetTestSupport.h"

#include "debugger/CodeTextBlock.h"
#include "ide/debugwindows/DisassemblyBreakpoints.h"
#include "ide/debugwindows/LoadFileDisassembly.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace {

// Code at 0xF000 and the reset vector at 0xFFFE: two sections.
const std::vector<uint16_t> program = { 0x4031, 0x0A00, 0x40B2, 0x1234, 0x0200, 0x12B0, 0xF010,
    0x3FFF, 0x4303, 0x1204, 0x4034, 0x0007, 0x4134, 0x4130 };

// Stands in for the IDE's breakpoint store and answers only the calls keyed by address text.
// Requests by path and line do nothing or return 1, so a document that used them would leave calls
// empty and never show state 2.
class RecordedBreakpoints : public BreakpointAccess {
public:
    int breakpointState(const Path&, int, int) override { return 1; }
    int breakpointStateByText(const QString& text) override { return text == enabled ? 2 : 1; }
    void setBreakpoint(const Path&, int, int, int) override { }
    void setBreakpointByText(const QString& text, int state) override
    {
        // Text and state are joined by a space, for example "0xf004 2", so one string comparison
        // checks both.
        calls.append(QStringLiteral("%1 %2").arg(text).arg(state));
    }
    void addExpressionBreakpoint(const QString&) override { }
    void toggleBreakpoint(const Path&, int, int) override { }

    // The one address reported with state 2. The match is on exact text, so the 0x prefix and the
    // lower-case digits count.
    QString enabled;
    QStringList calls;
};

// Installs the recording breakpoint store around each test and supplies the helpers that make load
// files and read back the documents opened from them.
class LoadFileDisassembly : public TargetWindowFixture {
protected:
    void SetUp() override { setBreakpointAccess(&breakpoints); }
    // The registered pointer refers to a member of this fixture, so it must be cleared before the
    // fixture is destroyed.
    void TearDown() override { setBreakpointAccess(nullptr); }

    // The program as an Intel hex file written by srec_cat.
    QString intelHex()
    {
        const QString srecCat = QStandardPaths::findExecutable(QStringLiteral("srec_cat"));
        // A null string tells the caller that no hex file could be made, whether the tool is
        // absent or its run failed. The tests pass that on to ORV_REQUIRE_ORACLE.
        if (srecCat.isEmpty())
            return QString();
        const QString code = scratchPath(QStringLiteral("code.bin"));
        const QString vector = scratchPath(QStringLiteral("vector.bin"));
        // The 14 words fill 28 bytes, 0xF000 to 0xF01B. The call operand 0xF010 is therefore the
        // ninth word, 0x4303.
        writeWords(code, program);
        // The reset vector holds the address of the program's first instruction.
        writeWords(vector, { 0xF000 });
        const QString hex = scratchPath(QStringLiteral("f.hex"));
        QProcess run;
        // Raw binaries carry no addresses, so each input gets its own offset. The gap between
        // 0xF01B and 0xFFFE is what makes two sections.
        run.start(srecCat,
            { code, QStringLiteral("-binary"), QStringLiteral("-offset"), QStringLiteral("0xf000"),
                vector, QStringLiteral("-binary"), QStringLiteral("-offset"),
                QStringLiteral("0xfffe"), QStringLiteral("-o"), hex, QStringLiteral("-intel") });
        run.waitForFinished(30000);
        return run.exitCode() == 0 ? hex : QString();
    }
    static void writeWords(const QString& path, const std::vector<uint16_t>& words)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        for (uint16_t w : words) {
            // The MSP430 is little-endian, so the low byte goes first: 0x4031 is written as 31 40.
            const char bytes[2] = { char(w & 0xFF), char(w >> 8) };
            file.write(bytes, 2);
        }
    }
    LoadFileDisassemblyCodeEdit* documentOf(const QString& path)
    {
        // The cast gives null both when no editor is open for the path and when the editor is of
        // another class, so callers assert on the result before using it.
        return qobject_cast<LoadFileDisassemblyCodeEdit*>(window().findEditor(Path(path)));
    }
    static QStringList linesOf(CodeEdit& edit)
    {
        QStringList lines;
        for (int i = 0; i < edit.buffer().lineCount(); ++i)
            lines.append(edit.buffer().line(i)->text);
        return lines;
    }

    RecordedBreakpoints breakpoints;
};

TEST_F(LoadFileDisassembly, EachLoadFileExtensionHasItsOwnTypeAndFormat)
{
    const struct {
        const char* key;
        const char* description;
        bool binary;
        const char* format;
    } cases[] = {
        { "bin", "Binary load file", true, "bin" },
        { "rom", "Binary load file", true, "bin" },
        { "hex", "Intel Hex load file", false, "ihex" },
        { "lst", "Hex load file", false, "hex" },
        { "txt", "TI Hex load file", false, "tihex" },
        { "s19", "Motorola S-Record load file", false, "srec" },
        { "srec", "Motorola S-Record load file", false, "srec" },
    };
    // Holds the types met so far. bin and rom, like s19 and srec, share a description and a
    // format, so only comparing pointers shows that each extension has its own object.
    std::vector<FileType*> seen;
    for (const auto& c : cases) {
        // A missing key yields a null pointer, which the cast passes through, so an absent type
        // and a type of the wrong class both stop at the assertion below.
        auto* type = dynamic_cast<LoadFileFileType*>(window().fileTypeMap().value(c.key));
        ASSERT_NE(type, nullptr) << c.key;
        EXPECT_EQ(type->description(), c.description);
        EXPECT_EQ(type->binary(), c.binary) << c.key;
        EXPECT_STREQ(type->loadFileType, c.format) << c.key;
        EXPECT_EQ(type->capabilities(), 0x0Eu);
        // The default action is one of the bits in the capabilities: 0x0E & 0x04 is 0x04.
        EXPECT_EQ(type->defaultActions(), 0x04u);
        EXPECT_FALSE(type->addsToRecentFiles());
        EXPECT_EQ(std::find(seen.begin(), seen.end(), type), seen.end()) << c.key;
        seen.push_back(type);
    }
}

TEST_F(LoadFileDisassembly, AnIntelHexFileListsTheInstructionsMspdebugReads)
{
    const QString hex = intelHex();
    ORV_REQUIRE_ORACLE(!hex.isEmpty(), "srec_cat");
    // The expected listing comes from an independent disassembler, so the document is not checked
    // against its own decoding.
    const QString mspdebug = QStandardPaths::findExecutable(QStringLiteral("mspdebug"));
    ORV_REQUIRE_ORACLE(!mspdebug.isEmpty(), "mspdebug");

    FileType* type = window().fileTypeMap().value(QStringLiteral("hex"));
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->open(Path(hex), nullptr));
    LoadFileDisassemblyCodeEdit* document = documentOf(hex);
    ASSERT_NE(document, nullptr);
    EXPECT_TRUE(document->isReadOnly());
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
    const QStringList lines = linesOf(*document);

    QProcess run;
    // Each argument after the driver name is one mspdebug command. The dis length is in bytes, so
    // 14 words give 28, and the second dis covers the two bytes of the vector.
    run.start(mspdebug,
        { QStringLiteral("-n"), QStringLiteral("sim"), QStringLiteral("prog ") + hex,
            QStringLiteral("dis 0xf000 %1").arg(program.size() * 2),
            QStringLiteral("dis 0xfffe 2") });
    ASSERT_TRUE(run.waitForFinished(30000));
    const QString output = QString::fromLatin1(run.readAllStandardOutput());
    // "    0f004: b2 40 34 12 00 02         MOV     #0x1234, &0x0200"
    static const QRegularExpression row(
        QStringLiteral("^\\s*([0-9a-f]+):\\s+((?:[0-9a-f]{2} )+)\\s*(\\S+)"),
        QRegularExpression::MultilineOption);
    std::vector<std::tuple<uint32_t, QString, QString>> theirs;
    for (auto match = row.globalMatch(output); match.hasNext();) {
        const auto m = match.next();
        // Brings the row to the form compared below: the sample row becomes 0xF004, "b24034120002"
        // and "mov".
        theirs.emplace_back(m.captured(1).toUInt(nullptr, 16),
            m.captured(2).remove(QLatin1Char(' ')), m.captured(3).toLower());
    }
    // Equal counts keep the indexing of theirs in range. Nine instructions and the vector make ten
    // rows.
    ASSERT_EQ(int(theirs.size()), int(lines.size())) << output.toStdString();

    // The first section's lines, then the second's: each at mspdebug's address, with its
    // bytes and its mnemonic (mspdebug leaves the word size unsaid).
    for (int i = 0; i < lines.size(); ++i) {
        const auto& [address, bytes, mnemonic] = theirs[size_t(i)];
        ASSERT_TRUE(lines[i].startsWith(QChar(0xA0))) << lines[i].toStdString();
        // Drops the leading 0xA0 character. In what remains the bytes start at column 1 in a field
        // 26 wide, and the mnemonic follows from column 27.
        const QString text = lines[i].mid(1);
        EXPECT_EQ(document->addressOfLine(i), int(address)) << lines[i].toStdString();
        // The byte field is padded, so cutting at the first space leaves just the hex digits.
        EXPECT_EQ(text.mid(1, 26).section(QLatin1Char(' '), 0, 0), bytes) << lines[i].toStdString();
        QString ours = text.mid(27).trimmed().section(QLatin1Char(' '), 0, 0).toLower();
        ours.remove(QStringLiteral(".w"));
        EXPECT_EQ(ours, mnemonic) << lines[i].toStdString();
    }

    // Opening it again shows the same document.
    const int documents = int(window().documents().size());
    // Reopening must succeed without adding to the window's documents.
    ASSERT_TRUE(type->open(Path(hex), nullptr));
    EXPECT_EQ(int(window().documents().size()), documents);
}

TEST_F(LoadFileDisassembly, BreakpointsAreSetAndShownByTheLinesAddress)
{
    const QString hex = intelHex();
    ORV_REQUIRE_ORACLE(!hex.isEmpty(), "srec_cat");
    // The document is built by hand with its format name instead of being opened through a file
    // type, so the test calls its breakpoint methods directly.
    LoadFileDisassemblyCodeEdit document(nullptr, Path(hex), "ihex");
    window();
    document.reload(true);
    ASSERT_GT(document.buffer().lineCount(), 3);
    document.setBreakpointAtLine(1, 2);
    document.setBreakpointAtLine(1, 3);
    EXPECT_EQ(breakpoints.calls, QStringList({ "0xf004 2", "0xf004 3" }));
    breakpoints.enabled = QStringLiteral("0xf004");
    EXPECT_EQ(document.lineMarkerKind(1, nullptr), 2);
    EXPECT_EQ(document.lineMarkerKind(0, nullptr), 1);
    EXPECT_EQ(document.lineMarkerKind(99, nullptr), -1);

    // An address inside an instruction finds the instruction's line.
    document.showAddress(0xF006);
    // The instruction at 0xF004 is six bytes long and ends at 0xF009, so 0xF006 falls within it.
    EXPECT_EQ(document.caret().line, 1);
    document.showAddress(0xFFFE);
    // The second section's single line comes last, straight after the code, although the addresses
    // are far apart.
    EXPECT_EQ(document.caret().line, document.buffer().lineCount() - 1);
}

TEST_F(LoadFileDisassembly, AFileThatCannotBeReadGivesOneFailureBoxAndAnEmptyDocument)
{
    const QString bad = scratchPath(QStringLiteral("bad.hex"));
    QFile file(bad);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The record's header is well formed: length 10, address F000, type 00. The first data byte,
    // ZZ, is not hexadecimal, so reading fails inside the data.
    file.write(":10F00000ZZ40000AB24034120002B01210F0FF3F\n");
    file.close();
    FileType* type = window().fileTypeMap().value(QStringLiteral("hex"));
    ASSERT_NE(type, nullptr);
    // Opening still succeeds: the failure is reported in a box and the document stays open, empty.
    ASSERT_TRUE(type->open(Path(bad), nullptr));
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions.first().startsWith("Failure: ")) << questions.first().toStdString();
    LoadFileDisassemblyCodeEdit* document = documentOf(bad);
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->text(), "");
    EXPECT_EQ(document->entry(), nullptr);
    document->setBreakpointAtLine(0, 2);
    EXPECT_TRUE(breakpoints.calls.isEmpty());

    // A reload after a build stays silent.
    document->updateErrorMarks();
    // The count is still the one box from opening.
    EXPECT_EQ(questions.size(), 1);
    EXPECT_EQ(document->text(), "");
}

TEST_F(LoadFileDisassembly, RomAndTxtFilesAreReadAsBinaryAndTiHex)
{
    const QString rom = scratchPath(QStringLiteral("f.rom"));
    // The two words are NOP and RET, the same instructions that the text file below spells as
    // bytes.
    writeWords(rom, { 0x4303, 0x4130 });
    const QString txt = scratchPath(QStringLiteral("f.txt"));
    QFile text(txt);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    // In TI text, @ sets the address, the bytes follow in memory order and q ends the file.
    text.write("@f000\n03 43 30 41\nq\n");
    text.close();
    for (const QString& path : { rom, txt }) {
        // Here the type is found from the path's extension, not by a key as in the tests above.
        FileType* type = window().fileTypeMap().find(Path(path));
        ASSERT_NE(type, nullptr);
        ASSERT_TRUE(type->open(Path(path), nullptr));
        LoadFileDisassemblyCodeEdit* document = documentOf(path);
        ASSERT_NE(document, nullptr) << path.toStdString();
        const QStringList lines = linesOf(*document);
        ASSERT_EQ(lines.size(), 2) << path.toStdString();
        EXPECT_TRUE(lines[0].contains("NOP"));
        EXPECT_TRUE(lines[1].contains("RET"));
    }
    // The binary image shows from 0, the TI text at its own address.
    EXPECT_EQ(documentOf(rom)->addressOfLine(0), 0);
    // The @f000 line supplies this address; a raw image has nothing comparable.
    EXPECT_EQ(documentOf(txt)->addressOfLine(0), 0xF000);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
}

} // namespace
