/*
 * Checks word by word which tool commands the build system generates for compiling, assembling,
 * linking, archiving and extracting. A test makes a project, sets properties on a node, calls
 * generate() with a kind, an output and inputs, and compares the recorded runs with the expected
 * lists, where order matters as much as content. The placement tests also write memory map and
 * placement files into the project's directory and look at the section options that result. The
 * table at the end calls largestFreeRange directly, with no project at all.
 */
#include "ToolChainFixture.h"

namespace {

const QString groupsFile = QStringLiteral(ORV_TEST_DATA "/groups/propertyGroups.xml");

} // namespace

TEST_F(ToolChainTest, DefaultCFileCommand)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* c = file(app, "main.c");
    set(root, system.propertyGroupsFilePathProperty, groupsFile);
    // This is the one test here that selects the group file, and the one whose command carries
    // -D__TARGET_PROCESSOR=F149.
    thePropertyGroupRegistry->selectFile(groupsFile);

    const auto runs = generate(c, StandardBuildSystem::CFile, "Debug/main.hzo", { "main.c" });
    ASSERT_EQ(runs.size(), 1);
    // Nearly all options come before the input, but -D__HALVEX_MSP430 follows the output. A change
    // that only moves words fails here too.
    EXPECT_EQ(runs[0].command,
        QStringList({ "/opt/orvane/bin/cavrel", "-D__HALVEX", "-D__TARGET_PROCESSOR=F149", "-g",
            "-O-9", "-Orl", "-I.", "-J/opt/orvane/include", "-msd", "main.c", "-o",
            "Debug/main.hzo", "-D__HALVEX_MSP430" }));
    EXPECT_EQ(runs[0].directory, dir() + "/App");
    // The command keeps the output path relative to the project's directory, while the builder is
    // told the full path.
    EXPECT_EQ(runs[0].outputs, QStringList({ dir() + "/App/Debug/main.hzo" }));
    EXPECT_EQ(builder.log.first(), "step Compiling main.c");
    EXPECT_TRUE(builder.balanced());
}

TEST_F(ToolChainTest, CompileOptionsFromProperties)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* c = file(app, "main.c");
    set(c, system.cPreprocessorDefinitionsProperty, "A=1;;B");
    set(c, system.cPreprocessorUndefinitionsProperty, "C");
    set(c, system.cAdditionalOptionsProperty, "-x;-y a\\;b");
    set(c, system.buildQuietlyProperty, "No");
    set(c, system.defaultCodeSectionProperty, "  CODE ");
    set(c, system.defaultDataSectionProperty, " MYDATA ");
    set(c, system.buildUseHardwareMultiplierProperty, "Inline");
    set(c, system.cEnforceAnsiCheckingProperty, "Yes");
    set(c, system.cIgnoreIncludesProperty, "Yes");
    set(c, system.cUndefineAllPreprocessorDefinitionsProperty, "Yes");
    set(c, system.compilerOptimizationStrategyProperty, "Maximize speed");
    set(c, system.optimizeRegisterAllocationProperty, "Locals and Globals");

    const auto runs = generate(c, StandardBuildSystem::CFile, "main.hzo", { "main.c" });
    ASSERT_EQ(runs.size(), 1);
    // Empty list entries are dropped, so "A=1;;B" gives two definitions. A semicolon after a
    // backslash doesn't split: "-y a\;b" arrives as the one word "-y a;b". Section names are
    // trimmed; MYDATA gives -Rd, while CODE gives no option. Ignoring includes removes -I and -J,
    // and undefining everything removes the __HALVEX definitions but keeps the user's own.
    EXPECT_EQ(runs[0].command,
        QStringList(
            { "/opt/orvane/bin/cavrel", "-DA=1", "-DB", "-UC", "-x", "-y a;b", "-V", "-g", "-O+9",
                "-Org", "-Rd,MYDATA", "-ansi", "-msd", "-mmpyinl", "main.c", "-o", "main.hzo" }));
}

TEST_F(ToolChainTest, AssemblerCommandHasNoCompilerOptions)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* s = file(app, "start.s");
    set(s, system.asmAdditionalOptionsProperty, "-l");
    set(s, system.cAdditionalOptionsProperty, "-notmine");
    set(s, system.buildUseHardwareMultiplierProperty, "Yes");
    set(s, system.defaultVectorSectionProperty, "VECS");
    set(s, system.suppressWarningsProperty, "Yes");

    const auto runs = generate(s, StandardBuildSystem::AssemblyFile, "start.hzo", { "start.s" });
    ASSERT_EQ(runs.size(), 1);
    // The C options and the hardware multiplier leave no trace, and neither do the -O and -msd
    // words of a compile. The assembler's own options, the vector section and -w for suppressed
    // warnings do arrive.
    EXPECT_EQ(runs[0].command,
        QStringList({ "/opt/orvane/bin/has", "-l", "-D__HALVEX", "-g", "-w", "-Rv,VECS", "-I.",
            "-J/opt/orvane/include", "start.s", "-o", "start.hzo", "-D__HALVEX_MSP430" }));
    EXPECT_EQ(builder.log.first(), "step Assembling start.s");
}

TEST_F(ToolChainTest, CppAndForthBuildNothing)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* cpp = file(app, "x.cpp");
    // A kind without a tool must produce no run and, as the empty log shows, not even a step
    // title.
    EXPECT_TRUE(generate(cpp, StandardBuildSystem::CppFile, "x.hzo", { "x.cpp" }).isEmpty());
    EXPECT_TRUE(generate(cpp, StandardBuildSystem::ForthFile, "x.hzo", { "x.cpp" }).isEmpty());
    EXPECT_TRUE(builder.log.isEmpty());
}

TEST_F(ToolChainTest, DefaultLinkWithMapFile)
{
    ProjectElement* app = project("App", "Executable");
    const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "Debug/App.hzx",
        { "Debug/main.hzo", dir() + "/Lib/Debug/lib.hza" });
    ASSERT_EQ(runs.size(), 1);
    // The inputs keep their order and come before the libraries. The map file takes the output's
    // path with its extension replaced: Debug/App.hzx gives Debug/App.map.
    EXPECT_EQ(runs[0].command,
        QStringList({ "/opt/orvane/bin/ostrel", "Debug/main.hzo", dir() + "/Lib/Debug/lib.hza",
            "/opt/orvane/lib/lib_vfprintf_int_sf.hza", "/opt/orvane/lib/lib_vfscanf_int_sf.hza",
            "-g", "/opt/orvane/lib/libc_sf.hza", "/opt/orvane/lib/libm_sf.hza", "-Oph", "-Ofl",
            "-Odc", "-Ojt", "-MDebug/App.map", "-o", "Debug/App.hzx" }));
    // The whole log is compared, so an additional note or a second command would fail the test.
    // The middle line is rebuilt with commandLineText because the recorder writes it the same way.
    EXPECT_EQ(builder.log,
        QStringList(
            { "step Linking App.hzx", "run " + Builder::commandLineText(runs[0].command), "end" }));
}

TEST_F(ToolChainTest, LinkOptionsInOrderAndTheExtractor)
{
    ProjectElement* app = project("App", "Executable");
    set(app, system.linkIncludeStandardLibrariesProperty, "No");
    set(app, system.optimizeCrossCallingProperty, "Maximum");
    set(app, system.linkerCrossCallMaximumPassesProperty, "3");
    set(app, system.optimizeCrossJumpingProperty, "Yes");
    set(app, system.optimizeCopyPropagationProperty, "Yes");
    set(app, system.optimizePeepholesProperty, "No");
    set(app, system.linkerChecksumSectionsProperty, "CODE;CONST");
    set(app, system.linkerChecksumAlgorithmProperty, "CRC16");
    set(app, system.linkSymbolDefinitionsProperty, "A=1;B=2");
    set(app, system.linkerHeapSizeProperty, "256");
    set(app, system.linkerAdditionalOptionsProperty, "-Z;-q a\\;b");
    set(app, system.linkerKeepSymbolsProperty, "main;isr");
    set(app, system.linkerOutputFormatProperty, "srec");
    set(app, system.buildQuietlyProperty, "No");
    set(app, system.buildUseHardwareMultiplierProperty, "Yes");
    set(app, system.linkerPrintfFpEnabledProperty, "Yes");
    set(app, system.doubleIsFloatProperty, "No");

    const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", { "a.hzo" });
    // The output format adds a second command; a link without one has a single run.
    ASSERT_EQ(runs.size(), 2);
    // Without the standard libraries libc and libm go, but the printf and scanf libraries stay.
    // Turning peepholes off removes -Oph, and copy propagation adds -Ocp. The checksum sections
    // are joined by a comma and the algorithm is put in lower case: CODE;CONST with CRC16 gives
    // -HCODE,CONST=crc16. The output has no directory part, so the map file becomes ./App.map.
    EXPECT_EQ(runs[0].command,
        QStringList({ "/opt/orvane/bin/ostrel", "a.hzo",
            "/opt/orvane/lib/lib_vfprintf_double_long_long_hd.hza",
            "/opt/orvane/lib/lib_vfscanf_int_hd.hza", "-V", "-g", "-Oxcx=6", "-Oxcp=3", "-Oxj",
            "-Ofl", "-Odc", "-Ojt", "-Ocp", "-HCODE,CONST=crc16", "-DA=1", "-DB=2",
            "-Dheap_size=256", "-Z", "-q a;b", "-Kmain", "-Kisr", "-M./App.map", "-o",
            "App.hzx" }));
    // The extractor reads the file just linked. Its -o word has no extension, yet the output
    // announced to the builder is App.srec, named after the format.
    EXPECT_EQ(runs[1].command,
        QStringList({ "/opt/orvane/bin/hex", "App.hzx", "-o", "./App", "-Fsrec" }));
    EXPECT_EQ(runs[1].outputs, QStringList({ dir() + "/App/App.srec" }));
    EXPECT_EQ(builder.log.first(), "step Linking App.hzx");
    EXPECT_EQ(builder.log.last(), "end");
}

TEST_F(ToolChainTest, FailedLinkRunsNoExtractor)
{
    ProjectElement* app = project("App", "Executable");
    set(app, system.linkerOutputFormatProperty, "hex");
    // The tools are called by full path, so the failing entry must be the full path as well.
    builder.failing.insert("/opt/orvane/bin/ostrel");
    const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", { "a.hzo" });
    EXPECT_EQ(runs.size(), 1);
    EXPECT_TRUE(builder.balanced());
}

TEST_F(ToolChainTest, HeapSizeOnlyWhenDecimalAndNotZero)
{
    ProjectElement* app = project("App", "Executable");
    // Neither a hexadecimal number, nor zero, nor an empty value may define heap_size, whereas 256
    // in the test above gives -Dheap_size=256.
    for (const char* heap : { "0x100", "0", "" }) {
        set(app, system.linkerHeapSizeProperty, heap);
        const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", {});
        ASSERT_EQ(runs.size(), 1);
        for (const QString& a : runs[0].command)
            EXPECT_FALSE(a.startsWith("-Dheap_size")) << heap;
    }
}

TEST_F(ToolChainTest, ArchiveCommand)
{
    ProjectElement* lib = project("Lib", "Library");
    const auto runs = generate(lib, StandardBuildSystem::LibraryProject, "Debug/Lib.hza",
        { "Debug/a.hzo", "Debug/b.hzo", "Debug/c.hzo" });
    ASSERT_EQ(runs.size(), 1);
    // The archiver has no -o: the archive follows -c directly, and the objects come after it in
    // the order given.
    EXPECT_EQ(runs[0].command,
        QStringList({ "/opt/orvane/bin/bundra", "-c", "Debug/Lib.hza", "Debug/a.hzo", "Debug/b.hzo",
            "Debug/c.hzo" }));
    EXPECT_EQ(builder.log.first(), "step Archiving Lib.hza");
}

TEST_F(ToolChainTest, LibExtOfProjectsOnly)
{
    ProjectElement* app = project("App", "Executable");
    ProjectElement* c = file(app, "main.c");
    EXPECT_EQ(system.macros(app, "Debug").value("LibExt"), "_sf");
    // The macro belongs to projects; a file node must not have it at all, not even with an empty
    // value.
    EXPECT_FALSE(system.macros(c, "Debug").contains("LibExt"));
    set(app, system.buildUseHardwareMultiplierProperty, "Inline");
    set(app, system.doubleIsFloatProperty, "No");
    set(app, system.linkUseMultiThreadedLibrariesProperty, "Yes");
    // The first letter follows the multiplier (s without, h with) and the second the size of
    // double (f when it is a float, d otherwise); the multi-threaded libraries add _mt.
    EXPECT_EQ(system.macros(app, "Debug").value("LibExt"), "_hd_mt");
}

TEST_F(ToolChainTest, PrintfAndScanfSuffixes)
{
    ProjectElement* app = project("App", "Executable");
    set(app, system.linkerPrintfFmtLevelProperty, "long");
    set(app, system.linkerPrintfWidthPrecisionSupportedProperty, "No");
    // The properties set in this test add up. Each check sees all the earlier ones, so their order
    // matters.
    EXPECT_EQ(system.printfLibrarySuffix(app, "Debug"), "long_nwp");
    set(app, system.linkerPrintfFpEnabledProperty, "Yes");
    // Once floating point is on, the _nwp ending goes away, although width and precision are still
    // set to "No".
    EXPECT_EQ(system.printfLibrarySuffix(app, "Debug"), "float_long");
    set(app, system.linkerPrintfFmtLevelProperty, "long long");
    EXPECT_EQ(system.printfLibrarySuffix(app, "Debug"), "float_long_long");
    set(app, system.linkerScanfCharacterGroupMatchingEnabledProperty, "Yes");
    // Floating point was enabled for printf only, so the scanf name keeps its integer form.
    EXPECT_EQ(system.scanfLibrarySuffix(app, "Debug"), "int_cc");
    set(app, system.linkerScanfFmtLevelProperty, "long long");
    EXPECT_EQ(system.scanfLibrarySuffix(app, "Debug"), "long_long_cc");
}

// --- Placement options

namespace {

// RAM covers 0x1100 to 0x11ff and FLASH 0x4000 to 0x4fff. Only RAM names symbols for its address
// and size, so only RAM leads to -D options.
const QByteArray boardMap = "<!DOCTYPE Board_Memory_Definition_File>\n"
                            "<Root name=\"Board\">\n"
                            "  <MemorySegment name=\"RAM\" start=\"0x1100\" size=\"0x100\" "
                            "address_symbol=\"__RAM_start\" size_symbol=\"__RAM_size\"/>\n"
                            "  <MemorySegment name=\"FLASH\" start=\"0x4000\" size=\"0x1000\"/>\n"
                            "</Root>\n";

// Keeps the -T, -G and -D words in their order and drops the rest, so the placement tests don't
// depend on the libraries or optimisations of the link.
QStringList optionsFrom(const QStringList& command)
{
    QStringList result;
    for (const QString& a : command) {
        if (a.startsWith("-T") || a.startsWith("-G") || a.startsWith("-D"))
            result.append(a);
    }
    return result;
}

} // namespace

TEST_F(ToolChainTest, PlacementOfFixedAndMovableSections)
{
    ProjectElement* app = project("App", "Executable");
    writeFile(dir() + "/App/board.xml", boardMap);
    writeFile(dir() + "/App/placement.xml",
        "<!DOCTYPE Linker_Placement_File>\n<Root>\n"
        "  <MemorySegment name=\"FLASH\"><ProgramSection name=\"CODE\"/></MemorySegment>\n"
        "  <MemorySegment name=\"RAM\">\n"
        "    <ProgramSection name=\"FIXED\" start=\"0x1100\" size=\"0x10\" load=\"Yes\"/>\n"
        "    <ProgramSection name=\"IDATA0\"/>\n"
        "    <ProgramSection name=\"UDATA0\"/>\n"
        "  </MemorySegment>\n"
        "  <MemorySegment name=\"EEPROM\"><ProgramSection name=\"E\"/></MemorySegment>\n"
        "</Root>\n");
    set(app, system.linkerMemoryMapFileProperty, "board.xml");
    set(app, system.linkerSectionPlacementFileProperty, "placement.xml");

    // FIXED occupies 0x1100 to 0x110f, which leaves 0x1110 to 0x11ff for IDATA0 and UDATA0 to
    // share. CODE gets all of FLASH. The symbols are written in decimal (0x1100 is 4352), the
    // ranges in hexadecimal without a prefix, and load="Yes" adds the -G option.
    const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", {});
    ASSERT_EQ(runs.size(), 1);
    // Segments come last first; sections keep their order.
    EXPECT_EQ(optionsFrom(runs[0].command),
        QStringList({ "-D__RAM_start=4352", "-D__RAM_size=256", "-TFIXED=1100", "-GFIXED=L",
            "-TIDATA0,UDATA0=1110-11ff", "-TCODE=4000-4fff" }));
    // A segment missing from the memory map doesn't stop the link; its sections are left out and
    // the reason is logged.
    EXPECT_TRUE(
        builder.lines("explain ")
            .contains("section placement file referenced segment EEPROM not in memory map file"));
}

TEST_F(ToolChainTest, PlacementFileWithoutMemoryMapStopsTheLink)
{
    ProjectElement* app = project("App", "Executable");
    writeFile(dir() + "/App/placement.xml",
        "<Root><MemorySegment name=\"RAM\"><ProgramSection name=\"A\"/></MemorySegment></Root>");
    set(app, system.linkerSectionPlacementFileProperty, "placement.xml");
    const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", {});
    EXPECT_TRUE(runs.isEmpty());
    // The error is the entire log: the files are examined before a step is opened, so there is no
    // group to close.
    EXPECT_EQ(builder.log, QStringList({ "error memory map file is required." }));
}

TEST_F(ToolChainTest, UnreadableMapStopsTheLink)
{
    ProjectElement* app = project("App", "Executable");
    writeFile(dir() + "/App/board.xml", "<Root><MemorySegment></Root>");
    set(app, system.linkerMemoryMapFileProperty, "board.xml");
    EXPECT_TRUE(generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", {}).isEmpty());
    EXPECT_EQ(builder.log,
        QStringList({ "error Cannot load memory map file: " + dir()
            + "/App/board.xml (tagName mismatch on line 1)" }));
    // The flag has to be set as well as the message, so that the build as a whole counts as
    // failed.
    EXPECT_TRUE(system.buildFailed);
}

TEST_F(ToolChainTest, MapThatPlacesItsOwnSectionsWins)
{
    ProjectElement* app = project("App", "Executable");
    writeFile(dir() + "/App/board.xml",
        "<Root><MemorySegment name=\"RAM\" start=\"0x200\" size=\"0x100\">"
        "<ProgramSection name=\"DATA\"/></MemorySegment></Root>");
    writeFile(dir() + "/App/placement.xml",
        "<Root><MemorySegment name=\"RAM\"><ProgramSection "
        "name=\"OTHER\"/></MemorySegment></Root>");
    set(app, system.linkerMemoryMapFileProperty, "board.xml");
    set(app, system.linkerSectionPlacementFileProperty, "placement.xml");
    const auto runs = generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", {});
    ASSERT_EQ(runs.size(), 1);
    // The map has a section of its own, so the placement file is not used and OTHER appears
    // nowhere. DATA gets the whole segment, 0x200 to 0x2ff.
    EXPECT_EQ(optionsFrom(runs[0].command), QStringList({ "-TDATA=200-2ff" }));
    EXPECT_TRUE(builder.lines("explain ").isEmpty());
}

TEST_F(ToolChainTest, FullSegmentLeavesNoRoomForMovableSections)
{
    ProjectElement* app = project("App", "Executable");
    writeFile(dir() + "/App/board.xml",
        "<Root><MemorySegment name=\"RAM\" start=\"0x200\" size=\"0x100\">"
        "<ProgramSection name=\"LOW\" start=\"0x200\" size=\"0x80\"/>"
        "<ProgramSection name=\"HIGH\" start=\"0x280\" size=\"0x80\"/>"
        "<ProgramSection name=\"MOVABLE\"/></MemorySegment></Root>");
    set(app, system.linkerMemoryMapFileProperty, "board.xml");
    // LOW and HIGH take 0x80 bytes each and fill the 0x100 of RAM exactly. The fixed sections
    // alone would fit; it is MOVABLE, left with an empty range, that stops the link.
    EXPECT_TRUE(generate(app, StandardBuildSystem::ExecutableProject, "App.hzx", {}).isEmpty());
    EXPECT_EQ(builder.lines("error "),
        QStringList({ "no free space in segment RAM for sections MOVABLE" }));
}

TEST(LargestFreeRange, Table)
{
    using R = ZelkBuildSystem::UsedRange;
    // The used ranges, each a start and a size, then the free range expected for the segment from
    // 0x1000 to 0x10ff. The ranges may come in descending order. In the fourth row 0x1010 to
    // 0x107f is free (0x70 bytes) and so is 0x10a0 to 0x10ff (0x60), so the first one is chosen.
    struct Case {
        QList<R> used;
        std::uint32_t start, size;
    } cases[] = {
        { {}, 0x1000, 0x100 },
        { { { 0x1000, 0x10 } }, 0x1010, 0xf0 },
        { { { 0x1080, 0x10 }, { 0x1000, 0x10 } }, 0x1010, 0x70 },
        { { { 0x1080, 0x20 }, { 0x1000, 0x10 } }, 0x1010, 0x70 },
        { { { 0x10f0, 0x10 }, { 0x1000, 0x10 } }, 0x1010, 0xe0 },
        // Equally long gaps: the first wins.
        { { { 0x1040, 0x80 } }, 0x1000, 0x40 },
        { { { 0x1000, 0x100 } }, 0x1000, 0 },
    };
    for (const Case& c : cases) {
        // Set again for each case, because the call takes the segment in these two variables and
        // returns the free range in them.
        std::uint32_t start = 0x1000, size = 0x100;
        ZelkBuildSystem::largestFreeRange(start, size, c.used);
        EXPECT_EQ(size, c.size);
        // A size of zero means no room is left; the start then has no meaning and isn't compared.
        if (c.size) {
            EXPECT_EQ(start, c.start);
        }
    }
}
