/*
 * Connects MSP430 targets through drivers reached by an Msp430dDriver table, over either a USB
 * adapter or a parallel port. Each connect fills a table, opens the device through it, hands the
 * table to the base class with setDriver and then lets the base class connect. A reconnect reopens
 * the device through the table already held, without a new search or base connect. The
 * constructors attach the display texts for the connection properties.
 */
#include "target/jtag/MSP430JorvixTargets.h"

#include "core/HException.h"
#include "target/jtag/Msp430dParallelTransport.h"
#include "target/jtag/Msp430dUsbTransport.h"

namespace {

// The name is that of the Q_PROPERTY declared in the class, so the texts belong to that property;
// all of them go into the group "Connection".
void describe(
    ObjectTreeObject& object, const char* name, const char* shortText, const char* longText)
{
    ObjectPropertyInfo info;
    info.group = QStringLiteral("Connection");
    info.shortName = QString::fromLatin1(shortText);
    info.description = QString::fromLatin1(longText);
    object.setPropertyInfo(QString::fromLatin1(name), info);
}

} // namespace

// ---- USB adapter

MSP430USBJorvixTargetInterface::MSP430USBJorvixTargetInterface(QObject* parent)
    : MSP430TargetInterface2(parent, "MSP430 USB Jorvix")
{
    describe(*this, "connectToSerialNumber", "Use Serial Number",
        "Allows you to specify the serial number of Jorvix to use if more than one is currently "
        "connected.");
    describe(*this, "connectedSerialNumber", "Serial Number",
        "The serial number of the currently connected Jorvix.");
    describe(*this, "operatingVoltage", "Operating Voltage",
        "Returns the operating voltage of the target.");
}

QString MSP430USBJorvixTargetInterface::operatingVoltageText() const
{
    if (!isConnected())
        return QString();
    // A negative voltage marks a value that was not measured, so it must not reach the conversion
    // below.
    if (voltage < 0)
        return QStringLiteral("Not Available");
    // The value counts hundredths of a volt: 330 gives "3.3V", and 300 gives "3V" because the 'g'
    // format drops trailing zeros.
    return QString::number(voltage * 0.01, 'g', 6) + QLatin1Char('V');
}

void MSP430USBJorvixTargetInterface::connect()
{
    if (isConnected())
        throw HException("Target interface already connected.");
    QList<USBDevice> list = selectUsbDevices(enumerateUsbDevices(), jorvixVendorId, -1);
    if (list.isEmpty())
        throw HException("No USB Jorvixs are connected.");
    // An empty serial number means no preference, so the loop below may take any adapter that
    // opens.
    if (!connectTo.isEmpty()) {
        list = selectUsbDevicesBySerial(list, connectTo);
        if (list.isEmpty())
            throw HException(
                ("No USB Jorvixs are connected that have the serial number \"" + connectTo + "\".")
                    .toStdString());
    }
    // The first adapter that opens is taken. One with another product id, or one that fails to
    // open, is passed over, and its table is freed at the end of the round.
    for (const USBDevice& device : list) {
        auto table = std::make_unique<Msp430dDriver>();
        if (device.productId == jorvixPacketProductId)
            initUsbPacketDriver(table.get());
        else if (device.productId == jorvixStreamProductId)
            initUsbStreamDriver(table.get());
        else
            continue;
        if (!table->open(table.get(), &device, 0, nullptr))
            continue;
        setDriver(std::move(table));
        MSP430TargetInterface2::connect();
        connectedSerial = device.serial;
        // Kept as a copy because reconnect needs the device after the list from this search is
        // gone.
        adapterInUse = device;
        return;
    }
    throw HException("No USB Jorvixs are connected.");
}

void MSP430USBJorvixTargetInterface::disconnect()
{
    connectedSerial = QStringLiteral("");
    MSP430TargetInterface2::disconnect();
}

void MSP430USBJorvixTargetInterface::reconnect()
{
    Msp430dDriver* d = driverTable();
    if (!d->open(d, &adapterInUse, 0, nullptr))
        throwDriverError("Cannot reconnect to target interface.");
}

// ---- Parallel-port FET

MSP430ParallelPortFETTargetInterface::MSP430ParallelPortFETTargetInterface(QObject* parent)
    : MSP430TargetInterface2(parent, "Flash Emulation Tool (MSP-FET430PIF)")
{
    setBlockWrite(false);
    describe(*this, "portName", "Parallel Port",
        "Parallel port to use when connecting to target hardware using a FET.");
    describe(*this, "portAddress", "Parallel Port Address",
        "The base address of the currently connected parallel port.");
    describe(*this, "portSharing", "Parallel Port Sharing",
        "Specifies whether sharing of the parallel port with other device drivers or programs is "
        "permitted.");
}

bool MSP430ParallelPortFETTargetInterface::openPort(uint32_t* base)
{
    // The byte array stays in a local so that the pointer from constData remains valid during the
    // open call.
    Msp430dDriver* d = driverTable();
    const QByteArray name = port.toLatin1();
    return d->open(d, name.constData(), sharing ? 1 : 0, base) != 0;
}

void MSP430ParallelPortFETTargetInterface::connect()
{
    if (isConnected())
        throw HException("Target interface already connected");
    // A table that is already held is used again, so a connect repeated after a failed open does
    // not need to build another.
    if (!driverTable()) {
        auto table = std::make_unique<Msp430dDriver>();
        initParallelPortDriver(table.get());
        setDriver(std::move(table));
    }
    uint32_t base = 0;
    if (!openPort(&base))
        throwDriverError("Cannot open target interface");
    // A base of 0 leaves the address text as it was. The prefix is added after toUpper so that its
    // x stays small: 0x3bc becomes "0x3BC".
    if (base != 0)
        address = QStringLiteral("0x") + QString::number(base, 16).toUpper();
    MSP430TargetInterface2::connect();
}

void MSP430ParallelPortFETTargetInterface::disconnect()
{
    address = QStringLiteral("");
    MSP430TargetInterface2::disconnect();
}

void MSP430ParallelPortFETTargetInterface::reconnect()
{
    uint32_t base = 0;
    if (!openPort(&base))
        throwDriverError("Cannot reconnect to target interface");
}
