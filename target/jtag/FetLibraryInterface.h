#pragma once

#include <cstdint>

// The calling convention of TI's FET library as this system uses it. The library's
// "long" is 32 bits wide on every host it was built for, so the entry points are
// declared with int32_t; -1 is the failure answer throughout.
namespace fetlib {

using Long = int32_t;

// Progress callback of the firmware update: message, value, context.
using FwUpdateCallback = void (*)(uint32_t message, uint32_t value, void* context);

using Initialize = Long (*)(const char* port, Long* version);
using Close = Long (*)(Long vccOff);
using Identify = Long (*)(char* buffer, Long count, Long deviceIndex);
using Device = Long (*)(Long deviceIndex, char* buffer, Long count);
using Configure = Long (*)(Long mode, Long value);
using VCC = Long (*)(Long millivolts);
using Reset = Long (*)(Long method, Long execute, Long releaseJtag);
using Erase = Long (*)(Long type, Long address, Long length);
using Memory = Long (*)(Long address, char* buffer, Long count, Long read);
using Secure = Long (*)();
using ReadOutFile = Long (*)(Long start, Long length, const char* fileName, Long fileType);
using ProgramFile = Long (*)(const char* fileName, Long eraseType, Long verify);
using VerifyFile = Long (*)(const char* fileName);
using VerifyMem = Long (*)(Long start, Long length, const char* buffer);
using EraseCheck = Long (*)(Long start, Long length);
using ErrorNumber = Long (*)();
using ErrorString = const char* (*)(Long errorNumber);
using Registers = Long (*)(Long* values, Long mask, Long read);
using Breakpoint = Long (*)(Long number, Long address);
using Run = Long (*)(Long mode, Long releaseJtag);
using State = Long (*)(Long* state, Long stop, Long* cycles);
using EemOpen = Long (*)();
using EemReadRegister = Long (*)(Long registerNumber);
using EemReadRegisterTest = Long (*)(Long registerNumber, Long* value);
using EemWriteRegister = Long (*)(Long registerNumber, Long value);
using EemClose = Long (*)();
using CcGetModuleNames = Long (*)(Long deviceId, const char* const** table);
using FetGetFwVersion = Long (*)(Long* version);
using FetFwUpdate = Long (*)(const char* fileName, FwUpdateCallback callback, void* context);

// Byte offsets of the identification record that MSP430_Identify fills.
namespace record {
constexpr int size = 80;
constexpr int deviceId = 2;
constexpr int name = 4;
constexpr int nameLength = 32;
constexpr int mainStart = 36;
constexpr int infoStart = 38;
constexpr int ramEnd = 40;
constexpr int breakpoints = 42;
constexpr int emulation = 44;
constexpr int clockControl = 46;
constexpr int ramStart = 58;
constexpr int ram2Start = 60;
constexpr int ram2End = 62;
constexpr int infoEnd = 64;
constexpr int mainEnd = 66;
constexpr int deviceEntrySize = 36;
} // namespace record

} // namespace fetlib
