#include "debugger/DebugInformation.h"
#include "debugger/MSP430Debugger.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkType.h"
#include "target/interfaces/MSP430MonitorInterface.h"
#include "target/interfaces/MSP430Registers.h"
#include "target/interfaces/TargetInterface.h"
#include "target/interfaces/TargetMemoryInterface.h"

#include <memory>
#include <vector>

namespace {

// The walk gives up after this many stack words without reaching the stack's top.
constexpr int maximumScannedWords = 100;
constexpr uint32_t stackBlockSize = 256;
// Below this lie the peripherals: reading them may change them, so they are read a word
// at a time and only where the data memory maps them.
constexpr uint32_t peripheralEnd = 0x200;
constexpr int32_t unknownStackOffset = 1;

uint32_t firstOpcodeWord(const ZelkMSP430Insn& insn)
{
    // An MSP430X instruction carries its extension word above the opcode word.
    return insn.hasExtensionWord() ? insn.opcode >> 16 : insn.opcode & 0xFFFF;
}

// The instruction at the address when it is a call of one of the forms: CALL pushes a
// 16-bit return address, CALLA a 20-bit one in two words.
ZelkMSP430Insn* callAt(DebugInformation& info, uint32_t address, bool wide)
{
    auto* insn = dynamic_cast<ZelkMSP430Insn*>(info.instructionAt(address));
    if (!insn)
        return nullptr;
    const uint32_t word = firstOpcodeWord(*insn);
    if (!msp430::isSingleOperandWord(word))
        return nullptr;
    const unsigned form = msp430::singleOperandForm(word);
    const bool isCall = wide ? form == msp430::formCalla || form == msp430::formCallaAddress
                             : form == msp430::formCall;
    return isCall ? insn : nullptr;
}

// The call before a return address: its instruction is one word long or has an operand word.
ZelkMSP430Insn* callBefore(DebugInformation& info, uint32_t returnAddress, bool wide)
{
    if (info.instructionAt(returnAddress - 2))
        return callAt(info, returnAddress - 2, wide);
    return callAt(info, returnAddress - 4, wide);
}

} // namespace

void MSP430Debugger::clearStackCache()
{
    stackCache.clear();
    stackCache.shrink_to_fit();
    stackCacheStart = 0;
}

uint16_t MSP430Debugger::stackWord(uint32_t address)
{
    auto cached = [this, address](uint16_t& word) {
        const uint64_t end = uint64_t(stackCacheStart) + stackCache.size();
        if (stackCache.empty() || address < stackCacheStart || uint64_t(address) + 2 >= end)
            return false;
        const size_t offset = address - stackCacheStart;
        word = uint16_t(stackCache[offset] | (stackCache[offset + 1] << 8));
        return true;
    };
    uint16_t word = 0;
    if (cached(word))
        return word;

    TargetInterface* t = target();
    if (address < peripheralEnd) {
        TargetMemoryInterface* data = t ? t->dataMemoryInterface() : nullptr;
        TargetMemoryInterface* program = t ? t->programMemoryInterface() : nullptr;
        if (data && program && data->ranges().findAddress(address)
            && data->ranges().findAddress(address + 1))
            return program->readUint16(address);
        return 0xFFFF;
    }

    TargetMemoryInterface* program = t ? t->programMemoryInterface() : nullptr;
    if (!program)
        return 0xFFFF;
    // What a memory leaves unread reads as erased, which finds no CALL.
    std::vector<uint8_t> block(stackBlockSize, 0xFF);
    program->readBytes(address, stackBlockSize, block.data());
    stackCache = std::move(block);
    stackCacheStart = address;
    return cached(word) ? word : 0xFFFF;
}

void MSP430Debugger::setContext(FrameContext* newFrame)
{
    // The record given may be one of the current frames (a caller re-selecting a frame):
    // it survives, and so does its register set.
    const bool hadFrames = !frames.empty();
    for (FrameContext* f : frames) {
        if (f == newFrame)
            continue;
        if (!f->targetOwned && (!newFrame || f->registers != newFrame->registers))
            delete f->registers;
        delete f;
    }
    frames.clear();
    if (hadFrames)
        emit framesCleared();
    if (newFrame)
        frames.push_back(newFrame);
    setEvaluationContext(DebugContext { newFrame, QString(), 0 });
    if (!newFrame)
        return;

    // Frames can be rebuilt only from an MSP430 register set on an MSP430 device of which
    // the top of the stack is known, and only with the program's instructions.
    auto* innermost = dynamic_cast<MSP430Registers*>(newFrame->registers);
    auto* device = dynamic_cast<MSP430MonitorInterface*>(target());
    if (!innermost || !device || !debugInfo)
        return;

    // The cache lives only for this walk, even when reading the target throws.
    struct CacheRelease {
        MSP430Debugger* debugger;
        ~CacheRelease() { debugger->clearStackCache(); }
    } release { this };

    const uint32_t stackLimit = device->ramEnd() + 1;
    const uint32_t sp = innermost->value(1);
    uint32_t p = sp;
    if (ZelkInsn* insn = debugInfo->instructionAt(innermost->pc());
        insn && insn->stackAdjustment != unknownStackOffset)
        p = sp - uint32_t(insn->stackAdjustment);
    if (p > stackLimit)
        return;

    uint32_t calleePC = innermost->pc();
    uint32_t previous = p;
    for (int examined = 0; examined < maximumScannedWords && p >= previous;) {
        uint32_t w = stackWord(p);
        ++examined;
        // A CALL's return address is one word; a CALLA's has bits 19-16 in the word above,
        // which holds nothing else.
        uint32_t returnSize = 2;
        ZelkMSP430Insn* call = callBefore(*debugInfo, w, false);
        if (!call && p + 4 <= stackLimit) {
            const uint32_t high = stackWord(p + 2);
            const uint32_t wide = w | (high & 0xF) << 16;
            if ((high & 0xFFF0) == 0)
                call = callBefore(*debugInfo, wide, true);
            if (call) {
                w = wide;
                returnSize = 4;
            }
        }

        if (call) {
            auto registers = std::make_unique<MSP430Registers>(*innermost);
            registers->setValue(1, p + returnSize);
            registers->setPC(w);
            ZelkSymbol* function = debugInfo->functionAt(calleePC, false);
            auto* type = function ? dynamic_cast<ZelkFunctionType*>(function->objectType) : nullptr;
            if (type && type->savedRegisterMask() != 0) {
                uint32_t slot = p + uint32_t(type->savedRegisterOffset());
                for (int r = 2; r < MSP430Registers::registerCount; ++r) {
                    if (type->savedRegisterMask() & (1u << r)) {
                        registers->setValue(r, stackWord(slot));
                        slot += 2;
                    }
                }
            }
            frames.push_back(new FrameContext { registers.release(), false });
            calleePC = w;
            previous = p + returnSize;
            // Without a known offset the caller's own return address may sit in the very
            // next word (a caller that saved nothing), so the scan goes on from there.
            p = call->stackAdjustment != unknownStackOffset
                ? p + returnSize - uint32_t(call->stackAdjustment)
                : p + returnSize;
        } else {
            previous = p;
            p += 2;
        }
        if (p > stackLimit)
            break;
    }
}
