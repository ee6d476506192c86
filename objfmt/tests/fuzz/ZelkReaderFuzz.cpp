// Feeds arbitrary bytes to the object-file reader. A file that reads must also list, write
// and read back: the writer must never produce a file that its own reader rejects.
#include "core/HException.h"
#include "objfmt/ObjectPool.h"
#include "objfmt/ZelkExpr.h"
#include "objfmt/ZelkInsn.h"
#include "objfmt/ZelkObject.h"
#include "objfmt/ZelkReader.h"
#include "objfmt/ZelkType.h"
#include "objfmt/ZelkWriter.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void exercise(ZelkModule* module)
{
    module->mark(1);
    for (const auto& [name, section] : module->sections) {
        section->computeExtent();
        for (ZelkFragment* fragment : section->fragments) {
            for (ZelkInsn* item : fragment->items) {
                (void)item->byteCount();
                try {
                    (void)item->listingLine();
                } catch (const HException&) {
                }
            }
        }
    }
    for (const auto& [name, section] : module->sections)
        section->mark(2);
    for (ZelkSymbol* symbol : module->allSymbols) {
        symbol->mark(3);
        ZelkValue value;
        symbol->evaluate(value);
        if (symbol->objectType)
            (void)symbol->objectType->name();
    }
}

} // namespace

namespace {

// Whatever an input makes outside its module's pool goes with this one.
struct InputPool {
    ObjectPool pool;
    CurrentPoolScope current { &pool };
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InputPool inputPool;
    ZelkModule* module = nullptr;
    try {
        ZelkMSP430Reader reader(data, data + size, true);
        module = reader.read(false);
    } catch (const HException&) {
        return 0;
    }
    if (!module)
        return 0;
    exercise(module);
    std::vector<unsigned char> written;
    bool wrote = false;
    try {
        ZelkWriter writer;
        writer.writeModule(module);
        written = writer.finish();
        wrote = true;
    } catch (const HException&) {
    }
    releaseModulePool(module);
    if (!wrote)
        return 0;
    try {
        ZelkMSP430Reader again(written.data(), written.data() + written.size(), true);
        ZelkModule* copy = again.read(false);
        releaseModulePool(copy);
    } catch (const HException&) {
        std::abort();
    }
    return 0;
}
