// Runs the target printf and scanf engine over formats and inputs as a target program
// could supply them: arbitrary bytes, bounded buffers of every small size.
#include "target/debugio/TargetPrintf.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Arguments drawn from the fuzz bytes; stores land in a small array by address.
class FuzzAccess : public TargetFormatAccess {
public:
    FuzzAccess(const uint8_t* data, size_t size, unsigned intBytes)
        : data(data)
        , size(size)
        , intBytes(intBytes)
    {
    }

    unsigned intSize() const override { return intBytes; }
    int64_t nextInt() override
    {
        const uint64_t v = take(intBytes);
        return intBytes == 2 ? int16_t(v) : int32_t(v);
    }
    int64_t nextLong() override { return int32_t(take(4)); }
    int64_t nextLongLong() override { return int64_t(take(8)); }
    double nextDouble() override
    {
        const uint64_t bits = take(8);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    uint64_t nextPointer() override { return take(intBytes); }
    std::string_view nextString() override
    {
        const size_t length = size_t(take(1)) % 40;
        texts.emplace_back(length, char('a' + texts.size() % 26));
        return texts.back();
    }
    void storeCount(uint32_t count) override { memory[0] = uint8_t(count); }
    void storeInteger(uint64_t address, unsigned bytes, uint64_t value) override
    {
        if (bytes > 8)
            std::abort();
        memory[address % sizeof memory] = uint8_t(value);
    }
    void storeFloat(uint64_t address, float value) override
    {
        std::memcpy(&memory[address % 56], &value, sizeof value);
    }
    void storeDouble(uint64_t address, double value) override
    {
        std::memcpy(&memory[address % 56], &value, sizeof value);
    }

private:
    uint64_t take(unsigned bytes)
    {
        uint64_t v = 0;
        for (unsigned i = 0; i < bytes; ++i)
            v |= uint64_t(at < size ? data[at++] : 0) << (8 * i);
        return v;
    }

    const uint8_t* data;
    size_t size;
    unsigned intBytes;
    size_t at = 0;
    std::vector<std::string> texts;
    uint8_t memory[64] = {};
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const uint32_t capacity = data[0] % 48;
    const unsigned intBytes = (data[1] & 1) ? 4 : 2;
    data += 2;
    size -= 2;

    // The format runs up to the first zero byte; the rest feeds the arguments and, up to
    // its own zero, the scanner's input.
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t formatLength = zero ? size_t(zero - data) : size;
    const std::string format(reinterpret_cast<const char*>(data), formatLength);
    const uint8_t* rest = data + formatLength + (zero ? 1 : 0);
    const size_t restSize = size - formatLength - (zero ? 1 : 0);

    // Exactly the capacity, so the sanitizer sees any write past it.
    std::vector<char> buffer(capacity);
    FuzzAccess printAccess(rest, restSize, intBytes);
    TargetPrintfSink sink
        = TargetPrintfSink::toBuffer(capacity ? buffer.data() : nullptr, capacity);
    const int produced = formatTargetPrintf(sink, format.c_str(), printAccess);
    if (capacity > 0 && std::memchr(buffer.data(), 0, capacity) == nullptr)
        std::abort(); // a bounded buffer is always terminated
    if (produced < -1)
        std::abort();

    const uint8_t* inputEnd = static_cast<const uint8_t*>(std::memchr(rest, 0, restSize));
    const std::string input(
        reinterpret_cast<const char*>(rest), inputEnd ? size_t(inputEnd - rest) : restSize);
    FuzzAccess scanAccess(rest, restSize, intBytes);
    TargetScanSource source = TargetScanSource::fromText(input.c_str());
    const int assigned = formatTargetScanf(source, format.c_str(), scanAccess);
    if (assigned < -1)
        std::abort();
    return 0;
}
