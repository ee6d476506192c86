// hex as users run it: executables linked by the real linker, load files read back by
// srecord's tools against reference images written independently of the code buffers.
#include "testsupport/Oracles.h"
#include "tools/objutils/tests/ObjectFiles.h"

#include "core/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include <sys/stat.h>

using namespace objtest;

namespace {

// The executable's loadable bytes, by address.
const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> codeImage {
    { 0x4000, { 0x31, 0x40, 0x00, 0x0A, 0x11, 0x22, 0x33 } }, // CODE
    { 0x4007, { 0xC1, 0xC2, 0xC3, 0xC4, 0xC5 } }, // CONST
    { 0x5001, { 0xD1, 0xD2, 0xD3 } }, // ODD, at an odd address
    // GAP, with a hole inside that the extractor fills with the blank byte; the test
    // gives 0 so that the hole stands apart from the 0xFF of the binary format's gaps.
    { 0x6000, { 0xA1, 0xA2, 0x00, 0x00, 0x00, 0x00, 0xA7 } },
};
// Kept apart from codeImage because hex writes EEPROM to a load file of its own. Five bytes do not
// divide evenly among lanes: at width 4, lane 0 gets 0x1000 and 0x1004 and the other three get one
// byte each.
const std::vector<std::pair<uint32_t, std::vector<uint8_t>>> eepromImage {
    { 0x1000, { 0xE1, 0xE2, 0xE3, 0xE4, 0xE5 } },
};

// Links a fresh executable for each test, runs hex on it as a separate process and judges it by
// exit status, streams and the files left in the scratch folder. The section bytes and addresses
// built here must stay in step with codeImage and eepromImage, which repeat them by hand.
class HexCommandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModuleBuilder main;
        main.section("CODE", kindCode);
        main.label("start");
        // Both words are stored low byte first, so 0x4031 and 0x0A00 become 31 40 00 0A, the first
        // four bytes of codeImage.
        main.insn(0x4031, constant(0x0A00)); // MOV #0x0A00, SP
        main.bytes({ 0x11, 0x22, 0x33 });
        main.section("CONST", kindConst);
        main.label("table");
        main.bytes({ 0xC1, 0xC2, 0xC3, 0xC4, 0xC5 });
        main.section("ODD", kindConst);
        main.label("odd");
        main.bytes({ 0xD1, 0xD2, 0xD3 });
        main.section("GAP", kindConst);
        main.label("gap");
        main.bytes({ 0xA1, 0xA2 });
        // Two bytes are in place, so moving on to offset 6 leaves offsets 2 to 5 without contents:
        // the four-byte hole that the blank byte has to fill.
        main.origin(6);
        main.bytes({ 0xA7 });
        // Only reserves space, so codeImage has no entry for it;
        // NamedSectionsReplaceTheLoadableOnes asks for it by name.
        main.section("UDATA", kindBss);
        main.label("buffer");
        main.space(4);
        main.section("EE", kindEeprom);
        main.label("settings");
        main.bytes({ 0xE1, 0xE2, 0xE3, 0xE4, 0xE5 });
        main.save(folder.path("main.hzo"));
        // Addresses are hexadecimal. CONST shares a -T with CODE and so follows it directly:
        // 0x4000 plus seven bytes of CODE gives 0x4007.
        Outcome linked = link({ folder.path("main.hzo"), "-TCODE,CONST=4000", "-TODD=5001",
            "-TGAP=6000", "-TUDATA=200", "-TEE=1000", "-Ktable", "-Kodd", "-Kgap", "-Kbuffer",
            "-Ksettings", "-GCODE=RXL", "-GCONST=RL", "-GODD=RL", "-GGAP=RL", "-GUDATA=RW",
            "-GEE=RL", "-o", folder.path("prog.hzx") });
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs with prog
        // still empty.
        ASSERT_EQ(linked.status, 0) << linked.err << linked.out;
        prog = folder.path("prog.hzx");
    }

    // Takes the words as a user would type them after the command name; the path of the built
    // program goes in front as the first word.
    Outcome hex(std::vector<std::string> words)
    {
        words.insert(words.begin(), binary("hex"));
        return run(words);
    }

    // The files hex made, by name.
    std::set<std::string> outputs() const
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.root)) {
            const std::string name = entry.path().filename().string();
            // SetUp's two files are left out, and so is any name starting with "ref". Helper files
            // of a test need that prefix; otherwise they count as output, and removeOutputs
            // deletes them.
            if (name != "main.hzo" && name != "prog.hzx" && name.rfind("ref", 0) != 0)
                names.insert(name);
        }
        return names;
    }

    void removeOutputs() const
    {
        // outputs() returns a finished set, so nothing is deleted while a directory iterator is
        // still walking the folder.
        for (const std::string& name : outputs())
            std::filesystem::remove(folder.root / name);
    }

    // An S-record file of the image, made by srec_cat from raw bytes.
    std::string reference(const std::string& name,
        const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& image)
    {
        std::vector<std::string> command { "srec_cat" };
        int part = 0;
        // Each section becomes a raw file such as refcode0.bin, placed at its address with
        // -offset. Bytes between sections stay undefined in the reference instead of becoming
        // filler.
        for (const auto& [address, bytes] : image) {
            const std::string raw = folder.path(name + std::to_string(part++) + ".bin");
            writeFile(raw, std::string(bytes.begin(), bytes.end()));
            command.insert(command.end(), { raw, "-binary", "-offset", std::to_string(address) });
        }
        const std::string out = folder.path(name + ".srec");
        command.insert(command.end(), { "-o", out });
        Outcome made = run(command);
        // A function that returns a value cannot use ASSERT, so a failure is recorded here and the
        // caller carries on with the path.
        EXPECT_EQ(made.status, 0) << made.err;
        return out;
    }

    ScratchFolder folder;
    std::string prog;
};

// The stem comes from -o, or from the whole input name when -o is missing, and the format defaults
// to bin. EEPROM data adds _eep to the stem, except for unsplit Intel hex, which uses the
// extension .eep. With a bus wider than one byte, the lane number goes before the extension.
TEST_F(HexCommandTest, NamesItsFilesByFormatAndBusWidth)
{
    const std::string out = folder.path("out");
    const struct {
        std::vector<std::string> words;
        std::set<std::string> files;
    } cases[] = {
        { { "-Fhex", "-o", out, prog }, { "out.hex", "out.eep" } },
        { { "-Fsrec", "-o", out, prog }, { "out.srec", "out_eep.srec" } },
        { { "-Ftxt", "-o", out, prog }, { "out.txt", "out_eep.txt" } },
        { { "-W2", "-Fhex", "-o", out, prog },
            { "out.0.hex", "out.1.hex", "out_eep.0.hex", "out_eep.1.hex" } },
        { { "-W4", "-Ftek", "-o", out, prog },
            { "out.0.tek", "out.1.tek", "out.2.tek", "out.3.tek", "out_eep.0.tek", "out_eep.1.tek",
                "out_eep.2.tek", "out_eep.3.tek" } },
        { { prog }, { "prog.hzx.bin", "prog.hzx_eep.bin" } },
        { { "-W2", prog },
            { "prog.hzx.0.bin", "prog.hzx.1.bin", "prog.hzx_eep.0.bin", "prog.hzx_eep.1.bin" } },
    };
    for (const auto& c : cases) {
        // Without this, files of the case before would still be in the folder and the exact
        // comparison of names below would fail.
        removeOutputs();
        Outcome outcome = hex(c.words);
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
        EXPECT_EQ(outputs(), c.files) << c.words.front();
    }
}

// Runs five formats at three bus widths, joins the lanes of each result with srec_cat and compares
// the joined image with the reference. That makes 30 comparisons, for code and EEPROM separately.
TEST_F(HexCommandTest, EveryFormatReadsBackToTheExecutableBytes)
{
    ORV_REQUIRE_PROGRAM("srec_cat");
    ORV_REQUIRE_PROGRAM("srec_cmp");
    const std::string codeReference = reference("refcode", codeImage);
    const std::string eepromReference = reference("refeeprom", eepromImage);
    const std::vector<std::pair<std::string, std::string>> formats {
        { "hex", "-intel" },
        { "srec", "-motorola" },
        { "txt", "-ti-txt" },
        { "tek", "-tektronix-extended" },
        { "bin", "-binary" },
    };
    for (const auto& [format, reading] : formats) {
        for (int width : { 1, 2, 4 }) {
            removeOutputs();
            const std::string out = folder.path("out");
            // -b0 makes the hole in GAP come out as the zeros that codeImage lists; the default
            // blank byte would not match them.
            Outcome made
                = hex({ "-F" + format, "-W" + std::to_string(width), "-b0", "-o", out, prog });
            ASSERT_EQ(made.status, 0) << made.err;
            for (bool eeprom : { false, true }) {
                const std::string what
                    = format + " -W" + std::to_string(width) + (eeprom ? " EEPROM" : " code");
                // The lanes interleaved again into one byte-addressed image.
                std::vector<std::string> command { "srec_cat", "(" };
                // Lane n holds the bytes whose address leaves remainder n when divided by the
                // width, stored at the address divided by the width. At width 2 the byte at 0x5001
                // is in lane 1 at 0x2800, and -unsplit turns it back: 0x2800 * 2 + 1 = 0x5001.
                for (int lane = 0; lane < width; ++lane) {
                    // Follows the naming rules checked in NamesItsFilesByFormatAndBusWidth, so a
                    // change of names has to be made in both tests.
                    std::string name = width == 1
                        ? (eeprom ? (format == "hex" ? "out.eep" : "out_eep." + format)
                                  : "out." + format)
                        : (eeprom ? "out_eep." : "out.") + std::to_string(lane) + "." + format;
                    command.insert(command.end(), { folder.path(name), reading });
                    if (format == "bin") {
                        // A binary file holds no address: it starts at the lowest one.
                        const uint32_t base = eeprom ? 0x1000 : 0x4000;
                        // The offset is a lane address, so the base is divided too: 0x4000 at
                        // width 4 gives 0x1000. Both bases are multiples of 4 and both images
                        // start with at least four consecutive bytes, so every lane really begins
                        // at this address.
                        command.insert(command.end(), { "-offset", std::to_string(base / width) });
                        // It also fills the space between sections with 0xFF, a value
                        // that no byte of the image has.
                        command.insert(command.end(), { "-unfill", "0xFF" });
                    }
                    // This filter has to come after -offset and -unfill, because it multiplies the
                    // lane addresses that those two have settled.
                    if (width > 1)
                        command.insert(command.end(),
                            { "-unsplit", std::to_string(width), std::to_string(lane) });
                }
                command.push_back(")");
                // The "ref" prefix keeps this file out of outputs(). Each round overwrites it.
                const std::string joined = folder.path("refjoined.srec");
                command.insert(command.end(), { "-o", joined });
                Outcome joinedOutcome = run(command);
                ASSERT_EQ(joinedOutcome.status, 0) << what << ": " << joinedOutcome.err;
                // srec_cmp compares addresses as well as data and exits with a nonzero status on
                // any difference, so right bytes at a wrong address fail too.
                Outcome compared
                    = run({ "srec_cmp", eeprom ? eepromReference : codeReference, joined });
                EXPECT_EQ(compared.status, 0) << what << ": " << compared.out << compared.err;
            }
        }
    }
}

// The hole is filled with 0xFF by default, or with the decimal value after -b: -b170 gives 0xAA.
TEST_F(HexCommandTest, BlankByteFillsHolesInsideASection)
{
    const std::string out = folder.path("out");
    const struct {
        std::string blank;
        // The -b0 case passes the length 7 explicitly, because a string built from the bare
        // literal would end at the first zero byte, after two characters.
        std::string bytes;
    } cases[] = {
        { "", "\xA1\xA2\xFF\xFF\xFF\xFF\xA7" },
        { "-b0", std::string("\xA1\xA2\0\0\0\0\xA7", 7) },
        { "-b170", "\xA1\xA2\xAA\xAA\xAA\xAA\xA7" },
    };
    for (const auto& c : cases) {
        // With GAP alone selected, the binary file starts at that section's first byte, so its
        // whole contents are the seven bytes expected.
        std::vector<std::string> words { "-TGAP", "-o", out, prog };
        if (!c.blank.empty())
            words.insert(words.begin(), c.blank);
        Outcome outcome = hex(words);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(readFile(out + ".bin"), c.bytes) << c.blank;
    }
}

// All four runs write to the same out.bin. Each expected content differs from that of the run
// before, so a stale file would be noticed.
TEST_F(HexCommandTest, NamedSectionsReplaceTheLoadableOnes)
{
    const std::string out = folder.path("out");
    // A BSS section is not loadable: only -T brings it in.
    ASSERT_EQ(hex({ "-TUDATA", "-o", out, prog }).status, 0);
    EXPECT_EQ(readFile(out + ".bin"), std::string(4, '\0'));
    // A name that matches no section is not an error: the run succeeds with an empty load file.
    ASSERT_EQ(hex({ "-TNOSUCH", "-o", out, prog }).status, 0);
    EXPECT_EQ(readFile(out + ".bin"), "");
    ASSERT_EQ(hex({ "-o", out, prog }).status, 0);
    // The file spans from CODE at 0x4000 to the end of GAP at 0x6007, which is 8199 bytes. UDATA
    // at 0x200 would have moved the start down, and the EEPROM bytes are in their own file.
    EXPECT_EQ(readFile(out + ".bin").size(), 0x6007u - 0x4000u);
    // Section names match exactly.
    ASSERT_EQ(hex({ "-Tgap", "-o", out, prog }).status, 0);
    EXPECT_EQ(readFile(out + ".bin"), "");
}

// Options are checked before the input is needed: -W3 gives the same message with and without a
// file. A repeated -W, -F, -o or input is refused rather than letting the last one win. Only the
// unknown format is reported with "fatal:".
TEST_F(HexCommandTest, CommandLineErrorsWriteNothing)
{
    const std::string name = binary("hex");
    const struct {
        std::vector<std::string> words;
        int status;
        std::string err;
    } cases[] = {
        { { "-W3", prog }, 1, name + ": bad bus width -W3\n" },
        { { "-W3" }, 1, name + ": bad bus width -W3\n" },
        { { "-o" }, 1, name + ": expected argument for option -o\n" },
        // The blank byte is a decimal number: another base would give another byte.
        { { "-bff", prog }, 1, name + ": bad blank byte -bff\n" },
        { { "-bzz", prog }, 1, name + ": bad blank byte -bzz\n" },
        { { "-b", prog }, 1, name + ": bad blank byte -b\n" },
        { { "-W0", "-o", "x", prog }, 1, name + ": bad bus width -W0\n" },
        { { "-W2", "-W4", prog }, 1, name + ": more than one buswidth supplied\n" },
        { { "-Fhex", "-Fsrec", prog }, 1, name + ": more than one file format requested\n" },
        { { prog, prog }, 1, name + ": more than one input file supplied\n" },
        { { "-o", "a", "-o", "b", prog }, 1, name + ": more than one output file supplied\n" },
        { { "-q", prog }, 1, name + ": unrecognised option -q\n" },
        { { "-Fxyz", prog }, 1, name + ": fatal: output format xyz not recognised\n" },
        { { "-W2", "-Fxyz", prog }, 1, name + ": fatal: output format xyz not recognised\n" },
    };
    for (const auto& c : cases) {
        Outcome outcome = hex(c.words);
        EXPECT_EQ(outcome.status, c.status) << c.words.front();
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_EQ(outputs(), std::set<std::string>()) << c.words.front();
    }
}

// Load files that cannot reach a full disk fail the run and keep the earlier files.
TEST_F(HexCommandTest, AFailedWriteKeepsTheEarlierFiles)
{
    const std::string out = folder.path("out");
    for (const std::string format : { "srec", "tek", "bin" }) {
        // A good run first, so that there is an earlier file to lose. Its contents are the
        // yardstick for the run under the limit.
        ASSERT_EQ(hex({ "-F" + format, "-o", out, prog }).status, 0);
        const std::string file = out + "." + format;
        const std::string before = readFile(file);
        ASSERT_FALSE(before.empty());
        Outcome outcome;
        {
            // The inner block ends the limit's lifetime before the checks and before the next
            // format's good run; outcome is declared outside so that it outlives the block.
            FileSizeLimit full(0);
            outcome = hex({ "-F" + format, "-o", out, prog });
        }
        EXPECT_EQ(outcome.status, 1) << format;
        // The text stops at the stem, so the check holds whichever file under that stem hex
        // reports first.
        EXPECT_NE(outcome.err.find(": fatal: can't write " + out), std::string::npos)
            << outcome.err;
        EXPECT_EQ(readFile(file), before) << format;
    }
    // The exact set also shows that the failed runs left no partial or temporary files beside the
    // good ones.
    EXPECT_EQ(outputs(),
        std::set<std::string>(
            { "out.srec", "out_eep.srec", "out.tek", "out_eep.tek", "out.bin", "out_eep.bin" }));
}

TEST_F(HexCommandTest, AnUnlinkedObjectIsRefused)
{
    const std::string name = binary("hex");
    const std::string out = folder.path("out");
    // SetUp leaves the object file it linked from in the folder. CODE, its first section, is the
    // one named in the message.
    Outcome outcome = hex({ "-o", out, folder.path("main.hzo") });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
        name + ": fatal: " + folder.path("main.hzo")
            + " is not linked: section CODE has no address\n");
    EXPECT_EQ(outputs(), std::set<std::string>());
}

TEST_F(HexCommandTest, UnreadableInputIsFatal)
{
    const std::string name = binary("hex");
    const std::string missing = folder.path("missing.hzx");
    Outcome outcome = hex({ missing });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, name + ": fatal: can't open file " + missing + "\n");

    writeFile(folder.path("junk.hzx"), "this is not an object file");
    outcome = hex({ "-o", folder.path("out"), folder.path("junk.hzx") });
    EXPECT_EQ(outcome.status, 1);
    // Only the start of the message is checked: searching backwards from position 0 can match
    // nowhere but at the beginning.
    EXPECT_EQ(outcome.err.rfind(name + ": fatal: ", 0), 0u) << outcome.err;
    // The junk input was written by the test itself and is therefore in the set; nothing else may
    // be.
    EXPECT_EQ(outputs(), std::set<std::string>({ "junk.hzx" }));
}

// An input that another process cuts or lengthens while hex reads it: hex says so and
// writes nothing, rather than dying on the vanished bytes or converting a mix of two files.
TEST_F(HexCommandTest, AnInputChangedWhileItIsReadIsRefused)
{
    const std::string name = binary("hex");
    const std::string input = folder.path("changing.hzx");
    // A large executable too, which hex maps: cut to half, the pages past the new end are
    // gone from under the mapping.
    ModuleBuilder large;
    large.section("CODE", kindCode);
    large.label("start");
    large.bytes(std::vector<uint8_t>(64 << 10, 0x5A));
    large.save(folder.path("large.hzo"));
    const Outcome linked = link({ folder.path("large.hzo"), "-TCODE=4000", "-GCODE=RXL", "-o",
        folder.path("ref-large.hzx") });
    ASSERT_EQ(linked.status, 0) << linked.err << linked.out;
    const std::string largeProg = folder.path("ref-large.hzx");
    // Guards the premise of the large cases: the section holds 65536 bytes, but the file has to be
    // larger than 262144.
    ASSERT_GT(readFile(largeProg).size(), 256u << 10);
    // The first element spells out the pair type, and the bare braces after it rely on that.
    for (const auto& [how, original] : { std::pair<const char*, std::string> { "shrink", prog },
             { "grow", prog }, { "shrink", largeProg }, { "grow", largeProg } }) {
        // A fresh copy for each round, since the run changes the file and the originals have to
        // stay whole for the next one.
        writeFile(input, readFile(original));
        ::setenv("ORV_CHANGE_ON_READ", input.c_str(), 1);
        ::setenv("ORV_CHANGE_HOW", how, 1);
        ::setenv("LD_PRELOAD", ORV_CHANGE_ON_READ_SHIM, 1);
        // The child process inherits the three variables set above, so the preloaded library acts
        // inside hex and not in this already running test. They are cleared right after the run so
        // that later child processes start without them.
        const Outcome outcome = hex({ "-Fsrec", "-o", folder.path("out"), input });
        ::unsetenv("LD_PRELOAD");
        ::unsetenv("ORV_CHANGE_ON_READ");
        ::unsetenv("ORV_CHANGE_HOW");
        // Proves that the change really took place. Without it, a preload that did nothing would
        // show up only as a puzzling success of hex.
        EXPECT_NE(readFile(input).size(), readFile(original).size()) << how << ": the input stayed";
        EXPECT_EQ(outcome.status, 1) << how;
        EXPECT_EQ(
            outcome.err, name + ": fatal: " + input + ": the file changed while it was read\n")
            << how;
        // Both names are the test's own files. The linked large executable is missing from the set
        // because its name starts with "ref".
        EXPECT_EQ(outputs(), std::set<std::string>({ "changing.hzx", "large.hzo" })) << how;
    }
}

TEST_F(HexCommandTest, UsageAndVersion)
{
    // With no words at all hex prints its help on standard error and still succeeds; standard
    // output stays empty.
    Outcome usage = hex({});
    EXPECT_EQ(usage.status, 0);
    EXPECT_EQ(usage.out, "");
    EXPECT_EQ(usage.err.rfind("Halvex for MSP430 File Extractor   Release 1.4\n", 0), 0u)
        << usage.err;
    EXPECT_NE(usage.err.find("\n\nUsage: hex [options]... file\n\n-Ffmt       select output "
                             "format 'fmt' [srec, hex, tek, bin]\n"),
        std::string::npos)
        << usage.err;
    EXPECT_NE(usage.err.find("-W[124]     set bus width to 1, 2, or 4 bytes (default: 1)\n"),
        std::string::npos);

    Outcome version = hex({ "-V" });
    EXPECT_EQ(version.status, 0);
    // Only the fixed words are matched, since what follows them varies with the build. The banner
    // goes to standard error here too, and -V needs no input file.
    EXPECT_NE(version.err.find("\nRelease build on "), std::string::npos) << version.err;
}

} // namespace

// An input that is a FIFO keeps hex waiting for no writer: it is refused with its name, and
// nothing is written.
TEST_F(HexCommandTest, AFifoInputIsRefusedWithoutAWait)
{
    const std::string name = binary("hex");
    const std::string fifo = folder.path("pipe.hzx");
    // Opening a FIFO for reading normally blocks until a writer opens it. None ever does here, so
    // a plain open in hex would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const Outcome outcome = hex({ "-o", folder.path("out"), fifo });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(
        outcome.err, name + ": fatal: can't read file " + fifo + ": it is not a regular file\n");
    // The FIFO is a directory entry like any other and is listed; its presence alone shows that no
    // load file was made.
    EXPECT_EQ(outputs(), std::set<std::string>({ "pipe.hzx" }));
}
