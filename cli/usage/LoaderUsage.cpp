/*
 * Prints the loader's help with plain stdio calls and decides whether a command line asks for that
 * help alone. The target names in the examples come from msp430TargetEntries, so they follow that
 * table. The two functions share no state and do not call each other.
 */
#include "cli/usage/LoaderUsage.h"

#include "target/entries/MSP430TargetEntries.h"

#include <cstdio>
#include <cstring>

void printLoaderUsage()
{
    // Every text here is itself a printf format, so a percent sign added to the help must be
    // doubled.
    std::printf("Halvex for MSP430 Loader - Release 1.4\n");
    std::printf("Downloads, verifies and starts programs on MSP430 targets\n");
    std::printf("\n");
    std::printf("Usage: tamsel [options] [files...]\n");
    std::printf("\n");
    std::printf("Options:\n");
    std::printf("  -target 'target'      The target interface to use\n");
    std::printf("  -listtargets          List all the supported target interfaces\n");
    std::printf("  -solution 'file'      Use Orvane solution file 'file'\n");
    std::printf("  -project 'name'       Use project 'name' contained within solution file\n");
    std::printf("  -config 'config'      Use build configuration 'config'\n");
    std::printf("  -filetype 'type'      Specify the load file type\n");
    std::printf("  -listfiletypes        List all the supported file types\n");
    std::printf("  -setprop 'prop'='val' Set a target property 'prop' to 'val'\n");
    std::printf("  -listprops            List target properties of selected target\n");
    std::printf("  -loadaddress          Specify the address at which to load the load file\n");
    std::printf("  -noverify             Do not carry out verification of download\n");
    std::printf("  -nodownload           Do not carry out download\n");
    std::printf("  -nodisconnect         Do not disconnect target interface when finished\n");
    std::printf("  -help                 Print options help\n");
    std::printf("  -verbose              Produce verbose output\n");
    std::printf("  -quiet                Do not output any progress messages\n");
    std::printf("  -script 'file' [args] Run script 'file' with the remaining words as its\n"
                "                        arguments instead of loading\n");
    std::printf("\n");
    std::printf("Examples\n");
    std::printf("--------\n\n");
    // An entry with an empty typeName goes by its className. The first character is read directly,
    // so typeName must not be null.
    auto shown = [](const MSP430TargetEntry& e) { return *e.typeName ? e.typeName : e.className; };
    const char* t1 = shown(msp430TargetEntries[0]);
    std::printf("  Download a Orvane project using target interface \"%s\":\n\n", t1);
    std::printf(
        "    tamsel -target %s -solution MySolution.hzp -project MyProject -config Debug\n\n", t1);
    std::printf("  Download MyApp.s19 using the target settings from a Orvane project:\n\n");
    std::printf("    tamsel -target %s -solution MySolution.hzp -project MyProject -config Release "
                "MyApp.s19\n\n",
        t1);
    // The second example uses the first entry whose reserved is 0, which may be the same entry as
    // above; with no such entry the example is left out.
    for (const MSP430TargetEntry& e : msp430TargetEntries) {
        if (e.reserved == 0) {
            const char* t2 = shown(e);
            std::printf("  Download MyApp.hex using target interface \"%s\":\n\n", t2);
            std::printf("    tamsel -target %s MyApp.hex\n\n", t2);
            break;
        }
    }
    std::fflush(stdout);
}

bool asksOnlyForUsage(int argc, const char* const* argv)
{
    // Starts after the program name. No arguments or "-help -help" give true; "-help -verbose"
    // gives false at the second word.
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-help") != 0)
            return false;
    return true;
}
