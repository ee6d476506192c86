#include "ModelFixture.h"

#include <cstring>

class ItemTest : public ModelTest {
protected:
    ZelkSection* section = new ZelkSection(name("DATA"));

    template <class Item> Item* placed(Item* item, int32_t address)
    {
        section->addInsn(item);
        item->setAddress(address);
        return item;
    }
    static std::string bytesOf(ZelkInsn* item)
    {
        std::string text;
        for (int32_t i = 0; i < item->byteCount(); ++i) {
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
    s->setValue(constant(4));
    auto* label = new ZelkMarker;
    label->objectName = name("here");
    section->addInsn(label);
    label->setAddress(65); // a printable value, but an address: no comment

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
    auto* word = placed(new ZelkDefBytesInsn(constant(0x1234), 2), 0x1A);
    word->computeBytes();
    EXPECT_EQ(word->listingLine(), "001A\t3412\t\tDW\t0x1234");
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

    auto* unplaced = new ZelkDefBytesInsn(constant(1), 1);
    unplaced->computeBytes();
    EXPECT_EQ(unplaced->addressText(), "FFFFFFFF");
    EXPECT_EQ(unplaced->listingLine(), "FFFFFFFF\t01\t\tDB\t1");
}

TEST_F(ItemTest, DataBytes)
{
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
    EXPECT_EQ(cases[1].item->heldByteCount, 2);
}

TEST_F(ItemTest, ByteBufferGrowsByDoubling)
{
    auto* item = new ZelkDefBytesInsn(constant(0), 1);
    for (int i = 0; i < 7; ++i)
        item->appendByte(static_cast<unsigned char>(i));
    EXPECT_EQ(item->byteCapacity, 8);
    item->appendByte(7);
    EXPECT_EQ(item->byteCapacity, 16);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(item->byteAt(i), i);
    item->heldByteCount = 0;
    item->putValueBytes(0x11223344, 6, false);
    EXPECT_EQ(bytesOf(item).substr(0, 2), "44");
    EXPECT_EQ(item->heldByteCount, 6);
    EXPECT_EQ(item->byteAt(3), 0x11);
    EXPECT_EQ(item->byteAt(4), 0);
    item->heldByteCount = 0;
    item->putValueBytes(0x11223344, 3, true);
    EXPECT_EQ(item->byteAt(0), 0x22);
    EXPECT_EQ(item->byteAt(2), 0x44);
    item->putValueBytes(0x11223344, 5, true);
    EXPECT_EQ(item->heldByteCount, 3);
}

TEST_F(ItemTest, AlignmentPadding)
{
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
    const int32_t start = listingLabelCounter;
    EXPECT_EQ(first->listingText(), "@" + std::to_string(start));
    EXPECT_EQ(second->listingText(), "@" + std::to_string(start + 1));
    EXPECT_EQ(first->listingText(), "@" + std::to_string(start));
    EXPECT_EQ(listingLabelCounter, start + 2);
    EXPECT_EQ((new ZelkMarkerExpr(second))->text(), "@" + std::to_string(start + 1));
}

TEST_F(ItemTest, SectionExtent)
{
    auto* a = new ZelkDefBytesInsn(constant(0x04030201), 4);
    auto* b = new ZelkDefBytesInsn(constant(0x0605), 2);
    section->addInsn(a);
    section->addInsn(b);
    EXPECT_EQ(section->size(), 6u); // nothing placed: the sum of the items
    EXPECT_EQ(section->lowestAddress, -1);
    EXPECT_EQ(section->highestAddress, -1);

    a->setAddress(0x1000);
    b->setAddress(0x1010);
    a->computeBytes();
    b->computeBytes();
    EXPECT_EQ(section->size(), 6u); // the extent is kept from its first computation
    section->computeExtent();
    EXPECT_EQ(section->lowestAddress, 0x1000);
    EXPECT_EQ(section->highestAddress, 0x1011);
    EXPECT_EQ(section->size(), 0x12u);
    unsigned char image[0x12];
    std::memset(image, 0xEE, sizeof image);
    section->fillImage(image);
    EXPECT_EQ(image[0], 1);
    EXPECT_EQ(image[3], 4);
    EXPECT_EQ(image[4], 0xEE);
    EXPECT_EQ(image[0x10], 5);
    EXPECT_EQ(image[0x11], 6);
}

TEST_F(ItemTest, ImageOfASectionWithAStaleExtentStaysInItsBuffer)
{
    auto* a = placed(new ZelkDefBytesInsn(constant(0x0201), 2), 0x1000);
    a->computeBytes();
    ASSERT_EQ(section->size(), 2u);
    auto* later = placed(new ZelkDefBytesInsn(constant(0x0403), 2), 0x1002);
    later->computeBytes();
    unsigned char buffer[4] = { 0xEE, 0xEE, 0xEE, 0xEE };
    section->fillImage(buffer); // holds size() == 2 bytes
    EXPECT_EQ(buffer[0], 1);
    EXPECT_EQ(buffer[1], 2);
    EXPECT_EQ(buffer[2], 0xEE);
    EXPECT_EQ(buffer[3], 0xEE);
}

TEST_F(ItemTest, InitItemCopiesTheSectionImage)
{
    auto* module = new ZelkModule;
    ZelkSection* idata = module->newSection(name("IDATA0"));
    auto* value = new ZelkDefBytesInsn(constant(0xBEEF), 2);
    idata->addInsn(value);
    value->setAddress(0x200);
    value->computeBytes();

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
    EXPECT_EQ(init->byteCount(), 6);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ(init->byteAt(i), 0) << i;
    EXPECT_EQ(init->byteAt(-1), 0);

    auto* missing = new ZelkInitInsn(name("NOWHERE"));
    missing->module = module;
    EXPECT_EQ(missing->byteCount(), 0);
    EXPECT_EQ(missing->byteAt(0), 0);
    releaseModulePool(module);
}

TEST_F(ItemTest, InitSectionHookResolvesTheSection)
{
    static ZelkSection* hooked = nullptr;
    hooked = new ZelkSection(name("ROM"));
    auto* fill = new ZelkFillInsn(3, 7);
    hooked->addInsn(fill);
    fill->setAddress(0);
    initSectionHook = [](const InternedString*) { return hooked; };
    auto* init = new ZelkInitInsn(name("anything"));
    EXPECT_EQ(init->byteCount(), 3);
    EXPECT_EQ(init->byteAt(2), 7);
    initSectionHook = nullptr;
}

TEST_F(ItemTest, AnImageThatHoldsItselfEnds)
{
    auto* module = new ZelkModule;
    ZelkSection* data = module->newSection(name("SELF"));
    auto* value = new ZelkDefBytesInsn(constant(0x11), 1);
    data->addInsn(value);
    value->setAddress(0x100);
    value->computeBytes();
    auto* init = new ZelkInitInsn(name("SELF"));
    init->module = module;
    data->addInsn(init);
    init->setAddress(0x101);
    EXPECT_EQ(init->byteCount(), 1);
    EXPECT_EQ(init->byteAt(0), 0x11);
    releaseModulePool(module);
}
