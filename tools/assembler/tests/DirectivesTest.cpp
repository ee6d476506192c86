// Data, symbol, conditional, repetition, macro and structure directives, through the
// whole assembler.

#include "tools/assembler/tests/AssemblerTestSupport.h"

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkWriter.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace astest;

namespace {

class Directives : public ::testing::Test {
protected:
    // The CODE section's bytes for a source that must assemble; warnings are in result.
    std::string bytes(const std::string& text)
    {
        // Failures are reported with EXPECT, so a table loop carries on with its next row. A
        // failed run leaves no images, and the lookup of CODE then gives an empty string.
        images = assembleText(dir, " .code\n" + text, result);
        EXPECT_EQ(result.status, 0) << text << "\n" << result.err;
        return hexBytes(images["CODE"].bytes);
    }
    // Shows how a directive was stored rather than what it evaluates to: three zero bytes could be
    // one fill item or three data items, which look the same in bytes().
    std::vector<std::string> kinds(const std::string& text)
    {
        images = assembleText(dir, " .code\n" + text, result);
        EXPECT_EQ(result.status, 0) << text << "\n" << result.err;
        return images["CODE"].kinds;
    }
    // The messages of a source (lines counted from the ".code" line as 1), file cut off.
    std::string messages(const std::string& text, int status = 1)
    {
        // The images are dropped here. Pass status 0 for sources that draw only warnings.
        assembleText(dir, " .code\n" + text, result);
        EXPECT_EQ(result.status, status) << text;
        std::string out = result.err;
        const std::string path = dir.path("source.s");
        // The scratch path differs from run to run, so each occurrence is erased, leaving text
        // such as "(2): error: ...".
        for (size_t at; (at = out.find(path)) != std::string::npos;)
            out.erase(at, path.size());
        return out;
    }

    ScratchDir dir;
    RunResult result;
    std::map<std::string, SectionImage> images;
};

TEST_F(Directives, DataAndStorage)
{
    // Values are stored low byte first, so 0x1234 reads 34 12. Storage directives add up by unit:
    // `ds.w 3`, `ds 2` and `rmb 1` give 6 + 2 + 1 = 9 zero bytes. A name made with equ may be used
    // before its definition, while one made with set takes a new value at each line, giving 01 02
    // 07. An equ may also stand for a register, so `mov @ptr, r6` encodes as `mov @r5, r6`.
    const std::pair<const char*, const char*> table[] = {
        { " db 1, 2, \"ab\"\n", "01 02 61 62" },
        { " dw 0x1234, 5\n", "34 12 05 00" },
        { " dl 0x12345678\n", "78 56 34 12" },
        { "s db \"abc\", 0\n dw SIZEOF s\n", "61 62 63 00 04 00" },
        { "w dw 1\n dw SIZEOF w\n", "01 00 02 00" },
        { "w2 dw 1, 2\n dw SIZEOF w2\n", "01 00 02 00 04 00" },
        { " fill 4\n fill 2, 0xAA\n", "00 00 00 00 AA AA" },
        { " ds.w 3\n ds 2\n rmb 1\n", "00 00 00 00 00 00 00 00 00" },
        { "v dv WORD\n", "00 00" },
        { "p dv ADDR = 0x1234\n", "34 12" },
        { "a dv ADDR[2] = 1, 2\n", "01 00 02 00" },
        { "x equ 5\n db x\n", "05" },
        { " db y\ny equ 6\n", "06" },
        { "n set 1\n db n\nn set n + 1\n db n\nn = 7\n db n\n", "01 02 07" },
        { " equ e = 9\n db e\n", "09" },
        { "ptr equ r5\n mov @ptr, r6\n", "26 45" },
        { "const sfrb P1OUT = 0x21\n mov.b #1, &P1OUT\n", "D2 43 21 00" },
        { " sfrw WDTCTL = 0x120\n mov #0x5a80, &WDTCTL\n", "B2 40 80 5A 20 01" },
        { " import ext :: WORD\n dw SIZEOF ext\n", "02 00" },
        { "u equ 1\n undef u\nu equ 2\n db u\n", "02" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(bytes(text), expected) << text;
}

// The directive table's spellings with a dot inside, in capitals and small letters, after a
// label too; the dot word of an operator still ends at its second dot.
TEST_F(Directives, DottedSpellingsAssembleAsWritten)
{
    // The letter after the inner dot sets the unit: B is one byte, W two and L four. Nothing is
    // padded between them, so `.dc.b 7`, `.ds.w 1` and `.ds.l 1` take 1 + 2 + 4 = 7 bytes. The
    // last row has a dotted directive and a dotted operator on one line; the comparison is true
    // and gives 1.
    const std::pair<const char*, const char*> table[] = {
        { " .DC.B 1, 2\n", "01 02" },
        { " .DC.W 5\n", "05 00" },
        { " .DC.L 1\n", "01 00 00 00" },
        { " .DS.B 2\n", "00 00" },
        { " .DS.W 2\n", "00 00 00 00" },
        { " .DS.L 1\n", "00 00 00 00" },
        { " .dc.b 7\n .ds.w 1\n .ds.l 1\n", "07 00 00 00 00 00 00" },
        { "w .DS.W 3\n db 1\n", "00 00 00 00 00 00 01" },
        { "b: .dc.w 0x1234\n", "34 12" },
        { " .DC.B 1 .EQ. 1\n", "01" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(bytes(text), expected) << text;
    // An unknown suffix makes the whole word unknown; it is not read as .DS followed by stray
    // characters.
    EXPECT_EQ(messages(" .DS.X 1\n"), "(2): error: unknown mnemonic or directive .DS.X\n");
}

TEST_F(Directives, DataItemsAndTypes)
{
    // Reserved and filled space each stay one item whatever their length. A dv without a value
    // gives a marker for its label and then a fill of the type's size, here 2 for WORD.
    EXPECT_EQ(kinds(" ds.w 3\n fill 4\nv dv WORD\n db 1\n"),
        (std::vector<std::string> { "space6", "fill4", "marker", "fill2", "data1" }));
    // Under source-level debug a reserved label gets its array type.
    images = assembleText(dir, " .code\nr ds.w 3\n dw SIZEOF r\n", result, { "-g" });
    ASSERT_EQ(result.status, 0) << result.err;
    // Three reserved words take six bytes, and SIZEOF r then gives 6, the size of the whole array
    // and not of one element.
    EXPECT_EQ(hexBytes(images["CODE"].bytes), "00 00 00 00 00 00 06 00");
}

TEST_F(Directives, InitialiserCounts)
{
    // A wrong number of initialisers is a warning, not an error, so these sources still assemble.
    // Here `a` gets 1 and `b` is filled with zeroes.
    EXPECT_EQ(
        bytes("pair struc\na field WORD\nb field WORD\n endstruc\np dv pair = 1\n"), "01 00 00 00");
    EXPECT_EQ(result.err,
        dir.path("source.s")
            + "(6): warning: too few initialisers (need 2, given 1: zeroes added\n");
    // The zeroes after the last value are one fill item, however large the type.
    EXPECT_EQ(kinds("big dv BYTE[1000000] = 1\n"),
        (std::vector<std::string> { "marker", "data1", "fill999999" }));
    // One data byte and a fill of 999999 make up the 1000000 bytes of the type.
    EXPECT_EQ(result.err,
        dir.path("source.s")
            + "(2): warning: too few initialisers (need 1000000, given 1: zeroes added\n");
    // The surplus value is dropped, so the data keeps the size its type gives it.
    EXPECT_EQ(bytes("q dv BYTE[2] = 1, 2, 3\n"), "01 02");
    EXPECT_EQ(result.err,
        dir.path("source.s") + "(2): warning: too many initialisers (need 2, given 3: truncated\n");
}

TEST_F(Directives, SymbolErrors)
{
    const std::pair<const char*, const char*> table[] = {
        { "x equ 1\nx equ 2\n", "(3): error: x already defined\n" },
        { "x: equ 1\n", "(2): error: label must not have ':' for equ\n" },
        { " equ 5\n",
            "(2): error: label name needed for equ\n(2): error: characters after end of "
            "statement\n" },
        { " equ x 5\n",
            "(2): error: '=' expected\n(2): error: characters after end of statement\n" },
        { " set 5\n",
            "(2): error: label needed for set\n(2): error: characters after end of statement\n" },
        { "l set l2\nl2:\n",
            "(2): error: absolute constant required for set (cause: undefined symbol l2)\n" },
        { "here:\n fill here\n",
            "(3): error: absolute constant required for fill (cause: forward reference to "
            "label)\n" },
        { " dv WORD\n", "(2): error: label required for dv\n" },
        { "d: dv WORD\n",
            "(2): error: label must not have ':' for dv\n(2): error: characters after end of "
            "statement\n" },
        { " export a,\na:\n", "(2): error: identifier expected\n" },
        { " export a, b\na:\n", "(3): error: symbol 'b' is marked for export but isn't defined\n" },
        { " import 5\n",
            "(2): error: identifier expected after import\n(2): error: characters after end of "
            "statement\n" },
        { "lab undef x\n", "(2): error: undef must not have a label\n" },
        { " sfrb = 5\n",
            "(2): error: label needed for sfrb\n(2): error: characters after end of statement\n" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(messages(text), expected) << text;
}

TEST_F(Directives, SizeWarningOfTypedOperands)
{
    EXPECT_EQ(messages("const sfrb P1 = 0x21\n mov &P1, r5\n mov.b &P1, r5\n", 0),
        "(3): warning: source operand is not a word\n");
}

TEST_F(Directives, Conditionals)
{
    // The first true branch wins, even when a later elif is true as well. Inside a skipped block,
    // if and endif are still counted: in the fourth row the inner endif must not close the outer
    // if, or `db 2` would be assembled. Other skipped lines are not checked, so nonsense there is
    // no error. Merely using `u` in an expression is enough for ifdef to find it.
    const std::pair<const char*, const char*> table[] = {
        { " if 1\n db 1\n else\n db 2\n endif\n", "01" },
        { " if 0\n db 1\n elif 1\n db 2\n elif 1\n db 3\n else\n db 4\n endif\n", "02" },
        { " if 0\n db 1\n else\n db 2\n endif\n", "02" },
        { " if 0\n if 1\n db 1\n endif\n db 2\n endif\n db 3\n", "03" },
        { " db u\n ifdef u\n db 1\n endif\n ifndef u\n db 2\n endif\n", "00 01" },
        { " IF 0\n nonsense here\n ENDIF\n", "" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(bytes(text), expected) << text;
}

TEST_F(Directives, ConditionalErrors)
{
    const std::pair<const char*, const char*> table[] = {
        { " else\n", "(2): error: no matching IF\n" },
        { " endif\n", "(2): error: no matching IF\n" },
        { " elif 1\n", "(2): error: no matching IF\n" },
        { " if 1\n else\n elif 1\n endif\n", "(4): error: ELSE precedes ELIF\n" },
        { " if 1\n else\n else\n db 1\n endif\n", "(4): error: multiple ELSE directives\n" },
        { " if x\n endif\nx:\n", "(2): error: absolute assemble-time constant needed for IF\n" },
        { " nop\n if 1\n nop\n", "(3): error: IF without matching ENDIF\n" },
        { " if 0\n end\n", "(2): error: IF without matching ENDIF\n" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(messages(text), expected) << text;
}

TEST_F(Directives, LinkControlStaysOutOfSkippedBlocks)
{
    images = assembleText(dir, " .code\n if 0\n keep\n init \"X\"\n endif\n nop\n", result);
    ASSERT_EQ(result.status, 0) << result.err;
    // Both the section's flags and its items are compared, since a directive that wrongly took
    // effect could leave its trace in either.
    EXPECT_EQ(images["CODE"].flags, 1u);
    EXPECT_EQ(images["CODE"].kinds, (std::vector<std::string> { "insn" }));
}

TEST_F(Directives, IfMayStayOpenIntoTheNextSource)
{
    // The condition opened in one.s still holds at the start of two.s, so `db 2` is skipped and
    // only `db 3`, after the endif, gives a byte. The current section carries over too: two.s has
    // no .code line.
    writeFile(dir.path("one.s"), " .code\n if 0\n db 1\n");
    writeFile(dir.path("two.s"), " db 2\n endif\n db 3\n");
    RunResult r = assemble({ dir.path("one.s"), dir.path("two.s"), "-o", dir.path("o.hzo") });
    ASSERT_EQ(r.status, 0) << r.err;
    ZelkModule* module = readObject(dir.path("o.hzo"));
    auto sections = sectionImages(module, 0);
    releaseModulePool(module);
    EXPECT_EQ(hexBytes(sections["CODE"].bytes), "03");
}

TEST_F(Directives, Repetition)
{
    // An inner repetition runs in full on each outer pass, so the nested rept gives 01 01 02
    // twice. `loop` tests its condition again before every pass; with n counting up from 0 it
    // stops when n reaches 3. A count of 0 drops the body.
    const std::pair<const char*, const char*> table[] = {
        { " rept 3\n db 1\n endr\n", "01 01 01" },
        { " rept 0\n db 1\n endr\n db 2\n", "02" },
        { " .rept 2\n db 1\n .endr\n", "01 01" },
        { " repti x, 1, 2, 3\n db x\n endr\n", "01 02 03" },
        { " reptc c, \"ab\"\n db c\n endr\n", "61 62" },
        { " repti x\n", "" },
        { "n set 0\n loop n < 3\n db n\nn set n + 1\n endloop\n", "00 01 02" },
        { " rept 2\n rept 2\n db 1\n endr\n db 2\n endr\n", "01 01 02 01 01 02" },
        { " rept 2\n repti v, 5, 6\n db v\n endr\n endr\n", "05 06 05 06" },
        // The closing word ends at a tab as well as at a blank.
        { " rept 1\n db 1\n endr\t; a comment\n db 2\n", "01 02" },
        { " rept 2\n db 1\n endr ; ends\n", "01 01" },
    };
    for (const auto& [text, expected] : table) {
        // This row is the one that must fail. Its expected bytes are not used, and the message is
        // checked instead.
        if (std::string(text) == " repti x\n") {
            EXPECT_EQ(messages(text), "(2): error: expected comma\n");
            continue;
        }
        EXPECT_EQ(bytes(text), expected) << text;
    }
    // A REPTI over many items does not deepen the source stack item by item.
    std::string many = " repti v";
    for (int i = 0; i < 1500; ++i)
        many += ", 1";
    // The hex text of 1500 bytes has 3 * 1500 - 1 = 4499 characters.
    EXPECT_EQ(bytes(many + "\n db v\n endr\n").size(), 1500u * 3 - 1);
}

TEST_F(Directives, RepetitionErrorsAndLimits)
{
    // A repetition without its closing word is reported at the last line read, not at the line
    // that opened it.
    EXPECT_EQ(messages(" .rept 2\n db 1\n"), "(3): error: expected ENDR\n");
    EXPECT_EQ(messages(" loop 1\n db 1\n"), "(3): error: expected ENDLOOP\n");
    EXPECT_EQ(messages(" endr\n"), "(2): error: unexpected ENDLOOP\n");
    EXPECT_EQ(messages(" rept -1\n db 1\n endr\n"), "(2): error: negative count for rept\n");
    EXPECT_EQ(messages(" rept x\n db 1\n endr\n"),
        "(2): error: absolute assemble-time constant needed for REPT\n");
    // The condition stays true, so the pass limit ends the loop. That is only a warning: the 100
    // bytes made so far are kept and the run succeeds.
    const std::string hundred = bytes(" loop 1\n db 7\n endloop\n");
    EXPECT_EQ(hundred.size(), 100u * 3 - 1);
    EXPECT_EQ(result.err, dir.path("source.s") + "(4): warning: LOOP stopped after 100 passes\n");
}

TEST_F(Directives, Macros)
{
    // The closing word must stand alone: SENDMSG contains the letters ENDM but does not end the
    // body. A macro may be defined again, and each call uses the definition in force at that
    // point. A label in front of a call is not defined at that address, which is why `lab equ 4`
    // is accepted afterwards.
    const std::pair<const char*, const char*> table[] = {
        { "ld macro v, r\n mov #v, r\n endm\n ld 0x1234, r5\n", "35 40 34 12" },
        { "two macro\n db 1\n db 2\n .ENDM\n two\n two\n", "01 02 01 02" },
        { "m macro\nSENDMSG equ 3\n db SENDMSG\n endmacro\n m\n", "03" },
        { "m macro\n db 1\n endm\n m\nm macro\n db 2\n endm\n m\n", "01 02" },
        { "m macro\n db 9\n endm\nlab m\n db lab\nlab equ 4\n", "09 04" },
        { "v equ 7\nm macro\n db $$v\n endm\n m\n", "07" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(bytes(text), expected) << text;
    EXPECT_EQ(messages("ld macro v, r\n mov #v, r\n endm\n ld 5\n"),
        "(5): error: MACRO ld expected 2 arguments, got 1\n");
    EXPECT_EQ(messages("m macro\n db 1\n"), "(3): error: expected ENDMACRO/ENDM\n");
    // Without a name no macro is opened, so the endm that follows is read as an ordinary, unknown
    // word.
    EXPECT_EQ(messages(" macro\n endm\n"),
        "(2): error: label needed for macro\n(3): error: unknown mnemonic or directive endm\n");
}

TEST_F(Directives, Structures)
{
    // Fields are packed without padding: a BYTE and a WORD take 3 bytes, and `w` lies at offset 1.
    // A union is as large as its largest field, but a value goes to the first one. So 0x11223344
    // stores its low byte 44 in the BYTE field, and three zeroes fill up the four bytes. A struc
    // may also be closed by endunion.
    const std::pair<const char*, const char*> table[] = {
        { "s struc\nb field BYTE\nw field WORD\n endstruc\n dw SIZEOF s::s\n"
          "v dv s\n dw v.w - v\n",
            "03 00 00 00 00 01 00" },
        { "u union\nb field BYTE\nl field LONG\n endunion\nv dv u = 0x11223344\n dw SIZEOF v\n",
            "44 00 00 00 04 00" },
        { "p struc\nx field WORD\ny field WORD\n endunion\nv dv p = 1, 2\n", "01 00 02 00" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(bytes(text), expected) << text;
}

TEST_F(Directives, StructureAndProcedureErrors)
{
    // A struc refused inside a procedure never opens, so its endstruc is reported as misplaced
    // too. A PROC refused inside a structure leaves that structure open, and its endstruc then
    // closes it without a second message.
    const std::pair<const char*, const char*> table[] = {
        { "s struc\nb field BYTE\n", "(3): error: unclosed structure at end of file\n" },
        { "f proc\ns struc\n endstruc\n endproc\n",
            "(3): error: structures must be declared at outermost level\n(4): error: misplaced "
            "endstruc directive\n" },
        { " field WORD\n", "(2): error: misplaced field directive: not within structure\n" },
        { "s struc\n field WORD\n endstruc\n", "(3): error: label required for field\n" },
        { "s struc\nt endstruc\n", "(3): error: structure name t doesn't match s given before\n" },
        { " endproc\n", "(2): error: misplaced endproc\n" },
        { "s struc\nf proc\n endstruc\n",
            "(3): error: misplaced PROC: can't nest a PROC in a STRUC\n" },
        { " struc\n", "(2): error: label needed for struc\n" },
        { "s struc\nv dv WORD\n endstruc\n",
            "(3): error: dv can't occur within STRUC; FIELD intended?\n" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(messages(text), expected) << text;
}

TEST_F(Directives, ProceduresAlignAndOpenFragments)
{
    // The alignment comes before the marker, so the procedure's label names the aligned address
    // and not the padding byte after `db 1`.
    EXPECT_EQ(kinds(" db 1\nf proc\n ret\n endproc\n"),
        (std::vector<std::string> { "data1", "align2", "marker", "insn" }));
    // Data inside a procedure is allowed.
    EXPECT_EQ(bytes("f proc\nt dv WORD = 5\n endproc\n"), "05 00");
    // The -g option adds locus items and more markers around the same code. The alignment must
    // still come before the first marker.
    images = assembleText(dir, " .code\nf proc\n ret\n endproc\n", result, { "-g" });
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(images["CODE"].kinds,
        (std::vector<std::string> {
            "locus", "align2", "marker", "locus", "marker", "locus", "insn", "locus", "marker" }));
}

} // namespace

// Code that would silently differ from the source is refused.
TEST_F(Directives, ValuesThatCannotBeEncodedAreErrors)
{
    // A field accepts both its signed and its unsigned range, so a byte takes -128 to 255 and a
    // word -32768 to 0xFFFF. Messages show negative values in decimal and others in hex, so 256
    // appears as 0x100. Counts are checked before they are narrowed: (1<<32)+1 cut to 32 bits
    // would be 1, and the rept would pass unnoticed. A circle of equ definitions is reported at
    // the line that closes it.
    const std::pair<const char*, const char*> table[] = {
        { " mov #1/0, r4\n", "(2): error: division by zero\n" },
        { " mov #5%0, r4\n", "(2): error: modulus by zero\n" },
        { " db 1/0\n", "(2): error: division by zero\n" },
        { " mov #0x12345, r4\n", "(2): error: value 0x12345 does not fit in a word\n" },
        { " mov &0x12345, r4\n", "(2): error: value 0x12345 does not fit in a word\n" },
        { " mov r4, 0x10000(r5)\n", "(2): error: value 0x10000 does not fit in a word\n" },
        { " mov #-32769, r4\n", "(2): error: value -32769 does not fit in a word\n" },
        { " msp430x\n mova #0x100000, r4\n",
            "(3): error: value 0x100000 does not fit in 20 bits\n" },
        { " dw 0x10000\n", "(2): error: value 0x10000 does not fit in a word\n" },
        { " db 256\n", "(2): error: value 0x100 does not fit in a byte\n" },
        { " db -129\n", "(2): error: value -129 does not fit in a byte\n" },
        { " dl 1<<32\n", "(2): error: value 0x100000000 does not fit in a long word\n" },
        { " mov #1<<100, r4\n", "(2): error: shifted value does not fit in 64 bits\n" },
        { " dw 0x100000000\n", "(2): error: numeric literal does not fit in 32 bits\n" },
        { "a equ a+1\n", "(2): error: circular reference to a\n" },
        { "a equ b+1\nb equ a\n", "(3): error: circular reference to a\n" },
        { " ds -1\n", "(2): error: count out of range for ds\n" },
        { " ds 1<<31\n", "(2): error: count out of range for ds\n" },
        { " org -1\n", "(2): error: origin out of range for org\n" },
        { " org 0x100000\n", "(2): error: origin out of range for org\n" },
        { " rept (1<<32)+1\n nop\n endr\n", "(2): error: count out of range for rept\n" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(messages(text), expected) << text;
    // The edges of each field still assemble.
    EXPECT_EQ(bytes(" mov #0xFFFF, r4\n mov #-32768, r4\n db 255, -128\n dw -1\n"),
        "34 43 34 40 00 80 FF 80 FF FF");
    // Shifts keep the sign: -1 << 31 is stored as 0x80000000, and -1 << 4 is -16, the word 0xFFF0.
    EXPECT_EQ(bytes(" dl 0xFFFFFFFF, -1 << 31\n mov #-1 << 4, r4\n"),
        "FF FF FF FF 00 00 00 80 34 40 F0 FF");
}

// Expansion ends with a message, within a workstation's memory and time, however the
// source asks for more.
TEST_F(Directives, ExpansionIsBounded)
{
    const std::string lines = "error: exceeded macro expansion limit 10000000 lines\n";
    // The line limit applies even to a repetition with an empty body. `twice` calls itself two
    // times, so it must stop for good at the first level refused; trying the second call at every
    // level would not end in any useful time. In `dbl` the escaped comma keeps the argument in one
    // piece while it about doubles with each call, so the byte limit is reached long before 1024
    // levels.
    const std::pair<std::string, std::string> table[] = {
        { " rept 2000000000\n endr\n", "(2): " + lines },
        { " rept 2000000000\n nop\n endr\n", "(2): " + lines },
        { "twice macro\n twice\n twice\n endm\n twice\n",
            "(3): error: exceeded macro instantiation level limit 1024\n" },
        { "dbl macro x\n dbl x\\,x\n endm\n dbl a\n",
            "(3): error: exceeded macro expansion limit 268435456 bytes\n" },
    };
    for (const auto& [text, expected] : table)
        EXPECT_EQ(messages(text), expected) << text;
    // Each level hands all the lines inside it on again. The outermost bodies have close to 200000
    // lines, so the limit of 10000000 is passed after about 50 of the 100000 levels.
    std::string nested;
    for (int i = 0; i < 100000; ++i)
        nested += " rept 1\n";
    nested += " nop\n";
    for (int i = 0; i < 100000; ++i)
        nested += " endr\n";
    EXPECT_NE(messages(nested).find(lines), std::string::npos);
}

// Line numbers stop at the largest int instead of wrapping to negative ones.
TEST_F(Directives, LineNumbersDoNotWrap)
{
    // The nop takes the number given, already the largest int, so `frob` on the next line has to
    // keep it.
    EXPECT_EQ(messages("#line 2147483647\n nop\n frob\n"),
        "(2147483647): error: unknown mnemonic or directive frob\n");
    // Only the scratch source path is cut from messages, so the file name set by the directive
    // remains visible.
    EXPECT_EQ(messages(" line 2147483647 \"x.s\"\n nop\n frob\n"),
        "x.s(2147483647): error: unknown mnemonic or directive frob\n");
}

// Data of constants is held in runs of bytes while it is assembled; the object file must be
// the one its items make one by one. The object read back (as lone items) and written again
// gives the very same file, with one data item per element.
TEST_F(Directives, DataRunsWriteTheRecordsOfTheirItems)
{
    // The explicit length is needed because the data contains a zero byte, at which a plain C
    // string would end.
    writeFile(dir.path("blob.bin"), std::string("\x01\x02\xFF\x00\x80", 5));
    std::string lines;
    for (int i = 0; i < 300; ++i) {
        lines += " .byte ";
        // Byte k of the whole block is k * 7 % 256; for k = 37 that is 259 % 256 = 3. The check
        // further down uses the same formula.
        for (int j = 0; j < 16; ++j)
            lines += (j ? "," : "") + std::to_string((i * 16 + j) * 7 % 256);
        lines += i % 50 == 7 ? "\nl" + std::to_string(i) + ":\n" : "\n";
    }
    // Constants are mixed with addresses, strings, an included binary, a typed variable and
    // changes of section and option, so that runs end in many different ways.
    const std::string source = " .code\nstart::\n" + lines
        + " .word 1, 0xFFFF, start, start+2, $\n .byte 'a', \"bc\", 0, 0x7F, 200\n"
          " .long 5, 0xFFFFFFFF, start\n .opt\n .byte 1, 2\n .noopt\n .byte 3\n"
          " .includebin \""
        + dir.path("blob.bin")
        + "\"\n"
          "v dv WORD[3] = 1, 2\n .data\n .byte 9\n .code\n .byte 10, 11\n .align 2\n"
          " .word 12\n .data\n .word start\n .byte 13\n";
    for (const std::vector<std::string>& extra :
        { std::vector<std::string> {}, std::vector<std::string> { "-g" } }) {
        SCOPED_TRACE(extra.empty() ? "plain" : "-g");
        const auto sections = assembleText(dir, source, result, extra);
        ASSERT_EQ(result.status, 0) << result.err;
        const std::string object = readFile(dir.path("source.hzo"));
        // assembleText has already released the module it read, so the object is loaded a second
        // time for rewriting.
        ZelkModule* module = readObject(dir.path("source.hzo"));
        // The reader names a label after its symbol, which the assembler does only with -g.
        for (const auto& [name, section] : module->sections) {
            for (ZelkFragment* fragment : section->fragments) {
                for (ZelkInsn* item : fragment->items) {
                    if (extra.empty() && zelkCast<ZelkMarker>(item))
                        item->objectName = nullptr;
                }
            }
        }
        ZelkWriter writer;
        writer.writeModule(module);
        const std::vector<unsigned char> again = writer.finish();
        // Everything needed has been copied by now. Releasing the module here means that an ASSERT
        // below can leave the test without keeping it alive.
        releaseModulePool(module);
        // EXPECT_TRUE keeps a mismatch from printing two whole binary files.
        EXPECT_TRUE(object == std::string(again.begin(), again.end()));

        const std::vector<std::string>& kinds = sections.at("CODE").kinds;
        // The terms follow the source: the 300 lines, the six bytes from 'a' to 200 with "bc"
        // counted as two, then 1 and 2, then 3, the five bytes of the blob, and 10 and 11. The
        // .data bytes belong to another section.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "data1"), 300 * 16 + 6 + 2 + 1 + 5 + 2);
        // Five words come first, then the two given values of `v`, then 12. The missing third
        // value of `v` is a fill and is not counted.
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "data2"), 5 + 2 + 1);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), "data4"), 3);
        const std::vector<unsigned char>& bytes = sections.at("CODE").bytes;
        // `.align 2` adds nothing, because the 4844 bytes before it already end at an even
        // address. The size is asserted since the checks below index into the bytes.
        ASSERT_EQ(bytes.size(), 300u * 16 + 10 + 6 + 12 + 3 + 5 + 6 + 2 + 2);
        for (size_t k = 0; k < 300 * 16; ++k)
            ASSERT_EQ(bytes[k], k * 7 % 256) << k;
        // The five words right after the block, 10 bytes, are left out of this comparison. Further
        // on, 00 40 00 00 is `start` as a long word, at the base 0x4000 that assembleText uses.
        EXPECT_EQ(hexBytes(std::vector<unsigned char>(bytes.begin() + 300 * 16 + 10, bytes.end())),
            "61 62 63 00 7F C8 05 00 00 00 FF FF FF FF 00 40 00 00 01 02 03 01 02 FF 00 80 "
            "01 00 02 00 00 00 0A 0B 0C 00");
    }
}
