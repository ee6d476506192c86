#pragma once

#include "tools/linker/HOptimizer.h"

class ZelkMSP430Insn;

// The optimizer's answers for MSP430 instructions, its peephole pass and the pass that
// keeps code clear of the CPU6 erratum.
class MSP430Optimizer : public HOptimizer {
public:
    explicit MSP430Optimizer(HLinker& linker);

    void optimize(ZelkModule* module) override;
    bool runsPasses() const override { return avoidCpu6Bug || HOptimizer::runsPasses(); }

    bool isBranch(ZelkProcessorInsn* insn) override;
    bool isUnconditionalBranch(ZelkProcessorInsn* insn) override;
    bool isDirectCall(ZelkProcessorInsn* insn) override;
    bool isReturn(ZelkProcessorInsn* insn) override;
    bool isReversibleDirectJump(ZelkProcessorInsn* insn) override;
    bool isDirectJump(ZelkProcessorInsn* insn) override;
    bool isUnconditionalDirectJump(ZelkProcessorInsn* insn) override;
    bool isDirectBranch(ZelkProcessorInsn* insn) override;
    void adjustForCall(ZelkProcessorInsn* insn, uint32_t& flags) override;
    void reverseJump(ZelkProcessorInsn* insn) override;
    int32_t jumpSize(int32_t from, int32_t to) override;
    ZelkProcessorInsn* makeReturn() override;
    ZelkProcessorInsn* makeCall(ZelkExpr* target) override;
    ZelkProcessorInsn* makeJump(ZelkExpr* target) override;
    ZelkProcessorInsn* makeJumpWithOpcode(uint32_t opcode, ZelkExpr* target) override;
    void classifyInsn(ZelkProcessorInsn* insn) override;
    bool canFlattenSubroutines() override { return false; }
    bool sameForFactoring(ZelkProcessorInsn* a, ZelkProcessorInsn* b) override;
    bool sameForMerging(ZelkProcessorInsn* a, ZelkProcessorInsn* b) override;
    bool factoringClasses(const std::vector<ZelkProcessorInsn*>& insns,
        std::vector<int32_t>& classes, std::vector<char>& factorable) override;
    bool hasFixedSize(ZelkInsn* item) override;
    bool sizeFollowsTarget(ZelkInsn* item) override;
    int32_t sizeForTarget(ZelkInsn* item, int64_t target) override;
    void sameSizeDistances(ZelkInsn* item, int64_t distance, int64_t& low, int64_t& high) override;
    int32_t peepholes(ItemList& items) override;
    int32_t copyPropagation(ItemList&) override { return 0; }
    virtual int32_t avoidCpu6BugPass(ItemList& items);

    bool avoidCpu6Bug = false;

private:
    // Every x(SP) operand has an offset that evaluates and is not negative.
    bool stackOffsetsAdjustable(ZelkProcessorInsn* insn);
    int32_t forwardAvoidCpu6Bug(ItemList& items) { return avoidCpu6BugPass(items); }

    // pass bookkeeping
    bool mergingClasses(const std::vector<ZelkProcessorInsn*>& insns, std::vector<int32_t>& classes,
        std::vector<char>& mergeable) override;
    bool opcodeMayJumpUnconditionally(uint32_t opcode) override;
};

// Instruction kinds by opcode value.
namespace msp430 {
bool isReturnWord(uint32_t v);
bool isInterruptReturnWord(uint32_t v);
bool writesPc(uint32_t v);
// Writes PC with a value that does not depend on where the instruction stands.
bool leavesForGood(uint32_t v);
// Control never goes on to the next instruction: JMP, a MOV, MOVX or MOVA to PC (BR, BRA,
// RET, RETA) and RETI. Any other instruction, a call included, runs on into what follows.
bool endsFlow(uint32_t v);
bool usesSpAsRegister(uint32_t v);
} // namespace msp430
