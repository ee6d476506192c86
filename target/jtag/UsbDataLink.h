#pragma once

#include "platform/UsbBus.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

// One present USB device.
struct USBDevice {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    QString serial;
    QString path;
    QString description;
};

QList<USBDevice> enumerateUsbDevices();
// A negative vendor or product ID matches every device.
QList<USBDevice> selectUsbDevices(const QList<USBDevice>& list, int vendorId, int productId);
QList<USBDevice> selectUsbDevicesBySerial(const QList<USBDevice>& list, const QString& serial);

// The enumeration and the opening of the adapters' pipes; tests replace them.
struct UsbBusAccess {
    std::function<std::vector<platform::UsbDeviceInfo>()> list = platform::listUsbDevices;
    std::function<std::unique_ptr<platform::UsbPipes>(const std::string&, platform::UsbOpenError&)>
        open = platform::openUsbPipes;
};
UsbBusAccess& usbBusAccess();

class HIOInterface {
public:
    virtual ~HIOInterface() = default;
    virtual int32_t read(uint8_t* buffer, uint32_t count) = 0;
    virtual int32_t write(const uint8_t* buffer, uint32_t count) = 0;
};

class HDataLink : public HIOInterface {
public:
    virtual void purge() = 0;
    virtual void setTimeout(uint32_t milliseconds) { timeout = milliseconds; }

protected:
    uint32_t timeout = 1000;
};

// The adapter with product ID 5: every packet from its in-pipe starts with two status
// bytes; reads answer short (or -1) rather than throw.
class Ftd2xxDataLink : public HDataLink {
public:
    // Throws HException when the device cannot be opened and set up.
    explicit Ftd2xxDataLink(const QString& devicePath);
    int32_t read(uint8_t* buffer, uint32_t count) override;
    int32_t write(const uint8_t* buffer, uint32_t count) override;
    void purge() override;

private:
    std::unique_ptr<platform::UsbPipes> pipes;
    uint8_t packet[64] = {};
    uint32_t buffered = 0;
    uint32_t position = 0;
};

// The adapter with product ID 1: plain bulk pipes whose reads and writes complete or
// throw, with an output buffer that collects small commands into few transfers.
class UsbBulkDataLink : public HDataLink {
public:
    static constexpr uint32_t bufferSize = 4096;

    explicit UsbBulkDataLink(const QString& devicePath);
    int32_t read(uint8_t* buffer, uint32_t count) override;
    int32_t write(const uint8_t* buffer, uint32_t count) override;
    void purge() override { }
    uint32_t bufferedWrite(const uint8_t* data, uint32_t count);
    int32_t flush();

private:
    std::unique_ptr<platform::UsbPipes> pipes;
    uint8_t output[bufferSize] = {};
    uint32_t outputCount = 0;
};
