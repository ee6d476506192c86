/*
 * Tests how listing items turn into text, bytes and addresses, and how sections and .INIT items
 * build on them. The usual path is to create an item, add it to a section, give it an address and
 * compute its bytes; the section then measures its extent from its items and copies their bytes
 * into an image. A .INIT item takes its bytes from the image of another section, so many tests
 * concern cycles, size limits and stale measurements. The extent is remembered between calls,
 * which is why the way a change is made matters. The last tests compare the kind tags behind
 * zelkCast with dynamic_cast.
 */
#include "ModelFixture.h"
#include "core/HException.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkMSP430Insn.h"

#include <cstring>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

class ItemTest : public ModelTest {
protected:
    // GoogleTest builds a new fixture object for each test, so items added here do not leak into
    // the next test's extent.
    ZelkSection* section = new ZelkSection(name("DATA"));

    // Returns the item with its own type, so a call such as byteCount() can be chained. The item
    // joins the section first, so setAddress changes an item that the section already holds.
    template <class Item> Item* placed(Item* item, int32_t address)
    {
        section->addInsn(item);
        item->setAddress(address);
        return item;
    }
    // Two upper-case digits per byte, in item order. Data items need computeBytes() before this,
    // while fills and spaces answer byteAt() without it.
    static std::string bytesOf(ZelkInsn* item)
    {
        std::string text;
        for (int32_t i = 0; i < item->byteCount(); ++i) {
            // Room for two digits and the terminating zero.
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%02X", item->byteAt(i));
            text += buffer;
        }
        return text;
    }
};

TEST_F(ItemTest, ListingTexts)
{
    ZelkSymbol* s = symbol("s");
    // The value makes LOCAL list as "s @ 4"; the symbol t further down has none and lists by name
    // alone.
    s->setValue(constant(4));
    auto* label = new ZelkMarker;
    label->objectName = name("here");
    section->addInsn(label);
    label->setAddress(65); // a printable value, but an address: no comment

    // Constants below 16 list in decimal and larger ones in hex: 15 stays 15, 31 becomes 0x1f. The
    // counts of ORG and .FILL stay decimal. A one-byte constant gets its character as a comment
    // from 32 up, but not at 31 or 127. Sizes 1, 2 and 4 have their own mnemonics, and size 3
    // falls back to DC3.
    const std::pair<ZelkInsn*, const char*> cases[] = {
        { new ZelkDefBytesInsn(constant(65), 1), "\tDB\t0x41\t// A" },
        { new ZelkDefBytesInsn(constant(32), 1), "\tDB\t0x20\t//  " },
        { new ZelkDefBytesInsn(constant(31), 1), "\tDB\t0x1f" },
        { new ZelkDefBytesInsn(constant(15), 1), "\tDB\t15" },
        { new ZelkDefBytesInsn(constant(127), 1), "\tDB\t0x7f" },
        { new ZelkDefBytesInsn(
              new ZelkBinaryExpr(opAdd, new ZelkMarkerExpr(label), constant(0)), 1),
            "\tDB\there + 0" },
        { new ZelkDefBytesInsn(ref(s), 2), "\tDW\ts" },
        { new ZelkDefBytesInsn(ref(s), 4), "\tDL\ts" },
        { new ZelkDefBytesInsn(ref(s), 3), "\tDC3\ts" },
        { new ZelkDefAddrInsn(ref(s)), "\tDA\ts" },
        { new ZelkAlignInsn(4), "\t.ALIGN\tBYTE[4]" },
        { new ZelkOriginInsn(4096), "\tORG\t4096" },
        { new ZelkFillInsn(3, 0x1FF), "\t.FILL\t3, 511" },
        { new ZelkSpaceInsn(constant(16)), "\t.SPACE\t0x10" },
        { new ZelkLinkIf(ref(s)), "\tLINKIF\ts" },
        { new ZelkEndLinkIf, "\tENDLINKIF" },
        { new ZelkLocalInsn(ref(s)), "\tLOCAL\ts @ 4" },
        { new ZelkLocalInsn(ref(symbol("t"))), "\tLOCAL\tt" },
        { new ZelkInitInsn(name("IDATA0")), "\t.INIT\t\"IDATA0\"" },
        { label, "here" },
        { new ZelkFilename(name("a.s")), "" },
    };
    for (const auto& [item, text] : cases)
        EXPECT_EQ(item->listingText(), text);
}

TEST_F(ItemTest, ListingLines)
{
    // Bytes list in memory order, low byte first, so 0x1234 shows as 3412. Addresses take at least
    // four digits, and 0x12345 takes five.
    auto* word = placed(new ZelkDefBytesInsn(constant(0x1234), 2), 0x1A);
    word->computeBytes();
    EXPECT_EQ(word->listingLine(), "001A\t3412\t\tDW\t0x1234");
    // Eight byte digits fill their column, so one tab fewer follows them than after the two or
    // four digits of the shorter items.
    auto* longWord = placed(new ZelkDefBytesInsn(constant(0x12345678), 4), 0x1C);
    longWord->computeBytes();
    EXPECT_EQ(longWord->listingLine(), "001C\t78563412\tDL\t0x12345678");
    auto* wide = placed(new ZelkDefBytesInsn(constant(0x12), 1), 0x12345);
    wide->computeBytes();
    EXPECT_EQ(wide->listingLine(), "12345\t12\t\tDB\t0x12");

    // Items whose bytes are made up on request list without address and bytes.
    EXPECT_EQ(placed(new ZelkFillInsn(3, 0x1FF), 0x20)->listingLine(), "\t\t.FILL\t3, 511");
    EXPECT_EQ(placed(new ZelkAlignInsn(8), 0x23)->listingLine(), "\t\t.ALIGN\tBYTE[8]");
    EXPECT_EQ(placed(new ZelkSpaceInsn(constant(4)), 0x28)->listingLine(), "\t\t.SPACE\t4");

    // Neither in a section nor given an address, the item lists the 32-bit pattern of -1 as its
    // address, yet its bytes still show.
    auto* unplaced = new ZelkDefBytesInsn(constant(1), 1);
    unplaced->computeBytes();
    EXPECT_EQ(unplaced->addressText(), "FFFFFFFF");
    EXPECT_EQ(unplaced->listingLine(), "FFFFFFFF\t01\t\tDB\t1");
}

TEST_F(ItemTest, DataBytes)
{
    // Values are stored low byte first and cut to the item's size: 0x1122334455 in four bytes
    // gives 55 44 33 22, and the two-byte address 0x12345 gives 45 23. A fill uses the low byte of
    // its value, so 0x1FF repeats FF. A symbol without a value gives zeros instead of failing.
    const struct {
        ZelkInsn* item;
        const char* bytes;
    } cases[] = {
        { new ZelkDefBytesInsn(constant(-1), 1), "FF" },
        { new ZelkDefBytesInsn(constant(0x1234), 2), "3412" },
        { new ZelkDefBytesInsn(constant(0x123456), 3), "563412" },
        { new ZelkDefBytesInsn(constant(0x1122334455), 4), "55443322" },
        { new ZelkDefAddrInsn(constant(0x12345)), "4523" },
        { new ZelkDefBytesInsn(ref(symbol("undefined")), 2), "0000" },
        { new ZelkFillInsn(3, 0x1FF), "FFFFFF" },
        { new ZelkSpaceInsn(constant(2)), "0000" },
    };
    for (const auto& c : cases) {
        c.item->computeBytes();
        EXPECT_EQ(bytesOf(c.item), c.bytes);
    }
    // Computing again starts from an empty buffer.
    cases[1].item->computeBytes();
    // Appending to the earlier bytes would give 4 here.
    EXPECT_EQ(cases[1].item->heldByteCount, 2);
}

// Works on the buffer directly, through appendByte() and putValueBytes(), to cover growth and both
// byte orders.
TEST_F(ItemTest, ByteBufferGrowsByDoubling)
{
    auto* item = new ZelkDefBytesInsn(constant(0), 1);
    for (int i = 0; i < 7; ++i)
        item->appendByte(static_cast<unsigned char>(i));
    EXPECT_EQ(item->byteCapacity, 8);
    // The eighth byte would fit in a capacity of 8, yet the buffer has already doubled once it is
    // in. The loop below then checks that growing kept the bytes and their order.
    item->appendByte(7);
    EXPECT_EQ(item->byteCapacity, 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(item->byteAt(i), i);
    // Setting the count to 0 makes the next write start at index 0.
    item->heldByteCount = 0;
    // Low byte first, and wider than the 32-bit value: 44 33 22 11, then zeros up to six bytes.
    item->putValueBytes(0x11223344, 6, false);
    EXPECT_EQ(bytesOf(item).substr(0, 2), "44");
    EXPECT_EQ(item->heldByteCount, 6);
    EXPECT_EQ(item->byteAt(3), 0x11);
    EXPECT_EQ(item->byteAt(4), 0);
    item->heldByteCount = 0;
    // With true the high byte comes first, and three bytes keep the low part of the value: 22 33
    // 44.
    item->putValueBytes(0x11223344, 3, true);
    EXPECT_EQ(item->byteAt(0), 0x22);
    EXPECT_EQ(item->byteAt(2), 0x44);
    // Five bytes in this order are not written at all. The count still stands at 3 from the call
    // above, so an accepted write would make it 8.
    item->putValueBytes(0x11223344, 5, true);
    EXPECT_EQ(item->heldByteCount, 3);
}

TEST_F(ItemTest, AlignmentPadding)
{
    // Padding runs to the next multiple: 0x1002 needs two bytes to reach 0x1004, and 0x1001 needs
    // fifteen to reach 0x1010. An address already on a multiple needs none. Without an address, or
    // with an alignment of 0, the count is 0 as well.
    EXPECT_EQ(placed(new ZelkAlignInsn(4), 0x1002)->byteCount(), 2);
    EXPECT_EQ(placed(new ZelkAlignInsn(4), 0x1004)->byteCount(), 0);
    EXPECT_EQ((new ZelkAlignInsn(4))->byteCount(), 0);
    EXPECT_EQ(placed(new ZelkAlignInsn(0), 0x1003)->byteCount(), 0);
    EXPECT_EQ(placed(new ZelkAlignInsn(16), 0x1001)->byteCount(), 15);
}

TEST_F(ItemTest, UnnamedMarkersAreNumberedOnFirstListing)
{
    auto* first = new ZelkMarker;
    auto* second = new ZelkMarker;
    // Expected numbers are relative to the context's counter, so the test does not depend on what
    // was listed before it.
    const int32_t start = currentLinkContext().listingLabelCounter;
    EXPECT_EQ(first->listingText(), "@" + std::to_string(start));
    EXPECT_EQ(second->listingText(), "@" + std::to_string(start + 1));
    // A marker keeps the number it got at its first listing, so asking again takes no new one:
    // three listings move the counter by two. An expression that refers to the marker shows the
    // same number.
    EXPECT_EQ(first->listingText(), "@" + std::to_string(start));
    EXPECT_EQ(currentLinkContext().listingLabelCounter, start + 2);
    EXPECT_EQ((new ZelkMarkerExpr(second))->text(), "@" + std::to_string(start + 1));
}

// Follows one section from unplaced to placed, since its size means something different in the two
// states.
TEST_F(ItemTest, SectionExtent)
{
    auto* a = new ZelkDefBytesInsn(constant(0x04030201), 4);
    auto* b = new ZelkDefBytesInsn(constant(0x0605), 2);
    section->addInsn(a);
    section->addInsn(b);
    EXPECT_EQ(section->size(), 6u); // nothing placed: the sum of the items
    // While no item has an address, -1 stands for both ends of the extent.
    EXPECT_EQ(section->lowestAddress, -1);
    EXPECT_EQ(section->highestAddress, -1);

    a->setAddress(0x1000);
    b->setAddress(0x1010);
    a->computeBytes();
    b->computeBytes();
    // Placing the items changes the extent.
    EXPECT_EQ(section->size(), 0x12u);
    EXPECT_EQ(section->lowestAddress, 0x1000);
    EXPECT_EQ(section->highestAddress, 0x1011);
    // The buffer must be as large as the measured extent. Its 0xEE bytes show which positions
    // fillImage() leaves alone: the gap between the items, from offset 4 to 0xF, is not cleared.
    unsigned char image[0x12];
    std::memset(image, 0xEE, sizeof image);
    section->fillImage(image);
    EXPECT_EQ(image[0], 1);
    EXPECT_EQ(image[3], 4);
    EXPECT_EQ(image[4], 0xEE);
    EXPECT_EQ(image[0x10], 5);
    EXPECT_EQ(image[0x11], 6);
}

TEST_F(ItemTest, TheExtentFollowsTheModelsChanges)
{
    auto* a = placed(new ZelkDefBytesInsn(constant(0x0201), 2), 0x1000);
    ASSERT_EQ(section->size(), 2u);

    // The changes build on one another, so their order matters. The first one also sets fill,
    // which the second one uses.
    struct Change {
        const char* what;
        std::function<void()> change;
        uint32_t size;
    };
    ZelkFillInsn* fill = nullptr;
    // With the fill at 0x100E the extent is 0x1000 to 0x100F, 0x10 bytes; moving the other item to
    // 0xFF0 makes it 0x20. Once some item is placed, an unplaced one no longer counts, so the
    // eight added bytes change nothing.
    const Change changes[] = {
        { "an added placed item", [&] { fill = placed(new ZelkFillInsn(2, 0), 0x1002); }, 4 },
        { "an item moved", [&] { fill->setAddress(0x100E); }, 0x10 },
        { "an item moved in front", [&] { a->setAddress(0xFF0); }, 0x20 },
        { "an unplaced item added", [&] { section->addInsn(new ZelkFillInsn(8, 0)); }, 0x20 },
    };
    for (const Change& change : changes) {
        change.change();
        EXPECT_EQ(section->size(), change.size) << change.what;
    }
    EXPECT_EQ(section->lowestAddress, 0xFF0);
    EXPECT_EQ(section->highestAddress, 0x100F);

    // A field written directly is not seen until the section is told.
    fill->count = 0x20;
    EXPECT_EQ(section->size(), 0x20u);
    section->invalidateExtent();
    // The fill now ends at 0x102D, and 0x102E - 0xFF0 is 0x3E.
    EXPECT_EQ(section->size(), 0x3Eu);
}

TEST_F(ItemTest, InitItemCopiesTheSectionImage)
{
    auto* module = new ZelkModule;
    ZelkSection* idata = module->newSection(name("IDATA0"));
    auto* value = new ZelkDefBytesInsn(constant(0xBEEF), 2);
    idata->addInsn(value);
    value->setAddress(0x200);
    value->computeBytes();

    // The item is tied to its section by name, looked up in the module it is given; it need not be
    // in a section itself.
    auto* init = new ZelkInitInsn(name("IDATA0"));
    init->module = module;
    EXPECT_EQ(init->byteCount(), 2);
    EXPECT_EQ(init->byteAt(0), 0xEF);
    EXPECT_EQ(init->byteAt(1), 0xBE);

    // The section grows after the image was made: the image is not refreshed, and bytes past
    // it read as 0 rather than whatever the pool holds next.
    std::memset(poolAllocate(64), 0xAA, 64);
    auto* more = new ZelkFillInsn(4, 0x55);
    idata->addInsn(more);
    more->setAddress(0x202);
    // The count follows the section, now 0x200 to 0x205, while the bytes still come from the
    // two-byte image made by the first byteAt().
    EXPECT_EQ(init->byteCount(), 6);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(init->byteAt(i), 0) << i;
    EXPECT_EQ(init->byteAt(-1), 0);

    // A name that no section of the module carries gives an empty item, not a failure.
    auto* missing = new ZelkInitInsn(name("NOWHERE"));
    missing->module = module;
    EXPECT_EQ(missing->byteCount(), 0);
    EXPECT_EQ(missing->byteAt(0), 0);
    releaseModulePool(module);
}

// The hook answers with the same section for whatever name it is asked. The item has no module
// here, so its three bytes can come only from the hook.
TEST_F(ItemTest, InitSectionHookResolvesTheSection)
{
    auto* hooked = new ZelkSection(name("ROM"));
    auto* fill = new ZelkFillInsn(3, 7);
    hooked->addInsn(fill);
    fill->setAddress(0);
    ZelkLinkContext context;
    // Declared after the context, so it is destroyed first and never outlives the context it
    // refers to.
    ZelkLinkContextScope current(context);
    context.initSectionHook = [hooked](const InternedString*) { return hooked; };
    auto* init = new ZelkInitInsn(name("anything"));
    EXPECT_EQ(init->byteCount(), 3);
    EXPECT_EQ(init->byteAt(2), 7);
}

TEST_F(ItemTest, AnImageThatHoldsItselfEnds)
{
    auto* module = new ZelkModule;
    ZelkSection* data = module->newSection(name("SELF"));
    auto* value = new ZelkDefBytesInsn(constant(0x11), 1);
    data->addInsn(value);
    value->setAddress(0x100);
    value->computeBytes();
    // The item lies in the very section it copies. Met again inside its own image it counts as
    // empty, so the image is the single byte 0x11 and the walk ends.
    auto* init = new ZelkInitInsn(name("SELF"));
    init->module = module;
    data->addInsn(init);
    init->setAddress(0x101);
    EXPECT_EQ(init->byteCount(), 1);
    EXPECT_EQ(init->byteAt(0), 0x11);
    releaseModulePool(module);
}

TEST_F(ItemTest, ImagesThatHoldOneAnotherEnd)
{
    // A initialises from B and B from A, and a third section from both.
    auto* module = new ZelkModule;
    ZelkSection* a = module->newSection(name("A"));
    ZelkSection* b = module->newSection(name("B"));
    // Each item is placed and computed before it gets its module. The parameter hides the
    // fixture's section member, so nothing here lands in DATA.
    auto item = [&](ZelkSection* section, ZelkInsn* insn, int32_t address) {
        section->addInsn(insn);
        insn->setAddress(address);
        insn->computeBytes();
        insn->module = module;
        return insn;
    };
    item(a, new ZelkDefBytesInsn(constant(0xA1), 1), 0x100);
    auto* aFromB = item(a, new ZelkInitInsn(name("B")), 0x101);
    item(b, new ZelkDefBytesInsn(constant(0xB1), 1), 0x200);
    auto* bFromA = item(b, new ZelkInitInsn(name("A")), 0x201);
    auto* fromA = new ZelkInitInsn(name("A"));
    fromA->module = module;

    // Each image holds its own byte and the other's, in which the cycle reads as empty.
    EXPECT_EQ(aFromB->byteCount(), 2);
    EXPECT_EQ(bFromA->byteCount(), 2);
    EXPECT_EQ(fromA->byteCount(), 2);
    EXPECT_EQ(fromA->byteAt(0), 0xA1);
    EXPECT_EQ(fromA->byteAt(1), 0xB1);
    EXPECT_EQ(aFromB->byteAt(0), 0xB1);
    EXPECT_EQ(bFromA->byteAt(0), 0xA1);
    releaseModulePool(module);
}

TEST_F(ItemTest, ManyImagesOfOneAnotherAreMeasuredOnce)
{
    // Each section initialises twice from the next one, and the last from the first: walked
    // naively, measuring the first would take 2^40 steps.
    auto* module = new ZelkModule;
    constexpr int count = 40;
    std::vector<ZelkSection*> sections;
    for (int i = 0; i < count; ++i)
        sections.push_back(module->newSection(internDecimal(i)));
    for (int i = 0; i < count; ++i) {
        // The byte is one more than the section's index, so the final image 1, 2, 3 and so on
        // shows the order in which the sections were visited.
        auto* value = new ZelkDefBytesInsn(constant(i + 1), 1);
        sections[i]->addInsn(value);
        value->setAddress(0);
        value->computeBytes();
        for (int copy = 0; copy < 2; ++copy) {
            auto* init = new ZelkInitInsn(internDecimal((i + 1) % count));
            init->module = module;
            sections[i]->addInsn(init);
            // Both copies sit at address 1 and so overlap: they double the work of a naive walk
            // but not the size of the section.
            init->setAddress(1);
        }
    }
    auto* first = new ZelkInitInsn(internDecimal(0));
    first->module = module;
    // Each section holds its byte, then the next section's image; the cycle reads as empty.
    EXPECT_EQ(first->byteCount(), count);
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(first->byteAt(i), i + 1) << i;
    releaseModulePool(module);
}

// An image may hold at most 0x100000 bytes, that is 1 MiB. The limit applies to the extent and not
// to the bytes held, and byteAt() and byteCount() both enforce it.
TEST_F(ItemTest, ImagesBeyondTheAddressSpaceAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::pair<uint32_t, int32_t>> fills; // count, address (-1: unplaced)
        int64_t size; // -1: refused
    };
    // The two unplaced fills add up to 0x100000010, which 32 bits would cut to a harmless-looking
    // 16, so the sum must be kept wider. The items 2 MiB apart hold four bytes between them but
    // span 0x200002.
    const Case cases[] = {
        { "a fill of 4 GiB", { { 0xFFFFFFFFu, 0 } }, -1 },
        { "a fill of 3 GiB", { { 0xC0000000u, 0x200 } }, -1 },
        { "one byte past 1 MiB", { { 0x100001u, 0 } }, -1 },
        { "placed items 2 MiB apart", { { 2, 0 }, { 2, 0x200000 } }, -1 },
        { "unplaced fills whose sum wraps", { { 0x80000000u, -1 }, { 0x80000010u, -1 } }, -1 },
        { "exactly 1 MiB", { { 0x100000u, 0 } }, 0x100000 },
        { "the whole 20-bit space in two", { { 0x80000u, 0 }, { 0x80000u, 0x80000 } }, 0x100000 },
        { "a small unplaced section", { { 3, -1 }, { 4, -1 } }, 7 },
    };
    for (const Case& c : cases) {
        auto* module = new ZelkModule;
        ZelkSection* data = module->newSection(name("HUGE"));
        for (const auto& [count, address] : c.fills) {
            auto* fill = new ZelkFillInsn(count, 0x5A);
            data->addInsn(fill);
            fill->setAddress(address);
        }
        auto* init = new ZelkInitInsn(name("HUGE"));
        init->module = module;
        if (c.size < 0) {
            try {
                init->byteAt(0);
                ADD_FAILURE() << c.what << ": no failure";
            } catch (const HException& e) {
                // A match at position 0 makes this a prefix test; the rest of the message is
                // checked for the limit alone.
                EXPECT_EQ(e.message.rfind(".INIT of section HUGE: ", 0), 0u) << e.message;
                EXPECT_NE(e.message.find("address space of 1048576 bytes"), std::string::npos)
                    << e.message;
            }
            EXPECT_THROW(init->byteCount(), HException) << c.what;
        } else {
            // The last byte of a placed fill is 0x5A. Unplaced items count towards the size, 3 + 4
            // = 7, but have no position in the image, so their bytes read as 0.
            EXPECT_EQ(init->byteCount(), c.size) << c.what;
            EXPECT_EQ(init->byteAt(static_cast<int32_t>(c.size) - 1),
                c.fills.front().second < 0 ? 0 : 0x5A)
                << c.what;
        }
        releaseModulePool(module);
    }
}

TEST_F(ItemTest, ARefusedImageCanBeMadeOnceTheSectionShrinks)
{
    auto* module = new ZelkModule;
    ZelkSection* data = module->newSection(name("D"));
    auto* fill = new ZelkFillInsn(0xFFFFFFFFu, 7);
    data->addInsn(fill);
    fill->setAddress(0x200);
    auto* init = new ZelkInitInsn(name("D"));
    init->module = module;
    // The refusal must not be remembered, or the smaller section below could never be read.
    EXPECT_THROW(init->byteAt(0), HException);
    fill->count = 3;
    // The count was written directly, so without this call the section would keep its old
    // measurement.
    data->invalidateExtent();
    EXPECT_EQ(init->byteCount(), 3);
    EXPECT_EQ(init->byteAt(2), 7);
    releaseModulePool(module);
}

namespace {

// Item classes of a tool's own: one takes the kind of the class it derives from, the
// other carries none.
class ToolMarker : public ZelkMarker { };

class KindlessItem : public ZelkInsn {
public:
    std::string listingText() override { return std::string(); }
    int32_t byteCount() override { return 0; }
    void computeBytes() override { }
    void encode(ZelkWriter&) override { }
};

// Takes dynamic_cast as the reference and checks the const and the non-const form of zelkCast
// against it. The pointers themselves are compared, so a match must also yield the same address.
template <class T> void expectCastsAgree(const std::vector<ZelkObject*>& objects)
{
    for (ZelkObject* object : objects) {
        // typeid on a dereferenced null pointer throws, so the null entry gets its name
        // separately.
        SCOPED_TRACE(
            std::string(object ? typeid(*object).name() : "null") + " as " + typeid(T).name());
        EXPECT_EQ(zelkCast<T>(object), dynamic_cast<T*>(object));
        EXPECT_EQ(
            zelkCast<T>(static_cast<const ZelkObject*>(object)), dynamic_cast<const T*>(object));
    }
}

} // namespace

// The kind tag answers every type test as dynamic_cast does, for each class of the
// model, its derived classes and a class that sets no kind.
TEST_F(ItemTest, KindTestsAgreeWithTheClassHierarchy)
{
    ZelkMarker* label = new ZelkMarker;
    auto* file = new ZelkFilename(name("f.s"));
    // Each object is tried against each type below, so mismatches are tested as well as matches. A
    // class missing from either list goes unchecked. The null entry must cast to null.
    const std::vector<ZelkObject*> objects = {
        new ZelkDefBytesInsn(constant(1), 1),
        new ZelkDefAddrInsn(constant(2)),
        new ZelkAlignInsn(2),
        new ZelkOriginInsn(4),
        new ZelkFillInsn(3, 7),
        new ZelkSpaceInsn(constant(2)),
        new ZelkLinkIf(constant(1)),
        new ZelkEndLinkIf,
        new ZelkLocalInsn(constant(1)),
        new ZelkInitInsn(name("DATA")),
        label,
        file,
        new ZelkLocus(3, file, locusKindItem),
        new ZelkResetLocusInsn,
        new ZelkMSP430Insn(0x4303, nullptr, nullptr),
        new ToolMarker,
        new KindlessItem,
        constant(5),
        new ZelkSymbolExpr(symbol("s")),
        new ZelkMarkerExpr(label),
        new ZelkRegisterExpr(4),
        new ZelkBinaryExpr(opAdd, constant(1), constant(2)),
        new ZelkString("text"),
        symbol("t"),
        section,
        nullptr,
    };
    expectCastsAgree<ZelkDefBytesInsn>(objects);
    expectCastsAgree<ZelkDefAddrInsn>(objects);
    expectCastsAgree<ZelkAlignInsn>(objects);
    expectCastsAgree<ZelkOriginInsn>(objects);
    expectCastsAgree<ZelkFillInsn>(objects);
    expectCastsAgree<ZelkSpaceInsn>(objects);
    expectCastsAgree<ZelkLinkIf>(objects);
    expectCastsAgree<ZelkEndLinkIf>(objects);
    expectCastsAgree<ZelkLocalInsn>(objects);
    expectCastsAgree<ZelkInitInsn>(objects);
    expectCastsAgree<ZelkMarker>(objects);
    expectCastsAgree<ZelkFilename>(objects);
    expectCastsAgree<ZelkLocus>(objects);
    expectCastsAgree<ZelkResetLocusInsn>(objects);
    // No object of exactly this class is in the list; ZelkMSP430Insn is there as a candidate for
    // it.
    expectCastsAgree<ZelkProcessorInsn>(objects);
    expectCastsAgree<ZelkMSP430Insn>(objects);
    expectCastsAgree<ZelkConstExpr>(objects);
    expectCastsAgree<ZelkSymbolExpr>(objects);
    expectCastsAgree<ZelkMarkerExpr>(objects);
    expectCastsAgree<ZelkRegisterExpr>(objects);
    expectCastsAgree<ZelkBinaryExpr>(objects);
    expectCastsAgree<ZelkString>(objects);
    expectCastsAgree<ZelkSymbol>(objects);
    expectCastsAgree<ZelkSection>(objects);
}

// An image is as large as the extent last measured: bytes of items that were changed
// behind the model's back and now reach outside it are left out, not written past it.
TEST_F(ItemTest, AnImageHoldsOnlyTheMeasuredExtent)
{
    placed(new ZelkDefBytesInsn(constant(0x0201), 2), 0x1000)->computeBytes();
    auto* fill = placed(new ZelkFillInsn(4, 0xAA), 0x1002);
    auto* early = placed(new ZelkFillInsn(2, 0xBB), 0x1004);
    // Measures the extent, 0x1000 to 0x1005, and has it remembered. The two writes below go
    // straight to the fields, so fillImage() keeps working with these six bytes.
    ASSERT_EQ(section->size(), 6u);
    fill->count = 9; // now past the end
    early->address = 0xFF0; // now before the start
    // Four bytes larger than the extent, so that a write past the end shows up in the last four.
    unsigned char image[10];
    std::memset(image, 0xEE, sizeof image);
    section->fillImage(image);
    // The fill overlapped the last item at 0x1004. With that item moved away, 0xAA holds offsets 2
    // to 5, and the rest of the nine bytes is cut off.
    const unsigned char expected[10] = { 1, 2, 0xAA, 0xAA, 0xAA, 0xAA, 0xEE, 0xEE, 0xEE, 0xEE };
    EXPECT_EQ(std::memcmp(image, expected, sizeof image), 0);
}
