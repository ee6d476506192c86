#include "platform/UsbBus.h"

#include <dlfcn.h>
#include <libusb.h>

#include <cstdio>

namespace platform {

namespace {

// The system's USB library, loaded when a program first looks at the bus: most runs of the
// tools never do, and they should not pay for loading it (and the device manager's library
// it brings) at start. Only its functions come from here; the header gives their types.
#define ORV_LIBUSB_FUNCTIONS(F)                                                                    \
    F(libusb_init)                                                                                 \
    F(libusb_get_device_list)                                                                      \
    F(libusb_free_device_list)                                                                     \
    F(libusb_get_device_descriptor)                                                                \
    F(libusb_get_bus_number)                                                                       \
    F(libusb_get_device_address)                                                                   \
    F(libusb_open)                                                                                 \
    F(libusb_close)                                                                                \
    F(libusb_get_string_descriptor_ascii)                                                          \
    F(libusb_get_active_config_descriptor)                                                         \
    F(libusb_free_config_descriptor)                                                               \
    F(libusb_set_auto_detach_kernel_driver)                                                        \
    F(libusb_claim_interface)                                                                      \
    F(libusb_release_interface)                                                                    \
    F(libusb_bulk_transfer)                                                                        \
    F(libusb_clear_halt)                                                                           \
    F(libusb_control_transfer)

struct Libusb {
#define ORV_LIBUSB_POINTER(name) decltype(&::name) name = nullptr;
    ORV_LIBUSB_FUNCTIONS(ORV_LIBUSB_POINTER)
#undef ORV_LIBUSB_POINTER
    libusb_context* context = nullptr;
};

// The library with its process-wide context, or null when it cannot be loaded or started:
// then the bus reads as empty and no adapter opens.
const Libusb* libusb()
{
    static const Libusb* loaded = []() -> const Libusb* {
        void* library = ::dlopen("libusb-1.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return nullptr;
        static Libusb functions;
        bool complete = true;
#define ORV_LIBUSB_RESOLVE(name)                                                                   \
    functions.name = reinterpret_cast<decltype(&::name)>(::dlsym(library, #name));                 \
    complete = complete && functions.name;
        ORV_LIBUSB_FUNCTIONS(ORV_LIBUSB_RESOLVE)
#undef ORV_LIBUSB_RESOLVE
        if (!complete || functions.libusb_init(&functions.context) != 0)
            return nullptr;
        return &functions;
    }();
    return loaded;
}

std::string nodePath(libusb_device* device)
{
    char path[64];
    std::snprintf(path, sizeof path, "/dev/bus/usb/%03u/%03u",
        unsigned(libusb()->libusb_get_bus_number(device)),
        unsigned(libusb()->libusb_get_device_address(device)));
    return path;
}

std::string stringDescriptor(libusb_device_handle* handle, uint8_t index)
{
    if (!handle || index == 0)
        return std::string();
    unsigned char text[256];
    const int n = libusb()->libusb_get_string_descriptor_ascii(handle, index, text, sizeof text);
    return n > 0 ? std::string(reinterpret_cast<char*>(text), size_t(n)) : std::string();
}

class LibusbPipes : public UsbPipes {
public:
    LibusbPipes(libusb_device_handle* h, int interfaceNumber, uint8_t in, uint8_t out)
        : handle(h)
        , interface(interfaceNumber)
        , inEndpoint(in)
        , outEndpoint(out)
    {
    }
    ~LibusbPipes() override
    {
        libusb()->libusb_release_interface(handle, interface);
        libusb()->libusb_close(handle);
    }

    int readIn(uint8_t* buffer, uint32_t count, uint32_t timeoutMs) override
    {
        int moved = 0;
        const int rc = libusb()->libusb_bulk_transfer(
            handle, inEndpoint, buffer, int(count), &moved, timeoutMs);
        return rc == 0 || rc == LIBUSB_ERROR_TIMEOUT ? moved : -1;
    }
    int writeOut(const uint8_t* buffer, uint32_t count, uint32_t timeoutMs) override
    {
        int moved = 0;
        const int rc = libusb()->libusb_bulk_transfer(
            handle, outEndpoint, const_cast<uint8_t*>(buffer), int(count), &moved, timeoutMs);
        return rc == 0 || rc == LIBUSB_ERROR_TIMEOUT ? moved : -1;
    }
    bool resetInPipe() override { return libusb()->libusb_clear_halt(handle, inEndpoint) == 0; }
    bool vendorRequest(uint8_t request, uint16_t value, uint16_t index) override
    {
        const uint8_t type = uint8_t(int(LIBUSB_REQUEST_TYPE_VENDOR) | int(LIBUSB_RECIPIENT_DEVICE)
            | int(LIBUSB_ENDPOINT_OUT));
        return libusb()->libusb_control_transfer(
                   handle, type, request, value, index, nullptr, 0, 1000)
            >= 0;
    }

private:
    libusb_device_handle* handle;
    int interface;
    uint8_t inEndpoint;
    uint8_t outEndpoint;
};

} // namespace

std::vector<UsbDeviceInfo> listUsbDevices()
{
    std::vector<UsbDeviceInfo> out;
    const Libusb* usb = libusb();
    if (!usb)
        return out;
    libusb_context* ctx = usb->context;
    libusb_device** devices = nullptr;
    const ssize_t count = libusb()->libusb_get_device_list(ctx, &devices);
    for (ssize_t i = 0; i < count; ++i) {
        libusb_device_descriptor descriptor {};
        if (libusb()->libusb_get_device_descriptor(devices[i], &descriptor) != 0)
            continue;
        UsbDeviceInfo info;
        info.vendorId = descriptor.idVendor;
        info.productId = descriptor.idProduct;
        info.path = nodePath(devices[i]);
        libusb_device_handle* handle = nullptr;
        if (libusb()->libusb_open(devices[i], &handle) == 0) {
            info.serial = stringDescriptor(handle, descriptor.iSerialNumber);
            info.description = stringDescriptor(handle, descriptor.iProduct);
            libusb()->libusb_close(handle);
        }
        out.push_back(std::move(info));
    }
    if (count >= 0)
        libusb()->libusb_free_device_list(devices, 1);
    return out;
}

std::unique_ptr<UsbPipes> openUsbPipes(const std::string& path, UsbOpenError& error)
{
    error = UsbOpenError::CannotOpen;
    const Libusb* usb = libusb();
    if (!usb)
        return nullptr;
    libusb_context* ctx = usb->context;
    libusb_device** devices = nullptr;
    const ssize_t count = libusb()->libusb_get_device_list(ctx, &devices);
    libusb_device* found = nullptr;
    for (ssize_t i = 0; i < count && !found; ++i)
        if (nodePath(devices[i]) == path)
            found = devices[i];
    std::unique_ptr<UsbPipes> pipes;
    libusb_device_handle* handle = nullptr;
    libusb_config_descriptor* config = nullptr;
    if (found && libusb()->libusb_open(found, &handle) == 0
        && libusb()->libusb_get_active_config_descriptor(found, &config) == 0
        && config->bNumInterfaces > 0 && config->interface[0].num_altsetting > 0) {
        const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
        uint8_t in = 0, out = 0;
        for (int e = 0; e < alt.bNumEndpoints; ++e) {
            const libusb_endpoint_descriptor& ep = alt.endpoint[e];
            if ((ep.bmAttributes & 0x03) != LIBUSB_TRANSFER_TYPE_BULK)
                continue;
            if ((ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) && !in)
                in = ep.bEndpointAddress;
            else if (!(ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) && !out)
                out = ep.bEndpointAddress;
        }
        if (in && out) {
            libusb()->libusb_set_auto_detach_kernel_driver(handle, 1);
            const int rc = libusb()->libusb_claim_interface(handle, alt.bInterfaceNumber);
            if (rc == 0) {
                pipes = std::make_unique<LibusbPipes>(handle, alt.bInterfaceNumber, in, out);
                handle = nullptr;
                error = UsbOpenError::None;
            } else if (rc == LIBUSB_ERROR_BUSY) {
                error = UsbOpenError::Busy;
            }
        }
    }
    if (config)
        libusb()->libusb_free_config_descriptor(config);
    if (handle)
        libusb()->libusb_close(handle);
    if (count >= 0)
        libusb()->libusb_free_device_list(devices, 1);
    return pipes;
}

} // namespace platform
