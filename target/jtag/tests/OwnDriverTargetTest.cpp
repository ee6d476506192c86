#include "JtagTapModel.h"
#include "target/interfaces/tests/TargetTestSupport.h"

#include "core/GlobalMacros.h"
#include "core/HException.h"
#include "platform/FetDriver.h"
#include "target/jtag/MSP430JorvixTargets.h"

#include <QTemporaryDir>

#include <algorithm>
#include <map>

#include <gtest/gtest.h>

namespace {

std::string failure(const std::function<void()>& f)
{
    try {
        f();
    } catch (const HException& e) {
        return e.message;
    }
    return "no failure";
}

// An own-driver target over the TAP model, counting the connection attempts.
class ModelTarget : public MSP430TargetInterface2 {
public:
    ModelTarget()
        : MSP430TargetInterface2(nullptr, "Model")
    {
        auto table = std::make_unique<Msp430dDriver>();
        tap.attach(*table);
        current = this;
        table->resetTap = [](Msp430dDriver* d) {
            ++current->attempts;
            Msp430dDriver generic {};
            initDefaultDriver(&generic);
            generic.resetTap(d);
        };
        table->setRst = [](Msp430dDriver*, int level) {
            current->events.push_back(level ? "rst 1" : "rst 0");
        };
        table->setTargetPower
            = [](Msp430dDriver*, int on) { current->events.push_back(on ? "power 1" : "power 0"); };
        table->close = [](Msp430dDriver*) {
            current->events.push_back("close");
            return 1;
        };
        table->setStatus = [](Msp430dDriver*, int) {};
        setDriver(std::move(table));
    }
    // The base closes an open link when it goes; by then this object's parts are gone.
    ~ModelTarget() override { driverTable()->link = nullptr; }
    void reconnect() override { events.push_back("reconnect"); }

    static inline ModelTarget* current = nullptr;
    JtagTapModel tap;
    int attempts = 0;
    std::vector<std::string> events;
};

const char* const cannotConnect = "Cannot connect to target. Check that the target is powered, the "
                                  "JTAG cable is connected and that the JTAG fuse has not blown.";

} // namespace

TEST(OwnDriverTarget, SilentTapGetsThreeAttemptsWithoutTheRegulator)
{
    ModelTarget t;
    t.setEnableRegulator(false);
    EXPECT_EQ(failure([&] { t.connect(); }), cannotConnect);
    EXPECT_EQ(t.attempts, 3);
    EXPECT_EQ(t.events, (std::vector<std::string> { "rst 0", "rst 1", "rst 0", "rst 1", "close" }));
    EXPECT_FALSE(t.isConnected());
}

TEST(OwnDriverTarget, SilentTapGetsFourAttemptsWithTheRegulatorTheLastAfterAPowerCycle)
{
    ModelTarget t;
    EXPECT_TRUE(t.enableRegulator());
    SignalLog log(t);
    EXPECT_EQ(failure([&] { t.connect(); }), cannotConnect);
    EXPECT_EQ(t.attempts, 4);
    EXPECT_EQ(t.events,
        (std::vector<std::string> {
            "power 1", "rst 0", "rst 1", "rst 0", "rst 1", "power 0", "power 1", "close" }));
    const auto progress = log.linesOf("progress");
    ASSERT_EQ(progress.size(), 12u);
    EXPECT_EQ(progress.front(), "progress 0/10 Power cycling target");
    EXPECT_EQ(progress.back(), "progress 10");
}

TEST(OwnDriverTarget, AnsweringTapWithUnreadableIdentification)
{
    ModelTarget t;
    t.setEnableRegulator(false);
    t.tap.irCapture = 0x89;
    // Every capture of the control signals says "instruction fetch, synchronised".
    t.tap.respond = [](uint8_t ir, int, int) { return ir == 0x14 ? 0x0280u : 0u; };
    t.setIdentify(false);
    // No project names a device: the device is unknown, and the transport is closed.
    EXPECT_EQ(failure([&] { t.connect(); }), "Unknown MSP430 device");
    EXPECT_EQ(t.attempts, 1);
    EXPECT_EQ(t.events.back(), "close");
}

TEST(UsbJorvixTarget, AdapterSelection)
{
    const UsbBusAccess saved = usbBusAccess();
    std::vector<platform::UsbDeviceInfo> present;
    std::vector<std::string> opened;
    usbBusAccess().list = [&] { return present; };
    usbBusAccess().open = [&](const std::string& path, platform::UsbOpenError& error) {
        opened.push_back(path);
        error = platform::UsbOpenError::CannotOpen;
        return std::unique_ptr<platform::UsbPipes>();
    };
    MSP430USBJorvixTargetInterface t;
    EXPECT_EQ(failure([&] { t.connect(); }), "No USB Jorvixs are connected.");
    present.push_back({ 0x1234, 1, "S0", "/dev/bus/usb/001/002", "Other" });
    EXPECT_EQ(failure([&] { t.connect(); }), "No USB Jorvixs are connected.");
    EXPECT_TRUE(opened.empty());

    present.push_back({ uint16_t(jorvixVendorId), 3, "S1", "/dev/bus/usb/001/003", "Jorvix" });
    present.push_back({ uint16_t(jorvixVendorId), 5, "S2", "/dev/bus/usb/001/004", "Jorvix" });
    // The adapter with product 3 is skipped; the one with product 5 fails to open.
    EXPECT_EQ(failure([&] { t.connect(); }), "No USB Jorvixs are connected.");
    EXPECT_EQ(opened, (std::vector<std::string> { "/dev/bus/usb/001/004" }));

    t.setConnectToSerialNumber(QStringLiteral("X9"));
    EXPECT_EQ(failure([&] { t.connect(); }),
        "No USB Jorvixs are connected that have the serial number \"X9\".");
    EXPECT_TRUE(t.operatingVoltageText().isEmpty());
    usbBusAccess() = saved;
}

TEST(ParallelPortTarget, OpenFailuresNameTheDriversReason)
{
    QTemporaryDir folder;
    const std::string saved = platform::FetDriver::devicePath();
    platform::FetDriver::devicePath() = folder.path().toStdString();
    MSP430ParallelPortFETTargetInterface t;
    EXPECT_EQ(t.portName(), QStringLiteral("LPT1"));
    t.setPortName(QStringLiteral("LPT12345678"));
    EXPECT_EQ(
        failure([&] { t.connect(); }), "Cannot open target interface: open argument too long");
    platform::FetDriver::devicePath() = folder.filePath(QStringLiteral("absent")).toStdString();
    t.setPortName(QStringLiteral("LPT1"));
    EXPECT_EQ(failure([&] { t.connect(); }),
        "Cannot open target interface: cannot open FET device driver");
    EXPECT_FALSE(t.isConnected());
    platform::FetDriver::devicePath() = saved;
}

namespace {

// A connected own-driver target whose memory entries are recorded.
class MemoryTarget : public ModelTarget {
public:
    MemoryTarget()
    {
        Msp430dDriver* d = driverTable();
        memory = this;
        d->enterDebugState = [](Msp430dDriver*, uint32_t*, int, uint16_t*) { return 1; };
        d->leaveDebugState = [](Msp430dDriver*, const uint32_t*, int, const uint16_t*) {
            memory->log.push_back("leave");
            return 1;
        };
        d->readWords = [](Msp430dDriver*, uint16_t a, uint16_t n, uint16_t* w) {
            memory->log.push_back("readWords " + JtagTapModel::hex(a) + " " + std::to_string(n));
            for (uint16_t i = 0; i < n; ++i)
                w[i] = memory->words[uint16_t(a + 2 * i)];
            return 1;
        };
        d->writeWords = [](Msp430dDriver*, uint16_t a, uint16_t n, const uint16_t* w) {
            memory->log.push_back("writeWords " + JtagTapModel::hex(a) + " " + std::to_string(n));
            for (uint16_t i = 0; i < n; ++i)
                memory->words[uint16_t(a + 2 * i)] = w[i];
            return 1;
        };
        d->readBytes = [](Msp430dDriver*, uint16_t a, uint16_t n, uint8_t* b) {
            memory->log.push_back("readBytes " + JtagTapModel::hex(a) + " " + std::to_string(n));
            std::fill(b, b + n, 0x5A);
            return 1;
        };
        d->writeBytes = [](Msp430dDriver*, uint16_t a, uint16_t n, const uint8_t*) {
            memory->log.push_back("writeBytes " + JtagTapModel::hex(a) + " " + std::to_string(n));
            return 0; // the adapter refuses
        };
        setUpDevice(QStringLiteral("MSP430F149"));
    }

    static inline MemoryTarget* memory = nullptr;
    std::vector<std::string> log;
    std::map<uint16_t, uint16_t> words;
};

} // namespace

TEST(OwnDriverTarget, WatchdogWordStaysWithTheDebugger)
{
    MemoryTarget t;
    const uint16_t values[3] = { 0x1111, 0x5A08, 0x3333 };
    t.writeUint16s(0x011E, 3, values);
    EXPECT_EQ(
        t.log, (std::vector<std::string> { "writeWords 011E 1", "writeWords 0122 1", "leave" }));
    EXPECT_EQ(t.words.count(0x0120), 0u);
    uint16_t back[3] = {};
    t.readUint16s(0x011E, 3, back);
    EXPECT_EQ(back[0], 0x1111);
    EXPECT_EQ(back[1], 0x5A08);
    EXPECT_EQ(back[2], 0x3333);
}

TEST(OwnDriverTarget, BytePeripheralsAreReadBytewise)
{
    MemoryTarget t;
    uint8_t out[6] = {};
    t.readBytes(0x00FE, 6, out);
    EXPECT_EQ(t.log,
        (std::vector<std::string> { "readBytes 00FE 2", "leave", "readWords 0100 2", "leave" }));
    EXPECT_EQ(out[0], 0x5A);

    t.log.clear();
    const uint8_t data[1] = { 1 };
    EXPECT_EQ(failure([&] { t.writeBytes(0x0021, 1, data); }),
        "Memory write failed in range 0x0021 - 0x0021");
}

TEST(OwnDriverTarget, FreeRunWithReleasedJtagReconnectsBeforeTheNextAccess)
{
    MemoryTarget t;
    t.setReleaseJTAG(true);
    t.start(0, true);
    EXPECT_EQ(t.events.back(), "close");
    t.log.clear();
    uint8_t out[2] = {};
    t.readBytes(0x0200, 2, out);
    EXPECT_EQ(t.events.back(), "reconnect");
    EXPECT_EQ(t.log, (std::vector<std::string> { "readWords 0200 1", "leave" }));
    // Reconnected once; later accesses go straight on.
    t.readBytes(0x0200, 2, out);
    EXPECT_EQ(std::count(t.events.begin(), t.events.end(), "reconnect"), 1);
}
