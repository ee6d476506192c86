#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// The parallel-port FET's kernel driver as the transport sees it: a device opened once,
// then control calls by code with little-endian buffers. Here it runs over Linux ppdev:
// the driver device is the folder of the parport nodes, and the port name of the open
// call ("LPT1", "LPT2", ...) selects parport0, parport1, ...
class FetDriver {
public:
    static constexpr int errorInvalidParameter = 87;
    static constexpr int errorBusy = 170;

    // The folder opened as the driver device; "/dev" unless a test changes it.
    static std::string& devicePath();

    ~FetDriver();
    // False when the driver device cannot be opened.
    bool open();
    void close();
    // True on success; on failure error holds the system error number.
    bool control(
        uint32_t code, const void* in, size_t inSize, void* out, size_t outSize, int& error);

private:
    bool openPort(const uint8_t* in, size_t inSize, uint32_t* baseAddress, int& error);
    void writeData();
    void writeControl();
    void clock();
    uint32_t shift(uint32_t value, int bits, bool instruction);

    int folder = -1;
    int port = -1;
    uint8_t data = 0;
    uint8_t controlLines = 0;
};

} // namespace platform
