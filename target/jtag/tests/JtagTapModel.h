#pragma once

#include "target/jtag/Msp430dDriver.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

// A model of the MSP430's JTAG test access port at the pin level. It follows the TAP
// state machine on rising TCK edges, decodes the instruction and data shifts and logs
// them as "IR 84", "DR16 2401", "DR8 34", with "TCLK 0/1" and "STROBE n" between. The
// answer of a data shift comes from respond(instruction, bits, number of data shifts
// before it); the instruction shift captures irCapture. Without a responder captures read 0.
class JtagTapModel {
public:
    enum State {
        TestLogicReset,
        RunTestIdle,
        SelectDr,
        CaptureDr,
        ShiftDr,
        Exit1Dr,
        PauseDr,
        Exit2Dr,
        UpdateDr,
        SelectIr,
        CaptureIr,
        ShiftIr,
        Exit1Ir,
        PauseIr,
        Exit2Ir,
        UpdateIr
    };

    std::function<uint32_t(uint8_t instruction, int bits, int index)> respond;
    int dataShifts = 0;
    uint8_t irCapture = 0;
    std::vector<std::string> log;
    State state = TestLogicReset;
    uint8_t instruction = 0;

    // Fills the driver's primitives with this model; the rest stays generic.
    void attach(Msp430dDriver& d)
    {
        initDefaultDriver(&d);
        d.link = this;
        d.setTdi = [](Msp430dDriver* x, int l) { self(x).tdi = l != 0; };
        d.setTms = [](Msp430dDriver* x, int l) { self(x).tms = l != 0; };
        d.setTck = [](Msp430dDriver* x, int l) { self(x).setTck(l != 0); };
        d.readTdo = [](Msp430dDriver* x) { return self(x).tdo(); };
        d.setTclk = [](Msp430dDriver* x, int l) {
            self(x).tclk = l != 0;
            self(x).log.push_back(l ? "TCLK 1" : "TCLK 0");
        };
        d.readTclk = [](Msp430dDriver* x) { return int(self(x).tclk); };
        d.strobeTclk = [](Msp430dDriver* x, uint32_t n) {
            self(x).log.push_back("STROBE " + std::to_string(n));
        };
    }

    // The log lines that start with one of the prefixes.
    std::vector<std::string> only(std::initializer_list<const char*> prefixes) const
    {
        std::vector<std::string> out;
        for (const std::string& l : log)
            for (const char* p : prefixes)
                if (l.rfind(p, 0) == 0) {
                    out.push_back(l);
                    break;
                }
        return out;
    }

    static std::string hex(uint32_t v, int digits = 4)
    {
        char b[16];
        std::snprintf(b, sizeof b, "%0*X", digits, v);
        return b;
    }

private:
    static JtagTapModel& self(Msp430dDriver* d) { return *static_cast<JtagTapModel*>(d->link); }

    // Data registers 8 bits wide; all others are 16.
    int drWidth() const
    {
        return instruction == 0x11 || instruction == 0x12 || instruction == 0x29 ? 8 : 16;
    }

    int tdo() const
    {
        if (state == ShiftDr || state == Exit1Dr)
            return int(response >> (drWidth() - shifted) & 1);
        if (state == ShiftIr || state == Exit1Ir)
            return (irCapture >> (8 - shifted)) & 1;
        return 0;
    }

    void setTck(bool level)
    {
        const bool rising = level && !tck;
        tck = level;
        if (!rising)
            return;
        switch (state) {
        case TestLogicReset:
            state = tms ? TestLogicReset : RunTestIdle;
            break;
        case RunTestIdle:
            state = tms ? SelectDr : RunTestIdle;
            break;
        case SelectDr:
            state = tms ? SelectIr : CaptureDr;
            break;
        case CaptureDr:
            shifted = 0;
            shiftIn = 0;
            state = tms ? Exit1Dr : ShiftDr;
            break;
        case ShiftDr:
            shiftIn = shiftIn << 1 | uint32_t(tdi);
            ++shifted;
            if (shifted == 1)
                response = respond ? respond(instruction, drWidth(), dataShifts) : 0;
            state = tms ? Exit1Dr : ShiftDr;
            break;
        case Exit1Dr:
            state = tms ? UpdateDr : PauseDr;
            break;
        case PauseDr:
            state = tms ? Exit2Dr : PauseDr;
            break;
        case Exit2Dr:
            state = tms ? UpdateDr : ShiftDr;
            break;
        case UpdateDr:
            log.push_back(
                "DR" + std::to_string(shifted) + " " + hex(shiftIn, shifted == 8 ? 2 : 4));
            ++dataShifts;
            state = tms ? SelectDr : RunTestIdle;
            break;
        case SelectIr:
            state = tms ? TestLogicReset : CaptureIr;
            break;
        case CaptureIr:
            shifted = 0;
            shiftIn = 0;
            state = tms ? Exit1Ir : ShiftIr;
            break;
        case ShiftIr:
            shiftIn |= uint32_t(tdi) << shifted;
            ++shifted;
            state = tms ? Exit1Ir : ShiftIr;
            break;
        case Exit1Ir:
            state = tms ? UpdateIr : PauseIr;
            break;
        case PauseIr:
            state = tms ? Exit2Ir : PauseIr;
            break;
        case Exit2Ir:
            state = tms ? UpdateIr : ShiftIr;
            break;
        case UpdateIr: {
            instruction = uint8_t(shiftIn);
            char b[8];
            std::snprintf(b, sizeof b, "IR %02X", instruction);
            log.push_back(b);
            state = tms ? SelectDr : RunTestIdle;
            break;
        }
        }
    }

    bool tdi = false, tms = false, tck = false, tclk = false;
    int shifted = 0;
    uint32_t shiftIn = 0;
    uint32_t response = 0;
};
