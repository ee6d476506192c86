#include "tools/objutils/CompilerDriver.h"

#include "tools/objutils/ToolBanner.h"

#include <cstdlib>

namespace {

constexpr const char* translatorLetters = "abcfjtl";

} // namespace

int extensionKind(const std::string& file)
{
    const size_t slash = file.rfind('/');
    const size_t dot = file.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return kindNone;
    static const std::map<std::string, int> kinds {
        { "c", kindC },
        { "C", kindC },
        { "s", kindAssembly },
        { "asm", kindAssembly },
        { "s43", kindAssembly },
        { "S", kindAssembly },
        { "ASM", kindAssembly },
        { "S43", kindAssembly },
        { "bas", kindBasic },
        { "BAS", kindBasic },
        { "fth", kindForth },
        { "FTH", kindForth },
        { "java", kindJava },
        { "JAVA", kindJava },
        { "class", kindClass },
        { "CLASS", kindClass },
        { "hzo", kindObject },
        { "HZO", kindObject },
    };
    auto found = kinds.find(file.substr(dot + 1));
    return found == kinds.end() ? kindNone : found->second;
}

std::string trovicTempDirectory()
{
    std::string dir = ".";
    for (const char* name : { "TMP", "TEMP", "TMPDIR" }) {
        const char* value = std::getenv(name);
        if (value && *value) {
            dir = value;
            break;
        }
    }
    while (!dir.empty() && (dir.back() == '/' || dir.back() == '\\'))
        dir.pop_back();
    return dir;
}

void initialiseTrovicSettings(TrovicSettings& settings, const std::string& programPath)
{
    // The installation is the folder above the one the driver lives in.
    const size_t last = programPath.rfind('/');
    const size_t secondLast = last == std::string::npos || last == 0
        ? std::string::npos
        : programPath.rfind('/', last - 1);
    settings.installDir
        = secondLast == std::string::npos ? std::string() : programPath.substr(0, secondLast + 1);
    settings.binDir = settings.installDir + "bin";
    settings.libDir = settings.installDir + "lib";

    const std::pair<char, const char*> programs[] = {
        { 'a', "has" },
        { 'b', "bemsto" },
        { 'c', "cavrel" },
        { 'f', "frandel" },
        { 't', "juskel" },
        { 'l', "ostrel" },
    };
    for (const auto& [letter, name] : programs)
        settings.toolPaths[letter] = settings.binDir + "/" + name;
    // The Java compiler comes from the system's search path.
    settings.toolPaths['j'] = "javac";
    settings.librarianPath = settings.binDir + "/bundra";
    for (const char* letter = translatorLetters; *letter; ++letter)
        settings.options[*letter];

    settings.classPath = settings.libDir + "/libj.jar:.";
    settings.defines = { "-D__HALVEX_MSP430", "-D__HALVEX" };
    settings.userIncludes = { "-I." };
    settings.systemIncludes = { "-J" + settings.installDir + "include" };
}

void printTrovicBanner(std::ostream& err)
{
    toolbanner::writeProductLine(err, "Compiler Driver");
    toolbanner::writeMakerNotice(err);
    err << '\n';
    toolbanner::writeBuildStamp(err);
    err.flush();
}

void printTrovicUsage(std::ostream& err)
{
    err << "\n"
           "Usage: trovic [option | file]...\n"
           "\n"
           "-Aname        define object file attribute 'name'\n"
           "-Aname=val    define object file attribute 'name' as 'val'\n"
           "-ansi         enforce ANSI checking on C programs\n"
           "-ar           create archive library from input files\n"
           "-c            compile to object files, no link\n"
           "-ename        set entry point to 'name'\n"
           "-E            preprocess file and write to standard output\n"
           "-D-           undefines all previously set defines (including standard defines)\n"
           "-Dname        define the preprocessor symbol 'name'\n"
           "-Dname=val    define the preprocessor symbol 'name' as 'val'\n"
           "-Ename        set program entry symbol to 'name'\n"
           "-Ffmt         set linker output format to 'fmt'\n"
           "-g            generate source-level debugging information\n"
           "-help         show help screen\n"
           "-Hsec=mth     generate checksums for section list 'sec' using method 'mth'\n"
           "-I-           do not search any standard directories for include files\n"
           "-Idir         add 'dir' to the end of the user include search list\n"
           "-Jdir         add 'dir' to the end of the system include search list\n"
           "-Kname        keep symbol 'name' in the linked output\n"
           "-Ldir         set library file directory to 'dir'\n"
           "-l-           disable automatic linking of standard libraries\n"
           "-lx           search library 'x' to resolve symbols\n"
           "-mx           select processor-specific code generation feature 'x'\n"
           "-M            display linkage map\n"
           "-n            do not run compilers, assembler, or linker\n"
           "-Onum         set optimization level to 'num'\n"
           "-o file       leave output in 'file'\n"
           "-R[cdkvz],x   set code, data, constant, vector, or zeroed section name to 'x'\n"
           "-s-           do not link startup code into application\n"
           "-sname        use startup file 'name.hzo'\n"
           "-Uname        undefine the macro 'name'\n"
           "-v            show commands as they are executed\n"
           "-V            show version of each tool executed\n"
           "-w            suppress warnings\n"
           "-we           treat warnings as errors\n"
           "-W[abcfjtl],x pass 'x' to the specified translator\n"
           "-X[abcfjtl],x set 'x' as the translator to use for given language\n"
           "-x type       subsequent files are considered to be of the type 'type'\n";
    err.flush();
}

TrovicArgParse::TrovicArgParse(
    Diagnostics& diagnostics, TrovicSettings& settings, std::ostream& err)
    : ArgParse(diagnostics)
    , settings(settings)
    , err(err)
{
    auto flag = [this](const char* word, bool TrovicSettings::*member) {
        addOption(
            word, [this, member](const char*, const char*) { this->settings.*member = true; });
    };
    // Options with an attached value pass their whole word, letters and value together.
    auto word = [](const char* option, const char* value) {
        return std::string(option) + (value ? value : "");
    };

    for (const char* option : { "-A", "-e", "-G", "-H", "-K", "-L", "-l", "-M", "-T" })
        toLinker(option, JoinedArgument);
    for (const char* option : { "-M-", "-pure" })
        toLinker(option, NoArgument);

    addOption("-ansi", [this](const char*, const char*) { append("c", "-ansi"); });
    flag("-ar", &TrovicSettings::archive);
    flag("-c", &TrovicSettings::compileOnly);
    flag("-jc", &TrovicSettings::javaCard);
    flag("-n", &TrovicSettings::noRun);
    flag("-v", &TrovicSettings::verbose);
    flag("-s-", &TrovicSettings::noStartup);
    addOption("-D-", [this](const char*, const char*) { this->settings.defines.clear(); });
    addOption("-D", JoinedArgument, [this, word](const char* option, const char* value) {
        this->settings.defines.push_back(word(option, value));
    });
    addOption("-U", JoinedArgument, [this, word](const char* option, const char* value) {
        this->settings.defines.push_back(word(option, value));
    });
    addOption("-E", [this](const char*, const char*) {
        append("c", "-E");
        this->settings.compileOnly = true;
    });
    addOption("-F", JoinedArgument, [this, word](const char* option, const char* value) {
        this->settings.outputFormat = word(option, value);
    });
    addOption("-g", [this](const char*, const char*) {
        if (this->settings.debugSeen)
            return;
        append("cbfjtl", "-g");
        this->settings.debugSeen = true;
    });
    addOption("-help", [this](const char*, const char*) {
        printTrovicBanner(this->err);
        printTrovicUsage(this->err);
        throw TrovicHelpShown {};
    });
    addOption("-I-", [this](const char*, const char*) {
        this->settings.userIncludes.clear();
        this->settings.systemIncludes.clear();
    });
    addOption("-I", JoinedArgument, [this, word](const char* option, const char* value) {
        this->settings.userIncludes.push_back(word(option, value));
    });
    addOption("-J", JoinedArgument, [this, word](const char* option, const char* value) {
        this->settings.systemIncludes.push_back(word(option, value));
    });
    addOption("-m", JoinedArgument, [this, word](const char* option, const char* value) {
        append("acl", word(option, value));
    });
    addOption("-O", JoinedArgument, [this, word](const char* option, const char* value) {
        append("cl", word(option, value));
        append("fj", "-O");
    });
    addOption("-o", SeparateArgument,
        [this](const char*, const char* value) { this->settings.outputFile = value; });
    addOption("-r", JoinedArgument, [this, word](const char* option, const char* value) {
        append("l", word(option, value));
        this->settings.noStartup = true;
    });
    for (const char* option : { "-Rc,", "-Rd,", "-Rk,", "-Rv,", "-Rz," }) {
        addOption(option, JoinedArgument,
            [this, word](const char* o, const char* value) { append("ac", word(o, value)); });
    }
    addOption("-s", JoinedArgument,
        [this](const char*, const char* value) { this->settings.startupName = value; });
    addOption("-savesize", SeparateArgument, [](const char*, const char*) {});
    addOption("-V", [this](const char*, const char*) {
        append("acftl", "-V");
        printTrovicBanner(this->err);
    });
    for (const char* option : { "-w", "-we" })
        addOption(option, [this](const char* o, const char*) { append("cal", o); });

    // "-Wa," ... "-Wl,": the text after the comma goes to that translator; "-Xa=" and
    // "-Xa," ... replace the translator's path.
    static const char* const passOptions[]
        = { "-Wa,", "-Wb,", "-Wc,", "-Wf,", "-Wj,", "-Wt,", "-Wl," };
    static const char* const pathOptions[]
        = { "-Xa=", "-Xb=", "-Xc=", "-Xf=", "-Xj=", "-Xt=", "-Xl=", "-Xa,", "-Xb,", "-Xc,", "-Xf,",
              "-Xj,", "-Xt,", "-Xl," };
    for (const char* option : passOptions) {
        addOption(option, JoinedArgument, [this](const char* o, const char* value) {
            this->settings.options[o[2]].push_back(value);
        });
    }
    for (const char* option : pathOptions) {
        addOption(option, JoinedArgument,
            [this](const char* o, const char* value) { this->settings.toolPaths[o[2]] = value; });
    }

    addOption("-x", SeparateArgument, [this](const char*, const char* value) {
        static const std::map<std::string, int> kinds {
            { "C", kindC },
            { "Basic", kindBasic },
            { "Forth", kindForth },
            { "Java", kindJava },
            { "Class", kindClass },
            { "Assembly", kindAssembly },
            { "Object", kindObject },
        };
        auto found = kinds.find(value);
        this->settings.currentKind = found == kinds.end() ? kindNone : found->second;
    });
}

void TrovicArgParse::toLinker(const char* option, Kind kind)
{
    addOption(option, kind, [this](const char* o, const char* value) {
        append("l", std::string(o) + (value ? value : ""));
    });
}

void TrovicArgParse::append(const char* letters, const std::string& word)
{
    for (const char* letter = letters; *letter; ++letter)
        settings.options[*letter].push_back(word);
}

void TrovicArgParse::argument(const char* word)
{
    const int kind = settings.currentKind != kindNone ? settings.currentKind : extensionKind(word);
    settings.inputs.push_back({ word, kind });
}
