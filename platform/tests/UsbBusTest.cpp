#include "platform/UsbBus.h"

#include <dlfcn.h>

#include <gtest/gtest.h>

namespace {

bool usbLibraryLoaded()
{
    void* handle = ::dlopen("libusb-1.0.so.0", RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

// The USB library is loaded by the first look at the bus, not when the program starts;
// a path that names no device opens nothing and says so.
TEST(UsbBus, TheLibraryIsLoadedWhenTheBusIsFirstRead)
{
    EXPECT_FALSE(usbLibraryLoaded());
    const std::vector<platform::UsbDeviceInfo> devices = platform::listUsbDevices();
    EXPECT_TRUE(usbLibraryLoaded());
    for (const platform::UsbDeviceInfo& device : devices)
        EXPECT_EQ(device.path.rfind("/dev/bus/usb/", 0), 0u) << device.path;
    platform::UsbOpenError error = platform::UsbOpenError::None;
    EXPECT_EQ(platform::openUsbPipes("/dev/bus/usb/999/999", error), nullptr);
    EXPECT_EQ(error, platform::UsbOpenError::CannotOpen);
}

} // namespace
