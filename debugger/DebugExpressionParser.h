#pragma once

#include "debugger/ExpressionParser.h"

#include <cstdint>
#include <memory>
#include <vector>

class DebugMarkerType;

// The parser with what the target's values need: the byte order, the size of an int
// (also the size of a target address), the target access that a debugger supplies, and
// the stack of location buffers through which values are read and written.
class DebugExpressionParser : public ExpressionParser {
public:
    // The largest location that is fetched in one piece: the whole address space.
    static constexpr uint32_t maxLocationBytes = 0x100000;

    DebugExpressionParser(bool bigEndian, int intSize, std::unique_ptr<ExpressionLexer> lexer);
    ~DebugExpressionParser() override;

    bool isBigEndian() const { return bigEndianTarget; }
    int intSize() const { return targetIntSize; }

    // ---- Target access, supplied by the debugger. Memory space 3 is the ordinary one.
    virtual void readDataMemory(uint32_t address, uint32_t count, uint8_t* buffer);
    virtual void writeDataMemory(uint32_t address, uint32_t count, const uint8_t* buffer);
    virtual void readProgramMemory(uint32_t address, uint32_t count, uint8_t* buffer);
    virtual void writeProgramMemory(uint32_t address, uint32_t count, const uint8_t* buffer);
    virtual void readEepromMemory(uint32_t address, uint32_t count, uint8_t* buffer);
    virtual void writeEepromMemory(uint32_t address, uint32_t count, const uint8_t* buffer);
    virtual void readSpace0Memory(uint32_t address, uint32_t count, uint8_t* buffer);
    virtual void writeSpace0Memory(uint32_t address, uint32_t count, const uint8_t* buffer);
    virtual uint64_t registerValue(int number);
    // Bytes of the register; 0 means no limit.
    virtual int registerSize(int number);
    virtual void setRegisterValue(int number, uint64_t value);
    // The register that follows in a value held by several registers.
    virtual int nextAddress(int number);
    // -1 when there is no register of that name.
    virtual int registerIndex(const QString& name);
    virtual QString registerName(int number);

    // ---- Location buffers
    // Pushes a buffer with the location's bytes; the cursor stands at the value.
    void fetch(const DebugMarkerType& location);
    void pop();
    // Writes the newest buffer back to the location.
    void store(const DebugMarkerType& location);
    uint64_t readInteger(uint32_t count);
    void writeInteger(uint64_t value, uint32_t count);
    virtual double readFloat(uint32_t size);
    virtual void writeFloat(double value, uint32_t size);
    size_t bufferDepth() const { return buffers.size(); }

    // Pops the buffer that a fetch pushed when the scope ends, also on an error.
    class FetchedLocation {
    public:
        FetchedLocation(DebugExpressionParser& parser, const DebugMarkerType& location)
            : parser(parser)
        {
            parser.fetch(location);
        }
        ~FetchedLocation() { parser.pop(); }
        FetchedLocation(const FetchedLocation&) = delete;
        FetchedLocation& operator=(const FetchedLocation&) = delete;

    private:
        DebugExpressionParser& parser;
    };

protected:
    struct LocationBuffer {
        std::vector<uint8_t> data;
        uint32_t cursor = 0;
    };
    LocationBuffer& newest();

private:
    // Calls the action for each register that holds a part of [0, total) of a buffer.
    template <class Action>
    void walkRegisters(const DebugMarkerType& location, uint32_t total, Action action);

    bool bigEndianTarget;
    int targetIntSize;
    std::vector<LocationBuffer> buffers;
};
