#pragma once

// Code output formats: the placed bytes of a program written as a load file. A buffer
// is created by format name, receives address changes and bytes, is ended with the
// entry address and then destroyed. The text formats collect up to 16 consecutive
// bytes into one record; the binary format keeps a sparse image until the end.
//
// The output goes to a temporary file beside the target, which end() renames onto
// it: a link that fails or a buffer destroyed without end() leaves any earlier file
// of that name as it was and no partial file behind. A device or FIFO under the name
// ("-o /dev/null") takes the bytes directly.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace platform {
class AtomicSave;
}

class CodeBuffer {
public:
    CodeBuffer(const CodeBuffer&) = delete;
    CodeBuffer& operator=(const CodeBuffer&) = delete;
    virtual ~CodeBuffer();

    // The next byte belongs at this address.
    virtual void setAddress(uint32_t address) = 0;
    // Places one byte at the current address, which then grows by one.
    virtual void putByte(uint8_t byte) = 0;
    // Places the bytes one after another, as putByte does each.
    virtual void putBytes(const uint8_t* bytes, size_t count);
    // Writes what is pending and the format's end record, and puts the file in place.
    // Throws HException when the file cannot be written.
    virtual void end(uint32_t entryAddress) = 0;

protected:
    // Creates the temporary output file; throws HException
    // "can't open <path> for writing." when it cannot be created.
    explicit CodeBuffer(const std::string& path);

    void write(const char* bytes, size_t length);
    // The text and the CR LF that ends every line of the text formats.
    void writeLine(const std::string& text);
    // Closes the temporary file and renames it onto the output path.
    void commit();

    const std::string& path() const { return outputPath; }

    uint32_t currentAddress = 0;
    // The text of the record being made, kept so that its room serves every record.
    std::string record;

private:
    // Hands the collected output to the file: a write for each line is a call into the
    // file's buffer for every 16 bytes of the image.
    void flushOutput();

    std::string outputPath;
    std::unique_ptr<platform::AtomicSave> file;
    std::string output;
};

// The common line collection of the text formats.
class LineCodeBuffer : public CodeBuffer {
public:
    void setAddress(uint32_t address) override;
    void putByte(uint8_t byte) override;
    void putBytes(const uint8_t* bytes, size_t count) override;
    void end(uint32_t entryAddress) override;

protected:
    using CodeBuffer::CodeBuffer;

    // Writes the pending bytes as one record, when there are any.
    void flushLine();
    virtual void writeRecord(uint32_t start, const uint8_t* bytes, unsigned count) = 0;
    virtual void writeEnd(uint32_t entryAddress) = 0;
    // True when a record must end before this address even if it is not full.
    virtual bool breaksBefore(uint32_t) const { return false; }

    static constexpr unsigned lineLength = 16;
    std::array<uint8_t, lineLength> line {};
    uint32_t lineStart = 0;
};

// "lst": an eight-digit address and the bytes, each after a space.
class HexBuffer : public LineCodeBuffer {
public:
    explicit HexBuffer(const std::string& path)
        : LineCodeBuffer(path)
    {
    }

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, unsigned count) override;
    void writeEnd(uint32_t) override { }
};

// "hex": Intel hex with extended linear address records; no record crosses 64 KB.
class IntelHexBuffer : public LineCodeBuffer {
public:
    explicit IntelHexBuffer(const std::string& path)
        : LineCodeBuffer(path)
    {
    }

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, unsigned count) override;
    void writeEnd(uint32_t) override;
    bool breaksBefore(uint32_t address) const override { return (address & 0xFFFF) == 0; }

private:
    void writeIntelRecord(uint8_t type, uint16_t offset, const uint8_t* bytes, unsigned count);

    uint32_t upperAddress = 0;
};

// "srec": Motorola S-records with a header naming the output file; the data records
// are S1, S2 or S3 by the width of their address, and the termination record
// matches the widest of them.
class SRecordBuffer : public LineCodeBuffer {
public:
    explicit SRecordBuffer(const std::string& path);

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, unsigned count) override;
    void writeEnd(uint32_t entryAddress) override;

private:
    void writeSRecord(
        char type, int addressBytes, uint32_t address, const uint8_t* bytes, unsigned count);

    int widestAddress = 2;
};

// "txt": TI text, "@" address lines where the data does not follow on, and "q".
class TIHexBuffer : public LineCodeBuffer {
public:
    explicit TIHexBuffer(const std::string& path)
        : LineCodeBuffer(path)
    {
    }

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, unsigned count) override;
    void writeEnd(uint32_t) override;

private:
    uint32_t nextExpected = 0xFFFFFFFF;
};

// "tek": Tektronix extended hex, data records of type 6 and a termination record
// of type 8 with the entry address.
class TekHexBuffer : public LineCodeBuffer {
public:
    explicit TekHexBuffer(const std::string& path)
        : LineCodeBuffer(path)
    {
    }

protected:
    void writeRecord(uint32_t start, const uint8_t* bytes, unsigned count) override;
    void writeEnd(uint32_t entryAddress) override;

private:
    void writeTekRecord(int type, uint32_t address, const uint8_t* bytes, unsigned count);
};

// "bin": the bytes from the lowest to the highest address written, 0xFF in every gap.
class BinaryBuffer : public CodeBuffer {
public:
    explicit BinaryBuffer(const std::string& path)
        : CodeBuffer(path)
    {
    }

    void setAddress(uint32_t address) override { currentAddress = address; }
    void putByte(uint8_t byte) override;
    void end(uint32_t entryAddress) override;

private:
    static constexpr uint32_t pageSize = 4096;
    using Page = std::array<uint8_t, pageSize>;

    uint32_t lowest = 0xFFFFFFFF;
    uint32_t highest = 0;
    std::map<uint32_t, std::unique_ptr<Page>> pages;
};

// A new buffer of the named format ("hex", "lst", "srec", "bin", "tek", "txt") on the
// output path, or null for any other name.
std::unique_ptr<CodeBuffer> createCodeBuffer(const std::string& format, const std::string& path);
