/*
 * Declares two targets that take their debugging behaviour from MSP430TargetInterface2 and add how
 * the driver is opened, closed and reopened, one for a USB adapter and one for a parallel port.
 * Their setters just store a value; the port name and sharing are read at each open, the wanted
 * serial number at connect.
 */
#pragma once

#include "target/jtag/MSP430TargetInterface2.h"
#include "target/jtag/UsbDataLink.h"

#include <QString>

// The own-driver target over the maker's USB JTAG adapter.
class MSP430USBJorvixTargetInterface : public MSP430TargetInterface2 {
    Q_OBJECT
    Q_PROPERTY(
        QString connectToSerialNumber READ connectToSerialNumber WRITE setConnectToSerialNumber)
    Q_PROPERTY(QString connectedSerialNumber READ connectedSerialNumber)
    Q_PROPERTY(QString operatingVoltage READ operatingVoltageText)

public:
    explicit MSP430USBJorvixTargetInterface(QObject* parent = nullptr);

    QString connectToSerialNumber() const { return connectTo; }
    void setConnectToSerialNumber(const QString& serial) { connectTo = serial; }
    QString connectedSerialNumber() const { return connectedSerial; }
    // Empty while disconnected, "Not Available" when not measured, else e.g. "3.3V".
    QString operatingVoltageText() const;
    // Still names the last adapter after a disconnect, since disconnect clears just the serial
    // number text.
    const USBDevice& adapter() const { return adapterInUse; }

    void connect() override;
    void disconnect() override;
    void setOperatingVoltage(int tensOfMillivolts) override { voltage = tensOfMillivolts; }
    void reconnect() override;
    uint32_t transferBlockSize() const override { return 8192; }
    uint32_t writeBlockSize() const override { return 8192; }

private:
    QString connectTo;
    QString connectedSerial;
    // Hundredths of a volt; negative until setOperatingVoltage delivers a measured value.
    int voltage = -1;
    // Set by connect once the adapter is in use; reconnect opens this same one.
    USBDevice adapterInUse;
};

// The own-driver target over a parallel-port FET.
class MSP430ParallelPortFETTargetInterface : public MSP430TargetInterface2 {
    Q_OBJECT
    Q_PROPERTY(QString portName READ portName WRITE setPortName)
    Q_PROPERTY(QString portAddress READ portAddress)
    Q_PROPERTY(bool portSharing READ portSharing WRITE setPortSharing)

public:
    explicit MSP430ParallelPortFETTargetInterface(QObject* parent = nullptr);

    QString portName() const { return port; }
    void setPortName(const QString& name) { port = name; }
    QString portAddress() const { return address; }
    bool portSharing() const { return sharing; }
    void setPortSharing(bool on) { sharing = on; }

    void connect() override;
    void disconnect() override;
    void reconnect() override;
    uint32_t transferBlockSize() const override { return 1024; }
    uint32_t writeBlockSize() const override { return 1024; }

private:
    // Passes the port name and the sharing choice to the driver. It returns false when the open
    // fails; the callers set base to 0 beforehand.
    bool openPort(uint32_t* base);

    QString port = QStringLiteral("LPT1");
    // Hexadecimal text such as "0x378", empty before the first connect and after a disconnect.
    QString address;
    bool sharing = false;
};
