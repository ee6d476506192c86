#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The maker's USB vendor ID, which the adapters carry. The targets select adapters by it
// and the installer's device-access rule names it, so it lives below both.
constexpr int jorvixVendorId = 0x16C0;
// The adapters' own product IDs below that vendor: the packet and the stream model. The
// vendor ID is shared with other makers' devices, so access is given by both numbers.
constexpr int jorvixPacketProductId = 1;
constexpr int jorvixStreamProductId = 5;

namespace platform {

// One USB device on the bus. The path is the device node, "/dev/bus/usb/BBB/DDD".
struct UsbDeviceInfo {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::string serial;
    std::string path;
    std::string description;
};

// The present USB devices; empty when the bus cannot be read. Never throws.
std::vector<UsbDeviceInfo> listUsbDevices();

// The two bulk pipes of an adapter (the first bulk IN and the first bulk OUT endpoint of
// its first interface) and its control requests.
class UsbPipes {
public:
    virtual ~UsbPipes() = default;
    // The bytes moved within the time-out (possibly fewer than asked), or -1 on an error.
    virtual int readIn(uint8_t* buffer, uint32_t count, uint32_t timeoutMs) = 0;
    virtual int writeOut(const uint8_t* buffer, uint32_t count, uint32_t timeoutMs) = 0;
    // Clears a stall of the in-pipe.
    virtual bool resetInPipe() = 0;
    // A vendor request to the device without data.
    virtual bool vendorRequest(uint8_t request, uint16_t value, uint16_t index) = 0;
};

enum class UsbOpenError { None, Busy, CannotOpen };

// Null on failure, with the reason in error.
std::unique_ptr<UsbPipes> openUsbPipes(const std::string& path, UsbOpenError& error);

} // namespace platform
