#pragma once

// A "CODE" section at 0x4000 under a linker's optimizer, for tests that run one pass over
// generated code and hold it to a reference optimizer that does the same work the old way.

#include "tools/linker/HMSP430Linker.h"
#include "tools/linker/LinkerDiagnostics.h"
#include "tools/support/Diagnostics.h"

#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkMSP430Insn.h"
#include "objfmt/ZelkObject.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <type_traits>
#include <vector>

namespace linkertest {

struct OptimizedSection {
    // With `Reference`, that optimizer takes the place of the linker's own.
    template <typename Reference = void> static void useOptimizer(OptimizedSection& s)
    {
        if constexpr (!std::is_void_v<Reference>)
            s.linker.optimizer = std::make_unique<Reference>(s.linker);
        s.linker.recordFor(s.section->name()).start = 0x4000;
        s.linker.optimizer->currentSection = s.section;
        s.linker.optimizer->currentFragment = s.fragment;
    }

    // Runs a pass until it changes nothing (at most `rounds` times), laying the section out
    // before each run; gives each run's count and then the code as it ends.
    template <typename Pass>
    std::vector<int64_t> runUntilSettled(int rounds, std::vector<int32_t>& counts, Pass pass)
    {
        for (int round = 0; round < rounds; ++round) {
            linker.assignSectionAddresses(section, false, true);
            const int32_t n = pass(fragment->items);
            counts.push_back(n);
            if (n == 0)
                break;
        }
        linker.assignSectionAddresses(section, false, true);
        return code();
    }

    // Every item's address and, for an instruction, its opcode and first operand's value.
    std::vector<int64_t> code() const
    {
        std::vector<int64_t> result;
        for (ZelkFragment* part : section->fragments) {
            for (ZelkInsn* item : part->items) {
                result.push_back(item->address);
                if (auto* insn = zelkCast<ZelkMSP430Insn>(item)) {
                    result.push_back(insn->opcode);
                    ZelkValue value;
                    if (insn->operands[0])
                        insn->operands[0]->evaluate(value);
                    result.push_back(value.value);
                }
            }
        }
        return result;
    }

    std::ostringstream err;
    std::ostringstream out;
    Diagnostics sink { "ostrel", err };
    LinkerDiagnostics diagnostics { sink };
    HMSP430Linker linker { diagnostics, out };
    ZelkSection* section = new ZelkSection(internStdString("CODE", 2));
    ZelkFragment* fragment = section->newFragment();
};

} // namespace linkertest
