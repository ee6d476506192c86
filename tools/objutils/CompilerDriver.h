#pragma once

#include "tools/support/ArgParse.h"

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// The compiler driver trovic: sorts its input files by language, runs the translator of
// each, then links the objects with ostrel or archives them with bundra.

enum TrovicKind {
    kindNone = 0,
    kindC = 1,
    kindBasic = 2,
    kindForth = 3,
    kindJava = 4,
    kindClass = 5,
    kindAssembly = 6,
    kindObject = 7,
};

// The kind that a file's extension gives (exact, case-sensitive), or kindNone.
int extensionKind(const std::string& file);

struct TrovicInput {
    std::string file;
    int kind = kindNone;
};

// Everything the command line builds up. Translators are named by letter: a assembler,
// b Basic, c C, f Forth, j Java compiler, t class-file translator, l linker.
struct TrovicSettings {
    std::string installDir; // ends in a separator
    std::string binDir;
    std::string libDir;
    std::string tempDir;
    std::map<char, std::string> toolPaths;
    std::string librarianPath;
    std::map<char, std::vector<std::string>> options;
    std::vector<std::string> userIncludes;
    std::vector<std::string> systemIncludes;
    std::vector<std::string> defines;
    std::string classPath;
    std::string startupName = "crt0";
    std::string outputFormat = "-Fhzx";
    std::optional<std::string> outputFile;
    std::string outputBase;
    int currentKind = kindNone;
    std::vector<TrovicInput> inputs;
    // The indirect files the command line was read from.
    std::vector<std::string> indirectFiles;
    bool compileOnly = false;
    bool archive = false;
    bool noRun = false;
    bool verbose = false;
    bool noStartup = false;
    bool javaCard = false;
    bool debugSeen = false;
};

// The first of TMP, TEMP and TMPDIR that is set (and not empty), or "."; trailing
// separators removed.
std::string trovicTempDirectory();
// The defaults that follow from the driver's own path.
void initialiseTrovicSettings(TrovicSettings& settings, const std::string& programPath);

void printTrovicBanner(std::ostream& err);
void printTrovicUsage(std::ostream& err);

// Thrown by -help once the usage text is out: the run ends there with status 0.
struct TrovicHelpShown { };

class TrovicArgParse : public ArgParse {
public:
    TrovicArgParse(Diagnostics& diagnostics, TrovicSettings& settings, std::ostream& err);

protected:
    void argument(const char* word) override;

private:
    void toLinker(const char* option, Kind kind);
    void append(const char* letters, const std::string& word);

    TrovicSettings& settings;
    std::ostream& err;
};

// One run of the driver over parsed settings: translation, link or archive, clean-up.
class TrovicDriver {
public:
    // Child output is copied to out and err; the driver's own lines go to err.
    TrovicDriver(
        TrovicSettings& settings, Diagnostics& diagnostics, std::ostream& out, std::ostream& err);
    ~TrovicDriver();
    TrovicDriver(const TrovicDriver&) = delete;
    TrovicDriver& operator=(const TrovicDriver&) = delete;

    // The exit status: 0 when every step succeeded and no error was counted.
    int run();
    void deleteTemporaries();

    const std::vector<std::string>& objectFiles() const { return objects; }

private:
    int translate(const std::string& file, std::string base, bool topLevel, int kind);
    int link();
    // Reports and returns true when output names one of the inputs or objects.
    bool refuseOverwrite(const std::string& output);
    // Reports and returns true when an output of the whole run names an input, an
    // indirect file or another output of the run.
    bool refuseOverwrites();
    // The executable's name: -o, else the base and the format's extension.
    std::string linkOutputName(const std::string& base) const;
    int archiveObjects();
    int runCommand(const std::vector<std::string>& words);
    std::string temporaryName(const std::string& suffix);
    void addObject(const std::string& file);

    TrovicSettings& settings;
    Diagnostics& diagnostics;
    std::ostream& out;
    std::ostream& err;
    std::vector<std::string> objects;
    std::vector<std::string> temporaries;
    int result = 0;
    unsigned tempCounter = 0;
};

// The command as one line of text for the user: words joined by blanks, every word but
// the first in double quotes when it holds a blank.
std::string commandLineText(const std::vector<std::string>& words);

// The whole program: argv[0] is the program name as invoked.
int runTrovic(int argc, const char* const* argv);
