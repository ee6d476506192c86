/*
 * Checks that Zelk object files survive the way from module to bytes and back, and that malformed
 * input ends in an HException with an exact message. A file is a string pool headed by its length,
 * then one-byte tags that drive a stack machine which builds the module; the tests feed it
 * hand-assembled ZelkBytes, checked-in files or the output of writeZelk. A module that was read
 * has a pool of its own, so a test takes what it needs first and calls releaseModulePool last.
 * Later tests drive ZelkMSP430Reader directly, with its options set before read, and hold
 * image-only and data-run reads against plain reads of the same bytes.
 */
#include "ModelFixture.h"
#include "ZelkFileBuilder.h"
#include "core/HException.h"
#include "objfmt/ZelkLinkContext.h"
#include "objfmt/ZelkWriter.h"

#include <gmock/gmock.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// Turns the outcome of a read into text, so that a test can compare messages and a success shows
// up as "(no failure)". A module that was read after all is released here and cannot be inspected
// by the caller. With info set, the read ends at END_OF_INFO.
std::string readFailure(const std::vector<unsigned char>& file, bool info = false)
{
    try {
        ZelkModule* module = readZelk(file, info);
        releaseModulePool(module);
    } catch (const HException& e) {
        return e.message;
    }
    return "(no failure)";
}

// The counterpart of readFailure for writing. The bytes of a successful write are dropped, and the
// module stays with the caller.
std::string writeFailure(ZelkModule* module)
{
    try {
        writeZelk(module);
    } catch (const HException& e) {
        return e.message;
    }
    return "(no failure)";
}

// Gives the bytes of a checked-in file. A file that cannot be opened yields an empty vector and no
// error, which is why callers assert that the result is not empty before they read it. Binary mode
// keeps platforms that translate line ends from changing the bytes.
std::vector<unsigned char> fixture(const char* name)
{
    std::ifstream in(std::string(ORV_TEST_DATA) + "/zelk/" + name, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

// How often what occurs in text, overlapping occurrences included.
size_t occurrences(const std::string& text, const std::string& what)
{
    size_t n = 0;
    // Searching on from at + 1, not from behind the match, is what lets matches overlap: "aa" in
    // "aaa" is found at 0 and at 1 and counts 2.
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// Gives the item at the index, or null when it is of another class than T. The index is not
// checked, and stepping past the end of the list is undefined, so a test has to know the number of
// items before it calls this.
template <class T> T* only(ZelkFragment* fragment, size_t index)
{
    auto it = fragment->items.begin();
    std::advance(it, static_cast<long>(index));
    return dynamic_cast<T*>(*it);
}

} // namespace

// The helpers used below without a qualifier, such as name, symbol, constant and buildRichModule,
// come in through the ModelFixture.h header, as does the pool that the tests expect to be current
// outside a read.
class ZelkFileTest : public ModelTest { };

// Fixes the exact bytes of literals and of the pool's header, since files already on disk depend
// on them. An empty writer still gives a header: the literal 0 as the pool's length and the
// STRINGPOOL tag 0x26.
TEST_F(ZelkFileTest, LiteralsAndTheStringPool)
{
    ZelkWriter writer;
    std::vector<unsigned char> file = writer.finish();
    EXPECT_EQ(file, (std::vector<unsigned char> { 0x00, 0x26 }));

    ZelkWriter big;
    // 300 is too long for a one-byte literal, so the length needs the long form: 0x08, a count of
    // 2, then 300 as 0x01 0x2C, high byte first.
    const std::string text(300, 'x');
    big.writeString(text.data(), 300);
    big.writeTag(ZelkTag::drop);
    file = big.finish();
    // The pool's length and tag come first in the finished file although the string was handed to
    // the writer before that length was known: finish puts the pool together in front of the
    // records.
    EXPECT_EQ(std::vector<unsigned char>(file.begin(), file.begin() + 5),
        (std::vector<unsigned char> { 0x08, 0x02, 0x01, 0x2C, 0x26 }));

    ZelkWriter minusOne;
    // As an unsigned 64-bit value, -1 has all its bits set, so it takes the long form with the
    // full eight bytes of 0xFF.
    minusOne.writeLiteral(static_cast<uint64_t>(-1));
    minusOne.writeTag(ZelkTag::drop);
    file = minusOne.finish();
    const std::vector<unsigned char> expected { 0x00, 0x26, 0x08, 0x08, 0xFF, 0xFF, 0xFF, 0xFF,
        0xFF, 0xFF, 0xFF, 0xFF, 0x4F };
    EXPECT_EQ(file, expected);
}

// These inputs are well formed but define no module. The reader answers with null and does not
// throw, so a caller has to tell null from a failure.
TEST_F(ZelkFileTest, FilesWithoutAModuleReadAsNone)
{
    EXPECT_EQ(readZelk({}), nullptr);
    EXPECT_EQ(readZelk({ 0x00, 0x26 }), nullptr);
    EXPECT_EQ(readZelk(ZelkBytes("abc").bytes), nullptr);
    // LITX of no bytes, and of more than eight, of which the last eight count.
    EXPECT_EQ(readZelk(ZelkBytes().tag(8).tag(0).tag(79).bytes), nullptr);
    // The nine bytes are 01, seven times 00, and 05. The leading 01 no longer fits into 64 bits
    // and drops out, which leaves the value 5; the final tag 79 drops it again, so the stack is
    // empty at the end.
    EXPECT_EQ(readZelk(ZelkBytes()
                           .tag(8)
                           .tag(9)
                           .tag(1)
                           .tag(0)
                           .tag(0)
                           .tag(0)
                           .tag(0)
                           .tag(0)
                           .tag(0)
                           .tag(0)
                           .tag(5)
                           .tag(79)
                           .bytes),
        nullptr);
}

// Each entry is a file with one defect and the exact message it must give. The messages are
// compared whole, so rewording one in the reader means changing it here too.
TEST_F(ZelkFileTest, BadFiles)
{
    // The order of the reader's checks shows in the messages. A data item of size 5 without a
    // current section fails on its size, while one of size 1 in the same place fails for want of a
    // section, so the size is checked first. An alias bound to null counts as not defined, and one
    // bound to a value cannot be bound again. A string of length 2 at offset 1 of the pool "ab"
    // ends at 3, one past the pool's two bytes.
    const std::pair<std::vector<unsigned char>, const char*> cases[] = {
        { { 0x08, 0x02, 0x01 }, "premature end of Zelk file" },
        { { 0x05, 0x26, 'a', 'b' }, "premature end of Zelk file" },
        { { 0x08 }, "premature end of Zelk file" },
        { { 0x08, 0x05, 0x01, 0x00, 0x00, 0x00, 0x00, 0x26 },
            "bad object file: operand value error (constant out of range)" },
        { ZelkBytes().tag(79).bytes, "bad object file: reader empty stack" },
        { ZelkBytes().tag(1).bytes, "bad object file: stack not empty at EOF" },
        { ZelkBytes().tag(1).tag(31).bytes, "operand type error: symbol expected" },
        { ZelkBytes().tag(30).bytes, "bad object file: unknown tag" },
        { ZelkBytes().tag(52).bytes, "bad object file: unknown tag" },
        { ZelkBytes().tag(77).bytes, "bad object file: unknown tag" },
        { ZelkBytes().tag(90).bytes, "bad object file: unknown tag" },
        { ZelkBytes().tag(114).bytes, "bad object file: unknown tag" },
        { ZelkBytes().tag(255).bytes, "bad object file: unknown tag" },
        { ZelkBytes().lit(0x1000).tag(32).bytes, "bad object file: alias not defined" },
        { ZelkBytes().tag(9).lit(3).tag(33).lit(3).tag(32).tag(79).bytes,
            "bad object file: alias not defined" },
        { ZelkBytes().tag(1).lit(3).tag(33).tag(2).lit(3).tag(33).bytes,
            "bad object file: alias defined more than once" },
        { ZelkBytes().tag(1).lit(0xFFFFFFFF).tag(33).bytes,
            "bad object file: alias number out of range" },
        { ZelkBytes().lit(0xFFFFFFF).tag(37).tag(79).bytes,
            "bad object file: marker number out of range" },
        { ZelkBytes().module().tag(9).tag(29).bytes,
            "bad object file: operand type error (string expected)" },
        { ZelkBytes("x").string(0, 1).tag(29).bytes,
            "bad object file: record needs a module before the first module scope" },
        { ZelkBytes("ab").string(1, 2).bytes,
            "bad object file: string runs past the end of the string pool" },
        { ZelkBytes("ab").lit(0).tag(34).bytes,
            "bad object file: string runs past the end of the string pool" },
        { ZelkBytes("ab").lit(3).tag(34).bytes,
            "bad object file: operand value error (constant out of range)" },
        { ZelkBytes().module().tag(1).tag(1).tag(44).bytes, "bad object file: no defined section" },
        { ZelkBytes().module().tag(1).tag(5).tag(44).bytes,
            "bad object file: operand value error (constant out of range)" },
        { ZelkBytes("s").module().string(0, 1).tag(40).tag(39).string(0, 1).tag(56).bytes,
            "bad object file: no instruction defined" },
        { ZelkBytes().tag(1).tag(53).bytes, "bad object file: reader empty stack" },
        { ZelkBytes().module().tag(1).tag(1).tag(53).bytes,
            "bad object file: operand type error (file expected)" },
        { ZelkBytes().tag(1).tag(1).tag(1).tag(75).bytes,
            "bad object file: operand type error (scope expected)" },
        { ZelkBytes().tag(1).tag(9).tag(9).tag(75).bytes,
            "bad object file: operand type error (scope expected)" },
        { ZelkBytes().tag(9).tag(9).tag(2).tag(64).tag(76).bytes,
            "bad object file: operand type error (expression expected)" },
        { ZelkBytes().tag(2).tag(64).tag(2).tag(64).tag(63).bytes,
            "bad object file: operand type error (pointer expected)" },
        { ZelkBytes().tag(110).bytes,
            "bad object file: pointer representation before any pointer" },
        { ZelkBytes().tag(1).tag(42).bytes, "bad object file: operand type error (type expected)" },
        { ZelkBytes().tag(9).tag(2).tag(64).tag(42).bytes,
            "bad object file: operand type error (object expected)" },
    };
    for (const auto& [file, message] : cases) {
        // The bytes name the entry that failed, as several entries share one message.
        SCOPED_TRACE(testing::PrintToString(file));
        EXPECT_EQ(readFailure(file), message);
    }
}

// Fixes the limit from both sides: 100 values fit on the reader's stack, the 101st is refused.
TEST_F(ZelkFileTest, StackLimit)
{
    ZelkBytes full;
    for (int i = 0; i < 100; ++i)
        full.tag(1);
    // The values have to be dropped again, or the file would fail for a stack that is not empty at
    // its end and would say nothing about the limit.
    for (int i = 0; i < 100; ++i)
        full.tag(79);
    EXPECT_EQ(readZelk(full.bytes), nullptr);
    ZelkBytes over;
    for (int i = 0; i < 101; ++i)
        over.tag(1);
    EXPECT_EQ(readFailure(over.bytes), "bad object file: reader stack overflow");
}

// A read switches the current pool to that of the module it builds. If an exception left that pool
// current, objects made by the test afterwards would go into the pool of a module that nobody
// holds.
TEST_F(ZelkFileTest, AFailedReadLeavesNothingBehind)
{
    // The module's pool was made current by the read; a failure restores the test's pool.
    EXPECT_EQ(
        readFailure(ZelkBytes().module().tag(1).bytes), "bad object file: stack not empty at EOF");
    // setCurrentPool hands back the pool that was current until the call, so setting the test's
    // pool once more shows that it was already in place.
    EXPECT_EQ(setCurrentPool(&pool), &pool);
    EXPECT_EQ(readFailure(ZelkBytes().tag(9).tag(9).tag(9).tag(74).tag(9).tag(42).bytes),
        "bad object file: operand type error (type expected)");
    EXPECT_EQ(setCurrentPool(&pool), &pool);
}

// An information-only read gives what stands before END_OF_INFO: attributes, libraries and symbols
// are there, while sections and publics are still empty.
TEST_F(ZelkFileTest, EndOfInfo)
{
    const std::vector<unsigned char> file = writeZelk(buildRichModule());
    ZelkModule* info = readZelk(file, true);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->sections.empty());
    EXPECT_TRUE(info->publics.empty());
    EXPECT_STREQ(info->attribute(name("dependencies"))->text, "main.s;board.h");
    EXPECT_EQ(info->libraries.count(name("libc.hza")), 1u);
    EXPECT_NE(info->symbols.find(name("main")), info->symbols.end());
    releaseModulePool(info);

    // Stopping at the end of the info part still checks the stack.
    EXPECT_EQ(readFailure(ZelkBytes().tag(1).tag(102).tag(79).bytes, true),
        "bad object file: stack not empty at EOF");
    // Without END_OF_INFO the whole file is read; in a full read it changes nothing.
    ZelkBytes noInfo("CODE");
    // Selects a section CODE, then puts END_OF_INFO in front of one item. A full read has to go
    // past that tag and reach the item.
    noInfo.module().string(0, 4).tag(40).tag(39).tag(102).tag(1).tag(48);
    ZelkModule* whole = readZelk(noInfo.bytes);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->sections.size(), 1u);
    releaseModulePool(whole);
}

// The writer records how many record bytes follow the module's definition. The reader keeps
// the record out of the module's attributes, refuses a full read of a file that holds fewer
// bytes or a record that is no count, and an information-only read asks nothing of it.
TEST_F(ZelkFileTest, TheRecordOfTheModulesWhole)
{
    const std::vector<unsigned char> file = writeZelk(buildRichModule());
    // Built from a range and not from a C string, so the zero bytes in the file do not cut the
    // text short before the record's name.
    const std::string text(file.begin(), file.end());
    const size_t key = text.find(zelkWholeModuleAttribute);
    ASSERT_NE(key, std::string::npos);
    ZelkModule* whole = readZelk(file);
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->attribute(name(zelkWholeModuleAttribute)), nullptr);
    EXPECT_STREQ(whole->attribute(name("dependencies"))->text, "main.s;board.h");
    releaseModulePool(whole);

    // The record's value stands in the pool right behind its name, so the byte at key plus the
    // length of the name is the first digit of the count. Writing 'x' there keeps the file's
    // length and spoils the number alone. If the writer came to lay out these two strings apart,
    // this line would damage something else.
    std::vector<unsigned char> notACount = file;
    notACount[key + std::strlen(zelkWholeModuleAttribute)] = 'x';
    EXPECT_EQ(readFailure(notACount), "bad object file: bad record of the module's length");
    // The same damaged bytes must pass an information-only read, which still has to keep the
    // record out of the attributes.
    ZelkModule* info = readZelk(notACount, true);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->attribute(name(zelkWholeModuleAttribute)), nullptr);
    releaseModulePool(info);

    // One byte missing at the end is enough for a full read to fail. Which message it gives
    // depends on the last record, so the test asks for a failure of any kind; the information part
    // is intact and reads on.
    const std::vector<unsigned char> cut(file.begin(), file.end() - 1);
    EXPECT_NE(readFailure(cut), "(no failure)");
    EXPECT_EQ(readFailure(cut, true), "(no failure)");

    // A file written before the record reads as it did.
    const std::vector<unsigned char> before = fixture("three-sections.hzx");
    ASSERT_FALSE(before.empty());
    ZelkModule* old = readZelk(before);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->sections.size(), 3u);
    releaseModulePool(old);
}

TEST_F(ZelkFileTest, TraceOfAnUnknownTag)
{
    testing::internal::CaptureStdout();
    const std::vector<unsigned char> file { 0x00, 0x26, 0x01, 30 };
    // The reader gets bare pointers into the vector, so the vector has to outlive it.
    ZelkMSP430Reader reader(file.data(), file.data() + file.size(), false);
    EXPECT_THROW(reader.read(true), HException);
    const std::string trace = testing::internal::GetCapturedStdout();
    EXPECT_EQ(trace, "1\tLIT0\tn:0 \n2\tSTRINGPOOL\t\n3\tLIT1\tn:1 \n4\ttag=30\n");
}

TEST_F(ZelkFileTest, ReaderStateOfItems)
{
    // Two items after one SETPC share its address; the instruction takes the running stack
    // adjustment, other items keep theirs; aliases may be empty and defined later.
    ZelkBytes file("CODE");
    file.module().tag(102).string(0, 4).tag(40).tag(39);
    file.lit(0x4400).tag(55);
    // Binds alias 7 to null and then to the literal 1. Null leaves the number free, which lets a
    // file announce an alias and fill it in later; a second value would be refused.
    file.tag(9).lit(7).tag(33).tag(1).lit(7).tag(33);
    file.tag(10).lit(0x4303).tag(45);
    file.tag(1).tag(1).tag(44);
    // Tag 99 sets the running stack adjustment to 3. The item of tag 46 that follows is the hidden
    // kind of the instruction that tag 45 makes, and it takes this 3.
    file.tag(3).tag(99).tag(10).lit(0x4303).tag(46);
    // The value 2 is pushed before the count 1, so the fill is one byte of 2.
    file.tag(2).tag(1).tag(47);
    ZelkModule* module = readZelk(file.bytes);
    ASSERT_NE(module, nullptr);
    ZelkSection* code = module->findSection(name("CODE"));
    ASSERT_NE(code, nullptr);
    ZelkFragment* fragment = code->fragments.front();
    ASSERT_EQ(fragment->items.size(), 4u);
    auto* first = only<ZelkMSP430Insn>(fragment, 0);
    auto* data = only<ZelkDefBytesInsn>(fragment, 1);
    auto* hidden = only<ZelkMSP430Insn>(fragment, 2);
    auto* fill = only<ZelkFillInsn>(fragment, 3);
    // The class of each item is checked before the fields are read, since a null from any of the
    // four casts would end the whole test program.
    ASSERT_TRUE(first && data && hidden && fill);
    EXPECT_EQ(first->address, 0x4400);
    EXPECT_EQ(fill->address, 0x4400);
    EXPECT_EQ(first->stackAdjustment, 0);
    EXPECT_EQ(data->stackAdjustment, 1);
    EXPECT_EQ(hidden->stackAdjustment, 3);
    EXPECT_FALSE(first->hidden);
    EXPECT_TRUE(hidden->hidden);
    EXPECT_EQ(fill->count, 1u);
    EXPECT_EQ(fill->value, 2u);
    releaseModulePool(module);
}

// The reader reuses the node of a literal that a count or an address consumed; a
// literal that DUP or an alias also handed on stays the model's, whatever follows.
TEST_F(ZelkFileTest, LiteralsHandedOnKeepTheirValues)
{
    ZelkBytes file("CODE");
    file.module().tag(102).string(0, 4).tag(40).tag(39);
    // DUP leaves two references to one literal. SETPC uses up the upper one as an address, yet its
    // node must not be taken for the literal 2 that comes next, or the value of the item would
    // turn from 0x1234 into 2.
    file.lit(0x1234).tag(78).tag(55).lit(2).tag(44); // DUP: one copy as SETPC, one as value
    file.lit(0x99).lit(5).tag(33).lit(5).tag(32).lit(1).tag(44); // MKALIAS, ALIAS as value
    // The stack holds 0x77, 0x66, 1 when the first item is made, so that item takes 0x66 and the
    // one after it takes the 0x77 from below. The consumed counts and the address may be reused;
    // 0x77, still waiting on the stack, may not.
    file.lit(0x4400).tag(55).lit(0x77).lit(0x66).lit(1).tag(44).lit(1).tag(44);
    ZelkModule* module = readZelk(file.bytes);
    ASSERT_NE(module, nullptr);
    ZelkFragment* fragment = module->findSection(name("CODE"))->fragments.front();
    ASSERT_EQ(fragment->items.size(), 4u);
    const int64_t values[] = { 0x1234, 0x99, 0x66, 0x77 };
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        auto* data = only<ZelkDefBytesInsn>(fragment, i);
        ASSERT_NE(data, nullptr);
        auto* value = zelkCast<ZelkConstExpr>(data->operands[0]);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->value, values[i]);
    }
    EXPECT_EQ(only<ZelkDefBytesInsn>(fragment, 0)->address, 0x1234);
    EXPECT_EQ(only<ZelkDefBytesInsn>(fragment, 0)->size, 2u);
    EXPECT_EQ(only<ZelkDefBytesInsn>(fragment, 2)->address, 0x4400);
    releaseModulePool(module);
}

// Writes a module with one of nearly each kind of object, reads it back and checks the parts that
// are easy to lose: identities, cycles, addresses and per-item state. The expected values are
// those set in buildRichModule, so the two have to change together.
TEST_F(ZelkFileTest, RichModuleReadsBackAsWritten)
{
    ZelkModule* original = buildRichModule();
    const std::vector<unsigned char> first = writeZelk(original);
    ZelkModule* module = readZelk(first);
    ASSERT_NE(module, nullptr);

    EXPECT_EQ(module->linkOrderPriority, 3);
    EXPECT_EQ(module->publics.size(), 2u);
    ZelkSymbol* mainSymbol = module->publics.at(name("main"));
    ASSERT_NE(mainSymbol->locus, nullptr);
    EXPECT_EQ(mainSymbol->locus->line, 12);
    EXPECT_STREQ(mainSymbol->locus->file->fileName->text, "main.s");
    EXPECT_EQ(mainSymbol->objectType->name()->str(), "(INT(2))->(UNSIGNED(1))");
    // The scope is compared by identity: the symbol has to hang on the module just read, not on an
    // equal one.
    EXPECT_EQ(mainSymbol->ownerScope, module);
    // CODELET and PATCHABLE each put the symbol on the list.
    ASSERT_EQ(module->patchList.size(), 2u);
    ZelkSymbol* config = module->patchList.front();
    EXPECT_EQ(module->patchList.back(), config);
    EXPECT_EQ(config->codelet, 4);
    EXPECT_TRUE(config->patchable && config->patched);
    EXPECT_EQ(config->patchValue, 9);

    ASSERT_EQ(module->children.size(), 1u);
    ZelkScope* function = module->children.front();
    EXPECT_EQ(function->scopeKind, scopeKindFunction);
    // The function's scope must lead back to the very symbol that the module lists as public, so
    // the reader may not build a second main.
    EXPECT_EQ(function->functionSymbol, mainSymbol);
    ASSERT_EQ(function->children.size(), 1u);
    auto* counter
        = dynamic_cast<ZelkSymbol*>(function->children.front()->symbols.at(name("counter")));
    ASSERT_NE(counter, nullptr);
    EXPECT_TRUE(counter->objectType->isQualified());
    EXPECT_EQ(counter->objectType->name()->str(), "INT(2)[10]");

    ZelkSection* code = module->findSection(name("CODE"));
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(code->flags, 5u);
    ASSERT_EQ(code->fragments.size(), 2u);
    std::vector<std::string> lines;
    // The two unnamed labels (the anonymous one and the scope's end) are numbered as listed.
    const int32_t firstNumber = currentLinkContext().listingLabelCounter;
    const std::string firstLabel = "@" + std::to_string(firstNumber);
    const std::string secondLabel = "@" + std::to_string(firstNumber + 1);
    for (ZelkFragment* fragment : code->fragments) {
        for (ZelkInsn* item : fragment->items)
            lines.push_back(item->listingLine());
    }
    // The bytes check the address arithmetic. JNZ at 0x440A is the word 0x23FC, an offset of -4
    // words from 0x440C, which gives 0x4404. DC3 holds the second label minus main, 0x4414 -
    // 0x4400 = 0x14. DA holds loop as a word address, 0x4404 / 2 = 0x2202, low byte first. The
    // CALL has no address of its own in the listing, though the four bytes up to 0x4408 belong to
    // it.
    EXPECT_THAT(lines,
        testing::ElementsAre("\tmain", "\t", "004400\t35401002\tMOV.W\t#LIMIT, R5", "\tloop",
            "\t\tCALL\t#printf", "004408\t1583\t\tSUB.W\t#1, R5",
            "00440A\tFC23\t\tJNZ\tloop\t ; = 4404", "00440C\t801856424500\tMOVX.A\t&0x10045, R6",
            "004412\t3041\t\tRET", "\t" + firstLabel, "\t" + secondLabel,
            "4414\t41\t\tDB\t0x41\t// A", "4415\t140000\t\tDC3\t" + secondLabel + " - main",
            "4418\t0222\t\tDA\tW:(loop)", "\t\t.ALIGN\tBYTE[4]", "\t\t.FILL\t3, 255",
            "\t\t.SPACE\t6", "\t\t.SPACE\tcounter", "\t\tLINKIF\tmain", "\t\tENDLINKIF",
            "\t\tLOCAL\tloop @ loop", "\t\tORG\t20480"));

    auto* call = only<ZelkMSP430Insn>(code->fragments.front(), 4);
    ASSERT_NE(call, nullptr);
    EXPECT_EQ(call->callWord, 0x1234u);
    auto* move = only<ZelkMSP430Insn>(code->fragments.front(), 2);
    ASSERT_NE(move, nullptr);
    // The locus is an item of the fragment as well as a property of the instruction behind it, and
    // both have to be the same object after reading.
    EXPECT_EQ(move->locus, only<ZelkLocus>(code->fragments.front(), 1));
    EXPECT_EQ(move->stackAdjustment, 0);
    EXPECT_EQ(only<ZelkMSP430Insn>(code->fragments.front(), 5)->stackAdjustment, 2);
    auto* data = only<ZelkDefBytesInsn>(code->fragments.back(), 0);
    EXPECT_EQ(data->instrumentation, 77u);
    // Labels take the names of the symbols whose values they are.
    auto* start = only<ZelkMarker>(code->fragments.front(), 0);
    // The label and the symbol were separate objects in the file; the link from label back to
    // symbol has to be restored for listings to show the name main.
    EXPECT_EQ(start->definingSymbol, mainSymbol);

    auto* init = only<ZelkInitInsn>(module->findSection(name("CDATA0"))->fragments.front(), 0);
    ASSERT_NE(init, nullptr);
    EXPECT_EQ(init->byteCount(), 2);
    EXPECT_EQ(init->byteAt(0), 0x34);

    auto* table = dynamic_cast<ZelkSymbol*>(module->symbols.at(name("table")));
    EXPECT_EQ(table->objectType->name()->str(), "INT(2)::[UNSIGNED(1)]");
    // The symbol's key is made from its type. The structure contains a pointer to itself, which is
    // printed as {...}, as the name would otherwise have no end.
    auto* node = dynamic_cast<ZelkSymbol*>(
        module->symbols.at(name("t{ {...}* next; UNSIGNED(1) flags }*")));
    ASSERT_NE(node, nullptr);
    auto* pointer = dynamic_cast<ZelkPtrType*>(node->objectType);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(pointer->representation, pointerRepAlternate);
    auto* structure = dynamic_cast<ZelkStrucType*>(pointer->target);
    ASSERT_NE(structure, nullptr);
    EXPECT_EQ(structure->size, 4);
    auto* next = structure->findField(name("next"));
    ASSERT_NE(next, nullptr);
    // Closes the cycle: the field next has the same pointer object as its type through which the
    // structure was reached, not a copy.
    EXPECT_EQ(next->objectType, pointer);
    auto* flags = dynamic_cast<ZelkDynamicField*>(structure->findField(name("flags")));
    ASSERT_NE(flags, nullptr);
    // Bit 16 is the first bit behind two whole bytes, so the three bits of flags begin at the
    // third byte of the structure.
    EXPECT_EQ(flags->bitOffset, 16);
    EXPECT_EQ(flags->bitWidth, 3);

    releaseModulePool(module);
    releaseModulePool(original);
}

// A file made from a module that was read must reproduce itself byte for byte. The first file
// comes from a module built by hand and is not held to that; the second and the third both come
// from modules that were read.
TEST_F(ZelkFileTest, WritingWhatWasReadIsStable)
{
    const std::vector<unsigned char> first = writeZelk(buildRichModule());
    ZelkModule* once = readZelk(first);
    const std::vector<unsigned char> second = writeZelk(once);
    ZelkModule* twice = readZelk(second);
    const std::vector<unsigned char> third = writeZelk(twice);
    EXPECT_EQ(second, third);
    releaseModulePool(once);
    releaseModulePool(twice);

    // The same over a checked-in file. The module's maps follow the identity of interned
    // names, so only files written in one run are compared.
    const std::vector<unsigned char> sample = fixture("sample.hzo");
    ASSERT_FALSE(sample.empty());
    ZelkModule* fromFile = readZelk(sample);
    ASSERT_NE(fromFile, nullptr);
    EXPECT_STREQ(fromFile->attribute(name("dependencies"))->text, "main.s;board.h");
    const std::vector<unsigned char> rewritten = writeZelk(fromFile);
    ZelkModule* again = readZelk(rewritten);
    EXPECT_EQ(writeZelk(again), rewritten);
    releaseModulePool(fromFile);
    releaseModulePool(again);
}

// A linked file keeps every item's address through a write, also where the item is the
// only one placed: read back without it, the file would count as unlinked and cut short.
TEST_F(ZelkFileTest, PlacedItemsKeepTheirAddressesWhenWritten)
{
    auto* module = new ZelkModule;
    // CDATA0 holds two bytes of 0x34 as a plain fill without an address, so the addresses checked
    // below belong to the init item and the local item in CDATA1 alone.
    module->newSection(name("CDATA0"))->addInsn(new ZelkFillInsn(2, 0x34));
    ZelkSection* code = module->newSection(name("CDATA1"));
    auto* init = new ZelkInitInsn(name("CDATA0"));
    init->address = 0x0200;
    code->addInsn(init);
    auto* local = new ZelkLocalInsn(new ZelkConstExpr(5));
    local->address = 0x0204;
    code->addInsn(local);
    ZelkModule* copy = readZelk(writeZelk(module));
    ASSERT_NE(copy, nullptr);
    ZelkFragment* fragment = copy->findSection(name("CDATA1"))->fragments.front();
    ASSERT_EQ(fragment->items.size(), 2u);
    // Neither kind of item is an instruction or a data item, so these checks show that addresses
    // are written for the less common kinds too.
    EXPECT_EQ(only<ZelkInitInsn>(fragment, 0)->address, 0x0200);
    EXPECT_EQ(only<ZelkLocalInsn>(fragment, 1)->address, 0x0204);
    releaseModulePool(copy);
    releaseModulePool(module);
}

// The structure holds two pointers to itself, and a writer that simply followed references would
// not come to an end. The trace shows how often each object was defined in the file.
TEST_F(ZelkFileTest, ASelfReferringTypeIsWrittenOnce)
{
    auto* module = new ZelkModule;
    auto* structure = new ZelkStrucType(nullptr);
    auto* first = new ZelkPtrType(structure, 2);
    auto* second = new ZelkPtrType(structure, 2);
    structure->addField(new ZelkStaticField(name("a"), first, constant(0)));
    structure->addField(new ZelkStaticField(name("b"), second, constant(2)));
    ZelkSymbol* s = symbol("s");
    s->objectType = first;
    s->setScope(module);
    ZelkSymbol* t = symbol("t");
    t->objectType = structure;
    t->setScope(module);
    const std::vector<unsigned char> file = writeZelk(module);

    testing::internal::CaptureStdout();
    ZelkMSP430Reader reader(file.data(), file.data() + file.size(), false);
    ZelkModule* read = reader.read(true);
    const std::string trace = testing::internal::GetCapturedStdout();
    // The tabs around a name keep the count to whole tag names, so a longer name that contains PTR
    // is not counted along.
    auto count = [&trace](const std::string& what) { return occurrences(trace, what); };
    EXPECT_EQ(count("\tFORWARDTYPE\t"), 2u);
    EXPECT_EQ(count("\tPTR\t"), 2u);
    // The structure is reached three times, through both pointers and as the type of t, but is
    // defined once; the other references have to go through the alias or the forward type.
    EXPECT_EQ(count("\tSTRUC\t"), 1u);
    auto* readT = dynamic_cast<ZelkSymbol*>(read->symbols.at(name("t")));
    auto* readS = dynamic_cast<ZelkSymbol*>(read->symbols.at(name("s")));
    // Compares addresses: were the structure built twice, the target of the pointer and the type
    // of t would look alike but be two objects.
    EXPECT_EQ(static_cast<ZelkPtrType*>(readS->objectType)->target, readT->objectType);
    releaseModulePool(read);
    releaseModulePool(module);
}

// Missing names must stop the write, because the reader expects a string in these places and the
// file could not be read again. Each block starts from a new module with a single flaw, so a
// message can come from that flaw alone.
TEST_F(ZelkFileTest, WriterRefusesWhatItsReaderWouldReject)
{
    // A module that writes without complaint: one section CODE with a one-byte fill.
    auto fresh = []() {
        auto* module = new ZelkModule;
        module->newSection(name("CODE"))->addInsn(new ZelkFillInsn(1, 0));
        return module;
    };
    ZelkModule* m = fresh();
    (new ZelkSymbol(nullptr))->setScope(m);
    EXPECT_EQ(writeFailure(m), "can't write object file: symbol without a name");

    m = fresh();
    m->newSection(nullptr);
    EXPECT_EQ(writeFailure(m), "can't write object file: section without a name");

    m = fresh();
    ZelkSymbol* located = symbol("located");
    located->locus = new ZelkLocus(3, new ZelkFilename(nullptr), locusKindSymbol);
    located->setScope(m);
    EXPECT_EQ(writeFailure(m), "(no failure)"); // a locus without a file name is left out
    m = fresh();
    // The same nameless file that a symbol's locus may have is refused here, since this locus is
    // an item of the section and leaving it out would change the section's contents.
    m->findSection(name("CODE"))
        ->addInsn(new ZelkLocus(3, new ZelkFilename(nullptr), locusKindItem));
    EXPECT_EQ(writeFailure(m), "can't write object file: source file without a name");

    m = fresh();
    auto* structure = new ZelkStrucType(nullptr);
    structure->addField(
        new ZelkStaticField(nullptr, new ZelkSimpleType(typeTagInt, 2), constant(0)));
    // The nameless field is reached by way of the symbol's type, so the writer has to check names
    // at the depth where it writes them.
    ZelkSymbol* typed = symbol("typed");
    typed->objectType = structure;
    typed->setScope(m);
    EXPECT_EQ(writeFailure(m), "can't write object file: field without a name");

    m = fresh();
    m->findSection(name("CODE"))->addInsn(new ZelkInitInsn(nullptr));
    EXPECT_EQ(writeFailure(m), "can't write object file: init item without a name");

    m = fresh();
    m->addLibrary(nullptr);
    EXPECT_EQ(writeFailure(m), "can't write object file: library without a name");

    m = fresh();
    m->setAttribute(nullptr, name("v"));
    EXPECT_EQ(writeFailure(m), "can't write object file: attribute without a name");
    m = fresh();
    m->setAttribute(name("k"), nullptr);
    EXPECT_EQ(writeFailure(m), "can't write object file: attribute value without a name");

    m = fresh();
    // The symbol has no scope and stands on the patch list alone, so this checks a path to symbols
    // apart from the one through the scopes. With a type set, as in SharedObjectsAreWrittenOnce, a
    // codelet is accepted.
    ZelkSymbol* codelet = symbol("codelet");
    codelet->codelet = 2;
    m->patchList.push_back(codelet);
    EXPECT_EQ(writeFailure(m),
        "can't write object file: symbol codelet has a codelet but neither value nor type");
}

// An expression with a null right operand has to come back in a form the reader accepts.
// Evaluation shows that the meaning is kept: 0x1234 / 2 = 0x91A.
TEST_F(ZelkFileTest, AWordAddressOfOneOperandIsWrittenReadably)
{
    auto* module = new ZelkModule;
    ZelkSymbol* x = symbol("x");
    x->setValue(new ZelkBinaryExpr(opWordAddress, constant(0x1234), nullptr));
    x->setScope(module);
    ZelkModule* read = readZelk(writeZelk(module));
    ASSERT_NE(read, nullptr);
    auto* readX = dynamic_cast<ZelkSymbol*>(read->symbols.at(name("x")));
    ZelkValue value;
    readX->evaluate(value);
    EXPECT_FALSE(value.error);
    EXPECT_EQ(value.value, 0x91A);
    releaseModulePool(read);
    releaseModulePool(module);
}

TEST_F(ZelkFileTest, LongChainsOfDefinitionsAreWritten)
{
    // Each symbol defined through the one before: written dependencies first, the chain does
    // not pile up on the reader's stack.
    auto* module = new ZelkModule;
    std::vector<ZelkSymbol*> chain { symbol("s0") };
    chain[0]->setValue(constant(1));
    chain[0]->setScope(module);
    // s0 is 1 and each later symbol adds 1, so s999 must come to 1000. The chain is ten times as
    // long as the reader's stack of 100 values, so writing each definition inside the one that
    // needs it would overflow the stack.
    for (int i = 1; i < 1000; ++i) {
        auto* next = new ZelkSymbol(internStdString("s" + std::to_string(i), 2));
        next->setValue(makeBinaryExpr(opAdd, ref(chain.back()), constant(1)));
        next->setScope(module);
        chain.push_back(next);
    }
    ZelkSymbol* circular = symbol("circular");
    ZelkSymbol* other = symbol("other");
    // These two need each other, so no order puts each behind what it depends on. The writer still
    // has to finish, and the loop may show up as an error when the value is asked for, not as
    // endless recursion.
    circular->setValue(makeBinaryExpr(opAdd, ref(other), constant(1)));
    other->setValue(makeBinaryExpr(opAdd, ref(circular), constant(1)));
    circular->setScope(module);
    other->setScope(module);
    ZelkModule* read = readZelk(writeZelk(module));
    ASSERT_NE(read, nullptr);
    ZelkValue value;
    static_cast<ZelkSymbol*>(read->symbols.at(name("s999")))->evaluate(value);
    EXPECT_FALSE(value.error);
    EXPECT_EQ(value.value, 1000);
    static_cast<ZelkSymbol*>(read->symbols.at(name("circular")))->evaluate(value);
    EXPECT_EQ(value.message, "circular reference to other");
    releaseModulePool(read);
    releaseModulePool(module);
}

// The expected message is the one for depth, not the one for a full stack: the nesting grows with
// each round and has a limit of its own. Without it, walking such an expression recursively could
// use up the program's own stack.
TEST_F(ZelkFileTest, DeepExpressionsAreRefused)
{
    // A file with a very deep expression is refused by the reader.
    ZelkBytes chain;
    chain.module().tag(1).tag(1).tag(93);
    for (int i = 0; i < 3000; ++i)
        chain.tag(1).tag(93).tag(11);
    chain.tag(79).tag(79);
    EXPECT_EQ(readFailure(chain.bytes), "bad object file: expression nested too deeply");
}

TEST_F(ZelkFileTest, HostileCountsAreBounded)
{
    // One string used over and over for SETBYTES may not grow memory without limit.
    ZelkBytes file(std::string(60000, 'z'));
    // Makes one data item and leaves a string of 60,000 bytes on the stack for the loop to copy.
    file.module().string(0, 1).tag(40).tag(39).tag(1).tag(1).tag(44).string(0, 60000);
    // Each round duplicates the string and gives the copy to the item, so two bytes of file ask
    // for 60,000 bytes of memory. 200 rounds would come to 12,000,000 bytes from a file of little
    // more than 60,000.
    for (int i = 0; i < 200; ++i)
        file.tag(78).tag(56);
    file.tag(56);
    EXPECT_EQ(
        readFailure(file.bytes), "bad object file: strings use the string pool beyond its size");
}

// Writes the checked-in sample again (run with --gtest_also_run_disabled_tests).
TEST_F(ZelkFileTest, DISABLED_RegenerateSample)
{
    // The module goes through a read before it is written, so the sample is in the form that files
    // of read modules have. Running this overwrites the checked-in file that
    // WritingWhatWasReadIsStable uses.
    ZelkModule* once = readZelk(writeZelk(buildRichModule()));
    const std::vector<unsigned char> file = writeZelk(once);
    std::ofstream(std::string(ORV_TEST_DATA) + "/zelk/sample.hzo", std::ios::binary)
        .write(
            reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    releaseModulePool(once);
}

// A saved file must hold the same bytes that finish returns, and a failed save must leave no file
// behind.
TEST_F(ZelkFileTest, SavingWritesTheWholeFileOrNothing)
{
    const std::string directory = std::string(ORV_BUILD_DIR) + "/objfmt-test-files";
    std::filesystem::create_directories(directory);
    const std::string file = directory + "/saved.hzo";
    auto* module = new ZelkModule;
    module->newSection(name("CODE"))->addInsn(new ZelkFillInsn(4, 0xAA));
    ZelkWriter writer;
    writer.writeModule(module);
    writer.saveToFile(file);
    // The writer still exists at this point, so saveToFile has to have written out and closed the
    // file itself for the comparison to hold.
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> saved((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(saved, writer.finish());
    ZelkModule* read = readZelk(saved);
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read->findSection(name("CODE")), nullptr);
    releaseModulePool(read);

    // The directories are missing, so the file cannot be created. The message carries the path and
    // the text of the system's error.
    const std::string nowhere = directory + "/no/such/dir/out.hzo";
    try {
        writer.saveToFile(nowhere);
        FAIL();
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't create file " + nowhere + ": No such file or directory");
    }
    EXPECT_FALSE(std::filesystem::exists(nowhere));
    releaseModulePool(module);
}

// Puts values of different kinds on the stack and leaves them there, to check how the trace prints
// each kind. The string is shown with its text and the symbol with its name; the other values are
// shown by a short word for their kind.
TEST_F(ZelkFileTest, TraceShowsTheStack)
{
    ZelkBytes file("nameb.s");
    file.module().string(0, 4).tag(78).tag(29).tag(0).tag(0).tag(0).tag(66).tag(2).tag(58);
    file.tag(9).tag(9).tag(9).tag(76).string(5, 2).tag(54).tag(9);
    testing::internal::CaptureStdout();
    ZelkMSP430Reader reader(file.bytes.data(), file.bytes.data() + file.bytes.size(), false);
    // The exception at the end of the input is expected and comes after the last tag has been
    // traced, so the output is complete.
    EXPECT_THROW(reader.read(true), HException); // the operands stay on the stack
    const std::string trace = testing::internal::GetCapturedStdout();
    // The trace ends in a line break. Searching backwards from size - 2 skips that one and finds
    // the break before it, and one further is where the last line begins.
    const std::string last = trace.substr(trace.rfind('\n', trace.size() - 2) + 1);
    // The stack is printed from the bottom up: the string pushed first stands on the left, and the
    // null of the last tag stands on the right as unk. The number in front equals the file's size
    // because that tag is its last byte.
    EXPECT_EQ(last,
        std::to_string(file.bytes.size()) + "\tNULL\tstr:name sym:name fcn typ scp mkr unk \n");
    EXPECT_NE(trace.find("\tCHAR | UNSIGNED | INT\t"), std::string::npos);
    EXPECT_NE(trace.find("\tSCOPE_BLOCK\t"), std::string::npos);
}

// Symbol a is reached through the module's scope, the publics and the patch list, and its type
// also through b. Two MKSYMBOL tags and a single type tag show that repeated references do not
// define an object anew.
TEST_F(ZelkFileTest, SharedObjectsAreWrittenOnce)
{
    auto* module = new ZelkModule;
    ZelkType* shared = new ZelkSimpleType(typeTagInt, 2);
    ZelkSymbol* a = symbol("a");
    ZelkSymbol* b = symbol("b");
    a->objectType = shared;
    b->objectType = shared;
    a->setScope(module);
    b->setScope(module);
    module->addPublic(a);
    module->patchList.push_back(a);
    a->codelet = 1;
    const std::vector<unsigned char> file = writeZelk(module);
    testing::internal::CaptureStdout();
    ZelkMSP430Reader reader(file.data(), file.data() + file.size(), false);
    ZelkModule* read = reader.read(true);
    const std::string trace = testing::internal::GetCapturedStdout();
    auto count = [&trace](const std::string& what) { return occurrences(trace, what); };
    EXPECT_EQ(count("\tCHAR | UNSIGNED | INT\t"), 1u);
    EXPECT_EQ(count("\tMKSYMBOL\t"), 2u);
    auto* readA = static_cast<ZelkSymbol*>(read->symbols.at(name("a")));
    auto* readB = static_cast<ZelkSymbol*>(read->symbols.at(name("b")));
    // Both symbols must share one type object after reading; two equal types would pass a
    // comparison of names but double the type at the next write.
    EXPECT_EQ(readA->objectType, readB->objectType);
    EXPECT_EQ(read->publics.at(name("a")), readA);
    releaseModulePool(read);
    releaseModulePool(module);
}

namespace {

// What a tool that writes load files takes of a module: each section's extent and bytes.
struct SectionImage {
    std::string name;
    int32_t lowest;
    int32_t highest;
    std::vector<unsigned char> bytes;
    // Compares the members in order, so two images are equal when name, extent and bytes all
    // agree.
    bool operator==(const SectionImage&) const = default;
};

// Reads the file, with or without the image-only option, and copies out what the comparison needs.
std::vector<SectionImage> sectionImages(const std::vector<unsigned char>& file, bool imageOnly)
{
    ZelkMSP430Reader reader(file.data(), file.data() + file.size(), false);
    reader.setImageOnly(imageOnly);
    ZelkModule* module = reader.read(false);
    std::vector<SectionImage> images;
    for (const auto& [name, section] : module->sections) {
        section->computeExtent();
        // Starts from 0xEE so that a byte which fillImage leaves alone differs from one it sets to
        // zero.
        std::vector<unsigned char> bytes(section->size(), 0xEE);
        section->fillImage(bytes.data());
        images.push_back({ name->str(), section->lowestAddress, section->highestAddress, bytes });
    }
    // The images hold copies of names and bytes, so they stay valid once the module's pool is
    // gone.
    releaseModulePool(module);
    return images;
}

// The same as readFailure, but with the reader set to image-only, so that a test can ask both for
// the same bytes and compare the messages.
std::string imageOnlyFailure(const std::vector<unsigned char>& file)
{
    try {
        ZelkMSP430Reader reader(file.data(), file.data() + file.size(), false);
        reader.setImageOnly(true);
        releaseModulePool(reader.read(false));
    } catch (const HException& e) {
        return e.message;
    }
    return "(no failure)";
}

// A file with the sections CODE and DATA (CODE current) and the bytes 11 22 ... 88 at
// offset 8 of its string pool, for data items to take.
ZelkBytes dataFile()
{
    ZelkBytes file(std::string("CODEDATA\x11\x22\x33\x44\x55\x66\x77\x88", 16));
    // END_OF_INFO comes before the sections are made, so whatever a case adds belongs to the part
    // that a full read covers.
    file.module().tag(102);
    file.string(4, 4).tag(40).lit(1).tag(33); // DATA is alias 1
    // The section is duplicated because MKALIAS takes one copy off the stack and selecting it as
    // the current section takes the other.
    file.string(0, 4).tag(40).tag(78).lit(2).tag(33).tag(39); // CODE is alias 2
    return file;
}

// SETPC, a data item of size bytes and, when count is not 0, SETBYTES of pool bytes.
ZelkBytes& data(ZelkBytes& file, uint32_t address, uint32_t size, uint32_t first, uint32_t count)
{
    // The value 0x5A does not occur among the pool's data bytes, so an image that shows it has
    // taken the item's value in place of its bytes. The argument first counts from offset 8 of the
    // pool: 0 stands for 0x11 and 7 for 0x88.
    file.lit(address).tag(55).lit(0x5A).lit(size).tag(44);
    if (count)
        file.string(8 + first, count).tag(56);
    return file;
}

} // namespace

// Read for its image only, a module keeps data items as runs of bytes; every section
// must still give the extent and the bytes that a full read gives, wherever items are
// placed and however many bytes each is given.
TEST_F(ZelkFileTest, AnImageOnlyReadGivesTheImagesOfAFullRead)
{
    std::vector<std::pair<std::string, ZelkBytes>> cases;
    // The reference points into the vector and holds until the next case is added, as the vector
    // may then move its elements. Hence each case keeps it within a block of its own.
    auto add = [&cases](const char* what) -> ZelkBytes& {
        cases.emplace_back(what, dataFile());
        return cases.back().second;
    };
    {
        ZelkBytes& file = add("one-byte items one after another");
        for (uint32_t i = 0; i < 20; ++i)
            data(file, 0x4400 + i, 1, i % 8, 1);
    }
    {
        ZelkBytes& file = add("items given fewer, more, no and two sets of bytes");
        data(file, 0x4400, 2, 0, 1);
        // Four bytes for a size of four, between one item that gets too few and one that gets too
        // many.
        data(file, 0x4402, 4, 1, 4);
        data(file, 0x4406, 1, 2, 3);
        data(file, 0x4407, 2, 0, 0);
        data(file, 0x4409, 2, 4, 1).string(13, 1).tag(56);
        data(file, 0x440B, 1, 7, 1);
    }
    {
        ZelkBytes& file = add("gaps and items placed over earlier ones");
        data(file, 0x4400, 1, 0, 1);
        data(file, 0x4401, 1, 1, 1);
        data(file, 0x4410, 4, 2, 4);
        // Covers 0x4401 and 0x4402, the first of which an earlier item already holds. The address
        // goes back here, so a run cannot simply be carried on.
        data(file, 0x4401, 2, 6, 2);
        data(file, 0x4403, 1, 5, 1);
        // Lies inside the four bytes that begin at 0x4410, so the result depends on items being
        // applied in file order.
        data(file, 0x4411, 1, 0, 1);
        // An item between two that follow one another, under the second one.
        data(file, 0x4420, 1, 0, 1);
        // By address the next data item follows the one at 0x4420, but this fill at 0x4421 stands
        // between them in the file. Joining the two data items would lose the order of the fill
        // and the second item.
        file.lit(0x4421).tag(55).lit(0xAB).lit(1).tag(47);
        data(file, 0x4421, 1, 1, 1);
    }
    {
        ZelkBytes& file = add("labels, fragments, instrumentation and other items between");
        data(file, 0x4400, 1, 0, 1);
        file.tag(9).lit(1).tag(36); // a label at 0x4400; the item before takes the bytes
        // SETBYTES goes to the last item that can hold bytes, not to the label, so the item at
        // 0x4400 now has two sets of bytes.
        file.string(9, 1).tag(56);
        data(file, 0x4401, 1, 2, 1).lit(77).tag(91);
        file.tag(50); // BREAK
        data(file, 0x4402, 1, 3, 1);
        file.lit(0x4403).tag(55).lit(0xAB).lit(3).tag(47); // FILL
        data(file, 0x4406, 2, 4, 2);
        // The instruction is given bytes as well, so SETBYTES must not go to the data item that
        // came before it.
        file.lit(0x4408).tag(55).tag(10).lit(0x4303).tag(45).string(6, 2).tag(56); // NOP
        data(file, 0x440A, 1, 7, 1);
    }
    {
        ZelkBytes& file = add("two sections written in turns");
        data(file, 0x4400, 1, 0, 1);
        // Alias 1 makes DATA the current section, and alias 2 below returns to CODE. The item at
        // 0x4401 there follows on the one at 0x4400 by address although items of DATA came
        // between, so a run must not pick up bytes of the other section.
        file.lit(1).tag(32).tag(39);
        data(file, 0x4401, 1, 1, 1);
        data(file, 0x4402, 1, 2, 1);
        file.lit(2).tag(32).tag(39);
        data(file, 0x4401, 1, 3, 1);
    }
    {
        ZelkBytes& file = add("values that are not literals");
        // The value comes from an alias, and on the next line from a duplicated literal. Both
        // reach the item as values that something else may still hold, so a shortcut for a literal
        // just read does not fit them.
        file.lit(0x4400).tag(55).lit(0x99).lit(5).tag(33).lit(5).tag(32).lit(1).tag(44);
        file.string(8, 1).tag(56);
        file.lit(0x4401).tag(55).lit(0x99).tag(78).tag(79).lit(2).tag(44).string(9, 2).tag(56);
    }
    {
        ZelkBytes& file = add("items of an unlinked object");
        // Without SETPC the items have no addresses; their sizes are 1, 2 and 3, and the bytes
        // come from pool offsets 8, 9 and 10.
        for (uint32_t i = 0; i < 3; ++i)
            file.lit(0x5A).lit(i + 1).tag(44).string(8 + i, i + 1).tag(56);
    }
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        EXPECT_EQ(sectionImages(file.bytes, true), sectionImages(file.bytes, false));
    }

    // What the comparisons stand on: the bytes as each item's size and bytes make them.
    const std::vector<SectionImage> second = sectionImages(cases[1].second.bytes, true);
    ASSERT_EQ(second.size(), 2u);
    // Index 1 is CODE, since DATA, the section made first in dataFile, comes before it.
    EXPECT_EQ(second[1],
        (SectionImage { "CODE", 0x4400, 0x440B,
            { 0x11, 0x00, 0x22, 0x33, 0x44, 0x55, 0x33, 0x00, 0x00, 0x55, 0x66, 0x88 } }));
}

// The items follow one another without a gap, so 1000 of them must end up as one item that still
// covers 1000 bytes. This is the saving in memory that the mode is for.
TEST_F(ZelkFileTest, AnImageOnlyReadHoldsDataInOneItemPerRun)
{
    ZelkBytes file = dataFile();
    for (uint32_t i = 0; i < 1000; ++i)
        data(file, 0x4400 + i, 1, i % 8, 1);
    ZelkMSP430Reader reader(file.bytes.data(), file.bytes.data() + file.bytes.size(), false);
    reader.setImageOnly(true);
    ZelkModule* module = reader.read(false);
    ASSERT_NE(module, nullptr);
    ZelkSection* code = module->findSection(name("CODE"));
    ASSERT_EQ(code->fragments.size(), 1u);
    EXPECT_EQ(code->fragments.front()->items.size(), 1u);
    EXPECT_EQ(code->size(), 1000u);
    // A run holds no item's value: such a module cannot become a file again.
    try {
        writeZelk(module);
        // Records the failure and carries on, so the module is released either way.
        ADD_FAILURE() << "an image-only module was written";
    } catch (const HException& e) {
        EXPECT_EQ(e.message, "can't write object file: data read for its image only");
    }
    releaseModulePool(module);
}

// The shortcut for data items must not skip the checks of a full read: both modes have to refuse
// each file, and with the same message.
TEST_F(ZelkFileTest, AnImageOnlyReadRefusesWhatAFullReadRefuses)
{
    std::vector<std::pair<std::vector<unsigned char>, const char*>> cases;
    // Takes the builder by value, so a chain that starts from a temporary dataFile() and a named
    // one can both be passed.
    auto bad = [&cases](ZelkBytes file, const char* message) {
        cases.emplace_back(file.bytes, message);
    };
    bad(ZelkBytes().module().tag(1).tag(1).tag(44), "bad object file: no defined section");
    bad(dataFile().tag(1).tag(0).tag(44),
        "bad object file: operand value error (constant out of range)");
    // A string where the item's value belongs has to fail although an image-only read does not
    // keep the value.
    bad(dataFile().string(8, 1).lit(1).tag(44),
        "bad object file: operand type error (expression expected)");
    bad(dataFile().string(8, 1).tag(56), "bad object file: no instruction defined");
    bad(dataFile().lit(0x4400).tag(55).tag(1).tag(1).tag(44).tag(1).tag(56),
        "bad object file: operand type error (string expected)");
    bad(dataFile().lit(0x4400).tag(55).tag(1).tag(1).tag(44).string(8, 1),
        "bad object file: stack not empty at EOF");
    ZelkBytes cut = dataFile();
    data(cut, 0x4400, 1, 0, 1);
    cut.bytes.resize(cut.bytes.size() - 4); // inside the string's offset
    bad(cut, "premature end of Zelk file");
    // SETBYTES spends the pool's bytes as its string does: past the budget both are refused.
    ZelkBytes spent = dataFile();
    spent.lit(0x4400).tag(55).tag(1).tag(1).tag(44);
    // The pool has 16 bytes, and 40,000 strings of one byte go past what it may be used for. The
    // 10,000 items of ADataRunReadHoldsConstantDataInFewItems pass with the same pool, so the
    // budget is larger than the pool itself.
    for (int i = 0; i < 40000; ++i)
        spent.string(8, 1).tag(56);
    bad(spent, "bad object file: strings use the string pool beyond its size");
    for (const auto& [bytes, message] : cases) {
        SCOPED_TRACE(message);
        EXPECT_EQ(readFailure(bytes), message);
        EXPECT_EQ(imageOnlyFailure(bytes), message);
    }
}

namespace {

// The file a module read with or without data runs writes, and the images of its sections.
struct Rewritten {
    std::vector<unsigned char> file;
    std::vector<SectionImage> images;
    // The number of items over all sections, by which a test sees whether data was gathered into
    // runs.
    size_t items = 0;
};

// Reads the file with or without data runs, writes the module again and collects its images.
// Unlike an image-only read, a read with data runs has to keep the values, or the module could not
// be written.
Rewritten rewritten(const std::vector<unsigned char>& file, bool dataRuns, bool keepLocus)
{
    ZelkMSP430Reader reader(file.data(), file.data() + file.size(), keepLocus);
    reader.setDataRuns(dataRuns);
    ZelkModule* module = reader.read(false);
    Rewritten result;
    result.file = writeZelk(module);
    for (const auto& [name, section] : module->sections) {
        for (ZelkFragment* fragment : section->fragments)
            result.items += fragment->items.size();
        section->computeExtent();
        std::vector<unsigned char> bytes(section->size(), 0xEE);
        section->fillImage(bytes.data());
        result.images.push_back(
            { name->str(), section->lowestAddress, section->highestAddress, bytes });
    }
    releaseModulePool(module);
    return result;
}

// A data item holding the literal value, placed at the address unless it is -1, and, when
// count is not 0, SETBYTES of pool bytes.
ZelkBytes& valued(
    ZelkBytes& file, int64_t address, uint64_t value, uint32_t size, uint32_t first, uint32_t count)
{
    // A negative address means no SETPC, so the item stays where the address of an earlier SETPC
    // leaves it, or without one in an unlinked object.
    if (address >= 0)
        file.lit(static_cast<uint64_t>(address)).tag(55);
    file.lit(value).lit(size).tag(44);
    if (count)
        file.string(8 + first, count).tag(56);
    return file;
}

} // namespace

// Read with data runs, a module must write the very file that a read with lone items
// writes, and give the same images, whatever its data items were given; the runs are for
// the items that hold constants, the other items stay as they were.
TEST_F(ZelkFileTest, ADataRunReadWritesTheFileOfAFullRead)
{
    std::vector<std::pair<std::string, ZelkBytes>> cases;
    auto add = [&cases](const char* what) -> ZelkBytes& {
        cases.emplace_back(what, dataFile());
        return cases.back().second;
    };
    {
        ZelkBytes& file = add("items given their values' bytes, then ones given none");
        valued(file, 0x4400, 0x11, 1, 0, 1);
        valued(file, 0x4401, 0x22, 1, 1, 1);
        // The value 0x5544 matches the pool bytes 0x44 0x55, low byte first, so value and bytes
        // say the same thing.
        valued(file, 0x4402, 0x5544, 2, 3, 2);
        valued(file, 0x4404, 0x66, 1, 0, 0);
        valued(file, 0x4405, 0x77, 1, 6, 1); // held after one that is not
        valued(file, 0x4406, 0x88, 1, 7, 1);
    }
    {
        ZelkBytes& file = add("items of an unlinked object, all sizes");
        // Changes of size have to be kept as well: 1, 1, 2, 2, 4, 4 and then 3 between items of
        // other sizes, as the rewritten file names the size of each item.
        for (uint32_t size : { 1u, 1u, 2u, 2u, 4u, 4u, 3u, 1u })
            valued(file, -1, 0x11, size, 0, 0);
    }
    {
        ZelkBytes& file = add("bytes that are not the value's, and two sets of bytes");
        valued(file, 0x4400, 0x11, 1, 0, 1);
        // The value is 0x11 but the byte given is 0x22. A run that kept one of the two and derived
        // the other would write a different file.
        valued(file, 0x4401, 0x11, 1, 1, 1);
        valued(file, 0x4402, 0x22, 1, 1, 1).string(9, 1).tag(56);
        // One byte for a size of two: it agrees with the low byte of the value, but the written
        // file must not gain the missing byte.
        valued(file, 0x4403, 0x2211, 2, 0, 1);
        valued(file, 0x4405, 0x44332211, 4, 0, 4);
        valued(file, 0x4409, 0x11, 1, 0, 2);
    }
    {
        ZelkBytes& file = add("values a run cannot hold, and call words");
        // 0x1FF does not fit into one byte. Kept as 0xFF it would give the same image but another
        // literal in the file, so the value has to come back whole.
        valued(file, -1, 0x1FF, 1, 0, 0);
        valued(file, -1, 0xFFFFFFFFFFFFFFFFull, 1, 0, 0);
        valued(file, -1, 0x10000, 2, 0, 0);
        valued(file, -1, 0x100000000ull, 4, 0, 0);
        valued(file, -1, 0xFF, 1, 0, 0);
        // The value is the largest that two bytes hold, and the call word 0x1234 is attached to
        // this item alone. It must come back on this item and not on a neighbour.
        valued(file, -1, 0xFFFF, 2, 0, 0).lit(0x1234).tag(103);
        valued(file, -1, 0xFFFFFFFF, 4, 0, 0);
        valued(file, -1, 3, 4, 0, 0).lit(9).tag(91);
        valued(file, -1, 4, 4, 0, 0);
    }
    {
        ZelkBytes& file = add("a label between, and an item given its bytes after the label");
        valued(file, 0x4400, 0x11, 1, 0, 1);
        valued(file, 0x4401, 0x22, 1, 1, 0);
        file.tag(9).lit(1).tag(36);
        // Gives the item before the label the byte 0x22, which is its own value. The item was
        // complete when the label came, so the bytes arrive after a run may already have been
        // closed.
        file.string(9, 1).tag(56);
        valued(file, 0x4402, 0x33, 1, 2, 1);
        valued(file, 0x4403, 0x44, 1, 0, 0);
        file.tag(9).lit(2).tag(36).lit(5).tag(103); // the call word goes to the lone item
    }
    // The image-only cases, which mix data with every other kind of item.
    {
        ZelkBytes& file = add("gaps, items placed over earlier ones, fills between");
        data(file, 0x4400, 1, 0, 1);
        data(file, 0x4401, 1, 1, 1);
        data(file, 0x4410, 4, 2, 4);
        data(file, 0x4401, 2, 6, 2);
        data(file, 0x4420, 1, 0, 1);
        file.lit(0x4421).tag(55).lit(0xAB).lit(1).tag(47);
        data(file, 0x4421, 1, 1, 1);
    }
    {
        ZelkBytes& file = add("fragments, instructions and two sections in turns");
        valued(file, 0x4400, 0x11, 1, 0, 1);
        file.tag(50);
        valued(file, 0x4401, 0x11, 1, 0, 1);
        // An instruction with bytes of its own stands between two data items whose addresses leave
        // exactly its two bytes free.
        file.lit(0x4402).tag(55).tag(10).lit(0x4303).tag(45).string(6, 2).tag(56);
        valued(file, 0x4404, 0x11, 1, 0, 1);
        file.lit(1).tag(32).tag(39);
        // Carries on at 0x4405 in DATA, which would follow on the run at 0x4404 in CODE; the
        // change of section has to keep them apart.
        valued(file, 0x4405, 0x11, 1, 0, 1);
        file.lit(2).tag(32).tag(39);
        valued(file, 0x4405, 0x11, 1, 0, 1);
    }
    for (const auto& [what, file] : cases) {
        SCOPED_TRACE(what);
        for (bool keepLocus : { false, true }) {
            // Reads the same bytes both ways and compares complete files, so a difference in the
            // order, the literals or the aliases would show as well. Both settings of keepLocus
            // are tried.
            const Rewritten lone = rewritten(file.bytes, false, keepLocus);
            const Rewritten runs = rewritten(file.bytes, true, keepLocus);
            EXPECT_EQ(runs.file, lone.file);
            EXPECT_EQ(runs.images, lone.images);
        }
    }
}

// Shows the saving and that it costs nothing in content: four items at most in place of 10,000,
// the same file and the same image.
TEST_F(ZelkFileTest, ADataRunReadHoldsConstantDataInFewItems)
{
    ZelkBytes file = dataFile();
    for (uint32_t i = 0; i < 10000; ++i)
        valued(file, 0x4400 + i, 0x11, 1, 0, 1);
    const Rewritten runs = rewritten(file.bytes, true, false);
    // A run takes a few thousand elements; the rest of the file is the module's.
    EXPECT_LE(runs.items, 4u);
    const Rewritten lone = rewritten(file.bytes, false, false);
    EXPECT_EQ(lone.items, 10000u);
    EXPECT_EQ(runs.file, lone.file);
    ASSERT_EQ(runs.images.size(), 2u);
    // DATA is empty and comes first, so index 1 is CODE, with one byte of 0x11 for each item.
    EXPECT_EQ(runs.images[1].bytes, std::vector<unsigned char>(10000, 0x11));
}
