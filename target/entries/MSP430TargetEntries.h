#pragma once

#include <cstdint>

// The MSP430 target classes in the order the target window and the loader's usage text list
// them. Plain data, so that a program can name the targets without loading any of them.
struct MSP430TargetEntry {
    const char* className;
    const char* typeName;
    const char* description;
    std::uint32_t reserved;
};

inline constexpr MSP430TargetEntry msp430TargetEntries[] = {
    { "MSP430Monitor", "sim", "MSP430 Core Simulator", 0 },
    { "MSP430ParallelPortFETTargetInterface", "fet", "Flash Emulation Tool (MSP-FET430PIF)", 0 },
    { "MSP430USBJorvixTargetInterface", "usb", "MSP430 USB Jorvix", 0 },
    { "MSP430TargetInterface", "msp430_dll", "TI MSP430.dll Interface", 0 },
};
