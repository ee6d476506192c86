// The memory window's files on the simulator's memory: the stretch saved in the five
// formats and read back by srecord, the read-only and uncreatable cases, exports to binary
// editors, and loads, of which a corrupt one writes nothing.

#include "TargetTestSupport.h"

#include "core/Path.h"
#include "ide/debugwindows/MemoryWindow.h"
#include "ide/editors/binary/BinaryEdit.h"
#include "ide/editors/binary/FileBinaryEdit.h"
#include "ide/widgets/FileDialog.h"
#include "ide/widgets/VindleStatusBar.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/simulator/tests/MspdebugSim.h"
#include "testsupport/Oracles.h"

#include <QFile>
#include <QProcess>
#include <QStatusBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Connects a simulator to the main window and puts memory window 1 on the 16 bytes at 0x200, which
// hold their own offsets 0 to 15. File dialogs are answered with the path in chosen, and what was
// asked for is kept in requests.
class MemoryFiles : public TargetWindowFixture {
protected:
    MemoryFiles()
    {
        window().connectTargetInterface(&sim, true);
        // Errors come as boxes, which the fixture records.
        window().vindleStatusBar()->hide();
        memory = std::make_unique<MemoryWindow>(&window(), 1);
        ram = sim.dataMemoryInterface();
        for (uint32_t i = 0; i < 16; ++i)
            ram->writeUint8(0x200 + i, uint8_t(i));
        memory->locate("0x200", "16");
        setFileDialogChooser([this](const FileDialogRequest& request) {
            requests.append(request);
            // A null path becomes an empty list of files, which is how a cancelled dialog looks to
            // the memory window.
            return FileDialogAnswer { chosen.isNull() ? QStringList() : QStringList { chosen },
                QString() };
        });
    }
    // The order matters. The chooser captures this, so it goes first; the memory window goes while
    // its main window and target still exist; the target is disconnected last, before the member
    // sim is destroyed after this body.
    ~MemoryFiles() override
    {
        setFileDialogChooser({});
        FileBinaryEdit::setWritableCheck({});
        memory.reset();
        window().connectTargetInterface(nullptr, true);
    }

    // The bytes srec_cat reads from the file, moved down from 0x200 to 0.
    QByteArray srecordImage(const QString& path, const char* format)
    {
        const QString out = path + QStringLiteral(".image");
        QProcess srecCat;
        // Raw binary output has no addresses and starts at 0, so without the offset the 16 bytes
        // would come after 512 bytes of filling and could not be compared with the window's own
        // binary file.
        srecCat.start(QStringLiteral("srec_cat"),
            { path, QString::fromLatin1(format), "-offset", "-0x200", "-o", out, "-Binary" });
        // The function returns bytes and so cannot use ASSERT. A failure or a timeout of 20
        // seconds comes back as text, which fails the caller's comparison and shows the tool's own
        // message.
        if (!srecCat.waitForFinished(20000) || srecCat.exitCode() != 0)
            return "srec_cat: " + srecCat.readAllStandardError();
        return fileBytes(out);
    }

    // Declared before memory, and therefore destroyed after it; ram points into this object too.
    CountingSimulator sim;
    std::unique_ptr<MemoryWindow> memory;
    TargetMemoryInterface* ram = nullptr;
    // The path the next file dialog answers with; null means cancel.
    QString chosen;
    QList<FileDialogRequest> requests;
};

// Saves the same stretch in turn as binary, S-record, Intel hex, TI text and listing. The binary
// file is checked against known bytes first and then serves as the reference for what srec_cat
// reads from the next three.
TEST_F(MemoryFiles, TheStretchIsSavedInEachFormatAndSrecordReadsItBack)
{
    QByteArray sixteen;
    for (int i = 0; i < 16; ++i)
        sixteen.append(char(i));
    // The name has no full stop, so the saves add their own extensions to it and one choice serves
    // for dump.bin, dump.srec, dump.hex, dump.txt and dump.lst.
    chosen = scratchPath("dump");
    memory->saveToBinary();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_TRUE(requests.first().save);
    EXPECT_EQ(requests.first().caption, "Choose a file");
    EXPECT_TRUE(std::any_of(requests.first().filters.cbegin(), requests.first().filters.cend(),
        [](const auto& filter) { return filter.first == "*.bin"; }));
    EXPECT_EQ(fileBytes(scratchPath("dump.bin")), sixteen);

    // The checksums can be worked out by hand. The data bytes 0 to 15 add up to 0x78. S-record:
    // 0x13 + 0x02 + 0x00 + 0x78 = 0x8D, whose ones' complement is 0x72. Intel hex: 0x10 + 0x02 +
    // 0x00 + 0x00 + 0x78 = 0x8A, whose two's complement is 0x76. The S1 count 0x13 is 19: two
    // address bytes, 16 data bytes and the checksum.
    const struct {
        void (MemoryWindow::*save)();
        const char* file;
        QStringList lines;
        const char* format;
    } cases[] = {
        { &MemoryWindow::saveToSRecord, "dump.srec",
            { "S1130200000102030405060708090A0B0C0D0E0F72", "S9030000FC" }, "-Motorola" },
        { &MemoryWindow::saveToIntelHex, "dump.hex",
            { ":10020000000102030405060708090A0B0C0D0E0F76", ":00000001FF" }, "-Intel" },
        { &MemoryWindow::saveToTIHex, "dump.txt",
            { "@0200", "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F", "q" }, "-TI_Txt" },
    };
    ORV_REQUIRE_PROGRAM("srec_cat");
    for (const auto& c : cases) {
        (memory.get()->*c.save)();
        const QString path = scratchPath(QString::fromLatin1(c.file));
        // Splitting at CR LF also checks the line ends: a file with bare line feeds would arrive
        // as a single line and fail. Skipping empty parts drops the piece after the last line end.
        const QStringList lines
            = QString::fromLatin1(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts);
        // The S-record file begins with an S0 header. Only its type is checked here, and the
        // expected lines are compared from the second line on.
        if (QLatin1String(c.file) == QLatin1String("dump.srec")) {
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_TRUE(lines.first().startsWith("S0")) << lines.first().toStdString();
            EXPECT_EQ(lines.mid(1), c.lines);
        } else {
            EXPECT_EQ(lines, c.lines) << c.file;
        }
        EXPECT_EQ(srecordImage(path, c.format), fileBytes(scratchPath("dump.bin"))) << c.file;
    }

    // The listing reads back into memory at its own addresses.
    memory->saveToHex();
    // Overwrites the stretch after the listing is saved, so that the values 0 to 15 found below
    // can only have come from the file.
    for (uint32_t i = 0; i < 16; ++i)
        ram->writeUint8(0x200 + i, 0xEE);
    chosen = scratchPath("dump.lst");
    memory->loadFromHex();
    for (uint32_t i = 0; i < 16; ++i)
        EXPECT_EQ(ram->readUint8(0x200 + i), i);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();
}

// A name that already contains a full stop gets no extension added: dump.s19 stays as it is and
// does not become dump.s19.srec.
TEST_F(MemoryFiles, ANameWithAFullStopIsKeptAndCancelWritesNothing)
{
    chosen = scratchPath("dump.s19");
    memory->saveToSRecord();
    EXPECT_TRUE(QFile::exists(scratchPath("dump.s19")));
    EXPECT_FALSE(QFile::exists(scratchPath("dump.s19.srec")));
    chosen = QString();
    memory->saveToIntelHex();
    memory->loadFromIntelHex();
    // A save that went on with an empty name would add its extension to nothing and leave a file
    // called .hex in the working directory.
    EXPECT_FALSE(QFile::exists(".hex"));
    EXPECT_TRUE(questions.isEmpty());
}

TEST_F(MemoryFiles, AReadOnlyFileIsRefusedAndAFileThatCannotBeMadeIsReported)
{
    const QString existing = scratchPath("locked.hex");
    {
        // The inner scope closes the file, so "old" is on disk before the save is tried.
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old");
    }
    // Makes any path count as not writable without touching the file's permissions, so the refusal
    // does not depend on the user the tests run as. The save must stop before opening the file, or
    // "old" would be lost.
    FileBinaryEdit::setWritableCheck([](const Path&) { return false; });
    chosen = existing;
    memory->saveToIntelHex();
    EXPECT_EQ(questions,
        QStringList { "locked.hex read-only: " + existing
            + "\n\nThis file exists and is not writable. Please use a different filename.\n" });
    EXPECT_EQ(fileBytes(existing), "old");
    FileBinaryEdit::setWritableCheck({});

    // A folder that is a plain file.
    QFile plain(scratchPath("plain"));
    // With a plain file in the place of a folder, opening plain/dump.out fails with ENOTDIR. The
    // writable check has been cleared by now, so the message comes from the failed open and
    // carries the system's text.
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    for (void (MemoryWindow::*save)() :
        { &MemoryWindow::saveToSRecord, &MemoryWindow::saveToBinary }) {
        questions.clear();
        // This name has a full stop, so both saves keep it and the same message can be expected of
        // them.
        chosen = scratchPath("plain/dump.out");
        (memory.get()->*save)();
        ASSERT_EQ(questions.size(), 1);
        EXPECT_TRUE(questions.first().contains(
            "can't open " + chosen + " for writing: " + QString::fromLocal8Bit(strerror(ENOTDIR))))
            << questions.first().toStdString();
    }
    EXPECT_EQ(fileBytes(scratchPath("plain")), "");
}

// The export hands nothing back that is used here, so the new editor is found by comparing the
// window's BinaryEdit children before and after. Both editors stay open, which is why the second
// one needs a different name.
TEST_F(MemoryFiles, EachExportOpensAFurtherBinaryEditorHoldingTheStretch)
{
    QStringList names;
    for (int i = 0; i < 2; ++i) {
        const QList<BinaryEdit*> before = window().findChildren<BinaryEdit*>();
        memory->exportToBinary();
        BinaryEdit* editor = nullptr;
        for (BinaryEdit* made : window().findChildren<BinaryEdit*>())
            if (!before.contains(made))
                editor = made;
        ASSERT_TRUE(editor);
        names << editor->path().toString();
        ASSERT_TRUE(editor->data());
        ASSERT_EQ(editor->data()->size(), 16u);
        // The editor counts from 0 and not from 0x200, so the byte at offset a is expected to be
        // a.
        for (uint32_t a = 0; a < 16; ++a) {
            // No byte has the value -1, so a read that stores nothing fails for offset 0 as well.
            int value = -1;
            bool ok = false;
            editor->data()->readByte(a, value, ok);
            EXPECT_EQ(value, int(a));
        }
    }
    ASSERT_EQ(names.size(), 2);
    EXPECT_NE(names.at(0), names.at(1));
    EXPECT_TRUE(names.at(1).startsWith("Binary") && names.at(1).endsWith(".bin"));
}

TEST_F(MemoryFiles, LoadsWriteAtTheStretchOrTheFilesAddressesAndACorruptFileWritesNothing)
{
    // Ten bytes of a binary file at the stretch's start, whatever its size.
    memory->locate("0x300", "4");
    const QString binary = scratchPath("ten.bin");
    {
        QFile file(binary);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("0123456789");
    }
    chosen = binary;
    memory->loadFromBinary();
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(ram->readUint8(0x300 + i), uint8_t('0' + i));

    // The bytes lie in memory in this order, and the MSP430 is little-endian, so a 32-bit read at
    // 0x400 gives 0xEFBEADDE. The address comes from the record; the window still shows 0x300.
    const uint8_t word[] = { 0xDE, 0xAD, 0xBE, 0xEF };
    std::string image = intelHexRecord(0x400, 0, word, 4) + intelHexEnd();
    std::string error;
    ASSERT_TRUE(writeHexFile(scratchPath("at400.hex"), image, error)) << error;
    chosen = scratchPath("at400.hex");
    memory->loadFromIntelHex();
    EXPECT_EQ(ram->readUint32(0x400), 0xEFBEADDEu);
    EXPECT_TRUE(questions.isEmpty()) << questions.join('\n').toStdString();

    // A good record before a corrupt one: nothing at all is written.
    const uint8_t other[] = { 1, 2, 3, 4 };
    // The second record is corrupt in its checksum only. 04 + 06 + 00 + 00 + DE + AD + BE + EF
    // ends in 0x42, so the last byte would have to be BE and not 00. A loader that wrote while
    // still reading would already have changed 0x500 when it reached it.
    image = intelHexRecord(0x500, 0, other, 4) + ":04060000DEADBEEF00\n" + intelHexEnd();
    ASSERT_TRUE(writeHexFile(scratchPath("corrupt.hex"), image, error)) << error;
    // Covers 0x200 to 0x9FF, and so both 0x500 of the good record and 0x600 of the corrupt one.
    QByteArray before(0x800, 0);
    ram->readBytes(0x200, 0x800, reinterpret_cast<uint8_t*>(before.data()));
    chosen = scratchPath("corrupt.hex");
    memory->loadFromIntelHex();
    QByteArray after(0x800, 0);
    ram->readBytes(0x200, 0x800, reinterpret_cast<uint8_t*>(after.data()));
    EXPECT_EQ(after, before);
    ASSERT_EQ(questions.size(), 1);
    // The recorded text is a caption, a colon and a blank, then the message. Taking the part after
    // the first separator checks that the box says something beyond its caption.
    EXPECT_FALSE(questions.first().section(": ", 1).isEmpty()) << questions.first().toStdString();
}

} // namespace
