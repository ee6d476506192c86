#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class DebugValue;
class DebuggerBreakpoint;
class LoadFileInterface;
class MemoryDump;
class Path;
class TargetRegisterInterface;
class VariableListBuilder;

// A register context of the call stack. The debugger owns the record; it deletes the
// register set with it unless the set is the target's own live one.
struct FrameContext {
    TargetRegisterInterface* registers = nullptr;
    bool targetOwned = false;
};

// Where an expression is understood: a register context and a source position.
struct DebugContext {
    FrameContext* frame = nullptr;
    QString file;
    int line = 0;
};

// A built-in (target-defined) breakpoint and whether it is on.
struct BuiltinBreakpointState {
    QString name;
    bool enabled = false;
};

// The operations through which the IDE debugs: the debug windows, editor margins,
// disassembly views and scripts call the one debugger through these and never touch the
// target for symbolic work. Arguments named reserved are passed on and not consulted.
class SymbolicDebuggerInterface : public QObject {
    Q_OBJECT

public:
    // The view mode of a position.
    enum debugMode {
        // Lines of source files.
        sourceMode = 0,
        // Lines of a listing that mixes source and code.
        interlistingMode = 1,
        // Lines of a disassembly block named by its address range.
        disassemblyMode = 2,
    };
    Q_ENUM(debugMode)

    explicit SymbolicDebuggerInterface(QObject* parent = nullptr);
    ~SymbolicDebuggerInterface() override;

    virtual int frameCount() = 0;
    virtual FrameContext* frame(int n) = 0;
    virtual QStringList disassemblyModeNames();
    // "0x%x-0x%x", then " " and the name unless the name is null.
    virtual QString rangeToString(uint32_t low, uint32_t high, const QString& name);
    // Reads a range name; answers the text after its first blank, or null.
    virtual QString stringToRange(const QString& text, uint32_t& low, uint32_t& high);
    virtual bool isValidAddress(uint32_t address);
    virtual uint32_t decrementAddress(uint32_t address, uint32_t delta);
    virtual uint32_t incrementAddress(uint32_t address, uint32_t delta);
    virtual void clearDisassemblyCache() = 0;
    virtual bool displayLines(
        debugMode mode, void* reserved, const QString& key, QStringList& lines)
        = 0;
    virtual void setContextAtAddress(uint32_t address) = 0;
    virtual void setNewContext(int wide) = 0;
    // A register set of the connected target's kind holding the values, one per register
    // in the order of registerNames(), becomes the current context and the call stack is
    // rebuilt from it. A count other than that of registerNames() is refused: false, and
    // nothing changes.
    virtual bool setNewContext(const QList<uint32_t>& values);
    virtual void setContextFromTarget() = 0;
    virtual bool locateAddress(debugMode& mode, uint32_t address, void* reserved, QString& file,
        QString& function, int& line)
        = 0;
    virtual bool locateFrame(debugMode& mode, FrameContext* frame, void* reserved, QString& file,
        QString& function, int& line, uint32_t& address)
        = 0;
    virtual bool setNextStatement(debugMode mode, void* handle, const QString& file, int line) = 0;
    virtual QStringList auxiliaryNames() = 0;
    virtual QStringList sourceFiles() = 0;
    virtual void clearProgram() = 0;
    virtual DebuggerBreakpoint* setDataBreakpoint(const DebugContext& context,
        const QString& expression, int size, uint32_t valueLow, uint32_t valueHigh,
        uint32_t maskLow, uint32_t maskHigh, bool autoTrigger, int trigger, int action,
        int comparison, int count)
        = 0;
    virtual DebuggerBreakpoint* setAddressBreakpoint(const DebugContext& context,
        const QString& expression, int size, bool inverse, bool autoTrigger, int trigger,
        int action, int count, bool useHardware, bool temporary)
        = 0;
    virtual DebuggerBreakpoint* setSourceBreakpoint(debugMode mode, void* reserved,
        const QString& file, int line, bool temporary, bool useHardware, int action, int count)
        = 0;
    virtual void deleteBreakpoint(DebuggerBreakpoint* breakpoint) = 0;
    virtual void chainBreakpoint(DebuggerBreakpoint* breakpoint, DebuggerBreakpoint* after) = 0;
    virtual bool findBreakpoint(
        debugMode mode, void* reserved, const QString& file, int line, DebuggerBreakpoint*& found)
        = 0;
    virtual int reservedValue() = 0;
    virtual uint32_t addressOfLine(debugMode mode, void* reserved, const QString& file, int line)
        = 0;
    virtual int lineOfAddress(debugMode mode, uint32_t address, void* reserved, QString& file) = 0;
    virtual DebuggerBreakpoint* hitBreakpoint() = 0;
    virtual QString hitBuiltinBreakpointName() = 0;
    virtual bool executionCountsSupported();
    virtual void resetExecutionCounts();
    virtual void setExecutionCountsEnabled(bool enabled);
    virtual bool executionCountsEnabled();
    virtual void firstExecutionCount();
    virtual bool nextExecutionCount(debugMode& mode, void* reserved, QString& file, int& line,
        uint32_t& address, QString& function, uint32_t& count, uint32_t& extra);
    // The kinds the connected target can trace, one bit each (1 instructions, 2 jumps,
    // 4 breakpoints, 8 cycles); 0 without a target or without trace.
    virtual uint32_t traceSupported();
    virtual void resetTrace();
    virtual void setTraceEnabled(bool enabled);
    virtual bool traceEnabled();
    virtual void setTraceWrapOnFull(bool wrap);
    virtual bool traceWrapOnFull();
    virtual void setTraceKinds(uint32_t mask);
    virtual uint32_t traceKinds();
    virtual void firstTraceEntry();
    virtual bool nextTraceEntry(debugMode& mode, void* reserved, QString& file, int& line,
        uint32_t& address, QString& function, uint32_t& kind, QString& text);
    virtual bool canControlInterrupts();
    virtual void setInterruptsEnabled(bool enabled) = 0;
    virtual bool interruptsEnabled() = 0;
    virtual void start(uint32_t entryAddress, int reserved) = 0;
    virtual void attach();
    virtual void go() = 0;
    virtual void stop() = 0;
    virtual bool stepInto(debugMode mode) = 0;
    virtual bool stepOver(debugMode mode) = 0;
    virtual bool stepOut(debugMode mode) = 0;
    virtual void listGlobals(FrameContext* frame, VariableListBuilder* builder) = 0;
    virtual void listLocals(FrameContext* frame, VariableListBuilder* builder) = 0;
    virtual void listParameters(FrameContext* frame, VariableListBuilder* builder) = 0;
    virtual QStringList registerGroupNames() = 0;
    virtual void listRegisters(FrameContext* frame, int group, VariableListBuilder* builder) = 0;
    virtual bool evaluateValue(
        const DebugContext& context, const QString& expression, DebugValue& result)
        = 0;
    virtual bool evaluate(const DebugContext& context, const QString& name,
        const QString& expression, VariableListBuilder* builder)
        = 0;
    virtual void setExpressionValue(
        const DebugContext& context, const QString& expression, const DebugValue& value)
        = 0;
    virtual QStringList memorySpaceNames() = 0;
    virtual uint32_t bytesInRange(int space, uint32_t address) = 0;
    virtual void readMemoryForDisplay(int space, uint32_t address, uint32_t count, int unitSize,
        bool nativeAccess, MemoryDump* display)
        = 0;
    virtual uint32_t writeMemory(int space, uint32_t address, uint32_t count, const uint8_t* bytes)
        = 0;
    virtual void writeValue(int space, uint32_t address, uint32_t value, int size) = 0;
    virtual uint32_t readMemory(int space, uint32_t address, uint32_t count, uint8_t* bytes) = 0;
    virtual void programLoaded(const Path& file, LoadFileInterface* loadFile) = 0;
    virtual QStringList builtinBreakpointGroups() = 0;
    virtual QList<BuiltinBreakpointState> builtinBreakpoints(int group) = 0;
    virtual bool builtinBreakpointGroupEnabled(int group) = 0;
    virtual void setBuiltinBreakpoint(const QString& name, bool enabled) = 0;
    virtual QStringList registerNames() = 0;

signals:
    void packageloaded(const char* packageName);
    void packagedeleted(const char* packageName);
    void onBreakpoint();
    // Receivers set stopNotGo: true takes the stop, false lets the program go on.
    void onThrow(const char* exceptionTypeName, const char* exceptionData, bool& stopNotGo);
    void debugMessage(const char* message);
    void onConnect();
    void onDisconnect();
    void onExit();
    // The frame contexts were deleted; whoever kept one must drop it.
    void framesCleared();

public slots:
    // Also an operation of the interface; it does nothing here.
    virtual void targetCommRXReady();
};
