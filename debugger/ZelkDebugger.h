#pragma once

#include "debugger/SymbolicDebuggerInterface.h"
#include "debugger/ZelkExpressionEvaluator.h"
#include "target/interfaces/TargetInterface.h"

#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

struct BreakpointDescription;
class CodeTextBlock;
class Expression;
class DebugInformation;
class HMonitor;
class LineAddressMapping;
class QTimer;
class TargetMemoryInterface;
class ZelkBreakpoint;
struct TargetRange;
class ZelkSymbol;

// The debugger over the object format and a target monitor: it binds a program's debug
// information, runs and stops the target and polls it with a timer until it stops, maps
// positions of the three view modes to addresses and back, and builds and caches
// disassembly blocks. The processor subclass supplies instruction text, register sets
// and the call stack.
class ZelkDebugger : public SymbolicDebuggerInterface, public ZelkExpressionEvaluator {
    Q_OBJECT

public:
    // How often a running target is polled, in milliseconds, while no debug I/O request
    // is being served; one value for the whole process.
    static constexpr int normalPollInterval = 100;
    // The interval while the program keeps making debug I/O requests.
    static constexpr int debugIOPollInterval = 2;
    // The request code after which the program stays stopped without a report.
    static constexpr int haltRequestCode = 46;

    ZelkDebugger(int bigEndian, int defaultValueSize, QObject* parent = nullptr);
    ~ZelkDebugger() override;

    static int pollInterval();

    // ---- Run control
    void start(uint32_t entryAddress, int reserved) override;
    void attach() override;
    void go() override;
    void stop() override;
    bool isStopped() const { return stopped; }
    bool isPolling() const;

    // ---- Program binding and positions
    void programLoaded(const Path& file, LoadFileInterface* loadFile) override;
    void clearProgram() override;
    void clearDisassemblyCache() override;
    bool displayLines(
        debugMode mode, void* reserved, const QString& key, QStringList& lines) override;
    bool locateAddress(debugMode& mode, uint32_t address, void* reserved, QString& file,
        QString& function, int& line) override;
    uint32_t addressOfLine(debugMode mode, void* reserved, const QString& file, int line) override;
    int lineOfAddress(debugMode mode, uint32_t address, void* reserved, QString& file) override;
    QStringList sourceFiles() override;
    bool isValidAddress(uint32_t address) override;
    uint32_t decrementAddress(uint32_t address, uint32_t delta) override;
    uint32_t incrementAddress(uint32_t address, uint32_t delta) override;

    // ---- Call stack and breakpoints, as far as a stop needs them
    int frameCount() override { return int(frames.size()); }
    FrameContext* frame(int n) override;
    void setContextFromTarget() override;
    DebuggerBreakpoint* hitBreakpoint() override;
    QString hitBuiltinBreakpointName() override { return QString(); }

    // ---- Breakpoints
    DebuggerBreakpoint* setDataBreakpoint(const DebugContext& context, const QString& expression,
        int size, uint32_t valueLow, uint32_t valueHigh, uint32_t maskLow, uint32_t maskHigh,
        bool autoTrigger, int trigger, int action, int comparison, int count) override;
    DebuggerBreakpoint* setAddressBreakpoint(const DebugContext& context, const QString& expression,
        int size, bool inverse, bool autoTrigger, int trigger, int action, int count,
        bool useHardware, bool temporary) override;
    DebuggerBreakpoint* setSourceBreakpoint(debugMode mode, void* reserved, const QString& file,
        int line, bool temporary, bool useHardware, int action, int count) override;
    void deleteBreakpoint(DebuggerBreakpoint* breakpoint) override;
    void chainBreakpoint(DebuggerBreakpoint* breakpoint, DebuggerBreakpoint* after) override;
    bool findBreakpoint(debugMode mode, void* reserved, const QString& file, int line,
        DebuggerBreakpoint*& found) override;

    // ---- Stepping
    bool setNextStatement(debugMode mode, void* handle, const QString& file, int line) override;
    bool stepInto(debugMode mode) override;
    bool stepOver(debugMode mode) override;
    bool stepOut(debugMode mode) override;

    // ---- Contexts, frames and evaluation
    void setContextAtAddress(uint32_t address) override;
    void setNewContext(int wide) override;
    bool setNewContext(const QList<uint32_t>& values) override;
    bool locateFrame(debugMode& mode, FrameContext* frame, void* reserved, QString& file,
        QString& function, int& line, uint32_t& address) override;
    void listGlobals(FrameContext* frame, VariableListBuilder* builder) override;
    void listLocals(FrameContext* frame, VariableListBuilder* builder) override;
    void listParameters(FrameContext* frame, VariableListBuilder* builder) override;
    bool evaluateValue(
        const DebugContext& context, const QString& expression, DebugValue& result) override;
    bool evaluate(const DebugContext& context, const QString& name, const QString& expression,
        VariableListBuilder* builder) override;
    void setExpressionValue(
        const DebugContext& context, const QString& expression, const DebugValue& value) override;
    QStringList registerNames() override;

    // ---- Memory, trace and execution counts
    QStringList auxiliaryNames() override;
    uint32_t bytesInRange(int space, uint32_t address) override;
    void readMemoryForDisplay(int space, uint32_t address, uint32_t count, int unitSize,
        bool nativeAccess, MemoryDump* display) override;
    uint32_t writeMemory(
        int space, uint32_t address, uint32_t count, const uint8_t* bytes) override;
    void writeValue(int space, uint32_t address, uint32_t value, int size) override;
    uint32_t readMemory(int space, uint32_t address, uint32_t count, uint8_t* bytes) override;
    void setBuiltinBreakpoint(const QString& name, bool enabled) override;
    bool canControlInterrupts() override;
    bool executionCountsSupported() override;
    void resetExecutionCounts() override;
    void setExecutionCountsEnabled(bool enabled) override;
    bool executionCountsEnabled() override;
    void firstExecutionCount() override;
    bool nextExecutionCount(debugMode& mode, void* reserved, QString& file, int& line,
        uint32_t& address, QString& function, uint32_t& count, uint32_t& extra) override;
    uint32_t traceSupported() override;
    void resetTrace() override;
    void setTraceEnabled(bool enabled) override;
    bool traceEnabled() override;
    void setTraceWrapOnFull(bool wrap) override;
    bool traceWrapOnFull() override;
    void setTraceKinds(uint32_t mask) override;
    uint32_t traceKinds() override;
    void firstTraceEntry() override;
    bool nextTraceEntry(debugMode& mode, void* reserved, QString& file, int& line,
        uint32_t& address, QString& function, uint32_t& kind, QString& text) override;

    // ---- Evaluator hooks: target memory and registers of the evaluation context, and the
    // program's symbols and types. Memory outside the target's map is an evaluation error
    // that names the address.
    void readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeDataMemory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    void readProgramMemory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeProgramMemory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    void readEepromMemory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeEepromMemory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    void readSpace0Memory(uint32_t address, uint32_t count, uint8_t* buffer) override;
    void writeSpace0Memory(uint32_t address, uint32_t count, const uint8_t* buffer) override;
    uint64_t registerValue(int number) override;
    int registerSize(int number) override;
    void setRegisterValue(int number, uint64_t value) override;
    ZelkSymbol* findSymbol(const char* name) override;
    ZelkType* findType(const char* name) override;
    uint32_t currentFrameSize() override;

    // ---- Declared here, supplied by the processor subclass
    virtual void setContext(FrameContext* frame) = 0;
    virtual uint32_t nextInstructionAddress(
        TargetRegisterInterface* registers, bool over, uint32_t rangeStart, uint32_t rangeLength)
        = 0;
    virtual TargetRegisterInterface* registersAtAddress(uint32_t address) = 0;
    virtual TargetRegisterInterface* createRegisters(int wide) = 0;
    virtual TargetMemoryInterface* memoryInterface(int space) = 0;
    virtual void setDebugIOControlAddress(uint32_t address);
    virtual uint32_t debugIORequestPending(uint32_t controlWordAddress);
    virtual void clearDebugIOWord(uint32_t address);
    virtual bool debugIOOnlyWhenStopped();
    // One line of text for the instruction at the address; length receives its bytes,
    // hasTarget and target where a jump or call goes. The text stays valid until the next
    // call.
    virtual const char* disassembleInstruction(
        uint32_t address, int& length, bool& hasTarget, uint32_t& target)
        = 0;

    // ---- Bound program
    DebugInformation* debugInformation() const { return debugInfo; }
    LoadFileInterface* boundLoadFile() const { return loadFile; }
    bool hasDebugIOChannel() const { return hasDebugIO; }
    uint32_t debugIOControlWordAddress() const { return controlWordAddress; }
    uint32_t debugIOCommWordAddress() const { return commWordAddress; }

    // ---- Code cache: a copy of code bytes that instruction decoding reads through
    void setCodeCache(uint32_t address, uint32_t size, const uint8_t* bytes);
    void fillCodeCache(uint32_t address, uint32_t size);
    uint16_t readCodeWord(uint32_t address);

    // ---- Disassembly blocks
    // The block of that range name, built when it is not cached.
    CodeTextBlock* blockByName(const QString& name);
    int cachedBlockCount() const { return int(disassemblyBlocks.size()); }
    bool hasCachedBlock(const QString& name) const { return disassemblyBlocks.count(name) != 0; }

public slots:
    void timeout();
    void targetStateChanged(const TargetInterface::TargetState& state);

protected:
    // The connected target, or null when none is connected; asked anew every time.
    TargetInterface* target() const;
    // The connected target as a monitor, or null.
    HMonitor* monitor() const;

    // The call stack, innermost frame first.
    std::vector<FrameContext*> frames;
    ZelkSymbol* lastSymbol = nullptr;
    // Keyed by the address the record had when the handle was entered; several records
    // may share an address, each deletable on its own.
    std::multimap<uint32_t, ZelkBreakpoint*> executeBreakpoints;
    std::multimap<uint32_t, ZelkBreakpoint*> accessBreakpoints;
    DebugInformation* debugInfo = nullptr;
    std::unique_ptr<QTimer> pollTimer;
    bool stopped = false;
    QString contextPath;
    int contextLine = 0;
    FrameContext* context = nullptr;
    bool hasDebugIO = false;
    uint32_t commWordAddress = 0;
    uint32_t controlWordAddress = 0;
    std::map<QString, std::unique_ptr<CodeTextBlock>> disassemblyBlocks;
    CodeTextBlock* lastBlock = nullptr;
    QList<BuiltinBreakpointState> builtinBreakpointList;
    std::vector<uint8_t> codeCache;
    uint32_t codeCacheBase = 0;
    LoadFileInterface* loadFile = nullptr;

    // ---- Breakpoints as stepping and the breakpoint operations make them
    // A record for the expression's address, its size and trigger; throws HException for
    // an expression that does not parse or has no address.
    BreakpointDescription* newTargetBreakpoint(const DebugContext& context,
        const QString& expression, int size, bool autoTrigger, int trigger, int action, int count);
    // The execute breakpoint at the address; an existing one is returned unchanged. Null
    // when the target refuses a new one.
    ZelkBreakpoint* setInternalBreakpoint(
        uint32_t address, bool temporary, bool useHardware, int action, int count);
    ZelkBreakpoint* findHandle(const BreakpointDescription* record) const;
    // Deletes every frame record, and the register sets the debugger made.
    void clearFrames();
    // Makes the context the one that expressions are understood in, and answers it as it
    // is used: a frame that is no longer one of the current frames (a window kept it from
    // an earlier stop) is read as the innermost one.
    DebugContext setEvaluationContext(const DebugContext& context);
    // The tree of the whole text, or null for blank text; text left after a complete
    // expression throws ParserException.
    std::shared_ptr<Expression> parseWholeExpression(const QString& expression);

    // ---- Steps, as taking a stop needs them
    // Re-arms the step and lets the program go on while the live program counter stays
    // in the step's range; false when the stop is to be taken.
    bool continueStep(ZelkBreakpoint* hit);
    // Ends every step in progress: a user's breakpoint that a step borrowed gets back its
    // own address and loses the step flags.
    void endSteps();

private:
    // A step into (over false) or over the line or instruction at frame 0's program counter.
    bool step(debugMode mode, bool over);
    // The code cache for a step's range: from the bound load file, else from the target.
    void loadCodeCache(uint32_t start, uint32_t length);
    void startPolling(int interval);
    // Serves one pending debug I/O request; false when there was none.
    bool serviceDebugIO(int& requestCode);
    void takeStop();
    void deleteFirstTemporaryBreakpoint();
    bool addressOfPosition(debugMode mode, const QString& file, int line, uint32_t& address);
    bool lineOfAddressIn(debugMode mode, uint32_t address, QString& file, int& line);
    bool locateInBlocks(uint32_t address, QString& file, int& line);
    CodeTextBlock* buildBlock(uint32_t low, uint32_t high, const QString& name);
    const TargetRange* programRange(uint32_t address) const;
};
