#pragma once

#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "tools/assembler/ExpressionParser.h"
#include "tools/assembler/SourceReader.h"
#include "tools/support/Diagnostics.h"

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_map>
#include <vector>

class Assembler;
struct AssemblerSettings;

// The base of every statement handler: directives and instructions alike. The reader
// stands on the first non-blank token after the keyword when `action` is called.
class HAsParser {
public:
    explicit HAsParser(Assembler& assembler)
        : as(assembler)
    {
    }
    virtual void action() = 0;
    virtual ~HAsParser() = default;

protected:
    Assembler& as;
};

// Item flag bits that keep the link-time optimizer's hands off an item.
constexpr uint32_t itemDoNotOptimise = 0x4 | 0x8;
constexpr uint32_t itemCallFlag = 0x1;
// Section flags: the low four bits are the section type, 0x10 keeps the section.
constexpr uint32_t sectionTypeMask = 0xF;
constexpr uint32_t sectionKeepBit = 0x10;

// One pending repetition: a REPT count, a LOOP condition or the items of REPTI/REPTC.
struct LoopRecord {
    enum Kind { Rept = 0, Loop = 1, ReptI = 2 };
    std::string sourceName;
    int line = 0;
    ZelkExpr* condition = nullptr;
    int32_t counter = 0;
    std::shared_ptr<AssemblerMacro> macro;
    std::deque<std::string> items;
    Kind kind = Rept;
};

// Flags of a conditional-stack entry.
enum ConditionalBits : uint8_t {
    conditionalAssembling = 0x1,
    conditionalSkipping = 0x2,
    conditionalTaken = 0x4,
    conditionalElseSeen = 0x8,
};

// The scope of a structure or union while its fields are declared. It is no part of the
// module's scope tree and is never written.
class HAsStrucScope : public ZelkScope {
public:
    static constexpr uint32_t kind = 77;
    HAsStrucScope(ZelkStrucType* type, bool isUnion)
        : isUnion(isUnion)
        , type(type)
    {
        scopeKind = kind;
    }
    // In bits.
    int32_t offset = 0;
    bool isUnion;
    ZelkStrucType* type;
};

// Where an open conditional block began, for the message when it is never closed.
struct ConditionalEntry {
    uint8_t flags;
    std::string sourceName;
    int line;
};

// The assembler core: the statement loop and all state of one assembly. The sources of
// one command line are assembled, one after the other, into the one module.
// The section that ASEG, and ORG outside any other, select: placed from address 0, so an
// offset in it is an address.
inline const char* const absoluteSectionName = ".abs";

class Assembler : public AssemblerContext, public SourceReaderHooks {
public:
    Assembler(Diagnostics& diagnostics, SourceReader& reader);
    ~Assembler() override;
    Assembler(const Assembler&) = delete;
    Assembler& operator=(const Assembler&) = delete;

    // Start-up, in this order: directives (with the built-in types), mnemonics, then,
    // after the options, the operator words with the rest of the preparation.
    void registerDirectives();
    void registerMSP430Mnemonics();
    void registerOperatorWords(const AssemblerSettings& settings);
    // Enters the handler under the name, its small-letter form and, for a name that
    // begins with ".", both forms without the dot. The assembler keeps the handler.
    void registerDirective(const std::string& name, HAsParser* handler, bool runWhenInactive);
    template <class T, class... Args> T* makeHandler(Args&&... args)
    {
        handlers.push_back(std::make_unique<T>(*this, std::forward<Args>(args)...));
        return static_cast<T*>(handlers.back().get());
    }

    // Runs the statement loop over the reader's current input, then the end-of-source
    // checks.
    void assembleSource();

    // Operations for the handlers.
    bool requireSection();
    void rejectLabel();
    // For directives whose label names a symbol rather than a place: true (after the
    // message) when the label was written with ":".
    bool colonLabelRejected();
    // The same check for directives that cannot do without such a label (SET, MACRO,
    // STRUC): false after the message when it has a ":" or is missing.
    bool requireNameLabel();
    // The type after VAR, LABEL and FIELD, which give it to their label; null (after the
    // message) when the label has a ":" or is missing. Without a label the type is still
    // read, so that its errors are reported too.
    ZelkType* labelledType();
    void emitItem(ZelkInsn* item);
    // A data item of that size holding the value, as emitItem would emit it. Constants
    // that fit the size join the run of data the section ends with (ZelkDataRun), which
    // writes the same records as the lone items would.
    void emitData(ZelkExpr* value, uint32_t size);
    // Whether data items join runs: not with source positions, where every item has a
    // locus of its own before it.
    bool dataJoinsRuns() const { return !(debugInfo && currentFile); }
    // A data item of a constant that ZelkDataRun::joinable accepts, while data joins runs.
    void emitDataValue(uint32_t value, uint32_t size);
    ZelkSymbol* defineLabel();
    void selectSection(const std::string& name, uint32_t type);
    void predefineSymbol(const std::string& name, int32_t value);
    void defineRegisterName(const std::string& name, int registerNumber);
    void setSourceFile(const std::string& path);
    void skipBlanks();
    void skipRestOfLine();
    void undefineSymbol(const InternedString* name);
    // The symbol of that name in the module's table, made (undefined) when missing.
    ZelkSymbol* moduleSymbol(const InternedString* name);
    ZelkSymbol* lookupModuleSymbol(const InternedString* name);
    const InternedString* intern(const std::string& text) const;
    std::ostream& error() { return reader.error(); }
    std::ostream& warning() { return reader.warning(); }

    // Body collection for the repetition directives: reads whole lines until the
    // matching end; false when the input ended first.
    bool collectLoopBody(std::string& body);
    // The same for a macro definition; the closing line is not part of the body.
    bool collectMacroBody(std::string& body);
    // The next line of the input, whole; false at the end of the input.
    bool readWholeLine(std::string& line);
    // Recomputes the active flag from the conditional stack.
    void updateActive();
    void pushConditional(uint8_t flags);
    // Errors for conditional blocks still open; called at END and after the last source.
    void checkOpenConditionals();
    // The error "instruction at an odd address" when the instruction just emitted is known
    // to stand at one already: after an origin in the absolute section, or an alignment to
    // an even boundary, with only items of a fixed size and place in between.
    void checkInstructionAddress(ZelkInsn* item);

    // AssemblerContext.
    ZelkModule* module() override { return zelkModule; }
    ZelkSymbol* findSymbol(const InternedString* name) override;
    ZelkMarker* locationMarker() override;

    // SourceReaderHooks.
    void sourceFile(const std::string& name) override { setSourceFile(name); }
    SymbolLookup symbolValue(const std::string& name, int64_t& value) override;

    Diagnostics& diagnostics;
    SourceReader& reader;
    HAsExpressionParser expressions;

    ZelkModule* zelkModule = nullptr;
    ZelkSection* currentSection = nullptr;
    const InternedString* pendingLabel = nullptr;
    // The label as written was followed by ":" (MACRO needs to know).
    bool pendingLabelHadColon = false;
    ZelkSymbol* labelSymbol = nullptr;
    std::string keyword;
    ZelkMarker* location = nullptr;
    bool active = true;
    bool endFlag = false;
    bool debugInfo = false;
    bool noOptimise = true;
    bool msp430xMode = false;
    std::vector<ZelkScope*> scopes; // innermost last
    ZelkFilename* currentFile = nullptr;
    bool linkIfOpen = false;
    // Statements executed so far, and the most a run may execute (0: no limit). Only the
    // fuzz driver sets a limit, so that repetitions of any size end there.
    uint64_t statementCount = 0;
    uint64_t statementLimit = 0;

    std::string codeSectionName;
    std::string dataSectionName;
    std::string zeroedSectionName;
    std::string constSectionName;
    std::string vectorSectionName;

    std::map<std::string, std::shared_ptr<AssemblerMacro>> macros;
    std::deque<LoopRecord> loops; // newest at the back
    std::vector<ConditionalEntry> conditionals; // newest at the back
    // The structure scope being declared, or null when the innermost scope is another.
    HAsStrucScope* openStructure();
    // The symbol's type, also on the marker expression of a label so typed uses see it.
    void setSymbolType(ZelkSymbol* symbol, ZelkType* type);
    // A new symbol of that name replaces whatever the module's table held under it.
    ZelkSymbol* replaceSymbol(const InternedString* name, ZelkExpr* value);
    void attachSymbolLocus(ZelkSymbol* symbol);

private:
    struct HandlerEntry {
        HAsParser* handler;
        bool runWhenInactive;
    };
    void endOfSourceChecks();
    void endStatement();

    // Whether the address after the last instruction checked in a section is known to be odd
    // or even, and where that instruction stands: the next check goes on from there.
    struct AddressParity {
        ZelkFragment* fragment = nullptr;
        PoolList<ZelkInsn*>::iterator last;
        bool known = false;
        bool odd = false;
    };
    std::unordered_map<const ZelkSection*, AddressParity> instructionParity;

    std::unordered_map<std::string, HandlerEntry> handlerTable;
    std::vector<std::unique_ptr<HAsParser>> handlers;
    ObjectPool* savedPool = nullptr;
};

// Registers the handlers of the section, location and control directives.
void registerSectionDirectives(Assembler& as);
// The data, storage and symbol directives.
void registerDataDirectives(Assembler& as);
// Conditional assembly, repetition and macro definition.
void registerControlFlowDirectives(Assembler& as);
// Structures and procedures.
void registerStructureDirectives(Assembler& as);
// The instruction parsers and the processor's register names.
void registerMSP430Parsers(Assembler& as);
