#pragma once

// The linker: every option and all link state, and the phases of a link from reading
// the inputs to writing the output. A processor linker derives from it and supplies
// the output step and the processor's options.

#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkLinkContext.h"
#include "tools/linker/LinkerDiagnostics.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class CodeBuffer;
class HByteStream;
class HOptimizer;
class ZelkDefBytesInsn;
class ZelkFragment;
class ZelkInsn;
class ZelkMarker;
class ZelkModule;
class ZelkSection;
class ZelkSymbol;

// Ends the link with an exit status; the entry function turns it into the status.
struct LinkerExit {
    int status;
};

// What an address walk shows each item to, in the order it places them, so that a caller
// that must look at every item anyway does so while the walk has it at hand.
class ItemVisitor {
public:
    virtual void visit(ZelkFragment* fragment, ZelkInsn* item) = 0;

protected:
    ~ItemVisitor() = default;
};

struct SectionRecord {
    uint32_t start = 0;
    bool placed = false;
    ZelkSymbol* beginSymbol = nullptr;
    ZelkSymbol* endSymbol = nullptr;
    ZelkMarker* beginMarker = nullptr;
    ZelkMarker* endMarker = nullptr;
};

struct SectionGroup {
    std::vector<std::string> names;
    uint32_t start = 0;
    uint32_t end = 0xFFFFFFFF;
};

enum ChecksumMethod { checksumSum = 0, checksumXor = 1, checksumCrc16 = 2, checksumCrc32 = 3 };

struct ChecksumRequest {
    int method = checksumCrc16;
    ZelkDefBytesInsn* item = nullptr;
};

// Address resolution passes after which a layout that still moves is given up.
constexpr int maxAddressPasses = 1000;

struct ByInternedText {
    bool operator()(const InternedString* a, const InternedString* b) const
    {
        return std::string_view(a->text, a->length) < std::string_view(b->text, b->length);
    }
};

class HLinker {
public:
    HLinker(LinkerDiagnostics& diagnostics, std::ostream& out);
    virtual ~HLinker();
    HLinker(const HLinker&) = delete;
    HLinker& operator=(const HLinker&) = delete;

    // The whole link over the words after the program name. Ends by returning (the
    // output is written or the usage text shown) or by throwing LinkerExit.
    void run(const std::vector<std::string>& words);

    virtual ZelkSymbol* resolveDuplicate(ZelkSymbol* added, ZelkSymbol* existing);
    virtual void beforeAddressResolution() { }
    virtual void afterAddressResolution() { }
    virtual void afterMarking() { }
    virtual void beforeEncoding() { }
    virtual void afterChecksums() { }
    virtual void checkLayout();
    virtual void writeOutput() = 0;
    virtual bool handleOption(const std::string&) { return false; }
    virtual void beforeOptions() { }
    virtual void beginAddressPass() { }
    virtual bool endAddressPass() { return false; }
    virtual bool sectionsOverlap(uint32_t typeA, uint32_t typeB, uint32_t firstA, uint32_t lastA,
        uint32_t firstB, uint32_t lastB);
    virtual void afterLoading() { }

    // Options.
    void scanWords(const std::vector<std::string>& words);
    void writeUsage();
    void writeVersion();
    void addGroup(const std::string& text);
    void addChecksumRequest(const std::string& text);

    // Inputs and libraries.
    void readObjectFiles();
    // Refuses a link whose output or map would overwrite one of inputs, or each other.
    void refuseOverwrittenInputs(const std::vector<std::string>& inputs);
    void collectLibraries();
    void readLibraries();
    // A module from an object file or library member; one that cannot be read ends the
    // link with a fatal error that names shownName.
    ZelkModule* readModule(const HByteStream& stream, const std::string& shownName);

    // Symbols and reachability.
    void collectPublics();
    void createStandardSymbols();
    void createSectionSymbols(ZelkSection* section);
    ZelkSymbol* findPublic(const InternedString* name);
    void findEntrySymbol();
    void markReachable();
    // Keeps every fragment that the code of a kept one runs into, or reaches by a jump past
    // the end of its own fragment, and the labels of every kept fragment.
    void keepFragmentsRunInto();
    // An error when the object files have code and marking reached none of it.
    void requireReachedCode();
    void markAllForPartialLink();
    void resolveReference(ZelkSymbol* symbol);
    void adoptPublicValue(ZelkSymbol* symbol);
    void transferFragments();
    void generateSectionSymbols();
    void transferPublics();
    void transferAttributes();

    // Placement.
    void resolveAddresses(bool repeat);
    // Answers whether any item got another address than it had.
    bool assignSectionAddresses(
        ZelkSection* section, bool noteResizes, bool useNeededSize, ItemVisitor* visitor = nullptr);
    uint32_t sectionEnd(const InternedString* name);
    void processLinkIf();
    void breakInitCycles();
    SectionRecord& recordFor(const InternedString* name) { return sectionRecords[name]; }

    // Checksums, encoding, map and output.
    void buildChecksumTable();
    void computeChecksums();
    void encode();
    // The nearest source label at or before an address, with the distance from it
    // ("loop+0x12"), in the item's fragment when one is given; empty when there is none.
    std::string labelBefore(int64_t address, ZelkInsn* item = nullptr);
    // Reports an item that cannot be encoded, at its source position or its label, and
    // with its text when the message does not name the instruction.
    void reportItemFailure(ZelkInsn* item, const std::string& message, bool showItem);
    void writeMap();
    void writeMapLines(std::ostream& stream, const std::vector<ZelkSymbol*>& symbols);
    void writeExecutable(const std::string& path);
    void writeCodeImage(CodeBuffer& buffer);
    // The entry symbol's value, or 0 when the link has none.
    uint32_t entryAddress();

    LinkerDiagnostics& diagnostics;
    std::ostream& out;
    // The hooks into the object model and its walks' state for this link; current on the
    // thread while run() runs. Phases called on their own see it once the caller makes it
    // current.
    ZelkLinkContext linkContext;

    bool propagateDebugInfo = false;
    bool verbose = false;
    std::map<const InternedString*, SectionRecord> sectionRecords;
    bool showVersion = false;
    bool writeMapFile = false;
    bool partialLink = false;
    bool suppressWarnings = false;
    bool warningsAsErrors = false;
    bool linkStandardLibraries = true;
    std::string outputFormat = "hzx";
    std::string mapFile;
    bool outputFileSet = false;
    std::string outputFile;
    ZelkModule* outputModule = nullptr;
    std::unique_ptr<HOptimizer> optimizer;
    std::vector<ZelkModule*> objectModules;
    std::vector<ZelkModule*> libraryModules;
    // Ordered by text, not by record address, so every run writes the same executable.
    std::map<const InternedString*, ZelkSymbol*, ByInternedText> publics;
    ZelkSymbol* entrySymbol = nullptr;
    std::set<const InternedString*> reportedUndefined;
    std::map<std::string, ChecksumRequest> checksums;
    ZelkModule* checksumModule = nullptr;
    ZelkSection* checksumSection = nullptr;
    std::vector<const InternedString*> keptSymbols;
    // Library names in the order first met, each once.
    std::vector<const InternedString*> libraryNames;
    std::vector<std::string> libraryFiles;
    std::vector<SectionGroup> groups;
    std::string libraryDirectory = ".";
    std::string entryName;
    std::map<const InternedString*, const InternedString*, ByInternedText> attributes;
    bool addressesChanged = false;

    std::vector<std::string> objectFiles;
    // Section names that a group option has taken so far.
    std::set<std::string> groupedSections;
    // "-G" bits by section name.
    std::map<std::string, uint32_t> sectionFlagOptions;
    // Archives of libraryFiles that could not be opened, named when symbols stay undefined.
    std::vector<std::string> missingArchives;
    int optimizationLevel = 0;

protected:
    void progress(const char* text);
    // A message that "-w" silences and "-we" turns into an error.
    void optionalWarning(const std::string& text);

private:
    void addLibraryName(const InternedString* name);
    void reportMissingArchives();
    bool hasRootSection = false;
};

// The standard names of the link.
constexpr const char* beginPrefix = "___begin_";
constexpr const char* endPrefix = "___end_";
constexpr const char* checksumPrefix = "___checksum_";

// The interned form of a name taken as it is.
const InternedString* internName(const std::string& text);
