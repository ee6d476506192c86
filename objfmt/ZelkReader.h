#pragma once

#include <cstdint>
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

    ZelkModule* read(bool trace = false);
    ZelkModule* readInfo(bool trace = false);
    // The module of the file, or null when it holds none. On failure nothing of the read
    // stays: the module's pool is released and the pool that was current is current again.
    ZelkModule* readModule(bool trace, bool stopAtEndOfInfo);

    unsigned nextByte();
    void push(ZelkObject* object);
    ZelkObject* pop();
    ZelkSymbol* popSymbol();
    ZelkType* popType();
    ZelkSection* popSection();
    ZelkString* popString();
    ZelkScope* popScope(bool allowNull);
    ZelkExpr* popExpression(bool allowNull);
    int64_t popConstant();
    uint32_t popConstantInRange(uint32_t low, uint32_t high);

    static constexpr uint32_t stackSize = 100;

protected:
    // Pushes a literal as a constant, reusing one that popConstant gave back.
    void pushLiteral(int64_t value);

    ZelkObject* stack[stackSize] = {};
    // True where the slot holds a literal's constant that nothing else refers to: once
    // popConstant has taken its number, the node can serve the next literal. Counts,
    // offsets and addresses are most of a file's literals, and otherwise each would stay
    // in the model's pool as garbage.
    bool literalSlot[stackSize] = {};
    std::vector<ZelkConstExpr*> spareConstants;
    ObjectPool* sparePool = nullptr;
    uint32_t depth = 0;
    const unsigned char* start;
    const unsigned char* end;
    const unsigned char* cursor;
    bool keepLocus;
};

class ZelkMSP430Reader : public ZelkReader {
public:
    using ZelkReader::ZelkReader;
    ZelkProcessorInsn* readInsn() override;
    std::string processorName() override { return "MSP430"; }
};
