/*
 * Checks a target's properties and its download, verify and upload of load files against a memory
 * that records its calls. A test fills a TestLoadFile or opens the hex data file, runs an
 * operation on a TestTarget, then compares the memory's call list, its bytes and the lines
 * SignalLog captured. Calls and log lines pile up over a test, so a test with several operations
 * clears them where only the latest ones should count. The last test compares the result with an
 * image made by srec_cat, which has to be installed.
 */
#include "TargetTestSupport.h"

#include "core/PropertyClass.h"
#include "core/PropertyValue.h"

#include <QFile>
#include <QMetaProperty>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

QMetaProperty metaProperty(const QObject& object, const char* name)
{
    const QMetaObject* meta = object.metaObject();
    return meta->property(meta->indexOfProperty(name));
}

// Returned by value: a pointer taken with c_str() from the temporary is good only until the end of
// that statement.
std::string dataPath(const char* name)
{
    return std::string(ORV_TEST_DATA) + "/" + name;
}

} // namespace

TEST(TargetInterface, DeviceIdReadsOnlyWhileConnected)
{
    TestTarget target;
    // The id is set before connecting, yet the property stays empty until connect, and
    // connectedName is empty again after disconnect: a stored id alone does not count as a
    // connected device.
    target.setDeviceId(QStringLiteral("MSP430F149"));
    EXPECT_EQ(target.property("device_id").toString(), QString());
    target.connect();
    EXPECT_EQ(target.property("device_id").toString(), QStringLiteral("MSP430F149"));
    EXPECT_FALSE(target.setProperty("device_id", QStringLiteral("other")));
    EXPECT_EQ(target.connectedName(), QStringLiteral("MSP430F149"));
    EXPECT_TRUE(target.isBold());
    target.disconnect();
    EXPECT_EQ(target.connectedName(), QString());
    EXPECT_FALSE(target.isBold());
}

TEST(TargetInterface, EraseAllPropertyAndItsValue)
{
    TestTarget target;
    EXPECT_FALSE(target.loaderEraseAll());
    EXPECT_TRUE(target.setProperty("loaderEraseAll", true));
    EXPECT_TRUE(target.loaderEraseAll());

    // The value object is tied to the target: setting its text to No clears the target's own flag,
    // with no further step to apply it.
    PropertyValue* value = target.propertyValue(metaProperty(target, "loaderEraseAll"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->propertyClass(), TargetInterface::loaderEraseAllProperty());
    EXPECT_EQ(value->stringValue(), QStringLiteral("Yes"));
    value->setStringValue(QStringLiteral("No"));
    EXPECT_FALSE(target.loaderEraseAll());
    EXPECT_EQ(target.propertyValue(metaProperty(target, "device_id"))->propertyClass(),
        TargetInterface::deviceIdProperty());
    EXPECT_EQ(target.propertyValue(metaProperty(target, "objectName")), nullptr);
}

TEST(TargetInterface, EraseAllIsShownOnlyWithErasableMemory)
{
    // Two capability words, one for which the erase-all property is hidden and one for which it is
    // shown. device_id is shown even for the first, so the hiding goes by property and not by
    // target.
    TestTarget simulator(0x2BF);
    TestTarget jtag(0x57F);
    EXPECT_FALSE(simulator.showsProperty(metaProperty(simulator, "loaderEraseAll")));
    EXPECT_TRUE(jtag.showsProperty(metaProperty(jtag, "loaderEraseAll")));
    EXPECT_TRUE(simulator.showsProperty(metaProperty(simulator, "device_id")));
    ObjectPropertyInfo info;
    simulator.propertyInfo(metaProperty(simulator, "device_id"), info);
    EXPECT_EQ(info.group, QStringLiteral("Current"));
    EXPECT_EQ(info.shortName, QStringLiteral("Device Type"));
    EXPECT_EQ(jtag.capabilities(), 0x57Fu);
}

TEST(TargetInterface, SharedDefinitions)
{
    EXPECT_EQ(TargetInterface::loaderEraseAllProperty()->defaultValue(), QStringLiteral("No"));
    EXPECT_EQ(TargetInterface::loaderEraseAllProperty()->group(), QStringLiteral("Loader"));
    EXPECT_EQ(TargetInterface::deviceIdProperty()->shortName(), QStringLiteral("Device Type"));
    EXPECT_EQ(TargetInterface::targetDllPathProperty()->type(), PropertyClass::FileName);
    EXPECT_EQ(TargetInterface::targetDllPathProperty()->defaultValue(),
        QStringLiteral("$(VindleDir)/bin/libmsp430fet.so"));
}

TEST(TargetInterface, AddressTextAndDefaults)
{
    TestTarget target;
    // Lower-case hex with at least four digits: 1a is padded to 001a, and 12345 keeps its fifth
    // digit.
    EXPECT_EQ(target.addressText(0x1A), QStringLiteral("001a"));
    EXPECT_EQ(target.addressText(0x12345), QStringLiteral("12345"));
    EXPECT_EQ(target.cycleCount(), 0u);
    EXPECT_EQ(target.interruptCount(), 0);
    EXPECT_EQ(target.registerInterface(), nullptr);
    EXPECT_TRUE(target.attach());
    EXPECT_NE(qobject_cast<TargetInterface*>(&target), nullptr);
    // qt_metacast returns a void pointer already adjusted to the ESClass part, so casting it to
    // another type would give a wrong address.
    EXPECT_NE(static_cast<ESClass*>(target.qt_metacast("ESClass")), nullptr);
    EXPECT_STREQ(static_cast<ESClass&>(target).className, "TargetInterface");

    TargetInterfaceFactory factory;
    EXPECT_EQ(factory.create("MSP430 Core Simulator", nullptr), nullptr);
}

TEST(Download, IntelHexFileIsErasedProgrammedAndVerified)
{
    TestTarget target;
    target.memory.addRange(0x0200, 0x09FF);
    target.memory.addRange(0x1000, 0x10FF);
    target.memory.addRange(0x1100, 0xFFFF);
    IntelHexLoadFile file(dataPath("two-blocks.hex").c_str());
    SignalLog log(target);

    // The folder is left out of the title. Erasing and programming each count the file's two
    // blocks of 16 bytes, so each phase runs from 0 to 32.
    target.download(&file, "/some/folder/two-blocks.hex", true);
    const Lines expected = {
        "group[256]: Downloading \u201Ctwo-blocks.hex\u201D to Test Target",
        "progress 0/32 Erasing bytes",
        "progress 16",
        "progress 32",
        "progress 0/32 Programming bytes",
        "message: Programming 16 bytes of addresses 1120 \u2014 112f",
        "progress 16",
        "message: Programming 16 bytes of addresses f000 \u2014 f00f",
        "progress 32",
        "endGroup",
        "message[256]: Download complete",
    };
    EXPECT_EQ(log.lines, expected);
    EXPECT_EQ(target.memory.callsOf("E"), (Lines { "E 1120 16", "E f000 16" }));
    EXPECT_EQ(target.memory.bytes[0x1120], 0x20);
    EXPECT_EQ(target.memory.bytes[0xF00F], 0x0F);

    log.lines.clear();
    EXPECT_TRUE(target.verify(&file, "two-blocks.hex"));
    EXPECT_EQ(log.lines.front(), "group[256]: Verifying \u201Ctwo-blocks.hex\u201D on Test Target");
    EXPECT_EQ(log.linesOf("message"),
        (Lines { "message: Verifying 16 bytes of addresses 1120 \u2014 112f",
            "message: Verifying 16 bytes of addresses f000 \u2014 f00f",
            "message[256]: Verify complete" }));

    // A byte changed on the target: the first section fails, the second is not compared.
    target.memory.bytes[0x1125] ^= 0x01;
    // Cleared so that the read list below holds only the failing verify: one read, of the block at
    // 1120. The progress still goes to its end, 32, although the second block was not compared.
    target.memory.calls.clear();
    log.lines.clear();
    EXPECT_FALSE(target.verify(&file, "two-blocks.hex"));
    const Lines failed = {
        "group[256]: Verifying \u201Ctwo-blocks.hex\u201D on Test Target",
        "progress 0/32 Verifying bytes",
        "message: Verifying 16 bytes of addresses 1120 \u2014 112f",
        "progress 32",
        "endGroup",
        "message[260]: Verify failed",
    };
    EXPECT_EQ(log.lines, failed);
    EXPECT_EQ(target.memory.callsOf("R"), (Lines { "R 1120 16" }));

    // The target stays usable: downloading again repairs it.
    target.download(&file, "two-blocks.hex", true);
    EXPECT_TRUE(target.verify(&file, "two-blocks.hex"));
}

TEST(Download, SectionOutsideTheTargetIsRefusedBeforeErasing)
{
    TestTarget target;
    // The range takes the block at 1120 but not the one at F000, and the refusal comes before
    // either is touched: no signal and no memory call.
    target.memory.addRange(0x1100, 0xEFFF);
    IntelHexLoadFile file(dataPath("two-blocks.hex").c_str());
    SignalLog log(target);
    try {
        target.download(&file, "two-blocks.hex", true);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message,
            "The 0x0000F000 - 0x0000F00F load section does not fit the target description.");
    }
    EXPECT_TRUE(log.lines.empty());
    EXPECT_TRUE(target.memory.calls.empty());
    // A range that runs past the address space is shown as it is, not wrapped.
    try {
        BinaryLoadFile high(dataPath("two-blocks.hex").c_str());
        // From FFFFFFF0 a file longer than 16 bytes ends above FFFFFFFF, so its end needs nine hex
        // digits. Only the beginning of the message is compared, since rfind with position 0
        // matches a prefix; the last digits depend on the file's length.
        high.setLoadAddress(0xFFFFFFF0u);
        target.download(&high, "high.bin", true);
        FAIL() << "no exception";
    } catch (const HException& e) {
        EXPECT_EQ(e.message.rfind("The 0xFFFFFFF0 - 0x1000000", 0), 0u) << e.message;
    }
    // Without the check the download goes ahead.
    target.download(&file, "two-blocks.hex", false);
    EXPECT_EQ(target.memory.bytes[0xF000], 0x00);
}

TEST(Download, EmptyRangeListAcceptsEverySection)
{
    TestTarget target;
    TestLoadFile file;
    file.add("far", 0xFFF00, { 1, 2, 3 });
    EXPECT_NO_THROW(target.checkLoadSectionFits(&file));
}

TEST(Download, SectionsInOneSegmentAreErasedOnce)
{
    TestTarget target;
    TestLoadFile file;
    // The erase for this section clears the whole segment of 512 bytes, which also holds b at
    // 1100. c covers 11F0 to 120F, so just its last 16 bytes, from 1200, still need an erase.
    file.add("a", 0x1000, std::vector<uint8_t>(16, 1));
    file.add("b", 0x1100, std::vector<uint8_t>(16, 2));
    file.add("c", 0x11F0, std::vector<uint8_t>(32, 3));
    target.download(&file, "x", false);
    // The first erase takes the segment 1000-11ff; c runs into the next one.
    EXPECT_EQ(target.memory.callsOf("E"), (Lines { "E 1000 16", "E 1200 16" }));
    EXPECT_EQ(target.memory.calls.front(), "beginErase");
    EXPECT_EQ(target.memory.bytes[0x1205], 3);
}

TEST(Download, EraseAllAndVolatileMemory)
{
    TestTarget target;
    // Erase-all replaces the erase per section, and its progress counts the file's bytes, here 2.
    target.setLoaderEraseAll(true);
    TestLoadFile file;
    file.add("a", 0x1000, { 1, 2 });
    SignalLog log(target);
    target.download(&file, "x", false);
    EXPECT_EQ(target.memory.callsOf("E"), Lines {});
    EXPECT_EQ(target.memory.callsOf("eraseAll"), Lines { "eraseAll" });
    EXPECT_EQ(log.lines[1], "progress 0/2 Erasing entire FLASH memory");
    EXPECT_EQ(log.lines[2], "progress 2");

    struct RamTarget : TestTarget {
        RecordingMemory ram { false, false };
        TargetMemoryInterface* programMemoryInterface() override { return &ram; }
    } ramTarget;
    ramTarget.download(&file, "x", false);
    EXPECT_TRUE(ramTarget.ram.callsOf("E").empty());
    EXPECT_TRUE(ramTarget.ram.callsOf("eraseAll").empty());
}

TEST(Download, FailingEraseStillEndsTheErase)
{
    TestTarget target;
    target.memory.failErase = true;
    TestLoadFile file;
    file.add("a", 0x1000, { 1, 2 });
    EXPECT_THROW(target.download(&file, "x", false), HException);
    // The list ends with endErase: the erase is closed despite the exception, and no write follows
    // it.
    EXPECT_EQ(target.memory.calls, (Lines { "beginErase", "E 1000 2", "endErase" }));
}

TEST(Download, BlocksFillsNamesAndTheLastFlag)
{
    TestTarget target;
    // Blocks of 8 split 20 bytes into 8, 8 and 4, and 10 bytes into 8 and 2. The last flag sits on
    // the final block of the whole download, not on the final block of each section.
    target.memory.writeBlock = 8;
    TestLoadFile file;
    file.add("", 0x2000, std::vector<uint8_t>(20, 7));
    // No data and a size of 4: the section is written as zeros and makes no B entry. The check
    // below looks at five bytes, and the FF after the zeros shows that the fill stops in time.
    file.add(nullptr, 0x3000, {}, 4);
    file.add(".text", 0x4000, std::vector<uint8_t>(10, 9));
    SignalLog log(target);
    target.download(&file, "x", false);
    EXPECT_EQ(target.memory.callsOf("B"),
        (Lines { "B 2000 8", "B 2008 8", "B 2010 4", "B 4000 8", "B 4008 2 last" }));
    EXPECT_EQ(std::vector<uint8_t>(
                  target.memory.bytes.begin() + 0x3000, target.memory.bytes.begin() + 0x3005),
        (std::vector<uint8_t> { 0, 0, 0, 0, 0xFF }));
    EXPECT_EQ(log.linesOf("message: "),
        (Lines { "message: Programming 20 bytes of addresses 2000 \u2014 2013",
            "message: Programming 4 bytes of addresses 3000 \u2014 3003",
            "message: Programming 10 bytes of .text addresses 4000 \u2014 4009" }));
    // The zero-filled section verifies against zeros.
    EXPECT_TRUE(target.verify(&file, "x"));
    target.memory.bytes[0x3002] = 1;
    EXPECT_FALSE(target.verify(&file, "x"));
}

TEST(Download, SecondListGoesToTheEepromOrNowhere)
{
    TestTarget target;
    TestLoadFile file;
    file.add("a", 0x1000, { 1, 2 });
    file.add("e", 0x0010, { 5, 6, 7 }, 0, true);
    SignalLog log(target);
    target.download(&file, "x", false);
    // The colon and blank select the plain messages and leave out those with a number in brackets.
    // Without an EEPROM the second list is passed over without an error, so just section a is
    // reported.
    EXPECT_EQ(log.linesOf("message: ").size(), 1u);

    target.eeprom = std::make_unique<RecordingMemory>();
    log.lines.clear();
    target.download(&file, "x", false);
    EXPECT_EQ(log.linesOf("message: ").size(), 2u);
    EXPECT_EQ(target.eeprom->bytes[0x12], 7);
    EXPECT_TRUE(target.verify(&file, "x"));
}

TEST(Verify, FileWithoutSectionsVerifies)
{
    TestTarget target;
    TestLoadFile file;
    SignalLog log(target);
    EXPECT_TRUE(target.verify(&file, "empty.hex"));
    EXPECT_EQ(log.lines,
        (Lines { "group[256]: Verifying \u201Cempty.hex\u201D on Test Target", "endGroup",
            "message[256]: Verify complete" }));
}

TEST(Upload, ReadsTheLayoutsPlacesIntoNewSections)
{
    TestTarget target;
    target.memory.readBlock = 4;
    for (int i = 0; i < 10; ++i)
        target.memory.bytes[0x2000 + i] = uint8_t(0x40 + i);
    TestLoadFile layout;
    // The layout's bytes are zeros, so the hex 40 to 49 found in the result can only come from the
    // target; name, address and size come from the layout. Blocks of 4 read the 10 bytes as 4, 4
    // and 2.
    layout.add("data", 0x2000, std::vector<uint8_t>(10, 0));
    SignalLog log(target);
    LoadFileSections out;
    target.upload(&layout, "/tmp/layout.hex", &out);
    ASSERT_EQ(out.list().size(), 1u);
    const LoadFileSectionInterface* s = out.list()[0];
    EXPECT_STREQ(s->name(), "data");
    EXPECT_EQ(s->address(), 0x2000u);
    EXPECT_EQ(std::vector<uint8_t>(s->data(), s->data() + 10),
        std::vector<uint8_t>(
            target.memory.bytes.begin() + 0x2000, target.memory.bytes.begin() + 0x200A));
    EXPECT_EQ(target.memory.callsOf("R"), (Lines { "R 2000 4", "R 2004 4", "R 2008 2" }));
    EXPECT_EQ(log.lines.front(), "group[256]: Uploading layout.hex from Test Target");
    EXPECT_EQ(log.linesOf("message"),
        (Lines { "message: uploading section data: size 0xa, addr 0x2000",
            "message[256]: Upload complete" }));
}

TEST(Upload, SecondMemorySectionsNeedAnOwningList)
{
    TestTarget target;
    target.eeprom = std::make_unique<RecordingMemory>();
    target.eeprom->bytes[0x10] = 0x99;
    TestLoadFile layout;
    layout.add("e", 0x10, { 0, 0 }, 0, true);
    LoadFileSections plain;
    // A plain list cannot take sections of the second memory, and the upload throws before it
    // reads the EEPROM.
    EXPECT_THROW(target.upload(&layout, "x", &plain), HException);
    EXPECT_TRUE(target.eeprom->calls.empty());

    UploadLoadFileSections owning;
    target.upload(&layout, "x", &owning);
    ASSERT_EQ(owning.list2().size(), 1u);
    EXPECT_EQ(owning.list2()[0]->data()[0], 0x99);
}

TEST(Download, FailingMemoryLeavesTheTargetUsable)
{
    TestTarget target;
    TestLoadFile file;
    // Hex 20 bytes from FFFF0 run to 10000F, past the memory's end, so the first download fails.
    // The second one shows that nothing left over from the failure stands in its way.
    file.add("beyond", 0xFFFF0, std::vector<uint8_t>(0x20, 1));
    target.memory.segmentSize = 1;
    EXPECT_THROW(target.download(&file, "x", false), HException);
    TestLoadFile good;
    good.add("ok", 0x1000, { 1 });
    EXPECT_NO_THROW(target.download(&good, "x", false));
    EXPECT_TRUE(target.verify(&good, "x"));
}

TEST(Download, TargetImageMatchesSrecCat)
{
    // srec_cat reads the same file independently; its image of 0x1000-0xF00F with gaps of
    // 0xFF must be what the target holds after the download.
    TestTarget target;
    const std::string hex = dataPath("two-blocks.hex");
    IntelHexLoadFile file(hex.c_str());
    target.download(&file, hex.c_str(), true);
    QTemporaryDir dir;
    const std::string image = dir.filePath(QStringLiteral("image.bin")).toStdString();
    // srec_cat's ranges exclude their end, so F010 takes in the byte at F00F. The offset moves
    // 1000 to 0, because binary output starts at address 0 and would otherwise begin with 4096
    // bytes of padding.
    const std::string command = "srec_cat '" + hex
        + "' -intel -fill 0xFF 0x1000 0xF010 -crop 0x1000 0xF010 " + "-offset -0x1000 -o '" + image
        + "' -binary";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    QFile out(QString::fromStdString(image));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QByteArray expected = out.readAll();
    ASSERT_EQ(expected.size(), 0xF010 - 0x1000);
    // The comparison covers the gaps too, so it also shows that the target still holds FF where
    // the file has no bytes.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(target.memory.bytes.data()) + 0x1000,
                  expected.size()),
        expected);
}
