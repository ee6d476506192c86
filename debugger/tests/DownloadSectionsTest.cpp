/*
 * Checks how downloadSections turns the placed bytes of a section into memory transfers and
 * progress reports. TransferTarget hands out one TransferMemory as both program and data memory;
 * that memory records the address and count of each successful downloadBytes call and keeps the
 * bytes, while the target turns its progress signal into strings. The tests place bytes in a
 * section through the fixture, run the download and compare these records with the expected ones.
 * The records grow until they are cleared, so a test clears them before a later download whose
 * exact record it compares.
 */
#include "objfmt/tests/ExecutableFixture.h"

#include "core/HException.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"
#include "target/interfaces/ZelkSectionDownload.h"

#include <cstring>
#include <map>

namespace {

// A program memory that keeps every transfer and its bytes.
class TransferMemory : public TargetMemoryInterface {
public:
    TransferMemory()
        : TargetMemoryInterface(false, 2, false)
    {
    }
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override
    {
        // Keyed by address, the map also tells which addresses were never written, which a zeroed
        // array could not.
        for (uint32_t i = 0; i < count; ++i)
            bytes[address + i] = data[i];
    }
    void readBytes(uint32_t, uint32_t count, uint8_t* out) override { std::memset(out, 0, count); }
    void downloadBytes(uint32_t address, uint32_t count, const uint8_t* data) override
    {
        // Throwing before push_back keeps a failed write out of the record.
        if (failing)
            throw HException("write failed");
        transfers.push_back({ address, count });
        writeBytes(address, count, data);
    }
    // Read from the field at each call, so a test can change the limit between downloads on the
    // same target.
    uint32_t transferBlockSize() const override { return maximum; }

    uint32_t maximum = noLimit;
    bool failing = false;
    std::vector<std::pair<uint32_t, uint32_t>> transfers;
    std::map<uint32_t, uint8_t> bytes;
};

class TransferTarget : public TargetInterface {
public:
    TransferTarget()
        : TargetInterface(0, nullptr, "Transfer Target")
    {
        // The texts may be null, and a std::string must not be built from null, so a dash takes
        // their place: 4 bytes done with no texts reads "4 -1 - -".
        QObject::connect(this, &TargetInterface::progress, this,
            [this](int done, int total, const char* task, const char* unit) {
                reports.push_back(std::to_string(done) + " " + std::to_string(total) + " "
                    + (task ? task : "-") + " " + (unit ? unit : "-"));
            });
    }
    void connect() override { }
    void disconnect() override { }
    bool isConnected() const override { return true; }
    TargetMemoryInterface* programMemoryInterface() override { return &memory; }
    TargetMemoryInterface* dataMemoryInterface() override { return &memory; }
    bool reset(bool) override { return true; }
    void go() override { }
    void start(uint32_t, bool) override { }
    void step() override { }
    bool waitForStop(int, int, int) override { return true; }

    TransferMemory memory;
    std::vector<std::string> reports;
};

using Transfers = std::vector<std::pair<uint32_t, uint32_t>>;

class DownloadSectionsTest : public ExecutableFixture {
protected:
    TransferTarget target;
};

TEST_F(DownloadSectionsTest, ConsecutiveItemsShareOneTransferAndGapsSplit)
{
    ZelkSection* together = section("INFO", constSection);
    bytes(together, 0x1100, { 1, 2, 3, 4 });
    bytes(together, 0x1104, { 5, 6, 7, 8 });
    downloadSections(target, *together);
    // The first item ends at 0x1100 + 4 = 0x1104, where the second starts, so both go out as one
    // run of 8 bytes.
    EXPECT_EQ(target.memory.transfers, (Transfers { { 0x1100, 8 } }));
    EXPECT_EQ(target.memory.bytes[0x1107], 8);
    // Only the opening report carries a total and texts; the later one gives the bytes done so far
    // and -1.
    EXPECT_EQ(target.reports,
        (std::vector<std::string> { "0 8 Programming 8 bytes of INFO bytes", "8 -1 - -" }));

    target.memory.transfers.clear();
    // The first section wrote 0x1104, so the check below that the gap stays unwritten needs an
    // empty map.
    target.memory.bytes.clear();
    target.reports.clear();
    ZelkSection* apart = section("CODE", codeSection);
    bytes(apart, 0x1100, { 1, 2, 3, 4 });
    bytes(apart, 0x1200, { 5, 6, 7, 8 });
    downloadSections(target, *apart);
    EXPECT_EQ(target.memory.transfers, (Transfers { { 0x1100, 4 }, { 0x1200, 4 } }));
    // The gap itself is never written.
    EXPECT_EQ(target.memory.bytes.count(0x1104), 0u);
    // The text names the span with its gap, 0x1204 - 0x1100 = 260, while the total of 8 and the
    // later reports count only the bytes sent.
    EXPECT_EQ(target.reports,
        (std::vector<std::string> {
            "0 8 Programming 260 bytes of CODE bytes", "4 -1 - -", "8 -1 - -" }));
}

TEST_F(DownloadSectionsTest, BlocksFollowTheTransferSize)
{
    struct Case {
        uint32_t maximum;
        Transfers expected;
    };
    // A limit of 1026 gives the same 1024-byte blocks as 1024. The last block takes the rest, 2500
    // - 2 * 1024 = 452 bytes at 0x4800. The list for 3 stays empty because that case is checked by
    // its count and last block.
    const Case cases[] = {
        { 1024, { { 0x4000, 1024 }, { 0x4400, 1024 }, { 0x4800, 452 } } },
        { 1026, { { 0x4000, 1024 }, { 0x4400, 1024 }, { 0x4800, 452 } } },
        { TargetMemoryInterface::noLimit, { { 0x4000, 2500 } } },
        { 3, {} },
    };
    ZelkSection* code = section("CODE", codeSection);
    fill(code, 0x4000, 2500, 0x55);
    for (const Case& c : cases) {
        target.memory.transfers.clear();
        target.reports.clear();
        target.memory.maximum = c.maximum;
        downloadSections(target, *code);
        if (c.maximum == 3) {
            // A memory that takes only three bytes at once gets three-byte blocks.
            ASSERT_EQ(target.memory.transfers.size(), 834u);
            // 833 blocks of three bytes cover 2499, which leaves one byte at 0x4000 + 2499 =
            // 0x49C3.
            EXPECT_EQ(target.memory.transfers.back(), (std::pair<uint32_t, uint32_t>(0x49C3, 1)));
        } else {
            EXPECT_EQ(target.memory.transfers, c.expected) << c.maximum;
            // One opening report, then one after each transfer.
            EXPECT_EQ(target.reports.size(), c.expected.size() + 1) << c.maximum;
        }
        EXPECT_EQ(target.reports.back(), "2500 -1 - -");
    }
    // More than 8192 bytes at once are never sent.
    ZelkSection* big = section("BIG", codeSection);
    fill(big, 0x0, 20000, 1);
    target.memory.maximum = TargetMemoryInterface::noLimit;
    target.memory.transfers.clear();
    downloadSections(target, *big);
    EXPECT_EQ(
        target.memory.transfers, (Transfers { { 0, 8192 }, { 8192, 8192 }, { 16384, 3616 } }));
}

TEST_F(DownloadSectionsTest, EdgesOfPlacement)
{
    ZelkSection* one = section("ONE", codeSection);
    bytes(one, 0x2000, { 0x7F });
    downloadSections(target, *one);
    EXPECT_EQ(target.memory.transfers, (Transfers { { 0x2000, 1 } }));

    target.memory.transfers.clear();
    target.reports.clear();
    ZelkSection* unplaced = section("NONE", codeSection);
    // Both starts are negative as int32_t, -1 and the lowest value. Neither section may cause a
    // transfer or even the opening report, so nothing is cleared between the two downloads.
    fill(unplaced, -1, 10, 0);
    downloadSections(target, *unplaced);
    ZelkSection* negative = section("NEG", codeSection);
    fill(negative, int32_t(0x80000000u), 2, 0);
    downloadSections(target, *negative);
    EXPECT_TRUE(target.memory.transfers.empty());
    EXPECT_TRUE(target.reports.empty());
}

TEST_F(DownloadSectionsTest, MemoryErrorsPassOn)
{
    ZelkSection* code = section("CODE", codeSection);
    bytes(code, 0xF000, { 1, 2 });
    target.memory.failing = true;
    EXPECT_THROW(downloadSections(target, *code), HException);
}

} // namespace
