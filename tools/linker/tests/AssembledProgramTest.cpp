#include "tools/linker/tests/LinkerTestSupport.h"

#include "core/HException.h"
#include "objfmt/HByteStream.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkReader.h"
#include "objfmt/ZelkWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <vector>

using namespace linkertest;

namespace {

std::string hasPath()
{
    return std::string(ORV_BIN_DIR) + "/has";
}

// The executable's public symbols with their addresses.
std::map<std::string, int64_t> publicAddresses(const std::string& path)
{
    HFileInputByteStream stream(path);
    ZelkMSP430Reader reader(stream, false);
    ZelkModule* module = reader.read();
    std::map<std::string, int64_t> publics;
    if (!module) {
        ADD_FAILURE() << path << " cannot be read";
        return publics;
    }
    for (const auto& [name, symbol] : module->publics) {
        ZelkValue value;
        if (!symbol->value) {
            ADD_FAILURE() << name->str() << " has no value";
            continue;
        }
        symbol->value->evaluate(value);
        EXPECT_FALSE(value.error) << name->str();
        publics[name->str()] = value.value;
    }
    releaseModulePool(module);
    return publics;
}

// A program written with procedures and no kept section, as a user writes it, linked
// with the assembler's own output: the entry procedure and what it uses must survive,
// and so must the debug I/O words that the debugger looks up in the executable.
TEST(AssembledProgram, EntryProcedureAndTheDebugWordsItUsesAreKept)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("main.s"),
        " .code\n"
        "main proc\n"
        " mov #1, &_dbgCommWord\n"
        " mov #2, &_dbgCntrlWord\n"
        " call #___debug_catch_me_here\n"
        " jmp main\n"
        " endproc\n"
        "spare proc\n"
        " ret\n"
        " endproc\n"
        " public main\n"
        " public spare\n");
    writeFile(dir.path("io.s"),
        " .data\n"
        "_dbgCntrlWord:: dw 0\n"
        "_dbgCommWord:: dw 0\n"
        " .code\n"
        "___debug_catch_me_here:: nop\n"
        " ret\n"
        "unused:: ret\n");
    for (const char* name : { "main", "io" }) {
        RunResult r = runProgram({ hasPath(), dir.path(std::string(name) + ".s"), "-o",
            dir.path(std::string(name) + ".hzo") });
        ASSERT_EQ(r.status, 0) << r.out;
    }
    const std::vector<std::string> common { dir.path("main.hzo"), dir.path("io.hzo"), "-emain",
        "-TCODE=4400", "-TIDATA0=0200" };

    std::vector<std::string> hex = common;
    hex.insert(hex.end(), { "-Fhex", "-o", dir.path("p.hex") });
    RunResult r = link(hex);
    ASSERT_EQ(r.status, 0) << r.err;
    // main (mov #1,&0202; mov #2,&0200; call #440E; jmp main), then the fragment of the
    // routine, which holds the unreferenced label's RET as well; the unreferenced
    // procedure is left out.
    EXPECT_EQ(readFile(dir.path("p.hex")),
        ":1044000092430202A2430002B0120E44F93F03435A\r\n"
        ":0444100030413041C6\r\n"
        ":0402000000000000FA\r\n"
        ":00000001FF\r\n");

    std::vector<std::string> executable = common;
    executable.insert(executable.end(), { "-o", dir.path("p.hzx") });
    r = link(executable);
    ASSERT_EQ(r.status, 0) << r.err;
    HFileInputByteStream stream(dir.path("p.hzx"));
    ZelkMSP430Reader reader(stream, false);
    ZelkModule* module = reader.read();
    ASSERT_NE(module, nullptr);
    std::map<std::string, int64_t> publics;
    for (const auto& [name, symbol] : module->publics) {
        ZelkValue value;
        ASSERT_NE(symbol->value, nullptr) << name->str();
        symbol->value->evaluate(value);
        EXPECT_FALSE(value.error) << name->str();
        publics[name->str()] = value.value;
    }
    releaseModulePool(module);
    // The publics of what was linked, each with its address: "unused", which nothing
    // names, labels bytes that were linked; "spare" labels none.
    EXPECT_EQ(publics,
        (std::map<std::string, int64_t> { { "___debug_catch_me_here", 0x440E },
            { "_dbgCntrlWord", 0x200 }, { "_dbgCommWord", 0x202 }, { "main", 0x4400 },
            { "unused", 0x4412 } }));
}

// A label on its procedure's line ("main:: proc") labels the procedure's first byte, as
// "main proc" with "public main" does: the entry keeps the procedure, and the two forms
// link to the same bytes and addresses.
TEST(AssembledProgram, ALabelOnAProcedureLineLabelsTheProcedure)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    const char* body = " mov #1, r5\n"
                       " call #helper\n"
                       " jmp main\n"
                       " endproc\n";
    const struct {
        const char* name;
        std::string text;
    } forms[] = {
        { "colon",
            std::string(" .code\nspare:: nop\nmain:: proc\n") + body
                + "helper:: proc\n ret\n endproc\n" },
        { "plain",
            std::string(" .code\nspare:: nop\nmain proc\n") + body
                + "helper proc\n ret\n endproc\n public main\n public helper\n" },
    };
    std::map<std::string, std::string> hexFiles;
    for (const auto& form : forms) {
        const std::string stem = dir.path(form.name);
        writeFile(stem + ".s", form.text);
        RunResult r = runProgram({ hasPath(), "-g", stem + ".s", "-o", stem + ".hzo" });
        ASSERT_EQ(r.status, 0) << form.name << ": " << r.out;
        r = link({ stem + ".hzo", "-emain", "-TCODE=4400", "-Fhex", "-o", stem + ".hex" });
        ASSERT_EQ(r.status, 0) << form.name << ": " << r.err;
        hexFiles[form.name] = readFile(stem + ".hex");
        r = link({ stem + ".hzo", "-g", "-emain", "-TCODE=4400", "-o", stem + ".hzx" });
        ASSERT_EQ(r.status, 0) << form.name << ": " << r.err;
        EXPECT_EQ(publicAddresses(stem + ".hzx"),
            (std::map<std::string, int64_t> { { "helper", 0x4408 }, { "main", 0x4400 } }))
            << form.name;
    }
    // main (mov #1,r5; call #helper; jmp main), then helper (ret); spare is left out.
    EXPECT_EQ(hexFiles["colon"], ":0A4400001543B0120844FC3F3041A0\r\n:00000001FF\r\n");
    EXPECT_EQ(hexFiles["plain"], hexFiles["colon"]);
}

// MOVA on a label (symbolic source, and symbolic destination) writes the label minus the
// place of the offset word, as every other symbolic operand does.
TEST(AssembledProgram, MovaOnALabelCountsFromItsOffsetWord)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("mova.s"),
        " .code\n .keep\n mova 0, r7\n mova value, r7\n mova r7, slot\n mova 0x10(r5), r6\n"
        "value: dw 0x5678, 1\nslot: dw 0, 0\n");
    RunResult r = runProgram({ hasPath(), dir.path("mova.s"), "-o", dir.path("mova.hzo") });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = link({ dir.path("mova.hzo"), "-TCODE=0", "-Fhex", "-o", dir.path("mova.hex") });
    ASSERT_EQ(r.status, 0) << r.err;
    // 0: 37 00 fe ff (0 - 2); 4: value at 0x10, 0x10 - 6; 8: slot at 0x14, 0x14 - 0x0a;
    // an index register other than PC keeps its offset as written.
    EXPECT_EQ(readFile(dir.path("mova.hex")),
        ":100000003700FEFF37000A0070070A0036051000AF\r\n"
        ":08001000785601000000000019\r\n"
        ":00000001FF\r\n");
}

// CALLA on a label has a 20-bit index that counts from the index word, the word after the
// instruction word, as the processor's user's guide and other assemblers give it: at 0x4000
// with the label at 0x4008 the index is 6; one to a label behind it carries 0xF in bits 19-16.
TEST(AssembledProgram, CallaOnALabelCountsFromItsIndexWord)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("calla.s"),
        " msp430x\n .code\n .keep\n calla label\n nop\n nop\nlabel: dw 0x4010, 0\n calla label\n");
    RunResult r = runProgram({ hasPath(), dir.path("calla.s"), "-o", dir.path("calla.hzo") });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = link({ dir.path("calla.hzo"), "-TCODE=4000", "-Fhex", "-o", dir.path("calla.hex") });
    ASSERT_EQ(r.status, 0) << r.err;
    // 0x400C: 0x4008 - 0x400E is -6, 0xFFFFA in 20 bits.
    EXPECT_EQ(readFile(dir.path("calla.hex")),
        ":104000009013060003430343104000009F13FAFF80\r\n"
        ":00000001FF\r\n");
}

// A jump 128 KiB away is out of reach, and the long form's 16-bit branch cannot reach a
// target above 64 KiB: the link fails, naming the jump and its target, and writes nothing.
TEST(AssembledProgram, AJumpOutOfReachFailsTheLink)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(
        dir.path("far.s"), " .code\n .keep\n jmp farlab\n .rseg FAR:CODE\n .keep\nfarlab: nop\n");
    RunResult r = runProgram({ hasPath(), dir.path("far.s"), "-o", dir.path("far.hzo") });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = link({ dir.path("far.hzo"), "-TCODE=5000", "-TFAR=25002", "-o", dir.path("far.hzx") });
    EXPECT_EQ(r.status, 10);
    EXPECT_NE(
        r.err.find("JMP at 0x05000 cannot reach its target farlab (0x25002)"), std::string::npos)
        << r.err;
    EXPECT_FALSE(std::filesystem::exists(dir.path("far.hzx")));
}

// Tail merging replaces main's tail by a jump into the same instructions after far, which
// lie above 64 KiB: the jump is refused, and since the optimizer put the label it jumps to,
// the message names the place by the source label before it and says who made the code.
TEST(AssembledProgram, AnOptimizedJumpOutOfReachNamesItsTargetByASourceLabel)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    const std::string tail = " mov #0x1234, r5\n mov #0x2345, r6\n mov #0x3456, r7\n ret\n";
    writeFile(dir.path("tail.s"),
        " msp430x\n .opt\n .code\nmain:: calla #far\n" + tail + " ds 0x1100\nfar: mov #9, r4\n"
            + tail);
    for (bool debugInfo : { false, true }) {
        SCOPED_TRACE(debugInfo ? "-g" : "no -g");
        std::vector<std::string> words { hasPath(), dir.path("tail.s"), "-o",
            dir.path("tail.hzo") };
        if (debugInfo)
            words.push_back("-g");
        RunResult r = runProgram(words);
        ASSERT_EQ(r.status, 0) << r.out << r.err;
        r = link({ dir.path("tail.hzo"), "-emain", "-TCODE=F000", "-Otm", "-Fhex", "-o",
            dir.path("tail.hex") });
        EXPECT_EQ(r.status, 10);
        const std::string message = "JMP at 0x0F004 cannot reach its target far+0x4 (0x1010C) "
                                    "(code the optimizer made)";
        EXPECT_NE(r.err.find(debugInfo ? "tail.s(5): error: " + message
                                       : "ostrel: " + message + " at main+0x4 (0x0F004)"),
            std::string::npos)
            << r.err;
        EXPECT_FALSE(std::filesystem::exists(dir.path("tail.hex")));
    }
}

// Code that no entry symbol reaches is dropped; when that is all the code there is, the
// link fails and says which entry symbol it went by, instead of writing an image without
// code. A link whose entry reaches the code stays as it is.
TEST(AssembledProgram, ALinkThatDropsEveryCodeSectionFails)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("prog.s"),
        " .code\nstart:: mov #1, r5\n jmp start\n .rseg CONST:CONST\n .keep\ntable:: dw 7\n");
    RunResult r = runProgram({ hasPath(), dir.path("prog.s"), "-o", dir.path("prog.hzo") });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    struct Case {
        std::vector<std::string> entry;
        int status;
        const char* message;
    };
    const Case cases[] = {
        { {}, 10,
            "no code linked: no entry symbol reaches a code section, so every code section was "
            "dropped; the kept section 'CONST' stops the search for 'start' or '_main' (name "
            "the entry with -e)" },
        { { "-etable" }, 10,
            "no code linked: the entry symbol 'table' reaches no code section, so every code "
            "section was dropped" },
        { { "-estart" }, 0, nullptr },
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.path("prog.hex"));
        std::vector<std::string> words = { dir.path("prog.hzo"), "-TCODE=4000", "-TCONST=5000",
            "-Fhex", "-o", dir.path("prog.hex") };
        words.insert(words.end(), c.entry.begin(), c.entry.end());
        r = link(words);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.message) {
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
            EXPECT_FALSE(std::filesystem::exists(dir.path("prog.hex")));
        } else {
            EXPECT_NE(readFile(dir.path("prog.hex")).find("1543FE3F"), std::string::npos)
                << readFile(dir.path("prog.hex"));
        }
    }
}

// The listing of an executable, the text the debugger shows, means what the source does:
// the bytes hold (3 + 1) * 2 = 8, and the text brackets the sum.
TEST(AssembledProgram, ListingsKeepTheSourcesBrackets)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("len.s"),
        "len equ 3\n .code\n .keep\n mov.w #(len+1)*2, r5\n mov.w #len*2+1, r6\n");
    RunResult r = runProgram({ hasPath(), dir.path("len.s"), "-o", dir.path("len.hzo") });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    r = link({ dir.path("len.hzo"), "-TCODE=4000", "-o", dir.path("len.hzx") });
    ASSERT_EQ(r.status, 0) << r.err;
    HFileInputByteStream stream(dir.path("len.hzx"));
    ZelkMSP430Reader reader(stream, false);
    ZelkModule* module = reader.read();
    ASSERT_NE(module, nullptr);
    std::vector<std::string> lines;
    if (ZelkSection* code = module->findSection(internCString("CODE", 2))) {
        for (ZelkFragment* fragment : code->fragments)
            for (ZelkInsn* item : fragment->items)
                if (item->byteCount() > 0)
                    lines.push_back(item->listingText() + " " + item->bytesText());
    }
    releaseModulePool(module);
    EXPECT_EQ(lines,
        (std::vector<std::string> {
            "\tMOV.W\t#(len + 1) * 2, R5 35400800", "\tMOV.W\t#len * 2 + 1, R6 36400700" }));
}

} // namespace

// The object format has no end record: the writers record, right after the module's own
// definition, how many record bytes follow. A file cut anywhere, also between two records or
// between two sections, is refused; a cut before the module leaves no module at all.
TEST(AssembledProgram, CutFilesAreRefused)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    writeFile(dir.path("sum.s"),
        " .code\nstart:: mov #0x0A00, sp\nnext: add &value, r4\n dec r5\n jnz next\n"
        "done: jmp done\n .const\nvalue: dw 5\n .rseg INTVEC:CONST\n .keep\nreset: .dw start\n"
        " dw 1, 2\n");
    ASSERT_EQ(runProgram({ hasPath(), dir.path("sum.s"), "-o", dir.path("sum.hzo") }).status, 0);
    ASSERT_EQ(link({ dir.path("sum.hzo"), "-TCODE=4400", "-TCONST=4500", "-TINTVEC=FFF8", "-o",
                       dir.path("sum.hzx") })
                  .status,
        0);
    for (const char* name : { "sum.hzo", "sum.hzx" }) {
        SCOPED_TRACE(name);
        const std::vector<unsigned char> whole = readBytes(dir.path(name));
        {
            ZelkMSP430Reader reader(whole.data(), whole.data() + whole.size(), false);
            ZelkModule* module = reader.read();
            ASSERT_NE(module, nullptr);
            EXPECT_EQ(module->sections.size(), 3u);
            // The record is the reader's, not one of the module's attributes.
            for (const auto& [key, value] : module->attributes)
                EXPECT_NE(key->str(), zelkWholeModuleAttribute);
            releaseModulePool(module);
        }
        for (size_t length = 1; length < whole.size(); ++length) {
            ZelkMSP430Reader reader(whole.data(), whole.data() + length, false);
            try {
                if (ZelkModule* module = reader.read()) {
                    releaseModulePool(module);
                    ADD_FAILURE() << "read whole after " << length << " of " << whole.size();
                }
            } catch (const HException& e) {
                EXPECT_TRUE(e.message == "premature end of Zelk file"
                    || e.message.rfind("bad object file: ", 0) == 0)
                    << e.message;
            }
        }
        // A read of the module's information stops before the sections and asks nothing of
        // what follows them.
        ZelkMSP430Reader info(whole.data(), whole.data() + whole.size() - 1, false);
        ZelkModule* module = info.readInfo();
        EXPECT_NE(module, nullptr);
        releaseModulePool(module);
    }
}

// Data of constants is held in runs of bytes while a plain link reads it; a link with a
// pass asked for keeps every data item on its own. A pass that changes nothing ("copy
// propagation") therefore links the same program both ways: every output must be the same,
// the partial link's too, and the bytes must be the data's.
TEST(AssembledProgram, DataLinksTheSameHeldInRunsOrItemByItem)
{
    ASSERT_TRUE(std::filesystem::exists(hasPath())) << "the assembler is not built";
    ScratchDir dir;
    std::string source = " .code\nstart::\n mov #table, r5\n jmp start\ntable:\n";
    for (int i = 0; i < 400; ++i) {
        source += i % 2 ? " .word " : " .byte ";
        for (int j = 0; j < (i % 2 ? 8 : 16); ++j)
            source += (j ? "," : "") + std::to_string((i * 16 + j) * 13 % (i % 2 ? 65536 : 256));
        source += i % 97 == 5 ? "\nl" + std::to_string(i) + ": .word l" + std::to_string(i) + "\n"
                              : "\n";
    }
    source += " .align 4\n .byte 1, 2, 3\n .data\n .byte 4, 5\n .word table\n";
    writeFile(dir.path("data.s"), source);
    RunResult assembled = runProgram({ hasPath(), dir.path("data.s"), "-o", dir.path("data.hzo") });
    ASSERT_EQ(assembled.status, 0) << assembled.err;

    for (const char* format : { "hzx", "hex", "bin" }) {
        SCOPED_TRACE(format);
        const std::string runs = dir.path(std::string("runs.") + format);
        const std::string items = dir.path(std::string("items.") + format);
        for (const auto& [output, extra] :
            { std::pair { runs, std::string("-w") }, std::pair { items, std::string("-Ocp") } }) {
            RunResult linked = link({ "-TCODE=4000", "-TDATA=F000", extra,
                std::string("-F") + format, "-o", output, dir.path("data.hzo") });
            ASSERT_EQ(linked.status, 0) << linked.err;
        }
        EXPECT_TRUE(readBytes(runs) == readBytes(items));
    }
    const std::vector<unsigned char> image = readBytes(dir.path("runs.bin"));
    ASSERT_GT(image.size(), 8u + 400u * 16);
    // The CODE section comes first in the image: mov #table, r5 and jmp start, then the data.
    for (int i = 0; i < 400; ++i) {
        for (int j = 0; j < 16; ++j) {
            const size_t at = 6 + static_cast<size_t>(i) * 16 + static_cast<size_t>(j)
                + 2 * static_cast<size_t>((i + 91) / 97);
            const int value = i % 2 ? (i * 16 + j / 2) * 13 % 65536 : (i * 16 + j) * 13 % 256;
            ASSERT_EQ(image[at], i % 2 ? (j % 2 ? value >> 8 : value & 0xFF) : value)
                << i << " " << j;
        }
    }

    for (const char* extra : { "-w", "-Ocp" }) {
        RunResult linked = link({ "-r", extra, "-o",
            dir.path(std::string("partial") + extra + ".hzo"), dir.path("data.hzo") });
        ASSERT_EQ(linked.status, 0) << linked.err;
    }
    EXPECT_TRUE(readBytes(dir.path("partial-w.hzo")) == readBytes(dir.path("partial-Ocp.hzo")));
}
