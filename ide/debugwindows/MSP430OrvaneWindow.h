#pragma once

#include "ide/debugwindows/ZelkOrvaneWindow.h"

#include <cstdint>
#include <memory>

class BuildSystem;
class EEMStateStorageWindow;
class EEMTriggersWindow;
class EEMWindow;
class MSP430Debugger;
class ProjectSystem;

// The main window the IDE makes: it makes the MSP430 project system, build system and
// debugger, sets the MSP430 memory-map and placement defaults, and adds the emulation
// module's windows and the JTAG clock control.
class MSP430OrvaneWindow : public ZelkOrvaneWindow {
    Q_OBJECT
    // The JTAG clock control, kept by the session.
    Q_PROPERTY(uint generalClockControl MEMBER generalClockControl)
    Q_PROPERTY(uint moduleClockControl MEMBER moduleClockControl)
    Q_PROPERTY(bool holdBasicTimer MEMBER basicTimerClockControl)
    Q_PROPERTY(bool haltTimerA MEMBER timerAClockControl)
    Q_PROPERTY(bool haltTimerB MEMBER timerBClockControl)

public:
    MSP430OrvaneWindow();
    ~MSP430OrvaneWindow() override;

    void showIdeState(int state) override;

    EEMWindow* eemRegisters() const { return eemWindow; }
    EEMStateStorageWindow* eemStateStorage() const { return eemStateStorageWindow; }
    EEMTriggersWindow* eemTriggers() const { return eemTriggersWindow; }
    VindleAction* clockControlCommand() const { return clockControlAction; }

    uint32_t moduleClockControl = 0x60D7;
    uint32_t generalClockControl = 0x2E;
    bool basicTimerClockControl = false;
    bool timerAClockControl = false;
    bool timerBClockControl = false;

public slots:
    void showClockControl();

private:
    std::unique_ptr<ProjectSystem> projects;
    std::unique_ptr<BuildSystem> builds;
    std::unique_ptr<MSP430Debugger> debugger;
    EEMWindow* eemWindow = nullptr;
    EEMStateStorageWindow* eemStateStorageWindow = nullptr;
    EEMTriggersWindow* eemTriggersWindow = nullptr;
    VindleAction* showEEMWindowAction = nullptr;
    VindleAction* showEEMStateStorageAction = nullptr;
    VindleAction* showEEMTriggersAction = nullptr;
    VindleAction* clockControlAction = nullptr;
};

// Makes start-up create the MSP430 main window in place of the plain one, and the IDE's
// settings with the target settings.
void registerMSP430MainWindow();
