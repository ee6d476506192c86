/*
 * Reads the linker's command line into the settings that later steps use, and prints the usage and
 * version texts. scanWords() takes the words from left to right, sorting them into object files,
 * libraries and options. Most bad options are reported and scanning goes on, so one run can name
 * several; a faulty -o throws LinkerExit at once. An option that no branch knows is offered to
 * handleOption() before it is called unknown. Names are interned, so later comparisons can be made
 * by pointer.
 */
#include "core/ProductIdentity.h"
#include "objfmt/ZelkExpr.h"
#include "tools/linker/HLinker.h"
#include "tools/linker/HOptimizer.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <ostream>

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the word is not
// scanned.
bool startsWith(const std::string& word, const char* prefix)
{
    return word.rfind(prefix, 0) == 0;
}

// A C integer as strtol reads it (decimal, 0x hexadecimal or 0 octal), stopping at the
// first character that does not fit and held to the signed 32-bit range.
int32_t readCInteger(const std::string& text)
{
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 0);
    // strtoll itself saturates at the long long limits, so even longer numbers end up here.
    // 0xFFFFFFFF is read as 4294967295 and held to 2147483647; it does not wrap to -1.
    if (value > INT32_MAX)
        return INT32_MAX;
    if (value < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(value);
}

// An optional sign and decimal digits; a sign without digits reads as 0.
int readSignedDecimal(const std::string& text)
{
    size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Once the value reaches INT_MAX further digits are passed over without being added, so
        // the product cannot overflow long long however many digits follow. The result is held to
        // INT_MAX below, and the sign is applied last: "-12x" gives -12.
        if (value < INT_MAX)
            value = value * 10 + (text[i] - '0');
    }
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(negative ? -value : value);
}

void writeProductLines(std::ostream& stream)
{
    stream << "Halvex for MSP430 Linker    Release " << releaseNumber() << '\n';
    stream << "Copyright (c) " << makerName() << ". All rights reserved." << '\n';
    stream << '\n';
}

} // namespace

// Goes to the diagnostic stream, as the version text does, not to the stream that receives the
// map.
void HLinker::writeUsage()
{
    std::ostream& stream = diagnostics.sink.stream;
    writeProductLines(stream);
    stream << "Usage: ostrel [-options] <file>\n\n";
    static const char* const lines[] = {
        "-Aname      define object file attribute 'name'",
        "-Aname=val  define object file attribute 'name' to be 'val'",
        "-Dsym=val   define symbol 'sym' to be 'n'",
        "-ename      set entry point to 'name'",
        "-Ffmt       write output in format 'fmt'",
        "-g          propagate debugging information",
        "-Gsect=RWXL set section flags for 'sect'",
        "-Ldir       set library directory to 'dir'",
        "-l-         disable automatic linking of standard libraries",
        "-lx         search library 'x' to resolve symbols",
        "-M[-]       print linkage map to standard output",
        "-Mfile      print linkage map to 'file'",
        "-o file     write output to 'file'",
        "-Olevel     run optimizer at optimization level",
        "-Tname=addr place section 'name' at 'addr'",
        "-v          verbose mode",
        "-V          show version",
        "-w          suppress warning messages",
        "-we         treat warnings as erros",
    };
    for (const char* line : lines)
        stream << line << '\n';
    stream.flush();
}

void HLinker::writeVersion()
{
    std::ostream& stream = diagnostics.sink.stream;
    writeProductLines(stream);
    // The date and time are those at which this source file was compiled, so rebuilding other
    // files alone does not change them.
    stream << "Release build on " << __DATE__ << " at " << __TIME__ << std::endl;
}

void HLinker::addLibraryName(const InternedString* name)
{
    // Comparing pointers is enough because equal names are interned to one string. The first
    // mention fixes a library's place in the list; collectLibraries() also adds names through
    // here, so a library named both by a module and on the command line is listed once.
    for (const InternedString* known : libraryNames) {
        if (known == name)
            return;
    }
    libraryNames.push_back(name);
}

// The order of the tests matters. Exact words and longer prefixes must come before a shorter
// prefix that would also match them: "-l-" before "-l", and "-o" alone before "-o" with a joined
// name.
void HLinker::scanWords(const std::vector<std::string>& words)
{
    for (size_t index = 0; index < words.size(); ++index) {
        const std::string& word = words[index];
        // The linker reads no indirect files: taken as an object file, the word would only
        // give a confusing "can't open file" later.
        if (!word.empty() && word[0] == '@') {
            diagnostics.error("indirect files are not supported: " + word);
            continue;
        }
        if (word.empty() || word[0] != '-') {
            // The length test keeps the subtraction from wrapping below zero for short names.
            // Files named this way are used by their own path, without the library directory.
            if (word.size() >= 4 && word.compare(word.size() - 4, 4, ".hza") == 0)
                libraryFiles.push_back(word);
            else
                objectFiles.push_back(word);
            continue;
        }
        // Empty when nothing follows the option letter, which the branches below test for.
        const std::string argument = word.size() > 2 ? word.substr(2) : std::string();
        if (startsWith(word, "-A")) {
            const size_t equals = argument.find('=');
            const std::string name = argument.substr(0, equals);
            // Without '=' the whole argument is the name and the value is empty. A repeated name
            // takes the last value.
            const std::string value
                = equals == std::string::npos ? std::string() : argument.substr(equals + 1);
            attributes[internName(name)] = internName(value);
        } else if (word == "-V") {
            showVersion = true;
        } else if (word == "-v") {
            verbose = true;
        } else if (word == "-r") {
            partialLink = true;
        } else if (word == "-g") {
            propagateDebugInfo = true;
        } else if (startsWith(word, "-G")) {
            if (argument.empty()) {
                diagnostics.error("need section name with -G option");
                continue;
            }
            const size_t equals = argument.find('=');
            if (equals == std::string::npos) {
                diagnostics.error("need flags with -G option");
                continue;
            }
            // The reference is to the stored entry, so repeated -G options for one section add up:
            // "-G.text=R" and then "-G.text=X" leave 0x10000 | 0x40000 = 0x50000.
            uint32_t& flags = sectionFlagOptions[argument.substr(0, equals)];
            for (char c : argument.substr(equals + 1)) {
                switch (c) {
                case 'R':
                    flags |= 0x10000;
                    break;
                case 'W':
                    flags |= 0x20000;
                    break;
                case 'X':
                    flags |= 0x40000;
                    break;
                case 'L':
                    flags |= 0x80000;
                    break;
                default:
                    // An unknown letter is reported, but the other letters of the word still take
                    // effect.
                    diagnostics.error(std::string("unsupported section flag ") + c);
                    break;
                }
            }
        } else if (startsWith(word, "-M")) {
            writeMapFile = true;
            // An empty name makes writeMap() use the output stream instead of a file; both "-M"
            // and "-M-" lead there.
            mapFile = !argument.empty() && argument[0] == '-' ? std::string() : argument;
        } else if (word == "-w") {
            suppressWarnings = true;
        } else if (word == "-we") {
            warningsAsErrors = true;
        } else if (startsWith(word, "-e")) {
            if (argument.empty())
                diagnostics.error("need symbol name after -e");
            else
                entryName = argument;
        } else if (startsWith(word, "-O")) {
            // "-O" alone means level 9, and "-O2" or "-O-1" set the number given. Other text is
            // handed whole to the optimizer, and is passed over when there is none.
            if (argument.empty())
                optimizationLevel = 9;
            else if (argument[0] == '+' || argument[0] == '-'
                || std::isdigit(static_cast<unsigned char>(argument[0])))
                optimizationLevel = readSignedDecimal(argument);
            else if (optimizer)
                optimizer->parseOption(word);
        } else if (startsWith(word, "-F")) {
            if (argument.empty())
                diagnostics.error("need output format after -F");
            else
                outputFormat = argument;
        } else if (startsWith(word, "-L")) {
            // The directory is joined to library names only in collectLibraries(), after scanning,
            // so -L also governs -l options that stand before it. The last -L wins.
            if (argument.empty())
                diagnostics.error("need library directory after -L");
            else
                libraryDirectory = argument;
        } else if (startsWith(word, "-K")) {
            if (argument.empty()) {
                diagnostics.error("need symbol name after -K");
            } else {
                const InternedString* name = internName(argument);
                bool known = false;
                // A symbol named twice is kept once, compared by interned pointer.
                for (const InternedString* kept : keptSymbols)
                    known = known || kept == name;
                if (!known)
                    keptSymbols.push_back(name);
            }
        } else if (startsWith(word, "-D")) {
            const size_t equals = argument.find('=');
            if (equals == std::string::npos) {
                diagnostics.error("need value for -D");
                continue;
            }
            const std::string value = argument.substr(equals + 1);
            auto* symbol = new ZelkSymbol(internName(argument.substr(0, equals)));
            // A value that starts with a digit becomes a constant, so "-Dsize=0x10" gives 16. A
            // name makes the symbol stand for another one: "-Dstart=main" gives start the value of
            // main, looked up later.
            if (!value.empty() && std::isdigit(static_cast<unsigned char>(value[0])))
                symbol->setValue(newConstExpr(readCInteger(value)));
            else
                symbol->setValue(new ZelkSymbolExpr(new ZelkSymbol(internName(value))));
            // A later definition of the same name replaces the earlier one in this table.
            publics[symbol->name()] = symbol;
        } else if (startsWith(word, "-l-")) {
            linkStandardLibraries = false;
        } else if (startsWith(word, "-l") && !argument.empty()) {
            // A bare "-l" has no library name, so it falls through to the last branch.
            addLibraryName(internName(argument));
        } else if (startsWith(word, "-T")) {
            addGroup(argument);
        } else if (startsWith(word, "-H")) {
            addChecksumRequest(argument);
        } else if (word == "-o") {
            // The next word must exist and must not begin with '-', so that a forgotten file name
            // does not swallow the following option.
            if (index + 1 >= words.size() || words[index + 1].rfind('-', 0) == 0) {
                diagnostics.error("-o requires a file name");
                throw LinkerExit { 10 };
            }
            if (outputFileSet) {
                diagnostics.error("multiple output files not allowed");
                throw LinkerExit { 10 };
            }
            // Advancing the index consumes the file name; otherwise the next turn of the loop
            // would take it for an object file to link.
            outputFile = words[++index];
            outputFileSet = true;
        } else if (startsWith(word, "-o")) {
            // The joined form "-oname" shares the flag with the separate form, so mixing the two
            // is also refused.
            if (outputFileSet) {
                diagnostics.error("multiple output files not allowed");
                throw LinkerExit { 10 };
            }
            outputFile = argument;
            outputFileSet = true;
        } else if (!handleOption(word)) {
            diagnostics.error("unknown option '" + word + "'");
        }
    }
}
