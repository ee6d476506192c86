#include "core/HException.h"
#include "target/jtag/Msp430dUsbTransport.h"
#include "target/jtag/UsbDataLink.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// The adapter's pipes as a test sees them: every transfer written is kept whole, reads
// are served from queued replies (each reply one transfer), and control requests logged.
struct PipeRecord {
    std::vector<Bytes> writes;
    std::deque<Bytes> replies;
    std::vector<std::string> requests;
    int reads = 0;
};

class RecordingPipes : public platform::UsbPipes {
public:
    explicit RecordingPipes(PipeRecord& r)
        : record(r)
    {
    }
    int readIn(uint8_t* buffer, uint32_t count, uint32_t) override
    {
        ++record.reads;
        if (record.replies.empty())
            return 0;
        Bytes reply = record.replies.front();
        record.replies.pop_front();
        const uint32_t n = std::min<uint32_t>(count, uint32_t(reply.size()));
        std::copy(reply.begin(), reply.begin() + n, buffer);
        return int(n);
    }
    int writeOut(const uint8_t* buffer, uint32_t count, uint32_t) override
    {
        record.writes.emplace_back(buffer, buffer + count);
        return int(count);
    }
    bool resetInPipe() override
    {
        record.requests.push_back("reset");
        return true;
    }
    bool vendorRequest(uint8_t request, uint16_t value, uint16_t index) override
    {
        record.requests.push_back(
            std::to_string(request) + " " + std::to_string(value) + " " + std::to_string(index));
        return true;
    }

private:
    PipeRecord& record;
};

class UsbTransport : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved = usbBusAccess();
        usbBusAccess().open
            = [this](const std::string& path,
                  platform::UsbOpenError& error) -> std::unique_ptr<platform::UsbPipes> {
            opened.push_back(path);
            error = openError;
            if (openError != platform::UsbOpenError::None)
                return nullptr;
            return std::make_unique<RecordingPipes>(pipes);
        };
        device.path = QStringLiteral("/dev/bus/usb/001/007");
    }
    void TearDown() override
    {
        if (driver.link)
            driver.close(&driver);
        usbBusAccess() = saved;
    }

    // Everything written so far as 64-byte packets.
    std::vector<Bytes> packets() const
    {
        std::vector<Bytes> out;
        for (const Bytes& w : pipes.writes)
            for (size_t i = 0; i + 64 <= w.size(); i += 64)
                out.emplace_back(w.begin() + long(i), w.begin() + long(i) + 64);
        return out;
    }
    Bytes allWritten() const
    {
        Bytes out;
        for (const Bytes& w : pipes.writes)
            out.insert(out.end(), w.begin(), w.end());
        return out;
    }
    void openPacket()
    {
        initUsbPacketDriver(&driver);
        ASSERT_EQ(driver.open(&driver, &device, 0, nullptr), 1);
        pipes.writes.clear();
    }
    void openStream()
    {
        initUsbStreamDriver(&driver);
        ASSERT_EQ(driver.open(&driver, &device, 0, nullptr), 1);
        pipes.writes.clear();
    }
    void reply(Bytes data)
    {
        data.resize(64, 0);
        pipes.replies.push_back(data);
    }

    UsbBusAccess saved;
    PipeRecord pipes;
    platform::UsbOpenError openError = platform::UsbOpenError::None;
    std::vector<std::string> opened;
    USBDevice device;
    Msp430dDriver driver {};
};

} // namespace

TEST(UsbDevices, SelectionByVendorProductAndSerial)
{
    QList<USBDevice> all;
    for (auto [vendor, product, serial] : { std::tuple { 0x16C0, 1, "A1" },
             std::tuple { 0x16C0, 5, "B2" }, std::tuple { 0x1234, 1, "A1" } }) {
        USBDevice d;
        d.vendorId = uint16_t(vendor);
        d.productId = uint16_t(product);
        d.serial = QString::fromLatin1(serial);
        all.append(d);
    }
    EXPECT_EQ(selectUsbDevices(all, -1, -1).size(), 3);
    EXPECT_EQ(selectUsbDevices(all, 0x16C0, -1).size(), 2);
    EXPECT_EQ(selectUsbDevices(all, 0x16C0, 5).front().serial, QStringLiteral("B2"));
    EXPECT_EQ(selectUsbDevicesBySerial(all, QStringLiteral("A1")).size(), 2);
    EXPECT_TRUE(selectUsbDevicesBySerial(all, QStringLiteral("a1")).isEmpty());
}

TEST_F(UsbTransport, BufferedWritesGoOutInWholeBuffers)
{
    UsbBulkDataLink link(device.path);
    const Bytes data(10000, 0x5A);
    EXPECT_EQ(link.bufferedWrite(data.data(), 10000), 1808u);
    ASSERT_EQ(pipes.writes.size(), 2u);
    EXPECT_EQ(pipes.writes[0].size(), 4096u);
    EXPECT_EQ(pipes.writes[1].size(), 4096u);
    EXPECT_EQ(link.flush(), 1808);
    ASSERT_EQ(pipes.writes.size(), 3u);
    EXPECT_EQ(pipes.writes[2].size(), 1808u);
    EXPECT_EQ(link.flush(), 0);

    // A full buffer goes out before data that would overflow it.
    link.bufferedWrite(data.data(), 4000);
    link.bufferedWrite(data.data(), 100);
    EXPECT_EQ(pipes.writes.back().size(), 4000u);
}

TEST_F(UsbTransport, OpeningFailuresBecomeTheDriversLastError)
{
    initUsbPacketDriver(&driver);
    EXPECT_EQ(driver.enterSpyBiWireJtag, nullptr);
    EXPECT_EQ(driver.setTest, nullptr);
    openError = platform::UsbOpenError::Busy;
    EXPECT_EQ(driver.open(&driver, &device, 0, nullptr), 0);
    EXPECT_STREQ(driver.lastError, "device already in use");
    EXPECT_EQ(driver.link, nullptr);
    openError = platform::UsbOpenError::CannotOpen;
    initUsbStreamDriver(&driver);
    EXPECT_EQ(driver.open(&driver, &device, 0, nullptr), 0);
    EXPECT_STREQ(driver.lastError, "cannot open device driver");
    EXPECT_EQ(
        opened, (std::vector<std::string> { "/dev/bus/usb/001/007", "/dev/bus/usb/001/007" }));
}

TEST_F(UsbTransport, PacketOpenAndCloseAndCommandFields)
{
    initUsbPacketDriver(&driver);
    ASSERT_EQ(driver.open(&driver, &device, 0, nullptr), 1);
    ASSERT_EQ(pipes.writes.size(), 1u);
    std::vector<Bytes> p = packets();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0][0], 0x09);
    EXPECT_EQ(p[0][3], 2);
    EXPECT_EQ(p[1][0], 0x2D);
    pipes.writes.clear();

    driver.irShift(&driver, 0x14);
    driver.strobeTclk(&driver, 9640);
    driver.setTms(&driver, 1);
    EXPECT_TRUE(pipes.writes.empty()); // still in the output buffer
    reply({ 0x12, 0x34 });
    EXPECT_EQ(driver.drShift16Capture(&driver, 0xBEEF), 0x1234);
    p = packets();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ((Bytes { p[0][0], p[0][4] }), (Bytes { 0x1A, 0x28 }));
    EXPECT_EQ((Bytes { p[1][0], p[1][4], p[1][5] }), (Bytes { 0x10, 0x25, 0xA8 }));
    EXPECT_EQ(Bytes(p[2].begin(), p[2].begin() + 9),
        (Bytes { 0x0D, 0, 0, 0x01, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF }));
    EXPECT_EQ((Bytes { p[3][0], p[3][4], p[3][5] }), (Bytes { 0x1D, 0xBE, 0xEF }));

    pipes.writes.clear();
    const uint8_t ten[10] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    driver.writeBytes(&driver, 0x0200, 10, ten);
    driver.setStatus(&driver, 1); // flushes
    p = packets();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(Bytes(p[0].begin(), p[0].begin() + 5), (Bytes { 0x20, 0x00, 0x0A, 0x02, 0x00 }));
    EXPECT_EQ(Bytes(p[1].begin(), p[1].begin() + 11), (Bytes { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 0 }));
    EXPECT_EQ((Bytes { p[2][0], p[2][3] }), (Bytes { 0x08, 7 }));

    pipes.writes.clear();
    driver.close(&driver);
    p = packets();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ((Bytes { p[0][0], p[0][3], p[1][0], p[1][3], p[2][0], p[3][0] }),
        (Bytes { 0x09, 1, 0x08, 3, 0x0C, 0x2E }));
    EXPECT_EQ(driver.link, nullptr);
}

TEST_F(UsbTransport, PacketReadsMoveAtMostSixtyFourBytesPerCommand)
{
    openPacket();
    for (int i = 0; i < 3; ++i)
        reply(Bytes(64, uint8_t(0x10 + i)));
    uint8_t bytes[130] = {};
    ASSERT_EQ(driver.readBytes(&driver, 0xC000, 130, bytes), 1);
    ASSERT_EQ(pipes.writes.size(), 3u); // each command sent before its reply is read
    const std::vector<Bytes> p = packets();
    const uint16_t expected[3][2] = { { 64, 0xC000 }, { 64, 0xC040 }, { 2, 0xC080 } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(p[size_t(i)][0], 0x22);
        EXPECT_EQ(p[size_t(i)][1] << 8 | p[size_t(i)][2], expected[i][0]);
        EXPECT_EQ(p[size_t(i)][3], 0);
        EXPECT_EQ(p[size_t(i)][4] << 8 | p[size_t(i)][5], expected[i][1]);
    }
    EXPECT_EQ(bytes[0], 0x10);
    EXPECT_EQ(bytes[64], 0x11);
    EXPECT_EQ(bytes[129], 0x12);

    reply({ 0xAB, 0xCD, 0x12, 0x34 });
    uint16_t words[2] = {};
    driver.readWords(&driver, 0x0200, 2, words);
    EXPECT_EQ(words[0], 0xABCD);
    EXPECT_EQ(words[1], 0x1234);
}

TEST_F(UsbTransport, BlockModeFlashProgrammingGoesInBlocksOfSixtyFourBytes)
{
    openPacket();
    // The generic register load before a block write waits for the instruction fetch.
    for (int i = 0; i < 4; ++i)
        reply({ 0, 1 });
    std::vector<uint16_t> words(100);
    for (size_t i = 0; i < words.size(); ++i)
        words[i] = uint16_t(0x1100 + i);
    ASSERT_EQ(driver.programFlashWords(&driver, 0xF010, 100, words.data(), 1), 1);
    driver.setStatus(&driver, 2);
    const Bytes all = allWritten();
    // The flash commands with their count and address fields, skipping data and the rest.
    std::vector<std::string> flash;
    for (size_t i = 0; i + 64 <= all.size(); i += 64) {
        const uint8_t code = all[i];
        char line[32];
        if (code == 0x03 || code == 0x07) {
            const int bytes = all[i + 1] << 8 | all[i + 2];
            std::snprintf(
                line, sizeof line, "%02X %d %04X", code, bytes, all[i + 3] << 8 | all[i + 4]);
            flash.push_back(line);
            // The words follow, high byte first, padded to whole packets.
            const size_t data = i + 64;
            if (code == 0x07) {
                EXPECT_EQ((Bytes { all[data], all[data + 1] }), (Bytes { 0x11, 24 }));
            }
            i += size_t((bytes + 63) / 64 * 64);
        } else if (code == 0x01 || code == 0x02 || code == 0x05 || code == 0x06) {
            std::snprintf(line, sizeof line, "%02X", code);
            flash.push_back(line);
        }
    }
    EXPECT_EQ(flash,
        (std::vector<std::string> {
            "01", "03 48 F010", "02", "05", "07 128 F040", "06", "01", "03 24 F0C0", "02" }));
}

TEST_F(UsbTransport, StreamMessagesAreExact)
{
    openStream();
    EXPECT_EQ(pipes.requests, (std::vector<std::string> { "reset", "9 1 1", "0 1 1", "0 2 1" }));
    uint32_t values[33] = {};
    EXPECT_EQ(driver.readEemRegisters(&driver, 0x80, 33, values), 1);
    EXPECT_EQ(driver.writeEemRegisters(&driver, 0x80, 33, values), 1);
    EXPECT_TRUE(pipes.writes.empty());

    driver.setDeviceOptions(&driver, 0x0B);
    EXPECT_EQ(driver.deviceOptions, 0x0B);
    pipes.replies.push_back({ 0x31, 0x60, 0x01 });
    EXPECT_EQ(driver.eraseFlash(&driver, 0xA502, 0xF000, 9640), 1);
    ASSERT_EQ(pipes.writes.size(), 2u);
    EXPECT_EQ(pipes.writes[0], (Bytes { 0x13, 0x0B, 0x00 }));
    EXPECT_EQ(pipes.writes[1], (Bytes { 0x38, 0x02, 0xA5, 0x00, 0xF0, 0xA8, 0x25, 0x00, 0x00 }));

    // Replies carry two status bytes ahead of the data; a reply can serve two reads.
    pipes.writes.clear();
    pipes.reads = 0;
    pipes.replies.push_back({ 0x31, 0x60, 0x01, 0x34, 0x12 });
    EXPECT_EQ(driver.readTdo(&driver), 1);
    EXPECT_EQ(driver.drShift16Capture(&driver, 0x5555), 0x1234);
    EXPECT_EQ(pipes.reads, 1);
    try {
        driver.readTclk(&driver);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "read timed out");
    }

    pipes.writes.clear();
    std::vector<uint16_t> words(300, 0x4321);
    driver.writeWords(&driver, 0x0200, 300, words.data());
    ASSERT_EQ(pipes.writes.size(), 3u);
    EXPECT_EQ(pipes.writes[0], (Bytes { 0x37, 0x00, 0x02, 0x2C, 0x01 }));
    EXPECT_EQ(pipes.writes[1].size(), 512u);
    EXPECT_EQ(pipes.writes[2].size(), 88u);
    EXPECT_EQ(driver.readTargetVoltage(&driver), 330);
}
