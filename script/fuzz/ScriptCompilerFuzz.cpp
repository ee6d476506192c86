// Feeds arbitrary text to the script engine: the lexer, parser and code generator read
// it, and what compiles runs under an instruction budget (so endless loops end) with
// frequent collections.
#include "script/BuiltinScript.h"
#include "script/ESContext.h"

#include <cstddef>
#include <cstdint>

namespace {
// Collects every few instructions, so that the sanitizers see the collector free and
// keep what the inputs make.
class BudgetContext : public ESContext {
public:
    bool keepRunning() override
    {
        if (++steps % 256 == 0)
            collectionPending = true;
        return steps < 20000;
    }
    int steps = 0;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    BuiltinScript script([](const QString&) {});
    BudgetContext context;
    ESContext::create(nullptr, &context);
    script.defineMethods(&context, 0, nullptr);
    try {
        context.evaluate(text);
    } catch (const ESFatalError&) {
    }
    return 0;
}
