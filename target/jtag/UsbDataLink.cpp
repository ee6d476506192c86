#include "target/jtag/UsbDataLink.h"

#include "core/HException.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace {

std::unique_ptr<platform::UsbPipes> openPipes(const QString& path)
{
    platform::UsbOpenError error = platform::UsbOpenError::CannotOpen;
    std::unique_ptr<platform::UsbPipes> pipes = usbBusAccess().open(path.toStdString(), error);
    if (!pipes)
        throw HException(error == platform::UsbOpenError::Busy ? "device already in use"
                                                               : "cannot open device driver");
    return pipes;
}

uint64_t nowMs()
{
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

} // namespace

UsbBusAccess& usbBusAccess()
{
    static UsbBusAccess access;
    return access;
}

QList<USBDevice> enumerateUsbDevices()
{
    QList<USBDevice> out;
    for (const platform::UsbDeviceInfo& info : usbBusAccess().list()) {
        USBDevice d;
        d.vendorId = info.vendorId;
        d.productId = info.productId;
        d.serial = QString::fromStdString(info.serial);
        d.path = QString::fromStdString(info.path);
        d.description = QString::fromStdString(info.description);
        out.append(d);
    }
    return out;
}

QList<USBDevice> selectUsbDevices(const QList<USBDevice>& list, int vendorId, int productId)
{
    QList<USBDevice> out;
    for (const USBDevice& d : list)
        if ((vendorId < 0 || d.vendorId == vendorId) && (productId < 0 || d.productId == productId))
            out.append(d);
    return out;
}

QList<USBDevice> selectUsbDevicesBySerial(const QList<USBDevice>& list, const QString& serial)
{
    QList<USBDevice> out;
    for (const USBDevice& d : list)
        if (d.serial == serial)
            out.append(d);
    return out;
}

// ---- Ftd2xxDataLink

Ftd2xxDataLink::Ftd2xxDataLink(const QString& devicePath)
    : pipes(openPipes(devicePath))
{
    if (!pipes->resetInPipe())
        throw HException("Cannot set reset on pipe");
    if (!pipes->vendorRequest(9, 1, 1))
        throw HException("Cannot set latency timer");
    purge();
}

void Ftd2xxDataLink::purge()
{
    if (!pipes->vendorRequest(0, 1, 1))
        throw HException("cannot purge RX");
    if (!pipes->vendorRequest(0, 2, 1))
        throw HException("cannot purge TX");
    buffered = 0;
    position = 0;
}

int32_t Ftd2xxDataLink::read(uint8_t* buffer, uint32_t count)
{
    if (count == 0)
        return 0;
    uint32_t delivered = std::min(count, buffered);
    std::memcpy(buffer, packet + position, delivered);
    position += delivered;
    buffered -= delivered;
    if (delivered == count)
        return int32_t(count);
    const uint64_t start = nowMs();
    for (;;) {
        const int got = pipes->readIn(packet, sizeof packet, timeout);
        if (got < 2)
            return -1;
        const uint32_t data = uint32_t(got) - 2;
        const uint32_t wanted = count - delivered;
        if (data > wanted) {
            std::memcpy(buffer + delivered, packet + 2, wanted);
            position = 2 + wanted;
            buffered = data - wanted;
            return int32_t(count);
        }
        std::memcpy(buffer + delivered, packet + 2, data);
        delivered += data;
        if (delivered == count)
            return int32_t(count);
        if (data == 0 && nowMs() - start > timeout)
            return int32_t(delivered);
    }
}

int32_t Ftd2xxDataLink::write(const uint8_t* buffer, uint32_t count)
{
    return pipes->writeOut(buffer, count, timeout);
}

// ---- UsbBulkDataLink

UsbBulkDataLink::UsbBulkDataLink(const QString& devicePath)
{
    timeout = 10000;
    outputCount = 0;
    pipes = openPipes(devicePath);
}

int32_t UsbBulkDataLink::read(uint8_t* buffer, uint32_t count)
{
    uint32_t done = 0;
    while (done < count) {
        const int got = pipes->readIn(buffer + done, count - done, timeout);
        if (got < 0)
            throw HException("read operation failed (GetOverlappedResult)");
        if (got == 0)
            throw HException("read operation timed out");
        done += uint32_t(got);
    }
    return int32_t(count);
}

int32_t UsbBulkDataLink::write(const uint8_t* buffer, uint32_t count)
{
    const int moved = pipes->writeOut(buffer, count, timeout);
    if (moved < 0)
        throw HException("write operation failed");
    if (uint32_t(moved) < count)
        throw HException("write operation timed out");
    return moved;
}

uint32_t UsbBulkDataLink::bufferedWrite(const uint8_t* data, uint32_t count)
{
    if (outputCount + count >= bufferSize && outputCount) {
        write(output, outputCount);
        outputCount = 0;
    }
    while (count >= bufferSize) {
        write(data, bufferSize);
        data += bufferSize;
        count -= bufferSize;
    }
    std::memcpy(output + outputCount, data, count);
    outputCount += count;
    return count;
}

int32_t UsbBulkDataLink::flush()
{
    if (!outputCount)
        return 0;
    const int32_t result = write(output, outputCount);
    outputCount = 0;
    return result;
}
