#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class HByteStream;
class ObjectPool;
class ZelkConstExpr;
class ZelkExpr;
class ZelkObject;
class ZelkProcessorInsn;
class ZelkScope;
class ZelkSection;
class ZelkString;
class ZelkSymbol;
class ZelkType;
class ZelkModule;

// Executes the records of a Zelk file over bytes held in memory and returns the module
// they build. A processor-specific subclass decodes the operands of instruction records.
class ZelkReader {
public:
    // The bytes stay the stream's; it must outlive the reader.
    ZelkReader(const HByteStream& stream, bool keepLocus);
    ZelkReader(const unsigned char* begin, const unsigned char* end, bool keepLocus);
    virtual ~ZelkReader() = default;

    virtual ZelkProcessorInsn* readInsn() = 0;
    virtual std::string processorName() = 0;

    // Set before a read, the module answers for its sections' extents and images only:
    // data items that follow one another are held as runs of bytes (ZelkByteRun), so
    // the module can be neither linked nor written. For tools that only take a linked
    // program's bytes.
    void setImageOnly(bool value) { imageOnly = value; }
    // Set before a read, data items that follow one another and hold constants that fit
    // their size are joined into runs (ZelkDataRun), which write the records of the items
    // again; a data-heavy program then costs its bytes, not an item and a value per byte.
    // For the linker: the module's item lists hold the runs, not the lone items.
    void setDataRuns(bool value) { dataRuns = value; }
    // Called with the read position now and then as the read goes on (every few hundred
    // KiB of input): the bytes before it are passed, so a caller that maps a file can give
    // them back.
    void setPassedHook(std::function<void(const unsigned char*)> hook)
    {
        passedHook = std::move(hook);
    }

    ZelkModule* read(bool trace = false);
    ZelkModule* readInfo(bool trace = false);
    // The module of the file, or null when it holds none. On failure nothing of the read
    // stays: the module's pool is released and the pool that was current is current again.
    ZelkModule* readModule(bool trace, bool stopAtEndOfInfo);

    unsigned nextByte()
    {
        if (cursor >= end)
            prematureEnd();
        return *cursor++;
    }
    // The stack operations run for every record: their failures are out of line.
    void push(ZelkObject* object)
    {
        if (depth >= stackSize)
            refuse("reader stack overflow");
        literalSlot[depth] = false;
        stack[depth++] = object;
    }
    ZelkObject* pop()
    {
        if (depth == 0)
            refuse("reader empty stack");
        --depth;
        return literalSlot[depth] ? literalNode(literalValue[depth]) : stack[depth];
    }
    ZelkSymbol* popSymbol();
    ZelkType* popType();
    ZelkSection* popSection();
    ZelkString* popString();
    ZelkScope* popScope(bool allowNull);
    ZelkExpr* popExpression(bool allowNull);
    int64_t popConstant()
    {
        if (depth > 0 && literalSlot[depth - 1])
            return literalValue[--depth];
        return popConstantNode();
    }
    uint32_t popConstantInRange(uint32_t low, uint32_t high)
    {
        const auto value = static_cast<uint64_t>(popConstant());
        if (value < low || value > high)
            refuse("operand value error (constant out of range)");
        return static_cast<uint32_t>(value);
    }

    static constexpr uint32_t stackSize = 100;

protected:
    // Pushes a literal as a number: it becomes a constant node only when it is taken as
    // an object (pop, popExpression). Counts, offsets and addresses are most of a file's
    // literals; popConstant takes them without a node, which would stay in the model's
    // pool as garbage.
    void pushLiteral(int64_t value)
    {
        if (depth >= stackSize)
            refuse("reader stack overflow");
        stack[depth] = nullptr;
        literalSlot[depth] = true;
        literalValue[depth++] = value;
    }
    [[noreturn]] static void prematureEnd();
    // Throws "bad object file: " and the message.
    [[noreturn]] static void refuse(const char* message);
    static ZelkObject* literalNode(int64_t value);
    int64_t popConstantNode();

    // A literal's slot holds null in stack and its number in literalValue.
    ZelkObject* stack[stackSize] = {};
    bool literalSlot[stackSize] = {};
    int64_t literalValue[stackSize] = {};
    uint32_t depth = 0;
    const unsigned char* start;
    const unsigned char* end;
    const unsigned char* cursor;
    bool keepLocus;
    bool imageOnly = false;
    bool dataRuns = false;
    std::function<void(const unsigned char*)> passedHook;
};

class ZelkMSP430Reader : public ZelkReader {
public:
    using ZelkReader::ZelkReader;
    ZelkProcessorInsn* readInsn() override;
    std::string processorName() override { return "MSP430"; }
};
