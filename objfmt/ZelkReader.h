#pragma once

#include <cstdint>
#include <string>

class HByteStream;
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
    ZelkObject* stack[stackSize] = {};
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
