/*
 * Builds object files through the fixture's helpers, loads them back and checks which bytes the
 * loader offers at which addresses. Sections and their items are added first, then write() yields
 * what ZelkLoadFile opens. Program runs are expected in list() and EEPROM runs in list2().
 */
#include "ExecutableFixture.h"

#include "core/HException.h"
#include "objfmt/ZelkLoadFile.h"

namespace {

// Holds copies of a section's name, address and bytes, so whole lists compare by value instead of
// by pointer.
struct LoadRun {
    std::string name;
    uint32_t address;
    std::vector<uint8_t> bytes;
    bool operator==(const LoadRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const LoadRun& r)
{
    // std::hex stays set on the stream, so the bytes after the address print in hexadecimal too.
    os << r.name << '@' << std::hex << r.address << '[';
    for (uint8_t b : r.bytes)
        os << ' ' << int(b);
    return os << " ]";
}

std::vector<LoadRun> runs(const LoadFileSections::List& list)
{
    std::vector<LoadRun> result;
    for (const LoadFileSectionInterface* s : list)
        result.push_back(
            { s->name(), s->address(), std::vector<uint8_t>(s->data(), s->data() + s->size()) });
    return result;
}

class ZelkLoadFileTest : public ExecutableFixture { };

TEST_F(ZelkLoadFileTest, LoadableSectionsBecomeContiguousRuns)
{
    ZelkSection* code = section("CODE", codeSection);
    bytes(code, 0xF000, { 1, 2, 3 });
    // A label has no bytes and must not split the run: 0xF000 plus 3 bytes is 0xF003, where the
    // next item joins on.
    label(code, 0xF003);
    bytes(code, 0xF003, { 4 });
    // A gap: the same section goes on in a second run.
    bytes(code, 0xF100, { 5, 6 });
    ZelkSection* vectors = section("INTVEC", constSection);
    bytes(vectors, 0xFFFE, { 0x00, 0xF0 });
    ZelkSection* ee = section("EEDATA", eepromSection);
    bytes(ee, 0x10, { 9 });
    ZelkSection* notLoaded = section("UDATA0", 3);
    fill(notLoaded, 0x200, 16, 0);
    // With only a label the section has no bytes, so no run is expected for it.
    ZelkSection* empty = section("CONST", constSection);
    label(empty, 0xE000);

    ZelkLoadFile file(write());
    EXPECT_TRUE(file.hasStartAddress());
    EXPECT_TRUE(file.hasAddresses());
    EXPECT_EQ(file.startAddress(), 0xF000u);
    ASSERT_NE(file.module(), nullptr);
    // The file carries its own addresses, so neither setter may change the start address.
    file.setStartAddress(0x1234);
    file.setLoadAddress(0x4000);
    EXPECT_EQ(file.startAddress(), 0xF000u);

    LoadFileSections& s = file.sections();
    EXPECT_EQ(runs(s.list()),
        (std::vector<LoadRun> { { "CODE", 0xF000, { 1, 2, 3, 4 } }, { "CODE", 0xF100, { 5, 6 } },
            { "INTVEC", 0xFFFE, { 0x00, 0xF0 } } }));
    EXPECT_EQ(runs(s.list2()), (std::vector<LoadRun> { { "EEDATA", 0x10, { 9 } } }));
    // Three bytes from 0xF001 end at 0xF003, the run's last byte; a fourth would need 0xF004,
    // which no run holds.
    ASSERT_NE(s.find(0xF001, 3), nullptr);
    EXPECT_EQ(s.find(0xF001, 4), nullptr);
}

TEST_F(ZelkLoadFileTest, FillItemsGiveTheirBytes)
{
    ZelkSection* data = section("IDATA0", dataSection);
    fill(data, 0x200, 5, 0xAA);
    ZelkLoadFile file(write());
    EXPECT_EQ(file.startAddress(), 0x200u);
    EXPECT_EQ(runs(file.sections().list()),
        (std::vector<LoadRun> { { "IDATA0", 0x200, { 0xAA, 0xAA, 0xAA, 0xAA, 0xAA } } }));
}

TEST_F(ZelkLoadFileTest, NothingLoadable)
{
    fill(section("UDATA0", 3), 0x200, 4, 0);
    ZelkSection* ee = section("EEDATA", eepromSection);
    bytes(ee, 0x10, { 1 });
    ZelkLoadFile file(write());
    // Only EEPROM is loadable: it does not give the start address.
    EXPECT_EQ(file.startAddress(), 0xFFFFFFFFu);
    EXPECT_TRUE(file.sections().list().empty());
    EXPECT_EQ(file.sections().list2().size(), 1u);
}

TEST_F(ZelkLoadFileTest, ExecutableWithoutLoadableSections)
{
    fill(section("UDATA0", 3), 0x200, 4, 0);
    // The second argument decides, not the name: this CODE section has bytes but gives no run.
    bytes(section("CODE", 1), 0xF000, { 1, 2 });
    ZelkLoadFile file(write());
    EXPECT_EQ(file.startAddress(), 0xFFFFFFFFu);
    EXPECT_TRUE(file.sections().list().empty());
    EXPECT_TRUE(file.sections().list2().empty());
}

TEST_F(ZelkLoadFileTest, UnreadableFileThrows)
{
    EXPECT_THROW(ZelkLoadFile(Path(dir.path() + "/missing.hzx")), HException);
    const QString damaged = dir.path() + "/damaged.hzx";
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The explicit length is needed because the first byte is zero, which would end a C string at
    // once.
    f.write("\x00\x26\x01\x1e", 4);
    f.close();
    EXPECT_THROW(ZelkLoadFile { Path(damaged) }, HException);
}

TEST_F(ZelkLoadFileTest, ImplausiblyLargeSectionIsRefused)
{
    fill(section("CODE", codeSection), 0x4000, 0x7FFFFFFF, 0xFF);
    ZelkLoadFile file(write());
    try {
        // The constructor has already succeeded outside the try block; the refusal is expected
        // only when the sections are requested.
        file.sections();
        FAIL() << "no error";
    } catch (const HException& e) {
        EXPECT_NE(e.message.find("bad object file"), std::string::npos) << e.message;
    }
}

} // namespace
