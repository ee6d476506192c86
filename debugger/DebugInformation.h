#pragma once

#include "debugger/CodeTextBlock.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkModuleCache.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

class DebugInformation;
class OpenFileInterface;
class ZelkFragment;
class ZelkInsn;
class ZelkLocus;
class ZelkModule;
class ZelkScope;
class ZelkSection;
class ZelkSymbol;
class ZelkType;

// How a view's lines map to code addresses and back.
class LineAddressMapping {
public:
    virtual bool lineToAddress(const QString& file, int line, uint32_t& start, uint32_t& length)
        = 0;
    virtual bool addressToLine(uint32_t address, QString& file, int& line) = 0;
    virtual QStringList lines(const QString& file) = 0;
    virtual QByteArray fileKey(const QString& file) { return file.toLocal8Bit(); }
    virtual ~LineAddressMapping() = default;
};

// The program's own source files: a line maps to the code generated for it.
class SourceAddressMapping : public LineAddressMapping {
public:
    explicit SourceAddressMapping(DebugInformation* information)
        : info(information)
    {
    }
    bool lineToAddress(const QString& file, int line, uint32_t& start, uint32_t& length) override;
    bool addressToLine(uint32_t address, QString& file, int& line) override;
    QStringList lines(const QString& file) override;

    // The source files the program's line records name, by name.
    QStringList fileNames() const;

private:
    friend class DebugInformation;
    struct ByText {
        bool operator()(const InternedString* a, const InternedString* b) const;
    };
    DebugInformation* info;
    std::set<const InternedString*, ByText> files;
};

// Each non-blank source line followed by a line for every item of code generated for it.
class InterlistingMapping : public LineAddressMapping {
public:
    explicit InterlistingMapping(DebugInformation* information)
        : info(information)
    {
    }
    bool lineToAddress(const QString& file, int line, uint32_t& start, uint32_t& length) override;
    bool addressToLine(uint32_t address, QString& file, int& line) override;
    QStringList lines(const QString& file) override;

private:
    CodeTextBlock& block(const QString& file);

    DebugInformation* info;
    std::map<QString, std::unique_ptr<CodeTextBlock>> blocks;
};

// One module indexed for a debugger's questions: instructions by address, line records
// by file and line, symbols by address, types by name, and the two line mappings. The
// module cache owns it beside its module and drops it when the file is read again.
class DebugInformation : public ModuleLineMappingRecord {
public:
    DebugInformation(const QString& key, ZelkModule* module, OpenFileInterface* files);
    ~DebugInformation() override;
    DebugInformation(const DebugInformation&) = delete;
    DebugInformation& operator=(const DebugInformation&) = delete;

    // The cached information of the module, made on first use.
    static DebugInformation* forModule(const QString& key, ZelkModule* module);

    SourceAddressMapping* sourceMapping() { return source.get(); }
    InterlistingMapping* interlistingMapping();

    ZelkInsn* instructionAt(uint32_t address) const;
    ZelkSymbol* functionAt(uint32_t address, bool exactOnly) const;
    bool lineRange(uint32_t address, uint32_t& start, uint32_t& length) const;
    ZelkSymbol* labelBefore(uint32_t address) const;
    ZelkSection* sectionAt(uint32_t address) const;
    // line 0 matches any line of the file.
    ZelkSymbol* findSymbolInFile(const char* name, const QString& file, int line) const;
    ZelkScope* innermostScope(uint32_t address) const;
    ZelkSymbol* findVisibleSymbol(const char* name, uint32_t address) const;
    ZelkSymbol* findGlobalSymbol(const char* name) const;
    ZelkSymbol* findPublicSymbol(const char* name) const;
    ZelkType* findType(const char* name) const;

    ZelkModule* module() const { return zelkModule; }
    OpenFileInterface* openFiles() const { return files; }
    const QString& key() const { return keyText; }

private:
    friend class SourceAddressMapping;
    friend class InterlistingMapping;
    using ItemIterator = PoolList<ZelkInsn*>::iterator;

    struct Instruction {
        uint32_t address;
        ZelkInsn* item;
        ItemIterator position;
    };
    struct Position {
        const InternedString* file;
        int line;
        ZelkLocus* locus;
        ItemIterator position;
    };
    // A function and the addresses it holds, [address, end). A procedure's extent is its
    // scope's; a function known only by its symbol holds the addresses up to the next
    // function. parent is the index of the innermost function that holds this one, or -1.
    struct Function {
        uint32_t address;
        uint64_t end;
        ZelkSymbol* symbol;
        int parent;
    };

    const Instruction* findInstruction(uint32_t address) const;
    void indexFunctions();
    // The first line record not below (file, line).
    std::vector<Position>::const_iterator findPosition(const InternedString* file, int line) const;
    // Bytes of the items from position on whose source position is locus.
    static uint32_t codeLength(ItemIterator position, ZelkFragment* fragment, ZelkInsn* locus);

    QString keyText;
    ZelkModule* zelkModule;
    OpenFileInterface* files;
    std::vector<Instruction> instructions;
    std::vector<Position> positions;
    std::vector<Function> functions;
    std::map<const InternedString*, ZelkType*> types;
    std::unique_ptr<SourceAddressMapping> source;
    std::unique_ptr<InterlistingMapping> interlisting;
};
