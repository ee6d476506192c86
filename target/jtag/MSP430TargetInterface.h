#pragma once

#include "target/jtag/MSP430JTAGMonitorInterface.h"

#include <QString>

#include <cstdint>
#include <memory>

class VindleObjectPropertyValue;

// The hardware target that reaches the MSP430 through TI's FET library, a shared object
// loaded at connection from the path in targetDllPath (macros expanded). Device access,
// run control, flash and the EEM go through the library's MSP430_ entry points; what both
// hardware targets share comes from MSP430JTAGMonitorInterface.
class MSP430TargetInterface : public MSP430JTAGMonitorInterface {
    Q_OBJECT
    Q_PROPERTY(QString port READ port WRITE setPort)
    Q_PROPERTY(QString targetDllPath READ targetDllPath WRITE setTargetDllPath)
    Q_PROPERTY(bool isUsb READ isUsb WRITE setIsUsb)
    Q_PROPERTY(bool supportsSpyBiWire READ supportsSpyBiWire WRITE setSupportsSpyBiWire)
    Q_PROPERTY(bool useSpyBiWire READ useSpyBiWire WRITE setUseSpyBiWire)
    Q_PROPERTY(QString version READ version)
    Q_PROPERTY(uint vcc READ vcc WRITE setVcc)

public:
    explicit MSP430TargetInterface(QObject* parent = nullptr);
    ~MSP430TargetInterface() override;

    QString port() const { return port_; }
    void setPort(const QString& text) { port_ = text; }
    QString targetDllPath() const { return dllPath; }
    void setTargetDllPath(const QString& path) { dllPath = path; }
    bool isUsb() const { return usb; }
    void setIsUsb(bool on) { usb = on; }
    bool supportsSpyBiWire() const { return spyBiWireSupported; }
    void setSupportsSpyBiWire(bool on) { spyBiWireSupported = on; }
    bool useSpyBiWire() const { return spyBiWireWanted; }
    void setUseSpyBiWire(bool on) { spyBiWireWanted = on; }
    QString version() const { return isConnected() ? versionText : QString(); }
    uint vcc() const { return vccMillivolts; }
    void setVcc(uint millivolts) { vccMillivolts = millivolts; }

    // ---- TargetInterface
    PropertyValue* propertyValue(const QMetaProperty& property) override;
    void connect() override;
    void disconnect() override;
    bool reset(bool halt) override;
    void go() override;
    void start(uint32_t address, bool freeRun) override;
    void step() override;
    bool waitForStop(int argument, int timeoutMs, int unused) override;
    void beginProgramming() override;
    void endProgramming() override;

    // ---- HMonitor
    void stop() override;
    void clearProgram() override;

    // ---- MSP430JTAGMonitorInterface
    void setHardwareBreakpoint(int trigger, uint32_t value, uint32_t action) override;
    void clearHardwareBreakpoint(int trigger, uint32_t action) override;
    int clockControlLevel() override;
    int clockModuleCount() override { return 32; }
    QString clockModuleName(int module) override;
    void eraseFlash(uint32_t address, uint32_t count) override;
    bool pollStopped(int argument) override;
    bool acceptStop() override;

    // ---- MSP430MonitorInterface
    uint32_t ramStart() override;
    uint32_t ramEnd() override;
    uint32_t mainStart() override;
    uint32_t mainEnd() override;
    uint32_t infoStart() override;
    uint32_t infoEnd() override;
    uint32_t infoSegmentSize() override;
    bool eemAvailable() override { return eemOpenResult == 0; }
    uint32_t readEemRegister(int registerNumber) override;
    void writeEemRegister(int registerNumber, uint32_t value) override;
    int emulationLevel() override;
    int deviceBreakpointCount() override;
    bool isMSP430X() override { return mainEnd() > 0x10000; }

    // ---- TargetMemoryInterface
    void writeBytes(uint32_t address, uint32_t count, const uint8_t* data) override;
    void readBytes(uint32_t address, uint32_t count, uint8_t* out) override;
    void eraseAll() override;
    uint32_t transferBlockSize() const override { return 1024; }
    uint32_t writeBlockSize() const override { return 8192; }

    // Loads the library at path and resolves its entry points; false when the library
    // cannot be loaded or lacks a required entry point. Any library bound before is freed.
    static bool bindFetLibrary(const QString& path);
    static void unbindFetLibrary();

    // The firmware update's progress report: message, value, and this target as context.
    void firmwareProgress(uint32_t message, uint32_t value);

public slots:
    void upgradeFirmware();

private:
    QString expandedLibraryPath() const;
    void runProcessor(bool singleStep);
    void haltForAccess();
    void resumeAfterAccess();
    void writeRun(uint32_t address, uint32_t count, const uint8_t* data);
    uint32_t readEemTest(int registerNumber, uint32_t previous);
    uint32_t recordWord(int offset) const;
    uint32_t recordLong(int offset) const;
    QString recordName() const;
    [[noreturn]] void fail(const char* operation) const;

    QString port_ = QStringLiteral("USB");
    QString versionText;
    bool usb = true;
    bool spyBiWireSupported = true;
    bool spyBiWireWanted = false;
    uint32_t vccMillivolts = 3300;
    uint8_t record[80] = {};
    int32_t runMode = 3;
    int32_t eemOpenResult = -1;
    std::unique_ptr<VindleObjectPropertyValue> dllPathValue;
    QString dllPath;
    bool haltedForAccess = false;
    uint32_t savedEemRegister4 = 0;
    bool stepRunning = false;
};
